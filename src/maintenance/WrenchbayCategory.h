#pragma once
#include "core/RecordTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

// A maintenance ticket category (table WrenchbayCategory), kept by the office itself. Names are
// stored without surrounding blanks and may repeat; a category that any ticket carries (open,
// closed or void) cannot be deleted.
struct WrenchbayCategory
{
    qint64 ID = 0;   // 0 for a category not saved yet
    QString Name;
    QString Notes;

    static constexpr int MaxNameLength = 100;
    static constexpr int MaxNotesLength = 500;

    static std::optional<WrenchbayCategory> load(Database& db, qint64 id);
    // Every category in name order, for the pick lists of the category, ticket and navigator windows.
    static QList<Records::NamedId> list(Database& db);

    // The refusal of a save without a name; a name of blanks alone counts as none.
    std::optional<Records::Refusal> checkRequired() const;
    // Writes the name (trimmed) and the notes: a new row (ID 0), with who entered it and when,
    // or the row of ID, whose entry stamp stays as it was.
    Records::SaveResult save(Database& db, const QString& userName, const QDateTime& now);

    // How many tickets carry the category.
    static int useCount(Database& db, qint64 id);
    // Deletes the category unless a ticket carries it; false (nothing deleted) when one does.
    static bool remove(Database& db, qint64 id);

    static Records::Refusal inUseRefusal();
    static Records::Refusal goneRefusal();
};
