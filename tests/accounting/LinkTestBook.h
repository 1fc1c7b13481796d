#pragma once
#include "TestDb.h"
#include "accounting/GnuCashBook.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QtTest>

// A real GnuCash book for a test, kept as the test's engine keeps its databases: a SQLite book
// file in a temporary folder, or (QUILLORY_TEST_ENGINE=postgresql) a book database of its own on
// the test's PostgreSQL server. Made by the given maker script (make_link_book.py or
// make_test_book.py); the database is dropped when the object goes.
namespace LinkTest {

// Whether a process has ended (also when it waits to be reaped).
inline bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 1).trimmed().split(' ');
    return !fields.isEmpty() && (fields.first() == "Z" || fields.first() == "X");
}

class TestBook
{
public:
    explicit TestBook(const QString& maker)
    {
        if (TestDb::usingPostgres()) {
            QUrl server(qEnvironmentVariable("QUILLORY_TEST_PG"));
            m_database = QStringLiteral("gc_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
            Database::connect(server.toString())->exec(QStringLiteral("CREATE DATABASE %1").arg(m_database));
            server.setPath(QLatin1Char('/') + m_database);
            m_server = server.toString();
            server.setScheme(QStringLiteral("postgres"));
            m_uri = server.toString();
        } else {
            m_uri = QStringLiteral("sqlite3://") + m_dir.filePath(QStringLiteral("book.gnucash"));
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(Accounting::GnuCashBook::pythonPath(), {QStringLiteral("-I"), maker, m_uri});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            qFatal("%s could not make the book %s", qPrintable(maker), qPrintable(m_uri));
    }
    ~TestBook()
    {
        QSqlDatabase::removeDatabase(m_readerName);
        if (m_database.isEmpty())
            return;
        try {
            Database::connect(qEnvironmentVariable("QUILLORY_TEST_PG"))
                ->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
        } catch (...) {
        }
    }
    TestBook(const TestBook&) = delete;
    TestBook& operator=(const TestBook&) = delete;

    QString uri() const { return m_uri; }

    // GnuCash's lock of the book: the host and process of each lock row.
    QList<std::pair<QString, qint64>> locks() { return rows(QStringLiteral("SELECT hostname, pid FROM gnclock")); }
    // Changes the lock rows as another program would (a lock of another machine).
    void setLock(const QString& host, qint64 pid)
    {
        exec(QStringLiteral("DELETE FROM gnclock"), {});
        exec(QStringLiteral("INSERT INTO gnclock (hostname, pid) VALUES (?, ?)"), {host, pid});
    }

private:
    QSqlDatabase reader()
    {
        if (QSqlDatabase::contains(m_readerName))
            return QSqlDatabase::database(m_readerName);
        QSqlDatabase db;
        if (m_database.isEmpty()) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_readerName);
            db.setDatabaseName(m_uri.mid(QStringLiteral("sqlite3://").size()));
        } else {
            const QUrl url(m_server);
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_readerName);
            db.setHostName(url.host());
            db.setPort(url.port(5432));
            db.setUserName(url.userName());
            db.setPassword(url.password());
            db.setDatabaseName(m_database);
        }
        if (!db.open())
            qFatal("The book's database cannot be read: %s", qPrintable(db.lastError().text()));
        return db;
    }
    QList<std::pair<QString, qint64>> rows(const QString& sql)
    {
        QSqlQuery q(reader());
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        QList<std::pair<QString, qint64>> out;
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toLongLong()});
        return out;
    }
    void exec(const QString& sql, const QVariantList& args)
    {
        QSqlQuery q(reader());
        q.prepare(sql);
        for (const QVariant& a : args)
            q.addBindValue(a);
        if (!q.exec())
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }

    QTemporaryDir m_dir;
    QString m_uri;
    QString m_database;   // on PostgreSQL
    QString m_server;     // the Qt form of its address
    QString m_readerName = QStringLiteral("book-reader-") + QUuid::createUuid().toString(QUuid::Id128);
};

} // namespace LinkTest
