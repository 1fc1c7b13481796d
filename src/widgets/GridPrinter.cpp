#include "widgets/GridPrinter.h"
#include "widgets/FlexGrid.h"
#include "widgets/PrintedPages.h"
#include "core/Services.h"

#include <QFontInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace GridPrinter {

namespace {

constexpr double ScreenDpi = 96.0;  // the grid's pixels: 15 twips each

struct Band {
    QList<int> items;
    int size = 0;
    int skip = 0;  // a slice of one item larger than a page: how much of it earlier pages hold
};

// Splits the items into bands that fit beside the fixed ones. An item larger than the room
// (a column of long notes) is cut into a page's slices, so that none of it is lost at the page's
// edge, and the items after it go on beside its last slice; with too little room for that it is
// cut at the edge.
QList<Band> bands(const QList<int>& items, const std::function<int(int)>& sizeOf, int room, bool slice)
{
    QList<Band> out;
    Band current;
    for (int item : items) {
        const int s = sizeOf(item);
        if (slice && s > room) {
            // It begins beside the items before it when a fair share of the page is left.
            int skip = 0;
            if (!current.items.isEmpty()) {
                if (room - current.size >= room / 4) {
                    skip = room - current.size;
                    current.items.append(item);
                    current.size = room;
                }
                out.append(current);
            }
            for (; s - skip > room; skip += room)
                out.append(Band{{item}, room, skip});
            current = Band{{item}, s - skip, skip};  // the next items may join the last slice
            continue;
        }
        if (!current.items.isEmpty() && current.size + s > room) {
            out.append(current);
            current = Band();
        }
        current.items.append(item);
        current.size += s;
    }
    if (!current.items.isEmpty() || out.isEmpty())
        out.append(current);
    return out;
}

class PagePainter
{
public:
    PagePainter(FlexGrid& grid, QPainter& painter, const QRect& pageRect)
        : m_grid(grid), m_p(painter), m_pageRect(pageRect)
    {
        m_font = grid.font();
        // The size in the screen's pixels that the grid measured its columns and rows with.
        m_font.setPixelSize(std::max(8, QFontInfo(grid.font()).pixelSize()));
        m_bold = m_font;
        m_bold.setBold(true);
    }

    int width(int col) const { return m_grid.colWidth(col) / Twips; }
    int height(int row) const { return m_grid.rowHeight(row) / Twips; }

    // Paints the rows and columns from the page's top left corner; the columns after the first
    // fixedCount start skipX to the left, under the fixed ones (a slice of a wide column).
    void page(const QList<int>& rows, const QList<int>& cols, int fixedCount = 0, int skipX = 0)
    {
        QHash<int, int> x, y;
        int pos = 0;
        int fixedWidth = 0;
        for (int i = 0; i < cols.size(); ++i) {
            if (i == fixedCount) {
                fixedWidth = pos;
                pos -= skipX;
            }
            x.insert(cols[i], pos);
            pos += width(cols[i]);
        }
        const QList<int> fixedCols = cols.mid(0, fixedCount);
        pos = 0;
        for (int r : rows) {
            y.insert(r, pos);
            pos += height(r);
        }
        for (int r : rows) {
            for (int c : cols) {
                QRect cell(x.value(c), y.value(r), width(c), height(r));
                // A merged block is painted once, over its cells on this page.
                const QRect block = m_grid.mergedRange(r, c);
                if (block.width() > 1 || block.height() > 1) {
                    bool first = true, done = false;
                    QRect area;
                    for (int br = block.top(); br <= block.bottom() && !done; ++br)
                        for (int bc = block.left(); bc <= block.right(); ++bc) {
                            if (!rows.contains(br) || !cols.contains(bc))
                                continue;
                            if (first && (br != r || bc != c)) {
                                done = true;  // painted with an earlier cell
                                break;
                            }
                            first = false;
                            area |= QRect(x.value(bc), y.value(br), width(bc), height(br));
                        }
                    if (done)
                        continue;
                    cell = area;
                }
                // Nothing reaches into the margin; a sliced column stays right of the fixed columns.
                QRect clip = m_pageRect;
                if (skipX > 0 && !fixedCols.contains(c))
                    clip.setLeft(fixedWidth);
                m_p.setClipRect(clip);
                paintCell(r, c, cell, clip);
            }
        }
    }

private:
    // `visible` is the part of the page the cell may reach: a header cell of a column that runs
    // over several pages writes its caption in what of it each page shows, so every page of the
    // column has it.
    void paintCell(int r, int c, const QRect& rect, const QRect& visible)
    {
        FlexGridModel* model = m_grid.model();
        const QModelIndex index = model->index(r, c);
        const bool fixed = model->isFixed(r, c);
        QColor back = m_grid.cellBackColor(r, c);
        if (!back.isValid())
            back = fixed ? QColor(0xE0, 0xE0, 0xE0) : QColor(Qt::white);
        m_p.fillRect(rect, back);
        m_p.setPen(QColor(0xA0, 0xA0, 0xA0));
        m_p.drawRect(rect.adjusted(0, 0, -1, -1));

        QRect textRect = (fixed && r < m_grid.fixedRows() ? rect & visible : rect).adjusted(3, 0, -3, 0);
        if (c == m_grid.outlineCol() && !fixed) {
            textRect.setLeft(textRect.left() + m_grid.outlineIndent(r));
            if (m_grid.isNode(r)) {
                const QRect box(rect.left() + m_grid.rowOutlineLevel(r) * 16 + 3, rect.center().y() - 4, 9, 9);
                m_p.setPen(Qt::black);
                m_p.drawRect(box);
                m_p.drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
                if (m_grid.isCollapsed(r))
                    m_p.drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
            }
        }
        QColor fore = m_grid.cellForeColor(r, c);
        m_p.setPen(fore.isValid() ? fore : QColor(Qt::black));
        m_p.setFont(m_grid.cellBold(r, c) ? m_bold : m_font);
        if (!fixed && model->colInfo(c).checkBox) {
            const QRect box(rect.center().x() - 5, rect.center().y() - 5, 10, 10);
            m_p.drawRect(box);
            if (m_grid.cellChecked(r, c)) {
                m_p.drawLine(box.topLeft(), box.bottomRight());
                m_p.drawLine(box.topRight(), box.bottomLeft());
            }
            return;
        }
        const int align = model->data(index, Qt::TextAlignmentRole).toInt();
        m_p.drawText(textRect, align, m_grid.textDisplay(r, c));
    }

