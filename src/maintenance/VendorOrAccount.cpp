/*
 * Reads, checks and writes one vendor or account row, with table() turning the Kind into the table
 * that every statement here uses. save() does not check anything itself, so checkRequired() has to
 * come first.
 */
#include "maintenance/VendorOrAccount.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/RecordRows.h"

#include <QSqlRecord>

// The name is put into the SQL text because a table name cannot be a bound value; it is one of two
// fixed literals, never user input.
QString VendorOrAccount::table(Kind kind)
{
    return kind == Kind::Vendor ? QStringLiteral("WrenchbayVendor") : QStringLiteral("WrenchbayQBAccount");
}

std::optional<VendorOrAccount> VendorOrAccount::load(Database& db, Kind kind, qint64 id)
{
    const auto row = db.row(QStringLiteral("SELECT ID, Name, WrenchbayQBSyncID FROM %1 WHERE ID = ?").arg(table(kind)),
                            {id});
    if (!row)
        return std::nullopt;
    return VendorOrAccount{kind, DbValue::toId(row->value(0)), DbValue::toText(row->value(1)),
                           DbValue::toId(row->value(2))};
}

QList<Records::NamedId> VendorOrAccount::list(Database& db, Kind kind)
{
    return Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM %1 ORDER BY Name NULLS FIRST, ID").arg(table(kind)));
}

Records::Refusal VendorOrAccount::requiredRefusal()
{
    return {QStringLiteral("Required Fields"), QStringLiteral("Name and QB is Required.")};
}

std::optional<Records::Refusal> VendorOrAccount::checkRequired() const
{
    // The trimmed name is tested since save() stores it trimmed: "   " would otherwise end up as
    // an empty name.
    if (Name.trimmed().isEmpty() || SyncID == 0)
        return requiredRefusal();
    return std::nullopt;
}

Records::SaveResult VendorOrAccount::save(Database& db)
{
    Name = Name.trimmed();
    // Columns and values pair up by position. ID decides between adding (0) and changing a row,
    // and after an addition it holds the new row's ID.
    return Records::writeRow(db, table(kind), ID, {QStringLiteral("Name"), QStringLiteral("WrenchbayQBSyncID")},
                             {DbValue::textValue(Name), SyncID});
}

Records::Refusal VendorOrAccount::goneRefusal(Kind kind)
{
    return Records::goneRefusal(kind == Kind::Vendor ? QStringLiteral("Wrenchbay Vendor")
                                                     : QStringLiteral("Wrenchbay Account"));
}
