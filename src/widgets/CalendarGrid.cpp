/*
 * Shows data rows against one column per day, under header rows for month, weekday and day number
 * and beside titled fixed columns, on screen and on paper. jumpTo and showRange clear the old rows
 * and set the span of days; rebuild then lets the filler add rows through addRow and the setters,
 * measures, scrolls and emits rebuilt. Row and column numbers include the headers and fixed
 * columns, while the stored data starts at zero after them. One Painter serves both outputs:
 * paintEvent gives it the scrolled part, print a page's share. The mouse finds its cell through
 * the lists that paintEvent paints from.
 */
#include "widgets/CalendarGrid.h"
#include "core/DateHelpers.h"
#include "core/Services.h"
#include "widgets/PrintedPages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>

namespace {

// Cell sizes are screen pixels at this density; print uses it to turn the device's own dots into
// the same unit.
constexpr double ScreenDpi = 96.0;

const QColor HeaderBack(0xE4, 0xE8, 0xEE);
const QColor WeekendHeaderBack(0xD2, 0xD8, 0xE2);
const QColor FixedBack(0xF6, 0xF7, 0xF9);
const QColor CurrentRowBack(0xC9, 0xDD, 0xF4);
const QColor WeekendBack(0xF3, 0xF4, 0xF7);
const QColor GridLine(0xD3, 0xD7, 0xDD);
const QColor MonthLine(0x6E, 0x77, 0x85);
const QColor BandLine(0x4A, 0x52, 0x60);
const QColor TextColor(0x10, 0x10, 0x10);

// Qt numbers the days from Monday 1 to Sunday 7 and gives 0 for an invalid date, so a column
// without a date is no weekend.
bool isWeekend(const QDate& d)
{
    return d.dayOfWeek() >= 6;
}

} // namespace

// Paints a choice of rows and columns at consecutive places: the screen paints the fixed rows
// and columns and the scrolled part after them, a page the fixed ones and its share.
struct CalendarGrid::Painter {
    const CalendarGrid& g;
    QPainter& p;
    QFont font;
    QFont bold;
    // Stays invalid on paper, where no day column then equals it and no day is highlighted.
    QDate today;
    // False for a page, which leaves out the current row, the current cell and the drop line.
    bool screen;

    Painter(const CalendarGrid& grid, QPainter& painter, bool onScreen)
        : g(grid), p(painter), screen(onScreen)
    {
        font = grid.font();
        // A pixel size keeps the text in the unit of the cell widths. A point size would be
        // resolved against the printer's own density and then enlarged again by the scale that
        // print sets.
        font.setPixelSize(std::max(8, QFontInfo(grid.font()).pixelSize()));
        bold = font;
        bold.setBold(true);
        today = onScreen ? grid.m_today : QDate();
    }

    // The fixed columns must come first in cols. Days are painted before fixed columns, and the
    // long lines last, because each cell fills its whole background and would cover a line drawn
    // earlier.
    void paint(const QList<int>& rows, const QList<int>& cols)
    {
        QList<int> xs, ys;
        int pos = 0;
        for (int c : cols) {
            xs << pos;
            pos += g.colWidthPixels(c);
        }
        // One entry more than there are columns, so that xs[k + 1] is the right edge even of the
        // last one; ys is closed the same way below.
        xs << pos;
        pos = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            ys << pos;
            pos += g.m_rowHeight;
        }
        ys << pos;
        const int fixedCount = int(std::count_if(cols.begin(), cols.end(), [&](int c) { return c < g.fixedCols(); }));

        for (int i = 0; i < rows.size(); ++i)
            paintRowDays(rows, cols, xs, ys, i, fixedCount);
        for (int k = 0; k < fixedCount; ++k)
            paintFixedColumn(rows, cols, xs, ys, k);

