#pragma once
#include "employees/TaskList.h"

#include <QWidget>
#include <functional>

class FlexGrid;
class PickList;
class QDateEdit;
class QPushButton;

// The task list, "Task List": what to act on from the start day to the end day (today to four
// weeks ahead when it opens), by category; Refresh rebuilds it, a double-click opens the record
// behind a row in its own window for a user who may open that window. The tour window rebuilds it
// after a save while it is open (TaskNavigatorOpen).
class frmTaskNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit frmTaskNavigator(QWidget* parent = nullptr);
    ~frmTaskNavigator() override;
    QSize sizeHint() const override;

    // Rebuilds the list from the dates and the category shown.
    void ReloadGrid();
    // Opens the record of a data row; the header row does nothing.
    void OpenRow(int row);
    // Prints the list through the print dialog.
    void Print();

    // The time entry window belongs to the employees' time records; they open an entry here.
    using TimeEntryOpener = std::function<void(const QString& id)>;
    static void setTimeEntryOpener(TimeEntryOpener open);

    QDateEdit* dtStart;
    QDateEdit* dtEnd;
    PickList* cmbType;
    QPushButton* btnRefresh;
    QPushButton* btnPrint;
    QPushButton* btnExit;
    FlexGrid* vsfgSched;   // Category, Action, Date, Description, ID and DateCalc (hidden)

    // The kind of a data row (its grid row's data).
    TaskList::Kind kindAt(int row) const;
};
