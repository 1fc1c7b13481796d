#pragma once
#include "core/RecordTypes.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

class Database;

// The reads and writes that the simple records (a name in a pick list and a few fields) make
// alike, whatever their table.
namespace Records {

// The entries of a pick list: a statement that returns the ID, then the name, in its own order.
QList<NamedId> namedIds(Database& db, const QString& sql, const QVariantList& args = {});

// Writes a record's row. With an ID the row of that ID is written again, and Gone (nothing
// written) when it no longer exists; with ID 0 a new row is added, with `addedColumns` too (the
// columns written only once, such as who entered the row and when), and its ID is set in `id`.
SaveResult writeRow(Database& db, const QString& table, qint64& id, const QStringList& columns,
                    const QVariantList& values, const QStringList& addedColumns = {},
                    const QVariantList& addedValues = {});

} // namespace Records
