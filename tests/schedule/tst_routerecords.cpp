#include "TestDb.h"
#include "schedule/RouteRecords.h"
#include "core/Database.h"

#include <QtTest>

namespace {

QDate mar(int day)
{
    return QDate(2008, 3, day);
}

RouteLeg leg(int row, const QString& place, const QDate& start, const QDate& end, int miles)
{
    RouteLeg l;
    l.row = row;
    l.cityState = place;
    l.startDate = start;
    l.endDate = end;
    l.miles = miles;
    return l;
}

} // namespace

// The stored routes: what the route window, the board and the route navigator rely on.
class tst_routerecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A unit's legs on a tour: replaced whole, numbered without gaps, the total on every leg.
    void routeLegs()
    {
        Fixture f;
        const QDateTime now(QDate(2008, 3, 1), QTime(9, 30));
        QList<RouteLeg> legs{leg(7, "Austin, TX", mar(1), mar(2), 0), leg(9, "Dallas, TX", mar(3), mar(4), 195),
                             leg(2, "Tulsa, OK", mar(5), mar(5), 257)};
        RouteRecords::SaveRoute(f.db(), 5, 1, legs, "ann", now);
        RouteRecords::SaveRoute(f.db(), 5, 2, legs.mid(0, 1), "ann", now);
        const RouteRecords::StoredRoute stored = RouteRecords::LoadRoute(f.db(), 5, 1);
        QCOMPARE(stored.legs.size(), 3);
        QCOMPARE(stored.legs.at(0).row, 1);
        QCOMPARE(stored.legs.at(2).row, 3);
        QCOMPARE(stored.legs.at(2).cityState, QString("Tulsa, OK"));
        QCOMPARE(stored.legs.at(1).startDate, mar(3));
        QCOMPARE(stored.legs.at(1).miles, 195);
        QCOMPARE(stored.totalMileage, std::optional<int>(452));
        QCOMPARE(f.count("TourRoute", "TourID = 5 AND BusID = 1 AND TotalMileage = 452"), 3);
        QCOMPARE(f.db().scalar("SELECT SUM(MileageBetween) FROM TourRoute WHERE TourID = 5 AND BusID = 1").toInt(), 452);

        // Negative miles are refused and the stored legs stay.
        legs[1].miles = -1;
        try {
            RouteRecords::SaveRoute(f.db(), 5, 1, legs, "ann", now);
            QFAIL("negative miles were saved");
        } catch (const DbError& e) {
            QCOMPARE(e.text(), QStringLiteral("The route of Dallas, TX has negative miles; it was not saved."));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, RouteRecords::CopyRouteToAll(f.db(), 5, {1, 2}, legs, "ann", now));
        QCOMPARE(RouteRecords::LoadRoute(f.db(), 5, 1).legs.size(), 3);
        QCOMPARE(f.count("TourRoute", "TourID = 5 AND BusID = 2"), 1);

        // No legs removes them; every unit of the tour gets the same legs once.
        RouteRecords::SaveRoute(f.db(), 5, 1, {}, "ann", now);
        QCOMPARE(f.count("TourRoute", "TourID = 5 AND BusID = 1"), 0);
        QVERIFY(!RouteRecords::LoadRoute(f.db(), 5, 1).totalMileage);
        legs[1].miles = 10;
        RouteRecords::CopyRouteToAll(f.db(), 5, {3, 4, 3}, legs.mid(0, 2), "ann", now);
        QCOMPARE(f.count("TourRoute", "TourID = 5"), 4);
        QCOMPARE(f.count("TourRoute", "TourID = 5 AND BusID = 2"), 0);
        QCOMPARE(f.count("TourRoute", "TourID = 5 AND TotalMileage = 10"), 4);
    }
};

QTEST_GUILESS_MAIN(tst_routerecords)
#include "tst_routerecords.moc"