        // The band boundaries, the edge of the fixed columns and of the header rows.
        p.setPen(QPen(BandLine, 1));
        if (fixedCount > 0)
            p.drawLine(xs[fixedCount] - 1, 0, xs[fixedCount] - 1, ys.last() - 1);
        for (int i = 0; i < rows.size(); ++i) {
            const int r = rows[i];
            const bool headerEnd = r == HeaderRows - 1;
            // Only rows that are neighbours in the grid are compared. When the first row shown
            // follows the headers after scrolling or on a later page, no band line is drawn above
            // it.
            const bool bandStart = r > HeaderRows && i > 0 && rows[i - 1] == r - 1 && g.rowBand(r) != g.rowBand(r - 1);
            if (headerEnd)
                p.drawLine(0, ys[i + 1] - 1, xs.last() - 1, ys[i + 1] - 1);
            if (bandStart) {
                p.fillRect(QRect(0, ys[i] - 1, xs.last(), 2), BandLine);
            }
        }
        if (screen && g.m_dragging && g.m_dropRow >= HeaderRows) {
            // The drop line is skipped when the target row is not among the painted ones.
            const int at = int(rows.indexOf(g.m_dropRow));
            if (at >= 0)
                p.fillRect(QRect(0, ys[at] - 1, xs.last(), 3), QColor(0x1E, 0x5A, 0xC8));
        }
    }

    QColor fixedBackOf(int row) const
    {
        if (row < HeaderRows)
            return HeaderBack;
        return row == g.m_row && screen ? CurrentRowBack : FixedBack;
    }

    // Paints one fixed column from top to bottom, joining equal neighbours into one block when the
    // column merges down. The text is written once, centred vertically in the part of the block
    // that is painted.
    void paintFixedColumn(const QList<int>& rows, const QList<int>& cols, const QList<int>& xs,
                          const QList<int>& ys, int k)
    {
        const int c = cols[k];
        const bool merge = c < int(g.m_mergeDown.size()) && g.m_mergeDown[c];
        auto sameBlock = [&](int i) {
            // Row i continues the block of row i - 1.
            if (!merge || i == 0 || rows[i] < HeaderRows + 1 || rows[i - 1] != rows[i] - 1)
                return false;
            // The merging columns to the left must match too, even hidden ones, so a block never
            // runs past a block of theirs. With rows (A, x), (A, x), (B, x) and both columns
            // merging, the second column joins the first two rows only. Columns that do not merge
            // are passed over.
            for (int left = 0; left <= c; ++left) {
                if (left < c && (left >= int(g.m_mergeDown.size()) || !g.m_mergeDown[left]))
                    continue;
                if (g.textMatrix(rows[i], left) != g.textMatrix(rows[i - 1], left))
                    return false;
            }
            // Equal but empty cells stay separate.
            return !g.textMatrix(rows[i], c).isEmpty();
        };
        int i = 0;
        while (i < rows.size()) {
            int j = i + 1;
            while (j < rows.size() && sameBlock(j))
                ++j;
            const QRect block(xs[k], ys[i], xs[k + 1] - xs[k], ys[j] - ys[i]);
            if (j - i > 1) {
                p.fillRect(block, rows[i] < HeaderRows ? HeaderBack : FixedBack);
                // In a merged block only the strip beside the current row is tinted, so the row
                // can still be told apart from the others in the block.
                for (int m = i; m < j; ++m)
                    if (rows[m] == g.m_row && screen)
                        p.fillRect(QRect(xs[k], ys[m], block.width(), ys[m + 1] - ys[m]), CurrentRowBack);
            } else {
                p.fillRect(block, fixedBackOf(rows[i]));
            }
            p.setPen(GridLine);
            p.drawLine(block.right(), block.top(), block.right(), block.bottom());
            p.drawLine(block.left(), block.bottom(), block.right(), block.bottom());
            p.setPen(TextColor);
            p.setFont(rows[i] == HeaderRows - 1 ? bold : font);
            const QRect textRect = block.adjusted(4, 0, -3, 0);
            p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(g.textMatrix(rows[i], c), Qt::ElideRight, textRect.width()));
            i = j;
        }
    }

    // Paints the day cells of one row in runs from k to m - 1. A run is one cell or a series of
    // neighbouring days with the same text, which is then written once across it. Backgrounds are
    // still looked up cell by cell.
    void paintRowDays(const QList<int>& rows, const QList<int>& cols, const QList<int>& xs,
                      const QList<int>& ys, int i, int fixedCount)
    {
        const int r = rows[i];
        // Only the top and height of this rectangle are used; each run brings its own left edge
        // and width.
        const QRect rowRect(0, ys[i], 0, ys[i + 1] - ys[i]);
        int k = fixedCount;
        while (k < cols.size()) {
            const QString text = g.textMatrix(r, cols[k]);
            int m = k + 1;
            // Row 1 (weekdays) and row 2 (day numbers) never hold equal neighbours worth merging.
            if (!text.isEmpty() && r != 1 && r != 2 && (r < HeaderRows || g.m_mergeDays))
                while (m < cols.size() && cols[m] == cols[m - 1] + 1 && g.textMatrix(r, cols[m]) == text)
                    ++m;
            const QRect run(xs[k], rowRect.top(), xs[m] - xs[k], rowRect.height());
            bool coloured = false;
            QColor firstBack;
            for (int n = k; n < m; ++n) {
                const QRect cell(xs[n], run.top(), xs[n + 1] - xs[n], run.height());
                const QDate d = g.dateOfCol(cols[n]);
                QColor back;
                if (r < HeaderRows) {
                    // The month row keeps the plain header colour throughout, since its cells
                    // merge across weekends.
                    back = isWeekend(d) && r > 0 ? WeekendHeaderBack : HeaderBack;
                    if (r > 0 && d == today)
                        back = QColor(0xF6, 0xD3, 0x6B);
                } else {
                    const quint32 bgr = g.cellBackBgr(r, cols[n]);
                    if (bgr != NoColor) {
                        back = colorFromBgr(bgr);
                        coloured = true;
                    } else {
                        // Weekend shading shows only in cells without text and without a colour of
                        // their own. A text of blanks counts as text here, so it turns the cell
                        // white although nothing is written.
                        back = isWeekend(d) && text.isEmpty() ? WeekendBack : QColor(Qt::white);
                    }
                }
                if (n == k)
                    firstBack = back;
                p.fillRect(cell, back);
                p.setPen(GridLine);
                p.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
                // The vertical line is drawn after the last cell only, so that a run looks like
                // one unbroken bar.
                if (n == m - 1)
                    p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            }
            // A month begins: a line at its first day, but not through a bar that goes on.
            if (k > fixedCount && g.dateOfCol(cols[k]).day() == 1) {
                p.setPen(MonthLine);
                p.drawLine(run.left(), run.top(), run.left(), run.bottom());
            }
            if (r >= HeaderRows && coloured && !text.trimmed().isEmpty()) {
                // The frame takes a darker shade of the first cell's background, even if later
                // cells of the run have other colours.
                p.setPen(firstBack.darker(150));
                p.drawRect(run.adjusted(0, 0, -1, -1));
            }
            // The current cell may lie inside a run; the outline goes around that single day, not
            // around the whole bar.
            if (r >= HeaderRows && r == g.m_row && g.m_col >= cols[k] && g.m_col <= cols[m - 1]) {
                const int n = int(cols.indexOf(g.m_col));
                if (n >= 0 && screen) {
                    p.setPen(QPen(QColor(0x1E, 0x5A, 0xC8), 2));
                    p.drawRect(QRect(xs[n], run.top(), xs[n + 1] - xs[n], run.height()).adjusted(1, 1, -1, -1));
                }
            }
            if (!text.trimmed().isEmpty()) {
                // One text serves the whole run, so its colour is that of the run's first shown
                // cell; text colours set on later cells have no effect there.
                const quint32 fore = r >= HeaderRows ? g.cellForeBgr(r, cols[k]) : NoColor;
                p.setPen(fore == NoColor ? TextColor : colorFromBgr(fore));
                p.setFont(r == 0 || (r == 2 && g.dateOfCol(cols[k]) == today) ? bold : font);
                const QRect textRect = run.adjusted(2, 0, -2, 0);
                p.drawText(textRect, Qt::AlignCenter,
                           p.fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, textRect.width())));
            }
            k = m;
        }
    }
};

