/*
 * Reads, lists and writes the BusStyle rows; checkRequired has to run before save, which trims the
 * name but does not itself test for a blank one.
 */
#include "fleet/BusStyle.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/RecordRows.h"

#include <QSqlRecord>

std::optional<BusStyle> BusStyle::load(Database& db, qint64 id)
{
    const auto row = db.row(QStringLiteral("SELECT ID, Name FROM BusStyle WHERE ID = ?"), {id});
    if (!row)
        return std::nullopt;
    return BusStyle{DbValue::toId(row->value(0)), DbValue::toText(row->value(1))};
}

// Styles without a name come first, and equal names are ordered by ID.
QList<Fleet::NamedId> BusStyle::list(Database& db)
{
    return Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM BusStyle ORDER BY Name NULLS FIRST, ID"));
}

std::optional<Fleet::Refusal> BusStyle::checkRequired() const
{
    if (Name.trimmed().isEmpty())
        return Fleet::Refusal{QStringLiteral("Required Fields"), QStringLiteral("Name is required before saving.")};
    return std::nullopt;
}

Fleet::SaveResult BusStyle::save(Database& db)
{
    // Trims the member itself, so the caller's object holds the shortened name after the call.
    Name = Name.trimmed();
    return Records::writeRow(db, QStringLiteral("BusStyle"), ID, {QStringLiteral("Name")}, {Fleet::textValue(Name)});
}

Fleet::Refusal BusStyle::goneRefusal()
{
    return Records::goneRefusal(QStringLiteral("bus style"));
}
