/*
 * Fills a test database with units, customers, tours and routes, runs three printed reports over
 * it, and checks the rows and the text of the PDFs. Data goes in through the fixture and the same
 * save calls the windows use; a Print call then leaves its result in lastReport(), from which the
 * tests read columns and render a PDF. Most tests share the data built by fleet(), so a changed
 * date or amount there shifts expected values in several of them. The last report and open windows
 * are shared state, cleared after each test.
 */
#include "TestDb.h"
#include "OpenWindows.h"
#include "TourFixture.h"
#include "ReportFiles.h"
#include "reports/Output.h"
#include "reports/Reports.h"
#include "reports/Viewer.h"
#include "schedule/RouteRecords.h"
#include "shell/MDI.h"

#include <QtTest>

using namespace Reports;
using ReportFiles::column;
using TItem = TourFixture::Item;

// The unit detail, unit utilization and referral reports, on tours saved by the tour window's own
// save and routes saved by the route window's.
class tst_unitreports : public QObject
{
    Q_OBJECT

    static RouteLeg leg(const QString& place, const QDate& start, const QDate& end, int miles)
    {
        RouteLeg l;
        l.cityState = place;
        l.startDate = start;
        l.endDate = end;
        l.miles = miles;
        return l;
    }

    // Coach A (owner Zed) on four items against June 2024: one booked 06/01-06/15 with two
    // travel days in, five out and two discounted (booked 05/30-06/18), one ending on 06/05, one
    // spanning the month, and one of a quote; route legs in and around June.
    struct Fleet {
        // Unit IDs. The idle unit has no booking at all, the quoted one only an item of a quote,
        // and the retired one is inactive; the utilization tests depend on these differences.
        qint64 coach = 0, idle = 0, trailer = 0, sublease = 0, retired = 0, quoted = 0;
        qint64 acme = 0, zed = 0;
        // Tour IDs as returned by the save; routes are attached to a tour and a unit together, so
        // the tests need both.
        qint64 beta = 0, alpha = 0, long_ = 0, quote = 0;
    };
    static Fleet fleet(Fixture& f)
    {
        // This is global run state, not part of the fixture's rows; the reports print it as their
        // heading, so it has to be set before a report is run.
        MainMod::run().CompanySettings.Name = QStringLiteral("Quillory Coaches");
        Fleet x;
        const qint64 owner = f.add("Owner", {{"Name", "Zed Owner"}});
        x.coach = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}, {"OwnerID", owner}, {"Inactive", 0}, {"VIN", "1M8PDMPA0KP000001"},
                                {"Model", "H3-45"}, {"Bunks", "12"}, {"DriverXMID", "XM-77"}});
        x.idle = f.add("Bus", {{"Name", "Coach B"}, {"Type", "Bus"}, {"Inactive", 0}});
        x.trailer = f.add("Bus", {{"Name", "Trailer 1"}, {"Type", "Trailer"}, {"Inactive", 0}});
        x.sublease = f.add("Bus", {{"Name", "Leased 1"}, {"Type", "Sub-Lease Bus"}, {"Inactive", 0}});
        x.retired = f.add("Bus", {{"Name", "Old Coach"}, {"Type", "Bus"}, {"Inactive", 1}});
        x.quoted = f.add("Bus", {{"Name", "Coach Q"}, {"Type", "Bus"}, {"Inactive", 0}});
        x.acme = f.add("Customer", {{"Name", "Acme"}});
        x.zed = f.add("Customer", {{"Name", "Zed Music"}});
        // The end works out as 06/15 plus five travel days less the two discounted, which is
        // 06/18; the start is 06/01 less two, which is 05/30. The reports show these widened
        // dates, not the ones entered here.
        TItem booked{x.coach, QDate(2024, 6, 1), QDate(2024, 6, 15)};
        booked.travelIn = 2;
        booked.travelOut = 5;
        booked.discounted = 2;
        booked.busRate = 450;
        // Fifteen days, 06/01 to 06/15, at 450 make 6,750; the travel days add nothing to it.
        booked.busTotal = 6750;
        // The tours are saved in the order Beta, Alpha, Long, which is neither the order by
        // customer nor by tour name, so the sorted columns expected below cannot come from
        // insertion order.
        x.beta = TourFixture::save(f, x.acme, "Beta", "Contract - Signed", {booked});
        x.alpha = TourFixture::save(f, x.zed, "Alpha", "Contract - Verbal",
                                    {TItem{x.coach, QDate(2024, 5, 20), QDate(2024, 6, 5)}, TItem{x.trailer, QDate(2024, 6, 3), QDate(2024, 6, 4)}});
        x.long_ = TourFixture::save(f, x.acme, "Long", "Contract - Committed", {TItem{x.coach, QDate(2024, 5, 25), QDate(2024, 7, 5)}});
        // Coach A also has real contracts, so here only the quote's item must drop out; Coach Q
        // has nothing but this quote.
        x.quote = TourFixture::save(f, x.acme, "Maybe", "Quote - Active",
                                    {TItem{x.coach, QDate(2024, 6, 20), QDate(2024, 6, 22)}, TItem{x.quoted, QDate(2024, 6, 20), QDate(2024, 6, 22)}});
        // Lies wholly after June: the utilization report still lists this booking, but with no
        // leased day in the period.
        TourFixture::save(f, x.acme, "Other", "Other", {TItem{x.sublease, QDate(2024, 8, 1), QDate(2024, 8, 3)}});
        const QDateTime at(QDate(2024, 5, 1), QTime(9, 0));
        // Against June, Nashville counts because it ends on 06/02 and Memphis because it lies
        // inside. Tulsa starts on 07/01 and the last leg has no dates, so their 999 and 50 miles
        // must stay out of the sum.
        RouteRecords::SaveRoute(f.db(), x.beta, x.coach,
                                {leg("Nashville, TN", QDate(2024, 5, 28), QDate(2024, 6, 2), 300),
                                 leg("Memphis, TN", QDate(2024, 6, 20), QDate(2024, 6, 22), 200),
                                 leg("Tulsa, OK", QDate(2024, 7, 1), QDate(2024, 7, 3), 999), leg("Nowhere", {}, {}, 50)},
                                QStringLiteral("anna"), at);
        // Legs of a quote count too; another unit's do not.
        RouteRecords::SaveRoute(f.db(), x.quote, x.coach, {leg("Austin, TX", QDate(2024, 6, 30), QDate(2024, 7, 2), 40)},
                                QStringLiteral("anna"), at);
        // Same month but another unit: if legs were summed by period alone, Coach A would show 617
        // miles instead of 540.
        RouteRecords::SaveRoute(f.db(), x.alpha, x.trailer, {leg("Dallas, TX", QDate(2024, 6, 3), QDate(2024, 6, 4), 77)},
                                QStringLiteral("anna"), at);
        return x;
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    // Qt Test runs this after each test function and, for data-driven ones, after each data row,
    // also when a check failed. Without it a test whose report did not run could read the previous
    // one's result.
    void cleanup()
    {
        closeAllWindows();
        forgetLastReport();
    }

    void busDetail()
    {
        Fixture f;
        const Fleet x = fleet(f);
        PrintBusDetailReport(QString::number(x.coach), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"), true);
        // No message was shown to the user, so the run was not refused.
        QCOMPARE(f.ui().count(), 0);
        auto report = lastReport();
        QCOMPARE(Viewer::existing()->report(), report);
        const RowSet& rows = report->rows();
        // The items that hold a day of June (the one that starts inside, the one that runs through
        // the month, the one that ends inside), by customer and tour; the quote's is not selected.
        QCOMPARE(column(rows, "TourName"), QStringList({"Beta", "Long", "Alpha"}));
        QCOMPARE(column(rows, "CustomerName"), QStringList({"Acme", "Acme", "Zed Music"}));
        // Start dates include the travel days in: Beta shows 05/30 although its item was entered
        // from 06/01. Dates outside June are printed whole, not cut to the period.
        QCOMPARE(column(rows, "StartDate"), QStringList({"05/30/2024", "05/25/2024", "05/20/2024"}));
        QCOMPARE(column(rows, "EndDate"), QStringList({"06/18/2024", "07/05/2024", "06/05/2024"}));
        // Every leg that overlaps June, whatever its tour: 300 + 200 + 40.
        QCOMPARE(column(rows, "Miles"), QStringList(3, "540"));
        QCOMPARE(column(rows, "OwnerName"), QStringList(3, "Zed Owner"));
        QCOMPARE(column(rows, "ReportStart"), QStringList(3, "06/01/2024"));
        QCOMPARE(column(rows, "ReportEnd"), QStringList(3, "06/30/2024"));
        QCOMPARE(column(rows, "Temp"), QStringList(3, "tmp"));
        // Exactly the two texts checked next are set, so a further one added to the report fails
        // here.
        QCOMPARE(report->textsSet().size(), 2);
        QCOMPARE(report->text("Header1"), QStringLiteral("Quillory Coaches"));
        QCOMPARE(report->text("DateRange"), QStringLiteral("06/01/2024 - 06/30/2024"));

        const QString pdf = ReportFiles::pdfText(report, "busdetail");
        // Days in June: 05/30-06/18 gives 18, the month-long one 30, 05/20-06/05 gives 5; the unit
        // is booked on each of the month's 30 days, each counted once.
        for (const char* want : {"Bus Detail Report", "Coach A", "1M8PDMPA0KP000001", "XM-77", "540", "Beta", "Long", "05/30/2024",
                                  "06/18/2024", "$450.00", "$6,750.00"})
            QVERIFY2(pdf.contains(QLatin1String(want)), want);
        // Adding the three bookings would give 18 + 30 + 5 = 53. The pattern allows any spacing
        // between label and figure in the extracted text, and the closing white space keeps 30
        // from matching the start of a longer number.
        QVERIFY2(pdf.contains(QRegularExpression(QStringLiteral("Days in period\\s+30\\s"))), qPrintable(pdf));

        // A unit without a contract item in the period: its record once, with its miles.
        PrintBusDetailReport(QString::number(x.trailer), QStringLiteral("07/01/2024"), QStringLiteral("07/31/2024"), true);
        QCOMPARE(lastReport()->rows().size(), 1);
        // The row comes from the unit alone, so its tour fields are null; its 77 miles were driven
        // in June and do not count for July.
        QVERIFY(lastReport()->rows().value(0, "TourID").isNull());
        QCOMPARE(column(lastReport()->rows(), "Miles"), QStringList({"0"}));
        QCOMPARE(column(lastReport()->rows(), "Name"), QStringList({"Trailer 1"}));
        // An item without a start, its end in the period: selected, its start read as 1/1/2000.
        f.addRow("TourItems", {{"ID", 9}, {"TourID", x.beta}, {"BusID", x.idle}, {"EndDate", QDate(2024, 6, 10)}});
        // The row was added directly because it has no start date; Coach B has no other item, so
        // one tour name is the full result.
        PrintBusDetailReport(QString::number(x.idle), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"), true);
        QCOMPARE(column(lastReport()->rows(), "TourName"), QStringList({"Beta"}));
        QCOMPARE(column(lastReport()->rows(), "StartDate"), QStringList({"01/01/2000"}));
        // A start after the end selects no item.
        PrintBusDetailReport(QString::number(x.coach), QStringLiteral("06/30/2024"), QStringLiteral("06/01/2024"), true);
        // The report is still produced, with the unit's own row and null tour fields, as for a
        // unit without bookings.
        QCOMPARE(lastReport()->rows().size(), 1);
        QVERIFY(lastReport()->rows().value(0, "TourID").isNull());
    }

    void utilizationChoices_data()
    {
        // The subject is either one of the starred choices, passed on as it stands, or a key that
        // the test turns into a unit ID. The expected list holds one name per row, so a unit
        // appears once for each of its bookings: Coach A three times, for Beta, Long and Alpha.
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QStringList>("units");
        QTest::newRow("all") << "***All Buses And Trailers***"
                             << QStringList({"Coach A", "Coach A", "Coach A", "Coach B", "Leased 1", "Trailer 1"});
        // Matches the type "Bus" only; the sub-lease bus has a choice of its own and is not among
        // these.
        QTest::newRow("buses") << "***All Buses***" << QStringList({"Coach A", "Coach A", "Coach A", "Coach B"});
        QTest::newRow("trailers") << "***All Trailers***" << QStringList({"Trailer 1"});
        QTest::newRow("sub-lease") << "***All Sub-Lease Buses***" << QStringList({"Leased 1"});
        QTest::newRow("one unit") << "coach" << QStringList({"Coach A", "Coach A", "Coach A"});
        QTest::newRow("inactive unit") << "retired" << QStringList();
        // Differs from the idle Coach B, which keeps one empty row: a unit whose only item belongs
        // to a quote gives no row at all, also under the choice of all units.
        QTest::newRow("only quoted") << "quoted" << QStringList();
    }
    // Active units only, every booking but the quotes', past or future; a unit without any gives
    // one row with empty booking fields.
    void utilizationChoices()
    {
        QFETCH(QString, subject);
        QFETCH(QStringList, units);
        Fixture f;
        const Fleet x = fleet(f);
        const QMap<QString, qint64> ids{{"coach", x.coach}, {"retired", x.retired}, {"quoted", x.quoted}};
        // IDs exist only once the fixture is filled, after the data function has run, so the data
        // rows carry keys and the ID is put in here.
        if (ids.contains(subject))
            subject = QString::number(ids.value(subject));
        PrintBusTrailerUtilizationReport(subject, QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"), true);
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(column(lastReport()->rows(), "Name"), units);
    }

    void utilizationRows()
    {
        Fixture f;
        const Fleet x = fleet(f);
        // A commission of 20 %, kept as the unit window keeps it: the fraction 0.2.
        f.db().execute("UPDATE Bus SET CommPercent = 0.2 WHERE ID = ?", {x.coach});
        PrintBusTrailerUtilizationReport(QStringLiteral("***All Buses And Trailers***"), QStringLiteral("06/01/2024"),
                                         QStringLiteral("06/30/2024"), true);
        auto report = lastReport();
        const RowSet& rows = report->rows();
        // Rows go by unit name, then customer and tour: three for Coach A, the empty one of Coach
        // B, then Leased 1 and Trailer 1. The index 4 used below is Leased 1.
        QCOMPARE(column(rows, "CustomerName"), QStringList({"Acme", "Acme", "Zed Music", "", "Acme", "Zed Music"}));
        QCOMPARE(column(rows, "TourName"), QStringList({"Beta", "Long", "Alpha", "", "Other", "Alpha"}));
        QCOMPARE(column(rows, "TourStatus").at(4), QStringLiteral("Other"));
        QCOMPARE(column(rows, "StartDate").at(0), QStringLiteral("05/30/2024"));
        QCOMPARE(column(rows, "EndDate").at(0), QStringLiteral("06/18/2024"));
        // Item numbers count within their tour: the trailer was the second item saved on Alpha,
        // hence the 2.
        QCOMPARE(column(rows, "ItemID"), QStringList({"1", "1", "1", "", "1", "2"}));
        // The length of the report period, the same on each row, not the days of the booking.
        QCOMPARE(column(rows, "TotalDays"), QStringList(6, "30"));
        QCOMPARE(column(rows, "ReportStart"), QStringList(6, "06/01/2024"));
        QCOMPARE(column(rows, "Owner").at(0), QStringLiteral("Zed Owner"));
        QCOMPARE(report->textsSet().size(), 1);

        // Coach A in June: bookings of 18, 30 and 5 days laid over the month hold each of its 30
        // days, each counted once.
        const QString pdf = ReportFiles::pdfText(report, "utilization");
        // The zero belongs to Coach B, without bookings, and to Leased 1, booked in August; the
        // two days are Trailer 1's, 06/03 and 06/04.
        for (const char* want : {"Bus/Trailer Utilization Report", "Quillory Coaches", "06/01/2024 - 06/30/2024", "Coach A", "Zed Owner",
                                 "Days leased 30 of 30", "100.00%", "Days leased 0 of 30", "Days leased 2 of 30",
                                 "Commission: 20.0%"})
            QVERIFY2(pdf.contains(QLatin1String(want)), want);
        // Would appear if the stored fraction were printed without being multiplied by 100.
        QVERIFY(!pdf.contains(QLatin1String("0.2%")));
    }

    // Days leased count each day of the period once: a transfer day entered on both tours, and
    // one tour holding the unit on two items that overlap.
    void utilizationCountsEachDayOnce()
    {
        Fixture f;
        const Fleet x = fleet(f);
        // Trailer 1 on Alpha 06/03-06/04, then driven on to Relay from 06/04 to 06/06.
        TourFixture::save(f, x.acme, "Relay", "Contract - Signed", {TItem{x.trailer, QDate(2024, 6, 4), QDate(2024, 6, 6)}});
        TourFixture::save(f, x.zed, "Twice", "Contract - Signed",
                          {TItem{x.idle, QDate(2024, 6, 1), QDate(2024, 6, 20)}, TItem{x.idle, QDate(2024, 6, 15), QDate(2024, 6, 30)}});
        PrintBusTrailerUtilizationReport(QStringLiteral("***All Buses And Trailers***"), QStringLiteral("06/01/2024"),
                                         QStringLiteral("06/30/2024"), true);
        const QString pdf = ReportFiles::pdfText(lastReport(), "utilization-once");
        // The trailer holds 06/03 to 06/06, four days, and 4 / 30 is 13.33 %. Coach B's items
        // cover 06/01 to 06/30 between them.
        for (const char* want : {"Days leased 4 of 30", "13.33%", "Days leased 30 of 30"})
            QVERIFY2(pdf.contains(QLatin1String(want)), want);
        // These are the plain sums: 2 + 3 for the trailer, 20 + 16 for Coach B, and 18 + 30 + 5
        // for Coach A.
        for (const char* never : {"Days leased 5 of 30", "Days leased 36 of 30", "Days leased 53 of 30"})
            QVERIFY2(!pdf.contains(QLatin1String(never)), never);
    }

    // A Comm. % stored by an earlier version outside 0 to 100 % (20 meaning 2,000 %) is printed
    // marked for correction, not as a valid commission.
    void utilizationMarksACommissionPercentOutsideAll()
    {
        Fixture f;
        const Fleet x = fleet(f);
        f.db().execute("UPDATE Bus SET CommPercent = 20 WHERE ID = ?", {x.coach});
        PrintBusTrailerUtilizationReport(QString::number(x.coach), QStringLiteral("06/01/2024"),
                                         QStringLiteral("06/30/2024"), true);
        const QString pdf = ReportFiles::pdfText(lastReport(), "utilization-commission");
        QVERIFY2(pdf.contains(QLatin1String("Commission: 2,000.0% (invalid: correct the unit's Comm. %)")), qPrintable(pdf));
        // The bad percentage is marked on paper only; it neither stops the report nor raises a
        // message.
        QCOMPARE(f.ui().count(), 0);
    }

    void utilizationTotalDays_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("days");
        QTest::newRow("June") << "06/01/2024" << "06/30/2024" << "30";
        QTest::newRow("one day") << "06/01/2024" << "06/01/2024" << "1";
        // The count is end minus start plus one, with no lower limit: from 06/10 to 06/01 is -9
        // days, plus one gives -8.
        QTest::newRow("end first") << "06/10/2024" << "06/01/2024" << "-8";
        QTest::newRow("leap February") << "2/1/2024" << "2/29/2024" << "29";
    }
    void utilizationTotalDays()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, days);
        Fixture f;
        const Fleet x = fleet(f);
        // The idle unit yields a single row, so one value is the whole column.
        PrintBusTrailerUtilizationReport(QString::number(x.idle), start, end, true);
        QCOMPARE(column(lastReport()->rows(), "TotalDays"), QStringList({days}));
    }

    // Every referral fee, quotes' too and those whose company is gone, by company; or one
    // company's.
    void referrals()
    {
        Fixture f;
        const qint64 coach = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}, {"Inactive", 0}});
        const qint64 trailer = f.add("Bus", {{"Name", "Trailer 1"}, {"Type", "Trailer"}, {"Inactive", 0}});
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        const qint64 stars = f.add("ReferralCompany", {{"Name", "Stars Agency"}, {"City", "Austin"}, {"State", "TX"}, {"Phone1", "512-555-0100"}});
        const qint64 blue = f.add("ReferralCompany", {{"Name", "Blue Booking"}});
        TItem one{coach, QDate(2024, 6, 1), QDate(2024, 6, 10)};
        one.travelIn = 1;
        one.referralCompany = stars;
        one.referral = 250;
        TItem two{trailer, QDate(2024, 6, 5), QDate(2024, 6, 6)};
        two.referralCompany = blue;
        two.referral = 75;
        TItem gone{coach, QDate(2025, 1, 1), QDate(2025, 1, 2)};
        // No referral company has this ID, so the fee is kept with a blank company name.
        gone.referralCompany = 999;
        gone.referral = 10;
        TItem quoted = one;
        quoted.referral = 40;
        // The third item carries no referral and must not produce a row.
        TourFixture::save(f, acme, "Spring", "Contract - Signed", {one, two, TItem{coach, QDate(2024, 7, 1), QDate(2024, 7, 2)}});
        TourFixture::save(f, acme, "Maybe", "Quote - Closed", {quoted});
        TourFixture::save(f, acme, "Later", "Contract - Signed", {gone});

        PrintReferralReport(QStringLiteral("***All Referral Companies***"), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"), true);
        QCOMPARE(f.ui().count(), 0);
        auto report = lastReport();
        const RowSet& rows = report->rows();
        // The blank name sorts first, and within Stars Agency the tour Maybe comes before Spring.
        // Later is listed although its item is in January 2025: the period passed in does not
        // narrow the rows.
        QCOMPARE(column(rows, "RCName"), QStringList({"", "Blue Booking", "Stars Agency", "Stars Agency"}));
        QCOMPARE(column(rows, "TourName"), QStringList({"Later", "Spring", "Maybe", "Spring"}));
        QCOMPARE(column(rows, "Rate"), QStringList({"10", "75", "40", "250"}));
        QCOMPARE(column(rows, "BusName"), QStringList({"Coach A", "Trailer 1", "Coach A", "Coach A"}));
        QCOMPARE(column(rows, "StartDate").at(3), QStringLiteral("05/31/2024"));
        QCOMPARE(column(rows, "TourItemID"), QStringList({"1", "2", "1", "1"}));
        QCOMPARE(column(rows, "RCCity").at(3), QStringLiteral("Austin"));
        const QString pdf = ReportFiles::pdfText(report, "referral");
        // Stars Agency totals 40 + 250 = 290; with the 75 of Blue Booking and the 10 without a
        // company the report comes to 375.
        for (const char* want : {"Referral Report", "Stars Agency", "(no referral company on", "512-555-0100", "$290.00", "$375.00"})
            QVERIFY2(pdf.contains(QLatin1String(want)), want);

        PrintReferralReport(QString::number(blue), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"), true);
        QCOMPARE(column(lastReport()->rows(), "Rate"), QStringList({"75"}));
    }

    // Two referral companies of one name stay apart by their IDs: each its own heading, address
    // and total, whatever customers interleave their fees.
    void referralCompaniesOfOneName()
    {
        Fixture f;
        const qint64 coach = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}, {"Inactive", 0}});
        const qint64 amy = f.add("Customer", {{"Name", "Amy"}});
        const qint64 zoe = f.add("Customer", {{"Name", "Zoe"}});
        const qint64 austin = f.add("ReferralCompany", {{"Name", "Premier Talent"}, {"City", "Austin"}, {"State", "TX"}, {"Phone1", "512-555-0100"}});
        const qint64 boston = f.add("ReferralCompany", {{"Name", "Premier Talent"}, {"City", "Boston"}, {"State", "MA"}, {"Phone1", "617-555-0199"}});
        auto fee = [&](qint64 company, double amount) {
            TItem it{coach, QDate(2024, 6, 1), QDate(2024, 6, 3)};
            it.referralCompany = company;
            it.referral = amount;
            return it;
        };
        // Both customers owe a fee to both companies. Sorting by company name and then customer
        // would give 250, 75, 30, 5 and switch company at each row.
        TourFixture::save(f, amy, "Spring", "Contract - Signed", {fee(austin, 250), fee(boston, 75)});
        TourFixture::save(f, zoe, "Summer", "Contract - Signed", {fee(austin, 30), fee(boston, 5)});
        PrintReferralReport(QStringLiteral("***All Referral Companies***"), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"), true);
        const RowSet& rows = lastReport()->rows();
        QCOMPARE(column(rows, "RCCity"), QStringList({"Austin", "Austin", "Boston", "Boston"}));
        QCOMPARE(column(rows, "Rate"), QStringList({"250", "30", "75", "5"}));
        const QString pdf = ReportFiles::pdfText(lastReport(), "referral-one-name");
        // One heading per company: merging them by name would print it once, and starting a new
        // group at each switch would print it four times.
        QCOMPARE(pdf.count(QLatin1String("Premier Talent")), 2);
        // Austin has 250 + 30 = 280, Boston 75 + 5 = 80, and together they make 360.
        for (const char* want : {"Austin, TX", "512-555-0100", "Boston, MA", "617-555-0199", "$280.00", "$80.00", "$360.00"})
            QVERIFY2(pdf.contains(QLatin1String(want)), want);
        // 250 + 75, Amy's fees to the two companies added together.
        QVERIFY(!pdf.contains(QLatin1String("$325.00")));
        // indexOf gives -1 for text that is not found, which would pass as the smaller side; the
        // loop above has already required these strings, so the comparisons really test the order
        // of address, total and next address.
        QVERIFY(pdf.indexOf(QLatin1String("Austin, TX")) < pdf.indexOf(QLatin1String("$280.00")));
        QVERIFY(pdf.indexOf(QLatin1String("$280.00")) < pdf.indexOf(QLatin1String("Boston, MA")));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// after it.
QTEST_MAIN(tst_unitreports)
#include "tst_unitreports.moc"
