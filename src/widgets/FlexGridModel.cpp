/*
 * Keeps the contents of a grid in memory and serves them to Qt's views as a table model. A row is
 * a line of texts and looks plus a record of its outline state at the same position in a second
 * list, so both lists must grow, shrink and move together. The texts of a line may stop short of
 * the column count but not pass it, and its looks are either absent or exactly one per column.
 * data() derives what is shown from the stored text and the column's settings; user edits arrive
 * through setData(), the program's changes through the other methods. Inserting and removing is
 * wrapped in Qt's begin and end calls, which keep the views in step.
 */
#include "widgets/FlexGridModel.h"
#include "core/DateHelpers.h"
#include "core/Format.h"

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <charconv>
#include <numeric>

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// One empty string that lives as long as the program, so a reference to it cannot dangle.
const QString& FlexGridModel::emptyText()
{
    static const QString empty;
    return empty;
}

// Cuts off cells beyond the last column, so that a row given too many texts does not show them if
// columns are added later. A shorter row stays short.
QStringList FlexGridModel::keptTexts(const QStringList& texts) const
{
    return texts.size() > m_cols ? texts.first(m_cols) : texts;
}

// The caller must have checked row and col, and must emit the change signal itself, as this only
// writes.
void FlexGridModel::storeText(int row, int col, const QString& text)
{
    QStringList& texts = m_lines[size_t(row)].texts;
    // A cell past the end of a short line already reads as empty, so storing an empty text there
    // needs no memory. The first real text widens the line to the full column count at once.
    if (col >= texts.size()) {
        if (text.isEmpty())
            return;
        texts.resize(m_cols);
    }
    texts[col] = text;
}

// Returns a copy, so changing it does not touch the grid; changeCells() writes such a copy back.
// An invalid position gives a default cell.
FlexGridModel::Cell FlexGridModel::cell(int row, int col) const
{
    Cell c;
    if (!valid(row, col))
        return c;
    c.text = textAt(row, col);
    if (const Look* l = look(row, col)) {
        c.back = l->back;
        c.fore = l->fore;
        c.bold = l->bold;
        c.align = l->align;
        c.toolTip = l->toolTip;
    }
    return c;
}

int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, and Qt asks for them by passing a valid parent.
    return parent.isValid() ? 0 : rows();
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

// A plain decimal ("-1234.5", as the lists write amounts) read without the locale's parser,
// which costs a microsecond or two a cell; anything else (spaces, group commas, an exponent, a
// sign in front of a point) is left to the parser. Both give the nearest double to the decimal.
static bool plainDecimal(const QString& text, double* value)
{
    const qsizetype size = text.size();
    // 40 characters is the most that fits the buffer below with room to spare; longer texts go to
    // the slower parser.
    if (size == 0 || size > 40)
        return false;
    char ascii[41];
    qsizetype digitsBefore = 0, digitsAfter = 0;
    bool dot = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            ++(dot ? digitsAfter : digitsBefore);
        else if (c == u'.' && !dot)
            dot = true;
        else if (!(c == u'-' && i == 0))
            return false;
        ascii[i] = char(c);
    }
    // Digits are required on both sides of a point: "12.5" passes, while "12.", "-.5" and a lone
    // "-" are left to the parser.
    if (digitsBefore == 0 || (dot && digitsAfter == 0))
        return false;
    double v = 0;
    const auto r = std::from_chars(ascii, ascii + size, v);
    // The whole text must have been consumed and the result must be in range, or the parser
    // decides.
    if (r.ec != std::errc() || r.ptr != ascii + size)
        return false;
    if (value)
        *value = v;
    return true;
}

// The value is written only on success, so callers that start it at 0 can count on 0 for texts
// that are not numbers. It may be null when only the answer matters. The C locale keeps the result
// the same whatever the user's regional settings.
bool FlexGridModel::isNumber(const QString& text, double* value)
{
    if (plainDecimal(text, value))
        return true;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (ok && value)
        *value = v;
    return ok;
}

