/*
 * Reads, writes and deletes the contacts of a tour, and copies a customer's role blocks into new
 * ones. Rows come in through fromRecord by column name and go out through fieldValues by position.
 * Both the single save and autoPopulate write through save, which tells a new contact from a
 * stored one by its ID. The required fields are checked separately by checkRequired, which save
 * does not call.
 */
#include "tours/TourContacts.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "customers/Customer.h"

#include <QSqlRecord>

namespace TourContacts {

namespace {

// The columns a contact's fields are written to, after TourID, in the table's order.
const QStringList FieldColumns = {
    QStringLiteral("ContactType"), QStringLiteral("Name"), QStringLiteral("Contact"), QStringLiteral("Address"),
    QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("Zip"), QStringLiteral("Phone"),
    QStringLiteral("Cell"), QStringLiteral("Fax"), QStringLiteral("Email"), QStringLiteral("Website"),
    QStringLiteral("Notes")};

// The values must stand in exactly the order of FieldColumns, thirteen in each, because save pairs
// the two lists by position. A field added to one list alone would shift or unbalance the written
// columns.
QVariantList fieldValues(const TourContact& c)
{
    QVariantList values;
    for (const QString* text : {&c.ContactType, &c.Name, &c.Contact, &c.Address, &c.City, &c.State, &c.Zip,
                                &c.Phone, &c.Cell, &c.Fax, &c.Email, &c.Website, &c.Notes})
        values.append(DbValue::textValue(*text));
    return values;
}

// Reading by name keeps this independent of the column order that SELECT * delivers.
TourContact fromRecord(const QSqlRecord& r)
{
    auto text = [&r](const char* column) { return DbValue::toText(r.value(QLatin1String(column))); };
    TourContact c;
    c.ID = DbValue::toId(r.value(QStringLiteral("ID")));
    c.TourID = DbValue::toId(r.value(QStringLiteral("TourID")));
    c.ContactType = text("ContactType");
    c.Name = text("Name");
    c.Contact = text("Contact");
    c.Address = text("Address");
    c.City = text("City");
    c.State = text("State");
    c.Zip = text("Zip");
    c.Phone = text("Phone");
    c.Cell = text("Cell");
    c.Fax = text("Fax");
    c.Email = text("Email");
    c.Website = text("Website");
    c.Notes = text("Notes");
    c.EnteredDate = DbValue::toDateTime(r.value(QStringLiteral("EnteredDate")));
    c.EnteredBy = text("EnteredBy");
    return c;
}

} // namespace

QStringList contactTypes(Database& db)
{
    QStringList names;
    // Value 1 is Name; ID is selected first and settles the order of equal names.
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT ID, Name FROM TourContactType ORDER BY Name NULLS FIRST, ID")))
        names.append(DbValue::toText(r.value(1)));
    return names;
}

QList<TourContact> list(Database& db, qint64 tourId)
{
    QList<TourContact> contacts;
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT * FROM TourContacts WHERE TourID = ? "
                                                      "ORDER BY ContactType NULLS FIRST, Name NULLS FIRST, Contact NULLS FIRST, ID"),
                                       {tourId}))
        contacts.append(fromRecord(r));
    return contacts;
}

// A type with only a contact person passes, and so does a type with only a company; a type alone
// is refused.
std::optional<Records::Refusal> checkRequired(const TourContact& contact)
{
    if (contact.ContactType.isEmpty() || (contact.Name.isEmpty() && contact.Contact.isEmpty()))
        return Records::Refusal{QStringLiteral("Required Fields"),
                                QStringLiteral("Contact Type and Company or Contact is required before saving.")};
    return std::nullopt;
}

// Changes the caller's contact when it is new: it then carries its row ID and entry stamp, so
// saving the same object again updates that row instead of adding a second one.
Records::SaveResult save(Database& db, TourContact& contact, const QString& userName, const QDateTime& now)
{
    const QStringList columns = QStringList{QStringLiteral("TourID")} + FieldColumns;
    const QVariantList values = QVariantList{contact.TourID} + fieldValues(contact);
    if (contact.ID == 0) {
        contact.EnteredDate = now;
        contact.EnteredBy = userName;
        contact.ID = db.insert(QStringLiteral("TourContacts"),
                               columns + QStringList{QStringLiteral("EnteredDate"), QStringLiteral("EnteredBy")},
                               values + QVariantList{now, DbValue::textValue(userName)});
        return Records::SaveResult::Added;
    }
    // The entry date and user are not among these columns, which is how an update leaves them
    // alone. No row matched means that the contact was deleted meanwhile.
    if (db.updateById(QStringLiteral("TourContacts"), contact.ID, columns, values) == 0)
        return Records::SaveResult::Gone;
    return Records::SaveResult::Changed;
}

bool remove(Database& db, qint64 contactId)
{
    return db.execute(QStringLiteral("DELETE FROM TourContacts WHERE ID = ?"), {contactId}) > 0;
}

// The block numbers are those of the customer's role blocks; a number outside 3 to 6 gives an
// empty text, which checkRequired would refuse as a type.
QString roleType(int block)
{
    switch (block) {
    case 3:
        return QStringLiteral("Business Manager");
    case 4:
        return QStringLiteral("Personal Manager");
    case 5:
        return QStringLiteral("Tour Manager");
    case 6:
        return QStringLiteral("Production Manager");
    default:
        return QString();
    }
}

int autoPopulate(Database& db, qint64 tourId, qint64 customerId, const QString& userName, const QDateTime& now)
{
    // Loaded before the transaction starts, so an unknown customer returns -1 with nothing
    // written. A result of 0 means that the customer exists but has no filled role block.
    const auto customer = Customer::load(db, customerId);
    if (!customer)
        return -1;
    Transaction transaction(db);
    int added = 0;
    for (int block = Customer::FirstRole; block <= Customer::LastRole; ++block) {
        const CustomerRole& role = customer->role(block);
        // The same condition on company and contact person as in checkRequired, so the contacts
        // saved below meet it without a call.
        if (role.Name.isEmpty() && role.Contact.isEmpty())
            continue;
        // A fresh contact for each block: one reused from the pass before would carry its new ID,
        // and save would overwrite that row.
        TourContact c;
        c.TourID = tourId;
        c.ContactType = roleType(block);
        c.Name = role.Name;
        c.Contact = role.Contact;
        c.Address = role.Address;
        c.City = role.City;
        c.State = role.State;
        c.Zip = role.Zip;
        c.Phone = role.Phone;
        c.Cell = role.Cell;
        c.Fax = role.Fax;
        c.Email = role.Email;
        c.Website = role.Website;
        c.Notes = AutoPopulateNote;
        save(db, c, userName, now);
        ++added;
    }
    // Committed only after the last block, so that the contacts are added together or not at all.
    transaction.commit();
    return added;
}

} // namespace TourContacts
