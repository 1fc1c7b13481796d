/*
 * Checks the route edits of RouteLegs on a small made-up road, with no database and no window. A
 * route is written as a string such as "A B C"; route() turns it into legs, an edit runs on them
 * with distance() as its source of miles, and show() turns the result back into a string to
 * compare. Because places are mile markers, the expected miles can be worked out by hand. One
 * table holds edits that succeed, another holds edits that need a distance to the unknown place X
 * and must leave the route as it was.
 */
#include "schedule/RouteLegs.h"

#include <QtTest>

namespace {

// Places on one road at these mile markers; "X" is a place the planner does not know.
int marker(const QString& place)
{
    // The gaps between neighbours are 10, 20, 30 and 40, all different, so a leg that wrongly
    // keeps the miles from its old neighbour shows up in the result.
    static const QHash<QString, int> markers{{"A", 0}, {"B", 10}, {"C", 30}, {"D", 60}, {"E", 100}};
    return markers.value(place, -1);
}

int distance(const QString& from, const QString& to)
{
    // This has to come before the subtraction: marker() gives -1 for X, so A to X would otherwise
    // pass as a distance of 1 mile.
    if (marker(from) < 0 || marker(to) < 0)
        return -1;
    return std::abs(marker(from) - marker(to));
}

// "A B C" as legs 1..3 with their miles from the leg before.
QList<RouteLeg> route(const QString& places)
{
    QList<RouteLeg> legs;
    // Skipping empty parts makes "" an empty route; without it split() would return one empty
    // place and the route would have one leg.
    for (const QString& p : places.split(' ', Qt::SkipEmptyParts)) {
        RouteLeg leg;
        leg.tourId = 7;
        leg.busId = 3;
        // The size is taken before the append, so the first leg gets number 1.
        leg.row = int(legs.size()) + 1;
        leg.cityState = p;
        // The day of January repeats the row number, which lets a test recognise a leg by its date
        // after it has moved. It also limits a route to 31 legs.
        leg.startDate = QDate(2025, 1, leg.row);
        // The first leg has nothing before it and gets 0 miles. The -1 of an unknown place is
        // raised to 0 as well, so "A X C" is stored as "1A0 2X0 3C0".
        leg.miles = legs.isEmpty() ? 0 : std::max(0, distance(legs.back().cityState, p));
        legs.append(leg);
    }
    return legs;
}

// Row and miles are left unset because the edit under test has to work them out. The February date
// differs from the January dates that route() gives.
RouteLeg newLeg(const QString& place)
{
    RouteLeg leg;
    leg.tourId = 7;
    leg.busId = 3;
    leg.cityState = place;
    leg.startDate = QDate(2025, 2, 1);
    return leg;
}

// "1A0 2C30 ..." : number, place, miles of each leg.
QString show(const QList<RouteLeg>& legs)
{
    // Dates are not part of the string, so movedLegKeepsItsDates() checks them separately. An
    // empty route gives an empty string.
    QStringList parts;
    for (const RouteLeg& leg : legs)
        parts << QString::number(leg.row) + leg.cityState + QString::number(leg.miles);
    return parts.join(' ');
}

} // namespace

