#include "reports/PeriodSql.h"
#include "reports/ReportData.h"
#include "reports/ReportTexts.h"
#include "core/Database.h"

#include <QDate>

namespace Reports::PeriodSql {

namespace {

QString day(const QString& column, const QString& missingDay)
{
    return missingDay.isEmpty() ? column : QStringLiteral("COALESCE(%1,'%2')").arg(column, missingDay);
}

} // namespace

QString bookedStart(const Database& db, const QString& items, const QString& missingDay)
{
    return db.addDays(day(items + QStringLiteral(".StartDate"), missingDay),
                      QStringLiteral("0 - COALESCE(%1.TravelDaysIn,0)").arg(items));
}

DaySpanFilter::Filter overlapping(Database& db, const QString& table, const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid() || from > to)
        return {QStringLiteral("1 = 0"), {}};
    // A row missing one of its dates (which the tour window never writes) holds the day it has.
    DaySpanFilter::Filter f = DaySpanFilter::overlapping(db, table, from, to);
    f.sql = QStringLiteral("((%2) OR (%1.EndDate IS NULL AND %1.StartDate >= ? AND %1.StartDate <= ?) "
                           "OR (%1.StartDate IS NULL AND %1.EndDate >= ? AND %1.EndDate <= ?))")
                .arg(table, f.sql);
    f.args << from << to << from << to;
    return f;
}

QString earliestStart(const Database& db, const QString& table, const QString& dayExpr)
{
    // The length is written as the length index is made (unqualified, through daysBetween), or
    // the index would not serve the subquery.
    return db.addDays(dayExpr, QStringLiteral("-((SELECT MAX(%1) FROM %2) + 1)")
                                   .arg(db.daysBetween(QStringLiteral("StartDate"), QStringLiteral("EndDate")), table));
}

QString bookedEnd(const Database& db, const QString& items, const QString& missingDay)
{
    return db.addDays(day(items + QStringLiteral(".EndDate"), missingDay),
                      QStringLiteral("COALESCE(%1.TravelDaysOut,0) - COALESCE(%1.DiscountedDays,0)").arg(items));
}

QVariant dateValue(const QString& text)
{
    return dateArg(text).toDate().toString(Qt::ISODate);
}

} // namespace Reports::PeriodSql
