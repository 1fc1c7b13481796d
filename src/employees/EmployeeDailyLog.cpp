/*
 * Reads, finds and writes an employee's daily notes by handing the table name to the shared
 * EmployeeDay steps, with no columns of its own, and supplies the texts a save window shows when
 * it cannot write.
 */
#include "employees/EmployeeDailyLog.h"

namespace {

const QString Table = QStringLiteral("EmployeeDailyLog");
// One user at a time writes an employee's notes (PostgreSQL; SQLite's write transaction
// already does so).
constexpr qint64 LogLockBase = 0x51554D0000000000LL;

} // namespace

std::optional<EmployeeDailyLog> EmployeeDailyLog::load(Database& db, qint64 id)
{
    EmployeeDailyLog log;
    // The shared columns are the whole record here, so no extra ones are asked for and the null
    // `own` tells EmployeeDay::load to hand no record back.
    if (!EmployeeDay::load(db, Table, {}, id, log, nullptr))
        return std::nullopt;
    return log;
}

namespace DailyLogSave {

Records::Refusal requiredRefusal()
{
    return {QStringLiteral("Required Fields"), QStringLiteral("You must select an Employee and enter notes before saving.")};
}

Records::Refusal goneRefusal()
{
    return Records::goneRefusal(QStringLiteral("daily log note"));
}

QString existsText()
{
    return QStringLiteral("This transaction cannot be saved because notes already exists for this employee and "
                          "date. Would you like to discard changes and open that transaction?");
}

qint64 findLogForDay(Database& db, const QDate& day, qint64 employeeId, qint64 editingId)
{
    return EmployeeDay::findForDay(db, Table, day, employeeId, editingId);
}

Written save(Database& db, const EmployeeDailyLog& log, const QString& userName, const QDateTime& now,
             qint64* existingId)
{
    // The day checked and written is the log's own TranDate. Employee 7 locks the number
    // LogLockBase + 7.
    return EmployeeDay::write(db, Table, LogLockBase, log, log.TranDate, {}, {}, userName, now, existingId);
}

} // namespace DailyLogSave
