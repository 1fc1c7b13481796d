/*
 * Builds a grid widget with fixed rows and columns out of four table views over one model: a
 * scrolling view, and three overlays that cover its top, left and corner. Rows, columns and cells
 * keep their settings in the model, and the apply and sync methods push sizes and hidden states
 * from there to the four views, so a setting is stored first and applied after. Scroll bars are
 * tied in pairs, and the selection model is shared. Merged blocks are worked out lazily from equal
 * texts, behind a dirty flag. Mouse events pass through one event filter before the views see
 * them.
 */
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QSet>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr int Indent = 16;  // pixels per outline level
constexpr int BoxSize = 9;  // the +/- box of a node

// Rounds to the nearest pixel, but a positive size never falls below 1. That matters because a
// stored size of 0 means hidden: a tiny width must not make its column vanish. Zero and negative
// input give 0, so callers that treat negative as "default" test for it first.
int toPixels(int twips)
{
    return twips <= 0 ? 0 : std::max(1, (twips + Twips / 2) / Twips);
}
} // namespace

// The scrolling view: keeps the cursor and scrolling out from under the fixed rows and columns.
class FlexGridView : public QTableView
{
public:
    explicit FlexGridView(FlexGrid* grid) : QTableView(grid), m_grid(grid) {}

    // Cells in the fixed rows or columns are left alone, since the overlays show them at any
    // scroll position. For other cells the base class brings the cell into the viewport, without
    // knowing that the overlays cover its top and left edges, so the rest is corrected here.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override
    {
        if (!index.isValid() || index.row() < m_grid->fixedRows() || index.column() < m_grid->fixedCols())
            return;
        QTableView::scrollTo(index, hint);
        // Has to be read after the base call, which may have moved the cell. With a fixed height
        // of 25 and the cell's top at 5, the bar goes back by 20 and the cell's top lands at 25,
        // just under the fixed rows. This works because the bars count in pixels.
        const QRect r = visualRect(index);
        const int fh = m_grid->fixedHeight(), fw = m_grid->fixedWidth();
        if (r.top() < fh)
            verticalScrollBar()->setValue(verticalScrollBar()->value() - (fh - r.top()));
        if (r.left() < fw)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (fw - r.left()));
    }

    // The scroll bars' ranges follow sizes changed since the last layout (columns just sized to
    // their texts), which Qt brings up to date only later.
    void layOutNow() { updateGeometries(); }

protected:
    // Lets Qt choose the target, then pushes it out of the fixed area. Home, for instance, may aim
    // at column 0; the cursor then stays in its current column if that one scrolls, or else goes
    // to the first scrolling column.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        QModelIndex next = QTableView::moveCursor(action, modifiers);
        if (!next.isValid())
            return next;
        const int fr = m_grid->fixedRows(), fc = m_grid->fixedCols();
        int r = next.row(), c = next.column();
        // The second test covers a grid whose rows are all fixed: there is no scrolling row to go
        // to, so Qt's choice stands.
        if (r < fr && fr < m_grid->rows())
            r = currentIndex().isValid() && currentIndex().row() >= fr ? currentIndex().row() : fr;
        if (c < fc && fc < m_grid->cols())
            c = currentIndex().isValid() && currentIndex().column() >= fc ? currentIndex().column() : fc;
        return model()->index(r, c);
    }

    void updateGeometries() override
    {
        // The base call comes first because the overlays copy the viewport's geometry and the
        // scroll positions, which it may change.
        QTableView::updateGeometries();
        m_grid->updateOverlays();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QTableView::resizeEvent(event);
        m_grid->updateOverlays();
    }

private:
    FlexGrid* m_grid;
};

// A view of the fixed rows or columns over the scrolling view: it scrolls only with that view.
class FlexGridOverlay : public QTableView
{
public:
    using QTableView::QTableView;
    // The overlays share the main view's selection model, so they hear of a new current cell too.
    // Doing nothing here keeps them from scrolling by themselves, which the tied scroll bars would
    // pass on to the main view.
    void scrollTo(const QModelIndex&, ScrollHint = EnsureVisible) override {}
    // As FlexGridView::layOutNow: the fixed rows' view scrolls as far as the cells under it.
    void layOutNow() { updateGeometries(); }
};

// Draws the outline column: the indent of each row's level and the +/- box of a node.
class FlexGridDelegate : public QStyledItemDelegate
{
public:
    explicit FlexGridDelegate(FlexGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // Cells outside the outline column, and those in the fixed rows, are painted as usual. Outline
    // cells are painted in two passes, so that the background and selection also cover the indent,
    // and a node gets its box on top.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != m_grid->outlineCol() || index.row() < m_grid->fixedRows()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const int indent = m_grid->outlineIndent(index.row());
        // The cell's background over its whole width, then the item beside the indent.
        QStyleOptionViewItem full(option);
        // Fills in the cell's text and state from the model. The text and check box are then taken
        // out again, as the second pass draws them at their shifted place and they would otherwise
        // appear twice.
        initStyleOption(&full, index);
        full.text.clear();
        full.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &full, painter, widget);
        QStyleOptionViewItem shifted(option);
        shifted.rect.setLeft(option.rect.left() + indent);
        QStyledItemDelegate::paint(painter, shifted, index);

        if (m_grid->isNode(index.row())) {
            const QRect box = boxRect(option.rect, m_grid->rowOutlineLevel(index.row()));
            painter->save();
            painter->setPen(option.palette.color(QPalette::Mid));
            painter->setBrush(option.palette.color(QPalette::Base));
            // A one pixel pen draws a rectangle one pixel wider and higher than its size, so the 9
            // pixel box is drawn as 8 by 8 to stay within its bounds.
            painter->drawRect(box.adjusted(0, 0, -1, -1));
            painter->setPen(option.palette.color(QPalette::Text));
            const int cy = box.center().y(), cx = box.center().x();
            // The horizontal stroke alone is the minus of an open node; the vertical stroke below
            // turns it into a plus for a collapsed one.
            painter->drawLine(box.left() + 2, cy, box.right() - 2, cy);
            if (m_grid->isCollapsed(index.row()))
                painter->drawLine(cx, box.top() + 2, cx, box.bottom() - 2);
            painter->restore();
        }
    }

    // Adds the same indent that paint uses, so a width taken from this hint leaves room for the
    // shifted text.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        if (index.column() == m_grid->outlineCol() && index.row() >= m_grid->fixedRows())
            s.rwidth() += m_grid->outlineIndent(index.row());
        return s;
    }

    // Shared by paint and FlexGrid::toggleAt, so the box that is drawn and the box that reacts to
    // the mouse stay in the same place. At level 1 it starts 16 + 3 = 19 pixels from the cell's
    // left edge, clear of the text, which a node starts at 34.
    static QRect boxRect(const QRect& cell, int level)
    {
        return QRect(cell.left() + level * Indent + 3, cell.center().y() - BoxSize / 2, BoxSize, BoxSize);
    }

