#pragma once
#include "employees/DayTrackerWindow.h"

class QPlainTextEdit;
class TextBox;

// "Employee Daily Log Tracker": an "X" on each day whose note contains the search text (every
// note when it is empty); the note of the day under the pointer shows in the "Log" box. A holder
// of "Employee Daily Log Manager" sees every active employee, anyone else his or her own row.
// A new search or range counts from the next Refresh.
class frmEmployeeDailyLogTracker : public DayTrackerWindow
{
    Q_OBJECT

public:
    explicit frmEmployeeDailyLogTracker(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // The pointer is over the cell (-1 and -1 over no cell): the note of a marked day, or
    // nothing.
    void HoverCell(int row, int col);

    TextBox* txtSearch;
    QPlainTextEdit* txtNotes;

    static inline const QString Caption = QStringLiteral("Employee Daily Log Tracker");

protected:
    QList<TrackerRows::Row> readRows(const CalendarSpan& span) override;
    void openEntry(const QString& entryId, const QString& employeeId, const QDate& day) override;
};
