/*
 * Finds, lists, checks, writes and deletes document categories, going to the caller's database on
 * each call and keeping nothing between calls. A caller asks checkRequired before save, since save
 * does not ask it itself. The refusals only carry wording; the caller decides when to show them.
 */
#include "documents/PolicyBookCategory.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/RecordRows.h"

#include <QSqlRecord>

// Gives nothing when no row has the ID, so a caller can tell a deleted category from one with an
// empty name.
std::optional<PolicyBookCategory> PolicyBookCategory::load(Database& db, qint64 id)
{
    const auto row = db.row(QStringLiteral("SELECT ID, Name FROM PolicyBookCategory WHERE ID = ?"), {id});
    if (!row)
        return std::nullopt;
    return PolicyBookCategory{DbValue::toId(row->value(0)), DbValue::toText(row->value(1))};
}

QList<Records::NamedId> PolicyBookCategory::list(Database& db)
{
    // The ID breaks ties, so categories of the same name keep a fixed order.
    return Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM PolicyBookCategory ORDER BY Name, ID"));
}

std::optional<Records::Refusal> PolicyBookCategory::checkRequired() const
{
    if (Name.isEmpty())
        return Records::Refusal{QStringLiteral("Required Fields"), QStringLiteral("Category Name is required before saving.")};
    return std::nullopt;
}

Records::SaveResult PolicyBookCategory::save(Database& db)
{
    // Trims the member itself, so the object afterwards holds the same name that went to the row.
    Name = Name.trimmed();
    return Records::writeRow(db, QStringLiteral("PolicyBookCategory"), ID, {QStringLiteral("Name")},
                             {DbValue::textValue(Name)});
}

bool PolicyBookCategory::remove(Database& db, qint64 id)
{
    // The test stands in the delete itself, so an entry stored meanwhile keeps its category.
    db.execute(QStringLiteral("DELETE FROM PolicyBookCategory WHERE ID = ? "
                              "AND NOT EXISTS (SELECT 1 FROM PolicyBook WHERE CategoryID = ?)"),
               {id, id});
    // The answer comes from counting the entries, not from the rows deleted: two entries give
    // false, none gives true, even when the category was already gone.
    return db.scalar(QStringLiteral("SELECT COUNT(ID) FROM PolicyBook WHERE CategoryID = ?"), {id}).toInt() == 0;
}

Records::Refusal PolicyBookCategory::inUseRefusal()
{
    return {QStringLiteral("Cannot Delete"),
            QStringLiteral("This Category has been used in atleast one Policy Book Document. It cannot be deleted.")};
}

Records::Refusal PolicyBookCategory::goneRefusal()
{
    return Records::goneRefusal(QStringLiteral("Category"));
}
