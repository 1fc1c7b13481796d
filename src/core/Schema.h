#pragma once
#include <QStringList>
#include <functional>

class Database;

// The tables of every subsystem. They are created on the first connection to an empty
// database, with their seeded rows and the calendar, and a schema version row.
namespace Schema {

// The version of the schema this program makes and reads: the last upgrade step's number.
int currentVersion();
// The numbers of the upgrade steps, oldest first (numbers may be left out between them).
QList<int> stepVersions();

// The lock under which the tables are created and upgraded (on PostgreSQL a named lock; on the
// embedded database every transaction's write lock is that lock).
constexpr qint64 LockKey = 0x5155494C4C0001;

// How long a start waits for another machine that creates or upgrades the tables: an upgrade of
// a large database can take minutes, where every other lock wait ends after LockWait's bound.
constexpr int UpgradeWaitMilliseconds = 10 * 60 * 1000;
// What a start says when that wait runs out.
inline const QString UpgradingText = QStringLiteral(
    "Another machine is upgrading the database. Start Quillory again when that machine is done.");

// How ensure() waits for the lock while another machine holds it: at most `milliseconds`, then
// DbError(UpgradingText); `waiting` is called when the lock is first found held, then about
// four times a second until it is free (to say what the start waits for).
struct Wait {
    int milliseconds = UpgradeWaitMilliseconds;
    std::function<void()> waiting;
};

// Creates the schema when the database is empty, under a lock, so that of two machines
// starting at the same moment one creates the tables and the other waits and goes on.
// Then brings an older database up to currentVersion(), one numbered step per transaction.
// Throws DbError when the database holds a newer schema than this program knows.
void ensure(Database& db, const Wait& wait = {});

// The schema version the database holds (0 when it has no schema yet).
int versionOf(Database& db);

// Brings a database of an older version up to date; what ensure() runs after creating.
void upgrade(Database& db, const Wait& wait = {});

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
