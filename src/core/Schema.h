#pragma once
#include <QStringList>

class Database;

// The tables of every subsystem. They are created on the first connection to an empty
// database, with their seeded rows and the calendar, and a schema version row.
namespace Schema {

// The version of the schema this program makes and reads: the last upgrade step's number.
int currentVersion();
// The numbers of the upgrade steps, oldest first (numbers may be left out between them).
QList<int> stepVersions();

// Creates the schema when the database is empty, under a lock, so that of two machines
// starting at the same moment one creates the tables and the other waits and goes on.
// Then brings an older database up to currentVersion(), one numbered step per transaction.
// Throws DbError when the database holds a newer schema than this program knows.
void ensure(Database& db);

// The schema version the database holds (0 when it has no schema yet).
int versionOf(Database& db);

// Brings a database of an older version up to date; what ensure() runs after creating.
void upgrade(Database& db);

// When this program's schema code was compiled: with the schema files and the version it tells
// apart the databases made by different builds (the tests keep a made database per build).
QString buildStamp();

// The subsystem folders whose schema.sql files make up the schema, in creation order.
QStringList subsystems();

// One schema file turned into the statements of one engine.
QStringList statementsFor(const QString& schemaText, bool postgres);

// Every permanent table the schema creates.
QStringList tableNames();

} // namespace Schema
