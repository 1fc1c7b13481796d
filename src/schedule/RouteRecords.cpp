#include "schedule/RouteRecords.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "schedule/DaySpanFilter.h"

#include <QSet>
#include <QSqlRecord>

namespace RouteRecords {

namespace {

void refuseNegativeMiles(const QList<RouteLeg>& legs)
{
    for (const RouteLeg& leg : legs)
        if (leg.miles < 0)
            throw DbError(QStringLiteral("The route of %1 has negative miles; it was not saved.").arg(leg.cityState));
}

// Writes the legs numbered from 1, whatever numbers they carry.
void insertLegs(Database& db, qint64 tourId, qint64 busId, const QList<RouteLeg>& legs, int totalMiles,
                const QString& user, const QDateTime& at)
{
    static const QStringList columns{"TourID",         "BusID",          "Row",          "CityState", "StartDate",
                                     "EndDate",        "MileageBetween", "TotalMileage", "EnteredBy", "EnteredDate"};
    int row = 0;
    for (const RouteLeg& leg : legs)
        db.insertRow(QStringLiteral("TourRoute"), columns,
                     {tourId, busId, ++row, DbValue::textValue(leg.cityState), DbValue::orNull(leg.startDate),
                      DbValue::orNull(leg.endDate), leg.miles, totalMiles, DbValue::textValue(user),
                      DbValue::orNull(at)});
}

// A stored leg from the columns TourID, BusID, Row, CityState, StartDate, EndDate, in that order,
// of a record or of a query's current row (read where it stands: the server's driver builds a
// record anew, names and types, each time one is asked for).
template <typename Row>
RouteLeg legOf(const Row& r)
{
    RouteLeg leg;
    leg.tourId = DbValue::toId(r.value(0));
    leg.busId = DbValue::toId(r.value(1));
    leg.row = int(DbValue::toId(r.value(2)));
    leg.cityState = DbValue::toText(r.value(3));
    leg.startDate = DbValue::toDate(r.value(4));
    leg.endDate = DbValue::toDate(r.value(5));
    return leg;
}

} // namespace

QList<Records::NamedId> TourEntries(Database& db)
{
    QList<Records::NamedId> entries;
    for (const QSqlRecord& r : db.rows(QStringLiteral(
             "SELECT Customer.Name AS CustomerName, Tour.ID, TourName FROM Tour "
             "LEFT JOIN Customer ON Tour.CustomerID = Customer.ID "
             "ORDER BY Customer.Name NULLS FIRST, TourName NULLS FIRST, Tour.ID")))
        entries.append({DbValue::toId(r.value(1)),
                        DbValue::toText(r.value(0)) + QStringLiteral(" - ") + DbValue::toText(r.value(2))});
    return entries;
}

QList<Records::NamedId> UnitEntries(Database& db, qint64 tourId)
{
    QList<Records::NamedId> entries;
    for (const QSqlRecord& r : db.rows(QStringLiteral(
             "SELECT Bus.Name AS BusName, Bus.ID AS BusID FROM Bus INNER JOIN TourItems ON Bus.ID = TourItems.BusID "
             "WHERE TourItems.TourID = ? ORDER BY TourItems.ID"),
                                       {tourId}))
        entries.append({DbValue::toId(r.value(1)), DbValue::toText(r.value(0))});
    for (const QSqlRecord& r : db.rows(QStringLiteral(
             "SELECT Bus.Name AS BusName, Bus.ID AS BusID FROM Bus "
             "WHERE ID IN (SELECT BusID FROM TourRoute WHERE TourID = ?) "
             "AND ID NOT IN (SELECT BusID FROM TourItems WHERE TourID = ? AND BusID IS NOT NULL) ORDER BY Name NULLS FIRST, ID"),
                                       {tourId, tourId}))
        entries.append({DbValue::toId(r.value(1)), RemovedPrefix + DbValue::toText(r.value(0))});
    return entries;
}

StoredRoute LoadRoute(Database& db, qint64 tourId, qint64 busId)
{
    StoredRoute route;
    for (const QSqlRecord& r : db.rows(QStringLiteral(
             "SELECT TourID, BusID, Row, CityState, StartDate, EndDate, MileageBetween, TotalMileage "
             "FROM TourRoute WHERE BusID = ? AND TourID = ? ORDER BY Row"),
                                       {busId, tourId})) {
        RouteLeg leg = legOf(r);
        leg.miles = int(DbValue::toId(r.value(6)));
        route.legs.append(leg);
        route.totalMileage = int(DbValue::toId(r.value(7)));
    }
    return route;
}

QList<RouteLeg> LegsOverlapping(Database& db, const QDate& first, const QDate& last)
{
    // Legs reach the readers through the tour's items: a unit no longer on the tour shows none,
    // and a unit with two items on one tour shows each leg once. The legs of the span are read
    // by their dates first; each is then checked against its tour's items and status by key.
    const DaySpanFilter::Filter span = DaySpanFilter::overlapping(db, QStringLiteral("TourRoute"), first, last);
    QVariantList args = span.args;
    args << QStringLiteral("Quote - Closed") << QStringLiteral("Quote - Active");
    QList<RouteLeg> legs;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT TourRoute.TourID, TourRoute.BusID, TourRoute.Row, TourRoute.CityState, "
        "TourRoute.StartDate, TourRoute.EndDate FROM TourRoute "
        "WHERE %1 AND EXISTS (SELECT 1 FROM TourItems CROSS JOIN Tour "
        "WHERE TourItems.TourID = TourRoute.TourID AND TourItems.BusID = TourRoute.BusID "
        "AND Tour.ID = TourRoute.TourID AND Tour.Status <> ? AND Tour.Status <> ?) "
        "ORDER BY TourRoute.StartDate, TourRoute.TourID, TourRoute.Row").arg(span.sql),
        args);
    while (q.next())
        legs.append(legOf(q));
    return legs;
}

void SaveRoute(Database& db, qint64 tourId, qint64 busId, const QList<RouteLeg>& legs, const QString& user,
               const QDateTime& at)
{
    refuseNegativeMiles(legs);
    Transaction t(db);
    db.execute(QStringLiteral("DELETE FROM TourRoute WHERE BusID = ? AND TourID = ?"), {busId, tourId});
    insertLegs(db, tourId, busId, legs, RouteLegs::total(legs), user, at);
    t.commit();
}

void CopyRouteToAll(Database& db, qint64 tourId, const QList<qint64>& busIds, const QList<RouteLeg>& legs,
                    const QString& user, const QDateTime& at)
{
    refuseNegativeMiles(legs);
    Transaction t(db);
    db.execute(QStringLiteral("DELETE FROM TourRoute WHERE TourID = ?"), {tourId});
    const int totalMiles = RouteLegs::total(legs);
    QSet<qint64> written;
    for (qint64 busId : busIds) {
        if (written.contains(busId))
            continue;   // a unit on two items of the tour gets its legs once
        written.insert(busId);
        insertLegs(db, tourId, busId, legs, totalMiles, user, at);
    }
    t.commit();
}

} // namespace RouteRecords
