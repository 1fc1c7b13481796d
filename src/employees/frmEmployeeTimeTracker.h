#pragma once
#include "employees/DayTrackerWindow.h"

// "Employee Time Tracker": the time entries of the employees day by day: the hours of a working
// day, or the first letter of a day off on its colour (sick light red; vacation, holiday and
// personal light green; other light yellow). A holder of "Employee Time Manager" sees every
// active employee, anyone else his or her own row. While it is open (EmployeeTimeTrackerOpen)
// the time entry window rebuilds it after each day it saves and after a delete.
class frmEmployeeTimeTracker : public DayTrackerWindow
{
    Q_OBJECT

public:
    explicit frmEmployeeTimeTracker(QWidget* parent = nullptr);
    ~frmEmployeeTimeTracker() override;
    QSize sizeHint() const override;

    // Rebuilds the open tracker (nothing when it is closed).
    static void RefreshIfOpen();

    static inline const QString Caption = QStringLiteral("Employee Time Tracker");

protected:
    QList<TrackerRows::Row> readRows(const CalendarSpan& span) override;
    void openEntry(const QString& entryId, const QString& employeeId, const QDate& day) override;
};
