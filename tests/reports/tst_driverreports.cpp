#include "TestDb.h"
#include "OpenWindows.h"
#include "TourFixture.h"
#include "ReportFiles.h"
#include "reports/Output.h"
#include "reports/Reports.h"
#include "reports/Viewer.h"
#include "schedule/LogBook.h"
#include "shell/MDI.h"

#include <QtTest>

using namespace Reports;
using ReportFiles::column;
using TItem = TourFixture::Item;

// The missing log book, driver pay, sales by driver and driver forecast reports, on log books
// marked by the log-book tracker's own code and tours saved by the tour window's own save.
class tst_driverreports : public QObject
{
    Q_OBJECT


    struct Crew {
        qint64 ann = 0, bob = 0, cal = 0, gone = 0;
        qint64 coach = 0, trailer = 0, acme = 0, zed = 0;
        qint64 spring = 0, summer = 0, quote = 0;
    };
    // Ann, Bob and Cal drive; Gone is inactive. Spring (Acme, signed): item 1 Coach A with Ann
    // and Bob both on the contract; item 2 Trailer 1 with Bob (driver collect) and Ann as
    // additional driver; item 3 with Cal in both seats; item 4 without drivers. Summer (Zed,
    // verbal) item 1 with Ann, spanning June. A quote has Ann too.
    static Crew crew(Fixture& f)
    {
        MainMod::run().CompanySettings.Name = QStringLiteral("Quillory Coaches");
        Crew c;
        c.ann = f.add("Driver", {{"Name", "Ann"}, {"Inactive", 0}});
        c.bob = f.add("Driver", {{"Name", "Bob"}, {"Inactive", 0}});
        c.cal = f.add("Driver", {{"Name", "Cal"}, {"Inactive", 0}});
        c.gone = f.add("Driver", {{"Name", "Gone"}, {"Inactive", 1}});
        c.coach = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}, {"Inactive", 0}});
        c.trailer = f.add("Bus", {{"Name", "Trailer 1"}, {"Type", "Trailer"}, {"Inactive", 0}});
        c.acme = f.add("Customer", {{"Name", "Acme"}});
        c.zed = f.add("Customer", {{"Name", "Zed Music"}});
        TItem both{c.coach, QDate(2024, 6, 1), QDate(2024, 6, 10), c.ann, c.bob};
        both.travelIn = 1;
        both.driverRate = 300;
        both.driverTotal = 3000;
        both.addDriverRate = 250;
        both.addDriverTotal = 2500;
        both.budget = 9000;
        TItem collect{c.trailer, QDate(2024, 5, 25), QDate(2024, 6, 2), c.bob, c.ann};
        collect.driverPmt = QStringLiteral("Driver Collect");
        collect.addDriverRate = 200;
        collect.addDriverTotal = 1800;
        TItem twice{c.coach, QDate(2024, 6, 20), QDate(2024, 6, 21), c.cal, c.cal};
        twice.driverRate = twice.addDriverRate = 100;
        twice.driverTotal = twice.addDriverTotal = 200;
        const TItem none{c.trailer, QDate(2024, 6, 5), QDate(2024, 6, 6)};
        c.spring = TourFixture::save(f, c.acme, "Spring", "Contract - Signed", {both, collect, twice, none});
        TItem spans{c.coach, QDate(2024, 5, 20), QDate(2024, 7, 10), c.ann};
        spans.driverRate = 300;
        spans.driverTotal = 15600;
        c.summer = TourFixture::save(f, c.zed, "Summer", "Contract - Verbal", {spans});
        c.quote = TourFixture::save(f, c.acme, "Maybe", "Quote - Active", {both});
        TourFixture::save(f, c.acme, "Misc", "Other", {both});
        return c;
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        closeAllWindows();
        forgetLastReport();
    }

    // Every day of the period without a log book, for every active driver or one.
    void missingLogBook()
    {
        Fixture f;
        const qint64 ann = f.add("Driver", {{"Name", "Ann"}, {"Inactive", 0}});
        const qint64 ann2 = f.add("Driver", {{"Name", "Ann"}, {"Inactive", 0}});
        const qint64 bob = f.add("Driver", {{"Name", "Bob"}, {"Inactive", 0}});
        const qint64 gone = f.add("Driver", {{"Name", "Abe"}, {"Inactive", 1}});
        const QDateTime now(QDate(2024, 6, 4), QTime(8, 0));
        LogBook::mark(f.db(), ann, QDate(2024, 6, 2), QStringLiteral("anna"), now);
        for (int day = 1; day <= 3; ++day)
            LogBook::mark(f.db(), bob, QDate(2024, 6, day), QStringLiteral("anna"), now);
        LogBook::mark(f.db(), ann2, QDate(2024, 5, 31), QStringLiteral("anna"), now);

        PrintMissingLogBookReport(QString::number(ann), QStringLiteral("06/01/2024"), QStringLiteral("06/03/2024"));
        QCOMPARE(f.ui().count(), 0);
        auto report = lastReport();
        QCOMPARE(column(report->rows(), "TheDate"), QStringList({"06/01/2024", "06/03/2024"}));
        QCOMPARE(column(report->rows(), "DriverName"), QStringList({"Ann", "Ann"}));
        QCOMPARE(report->textsSet(), (QList<QPair<QString, QString>>{{"DateRange", "06/01/2024 - 06/03/2024"}}));

        // All drivers: the two Anns one after the other by ID; Bob has every log book; the
        // inactive driver is never listed.
        PrintMissingLogBookReport(QStringLiteral("***All Drivers***"), QStringLiteral("06/01/2024"), QStringLiteral("06/03/2024"));
        report = lastReport();
        QCOMPARE(column(report->rows(), "DriverID"),
                 QStringList({QString::number(ann), QString::number(ann), QString::number(ann2), QString::number(ann2),
                              QString::number(ann2)}));
        QVERIFY(!column(report->rows(), "DriverID").contains(QString::number(gone)));
        const QString pdf = ReportFiles::pdfText(report, "missinglogbook");
        for (const char* want : {"Missing Log Book Report", "06/01/2024 - 06/03/2024", "Saturday", "Monday", "2 days missing",
                                 "3 days missing"})
            QVERIFY2(pdf.contains(QLatin1String(want)), want);

        // A start after the end: nothing.
        PrintMissingLogBookReport(QStringLiteral("***All Drivers***"), QStringLiteral("06/03/2024"), QStringLiteral("06/01/2024"));
        QCOMPARE(lastReport()->rows().size(), 0);
    }

    // A row per contract seat, whatever the dates: both seats of one item, even one driver in
    // both; a seat the driver collects gives none; quotes and "Other" tours never.
    void driverPay()
    {
        Fixture f;
        const Crew c = crew(f);
        PrintDriverPayReport(QStringLiteral("*** All Drivers ***"), QStringLiteral("*** All Drivers ***"), QStringLiteral("06/01/2024"),
                             QStringLiteral("06/30/2024"));
        QCOMPARE(f.ui().count(), 0);
        auto report = lastReport();
        const RowSet& rows = report->rows();
        QCOMPARE(column(rows, "DriverName"), QStringList({"Ann", "Ann", "Ann", "Bob", "Cal", "Cal"}));
        QCOMPARE(column(rows, "DriverType"), QStringList({"Primary Driver", "Additional Driver", "Primary Driver", "Additional Driver",
                                                          "Additional Driver", "Primary Driver"}));
        QCOMPARE(column(rows, "TourName"), QStringList({"Spring", "Spring", "Summer", "Spring", "Spring", "Spring"}));
        QCOMPARE(column(rows, "TourItemsID"), QStringList({"1", "2", "1", "1", "3", "3"}));
        QCOMPARE(column(rows, "DriverRate"), QStringList({"300", "200", "300", "250", "100", "100"}));
        QCOMPARE(column(rows, "DriverTotal"), QStringList({"3000", "1800", "15600", "2500", "200", "200"}));
        QCOMPARE(column(rows, "StartDate").at(0), QStringLiteral("05/31/2024"));
        QCOMPARE(column(rows, "ReportEnd"), QStringList(6, "06/30/2024"));
        QCOMPARE(report->textsSet(), (QList<QPair<QString, QString>>{{"Header1", "Quillory Coaches"}}));
        const QString pdf = ReportFiles::pdfText(report, "driverpay");
        for (const char* want : {"Driver Pay Report", "Quillory Coaches", "Ann", "Additional", "$15,600.00", "$23,300.00"})
            QVERIFY2(pdf.contains(QLatin1String(want)), want);

        // One driver: that driver's seats only, primary and additional.
        PrintDriverPayReport(QString::number(c.bob), QStringLiteral("Bob"), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"));
        QCOMPARE(column(lastReport()->rows(), "DriverType"), QStringList({"Additional Driver"}));
        PrintDriverPayReport(QString::number(c.ann), QStringLiteral("Ann"), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"));
        QCOMPARE(column(lastReport()->rows(), "TourItemsID"), QStringList({"1", "2", "1"}));
    }

    // Driver pay tests its sentinel on the ID (the name plays no part); sales by driver has none,
    // so a sentinel there is refused as not a driver.
    void driverSentinels_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rows");  // -1: refused
        QTest::newRow("pay: sentinel ID, a driver's name") << "pay" << "*** All Drivers ***" << "Bob" << 6;
        QTest::newRow("pay: Bob's ID, the sentinel as name") << "pay" << "bob" << "*** All Drivers ***" << 1;
        QTest::newRow("pay: the forecast's sentinel") << "pay" << "***All Drivers***" << "***All Drivers***" << -1;
        QTest::newRow("sales: a sentinel") << "sales" << "***All Drivers***" << "***All Drivers***" << -1;
        QTest::newRow("forecast: ID 0, a driver's name") << "forecast" << "0" << "Ann" << 0;
    }
    void driverSentinels()
    {
        QFETCH(QString, report);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(int, rows);
        Fixture f;
        const Crew c = crew(f);
        if (id == QLatin1String("bob"))
            id = QString::number(c.bob);
        using Print = void (*)(const QString&, const QString&, const QString&, const QString&);
        const QMap<QString, Print> print{{"pay", PrintDriverPayReport}, {"sales", PrintSalesByDriverReport},
                                         {"forecast", PrintDriverForecastReport}};
        print.value(report)(id, name, QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"));
        if (rows < 0) {
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Selection"));
        } else {
            QCOMPARE(f.ui().count(), 0);
            QCOMPARE(lastReport()->rows().size(), rows);
        }
    }

    // One driver's items that hold a day of June (Summer's runs through it), each once even with
    // the driver in both seats.
    void salesByDriver()
    {
        Fixture f;
        const Crew c = crew(f);
        PrintSalesByDriverReport(QString::number(c.ann), QStringLiteral("Ann"), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"));
        QCOMPARE(f.ui().count(), 0);
        auto report = lastReport();
        QCOMPARE(column(report->rows(), "TourName"), QStringList({"Spring", "Spring", "Summer"}));
        QCOMPARE(column(report->rows(), "ID"), QStringList({"1", "2", "1"}));
        QCOMPARE(column(report->rows(), "DriverName"), QStringList({"Ann", "Bob", "Ann"}));
        QCOMPARE(column(report->rows(), "AddDriverName"), QStringList({"Bob", "Ann", ""}));
        QCOMPARE(report->textsSet(), (QList<QPair<QString, QString>>{{"DriverName", "Ann"}, {"DateRange", "06/01/2024 - 06/30/2024"}}));
        const QString pdf = ReportFiles::pdfText(report, "salesbydriver");
        for (const char* want : {"Sales By Driver", "Ann", "Spring", "Summer", "Coach A", "Trailer 1", "$5,500.00", "$22,900.00", "$9,000.00"})
            QVERIFY2(pdf.contains(QLatin1String(want)), want);

        PrintSalesByDriverReport(QString::number(c.cal), QStringLiteral("Cal"), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"));
        QCOMPARE(column(lastReport()->rows(), "ID"), QStringList({"3"}));
    }

    // All drivers: each item under each of its drivers, by name; identical rows (one driver in
    // both seats) once; the grand total counts each item once. One driver: that name on every
    // row, also where the driver is additional. Summer's item runs through June: listed.
    void forecast()
    {
        Fixture f;
        const Crew c = crew(f);
        PrintDriverForecastReport(QStringLiteral("0"), QStringLiteral("***All Drivers***"), QStringLiteral("06/01/2024"),
                                  QStringLiteral("06/30/2024"));
        QCOMPARE(f.ui().count(), 0);
        auto report = lastReport();
        QCOMPARE(column(report->rows(), "DriverTemp"), QStringList({"Ann", "Ann", "Ann", "Bob", "Bob", "Cal"}));
        QCOMPARE(column(report->rows(), "TourName"), QStringList({"Spring", "Spring", "Summer", "Spring", "Spring", "Spring"}));
        QCOMPARE(column(report->rows(), "ID"), QStringList({"1", "2", "1", "1", "2", "3"}));
        QCOMPARE(report->textsSet(), (QList<QPair<QString, QString>>{{"DateRange", "06/01/2024 - 06/30/2024"}}));
        const QString pdf = ReportFiles::pdfText(report, "driverforecast");
        // Drivers' totals: Ann 5,500 + 1,800 + 15,600, Bob 5,500 + 1,800, Cal 400; the items once:
        // 23,300.00 and the one budget of 9,000.00 (not 30,600.00 and 18,000.00).
        for (const char* want : {"Driver Forecast Report", "Ann", "Bob", "Cal", "Driver Total", "$22,900.00", "$7,300.00", "$400.00",
                                 "$23,300.00"})
            QVERIFY2(pdf.contains(QLatin1String(want)), want);
        QVERIFY(!pdf.contains(QLatin1String("$30,600.00")));
        QVERIFY(!pdf.contains(QLatin1String("$18,000.00")));

        PrintDriverForecastReport(QString::number(c.ann), QStringLiteral("Ann"), QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"));
        QCOMPARE(column(lastReport()->rows(), "DriverTemp"), QStringList({"Ann", "Ann", "Ann"}));
        QCOMPARE(column(lastReport()->rows(), "AddDriverName"), QStringList({"Bob", "Ann", ""}));

        // The name decides, not the ID: the sentinel's name with any ID lists every driver.
        PrintDriverForecastReport(QString::number(c.cal), QStringLiteral("***All Drivers***"), QStringLiteral("06/01/2024"),
                                  QStringLiteral("06/30/2024"));
        QCOMPARE(lastReport()->rows().size(), 6);
    }
};

QTEST_MAIN(tst_driverreports)
#include "tst_driverreports.moc"
