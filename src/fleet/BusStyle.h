#pragma once
#include "fleet/Bus.h"

#include <QList>
#include <QString>
#include <optional>

class Database;

// A bus style name. Units point to their style by ID, so renaming a style renames it for every
// unit of that style. Styles are never deleted; two may carry the same name.
struct BusStyle
{
    qint64 ID = 0;   // 0 for a style not saved yet
    QString Name;

    // The style with this ID, or nothing when there is no such row.
    static std::optional<BusStyle> load(Database& db, qint64 id);
    // Every style in name order (case ignored).
    static QList<Fleet::NamedId> list(Database& db);

    // The refusal of a save without a name. A name of blanks alone counts as none: stored
    // trimmed, it could never be chosen in the list again.
    std::optional<Fleet::Refusal> checkRequired() const;
    // Writes the style, its name without surrounding blanks: a new row (ID 0) or the row of ID.
    Fleet::SaveResult save(Database& db);

    static Fleet::Refusal goneRefusal();
};
