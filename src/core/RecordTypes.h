#pragma once
#include <QString>

// What record classes and their windows hand each other, the same in every subsystem.
namespace Records {

// A message box the user is shown instead of a change: its title and text.
struct Refusal {
    QString title;
    QString text;
};

// One entry of a pick list: the record's ID and the name shown.
struct NamedId {
    qint64 id = 0;
    QString name;
};

// How a save ended.
enum class SaveResult {
    Added,    // a new row was written
    Changed,  // the loaded row was written again
    Gone,     // the loaded row no longer exists (another user deleted it); nothing was written
};

// The refusal of a save of a row that another user deleted meanwhile ("customer",
// "Bus/Trailer", ...).
inline Refusal goneRefusal(const QString& what)
{
    return {QStringLiteral("Record Not Found"),
            QStringLiteral("This %1 no longer exists: another user has deleted it. Nothing was saved.").arg(what)};
}

} // namespace Records
