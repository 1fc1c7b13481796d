/*
 * Checks that booked tour items turn into the right free date ranges for units and drivers, and
 * that the status bar, schedule board and log book read the same bookings alike. fleet() saves the
 * June 2024 data for the first two tests; the third saves its own tours around an item that ends
 * on 12/31/9999. Each Print call leaves its result in lastReport(), which has to be read before
 * the next call replaces it. Rows are compared as displayed text, and the June reports are also
 * written to PDF and searched. cleanup() clears windows and the last report between tests.
 */
#include "TestDb.h"
#include "core/DbValue.h"
#include "OpenWindows.h"
#include "TourFixture.h"
#include "ReportFiles.h"
#include "reports/Output.h"
#include "reports/Reports.h"
#include "reports/Viewer.h"
#include "schedule/LogBook.h"
#include "schedule/RouteRecords.h"
#include "schedule/ScheduleBoard.h"
#include "shell/HomeScreenFigures.h"
#include "shell/MDI.h"
#include "widgets/CalendarSpan.h"

#include <QtTest>

using namespace Reports;
using ReportFiles::column;
using TItem = TourFixture::Item;

// Unit and driver availability, on tours saved by the tour window's own save and routes by the
// route window's.
class tst_availabilityreports : public QObject
{
    Q_OBJECT

    static RouteLeg leg(const QString& place, const QDate& start, const QDate& end)
    {
        RouteLeg l;
        l.cityState = place;
        l.startDate = start;
        l.endDate = end;
        return l;
    }
    static QDate june(int day) { return QDate(2024, 6, day); }

    // Ids of the units and drivers that tests may ask for by id. The trailer, the inactive coach
    // and the inactive driver are left out, as they serve only by being absent from the rows.
    struct Fleet {
        qint64 coachA = 0, coachB = 0, coachC = 0, coachD = 0;
        qint64 ann = 0, bob = 0, cal = 0;
    };
    // June 1-10. Coach A: "Before" ends 05/31, "Spring" holds 06/04-06/06; Coach B has legs on
    // Spring but no item; Coach C only a quote's item; Coach D is booked throughout; a trailer
    // and an inactive coach are never listed. Bob drives Spring's item, Ann is its additional
    // driver, Cal drives the quote's.
    static Fleet fleet(Fixture& f)
    {
        // busRanges looks for this line as Header1 and in the PDF, so it has to be set before a
        // report is printed.
        MainMod::run().CompanySettings.Address1 = QStringLiteral("12 Music Row");
        Fleet x;
        auto bus = [&](const char* name, const char* type, int inactive) {
            return f.add("Bus", {{"Name", name}, {"Type", type}, {"Inactive", inactive}, {"Model", "H3-45"}, {"Bunks", "12"}});
        };
        x.coachA = bus("Coach A", "Bus", 0);
        x.coachB = bus("Coach B", "Bus", 0);
        x.coachC = bus("Coach C", "Bus", 0);
        x.coachD = bus("Coach D", "Bus", 0);
        // The trailer and the inactive coach are booked on 06/01-06/02 only, which leaves
        // 06/03-06/10 open. If they are missing from the report, it is because of their type or
        // inactive flag, not because they are fully booked.
        const qint64 trailer = bus("Trailer 1", "Trailer", 0);
        const qint64 retired = bus("Old Coach", "Bus", 1);
        x.ann = f.add("Driver", {{"Name", "Ann"}, {"Inactive", 0}});
        x.bob = f.add("Driver", {{"Name", "Bob"}, {"Inactive", 0}});
        x.cal = f.add("Driver", {{"Name", "Cal"}, {"Inactive", 0}});
        // Has no item at all, so this driver would show as free for the whole period if inactive
        // drivers were listed.
        f.add("Driver", {{"Name", "Gone"}, {"Inactive", 1}});
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        // Ends the day before the period, so it takes no June day from Coach A but still supplies
        // the drop-off shown for its first free range.
        const qint64 before = TourFixture::save(f, acme, "Before", "Contract - Signed", {TItem{x.coachA, QDate(2024, 5, 20), QDate(2024, 5, 31)}});
        // The values follow the order of Item's fields: unit, start, end, driver, additional
        // driver.
        TItem spring{x.coachA, june(4), june(6), x.bob, x.ann};
        // If the two days before 06/04 were counted as booked, Coach A's first range would end on
        // 06/01 instead of 06/03.
        spring.travelIn = 2;  // travel days book nothing
        // Coach D's item runs past both ends of the period, 05/30 to 06/12, so no free day is left
        // in it.
        const qint64 springId = TourFixture::save(f, acme, "Spring", "Contract - Committed",
                                                  {spring, TItem{x.coachD, QDate(2024, 5, 30), june(12)}, TItem{trailer, june(1), june(2)},
                                                   TItem{retired, june(1), june(2)}});
        TourFixture::save(f, acme, "Maybe", "Quote - Active", {TItem{x.coachC, june(1), june(10), x.cal}});
        // A tour with status "Other" books no more than the quote does: Coach C and Cal are still
        // expected free from 06/01 to 06/10.
        TourFixture::save(f, acme, "Misc", "Other", {TItem{x.coachC, june(1), june(10), x.cal}});
        const QDateTime at(QDate(2024, 5, 1), QTime(9, 0));
        // The drop-off before June: the latest leg of "Before" not at the KELSOR yard, on
        // another unit of the tour.
        RouteRecords::SaveRoute(f.db(), before, x.coachA, {leg("KELSOR YARD, TN", QDate(2024, 5, 31), june(1))}, "anna", at);
        // Coach A's own yard leg ends later, on 06/01, but is passed over. The report shows this
        // leg's place with its end date, 05/31.
        RouteRecords::SaveRoute(f.db(), before, x.coachB, {leg("Austin, TX", QDate(2024, 5, 29), QDate(2024, 5, 31))}, "anna", at);
        // The lower-case yard leg of 06/02 is passed over too, while "East Kelsor" counts as a
        // real place, so the pickup is East Kelsor with that leg's start date, 06/03. Memphis
        // gives the drop-off for the range after the tour, with its end date, 06/06.
        RouteRecords::SaveRoute(f.db(), springId, x.coachA,
                                {leg("kelsor, TN", june(2), june(3)), leg("East Kelsor, TX", june(3), june(4)),
                                 leg("Memphis, TN", june(5), june(6))},
                                "anna", at);
        // This leg ends after the Memphis one, yet the expected drop-off stays Memphis on 06/06:
        // the depot is treated like the yard.
        RouteRecords::SaveRoute(f.db(), springId, x.coachB, {leg("Kelsorville Depot, TN", june(6), june(7))}, "anna", at);
        return x;
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        // QtTest runs this after each test function, failed ones included, so a viewer or report
        // left over cannot satisfy the next test's checks.
        closeAllWindows();
        forgetLastReport();
    }

