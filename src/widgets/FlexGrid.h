#pragma once
#include "widgets/FlexGridModel.h"
#include "widgets/Twips.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QTableView;
class QAbstractItemView;
class FlexGridView;
class FlexGridDelegate;

// The grid of lists, editable tables, outlines and calendars. Rows and columns are addressed as
// the program has always addressed them: row 0 is the first header row, and the fixed rows and
// columns (headers that stay in place while the rest scrolls) count like any other.
//
//   enum Col { ColTicket, ColUnit, ColOpened, ColCount };   // the columns by name
//   vsfgTickets = new FlexGrid(this);
//   vsfgTickets->setObjectName("vsfgTickets");
//   vsfgTickets->setCols(ColCount);                        // the columns' look, set once:
//   vsfgTickets->centreColumns({ColUnit});                 // the office's look, the unit left
//   vsfgTickets->setColFormat(ColOpened, "mm/dd/yyyy");    // display only; textMatrix() stays plain
//   vsfgTickets->setColHidden(ColTicket, true);
//   vsfgTickets->fill({"Ticket", "Unit", "Opened"}, rows, keys);   // each time: see fill()
//   vsfgTickets->setCellBackColor(row, ColUnit, 0x0000FF); // blue-green-red: red
//   connect(vsfgTickets, &FlexGrid::doubleClicked, this, [&](int row, int) {
//       open(vsfgTickets->rowData(row)); });
//   connect(vsfgTickets, &FlexGrid::contextMenuRequested, ...);   // right press on a data row,
//                                                                  // after making it current
// Outline: setIsNode(row, true, level) marks a node; plain rows below a node belong to it;
// setOutlineCol(0) draws the tree with +/- boxes that collapse and expand; outline(-1) expands all.
// Colours are Windows colour values in blue-green-red order (0x00BBGGRR); values with the high
// bit set (0x8000000D) name system colours. Widths and heights are in twips (15 a pixel).
// Printing: GridPrinter (widgets/GridPrinter.h), or MainMod::PrintGrid (shell/SharedProcedures.h)
// with the print dialog.
class FlexGrid : public QWidget
{
    Q_OBJECT

public:
    enum class SelectionMode { Free, ByRow, ListBox };
    using SortKind = FlexGridModel::SortKind;

    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    // Size and structure.
    int rows() const { return m_model->rows(); }
    void setRows(int rows);
    int cols() const { return m_model->cols(); }
    void setCols(int cols);
    int fixedRows() const { return m_model->fixedRows(); }
    void setFixedRows(int n);
    int fixedCols() const { return m_model->fixedCols(); }
    void setFixedCols(int n);
    // Empties every cell (texts and cell formatting); rows and columns stay.
    void clear();
    // Stops repainting while a large fill runs; true again repaints once.
    void setRedraw(bool on);

    // Cells.
    QString textMatrix(int row, int col) const { return m_model->text(row, col); }
    void setTextMatrix(int row, int col, const QString& text);
    // The text as shown, with the column's display format.
    QString textDisplay(int row, int col) const { return m_model->displayText(row, col); }
    // Adds a row from tab-separated cell texts at the position (at the end for -1); returns it.
    int addItem(const QString& tabbedText, int at = -1);
    // Adds a row from its cells as they are (a tab in a text stays in its cell), at the position
    // (at the end for -1); returns it. For rows of stored texts, which may hold tabs.
    int addRow(const QStringList& cells, int at = -1);
    // Adds many rows at the end at once (for long lists: the views take them in one step);
    // returns the first new row.
    int addRows(const QList<QStringList>& rows);
    // A whole list in one step: the columns become the headers (one fixed header row), the rows
    // follow in one reset of the views, row i + 1 carries keys[i] as its rowData when keys are
    // given, and the shown columns are sized to their contents. Column settings made before
    // (formats, hidden, alignment) stay; cell colours, bold and outline marks of the old rows go.
    //
    //   QList<QStringList> rows;
    //   QList<QVariant> keys;
    //   for (const auto& t : tickets) {
    //       rows.append({t.unit, Format::date(t.opened)});
    //       keys.append(t.id);
    //   }
    //   vsfgTickets->fill({"Unit", "Opened"}, rows, keys);
    void fill(const QStringList& headers, const QList<QStringList>& rows, const QList<QVariant>& keys = {});
    void removeItem(int row);
    // The cells of a row joined by tabs.
    QString rowText(int row) const;

