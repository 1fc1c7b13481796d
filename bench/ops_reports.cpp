#include "Ops.h"
#include "reports/Paginator.h"
#include "reports/Viewer.h"
#include "shell/MDI.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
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
    for (int i = 0; i < 104000; ++i)
        rows.append({i + 1, QStringLiteral("Coach %1").arg(i / 500 + 1, 3, 10, QLatin1Char('0')), start.addDays(i % 366),
                     QStringLiteral("Day %1 of the lease").arg(i % 31 + 1), 100.0 + (i % 97)});
    return std::make_shared<Report>(l, RowSet::fromValues(fields, rows));
}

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
        pages = Paginator(report).pageCount();

        // The preview: the viewer opened with the report and its first page painted.
        t.restart();
        Viewer* viewer = Viewer::ShowReport(report);
        QImage image(viewer->size(), QImage::Format_RGB32);
        viewer->render(&image);
        first << t.elapsed();
        MDI::instance().area()->closeAllSubWindows();
    }
    out << QStringLiteral("report of %1 pages to PDF: %2 ms (median of %3)\n").arg(pages).arg(median(pdf)).arg(runs);
    out << QStringLiteral("report of %1 pages, first preview page shown: %2 ms (median of %3)\n").arg(pages).arg(median(first)).arg(runs);
}

} // namespace Bench
