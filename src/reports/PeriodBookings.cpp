#include "reports/PeriodBookings.h"
#include "reports/PeriodSql.h"
#include "core/Database.h"
#include "core/DateLimits.h"
#include "core/DbValue.h"

#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace Reports::PeriodBookings {

std::pair<QDate, QDate> calendarSpan(Database& db)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT MIN(DateField),MAX(DateField) FROM DateRange"));
    if (!q.next())
        return {};
    return {DbValue::toDate(q.value(0)), DbValue::toDate(q.value(1))};
}

QList<QDate> calendarDays(Database& db, const QDate& from, const QDate& to)
{
    QList<QDate> days;
    if (from > to)
        return days;
    QSqlQuery q = db.exec(QStringLiteral("SELECT DateField FROM DateRange WHERE DateField >= ? AND DateField <= ? ORDER BY DateField"),
                          {from, to});
    while (q.next())
        days.append(DbValue::toDate(q.value(0)));
    return days;
}

QList<Booking> contractItems(Database& db, const QString& subjectColumn, const QDate& from, const QDate& to)
{
    QList<Booking> bookings;
    if (from > to)
        return bookings;
    // Only a column of the table's own is named in the statement.
    const QString subject = subjectColumn.compare(QLatin1String("DriverID"), Qt::CaseInsensitive) == 0 ? QStringLiteral("DriverID")
                                                                                                       : QStringLiteral("BusID");
    const QVariant longest =
        db.scalar(QStringLiteral("SELECT MAX(%1) FROM TourItems").arg(db.daysBetween(QStringLiteral("StartDate"), QStringLiteral("EndDate"))));
    if (longest.isNull())
        return bookings;
    // A day more than the longest item, for a stored date that carries a time of day; held at
    // the latest date, so an item to 12/31/9999 is read like any other.
    const QDate lastEnd = DateLimits::addDays(to, std::max(0.0, std::ceil(DbValue::toDouble(longest))) + 1);
    // The tour is looked up by its key rather than joined, so that no engine drives the search
    // from the tours or the subjects against every item of their history; its status is tested
    // on the column itself, which compares without case on both engines.
    QSqlQuery q = db.exec(QStringLiteral("SELECT TourItems.%1,TourItems.TourID,TourItems.ID,TourItems.StartDate,TourItems.EndDate "
                                         "FROM TourItems WHERE TourItems.EndDate >= ? AND TourItems.EndDate <= ? "
                                         "AND TourItems.%1 IS NOT NULL "
                                         "AND (SELECT 1 FROM Tour WHERE Tour.ID = TourItems.TourID AND %2) IS NOT NULL "
                                         "ORDER BY TourItems.TourID,TourItems.ID")
                              .arg(subject, PeriodSql::ContractTour),
                          {from, lastEnd});
    while (q.next())
        bookings.append({DbValue::toId(q.value(0)), DbValue::toId(q.value(1)), DbValue::toId(q.value(2)), DbValue::toDate(q.value(3)),
                         DbValue::toDate(q.value(4))});
    return bookings;
}

QList<bool> bookedDays(const QList<QDate>& days, const QList<const Booking*>& bookings)
{
    QList<bool> booked(days.size(), false);
    for (const Booking* b : bookings) {
        if (!b->start.isValid() || !b->end.isValid())
            continue;
        for (auto it = std::lower_bound(days.cbegin(), days.cend(), b->start); it != days.cend() && *it <= b->end; ++it)
            booked[it - days.cbegin()] = true;
    }
    return booked;
}

} // namespace Reports::PeriodBookings