private:
    FlexGrid* m_grid;
};

FlexGrid::FlexGrid(QWidget* parent) : QWidget(parent), m_model(new FlexGridModel(this))
{
    m_view = new FlexGridView(this);
    m_delegate = new FlexGridDelegate(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Focus given to the grid goes on to the scrolling view, which handles the keyboard.
    setFocusProxy(m_view);

    const int rowHeight = fontMetrics().height() + 6;
    // Settings that the four views must have in common. If sizes, wrapping or scroll mode
    // differed, the cells of an overlay would no longer line up with those beneath it.
    auto setUp = [&](QTableView* v) {
        v->setModel(m_model);
        v->setItemDelegate(m_delegate);
        v->horizontalHeader()->hide();
        v->verticalHeader()->hide();
        // Without a minimum of 0, Qt would widen narrow columns to the style's own minimum section
        // size.
        v->horizontalHeader()->setMinimumSectionSize(0);
        v->verticalHeader()->setMinimumSectionSize(0);
        v->verticalHeader()->setDefaultSectionSize(rowHeight);
        v->horizontalHeader()->setDefaultSectionSize(64);
        // Scrolling by pixel is required and not just smoother: scrollTo, setTopRow and the tied
        // scroll bars all do their sums on bar values as pixels.
        v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setWordWrap(false);
        // Item views receive their mouse events on the viewport, so the filter goes there and not
        // on the view. Mouse tracking makes moves arrive without a pressed button, which keeps
        // m_mouseRow and m_mouseCol up to date.
        v->viewport()->installEventFilter(this);
        v->viewport()->setMouseTracking(true);
    };
    setUp(m_view);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ContiguousSelection);

    auto overlay = [&]() {
        auto* v = new FlexGridOverlay(m_view);
        setUp(v);
        v->setAutoScroll(false);
        // Must come after setUp: setModel gives a view a selection model of its own, and this
        // replaces it with the shared one. Both have to belong to the same model.
        v->setSelectionModel(m_view->selectionModel());
        v->setSelectionBehavior(m_view->selectionBehavior());
        v->setSelectionMode(m_view->selectionMode());
        // Keeps the keyboard with the scrolling view, whose moveCursor knows about the fixed
        // cells.
        v->setFocusPolicy(Qt::NoFocus);
        v->setFrameShape(QFrame::NoFrame);
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->hide();
        return v;
    };
    m_top = overlay();
    m_left = overlay();
    m_corner = overlay();
    m_view->viewport()->stackUnder(m_top);

    // The fixed rows follow the columns' scrolling, the fixed columns the rows'.
    auto follow = [](QScrollBar* from, QScrollBar* to) {
        QObject::connect(from, &QScrollBar::valueChanged, to, [to](int v) {
            if (to->value() != v)
                to->setValue(v);
        });
    };
    // The bars are tied both ways, so that scrolling over the fixed cells moves the main view as
    // well. The test for an equal value ends the exchange.
    follow(m_view->horizontalScrollBar(), m_top->horizontalScrollBar());
    follow(m_top->horizontalScrollBar(), m_view->horizontalScrollBar());
    follow(m_view->verticalScrollBar(), m_left->verticalScrollBar());
    follow(m_left->verticalScrollBar(), m_view->verticalScrollBar());

    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { Q_EMIT rowColChanged(current.isValid() ? current.row() : -1,
                                                                      current.isValid() ? current.column() : -1); });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FlexGrid::selectionChanged);
    connect(m_model, &FlexGridModel::cellEdited, this, &FlexGrid::cellEdited);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &FlexGrid::markMergeDirty);
    // A new row may land under a collapsed node, and a removed one may have been the node that
    // folded others, so folding is worked out again. Without nodes this pass over the rows is
    // skipped.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this]() {
        if (m_hasNodes)
            syncRowVisibility();
        markMergeDirty();
    });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this]() {
        if (m_hasNodes)
            syncRowVisibility();
        markMergeDirty();
    });
    // Heights and hidden flags belong to the model's rows, while the views keep theirs by
    // position. When rows change places, both are applied again for the whole grid.
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this]() {
        for (int r = 0; r < rows(); ++r)
            applyRow(r);
        syncRowVisibility();
        markMergeDirty();
    });
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int c = first; c <= last; ++c)
            applyColumn(c);
        markMergeDirty();
    });
}

FlexGrid::~FlexGrid() = default;

// Sizes, hidden states and spans must go through here: a view that is left out drifts out of line
// with the others. The four views have to exist, so this cannot be used before the constructor has
// made the overlays.
void FlexGrid::forEachView(const std::function<void(QTableView*)>& fn) const
{
    fn(m_view);
    fn(m_top);
    fn(m_left);
    fn(m_corner);
}

QTableView* FlexGrid::view() const
{
    return m_view;
}

// ---- structure ----

void FlexGrid::setRows(int n)
{
    m_model->setRows(n);
    updateOverlays();
}

void FlexGrid::setCols(int n)
{
    m_model->setCols(n);
    // An outline column that has been cut off is switched off, and does not come back if columns
    // are added later.
    if (m_outlineCol >= cols())
        m_outlineCol = -1;
    updateOverlays();
}

void FlexGrid::setFixedRows(int n)
{
    // The border between fixed and scrolling rows moves, and merged blocks may not cross it, so
    // the blocks need working out again as well.
    m_model->setFixedRows(n);
    markMergeDirty();
    updateOverlays();
}

void FlexGrid::setFixedCols(int n)
{
    m_model->setFixedCols(n);
    markMergeDirty();
    updateOverlays();
}

void FlexGrid::clear()
{
    // Each cell is replaced by a fresh one, so its colours, bold, alignment and tooltip go too.
    // Settings kept per row or per column are not part of a cell and are not addressed here.
    m_model->changeCells(0, 0, rows() - 1, cols() - 1, [](FlexGridModel::Cell& c) { c = FlexGridModel::Cell(); });
}

// Calls do not nest: a single call with true turns painting on again, however many calls with
// false came before. Overlay geometry is brought up to date at that point, followed by a repaint
// of the four viewports.
void FlexGrid::setRedraw(bool on)
{
    forEachView([on](QTableView* v) { v->setUpdatesEnabled(on); });
    if (on) {
        updateOverlays();
        forEachView([](QTableView* v) { v->viewport()->update(); });
    }
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    m_model->setText(row, col, text);
}

