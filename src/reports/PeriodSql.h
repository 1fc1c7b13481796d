#pragma once
#include "schedule/DaySpanFilter.h"

#include <QString>
#include <QVariant>

class Database;

// The pieces that the period reports (income, sales, unit, referral, log-book and driver
// reports) share in their statements.
namespace Reports::PeriodSql {

// The tours under contract, by which most reports choose their tour items.
inline const QString ContractTour = QStringLiteral(
    "(Tour.Status = 'Contract - Verbal' OR Tour.Status = 'Contract - Committed' OR Tour.Status = 'Contract - Signed')");

// The rows of a dated table (TourItems) that hold a day of the period from `from` to `to`: those
// that start on or before its end and end on or after its start, so also one that runs through
// the whole period; read through the table's date index (DaySpanFilter.h). A period that ends
// before it starts holds no day, and no row; a row missing one of its dates holds the day it
// has. Every report that lists bookings of a period chooses them by this.
DaySpanFilter::Filter overlapping(Database& db, const QString& table, const QDate& from, const QDate& to);

// The booked period of a tour item: from its start less its travel days in to its end plus its
// travel days out less its discounted days, worked out by the database. A missing day count
// counts as 0; a missing start or end gives no date, unless `missingDay` (ISO) stands in for it.
QString bookedStart(const Database& db, const QString& items = QStringLiteral("TourItems"), const QString& missingDay = {});
QString bookedEnd(const Database& db, const QString& items = QStringLiteral("TourItems"), const QString& missingDay = {});

// The earliest start that a row of a dated table (TourItems, TourRoute) holding the day
// `dayExpr` can have: the day less the table's longest row (and a day more, for a stored time
// of day), which the table's length index (IX_TourItems_Days, IX_TourRoute_Days) gives at once.
// With it a subject's rows around a day are read through its (ID, StartDate) index as a range
// bounded on both sides, never back through the subject's years.
QString earliestStart(const Database& db, const QString& table, const QString& dayExpr);

// A date of the run as a column of every row (ReportStart, ReportEnd): "CAST(? AS TEXT)" bound
// to dateValue(text), which the rows read back as a date.
inline const QString DateColumn = QStringLiteral("CAST(? AS TEXT)");
QVariant dateValue(const QString& text);

} // namespace Reports::PeriodSql
