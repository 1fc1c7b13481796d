#pragma once
#include "core/ContactCard.h"
#include "customers/EntryRules.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

// An outside firm that earns a referral fee on tour items: the card of an address book (name,
// address, phones, notes, inactive) and a contact person. Referral companies are never deleted;
// one that is no longer used is marked inactive, and stays in every list.
class ReferralCompany : public ContactCard
{
public:
    QString Contact;
    QString EnteredBy;     // written once, when the row is added
    QDateTime EnteredDate;

    // The company with this ID, or nothing when there is no such row. NULL columns load as
    // empty text.
    static std::optional<ReferralCompany> load(Database& db, qint64 id);
    // Every company, inactive ones too, in name order (case ignored).
    static QList<EntryRules::NamedId> list(Database& db);

    // The refusal of a save without a name; nothing when there is one.
    std::optional<EntryRules::Refusal> checkRequired() const;

    // Writes the company: a new row (ID 0) with the user and the time as who entered it, or the
    // row of ID again, leaving who entered it and when as they were. The name is stored trimmed;
    // every other text as it stands. A new row's ID is set on this object.
    EntryRules::SaveResult save(Database& db, const QString& userName, const QDateTime& now);
};
