/*
 * Reads and changes the DocumentCategory table through MainMod::db(), keeping no copy of the rows
 * between calls. The attachment panel takes its category choices from here, and deletion depends
 * on a count of the Documents rows that carry the category.
 */
#include "attachments/DocumentCategories.h"
#include "core/DbValue.h"
#include "shell/MainMod.h"

namespace DocumentCategories {

QList<Category> list()
{
    QList<Category> out;
    for (const QSqlRecord& r : MainMod::db().rows(QStringLiteral("SELECT ID, Name FROM DocumentCategory ORDER BY Name NULLS FIRST, ID")))
        out.append({DbValue::toId(r.value(0)), DbValue::toText(r.value(1))});
    return out;
}

std::optional<Category> find(qint64 id)
{
    const auto r = MainMod::db().row(QStringLiteral("SELECT ID, Name FROM DocumentCategory WHERE ID = ?"), {id});
    if (!r)
        return std::nullopt;
    return Category{DbValue::toId(r->value(0)), DbValue::toText(r->value(1))};
}

qint64 save(qint64 id, const QString& name)
{
    Database& db = MainMod::db();
    // An update that touches no row means the ID is gone, so control falls through to the insert
    // and the caller gets a new ID back.
    if (id > 0 && db.updateById(QStringLiteral("DocumentCategory"), id, {QStringLiteral("Name")}, {name}) > 0)
        return id;
    return db.insert(QStringLiteral("DocumentCategory"), {QStringLiteral("Name")}, {name});
}

int useCount(qint64 id)
{
    return MainMod::db()
        .scalar(QStringLiteral("SELECT COUNT(ID) AS UseCount FROM Documents WHERE CategoryID = ?"), {id})
        .toInt();
}

bool remove(qint64 id)
{
    if (useCount(id) != 0)
        return false;
    // The test is repeated in the delete itself, so a document saved in between keeps its category.
    MainMod::db().execute(QStringLiteral("DELETE FROM DocumentCategory WHERE ID = ? "
                                         "AND NOT EXISTS (SELECT 1 FROM Documents WHERE CategoryID = ?)"),
                          {id, id});
    // A document saved before the delete ran leaves a count above 0 here, which gives false.
    return useCount(id) == 0;
}

} // namespace DocumentCategories
