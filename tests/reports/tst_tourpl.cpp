#include "ReportFiles.h"
#include "OpenWindows.h"
#include "TourFixture.h"
#include "billing/InvoiceLines.h"
#include "billing/InvoiceRun.h"
#include "reports/Output.h"
#include "reports/Reports.h"
#include "reports/TourPL.h"
#include "reports/Viewer.h"
#include "shell/Company.h"
#include "shell/MDI.h"

#include <QtTest>

using namespace Reports;
using ReportFiles::column;
using TItem = TourFixture::Item;

// The tour profit and loss report: each item's charge lines under contract with what was
// quoted, what the tour's invoices billed and the company's expense, run after run.
class tst_tourpl : public QObject
{
    Q_OBJECT

    // The company's expense values by charge line (3 to 18), written by the settings' own save.
    static void setExpenses(Fixture& f, const QMap<int, double>& byLine)
    {
        Company::Row row = Company::readRow(f.db()).value_or(Company::Row{});
        row.Name = QStringLiteral("Quillory Coaches");
        for (auto e = byLine.cbegin(); e != byLine.cend(); ++e)
            row.expense[std::size_t(e.key() - 1)] = e.value();
        Company::saveRow(f.db(), row);
    }
    // Every charge of an item on the client but these lines (0 to 18).
    static QMap<int, QString> contractOnly(std::initializer_list<int> lines)
    {
        QMap<int, QString> cells;
        for (std::size_t n = 0; n < ItemCol::Charges.size(); ++n)
            cells[ItemCol::Charges[n].pmt] = QStringLiteral("Client");
        for (int n : lines)
            cells[ItemCol::Charges[std::size_t(n)].pmt] = QStringLiteral("Contract");
        return cells;
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        closeAllWindows();
        forgetLastReport();
    }

