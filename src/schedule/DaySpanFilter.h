#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>

class Database;

// The rows of a dated table (StartDate, EndDate) that hold a day of a span, written so that
// both engines read them through the table's (EndDate, StartDate) index as one range bounded on
// both sides: a row that starts by the span's last day ends no later than that day plus the
// longest row of the table, which the table's length index gives at once. The history behind
// the span and the bookings well ahead of it are never read.
//
//   const DaySpanFilter::Filter f = DaySpanFilter::overlapping(db, "TourItems", first, last);
//   db.exec("SELECT ... FROM TourItems CROSS JOIN Tour WHERE TourItems.TourID = Tour.ID AND " + f.sql, f.args);
//
// The table must have its length index (Schema makes IX_TourItems_Days and IX_TourRoute_Days).
namespace DaySpanFilter {

struct Filter {
    QString sql;        // a condition on the table's columns, qualified with its name
    QVariantList args;  // its values, in order
};

Filter overlapping(Database& db, const QString& table, const QDate& first, const QDate& last);

} // namespace DaySpanFilter