QString FlexGridModel::displayText(int row, int col) const
{
    if (!valid(row, col))
        return QString();
    const QString& text = textAt(row, col);
    const QString& format = m_colInfo[col].format;
    // Header rows show their text as it is, or a title would be run through the format meant for
    // the data.
    if (format.isEmpty() || text.isEmpty() || row < m_fixedRows)
        return text;
    // The order of these tests decides the kind of format. "mm/dd/yyyy" holds "yy" and is a date;
    // "###-####" has # but neither 0 nor a point and is a mask; "#,##0.00" has a 0 and falls
    // through to the number format. A text that does not parse as the date or number wanted is
    // shown unchanged.
    if (format.contains(QLatin1String("yy"), Qt::CaseInsensitive)) {
        const QDate d = DateHelpers::TextToDate(text);
        return d.isValid() ? Format::date(d, format) : text;
    }
    if (format.contains(QLatin1Char('#')) && !format.contains(QLatin1Char('0')) && !format.contains(QLatin1Char('.')))
        return Format::mask(text, format);
    double v = 0;
    if (!isNumber(text, &v))
        return text;
    return Format::number(v, format);
}

// Anything but blank, "0" and "False" in any case counts as ticked, so "-1" or "yes" is ticked
// too.
bool FlexGridModel::isChecked(int row, int col) const
{
    const QString t = text(row, col).trimmed();
    return !t.isEmpty() && t != QLatin1String("0") && t.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !valid(index.row(), index.column()))
        return QVariant();
    const int row = index.row(), col = index.column();
    static const Look plain;
    const Look* found = look(row, col);
    // Cells without a look of their own share one plain look, which spares a copy on every call
    // the views make.
    const Look& c = found ? *found : plain;
    const bool fixed = isFixed(row, col);
    const bool check = !fixed && m_colInfo[col].checkBox;
    switch (role) {
    case Qt::DisplayRole:
        // A check-box cell gives no text, or its "1" would be drawn beside the box. Header cells
        // of the same column are fixed and still show theirs.
        return check ? QVariant() : QVariant(displayText(row, col));
    case Qt::EditRole:
        return textAt(row, col);
    case Qt::CheckStateRole:
        if (check)
            return isChecked(row, col) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::BackgroundRole:
        if (c.back.isValid())
            return QBrush(c.back);
        if (fixed)
            return QGuiApplication::palette().brush(QPalette::Button);
        return QVariant();
    case Qt::ForegroundRole:
        if (c.fore.isValid())
            return QBrush(c.fore);
        if (fixed)
            return QGuiApplication::palette().brush(QPalette::ButtonText);
        return QVariant();
    case Qt::FontRole:
        if (c.bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QVariant();
    case Qt::TextAlignmentRole: {
        const ColInfo& info = m_colInfo[col];
        // The cell's own alignment wins, then the header alignment for fixed cells, then the
        // column's.
        Qt::Alignment a = c.align ? c.align : (fixed && info.fixedAlign) ? info.fixedAlign : info.align;
        // With no horizontal part set, numbers go right and the rest left, judged by the stored
        // text and not by the formatted one. A data cell of "12.50" goes right, while a header of
        // "2024" goes left.
        if (!(a & Qt::AlignHorizontal_Mask))
            a |= (!fixed && isNumber(textAt(row, col))) ? Qt::AlignRight : Qt::AlignLeft;
        if (!(a & Qt::AlignVertical_Mask))
            a |= Qt::AlignVCenter;
        return int(a);
    }
    case Qt::ToolTipRole:
        return c.toolTip.isEmpty() ? QVariant() : QVariant(c.toolTip);
    default:
        return QVariant();
    }
}

// The path for edits made in a view. Unlike setText(), it emits cellEdited, and it does so even
// when the new value equals the old one.
bool FlexGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !valid(index.row(), index.column()))
        return false;
    const int row = index.row(), col = index.column();
    if (role == Qt::CheckStateRole) {
        const bool on = value.toInt() == Qt::Checked;
        storeText(row, col, on ? QStringLiteral("1") : QString());
    } else if (role == Qt::EditRole) {
        storeText(row, col, value.toString());
    } else {
        return false;
    }
    Q_EMIT dataChanged(index, index);
    Q_EMIT cellEdited(row, col);
    return true;
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Fixed cells are enabled but not selectable, so the selection stays within the data.
    if (isFixed(index.row(), index.column()))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const ColInfo& ci = m_colInfo[index.column()];
    // A check-box column is made checkable in place of editable, so no text editor opens over its
    // "1".
    if (m_editable && ci.editable)
        f |= ci.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

