/*
 * Prints straight to a printer, or for a PDF with a file name through a copy that replaces the
 * target only after a check.
 */
#include "widgets/PrintedPages.h"
#include "core/StoredFiles.h"

#include <QDir>

bool printWhole(QPrinter& printer, Ui& ui, const std::function<int(QPrinter&)>& paint)
{
    const QString target = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    if (target.isEmpty())
        return reachedPrinter(paint(printer), ui);
    StoredFiles::WholeFile file(target);
    printer.setOutputFileName(file.copyPath());
    const int pages = paint(printer);
    // Put back before either outcome, so the caller's printer does not keep the copy's path.
    printer.setOutputFileName(target);
    if (!reachedPrinter(pages, ui))
        return false;
    // An empty result means success; otherwise it is the reason shown.
    const QString failed = file.place(StoredFiles::isWholePdf);
    if (failed.isEmpty())
        return true;
    ui.warn(QStringLiteral("Print"), QStringLiteral("The printout could not be written to %1: %2. Nothing was saved.")
                                         .arg(QDir::toNativeSeparators(target), failed));
    return false;
}
