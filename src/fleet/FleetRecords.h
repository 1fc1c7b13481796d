#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/Database.h"
#include "core/DbValue.h"
#include "core/RecordRows.h"
#include "core/RecordTypes.h"

// What the fleet's records share with the other subsystems (the record types) and among
// themselves: reading pick lists, the refusal of a change without the right, and writing a row
// that records who entered it.
namespace Fleet {

using Records::NamedId;
using Records::Refusal;
using Records::SaveResult;
using Records::namedIds;   // the entries of a pick list from a query of ID and name
using DbValue::textValue;

// The first column of a query as texts, in the query's order. One statement.
QStringList texts(Database& db, const QString& sql);

// The refusal of a change the user has no right to make: "save", "delete".
Refusal permissionRefusal(const QString& change);

// Writes a record whose row records who entered it and when (ID, DateEntered and EnteredBy):
// the row of its ID again when that is not 0, leaving who entered it as it was (Gone, and
// nothing written, when another user deleted it meanwhile); otherwise a new row, entered by
// `userName` at `now`, whose ID, DateEntered and EnteredBy the record then holds. One statement.
template <class Record>
SaveResult writeEntered(Database& db, const QString& table, Record& record, const QStringList& columns,
                        const QVariantList& values, const QString& userName, const QDateTime& now)
{
    const SaveResult result = Records::writeRow(db, table, record.ID, columns, values,
                                                {QStringLiteral("DateEntered"), QStringLiteral("EnteredBy")},
                                                {now, textValue(userName)});
    if (result == SaveResult::Added) {
        record.DateEntered = now;
        record.EnteredBy = userName;
    }
    return result;
}

} // namespace Fleet
