#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <vector>

// The cells of a FlexGrid: every row and column, the fixed ones included, addressed as the grid
// addresses them (row 0 is the first header row). Only FlexGrid uses this class directly.
class FlexGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // What a cell shows besides its text; most cells have none of it, and their rows keep none.
    struct Look {
        QColor back;          // invalid: the grid's colour
        QColor fore;
        bool bold = false;
        Qt::Alignment align;  // empty: the column's alignment
        QString toolTip;
        bool isPlain() const { return !back.isValid() && !fore.isValid() && !bold && !align && toolTip.isEmpty(); }
    };
    // A cell whole, as it is read and changed: its text and its look.
    struct Cell {
        QString text;
        QColor back;
        QColor fore;
        bool bold = false;
        Qt::Alignment align;
        QString toolTip;
    };
    struct RowInfo {
        bool node = false;      // an outline node
        int level = 0;          // its outline level
        bool collapsed = false;
        bool hidden = false;    // hidden by the program
        bool folded = false;    // hidden under a collapsed node
        bool merge = false;     // neighbouring cells of equal text merge along this row
        QVariant data;
        int height = -1;        // pixels; -1 the default
    };
    struct ColInfo {
        QString format;
        bool hidden = false;
        int width = -1;         // pixels; -1 the default
        Qt::Alignment align;
        Qt::Alignment fixedAlign;   // of the column's header cells; empty: as the data cells
        bool editable = false;
        bool checkBox = false;
        bool merge = false;     // neighbouring cells of equal text merge down this column
        QVariant data;
    };
    enum class SortKind { Generic, Numeric, Text, TextCase, Date };

    explicit FlexGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setRows(int rows);
    void setCols(int cols);
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    void setFixedRows(int n);
    void setFixedCols(int n);
    bool isFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }

    bool valid(int row, int col) const { return row >= 0 && col >= 0 && row < rows() && col < cols(); }
    int rows() const { return int(m_lines.size()); }
    int cols() const { return m_cols; }

    QString text(int row, int col) const { return valid(row, col) ? textAt(row, col) : QString(); }
    // The text of a cell that exists, without a copy.
    const QString& textAt(int row, int col) const
    {
        const QStringList& texts = m_lines[size_t(row)].texts;
        return col < texts.size() ? texts.at(col) : emptyText();
    }
    void setText(int row, int col, const QString& text);
    // The text as the grid shows it: the column's display format applied to data cells.
    QString displayText(int row, int col) const;
    // The cell whole (an empty one outside the grid), and its look alone (null when it has none).
    Cell cell(int row, int col) const;
    const Look* look(int row, int col) const
    {
        if (!valid(row, col))
            return nullptr;
        const std::vector<Look>& looks = m_lines[size_t(row)].looks;
        return size_t(col) < looks.size() ? &looks[size_t(col)] : nullptr;
    }
    bool isBold(int row, int col) const
    {
        const Look* l = look(row, col);
        return l && l->bold;
    }
    // Changes cells of a range (clipped to the grid) and repaints them.
    void changeCells(int row1, int col1, int row2, int col2, const std::function<void(Cell&)>& change);

    // Inserts a row at the position (at the end for -1) filled from tab-separated texts.
    int insertRowText(int at, const QString& tabbedText);
    // Adds rows of cell texts at the end in one step (one insertion for the views). The grid
    // keeps the rows' lists as they are given (shared, not copied cell by cell).
    int appendRowTexts(const QList<QStringList>& rows);
    // Replaces every row with one header row and the rows of cell texts below it, in one reset
    // for the views. The columns become as many as the headers; the settings of the columns that
    // stay (formats, hidden, alignment, widths) are kept. One fixed row, no more fixed columns
    // than there are columns. The rows' lists are kept as they are given (shared, not copied).
    void resetRows(const QStringList& headers, const QList<QStringList>& rows);
    void removeRowAt(int row);

    RowInfo& rowInfo(int row) { return m_rowInfo[row]; }
    const RowInfo& rowInfo(int row) const { return m_rowInfo[row]; }
    ColInfo& colInfo(int col) { return m_colInfo[col]; }
    const ColInfo& colInfo(int col) const { return m_colInfo[col]; }
    void refreshColumn(int col);

    bool editable() const { return m_editable; }
    void setEditable(bool on) { m_editable = on; }
    bool isChecked(int row, int col) const;

    // Works out which rows lie under a collapsed node; returns true when any row changed.
    bool computeFolding();
    // The outline level a row shows at: a node its own, a plain row one below the node above it.
    int displayLevel(int row) const;
    // The rows that belong to a node: up to the next node of the same or a higher level.
    int lastRowOfNode(int row) const;

    // Sorts the rows from..to by one column, keeping equal rows in their order.
    void sortRows(int from, int to, int col, bool ascending, SortKind kind);

    static bool isNumber(const QString& text, double* value = nullptr);

Q_SIGNALS:
    void cellEdited(int row, int col);

private:
    // A row's cells: its texts by column (a shorter list leaves the last cells empty) and, once a
    // cell of it has a look, every cell's look.
    struct Line {
        QStringList texts;
        std::vector<Look> looks;
    };
    static const QString& emptyText();
    // A row's texts as they are kept: no more than the grid's columns.
    QStringList keptTexts(const QStringList& texts) const;
    void storeText(int row, int col, const QString& text);

    std::vector<Line> m_lines;
    std::vector<RowInfo> m_rowInfo;
    std::vector<ColInfo> m_colInfo;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    bool m_editable = false;
};
