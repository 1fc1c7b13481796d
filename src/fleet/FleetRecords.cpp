/*
 * Gathers the first column of a query as texts, and builds the permission refusal by putting a
 * verb into a fixed sentence.
 */
#include "fleet/FleetRecords.h"
#include "core/Database.h"

#include <QSqlRecord>

namespace Fleet {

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
