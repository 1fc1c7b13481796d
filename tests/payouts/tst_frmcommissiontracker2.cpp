/*
 * Checks the bus commission viewer with two buses leased in June 2024, whose figures can be worked
 * out by hand. The tests seed them with example(), list them with showJune(), change ticks and
 * compare the grid, the six total labels and the rows written for the report. The window lists
 * nothing until Refresh, and ticks reach the totals at Update Totals or Print, so the order of the
 * clicks matters. Printing ends in a replaceable report function, which the tests set to count
 * calls and read the report table, and which cleanup() clears again.
 */
#include "CommissionFixture.h"
#include "OpenWindows.h"
#include "WindowChecks.h"
#include "payouts/BusCommission.h"
#include "payouts/frmCommissionTracker2.h"
#include "shell/MDI.h"
#include "widgets/FlexGrid.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace CommissionFixture;

// The bus commission viewer: the list of a range, the ticks and totals, the printout's rows.
class tst_frmcommissiontracker2 : public QObject
{
    Q_OBJECT

    static QStringList labels(const frmCommissionTracker2& w)
    {
        // The fixed order the expected lists rely on: sales, paid, utilization, commission, owner
        // paid, company paid.
        return {w.lblSales->text(),      w.lblPaid->text(),      w.lblUtilization->text(),
                w.lblCommission->text(), w.lblOwnerPaid->text(), w.lblCompanyPaid->text()};
    }
    // The example: June 2024, Coach A leased 21 days with 12,000.00 collected, Coach B 24 days
    // with 8,000.00 collected.
    static void example(Fixture& f)
    {
        const qint64 a = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}, {"Inactive", 0}});
        const qint64 b = f.add("Bus", {{"Name", "Coach B"}, {"Type", "Bus"}, {"Inactive", 0}});
        // Both end days count as leased: 1 to 21 June is 21 days, and 5 to 28 June is 24.
        for (const auto& [busId, amount, start, end] :
             {std::tuple{a, 12000.0, QDate(2024, 6, 1), QDate(2024, 6, 21)},
              std::tuple{b, 8000.0, QDate(2024, 6, 5), QDate(2024, 6, 28)}}) {
            const qint64 inv = invoice(f, 0, 0, amount, amount, QDate(2024, 6, 30));
            // The item line ties the invoiced amount to a bus; the invoice itself is made without
            // a tour or customer.
            f.add("InvoiceItems", {{"InvoiceID", inv}, {"Row", 1}, {"BusID", busId}, {"Acct", "Bus"}, {"PriceExt", amount}});
            // The days leased come from this tour's dates and bus, separately from the money
            // above.
            tour(f, 0, "Lease", start, end, "Contract - Committed", busId);
        }
    }
    static void showJune(frmCommissionTracker2& w)
    {
        // Both dates are set before the click, because the window starts with today at both ends
        // and lists nothing by itself.
        w.dtStart->setDate(QDate(2024, 6, 1));
        w.dtEnd->setDate(QDate(2024, 6, 30));
        w.btnRefresh->click();
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        closeAllWindows();
        // The report function outlives the test, while the lambdas set below capture the test's
        // local variables by reference; left in place, a later print would use variables that are
        // gone.
        BusCommission::setPrintCommissionTrackerReport({});
    }

    void opensEmpty()
    {
        Fixture f;
        f.clock().set(QDateTime(QDate(2024, 6, 12), QTime(8, 0)));
        f.loginAs("anna", "User", {"Commission Tracker"});
        example(f);
        // After the seeding, so the zero below speaks for the window alone: opening it does not
        // touch the database.
        f.db().resetStatementCount();
        frmCommissionTracker2 w;
        QCOMPARE(f.db().statementCount(), quint64(0));
        QCOMPARE(w.windowTitle(), QStringLiteral("Commission Tracker 2"));
        QCOMPARE(w.size(), QSize(568, 595));
        QCOMPARE(w.dtStart->date(), QDate(2024, 6, 12));
        QCOMPARE(w.dtEnd->date(), QDate(2024, 6, 12));
        // Not even a header row; the first refresh sets up the grid.
        QCOMPARE(w.vsfgNav->rows(), 0);
    }

    // The example's rows and totals; unticking changes nothing until "Update Totals"; a
    // refresh ticks every bus again.
    void refreshAndTotals()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Commission Tracker"});
        example(f);
        frmCommissionTracker2 w;
        f.db().resetStatementCount();
        showJune(w);
        // Rows and totals together take two statements for both buses.
        QCOMPARE(f.db().statementCount(), quint64(2));
        const FlexGrid* g = w.vsfgNav;
        QCOMPARE(g->rowText(0), QStringLiteral("\tBus ID\tBus\tType\tSales\tCollected\tDays Leased\tUtilization\t"
                                               "Owner Paid\tCompany Paid"));
        QCOMPARE(g->fixedRows(), 1);
        QVERIFY(g->colHidden(1));
        QCOMPARE(g->rows(), 3);
        QStringList shown;
        for (int r = 1; r < 3; ++r) {
            QVERIFY(g->cellChecked(r, 0));
            QStringList cells;
            // Skips the tick and the hidden bus ID.
            for (int c = 2; c < 10; ++c)
                cells << g->textDisplay(r, c);
            shown << cells.join('|');
        }
        // June has 30 days, so 21 days are 70% and 24 days 80%. The owner gets 85% of the amount
        // collected and the company the rest: 12,000.00 splits into 10,200.00 and 1,800.00.
        QCOMPARE(shown, QStringList({"Coach A|Bus|$12,000.00|$12,000.00|21|70.00%|$10,200.00|$1,800.00",
                                     "Coach B|Bus|$8,000.00|$8,000.00|24|80.00%|$6,800.00|$1,200.00"}));
        // Utilization is the average of 70% and 80%. The commission is not a sum over the buses:
        // each alone gives $36.00, but both together give $75.00. That is 2.5% of the company's
        // 3,000.00 at 75% utilization, against 2% of 1,800.00 at 70%.
        QCOMPARE(labels(w), QStringList({"$20,000.00", "$20,000.00", "75.00%", "$75.00", "$17,000.00", "$3,000.00"}));

        w.vsfgNav->setTextMatrix(2, 0, "False");
        QCOMPARE(w.lblCommission->text(), QStringLiteral("$75.00"));
        w.btnUpdate->click();
        QCOMPARE(labels(w), QStringList({"$12,000.00", "$12,000.00", "70.00%", "$36.00", "$10,200.00", "$1,800.00"}));
        w.btnSelectNone->click();
        w.btnUpdate->click();
        // With no bus ticked there is nothing to average; the utilization must read zero and not
        // fail on a division.
        QCOMPARE(labels(w), QStringList({"$0.00", "$0.00", "0.00%", "$0.00", "$0.00", "$0.00"}));
        w.btnSelectAll->click();
        QCOMPARE(g->textMatrix(1, 0), QStringLiteral("True"));
        // Unticked by hand first, so the ticks seen after the refresh must have been set by it.
        w.vsfgNav->setTextMatrix(1, 0, "False");
        w.btnRefresh->click();
        QVERIFY(g->cellChecked(1, 0) && g->cellChecked(2, 0));
    }

    // Print: the totals brought up to date, the ticked buses written in list order with the
    // totals as shown, then the report; with nothing ticked the rows are emptied.
    void printFillsTheReportRows()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Commission Tracker"});
        example(f);
        int printed = 0;
        QStringList seen;
        // Stands in for the report and reads its table at the moment of printing, after the window
        // has filled it.
        BusCommission::setPrintCommissionTrackerReport([&] {
            ++printed;
            // The ID order is the order of writing, which should match the list. The totals are
            // repeated on each bus's row.
            for (const QSqlRecord& r : f.db().rows("SELECT BusName, Paid, TotalPaid, TotalUtilization, TotalCommission, "
                                                   "TotalCompanyPaid, EndDate FROM tmpCommissionReport ORDER BY ID"))
                seen << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                            .arg(DbValue::toText(r.value(0)))
                            .arg(DbValue::toDouble(r.value(1)))
                            .arg(DbValue::toDouble(r.value(2)))
                            .arg(DbValue::toDouble(r.value(3)))
                            .arg(DbValue::toDouble(r.value(4)))
                            .arg(DbValue::toDouble(r.value(5)))
                            .arg(DbValue::toDate(r.value(6)).toString(Qt::ISODate));
        });
        frmCommissionTracker2 w;
        showJune(w);
        // Update Totals is deliberately not pressed after this change; Print has to work the
        // totals out again itself.
        w.vsfgNav->setTextMatrix(1, 0, "False");
        w.btnPrint->click();
        QCOMPARE(printed, 1);
        // Coach B alone: 8000 paid, 80% utilization, 1200 for the company, and 3% of that as
        // commission, 36.
        QCOMPARE(seen, QStringList({"Coach B|8000|8000|80|36|1200|2024-06-30"}));
        QCOMPARE(w.lblCommission->text(), QStringLiteral("$36.00"));
        seen.clear();
        w.btnSelectNone->click();
        w.btnPrint->click();
        // The report still runs with nothing ticked, but the row left by the first print has been
        // removed.
        QCOMPARE(printed, 2);
        QCOMPARE(seen, QStringList());
    }

    // A range that ends before it starts is refused, and nothing is listed or printed.
    void backwardRangeIsRefused()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Commission Tracker"});
        example(f);
        int printed = 0;
        BusCommission::setPrintCommissionTrackerReport([&] { ++printed; });
        frmCommissionTracker2 w;
        showJune(w);
        // One day before the start of 1 June.
        w.dtEnd->setDate(QDate(2024, 5, 31));
        w.btnRefresh->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Dates"));
        QCOMPARE(f.ui().last().text, QStringLiteral("The end date must not be before the start date."));
        // The header and both buses: the dates are tested before the grid is touched.
        QCOMPARE(w.vsfgNav->rows(), 3);   // the last list stays
        w.btnPrint->click();
        QCOMPARE(printed, 0);
        // One message from Refresh and one from Print, since each tests the range for itself.
        QCOMPARE(f.ui().count(), 2);
    }

    // Skipped unless the environment variable names a folder; the June list is loaded first, so
    // the picture shows rows and totals.
    void screenshot()
    {
        if (qEnvironmentVariableIsEmpty("QUILLORY_SHOT_DIR"))
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "User", {"Commission Tracker"});
        example(f);
        MDI::instance().show();
        MDI::instance().resize(1366, 698);
        auto* w = MDI::instance().load<frmCommissionTracker2>();
        showJune(*w);
        QCoreApplication::processEvents();
        QVERIFY(WindowChecks::shoot(MDI::instance(), "frmCommissionTracker2"));
    }
};

QTEST_MAIN(tst_frmcommissiontracker2)
#include "tst_frmcommissiontracker2.moc"
