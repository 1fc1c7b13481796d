#include "fleet/BusStyle.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>

std::optional<BusStyle> BusStyle::load(Database& db, qint64 id)
{
    const auto row = db.row(QStringLiteral("SELECT ID, Name FROM BusStyle WHERE ID = ?"), {id});
    if (!row)
        return std::nullopt;
    return BusStyle{DbValue::toId(row->value(0)), DbValue::toText(row->value(1))};
}

QList<Fleet::NamedId> BusStyle::list(Database& db)
{
    QList<Fleet::NamedId> result;
    const auto rows = db.rows(QStringLiteral("SELECT ID, Name FROM BusStyle ORDER BY Name, ID"));
    result.reserve(rows.size());
    for (const QSqlRecord& r : rows)
        result.append({DbValue::toId(r.value(0)), DbValue::toText(r.value(1))});
    return result;
}

std::optional<Fleet::Refusal> BusStyle::checkRequired() const
{
    if (Name.trimmed().isEmpty())
        return Fleet::Refusal{QStringLiteral("Required Fields"), QStringLiteral("Name is required before saving.")};
    return std::nullopt;
}

Fleet::SaveResult BusStyle::save(Database& db)
{
    Name = Name.trimmed();
    const QStringList columns{QStringLiteral("Name")};
    const QVariantList values{Fleet::textValue(Name)};
    if (ID != 0)
        return db.updateById(QStringLiteral("BusStyle"), ID, columns, values) == 0 ? Fleet::SaveResult::Gone
                                                                                   : Fleet::SaveResult::Changed;
    ID = db.insert(QStringLiteral("BusStyle"), columns, values);
    return Fleet::SaveResult::Added;
}

Fleet::Refusal BusStyle::goneRefusal()
{
    return Records::goneRefusal(QStringLiteral("bus style"));
}