// Mouse tracking makes moves arrive with no button held, which cellHovered depends on. A scroll
// step of 1 means one day or one row, as both bars count cells and not pixels. The closing
// updateMetrics sets the row height that cellAt divides by.
CalendarGrid::CalendarGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setSingleStep(1);
    updateMetrics();
}

CalendarGrid::~CalendarGrid() = default;

// The four lists run in parallel, one entry per fixed column, and are reset together. Hidden and
// merge settings are lost here, so they have to be made afterwards.
void CalendarGrid::setFixedColumns(const QStringList& titles)
{
    m_fixedTitles = titles;
    m_hidden.assign(titles.size(), false);
    m_mergeDown.assign(titles.size(), false);
    m_fixedWidths.assign(titles.size(), 0);
    updateMetrics();
}

// The column keeps its number and its texts; it only counts as zero pixels wide. The space it
// gives up goes to the days, hence the new scroll ranges.
void CalendarGrid::setColHidden(int col, bool hidden)
{
    if (col >= 0 && col < fixedCols()) {
        m_hidden[col] = hidden;
        updateScrollBars();
        viewport()->update();
    }
}

bool CalendarGrid::colHidden(int col) const
{
    return col >= 0 && col < fixedCols() && m_hidden[col];
}

void CalendarGrid::setMergeDown(int col, bool on)
{
    if (col >= 0 && col < fixedCols())
        m_mergeDown[col] = on;
}

// Rows receive their layers in addRow, so the count has to be set before the rows are added.
void CalendarGrid::setLayerCount(int layers)
{
    m_layerCount = std::max(0, layers);
}

// Empties the grid for the span around the date and returns the column of the chosen day. The
// current cell, the hovered cell and a drag under way are dropped because their row numbers would
// point at rows that are gone.
int CalendarGrid::build(const QDate& date)
{
    m_span = CalendarSpan(date);
    m_rows.clear();
    m_row = m_col = -1;
    m_mouseRow = m_mouseCol = -1;
    m_dragging = false;
    return fixedCols() + m_span.chosenIndex();
}

int CalendarGrid::jumpTo(const QDate& date)
{
    m_current = date;
    const int col = build(date);
    rebuild(m_span, col);
    return col;
}

