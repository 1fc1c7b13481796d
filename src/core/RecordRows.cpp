/*
 * Turns query rows into ID-and-name pairs and writes one record's row, with the caller's ID
 * deciding between insert and update.
 */
#include "core/RecordRows.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>

namespace Records {

QList<NamedId> namedIds(Database& db, const QString& sql, const QVariantList& args)
{
    QList<NamedId> result;
    const auto rows = db.rows(sql, args);
    result.reserve(rows.size());
    for (const QSqlRecord& r : rows)
        result.append({DbValue::toId(r.value(0)), DbValue::toText(r.value(1))});
    return result;
}

SaveResult writeRow(Database& db, const QString& table, qint64& id, const QStringList& columns,
                    const QVariantList& values, const QStringList& addedColumns, const QVariantList& addedValues)
{
    if (id != 0)
        return db.updateById(table, id, columns, values) == 0 ? SaveResult::Gone : SaveResult::Changed;
    // The new ID goes back through the reference, so a second save with the same variable updates
    // this row instead of adding another.
    id = db.insert(table, columns + addedColumns, values + addedValues);
    return SaveResult::Added;
}

} // namespace Records
