#include "../accounting/LinkTestRows.h"
#include "../payouts/OwnerPayFixture.h"
#include "ServerRelay.h"
#include "TestDb.h"
#include "accounting/PaymentRuns.h"
#include "attachments/DocumentRecords.h"
#include "core/StoredFiles.h"
#include "documents/frmCompanyDocManager.h"
#include "maintenance/frmWrenchbayPM.h"
#include "tours/frmRentalEntry.h"
#include "TestSmtp.h"
#include "core/DbValue.h"
#include "core/LockWait.h"
#include "fleet/BusPictures.h"
#include "fleet/frmIFTA.h"
#include "fleet/frmOwnerEntry.h"
#include "payouts/frmCreateOwnerChecks.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <thread>

using namespace Accounting;

// Saves whose answer from the PostgreSQL server is lost: the server ran the COMMIT and its
// answer never came back ("answer lost"), or the whole server stopped answering at the COMMIT
// and went on with it once the save had given up ("server silent, then on"), or the COMMIT never
// reached the server ("never reached"). Each save ends told as it ended on the server, a save
// made again stores nothing twice, and what the save did outside the database (a picture's file,
// a record in the accounting book) stays whenever the office's row that names it was stored.
class tst_lostanswers : public QObject
{
    Q_OBJECT

    enum How { AnswerLost, ServerSilentThenOn, NeverReached, ProcessStoppedThenOn };

    // The relay's command for the save's COMMIT, the first after a statement holding `after`.
    static QByteArray arm(How how, const QByteArray& after)
    {
        const QByteArray commit = "COMMIT after " + after;
        switch (how) {
        case AnswerLost: return "mute " + commit;
        case ServerSilentThenOn: return "hold every " + commit;
        case NeverReached:
        case ProcessStoppedThenOn: return "hold " + commit;
        }
        return {};
    }

