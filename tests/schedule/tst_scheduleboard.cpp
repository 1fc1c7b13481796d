/*
 * Tests the schedule board in two halves. The painting and city tests hand layOut() made-up items
 * and legs without a database and compare days written as short strings. The others fill a
 * database, call read() and check the bands, the number of statements and the order of units that
 * saveOrder() keeps for each user. The last one lets two connections save the same user's order at
 * the same time. Days are addressed through Span, which is fixed to the dates around March 2008,
 * so the results do not depend on today.
 */
#include "BoardFixture.h"
#include "schedule/ScheduleBoard.h"
#include "core/Database.h"
#include "shell/MainMod.h"

#include <atomic>
#include <mutex>

#include <QtTest>

using namespace ScheduleBoard;
// QTest keeps table columns as variants, so the list type has to be known to the meta-type system.
// The macro must stand outside any namespace.
Q_DECLARE_METATYPE(QList<ScheduleBoard::Item>)

namespace {

// The span of 15 March 2008: 2/1/2008 to 6/30/2008.
const CalendarSpan Span(QDate(2008, 3, 15));

// The item is always item 1 of unit 1, so its key is the tour number followed by ":1", and its
// text reads like "Acme - T7". The travel counts are days before the start and after the end.
Item make(int tour, const QString& status, const QDate& start, const QDate& end, int in = 0, int out = 0,
          const QString& customer = QStringLiteral("Acme"))
{
    Item item;
    item.busId = 1;
    item.tourId = tour;
    item.itemId = 1;
    item.customerName = customer;
    item.tourName = QStringLiteral("T%1").arg(tour);
    item.status = status;
    item.startDate = start;
    item.endDate = end;
    item.travelIn = in;
    item.travelOut = out;
    return item;
}

QDate mar(int day)
{
    return QDate(2008, 3, day);
}

// "C|03/02| |C0C0C0|7:1": band row, day, text, colour (- for none), key.
QString describe(const QList<Row>& rows, const QString& band, const QDate& day)
{
    // This relies on painting() supplying exactly one unit per band: row 0 is then the Contracts
    // row and row 1 the Quotes row.
    const Row& row = rows.at(band == QLatin1String("C") ? 0 : 1);
    const Day d = row.days.at(Span.dayIndex(day));
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(band, day.toString("MM/dd"), d.text,
             d.back == NoColor ? QStringLiteral("-") : QString::number(d.back, 16).toUpper(), d.key);
}

} // namespace

