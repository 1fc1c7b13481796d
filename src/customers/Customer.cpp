/*
 * Moves a Customer between memory and its row in the Customer table. Two tables of column names
 * and member pointers drive both load() and save(), so a text field is read and written through
 * the same entry. Name, Inactive, Notes and the entry stamp are handled by hand beside them.
 * save() does not run checkRequired(), so a caller that wants the required names enforced calls it
 * first.
 */
#include "customers/Customer.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/RecordRows.h"

#include <QSqlRecord>

using EntryRules::textValue;

namespace {

// The columns of the main record other than the flag, in the order they are written.
struct TextColumn {
    const char* name;
    QString Customer::*field;
};
// A name here must match a column of the Customer table, since save() puts it in the column list
// and load() looks it up in the row. Name is left out because save() trims it.
const TextColumn mainColumns[] = {
    {"LegalName", &Customer::LegalName}, {"Address1", &Customer::Address1},
    {"Address2", &Customer::Address2},   {"City", &Customer::City},
    {"State", &Customer::State},         {"Zip", &Customer::Zip},
    {"Website", &Customer::Website},     {"Contact1", &Customer::Contact1},
    {"Phone1", &Customer::Phone1},       {"Fax1", &Customer::Fax1},
    {"Email1", &Customer::Email1},       {"Contact2", &Customer::Contact2},
    {"Phone2", &Customer::Phone2},       {"Fax2", &Customer::Fax2},
    {"Email2", &Customer::Email2},       {"DOT", &Customer::DOT},
};

// The columns of a role block, without the block number that ends their names.
struct RoleColumn {
    const char* name;
    QString CustomerRole::*field;
};
const RoleColumn roleColumns[] = {
    {"Name", &CustomerRole::Name},   {"Contact", &CustomerRole::Contact},
    {"Address", &CustomerRole::Address}, {"City", &CustomerRole::City},
    {"State", &CustomerRole::State}, {"Zip", &CustomerRole::Zip},
    {"Phone", &CustomerRole::Phone}, {"Cell", &CustomerRole::Cell},
    {"Fax", &CustomerRole::Fax},     {"Email", &CustomerRole::Email},
    {"Website", &CustomerRole::Website},
};

// Gives "Phone3" for Phone in block 3. Blocks start at 3, so role names do not collide with main
// columns such as Phone1 and Phone2.
QString roleColumn(const RoleColumn& column, int block)
{
    return QLatin1String(column.name) + QString::number(block);
}

} // namespace

QString Customer::roleCaption(int block)
{
    switch (block) {
    case 3: return QStringLiteral("Business Manager");
    case 4: return QStringLiteral("Personal Manager");
    case 5: return QStringLiteral("Tour Manager");
    case 6: return QStringLiteral("Production Manager");
    default: return QString();
    }
}

std::optional<Customer> Customer::load(Database& db, qint64 id)
{
    const auto row = db.row(QStringLiteral("SELECT * FROM Customer WHERE ID = ?"), {id});
    if (!row)
        return std::nullopt;
    Customer c;
    c.ID = DbValue::toId(row->value(QStringLiteral("ID")));
    c.Name = DbValue::toText(row->value(QStringLiteral("Name")));
    for (const TextColumn& column : mainColumns)
        c.*column.field = DbValue::toText(row->value(QLatin1String(column.name)));
    c.Inactive = DbValue::toFlag(row->value(QStringLiteral("Inactive")));
    // role() subtracts FirstRole, so block 3 is element 0 and block 6 is element 3; a block
    // outside that range would make at() throw.
    for (int block = FirstRole; block <= LastRole; ++block) {
        for (const RoleColumn& column : roleColumns)
            c.role(block).*column.field = DbValue::toText(row->value(roleColumn(column, block)));
    }
    c.Notes = DbValue::toText(row->value(QStringLiteral("Notes")));
    c.EnteredBy = DbValue::toText(row->value(QStringLiteral("EnteredBy")));
    c.DateEntered = DbValue::toDateTime(row->value(QStringLiteral("DateEntered")));
    return c;
}

QList<EntryRules::NamedId> Customer::list(Database& db)
{
    // NULLS FIRST is spelled out because PostgreSQL otherwise puts NULLs last and SQLite puts them
    // first; ID gives equal names a fixed order.
    return Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM Customer ORDER BY Name NULLS FIRST, ID"));
}

std::optional<EntryRules::Refusal> Customer::checkRequired() const
{
    if (EntryRules::isMissing(Name) || EntryRules::isMissing(LegalName))
        return EntryRules::Refusal{QStringLiteral("Required Fields"),
                                   QStringLiteral("Customer Name and Legal Name is required before saving.")};
    return std::nullopt;
}

EntryRules::SaveResult Customer::save(Database& db, const QString& userName, const QDateTime& now)
{
    // Columns and values are matched by position, so an append to one needs its partner in the
    // other.
    QStringList columns{QStringLiteral("Name")};
    QVariantList values{textValue(Name.trimmed())};
    for (const TextColumn& column : mainColumns) {
        columns << QLatin1String(column.name);
        values << textValue(this->*column.field);
    }
    columns << QStringLiteral("Inactive");
    values << (Inactive ? 1 : 0);
    for (int block = FirstRole; block <= LastRole; ++block) {
        for (const RoleColumn& column : roleColumns) {
            columns << roleColumn(column, block);
            values << textValue(role(block).*column.field);
        }
    }
    columns << QStringLiteral("Notes");
    values << textValue(Notes);

    const auto result = Records::writeRow(db, QStringLiteral("Customer"), ID, columns, values,
                                          {QStringLiteral("DateEntered"), QStringLiteral("EnteredBy")},
                                          {now, textValue(userName)});
    // When the row is gone the object keeps its values as they were, the untrimmed name included.
    if (result == EntryRules::SaveResult::Gone)
        return result;
    Name = Name.trimmed();
    // An update leaves the stored stamp alone, so the object takes the new user and time only for
    // an added row.
    if (result == EntryRules::SaveResult::Added) {
        EnteredBy = userName;
        DateEntered = now;
    }
    return result;
}