// The build with an empty date serves to clear rows and state; its span is replaced by the given
// range in rebuild.
void CalendarGrid::showRange(const QDate& first, const QDate& last)
{
    m_current = first;
    build(QDate());
    rebuild(CalendarSpan::range(first, last), fixedCols());
}

// The order matters. The filler needs the new span because addRow sizes its cells by it, and the
// scroll ranges must be renewed before scrolling, since a scroll bar cuts a value to the range it
// has at that moment.
void CalendarGrid::rebuild(const CalendarSpan& span, int leftCol)
{
    m_span = span;
    if (m_filler)
        m_filler(*this);
    updateMetrics();
    setTopRow(HeaderRows);
    setLeftCol(leftCol);
    viewport()->update();
    Q_EMIT rebuilt();
}

void CalendarGrid::setDayWidthTwips(int twips)
{
    m_dayWidthTwips = std::max(1, twips);
    updateMetrics();
}

// Returns -1 for a date outside the span.
int CalendarGrid::dayCol(const QDate& date) const
{
    const int index = m_span.dayIndex(date);
    return index < 0 ? -1 : fixedCols() + index;
}

QDate CalendarGrid::dateOfCol(int col) const
{
    if (col < fixedCols() || col >= cols())
        return QDate();
    return m_span.dateAt(col - fixedCols());
}

// Turns a period into grid columns. When the span finds no place for it the result is false and
// both outputs are left as they were.
bool CalendarGrid::placeRange(const QDate& a, const QDate& b, int* firstCol, int* lastCol) const
{
    const auto placed = m_span.place(a, b);
    if (!placed)
        return false;
    *firstCol = fixedCols() + placed->first;
    *lastCol = fixedCols() + placed->second;
    return true;
}

// Appends a data row and returns its number with the headers counted in. Short lists of fixed
// texts are filled up with empty ones, and each day list gets exactly one entry per day of the
// present span, which lets the setters index them after checking the column.
int CalendarGrid::addRow(const QStringList& fixedTexts, int band)
{
    Row row;
    row.fixed = fixedTexts;
    while (row.fixed.size() < fixedCols())
        row.fixed << QString();
    row.band = band;
    const int days = m_span.dayCount();
    row.text.assign(days, QString());
    row.back.assign(days, NoColor);
    row.fore.assign(days, NoColor);
    row.layers.assign(m_layerCount, std::vector<QString>(days));
    m_rows.push_back(std::move(row));
    return rows() - 1;
}

void CalendarGrid::reserveRows(int count)
{
    m_rows.reserve(count);
}

int CalendarGrid::rowBand(int row) const
{
    const Row* r = dataRow(row);
    return r ? r->band : -1;
}

// Gives null for header rows and for numbers out of range, which is how the setters ignore such
// calls. The pointer goes into the row vector, so it must not be kept across adding, moving or
// clearing rows.
CalendarGrid::Row* CalendarGrid::dataRow(int row)
{
    return row >= HeaderRows && row < rows() ? &m_rows[row - HeaderRows] : nullptr;
}

const CalendarGrid::Row* CalendarGrid::dataRow(int row) const
{
    return row >= HeaderRows && row < rows() ? &m_rows[row - HeaderRows] : nullptr;
}

// Header texts are not stored: they are worked out from the column's date, except the fixed
// titles, which stand in the last header row. A cell outside the grid reads as empty.
QString CalendarGrid::textMatrix(int row, int col) const
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols())
        return QString();
    if (col < fixedCols()) {
        if (row < HeaderRows)
            return row == HeaderRows - 1 ? m_fixedTitles.at(col) : QString();
        return dataRow(row)->fixed.value(col);
    }
    const int day = col - fixedCols();
    if (row < HeaderRows) {
        const QDate d = m_span.dateAt(day);
        switch (row) {
        case 0: return CalendarSpan::monthTitle(d);
        case 1: return DateHelpers::GetDayAbbreviation(d);
        default: return QString::number(d.day());
        }
    }
    return dataRow(row)->text[day];
}

void CalendarGrid::setTextMatrix(int row, int col, const QString& text)
{
    Row* r = dataRow(row);
    if (!r || col < 0 || col >= cols())
        return;
    if (col < fixedCols())
        r->fixed[col] = text;
    else
        r->text[col - fixedCols()] = text;
    viewport()->update();
}

void CalendarGrid::setDayText(int row, int firstCol, int lastCol, const QString& text)
{
    Row* r = dataRow(row);
    if (!r)
        return;
    // The range is cut to the day columns, so a bar may begin before or end after the days on
    // show; a range wholly outside changes nothing.
    for (int c = std::max(firstCol, fixedCols()); c <= std::min(lastCol, cols() - 1); ++c)
        r->text[c - fixedCols()] = text;
    viewport()->update();
}