    void busRanges()
    {
        Fixture f;
        const Fleet x = fleet(f);
        PrintBusAvailabilityReport(QStringLiteral("***All Buses***"), QStringLiteral("06/01/2024"), QStringLiteral("06/10/2024"));
        QCOMPARE(f.ui().count(), 0);
        auto report = lastReport();
        // Compares pointers: the viewer must show the very report that lastReport() returns, not
        // an equal one.
        QCOMPARE(Viewer::existing()->report(), report);
        const RowSet& rows = report->rows();
        QCOMPARE(column(rows, "BusName"), QStringList({"Coach A", "Coach A", "Coach B", "Coach C"}));
        // Free ranges include both end days. Spring holds Coach A from 06/04 to 06/06, which
        // leaves 06/01-06/03 and 06/07-06/10. Coach B has route legs but no item, and legs alone
        // book nothing.
        QCOMPARE(column(rows, "StartDate"), QStringList({"06/01/2024", "06/07/2024", "06/01/2024", "06/01/2024"}));
        QCOMPARE(column(rows, "EndDate"), QStringList({"06/03/2024", "06/10/2024", "06/10/2024", "06/10/2024"}));
        QCOMPARE(column(rows, "DropOffCity"), QStringList({"Austin, TX", "Memphis, TN", "", ""}));
        QCOMPARE(column(rows, "DropOffDate"), QStringList({"05/31/2024", "06/06/2024", "", ""}));
        // A pickup appears only where a contract follows the range; Coach A's second range has
        // none after it.
        QCOMPARE(column(rows, "PickupCity"), QStringList({"East Kelsor, TX", "", "", ""}));
        QCOMPARE(column(rows, "PickupDate"), QStringList({"06/03/2024", "", "", ""}));
        // The ID counts report rows, not units: Coach A's two ranges take 1 and 2.
        QCOMPARE(column(rows, "ID"), QStringList({"1", "2", "3", "4"}));
        QCOMPARE(column(rows, "BusModel").at(0), QStringLiteral("H3-45"));
        QCOMPARE(report->textsSet().at(0), qMakePair(QStringLiteral("DateRange"), QStringLiteral("06/01/2024 - 06/10/2024")));
        QCOMPARE(report->text("Header1"), QStringLiteral("12 Music Row"));
        // Text taken from a PDF can hold runs of blanks and line breaks, so it is simplified
        // before the search for phrases with single blanks. The (3) after the first range is its
        // length in days, both ends counted.
        const QString pdf = ReportFiles::pdfText(report, "busavailability");
        for (const char* want : {"Bus Availability Report", "Coach A", "06/01/2024 - 06/03/2024 (3)", "Austin, TX 05/31/2024",
                                 "East Kelsor, TX 06/03/2024", "Memphis, TN 06/06/2024", "12 Music Row"})
            QVERIFY2(pdf.simplified().contains(QLatin1String(want)), want);

        // One bus: its ranges only; a bus booked every day: nothing.
        PrintBusAvailabilityReport(QString::number(x.coachB), QStringLiteral("06/01/2024"), QStringLiteral("06/10/2024"));
        QCOMPARE(column(lastReport()->rows(), "StartDate"), QStringList({"06/01/2024"}));
        PrintBusAvailabilityReport(QString::number(x.coachD), QStringLiteral("06/01/2024"), QStringLiteral("06/10/2024"));
        QCOMPARE(lastReport()->rows().size(), 0);
        // A period that ends before it starts gives a report without rows.
        PrintBusAvailabilityReport(QStringLiteral("***All Buses***"), QStringLiteral("06/10/2024"), QStringLiteral("06/01/2024"));
        QCOMPARE(lastReport()->rows().size(), 0);
        QCOMPARE(f.ui().count(), 0);
    }

