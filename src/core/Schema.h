#pragma once
#include <QStringList>

class Database;

// The tables of every subsystem. They are created on the first connection to an empty
// database, with their seeded rows and the calendar, and a schema version row.
namespace Schema {

constexpr int CurrentVersion = 1;

// Creates the schema when the database is empty; checks its version otherwise.
// Throws DbError when the database holds a newer schema than this program knows.
void ensure(Database& db);

// The subsystem folders whose schema.sql files make up the schema, in creation order.
QStringList subsystems();

// One schema file turned into the statements of one engine.
QStringList statementsFor(const QString& schemaText, bool postgres);

// Every permanent table the schema creates.
QStringList tableNames();

} // namespace Schema