// Replaces a row's texts, backgrounds and layers in one go, with a single repaint. Text colours
// keep their values.
void CalendarGrid::setRowDays(int row, std::vector<QString> text, std::vector<quint32> back,
                              std::vector<std::vector<QString>> layers)
{
    Row* r = dataRow(row);
    if (!r)
        return;
    const size_t days = size_t(m_span.dayCount());
    // Lists of another length are cut or filled to the span, with empty texts and NoColor, as the
    // other methods index them without looking at their size.
    text.resize(days);
    back.resize(days, NoColor);
    layers.resize(size_t(m_layerCount));
    for (auto& layer : layers)
        layer.resize(days);
    r->text = std::move(text);
    r->back = std::move(back);
    r->layers = std::move(layers);
    viewport()->update();
}

QString CalendarGrid::layerText(int layer, int row, int col) const
{
    const Row* r = dataRow(row);
    if (!r || layer < 0 || layer >= m_layerCount || col < fixedCols() || col >= cols())
        return QString();
    return r->layers[layer][col - fixedCols()];
}

void CalendarGrid::setLayerText(int layer, int row, int col, const QString& text)
{
    setLayerText(layer, row, col, col, text);
}

// Layers hold extra texts per cell that the painter does not draw, so no repaint is asked for.
void CalendarGrid::setLayerText(int layer, int row, int firstCol, int lastCol, const QString& text)
{
    Row* r = dataRow(row);
    if (!r || layer < 0 || layer >= m_layerCount)
        return;
    for (int c = std::max(firstCol, fixedCols()); c <= std::min(lastCol, cols() - 1); ++c)
        r->layers[layer][c - fixedCols()] = text;
}

void CalendarGrid::setCellBackColor(int row, int firstCol, int lastCol, quint32 bgr)
{
    Row* r = dataRow(row);
    if (!r)
        return;
    for (int c = std::max(firstCol, fixedCols()); c <= std::min(lastCol, cols() - 1); ++c)
        r->back[c - fixedCols()] = bgr;
    viewport()->update();
}

void CalendarGrid::setCellForeColor(int row, int firstCol, int lastCol, quint32 bgr)
{
    Row* r = dataRow(row);
    if (!r)
        return;
    for (int c = std::max(firstCol, fixedCols()); c <= std::min(lastCol, cols() - 1); ++c)
        r->fore[c - fixedCols()] = bgr;
    viewport()->update();
}

quint32 CalendarGrid::cellForeBgr(int row, int col) const
{
    const Row* r = dataRow(row);
    if (!r || col < fixedCols() || col >= cols())
        return NoColor;
    return r->fore[col - fixedCols()];
}

quint32 CalendarGrid::cellBackBgr(int row, int col) const
{
    const Row* r = dataRow(row);
    if (!r || col < fixedCols() || col >= cols())
        return NoColor;
    return r->back[col - fixedCols()];
}

// An invalid colour means that the cell has none of its own; the painter then chooses white or the
// weekend shade.
QColor CalendarGrid::cellBackColor(int row, int col) const
{
    const quint32 bgr = cellBackBgr(row, col);
    return bgr == NoColor ? QColor() : colorFromBgr(bgr);
}

