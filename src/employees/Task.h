#pragma once
#include "core/RecordTypes.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// A general task of the office (table Tasks): a dated to-do item in a category that belongs to
// no employee. Category is a copy of a task type's name, not a key. Tasks are never deleted.
struct Task
{
    qint64 ID = 0;   // 0: not stored yet
    QString Category;
    QString TaskAction;
    QDate TaskDate;
    QString Description;
    QDateTime DateEntered;
    QString EnteredBy;

    static constexpr int ActionLength = 50;
    static constexpr int DescriptionLength = 200;

    static std::optional<Task> load(Database& db, qint64 id);
    // Adds the task (with who entered it and when) or changes its category, action, date and
    // description; a task another user deleted meanwhile is Gone and nothing is written.
    Records::SaveResult save(Database& db, const QString& userName, const QDateTime& now);
};

// The task categories (table TaskType): names kept without blanks around them, each once
// whatever the case of its letters. Never changed nor removed.
namespace TaskTypes {

QStringList list(Database& db);
// Adds the name, trimmed, unless it is stored already (compared trimmed and without regard to
// case). Returns whether it was added.
bool add(Database& db, const QString& name);

} // namespace TaskTypes
