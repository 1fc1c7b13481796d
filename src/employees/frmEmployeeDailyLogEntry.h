#pragma once
#include "employees/DayEntryWindow.h"

class NotesBox;

// "Employee Daily Log Entry/Edit": one note per employee and day. Save ("Save && New") writes the
// note, or the loaded one moved to the day and employee chosen, and leaves the window empty for
// the next; a day that already holds another note of the employee asks "Transaction Exists"
// (Yes opens that note) and writes nothing. Notes are never deleted.
class frmEmployeeDailyLogEntry : public DayEntryWindow
{
    Q_OBJECT

public:
    explicit frmEmployeeDailyLogEntry(QWidget* parent = nullptr);

    // Opens the note of the ID; an empty ID does nothing, an unknown one leaves the window cleared.
    void LoadDailyLog(const QString& id);
    // Clears the window for a new note of the employee on the day.
    void NewDailyLog(const QString& employeeId, const QString& date);
    void Save();
    void ClearForm();

    NotesBox* txtNotes;

    static inline const QString Caption = QStringLiteral("Employee Daily Log Entry/Edit");
};
