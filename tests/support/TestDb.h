#pragma once
#include "core/Database.h"
#include "shell/MainMod.h"
#include "core/Services.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

// Test support: a fresh database on the engine that test.sh picked, for each test.
//   QUILLORY_TEST_ENGINE=postgresql with QUILLORY_TEST_PG=postgresql://user@127.0.0.1:PORT/postgres
//   selects PostgreSQL; anything else runs on SQLite files in a temporary folder.
// The schema is built once into a template (a file, or a template database) and copied per test.
namespace TestDb {

bool usingPostgres();
QString engineName();

// A new, empty database with the whole schema. Dropped (or deleted) when the object goes.
class Fresh
{
public:
    Fresh();
    ~Fresh();
    Database& db() { return *m_db; }
    // Hands the connection to the run state; the Fresh object still drops the database later.
    std::unique_ptr<Database> take() { return std::move(m_db); }
    QString connectionString() const { return m_connectionString; }

private:
    std::unique_ptr<Database> m_db;
    QString m_connectionString;
    QString m_dropName;   // PostgreSQL database to drop
    QString m_file;       // SQLite file to delete
};

// A new database without any table (a first start). Dropped (or deleted) when the object goes.
class Empty
{
public:
    Empty();
    ~Empty();
    QString connectionString() const { return m_connectionString; }

private:
    QString m_connectionString;
    QString m_dropName;
    QString m_file;
};

// Runs `work` on `count` threads that start at the same moment, each with the thread's index.
void atOnce(int count, const std::function<void(int)>& work);

} // namespace TestDb

// The run state for one test: a fresh database as the run's connection, the message recorder,
// a set clock, and (when asked) a logged-in user with chosen permissions.
class Fixture
{
public:
    Fixture();
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    Database& db() { return MainMod::db(); }
    // Where the fresh database is, for another process of the test to connect to.
    QString connectionString() const { return m_fresh.connectionString(); }
    RecordingUi& ui() { return *m_ui; }
    FixedClock& clock() { return *m_clock; }

    // Adds a row from column/value pairs and returns its ID.
    qint64 add(const QString& table, const QVariantMap& values);
    // Adds a row that has no identity key.
    void addRow(const QString& table, const QVariantMap& values);
    // A count of rows.
    int count(const QString& table, const QString& where = QString(), const QVariantList& args = {});

    // An employee who can log in; type "Admin", "Owner" or "User".
    qint64 addUser(const QString& userName, const QString& password, const QString& type = QStringLiteral("User"),
                   const QStringList& permissions = {});
    // Sets the logged-in user of the run, with these permissions granted; a name already logged in
    // is that user again, with this type and these permissions alone.
    qint64 loginAs(const QString& userName, const QString& type = QStringLiteral("User"),
                   const QStringList& permissions = {});
    void grant(qint64 userId, const QStringList& permissions);

private:
    TestDb::Fresh m_fresh;
    std::shared_ptr<RecordingUi> m_ui;
    std::shared_ptr<FixedClock> m_clock;
};