    void driverRanges()
    {
        Fixture f;
        const Fleet x = fleet(f);
        PrintDriverAvailabilityReport(QStringLiteral("***All Drivers***"), QStringLiteral("06/01/2024"), QStringLiteral("06/10/2024"));
        QCOMPARE(f.ui().count(), 0);
        auto report = lastReport();
        const RowSet& rows = report->rows();
        // Ann has a single range over the whole period although she is on Spring, because an
        // additional driver is not booked by the item. Bob, its main driver, is split around
        // 06/04-06/06 just as Coach A is.
        QCOMPARE(column(rows, "DriverName"), QStringList({"Ann", "Bob", "Bob", "Cal"}));
        QCOMPARE(column(rows, "StartDate"), QStringList({"06/01/2024", "06/01/2024", "06/07/2024", "06/01/2024"}));
        QCOMPARE(column(rows, "EndDate"), QStringList({"06/10/2024", "06/03/2024", "06/10/2024", "06/10/2024"}));
        const QString pdf = ReportFiles::pdfText(report, "driveravailability");
        for (const char* want : {"Driver Availability Report", "Bob", "06/07/2024"})
            QVERIFY2(pdf.contains(QLatin1String(want)), want);

        // The additional driver alone: one range over the whole period.
        PrintDriverAvailabilityReport(QString::number(x.ann), QStringLiteral("06/01/2024"), QStringLiteral("06/10/2024"));
        QCOMPARE(column(lastReport()->rows(), "EndDate"), QStringList({"06/10/2024"}));
    }