int FlexGrid::addItem(const QString& tabbedText, int at)
{
    return m_model->insertRowText(at, tabbedText);
}

int FlexGrid::addRow(const QStringList& cells, int at)
{
    const int row = m_model->insertRowText(at, QString());
    // Texts beyond the last column are dropped. A shorter list leaves the remaining cells as they
    // were inserted.
    for (int c = 0; c < cells.size() && c < cols(); ++c)
        m_model->setText(row, c, cells.at(c));
    return row;
}

int FlexGrid::addRows(const QList<QStringList>& rows)
{
    return m_model->appendRowTexts(rows);
}

void FlexGrid::fill(const QStringList& headers, const QList<QStringList>& rows, const QList<QVariant>& keys)
{
    setRedraw(false);
    m_model->resetRows(headers, rows);
    // Cleared by hand because no rows are nodes after the refill; the next setIsNode sets it
    // again.
    m_hasNodes = false;
    // Row 0 holds the headers, so key i belongs to row i + 1. In a grid of 3 rows, keys 0 and 1 go
    // to rows 1 and 2, and a third key would be ignored.
    for (int i = 0; i < keys.size() && i + 1 < this->rows(); ++i)
        m_model->rowInfo(i + 1).data = keys.at(i);
    // The reset gave the views fresh sections: every column is laid out again, the shown ones
    // sized to their texts.
    sizeColumns(0, cols() - 1, true);
    markMergeDirty();
    setRedraw(true);
}

void FlexGrid::removeItem(int row)
{
    m_model->removeRowAt(row);
    updateOverlays();
}

QString FlexGrid::rowText(int row) const
{
    QStringList cells;
    for (int c = 0; c < cols(); ++c)
        cells << textMatrix(row, c);
    return cells.join(QLatin1Char('\t'));
}

// ---- cell formatting ----

QColor FlexGrid::colorFromBgr(quint32 bgr)
{
    // The top bit marks a system colour, whose index is in the low byte: 0x8000000F gives the
    // palette's button colour, and an index not listed gives the window colour. Otherwise red is
    // in the lowest byte, so 0x0000FF is pure red.
    if (bgr & 0x80000000u) {
        // A system colour by its index.
        const QPalette p = QGuiApplication::palette();
        switch (bgr & 0xFFu) {
        case 0x05: return p.color(QPalette::Base);            // window background
        case 0x08: return p.color(QPalette::Text);            // window text
        case 0x0D: return p.color(QPalette::Highlight);
        case 0x0E: return p.color(QPalette::HighlightedText);
        case 0x0F: return p.color(QPalette::Button);          // button face
        case 0x10: return p.color(QPalette::Dark);            // button shadow
        case 0x11: return p.color(QPalette::Disabled, QPalette::Text);
        case 0x12: return p.color(QPalette::ButtonText);
        case 0x14: return p.color(QPalette::Light);           // button highlight
        case 0x18: return p.color(QPalette::ToolTipBase);
        default: return p.color(QPalette::Window);
        }
    }
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

quint32 FlexGrid::bgrFromColor(const QColor& color)
{
    // Puts red in the lowest byte and drops alpha: red 255, green 128, blue 0 gives 0x0080FF. A
    // colour that came from a system index comes back as plain RGB, not as the index.
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

void FlexGrid::setCellBackColor(int row1, int col1, int row2, int col2, quint32 bgr)
{
    // Resolved once for the whole range. A system colour is thus stored as it looks now, and does
    // not follow a later change of palette.
    const QColor c = colorFromBgr(bgr);
    m_model->changeCells(row1, col1, row2, col2, [&](FlexGridModel::Cell& cell) { cell.back = c; });
}

void FlexGrid::setCellForeColor(int row1, int col1, int row2, int col2, quint32 bgr)
{
    const QColor c = colorFromBgr(bgr);
    m_model->changeCells(row1, col1, row2, col2, [&](FlexGridModel::Cell& cell) { cell.fore = c; });
}

void FlexGrid::resetCellColors(int row1, int col1, int row2, int col2)
{
    m_model->changeCells(row1, col1, row2, col2, [](FlexGridModel::Cell& cell) {
        // An invalid QColor stands for "no colour of its own".
        cell.back = QColor();
        cell.fore = QColor();
    });
}

QColor FlexGrid::cellBackColor(int row, int col) const
{
    // The result is invalid both when the model has no cell to show here and when the cell has no
    // colour of its own, so callers cannot tell the two apart.
    const auto* c = m_model->look(row, col);
    return c ? c->back : QColor();
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    const auto* c = m_model->look(row, col);
    return c ? c->fore : QColor();
}

void FlexGrid::setCellBold(int row1, int col1, int row2, int col2, bool bold)
{
    m_model->changeCells(row1, col1, row2, col2, [&](FlexGridModel::Cell& cell) { cell.bold = bold; });
}

bool FlexGrid::cellBold(int row, int col) const
{
    return m_model->isBold(row, col);
}

void FlexGrid::setCellAlignment(int row, int col, Qt::Alignment align)
{
    m_model->changeCells(row, col, row, col, [&](FlexGridModel::Cell& cell) { cell.align = align; });
}

void FlexGrid::setCellToolTip(int row, int col, const QString& tip)
{
    m_model->changeCells(row, col, row, col, [&](FlexGridModel::Cell& cell) { cell.toolTip = tip; });
}

// ---- columns ----

void FlexGrid::applyColumn(int col)
{
    if (col < 0 || col >= cols())
        return;
    const auto& info = m_model->colInfo(col);
    // A stored width has three meanings: negative is the default width, 0 is hidden, and anything
    // above is in pixels. Hidden columns get no width here; theirs is applied when they are shown
    // again.
    const bool hidden = info.hidden || info.width == 0;
    forEachView([&](QTableView* v) {
        v->setColumnHidden(col, hidden);
        if (!hidden)
            v->setColumnWidth(col, info.width > 0 ? info.width : v->horizontalHeader()->defaultSectionSize());
    });
}

void FlexGrid::setColHidden(int col, bool hidden)
{
    if (col < 0 || col >= cols())
        return;
    // Stored before applyColumn, which reads it back. Clearing the flag does not show a column
    // whose width is 0; that takes a new width.
    m_model->colInfo(col).hidden = hidden;
    applyColumn(col);
    markMergeDirty();
    updateOverlays();
}

bool FlexGrid::colHidden(int col) const
{
    if (col < 0 || col >= cols())
        return false;
    const auto& info = m_model->colInfo(col);
    return info.hidden || info.width == 0;
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= cols())
        return;
    // A negative width is stored as -1 for the default, and 0 hides the column.
    m_model->colInfo(col).width = twips < 0 ? -1 : toPixels(twips);
    applyColumn(col);
    updateOverlays();
}

int FlexGrid::colWidth(int col) const
{
    if (col < 0 || col >= cols())
        return 0;
    // Converted back from whole pixels, so the result can differ from the twips that were set. A
    // column hidden by its flag still reports its stored width.
    const int px = m_model->colInfo(col).width;
    return (px >= 0 ? px : m_view->horizontalHeader()->defaultSectionSize()) * Twips;
}

void FlexGrid::setColFormat(int col, const QString& format)
{
    if (col < 0 || col >= cols())
        return;
    m_model->colInfo(col).format = format;
    m_model->refreshColumn(col);
}

QString FlexGrid::colFormat(int col) const
{
    return col >= 0 && col < cols() ? m_model->colInfo(col).format : QString();
}

void FlexGrid::setColAlignment(int col, Qt::Alignment align)
{
    if (col < 0 || col >= cols())
        return;
    m_model->colInfo(col).align = align;
    m_model->refreshColumn(col);
}

void FlexGrid::setFixedAlignment(int col, Qt::Alignment align)
{
    if (col < 0 || col >= cols())
        return;
    m_model->colInfo(col).fixedAlign = align;
    m_model->refreshColumn(col);
}

void FlexGrid::centreColumns(const QList<int>& leftColumns)
{
    for (int col = 0; col < cols(); ++col) {
        m_model->colInfo(col).align = leftColumns.contains(col) ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter;
        m_model->colInfo(col).fixedAlign = Qt::AlignCenter;
        m_model->refreshColumn(col);
    }
}

void FlexGrid::setEditable(bool on)
{
    // The model's flag and the views' triggers are switched together; the triggers decide which
    // actions ask for an editor at all.
    m_model->setEditable(on);
    forEachView([on](QTableView* v) {
        v->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::AnyKeyPressed
                              : QAbstractItemView::NoEditTriggers);
    });
}

