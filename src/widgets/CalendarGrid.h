#pragma once
#include "widgets/CalendarSpan.h"
#include "widgets/Twips.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QDate>
#include <QMarginsF>
#include <QStringList>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class Ui;

// The five-month day grid of the schedule board, the route navigator and the trackers: a few
// fixed columns that name each data row, then one column per day of the span (CalendarSpan),
// under three header rows (month title, weekday, day of the month).
//
// Rows and columns are addressed as in every grid of the program: rows 0 to 2 are the header
// rows, data rows start at HeaderRows; the fixed columns come first, day columns after them.
// Each data row holds, besides the text and colour the user sees in every day cell, any number
// of hidden layers of text per day (what a window needs under the pointer, such as a booking key
// or a route city). The layers belong to the row: when the user drags a row, they move with it.
//
//   vsfgSched->setFixedColumns({"Status", "Type", "ID", "Bus/Trailer"});
//   vsfgSched->setColHidden(2, true);
//   vsfgSched->setMergeDown(0, true);            // "Contracts" once per block of rows
//   vsfgSched->setLayerCount(2);                  // booking key, route city
//   vsfgSched->setFiller([this](CalendarGrid& g) { fillRows(g); });   // the window's rows
//   vsfgSched->jumpTo(today);                     // rebuild around the date, scroll to it
//
// Neighbouring day cells of one row that hold the same non-empty text show as one bar with the
// text written once. Screen and printer are painted by the same routine.
class CalendarGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int HeaderRows = 3;
    static constexpr int DayWidthTwips = 320;
    static constexpr quint32 NoColor = 0xFFFFFFFFu;
    // The system's highlight colour, as Windows names it (high bit set: a system colour).
    static constexpr quint32 HighlightColor = 0x8000000Du;

    explicit CalendarGrid(QWidget* parent = nullptr);
    ~CalendarGrid() override;

    // The fixed columns and their titles in header row 2.
    void setFixedColumns(const QStringList& titles);
    int fixedCols() const { return int(m_fixedTitles.size()); }
    void setColHidden(int col, bool hidden);
    bool colHidden(int col) const;
    // A fixed column whose neighbouring rows of equal text (within equal columns to its left)
    // show the text once.
    void setMergeDown(int col, bool on);
    // Whether the right button drags data rows (on by default).
    void setRowsMovable(bool on) { m_rowsMovable = on; }
    // Whether neighbouring day cells of a data row with equal text show as one bar (on by default).
    void setMergeDays(bool on) { m_mergeDays = on; }
    // Hidden text layers per day cell (numbered from 0).
    void setLayerCount(int layers);
    int layerCount() const { return m_layerCount; }

    // What fills the data rows after each rebuild (the window's part of a build).
    void setFiller(std::function<void(CalendarGrid&)> filler) { m_filler = std::move(filler); }

    // Rebuilds the grid around the date: the span, the header rows, no data rows, then the
    // filler's rows; scrolls so that the date's column stands first right of the fixed columns.
    // Remembers the date as the current date. Returns the date's column.
    int jumpTo(const QDate& date);
    // One calendar month back or forward from the current date (not from any picker).
    int back() { return jumpTo(CalendarSpan::addMonths(m_current, -1)); }
    int forward() { return jumpTo(CalendarSpan::addMonths(m_current, 1)); }
    QDate currentDate() const { return m_current; }
    // The day the header marks as today on screen (the program's clock gives it); none by default.
    void setToday(const QDate& today) { m_today = today; }
    // Empties the grid and sets the span and header rows only; returns the date's column.
    int build(const QDate& date);
    // Rebuilds the grid over any range of days instead of five months (the employee trackers):
    // the span from `first` to `last` (no day column when `last` lies before `first`), the header
    // rows, then the filler's rows; scrolled to the first day. The current date becomes `first`.
    void showRange(const QDate& first, const QDate& last);
    // The width of a day column in twips (DayWidthTwips unless a window sets its own).
    void setDayWidthTwips(int twips);
    const CalendarSpan& span() const { return m_span; }

    int rows() const { return HeaderRows + int(m_rows.size()); }
    int cols() const { return fixedCols() + m_span.dayCount(); }
    int firstDayCol() const { return fixedCols(); }
    int lastDayCol() const { return cols() - 1; }
    bool isDayCell(int row, int col) const { return row >= HeaderRows && row < rows() && col >= fixedCols() && col < cols(); }
    // The column of a date inside the span; -1 outside it.
    int dayCol(const QDate& date) const;
    QDate dateOfCol(int col) const;
    // The columns a range of days covers (CalendarSpan::place); false when it misses the span.
    bool placeRange(const QDate& a, const QDate& b, int* firstCol, int* lastCol) const;

    // Adds a data row with the texts of the fixed columns; returns its row. A row belongs to a
    // band (a block of rows the user may reorder among themselves only).
    int addRow(const QStringList& fixedTexts, int band = 0);
    void reserveRows(int count);
    int rowBand(int row) const;

    // Cell texts: header rows and fixed cells too; a day cell's text is what the user sees.
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // Sets the text of day cells first..last of a row (cheap: the text is shared).
    void setDayText(int row, int firstCol, int lastCol, const QString& text);
    // Takes over a row's days whole: texts, colours and each layer, one entry per day of the span
    // (shorter vectors are filled up, longer ones cut).
    void setRowDays(int row, std::vector<QString> text, std::vector<quint32> back,
                    std::vector<std::vector<QString>> layers);
    QString layerText(int layer, int row, int col) const;
    void setLayerText(int layer, int row, int col, const QString& text);
    void setLayerText(int layer, int row, int firstCol, int lastCol, const QString& text);
    // Back colours of day cells as Windows colour values (blue-green-red); NoColor: the grid's.
    void setCellBackColor(int row, int firstCol, int lastCol, quint32 bgr);
    quint32 cellBackBgr(int row, int col) const;
    // Text colours of day cells, likewise; NoColor: the grid's.
    void setCellForeColor(int row, int firstCol, int lastCol, quint32 bgr);
    quint32 cellForeBgr(int row, int col) const;
    QColor cellBackColor(int row, int col) const;
    static QColor colorFromBgr(quint32 bgr);

    // Moves a data row, with its layers, to another place of its band; false (and nothing moves)
    // across bands or outside the data rows.
    bool moveRow(int from, int to);

    // The current cell (-1 when none), the scroll position and the cell under the mouse.
    int row() const { return m_row; }
    int col() const { return m_col; }
    void setCurrentCell(int row, int col);
    int topRow() const;
    void setTopRow(int row);
    int leftCol() const;
    void setLeftCol(int col);
    int mouseRow() const { return m_mouseRow; }
    int mouseCol() const { return m_mouseCol; }
    // The cell's rectangle in the viewport (empty when it is not shown), and the cell at a point.
    QRect cellRect(int row, int col) const;
    bool cellAt(const QPoint& viewportPos, int* row, int* col) const;
    int colWidthPixels(int col) const;
    int rowHeightPixels() const { return m_rowHeight; }

    // Printing: the grid as shown (rows in their present order, hidden columns left out), pages
    // across by whole months where they fit, the header rows and fixed columns on every page.
    // Paints onto a device that already carries its page layout; returns the number of pages, of
    // which a page range chosen in the print dialog goes to the paper.
    int print(QPagedPaintDevice& device);
    // Landscape with quarter-inch margins, the print dialog first (through the message service);
    // false when the user cancelled.
    bool printWithDialog(QPrinter& printer, Ui& ui, const QString& documentName = QString());

