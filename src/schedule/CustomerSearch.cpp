#include "schedule/CustomerSearch.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>
#include <algorithm>
#include <utility>

namespace CustomerSearch {

namespace {

// One condition: "any of these columns contains the text", or the customer's ID.
struct Condition {
    const QString Boxes::*box;
    QStringList columns;
};

// Adds " WHERE " (" AND " after a statement's own WHERE) and the condition of each box that
// holds text, binding its pattern.
void addConditions(Database& db, QString& sql, bool hasWhere, QVariantList& args, const Boxes& boxes,
                   const QList<Condition>& conditions)
{
    bool first = !hasWhere;
    auto join = [&] {
        sql += first ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        first = false;
    };
    if (boxes.customerId > 0) {
        join();
        sql += QStringLiteral("Tour.CustomerID = ?");
        args.append(boxes.customerId);
    }
    for (const Condition& c : conditions) {
        const QString& text = boxes.*c.box;
        if (text.isEmpty())
            continue;
        join();
        QStringList parts;
        for (const QString& column : c.columns) {
            parts.append(db.likeNoCase(column));
            args.append(QStringLiteral("%") + text + QStringLiteral("%"));
        }
        sql += parts.size() == 1 ? parts.first() : QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    }
}

QStringList numbered(const QString& prefix, std::initializer_list<int> numbers)
{
    QStringList columns;
    for (int n : numbers)
        columns.append(prefix + QString::number(n));
    return columns;
}

qint64 id(const QVariant& v)
{
    return v.isNull() ? 0 : DbValue::toId(v);
}

} // namespace

const QStringList& headers()
{
    static const QStringList h = {
        QStringLiteral("TourContactID"), QStringLiteral("CustomerID"), QStringLiteral("TourID"),
        QStringLiteral("Customer"),      QStringLiteral("Tour"),       QStringLiteral("Type"),
        QStringLiteral("Company"),       QStringLiteral("Contact"),    QStringLiteral("Address"),
        QStringLiteral("Phone"),         QStringLiteral("Cell"),       QStringLiteral("Fax"),
        QStringLiteral("Email")};
    return h;
}

QString addressLine(const QString& address, const QString& city, const QString& state, const QString& zip)
{
    return address + QStringLiteral(", ") + city + QStringLiteral(", ") + state + QLatin1Char(' ') + zip;
}

QList<Row> run(Database& db, const Boxes& boxes)
{
    QList<Row> contacts;

    // The tours with their contacts: one row per contact, one row with empty contact columns
    // for a tour without any.
    {
        // A box that only contact columns answer leaves out the tours without contacts, so the
        // contacts are read first and their tours found by key, not every tour walked.
        const bool contactsOnly = !boxes.type.isEmpty() || !boxes.company.isEmpty() || !boxes.city.isEmpty()
                                  || !boxes.state.isEmpty() || !boxes.phone.isEmpty() || !boxes.notes.isEmpty();
        QString sql = QStringLiteral(
            "SELECT Tour.ID AS OrigTourID, Customer.ID AS CustomerID, Customer.Name AS CustomerName, "
            "Tour.TourName AS TourName, TourContacts.ID AS ContactID, TourContacts.ContactType, "
            "TourContacts.Name AS ContactName, TourContacts.Contact, TourContacts.Address, TourContacts.City, "
            "TourContacts.State, TourContacts.Zip, TourContacts.Phone, TourContacts.Cell, TourContacts.Fax, "
            "TourContacts.Email ");
        sql += contactsOnly ? QStringLiteral("FROM TourContacts CROSS JOIN Tour "
                                             "LEFT JOIN Customer ON Tour.CustomerID = Customer.ID "
                                             "WHERE Tour.ID = TourContacts.TourID")
                            : QStringLiteral("FROM Tour LEFT JOIN TourContacts ON Tour.ID = TourContacts.TourID "
                                             "LEFT JOIN Customer ON Tour.CustomerID = Customer.ID");
        QVariantList args;
        const QList<Condition> conditions = {
            {&Boxes::type, {QStringLiteral("TourContacts.ContactType")}},
            {&Boxes::company, {QStringLiteral("TourContacts.Name")}},
            {&Boxes::contact, {QStringLiteral("TourContacts.Contact"), QStringLiteral("Tour.Contact1"),
                               QStringLiteral("Tour.Contact2"), QStringLiteral("Tour.Address1")}},
            {&Boxes::city, {QStringLiteral("TourContacts.City")}},
            {&Boxes::state, {QStringLiteral("TourContacts.State")}},
            {&Boxes::phone, {QStringLiteral("TourContacts.Phone"), QStringLiteral("TourContacts.Cell"),
                             QStringLiteral("TourContacts.Fax")}},
            {&Boxes::tour, {QStringLiteral("Tour.TourName")}},
            {&Boxes::notes, {QStringLiteral("TourContacts.Notes")}},
        };
        addConditions(db, sql, contactsOnly, args, boxes, conditions);
        // In the list's order (customer, then tour, a tour without a customer first), each tour's
        // contacts in the order they were always listed.
        sql += QStringLiteral(" ORDER BY Customer.ID NULLS FIRST, Tour.ID, TourContacts.ContactType NULLS FIRST, "
                              "TourContacts.Name NULLS FIRST, TourContacts.Contact NULLS FIRST, TourContacts.ID");
        // The columns by their places in the statement above.
        QSqlQuery r = db.exec(sql, args);
        if (r.size() > 0)
            contacts.reserve(r.size());
        while (r.next()) {
            auto t = [&r](int column) { return DbValue::toText(r.value(column)); };
            contacts.append({id(r.value(4)), id(r.value(1)), id(r.value(0)), t(2), t(3), t(5), t(6), t(7),
                           addressLine(t(8), t(9), t(10), t(11)), t(12), t(13), t(14), t(15)});
        }
    }

    // The tours with their customers: one row per tour, showing the customer's own block.
    QList<Row> result;
    qsizetype c = 0;
    {
        // Likewise a box that only customer columns answer: the customers first, then their tours.
        const bool customerOnly = !boxes.company.isEmpty() || !boxes.contact.isEmpty() || !boxes.city.isEmpty()
                                  || !boxes.state.isEmpty() || !boxes.phone.isEmpty() || !boxes.notes.isEmpty();
        QString sql = QStringLiteral(
            "SELECT Customer.ID AS CustomerID, Customer.Name AS CustomerName, Tour.TourName AS TourName, "
            "Tour.ID AS TourID, Customer.Contact1, Customer.Address1, Customer.City, Customer.State, "
            "Customer.Zip, Customer.Phone1, Customer.Fax1, Customer.Email1 ");
        sql += customerOnly ? QStringLiteral("FROM Customer CROSS JOIN Tour WHERE Tour.CustomerID = Customer.ID")
                            : QStringLiteral("FROM Tour LEFT JOIN Customer ON Tour.CustomerID = Customer.ID");
        QVariantList args;
        const QList<Condition> conditions = {
            {&Boxes::company, QStringList{QStringLiteral("Customer.Name")} + numbered(QStringLiteral("Customer.Name"), {3, 4, 5, 6})},
            {&Boxes::contact, numbered(QStringLiteral("Customer.Contact"), {1, 2, 3, 4, 5, 6})},
            {&Boxes::city, QStringList{QStringLiteral("Customer.City")} + numbered(QStringLiteral("Customer.City"), {3, 4, 5, 6})},
            {&Boxes::state, QStringList{QStringLiteral("Customer.State")} + numbered(QStringLiteral("Customer.State"), {3, 4, 5, 6})},
            {&Boxes::phone, numbered(QStringLiteral("Customer.Phone"), {1, 2, 3, 4, 5, 6})
                                + numbered(QStringLiteral("Customer.Fax"), {1, 2, 3, 4, 5, 6})
                                + numbered(QStringLiteral("Customer.Cell"), {3, 4, 5, 6})},
            {&Boxes::tour, {QStringLiteral("Tour.TourName")}},
            {&Boxes::notes, {QStringLiteral("Customer.Notes")}},
        };
        addConditions(db, sql, customerOnly, args, boxes, conditions);
        sql += QStringLiteral(" ORDER BY Customer.ID NULLS FIRST, Tour.ID");
        QSqlQuery r = db.exec(sql, args);
        // Both searches come in the list's order: each customer row is merged in as it is read,
        // after the contacts of its tour and those before it.
        result.reserve(contacts.size() + std::max<qsizetype>(r.size(), contacts.size()));
        auto key = [](const Row& row) { return std::pair{row.customerId, row.tourId}; };
        while (r.next()) {
            auto t = [&r](int column) { return DbValue::toText(r.value(column)); };
            const QString name = t(1);
            Row customer{0, id(r.value(0)), id(r.value(3)), name, t(2), QStringLiteral("Customer"), name, t(4),
                         addressLine(t(5), t(6), t(7), t(8)), t(9), QString(), t(10), t(11)};
            while (c < contacts.size() && key(contacts.at(c)) <= key(customer))
                result.append(std::move(contacts[c++]));
            result.append(std::move(customer));
        }
    }
    while (c < contacts.size())
        result.append(std::move(contacts[c++]));
    return result;
}

} // namespace CustomerSearch
