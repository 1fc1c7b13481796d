#pragma once
#include "core/RecordTypes.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class Database;

// One day's note on an employee (table EmployeeDailyLog); at most one a day for each employee
// (a unique key on both engines). Notes are never deleted.
struct EmployeeDailyLog
{
    qint64 ID = 0;   // 0 for a note not saved yet
    qint64 EmployeeID = 0;
    QDate TranDate;
    QString Notes;
    QString EnteredBy;
    QDateTime EnteredDate;
    QString EditedBy;
    QDateTime EditedDate;
    // "LastName, FirstName" of the employee, read with the row (empty when the employee is gone).
    QString EmployeeName;

    static constexpr int MaxNotesLength = 5000;

    // The note of the ID; nothing when there is none. One statement.
    static std::optional<EmployeeDailyLog> load(Database& db, qint64 id);
};

// The daily-log entry window's Save.
namespace DailyLogSave {

inline const QString EntryPermission = QStringLiteral("Employee Daily Log Entry/Edit");

Records::Refusal requiredRefusal();
Records::Refusal goneRefusal();
// The question of a day that holds another note of the employee (Yes opens that note).
QString existsTitle();
QString existsText();

// The ID of the employee's note on the day other than `editingId`; 0 when there is none.
qint64 findLogForDay(Database& db, const QDate& day, qint64 employeeId, qint64 editingId);

enum class Written { Added, Changed, Exists, Gone };

// Writes the note in one transaction: the row of log.ID (Gone when another user deleted it; it
// keeps who entered it), or a new row with who entered it. Exists, and nothing written, when the
// employee already has another note that day; `existingId` gets it. Two users saving the same
// employee's day at once find that out in turn.
Written save(Database& db, const EmployeeDailyLog& log, const QString& userName, const QDateTime& now,
             qint64* existingId = nullptr);

} // namespace DailyLogSave
