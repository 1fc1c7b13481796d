/*
 * Builds a small tour in a test database, runs the paperwork reports on it and checks each result
 * twice: as the rows and field layout of the report object, and as the text or pictures of the PDF
 * made from it. Reports are started through the tour menu's commands or by direct calls, then
 * picked up from lastReport() or, for the pickup sheet, from a print sink. The last report and the
 * open windows are shared by the test functions, so they are cleared after each one. The layout of
 * the tour item block is checked without a database.
 */
#include "TestDb.h"
#include "OpenWindows.h"
#include "ReportFiles.h"
#include "TourFixture.h"
#include "reports/Output.h"
#include "reports/Paginator.h"
#include "reports/Reports.h"
#include "reports/TourItemFields.h"
#include "reports/Viewer.h"
#include "shell/MDI.h"
#include "tours/ToursMenu.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace Reports;

// The tour paperwork: quote sheet, on-board lease agreement, pickup sheet, investor report and
// driver contact sheet of a tour of two items.
class tst_tourpaperwork : public QObject
{
    Q_OBJECT

    struct Tour {
        qint64 id = 0;
    };
    static QByteArray photo(Qt::GlobalColor colour)
    {
        QImage image(60, 80, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // The buffer writes straight into bytes, and it has to be open for writing before
        // QImage::save can use it as a device.
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }
    // Item 1: Coach A (owner Zed) with Dan and Ed, both with photos; item 2: Trailer 1 (owner
    // Amy) with Al, no photo and no additional driver. Two invoices bill the units.
    static Tour tour(Fixture& f)
    {
        // These settings are held in the program's run state, not added as fixture rows. The lease
        // test expects them back in its header texts, with city, state and zip joined into one
        // line, "Nashville, TN  37203".
        MainMod::run().CompanySettings.Name = QStringLiteral("Quillory Coaches");
        MainMod::run().CompanySettings.Address1 = QStringLiteral("12 Music Row");
        MainMod::run().CompanySettings.City = QStringLiteral("Nashville");
        MainMod::run().CompanySettings.State = QStringLiteral("TN");
        MainMod::run().CompanySettings.Zip = QStringLiteral("37203");
        // Zed is added first and owns the unit of item 1, so the Amy-then-Zed order expected of
        // the investor report can come neither from insertion order nor from item order.
        const qint64 zed = f.add("Owner", {{"Name", "Zed Owner"}});
        const qint64 amy = f.add("Owner", {{"Name", "Amy Owner"}, {"Address1", "9 Oak St"}, {"City", "Austin"}});
        const qint64 coach = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}, {"OwnerID", zed}, {"VIN", "1M8PDMPA0KP000001"}, {"Model", "H3-45"}});
        const qint64 trailer = f.add("Bus", {{"Name", "Trailer 1"}, {"Type", "Trailer"}, {"OwnerID", amy}});
        const qint64 dan = f.add("Driver", {{"Name", "Dan"}, {"ImageBlob", photo(Qt::darkBlue)}, {"Phone1", "615-555-0101"}});
        const qint64 ed = f.add("Driver", {{"Name", "Ed"}, {"ImageBlob", photo(Qt::darkRed)}});
        const qint64 al = f.add("Driver", {{"Name", "Al"}});
        // The two names differ so that the tests can tell them apart: the quote is searched for
        // "Acme", the lease for "Acme Touring LLC".
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}, {"LegalName", "Acme Touring LLC"}});
        Tour t;
        t.id = f.add("Tour", {{"TourName", "Spring Run"}, {"CustomerID", acme}, {"Status", "Contract - Signed"}, {"Contact1", "Pat"},
                              {"Address1", "1 Stage Rd"}, {"City", "Austin"}, {"State", "TX"}, {"Zip", "78701"}});
        // The amounts agree with each other: 10 days at 500.00 give 5,000.00, and with 900.00 for
        // fuel the budget is 5,900.00. The notes are 600 characters long, so that the pickup sheet
        // has a long text to print.
        f.addRow("TourItems", {{"ID", 1}, {"TourID", t.id}, {"BusID", coach}, {"DriverID", dan}, {"AddDriverID", ed},
                               {"StartDate", QDate(2024, 3, 1)}, {"EndDate", QDate(2024, 3, 10)}, {"TourDays", 10},
                               {"BusRate", 500.0}, {"BusTotal", 5000.0}, {"BusContract", 1}, {"FuelRate", 1.5}, {"FuelTotal", 900.0},
                               {"FuelClient", 1}, {"TourBudget", 5900.0}, {"PickupDate", "Mar 1, 8 AM"}, {"PickupLocation", "Nashville"},
                               {"PickupNotes", QString(600, QLatin1Char('n'))}, {"MinimumBunks", "12"}});
        // AddDriverID is left out here, which is why the tests expect an empty AddDriverName and
        // D2Name for this item.
        f.addRow("TourItems", {{"ID", 2}, {"TourID", t.id}, {"BusID", trailer}, {"DriverID", al}, {"StartDate", QDate(2024, 3, 1)},
                               {"EndDate", QDate(2024, 3, 10)}, {"BusRate", 100.0}, {"BusTotal", 1000.0}, {"BusContract", 1},
                               {"PickupLocation", "Memphis"}});
        const qint64 inv = f.add("Invoice", {{"TourID", t.id}, {"CustomerID", acme}, {"InvoiceDate", QDate(2024, 3, 1)}});
        f.add("InvoiceItems", {{"InvoiceID", inv}, {"Row", 1}, {"OrderField", 1}, {"TourID", t.id}, {"TourItemID", 1}, {"BusID", coach},
                               {"Acct", "Bus"}, {"Description", "Coach A"}, {"PriceExt", 5000.0}});
        f.add("InvoiceItems", {{"InvoiceID", inv}, {"Row", 2}, {"OrderField", 2}, {"TourID", t.id}, {"TourItemID", 2}, {"BusID", trailer},
                               {"Acct", "Trailer"}, {"Description", "Trailer 1"}, {"PriceExt", 1000.0}});
        // The fuel line names no tour item and no unit. The investor report is expected to pass it
        // over, so its total is 5,000 + 1,000 = 6,000 and not 6,900.
        f.add("InvoiceItems", {{"InvoiceID", inv}, {"Row", 3}, {"OrderField", 3}, {"Acct", "Fuel"}, {"Description", "Fuel"}, {"PriceExt", 900.0}});
        return t;
    }
    static QStringList column(const RowSet& rows, const QString& field)
    {
        // One entry per row, in row order, so a single comparison of the list checks the number of
        // rows, their order and their values.
        QStringList v;
        for (int r = 0; r < rows.size(); ++r)
            v << displayText(rows.value(r, field));
        return v;
    }
    // The report's text, or with `images` its pictures (pdfimages -list).
    static QString pdf(const std::shared_ptr<const Report>& report, const QString& name, bool images = false)
    {
        const QString file = ReportFiles::pdfFile(report, name);
        // Without a file the result is an empty string, so the caller's search for expected text
        // fails instead of a tool being run on no file.
        if (file.isEmpty())
            return QString();
        return images ? PdfFiles::about({QStringLiteral("pdfimages"), QStringLiteral("-list")}, file) : PdfFiles::text(file);
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        // Qt Test calls this after each test function, also after a failed one, so a later test
        // can't find an earlier test's viewer or report and pass by mistake.
        closeAllWindows();
        forgetLastReport();
    }

    // The tour item block: 135 fields in the designed order, whatever the table's order.
    void tourItemBlock()
    {
        const Contract block = tourItemFields();
        QCOMPARE(block.size(), 135);
        // Spot checks by zero-based position: a field added, dropped or moved ahead of one of
        // these shifts it and fails the test, even if the total stays at 135.
        QCOMPARE(block.at(0).name, QStringLiteral("ID"));
        QCOMPARE(block.at(11).name, QStringLiteral("BusID"));
        QCOMPARE(block.at(29).name, QStringLiteral("DOTRate"));
        QCOMPARE(block.at(91).name, QStringLiteral("MiscDesc"));
        QCOMPARE(block.at(108).name, QStringLiteral("PickupDate"));
        QCOMPARE(block.at(108).type, FieldType::Text);
        QCOMPARE(block.last().name, QStringLiteral("CommissionPerMonth"));
        // The argument changes the type or length of fields inside the block without moving them.
        // The pickup sheet relies on this to have a Memo where its summary has Text.
        QCOMPARE(tourItemFields({FieldType::Memo, 50}).at(127).type, FieldType::Memo);
        QCOMPARE(tourItemFields({FieldType::Text, 100}).at(125).length, 100);
    }

    void quoteAndLease()
    {
        Fixture f;
        const Tour t = tour(f);
        // Comes before the tourCommand calls, so that the reports are started by the commands the
        // menu uses.
        ConnectMenuCommands();
        Tours::tourCommand(QStringLiteral("QuoteSheet"))(t.id);
        auto quote = lastReport();
        // Compares the shared pointers: the viewer must show this very report object, not one with
        // equal content.
        QCOMPARE(Viewer::existing()->report(), quote);
        QCOMPARE(quote->rows().contract().size(), 149);
        QCOMPARE(column(quote->rows(), "BusName"), QStringList({"Coach A", "Trailer 1"}));
        QCOMPARE(quote->rows().value(0, "FuelClient"), QVariant(true));
        const QString text = pdf(quote, QStringLiteral("quote-sheet"));
        for (const char* want : {"Tour Quote", "Acme", "Spring Run", "Coach A (Bus)", "Fuel", "$900.00", "Client Resp", "$5,000.00", "Contract",
                                 "$5,900.00"})
            QVERIFY2(text.contains(QLatin1String(want)), want);

        Tours::tourCommand(QStringLiteral("OnboardLeaseAgreement"))(t.id);
        auto lease = lastReport();
        QCOMPARE(lease->rows().contract().size(), 13);
        QCOMPARE(column(lease->rows(), "BusName"), QStringList{"Coach A"});  // no trailer
        QCOMPARE(lease->textsSet(), (QList<QPair<QString, QString>>{{"Header1", "Quillory Coaches"}, {"Header2", "Quillory Coaches"},
                                                                     {"Header3", "12 Music Row"}, {"Header4", "Nashville, TN  37203"}}));
        const QString leaseText = pdf(lease, QStringLiteral("onboard-lease"));
        QVERIFY(leaseText.contains(QStringLiteral("Acme Touring LLC")));
        QVERIFY(leaseText.contains(QStringLiteral("1M8PDMPA0KP000001")));

        // A tour without items: empty printouts, no message.
        const qint64 empty = f.add("Tour", {{"TourName", "Empty"}});
        // The lease of one row was the last report until now, so finding no rows below also shows
        // that the empty tour produced a new report.
        PrintQuoteReport(int(empty), true);
        QCOMPARE(lastReport()->rows().size(), 0);
        QCOMPARE(f.ui().count(), 0);
    }

    // One bus on two items of the tour (a second leg): an agreement for each booking, each on a
    // page of its own, in unit name order.
    void leaseAgreementForEachBooking()
    {
        Fixture f;
        MainMod::run().CompanySettings.Name = QStringLiteral("Quillory Coaches");
        const qint64 coach7 = f.add("Bus", {{"Name", "Coach 7"}, {"Type", "Bus"}, {"VIN", "VIN-SEVEN"}});
        const qint64 coach9 = f.add("Bus", {{"Name", "Coach 9"}, {"Type", "Sub-Lease Bus"}, {"VIN", "VIN-NINE"}});
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        using Item = TourFixture::Item;
        // The items are saved as Coach 7, Coach 9, Coach 7, which is also their date order. Only
        // sorting by unit name brings the two Coach 7 bookings together.
        const qint64 tour = TourFixture::save(f, acme, "Two Legs", "Contract - Signed",
                                              {Item{coach7, QDate(2024, 12, 28), QDate(2025, 1, 3)}, Item{coach9, QDate(2025, 1, 4), QDate(2025, 1, 9)},
                                               Item{coach7, QDate(2025, 2, 10), QDate(2025, 2, 12)}});
        PrintOnBoardLeaseAgreement(tour, true);
        QCOMPARE(f.ui().count(), 0);
        auto lease = lastReport();
        QCOMPARE(column(lease->rows(), "BusName"), QStringList({"Coach 7", "Coach 7", "Coach 9"}));
        const QString file = ReportFiles::pdfFile(lease, QStringLiteral("onboard-lease-two-legs"));
        const QString text = PdfFiles::text(file);
        QCOMPARE(text.count(QLatin1String("On-Board Lease Agreement")), 3);
        // simplified() turns each run of white space into one space, so a date range still matches
        // when the PDF text breaks it across lines or pads it.
        for (const char* want : {"12/28/2024 to 01/03/2025", "02/10/2025 to 02/12/2025", "01/04/2025 to 01/09/2025"})
            QVERIFY2(text.simplified().contains(QLatin1String(want)), want);
        QVERIFY(PdfFiles::pageText(file, 1).contains(QLatin1String("12/28/2024")));
        QVERIFY(PdfFiles::pageText(file, 2).contains(QLatin1String("02/10/2025")));
        QVERIFY(PdfFiles::pageText(file, 3).contains(QLatin1String("01/04/2025")));
        // Both Coach 7 bookings have the same unit name, so this check shows that a new page
        // starts for each booking and not just for each unit.
        QVERIFY(!PdfFiles::pageText(file, 1).contains(QLatin1String("02/10/2025")));
    }

    void pickupSheet()
    {
        Fixture f;
        const Tour t = tour(f);
        std::shared_ptr<const Report> printed;
        // Passing false below sends the report to the printer path, and the sink catches it there.
        // The lambda holds a reference to the local printed, so it must not outlive this function.
        setPrintSink([&](std::shared_ptr<const Report> r, int) { printed = r; });
        PrintDriverPickupSheet(int(t.id), false);
        // Removed before the first check, because a failing QVERIFY or QCOMPARE returns at once
        // and would leave the sink with a reference to a dead variable.
        setPrintSink({});
        QVERIFY(printed);
        QCOMPARE(printed->rows().contract().size(), 140);
        // The sheet has five more fields than the block of 135, and they stand in front of it, so
        // index 127 of the block is 5 + 127 here.
        QCOMPARE(printed->rows().contract().at(5 + 127).type, FieldType::Memo);
        const RowSet* summary = printed->subreportRows(QStringLiteral("Summary"));
        QVERIFY(summary);
        // Same position in the summary's rows, but plain Text: the two layouts share the block and
        // differ in the type passed for it.
        QCOMPARE(summary->contract().at(5 + 127).type, FieldType::Text);
        QCOMPARE(column(*summary, "DriverName"), QStringList({"Dan", "Al"}));
        QCOMPARE(column(printed->rows(), "AddDriverName"), QStringList({"Ed", ""}));
        QCOMPARE(printed->text(QStringLiteral("Header1")), QStringLiteral("Quillory Coaches"));
        const QString text = pdf(printed, QStringLiteral("pickup-sheet"));
        for (const char* want : {"Driver Pickup Sheet", "Memphis", "Mar 1, 8 AM", "nnnnnnnn"})
            QVERIFY2(text.contains(QLatin1String(want)), want);
        // Both drivers of an item are joined by "and" on one line. The pattern allows any white
        // space around the dash, since text taken from a PDF doesn't keep exact spacing.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Coach A\\s+-\\s+Dan and Ed"))));
    }

    void investorReport()
    {
        Fixture f;
        const Tour t = tour(f);
        ConnectMenuCommands();
        Tours::tourCommand(QStringLiteral("InvestorReport"))(t.id);
        auto report = lastReport();
        QCOMPARE(report->rows().contract().size(), 35);
        QCOMPARE(column(report->rows(), "OwnerName"), QStringList({"Amy Owner", "Zed Owner"}));  // unit lines only
        // Drivers follow their units in owner order: Al goes with Amy's trailer, Dan with Zed's
        // coach.
        QCOMPARE(column(report->rows(), "DriverName"), QStringList({"Al", "Dan"}));
        const QString text = pdf(report, QStringLiteral("investor-report"));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Tour Total\\s+\\$6,000.00"))));
        QVERIFY(text.contains(QStringLiteral("9 Oak St")));
    }

    // Each item's drivers with their photos; the button without a tour says why.
    void driverContactSheet()
    {
        Fixture f;
        const Tour t = tour(f);
        ConnectMenuCommands();
        Tours::tourCommand(QStringLiteral("DriverContactReport"))(t.id);
        auto report = lastReport();
        QCOMPARE(report->rows().contract().size(), 33);
        // Here the rows stay in item order, Dan before Al, unlike the investor report.
        QCOMPARE(column(report->rows(), "D1Name"), QStringList({"Dan", "Al"}));
        QCOMPARE(column(report->rows(), "D2Name"), QStringList({"Ed", ""}));
        const QString images = pdf(report, QStringLiteral("tour-driver-contacts"), true);
        // pdfimages -list prints two heading lines before its entries. Four lines minus two leave
        // two pictures, Dan's and Ed's; Al has no photo and adds none.
        QCOMPARE(images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() - 2, 2);
        QVERIFY(pdf(report, QStringLiteral("tour-driver-contacts-text")).contains(QStringLiteral("615-555-0101")));

        PrintTourDriverContactReport(QString());
        // A count of exactly one also shows that the report run before it raised no message.
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("No Tour"));
        // The refused call must leave the viewer as it was, still on the earlier report.
        QCOMPARE(Viewer::existing()->report(), report);
    }
};

// Supplies main(), which runs the private slots as tests. The class with Q_OBJECT is declared in
// this .cpp file, so its moc output has to be included after it.
QTEST_MAIN(tst_tourpaperwork)
#include "tst_tourpaperwork.moc"