void FlexGrid::setColEditable(int col, bool on)
{
    if (col >= 0 && col < cols())
        m_model->colInfo(col).editable = on;
}

void FlexGrid::setColCheckBox(int col, bool on)
{
    if (col < 0 || col >= cols())
        return;
    m_model->colInfo(col).checkBox = on;
    m_model->refreshColumn(col);
}

void FlexGrid::setColData(int col, const QVariant& data)
{
    if (col >= 0 && col < cols())
        m_model->colInfo(col).data = data;
}

QVariant FlexGrid::colData(int col) const
{
    return col >= 0 && col < cols() ? m_model->colInfo(col).data : QVariant();
}

void FlexGrid::autoSize(int col1, int col2)
{
    // A negative col2 means col1 alone. Hidden columns are measured too: one hidden by a width of
    // 0 gets a real width and appears, while one hidden by its flag stays hidden.
    sizeColumns(col1, col2 < 0 ? col1 : col2, false);
}

// Works in two steps: one pass down the rows gives each visible text a cheap upper bound, then
// each column lays out just the texts whose bound could still matter. The outline column is the
// exception and is measured row by row, as its width also depends on each row's indent.
void FlexGrid::sizeColumns(int col1, int col2, bool shownOnly)
{
    const QFontMetrics plain(font());
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    // The texts are laid out widest bound first, and the rest are left once their bound cannot
    // pass the widest found by more than 3 pixels of the 10 the cell leaves beside its text (so a
    // thousand names of one shape are not each laid out). A text of Latin letters is bounded by
    // the sum of its characters' advances as the font gives them, in fractions of a pixel, rounded
    // up (kerning only narrows it; the text's width is its own sum rounded), read from a table
    // filled as characters come;
    // any other text (marks, scripts that join, controls) by its length in the font's widest
    // character.
    const QFontMetricsF plainF(font());
    const QFontMetricsF boldF(boldFont);
    const int widestChar = std::max(plain.maxWidth(), bold.maxWidth());
    // One table for plain and one for bold, indexed by character code; -1 marks an advance not
    // measured yet.
    std::vector<qreal> advance[2] = {std::vector<qreal>(0x0300, -1), std::vector<qreal>(0x0300, -1)};
    auto bound = [&](const QString& text, bool isBold) -> qint64 {
        std::vector<qreal>& table = advance[isBold ? 1 : 0];
        qreal sum = 0;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            // Gives up on the sum and returns the coarse bound for the whole text: 5 characters in
            // a font whose widest is 20 pixels give 100. It may be far too large but not too
            // small, which costs at most an extra layout.
            if (u >= table.size() || u < 0x20)
                return qint64(text.size()) * widestChar;
            qreal& a = table[u];
            if (a < 0)
                a = (isBold ? boldF : plainF).horizontalAdvance(ch);
            sum += a;
        }
        return qint64(std::ceil(sum));
    };

    const int first = std::max(0, col1);
    const int last = std::min(col2, cols() - 1);
    const int rowCount = rows();
    // The bounds of the shown texts of the columns measured (-1 for a row not shown), column
    // after column, gathered in one pass down the rows: a row's texts lie together in memory,
    // and reading one column at a time down 100,000 rows would fetch each row again for every
    // column. A formatted column shows few distinct values among many rows (dates, amounts):
    // each stored text is formatted and bounded once.
    const size_t span = last >= first ? size_t(last - first + 1) : 0;
    // Stored column after column at (column - first) * rowCount + row. With first 2 and 100 rows,
    // row 7 of column 3 is at 107. A whole column can then be scanned through one pointer.
    std::vector<qint64> bounds(span * size_t(rowCount), -1);
    std::vector<QHash<QString, qint64>> formattedBounds(span);
    std::vector<int> columns;
    for (int c = first; c <= last; ++c)
        if (c != m_outlineCol && !(shownOnly && colHidden(c)))
            columns.push_back(c);
    std::vector<char> formatted(span);
    for (int c : columns)
        formatted[size_t(c - first)] = !m_model->colInfo(c).format.isEmpty();
    if (!columns.empty()) {
        for (int r = 0; r < rowCount; ++r) {
            if (!rowVisible(r))
                continue;
            for (int c : columns) {
                const size_t at = size_t(c - first);
                const bool isBold = m_model->isBold(r, c);
                qint64 b;
                // The cache is keyed by the stored text alone, so it takes only cells for which
                // that decides the bound. Bold cells have wider letters, and fixed rows are
                // headers rather than formatted values; both are bounded one by one below.
                if (formatted[at] && !isBold && r >= fixedRows()) {
                    const QString& text = m_model->textAt(r, c);
                    auto found = formattedBounds[at].find(text);
                    if (found == formattedBounds[at].end())
                        found = formattedBounds[at].insert(text, bound(m_model->displayText(r, c), false));
                    b = *found;
                } else if (!formatted[at]) {
                    b = bound(m_model->textAt(r, c), isBold);
                } else {
                    b = bound(m_model->displayText(r, c), isBold);
                }
                bounds[at * size_t(rowCount) + size_t(r)] = b;
            }
        }
    }

    std::vector<std::pair<qint64, int>> byBound;   // (bound, row)
    for (int c = first; c <= last; ++c) {
        // A hidden column is not measured, but its hidden state is still applied, since the views
        // may have fresh sections after a reset.
        if (shownOnly && colHidden(c)) {
            applyColumn(c);
            continue;
        }
        int width = 0;
        if (c == m_outlineCol) {
            for (int r = 0; r < rowCount; ++r) {
                if (!rowVisible(r))
                    continue;
                int w = (m_model->isBold(r, c) ? bold : plain).horizontalAdvance(m_model->displayText(r, c)) + 10;
                if (r >= fixedRows())
                    w += outlineIndent(r);
                width = std::max(width, w);
            }
        } else {
            const qint64* colBounds = bounds.data() + size_t(c - first) * size_t(rowCount);
            // The widest bound's text first; then only the texts that could still pass it, widest
            // bound first (a few of many rows).
            QSet<QString> laidOut[2];
            int widest = -1;
            // Finds the first row with the largest bound. Laying out its text gives a real width
            // early, which rules out most other rows before any sorting is done.
            for (int r = 0; r < rowCount; ++r)
                if (colBounds[r] >= 0 && (widest < 0 || colBounds[r] > colBounds[widest]))
                    widest = r;
            if (widest >= 0) {
                const bool isBold = m_model->isBold(widest, c);
                const QString text = m_model->displayText(widest, c);
                laidOut[isBold ? 1 : 0].insert(text);
                width = std::max(width, (isBold ? bold : plain).horizontalAdvance(text) + 10);
            }
            byBound.clear();
            for (int r = 0; r < rowCount; ++r)
                if (colBounds[r] >= 0 && colBounds[r] + 10 > width + 3)
                    byBound.emplace_back(colBounds[r], r);
            std::sort(byBound.begin(), byBound.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
            for (const auto& [b, r] : byBound) {
                // The width may have grown since the list was made. Bounds run downwards, so once
                // one fails the rest fail too.
                if (b + 10 <= width + 3)
                    break;
                const bool isBold = m_model->isBold(r, c);
                const QString text = m_model->displayText(r, c);
                // Kept apart for bold and plain, as the same text has a different width in each.
                if (laidOut[isBold ? 1 : 0].contains(text))
                    continue;
                laidOut[isBold ? 1 : 0].insert(text);
                width = std::max(width, (isBold ? bold : plain).horizontalAdvance(text) + 10);
            }
        }
        if (m_model->colInfo(c).checkBox)
            width = std::max(width, 24);
        // The minimum of 8 keeps an empty column visible; a width of 0 would hide it.
        m_model->colInfo(c).width = std::max(width, 8);
        applyColumn(c);
    }
    updateOverlays();
}

