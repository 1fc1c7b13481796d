/*
 * Prints invoices and unit route sheets from a small fixture and checks the rows that are bound,
 * the viewer, the print path and the text of the pages. invoices() sets up the shared data, and
 * each test then calls a Print function and reads lastReport(), Viewer::existing() or a PDF made
 * from the report. A refused request must put up one message and leave the report already shown in
 * place. The print sink, the windows and the last report live beyond a single test, so cleanup()
 * resets all three.
 */
#include "TestDb.h"
#include "PdfFiles.h"
#include "OpenWindows.h"
#include "billing/BillingHooks.h"
#include "reports/Output.h"
#include "reports/Paginator.h"
#include "reports/Reports.h"
#include "reports/Viewer.h"
#include "shell/MDI.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Reports;

// The invoice printout and the unit route sheet: the rows they bind and what their pages show.
class tst_invoicereport : public QObject
{
    Q_OBJECT

    static QStringList column(const RowSet& rows, const QString& field)
    {
        QStringList v;
        for (int r = 0; r < rows.size(); ++r)
            v << displayText(rows.value(r, field));
        return v;
    }
    // Invoice 101 of two lines (printed by OrderField, then description) and 105 of one; 103
    // has no lines and no tour.
    static void invoices(Fixture& f)
    {
        // The company settings belong to the running program, not to a table. The report's header
        // lines are read from them.
        MainMod::run().CompanySettings.Address1 = QStringLiteral("12 Music Row");
        MainMod::run().CompanySettings.Phone = QStringLiteral("615-555-0100");
        // Both names are filled so that the test can tell which one prints: the invoice uses
        // LegalName.
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}, {"LegalName", "Acme Touring LLC"}});
        const qint64 tour = f.add("Tour", {{"TourName", "Spring Run"}, {"CustomerID", acme}, {"Address1", "1 Stage Rd"},
                                           {"City", "Austin"}, {"State", "TX"}, {"Zip", "78701"}});
        // 500 of 1500 is paid, which leaves the balance of 1000 that pdfPages() looks for.
        f.add("Invoice", {{"ID", 101}, {"TourID", tour}, {"CustomerID", acme}, {"InvoiceDate", QDate(2024, 3, 1)},
                          {"DueDate", QDate(2024, 3, 31)}, {"Subtotal", 1500.0}, {"Tax", 0.0}, {"InvoiceTotal", 1500.0},
                          {"Paid", 500.0}, {"Type", "Daily"}, {"Notes2", "Thank you"}});
        f.add("Invoice", {{"ID", 105}, {"TourID", tour}, {"CustomerID", acme}, {"InvoiceDate", QDate(2024, 4, 1)},
                          {"Subtotal", 200.0}, {"Tax", 16.5}, {"InvoiceTotal", 216.5}, {"Paid", 0.0}});
        // Customer 999 does not exist either, so this invoice finds no customer, tour or line to
        // join and must still be reported.
        f.add("Invoice", {{"ID", 103}, {"CustomerID", 999}, {"InvoiceTotal", 0.0}});
        // Row and OrderField disagree on purpose: Driver is row 1 but second in order, so sorting
        // by Row would put it ahead of Coach A.
        f.add("InvoiceItems", {{"InvoiceID", 101}, {"Row", 1}, {"OrderField", 2}, {"Description", "Driver"}, {"Qty1", 1},
                               {"Qty2", 10}, {"Rate", 50.0}, {"PriceExt", 500.0}, {"Taxable", 1}});
        f.add("InvoiceItems", {{"InvoiceID", 101}, {"Row", 2}, {"OrderField", 1}, {"Description", "Coach A"}, {"Qty1", 1},
                               {"Qty2", 10}, {"Rate", 100.0}, {"PriceExt", 1000.0}, {"Acct", "Bus"}, {"BusType", "Bus"}});
        f.add("InvoiceItems", {{"InvoiceID", 105}, {"Row", 1}, {"OrderField", 1}, {"Description", "Linens"}, {"PriceExt", 200.0}});
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        closeAllWindows();
        forgetLastReport();
        // The sink set in printAndCaller() captures that test's locals by reference. Left in
        // place, it would write to variables that are gone at the next print.
        setPrintSink({});
    }

    void invoiceRows()
    {
        Fixture f;
        invoices(f);
        // Asked for as 105 before 101, while the rows must come in ID order.
        PrintInvoiceReport(QStringLiteral("105,101"), true, true, 1);
        QCOMPARE(f.ui().count(), 0);
        auto report = lastReport();
        QCOMPARE(Viewer::existing()->report(), report);
        QCOMPARE(report->rows().contract().size(), 28);
        QCOMPARE(column(report->rows(), "ID"), QStringList({"101", "101", "105"}));
        QCOMPARE(column(report->rows(), "Description"), QStringList({"Coach A", "Driver", "Linens"}));
        QCOMPARE(column(report->rows(), "Name"), QStringList({"Acme Touring LLC", "Acme Touring LLC", "Acme Touring LLC"}));
        // Stored as the number 1, but the row must hold a real boolean.
        QCOMPARE(report->rows().value(1, "Taxable"), QVariant(true));
        // A plain date is bound as a date and time at midnight, so comparing it with a QDate alone
        // would not match.
        QCOMPARE(report->rows().value(0, "InvoiceDate"), QVariant(QDateTime(QDate(2024, 3, 1), QTime(0, 0))));
        QCOMPARE(report->text(QStringLiteral("Header1")), QStringLiteral("12 Music Row"));
        QCOMPARE(report->text(QStringLiteral("Header3")), QStringLiteral("P: 615-555-0100"));
        // Several invoices are named by the first and last ID in sorted order, not in the order
        // asked for; a single one gives just its number.
        QCOMPARE(report->fileTitle(), QStringLiteral("Invoice 101-105"));   // the name Save as PDF offers

        // An invoice without lines or tour: one row, its line fields empty.
        PrintInvoiceReport(QStringLiteral("103"), false, true, 1);
        report = lastReport();
        QCOMPARE(report->rows().size(), 1);
        QVERIFY(report->rows().value(0, "Description").isNull());
        QVERIFY(report->rows().value(0, "TourName").isNull());
        QCOMPARE(Viewer::existing()->report(), report);
        QCOMPARE(report->fileTitle(), QStringLiteral("Invoice 103"));
    }

    void refusals()
    {
        Fixture f;
        invoices(f);
        PrintInvoiceReport(QStringLiteral("101"), false, true, 1);
        // Kept so that the end of the test can show that the refusals did not replace the report
        // in the viewer.
        auto shown = lastReport();
        // Three ways to be refused: text that is not a list of IDs, an empty list, and two IDs
        // where isList is false and only one is allowed.
        for (const auto& [ids, isList, title] : {std::tuple{"1;DROP TABLE Invoice", true, "Invalid Selection"},
                                                 std::tuple{"", true, "No Invoices"}, std::tuple{"101,105", false, "Invalid Selection"}}) {
            // Cleared on each pass, so the count of 1 and the last title belong to this case
            // alone.
            f.ui().clear();
            PrintInvoiceReport(QLatin1String(ids), isList, true, 1);
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QLatin1String(title));
        }
        // The table and its three invoices are still there, so the statement inside the first
        // case's text was not run.
        QCOMPARE(f.count("Invoice"), 3);
        QCOMPARE(Viewer::existing()->report(), shown);
    }

    // Printed without preview, in the copies asked for; the tour window's "Print Invoices"
    // reaches it with the selected invoices.
    void printAndCaller()
    {
        Fixture f;
        invoices(f);
        // Shares ownership, so the report can still be examined after the print call has returned.
        std::shared_ptr<const Report> printed;
        int copies = 0;
        // Receives the report and the number of copies in place of a printer, so the test needs
        // none.
        setPrintSink([&](std::shared_ptr<const Report> r, int n) { printed = r; copies = n; });
        PrintInvoiceReport(QStringLiteral("101"), false, false, 3);
        QVERIFY(printed);
        QCOMPARE(copies, 3);
        QVERIFY(!Viewer::existing());

        // Needed before the next line, which calls the hook that the tour window uses.
        ConnectMenuCommands();
        Billing::printInvoices()({105, 101});
        QCOMPARE(column(Viewer::existing()->report()->rows(), "ID"), QStringList({"101", "101", "105"}));
    }

    // Each invoice on its own page with its total and balance.
    void pdfPages()
    {
        Fixture f;
        invoices(f);
        PrintInvoiceReport(QStringLiteral("101,105"), true, true, 1);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("invoices.pdf"));
        QVERIFY(writePdf(lastReport(), file));
        // Page numbers count from 1 here, while Paginator::pageTexts() in routeSheet() counts from
        // 0.
        const QString one = PdfFiles::pageText(file, 1);
        const QString two = PdfFiles::pageText(file, 2);
        for (const char* want : {"INVOICE", "Invoice #", "101", "Acme Touring LLC", "1 Stage Rd", "Austin, TX 78701", "Coach A",
                                 "Driver", "$1,500.00", "$500.00", "$1,000.00", "Thank you"})
            QVERIFY2(one.contains(QLatin1String(want)), want);
        QVERIFY(one.indexOf(QStringLiteral("Coach A")) < one.indexOf(QStringLiteral("Driver")));
        // The line of invoice 105 must not appear on the first page, which proves the page break
        // between invoices.
        QVERIFY(!one.contains(QStringLiteral("Linens")));
        for (const char* want : {"105", "Linens", "$216.50", "$16.50"})
            QVERIFY2(two.contains(QLatin1String(want)), want);
        // For 105 the total and the balance are both 216.50, because nothing is paid. Matching the
        // label together with the amount proves that the balance itself is printed.
        QVERIFY(two.contains(QRegularExpression(QStringLiteral("Balance Due\\s+\\$216.50"))));
        // $1,000.00 is also the price of Coach A, so finding the amount alone would say nothing
        // about the balance of 1500 - 500.
        QVERIFY(one.contains(QRegularExpression(QStringLiteral("Balance Due\\s+\\$1,000.00"))));
        PdfFiles::keep(file, QStringLiteral("invoices"));
    }

    // The route sheet: the saved legs of the unit on the tour, in row order.
    void routeSheet()
    {
        Fixture f;
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        const qint64 tour = f.add("Tour", {{"TourName", "Spring Run"}, {"CustomerID", acme}, {"Contact1", "Pat"}});
        const qint64 bus = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}});
        const qint64 other = f.add("Bus", {{"Name", "Coach B"}, {"Type", "Bus"}});
        // The legs are added out of order and their start dates run against the row numbers, so
        // only sorting by Row gives Austin, Dallas, Tulsa.
        for (const auto& [row, place, start, miles] :
             {std::tuple{2, "Dallas, TX", QDate(2024, 3, 1), 195}, std::tuple{1, "Austin, TX", QDate(2024, 3, 5), 0},
              std::tuple{3, "Tulsa, OK", QDate(2024, 2, 1), 257}})
            f.addRow("TourRoute", {{"TourID", tour}, {"BusID", bus}, {"Row", row}, {"CityState", place}, {"StartDate", start},
                                   {"MileageBetween", miles}});
        // A leg of another unit on the same tour; it must not show up on this unit's sheet.
        f.addRow("TourRoute", {{"TourID", tour}, {"BusID", other}, {"Row", 1}, {"CityState", "Elsewhere"}});
        PrintBusRouteReport(QString::number(tour), QString::number(bus), true);
        auto report = lastReport();
        QCOMPARE(report->rows().contract().size(), 18);
        QCOMPARE(column(report->rows(), "RouteCityState"), QStringList({"Austin, TX", "Dallas, TX", "Tulsa, OK"}));
        Paginator pages(report);
        const QStringList texts = pages.pageTexts(0);
        QVERIFY(texts.contains(QStringLiteral("Pat")));
        // The total mileage of the legs, 0 + 195 + 257. The list holds separate texts, so one of
        // them must be exactly "452".
        QVERIFY(texts.contains(QStringLiteral("452")));

        // A unit without saved legs: an empty sheet, and no message.
        const qint64 none = f.add("Bus", {{"Name", "Coach C"}, {"Type", "Bus"}});
        PrintBusRouteReport(QString::number(tour), QString::number(none), true);
        QCOMPARE(lastReport()->rows().size(), 0);
        QCOMPARE(f.ui().count(), 0);
    }
};

// Generates main(), which runs every private slot except init() and cleanup() as a test, with
// those two around each.
QTEST_MAIN(tst_invoicereport)
#include "tst_invoicereport.moc"
