/*
 * Checks how typed place names resolve to regions and how the distance between two places is
 * worked out. Lookups and real distances run on GazetteerPlanner, which each test builds for
 * itself and must start() before asking it anything. Rounding and the rule on place quality run on
 * TestPlanner, where the test sets the miles or the quality itself. The data-driven tests take
 * their rows from the matching _data slot, and distance() reports an unknown place as -1, never as
 * 0.
 */
#include "TestPlanner.h"
#include "platform/GazetteerPlanner.h"

#include <QtTest>

// The route planner: finding places in the gazetteer, the distance rule and its rounding.
class tst_routeplanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gazetteerStarts()
    {
        GazetteerPlanner planner;
        QString why;
        // The other tests pass nullptr to start(), so this is the one that shows the reason when
        // the gazetteer fails to start.
        QVERIFY2(planner.start(&why), qPrintable(why));
    }

    void findPlaces_data()
    {
        QTest::addColumn<QString>("text");
        // 1 stands for a match that settles the place, 2 for several candidates and 0 for none;
        // rows with 0 also expect an empty result list.
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("firstRegion");
        QTest::newRow("city and code") << "Nashville, TN" << 1 << "TN";
        QTest::newRow("any case, spaces") << "  memphis ,  tn " << 1 << "TN";
        QTest::newRow("full state name") << "Denver, Colorado" << 1 << "CO";
        QTest::newRow("St. for Saint") << "Saint Louis, MO" << 1 << "MO";
        QTest::newRow("gazetteer's odd state name") << "Portland, ME" << 1 << "ME";
        QTest::newRow("no state: several, largest first") << "Springfield" << 2 << "MO";
        QTest::newRow("no state: one") << "Chattanooga" << 1 << "TN";
        QTest::newRow("hyphen typed as a blank") << "Winston Salem, NC" << 1 << "NC";
        QTest::newRow("apostrophe left out") << "Coeur dAlene, ID" << 1 << "ID";
        QTest::newRow("the capital, its state in its name") << "Washington D.C." << 1 << "DC";
        QTest::newRow("unknown town") << "Nowheresville, TN" << 0 << "";
        // A wrong state must not be dropped to save the lookup: the Nashville in TN is no answer
        // here.
        QTest::newRow("town in another state") << "Nashville, OR" << 0 << "";
        QTest::newRow("unknown state") << "Nashville, XX" << 0 << "";
        QTest::newRow("empty") << "" << 0 << "";
    }
    void findPlaces()
    {
        QFETCH(QString, text);
        QFETCH(int, quality);
        QFETCH(QString, firstRegion);
        GazetteerPlanner planner;
        QVERIFY(planner.start(nullptr));
        const RoutePlanner::Found found = planner.findPlaces(text);
        QCOMPARE(int(found.quality), quality);
        // first() must not be called on an empty list, so a lookup without results is compared as
        // an empty region.
        QCOMPARE(found.results.isEmpty() ? QString() : found.results.first().region, firstRegion);
    }

    void realDistances()
    {
        GazetteerPlanner planner;
        QVERIFY(planner.start(nullptr));
        // Nashville to Memphis is some 210 road miles; the estimate must be in that region.
        const int miles = planner.distance("Nashville, TN", "Memphis, TN");
        QVERIFY2(miles > 190 && miles < 260, qPrintable(QString::number(miles)));
        // Exact equality holds the planner to one whole-mile figure for both directions.
        QCOMPARE(planner.distance("Memphis, TN", "Nashville, TN"), miles);
        // Coast to coast: about 2,800 road miles.
        const int across = planner.distance("New York, NY", "Los Angeles, CA");
        QVERIFY2(across > 2600 && across < 3300, qPrintable(QString::number(across)));
        // The same place twice is a valid distance of 0, distinct from the -1 for an unknown
        // place.
        QCOMPARE(planner.distance("Nashville, TN", "Nashville, TN"), 0);
        // An unknown first place gives -1; so does an unknown second place.
        QCOMPARE(planner.distance("Nowheresville, TN", "Memphis, TN"), -1);
        QCOMPARE(planner.distance("Memphis, TN", "Nowheresville, TN"), -1);
    }

    // A leg after Baltimore to the capital, written as the office writes it: the capital every
    // time, some 40 miles away, never a town of that name across the country.
    void theCapitalAsTheOfficeWritesIt_data()
    {
        QTest::addColumn<QString>("leg");
        QTest::newRow("Washington, DC") << "Washington, DC";
        QTest::newRow("Washington, D.C.") << "Washington, D.C.";
        QTest::newRow("Washington DC") << "Washington DC";
        QTest::newRow("Washington, District of Columbia") << "Washington, District of Columbia";
        // With no state given, the capital must still come first among the results.
        QTest::newRow("Washington") << "Washington";
    }
    void theCapitalAsTheOfficeWritesIt()
    {
        QFETCH(QString, leg);
        GazetteerPlanner planner;
        QVERIFY(planner.start(nullptr));
        QVERIFY(planner.accepts(leg));
        QCOMPARE(planner.findPlaces(leg).results.first().region, QStringLiteral("DC"));
        const int miles = planner.distance(leg, QStringLiteral("Baltimore, MD"));
        // The lower bound rejects -1 (not found) and 0 (taken for Baltimore itself); the upper one
        // rejects a namesake far to the west.
        QVERIFY2(miles > 0 && miles < 100, qPrintable(QString::number(miles)));
    }

    void distanceRounding_data()
    {
        QTest::addColumn<double>("miles");
        QTest::addColumn<int>("expected");
        // The two ties together pin half-to-even: rounding half up would turn 12.5 into 13, and
        // cutting off the fraction would turn 13.5 into 13. Both values are exact in binary, so
        // they are true ties.
        QTest::newRow("12.5 to even") << 12.5 << 12;
        QTest::newRow("13.5 to even") << 13.5 << 14;
        QTest::newRow("below half") << 12.49 << 12;
        QTest::newRow("above half") << 12.51 << 13;
        QTest::newRow("zero") << 0.0 << 0;
    }
    void distanceRounding()
    {
        QFETCH(double, miles);
        QFETCH(int, expected);
        TestPlanner planner;
        // Fixes the unrounded miles for this pair, so the result depends on the rounding in
        // distance() alone.
        planner.setMiles("Nashville, TN", "Knoxville, TN", miles);
        QCOMPARE(planner.distance("Nashville, TN", "Knoxville, TN"), expected);
    }

    void firstPlaceQuality()
    {
        TestPlanner planner;
        // Quality 3 is neither of the two values, 1 and 2, that the gazetteer rows expect for a
        // usable match.
        planner.addPlace("Weak Match, TN", 10, 36, -86, RoutePlanner::Quality(3));
        // Only good and ambiguous first places count; the second place's quality is not weighed.
        QCOMPARE(planner.distance("Weak Match, TN", "Nashville, TN"), -1);
        QCOMPARE(planner.distance("Nashville, TN", "Weak Match, TN"), 10);
        QCOMPARE(planner.distance("Springfield", "Nashville, TN"), 400);
        // accepts() follows the same rule as the first place in distance(): the weak match is
        // refused, the ambiguous Springfield taken.
        QVERIFY(!planner.accepts("Weak Match, TN"));
        QVERIFY(planner.accepts("Springfield"));
    }

    void greatCircle()
    {
        // A degree of latitude is about 69 miles.
        QVERIFY(qAbs(greatCircleMiles(35, -86, 36, -86) - 69.1) < 0.2);
        // QCOMPARE scales its tolerance to the values, so against 0.0 only an exact zero passes; a
        // NaN from rounding in the formula would fail as well.
        QCOMPARE(greatCircleMiles(40, -100, 40, -100), 0.0);
    }
};

QTEST_GUILESS_MAIN(tst_routeplanner)
#include "tst_routeplanner.moc"
