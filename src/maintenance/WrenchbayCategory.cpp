/*
 * Reads, lists, checks, writes and deletes the categories of maintenance tickets. Saving tests
 * nothing itself, so checkRequired has to come before save. Deletion rests on useCount, which
 * counts tickets whatever their status. It answers only true or false, and the refusal texts are
 * separate functions for the caller to show.
 */
#include "maintenance/WrenchbayCategory.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/RecordRows.h"

#include <QSqlRecord>

std::optional<WrenchbayCategory> WrenchbayCategory::load(Database& db, qint64 id)
{
    const auto row = db.row(QStringLiteral("SELECT ID, Name, Notes FROM WrenchbayCategory WHERE ID = ?"), {id});
    if (!row)
        return std::nullopt;
    return WrenchbayCategory{DbValue::toId(row->value(0)), DbValue::toText(row->value(1)),
                             DbValue::toText(row->value(2))};
}

QList<Records::NamedId> WrenchbayCategory::list(Database& db)
{
    // The ID breaks ties, since names may repeat, so equal names keep the same order from one read
    // to the next.
    return Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM WrenchbayCategory ORDER BY Name, ID"));
}

std::optional<Records::Refusal> WrenchbayCategory::checkRequired() const
{
    if (Name.trimmed().isEmpty())
        return Records::Refusal{QStringLiteral("Required Fields"),
                                QStringLiteral("Category Name is required before saving.")};
    return std::nullopt;
}

Records::SaveResult WrenchbayCategory::save(Database& db, const QString& userName, const QDateTime& now)
{
    // The trimmed name goes back into this object, so after the call it holds what was sent to the
    // table: " Brakes " becomes "Brakes".
    Name = Name.trimmed();
    return Records::writeRow(db, QStringLiteral("WrenchbayCategory"), ID,
                             {QStringLiteral("Name"), QStringLiteral("Notes")},
                             {DbValue::textValue(Name), DbValue::textValue(Notes)},
                             {QStringLiteral("DateEntered"), QStringLiteral("EnteredBy")},
                             {now, DbValue::textValue(userName)});
}

int WrenchbayCategory::useCount(Database& db, qint64 id)
{
    return db.scalar(QStringLiteral("SELECT COUNT(ID) AS UseCount FROM WrenchbayTicket WHERE CategoryID = ?"), {id})
        .toInt();
}

bool WrenchbayCategory::remove(Database& db, qint64 id)
{
    if (useCount(db, id) != 0)
        return false;
    // The test is repeated in the delete itself, so a ticket saved in between keeps its category.
    db.execute(QStringLiteral("DELETE FROM WrenchbayCategory WHERE ID = ? "
                              "AND NOT EXISTS (SELECT 1 FROM WrenchbayTicket WHERE CategoryID = ?)"),
               {id, id});
    // Counts again because the delete may have matched nothing: one ticket saved after the first
    // count gives 1 here, and the answer is false.
    return useCount(db, id) == 0;
}

Records::Refusal WrenchbayCategory::inUseRefusal()
{
    return {QStringLiteral("Cannot Delete"),
            QStringLiteral("This Category has been used in atleast one Wrenchbay Ticket. It cannot be deleted.")};
}

Records::Refusal WrenchbayCategory::goneRefusal()
{
    return Records::goneRefusal(QStringLiteral("Wrenchbay Category"));
}