void FlexGridModel::setRows(int n)
{
    n = std::max(0, n);
    if (n > rows()) {
        beginInsertRows(QModelIndex(), rows(), n - 1);
        m_lines.resize(size_t(n));
        m_rowInfo.resize(n);
        endInsertRows();
    } else if (n < rows()) {
        beginRemoveRows(QModelIndex(), n, rows() - 1);
        m_lines.resize(size_t(n));
        m_rowInfo.resize(n);
        endRemoveRows();
    }
    // There can be no more fixed rows than rows. The count is not raised again when rows come
    // back.
    m_fixedRows = std::min(m_fixedRows, n);
}

void FlexGridModel::setCols(int n)
{
    n = std::max(0, n);
    if (n > m_cols) {
        beginInsertColumns(QModelIndex(), m_cols, n - 1);
        // Only lines that have looks are widened, since looks must match the column count. Short
        // texts need nothing, because storeText() widens them when required.
        for (Line& line : m_lines)
            if (!line.looks.empty())
                line.looks.resize(size_t(n));
        m_colInfo.resize(n);
        m_cols = n;
        endInsertColumns();
    } else if (n < m_cols) {
        beginRemoveColumns(QModelIndex(), n, m_cols - 1);
        for (Line& line : m_lines) {
            // Texts of the removed columns are dropped, or they would reappear when columns are
            // added again.
            if (line.texts.size() > n)
                line.texts.resize(n);
            if (!line.looks.empty())
                line.looks.resize(size_t(n));
        }
        m_colInfo.resize(n);
        m_cols = n;
        endRemoveColumns();
    }
    m_fixedCols = std::min(m_fixedCols, n);
}

void FlexGridModel::setFixedRows(int n)
{
    // Clamped to the rows that exist now, so the rows must be set first: asking for 1 on an empty
    // grid leaves 0.
    m_fixedRows = std::clamp(n, 0, rows());
    // Being fixed affects a cell's colours, alignment, format and flags, so the whole table is
    // announced as changed.
    if (rows() > 0 && m_cols > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows() - 1, m_cols - 1));
}

void FlexGridModel::setFixedCols(int n)
{
    m_fixedCols = std::clamp(n, 0, m_cols);
    if (rows() > 0 && m_cols > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows() - 1, m_cols - 1));
}

void FlexGridModel::setText(int row, int col, const QString& text)
{
    // An unchanged text emits nothing, which saves repainting when a list is refilled with the
    // same values.
    if (!valid(row, col) || textAt(row, col) == text)
        return;
    storeText(row, col, text);
    const QModelIndex i = index(row, col);
    Q_EMIT dataChanged(i, i);
}

// Hands a copy of each cell in the block to the callback and stores what comes back. The callback
// must not add or remove rows or columns, because a reference to the line is held while it runs.
void FlexGridModel::changeCells(int row1, int col1, int row2, int col2, const std::function<void(Cell&)>& change)
{
    // Corners may come in either order. Swapping precedes clamping, so rows 4 to 1 become 1 to 4
    // rather than an empty range.
    if (row1 > row2)
        std::swap(row1, row2);
    if (col1 > col2)
        std::swap(col1, col2);
    row1 = std::max(row1, 0);
    col1 = std::max(col1, 0);
    row2 = std::min(row2, rows() - 1);
    col2 = std::min(col2, m_cols - 1);
    if (row1 > row2 || col1 > col2)
        return;
    for (int r = row1; r <= row2; ++r) {
        Line& line = m_lines[size_t(r)];
        for (int c = col1; c <= col2; ++c) {
            Cell cell = this->cell(r, c);
            change(cell);
            if (cell.text != textAt(r, c))
                storeText(r, c, cell.text);
            const Look look{cell.back, cell.fore, cell.bold, cell.align, cell.toolTip};
            if (line.looks.empty()) {
                // A line without looks gets them only when a cell first needs one, which keeps
                // long plain lists small.
                if (look.isPlain())
                    continue;
                line.looks.resize(size_t(m_cols));
            }
            line.looks[size_t(c)] = look;
        }
    }
    // One signal covers the block, however many cells changed.
    Q_EMIT dataChanged(index(row1, col1), index(row2, col2));
}

