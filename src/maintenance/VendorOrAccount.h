#pragma once
#include "core/RecordTypes.h"

#include <QList>
#include <QString>
#include <optional>

class Database;

// A maintenance vendor (table WrenchbayVendor) or an accounting account (table WrenchbayQBAccount):
// a name under one accounting sync target. Both tables have the same three columns and are kept
// alike. Names may repeat, also under one target; a row's target may change (the actions that
// name the row keep naming it); rows are never deleted, and no one is stamped on them.
struct VendorOrAccount
{
    enum class Kind { Vendor, Account };

    Kind kind = Kind::Vendor;
    qint64 ID = 0;       // 0 for a row not saved yet
    QString Name;
    qint64 SyncID = 0;   // WrenchbayQBSyncID; 0 when none is chosen (or the row names none)

    static QString table(Kind kind);

    static std::optional<VendorOrAccount> load(Database& db, Kind kind, qint64 id);
    // Every row of the kind by name, whatever its target, for the window's record list. One statement.
    static QList<Records::NamedId> list(Database& db, Kind kind);

    // The refusal of a save without a name or a target; a name of blanks alone counts as none.
    std::optional<Records::Refusal> checkRequired() const;
    // Writes the name (trimmed) and the target: a new row (ID 0), its ID set here, or the row of ID.
    Records::SaveResult save(Database& db);

    static Records::Refusal requiredRefusal();
    static Records::Refusal goneRefusal(Kind kind);
};
