/*
 * Prints owner checks, maintenance tickets and driver reports from rows added through a Fixture,
 * then checks each result as a row set, as laid-out pages or as text and images taken from its
 * PDF. A test adds its records first, prints through a Reports function, the ticket hook or
 * OwnerCheck, and picks the result up with lastReport(). The last report and the open windows
 * outlive a single test function, so cleanup() drops both. Records go in out of order on purpose,
 * so that an expected order proves the report's sorting and not the order of insertion.
 */
#include "TestDb.h"
#include "OpenWindows.h"
#include "ReportFiles.h"
#include "maintenance/TicketHooks.h"
#include "payouts/OwnerCheck.h"
#include "reports/Output.h"
#include "reports/Paginator.h"
#include "reports/Reports.h"
#include "reports/Viewer.h"
#include "shell/MDI.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace Reports;

// The printouts of records: owner-check detail, maintenance tickets, and the driver listing and
// contact reports.
class tst_recordprintouts : public QObject
{
    Q_OBJECT

    static QStringList column(const RowSet& rows, const QString& field)
    {
        // Values are taken as displayText() in row order, so a date compares in its printed form,
        // such as 03/01/2024, and no rows give an empty list.
        QStringList v;
        for (int r = 0; r < rows.size(); ++r)
            v << displayText(rows.value(r, field));
        return v;
    }
    // The report's text, or what `tool` (pdfimages -list) says of it.
    static QString pdf(const std::shared_ptr<const Report>& report, const QString& name, const QStringList& tool = {})
    {
        // The PDF is written first and then read back by a tool; without a file path there is
        // nothing to read and the result is empty text.
        const QString file = ReportFiles::pdfFile(report, name);
        if (file.isEmpty())
            return QString();
        return tool.isEmpty() ? PdfFiles::text(file) : PdfFiles::about(tool, file);
    }

private Q_SLOTS:
    // Qt Test calls init() before each test function, so the engine's name stands beside every
    // result in the log.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        // Runs after a failed test as well, so a viewer or report left behind cannot satisfy the
        // next test's lastReport() or Viewer::existing().
        closeAllWindows();
        forgetLastReport();
    }

    // Three checks of two owners: by owner name, check, unit, day and customer; a check
    // without detail rows prints nothing; five days of one check add up.
    void ownerCheckDetail()
    {
        Fixture f;
        // Zed is added before Amy, and his check is named first in the call below, so Amy's rows
        // can lead only through the sort by owner name.
        const qint64 zed = f.add("Owner", {{"Name", "Zed Owner"}});
        const qint64 amy = f.add("Owner", {{"Name", "Amy Owner"}});
        const qint64 bus = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}});
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}, {"LegalName", "Acme LLC"}});
        const qint64 driver = f.add("Driver", {{"Name", "Dan"}});
        const qint64 tour = f.add("Tour", {{"TourName", "Spring"}, {"CustomerID", acme}});
        // The detail rows carry neither driver nor tour days: "Dan" and the 10 expected below come
        // from this row, which they reach through TourID and TourItemID 1.
        f.addRow("TourItems", {{"ID", 1}, {"TourID", tour}, {"BusID", bus}, {"DriverID", driver}, {"BusRate", 300.0},
                               {"BusRateType", "Per Day"}, {"BusTotal", 3000.0}, {"TourDays", 10}});
        const qint64 c1 = f.add("OwnerChecks", {{"OwnerID", zed}, {"CheckDate", QDate(2024, 4, 1)}});
        const qint64 c2 = f.add("OwnerChecks", {{"OwnerID", amy}, {"CheckDate", QDate(2024, 4, 1)}});
        const qint64 empty = f.add("OwnerChecks", {{"OwnerID", amy}, {"CheckDate", QDate(2024, 4, 2)}});
        // Days go in from 5 down to 1, so a first row of 03/01/2024 shows the sort by day. Five
        // rows of 255.00 make the check total of 1,275.00.
        for (int day = 5; day >= 1; --day)
            f.add("OwnerCheckDetail", {{"CheckID", c2}, {"OwnerID", amy}, {"BusID", bus}, {"CustomerID", acme}, {"TourID", tour},
                                       {"TourItemID", 1}, {"InvoiceID", 7}, {"TheDate", QDate(2024, 3, day)}, {"Amount", 255.0},
                                       {"DaysInMonth", 31}});
        // This row has no tour, customer or invoice and must still be printed: the lookups may
        // leave fields blank but may not drop the row.
        f.add("OwnerCheckDetail", {{"CheckID", c1}, {"OwnerID", zed}, {"BusID", bus}, {"TheDate", QDate(2024, 3, 9)}, {"Amount", 100.0}});
        // The check without detail rows stands in the middle of the list; the six rows expected
        // are the five of Amy's check and the one of Zed's.
        PrintOwnerCheckDetail(QStringLiteral("%1,%2,%3").arg(c1).arg(empty).arg(c2), true, 1);
        QCOMPARE(f.ui().count(), 0);
        auto report = lastReport();
        QCOMPARE(column(report->rows(), "OwnerName"),
                 QStringList({"Amy Owner", "Amy Owner", "Amy Owner", "Amy Owner", "Amy Owner", "Zed Owner"}));
        QCOMPARE(column(report->rows(), "TheDate").first(), QStringLiteral("03/01/2024"));
        QCOMPARE(report->rows().value(0, "Name").toString(), QStringLiteral("Dan"));
        QCOMPARE(report->rows().value(0, "TourDays"), QVariant(qint64(10)));
        QCOMPARE(Paginator(report).pageCount(), 2);
        const QString text = pdf(report, QStringLiteral("owner-check-detail"));
        // The gap between label and amount in extracted PDF text is not fixed, hence \s+ between
        // them.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Check Total\\s+\\$1,275.00"))));
        QVERIFY(text.contains(QStringLiteral("Zed Owner")));

        // The owner-check window's Print Checks reaches it, printed in its copies.
        ConnectMenuCommands();
        int copies = 0;
        // The sink writes to the local variable by reference, so it is taken out again right after
        // the call, before a QCOMPARE can return from the function.
        setPrintSink([&](std::shared_ptr<const Report>, int n) { copies = n; });
        OwnerCheck::PrintOwnerCheckDetail({c2}, false, 2);
        setPrintSink({});
        QCOMPARE(copies, 2);
        QCOMPARE(lastReport()->rows().size(), 5);
    }

    // A ticket with its actions by date and ID; one without actions prints its header once.
    void ticket()
    {
        Fixture f;
        const qint64 bus = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}});
        const qint64 dan = f.add("Driver", {{"Name", "Dan"}});
        const qint64 t = f.add("WrenchbayTicket", {{"BusID", bus}, {"DriverID", dan}, {"TicketDate", QDate(2024, 5, 2)},
                                                   {"Miles", 120500.0}, {"Status", "Open"}, {"Priority", "High"},
                                                   {"Description", "Brakes squeal"}, {"EmailMaintenance", 1}});
        // The later action is added first, so "Inspected" of May 3 ahead of "New pads" of May 4
        // shows the sort by date. The amounts 400 and 80 give the $480.00 looked for in the PDF.
        f.add("WrenchbayAction", {{"TicketID", t}, {"ActionDate", QDate(2024, 5, 4)}, {"Description", "New pads"},
                                  {"Amount", 400.0}, {"Billable", "Company"}});
        f.add("WrenchbayAction", {{"TicketID", t}, {"ActionDate", QDate(2024, 5, 3)}, {"Description", "Inspected"},
                                  {"Amount", 80.0}, {"Billable", "Driver"}});
        const qint64 bare = f.add("WrenchbayTicket", {{"BusID", bus}, {"TicketDate", QDate(2024, 5, 6)}});
        ConnectMenuCommands();
        Maintenance::printTicketHook()(t);
        auto report = lastReport();
        // Compares shared pointers: the viewer has to show the very report that lastReport()
        // returns, not an equal one.
        QCOMPARE(Viewer::existing()->report(), report);
        QCOMPARE(column(report->rows(), "WADescription"), QStringList({"Inspected", "New pads"}));
        QCOMPARE(column(report->rows(), "WABillable"), QStringList({"Driver", "Company"}));
        QCOMPARE(report->rows().value(0, "WBAddDriverName"), QVariant());
        // The flag goes in as the number 1 and is expected back as true.
        QCOMPARE(report->rows().value(0, "WBEmailMaintenance"), QVariant(true));
        const QString text = pdf(report, QStringLiteral("ticket"));
        // These are printed forms, so the miles stored as 120500.0 are looked for as 120,500.
        // QVERIFY2 names the text that is missing.
        for (const char* want : {"Maintenance Ticket", "Brakes squeal", "Inspected", "New pads", "$480.00", "120,500", "Dan"})
            QVERIFY2(text.contains(QLatin1String(want)), want);

        PrintTicketReport(QString::number(bare), true);
        // A ticket without actions still yields one row, with the action's ID null; without that
        // row there would be nothing to print the header from.
        QCOMPARE(lastReport()->rows().size(), 1);
        QVERIFY(lastReport()->rows().value(0, "WAID").isNull());
        QCOMPARE(Paginator(lastReport()).pageTexts(0).count(QString::number(bare)), 1);
        QCOMPARE(f.ui().count(), 0);
    }

    // Active only or all, by name; photos in the contact report; never the SSN or password.
    void driverReports()
    {
        Fixture f;
        MainMod::run().CompanySettings.Address1 = QStringLiteral("12 Music Row");
        // A small JPEG made in memory stands for the photo. Zoe and Al get the same bytes and Ed
        // gets none, which fixes the number of images expected at the end.
        QImage photo(60, 80, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "JPG");
        f.add("Driver", {{"Name", "Zoe"}, {"Inactive", 0}, {"SSN", "123-45-6789"}, {"Password", "pw-secret"}, {"ImageBlob", bytes},
                         {"Phone1", "615-555-0101"}, {"City", "Nashville"}, {"State", "TN"}, {"Zip", "37203"}});
        f.add("Driver", {{"Name", "Al"}, {"Inactive", 0}, {"ImageBlob", bytes}});
        f.add("Driver", {{"Name", "Ed"}, {"Inactive", 1}, {"Username", "ed"}, {"Password", "pw-secret"}});
        ConnectMenuCommands();
        // Each lambda has a type of its own, so std::function wraps them to give the tuples one
        // common type for the list. The flag true brings in the inactive Ed.
        for (const auto& [call, names, layout] :
             {std::tuple{std::function<void()>([] { PrintDriverListingReport(false); }), QStringList{"Al", "Zoe"}, "crptDriverListingReport"},
              std::tuple{std::function<void()>([] { PrintDriverListingReport(true); }), QStringList{"Al", "Ed", "Zoe"}, "crptDriverListingReport"},
              std::tuple{std::function<void()>([] { PrintDriverContactReport(true); }), QStringList{"Al", "Ed", "Zoe"}, "crptDriverContactReport"},
              std::tuple{std::function<void()>([] { PrintDriverContactShortReport(); }), QStringList{"Al", "Zoe"}, "crptDriverContactShortReport"}}) {
            call();
            auto report = lastReport();
            QCOMPARE(report->layout().name, QLatin1String(layout));
            QCOMPARE(column(report->rows(), "Name"), names);
            QCOMPARE(report->text(QStringLiteral("Header1")), QStringLiteral("12 Music Row"));
            const QString text = pdf(report, QLatin1String(layout));
            QVERIFY(!text.contains(QStringLiteral("123-45-6789")));
            QVERIFY(!text.contains(QStringLiteral("pw-secret")));
            // The rows are searched as well as the PDF text, because a field can be present in the
            // row set without being placed on the page.
            for (int r = 0; r < report->rows().size(); ++r) {
                QCOMPARE(report->rows().value(r, "SSN").toString(), QString());
                QCOMPARE(report->rows().value(r, "Password").toString(), QString());
            }
        }
        PrintDriverContactReport(false);
        const QString images = pdf(lastReport(), QStringLiteral("driver-contacts"), {QStringLiteral("pdfimages"), QStringLiteral("-list")});
        // pdfimages -list prints two heading lines and then one line per image, so four lines less
        // two leave the photos of Al and Zoe.
        QCOMPARE(images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() - 2, 2);
        QCOMPARE(f.ui().count(), 0);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included at the
// end of the same file.
QTEST_MAIN(tst_recordprintouts)
#include "tst_recordprintouts.moc"
