#include "fleet/FleetRecords.h"
#include "core/Database.h"

#include <QSqlRecord>

namespace Fleet {

QList<NamedId> namedIds(Database& db, const QString& sql)
{
    QList<NamedId> result;
    const auto rows = db.rows(sql);
    result.reserve(rows.size());
    for (const QSqlRecord& r : rows)
        result.append({DbValue::toId(r.value(0)), DbValue::toText(r.value(1))});
    return result;
}

QStringList texts(Database& db, const QString& sql)
{
    QStringList result;
    for (const QSqlRecord& r : db.rows(sql))
        result << DbValue::toText(r.value(0));
    return result;
}

Refusal permissionRefusal(const QString& change)
{
    return {QStringLiteral("Invalid Permission"),
            QStringLiteral("You do not have permission to %1 this record.").arg(change)};
}

} // namespace Fleet