// What the board shows: the painting of bookings and travel days, the route cities, the bands and
// the users' orders, read in a fixed number of statements.
class tst_scheduleboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void painting_data()
    {
        QTest::addColumn<QList<Item>>("items");
        QTest::addColumn<bool>("redacted");
        QTest::addColumn<QStringList>("expected");
        const QString S = "Contract - Signed", V = "Contract - Verbal", C = "Contract - Committed", Q = "Quote - Active";

        // The booking runs from 3 to 5 March with 1 day in and 2 days out, so 2, 6 and 7 March are
        // travel. A travel day has a single space as its text and carries the booking's key; a day
        // with nothing has neither.
        QTest::newRow("travel days either side of a signed contract")
            << QList<Item>{make(7, S, mar(3), mar(5), 1, 2)} << false
            << QStringList{"C|03/01||-|", "C|03/02| |C0C0C0|7:1", "C|03/03|Acme - T7|C0FFC0|7:1",
                           "C|03/05|Acme - T7|C0FFC0|7:1", "C|03/06| |C0C0C0|7:1", "C|03/07| |C0C0C0|7:1",
                           "C|03/08||-|", "Q|03/04||-|"};
        // Tour 8 travels on 10 March, the last day of tour 7. The day goes to tour 8, in the dark
        // colour and with two spaces as its text. Tour 8 is listed first, so the result cannot
        // come from the order of the list.
        QTest::newRow("a travel day over an earlier contract is dark")
            << QList<Item>{make(8, S, mar(11), mar(13), 1), make(7, V, mar(1), mar(10))} << false
            << QStringList{"C|03/09|Acme - T7|C0FFFF|7:1", "C|03/10|  |808080|8:1", "C|03/11|Acme - T8|C0FFC0|8:1"};
        // Tour 7 lasts ten days and tour 8 three. The longer one is painted first, so the short
        // one stays visible on 4 to 6 March and tour 7 continues on the 7th.
        QTest::newRow("a short contract inside a long one splits it")
            << QList<Item>{make(8, C, mar(4), mar(6)), make(7, V, mar(1), mar(10))} << false
            << QStringList{"C|03/03|Acme - T7|C0FFFF|7:1", "C|03/04|Acme - T8|C0C0FF|8:1",
                           "C|03/06|Acme - T8|C0C0FF|8:1", "C|03/07|Acme - T7|C0FFFF|7:1"};
        // Both last three days and overlap on 2 and 3 March. Tour 8 starts a day later and wins,
        // although it comes first in the list.
        QTest::newRow("equally long: the later start is painted last")
            << QList<Item>{make(8, S, mar(2), mar(4)), make(7, S, mar(1), mar(3))} << false
            << QStringList{"C|03/01|Acme - T7|C0FFC0|7:1", "C|03/02|Acme - T8|C0FFC0|8:1"};
        // Tour 8 travels on 3 and 4 March, days that tour 7 covers. Over a contract they would be
        // dark; over a quote they keep the light colour. The Contracts row stays empty throughout.
        QTest::newRow("overlapping quotes: the later start wins, its travel light over a quote")
            << QList<Item>{make(8, Q, mar(5), mar(12), 2), make(7, Q, mar(1), mar(10))} << false
            << QStringList{"Q|03/02|Acme - T7|FFFFC0|7:1", "Q|03/03| |C0C0C0|8:1", "Q|03/04| |C0C0C0|8:1",
                           "Q|03/05|Acme - T8|FFFFC0|8:1", "Q|03/12|Acme - T8|FFFFC0|8:1", "C|03/05||-|"};
        // "Pending" has no colour of its own, yet its text and key are still set. The second item
        // shows that "other" in lower case gets its colour.
        QTest::newRow("a status of no colour keeps the day's colour")
            << QList<Item>{make(7, "Pending", mar(3), mar(4)), make(8, "other", mar(20), mar(21))} << false
            << QStringList{"C|03/03|Acme - T7|-|7:1", "C|03/20|Acme - T8|80C0FF|8:1"};
        // The booking is cut to the span at both ends. Its travel days lie in December and August,
        // outside the span, and must not land on the first or last day.
        QTest::newRow("across the whole span, without its travel days")
            << QList<Item>{make(7, S, QDate(2008, 1, 1), QDate(2008, 8, 1), 3, 3)} << false
            << QStringList{"C|02/01|Acme - T7|C0FFC0|7:1", "C|06/30|Acme - T7|C0FFC0|7:1"};
        // Just 1 February is left of the booking. The travel in before it has no column, while the
        // one day out still falls on the 2nd.
        QTest::newRow("ending on the first day, its travel after it")
            << QList<Item>{make(7, S, QDate(2008, 1, 20), QDate(2008, 2, 1), 2, 1)} << false
            << QStringList{"C|02/01|Acme - T7|C0FFC0|7:1", "C|02/02| |C0C0C0|7:1", "C|02/03||-|"};
        // Five travel days would reach 4 July. Painting must stop at 30 June, the last day that
        // has an entry in the row.
        QTest::newRow("travel stops at the span's last day")
            << QList<Item>{make(7, S, QDate(2008, 6, 29), QDate(2008, 6, 29), 0, 5)} << false
            << QStringList{"C|06/29|Acme - T7|C0FFC0|7:1", "C|06/30| |C0C0C0|7:1"};
        // Redaction replaces just the booking text. The travel day keeps its single space, and the
        // keys still lead to the right items.
        QTest::newRow("redacted: TOUR, colours and keys as ever")
            << QList<Item>{make(7, S, mar(3), mar(4), 1), make(8, Q, mar(3), mar(4))} << true
            << QStringList{"C|03/02| |C0C0C0|7:1", "C|03/03|TOUR|C0FFC0|7:1", "Q|03/03|TOUR|FFFFC0|8:1"};
        // Without a customer the separator stays, so the text begins with a space and a dash.
        QTest::newRow("no customer")
            << QList<Item>{make(7, S, mar(3), mar(3), 0, 0, QString())} << false
            << QStringList{"C|03/03| - T7|C0FFC0|7:1"};
    }
    void painting()
    {
        QFETCH(QList<Item>, items);
        QFETCH(bool, redacted);
        QFETCH(QStringList, expected);
        Data data;
        // The same unit is put into both bands, which gives the two rows that describe() expects;
        // the band an item is painted in follows from its status.
        data.contracts = {{1, "Bus", "Bus 1"}};
        data.quotes = {{1, "Bus", "Bus 1"}};
        data.items = items;
        const QList<Row> rows = layOut(data, Span, redacted);
        QCOMPARE(rows.size(), 2);
        for (const QString& e : expected) {
            const QStringList parts = e.split('|');
            // The expected strings leave out the year, so 2008 is added here to get a full date
            // inside Span.
            const QDate day = QDate::fromString(parts[1] + "/2008", "MM/dd/yyyy");
            QCOMPARE(describe(rows, parts[0], day), e);
        }
    }

    void routeCities()
    {
        Data data;
        data.contracts = {{1, "Bus", "Bus 1"}, {2, "Bus", "Bus 2"}};
        // With the same two units in both bands, rows 0 and 1 are Contracts and rows 2 and 3 are
        // Quotes.
        data.quotes = data.contracts;
        // Unit 1 has two legs that share 5 March. Unit 2 has one that began before the span and
        // still covers its first day.
        data.legs = {{1, mar(1), mar(5), "Austin, TX"}, {1, mar(5), mar(8), "Dallas, TX"},
                     {2, QDate(2008, 1, 1), mar(1), "Tulsa, OK"}};
        const QList<Row> rows = layOut(data, Span, false);
        auto city = [&](int row, const QDate& d) { return rows.at(row).days.at(Span.dayIndex(d)).city; };
        QCOMPARE(city(0, mar(4)), QString("Austin, TX"));
        QCOMPARE(city(0, mar(5)), QString("Dallas, TX"));  // the later-starting leg wins
        QCOMPARE(city(0, mar(9)), QString());
        QCOMPARE(city(1, QDate(2008, 2, 1)), QString("Tulsa, OK"));
        QCOMPARE(city(2, mar(4)), QString());  // Quotes rows show no city
        // A leg fills in the city alone; the text of a day comes from items, and there are none
        // here.
        QCOMPARE(rows.at(0).days.at(Span.dayIndex(mar(4))).text, QString());
    }

    // On the database: the bands, what each band shows, the legs that reach the board, and a
    // fixed number of statements whatever the data.
    void readsTheBoard()
    {
        Fixture f;
        using namespace BoardFixture;
        // The units are created out of order on purpose, so that the sorting by type and name has
        // work to do. "bus 01" must come before "Bus 02", which a case-sensitive comparison would
        // reverse.
        const qint64 trailer = unit(f, "Trailer 9", "Trailer");
        const qint64 b2 = unit(f, "Bus 02");
        const qint64 b1 = unit(f, "bus 01");
        unit(f, "Bus 00", "Bus", true);
        // The apostrophe in the customer's name has to survive being written to the database and
        // read back.
        const qint64 signedTour = tour(f, "O'Brien Band", "Spring Run", "Contract - Signed");
        const qint64 quote = tour(f, "Quoted", "Maybe", "Quote - Active");
        const qint64 closed = tour(f, "Closed", "Never", "Quote - Closed");
        // Travel in is 1 day and travel out is a null value, which must count as no travel days
        // rather than fail.
        item(f, signedTour, 1, b1, mar(3), mar(5), 1, QVariant());
        item(f, signedTour, 2, b2, mar(10), mar(12));
        item(f, quote, 1, b1, mar(20), mar(22));
        item(f, closed, 1, b2, mar(20), mar(22));
        item(f, signedTour, 3, b1, QDate(2007, 1, 1), QDate(2007, 1, 9));  // outside the span
        leg(f, signedTour, b1, 1, "Nashville, TN", mar(3), mar(4));
        leg(f, signedTour, trailer, 1, "Memphis, TN", mar(3), mar(4));  // not on the tour any more
        leg(f, quote, b1, 1, "Quote City, TX", mar(20), mar(22));

        // Cleared here so that the inserts above are not counted with the read.
        f.db().resetStatementCount();
        const Data data = read(f.db(), Span, "ann");
        QCOMPARE(int(f.db().statementCount()), 4);
        const QList<Row> rows = layOut(data, Span, false);
        QStringList names;
        for (const Row& r : rows)
            names << r.band + "/" + r.unit.name;
        QCOMPARE(names, QStringList({"Contracts/bus 01", "Contracts/Bus 02", "Contracts/Trailer 9", "Quotes/bus 01",
                                     "Quotes/Bus 02", "Quotes/Trailer 9"}));
        auto day = [&](int row, const QDate& d) { return rows.at(row).days.at(Span.dayIndex(d)); };
        QCOMPARE(day(0, mar(2)).text, QString(" "));
        QCOMPARE(day(0, mar(3)).text, QString("O'Brien Band - Spring Run"));
        // The key is the tour followed by the item number: item 1 for bus 01, and item 2 for Bus
        // 02 further down.
        QCOMPARE(day(0, mar(3)).key, QString("%1:1").arg(signedTour));
        QCOMPARE(day(0, mar(6)).text, QString());  // an empty travel-out count is none
        QCOMPARE(day(0, mar(3)).city, QString("Nashville, TN"));
        QCOMPARE(day(0, mar(20)).text, QString());  // a quote stays in its band
        QCOMPARE(day(0, mar(20)).city, QString());
        QCOMPARE(day(1, mar(11)).key, QString("%1:2").arg(signedTour));
        QCOMPARE(day(1, mar(21)).text, QString());  // a closed quote never shows
        // The trailer has a leg for the tour but no item on it, so the leg must not reach the
        // board.
        QCOMPARE(day(2, mar(3)).city, QString());
        QCOMPARE(day(3, mar(21)).text, QString("Quoted - Maybe"));
        QCOMPARE(day(3, mar(21)).back, QuoteActiveColor);
        // Row 4 is Bus 02 among the Quotes. Its closed quote covers this day and must appear in
        // neither band, as the check on row 1 shows for Contracts.
        QCOMPARE(day(4, mar(21)).text, QString());

        // Ten times the data, the same statements.
        for (int i = 0; i < 10; ++i) {
            const qint64 u = unit(f, QString("Extra %1").arg(i));
            const qint64 t = tour(f, "C", "T", "Contract - Verbal");
            item(f, t, 1, u, mar(1 + i), mar(2 + i));
            leg(f, t, u, 1, "Somewhere, KY", mar(1 + i), mar(2 + i));
        }
        f.db().resetStatementCount();
        // All ten new bookings fall in March, inside the span, so each must add one item while the
        // statement count stays at 4.
        QCOMPARE(read(f.db(), Span, "ann").items.size(), data.items.size() + 10);
        QCOMPARE(int(f.db().statementCount()), 4);
    }

    // Each user's saved order is his own; a unit that no order names stands after the ordered ones.
    void ordersPerUser()
    {
        Fixture f;
        using namespace BoardFixture;
        const qint64 a = unit(f, "A");
        const qint64 b = unit(f, "B");
        const qint64 c = unit(f, "C");
        // Reads the board as the given user and returns the unit ids of the Contracts band in the
        // order shown.
        auto order = [&](const QString& user) {
            QList<qint64> ids;
            for (const Unit& u : read(f.db(), Span, user).contracts)
                ids << u.busId;
            return ids;
        };
        // The last argument is the number given to the first unit. From 3 on, c gets 3, a gets 4
        // and b gets 5, which the counts below confirm for c and b.
        saveOrder(f.db(), "ann", {c, a, b}, 3);
        saveOrder(f.db(), "O'Neil", {b, c, a}, 3);
        QCOMPARE(order("ann"), QList<qint64>({c, a, b}));
        QCOMPARE(order("O'Neil"), QList<qint64>({b, c, a}));
        // A user with no saved order gets the units by name.
        QCOMPARE(order("nobody"), QList<qint64>({a, b, c}));
        QCOMPARE(f.count("ScheduleNavigatorOrder", "UserName = ? AND BusID = ? AND BusOrder = ?", {"ann", c, 3}), 1);
        QCOMPARE(f.count("ScheduleNavigatorOrder", "UserName = ? AND BusID = ? AND BusOrder = ?", {"ann", b, 5}), 1);

        // Saving again replaces the user's rows only.
        saveOrder(f.db(), "ann", {b, a, c}, 3);
        // Three rows, not six: the second save took the place of the first.
        QCOMPARE(f.count("ScheduleNavigatorOrder", "UserName = ?", {"ann"}), 3);
        QCOMPARE(order("O'Neil"), QList<qint64>({b, c, a}));
        // By name this unit would stand first. In ann's order it comes last because her saved
        // order does not know it.
        const qint64 later = unit(f, "0 Later");
        QCOMPARE(order("ann"), QList<qint64>({b, a, c, later}));
        // The Quotes band does not follow the saved order: the new unit is first there by name,
        // although ann's order puts it last.
        QCOMPARE(read(f.db(), Span, "ann").quotes.first().busId, later);
    }

    // One user saving the order from two machines at the same moment, over and over: every
    // save succeeds and one whole order is kept.
    void orderSavedFromTwoMachinesAtOnce()
    {
        Fixture f;
        using namespace BoardFixture;
        const QList<qint64> first{unit(f, "A"), unit(f, "B"), unit(f, "C")};
        // The same units rotated to C, A, B, so no unit has the same place in both orders and a
        // mixture of the two can be told apart.
        const QList<qint64> second{first[2], first[0], first[1]};
        const QString where = MainMod::run().ConnectionString;
        // The workers hand their errors over through these variables, because a QVERIFY inside the
        // lambda would return from the lambda alone and not end the test.
        std::atomic<int> failures{0};
        QString failure;
        std::mutex failureLock;
        TestDb::atOnce(2, [&](int machine) {
            try {
                // Each worker opens a connection of its own under its own name, as two separate
                // machines would.
                auto db = Database::connect(where, QStringLiteral("board-order-%1").arg(machine));
                for (int i = 0; i < 200; ++i)
                    saveOrder(*db, "ann", machine == 0 ? first : second, 3);
            } catch (const DbError& error) {
                // The try block surrounds the whole loop, so the first error ends that worker's
                // saves and it is counted once.
                ++failures;
                // Both workers may fail at the same time and a QString must not be assigned from
                // two threads at once, so the text is guarded; the counter is atomic instead.
                std::lock_guard<std::mutex> hold(failureLock);
                failure = error.text();
            }
        });
        QVERIFY2(failures == 0, qPrintable(failure));
        QList<qint64> kept;
        for (const Unit& u : read(f.db(), Span, "ann").contracts)
            kept << u.busId;
        // Which save came last is left to chance, so either order is right, but it must be one of
        // them as a whole.
        QVERIFY2(kept == first || kept == second, qPrintable(QString::number(kept.size())));
        // The table is counted as well as read: rows left over from both saves would make more
        // than three.
        QCOMPARE(f.count("ScheduleNavigatorOrder", "UserName = ?", {"ann"}), 3);
    }
};

// The board's data is tested without its window, so no GUI application is needed.
QTEST_GUILESS_MAIN(tst_scheduleboard)
#include "tst_scheduleboard.moc"
