#include "ServerRelay.h"
#include "TestDb.h"
#include "core/DbValue.h"
#include "reports/Reports.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QUrl>
#include <QtTest>
#include <csignal>

// A PostgreSQL server that stops answering in the middle of a command (a hung server, a paused
// machine, a network that is gone): the command ends within the connection's answer wait with a
// message naming the server, nothing of it stays half stored, and the same command made again
// is stored once.
class tst_serversilence : public QObject
{
    Q_OBJECT

    using Relayed = RelayedConnection;

    // What another connection finds stored.
    static QStringList names(Fixture& f, const QString& table)
    {
        auto reader = Database::connect(f.connectionString());
        QStringList result;
        for (const QSqlRecord& r : reader->rows(QStringLiteral("SELECT Name FROM %1 ORDER BY ID").arg(table)))
            result << DbValue::toText(r.value(0));
        return result;
    }

private Q_SLOTS:
    void init()
    {
        if (!TestDb::usingPostgres())
            QSKIP("PostgreSQL only: the embedded database has no server to wait for.");
    }

    // A save of two rows in one transaction, the server silent at its second statement or at
    // its COMMIT.
    void aSilentServerEndsTheSave_data()
    {
        QTest::addColumn<QByteArray>("at");
        QTest::newRow("a statement of the save") << QByteArray("INSERT INTO CUSTOMER");
        QTest::newRow("its COMMIT") << QByteArray("COMMIT");
    }
    void aSilentServerEndsTheSave()
    {
        QFETCH(QByteArray, at);
        Fixture f;
        Relayed r(f);
        Database& db = MainMod::db();
        const auto save = [&] {
            return MainMod::guarded([&] {
                Transaction tx(db);
                db.insert(QStringLiteral("Owner"), {QStringLiteral("Name")}, {QStringLiteral("Ada Lane")});
                db.insert(QStringLiteral("Customer"), {QStringLiteral("Name")}, {QStringLiteral("The Lanes")});
                tx.commit();
            });
        };
        r.relay.say("hold " + at, "armed");
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!save());
        QVERIFY(r.relay.held());
        QVERIFY2(waited.elapsed() < 60000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Database Error"));
        QCOMPARE(f.ui().last().text, Database::noAnswerText(db.location()));
        QVERIFY(f.ui().last().text.contains(QStringLiteral("port %1").arg(r.relay.port())));
        QVERIFY(!db.inTransaction());

        // The server goes on with what it was sent: nothing of the save is stored.
        r.relay.say("go", "going");
        QCOMPARE(names(f, QStringLiteral("Owner")), QStringList());
        QCOMPARE(names(f, QStringLiteral("Customer")), QStringList());

        // Made again, it is stored once.
        f.ui().clear();
        QVERIFY(save());
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(names(f, QStringLiteral("Owner")), QStringList{QStringLiteral("Ada Lane")});
        QCOMPARE(names(f, QStringLiteral("Customer")), QStringList{QStringLiteral("The Lanes")});
    }

    // The whole server stops answering at a save's COMMIT, so that the old session cannot be
    // ended at once: the save is told that whether it was stored cannot be told yet. The server
    // goes on with the COMMIT before the next command: that command says the save was stored
    // after all, and nothing is stored twice.
    void aCommitStoredAfterTheWaitIsSaid()
    {
        Fixture f;
        Relayed r(f);
        Database& db = MainMod::db();
        const auto save = [&] {
            return MainMod::guarded([&] {
                Transaction tx(db);
                db.insert(QStringLiteral("Owner"), {QStringLiteral("Name")}, {QStringLiteral("Ada Lane")});
                db.insert(QStringLiteral("Customer"), {QStringLiteral("Name")}, {QStringLiteral("The Lanes")});
                tx.commit();
            });
        };
        r.relay.say("hold every COMMIT", "armed");
        QVERIFY(!save());
        QVERIFY(r.relay.held());
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().text, Database::unsettledSaveText(db.location()));

        r.relay.say("go", "going");
        // The server stores the save once it has the COMMIT.
        for (int i = 0; i < 200 && names(f, QStringLiteral("Owner")).isEmpty(); ++i)
            QTest::qWait(50);
        QCOMPARE(names(f, QStringLiteral("Owner")), QStringList{QStringLiteral("Ada Lane")});

        f.ui().clear();
        QVERIFY(!save());
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().text, Database::storedAfterAllText(db.location()));
        QCOMPARE(names(f, QStringLiteral("Owner")), QStringList{QStringLiteral("Ada Lane")});
        QCOMPARE(names(f, QStringLiteral("Customer")), QStringList{QStringLiteral("The Lanes")});
        // Told once: the command after it goes on.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Owner")).toInt(), 1);
    }

    // The program's own server process stops (as a paused machine does) just before a save's
    // COMMIT: the save ends with the message, and once the process goes on, nothing of the save
    // is stored, and the save made again is stored once.
    void theOwnServerProcessStopped()
    {
        Fixture f;
        Database& db = MainMod::db();
        const qint64 pid = db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        Database::setAnswerWait(5000);
        auto goOn = qScopeGuard([&] {
            ::kill(pid_t(pid), SIGCONT);
            Database::setAnswerWait(Database::DefaultAnswerWait);
        });
        bool stopped = false;
        const auto save = [&](bool stop) {
            return MainMod::guarded([&] {
                Transaction tx(db);
                db.insert(QStringLiteral("Owner"), {QStringLiteral("Name")}, {QStringLiteral("Ada Lane")});
                db.insert(QStringLiteral("Customer"), {QStringLiteral("Name")}, {QStringLiteral("The Lanes")});
                if (stop)
                    stopped = ::kill(pid_t(pid), SIGSTOP) == 0;
                tx.commit();
            });
        };
        const bool saved = save(true);
        if (!stopped)
            QSKIP("the server's process can be stopped only by its owner or the administrator");
        QVERIFY(!saved);
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().text, Database::noAnswerText(db.location()));

        goOn.dismiss();
        ::kill(pid_t(pid), SIGCONT);
        Database::setAnswerWait(Database::DefaultAnswerWait);
        auto reader = Database::connect(f.connectionString());
        for (int i = 0; i < 200 && reader->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {pid}).toInt() > 0; ++i)
            QTest::qWait(50);
        QCOMPARE(names(f, QStringLiteral("Owner")), QStringList());
        QCOMPARE(names(f, QStringLiteral("Customer")), QStringList());

        f.ui().clear();
        QVERIFY(save(false));
        QCOMPARE(names(f, QStringLiteral("Owner")), QStringList{QStringLiteral("Ada Lane")});
        QCOMPARE(names(f, QStringLiteral("Customer")), QStringList{QStringLiteral("The Lanes")});
    }

    // A report whose query the server does not answer ends with the message, and runs again.
    void aSilentServerEndsTheReport()
    {
        Fixture f;
        f.add(QStringLiteral("Driver"), {{"Name", "Dale Hart"}});
        Relayed r(f);
        r.relay.say("hold FROM DRIVER", "armed");
        QElapsedTimer waited;
        waited.start();
        Reports::PrintDriverListingReport(true);
        QVERIFY(r.relay.held());
        QVERIFY2(waited.elapsed() < 60000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Database Error"));
        QCOMPARE(f.ui().last().text, Database::noAnswerText(MainMod::db().location()));

        r.relay.say("go", "going");
        f.ui().clear();
        Reports::PrintDriverListingReport(true);
        QCOMPARE(f.ui().count(), 0);
    }
};

QTEST_MAIN(tst_serversilence)
#include "tst_serversilence.moc"