    static void cases()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("answer lost") << int(AnswerLost);
        QTest::newRow("server silent, then on") << int(ServerSilentThenOn);
        QTest::newRow("never reached") << int(NeverReached);
    }
    static void casesWithAStoppedProcess()
    {
        cases();
        QTest::newRow("server process stopped, then on") << int(ProcessStoppedThenOn);
    }

    // Stops the server process of the session `pid` (as a paused machine does) once it waits
    // for the COMMIT that the relay holds, from a thread of its own while the save waits for
    // the answer.
    class StopAtCommit
    {
    public:
        StopAtCommit(const QString& connection, qint64 pid)
            : m_thread([this, connection, pid] {
                  auto watcher = Database::connect(connection);
                  for (int i = 0; i < 400 && !m_stopped; ++i) {
                      const QString last = DbValue::toText(watcher->scalar(
                          QStringLiteral("SELECT query FROM pg_stat_activity WHERE pid = ? AND state = 'idle in transaction'"), {pid}));
                      if (last.startsWith(QLatin1String("SELECT txid_current_if_assigned()")))
                          m_stopped = ::kill(pid_t(pid), SIGSTOP) == 0;
                      else
                          QThread::msleep(25);
                  }
              })
        {
        }
        ~StopAtCommit()
        {
            if (m_thread.joinable())
                m_thread.join();
        }
        // Whether it was stopped.
        bool stopped()
        {
            if (m_thread.joinable())
                m_thread.join();
            return m_stopped;
        }

    private:
        std::atomic<bool> m_stopped{false};
        std::thread m_thread;
    };

    // What another connection finds stored.
    static QVariant stored(Fixture& f, const QString& sql, const QVariantList& args = {})
    {
        auto reader = Database::connect(f.connectionString());
        return reader->scalar(sql, args);
    }
    static int count(Fixture& f, const QString& table)
    {
        return stored(f, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }
    // Once the server has gone on with what it was sent (a COMMIT it held, or the end of a
    // session ended for silence): a bounded wait for the table to hold `rows`.
    static int settledCount(Fixture& f, const QString& table, int rows)
    {
        int now = count(f, table);
        for (int i = 0; i < 200 && now != rows; ++i) {
            QTest::qWait(50);
            now = count(f, table);
        }
        return now;
    }

private Q_SLOTS:
    void init()
    {
        if (!TestDb::usingPostgres())
            QSKIP("PostgreSQL only: the embedded database answers every statement or fails it.");
    }

    // Owner Entry/Edit, "Ada Lane" of TN: stored, the window takes the save as done; not known
    // yet, it keeps the fields, and the Save made again says it was stored after all. One row,
    // and the session waits for another machine's lock as long as before.
    void anOwnerSaved_data() { casesWithAStoppedProcess(); }
    void anOwnerSaved()
    {
        QFETCH(int, how);
        Fixture f;
        f.loginAs("anna", "User", {"Owner Entry/Edit"});
        RelayedConnection r(f);
        Database& db = MainMod::db();
        frmOwnerEntry w;
        w.txtName->setText(QStringLiteral("Ada Lane"));
        w.cmbState->selectText(QStringLiteral("TN"));
        const qint64 pid = db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        r.relay.say(arm(How(how), "INSERT INTO OWNER"), "armed");
        std::optional<StopAtCommit> stop;
        if (how == ProcessStoppedThenOn)
            stop.emplace(f.connectionString(), pid);
        auto goOn = qScopeGuard([&] {
            if (stop)
                ::kill(pid_t(pid), SIGCONT);
        });
        w.btnSave->click();
        QVERIFY(r.relay.held());
        switch (how) {
        case AnswerLost:
            QCOMPARE(f.ui().count(), 0);
            QCOMPARE(w.txtName->text(), QString());
            QCOMPARE(count(f, "Owner"), 1);
            break;
        case ServerSilentThenOn:
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().text, Database::unsettledSaveText(db.location()));
            QCOMPARE(w.txtName->text(), QStringLiteral("Ada Lane"));
            r.relay.say("go", "going");
            QCOMPARE(settledCount(f, "Owner", 1), 1);
            f.ui().clear();
            w.btnSave->click();
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().text, Database::storedAfterAllText(db.location(), QStringLiteral("the record saved in Owner Entry/Edit")));
            // Finished as saved, at the latest by the window's next Save, which stores nothing.
            w.btnSave->click();
            QCOMPARE(w.txtName->text(), QString());
            break;
        case NeverReached:
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().text, Database::noAnswerText(db.location()));
            r.relay.say("go", "going");
            QCOMPARE(count(f, "Owner"), 0);
            f.ui().clear();
            w.btnSave->click();
            QCOMPARE(f.ui().count(), 0);
            break;
        case ProcessStoppedThenOn: {
            if (!stop->stopped())
                QSKIP("the server's process can be stopped only by its owner or the administrator");
            // Its COMMIT reaches it while it stands stopped, with the order to end that the new
            // connection gave: which comes first once it goes on is the server's own affair.
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().text, Database::unsettledSaveText(db.location()));
            r.relay.say("go", "going");
            goOn.dismiss();
            ::kill(pid_t(pid), SIGCONT);
            for (int i = 0; i < 200 && stored(f, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {pid}).toInt() > 0; ++i)
                QTest::qWait(50);
            const bool kept = count(f, "Owner") == 1;
            f.ui().clear();
            w.btnSave->click();
            if (kept) {
                QCOMPARE(f.ui().count(), 1);
                QCOMPARE(f.ui().last().text, Database::storedAfterAllText(db.location(), QStringLiteral("the record saved in Owner Entry/Edit")));
                w.btnSave->click();
                QCOMPARE(w.txtName->text(), QString());
            } else {
                QCOMPARE(f.ui().count(), 0);
            }
            break;
        }
        }
        QCOMPARE(count(f, "Owner"), 1);

        // The session made again is set up whole: a row another machine holds is refused after
        // the lock's wait, not waited on as a silent server.
        Database::setAnswerWait(Database::DefaultAnswerWait);
        QCOMPARE(db.scalar(QStringLiteral("SELECT current_setting('lock_timeout')")).toString(), QStringLiteral("10s"));
        auto other = Database::connect(f.connectionString());
        Transaction holding(*other);
        other->execute(QStringLiteral("UPDATE Owner SET City = 'Memphis'"));
        f.ui().clear();
        QVERIFY(!MainMod::guarded([&] { db.execute(QStringLiteral("UPDATE Owner SET City = 'Nashville'")); }));
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().text, LockWait::BusyText);
    }

    // A new library document (through Company Document Manager) and a new attachment whose
    // COMMIT the silent server did not answer, the server back while the save sets its folder
    // right: that lookup tells the save as it ended, and Update made again where the window kept
    // the document stores nothing twice. One row, and its one file.
    void aDocumentWithTheServerBackDuringTheTidy()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Company Document Manager"});
        QTemporaryDir dir;
        MainMod::run().CompanyDocumentFolder = dir.filePath(QStringLiteral("library/"));
        MainMod::run().DocumentFolder = dir.filePath(QStringLiteral("attached/"));
        QDir().mkpath(MainMod::run().CompanyDocumentFolder);
        QDir().mkpath(MainMod::run().DocumentFolder);
        const QString plan = dir.filePath(QStringLiteral("Plan.png"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(plan));
        const qint64 forms = f.add("PolicyBookCategory", {{"Name", "Forms"}});
        const qint64 scans = f.add("DocumentCategory", {{"Name", "Scans"}});
        RelayedConnection r(f);
        // The server answers again once the COMMIT's outcome could not be told, before the save's
        // files are set right.
        int unanswered = 0;
        StoredFiles::setSaveStepHook([&](StoredFiles::SaveStep step) {
            if (step == StoredFiles::SaveStep::CommitUnanswered) {
                ++unanswered;
                r.relay.say("go", "going");
            }
        });
        auto unhook = qScopeGuard([] { StoredFiles::setSaveStepHook({}); });
        const auto storedFiles = [](const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); };

        {
            frmCompanyDocManager w;
            f.ui().filesToOpen = {plan};
            w.btnBrowse->click();
            w.cmbDoc_Category->selectById(forms);
            f.ui().clear();
            r.relay.say("hold every COMMIT after INSERT INTO POLICYBOOK", "armed");
            w.btnUpdateDocument->click();
            QCOMPARE(unanswered, 1);
            if (w.txtDoc_Name->text().isEmpty()) {
                QCOMPARE(f.ui().count(), 0);   // stored: done as if answered
            } else {
                QCOMPARE(f.ui().count(), 1);   // not stored, as its lookup found
                QCOMPARE(f.ui().last().text, Database::noAnswerText(MainMod::db().location()));
                w.btnUpdateDocument->click();
                QCOMPARE(f.ui().count(), 1);
            }
            // Made again on an emptied window: refused, nothing stored.
            w.btnUpdateDocument->click();
            QCOMPARE(count(f, "PolicyBook"), 1);
            const qint64 id = stored(f, QStringLiteral("SELECT ID FROM PolicyBook")).toLongLong();
            QCOMPARE(storedFiles(MainMod::run().CompanyDocumentFolder), QStringList{QStringLiteral("%1.png").arg(id)});
        }

        DocumentRecords::Save attach;
        attach.name = QStringLiteral("Plan");
        attach.categoryId = scans;
        attach.fileType = QStringLiteral("png");
        attach.chosenFile = plan;
        attach.mapType = DocumentRecords::TicketMap;
        attach.recordId = 3;
        r.relay.say("hold every COMMIT after INSERT INTO DOCUMENTS", "armed");
        qint64 id = 0;
        try {
            id = DocumentRecords::save(attach);
        } catch (const DbError& error) {
            QCOMPARE(error.text(), Database::noAnswerText(MainMod::db().location()));
            id = DocumentRecords::save(attach);
        }
        QCOMPARE(unanswered, 2);
        QCOMPARE(count(f, "Documents"), 1);
        QCOMPARE(stored(f, QStringLiteral("SELECT ID FROM Documents")).toLongLong(), id);
        QCOMPARE(storedFiles(MainMod::run().DocumentFolder), QStringList{QStringLiteral("%1.png").arg(id)});
    }

    // The preventive-maintenance run, its first ticket's COMMIT unanswered, then run again until
    // nothing is due: three tickets, and each ticket's notice mailed once, or its number told.
    void aMaintenanceRunsFirstTicket_data() { cases(); }
    void aMaintenanceRunsFirstTicket()
    {
        QFETCH(int, how);
        TestSmtp server;
        QVERIFY2(server.started(), qPrintable(server.error()));
        Fixture f;
        f.loginAs("anna", "Admin");
        CompanyRecord& c = MainMod::run().CompanySettings;
        c.EmailServer = server.address();
        c.MaintenanceEmail = QStringLiteral("shop@example.com");
        c.EmailFromAddress = QStringLiteral("wrenchbay@example.com");
        c.EmailFromName = QStringLiteral("Wrenchbay");
        const qint64 coach = f.add("Bus", {{"Name", "Coach 7"}, {"Type", "Bus"}, {"Inactive", 0}});
        const qint64 trailer = f.add("Bus", {{"Name", "Box Trailer"}, {"Type", "Bus"}, {"Inactive", 0}});
        for (const auto& [bus, field, value] : {std::tuple{coach, 30, "20000"}, {coach, 9, "10000"}, {coach, 23, "1/15/2024"},
                                                {trailer, 30, "300"}, {trailer, 22, "1/1/2024"}})
            f.add("BusWrenchbay", {{"BusID", bus}, {"BusWrenchbayFieldID", field}, {"FieldValue", value}});
        RelayedConnection r(f);
        frmWrenchbayPM w;
        r.relay.say(arm(How(how), "INSERT INTO WRENCHBAYTICKET"), "armed");
        w.RunPreventiveMaintenance();
        QVERIFY(r.relay.held());
        r.relay.say("go", "going");
        settledCount(f, "WrenchbayTicket", 1);
        for (int run = 0; run < 2; ++run)
            w.RunPreventiveMaintenance();

        QCOMPARE(count(f, "WrenchbayTicket"), 3);
        QStringList said;
        for (const auto& shown : f.ui().shown)
            said << shown.text;
        const QList<TestSmtp::Mail> mails = server.mails();
        auto reader = Database::connect(f.connectionString());
        for (const QSqlRecord& row : reader->rows(QStringLiteral("SELECT ID FROM WrenchbayTicket"))) {
            const QString id = row.value(0).toString();
            const auto mailed = std::count_if(mails.begin(), mails.end(), [&](const TestSmtp::Mail& m) {
                return m.body.startsWith(QStringLiteral("Ticket ID: %1\r\n").arg(id));
            });
            const bool told = said.join(QLatin1Char('\n')).contains(QStringLiteral("ticket %1 ").arg(id));
            QVERIFY2(mailed == 1 || (mailed == 0 && told), qPrintable(QStringLiteral("ticket %1 mailed %2 times; said: %3")
                                                                        .arg(id).arg(mailed).arg(said.join(QLatin1Char('|')))));
        }
    }

    // The tour window, "Spring Run" booking Coach A on 6/2-6/6/2025: however its COMMIT ended,
    // the window holds the tour it stored once that is found (by its own lookup or the next
    // Save's), and the Saves made again write that tour, never a second one.
    void aTourSavedAgain_data() { cases(); }
    void aTourSavedAgain()
    {
        QFETCH(int, how);
        Fixture f;
        f.loginAs("anna", "User", {"Tour Entry/Edit"});
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}, {"Lease", 450}, {"CommPercent", 0.1}, {"CommAmount", 0},
                      {"Inactive", 0}, {"MinDailyRate", 0}, {"MinMonthlyRate", 0}});
        RelayedConnection r(f);
        frmRentalEntry w;
        w.cmbCustomer->selectById(acme);
        w.txtTour->setText(QStringLiteral("Spring Run"));
        w.cmbStatus->selectText(QStringLiteral("Quote - Active"));
        w.cmbBus->selectText(QStringLiteral("Coach A"));
        w.txtBusRate->setPlainText(QStringLiteral("450"));
        w.dtStart->setDate(QDate(2025, 6, 2));
        w.dtEnd->setDate(QDate(2025, 6, 6));
        w.btnUpdate->click();
        f.ui().clear();
        r.relay.say(arm(How(how), "INSERT INTO TOUR"), "armed");
        w.btnSave->click();
        QVERIFY(r.relay.held());
        r.relay.say("go", "going");
        if (How(how) == ServerSilentThenOn)
            settledCount(f, "Tour", 1);
        for (int save = 0; save < 2; ++save)
            w.btnSave->click();
        QCOMPARE(count(f, "Tour"), 1);
        QCOMPARE(count(f, "TourItems"), 1);
        QCOMPARE(w.txtID->text().toLongLong(), stored(f, QStringLiteral("SELECT ID FROM Tour")).toLongLong());
        if (How(how) == ServerSilentThenOn && f.ui().count() > 1)
            QCOMPARE(f.ui().shown.at(1).text, Database::storedAfterAllText(MainMod::db().location(), QStringLiteral("the tour Spring Run")));
    }

    // A unit's picture: its row and its file both, or neither, however the COMMIT ended.
    void aUnitsPicture_data() { cases(); }
    void aUnitsPicture()
    {
        QFETCH(int, how);
        Fixture f;
        const qint64 bus = f.add("Bus", {{"Name", "Coach 7"}, {"Type", "Bus"}});
        QTemporaryDir folder;
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        RelayedConnection r(f);
        r.relay.say(arm(How(how), "INSERT INTO BUSIMAGES"), "armed");
        std::optional<BusPictures::Entry> entry;
        bool unknown = false;
        try {
            entry = BusPictures::addPicture(MainMod::db(), folder.path(), bus, QStringLiteral("Front"), QStringLiteral("png"), image).entry;
        } catch (const DbError& error) {
            unknown = error.isOutcomeUnknown();
        }
        QVERIFY(r.relay.held());
        const auto files = [&] { return QDir(folder.path()).entryList(QDir::Files).size(); };
        switch (how) {
        case AnswerLost:
            QVERIFY(entry);
            QVERIFY(QFile::exists(BusPictures::filePath(folder.path(), entry->id, QStringLiteral("png"))));
            break;
        case ServerSilentThenOn:
            // Not known yet: the file stays until the row is settled.
            QVERIFY(!entry);
            QVERIFY(unknown);
            QCOMPARE(files(), 1);
            r.relay.say("go", "going");
            QCOMPARE(settledCount(f, "BusImages", 1), 1);
            break;
        case NeverReached:
            QVERIFY(!entry);
            QVERIFY(!unknown);
            QCOMPARE(files(), 0);
            break;
        }
        r.relay.say("go", "going");
        const int rows = settledCount(f, "BusImages", files());
        QCOMPARE(rows, files());
        if (rows == 1) {
            const qint64 id = stored(f, QStringLiteral("SELECT ID FROM BusImages")).toLongLong();
            QVERIFY(QFile::exists(BusPictures::filePath(folder.path(), id, QStringLiteral("png"))));
        }
    }

    // A payment and an owner check, each made by its own window's code, sent to the book: the
    // book's record is there whenever the office holds its identifier, and once the runs are
    // made again the book holds each once, under the identifier the office holds.
    void aPaymentAndAnOwnerCheckSent_data() { cases(); }
    void aPaymentAndAnOwnerCheckSent()
    {
        QFETCH(int, how);
        using namespace OwnerPayFixture;
        Fixture f;
        f.loginAs("anna", "User", {"Create Owner Checks", "QB Sync"});
        f.clock().set(QDateTime(QDate(2024, 5, 1), QTime(16, 45)));
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Operating Checking");
        const qint64 band = customer(f, "The Band");
        const qint64 ann = owner(f, "Ann");
        const qint64 bus = unit(f, "Coach Ann", ann);
        const Item item = tour(f, band, bus, "Per Day", 250, 37.5);
        const qint64 inv = invoice(f, item, band, bus, QDate(2024, 3, 1), QDate(2024, 3, 2), 500, 2);
        const qint64 paid = payment(f, band, inv, 500, QDate(2024, 4, 2));
        {
            frmCreateOwnerChecks w;
            w.dtStartDate->setDate(QDate(2024, 3, 1));
            w.dtEndDate->setDate(QDate(2024, 3, 31));
            w.btnRefreshNew->click();
            w.dtCheckDate->setDate(QDate(2024, 5, 1));
            FlexGrid* g = w.vsfgNew;
            for (int row = g->fixedRows(); row < g->rows(); ++row)
                g->model()->setData(g->model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
            w.btnSendNewInvoices->click();
        }
        const qint64 check = stored(f, QStringLiteral("SELECT ID FROM OwnerChecks")).toLongLong();
        QVERIFY(check > 0);

        LinkTest::BookInPlace book;
        RelayedConnection r(f);
        struct Kind {
            LinkTab tab;
            int cols, result;
            RowWork work;
            QString table;
            QByteArray store;
            qint64 id;
            std::function<QStringList()> inBook;
        };
        const auto keys = [](const std::map<QString, PaymentRecord>& m) {
            QStringList k;
            for (const auto& [id, record] : m)
                k << id;
            return k;
        };
        const auto checkKeys = [](const std::map<QString, CheckRecord>& m) {
            QStringList k;
            for (const auto& [id, record] : m)
                k << id;
            return k;
        };
        const QList<Kind> kinds{
            {LinkTab::NewPayments, PaymentCols::Count, PaymentCols::Result, SendPayment, "ReceivePayment",
             "UPDATE RECEIVEPAYMENT SET QBID", paid, [&] { return keys(book->payments()); }},
            {LinkTab::NewChecks, CheckCols::Count, CheckCols::Result, SendOwnerCheck, "OwnerChecks",
             "UPDATE OWNERCHECKS SET QBID", check, [&] { return checkKeys(book->checks()); }},
        };
        for (const Kind& k : kinds) {
            const auto officeId = [&] {
                return DbValue::toText(stored(f, QStringLiteral("SELECT QBID FROM %1 WHERE ID = ?").arg(k.table), {k.id}));
            };
            // Whenever the office holds an identifier, the book holds its record.
            const auto bookHoldsTheOffices = [&] {
                const QString id = officeId();
                return id.isEmpty() || k.inBook().contains(id);
            };
            FlexGrid grid;
            LinkTest::fillGrid(grid, k.cols, {RowKeys{k.id, QString(), QString()}});
            LinkControls c;
            r.relay.say(arm(How(how), k.store), "armed");
            runRows(grid, k.tab, c, k.work);
            QVERIFY(r.relay.held());
            const QString said = grid.textMatrix(1, k.result);
            QVERIFY2(bookHoldsTheOffices(), qPrintable(said));
            switch (how) {
            case AnswerLost:
                QCOMPARE(said, QStringLiteral("Successful"));
                QCOMPARE(k.inBook(), QStringList{officeId()});
                break;
            case ServerSilentThenOn:
                QVERIFY2(said.contains(QStringLiteral("could not tell whether it stored its identifier")), qPrintable(said));
                QCOMPARE(k.inBook().size(), 1);
                r.relay.say("go", "going");
                for (int i = 0; i < 200 && officeId().isEmpty(); ++i)
                    QTest::qWait(50);
                QCOMPARE(QStringList{officeId()}, k.inBook());
                break;
            case NeverReached:
                QVERIFY2(said.contains(QStringLiteral("could not store its identifier")), qPrintable(said));
                QCOMPARE(officeId(), QString());
                QCOMPARE(k.inBook(), QStringList());
                break;
            }
            r.relay.say("go", "going");
            // Made again (a first command after a save stored after all says so, and the next
            // goes on): the book holds the record once, under the office's identifier.
            for (int run = 0; run < 2; ++run) {
                grid.setTextMatrix(1, k.result, QString());
                runRows(grid, k.tab, c, k.work);
                QVERIFY2(bookHoldsTheOffices(), qPrintable(grid.textMatrix(1, k.result)));
            }
            QCOMPARE(grid.textMatrix(1, k.result), QStringLiteral("Successful"));
            QCOMPARE(k.inBook(), QStringList{officeId()});
        }
    }

    // The fuel-tax window's receipt, 120 gallons in TN, Updated and, where the window kept it,
    // Updated again: one row.
    void aFuelTaxReceiptSavedTwice_data() { cases(); }
    void aFuelTaxReceiptSavedTwice()
    {
        QFETCH(int, how);
        Fixture f;
        f.loginAs("anna");
        f.add("Bus", {{"Name", "Alpha"}, {"Type", "Bus"}, {"Inactive", 0}});
        RelayedConnection r(f);
        frmIFTA w;
        w.cmbReceiptBus->selectText("Alpha");
        w.cmbReceiptState->selectText("TN");
        w.txtGallons->setPlainText("120");
        w.txtPriceEach->setPlainText("3.5");
        r.relay.say(arm(How(how), "INSERT INTO IFTABUSRECEIPT"), "armed");
        w.btnUpdateReceipt->click();
        QVERIFY(r.relay.held());
        const Database& db = MainMod::db();
        switch (how) {
        case AnswerLost:
            QCOMPARE(f.ui().count(), 0);
            QCOMPARE(w.txtGallons->plainText(), QString());
            break;
        case ServerSilentThenOn:
            QCOMPARE(f.ui().last().text, Database::unsettledSaveText(db.location()));
            break;
        case NeverReached:
            QCOMPARE(f.ui().last().text, Database::noAnswerText(db.location()));
            break;
        }
        r.relay.say("go", "going");
        if (!w.txtGallons->plainText().isEmpty())
            w.btnUpdateReceipt->click();
        QCOMPARE(settledCount(f, "IFTABusReceipt", 1), 1);
        QCOMPARE(stored(f, QStringLiteral("SELECT SUM(Gallons) FROM IFTABusReceipt")).toDouble(), 120.0);
        if (How(how) == ServerSilentThenOn)
            QCOMPARE(f.ui().last().text, Database::storedAfterAllText(db.location(), QStringLiteral("the record saved in IFTA")));
    }
};

QTEST_MAIN(tst_lostanswers)
#include "tst_lostanswers.moc"