int FlexGridModel::insertRowText(int at, const QString& tabbedText)
{
    if (at < 0 || at > rows())
        at = rows();
    // Empty parts are kept, so "A", tab, tab, "B" fills the first and third columns and leaves the
    // second empty.
    const QStringList parts = tabbedText.split(QLatin1Char('\t'));
    beginInsertRows(QModelIndex(), at, at);
    m_lines.insert(m_lines.begin() + at, Line{keptTexts(parts), {}});
    m_rowInfo.insert(m_rowInfo.begin() + at, RowInfo());
    endInsertRows();
    return at;
}

int FlexGridModel::appendRowTexts(const QList<QStringList>& rows)
{
    const int first = this->rows();
    // Qt's insert calls need at least one row, so an empty list must return before them.
    if (rows.isEmpty())
        return first;
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    m_lines.reserve(m_lines.size() + size_t(rows.size()));
    for (const QStringList& texts : rows)
        m_lines.push_back(Line{keptTexts(texts), {}});
    m_rowInfo.resize(m_lines.size());
    endInsertRows();
    return first;
}

void FlexGridModel::resetRows(const QStringList& headers, const QList<QStringList>& rows)
{
    beginResetModel();
    // The column count must be set before the rows are added, because keptTexts() cuts to it.
    // Resizing the column settings keeps those of the columns that remain.
    m_cols = int(headers.size());
    m_colInfo.resize(size_t(m_cols));
    m_lines.clear();
    m_lines.reserve(size_t(rows.size()) + 1);
    m_lines.push_back(Line{headers, {}});
    for (const QStringList& texts : rows)
        m_lines.push_back(Line{keptTexts(texts), {}});
    // Assigned rather than resized, so no outline mark of an old row carries over to a new one.
    m_rowInfo.assign(m_lines.size(), RowInfo());
    m_fixedRows = 1;
    m_fixedCols = std::min(m_fixedCols, m_cols);
    endResetModel();
}

void FlexGridModel::removeRowAt(int row)
{
    if (row < 0 || row >= rows())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_lines.erase(m_lines.begin() + row);
    m_rowInfo.erase(m_rowInfo.begin() + row);
    endRemoveRows();
    // Without this, removing a header would turn the first data row into a header.
    if (row < m_fixedRows)
        --m_fixedRows;
}

void FlexGridModel::refreshColumn(int col)
{
    if (col >= 0 && col < m_cols && rows() > 0)
        Q_EMIT dataChanged(index(0, col), index(rows() - 1, col));
}

// A node has its own level; a plain row lies one below the nearest node above it. Under a node of
// level 1 a plain row gives 2, and with no node between it and the headers it gives 0.
int FlexGridModel::displayLevel(int row) const
{
    if (row < 0 || row >= rows())
        return 0;
    if (m_rowInfo[row].node)
        return m_rowInfo[row].level;
    for (int r = row - 1; r >= m_fixedRows; --r)
        if (m_rowInfo[r].node)
            return m_rowInfo[r].level + 1;
    return 0;
}

int FlexGridModel::lastRowOfNode(int row) const
{
    if (row < 0 || row >= rows() || !m_rowInfo[row].node)
        return row;
    const int level = m_rowInfo[row].level;
    int r = row + 1;
    // Stops at the next node of the same or a higher standing. If row 3 is a node of level 1, row
    // 5 one of level 2 and row 7 one of level 1, the answer for row 3 is 6. A plain row is its own
    // last row.
    while (r < rows() && !(m_rowInfo[r].node && m_rowInfo[r].level <= level))
        ++r;
    return r - 1;
}

