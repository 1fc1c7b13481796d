#pragma once
#include "core/ContactCard.h"
#include "fleet/Bus.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

// An owner of units of the fleet: the card of an address book (name, address, phones, notes,
// inactive). Owners are never deleted; one that no longer owns a unit is marked inactive and
// stays in the owner window's list.
class Owner : public ContactCard
{
public:
    QDateTime DateEntered;   // written once, when the row is added
    QString EnteredBy;

    // The owner with this ID, or nothing when there is no such row. NULL columns load as empty text.
    static std::optional<Owner> load(Database& db, qint64 id);
    // Every owner, inactive ones too, in name order (case ignored).
    static QList<Fleet::NamedId> list(Database& db);

    // The refusal of a save without a name; nothing when there is one. A name of blanks alone
    // counts as none: stored trimmed, it could never be chosen in the list again.
    std::optional<Fleet::Refusal> checkRequired() const;

    // Writes the owner: a new row (ID 0) with the user and the time as who entered it, or the row
    // of ID again, leaving who entered it as it was. The name is stored trimmed, every other text
    // as it stands. A new row's ID is set on this object.
    Fleet::SaveResult save(Database& db, const QString& userName, const QDateTime& now);

    static Fleet::Refusal goneRefusal();
};