// Red is in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255. With the top bit set,
// the low byte is an index into the system colours instead. Callers sort out NoColor before they
// come here.
QColor CalendarGrid::colorFromBgr(quint32 bgr)
{
    if (bgr & 0x80000000u) {
        // A system colour: those the program names, else the window text colour.
        const QPalette palette = QApplication::palette();
        switch (bgr & 0xFFu) {
        case 0x0D: return palette.color(QPalette::Highlight);
        case 0x0E: return palette.color(QPalette::HighlightedText);
        case 0x05: return palette.color(QPalette::Base);
        case 0x0F: return palette.color(QPalette::Button);
        default: return palette.color(QPalette::WindowText);
        }
    }
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Moves a row within its band and refuses any other target. The row ends up at number to in both
// directions: of A B C D, moving A to the third place gives B C A D, and moving D to the second
// gives A D B C. A move onto itself succeeds without a signal.
bool CalendarGrid::moveRow(int from, int to)
{
    if (!dataRow(from) || !dataRow(to) || rowBand(from) != rowBand(to))
        return false;
    if (from == to)
        return true;
    Row moving = std::move(m_rows[from - HeaderRows]);
    m_rows.erase(m_rows.begin() + (from - HeaderRows));
    m_rows.insert(m_rows.begin() + (to - HeaderRows), std::move(moving));
    if (m_row == from)
        m_row = to;
    viewport()->update();
    Q_EMIT rowMoved(from, to);
    return true;
}

// Setting the same cell again neither repaints nor emits, so a listener that sets the cell it was
// told about causes no loop.
void CalendarGrid::setCurrentCell(int row, int col)
{
    if (row == m_row && col == m_col)
        return;
    m_row = row;
    m_col = col;
    viewport()->update();
    Q_EMIT rowColChanged(row, col);
}

int CalendarGrid::topRow() const
{
    // The bar's value is the number of data rows scrolled away, so 0 stands for the first row
    // after the headers; leftCol counts days in the same way.
    return HeaderRows + verticalScrollBar()->value();
}

void CalendarGrid::setTopRow(int row)
{
    verticalScrollBar()->setValue(std::max(0, row - HeaderRows));
}

int CalendarGrid::leftCol() const
{
    return fixedCols() + horizontalScrollBar()->value();
}

void CalendarGrid::setLeftCol(int col)
{
    horizontalScrollBar()->setValue(std::max(0, col - fixedCols()));
}

int CalendarGrid::colWidthPixels(int col) const
{
    if (col < 0 || col >= cols())
        return 0;
    if (col < fixedCols())
        return m_hidden[col] ? 0 : m_fixedWidths[col];
    return m_dayWidth;
}

QList<int> CalendarGrid::visibleFixedCols() const
{
    QList<int> out;
    for (int c = 0; c < fixedCols(); ++c)
        if (!m_hidden[c])
            out << c;
    return out;
}

// Lists the columns from left to right as painted: the visible fixed ones, then days from leftCol
// until the width is used up. The last day may be cut off by the edge.
QList<int> CalendarGrid::shownCols() const
{
    QList<int> out = visibleFixedCols();
    int x = 0;
    for (int c : out)
        x += colWidthPixels(c);
    for (int c = leftCol(); c < cols() && x < viewport()->width(); ++c) {
        out << c;
        x += m_dayWidth;
    }
    return out;
}

// All rows are equally high, so a row's place in this list times m_rowHeight is its top edge.
// cellRect, cellAt and dropRowAt rely on that.
QList<int> CalendarGrid::shownRows() const
{
    QList<int> out;
    int y = 0;
    for (int r = 0; r < HeaderRows && r < rows(); ++r) {
        out << r;
        y += m_rowHeight;
    }
    for (int r = topRow(); r < rows() && y < viewport()->height(); ++r) {
        out << r;
        y += m_rowHeight;
    }
    return out;
}

// Gives an empty rectangle for a cell that is scrolled out of sight or hidden.
QRect CalendarGrid::cellRect(int row, int col) const
{
    const QList<int> rs = shownRows();
    const QList<int> cs = shownCols();
    const int ri = int(rs.indexOf(row));
    const int ci = int(cs.indexOf(col));
    if (ri < 0 || ci < 0)
        return QRect();
    int x = 0;
    for (int k = 0; k < ci; ++k)
        x += colWidthPixels(cs[k]);
    return QRect(x, ri * m_rowHeight, colWidthPixels(col), m_rowHeight);
}

// Both outputs are -1 when no cell is hit. The mouse handlers pass over the result and work with
// those values, so the two must always be set together.
bool CalendarGrid::cellAt(const QPoint& pos, int* row, int* col) const
{
    *row = *col = -1;
    if (pos.x() < 0 || pos.y() < 0)
        return false;
    const QList<int> rs = shownRows();
    const int ri = pos.y() / m_rowHeight;
    if (ri >= rs.size())
        return false;
    int x = 0;
    for (int c : shownCols()) {
        const int w = colWidthPixels(c);
        if (pos.x() >= x && pos.x() < x + w) {
            *row = rs[ri];
            *col = c;
            return true;
        }
        x += w;
    }
    return false;
}

void CalendarGrid::updateMetrics()
{
    const QFontMetrics fm(font());
    m_rowHeight = fm.height() + 6;
    // A day is at least wide enough for a number of two digits, whatever width was asked for.
    // Adding half of Twips before the division rounds to the nearest pixel.
    m_dayWidth = std::max(fm.horizontalAdvance(QStringLiteral("28")) + 6,
                          (m_dayWidthTwips + Twips / 2) / Twips);
    // The fixed columns fit their contents, header and data rows alike.
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics fb(boldFont);
    for (int c = 0; c < fixedCols(); ++c) {
        // Titles are measured in bold because they are painted in bold; the data texts below are
        // measured in the normal font.
        int w = fb.horizontalAdvance(m_fixedTitles.at(c));
        for (const Row& r : m_rows)
            w = std::max(w, fm.horizontalAdvance(r.fixed.value(c)));
        m_fixedWidths[c] = w + 12;
    }
    updateScrollBars();
}

void CalendarGrid::updateScrollBars()
{
    int fixedWidth = 0;
    for (int c : visibleFixedCols())
        fixedWidth += colWidthPixels(c);
    // Only whole days count, so that the last one can be scrolled fully into view. With 1000
    // pixels, 100 of them fixed, and days of 20 pixels, 45 fit; a span of 92 days then scrolls
    // from 0 to 47.
    const int daysShown = std::max(1, (viewport()->width() - fixedWidth) / std::max(1, m_dayWidth));
    const int rowsShown = std::max(1, viewport()->height() / std::max(1, m_rowHeight) - HeaderRows);
    horizontalScrollBar()->setRange(0, std::max(0, m_span.dayCount() - daysShown));
    horizontalScrollBar()->setPageStep(daysShown);
    verticalScrollBar()->setRange(0, std::max(0, int(m_rows.size()) - rowsShown));
    verticalScrollBar()->setPageStep(rowsShown);
}

void CalendarGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Window));
    Painter(*this, painter, true).paint(shownRows(), shownCols());
}

void CalendarGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Everything is repainted instead of shifting the picture, because the headers and fixed columns
// stay in place while the rest scrolls.
void CalendarGrid::scrollContentsBy(int, int)
{
    viewport()->update();
}

void CalendarGrid::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateMetrics();
}

// Positions above or below the rows count as the first or last row shown. The answer may therefore
// be a header row, which the release handler does not accept as a target.
int CalendarGrid::dropRowAt(int y) const
{
    const QList<int> rs = shownRows();
    int ri = y / m_rowHeight;
    ri = std::clamp(ri, 0, int(rs.size()) - 1);
    return rs.isEmpty() ? -1 : rs[ri];
}

void CalendarGrid::mousePressEvent(QMouseEvent* event)
{
    int r, c;
    cellAt(event->position().toPoint(), &r, &c);
    // Emitted while the cell from before the click is still the current one.
    Q_EMIT mouseDown(event->button(), r, c);
    const int top = topRow(), left = leftCol();
    if (event->button() == Qt::RightButton) {
        // The right button drags the row selected before the press, wherever the press was.
        if (m_rowsMovable && dataRow(m_row)) {
            m_dragging = true;
            m_dropRow = m_row;
            viewport()->update();
        }
        return;
    }
    // A click in a fixed column selects the row and keeps the current day column, or takes the
    // first day if there is none yet.
    if (event->button() == Qt::LeftButton && r >= HeaderRows)
        setCurrentCell(r, c >= fixedCols() ? c : std::max(m_col, fixedCols()));
    // A click never scrolls the board.
    setTopRow(top);
    setLeftCol(left);
}

void CalendarGrid::mouseMoveEvent(QMouseEvent* event)
{
    int r, c;
    cellAt(event->position().toPoint(), &r, &c);
    m_mouseRow = r;
    m_mouseCol = c;
    if (m_dragging) {
        const int target = dropRowAt(int(event->position().y()));
        // Repaints only when the pointer has reached another row, not on every small move.
        if (target != m_dropRow) {
            m_dropRow = target;
            viewport()->update();
        }
    }
    Q_EMIT cellHovered(r, c);
}

void CalendarGrid::mouseReleaseEvent(QMouseEvent* event)
{
    int r, c;
    cellAt(event->position().toPoint(), &r, &c);
    const int top = topRow(), left = leftCol();
    if (m_dragging && event->button() == Qt::RightButton) {
        // The drag ends before the move, so that what moveRow sets off no longer finds one in
        // progress.
        m_dragging = false;
        const int target = dropRowAt(int(event->position().y()));
        // A header row as target leaves the order unchanged, and moveRow itself turns down a row
        // of another band.
        if (target >= HeaderRows)
            moveRow(m_row, target);
        m_dropRow = -1;
        viewport()->update();
    }
    setTopRow(top);
    setLeftCol(left);
    // Goes out after the move, but with the cell found before it, so the row number may by now
    // belong to another row.
    Q_EMIT mouseUp(event->button(), r, c);
}

void CalendarGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    int r, c;
    cellAt(event->position().toPoint(), &r, &c);
    if (r >= HeaderRows && c >= fixedCols())
        setCurrentCell(r, c);
    // Reports the current cell, not always the one under the pointer: a double click on a header
    // or fixed column gives the cell selected earlier, or -1 when there is none.
    Q_EMIT doubleClicked(m_row, m_col);
}

