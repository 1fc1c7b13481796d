#pragma once
#include "reports/Report.h"

#include <QHash>
#include <deque>
#include <memory>

class QPagedPaintDevice;
class QPainter;

namespace Reports {

// Lays a report out on pages, a page at a time as they are asked for, and paints them: the one
// routine behind the viewer, the printer and PDF. The page header and footer go on every page,
// the report header on the first, then the groups' headers, the detail rows, the groups' footers
// and the report footer, each band after the one before, a band that does not fit moving to the
// next page (a group header with the band that follows it).
//
//   Paginator pages(report);
//   pages.hasPage(0);          // lays out the first page only
//   pages.paint(painter, 0);   // the painter in points, its origin at the page's top left
//   int count = pages.pageCount();   // lays out the rest
class Paginator
{
public:
    explicit Paginator(std::shared_ptr<const Report> report);
    ~Paginator();

    const Report& report() const { return *m_report; }
    QSizeF pageSize() const { return m_report->layout().pageSize(); }

    // Whether the page (from 0) exists, laying pages out up to it.
    bool hasPage(int index);
    // Lays out up to `count` more pages; false once every page is laid out.
    bool layoutMore(int count = 1);
    bool complete() const { return m_done; }
    int pagesReady() const { return int(m_pages.size()); }
    int pageCount();

    void paint(QPainter& painter, int index);
    // The texts the page shows, top to bottom (tests and searching).
    QStringList pageTexts(int index);

    struct Block {
        const Band* band = nullptr;
        const RowSet* rows = nullptr;
        int row = -1;
        int first = 0;
        int last = -1;
        qreal height = 0;
        qreal y = 0;
        bool breakAfter = false;
        bool keepWithNext = false;
        int together = 0;  // consecutive blocks of one id (a row's bands) go on one page when they fit
    };

private:
    struct Flow;
    void buildPage();
    bool refill();
    bool ensureQueued(std::size_t count);
    Scope pageScope(int index) const;
    template <class Visit>
    void walkPage(int index, Visit visit);

    std::shared_ptr<const Report> m_report;
    std::unique_ptr<Flow> m_flow;
    std::deque<Block> m_queue;
    std::deque<RowSet> m_subsets;  // the rows of a subreport under one main row
    QHash<QString, QHash<QString, QList<int>>> m_links;
    QList<QList<Block>> m_pages;
    bool m_done = false;
    int m_together = 0;
};

// Paints every page onto a device (a printer, a PDF writer) on pages of the layout's size.
// Returns the number of pages painted; 0 when the device could not be opened.
int render(std::shared_ptr<const Report> report, QPagedPaintDevice& device);
// Writes the report as a PDF file, whole or not at all; false when the file cannot be written,
// with the reason for the user in `failure` when given ("The disk is full").
bool writePdf(std::shared_ptr<const Report> report, const QString& path, QString* failure = nullptr);

} // namespace Reports
