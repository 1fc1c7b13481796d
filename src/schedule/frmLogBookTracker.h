#pragma once
#include "widgets/CalendarWindow.h"

class QCheckBox;

// The log-book tracker, "Log Book Tracker": every active driver over five months, the days he
// works on a tour item coloured by his contract flag, a red "X" on each day whose log book is in.
// The grid's hidden layer (LayerKey) holds the item key ("tour:item") of each coloured day.
// With "Update Mode" ticked (for users holding "Log Book Tracker Update") a click on a day of a
// driver records that day's log book, or removes it where the day shows "X". A double-click on a
// coloured day opens the tour.
class frmLogBookTracker : public CalendarWindow
{
    Q_OBJECT

public:
    static constexpr int LayerKey = 0;

    explicit frmLogBookTracker(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    void PrintGrid(QPrinter* printer = nullptr);
    // The click of Update Mode on a cell: records or removes the day's log book. Only a day cell
    // of a driver row acts.
    void ToggleLogBook(int row, int col);

    QCheckBox* chkUpdateMode;

protected:
    void fillRows(CalendarGrid& grid) override;
    void printClicked() override { PrintGrid(); }

private:
    void updateModeClicked(bool ticked);
    void openTourAt(int row, int col);

    bool m_afterDoubleClick = false;
};
