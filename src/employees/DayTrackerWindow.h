#pragma once
#include "employees/TrackerRows.h"
#include "widgets/Twips.h"

#include <QWidget>

class CalendarGrid;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// What the employee time and daily-log trackers share: "Date Range" from dtStart "to" dtEnd,
// "Refresh" and "Exit", and under them the employees-by-day grid on the calendar grid over that
// range (hidden ID column 0, the name in column 1, frozen with the header rows; a month title
// merged over its days, the weekday and the day of the month above each day). Each day of an
// employee row holds the entry's mark and colour, and in hidden layers the entry's ID
// (LayerId) and, in the daily-log tracker, its note (LayerNote). The window opens on the month
// up to today. A double-click on a day opens its entry, or starts one for that employee and
// day, in the entry window, for a user who holds that window's permission.
class DayTrackerWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int LayerId = 0;
    static constexpr int LayerNote = 1;

    // Rebuilds the grid over the range of the pickers.
    void RefreshGrid();
    // What a double-click on the cell does (a day cell of an employee row; nothing elsewhere).
    void OpenCell(int row, int col);

    QLabel* lblDateRange;
    QDateEdit* dtStart;
    QLabel* lblTo;
    QDateEdit* dtEnd;
    QPushButton* btnRefresh;
    QPushButton* btnExit;
    CalendarGrid* vsfgSched;

protected:
    DayTrackerWindow(const QString& name, const QString& title, int dayWidthTwips, QWidget* parent);
    // The rows of the range (TrackerRows); called inside a guarded build.
    virtual QList<TrackerRows::Row> readRows(const CalendarSpan& span) = 0;
    // Opens the entry of the ID, or a new entry of the employee on the day, in the entry window.
    virtual void openEntry(const QString& entryId, const QString& employeeId, const QDate& day) = 0;
    // Sets the dates and builds the grid: the last step of a window's constructor.
    void start();
    // Shows the entry window in front of the others, restored.
    static void showInFront(QWidget* window);

    QHBoxLayout* bar;
    QVBoxLayout* layout;

private:
    void fillRows(CalendarGrid& grid);
};
