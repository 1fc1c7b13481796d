/*
 * Loads and saves the office's general tasks and keeps the list of category names. Task::save adds
 * or updates depending on ID, while TaskTypes::add leaves the test for duplicates to the table's
 * key, so that no separate lookup is needed.
 */
#include "employees/Task.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>

std::optional<Task> Task::load(Database& db, qint64 id)
{
    const auto r = db.row(QStringLiteral("SELECT ID, Category, TaskAction, TaskDate, Description, DateEntered, EnteredBy "
                                         "FROM Tasks WHERE ID = ?"),
                          {id});
    if (!r)
        return std::nullopt;
    Task t;
    // Values are read by position and must follow the column order of the SELECT.
    t.ID = DbValue::toId(r->value(0));
    t.Category = DbValue::toText(r->value(1));
    t.TaskAction = DbValue::toText(r->value(2));
    t.TaskDate = DbValue::toDate(r->value(3));
    t.Description = DbValue::toText(r->value(4));
    t.DateEntered = DbValue::toDateTime(r->value(5));
    t.EnteredBy = DbValue::toText(r->value(6));
    return t;
}

Records::SaveResult Task::save(Database& db, const QString& userName, const QDateTime& now)
{
    // Shared by the insert and the update. Who entered the task and when is added for the insert
    // alone, so a later change leaves both as they were.
    const QStringList columns{QStringLiteral("Category"), QStringLiteral("TaskAction"), QStringLiteral("TaskDate"),
                              QStringLiteral("Description")};
    const QVariantList values{DbValue::textValue(Category), DbValue::textValue(TaskAction), DbValue::orNull(TaskDate),
                              DbValue::textValue(Description)};
    if (ID == 0) {
        // The two extra names and their two values are both put in front, which keeps the lists
        // paired.
        ID = db.insert(QStringLiteral("Tasks"), QStringList{QStringLiteral("DateEntered"), QStringLiteral("EnteredBy")} + columns,
                       QVariantList{now, DbValue::textValue(userName)} + values);
        // The object now matches its stored row, and with its ID set a second save updates that
        // row instead of adding another.
        DateEntered = now;
        EnteredBy = userName;
        return Records::SaveResult::Added;
    }
    // No row updated means that the ID is no longer in the table.
    return db.updateById(QStringLiteral("Tasks"), ID, columns, values) == 0 ? Records::SaveResult::Gone
                                                                             : Records::SaveResult::Changed;
}

namespace TaskTypes {

QStringList list(Database& db)
{
    QStringList names;
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT TaskType FROM TaskType ORDER BY TaskType")))
        names << DbValue::toText(r.value(0));
    return names;
}

bool add(Database& db, const QString& name)
{
    const QString trimmed = name.trimmed();
    // A name of blanks alone is turned away before any statement is sent.
    if (trimmed.isEmpty())
        return false;
    // The key compares names without regard to case on both engines: a name stored already, in
    // any case, adds nothing, also when two users add it at once.
    return db.execute(QStringLiteral("INSERT INTO TaskType (TaskType) VALUES (?) ON CONFLICT (TaskType) DO NOTHING"),
                      {trimmed})
           > 0;
}

} // namespace TaskTypes
