#pragma once
#include "core/RecordTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// A per-unit maintenance field definition (table BusWrenchbayFields): the name, type and group
// of a value that every unit carries (its values are BusWrenchbay rows). The rows 9 to 30 are
// installed with the database and named by their IDs in the code (30 is a unit's current miles);
// their name, type and group may be changed like any other row's. Rows the office adds are
// numbered after 30. A definition that holds a value for any unit cannot be deleted.
struct BusWrenchbayField
{
    qint64 ID = 0;   // 0 for a definition not saved yet
    QString Name;
    QString FieldType;   // "Date", "Number" or "String"
    QString Category;

    static constexpr int MaxNameLength = 100;
    static constexpr qint64 CurrentMilesFieldID = 30;
    // The types, in the order the window offers them.
    static const QStringList& types();

    static std::optional<BusWrenchbayField> load(Database& db, qint64 id);
    // Every definition in name order.
    static QList<Records::NamedId> list(Database& db);
    // The groups already in use, in order, each once (a group written with other letters or
    // trailing blanks is another group).
    static QStringList categories(Database& db);

    // The refusal of a save without a name (a name of blanks alone counts as none), a group or
    // a type.
    std::optional<Records::Refusal> checkRequired() const;
    // Writes the three texts as typed: a new row (ID 0) or the row of ID.
    Records::SaveResult save(Database& db);

    // How many unit values the definition holds.
    static int useCount(Database& db, qint64 id);
    // Deletes the definition unless a unit holds a value of it; false (nothing deleted) when one does.
    static bool remove(Database& db, qint64 id);

    static Records::Refusal inUseRefusal();
    static Records::Refusal goneRefusal();
};
