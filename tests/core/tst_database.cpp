#include "TestDb.h"
#include "FileLocksSeen.h"
#include "core/DbValue.h"
#include "core/LockWait.h"
#include "core/Schema.h"
#include "fleet/Driver.h"
#include "fleet/DriverPhoto.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <QtTest>

// The database layer on the engine the run was started for.
class tst_database : public QObject
{
    Q_OBJECT

    // A scratch table of the connection, written in the schema's own dialect.
    void makeProbe(Database& db)
    {
        const QString sql = Schema::statementsFor(QStringLiteral(
            "CREATE TABLE tmpProbe (ID IDENTITY, Name TEXT, Secret SECRET, Amount MONEY, Big BIGINT, "
            "Day DATE, At DATETIME, Done FLAG, Ratio DOUBLE)"), db.isPostgres()).first();
        db.exec(QString(sql).replace(QStringLiteral("CREATE TABLE"), QStringLiteral("CREATE TEMPORARY TABLE")));
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void boundValuesRoundTrip()
    {
        Fixture f;
        Database& db = f.db();
        makeProbe(db);
        const QString name = QStringLiteral("O'Brien \"Bus\" Tours – Müller; DROP TABLE Customer; --");
        const qint64 big = 9'000'000'000'123LL;
        const qint64 id = db.insert(QStringLiteral("tmpProbe"),
                                    {"Name", "Secret", "Amount", "Big", "Day", "At", "Done", "Ratio"},
                                    {name, QStringLiteral("Pa$$'word"), 1234.5678, big, QDate(2024, 2, 29),
                                     QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)), true, 0.125});
        QVERIFY(id > 0);
        const auto row = db.row(QStringLiteral("SELECT * FROM tmpProbe WHERE ID = ?"), {id});
        QVERIFY(row);
        QCOMPARE(DbValue::toText(row->value("Name")), name);
        QCOMPARE(DbValue::toText(row->value("Secret")), QStringLiteral("Pa$$'word"));
        QCOMPARE(DbValue::toMoney(row->value("Amount")), 1234.5678);
        QCOMPARE(DbValue::toId(row->value("Big")), big);
        QCOMPARE(DbValue::toDate(row->value("Day")), QDate(2024, 2, 29));
        QCOMPARE(DbValue::toDateTime(row->value("At")), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
        QCOMPARE(DbValue::toFlag(row->value("Done")), true);
        QCOMPARE(DbValue::toDouble(row->value("Ratio")), 0.125);
        // A date compares as a date against a bound date.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tmpProbe WHERE Day >= ? AND Day < ?"),
                           {QDate(2024, 2, 29), QDate(2024, 3, 1)}).toInt(), 1);
        // NULLs read back as the empty value of each kind.
        const qint64 empty = db.insert(QStringLiteral("tmpProbe"), {"Name"}, {QVariant()});
        const auto blank = db.row(QStringLiteral("SELECT * FROM tmpProbe WHERE ID = ?"), {empty});
        QCOMPARE(DbValue::toText(blank->value("Name")), QString());
        QVERIFY(!DbValue::toDate(blank->value("Day")).isValid());
        QCOMPARE(DbValue::toFlag(blank->value("Done")), false);
        QCOMPARE(DbValue::toId(blank->value("Big")), 0);
    }

    // Stored dates and date-times are read digit by digit; a text of another shape is read as
    // before, and an impossible one gives nothing.
    void storedDateTimesRead_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QDate>("day");
        const QDate d(2024, 3, 5);
        QTest::newRow("date-time") << QVariant("2024-03-05 14:30:07") << QDateTime(d, QTime(14, 30, 7)) << d;
        QTest::newRow("with a T") << QVariant("2024-03-05T14:30:07") << QDateTime(d, QTime(14, 30, 7)) << d;
        QTest::newRow("fraction and blanks") << QVariant(" 2024-03-05 14:30:07.250 ") << QDateTime(d, QTime(14, 30, 7)) << d;
        // A date column that SQLite keeps as the text it was given: read as a typed date is.
        QTest::newRow("as the office writes it") << QVariant("3/5/2024") << QDateTime() << d;
        QTest::newRow("date alone") << QVariant("2024-03-05") << d.startOfDay() << d;
        QTest::newRow("leap day") << QVariant("2024-02-29 23:59:59") << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))
                                  << QDate(2024, 2, 29);
        QTest::newRow("no such month") << QVariant("2024-13-05 10:00:00") << QDateTime() << QDate();
        QTest::newRow("no such day") << QVariant("2023-02-29") << QDateTime() << QDate();
        QTest::newRow("no such hour") << QVariant("2024-03-05 24:00:00") << QDateTime() << d;
        QTest::newRow("a date-time value") << QVariant(QDateTime(d, QTime(8, 0))) << QDateTime(d, QTime(8, 0)) << d;
        QTest::newRow("NULL") << QVariant() << QDateTime() << QDate();
    }
    void storedDateTimesRead()
    {
        QFETCH(QVariant, stored);
        QFETCH(QDateTime, at);
        QFETCH(QDate, day);
        QCOMPARE(DbValue::toDateTime(stored), at);
        QCOMPARE(DbValue::toDateTime(stored).isValid(), at.isValid());
        QCOMPARE(DbValue::toDateTime(stored).timeSpec(), Qt::LocalTime);
        QCOMPARE(DbValue::toDate(stored), day);
    }

    // Once a connection is open the C library keeps the machine's zone (TZ names it unless the
    // user set TZ): local date-times are those of the machine's own zone, summer and winter.
    void machineZoneKept()
    {
        Fixture f;
        QVERIFY(qEnvironmentVariableIsSet("TZ"));
        const QTimeZone zone = QTimeZone::systemTimeZone();
        for (const QDate& day : {QDate(2024, 1, 15), QDate(2024, 7, 15)}) {
            const QDateTime at = DbValue::toDateTime(day.toString(Qt::ISODate) + QStringLiteral(" 12:00:00"));
            QCOMPARE(at.offsetFromUtc(), zone.offsetFromUtc(at));
        }
    }

    // Many rows in one call, each value as a single insert binds it: one statement on the server
    // whatever the rows, statements of up to 32,000 values on SQLite; bytes, which the server's
    // one statement cannot carry, go in the multi-row statements there too.
    void insertRowsKeepsEveryValue()
    {
        Fixture f;
        Database& db = f.db();
        makeProbe(db);
        const QStringList columns{"Name", "Secret", "Amount", "Big", "Day", "At", "Done", "Ratio"};
        const QString odd = QStringLiteral("O'Brien \\ \"Bus\" [1,2] {x} – Müller\n\t\r\x01/\u2028 \U0001F68C ");
        auto rowOf = [&](int i) -> QVariantList {
            return {i % 7 == 0 ? QVariant() : QVariant(odd + QString::number(i)), i % 5 == 0 ? QString() : QStringLiteral("s%1").arg(i),
                    0.1 + i / 8.0, 9'000'000'000'000LL + i, QDate(2024, 2, 29).addDays(i % 400),
                    QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)).addSecs(i), i % 2 == 0, i % 3 == 0 ? QVariant() : QVariant(1.0 / 3.0)};
        };
        QList<QVariantList> rows;
        for (int i = 0; i < 5000; ++i)
            rows << rowOf(i);
        db.resetStatementCount();
        db.insertRows(QStringLiteral("tmpProbe"), columns, rows);
        QCOMPARE(db.statementCount(), quint64(db.isPostgres() ? 1 : 3));
        for (int i = 0; i < 5; ++i)
            db.insert(QStringLiteral("tmpProbe"), columns, rowOf(i * 997));
        // Every value as the single insert of the same row stored it.
        QSqlQuery q = db.exec(QStringLiteral("SELECT a.ID, b.ID FROM tmpProbe a JOIN tmpProbe b ON a.ID < b.ID "
                                             "AND a.Big = b.Big WHERE b.ID > 5000 AND "
                                             "(a.Name = b.Name OR (a.Name IS NULL AND b.Name IS NULL)) "
                                             "AND (a.Secret = b.Secret OR (a.Secret IS NULL AND b.Secret IS NULL)) "
                                             "AND a.Amount = b.Amount AND a.Day = b.Day AND a.At = b.At AND a.Done = b.Done "
                                             "AND (a.Ratio = b.Ratio OR (a.Ratio IS NULL AND b.Ratio IS NULL))"));
        int matched = 0;
        while (q.next())
            ++matched;
        QCOMPARE(matched, 5);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tmpProbe")).toInt(), 5005);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tmpProbe WHERE Secret IS NULL")).toInt(), 1001);
        const auto first = db.row(QStringLiteral("SELECT Name, Amount, At FROM tmpProbe WHERE Big = ?"), {9'000'000'000'001LL});
        QCOMPARE(DbValue::toText(first->value(0)), odd + QStringLiteral("1"));
        QCOMPARE(DbValue::toMoney(first->value(1)), 0.225);
        QCOMPARE(DbValue::toDateTime(first->value(2)), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));

        // A NUL is refused as a single insert refuses it; a row of the wrong width names the table.
        QVERIFY_THROWS_EXCEPTION(DbError, db.insertRows(QStringLiteral("tmpProbe"), {"Name"}, {{QString(QChar(0))}}));
        QVERIFY_THROWS_EXCEPTION(DbError, db.insertRows(QStringLiteral("tmpProbe"), {"Name", "Big"}, {{QStringLiteral("x")}}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tmpProbe")).toInt(), 5005);
    }

    void namesIgnoreCaseSecretsDoNot()
    {
        Fixture f;
        Database& db = f.db();
        makeProbe(db);
        for (const char* n : {"beta", "Alpha", "GAMMA"})
            db.insert(QStringLiteral("tmpProbe"), {"Name", "Secret"}, {QString::fromLatin1(n), QStringLiteral("Key")});
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tmpProbe WHERE Name = ?"), {QStringLiteral("ALPHA")}).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tmpProbe WHERE Secret = ?"), {QStringLiteral("key")}).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tmpProbe WHERE Secret = ?"), {QStringLiteral("Key")}).toInt(), 3);
        QStringList order;
        for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT Name FROM tmpProbe ORDER BY Name")))
            order << r.value(0).toString();
        QCOMPARE(order, (QStringList{"Alpha", "beta", "GAMMA"}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tmpProbe WHERE ") + db.likeNoCase(QStringLiteral("Name")),
                           {QStringLiteral("gam%")}).toInt(), 1);
        // ... unless a statement asks for the exact text.
        const QString exact = QStringLiteral("SELECT COUNT(*) FROM tmpProbe WHERE ") + db.equalsExactly(QStringLiteral("Name"));
        QCOMPARE(db.scalar(exact, {QStringLiteral("ALPHA")}).toInt(), 0);
        QCOMPARE(db.scalar(exact, {QStringLiteral("Alpha")}).toInt(), 1);
    }

    // Names match and compare without case for every letter, not only ASCII's, the same on
    // both engines whatever locale the server was made with; accents are no case.
    void caseBeyondAscii_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("found");
        QTest::newRow("equal, small for capital") << "equals" << "élise roy" << 1;
        QTest::newRow("equal, capital for small") << "equals" << "ÉLISE ROY" << 1;
        QTest::newRow("equal, Greek") << "equals" << "στέλλα" << 1;
        QTest::newRow("equal, Cyrillic") << "equals" << "ЮРИЙ" << 1;
        QTest::newRow("accents are no case") << "equals" << "Elise Roy" << 0;
        QTest::newRow("like, small for capital") << "like" << "%élise%" << 1;
        QTest::newRow("like, capital for small") << "like" << "%ÜLLER" << 1;
        QTest::newRow("like, one letter beyond ASCII") << "like" << "m_ller" << 1;
        QTest::newRow("like, backslash is itself") << "like" << "%\\%" << 1;
        QTest::newRow("like, a backslash escapes nothing") << "like" << "c:\\%" << 1;
    }
    void caseBeyondAscii()
    {
        QFETCH(QString, helper);
        QFETCH(QString, typed);
        Fixture f;
        Database& db = f.db();
        makeProbe(db);
        for (const QString& n : {QStringLiteral("Élise Roy"), QStringLiteral("Müller"), QStringLiteral("Στέλλα"),
                                 QStringLiteral("юрий"), QStringLiteral("C:\\Tours")})
            db.insert(QStringLiteral("tmpProbe"), {"Name"}, {n});
        const QString test = helper == "equals" ? db.equalsNoCase(QStringLiteral("Name")) : db.likeNoCase(QStringLiteral("Name"));
        QTEST(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tmpProbe WHERE ") + test, {typed}).toInt(), "found");
    }

    // The server compiles no statement: its compiling costs more than the office's short
    // statements take to run.
    void serverCompilesNothing()
    {
        if (!TestDb::usingPostgres())
            QSKIP("PostgreSQL only");
        Fixture f;
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT current_setting('jit')")).toString(), QStringLiteral("off"));
    }

    void updateReportsRowsTouched()
    {
        Fixture f;
        Database& db = f.db();
        makeProbe(db);
        const qint64 id = db.insert(QStringLiteral("tmpProbe"), {"Name"}, {QStringLiteral("a")});
        QCOMPARE(db.updateById(QStringLiteral("tmpProbe"), id, {"Name"}, {QStringLiteral("b")}), 1);
        QCOMPARE(db.updateById(QStringLiteral("tmpProbe"), id + 1000, {"Name"}, {QStringLiteral("c")}), 0);
        QVERIFY_THROWS_EXCEPTION(DbError, db.updateById(QStringLiteral("tmpProbe"), id, {"Name = 1; --"}, {1}));
    }

    void failedTransactionLeavesNoTrace()
    {
        Fixture f;
        Database& db = f.db();
        makeProbe(db);
        const bool ok = MainMod::guarded([&] {
            Transaction tx(db);
            db.insert(QStringLiteral("tmpProbe"), {"Name"}, {QStringLiteral("first")});
            db.exec(QStringLiteral("INSERT INTO NoSuchTable (X) VALUES (1)"));
            tx.commit();
        });
        QVERIFY(!ok);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tmpProbe")).toInt(), 0);
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Database Error"));
        QVERIFY2(f.ui().last().text.contains(QLatin1String("nosuchtable"), Qt::CaseInsensitive), qPrintable(f.ui().last().text));
        QVERIFY(!db.inTransaction());
        // The connection goes on working.
        db.insert(QStringLiteral("tmpProbe"), {"Name"}, {QStringLiteral("after")});
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tmpProbe")).toInt(), 1);
    }

    // Another machine stopped in the middle of saving a driver's photo (frozen, or its network
    // gone), inside its transaction: it holds the driver's row (on the embedded database, the
    // file's write lock) until the server gives up on it, hours later. A save of the same driver
    // without a photo waits for it a while only, then ends with the office's message, not the
    // engine's text; nothing of it is written, and the next save after the other machine let go
    // goes through on the same connection.
    void aRowHeldByAStoppedMachineEndsTheSave()
    {
        Fixture f;
        Driver d;
        d.Name = QStringLiteral("Dale Hart");
        d.Phone1 = QStringLiteral("615-555-0100");
        QCOMPARE(d.save(f.db(), QStringLiteral("anna"), f.clock().now(), {}, QString()), Fleet::SaveResult::Added);
        const auto phoneOnRecord = [&] {
            auto reader = Database::connect(f.connectionString());
            return DbValue::toText(reader->scalar(QStringLiteral("SELECT Phone1 FROM Driver WHERE ID = ?"), {d.ID}));
        };

        auto stopped = Database::connect(f.connectionString());
        stopped->begin();
        stopped->updateById(QStringLiteral("Driver"), d.ID, {QStringLiteral("Image")}, {DriverPhoto::fileName(d.ID, QStringLiteral("png"))});

        d.Phone1 = QStringLiteral("615-555-0199");
        QElapsedTimer waited;
        waited.start();
        const bool saved = MainMod::guarded([&] { d.save(f.db(), QStringLiteral("anna"), f.clock().now(), {}, QString()); });
        QVERIFY(!saved);
        QVERIFY2(waited.elapsed() < 30000, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Database Error"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Another machine is saving this record. Try again in a moment."));
        QVERIFY(!f.db().inTransaction());
        QCOMPARE(phoneOnRecord(), QStringLiteral("615-555-0100"));

        stopped->rollback();
        stopped.reset();
        QCOMPARE(phoneOnRecord(), QStringLiteral("615-555-0100"));
        QCOMPARE(d.save(f.db(), QStringLiteral("anna"), f.clock().now(), {}, QString()), Fleet::SaveResult::Changed);
        QCOMPARE(phoneOnRecord(), QStringLiteral("615-555-0199"));
    }

    void nestedRollbackUndoesTheWhole()
    {
        Fixture f;
        Database& db = f.db();
        makeProbe(db);
        Transaction outer(db);
        db.insert(QStringLiteral("tmpProbe"), {"Name"}, {QStringLiteral("outer")});
        {
            Transaction inner(db);
            db.insert(QStringLiteral("tmpProbe"), {"Name"}, {QStringLiteral("inner")});
        } // not committed
        QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tmpProbe")).toInt(), 0);
    }

    // An embedded database gets the page cache and memory map sized for an office's file.
    void sqliteConnectionIsTuned()
    {
        Fixture f;
        Database& db = f.db();
        if (db.isPostgres())
            QSKIP("SQLite only");
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong(), -65536LL);
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA mmap_size")).toLongLong(), 268435456LL);
    }

    void countsStatements()
    {
        Fixture f;
        Database& db = f.db();
        makeProbe(db);
        db.resetStatementCount();
        db.insert(QStringLiteral("tmpProbe"), {"Name"}, {QStringLiteral("x")});
        db.rows(QStringLiteral("SELECT * FROM tmpProbe"));
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tmpProbe"));
        QCOMPARE(db.statementCount(), quint64(3));
    }

    // A repeated statement is prepared once on the connection and reused; on PostgreSQL the
    // server holds one prepared statement for it.
    void repeatedStatementIsPreparedOnce()
    {
        Fixture f;
        Database& db = f.db();
        makeProbe(db);
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM tmpProbe WHERE Name = ?");
        const QString onServer = QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements");
        db.scalar(sql, {QStringLiteral("a")});
        if (db.isPostgres())
            db.scalar(onServer);
        const int cached = db.cachedStatements();
        const int prepared = db.isPostgres() ? db.scalar(onServer).toInt() : 0;
        for (int i = 0; i < 20; ++i) {
            db.insert(QStringLiteral("tmpProbe"), {"Name"}, {QStringLiteral("n%1").arg(i)});
            QCOMPARE(db.scalar(sql, {QStringLiteral("n%1").arg(i)}).toInt(), 1);
        }
        QCOMPARE(db.cachedStatements(), cached + 1);   // the insert
        if (db.isPostgres())
            QCOMPARE(db.scalar(onServer).toInt(), prepared + 1);
        // A statement that failed is still usable afterwards.
        QVERIFY_THROWS_EXCEPTION(DbError, db.scalar(QStringLiteral("SELECT COUNT(*) FROM tmpProbe WHERE Nope = ?"), {1}));
        QCOMPARE(db.scalar(sql, {QStringLiteral("n3")}).toInt(), 1);
    }

    // exec with values keeps its prepared statement as the helpers do; a loop that runs the same
    // text again while it reads the rows of the first gets rows of its own, and both are whole
    // (on PostgreSQL too, where a result read row by row would lose its rest to the inner one).
    void execWithValuesIsPreparedOnce()
    {
        Fixture f;
        Database& db = f.db();
        makeProbe(db);
        for (const char* name : {"a", "b", "c"})
            db.insert(QStringLiteral("tmpProbe"), {"Name"}, {QString::fromLatin1(name)});
        const QString sql = QStringLiteral("SELECT Name FROM tmpProbe WHERE Name >= ? ORDER BY Name");
        const QString onServer = QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements");
        auto names = [&db, &sql](const QString& from) {
            QStringList out;
            QSqlQuery q = db.exec(sql, {from});
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
        QCOMPARE(names("b"), (QStringList{"b", "c"}));
        if (db.isPostgres())
            db.scalar(onServer);   // kept itself
        const int cached = db.cachedStatements();
        const int prepared = db.isPostgres() ? db.scalar(onServer).toInt() : 0;
        for (int i = 0; i < 5; ++i)
            QCOMPARE(names("a"), (QStringList{"a", "b", "c"}));
        QCOMPARE(db.cachedStatements(), cached);
        if (db.isPostgres())
            QCOMPARE(db.scalar(onServer).toInt(), prepared);

        QStringList pairs;
        QSqlQuery outer = db.exec(sql, {QStringLiteral("b")});
        while (outer.next())
            pairs << outer.value(0).toString() + ":" + names(outer.value(0).toString()).join(',');
        QCOMPARE(pairs, (QStringList{"b:b,c", "c:c"}));
        QCOMPARE(names("c"), QStringList{"c"});
    }

    // A text holding a NUL is refused with the layer's own message on both engines, and
    // nothing is written.
    void nulInATextIsRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("insert") << "insert";
        QTest::newRow("update") << "update";
        QTest::newRow("inside a transaction") << "transaction";
    }
    void nulInATextIsRefused()
    {
        QFETCH(QString, how);
        Fixture f;
        Database& db = f.db();
        makeProbe(db);
        const qint64 id = db.insert(QStringLiteral("tmpProbe"), {"Name"}, {QStringLiteral("clean")});
        const QString bad = QStringLiteral("Bus") + QChar(0) + QStringLiteral("Tours");
        try {
            if (how == "insert") {
                db.insert(QStringLiteral("tmpProbe"), {"Name"}, {bad});
            } else if (how == "update") {
                db.updateById(QStringLiteral("tmpProbe"), id, {"Name"}, {bad});
            } else {
                Transaction tx(db);
                db.insert(QStringLiteral("tmpProbe"), {"Name"}, {QStringLiteral("first")});
                db.insert(QStringLiteral("tmpProbe"), {"Name"}, {bad});
                tx.commit();
            }
            QFAIL("a NUL was accepted");
        } catch (const DbError& error) {
            QCOMPARE(error.text(), Database::NulText);
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tmpProbe")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT Name FROM tmpProbe")).toString(), QStringLiteral("clean"));
    }

    // The server ends the connection (a restart): the next command says the connection was
    // lost, naming the server and the database but never the password; the one after it
    // connects again and goes through. A transaction caught by the loss writes nothing.
    void lostConnectionIsMadeAgainOnce()
    {
        if (!TestDb::usingPostgres())
            QSKIP("PostgreSQL only: an embedded database has no connection to lose.");
        Fixture f;
        QUrl url(f.db().isPostgres() ? MainMod::run().ConnectionString : QString());
        const QString password = QStringLiteral("Hush-Pw-4711");
        url.setPassword(password);   // the test server trusts any password
        auto db = Database::connect(url.toString());
        auto admin = Database::connect(qEnvironmentVariable("QUILLORY_TEST_PG"));
        const auto kill = [&] {
            const qint64 pid = db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
            QVERIFY(admin->scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool());
            QTest::qWait(100);
        };
        const QStringList columns{QStringLiteral("Name")};
        db->insert(QStringLiteral("Customer"), columns, {QStringLiteral("before")});

        kill();
        try {
            db->insert(QStringLiteral("Customer"), columns, {QStringLiteral("lost")});
            QFAIL("the save went through a lost connection");
        } catch (const DbError& error) {
            QCOMPARE(error.text(), Database::lostText(db->location()));
            QVERIFY(error.text().contains(url.host()));
            QVERIFY(error.text().contains(url.path().mid(1)));
            QVERIFY(!error.text().contains(password));
        }
        db->insert(QStringLiteral("Customer"), columns, {QStringLiteral("after")});
        // The new session waits for other machines' locks as the first did.
        QCOMPARE(db->scalar(QStringLiteral("SELECT current_setting('lock_timeout')")).toString(), QStringLiteral("10s"));

        // Lost inside a transaction: every statement fails until it ends, and nothing stays.
        {
            Transaction tx(*db);
            db->insert(QStringLiteral("Customer"), columns, {QStringLiteral("half")});
            kill();
            QVERIFY_THROWS_EXCEPTION(DbError, db->insert(QStringLiteral("Customer"), columns, {QStringLiteral("rest")}));
            QVERIFY_THROWS_EXCEPTION(DbError, db->insert(QStringLiteral("Customer"), columns, {QStringLiteral("more")}));
        }
        {
            Transaction tx(*db);
            db->insert(QStringLiteral("Customer"), columns, {QStringLiteral("whole")});
            tx.commit();
        }
        QStringList names;
        for (const QSqlRecord& r : db->rows(QStringLiteral("SELECT Name FROM Customer ORDER BY ID")))
            names << r.value(0).toString();
        QCOMPARE(names, (QStringList{"before", "after", "whole"}));
    }

    void engineHelpers_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("days");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("leap day") << QDate(2024, 2, 27) << 3 << QDate(2024, 3, 1);
        QTest::newRow("back over a year") << QDate(2024, 1, 2) << -5 << QDate(2023, 12, 28);
        QTest::newRow("century") << QDate(2100, 2, 28) << 1 << QDate(2100, 3, 1);
        // A limit from an open-ended lease (to 12/31/9999) is held within the dates a box takes.
        QTest::newRow("to the latest date") << QDate(9999, 12, 30) << 1 << QDate(9999, 12, 31);
        QTest::newRow("past the latest date") << QDate(2027, 1, 15) << 2916000 << QDate(9999, 12, 31);
        QTest::newRow("before the earliest date") << QDate(2027, 1, 15) << -2916000 << QDate(1, 1, 1);
    }
    void engineHelpers()
    {
        QFETCH(QDate, date);
        QFETCH(int, days);
        QFETCH(QDate, expected);
        Fixture f;
        Database& db = f.db();
        makeProbe(db);
        db.insert(QStringLiteral("tmpProbe"), {"Day", "Big"}, {date, days});
        const QVariant v = db.scalar(QStringLiteral("SELECT ") + db.addDays(QStringLiteral("Day"), QStringLiteral("Big"))
                                     + QStringLiteral(" FROM tmpProbe"));
        QCOMPARE(DbValue::toDate(v), expected);
    }

    void databaseRoundsHalfAwayFromZero()
    {
        Fixture f;
        Database& db = f.db();
        makeProbe(db);
        db.insert(QStringLiteral("tmpProbe"), {"Amount"}, {12.625});
        db.insert(QStringLiteral("tmpProbe"), {"Amount"}, {-0.125});
        QList<double> values;
        for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT ") + db.roundDecimal(QStringLiteral("Amount"), 2)
                                           + QStringLiteral(" FROM tmpProbe ORDER BY ID")))
            values << r.value(0).toDouble();
        QCOMPARE(values, (QList<double>{12.63, -0.13}));
    }

    void logInAndOffRows()
    {
        Fixture f;
        const QDateTime at(QDate(2024, 3, 1), QTime(8, 30));
        f.db().EmployeeLogin(42, at);
        f.db().EmployeeLogoff(0, at.addSecs(60));
        const auto rows = f.db().rows(QStringLiteral("SELECT UserID, DateStamp, LogAction FROM LogInOff ORDER BY DateStamp"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(DbValue::toId(rows[0].value(0)), 42);
        QCOMPARE(DbValue::toDateTime(rows[0].value(1)), at);
        QCOMPARE(rows[0].value(2).toString(), Database::LogInText);
        QCOMPARE(DbValue::toId(rows[1].value(0)), 0);
        QCOMPARE(rows[1].value(2).toString(), Database::LogOffText);
    }

    void badConnectionStrings_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::newRow("unknown kind") << "Provider=SQLOLEDB;Data Source=x";
        QTest::newRow("no file") << "sqlite:";
        QTest::newRow("refused server") << "postgresql://nobody@127.0.0.1:1/quillory";
    }
    void badConnectionStrings()
    {
        QFETCH(QString, connection);
        QVERIFY_THROWS_EXCEPTION(DbError, Database::connect(connection));
    }

    // An office file still in the rollback journal while another program holds a write on it:
    // the start waits about as long as a save waits for another's write, then says so; once
    // the other program let go, the start goes through.
    void aStartBehindAnotherProgramsWriteEnds()
    {
        if (TestDb::usingPostgres())
            QSKIP("the embedded database's file only");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("office.db"));
        QProcess holder;
        holder.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(
            "import sqlite3, sys\n"
            "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
            "c.execute('PRAGMA journal_mode=DELETE')\n"
            "c.execute('CREATE TABLE Other (X INTEGER)')\n"
            "c.execute('BEGIN EXCLUSIVE')\n"
            "c.execute('INSERT INTO Other VALUES (1)')\n"
            "print('held', flush=True)\n"
            "sys.stdin.readline()\n"
            "c.execute('COMMIT')\n"), file});
        QVERIFY(holder.waitForStarted());
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readAll().trimmed(), QByteArray("held"));

        QElapsedTimer waited;
        waited.start();
        try {
            Database::connect(QStringLiteral("sqlite:") + file);
            QFAIL("the start went through another program's write");
        } catch (const DbError& error) {
            QCOMPARE(error.text(), QStringLiteral("Quillory could not open the database file %1: %2")
                                       .arg(QDir::toNativeSeparators(file), LockWait::BusyText));
        }
        // About the wait of a save, never minutes (generous for a busy machine).
        QVERIFY2(waited.elapsed() < 90000, qPrintable(QString::number(waited.elapsed())));

        holder.write("\n");
        QVERIFY(holder.waitForFinished(30000));
        auto db = Database::connect(QStringLiteral("sqlite:") + file);
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    }

    // The program opens and closes the office's files as any others (a copy, a file dialog that
    // reads them to tell their type): its connections keep their hold of the file all the same,
    // so that another program that saves and closes never takes itself for the last user and
    // deletes the write-ahead log they still write to. Their locks end with the last of them.
    void connectionsKeepTheirLocksWhateverElseOpensTheFiles_data()
    {
        QTest::addColumn<bool>("firstEndsFirst");
        QTest::newRow("the first connection ends first") << true;
        QTest::newRow("the second connection ends first") << false;
    }
    void connectionsKeepTheirLocksWhateverElseOpensTheFiles()
    {
        QFETCH(bool, firstEndsFirst);
        if (TestDb::usingPostgres())
            QSKIP("the embedded database's file only");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("office.db"));
        // Another program: saves a name, reads every name back, and closes.
        auto otherProgram = [&file](const QString& name) {
            QProcess python;
            python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(
                "import sqlite3, sys\n"
                "c = sqlite3.connect(sys.argv[1], timeout=30)\n"
                "c.execute('INSERT INTO Owner (Name) VALUES (?)', (sys.argv[2],))\n"
                "c.commit()\n"
                "print(','.join(r[0] for r in c.execute('SELECT Name FROM Owner ORDER BY Name')))\n"
                "c.close()\n"), file, name});
            if (!python.waitForFinished(60000) || python.exitCode() != 0)
                return QString::fromUtf8(python.readAllStandardError());
            return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
        };

        auto first = Database::connect(QStringLiteral("sqlite:") + file);
        first->execute(QStringLiteral("CREATE TABLE Owner (ID INTEGER PRIMARY KEY, Name TEXT)"));
        first->execute(QStringLiteral("INSERT INTO Owner (Name) VALUES ('Alpha')"));
        auto second = Database::connect(QStringLiteral("sqlite:") + file);
        QCOMPARE(second->scalar(QStringLiteral("SELECT COUNT(*) FROM Owner")).toInt(), 1);
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QFile read(file + suffix);
            QVERIFY(read.open(QIODevice::ReadOnly));
            QVERIFY(!read.read(16).isEmpty());
        }
        QVERIFY(lockedByAnyone(file));
        (firstEndsFirst ? first : second).reset();
        QVERIFY(lockedByAnyone(file));
        Database& stays = firstEndsFirst ? *second : *first;

        QCOMPARE(otherProgram(QStringLiteral("Beta")), QStringLiteral("Alpha,Beta"));
        QVERIFY2(QFile::exists(file + QStringLiteral("-wal")), "the write-ahead log was deleted under a connection");
        stays.execute(QStringLiteral("INSERT INTO Owner (Name) VALUES ('Gamma')"));
        QCOMPARE(otherProgram(QStringLiteral("Delta")), QStringLiteral("Alpha,Beta,Delta,Gamma"));
        QCOMPARE(stays.scalar(QStringLiteral("SELECT COUNT(*) FROM Owner")).toInt(), 4);
        (firstEndsFirst ? second : first).reset();
        QVERIFY(!lockedByAnyone(file));
        QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
        QCOMPARE(otherProgram(QStringLiteral("Epsilon")), QStringLiteral("Alpha,Beta,Delta,Epsilon,Gamma"));
    }
};

QTEST_GUILESS_MAIN(tst_database)
#include "tst_database.moc"
