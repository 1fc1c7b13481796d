#pragma once
#include <QDate>
#include <QWidget>
#include <functional>

class CalendarGrid;
class QCheckBox;
class QDateEdit;
class QPrinter;
class QPushButton;

// The log-book tracker, "Log Book Tracker": every active driver over five months, the days he
// works on a tour item coloured by his contract flag, a red "X" on each day whose log book is in.
// The grid's hidden layer (LayerKey) holds the item key ("tour:item") of each coloured day.
// With "Update Mode" ticked (for users holding "Log Book Tracker Update") a click on a day of a
// driver records that day's log book, or removes it where the day shows "X". A double-click on a
// coloured day opens the tour.
class frmLogBookTracker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int LayerKey = 0;

    explicit frmLogBookTracker(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    void JumpTo(const QDate& date);
    void Reload();
    void PrintGrid(QPrinter* printer = nullptr);
    // The click of Update Mode on a cell: records or removes the day's log book. Only a day cell
    // of a driver row acts.
    void ToggleLogBook(int row, int col);

    QPushButton* btnBack;
    QPushButton* btnForward;
    QDateEdit* dtJumpTo;
    QPushButton* btnJumpTo;
    QPushButton* btnPrint;
    QPushButton* btnExit;
    QCheckBox* chkUpdateMode;
    CalendarGrid* vsfgSched;

private:
    void fillRows(CalendarGrid& grid);
    void updateModeClicked(bool ticked);
    void openTourAt(int row, int col);
    void withWaitCursor(const std::function<void()>& step);

    bool m_afterDoubleClick = false;
};
