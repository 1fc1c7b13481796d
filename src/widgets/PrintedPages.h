#pragma once
#include "core/Services.h"

#include <QPagedPaintDevice>
#include <QPrinter>
#include <functional>

// The pages of a printout that go to the paper: all of them, or those of the range the user chose
// in the print dialog ("Pages from 2 to 3"), which the printer leaves to the program. A printout
// lays out every page in turn and asks before painting each one:
//
//   PrintedPages sheets(device);
//   for (int page = 1; page <= pageCount; ++page)
//       if (sheets.start(page))
//           paintPage(page);     // on a fresh sheet
class PrintedPages
{
public:
    explicit PrintedPages(QPagedPaintDevice& device) : m_device(device)
    {
        if (auto* printer = dynamic_cast<QPrinter*>(&device);
            printer && printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
            m_first = printer->fromPage();
            m_last = printer->toPage() >= m_first ? printer->toPage() : m_first;
        }
    }

    bool wanted(int page) const { return page >= m_first && (m_last == 0 || page <= m_last); }

    // Whether the page (counted from 1) is printed; when it is, a new sheet is started for it
    // unless it is the first printed one.
    bool start(int page)
    {
        if (!wanted(page))
            return false;
        if (m_printed > 0)
            m_device.newPage();
        ++m_printed;
        return true;
    }

    int printed() const { return m_printed; }

private:
    QPagedPaintDevice& m_device;
    int m_first = 1;
    int m_last = 0;  // 0: to the end
    int m_printed = 0;
};

// After a printout through the print dialog: whether it reached the printer. A printout of no
// page means the printer could not be opened; the user is told so, and nothing counts as printed.
inline bool reachedPrinter(int pages, Ui& ui)
{
    if (pages > 0)
        return true;
    ui.warn(QStringLiteral("Print"), QStringLiteral("The printer could not be opened, so nothing was printed."));
    return false;
}

// A printout through the print dialog, which may go to a PDF file ("Print to file"): `paint`
// paints every page onto the printer and returns their number. A file is written whole or not at
// all (StoredFiles::WholeFile): the printer writes a copy beside it, which takes its name once it
// is complete. Whether the printout reached the printer, or its file whole; the user is told
// when not.
bool printWhole(QPrinter& printer, Ui& ui, const std::function<int(QPrinter&)>& paint);
