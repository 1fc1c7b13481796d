#pragma once
#include "employees/DayEntryWindow.h"

class NotesBox;
class QLabel;
class TextBox;

// "Employee Time Entry/Edit": an employee's time day by day. A new entry covers the days from
// dtDate to dtEnd (range mode) and Save writes one row for each, each day in its own transaction:
// a day off past its yearly allowance is asked about ("Days Used"), a day that already holds a
// row of the employee stops the range ("Transaction Exists", Yes opens that row). A stored row
// is loaded alone (single-day mode: dtEnd hidden, kept on dtDate) and moved or rewritten by Save.
// Save and Delete rebuild the time tracker when it is open, Save after every day.
class frmEmployeeTimeEntry : public DayEntryWindow
{
    Q_OBJECT

public:
    explicit frmEmployeeTimeEntry(QWidget* parent = nullptr);

    // Opens the row of the ID in single-day mode; an empty ID does nothing, an unknown one
    // leaves the window cleared.
    void LoadTime(const QString& id);
    // Clears the window for a new entry of the employee on the day (both dates); the mode stays.
    void NewTime(const QString& employeeId, const QString& date);
    void Save();
    void Delete();
    void ClearForm();
    // Whether dtEnd and lblTo are shown (a new entry over a range).
    bool rangeMode() const { return m_rangeMode; }

    QLabel* lblTo;
    QDateEdit* dtEnd;
    PickList* cmbType;
    TextBox* txtHours;
    NotesBox* txtNotes;
    QPushButton* btnDelete;

    static inline const QString Caption = QStringLiteral("Employee Time Entry/Edit");

private:
    void setRangeMode(bool on);
    void refreshTracker();

    bool m_rangeMode = true;
};
