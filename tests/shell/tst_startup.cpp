/*
 * Runs the program's start against throwaway configurations and databases, then drives the frame
 * and its windows to the ways out. MainMod::Start gets a config file and a single-copy key; its
 * result, the recorded messages and the windows then open are compared with what the case calls
 * for. State is shared through MainMod::run() and the one MDI frame, so tests without a Fixture
 * reset the run themselves, and some checks accept a hidden frame left by an earlier test.
 * OtherMachine plays a rival holder of the tables' lock, on a thread and connection of its own.
 */
#include "TestDb.h"
#include "platform/Desktop.h"
#include "shell/Company.h"
#include "shell/MDI.h"
#include "shell/MdiClientArea.h"
#include "shell/SingleCopy.h"
#include "shell/Startup.h"
#include "core/LockWait.h"
#include "core/Schema.h"
#include "shell/frmAbout.h"
#include "shell/frmCompanyInfo.h"
#include "shell/frmFirstAdmin.h"
#include "shell/frmLogin.h"

#include <QtTest>

#include <latch>
#include <mutex>
#include <thread>

// Another machine that creates or upgrades the tables: from a thread of its own it takes their
// lock in a transaction, runs `work` while it holds it, and commits when `work` returns true (rolls
// back otherwise). The constructor returns once the lock is held, or once taking it failed.
class OtherMachine
{
public:
    // Both arguments are copied or moved into the thread's closure, so the caller's temporaries
    // may go. What `work` itself captures by reference must live until the thread is joined.
    OtherMachine(const QString& connection, std::function<bool(Database&)> work)
        : m_thread([this, connection, work = std::move(work)] { run(connection, work); })
    {
        // Cannot hang on a failed lock: run() counts the latch down on that path too. Callers
        // therefore look at error() before they rely on the lock.
        m_held.wait();
    }
    // Blocks until `work` returns, so whatever `work` waits for has to be released before this
    // object is destroyed.
    ~OtherMachine() { join(); }
    // Waits until `work` has returned and the transaction has ended.
    void join()
    {
        // A joined thread is no longer joinable, which lets a test call join() itself and the
        // destructor call it again.
        if (m_thread.joinable())
            m_thread.join();
    }
    // Why the lock was not taken; once joined, also why `work` or the commit failed.
    QString error() const
    {
        // The thread may be writing the text while the test reads it, hence the lock and the
        // returned copy.
        const std::lock_guard lock(m_mutex);
        return m_error;
    }
    // Milliseconds since the lock was taken. The count goes on after the transaction has ended,
    // and it has no meaning if the lock was never taken, as the timer is started only then.
    qint64 heldFor() const { return m_since.elapsed(); }

private:
    // Connects inside the thread because a Qt SQL connection may be used only by the thread that
    // opened it. When `work` returns false, `tx` leaves its scope without a commit and rolls back;
    // it is declared after `db`, so it ends while the connection is still there.
    void run(const QString& connection, const std::function<bool(Database&)>& work)
    {
        // Tells a failure before the lock from one after it. The first must still release the
        // constructor; the second must not count down again, as taking a latch below zero is
        // undefined.
        bool held = false;
        try {
            auto db = Database::connect(connection);
            Transaction tx(*db);
            db->lockForTransaction(Schema::LockKey);
            // The timer starts before the count-down, so the constructor's thread finds it running
            // as soon as it is let go.
            m_since.start();
            held = true;
            m_held.count_down();
            if (work(*db))
                tx.commit();
        } catch (const DbError& error) {
            const std::lock_guard lock(m_mutex);
            m_error = error.text();
        }
        if (!held)
            m_held.count_down();
    }

    mutable std::mutex m_mutex;
    QString m_error;
    QElapsedTimer m_since;
    std::latch m_held{1};
    std::thread m_thread;   // last: it starts once the rest is made
};

