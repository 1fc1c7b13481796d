/*
 * Gives a test its own database by copying a template that is built once for a given schema, and
 * sets up the run state the tests work in. The template's name carries a hash of the schema, so a
 * changed schema gets a new template while an unchanged one is taken again by later programs.
 * Fresh copies the template and connects, Empty just prepares a place to connect to, and Fixture
 * moves Fresh's connection into MainMod's run state, where its own helpers find it through db().
 * Building is kept to one program at a time, by a lock file for SQLite and an advisory lock for
 * PostgreSQL. A template gets its final name as the last step, so a build that broke off is not
 * taken for a finished one.
 */
#include "TestDb.h"
#include "core/Schema.h"

#include <QUrl>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>
#include <latch>
#include <thread>
#include <vector>

namespace TestDb {

namespace {

QString schemaKey()
{
    // Worked out on the first call and kept while the program runs, so later databases do not read
    // and hash the schema files again.
    static QString key;
    if (key.isEmpty()) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const QString& sub : Schema::subsystems()) {
            QFile f(QStringLiteral(":/schema/%1/schema.sql").arg(sub));
            if (f.open(QIODevice::ReadOnly))
                hash.addData(f.readAll());
        }
        hash.addData(QByteArray::number(Schema::currentVersion()));
        // The triggers and upgrade steps are made by code, not read from the files.
        hash.addData(Schema::buildStamp().toUtf8());
        // Twelve lower-case hex digits keep the PostgreSQL names short and unchanged when written
        // without quotes, since the server folds unquoted names to lower case.
        key = QString::fromLatin1(hash.result().toHex().left(12));
    }
    return key;
}

QString workFolder()
{
    QString base = qEnvironmentVariable("QUILLORY_TEST_TMP");
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/quillory-tests");
    // Also succeeds when the folder is there already, so it can run on each call.
    QDir().mkpath(base);
    return base;
}

QString sqliteTemplate()
{
    const QString path = workFolder() + QStringLiteral("/template-%1.db").arg(schemaKey());
    QLockFile lock(path + QStringLiteral(".lock"));
    // Zero turns off the age limit. A lock older than Qt's default limit would otherwise be taken
    // for a leftover while a slow build still holds it.
    lock.setStaleLockTime(0);
    lock.lock();
    // Tested under the lock: a program that waited finds the file the first one made and builds
    // nothing.
    if (!QFile::exists(path)) {
        const QString building = path + QStringLiteral(".building");
        // A build that broke off may have left this file, and the schema must start from nothing.
        QFile::remove(building);
        {
            // The connection closes at the end of this block, before the file is renamed.
            auto db = Database::connect(QStringLiteral("sqlite:") + building);
            Schema::ensure(*db);
            // The checkpoint writes the log back into the main file and the next line leaves WAL
            // mode, so the one file holds everything and a plain file copy is a whole database.
            db->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            db->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        QFile::remove(building + QStringLiteral("-wal"));
        QFile::remove(building + QStringLiteral("-shm"));
        QFile::rename(building, path);
    }
    return path;
}

QString pgAdminUri()
{
    return qEnvironmentVariable("QUILLORY_TEST_PG");
}

QString pgUriFor(const QString& database)
{
    // Replaces the path alone: user, host, port and options stay those of the admin address.
    QUrl url(pgAdminUri());
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

QString pgTemplate(Database& admin)
{
    const QString name = QStringLiteral("quillory_tpl_%1").arg(schemaKey());
    // The first test program of a run builds the template while the others wait for it, on a
    // busy machine longer than a command waits for another machine's lock.
    admin.exec(QStringLiteral("SET lock_timeout TO 0"));
    // CREATE DATABASE cannot run inside a transaction, so the lock is one that the session holds
    // until it is released or the connection ends. Programs exclude each other only while they use
    // the same number here.
    admin.exec(QStringLiteral("SELECT pg_advisory_lock(7301)"));
    try {
        const bool exists = admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"),
                                         {name}).toInt() > 0;
        if (!exists) {
            const QString building = name + QStringLiteral("_b");
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
            admin.exec(QStringLiteral("CREATE DATABASE %1").arg(building));
            {
                // Closed at the end of the block, because PostgreSQL refuses to rename a database
                // that still has a session.
                auto db = Database::connect(pgUriFor(building));
                Schema::ensure(*db);
            }
            admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
        }
    } catch (...) {
        // Released before the error goes on, so that waiting programs can try the build themselves
        // while this connection is still open.
        admin.exec(QStringLiteral("SELECT pg_advisory_unlock(7301)"));
        throw;
    }
    admin.exec(QStringLiteral("SELECT pg_advisory_unlock(7301)"));
    return name;
}

} // namespace

bool usingPostgres()
{
    return qEnvironmentVariable("QUILLORY_TEST_ENGINE").compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
}

QString engineName()
{
    return usingPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

Fresh::Fresh()
{
    if (usingPostgres()) {
        auto admin = Database::connect(pgAdminUri());
        const QString tpl = pgTemplate(*admin);
        // The leading letter lets the name stand in SQL without quotes, which a name starting with
        // a digit could not.
        m_dropName = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
        // PostgreSQL copies a template only while nobody is connected to it, so tests must connect
        // to their copies and not to the template.
        admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_dropName, tpl));
        m_connectionString = pgUriFor(m_dropName);
    } else {
        const QString tpl = sqliteTemplate();
        m_file = workFolder() + QStringLiteral("/t-%1.db").arg(QUuid::createUuid().toString(QUuid::Id128));
        if (!QFile::copy(tpl, m_file))
            throw DbError(QStringLiteral("Could not copy the test database template."));
        // The copy takes over the template file's permissions; the test needs to write to it
        // whatever those are.
        QFile(m_file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_connectionString = QStringLiteral("sqlite:") + m_file;
    }
    m_db = Database::connect(m_connectionString);
}

