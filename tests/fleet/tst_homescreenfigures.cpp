/*
 * Checks the utilization and average daily rate of buses and trailers, worked out for one day from
 * Bus, Tour and TourItems. A booking counts when its tour has a contract status, its unit is
 * active, its rate is not NULL and the day falls within its dates widened by the travel days.
 * Utilization is the counted bookings divided by those bookings plus the idle units. A rate that
 * is not Per Day becomes rate * 12 / 365. The tests start with panelTexts on a given day, then go
 * on to the MainMod functions, which take the day from the clock, and to the frame's panels.
 */
#include "TestDb.h"
#include "shell/HomeScreenFigures.h"
#include "shell/MDI.h"

#include <QLabel>
#include <QRegularExpression>

#include <QtTest>

namespace {

// Written as {type}, or as {type, true} for an inactive unit. Its place in the list is what items
// refer to, since the database ID exists only after the insert.
struct Unit {
    QString type;
    bool inactive = false;
};

// A tour item on unit `unit`, dated in days from today.
struct Item {
    // An index into the list of units of the same data row, not a database ID; panels() translates
    // it.
    int unit = 0;
    QString status;
    // Both end days belong to the booking, so 0 to 0 is a booking of today alone.
    int start = 0;
    int end = 0;
    // A QVariant and not a number, so that a data row can ask for NULL. The default is a real 0,
    // and fractions and negative values are used as well.
    QVariant travelIn = 0;   // invalid: NULL
    QVariant travelOut = 0;
    // An item that leaves this out is stored with a NULL rate and so counts as not booked.
    QVariant rate;  // invalid: NULL
    QString rateType = QStringLiteral("Per Day");
};

// These three statuses hold a unit. The quote statuses and Other in the data rows do not.
const QString Signed = QStringLiteral("Contract - Signed");
const QString Verbal = QStringLiteral("Contract - Verbal");
const QString Committed = QStringLiteral("Contract - Committed");

QList<Unit> buses(int n)
{
    return QList<Unit>(n, Unit{QStringLiteral("Bus")});
}

} // namespace

// addColumn and QFETCH pass these lists through Qt's meta-type system, so the types are declared
// to it. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Unit>)
Q_DECLARE_METATYPE(QList<Item>)