void CalendarGrid::keyPressEvent(QKeyEvent* event)
{
    // Without a current cell the keys start from the first data row and the leftmost shown day,
    // and the step is added to that: Down then selects the second data row, if there is one.
    int r = m_row < HeaderRows ? HeaderRows : m_row;
    int c = m_col < fixedCols() ? leftCol() : m_col;
    switch (event->key()) {
    case Qt::Key_Left: --c; break;
    case Qt::Key_Right: ++c; break;
    case Qt::Key_Up: --r; break;
    case Qt::Key_Down: ++r; break;
    case Qt::Key_PageUp: r -= verticalScrollBar()->pageStep(); break;
    case Qt::Key_PageDown: r += verticalScrollBar()->pageStep(); break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // This must precede the clamping, which needs a lower limit no greater than its upper one.
    if (rows() <= HeaderRows || cols() <= fixedCols())
        return;
    r = std::clamp(r, int(HeaderRows), rows() - 1);
    c = std::clamp(c, fixedCols(), cols() - 1);
    setCurrentCell(r, c);
    // Keep the current cell in sight.
    if (r < topRow())
        setTopRow(r);
    else if (r >= topRow() + verticalScrollBar()->pageStep())
        setTopRow(r - verticalScrollBar()->pageStep() + 1);
    // A cell beyond the right edge becomes the last whole column: with a page step of 45, day
    // index 50 scrolls to index 6, which shows 6 to 50. Rows are treated alike above.
    if (c < leftCol())
        setLeftCol(c);
    else if (c >= leftCol() + horizontalScrollBar()->pageStep())
        setLeftCol(c - horizontalScrollBar()->pageStep() + 1);
}

void CalendarGrid::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    m_mouseRow = m_mouseCol = -1;
    Q_EMIT cellHovered(-1, -1);
}

// Prints the whole span at the present cell sizes, whatever is scrolled into view, and returns the
// number of pages, or 0 when the device cannot be painted on. All pages of one band of days come
// before those of the next.
int CalendarGrid::print(QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const QList<int> fixed = visibleFixedCols();
    int fixedWidth = 0;
    for (int c : fixed)
        fixedWidth += colWidthPixels(c);
    // As many whole months across a page as fit at no less than 70% of the screen's size.
    double shrink = 1.0;
    const double fullWidth = device.width() * ScreenDpi / device.logicalDpiX();
    for (int months = CalendarSpan::Months; months > 1; --months) {
        // Months are reckoned at 31 days. With 1008 pixels across, 100 fixed and days of 20, three
        // months need 1960, a ratio of 0.51, and are refused; two need 1340, a ratio of 0.75, and
        // are taken. If not even two fit, the size stays at 1.
        const double needed = fixedWidth + months * 31.0 * m_dayWidth;
        if (fullWidth / needed >= 0.7) {
            shrink = std::min(1.0, fullWidth / needed);
            break;
        }
    }
    const double sx = device.logicalDpiX() / ScreenDpi * shrink;
    const double sy = device.logicalDpiY() / ScreenDpi * shrink;
    // From here on the coordinates are screen pixels again, so the painter can use the grid's
    // widths and heights unchanged.
    painter.scale(sx, sy);
    const int pageWidth = int(device.width() / sx);
    const int pageHeight = int(device.height() / sy);

    const int roomDays = std::max(1, (pageWidth - fixedWidth) / std::max(1, m_dayWidth));
    const int roomRows = std::max(1, pageHeight / m_rowHeight - HeaderRows);

    // Pages across: whole months while they fit, else as many days as fit.
    QList<QList<int>> across;
    QList<int> band;
    int day = 0;
    for (const CalendarSpan::Month& month : m_span.months()) {
        // With room for 62 days, months of 31 and 28 share a page and the next 31 open a new one.
        // A month longer than the room is split by the inner loop, which starts a fresh band
        // whenever one is full.
        if (!band.isEmpty() && band.size() + month.days > roomDays) {
            across << band;
            band.clear();
        }
        for (int d = 0; d < month.days; ++d, ++day) {
            if (band.size() == roomDays) {
                across << band;
                band.clear();
            }
            band << fixedCols() + day;
        }
    }
    if (!band.isEmpty())
        across << band;

    int count = 0;
    PrintedPages sheets(device);
    const QList<int> headers{0, 1, 2};
    for (const QList<int>& cols : across) {
        // Every band of days gets a page, with the header rows alone when there are no data rows.
        for (int first = HeaderRows; first < rows() || first == HeaderRows; first += roomRows) {
            QList<int> pageRows = headers;
            for (int r = first; r < std::min(rows(), first + roomRows); ++r)
                pageRows << r;
            // The number rises for each page, including those that start declines, so the result
            // counts pages that were not painted too.
            if (sheets.start(++count))
                Painter(*this, painter, false).paint(pageRows, fixed + cols);
        }
    }
    painter.end();
    return count;
}

bool CalendarGrid::printWithDialog(QPrinter& printer, Ui& ui, const QString& documentName)
{
    // Name, orientation and margins are set before the choice of printer, so that the dialog is
    // given a printer that already has them.
    printer.setDocName(documentName);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    // False here means that no printer was chosen and nothing has been printed.
    if (!ui.choosePrinter(printer))
        return false;
    return printWhole(printer, ui, [this](QPrinter& p) { return print(p); });
}
