#include "schedule/CustomerSearch.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>
#include <algorithm>

namespace CustomerSearch {

namespace {

// One condition: "any of these columns contains the text", or the customer's ID.
struct Condition {
    const QString Boxes::*box;
    QStringList columns;
};

// Adds " WHERE "/" AND " and the condition of each box that holds text, binding its pattern.
void addConditions(Database& db, QString& sql, QVariantList& args, const Boxes& boxes,
                   const QList<Condition>& conditions)
{
    bool first = true;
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

QString idText(const QVariant& v)
{
    return v.isNull() ? QString() : QString::number(DbValue::toId(v));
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

QList<QStringList> run(Database& db, const Boxes& boxes)
{
    QList<QStringList> result;

    // The tours with their contacts: one row per contact, one row with empty contact columns
    // for a tour without any.
    {
        QString sql = QStringLiteral(
            "SELECT Tour.ID AS OrigTourID, Customer.ID AS CustomerID, Customer.Name AS CustomerName, "
            "Tour.TourName AS TourName, TourContacts.ID AS ContactID, TourContacts.ContactType, "
            "TourContacts.Name AS ContactName, TourContacts.Contact, TourContacts.Address, TourContacts.City, "
            "TourContacts.State, TourContacts.Zip, TourContacts.Phone, TourContacts.Cell, TourContacts.Fax, "
            "TourContacts.Email "
            "FROM Tour LEFT JOIN TourContacts ON Tour.ID = TourContacts.TourID "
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
        addConditions(db, sql, args, boxes, conditions);
        sql += QStringLiteral(" ORDER BY TourContacts.ContactType NULLS FIRST, TourContacts.Name NULLS FIRST, TourContacts.Contact NULLS FIRST, TourContacts.ID");
        for (const QSqlRecord& r : db.rows(sql, args)) {
            auto t = [&r](const char* name) { return DbValue::toText(r.value(QLatin1String(name))); };
            result.append({idText(r.value(QStringLiteral("ContactID"))), idText(r.value(QStringLiteral("CustomerID"))),
                           idText(r.value(QStringLiteral("OrigTourID"))), t("CustomerName"), t("TourName"),
                           t("ContactType"), t("ContactName"), t("Contact"),
                           addressLine(t("Address"), t("City"), t("State"), t("Zip")), t("Phone"), t("Cell"),
                           t("Fax"), t("Email")});
        }
    }

    // The tours with their customers: one row per tour, showing the customer's own block.
    {
        QString sql = QStringLiteral(
            "SELECT Customer.ID AS CustomerID, Customer.Name AS CustomerName, Tour.TourName AS TourName, "
            "Tour.ID AS TourID, Customer.Contact1, Customer.Address1, Customer.City, Customer.State, "
            "Customer.Zip, Customer.Phone1, Customer.Fax1, Customer.Email1 "
            "FROM Tour LEFT JOIN Customer ON Tour.CustomerID = Customer.ID");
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
        addConditions(db, sql, args, boxes, conditions);
        sql += QStringLiteral(" ORDER BY Customer.Name NULLS FIRST, Tour.TourName NULLS FIRST, Tour.ID");
        for (const QSqlRecord& r : db.rows(sql, args)) {
            auto t = [&r](const char* name) { return DbValue::toText(r.value(QLatin1String(name))); };
            const QString name = t("CustomerName");
            result.append({QString(), idText(r.value(QStringLiteral("CustomerID"))),
                           idText(r.value(QStringLiteral("TourID"))), name, t("TourName"), QStringLiteral("Customer"),
                           name, t("Contact1"), addressLine(t("Address1"), t("City"), t("State"), t("Zip")),
                           t("Phone1"), QString(), t("Fax1"), t("Email1")});
        }
    }
    return result;
}

void sortRows(QList<QStringList>& rows)
{
    // Numbers compare as numbers when both are numbers; else as text without regard to case.
    auto compare = [](const QString& a, const QString& b) {
        bool okA = false;
        bool okB = false;
        const double na = a.toDouble(&okA);
        const double nb = b.toDouble(&okB);
        if (okA && okB)
            return na < nb ? -1 : (na > nb ? 1 : 0);
        return QString::compare(a, b, Qt::CaseInsensitive);
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const QStringList& x, const QStringList& y) {
        for (int col : {int(CustomerID), int(TourID), int(CustomerName)}) {
            const int c = compare(x.at(col), y.at(col));
            if (c != 0)
                return c < 0;
        }
        return false;
    });
}

} // namespace CustomerSearch