// The start of the program up to the login window, and the ways to its end.
class tst_startup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // One counter for the config files, database paths, office folders and single-copy keys. It is
    // raised before each use and never set back, so the tests, which share m_dir, do not meet each
    // other's files.
    int m_keys = 0;

    // Writes the text as UTF-8 under a fresh name and returns the path. The QFile closes as the
    // function returns, so the start reads the whole text.
    QString writeConfig(const QString& text)
    {
        const QString path = m_dir.filePath(QStringLiteral("config-%1.txt").arg(++m_keys));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
        return path;
    }

    // A complete configuration around the given connection. "/p" is written without a closing
    // slash and "/a/" with one, so that a test can see both come out as folders that end in one
    // slash.
    QString configFor(const QString& connection)
    {
        return writeConfig(QStringLiteral("\"Quillory\"\n\"Connection\",\"%1\"\n\"Pictures\",\"/p\"\n"
                                          "\"Agreements\",\"/a/\"\n\"Documents\",\"/d\"\n\"CompanyDocuments\",\"/c\"\n")
                               .arg(connection));
    }

    // The key holds the process number and the counter, so neither a parallel run nor an earlier
    // start in this one makes a start look like a second copy. With the counter at 0,
    // options(configFor(c)) writes config-1.txt and gives a key that ends in -2.
    MainMod::StartOptions options(const QString& config)
    {
        return {config, QStringLiteral("quillory-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++m_keys)};
    }

    // Counts log rows through a connection of its own, because the program's own may be closed by
    // the time a test asks. `where` goes into the SQL as it stands and its values are bound from
    // `args`; "1 = 1" counts the whole table.
    static int logRows(const QString& where, const QVariantList& args)
    {
        auto check = Database::connect(MainMod::run().ConnectionString);
        return check->scalar(QStringLiteral("SELECT COUNT(*) FROM LogInOff WHERE ") + where, args).toInt();
    }

    // Stores a company, so that the start does not take the office for a new one and open the
    // company settings.
    static void addCompany(Fixture& f)
    {
        Company::Row r;
        r.Name = QStringLiteral("Road Stars");
        r.State = QStringLiteral("TN");
        r.KeyPressDelay = 1;
        Company::saveRow(f.db(), r);
    }

private Q_SLOTS:
    void failuresEndTheStartBeforeAnyConnection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("says");
        // The line ends after the tag C: ten items, where the folder that belongs to C would be
        // the eleventh.
        QTest::newRow("ten items") << "Quillory,Connection,sqlite:/tmp/never.db,P,/p,A,/a,D,/d,C" << true
                                   << "Input past end of file";
        QTest::newRow("no file") << QString() << false << "missing.txt";
        // The two folders differ only in the closing slash, so they must be brought to one form
        // before they are compared. The message shows that form, "/srv/files/".
        QTest::newRow("documents in the company documents' folder")
            << "Quillory,Connection,sqlite:/tmp/never.db,P,/p,A,/a,D,/srv/files,C,/srv/files/" << true
            << "Documents and CompanyDocuments in config.txt name one folder (/srv/files/)";
    }
    void failuresEndTheStartBeforeAnyConnection()
    {
        QFETCH(QString, text);
        QFETCH(bool, exists);
        QFETCH(QString, says);
        // These rows use no Fixture, so the run is cleared here and given a recording interface,
        // and cleared again at the end so that the next test does not inherit either.
        MainMod::resetRun();
        auto ui = std::make_shared<RecordingUi>();
        MainMod::run().ui = ui;
        // A row with `exists` false names a file that is never written, which leads to the error
        // for an absent configuration.
        const QString path = exists ? writeConfig(text) : m_dir.filePath(QStringLiteral("missing.txt"));
        QCOMPARE(MainMod::Start(options(path)), MainMod::StartResult::Failed);
        QCOMPARE(ui->count(), 1);
        QCOMPARE(ui->last().title, QStringLiteral("Quillory"));
        QVERIFY2(ui->last().text.contains(says), qPrintable(ui->last().text));
        // Which config.txt: an office may keep the program in several folders.
        QVERIFY2(ui->last().text.endsWith(QStringLiteral("config.txt in the program's folder (%1).")
                                              .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))),
                 qPrintable(ui->last().text));
        QVERIFY(!MainMod::run().DbConnection);
        QVERIFY(!MDI::existing());
        // Opening an SQLite path can leave a new file behind, so its absence backs the check that
        // no connection was made.
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/never.db")));
        MainMod::resetRun();
    }

    void aConnectionThatFailsEndsTheStart()
    {
        MainMod::resetRun();
        auto ui = std::make_shared<RecordingUi>();
        MainMod::run().ui = ui;
        // The configuration itself is complete here, so the failure comes from the connection. It
        // too must give one message and make no frame.
        QCOMPARE(MainMod::Start(options(configFor(QStringLiteral("mysql://nowhere/quillory")))), MainMod::StartResult::Failed);
        QCOMPARE(ui->count(), 1);
        QVERIFY(!MDI::existing());
        MainMod::resetRun();
    }

    // A database that cannot be opened: the message says what failed and where, and that the
    // setting is in config.txt; a missing folder is not made (no empty database by mistake).
    void startMessagesSayWhere_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("mentions");
        QTest::newRow("a folder that does not exist") << "missing" << QStringList{"does not exist"};
        QTest::newRow("a folder, not a file") << "folder" << QStringList{"a folder, not a database file"};
        QTest::newRow("a file that is no database") << "garbage" << QStringList{"not a database"};
        QTest::newRow("a read-only file") << "readonly" << QStringList{"read-only"};
        QTest::newRow("a server that refuses") << "server" << QStringList{"127.0.0.1", "port 1", "officedb"};
    }
    void startMessagesSayWhere()
    {
        // Each kind prepares its own broken target and adds the path it expects to read in the
        // message to `mentions`. The server kind has no path; its host, port and database name
        // come from the data row.
        QFETCH(QString, kind);
        QFETCH(QStringList, mentions);
        QString path = m_dir.filePath(QStringLiteral("db-%1").arg(++m_keys));
        // This is already the "missing" case: the folder `path` is not made, so the file below it
        // cannot be opened. The other kinds replace the connection.
        QString connection = QStringLiteral("sqlite:") + path + QStringLiteral("/quillory.db");
        if (kind == "missing") {
            mentions << QDir::toNativeSeparators(path + QStringLiteral("/quillory.db"));
        } else if (kind == "folder") {
            QDir().mkpath(path);
            connection = QStringLiteral("sqlite:") + path;
            mentions << QDir::toNativeSeparators(path);
        } else if (kind == "garbage" || kind == "readonly") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The garbage comes to 7800 bytes (39 times 200), far more than the header by which
            // SQLite knows its files. The read-only file is left empty because SQLite takes an
            // empty file for a valid new database, so the permission is the one thing wrong with
            // it.
            file.write(kind == "garbage" ? QByteArray("Road Stars price list, not a database.\n").repeated(200) : QByteArray());
            file.close();
            if (kind == "readonly") {
                file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup);
                if (QFileInfo(path).isWritable())
                    QSKIP("The user of this run may write any file (root).");
            }
            connection = QStringLiteral("sqlite:") + path;
            mentions << QDir::toNativeSeparators(path);
        } else {
            // Nothing normally listens on port 1 of the local machine, so the refusal comes at
            // once and needs no server.
            connection = QStringLiteral("postgresql://nobody@127.0.0.1:1/officedb");
        }
        MainMod::resetRun();
        auto ui = std::make_shared<RecordingUi>();
        MainMod::run().ui = ui;
        const QString config = configFor(connection);
        QCOMPARE(MainMod::Start(options(config)), MainMod::StartResult::Failed);
        QCOMPARE(ui->count(), 1);
        const QString text = ui->last().text;
        for (const QString& m : mentions)
            QVERIFY2(text.contains(m), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("config.txt in the program's folder (%1)").arg(QDir::toNativeSeparators(config))),
                 qPrintable(text));
        // Looks for the folder and not for the file: a start that made the folder would fail here
        // even if it then made no database.
        if (kind == "missing")
            QVERIFY(!QFileInfo::exists(path));
        MainMod::resetRun();
    }

    // Another machine creates or upgrades the tables (here it holds their lock 12 s, longer than
    // any other lock wait, then records the version): a start waits for it, says so, and goes on;
    // a start whose own bound runs out first says that another machine is upgrading the database,
    // not that it saves a record.
    void aStartWaitsForAnotherMachinesUpgrade()
    {
        Fixture f;
        addCompany(f);
        const QString connection = f.connectionString();
        // Without the row of the current version the tables count as not up to date, so the start
        // has to go for the lock that the other machine is about to take.
        f.db().execute(QStringLiteral("DELETE FROM SchemaVersion WHERE Version = ?"), {Schema::currentVersion()});
        // Twelve seconds is past the usual bound of ten. The row is inserted at the end and
        // committed with the transaction, so a start that gets the lock afterwards finds the
        // version already recorded.
        OtherMachine other(connection, [](Database& db) {
            std::this_thread::sleep_for(std::chrono::seconds(12));
            db.insertRow(QStringLiteral("SchemaVersion"), {QStringLiteral("Version")}, {Schema::currentVersion()});
            return true;
        });
        QVERIFY2(other.error().isEmpty(), qPrintable(other.error()));

        QStringList noticed;   // what the start said while it waited
        QTimer look;
        // Fires while Start is still on the stack, so it also needs the start to handle events as
        // it waits. The same text is noted on every tick that finds the label visible; the cast
        // relies on that object name belonging to a QLabel.
        connect(&look, &QTimer::timeout, [&noticed] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == QLatin1String("lblUpgradeWait") && w->isVisible())
                    noticed << static_cast<QLabel*>(w)->text();
            }
        });
        look.start(50);

        MainMod::StartOptions o = options(configFor(connection));
        // Runs out after 1.5 s, while the other machine still has more than 10 s to go, so this
        // first start must fail.
        o.upgradeWaitMilliseconds = 1500;
        QCOMPARE(MainMod::Start(o), MainMod::StartResult::Failed);
        // Less time has passed than the usual lock wait takes, so the failure came from the
        // start's own bound.
        QVERIFY(other.heldFor() < LockWait::Milliseconds);
        QCOMPARE(f.ui().count(), 1);
        const QString said = f.ui().last().text;
        // The upgrade text comes first, then a blank line and the details. The text for an
        // ordinary busy record must not appear anywhere in it.
        QVERIFY2(said.startsWith(Schema::UpgradingText + QStringLiteral("\n\n")) && !said.contains(LockWait::BusyText),
                 qPrintable(said));
        QVERIFY(!noticed.isEmpty());
        QVERIFY2(noticed.first().contains(QStringLiteral("Another machine is setting up or upgrading the database")),
                 qPrintable(noticed.first()));
        QVERIFY(!MDI::existing() || !MDI::existing()->isVisible());

        f.ui().clear();
        noticed.clear();
        MainMod::run().DbConnection.reset();   // as the program ends after a failed start
        o.upgradeWaitMilliseconds = 0;         // the program's own bound
        QCOMPARE(MainMod::Start(o), MainMod::StartResult::Started);
        // The lock was held for 12 s. The first start used up about 1.5 s of that, so this one
        // waited some 10.5 s, longer than the usual bound would have let it.
        QVERIFY2(other.heldFor() > LockWait::Milliseconds, qPrintable(QString::number(other.heldFor())));
        QCOMPARE(f.ui().count(), 0);
        QVERIFY(!noticed.isEmpty());
        // Looks at hidden windows too: the label must be destroyed, not just put out of sight.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(w->objectName() != QLatin1String("lblUpgradeWait"));   // gone once the start goes on
        // The fixture has a company but was given no user here, so either window shows that the
        // start went through.
        QVERIFY(MDI::instance().child<frmLogin>() || MDI::instance().child<frmFirstAdmin>());
        // Every other lock wait of the run keeps its bound.
        if (MainMod::db().isPostgres())
            QCOMPARE(MainMod::db().scalar(QStringLiteral("SELECT current_setting('lock_timeout')")).toString(),
                     QStringLiteral("10s"));
        else
            QCOMPARE(MainMod::db().scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), LockWait::Milliseconds);
        // The other machine's upgrade, recorded once: the start did not run it again.
        QCOMPARE(MainMod::db().scalar(QStringLiteral("SELECT COUNT(*) FROM SchemaVersion WHERE Version = ?"),
                                      {Schema::currentVersion()}).toInt(), 1);
    }

    // The office closes that notice by its close box while the other machine still holds the
    // tables' lock: the start ends at once with its word, leaves the database as it was and holds
    // nothing of it.
    void closingTheUpgradeNoticeEndsTheStart()
    {
        Fixture f;
        addCompany(f);
        const QString connection = f.connectionString();
        f.db().execute(QStringLiteral("DELETE FROM SchemaVersion WHERE Version = ?"), {Schema::currentVersion()});
        // Opens a new connection on each call and drops it again, so it sees what has been
        // committed and leaves nothing open that could disturb the lock.
        const auto versions = [&connection] {
            auto db = Database::connect(connection);
            QList<int> found;
            for (const QSqlRecord& r : db->rows(QStringLiteral("SELECT Version FROM SchemaVersion ORDER BY Version")))
                found << r.value(0).toInt();
            return found;
        };
        // Read after the deletion, so the list lacks the current version. An upgrade that went
        // through by either side would add it.
        const QList<int> before = versions();
        // The other machine holds the lock until the start has ended, then gives up its upgrade.
        std::latch startEnded(1);
        OtherMachine other(connection, [&startEnded](Database&) {
            startEnded.wait();
            return false;
        });
        // A failed QVERIFY returns from the test at once. Without this guard the destructor of
        // `other` would then join a thread that waits for the latch for ever. The guard is
        // declared after `other` and so runs before it.
        auto ended = qScopeGuard([&startEnded] { startEnded.count_down(); });   // before `other` joins
        QVERIFY2(other.error().isEmpty(), qPrintable(other.error()));

        bool closed = false;
        QTimer look;
        // `closed` keeps the close to one time although the timer goes on firing. A failed QVERIFY
        // in here leaves the lambda only, but still marks the test as failed.
        connect(&look, &QTimer::timeout, [&closed] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!closed && w->objectName() == QLatin1String("lblUpgradeWait") && w->isVisible()) {
                    closed = true;
                    QVERIFY(w->windowHandle());
                    w->windowHandle()->close();   // as the window's close box does
                }
            }
        });
        look.start(50);
        MainMod::StartOptions o = options(configFor(connection));
        // If the close were ignored, the start would wait out these 30 s and then fail with the
        // text about the upgrade, so the exact text compared below tells the two apart.
        o.upgradeWaitMilliseconds = 30000;   // far past the close
        QCOMPARE(MainMod::Start(o), MainMod::StartResult::Failed);
        QVERIFY(closed);
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Quillory"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Quillory did not start: it was closed while another machine was "
                                                    "setting up or upgrading the database. Start Quillory again when "
                                                    "that machine is done."));
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(w->objectName() != QLatin1String("lblUpgradeWait"));
        QVERIFY(!MDI::existing() || !MDI::existing()->isVisible());

        // The guard is dismissed first because the latch stands at one: a second count-down on
        // leaving would take it below zero, which is undefined.
        ended.dismiss();
        startEnded.count_down();
        other.join();
        QVERIFY2(other.error().isEmpty(), qPrintable(other.error()));
        // The other machine rolled back and the closed start wrote nothing, so the current version
        // is still not recorded.
        QCOMPARE(versions(), before);
        // The ended start's connection, still open, holds neither the lock nor a transaction.
        auto next = Database::connect(connection);
        Transaction tx(*next);
        // Asks for the same lock as a third party, inside a transaction as the lock requires. If
        // the ended start still held it, this would give up after one second.
        QVERIFY(next->lockForTransactionWithin(Schema::LockKey, 1000));
    }

    void firstStartOpensTheSettingsBesideTheFirstAdministrator()
    {
        // A bare fixture has neither company nor user, which is what makes this a first start. The
        // start uses the fixture's own connection string, so the saved row can be counted through
        // `f`.
        Fixture f;
        QCOMPARE(MainMod::Start(options(configFor(MainMod::run().ConnectionString))), MainMod::StartResult::Started);
        QVERIFY(f.ui().shown.isEmpty());
        MDI& frame = MDI::instance();
        QVERIFY(frame.isVisible());
        // The configuration says "/p" and "/a/": a slash is added where there is none and not
        // doubled where there is one.
        QCOMPARE(MainMod::run().ImageFolder, QStringLiteral("/p/"));
        QCOMPARE(MainMod::run().AgreementFolder, QStringLiteral("/a/"));
        frmCompanyInfo* settings = frame.child<frmCompanyInfo>();
        frmFirstAdmin* admin = frame.child<frmFirstAdmin>();
        QVERIFY(settings && admin);
        QVERIFY(settings->isVisible() && admin->isVisible());

        // Only File > Exit before a login; the settings window works all the same.
        QVERIFY(frame.menu(QStringLiteral("File"))->menuAction()->isEnabled());
        QVERIFY(frame.item(QStringLiteral("Exit"))->isEnabled());
        for (const char* item : {"CompanyInfo", "About", "LeaseEntry", "DocPrint"})
            QVERIFY2(!frame.item(QString::fromLatin1(item))->isEnabled(), item);
        QVERIFY(!frame.menu(QStringLiteral("Help"))->menuAction()->isEnabled());
        QVERIFY(!frame.statusBar()->isEnabled());

        settings->txtCompany->setText(QStringLiteral("Road Stars"));
        settings->cmbState->setCurrentIndex(settings->cmbState->findText(QStringLiteral("TN")));
        settings->txtKeyPressDelay->setText(QStringLiteral("1"));
        settings->btnSave->click();
        QCOMPARE(f.count(QStringLiteral("Company")), 1);
        // Saving must also refresh the settings held by the run, as the program goes on working
        // with those and not with the table.
        QCOMPARE(MainMod::run().CompanySettings.Name, QStringLiteral("Road Stars"));
    }

    // config.txt as Windows' Notepad saves it, "ANSI" (Windows-1252) or "Unicode" (UTF-16 with
    // its mark), naming the office Büro.db (on the embedded database; on the server the test's
    // own) and a folder Verträge: the office it names opens, with its company, and no other
    // database file is made.
    void configAsAWindowsEditorSavesIt_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::newRow("Windows-1252") << "Windows-1252";
        QTest::newRow("UTF-16 LE") << "UTF-16LE";
        QTest::newRow("UTF-16 BE") << "UTF-16BE";
    }
    void configAsAWindowsEditorSavesIt()
    {
        QFETCH(QString, encoding);
        Fixture f;
        const QDir office(m_dir.filePath(QStringLiteral("office-%1").arg(++m_keys)));
        QVERIFY(QDir().mkpath(office.path()));
        QString connection = MainMod::run().ConnectionString;
        // A server database is not named by a file, so there the fixture's own is filled and the
        // folder name alone carries the umlaut. The embedded database gets a new file called
        // Büro.db, whose tables must be made before the company and the user can be stored.
        if (TestDb::usingPostgres()) {
            addCompany(f);
            f.addUser(QStringLiteral("Anna"), QStringLiteral("pw"));
        } else {
            connection = QStringLiteral("sqlite:") + office.filePath(QStringLiteral("Büro.db"));
            auto db = Database::connect(connection);
            Schema::ensure(*db);
            Company::Row r;
            r.Name = QStringLiteral("Road Stars");
            r.State = QStringLiteral("TN");
            r.KeyPressDelay = 1;
            Company::saveRow(*db, r);
            // With a user on record the start offers the login; without one it would ask for the
            // first administrator, which the checks below rule out.
            db->insert(db->userTable(), {QStringLiteral("Username"), QStringLiteral("Password"), QStringLiteral("Type"),
                                         QStringLiteral("Inactive")},
                       {QStringLiteral("Anna"), QStringLiteral("pw"), QStringLiteral("User"), 0});
        }
        const QString text = QStringLiteral("\"Quillory\"\r\n\"Connection\",\"%1\"\r\n\"Pictures\",\"%2/Bilder\"\r\n"
                                            "\"Agreements\",\"%2/Verträge/\"\r\n\"Documents\",\"%2/Dokumente\"\r\n"
                                            "\"CompanyDocuments\",\"%2/Firmendokumente\"\r\n")
                                 .arg(connection, office.path());
        QByteArray bytes;
        if (encoding == QLatin1String("Windows-1252")) {
            bytes = text.toLatin1();   // the same bytes for these letters
            // toLatin1 puts a question mark for a letter it cannot hold, so the way back proves
            // that nothing was lost, the temporary folder's path included.
            QCOMPARE(QString::fromLatin1(bytes), text);
            // The letter ä is the single byte E4 in Windows-1252 and the pair C3 A4 in UTF-8. This
            // makes sure that the file really puts the reader's choice of encoding to the test.
            QVERIFY(bytes.contains(char(0xE4)) && !bytes.contains("\xC3\xA4"));
        } else {
            // The mark at the front, FF FE or FE FF, is what tells a reader the byte order.
            QStringEncoder encoder(encoding == QLatin1String("UTF-16LE") ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                                   QStringEncoder::Flag::WriteBom);
            bytes = encoder.encode(text);
        }
        // Written by hand, as writeConfig would turn the text into UTF-8.
        const QString config = m_dir.filePath(QStringLiteral("config-%1.txt").arg(++m_keys));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        QCOMPARE(MainMod::Start(options(config)), MainMod::StartResult::Started);
        QVERIFY2(f.ui().shown.isEmpty(), qPrintable(f.ui().shown.isEmpty() ? QString() : f.ui().last().text));
        QCOMPARE(MainMod::run().ConnectionString, connection);
        QCOMPARE(MainMod::run().AgreementFolder, office.path() + QStringLiteral("/Verträge/"));
        QCOMPARE(MainMod::run().CompanySettings.Name, QStringLiteral("Road Stars"));
        QVERIFY(MDI::instance().child<frmLogin>());
        QVERIFY(!MDI::instance().child<frmFirstAdmin>());
        QVERIFY(!MDI::instance().child<frmCompanyInfo>());
        // SQLite may keep helper files beside the database under its name plus an ending, so the
        // start of the name is compared. A wrongly decoded ü would show up as a second database
        // with another name. On the server the folder stays empty and the loop does nothing.
        for (const QString& name : office.entryList(QDir::Files))
            QVERIFY2(name.startsWith(QStringLiteral("Büro.db")), qPrintable(name));
    }

    void secondCopyIsRefused()
    {
        Fixture f;
        addCompany(f);
        const MainMod::StartOptions o = options(configFor(MainMod::run().ConnectionString));
        // The test plays the first copy by claiming the key that the start will ask for, and holds
        // it to the end of the test.
        SingleCopy first(o.singleCopyKey);
        QVERIFY(first.acquire());
        QCOMPARE(MainMod::Start(o), MainMod::StartResult::SecondCopy);
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Application Already Running"));
        QCOMPARE(f.ui().last().text, QStringLiteral("This application is already running."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        QVERIFY(!MDI::existing() || !MDI::existing()->isVisible());
        // A refused copy leaves no trace in the log, neither a log-in nor a log-off.
        QCOMPARE(logRows(QStringLiteral("1 = 1"), {}), 0);
    }

    void aCopyThatEndedLeavesNoClaim()
    {
        const QString key = QStringLiteral("quillory-test-released-%1").arg(QCoreApplication::applicationPid());
        {
            // The inner scope ends both objects, and with `first` goes the claim. The refused
            // attempt of `second` must not leave anything behind that stops `later`.
            SingleCopy first(key);
            QVERIFY(first.acquire());
            SingleCopy second(key);
            QVERIFY(!second.acquire());
        }
        SingleCopy later(key);
        QVERIFY(later.acquire());
    }

    void exitBeforeLoginLogsOffNobody()
    {
        Fixture f;
        addCompany(f);
        f.addUser(QStringLiteral("Anna"), QStringLiteral("pw"));
        QCOMPARE(MainMod::Start(options(configFor(MainMod::run().ConnectionString))), MainMod::StartResult::Started);
        QVERIFY(MDI::instance().child<frmLogin>());
        QVERIFY(!MDI::instance().child<frmCompanyInfo>());
        int ended = 0;
        // Stands in for the real end of the program: it counts the calls, and the test process
        // lives on to look at the result.
        MainMod::run().endProgram = [&ended] { ++ended; };
        MDI::instance().item(QStringLiteral("Exit"))->trigger();
        QCOMPARE(ended, 1);
        QCOMPARE(logRows(QStringLiteral("UserID = 0 AND LogAction = ?"), {Database::LogOffText}), 1);
        // Together with the line above: the log-off for user 0 is the one row in the whole log, so
        // no log-in was recorded either.
        QCOMPARE(logRows(QStringLiteral("1 = 1"), {}), 1);
    }

    void closingTheFrameClosesItsWindowsFirst()
    {
        Fixture f;
        addCompany(f);
        const qint64 anna = f.addUser(QStringLiteral("Anna"), QStringLiteral("pw"), QStringLiteral("Admin"));
        QCOMPARE(MainMod::Start(options(configFor(MainMod::run().ConnectionString))), MainMod::StartResult::Started);
        frmLogin* login = MDI::instance().child<frmLogin>();
        // The user was stored as "Anna"; the login must find the name whatever its letter case.
        login->txtUsername->setText(QStringLiteral("anna"));
        login->txtPassword->setText(QStringLiteral("pw"));
        login->btnLogin->click();
        QCOMPARE(MainMod::run().CurrentUserID, anna);
        MDI& frame = MDI::instance();
        frame.item(QStringLiteral("CompanyInfo"))->trigger();
        QVERIFY(frame.child<frmCompanyInfo>());
        int ended = 0;
        MainMod::run().endProgram = [&ended] { ++ended; };
        // close() returns true only if the frame accepts it. Its windows are closed on the way, in
        // contrast to File > Exit, which leaves them to go with the program.
        QVERIFY(frame.close());
        QVERIFY(!frame.child<frmCompanyInfo>());
        QCOMPARE(ended, 1);
        QCOMPARE(logRows(QStringLiteral("UserID = ? AND LogAction = ?"), {anna, Database::LogOffText}), 1);
    }

    // The roads out that the tests above leave open; each records one log-off, for the user
    // who logged in or for user 0.
    void otherRoadsOutRecordTheLogOff_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("logIn");
        QTest::newRow("File > Exit after a login") << "exit" << true;
        QTest::newRow("closing the frame before a login") << "frame" << false;
        QTest::newRow("Close of the first administrator's window") << "firstAdmin" << false;
    }
    void otherRoadsOutRecordTheLogOff()
    {
        QFETCH(QString, road);
        QFETCH(bool, logIn);
        Fixture f;
        // The user expected in the log-off row: Anna's number after a login, otherwise 0.
        qint64 user = 0;
        // The first administrator's window opens only in an office without users, so that road
        // gets neither company nor user.
        if (road != QLatin1String("firstAdmin")) {
            addCompany(f);
            user = f.addUser(QStringLiteral("Anna"), QStringLiteral("pw"), QStringLiteral("User"));
        }
        QCOMPARE(MainMod::Start(options(configFor(MainMod::run().ConnectionString))), MainMod::StartResult::Started);
        MDI& frame = MDI::instance();
        if (logIn) {
            frmLogin* login = frame.child<frmLogin>();
            login->txtUsername->setText(QStringLiteral("Anna"));
            login->txtPassword->setText(QStringLiteral("pw"));
            login->btnLogin->click();
            QCOMPARE(MainMod::run().CurrentUserID, user);
        } else {
            // For the "frame" road Anna exists but has not logged in, so the log-off is still
            // expected for user 0.
            user = 0;
        }
        int ended = 0;
        MainMod::run().endProgram = [&ended] { ++ended; };
        if (road == QLatin1String("exit")) {
            // Opens a window first, so that the check below has something that Exit could wrongly
            // close.
            frame.item(QStringLiteral("About"))->trigger();
            frame.item(QStringLiteral("Exit"))->trigger();
            // The open windows go away with the program, without their own closing handling.
            QVERIFY(frame.child<frmAbout>());
        } else if (road == QLatin1String("frame")) {
            QVERIFY(frame.close());
            QVERIFY(frame.area()->subWindowList().isEmpty());
        } else {
            frmFirstAdmin* admin = frame.child<frmFirstAdmin>();
            QVERIFY(admin && frame.child<frmCompanyInfo>());
            admin->btnCancel->click();
        }
        QCOMPARE(ended, 1);
        // The end of the program closes its connection, which the fixture shares; logRows can
        // still count as it connects anew.
        QVERIFY(!f.db().handle().isOpen());
        QCOMPARE(logRows(QStringLiteral("UserID = ? AND LogAction = ?"), {user, Database::LogOffText}), 1);
        // The line before finds one log-off for the right user; this one finds one in all. Both
        // are needed to rule out a second row under another number.
        QCOMPARE(logRows(QStringLiteral("LogAction = ?"), {Database::LogOffText}), 1);
        QCOMPARE(logRows(QStringLiteral("LogAction = ?"), {Database::LogInText}), logIn ? 1 : 0);
    }

    // After a login every command of the frame is enabled; what stays out of sight are the
    // hidden "Bus Expenses" menu and the two pop-up menus.
    void loginEnablesEveryCommand()
    {
        Fixture f;
        addCompany(f);
        f.addUser(QStringLiteral("Anna"), QStringLiteral("pw"), QStringLiteral("User"));
        QCOMPARE(MainMod::Start(options(configFor(MainMod::run().ConnectionString))), MainMod::StartResult::Started);
        MDI& frame = MDI::instance();
        frmLogin* login = frame.child<frmLogin>();
        login->txtUsername->setText(QStringLiteral("Anna"));
        login->txtPassword->setText(QStringLiteral("pw"));
        login->btnLogin->click();
        QStringList hidden;
        // Direct children are the frame's own menus; a submenu that belongs to another menu is met
        // as an action of that menu. The actions of the hidden menus are checked as well.
        for (QMenu* m : frame.findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
            // (Qt reports a hidden action as disabled whatever it was set to.)
            if (m->menuAction()->isVisible())
                QVERIFY2(m->menuAction()->isEnabled(), qPrintable(m->objectName()));
            else
                hidden << m->objectName();
            for (QAction* action : m->actions())
                QVERIFY2(action->isEnabled(), qPrintable(m->objectName() + QLatin1Char('/') + action->text()));
        }
        // Sorted because findChildren follows the order in which the menus were made, which is of
        // no interest here.
        hidden.sort();
        QCOMPARE(hidden, QStringList({QStringLiteral("BusExpenses"), QStringLiteral("Popup"),
                                      QStringLiteral("WBNavPopup")}));
        QVERIFY(frame.statusBar()->isEnabled());
    }

    void statusBarAndAboutBox()
    {
        Fixture f;
        f.clock().set(QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
        f.loginAs(QStringLiteral("clerk"));
        MDI& frame = MDI::instance();
        // loginAs does not go through Start, so the test shows the frame and enables its commands
        // itself.
        frame.show();
        frame.EnableAll();
        QCOMPARE(frame.statusBar()->objectName(), QStringLiteral("StatusBar1"));
        for (int i = 1; i <= 5; ++i)
            QVERIFY(frame.panel(i)->text().isEmpty());
        // The panel is filled from the event loop, so the check is repeated until the text is
        // there. The hour loses its leading zero, 14:07 to "2:07 PM", as do month and day in
        // "3/5/2024".
        QTRY_COMPARE(frame.panel(6)->text(), QStringLiteral("2:07 PM"));
        QCOMPARE(frame.panel(7)->text(), QStringLiteral("3/5/2024"));
        // Midnight of the next day: the date panel must follow the clock while the program stays
        // open.
        f.clock().set(QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
        QTRY_COMPARE(frame.panel(7)->text(), QStringLiteral("3/6/2024"));

        // About needs no permission and exists once.
        frame.item(QStringLiteral("About"))->trigger();
        frmAbout* about = frame.child<frmAbout>();
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("About Screen"));
        QCOMPARE(about->lblTitle->text(), QStringLiteral("Quillory"));
        QCOMPARE(about->lblVersion->text(), QStringLiteral("Version 17.0 7/11/2011"));
        QCOMPARE(MDI::frameOf(about)->pos(), QPoint(0, 0));
        // Moved away from the corner so that the second trigger shows whether the window is kept:
        // a new or newly placed one would stand at 0,0 again.
        MDI::frameOf(about)->move(40, 30);
        frame.item(QStringLiteral("About"))->trigger();
        QCOMPARE(frame.area()->subWindowList().size(), 1);
        QCOMPARE(MDI::frameOf(about)->pos(), QPoint(40, 30));
        // Where the system has such a program, the click would start it, so the message is tested
        // only where there is none.
        if (Desktop::systemInfoProgram().isEmpty()) {
            about->cmdSysInfo->click();
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().text, QStringLiteral("System Information Is Unavailable At This Time"));
            QCOMPARE(f.ui().last().title, QStringLiteral("Quillory"));
            QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        }
        // Escape and Return both close the window. It has to be opened again in between, as
        // closing removes it from the frame.
        QTest::keyClick(about, Qt::Key_Escape);
        QVERIFY(!frame.child<frmAbout>());
        frame.item(QStringLiteral("About"))->trigger();
        QTest::keyClick(frame.child<frmAbout>(), Qt::Key_Return);
        QVERIFY(!frame.child<frmAbout>());
    }

    void statusPanelsShowTheirFiguresWhole()
    {
        Fixture f;
        MDI& frame = MDI::instance();
        frame.show();
        // The widest texts for panels 1 to 4. The list counts from 0 and the panels from 1, so
        // entry 0 goes into panel 1.
        const QStringList longest{QStringLiteral("Bus Utilization: 100.0%"), QStringLiteral("Avg Rate: $12,345.67"),
                                  QStringLiteral("Trlr Utilization: 100.0%"), QStringLiteral("Avg Rate: $12,345.67")};
        for (int i = 0; i < 4; ++i)
            frame.panel(i + 1)->setText(longest.at(i));
        // Gives the layout a turn of the event loop; the widths read before that would be the old
        // ones.
        QTest::qWait(20);
        for (int i = 1; i <= 7; ++i) {
            QLabel* panel = frame.panel(i);
            QVERIFY2(panel->width() >= panel->sizeHint().width(), qPrintable(panel->text()));
            // right() is the last pixel inside a rectangle: a panel at 0 that is 100 wide ends at
            // 99, so its neighbour must begin at 100 or later to be clear of it.
            if (i > 1)
                QVERIFY(panel->x() > frame.panel(i - 1)->geometry().right());
        }
        QVERIFY(frame.panel(7)->geometry().right() < frame.statusBar()->width());
    }

    void backgroundPictureStaysCentred()
    {
        Fixture f;
        MDI& frame = MDI::instance();
        frame.show();
        auto* area = qobject_cast<MdiClientArea*>(frame.area());
        QVERIFY(area);
        // Shrinks and then widens the frame, so a picture placed once and never moved would be
        // found out.
        for (const QSize size : {QSize(892, 758), QSize(640, 500), QSize(1000, 700)}) {
            frame.resize(size);
            QTest::qWait(20);
            const QPoint offset = area->pictureRect().center() - area->viewport()->rect().center();
            // One pixel either way is allowed, as QRect::center() rounds to whole pixels: a width
            // of 640 has its centre at 319, one of 641 at 320.
            QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        }
    }
};

QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