Fresh::~Fresh()
{
    // Empty already after take(). The new owner must then let go of the connection before this
    // object goes, as Fixture does by resetting the run.
    m_db.reset();
    if (!m_dropName.isEmpty()) {
        try {
            auto admin = Database::connect(pgAdminUri());
            // FORCE ends sessions that are still open, such as those of another process of the
            // test. An error here is swallowed, since a destructor must not throw.
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_dropName));
        } catch (...) {
        }
    }
    if (!m_file.isEmpty()) {
        QFile::remove(m_file);
        QFile::remove(m_file + QStringLiteral("-wal"));
        QFile::remove(m_file + QStringLiteral("-shm"));
    }
}

Empty::Empty()
{
    if (usingPostgres()) {
        auto admin = Database::connect(pgAdminUri());
        m_dropName = QStringLiteral("e_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
        admin->exec(QStringLiteral("CREATE DATABASE %1").arg(m_dropName));
        m_connectionString = pgUriFor(m_dropName);
    } else {
        m_file = workFolder() + QStringLiteral("/e-%1.db").arg(QUuid::createUuid().toString(QUuid::Id128));
        // Just names the file; nothing is created until somebody connects.
        m_connectionString = QStringLiteral("sqlite:") + m_file;
    }
}

Empty::~Empty()
{
    if (!m_dropName.isEmpty()) {
        try {
            auto admin = Database::connect(pgAdminUri());
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_dropName));
        } catch (...) {
        }
    }
    if (!m_file.isEmpty()) {
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(m_file + QString::fromLatin1(suffix));
    }
}

void atOnce(int count, const std::function<void(int)>& work)
{
    // The last thread to arrive lets all of them go on together, so the time spent on starting
    // threads does not spread out the calls.
    std::latch ready(count);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        // The index is copied because the loop moves on. The rest may be references, as the
        // threads are joined before this returns. An exception leaving `work` would end the
        // program.
        threads.emplace_back([&, i] {
            ready.arrive_and_wait();
            work(i);
        });
    }
    for (std::thread& t : threads)
        t.join();
}

} // namespace TestDb

Fixture::Fixture()
    : m_ui(std::make_shared<RecordingUi>()), m_clock(std::make_shared<FixedClock>())
{
    MainMod::resetRun();
    MainMod::RunState& state = MainMod::run();
    // Moves the connection out of m_fresh: from here on it is reached through db(), not through
    // m_fresh.db().
    state.DbConnection = m_fresh.take();
    state.ConnectionString = m_fresh.connectionString();
    state.ui = m_ui;
    state.clock = m_clock;
}

Fixture::~Fixture()
{
    // Runs before the members go, so the run state is reset before m_fresh drops the database.
    MainMod::resetRun();
}

qint64 Fixture::add(const QString& table, const QVariantMap& values)
{
    // A QVariantMap gives keys and values in the same key order, so the two lists match.
    return db().insert(table, values.keys(), values.values());
}

void Fixture::addRow(const QString& table, const QVariantMap& values)
{
    db().insertRow(table, values.keys(), values.values());
}

int Fixture::count(const QString& table, const QString& where, const QVariantList& args)
{
    // Table and condition go into the SQL as they stand; values belong in `args`, one for each
    // question mark.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return db().scalar(sql, args).toInt();
}

qint64 Fixture::addUser(const QString& userName, const QString& password, const QString& type,
                        const QStringList& permissions)
{
    const qint64 id = db().insert(db().userTable(),
                                  {QStringLiteral("Username"), QStringLiteral("Password"),
                                   QStringLiteral("Type"), QStringLiteral("Inactive")},
                                  {userName, password, type, 0});
    grant(id, permissions);
    return id;
}

qint64 Fixture::loginAs(const QString& userName, const QString& type, const QStringList& permissions)
{
    // Login names are unique: a second login under a name takes that user again, with the type
    // and the rights given now.
    qint64 id = db().scalar(QStringLiteral("SELECT ID FROM %1 WHERE Username = ?").arg(db().userTable()), {userName})
                    .toLongLong();
    // A name without a row gives an invalid value, which reads as 0.
    if (id > 0) {
        db().execute(QStringLiteral("UPDATE %1 SET Type = ? WHERE ID = ?").arg(db().userTable()), {type, id});
        db().execute(QStringLiteral("DELETE FROM UserPermission WHERE UserID = ?"), {id});
        grant(id, permissions);
    } else {
        id = addUser(userName, QStringLiteral("secret"), type, permissions);
    }
    // Sets the login straight into the run state, without the password being asked for.
    MainMod::RunState& state = MainMod::run();
    state.CurrentUserID = id;
    state.CurrentUserName = userName;
    state.CurrentUserType = type;
    return id;
}

void Fixture::grant(qint64 userId, const QStringList& permissions)
{
    for (const QString& name : permissions) {
        // An unknown name throws, so a misspelt permission stops the test at once and does not
        // leave the user quietly without the right.
        const QVariant pid = db().scalar(QStringLiteral("SELECT ID FROM Permission WHERE Name = ?"), {name});
        if (!pid.isValid())
            throw DbError(QStringLiteral("No permission named %1").arg(name));
        db().insertRow(QStringLiteral("UserPermission"), {QStringLiteral("UserID"), QStringLiteral("PermissionID")},
                       {userId, pid});
    }
}