// The route edits: which legs move and which miles are asked for again, and that an edit whose
// distance fails changes nothing.
class tst_routelegs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void edits_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("op");     // place, append, change, down, up, remove
        // Rows count from 1. A from of 0 with "place" means the leg is new and not yet in the
        // route; "to" is read by "place" alone.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("after");

        QTest::newRow("append to three legs") << "A B C" << "append" << 0 << 0 << "D" << "1A0 2B10 3C20 4D30";
        QTest::newRow("append first leg") << "" << "append" << 0 << 0 << "D" << "1D0";
        // B leaves row 2, so C is now measured from A (30). D still follows C and keeps its 30,
        // and B at the end is 60 - 10 = 50 from D.
        QTest::newRow("move 2nd to 4th") << "A B C D" << "place" << 2 << 4 << "B" << "1A0 2C30 3D30 4B50";
        // C becomes the first leg with 0 miles, A is 30 from it, B keeps its 10 and D is now
        // measured from B, 60 - 10 = 50.
        QTest::newRow("move 3rd to 1st") << "A B C D" << "place" << 3 << 1 << "C" << "1C0 2A30 3B10 4D50";
        QTest::newRow("move 1st to 3rd") << "A B C D" << "place" << 1 << 3 << "A" << "1B0 2C20 3A30 4D60";
        QTest::newRow("move last to 2nd") << "A B C D" << "place" << 4 << 2 << "D" << "1A0 2D60 3B50 4C20";
        // The leg passed in replaces the one at row 2: B is gone and E stands third, 100 - 30 = 70
        // from C.
        QTest::newRow("move with a new place") << "A B C" << "place" << 2 << 3 << "E" << "1A0 2C30 3E70";
        // An insert touches two distances, A to E (100) and E to B (90); C still follows B and
        // keeps its 20.
        QTest::newRow("insert new at 2") << "A B C" << "place" << 0 << 2 << "E" << "1A0 2E100 3B90 4C20";
        QTest::newRow("insert new at 1") << "A B C" << "place" << 0 << 1 << "E" << "1E0 2A100 3B10 4C20";
        // Row 9 of a route with three legs becomes row 4, so the numbers stay without gaps.
        QTest::newRow("row beyond the last appends") << "A B C" << "place" << 0 << 9 << "E" << "1A0 2B10 3C20 4E70";
        QTest::newRow("change 2nd") << "A B C" << "change" << 2 << 2 << "E" << "1A0 2E100 3C70";
        QTest::newRow("change 1st") << "A B C" << "change" << 1 << 1 << "E" << "1E0 2B90 3C20";
        // Swapping two neighbours can change three legs: B is now first with 0, A is 10 from B,
        // and C behind them is measured from A, 30 instead of 20.
        QTest::newRow("down on the first") << "A B C D" << "down" << 1 << 0 << "" << "1B0 2A10 3C30 4D30";
        QTest::newRow("down on the 2nd") << "A B C D" << "down" << 2 << 0 << "" << "1A0 2C30 3B20 4D50";
        // The last leg cannot go further down. The edit still reports ok and returns the route
        // unchanged; "up on the first" is the same case at the other end.
        QTest::newRow("down on the last") << "A B C D" << "down" << 4 << 0 << "" << "1A0 2B10 3C20 4D30";
        QTest::newRow("up on the 3rd") << "A B C D" << "up" << 3 << 0 << "" << "1A0 2C30 3B20 4D50";
        QTest::newRow("up on the 2nd") << "A B C" << "up" << 2 << 0 << "" << "1B0 2A10 3C30";
        QTest::newRow("up on the first") << "A B C D" << "up" << 1 << 0 << "" << "1A0 2B10 3C20 4D30";
        // B moves up to first place, so its 10 miles drop to 0 while the legs behind it keep
        // theirs.
        QTest::newRow("remove the first") << "A B C D" << "remove" << 1 << 0 << "" << "1B0 2C20 3D30";
        QTest::newRow("remove the 2nd") << "A B C D" << "remove" << 2 << 0 << "" << "1A0 2C30 3D30";
        QTest::newRow("remove the last") << "A B C D" << "remove" << 4 << 0 << "" << "1A0 2B10 3C20";
        QTest::newRow("remove the only leg") << "A" << "remove" << 1 << 0 << "" << "";
    }
    void edits()
    {
        QFETCH(QString, before);
        QFETCH(QString, op);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, place);
        QFETCH(QString, after);
        const QList<RouteLeg> legs = route(before);
        RouteLegs::Edit edit;
        // The last branch takes whatever op is left over, so a new op in the table needs its own
        // branch above it.
        if (op == "append")
            edit = RouteLegs::appendLeg(legs, newLeg(place), distance);
        else if (op == "place")
            edit = RouteLegs::placeLeg(legs, from, to, newLeg(place), distance);
        else if (op == "change")
            edit = RouteLegs::changeLeg(legs, from, newLeg(place), distance);
        else if (op == "down")
            edit = RouteLegs::moveDown(legs, from, distance);
        else if (op == "up")
            edit = RouteLegs::moveUp(legs, from, distance);
        else
            edit = RouteLegs::removeLeg(legs, from, distance);
        QVERIFY(edit.ok);
        QCOMPARE(show(edit.legs), after);
        for (const RouteLeg& leg : edit.legs) {
            // Both route() and newLeg() use tour 7 and bus 3, so moved, replaced and inserted legs
            // alike must still carry these ids.
            QCOMPARE(leg.tourId, 7);
            QCOMPARE(leg.busId, 3);
        }
    }

    void movedLegKeepsItsDates()
    {
        // The arrow buttons carry place, dates and miles; the numbers stay in their rows.
        const RouteLegs::Edit edit = RouteLegs::moveDown(route("A B C"), 1, distance);
        // B was the second leg, dated 2 January, and brings that date along to the first row.
        QCOMPARE(edit.legs[0].startDate, QDate(2025, 1, 2));
        QCOMPARE(edit.legs[1].startDate, QDate(2025, 1, 1));
        QCOMPARE(edit.legs[1].row, 2);
    }

    void failedDistanceChangesNothing_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("place");
        QTest::newRow("append unknown") << "A B" << "append" << 0 << "X";
        // X becomes the first leg and needs no miles itself; the distance that fails is X to A,
        // for the leg behind it.
        QTest::newRow("insert unknown") << "A B" << "place" << 1 << "X";
        QTest::newRow("change to unknown") << "A B C" << "change" << 2 << "X";
        // A stored leg whose place the planner no longer knows.
        QTest::newRow("down next to an unknown leg") << "A X C" << "down" << 1 << "";
        // Taking B out makes X follow A, so A to X is asked for and fails.
        QTest::newRow("remove before an unknown leg") << "A B X" << "remove" << 2 << "";
    }
    void failedDistanceChangesNothing()
    {
        QFETCH(QString, before);
        QFETCH(QString, op);
        QFETCH(int, row);
        QFETCH(QString, place);
        const QList<RouteLeg> legs = route(before);
        RouteLegs::Edit edit;
        if (op == "append")
            edit = RouteLegs::appendLeg(legs, newLeg(place), distance);
        else if (op == "place")
            edit = RouteLegs::placeLeg(legs, 0, row, newLeg(place), distance);
        else if (op == "change")
            edit = RouteLegs::changeLeg(legs, row, newLeg(place), distance);
        else if (op == "down")
            edit = RouteLegs::moveDown(legs, row, distance);
        else
            edit = RouteLegs::removeLeg(legs, row, distance);
        QVERIFY(!edit.ok);
        // X can be either end of the failed pair: the end when it is appended after B, the start
        // when it is put before A.
        QVERIFY(edit.failedFrom == "X" || edit.failedTo == "X");
        QCOMPARE(show(edit.legs), show(legs));
    }

    void readRow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");   // 0: refused
        QTest::newRow("one") << "1" << 1;
        QTest::newRow("spaces") << " 12 " << 12;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-2" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("text") << "two" << 0;
        QTest::newRow("decimal") << "2.5" << 0;
    }
    void readRow()
    {
        QFETCH(QString, text);
        QFETCH(int, row);
        // A refused text gives an empty optional, which value_or turns into 0. Rows start at 1, so
        // 0 is free to stand for a refusal in the table.
        QCOMPARE(RouteLegs::readRow(text).value_or(0), row);
    }

    // The legs add up as 0 + 10 + 20 + 70.
    void total() { QCOMPARE(RouteLegs::total(route("A B C E")), 100); }
};

// No widget is used here, so an application object without a GUI is enough. The moc file is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_routelegs)
#include "tst_routelegs.moc"