    // An open-ended lease, written as an office writes one (to 12/31/9999), on unit 8 from
    // 12/1/2026, beside an eleven-day contract on unit 7 in January 2027 and a closed quote on
    // unit 7 that also runs to 12/31/9999. Every reader takes unit 8 as booked on every day from
    // its start and still reads unit 7's contract.
    void anItemToTheLatestDate()
    {
        Fixture f;
        const QDate latest(9999, 12, 31);
        auto bus = [&](const char* name) { return f.add("Bus", {{"Name", name}, {"Type", "Bus"}, {"Inactive", 0}}); };
        const qint64 unit7 = bus("Unit 7"), unit8 = bus("Unit 8");
        const qint64 eve = f.add("Driver", {{"Name", "Eve"}, {"Inactive", 0}});
        const qint64 dale = f.add("Driver", {{"Name", "Dale"}, {"Inactive", 0}});
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        TItem lease{unit8, QDate(2026, 12, 1), latest, dale};
        // The two rates differ so that the status bar's average shows both units were counted:
        // (300 + 500) / 2 = 400.
        lease.busRate = 300;
        // Both end days count, so this is 11 days. In January it leaves 01/01-01/09 and
        // 01/21-01/31 free.
        TItem winter{unit7, QDate(2027, 1, 10), QDate(2027, 1, 20), eve};
        winter.busRate = 500;
        const qint64 leaseId = TourFixture::save(f, acme, "Open Lease", "Contract - Signed", {lease});
        const qint64 winterId = TourFixture::save(f, acme, "Winter Run", "Contract - Signed", {winter});
        // If a closed quote booked anything, unit 7 and Eve would have no free day in January
        // 2027.
        TourFixture::save(f, acme, "Old Quote", "Quote - Closed", {TItem{unit7, QDate(2020, 1, 1), latest, eve}});
        // Reads the stored date back first, so an end date changed while saving fails here and not
        // as a puzzling difference in a report.
        QCOMPARE(DbValue::toDate(f.db().scalar("SELECT EndDate FROM TourItems WHERE TourID = ?", {leaseId})), latest);

        // The availability reports: unit 8 and Dale are never free; unit 7 and Eve around the run.
        const QStringList free7{"01/01/2027 - 01/09/2027", "01/21/2027 - 01/31/2027"};
        auto ranges = [](const RowSet& rows) {
            QStringList out;
            const QStringList starts = column(rows, "StartDate"), ends = column(rows, "EndDate");
            for (int i = 0; i < starts.size(); ++i)
                out << starts.at(i) + QStringLiteral(" - ") + ends.at(i);
            return out;
        };
        PrintBusAvailabilityReport(QStringLiteral("***All Buses***"), QStringLiteral("01/01/2027"), QStringLiteral("01/31/2027"));
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(column(lastReport()->rows(), "BusName"), QStringList({"Unit 7", "Unit 7"}));
        QCOMPARE(ranges(lastReport()->rows()), free7);
        PrintDriverAvailabilityReport(QStringLiteral("***All Drivers***"), QStringLiteral("01/01/2027"), QStringLiteral("01/31/2027"));
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(column(lastReport()->rows(), "DriverName"), QStringList({"Eve", "Eve"}));
        QCOMPARE(ranges(lastReport()->rows()), free7);
        // Years on, and on the last day itself: unit 8 is still booked.
        PrintBusAvailabilityReport(QString::number(unit8), QStringLiteral("12/01/9999"), QStringLiteral("12/31/9999"));
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(lastReport()->rows().size(), 0);

        // The status bar on 1/15/2027: both units booked, at $300 and $500.
        QCOMPARE(HomeScreenFigures::panelTexts(f.db(), QDate(2027, 1, 15)),
                 QStringList({"Bus Utilization: 100.0%", "Avg Rate: $400.00", "Trlr Utilization: 0.0%", "Avg Rate: $0.00"}));

        // The board and the log book: the days each unit's and driver's row shows booked, by tour.
        const CalendarSpan span(QDate(2027, 1, 15));
        // daysTo() leaves out one of the two end days, hence the 1 added.
        const int spanDays = int(span.first().daysTo(span.last())) + 1;
        // A day's key starts with the tour id, followed by a colon; the rest is not needed for
        // counting.
        auto tourOf = [](const QString& key) { return key.section(QLatin1Char(':'), 0, 0).toLongLong(); };
        QHash<qint64, QMap<qint64, int>> board;   // unit -> tour -> days
        // Only rows in the contracts band are counted, and a day with an empty key is a free one.
        for (const ScheduleBoard::Row& r : ScheduleBoard::layOut(ScheduleBoard::read(f.db(), span, "anna"), span, false))
            if (r.band == ScheduleBoard::Contracts)
                for (int d = 0; d < r.days.size(); ++d)
                    if (!r.days.at(d).key.isEmpty())
                        ++board[r.unit.busId][tourOf(r.days.at(d).key)];
        // The lease fills the span from its start to the last day, so only the days before
        // 12/01/2026 are taken off; a span starting on 11/15/2026 would lose 16. This needs a span
        // that starts no later than the lease. Comparing the whole map also fails if another tour
        // shows up on the unit.
        QCOMPARE(board.value(unit8), (QMap<qint64, int>{{leaseId, spanDays - int(span.first().daysTo(lease.start))}}));
        QCOMPARE(board.value(unit7), (QMap<qint64, int>{{winterId, 11}}));
        QHash<qint64, QMap<qint64, int>> logBook;   // driver -> tour -> days
        // There is no band to filter by here, so a day given to the closed quote would appear as
        // an extra tour in Eve's map and fail the comparison.
        for (const LogBook::Row& r : LogBook::layOut(LogBook::read(f.db(), span), span))
            for (const QString& key : r.key)
                if (!key.isEmpty())
                    ++logBook[r.driver.id][tourOf(key)];
        QCOMPARE(logBook.value(dale), (QMap<qint64, int>{{leaseId, spanDays - int(span.first().daysTo(lease.start))}}));
        QCOMPARE(logBook.value(eve), (QMap<qint64, int>{{winterId, 11}}));
    }
};

// Runs the tests under a GUI application, which the viewer window opened for a report needs.
QTEST_MAIN(tst_availabilityreports)
#include "tst_availabilityreports.moc"