// Works out in one pass which rows are hidden under a collapsed node, and returns whether any
// row's state changed. The collapsed marks themselves are left alone, so an inner node keeps its
// state while an outer one is closed.
bool FlexGridModel::computeFolding()
{
    // Open nodes above the current row, with whether each is collapsed.
    struct Open {
        int level;
        bool collapsed;
    };
    std::vector<Open> open;
    bool changed = false;
    for (int r = m_fixedRows; r < rows(); ++r) {
        RowInfo& info = m_rowInfo[r];
        // A node ends the open nodes of its own level or deeper; those left on the stack are its
        // ancestors.
        if (info.node)
            while (!open.empty() && open.back().level >= info.level)
                open.pop_back();
        const bool folded = std::any_of(open.begin(), open.end(), [](const Open& o) { return o.collapsed; });
        if (folded != info.folded) {
            info.folded = folded;
            changed = true;
        }
        // Added only after its own test, so a collapsed node stays visible and folds just the rows
        // below it.
        if (info.node)
            open.push_back({info.level, info.collapsed});
    }
    return changed;
}

// Sorts a list of row numbers first and moves the rows afterwards. Only the table's bounds are
// enforced, so the caller must start below the headers to keep them in place.
void FlexGridModel::sortRows(int from, int to, int col, bool ascending, SortKind kind)
{
    from = std::max(from, 0);
    to = std::min(to, rows() - 1);
    if (col < 0 || col >= m_cols || to - from < 1)
        return;
    std::vector<int> order(to - from + 1);
    std::iota(order.begin(), order.end(), from);
    auto compare = [&](int a, int b) -> int {
        const QString& ta = textAt(a, col);
        const QString& tb = textAt(b, col);
        double na = 0, nb = 0;
        switch (kind) {
        case SortKind::Numeric:
            // Texts that are not numbers leave the 0 set above and sort as zero.
            isNumber(ta, &na);
            isNumber(tb, &nb);
            return na < nb ? -1 : na > nb ? 1 : 0;
        case SortKind::Date: {
            const QDate da = DateHelpers::TextToDate(ta), db = DateHelpers::TextToDate(tb);
            return da < db ? -1 : db < da ? 1 : 0;
        }
        case SortKind::TextCase:
            return ta.compare(tb, Qt::CaseSensitive);
        case SortKind::Text:
            return ta.compare(tb, Qt::CaseInsensitive);
        case SortKind::Generic:
            break;
        }
        // Ascending, "10", "abc" and "9" become "9", "10", "abc". An empty text is no number, so
        // it follows the numbers.
        const bool numA = isNumber(ta, &na), numB = isNumber(tb, &nb);
        if (numA && numB)
            return na < nb ? -1 : na > nb ? 1 : 0;
        if (numA != numB)
            return numA ? -1 : 1;  // numbers before texts
        return ta.compare(tb, Qt::CaseInsensitive);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = compare(a, b);
        // Descending flips the test instead of reversing the result, so equal rows keep their
        // earlier order both ways.
        return ascending ? c < 0 : c > 0;
    });

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Line> lines;
    std::vector<RowInfo> infos;
    lines.reserve(order.size());
    infos.reserve(order.size());
    // Maps old rows to new ones, starting with each row at its own place so that rows outside the
    // range stay put. Sorting from row 1 with the order 3, 1, 2 sends row 3 to 1, row 1 to 2 and
    // row 2 to 3.
    std::vector<int> newPos(rows());
    std::iota(newPos.begin(), newPos.end(), 0);
    for (int i = 0; i < int(order.size()); ++i) {
        lines.push_back(std::move(m_lines[size_t(order[i])]));
        infos.push_back(m_rowInfo[order[i]]);
        newPos[order[i]] = from + i;
    }
    // Rows go back only after all have been taken out, since writing them directly would overwrite
    // rows still to be moved.
    for (int i = 0; i < int(order.size()); ++i) {
        m_lines[size_t(from + i)] = std::move(lines[size_t(i)]);
        m_rowInfo[from + i] = infos[i];
    }
    // The views hold on to cells such as the current one through persistent indexes; remapping
    // them makes these follow their rows. This must happen before layoutChanged.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(index(newPos[i.row()], i.column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