    // Colours, bold, alignment, tips, check boxes of a cell or a range of cells.
    void setCellBackColor(int row, int col, quint32 bgr) { setCellBackColor(row, col, row, col, bgr); }
    void setCellBackColor(int row1, int col1, int row2, int col2, quint32 bgr);
    void setCellForeColor(int row, int col, quint32 bgr) { setCellForeColor(row, col, row, col, bgr); }
    void setCellForeColor(int row1, int col1, int row2, int col2, quint32 bgr);
    // Back to the grid's own colours.
    void resetCellColors(int row1, int col1, int row2, int col2);
    QColor cellBackColor(int row, int col) const;
    QColor cellForeColor(int row, int col) const;
    void setCellBold(int row, int col, bool bold) { setCellBold(row, col, row, col, bold); }
    void setCellBold(int row1, int col1, int row2, int col2, bool bold);
    bool cellBold(int row, int col) const;
    void setCellAlignment(int row, int col, Qt::Alignment align);
    void setCellToolTip(int row, int col, const QString& tip);
    bool cellChecked(int row, int col) const { return m_model->isChecked(row, col); }
    void setCellChecked(int row, int col, bool on) { setTextMatrix(row, col, on ? QStringLiteral("1") : QString()); }
    static QColor colorFromBgr(quint32 bgr);
    static quint32 bgrFromColor(const QColor& color);

    // Columns.
    void setColHidden(int col, bool hidden);
    bool colHidden(int col) const;
    void setColWidth(int col, int twips);
    int colWidth(int col) const;  // twips
    void setColFormat(int col, const QString& format);
    QString colFormat(int col) const;
    void setColAlignment(int col, Qt::Alignment align);
    // The alignment of the column's cells in the fixed rows (its header), apart from its data.
    void setFixedAlignment(int col, Qt::Alignment align);
    // The look of the office's lists: every column and header centred, but the data cells of the
    // columns given, which are left-aligned. Set once; fill() keeps it.
    void centreColumns(const QList<int>& leftColumns = {});
    // Editing: the grid must be editable and the column too. A check-box column shows its
    // cells' texts as ticks ("1" ticked, "" or "0" not) and the user ticks them when editable.
    void setEditable(bool on);
    bool editable() const { return m_model->editable(); }
    void setColEditable(int col, bool on);
    void setColCheckBox(int col, bool on);
    void setColData(int col, const QVariant& data);
    QVariant colData(int col) const;
    // Widens the columns to their contents.
    void autoSize(int col1, int col2 = -1);

    // Rows.
    void setRowHidden(int row, bool hidden);
    bool rowHidden(int row) const;
    // True when the row can be seen: not hidden and not folded under a collapsed node.
    bool rowVisible(int row) const;
    void setRowHeight(int row, int twips);
    int rowHeight(int row) const;  // twips
    void setRowData(int row, const QVariant& data);
    QVariant rowData(int row) const;

    // The current cell and the selection. row() is -1 when there is no current cell.
    int row() const;
    int col() const;
    void setRow(int row);
    void setCol(int col);
    // Selects from (row1, col1) to (row2, col2); the first cell becomes current.
    void select(int row1, int col1, int row2 = -1, int col2 = -1);
    void clearSelection();
    QList<int> selectedRows() const;
    // The selected row farthest from the current row (the current row when only it is selected).
    int rowSel() const;
    void setSelectionMode(SelectionMode mode);
    SelectionMode selectionMode() const { return m_selectionMode; }
    int topRow() const;
    void setTopRow(int row);
    void showCell(int row, int col);
    // The row and column under the mouse at its last event over the grid; -1 outside the cells.
    int mouseRow() const { return m_mouseRow; }
    int mouseCol() const { return m_mouseCol; }