// The four status-bar figures of the home screen, on a fleet and its bookings of today.
class tst_homescreenfigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // A booking holds today when start - days in <= 0 <= end + days out. Several rows put a
    // booking that just reaches today next to one that misses it by a day, so an error of one day
    // changes the panels. The rates differ as well, so the average tells which bookings were
    // taken.
    void panels_data()
    {
        QTest::addColumn<QList<Unit>>("units");
        QTest::addColumn<QList<Item>>("items");
        QTest::addColumn<QStringList>("panels");

        const QString noTrailers1 = QStringLiteral("Trlr Utilization: 0.0%");
        const QString noRate = QStringLiteral("Avg Rate: $0.00");

        // The first item reaches back to 2 - 2 = 0 and holds today; the second reaches 3 - 2 = 1,
        // which is tomorrow. One of four buses makes 25%.
        QTest::newRow("held today through its travel days in only")
            << buses(4)
            << QList<Item>{{0, Signed, 2, 10, 2, 0, 500.0}, {1, Signed, 3, 10, 2, 0, 700.0}}
            << QStringList{"Bus Utilization: 25.0%", "Avg Rate: $500.00", noTrailers1, noRate};
        // Here the end decides: -2 + 2 = 0 is today, while -3 + 2 = -1 was yesterday.
        QTest::newRow("held today through its travel days out only")
            << buses(2)
            << QList<Item>{{0, Verbal, -9, -2, 0, 2, 250.0}, {1, Verbal, -9, -3, 0, 2, 900.0}}
            << QStringList{"Bus Utilization: 50.0%", "Avg Rate: $250.00", noTrailers1, noRate};
        // Fractions are cut towards zero. 1.5 gives 1, and 1 - 1 = 0 holds today; 1.9 also gives
        // 1, and 2 - 1 = 1 misses it. -1.5 gives -1, so the fifth item ends on 1 - 1 = 0 and
        // holds, where rounding down to -2 would lose it. Three of six hold, and (100 + 300 + 500)
        // / 3 = 300.
        QTest::newRow("part days of travel count as whole days, the fraction dropped")
            << buses(6)
            << QList<Item>{{0, Signed, 1, 10, 1.5, 0, 100.0}, {1, Signed, 2, 10, 1.9, 0, 200.0},
                           {2, Signed, -5, -2, 0, 2.0, 300.0}, {3, Signed, -5, -2, 0, 1.9, 400.0},
                           {4, Signed, -5, 1, 0, -1.5, 500.0}, {5, Signed, 1, 5, -0.5, 0, 600.0}}
            << QStringList{"Bus Utilization: 50.0%", "Avg Rate: $300.00", noTrailers1, noRate};
        // One negative day in moves the start from today to tomorrow, and one negative day out
        // moves the end to yesterday. NULL counts as 0, so the item at 700 holds today and the one
        // at 900, starting tomorrow, does not.
        QTest::newRow("negative travel days shorten the booking, empty ones count as none")
            << buses(4)
            << QList<Item>{{0, Signed, 0, 5, -1, 0, 100.0}, {1, Signed, -3, 0, 0, -1, 100.0},
                           {2, Signed, 0, 0, QVariant(), QVariant(), 700.0}, {3, Signed, 1, 2, QVariant(), 0, 900.0}}
            << QStringList{"Bus Utilization: 25.0%", "Avg Rate: $700.00", noTrailers1, noRate};
        // A search that looked back a limited number of days could miss the first item, which
        // began 200 days ago. It holds with the second: 2 of 3, and (400 + 600) / 2 = 500.
        QTest::newRow("a booking longer than the rest holds the day from months before")
            << buses(3)
            << QList<Item>{{0, Signed, -200, 100, 0, 0, 400.0}, {1, Signed, -3, 2, 1, 1, 600.0},
                           {2, Signed, 1, 400, 0, 0, 900.0}}
            << QStringList{"Bus Utilization: 66.7%", "Avg Rate: $500.00", noTrailers1, noRate};
        // A unit with two bookings counts twice: two bookings and one idle unit give 2 / 3, not 1
        // / 2. The monthly rate comes to 9125 * 12 / 365 = 300 a day, so the average stays 300.
        QTest::newRow("two items on one unit and an idle unit")
            << buses(2)
            << QList<Item>{{0, Verbal, -1, 1, 0, 0, 300.0}, {0, Committed, 0, 5, 0, 0, 9125.0, "Per Month"}}
            << QStringList{"Bus Utilization: 66.7%", "Avg Rate: $300.00", noTrailers1, noRate};
        QTest::newRow("two of three buses, one at a monthly rate")
            << buses(3)
            << QList<Item>{{0, Signed, 0, 0, 0, 0, 300.0}, {2, Signed, -5, 5, 0, 0, 9125.0, "Per Month"}}
            << QStringList{"Bus Utilization: 66.7%", "Avg Rate: $300.00", noTrailers1, noRate};
        // The rate type is compared with case, so this one is taken as monthly: 365 * 12 / 365 =
        // 12.
        QTest::newRow("a rate type that is not exactly Per Day is monthly")
            << buses(1)
            << QList<Item>{{0, Signed, 0, 0, 0, 0, 365.0, "per day"}}
            << QStringList{"Bus Utilization: 100.0%", "Avg Rate: $12.00", noTrailers1, noRate};
        // One of 16 is 6.25%, shown as 6.2%, and 100.125 is shown as 100.12. Both values are exact
        // in binary, so these are true halves.
        QTest::newRow("halves go to the even digit")
            << buses(16)
            << QList<Item>{{5, Signed, 0, 3, 0, 0, 100.125}}
            << QStringList{"Bus Utilization: 6.2%", "Avg Rate: $100.12", noTrailers1, noRate};
        QTest::newRow("quotes, other tours and inactive units never count")
            << (QList<Unit>{{"Bus"}, {"Bus", true}})
            << QList<Item>{{0, "Quote - Active", 0, 1, 0, 0, 100.0}, {0, "Quote - Closed", 0, 1, 0, 0, 100.0},
                           {0, "Other", 0, 1, 0, 0, 100.0}, {1, Signed, 0, 1, 0, 0, 100.0}}
            << QStringList{"Bus Utilization: 0.0%", noRate, noTrailers1, noRate};
        QTest::newRow("contract statuses compare without case, as the tours' status column does")
            << buses(4)
            << QList<Item>{{0, "contract - signed", 0, 1, 0, 0, 100.0}, {1, "CONTRACT - VERBAL", 0, 1, 0, 0, 300.0},
                           {2, "quote - active", 0, 1, 0, 0, 900.0}}
            << QStringList{"Bus Utilization: 50.0%", "Avg Rate: $200.00", noTrailers1, noRate};
        QTest::newRow("an item without a rate counts as not booked")
            << buses(2)
            << QList<Item>{{0, Signed, 0, 1, 0, 0, QVariant()}}
            << QStringList{"Bus Utilization: 0.0%", noRate, noTrailers1, noRate};
        // With no units there is nothing to divide by, and the figures have to come out as 0.
        QTest::newRow("no units at all")
            << QList<Unit>{} << QList<Item>{}
            << QStringList{"Bus Utilization: 0.0%", noRate, noTrailers1, noRate};
        // Two of three trailers hold today, at 200 and at 1825 * 12 / 365 = 60 a day, which
        // average 130. The 800 of the sub-lease bus enters neither group.
        QTest::newRow("trailers apart, sub-lease buses nowhere")
            << (QList<Unit>{{"Bus"}, {"Sub-Lease Bus"}, {"Trailer"}, {"Trailer"}, {"Trailer"}})
            << QList<Item>{{1, Signed, 0, 1, 0, 0, 800.0}, {2, Signed, 0, 1, 0, 0, 200.0},
                           {3, Signed, -1, 0, 0, 0, 1825.0, "Per Month"}}
            << QStringList{"Bus Utilization: 0.0%", noRate, "Trlr Utilization: 66.7%", "Avg Rate: $130.00"};
    }

    void panels()
    {
        QFETCH(QList<Unit>, units);
        QFETCH(QList<Item>, items);
        QFETCH(QStringList, panels);
        Fixture f;
        const QDate today = f.clock().today();
        // Runs parallel to units, so an item's index finds the ID of the inserted row.
        QList<qint64> ids;
        for (int i = 0; i < units.size(); ++i) {
            ids << f.add("Bus", {{"Name", QStringLiteral("Unit %1").arg(i)}, {"Type", units[i].type},
                                 {"Inactive", units[i].inactive ? 1 : 0}, {"OwnerID", 0}});
        }
        for (int i = 0; i < items.size(); ++i) {
            const Item& it = items[i];
            // A tour for each item gives each its own status and lets the item ID be 1 throughout.
            const qint64 tour = f.add("Tour", {{"TourName", QStringLiteral("Tour %1").arg(i)}, {"Status", it.status}});
            f.addRow("TourItems", {{"ID", 1}, {"TourID", tour}, {"BusID", ids[it.unit]},
                                   {"StartDate", today.addDays(it.start)}, {"EndDate", today.addDays(it.end)},
                                   {"TravelDaysIn", it.travelIn}, {"TravelDaysOut", it.travelOut},
                                   {"BusRate", it.rate}, {"BusRateType", it.rateType}});
        }
        f.db().resetStatementCount();
        QCOMPARE(HomeScreenFigures::panelTexts(f.db(), today), panels);
        // The inserts above are not counted because the counter was reset after them. A fleet
        // without units takes one statement, otherwise it is two.
        QCOMPARE(f.db().statementCount(), quint64(units.isEmpty() ? 1 : 2));   // whatever the number of units and items
    }

    // Every login reads the bookings and the fleet as they stand: each change below is seen by
    // the next login, and changes the figures do not read leave them as they were.
    void nextLoginSeesEveryChange_data()
    {
        // The SQL may contain :spare, :trailer and :later, which the test turns into arguments. It
        // is run on a signed booking of the coach for today at 300 a day, beside an idle bus and
        // an idle trailer.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("panels");   // empty: unchanged
        const QString noRate = QStringLiteral("Avg Rate: $0.00");
        const QString idle = QStringLiteral("Bus Utilization: 0.0%");
        const QString trailers = QStringLiteral("Trlr Utilization: 0.0%");
        // Copies the booking to the spare bus at 500, so 2 of 2 buses are held and (300 + 500) / 2
        // = 400.
        QTest::newRow("an item added") << "INSERT INTO TourItems (ID, TourID, BusID, StartDate, EndDate, BusRate, BusRateType) "
                                          "SELECT 2, TourID, :spare, StartDate, EndDate, 500, BusRateType FROM TourItems"
                                       << QStringList{"Bus Utilization: 100.0%", "Avg Rate: $400.00", trailers, noRate};
        QTest::newRow("an item's rate") << "UPDATE TourItems SET BusRate = 600"
                                        << QStringList{"Bus Utilization: 50.0%", "Avg Rate: $600.00", trailers, noRate};
        // 300 * 12 / 365 = 9.863, shown as $9.86. The next row comes to the same figure, because a
        // type that differs in case is monthly too.
        QTest::newRow("an item's rate type") << "UPDATE TourItems SET BusRateType = 'Per Month'"
                                             << QStringList{"Bus Utilization: 50.0%", "Avg Rate: $9.86", trailers, noRate};
        QTest::newRow("an item's rate type, in case only") << "UPDATE TourItems SET BusRateType = 'per day'"
                                                           << QStringList{"Bus Utilization: 50.0%", "Avg Rate: $9.86", trailers, noRate};
        QTest::newRow("an item's dates") << "UPDATE TourItems SET StartDate = :later, EndDate = :later"
                                         << QStringList{idle, noRate, trailers, noRate};
        // The dates move three days ahead, but five travel days reach back to 3 - 5 = -2, so today
        // is held again.
        QTest::newRow("an item's travel days") << "UPDATE TourItems SET StartDate = :later, EndDate = :later, TravelDaysIn = 5"
                                               << QStringList{"Bus Utilization: 50.0%", "Avg Rate: $300.00", trailers, noRate};
        QTest::newRow("an item's unit") << "UPDATE TourItems SET BusID = :trailer"
                                        << QStringList{idle, noRate, "Trlr Utilization: 100.0%", "Avg Rate: $300.00"};
        QTest::newRow("an item removed") << "DELETE FROM TourItems" << QStringList{idle, noRate, trailers, noRate};
        QTest::newRow("the tour's status") << "UPDATE Tour SET Status = 'Quote - Active'"
                                           << QStringList{idle, noRate, trailers, noRate};
        // Unlike the rate type, the status is compared without case, so the figures stay.
        QTest::newRow("the tour's status, in case only") << "UPDATE Tour SET Status = 'CONTRACT - SIGNED'"
                                                         << QStringList{};
        QTest::newRow("the tour removed") << "DELETE FROM Tour" << QStringList{idle, noRate, trailers, noRate};
        QTest::newRow("a unit added") << "INSERT INTO Bus (Name, Type, Inactive, OwnerID) VALUES ('New', 'Bus', 0, 0)"
                                      << QStringList{"Bus Utilization: 33.3%", "Avg Rate: $300.00", trailers, noRate};
        QTest::newRow("a unit made inactive") << "UPDATE Bus SET Inactive = 1 WHERE ID = :spare"
                                              << QStringList{"Bus Utilization: 100.0%", "Avg Rate: $300.00", trailers, noRate};
        // The spare leaves the buses, where 1 of 1 is now held, and joins the trailers, where 0 of
        // 2 is still 0.0%.
        QTest::newRow("a unit retyped") << "UPDATE Bus SET Type = 'Trailer' WHERE ID = :spare"
                                        << QStringList{"Bus Utilization: 100.0%", "Avg Rate: $300.00", trailers, noRate};
        QTest::newRow("a unit removed") << "DELETE FROM Bus WHERE ID = :spare"
                                        << QStringList{"Bus Utilization: 100.0%", "Avg Rate: $300.00", trailers, noRate};
        QTest::newRow("an item's notes") << "UPDATE TourItems SET PriceNotes = 'Two drivers'" << QStringList{};
        // Writes a column that the figures read, but with the value it already has.
        QTest::newRow("the tour's name and status kept") << "UPDATE Tour SET TourName = 'Autumn', Status = Status"
                                                         << QStringList{};
        QTest::newRow("a unit's name") << "UPDATE Bus SET Name = 'Renamed', Type = Type" << QStringList{};
        QTest::newRow("another tour added") << "INSERT INTO Tour (TourName, Status) VALUES ('Later', 'Quote - Active')"
                                            << QStringList{};
    }

    void nextLoginSeesEveryChange()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, panels);
        Fixture f;
        const QDate today = f.clock().today();
        const qint64 coach = f.add("Bus", {{"Name", "Coach"}, {"Type", "Bus"}, {"Inactive", 0}, {"OwnerID", 0}});
        const qint64 spare = f.add("Bus", {{"Name", "Spare"}, {"Type", "Bus"}, {"Inactive", 0}, {"OwnerID", 0}});
        const qint64 trailer = f.add("Bus", {{"Name", "Hauler"}, {"Type", "Trailer"}, {"Inactive", 0}, {"OwnerID", 0}});
        const qint64 tour = f.add("Tour", {{"TourName", "Spring"}, {"Status", Signed}});
        f.addRow("TourItems", {{"ID", 1}, {"TourID", tour}, {"BusID", coach}, {"StartDate", today}, {"EndDate", today},
                               {"TravelDaysIn", 0}, {"TravelDaysOut", 0}, {"BusRate", 300.0}, {"BusRateType", "Per Day"}});
        const QStringList before{"Bus Utilization: 50.0%", "Avg Rate: $300.00", "Trlr Utilization: 0.0%", "Avg Rate: $0.00"};
        // The figures are read once before the change, so a result remembered from this call would
        // show up in the second one.
        QCOMPARE(HomeScreenFigures::panelTexts(f.db(), today), before);

        QVariantList args;
        static const QRegularExpression name(QStringLiteral(":([a-z]+)"));
        // Matches come from left to right, so the arguments stand in the order of the question
        // marks. A name used twice, such as :later, adds two arguments.
        for (auto m = name.globalMatch(change); m.hasNext();) {
            const QString which = m.next().captured(1);
            // A name other than spare and trailer is taken as the date three days ahead, so a new
            // placeholder needs its own branch here.
            args << (which == "spare" ? QVariant(spare) : which == "trailer" ? QVariant(trailer) : QVariant(today.addDays(3)));
        }
        f.db().execute(QString(change).replace(name, QStringLiteral("?")), args);

        f.db().resetStatementCount();
        QCOMPARE(HomeScreenFigures::panelTexts(f.db(), today), panels.isEmpty() ? before : panels);
        QCOMPARE(f.db().statementCount(), quint64(2));
    }

    // The main module's functions read today from the run's clock.
    void figuresOfTheRun()
    {
        Fixture f;
        const qint64 bus = f.add("Bus", {{"Name", "Coach"}, {"Type", "Bus"}, {"Inactive", 0}, {"OwnerID", 0}});
        f.add("Bus", {{"Name", "Spare"}, {"Type", "Bus"}, {"Inactive", 0}, {"OwnerID", 0}});
        const qint64 tour = f.add("Tour", {{"TourName", "Spring"}, {"Status", Signed}});
        f.addRow("TourItems", {{"ID", 1}, {"TourID", tour}, {"BusID", bus}, {"StartDate", QDate(2024, 3, 1)},
                               {"EndDate", QDate(2024, 3, 10)}, {"TravelDaysIn", 0}, {"TravelDaysOut", 0},
                               {"BusRate", 450.0}, {"BusRateType", "Per Day"}});
        // The fixture's own day lies outside 1 to 10 March 2024, so both figures start at 0.
        QCOMPARE(MainMod::GetUtilization("Bus"), 0.0);
        QCOMPARE(MainMod::GetAverageDailyRate("Bus"), 0.0);
        // 10 March is the last day of the booking and still counts, which gives 1 of 2 buses.
        // These functions return bare numbers and not panel texts.
        f.clock().set(QDateTime(QDate(2024, 3, 10), QTime(17, 0)));
        QCOMPARE(MainMod::GetUtilization("Bus"), 0.5);
        QCOMPARE(MainMod::GetAverageDailyRate("Bus"), 450.0);
    }

    // At login the frame's first four panels get the figures, for a user with the right only.
    void panelsOfTheFrame()
    {
        Fixture f;
        const qint64 bus = f.add("Bus", {{"Name", "Coach"}, {"Type", "Bus"}, {"Inactive", 0}, {"OwnerID", 0}});
        const qint64 tour = f.add("Tour", {{"TourName", "Spring"}, {"Status", Committed}});
        f.addRow("TourItems", {{"ID", 1}, {"TourID", tour}, {"BusID", bus}, {"StartDate", f.clock().today()},
                               {"EndDate", f.clock().today()}, {"TravelDaysIn", 0}, {"TravelDaysOut", 0},
                               {"BusRate", 1234.5}, {"BusRateType", "Per Day"}});
        // The user without the right comes first, so the test shows that blank panels stay blank.
        // It says nothing about clearing panels that are already filled.
        f.loginAs("clerk", "User", {});
        MDI::instance().LoadUtil();
        for (int panel = 1; panel <= 4; ++panel)
            QCOMPARE(MDI::instance().panel(panel)->text(), QString());
        f.loginAs("boss", "User", {"Home Screen Utilization"});
        // The login alone is not relied on to fill the panels; LoadUtil is called again for the
        // new user.
        MDI::instance().LoadUtil();
        QCOMPARE(MDI::instance().panel(1)->text(), QStringLiteral("Bus Utilization: 100.0%"));
        QCOMPARE(MDI::instance().panel(2)->text(), QStringLiteral("Avg Rate: $1,234.50"));
        QCOMPARE(MDI::instance().panel(3)->text(), QStringLiteral("Trlr Utilization: 0.0%"));
        QCOMPARE(MDI::instance().panel(4)->text(), QStringLiteral("Avg Rate: $0.00"));
    }

    void roundingOfTheTexts_data()
    {
        QTest::addColumn<double>("share");
        QTest::addColumn<QString>("percent");
        // Shares are fractions of 1. 0.0625 is 6.25% and goes down to 6.2, 0.1875 is 18.75% and
        // goes up to 18.8: the last digit ends up even both times.
        QTest::newRow("two thirds") << 2.0 / 3 << "66.7%";
        QTest::newRow("half down to even") << 0.0625 << "6.2%";
        QTest::newRow("half up to even") << 0.1875 << "18.8%";
        QTest::newRow("all") << 1.0 << "100.0%";
    }

    void roundingOfTheTexts()
    {
        QFETCH(double, share);
        QFETCH(QString, percent);
        QCOMPARE(HomeScreenFigures::utilizationText(share), percent);
    }

    // As a double, 2.675 is slightly less than its decimal value, and rounding that binary value
    // would give 2.67. The expected $2.68 means that the decimal digits are rounded, with a half
    // going to the even cent, which for 2.665 is $2.66.
    void ratesRoundToEvenCents()
    {
        QCOMPARE(HomeScreenFigures::rateText(2.675), QStringLiteral("$2.68"));
        QCOMPARE(HomeScreenFigures::rateText(2.665), QStringLiteral("$2.66"));
        QCOMPARE(HomeScreenFigures::rateText(1234.5), QStringLiteral("$1,234.50"));
    }
};

QTEST_MAIN(tst_homescreenfigures)
#include "tst_homescreenfigures.moc"
