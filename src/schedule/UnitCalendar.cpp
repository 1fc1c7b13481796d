#include "schedule/UnitCalendar.h"
#include "core/Database.h"
#include "core/DbValue.h"

namespace UnitCalendar {

QList<Unit> readUnits(Database& db, const QString& sql, const QVariantList& args)
{
    QList<Unit> out;
    QSqlQuery q = db.exec(sql, args);
    while (q.next())
        out.append({DbValue::toId(q.value(0)), DbValue::toText(q.value(1)), DbValue::toText(q.value(2))});
    return out;
}

QList<Unit> activeUnits(Database& db)
{
    return readUnits(db, QStringLiteral("SELECT ID, Type, Name FROM Bus WHERE Inactive = 0 ORDER BY Type, Name, ID"));
}

QList<Leg> readLegs(Database& db, const CalendarSpan& span)
{
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT DISTINCT TourRoute.BusID, TourRoute.TourID, TourRoute.Row, TourRoute.StartDate, "
        "TourRoute.EndDate, TourRoute.CityState "
        "FROM TourItems JOIN Tour ON TourItems.TourID = Tour.ID "
        "JOIN TourRoute ON TourItems.TourID = TourRoute.TourID AND TourItems.BusID = TourRoute.BusID "
        "WHERE Tour.Status <> ? AND Tour.Status <> ? AND TourRoute.StartDate <= ? AND TourRoute.EndDate >= ? "
        "ORDER BY TourRoute.StartDate, TourRoute.TourID, TourRoute.Row"),
        {QStringLiteral("Quote - Closed"), QStringLiteral("Quote - Active"), span.last(), span.first()});
    QList<Leg> legs;
    while (q.next()) {
        Leg leg;
        leg.busId = DbValue::toId(q.value(0));
        leg.tourId = DbValue::toId(q.value(1));
        leg.row = int(DbValue::toId(q.value(2)));
        leg.startDate = DbValue::toDate(q.value(3));
        leg.endDate = DbValue::toDate(q.value(4));
        leg.cityState = DbValue::toText(q.value(5));
        legs.append(leg);
    }
    return legs;
}

} // namespace UnitCalendar