Q_SIGNALS:
    // The pointer moved over the grid: the cell under it, -1 and -1 when it left the cells.
    void cellHovered(int row, int col);
    void rowColChanged(int row, int col);
    void doubleClicked(int row, int col);
    // Before the grid acts on a press, and after a release.
    void mouseDown(Qt::MouseButton button, int row, int col);
    void mouseUp(Qt::MouseButton button, int row, int col);
    void rowMoved(int from, int to);
    void rebuilt();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

private:
    struct Row {
        QStringList fixed;
        int band = 0;
        std::vector<QString> text;
        std::vector<quint32> back;
        std::vector<quint32> fore;
        std::vector<std::vector<QString>> layers;  // [layer][day]
    };
    struct Painter;

    // Takes the span (the rows emptied by build), runs the filler and scrolls to the column.
    void rebuild(const CalendarSpan& span, int leftCol);
    Row* dataRow(int row);
    const Row* dataRow(int row) const;
    void updateMetrics();
    void updateScrollBars();
    QList<int> visibleFixedCols() const;
    QList<int> shownCols() const;
    QList<int> shownRows() const;
    int dropRowAt(int y) const;

    QStringList m_fixedTitles;
    std::vector<bool> m_hidden;
    std::vector<bool> m_mergeDown;
    std::vector<int> m_fixedWidths;   // pixels
    int m_layerCount = 0;
    std::function<void(CalendarGrid&)> m_filler;
    QDate m_current;
    QDate m_today;
    CalendarSpan m_span;
    std::vector<Row> m_rows;
    int m_row = -1;
    int m_col = -1;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    int m_rowHeight = 20;
    int m_dayWidth = 21;
    int m_dayWidthTwips = DayWidthTwips;
    bool m_dragging = false;
    bool m_rowsMovable = true;
    bool m_mergeDays = true;
    int m_dropRow = -1;
};