// ---- rows ----

void FlexGrid::applyRow(int row)
{
    // Does no range check, so the caller must pass a valid row. A negative height means the
    // default and leaves the views' rows as they are; setRowHeight restores the default size
    // itself.
    const auto& info = m_model->rowInfo(row);
    if (info.height >= 0)
        forEachView([&](QTableView* v) { v->setRowHeight(row, info.height); });
}

void FlexGrid::syncRowVisibility()
{
    // Brings the folded flags up to date from the nodes first; the loop below reads them. A row is
    // hidden for any of three reasons: its own flag, a collapsed node above it, or a height of 0.
    m_model->computeFolding();
    for (int r = 0; r < rows(); ++r) {
        const auto& info = m_model->rowInfo(r);
        const bool hide = info.hidden || info.folded || info.height == 0;
        forEachView([&](QTableView* v) {
            // Compared first, because setting a row's hidden state makes the header do work, and
            // in a large grid most rows usually keep theirs.
            if (v->isRowHidden(r) != hide)
                v->setRowHidden(r, hide);
        });
    }
    updateOverlays();
}

void FlexGrid::setRowHidden(int row, bool hidden)
{
    if (row < 0 || row >= rows())
        return;
    m_model->rowInfo(row).hidden = hidden;
    // A row that is shown again inside a collapsed node stays out of sight through its folded
    // flag, and appears once the node is opened.
    forEachView([&](QTableView* v) { v->setRowHidden(row, hidden || m_model->rowInfo(row).folded); });
    updateOverlays();
}

bool FlexGrid::rowHidden(int row) const
{
    // Reports the row's own flag alone; rowVisible also takes folding and a height of 0 into
    // account.
    return row >= 0 && row < rows() && m_model->rowInfo(row).hidden;
}

bool FlexGrid::rowVisible(int row) const
{
    if (row < 0 || row >= rows())
        return false;
    const auto& info = m_model->rowInfo(row);
    return !info.hidden && !info.folded && info.height != 0;
}

void FlexGrid::setRowHeight(int row, int twips)
{
    if (row < 0 || row >= rows())
        return;
    const int px = twips < 0 ? -1 : toPixels(twips);
    m_model->rowInfo(row).height = px;
    // applyRow skips negative heights, so the default size is set here. A height of 0 is not set
    // as a size at all: syncRowVisibility hides the row instead.
    if (px < 0)
        forEachView([&](QTableView* v) { v->setRowHeight(row, v->verticalHeader()->defaultSectionSize()); });
    else if (px > 0)
        applyRow(row);
    syncRowVisibility();
}

int FlexGrid::rowHeight(int row) const
{
    if (row < 0 || row >= rows())
        return 0;
    const int px = m_model->rowInfo(row).height;
    return (px >= 0 ? px : m_view->verticalHeader()->defaultSectionSize()) * Twips;
}

void FlexGrid::setRowData(int row, const QVariant& data)
{
    if (row >= 0 && row < rows())
        m_model->rowInfo(row).data = data;
}

QVariant FlexGrid::rowData(int row) const
{
    return row >= 0 && row < rows() ? m_model->rowInfo(row).data : QVariant();
}

