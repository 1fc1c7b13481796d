#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;

namespace Reports {

// Makes a report's scratch table as a temporary table of this connection when it is not there
// yet, so that two users running one report at once never see or delete each other's rows.
// The statement is a CREATE TABLE in the schema files' own words (IDENTITY, DOUBLE, TEXT, ...).
void ensureScratchTable(Database& db, const QString& createTable);

// Adds rows to a scratch table in multi-row statements, as many rows to a statement as both
// engines bind values for (a few statements for a thousand wide rows, not one per row). Each
// row holds the columns' values in order. Run it inside the caller's transaction.
void insertRows(Database& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows);

// The most values one of those statements binds.
inline constexpr int MaxBoundValues = 32000;

} // namespace Reports
