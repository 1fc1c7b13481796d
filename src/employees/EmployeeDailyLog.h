#pragma once
#include "core/RecordTypes.h"
#include "employees/EmployeeDay.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

class Database;

// One day's note on an employee (table EmployeeDailyLog); at most one a day for each employee
// (EmployeeDay). Notes are never deleted.
struct EmployeeDailyLog : EmployeeDay
{
    static constexpr int MaxNotesLength = 5000;

    // The note of the ID; nothing when there is none. One statement.
    static std::optional<EmployeeDailyLog> load(Database& db, qint64 id);
};

// The daily-log entry window's Save.
namespace DailyLogSave {

inline const QString EntryPermission = QStringLiteral("Employee Daily Log Entry/Edit");

Records::Refusal requiredRefusal();
Records::Refusal goneRefusal();
// The question of a day that holds another note of the employee (Yes opens that note), under
// EmployeeDay::existsTitle().
QString existsText();

// The ID of the employee's note on the day other than `editingId`; 0 when there is none.
qint64 findLogForDay(Database& db, const QDate& day, qint64 employeeId, qint64 editingId);

using Written = EmployeeDay::Written;

// Writes the note on its day (EmployeeDay::write): the row of log.ID, or a new one; Exists, and
// nothing written, when the employee already has another note that day (`existingId` gets it).
Written save(Database& db, const EmployeeDailyLog& log, const QString& userName, const QDateTime& now,
             qint64* existingId = nullptr);

} // namespace DailyLogSave
