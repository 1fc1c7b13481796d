/*
 * Carries a finished report to the viewer or the printer and turns the expected failures of a run
 * into messages. Both routes note the report in last() first, so it stays reachable through
 * lastReport() until the next report or forgetLastReport().
 */
#include "reports/Output.h"
#include "reports/Paginator.h"
#include "reports/Viewer.h"
#include "shell/MainMod.h"
#include "widgets/WaitCursor.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace Reports {

namespace {

PrintSink& sink()
{
    static PrintSink s;
    return s;
}

std::shared_ptr<const Report>& last()
{
    static std::shared_ptr<const Report> report;
    return report;
}

} // namespace

// Only DbError and ReportError are handled; any other exception passes on to the caller.
bool run(const std::function<void()>& work)
{
    WaitCursor wait;
    try {
        work();
        return true;
    } catch (const DbError& error) {
        MainMod::ui().databaseError(error);
    } catch (const ReportError& error) {
        MainMod::ui().warn(error.title(), error.text());
    }
    return false;
}

void preview(std::shared_ptr<const Report> report)
{
    last() = report;
    Viewer::ShowReport(std::move(report));
}

void print(std::shared_ptr<const Report> report, int copies)
{
    last() = report;
    // A sink that is set replaces the printer entirely, so no printer needs to exist.
    if (sink()) {
        sink()(std::move(report), copies);
        return;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw ReportError(QStringLiteral("No printer is set up on this computer, so the report was not printed."),
                          QStringLiteral("Print"));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(true);
    // A count of zero or less prints one copy.
    printer.setCopyCount(std::max(1, copies));
    printer.setDocName(report->layout().name);
    // The report is given away here, so its name had to be read before. A result of 0 is treated
    // as a printer that did not open.
    if (render(std::move(report), printer) == 0)
        throw ReportError(QStringLiteral("The printer could not be opened, so nothing was printed."),
                          QStringLiteral("Print"));
}

void output(std::shared_ptr<const Report> report, bool toPreview, int copies)
{
    if (toPreview)
        preview(std::move(report));
    else
        print(std::move(report), copies);
}

void setPrintSink(PrintSink s)
{
    sink() = std::move(s);
}

std::shared_ptr<const Report> lastReport()
{
    return last();
}

void forgetLastReport()
{
    last().reset();
}

} // namespace Reports