    // Sorting; rows keep their colours and outline marks. An outline is sorted as a flat list.
    void sort(int col, Qt::SortOrder order = Qt::AscendingOrder, SortKind kind = SortKind::Generic);
    void sortRows(int fromRow, int toRow, int col, Qt::SortOrder order = Qt::AscendingOrder,
                  SortKind kind = SortKind::Generic);
    // A click on a column's header cell sorts the data rows by it, again to reverse.
    void setSortOnHeaderClick(bool on) { m_sortOnHeaderClick = on; }

    // Outline.
    void setOutlineCol(int col);
    int outlineCol() const { return m_outlineCol; }
    void setIsNode(int row, bool node, int level = 0);
    bool isNode(int row) const;
    int rowOutlineLevel(int row) const;
    void setCollapsed(int row, bool collapsed);
    bool isCollapsed(int row) const;
    // The indent of a row's text in the outline column, in pixels.
    int outlineIndent(int row) const;
    // -1 expands every node; n shows the nodes of levels up to n and collapses those of level n
    // and below.
    void outline(int level);

    // Merging of neighbouring cells of equal text: along the rows marked, down the columns marked.
    void setMergeCells(bool on);
    bool mergeCells() const { return m_mergeCells; }
    void setMergeRow(int row, bool on);
    void setMergeCol(int col, bool on);
    // The block of merged cells that holds the cell (the cell alone when it is not merged):
    // x and y are its first column and row, width and height its columns and rows.
    QRect mergedRange(int row, int col);
    const QList<QRect>& mergedRanges();

    FlexGridModel* model() const { return m_model; }
    QTableView* view() const;
    // The view that shows a cell (fixed cells lie in views of their own, over the scrolling one)
    // and the cell's rectangle in that view's viewport: for tests, tool tips and pop-up menus.
    QAbstractItemView* viewFor(int row, int col) const;
    QRect cellRect(int row, int col) const;

Q_SIGNALS:
    void rowColChanged(int row, int col);
    void selectionChanged();
    void clicked(int row, int col);
    void doubleClicked(int row, int col);
    // Before the grid acts on the press.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int row, int col, const QPoint& globalPos);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int row, int col, const QPoint& globalPos);
    // A right press over a data row, after that row has become the current row.
    void contextMenuRequested(int row, int col, const QPoint& globalPos);
    void cellEdited(int row, int col);
    void nodeToggled(int row, bool collapsed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sizes the columns from col1 to col2 to their texts (with shownOnly, a hidden column is only
    // laid out again).
    void sizeColumns(int col1, int col2, bool shownOnly);
    friend class FlexGridView;
    friend class FlexGridDelegate;
    void forEachView(const std::function<void(QTableView*)>& fn) const;
    int fixedHeight() const;
    int fixedWidth() const;
    void syncRowVisibility();
    void applyColumn(int col);
    void applyRow(int row);
    void updateOverlays();
    void markMergeDirty();
    void updateMerges();
    bool toggleAt(QAbstractItemView* v, const QPoint& pos, int row, int col);

    FlexGridModel* m_model;
    FlexGridView* m_view;
    bool m_hasNodes = false;
    QTableView* m_top = nullptr;
    QTableView* m_left = nullptr;
    QTableView* m_corner = nullptr;
    FlexGridDelegate* m_delegate;
    SelectionMode m_selectionMode = SelectionMode::ByRow;
    int m_outlineCol = -1;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    bool m_sortOnHeaderClick = false;
    int m_lastSortCol = -1;
    bool m_lastSortAscending = true;
    bool m_mergeCells = false;
    bool m_mergeDirty = false;
    bool m_mergeScheduled = false;
    QList<QRect> m_merged;
};