// ---- current cell and selection ----

int FlexGrid::row() const
{
    const QModelIndex i = m_view->selectionModel()->currentIndex();
    return i.isValid() ? i.row() : -1;
}

int FlexGrid::col() const
{
    const QModelIndex i = m_view->selectionModel()->currentIndex();
    return i.isValid() ? i.column() : -1;
}

void FlexGrid::setRow(int r)
{
    // A row out of range, such as -1, clears the selection, whereas setCol ignores a column out of
    // range.
    if (r < 0 || r >= rows()) {
        clearSelection();
        return;
    }
    int c = col();
    // Keeps the current column if it scrolls, or else takes the first scrolling one. The min
    // covers a grid with nothing but fixed columns; with no columns at all it gives -1, which
    // select turns away.
    if (c < fixedCols() || c >= cols())
        c = std::min(fixedCols(), cols() - 1);
    select(r, c);
}

void FlexGrid::setCol(int c)
{
    if (c < 0 || c >= cols())
        return;
    int r = row();
    if (r < 0)
        r = std::min(fixedRows(), rows() - 1);
    select(r, c);
}

// The first corner becomes the current cell, even if it lies below or right of the second:
// select(5, 1, 2, 1) selects rows 2 to 5 with row 5 current. A negative second corner repeats the
// first, and nothing happens if either corner is outside the grid.
void FlexGrid::select(int row1, int col1, int row2, int col2)
{
    if (row2 < 0)
        row2 = row1;
    if (col2 < 0)
        col2 = col1;
    if (!m_model->valid(row1, col1) || !m_model->valid(row2, col2))
        return;
    QItemSelectionModel* sm = m_view->selectionModel();
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (m_selectionMode != SelectionMode::Free)
        flags |= QItemSelectionModel::Rows;
    const QItemSelection range(m_model->index(std::min(row1, row2), std::min(col1, col2)),
                               m_model->index(std::max(row1, row2), std::max(col1, col2)));
    // The current cell moves without touching the selection, which is then replaced in one step.
    // Listeners to rowColChanged therefore still find the old selection.
    sm->setCurrentIndex(m_model->index(row1, col1), QItemSelectionModel::NoUpdate);
    sm->select(range, flags);
}

void FlexGrid::clearSelection()
{
    // Drops the current cell as well as the selection, so row() and col() give -1 afterwards.
    m_view->selectionModel()->clear();
}

QList<int> FlexGrid::selectedRows() const
{
    QList<int> out;
    // A row counts as soon as one of its cells is selected; the same row turns up once per
    // selected cell, hence the test for duplicates.
    for (const QModelIndex& i : m_view->selectionModel()->selectedIndexes())
        if (!out.contains(i.row()))
            out.append(i.row());
    std::sort(out.begin(), out.end());
    return out;
}

int FlexGrid::rowSel() const
{
    const int current = row();
    int far = current;
    // Picks the selected row farthest from the current one, that is, the other end of the block:
    // with rows 2 to 5 selected and 5 current it is 2. At equal distance the upper row wins.
    // Without a current row it ends on the last selected row, or -1 if there is none.
    for (int r : selectedRows())
        if (current < 0 || std::abs(r - current) > std::abs(far - current))
            far = r;
    return far;
}

void FlexGrid::setSelectionMode(SelectionMode mode)
{
    m_selectionMode = mode;
    // The overlays need the same mode, as a view applies its own settings when the mouse acts on
    // the shared selection.
    forEachView([mode](QTableView* v) {
        switch (mode) {
        case SelectionMode::Free:
            v->setSelectionBehavior(QAbstractItemView::SelectItems);
            v->setSelectionMode(QAbstractItemView::ContiguousSelection);
            break;
        case SelectionMode::ByRow:
            v->setSelectionBehavior(QAbstractItemView::SelectRows);
            v->setSelectionMode(QAbstractItemView::ContiguousSelection);
            break;
        case SelectionMode::ListBox:
            v->setSelectionBehavior(QAbstractItemView::SelectRows);
            v->setSelectionMode(QAbstractItemView::ExtendedSelection);
            break;
        }
    });
}

int FlexGrid::topRow() const
{
    // Looks just below the fixed rows, because the rows above that point are covered by the
    // overlay. If no row is there, the first scrolling row is the answer.
    const int r = m_view->rowAt(fixedHeight() + 1);
    return r >= 0 ? r : fixedRows();
}

void FlexGrid::setTopRow(int r)
{
    if (r < fixedRows() || r >= rows())
        return;
    QScrollBar* bar = m_view->verticalScrollBar();
    // The position in the viewport plus the scroll value gives the row's place in the whole
    // content. A row at 500 under a fixed height of 25 needs a bar value of 475; near the end the
    // bar's range may stop it earlier.
    const int y = m_view->rowViewportPosition(r) + bar->value();
    bar->setValue(y - fixedHeight());
}

void FlexGrid::showCell(int r, int c)
{
    if (!m_model->valid(r, c))
        return;
    m_view->layOutNow();
    // The overlays' ranges must be current too. A bar that is too short would stop at its maximum,
    // and the tie between the bars would pull the main view back to that value.
    for (QTableView* overlay : {m_top, m_left, m_corner})
        if (overlay)
            static_cast<FlexGridOverlay*>(overlay)->layOutNow();
    m_view->scrollTo(m_model->index(r, c));
}

int FlexGrid::fixedHeight() const
{
    int h = 0;
    // Uses the sizes the view really has, not those stored in the model, so default heights and
    // hidden rows come out right.
    for (int r = 0; r < fixedRows(); ++r)
        if (!m_view->isRowHidden(r))
            h += m_view->rowHeight(r);
    return h;
}

int FlexGrid::fixedWidth() const
{
    int w = 0;
    for (int c = 0; c < fixedCols(); ++c)
        if (!m_view->isColumnHidden(c))
            w += m_view->columnWidth(c);
    return w;
}

