/*
 * Times two report jobs and prints the median of each. One builds a large listing in memory and
 * times writing it to PDF and opening it in the preview; the other stores 500 invoices through the
 * program's connection and times printing them, with a print sink that turns the print into a PDF.
 * Seeding, page counting of the listing and closing windows stay outside the timers. Both jobs
 * need at least one run.
 */
#include "Ops.h"
#include "core/Database.h"
#include "reports/Output.h"
#include "reports/Reports.h"
#include "shell/MainMod.h"
#include "reports/Paginator.h"
#include "reports/Viewer.h"
#include "shell/MDI.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace Bench {

namespace {

using namespace Reports;
using namespace Reports::Types;

// A listing of 104,000 rows grouped by unit, with a unit total in each group's footer and a
// grand total: about 2,000 pages.
std::shared_ptr<const Report> bigReport()
{
    static const Contract fields{{"ID", Num}, {"Unit", Txt, 50}, {"TheDate", Date}, {"Description", Txt, 255}, {"Amount", Num}};
    auto l = std::make_shared<Layout>(QStringLiteral("crptBench"), fields);
    l->pageHeader = Band(30).label({0, 0, 400, 18}, QStringLiteral("Benchmark Listing"), Style::title());
    Group& unit = l->group(QStringLiteral("Unit"));
    unit.header = Band(16).field({0, 0, 300, 14}, QStringLiteral("Unit"), {}, Style::heading());
    unit.footer = Band(16).label({0, 0, 200, 14}, QStringLiteral("Unit total"))
                      .sum({400, 0, 100, 14}, QStringLiteral("Amount"), QStringLiteral("$#,##0.00"));
    // The amount takes the same box, 100 wide at x 400, as the sums in both footers, so the totals
    // stand under their column.
    l->detail = Band(13)
                    .field({0, 0, 50, 13}, QStringLiteral("ID"))
                    .field({60, 0, 70, 13}, QStringLiteral("TheDate"), QStringLiteral("mm/dd/yyyy"))
                    .field({140, 0, 250, 13}, QStringLiteral("Description"))
                    .field({400, 0, 100, 13}, QStringLiteral("Amount"), QStringLiteral("$#,##0.00"), Style::right());
    l->reportFooter = Band(16).sum({400, 0, 100, 14}, QStringLiteral("Amount"), QStringLiteral("$#,##0.00"));
    l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
    QList<QVariantList> rows;
    rows.reserve(104000);
    const QDate start(2024, 1, 1);
    // The unit changes every 500 rows, which makes 208 units: rows 0 to 499 are Coach 001 and row
    // 500 starts Coach 002. The rows thus arrive in unit order, and padding to three digits keeps
    // text order equal to number order. Days run from 0 to 365, so the dates stay within the leap
    // year 2024.
    for (int i = 0; i < 104000; ++i)
        rows.append({i + 1, QStringLiteral("Coach %1").arg(i / 500 + 1, 3, 10, QLatin1Char('0')), start.addDays(i % 366),
                     QStringLiteral("Day %1 of the lease").arg(i % 31 + 1), 100.0 + (i % 97)});
    return std::make_shared<Report>(l, RowSet::fromValues(fields, rows));
}

// Sorts its own copy, so the caller's list keeps its order. An even count gives the upper of the
// two middle values: 10, 20, 30, 40 gives 30. The list must not be empty.
qint64 median(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

void runReports(QTextStream& out, int runs)
{
    const auto report = bigReport();
    QList<qint64> pdf, first;
    int pages = 0;
    QTemporaryDir dir;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        if (!writePdf(report, dir.filePath(QStringLiteral("bench.pdf"))))
            throw std::runtime_error("the PDF could not be written");
        pdf << t.elapsed();
        // Counted between reading the PDF time and restarting the timer, so this pagination enters
        // neither figure.
        pages = Paginator(report).pageCount();

        // The preview: the viewer opened with the report and its first page painted.
        t.restart();
        Viewer* viewer = Viewer::ShowReport(report);
        // Rendering into an image makes the viewer paint at once, within the timing, instead of
        // waiting for the event loop to deliver a paint event.
        QImage image(viewer->size(), QImage::Format_RGB32);
        viewer->render(&image);
        first << t.elapsed();
        // Closed after the time is taken, so that the next run does not start with this viewer
        // open.
        MDI::instance().area()->closeAllSubWindows();
    }
    out << QStringLiteral("report of %1 pages to PDF: %2 ms (median of %3)\n").arg(pages).arg(median(pdf)).arg(runs);
    out << QStringLiteral("report of %1 pages, first preview page shown: %2 ms (median of %3)\n").arg(pages).arg(median(first)).arg(runs);
}

void runInvoicePrint(QTextStream& out, int runs)
{
    Database& db = MainMod::db();
    // 500 invoices of one tour, each of four lines.
    QList<qint64> ids;
    {
        Transaction tx(db);
        const qint64 customer = db.insert(QStringLiteral("Customer"), {QStringLiteral("Name"), QStringLiteral("LegalName")},
                                          {QStringLiteral("Bench Touring"), QStringLiteral("Bench Touring LLC")});
        const qint64 tour = db.insert(QStringLiteral("Tour"), {QStringLiteral("TourName"), QStringLiteral("CustomerID"), QStringLiteral("Address1"),
                                                               QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("Zip")},
                                      {QStringLiteral("Bench Run"), customer, QStringLiteral("1 Stage Rd"), QStringLiteral("Austin"),
                                       QStringLiteral("TX"), QStringLiteral("78701")});
        QList<QVariantList> lines;
        for (int i = 0; i < 500; ++i) {
            const qint64 id = db.insert(QStringLiteral("Invoice"),
                                        {QStringLiteral("TourID"), QStringLiteral("CustomerID"), QStringLiteral("InvoiceDate"),
                                         QStringLiteral("DueDate"), QStringLiteral("Subtotal"), QStringLiteral("Tax"),
                                         QStringLiteral("InvoiceTotal"), QStringLiteral("Paid")},
                                        {tour, customer, QDate(2024, 1, 1).addDays(i % 300), QDate(2024, 2, 1).addDays(i % 300), 4000.0, 0.0,
                                         4000.0, 1000.0});
            ids << id;
            // Four lines of 1,000 make up the invoice's subtotal of 4,000. They are gathered over
            // all the invoices and inserted together after the loop.
            for (int row = 1; row <= 4; ++row)
                lines.append({id, row, row, 1.0, 7.0, QStringLiteral("Day"), QStringLiteral("Coach %1 lease").arg(row), 142.86, 1000.0});
        }
        insertMany(db, QStringLiteral("InvoiceItems"),
                   {QStringLiteral("InvoiceID"), QStringLiteral("Row"), QStringLiteral("OrderField"), QStringLiteral("Qty1"),
                    QStringLiteral("Qty2"), QStringLiteral("UoM"), QStringLiteral("Description"), QStringLiteral("Rate"),
                    QStringLiteral("PriceExt")},
                   lines);
        tx.commit();
    }
    QStringList list;
    for (qint64 id : ids)
        list << QString::number(id);
    QTemporaryDir dir;
    int pages = 0;
    // The sink refers to this function's dir and pages, so it must be taken out again before they
    // go.
    Reports::setPrintSink([&](std::shared_ptr<const Reports::Report> report, int) {
        QPdfWriter writer(dir.filePath(QStringLiteral("invoices.pdf")));
        pages = Reports::render(report, writer);
    });
    QList<qint64> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        Reports::PrintInvoiceReport(list.join(QLatin1Char(',')), true, false, 1);
        times << t.elapsed();
    }
    Reports::setPrintSink({});
    // Also catches a sink that was never called, since pages would still be 0.
    if (pages != 500)
        throw std::runtime_error("the invoices did not come out a page each");
    out << QStringLiteral("500 invoices printed to PDF (%1 pages): %2 ms (median of %3)\n").arg(pages).arg(median(times)).arg(runs);
}

} // namespace Bench
