#include "employees/EmployeeDailyLog.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/RecordRows.h"
#include "employees/EmployeeTimeRoster.h"

#include <QSqlRecord>

namespace {

// One user at a time writes an employee's notes (PostgreSQL; SQLite's write transaction
// already does so).
constexpr qint64 LogLockBase = 0x51554D0000000000LL;

} // namespace

std::optional<EmployeeDailyLog> EmployeeDailyLog::load(Database& db, qint64 id)
{
    const auto r = db.row(QStringLiteral("SELECT L.ID, L.EmployeeID, L.TranDate, L.Notes, L.EnteredBy, L.EnteredDate, "
                                         "L.EditedBy, L.EditedDate, U.LastName, U.FirstName, U.ID "
                                         "FROM EmployeeDailyLog L LEFT JOIN %1 U ON U.ID = L.EmployeeID WHERE L.ID = ?")
                              .arg(db.userTable()),
                          {id});
    if (!r)
        return std::nullopt;
    EmployeeDailyLog log;
    log.ID = DbValue::toId(r->value(0));
    log.EmployeeID = DbValue::toId(r->value(1));
    log.TranDate = DbValue::toDate(r->value(2));
    log.Notes = DbValue::toText(r->value(3));
    log.EnteredBy = DbValue::toText(r->value(4));
    log.EnteredDate = DbValue::toDateTime(r->value(5));
    log.EditedBy = DbValue::toText(r->value(6));
    log.EditedDate = DbValue::toDateTime(r->value(7));
    if (!r->value(10).isNull())
        log.EmployeeName = TimeRoster::displayName(DbValue::toText(r->value(8)), DbValue::toText(r->value(9)));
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

QString existsTitle()
{
    return QStringLiteral("Transaction Exists");
}

QString existsText()
{
    return QStringLiteral("This transaction cannot be saved because notes already exists for this employee and "
                          "date. Would you like to discard changes and open that transaction?");
}

qint64 findLogForDay(Database& db, const QDate& day, qint64 employeeId, qint64 editingId)
{
    const auto ids = db.rows(QStringLiteral("SELECT ID FROM EmployeeDailyLog WHERE TranDate = ? AND EmployeeID = ? ORDER BY ID"),
                             {day, employeeId});
    for (const QSqlRecord& r : ids)
        if (DbValue::toId(r.value(0)) != editingId)
            return DbValue::toId(r.value(0));
    return 0;
}

Written save(Database& db, const EmployeeDailyLog& log, const QString& userName, const QDateTime& now,
             qint64* existingId)
{
    Transaction t(db);
    db.lockForTransaction(LogLockBase + log.EmployeeID);
    if (const qint64 other = findLogForDay(db, log.TranDate, log.EmployeeID, log.ID)) {
        if (existingId)
            *existingId = other;
        return Written::Exists;
    }
    qint64 id = log.ID;
    const auto result = Records::writeRow(
        db, QStringLiteral("EmployeeDailyLog"), id,
        {QStringLiteral("EditedBy"), QStringLiteral("EditedDate"), QStringLiteral("TranDate"), QStringLiteral("EmployeeID"),
         QStringLiteral("Notes")},
        {userName, now, log.TranDate, log.EmployeeID, DbValue::textValue(log.Notes)},
        {QStringLiteral("EnteredBy"), QStringLiteral("EnteredDate")}, {userName, now});
    if (result == Records::SaveResult::Gone)
        return Written::Gone;
    t.commit();
    return result == Records::SaveResult::Added ? Written::Added : Written::Changed;
}

} // namespace DailyLogSave