void FlexGrid::updateOverlays()
{
    // The scrolling view calls this from its own layout and resize handling, which can happen
    // before the constructor has made the overlays.
    if (!m_top)
        return;
    // Given in the scrolling view's coordinates, which fit because the overlays are its children.
    // The sizes are limited to the viewport, so that fixed cells larger than the widget do not
    // cover its scroll bars.
    const QRect vp = m_view->viewport()->geometry();
    const int fh = std::min(fixedHeight(), vp.height());
    const int fw = std::min(fixedWidth(), vp.width());
    m_top->setGeometry(vp.x(), vp.y(), vp.width(), fh);
    m_left->setGeometry(vp.x(), vp.y(), fw, vp.height());
    m_corner->setGeometry(vp.x(), vp.y(), fw, fh);
    m_top->setVisible(fh > 0);
    m_left->setVisible(fw > 0);
    m_corner->setVisible(fh > 0 && fw > 0);
    // The top and left overlays both reach into the corner, so the corner has to lie above them.
    m_corner->raise();
    // Each overlay follows the main view in one direction and is held at 0 in the other, where it
    // must keep showing the fixed cells.
    m_top->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->value());
    m_top->verticalScrollBar()->setValue(0);
    m_left->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value());
    m_left->horizontalScrollBar()->setValue(0);
    m_corner->horizontalScrollBar()->setValue(0);
    m_corner->verticalScrollBar()->setValue(0);
}

QAbstractItemView* FlexGrid::viewFor(int r, int c) const
{
    const bool fr = r < fixedRows(), fc = c < fixedCols();
    if (fr && fc)
        return m_corner;
    if (fr)
        return m_top;
    if (fc)
        return m_left;
    return m_view;
}

QRect FlexGrid::cellRect(int r, int c) const
{
    if (!m_model->valid(r, c))
        return QRect();
    // Asks the view that shows the cell, since the main view may have scrolled a fixed cell away.
    // The overlays have no frame or headers and start at the viewport's corner, so the result is
    // in the scrolling viewport's coordinates whichever view gives it.
    return viewFor(r, c)->visualRect(m_model->index(r, c));
}

// ---- sorting ----

void FlexGrid::sort(int col, Qt::SortOrder order, SortKind kind)
{
    sortRows(fixedRows(), rows() - 1, col, order, kind);
}

void FlexGrid::sortRows(int fromRow, int toRow, int col, Qt::SortOrder order, SortKind kind)
{
    m_model->sortRows(fromRow, toRow, col, order == Qt::AscendingOrder, kind);
    // Remembered for any sort, not just those from a header click. The next click on the same
    // header then turns the order round, even if the last sort came from code.
    m_lastSortCol = col;
    m_lastSortAscending = order == Qt::AscendingOrder;
}

// ---- outline ----

void FlexGrid::setOutlineCol(int col)
{
    m_outlineCol = col >= 0 && col < cols() ? col : -1;
    forEachView([](QTableView* v) { v->viewport()->update(); });
}

int FlexGrid::outlineIndent(int r) const
{
    if (r < fixedRows() || r >= rows())
        return 0;
    // A node leaves room for its box: at level 1 its text starts at 16 + 16 + 2 = 34. Other rows
    // are indented by their display level, so level 2 gives 36 and level 0 none.
    if (m_model->rowInfo(r).node)
        return m_model->rowInfo(r).level * Indent + Indent + 2;
    const int level = m_model->displayLevel(r);
    return level > 0 ? level * Indent + 4 : 0;
}

void FlexGrid::setIsNode(int r, bool node, int level)
{
    if (r < 0 || r >= rows())
        return;
    auto& info = m_model->rowInfo(r);
    info.node = node;
    // A row that stops being a node loses its level and its collapsed state, so nothing stays
    // folded under it.
    info.level = node ? std::max(0, level) : 0;
    if (!node)
        info.collapsed = false;
    // Stays set even when the last node goes; until the next fill this merely costs a needless
    // pass when rows come or go.
    m_hasNodes = m_hasNodes || node;
    syncRowVisibility();
    forEachView([](QTableView* v) { v->viewport()->update(); });
}

bool FlexGrid::isNode(int r) const
{
    return r >= 0 && r < rows() && m_model->rowInfo(r).node;
}

int FlexGrid::rowOutlineLevel(int r) const
{
    return r >= 0 && r < rows() ? m_model->rowInfo(r).level : 0;
}

void FlexGrid::setCollapsed(int r, bool collapsed)
{
    // Rows that are not nodes, and nodes already in the wanted state, are passed over without a
    // signal, so nodeToggled reports real changes.
    if (!isNode(r) || m_model->rowInfo(r).collapsed == collapsed)
        return;
    m_model->rowInfo(r).collapsed = collapsed;
    syncRowVisibility();
    m_model->changeCells(r, 0, r, cols() - 1, [](FlexGridModel::Cell&) {});
    Q_EMIT nodeToggled(r, collapsed);
}

bool FlexGrid::isCollapsed(int r) const
{
    return isNode(r) && m_model->rowInfo(r).collapsed;
}

void FlexGrid::outline(int level)
{
    // Collapses the nodes at the given level and deeper and opens the others: outline(1) opens
    // level 0 and collapses 1, 2 and so on, while a negative level opens every node. Unlike
    // setCollapsed, this does not emit nodeToggled.
    for (int r = fixedRows(); r < rows(); ++r) {
        auto& info = m_model->rowInfo(r);
        if (info.node)
            info.collapsed = level >= 0 && info.level >= level;
    }
    syncRowVisibility();
    forEachView([](QTableView* v) { v->viewport()->update(); });
}

bool FlexGrid::toggleAt(QAbstractItemView* v, const QPoint& pos, int r, int c)
{
    if (c != m_outlineCol || !isNode(r))
        return false;
    const QRect cell = v->visualRect(m_model->index(r, c));
    // Takes 2 pixels around the box as well, so the 9 pixel box can be hit on 13. The position
    // must be in the viewport coordinates of the view passed in, as the cell's rectangle is.
    if (!FlexGridDelegate::boxRect(cell, rowOutlineLevel(r)).adjusted(-2, -2, 2, 2).contains(pos))
        return false;
    setCollapsed(r, !isCollapsed(r));
    return true;
}

// ---- merging ----

void FlexGrid::setMergeCells(bool on)
{
    m_mergeCells = on;
    m_mergeDirty = true;
    // Done at once rather than queued. When merging is switched off, this call still has to run,
    // because it removes the old spans before it stops.
    updateMerges();
}

void FlexGrid::setMergeRow(int r, bool on)
{
    if (r >= 0 && r < rows()) {
        m_model->rowInfo(r).merge = on;
        markMergeDirty();
    }
}

void FlexGrid::setMergeCol(int c, bool on)
{
    if (c >= 0 && c < cols()) {
        m_model->colInfo(c).merge = on;
        markMergeDirty();
    }
}

