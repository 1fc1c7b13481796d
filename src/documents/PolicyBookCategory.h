#pragma once
#include "core/RecordTypes.h"

#include <QList>
#include <optional>

class Database;

// A category of the company document library (table PolicyBookCategory). Names are stored
// without surrounding blanks and may repeat; a category that any library entry uses cannot be
// deleted.
struct PolicyBookCategory
{
    qint64 ID = 0;
    QString Name;

    static constexpr int MaxNameLength = 100;

    static std::optional<PolicyBookCategory> load(Database& db, qint64 id);
    // Every category in name order.
    static QList<Records::NamedId> list(Database& db);
    // "Category Name is required before saving." under "Required Fields" for a name as typed
    // that is empty (a name of blanks passes and is stored empty).
    std::optional<Records::Refusal> checkRequired() const;
    Records::SaveResult save(Database& db);
    // Deletes the category unless an entry uses it; false (nothing deleted) when one does.
    static bool remove(Database& db, qint64 id);

    static Records::Refusal inUseRefusal();
    static Records::Refusal goneRefusal();
};