    // Worked: Coach A, 1 to 10 June at 500.00 a day (5,000.00, commission 50.00 a day), with the
    // team (3,000.00 at 300.00), DOT (100.00 at 10.00), carpet cleaning (150.00), team admin fees
    // (300.00) and the admin fee (355.00) on the contract; the additional team, satellite, fuel
    // and cleaning on the client. Trailer 7 alone on the contract as item 2. The company's
    // expenses: DOT 4.00 a day, carpet cleaning 100.00, team admin 2 %, admin 3 %. Invoiced by
    // two daily bills of five days.
    void workedExample()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        setExpenses(f, {{3, 4}, {4, 9}, {11, 0.5}, {13, 100}, {14, 75}, {17, 0.02}, {18, 0.03}});
        const qint64 customer = f.add("Customer", {{"Name", "O'Neil Music"}});
        const qint64 coach = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}});
        const qint64 trailer = f.add("Bus", {{"Name", "Trailer 7"}, {"Type", "Trailer"}});
        const qint64 dan = f.add("Driver", {{"Name", "Dan"}});
        const qint64 eve = f.add("Driver", {{"Name", "Eve"}});
        const QDate first(2024, 6, 1), last(2024, 6, 10);
        TItem a{coach, first, last, dan, eve};
        a.busRate = 500;
        a.busTotal = 5000;
        a.commission = 50;
        a.commissionPerMonth = 900;
        a.driverRate = 300;
        a.driverTotal = 3000;
        a.addDriverRate = 200;
        a.addDriverTotal = 2000;
        a.cells = contractOnly({0, 1, 3, 13, 17, 18});
        a.cells[ItemCol::BilledDays] = QStringLiteral("10");
        a.cells[ItemCol::DOTRate] = QStringLiteral("10.00");
        a.cells[ItemCol::DOTRateType] = QStringLiteral("Per Day");
        a.cells[ItemCol::DOTTotal] = QStringLiteral("100.00");
        a.cells[ItemCol::SatelliteRate] = QStringLiteral("5.00");
        a.cells[ItemCol::SatelliteTotal] = QStringLiteral("50.00");
        a.cells[ItemCol::FuelTotal] = QStringLiteral("800.00");
        a.cells[ItemCol::CarpetTotal] = QStringLiteral("150.00");
        a.cells[ItemCol::CleaningTotal] = QStringLiteral("200.00");
        a.cells[ItemCol::PayrollFeeTotal] = QStringLiteral("300.00");
        a.cells[ItemCol::AdminTotal] = QStringLiteral("355.00");
        TItem b{trailer, first, last};
        b.busTotal = 1000;
        b.cells = contractOnly({0});
        const qint64 tour = TourFixture::save(f, customer, QStringLiteral("Summer 'Live'"), QStringLiteral("Contract - Signed"), {a, b});
        QVERIFY(!TourFixture::invoiceDaily(f, tour, customer, {a, b}, first, last).isEmpty());

        PrintTourPLReport(QString::number(tour));
        QCOMPARE(f.ui().count(), 0);
        auto report = lastReport();
        QVERIFY(report);
        QCOMPARE(Viewer::existing()->report(), report);
        const RowSet& rows = report->rows();
        QCOMPARE(column(rows, "TourItem"), QStringList({"1", "1", "1", "1", "1", "1", "2"}));
        QCOMPARE(column(rows, "OrderField"), QStringList({"0", "1", "3", "13", "17", "18", "0"}));
        QCOMPARE(column(rows, "Acct"), QStringList({"Bus", "Team", "DOT Fee", "Carpet Cleaning", "Team Admin Fees", "Admin Fee", "Bus"}));
        QCOMPARE(column(rows, "QuoteQty"), QStringList({"10", "10", "10", "150", "3000", "3550", "10"}));
        QCOMPARE(column(rows, "QuoteRate"), QStringList({"500", "300", "10", "1", "0.1", "0.1", "100"}));
        QCOMPARE(column(rows, "QuoteExt"), QStringList({"5000", "3000", "100", "150", "300", "355", "1000"}));
        // Two bills: the fixed charges split in halves, the trailer's lines under "Trailer".
        QCOMPARE(column(rows, "BilledQty"), QStringList({"10", "10", "10", "2", "2", "2", "10"}));
        QCOMPARE(column(rows, "BilledRate"), QStringList({"500", "300", "10", "75", "150", "177.5", "100"}));
        QCOMPARE(column(rows, "BilledExt"), QStringList({"5000", "3000", "100", "150", "300", "355", "1000"}));
        // Carpet cleaning costs the company's 100.00 once; the fee base of the admin fee is
        // 3,000 + 100 + 150 + 300.
        QCOMPARE(column(rows, "ExpQty"), QStringList({"10", "10", "10", "1", "3000", "3550", "10"}));
        QCOMPARE(column(rows, "ExpRate"), QStringList({"450", "300", "4", "100", "0.02", "0.03", "100"}));
        QCOMPARE(column(rows, "ExpExt"), QStringList({"4500", "3000", "40", "100", "60", "106.5", "1000"}));
        QCOMPARE(column(rows, "Customer").constFirst(), QStringLiteral("O'Neil Music"));
        QCOMPARE(column(rows, "TourName").constFirst(), QStringLiteral("Summer 'Live'"));
        QCOMPARE(column(rows, "Status").constFirst(), QStringLiteral("Contract - Signed"));
        QCOMPARE(column(rows, "BusName"), QStringList({"Coach A", "Coach A", "Coach A", "Coach A", "Coach A", "Coach A", "Trailer 7"}));
        QCOMPARE(column(rows, "StartDate").constFirst(), QStringLiteral("06/01/2024"));
        QCOMPARE(column(rows, "RateType").constFirst(), QStringLiteral("Per Day"));
        QVERIFY(report->textsSet().isEmpty());

        // On paper: each item's totals, the tour's totals and its margins.
        const QString pdf = ReportFiles::pdfText(report, QStringLiteral("tour-pl"));
        for (const char* want : {"& Loss", "O'Neil Music - Summer 'Live'", "Contract - Signed", "Item 1 totals",
                                 "$8,905.00", "$7,806.50", "$1,098.50", "Tour totals", "$9,905.00", "$8,806.50", "11.09%"})
            QVERIFY2(pdf.contains(QLatin1String(want)), want);
    }

    // A second run shows the second tour alone; a "Per Month" unit takes its commission per
    // month; tour IDs past 32 bits; a tour without lines under contract previews empty.
    void runAfterRun()
    {
        Fixture f;
        setExpenses(f, {});
        const qint64 coach = f.add("Bus", {{"Name", "Coach B"}, {"Type", "Sub-Lease Bus"}});
        const qint64 first = f.add("Tour", {{"TourName", "First"}, {"Status", "Contract - Signed"}});
        const qint64 big = 5000000001LL;
        f.add("Tour", {{"ID", big}, {"TourName", "Second"}, {"Status", "Quote - Active"}});
        for (qint64 tour : {first, big})
            f.addRow("TourItems", {{"ID", 1}, {"TourID", tour}, {"BusID", coach}, {"StartDate", QDate(2024, 1, 31)},
                                   {"BusRate", 3000}, {"BusTotal", 6000}, {"BusRateType", "Per Month"}, {"BusContract", 1},
                                   {"Commission", 7}, {"CommissionPerMonth", 400}});
        const qint64 invoice = f.add("Invoice", {{"TourID", big}, {"InvoiceDate", QDate(2024, 2, 1)}});
        f.add("InvoiceItems", {{"InvoiceID", invoice}, {"Row", 1}, {"TourID", big}, {"TourItemID", 1}, {"Qty2", 1},
                               {"PriceExt", 3000}, {"Acct", "Sub-Lease Bus"}});

        PrintTourPLReport(QString::number(first));
        PrintTourPLReport(QString::number(big));
        QCOMPARE(f.ui().count(), 0);
        const RowSet& rows = lastReport()->rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.value(0, "TourID").toDouble(), double(big));
        QCOMPARE(rows.value(0, "TourName").toString(), QStringLiteral("Second"));
        QCOMPARE(rows.value(0, "Customer").toString(), QString());
        QCOMPARE(column(rows, "ExpRate"), QStringList({"2600"}));
        QCOMPARE(column(rows, "ExpExt"), QStringList({"5200"}));
        QCOMPARE(column(rows, "BilledExt"), QStringList({"3000"}));

        f.db().execute("UPDATE TourItems SET BusContract = 0");
        PrintTourPLReport(QString::number(big));
        QCOMPARE(lastReport()->rows().size(), 0);
        QVERIFY(ReportFiles::pdfText(lastReport(), QStringLiteral("tour-pl-empty")).contains(QLatin1String("Tour totals")));

        // Not a tour number: refused, nothing shown.
        PrintTourPLReport(QStringLiteral("1 OR 1=1"));
        QCOMPARE(f.ui().count(), 1);
    }

    // The lines of one item, without a database.
    void lines_data()
    {
        QTest::addColumn<QString>("rateType");
        QTest::addColumn<double>("expenseRate");
        QTest::newRow("per day takes the daily commission") << "Per Day" << 480.0;
        QTest::newRow("per month takes the monthly one") << "Per Month" << 100.0;
        QTest::newRow("an empty rate type too") << "" << 100.0;
    }
    void lines()
    {
        QFETCH(QString, rateType);
        QFETCH(double, expenseRate);
        TourPL::Item item;
        item.busRateType = rateType;
        item.commission = 20;
        item.commissionPerMonth = 400;
        item.rate[0] = 500;
        item.total[0] = 5000;
        item.contract[0] = true;
        // A team at rate 0 with a total; satellite at rate 0; team admin fees with no team on
        // the contract; the admin fee on what the lines before it quoted.
        item.contract[1] = true;
        item.total[1] = 800;
        item.contract[4] = true;
        item.total[4] = 50;
        item.contract[17] = true;
        item.total[17] = 40;
        item.contract[18] = true;
        item.total[18] = 89;
        item.contract[2] = false;
        item.total[2] = 1000;
        TourPL::Expenses e;
        e.value[4] = 3;
        e.value[17] = 0.05;
        e.value[18] = 0.1;
        const QList<TourPL::Line> l = TourPL::lines(item, {}, e);
        QCOMPARE(l.size(), 5);
        QCOMPARE(l[0].expRate, expenseRate);
        QCOMPARE(l[0].expExt, 10 * expenseRate);
        QCOMPARE(l[1].quoteQty, 0.0);
        QCOMPARE(l[1].expExt, 800.0);
        QCOMPARE(l[2].order, 4);
        QCOMPARE(l[2].quoteQty, 0.0);
        QCOMPARE(l[2].expExt, 0.0);
        QCOMPARE(l[3].quoteQty, 800.0);  // the team alone: the additional team is not on the contract
        QCOMPARE(l[3].quoteRate, 0.05);
        QCOMPARE(l[3].expExt, 40.0);
        QCOMPARE(l[4].quoteQty, 890.0);  // 800 + 50 + 40, never the unit
        QCOMPARE(l[4].quoteRate, 0.1);
        QCOMPARE(l[4].expExt, 89.0);
        QCOMPARE(l[4].billedRate, 0.0);

        // A commission above the rate is a loss; nothing else on the contract gives the fees no base.
        item.contract.fill(false);
        item.contract[0] = item.contract[17] = true;
        item.commission = item.commissionPerMonth = 600;
        const QList<TourPL::Line> loss = TourPL::lines(item, {}, e);
        QCOMPARE(loss[0].expRate, -100.0);
        QCOMPARE(loss[0].expExt, -1000.0);
        QCOMPARE(loss[1].quoteQty, 0.0);
        QCOMPARE(loss[1].quoteRate, 0.0);
        QCOMPARE(loss[1].quoteExt, 40.0);
        QCOMPARE(loss[1].expExt, 0.0);
        item.contract[17] = false;
        item.contract[18] = true;
        const QList<TourPL::Line> unitOnly = TourPL::lines(item, {}, e);
        QCOMPARE(unitOnly[1].quoteQty, 0.0);
        QCOMPARE(unitOnly[1].quoteExt, 89.0);
        QCOMPARE(unitOnly[1].expExt, 0.0);
    }
};

QTEST_MAIN(tst_tourpl)
#include "tst_tourpl.moc"