void FlexGrid::markMergeDirty()
{
    // With merging off and no blocks left over, no text change can matter, which spares ordinary
    // grids the work.
    if (!m_mergeCells && m_merged.isEmpty())
        return;
    m_mergeDirty = true;
    // However many cells change before the event loop runs again, the blocks are rebuilt once.
    if (!m_mergeScheduled) {
        m_mergeScheduled = true;
        QMetaObject::invokeMethod(this, [this]() {
            m_mergeScheduled = false;
            // mergedRanges may have rebuilt the blocks in the meantime, and then there is nothing
            // left to do.
            if (m_mergeDirty)
                updateMerges();
        }, Qt::QueuedConnection);
    }
}

// Finds runs of equal, non-empty texts, first along rows marked for merging, then down marked
// columns among the cells still free. Rows thus win where both could claim a cell, and no two
// blocks overlap. Blocks are kept as QRect with x as the column and y as the row.
void FlexGrid::updateMerges()
{
    m_mergeDirty = false;
    forEachView([](QTableView* v) { v->clearSpans(); });
    m_merged.clear();
    if (!m_mergeCells || rows() == 0 || cols() == 0)
        return;
    // Cells already in a block; blocks never cross between fixed and scrolling cells.
    std::vector<std::vector<bool>> used(rows(), std::vector<bool>(cols(), false));
    const int fr = fixedRows(), fc = fixedCols();
    for (int r = 0; r < rows(); ++r) {
        if (!m_model->rowInfo(r).merge)
            continue;
        int c = 0;
        while (c < cols()) {
            const QString& t = m_model->text(r, c);
            int end = c + 1;
            // The last test compares sides of the fixed border. With one fixed column and the same
            // text in columns 0 to 2, column 0 stays alone and columns 1 and 2 form a block.
            while (end < cols() && !t.isEmpty() && m_model->text(r, end) == t && (end < fc) == (c < fc))
                ++end;
            if (end - c > 1) {
                m_merged.append(QRect(c, r, end - c, 1));
                for (int k = c; k < end; ++k)
                    used[r][k] = true;
            }
            c = end;
        }
    }
    for (int c = 0; c < cols(); ++c) {
        if (!m_model->colInfo(c).merge)
            continue;
        int r = 0;
        while (r < rows()) {
            const QString& t = m_model->text(r, c);
            int end = r + 1;
            // A cell already taken by a row's block is stepped over, as the end stays at the next
            // row.
            if (!used[r][c])
                while (end < rows() && !t.isEmpty() && !used[end][c] && m_model->text(end, c) == t && (end < fr) == (r < fr))
                    ++end;
            if (end - r > 1) {
                m_merged.append(QRect(c, r, 1, end - r));
                for (int k = r; k < end; ++k)
                    used[k][c] = true;
            }
            r = end;
        }
    }
    for (const QRect& m : std::as_const(m_merged))
        forEachView([&](QTableView* v) { v->setSpan(m.y(), m.x(), m.height(), m.width()); });
}

QRect FlexGrid::mergedRange(int r, int c)
{
    // Coordinates are passed as (column, row) to match the blocks. A cell in no block comes back
    // as a range of one cell.
    for (const QRect& m : mergedRanges())
        if (m.contains(c, r))
            return m;
    return QRect(c, r, 1, 1);
}

const QList<QRect>& FlexGrid::mergedRanges()
{
    // Rebuilds now if a change is still waiting for the queued update, so callers never get stale
    // blocks. The returned reference is to the live list, which the next rebuild empties and fills
    // again; copy it to keep it.
    if (m_mergeDirty)
        updateMerges();
    return m_merged;
}

// ---- mouse ----

bool FlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
        && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    QAbstractItemView* v = nullptr;
    forEachView([&](QTableView* t) {
        if (t->viewport() == watched)
            v = t;
    });
    if (!v)
        return QWidget::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint pos = me->position().toPoint();
    const QModelIndex index = v->indexAt(pos);
    const int r = index.isValid() ? index.row() : -1;
    const int c = index.isValid() ? index.column() : -1;
    // Updated by every mouse event on a view, moves included, and -1 when the pointer is over no
    // cell.
    m_mouseRow = r;
    m_mouseCol = c;
    const QPoint global = me->globalPosition().toPoint();

    switch (type) {
    case QEvent::MouseButtonPress: {
        // Sent before the press is handled, and also for a press beside the cells, with row and
        // column -1.
        Q_EMIT mouseDown(me->button(), me->modifiers(), r, c, global);
        if (r < 0)
            return false;
        // A press on a node's box is used up here, so opening or closing a node does not change
        // the selection.
        if (me->button() == Qt::LeftButton && toggleAt(v, pos, r, c))
            return true;
        if (r < fixedRows()) {
            // With several fixed rows, only the last one, next to the data, sorts. A first click
            // on a column sorts upwards, the second downwards, the third upwards again. Sorting or
            // not, a press on the fixed rows goes no further and selects nothing.
            if (m_sortOnHeaderClick && me->button() == Qt::LeftButton && r == fixedRows() - 1 && c >= 0) {
                const bool ascending = !(m_lastSortCol == c && m_lastSortAscending);
                sort(c, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
            }
            return true;
        }
        if (c < fixedCols() || me->button() == Qt::RightButton) {
            // A press on a row's fixed cells, or a right press, makes that row current.
            const int target = c < fixedCols() ? std::min(fixedCols(), cols() - 1) : c;
            // A right press inside a selection of rows moves the current cell and keeps the
            // selection, so a context menu can act on all the selected rows. Elsewhere the pressed
            // row is selected afresh.
            if (me->button() == Qt::RightButton && m_selectionMode != SelectionMode::Free && selectedRows().contains(r))
                m_view->selectionModel()->setCurrentIndex(m_model->index(r, target), QItemSelectionModel::NoUpdate);
            else
                select(r, target);
            if (me->button() == Qt::RightButton)
                Q_EMIT contextMenuRequested(r, c, global);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        Q_EMIT mouseUp(me->button(), me->modifiers(), r, c, global);
        // Reports the cell under the pointer at release, fixed cells included, without comparing
        // it with the pressed one. It also follows a press that toggled a node, since releases are
        // not held back.
        if (r >= 0 && me->button() == Qt::LeftButton)
            Q_EMIT clicked(r, c);
        return false;
    case QEvent::MouseButtonDblClick:
        // Qt sends a double click in place of the second press, so a quick second click on a
        // node's box has to toggle it from here.
        if (r >= 0 && me->button() == Qt::LeftButton && toggleAt(v, pos, r, c))
            return true;
        if (r >= fixedRows() && me->button() == Qt::LeftButton)
            Q_EMIT doubleClicked(r, c);
        // Double clicks on the fixed rows stop here, so they cannot open an editor in a header
        // cell.
        return r >= 0 && r < fixedRows();
    default:
        return false;
    }
}