    FlexGrid& m_grid;
    QPainter& m_p;
    QRect m_pageRect;
    QFont m_font;
    QFont m_bold;
};

} // namespace

int print(FlexGrid& grid, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const double sx = device.logicalDpiX() / ScreenDpi;
    const double sy = device.logicalDpiY() / ScreenDpi;
    painter.scale(sx, sy);
    const int pageWidth = int(device.width() / sx);
    const int pageHeight = int(device.height() / sy);

    PagePainter pages(grid, painter, QRect(0, 0, pageWidth, pageHeight));
    QList<int> fixedRows, rows, fixedCols, cols;
    for (int r = 0; r < grid.rows(); ++r)
        if (grid.rowVisible(r))
            (r < grid.fixedRows() ? fixedRows : rows).append(r);
    for (int c = 0; c < grid.cols(); ++c)
        if (!grid.colHidden(c))
            (c < grid.fixedCols() ? fixedCols : cols).append(c);
    int fixedHeight = 0, fixedWidth = 0;
    for (int r : fixedRows)
        fixedHeight += pages.height(r);
    for (int c : fixedCols)
        fixedWidth += pages.width(c);

    const int roomAcross = std::max(1, pageWidth - fixedWidth);
    const QList<Band> across = bands(cols, [&](int c) { return pages.width(c); }, roomAcross, roomAcross >= pageWidth / 4);
    const QList<Band> down = bands(rows, [&](int r) { return pages.height(r); }, std::max(1, pageHeight - fixedHeight), false);
    int count = 0;
    PrintedPages sheets(device);
    for (const Band& h : across) {
        for (const Band& v : down) {
            if (sheets.start(++count))
                pages.page(fixedRows + v.items, fixedCols + h.items, int(fixedCols.size()), h.skip);
        }
    }
    painter.end();
    return count;
}

} // namespace GridPrinter

namespace GridPrinter {

bool printWithDialog(FlexGrid& grid, QPrinter& printer, const Options& options, Ui& ui)
{
    printer.setDocName(options.documentName);
    printer.setPageOrientation(options.orientation);
    const QMarginsF inches(options.marginsTwips.left() / 1440.0, options.marginsTwips.top() / 1440.0,
                           options.marginsTwips.right() / 1440.0, options.marginsTwips.bottom() / 1440.0);
    printer.setPageMargins(inches, QPageLayout::Inch);
    if (!ui.choosePrinter(printer))
        return false;
    return printWhole(printer, ui, [&grid](QPrinter& p) { return print(grid, p); });
}

} // namespace GridPrinter
