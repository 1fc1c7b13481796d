#pragma once
#include "customers/EntryRules.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

class Database;

// One of a customer's four role contact blocks: the business manager, personal manager,
// tour manager and production manager (blocks 3 to 6; the number ends each column name).
struct CustomerRole {
    QString Name;   // the role holder's company
    QString Contact;
    QString Address;
    QString City;
    QString State;
    QString Zip;
    QString Phone;
    QString Cell;
    QString Fax;
    QString Email;
    QString Website;
};

// A customer: the touring artist that tours are booked for. Customers are never deleted;
// one that is no longer served is marked inactive.
class Customer
{
public:
    static constexpr int FirstRole = 3;
    static constexpr int LastRole = 6;
    // The caption of each role block's tab, blocks 3 to 6.
    static QString roleCaption(int block);

    qint64 ID = 0;   // 0 for a customer not saved yet
    QString Name;
    QString LegalName;
    QString Address1;
    QString Address2;
    QString City;
    QString State;
    QString Zip;
    QString Website;
    QString Contact1;
    QString Phone1;
    QString Fax1;
    QString Email1;
    QString Contact2;
    QString Phone2;
    QString Fax2;
    QString Email2;
    QString DOT;
    bool Inactive = false;
    std::array<CustomerRole, LastRole - FirstRole + 1> Roles;
    QString Notes;
    QString EnteredBy;     // written once, when the row is added
    QDateTime DateEntered;

    CustomerRole& role(int block) { return Roles.at(std::size_t(block - FirstRole)); }
    const CustomerRole& role(int block) const { return Roles.at(std::size_t(block - FirstRole)); }

    // The customer with this ID, or nothing when there is no such row. NULL columns load as
    // empty text.
    static std::optional<Customer> load(Database& db, qint64 id);
    // Every customer, active or not, in name order (case ignored).
    static QList<EntryRules::NamedId> list(Database& db);

    // The refusal of a save that lacks the name or the legal name; nothing when both are there.
    std::optional<EntryRules::Refusal> checkRequired() const;

    // Writes the customer: a new row (ID 0) with the user and the time as who entered it, or the
    // row of ID again, leaving who entered it and when as they were. The name is stored trimmed;
    // every other text as it stands. A new row's ID is set on this object.
    EntryRules::SaveResult save(Database& db, const QString& userName, const QDateTime& now);
};
