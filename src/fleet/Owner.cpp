#include "fleet/Owner.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>

using Fleet::textValue;

namespace {

// The text columns after the name, in the order they are written.
struct TextColumn {
    const char* name;
    QString Owner::*field;
};
const TextColumn textColumns[] = {
    {"Address1", &Owner::Address1}, {"Address2", &Owner::Address2}, {"City", &Owner::City},
    {"State", &Owner::State},       {"Zip", &Owner::Zip},           {"Phone1", &Owner::Phone1},
    {"Phone2", &Owner::Phone2},     {"Phone3", &Owner::Phone3},     {"Notes", &Owner::Notes},
};

} // namespace

std::optional<Owner> Owner::load(Database& db, qint64 id)
{
    const auto row = db.row(QStringLiteral("SELECT * FROM Owner WHERE ID = ?"), {id});
    if (!row)
        return std::nullopt;
    Owner o;
    o.ID = DbValue::toId(row->value(QStringLiteral("ID")));
    o.Name = DbValue::toText(row->value(QStringLiteral("Name")));
    for (const TextColumn& column : textColumns)
        o.*column.field = DbValue::toText(row->value(QLatin1String(column.name)));
    o.Inactive = DbValue::toFlag(row->value(QStringLiteral("Inactive")));
    o.DateEntered = DbValue::toDateTime(row->value(QStringLiteral("DateEntered")));
    o.EnteredBy = DbValue::toText(row->value(QStringLiteral("EnteredBy")));
    return o;
}

QList<Fleet::NamedId> Owner::list(Database& db)
{
    QList<Fleet::NamedId> result;
    const auto rows = db.rows(QStringLiteral("SELECT ID, Name FROM Owner ORDER BY Name, ID"));
    result.reserve(rows.size());
    for (const QSqlRecord& r : rows)
        result.append({DbValue::toId(r.value(0)), DbValue::toText(r.value(1))});
    return result;
}

std::optional<Fleet::Refusal> Owner::checkRequired() const
{
    if (Name.trimmed().isEmpty())
        return Fleet::Refusal{QStringLiteral("Required Fields"), QStringLiteral("Owner Name is required before saving.")};
    return std::nullopt;
}

Fleet::SaveResult Owner::save(Database& db, const QString& userName, const QDateTime& now)
{
    QStringList columns{QStringLiteral("Name")};
    QVariantList values{textValue(Name.trimmed())};
    for (const TextColumn& column : textColumns) {
        columns << QLatin1String(column.name);
        values << textValue(this->*column.field);
    }
    columns << QStringLiteral("Inactive");
    values << (Inactive ? 1 : 0);

    Name = Name.trimmed();
    if (ID != 0)
        return db.updateById(QStringLiteral("Owner"), ID, columns, values) == 0 ? Fleet::SaveResult::Gone
                                                                                : Fleet::SaveResult::Changed;
    columns << QStringLiteral("DateEntered") << QStringLiteral("EnteredBy");
    values << now << textValue(userName);
    ID = db.insert(QStringLiteral("Owner"), columns, values);
    DateEntered = now;
    EnteredBy = userName;
    return Fleet::SaveResult::Added;
}

Fleet::Refusal Owner::goneRefusal()
{
    return Records::goneRefusal(QStringLiteral("owner"));
}
