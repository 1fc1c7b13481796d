/*
 * Lists, loads, saves, answers and deletes the tasks of employees, each with a single SQL
 * statement. Both readers select the same column list and turn a row into a task through one
 * function. Writing is split in two: a save covers the task as it was set, and an answer covers
 * the status and the response. Both report when the row no longer exists.
 */
#include "employees/EmployeeTask.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>

namespace {

// fromRow reads these by position, 0 for ID up to 8 for EnteredDate, so a column added or moved
// here must be added or moved there too.
const QString Columns = QStringLiteral("ID, EmployeeID, TaskDue, Priority, Status, Task, TaskResponse, EnteredBy, EnteredDate");

EmployeeTask fromRow(const QSqlRecord& r)
{
    EmployeeTask t;
    t.ID = DbValue::toId(r.value(0));
    t.EmployeeID = DbValue::toId(r.value(1));
    t.TaskDue = DbValue::toDate(r.value(2));
    t.Priority = DbValue::toText(r.value(3));
    t.Status = DbValue::toText(r.value(4));
    t.Task = DbValue::toText(r.value(5));
    t.TaskResponse = DbValue::toText(r.value(6));
    t.EnteredBy = DbValue::toText(r.value(7));
    t.EnteredDate = DbValue::toDateTime(r.value(8));
    return t;
}

} // namespace

QList<EmployeeTask> EmployeeTask::list(Database& db, qint64 employeeId)
{
    QList<EmployeeTask> tasks;
    // Latest due date first; tasks due on the same day follow by ID, the higher first, which keeps
    // their order the same at each reading.
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT %1 FROM EmployeeTask WHERE EmployeeID = ? "
                                                      "ORDER BY TaskDue DESC, ID DESC")
                                           .arg(Columns),
                                       {employeeId}))
        tasks.append(fromRow(r));
    return tasks;
}

std::optional<EmployeeTask> EmployeeTask::load(Database& db, qint64 id)
{
    const auto r = db.row(QStringLiteral("SELECT %1 FROM EmployeeTask WHERE ID = ?").arg(Columns), {id});
    if (!r)
        return std::nullopt;
    return fromRow(*r);
}

Records::SaveResult EmployeeTask::save(Database& db, const QString& userName, const QDateTime& now) const
{
    if (ID != 0) {
        // TaskResponse is left out, so a save with an old copy of the task does not overwrite a
        // response stored by answer(). The employee and who entered the task stay as first
        // written.
        const int changed = db.execute(
            QStringLiteral("UPDATE EmployeeTask SET TaskDue = ?, Priority = ?, Status = ?, Task = ? WHERE ID = ?"),
            {DbValue::orNull(TaskDue), DbValue::textValue(Priority), DbValue::textValue(Status), DbValue::textValue(Task),
             ID});
        // Both engines count the rows matched, even when the values are the same as before, so 0
        // means that the ID is no longer there.
        return changed > 0 ? Records::SaveResult::Changed : Records::SaveResult::Gone;
    }
    // `userName` and `now` are stored only here, for a new task. The method is const, so the
    // object's ID stays 0 and saving it again would add a second row.
    db.insert(QStringLiteral("EmployeeTask"),
              {QStringLiteral("EmployeeID"), QStringLiteral("TaskDue"), QStringLiteral("Priority"), QStringLiteral("Status"),
               QStringLiteral("Task"), QStringLiteral("EnteredBy"), QStringLiteral("EnteredDate")},
              {EmployeeID, DbValue::orNull(TaskDue), DbValue::textValue(Priority), DbValue::textValue(Status),
               DbValue::textValue(Task), DbValue::textValue(userName), now});
    return Records::SaveResult::Added;
}

void EmployeeTask::remove(Database& db, qint64 id)
{
    db.execute(QStringLiteral("DELETE FROM EmployeeTask WHERE ID = ?"), {id});
}

bool EmployeeTask::answer(Database& db, qint64 id, const QString& status, const QString& response)
{
    // False when no row has this ID, for instance because the task was deleted while it was being
    // answered.
    return db.execute(QStringLiteral("UPDATE EmployeeTask SET Status = ?, TaskResponse = ? WHERE ID = ?"),
               {DbValue::textValue(status), DbValue::textValue(response), id})
           > 0;
}
