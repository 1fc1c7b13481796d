#include "TestDb.h"
#include "PdfFiles.h"
#include "OpenWindows.h"
#include "TourFixture.h"
#include "reports/Output.h"
#include "reports/Paginator.h"
#include "reports/Reports.h"
#include "reports/UtilizationSummary.h"
#include "reports/Viewer.h"
#include "shell/MDI.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace UtilizationSummary;

// The utilization summary: the days, income and changes of two years, the user's scratch rows,
// and the report.
class tst_utilizationsummary : public QObject
{
    Q_OBJECT

    static qint64 item(Fixture& f, qint64 bus, const QDate& start, double rate, double total, const QString& rateType = "Per Day",
                       const QString& status = "Contract - Signed", double travelIn = 0, double commission = 0,
                       double perMonth = 0)
    {
        const qint64 tour = f.add("Tour", {{"TourName", "Run"}, {"Status", status}});
        f.addRow("TourItems", {{"ID", 1}, {"TourID", tour}, {"BusID", bus}, {"StartDate", start}, {"EndDate", start},
                               {"TravelDaysIn", travelIn}, {"BusRate", rate}, {"BusTotal", total}, {"BusRateType", rateType},
                               {"Commission", commission}, {"CommissionPerMonth", perMonth}});
        return tour;
    }
    static double fig(const Unit& u, int year, int month, int figure) { return u.month[monthIndex(year, month, figure)]; }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        closeAllWindows();
        Reports::forgetLastReport();
    }

    void spans_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<double>("travelIn");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<double>("daily");
        QTest::newRow("per day") << QDate(2024, 3, 1) << 0.0 << 100.0 << 1000.0 << "Per Day" << QDate(2024, 3, 1) << QDate(2024, 3, 11) << 100.0;
        QTest::newRow("travel in") << QDate(2024, 3, 3) << 2.0 << 100.0 << 1000.0 << "Per Day" << QDate(2024, 3, 1) << QDate(2024, 3, 11) << 100.0;
        QTest::newRow("half to even") << QDate(2024, 3, 1) << 0.0 << 100.0 << 250.0 << "Per Day" << QDate(2024, 3, 1) << QDate(2024, 3, 3) << 125.0;
        QTest::newRow("to zero") << QDate(2024, 3, 1) << 0.0 << 100.0 << 40.0 << "Per Day" << QDate(2024, 3, 1) << QDate(2024, 3, 1) << 0.0;
        // An open-ended lease, to 12/31/9999: its own rate, every day.
        const qint64 leaseDays = QDate(2026, 12, 1).daysTo(QDate(9999, 12, 31)) + 1;
        QTest::newRow("to 12/31/9999") << QDate(2026, 12, 1) << 0.0 << 300.0 << 300.0 * double(leaseDays) << "Per Day"
                                       << QDate(2026, 12, 1) << QDate(9999, 12, 31).addDays(1) << 300.0;
        QTest::newRow("month end") << QDate(2024, 1, 31) << 0.0 << 2900.0 << 2900.0 << "Per Month" << QDate(2024, 1, 31) << QDate(2024, 2, 29) << 100.0;
    }
    void spans()
    {
        QFETCH(QDate, start);
        QFETCH(double, travelIn);
        QFETCH(double, rate);
        QFETCH(double, total);
        QFETCH(QString, type);
        Item i;
        i.startDate = start;
        i.travelDaysIn = travelIn;
        i.busRate = rate;
        i.busTotal = total;
        i.busRateType = type;
        const Span s = spanOf(i);
        QTEST(s.first, "first");
        QTEST(s.end, "end");
        QTEST(s.dailyRate, "daily");
    }

    // Only the items whose span can reach the two years are read, by their start: a month and a
    // half billed by the month (two months, the quotient rounded to even) from 5 November 2022
    // still holds 1 to 4 January 2023; a ten-day item of 2015, a month item whose type differs
    // only in case (counted in months, as the walk counts it) and one of 2026 are not read.
    void readsTheItemsThatReachTheYears()
    {
        Fixture f;
        const qint64 a = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}});
        item(f, a, QDate(2022, 11, 5), 1000, 1500, "Per Month");
        item(f, a, QDate(2015, 1, 1), 100, 1000);
        item(f, a, QDate(2021, 6, 1), 100, 300, "PER DAY");
        item(f, a, QDate(2026, 6, 1), 100, 1000);
        const QList<Item> items = readItems(f.db(), {a}, 2023, 2024);
        QCOMPARE(items.size(), 1);
        QList<Unit> units = readUnits(f.db(), {a});
        compute(units, items, 2023, 2024);
        QCOMPARE(fig(units[0], 1, 1, Days), 4.0);
        QVERIFY(startWindow(f.db(), QDate(2023, 1, 1), QDate(2024, 12, 31))->first <= QDate(2022, 11, 5));
    }

    // Worked: Coach A holds a per-day item of 1,000.00 at 100.00 from 1 March 2023 (10 days,
    // 5.00 commission a day) and one from 30 March 2024 over the month's end; a quote and an item
    // at rate 0 take no part; Coach B has nothing.
    void figuresAndChanges()
    {
        Fixture f;
        const qint64 a = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}});
        const qint64 b = f.add("Bus", {{"Name", "Coach B's"}, {"Type", "Bus"}});
        item(f, a, QDate(2023, 3, 1), 100, 1000, "Per Day", "Contract - Signed", 0, 5);
        item(f, a, QDate(2024, 3, 30), 200, 800);
        item(f, a, QDate(2024, 3, 1), 100, 1000, "Per Day", "Quote - Active");
        item(f, a, QDate(2024, 3, 1), 0, 1000);
        QList<Unit> units = readUnits(f.db(), {b, a});
        QCOMPARE(units.size(), 2);
        QCOMPARE(units[0].id, a);
        QCOMPARE(units[1].style, QStringLiteral("N/A"));
        const QList<Item> items = readItems(f.db(), {a, b}, 2023, 2024);
        QCOMPARE(items.size(), 3);  // the quote is left out, the rate-0 item is read
        compute(units, items, 2023, 2024);
        const Unit& u = units[0];
        QCOMPARE(fig(u, 1, 3, Days), 10.0);
        QCOMPARE(fig(u, 1, 3, Income), 1000.0);
        QCOMPARE(fig(u, 1, 3, Net), 950.0);
        QCOMPARE(fig(u, 1, 3, MonthDays), 31.0);
        QCOMPARE(fig(u, 1, 3, Utilization), 32.26);
        QCOMPARE(fig(u, 1, 3, Average), 100.0);
        QCOMPARE(fig(u, 2, 3, Days), 2.0);
        QCOMPARE(fig(u, 2, 4, Days), 2.0);
        QCOMPARE(fig(u, 2, 4, Income), 400.0);
        QCOMPARE(fig(u, 2, 4, MonthDays), 30.0);
        QCOMPARE(fig(u, 1, 4, MonthDays), 0.0);
        QCOMPARE(u.change[(3 - 1) * 4 + IncomeChange], -60.0);  // 1000 -> 400
        QCOMPARE(u.change[(3 - 1) * 4 + AverageChange], 100.0);  // 100 -> 200
        QCOMPARE(u.change[(4 - 1) * 4 + IncomeChange], 0.0);     // nothing in year 1
        for (double v : units[1].month)
            QCOMPARE(v, 0.0);

        // Year 1 equal to year 2: everything in year 1, every change -100.
        QList<Unit> same = readUnits(f.db(), {a});
        compute(same, items, 2024, 2024);
        QCOMPARE(fig(same[0], 1, 3, Days), 2.0);
        QCOMPARE(fig(same[0], 2, 3, Days), 0.0);
        QCOMPARE(same[0].change[(3 - 1) * 4 + UtilChange], -100.0);
    }

    // Two items over one day count it twice; utilization may pass 100.
    void overlappingItems()
    {
        QList<Unit> units{Unit{1, "A", "N/A", "Bus", {}, {}}};
        Item i;
        i.busId = 1;
        i.startDate = QDate(2024, 2, 1);
        i.busRate = 10;
        i.busTotal = 290;
        i.busRateType = QStringLiteral("Per Day");
        compute(units, {i, i}, 2023, 2024);
        QCOMPARE(fig(units[0], 2, 2, Days), 58.0);
        QCOMPARE(fig(units[0], 2, 2, Utilization), 200.0);
    }

    // The run replaces the connection's earlier rows with the user's (another user's rows live in
    // a temporary table of that user's own connection), and previews the report with its
    // sections as Show Details says.
    void reportRun()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        MainMod::run().CompanySettings.Name = QStringLiteral("Quillory Coaches");
        const qint64 style = f.add("BusStyle", {{"Name", "Prevost"}});
        const qint64 a = f.add("Bus", {{"Name", "Coach 'A'"}, {"Type", "Bus"}, {"StyleID", style}});
        const qint64 t = f.add("Bus", {{"Name", "Trailer 1"}, {"Type", "Trailer"}});
        item(f, a, QDate(2024, 3, 1), 100, 1000);
        item(f, t, QDate(2023, 7, 1), 50, 500);

        MainMod::run().CurrentUserName = QStringLiteral("bob");
        Reports::PrintUtilizationSummaryReport(QString::number(t), QStringLiteral("2023"), QStringLiteral("2024"), true, true);
        MainMod::run().CurrentUserName = QStringLiteral("anna");
        Reports::PrintUtilizationSummaryReport(QStringLiteral("%1,%2").arg(t).arg(a), QStringLiteral("2023"), QStringLiteral("2024"),
                                               false, true);
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("tmpUtilizationSummary", "UserName = ?", {"bob"}), 0);
        QCOMPARE(f.count("tmpUtilizationSummary", "UserName = ?", {"anna"}), 2);
        auto report = Reports::lastReport();
        QCOMPARE(Viewer::existing()->report(), report);
        QCOMPARE(report->rows().size(), 2);
        // By type, style and name: the bus first.
        QCOMPARE(report->rows().value(0, "BusName").toString(), QStringLiteral("Coach 'A'"));
        QCOMPARE(report->rows().value(0, "BusStyle").toString(), QStringLiteral("Prevost"));
        QCOMPARE(report->rows().value(0, "Year203").toLongLong(), 10);
        QCOMPARE(report->rows().value(0, "Year203_Income").toDouble(), 1000.0);
        QCOMPARE(report->rows().value(1, "Year107_Days").toLongLong(), 31);
        QCOMPARE(report->rows().value(1, "UserName").toString(), QStringLiteral("anna"));
        QVERIFY(report->sectionHidden(QStringLiteral("Section10")));
        QCOMPARE(report->textsSet(), (QList<QPair<QString, QString>>{{"Header1", "Quillory Coaches"}, {"DateRange", "2023 - 2024"}}));
        Reports::Paginator pages(report);
        QCOMPARE(pages.pageCount(), 1);
        QVERIFY(!pages.pageTexts(0).contains(QStringLiteral("Mar")));

        // An empty list runs nothing; a list that is not one is refused.
        Reports::forgetLastReport();
        Reports::PrintUtilizationSummaryReport(QString(), QStringLiteral("2023"), QStringLiteral("2024"), true, true);
        QVERIFY(!Reports::lastReport());
        Reports::PrintUtilizationSummaryReport(QStringLiteral("1;DROP TABLE Bus"), QStringLiteral("2023"), QStringLiteral("2024"), true, true);
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Selection"));
        QCOMPARE(f.count("Bus"), 2);
        QCOMPARE(Viewer::existing()->report(), report);
    }

    // Worked, through the tours' own save and the report's rows on either engine: "O'Neil"
    // holds item A (1,000.00 at 100.00 a day from 1 March 2023: ten days, not eleven) and item B
    // (1,500.00 at 100.00 from 1 March 2024); Coach M a "Per Month" item of 3,000.00 from
    // 31 January 2023, whose month ends on 28 February: 28 days at 107.14, of which the walk
    // counts 31 January and 1 to 27 February. Show Details off hides the six sections and
    // changes no figure.
    void workedReport()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        const qint64 oneil = f.add("Bus", {{"Name", "O'Neil"}, {"Type", "Bus"}});
        const qint64 monthly = f.add("Bus", {{"Name", "Coach M"}, {"Type", "Bus"}});
        TourFixture::Item a{oneil, QDate(2023, 3, 1), QDate(2023, 3, 10)};
        a.busTotal = 1000;
        TourFixture::Item b{oneil, QDate(2024, 3, 1), QDate(2024, 3, 15)};
        b.busTotal = 1500;
        TourFixture::Item m{monthly, QDate(2023, 1, 31), QDate(2023, 2, 27)};
        m.busRate = m.busTotal = 3000;
        m.rateType = QStringLiteral("Per Month");
        TourFixture::save(f, acme, QStringLiteral("Spring"), QStringLiteral("Contract - Signed"), {a, m});
        TourFixture::save(f, acme, QStringLiteral("Next Spring"), QStringLiteral("Contract - Committed"), {b});
        const QString ids = QStringLiteral("%1,%2").arg(oneil).arg(monthly);

        auto run = [&](bool details) {
            Reports::PrintUtilizationSummaryReport(ids, QStringLiteral("2023"), QStringLiteral("2024"), details, true);
            return Reports::lastReport();
        };
        const auto shown = run(true);
        const auto hidden = run(false);
        QCOMPARE(f.ui().count(), 0);
        const Reports::RowSet& rows = hidden->rows();
        QCOMPARE(rows.size(), 2);
        const int o = rows.value(0, "BusName").toString() == QLatin1String("O'Neil") ? 0 : 1;
        QCOMPARE(rows.value(o, "BusName").toString(), QStringLiteral("O'Neil"));
        QCOMPARE(rows.value(o, "Year103").toLongLong(), 10);
        QCOMPARE(rows.value(o, "Year103_Income").toDouble(), 1000.0);
        QCOMPARE(rows.value(o, "Year103_Util").toDouble(), 32.26);
        QCOMPARE(rows.value(o, "Year203").toLongLong(), 15);
        QCOMPARE(rows.value(o, "Year203_Util").toDouble(), 48.39);
        QCOMPARE(rows.value(o, "ChangeUtil3").toDouble(), 50.0);
        QCOMPARE(rows.value(o, "ChangeIncome3").toDouble(), 50.0);
        QCOMPARE(rows.value(o, "ChangeAvg3").toDouble(), 0.0);
        const int mm = 1 - o;
        QCOMPARE(rows.value(mm, "Year101").toLongLong(), 1);
        QCOMPARE(rows.value(mm, "Year101_Income").toDouble(), 107.14);
        QCOMPARE(rows.value(mm, "Year102").toLongLong(), 27);
        QCOMPARE(rows.value(mm, "Year102_Days").toLongLong(), 28);
        QCOMPARE(rows.value(mm, "Year102_Income").toDouble(), 2892.78);
        QCOMPARE(rows.value(mm, "Year102_Util").toDouble(), 96.43);
        QCOMPARE(rows.value(mm, "Year103").toLongLong(), 0);
        for (const char* section : {"Section1", "Section2", "Section3", "Section4", "Section5", "Section10"}) {
            QVERIFY(!shown->sectionHidden(QLatin1String(section)));
            QVERIFY(hidden->sectionHidden(QLatin1String(section)));
        }
        for (int r = 0; r < rows.size(); ++r)
            QCOMPARE(rows.row(r), shown->rows().row(r));

        // One year for both: all in year 1, and each change with something in year 1 is -100.
        Reports::PrintUtilizationSummaryReport(ids, QStringLiteral("2024"), QStringLiteral("2024"), true, true);
        const Reports::RowSet& same = Reports::lastReport()->rows();
        QCOMPARE(same.value(o, "Year103").toLongLong(), 15);
        QCOMPARE(same.value(o, "Year203").toLongLong(), 0);
        for (const char* change : {"ChangeUtil3", "ChangeIncome3", "ChnageComm3", "ChangeAvg3"})
            QCOMPARE(same.value(o, change).toDouble(), -100.0);
        QCOMPARE(same.value(o, "ChangeUtil4").toDouble(), 0.0);
    }

    // More units than the old table's 301, written in a few statements, not one per unit.
    void manyUnits()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        QStringList ids;
        for (int i = 0; i < 350; ++i)
            ids << QString::number(f.add("Bus", {{"Name", QStringLiteral("Unit %1").arg(i, 3, 10, QLatin1Char('0'))}, {"Type", "Bus"}}));
        TourFixture::Item may{ids.last().toLongLong(), QDate(2024, 5, 1), QDate(2024, 5, 31)};
        may.busTotal = 3100;
        TourFixture::save(f, f.add("Customer", {{"Name", "Acme"}}), QStringLiteral("Long"), QStringLiteral("Contract - Signed"), {may});
        auto statements = [&](const QStringList& chosen) {
            f.db().resetStatementCount();
            Reports::PrintUtilizationSummaryReport(chosen.join(','), QStringLiteral("2023"), QStringLiteral("2024"), true, true);
            return f.db().statementCount();
        };
        const quint64 two = statements(ids.mid(0, 2));
        const quint64 all = statements(ids);
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(Reports::lastReport()->rows().size(), 350);
        QCOMPARE(Reports::lastReport()->rows().value(349, "Year205").toLongLong(), 31);
        QVERIFY2(all <= two + 3, qPrintable(QStringLiteral("%1 statements for 2 units, %2 for 350").arg(two).arg(all)));
        QCOMPARE(f.count("tmpUtilizationSummary"), 350);
    }

    // The report with its details, on paper: rendered for a look by eye.
    void printout()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        MainMod::run().CompanySettings.Name = QStringLiteral("Quillory Coaches");
        QStringList ids;
        for (int i = 1; i <= 6; ++i) {
            const qint64 bus = f.add("Bus", {{"Name", QStringLiteral("Coach %1").arg(i)}, {"Type", i > 4 ? "Trailer" : "Bus"}});
            item(f, bus, QDate(2023, i, 3), 150, 150.0 * (10 + i));
            item(f, bus, QDate(2024, i + 2, 5), 175, 175.0 * (12 + i), "Per Day", "Contract - Verbal", 0, 10);
            ids << QString::number(bus);
        }
        std::shared_ptr<const Reports::Report> printed;
        Reports::setPrintSink([&](std::shared_ptr<const Reports::Report> r, int) { printed = r; });
        Reports::PrintUtilizationSummaryReport(ids.join(','), QStringLiteral("2023"), QStringLiteral("2024"), true, false);
        Reports::setPrintSink({});
        QVERIFY(printed);
        QVERIFY(!Viewer::existing());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("utilization.pdf"));
        QVERIFY(Reports::writePdf(printed, file));
        const QString text = PdfFiles::text(file);
        for (const char* want : {"Quillory Coaches", "Utilization Summary Report", "2023 - 2024", "Coach 1", "Trailer Totals",
                                 "All Units", "$1,650.00"})
            QVERIFY2(text.contains(QLatin1String(want)), want);
        PdfFiles::keep(file, QStringLiteral("utilization-summary"));
    }
};

QTEST_MAIN(tst_utilizationsummary)
#include "tst_utilizationsummary.moc"
