#include "widgets/Printers.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

struct State {
    QStringList standIns;
    QString folder;
    QString current;
    bool currentSet = false;
    int jobs = 0;
    QString lastOutput;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

namespace Printers {

QStringList installed()
{
    if (!state().standIns.isEmpty())
        return state().standIns;
    return QPrinterInfo::availablePrinterNames();
}

QString current()
{
    State& s = state();
    // Looked up at the first question and then kept, so a later change of the system default does
    // not alter it.
    if (!s.currentSet) {
        s.current = s.standIns.isEmpty() ? QPrinterInfo::defaultPrinterName() : s.standIns.first();
        s.currentSet = true;
    }
    return s.current;
}

bool makeCurrent(const QString& name)
{
    if (!installed().contains(name))
        return false;
    state().current = name;
    state().currentSet = true;
    return true;
}

std::unique_ptr<QPrinter> open(const QString& name)
{
    State& s = state();
    if (!s.standIns.isEmpty()) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::Letter));
        // The count rises before use: for a printer named Laser the first file is Laser-1.pdf.
        s.lastOutput = QDir(s.folder).filePath(QStringLiteral("%1-%2.pdf").arg(name).arg(++s.jobs));
        printer->setOutputFileName(s.lastOutput);
        return printer;
    }
    auto printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    return printer;
}

void useStandIns(const QStringList& names, const QString& folder)
{
    State& s = state();
    s.standIns = names;
    s.folder = folder;
    // Makes current() choose afresh from the new list. The job count runs on, so a later set does
    // not reuse its numbers.
    s.currentSet = false;
    s.lastOutput.clear();
}

QString lastOutput()
{
    return state().lastOutput;
}

} // namespace Printers
