#pragma once
#include "core/RecordTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// A contact kept for a tour: a person or company the office deals with for that tour.
struct TourContact {
    qint64 ID = 0;        // 0 for a contact not saved yet
    qint64 TourID = 0;
    QString ContactType;  // normally a TourContactType name; a typed text is kept as typed
    QString Name;         // the company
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
    QString Notes;
    QDateTime EnteredDate;
    QString EnteredBy;
};

namespace TourContacts {

// The type names offered in the type box, in name order.
QStringList contactTypes(Database& db);

// The contacts of a tour, by type, company and contact person (one statement).
QList<TourContact> list(Database& db, qint64 tourId);

// The refusal of a save without a type, or without both company and contact; blanks count as
// filled.
std::optional<Records::Refusal> checkRequired(const TourContact& contact);

// Writes the contact: a new row (ID 0) with the user and time as who entered it, or the row of
// ID again with who entered it and when left as they were. Gone when that row no longer exists.
Records::SaveResult save(Database& db, TourContact& contact, const QString& userName, const QDateTime& now);

// Deletes the contact; false when it was already gone.
bool remove(Database& db, qint64 contactId);

// Adds one contact for each of the customer's role blocks (business, personal, tour and
// production manager) that holds a company or a contact person, typed with the role's name and
// noted "Auto Populate", all in one transaction. Returns the number added; -1 when there is no
// such customer. Run twice, it adds the contacts twice.
int autoPopulate(Database& db, qint64 tourId, qint64 customerId, const QString& userName, const QDateTime& now);

// The type text written for role block 3 to 6.
QString roleType(int block);
inline const QString AutoPopulateNote = QStringLiteral("Auto Populate");

} // namespace TourContacts
