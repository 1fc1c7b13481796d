#include "LinkTestBook.h"
#include "accounting/AccountingRuns.h"
#include "accounting/InvoiceRuns.h"
#include "accounting/LinkStore.h"
#include "accounting/PaymentRuns.h"
#include "core/DbValue.h"
#include "payouts/OwnerCheck.h"
#include "payouts/OwnerDue.h"
#include "billing/Payment.h"

#include <QProcess>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Accounting;
using namespace LinkTest;

// The book's database stops taking writes in the middle of a run: a SQLite book that another
// program holds (a read transaction, as a backup or a database browser keeps one), a PostgreSQL
// book whose server restarts. Every row the run calls "Successful" is in the book as a new
// GnuCash session reads it, every other row shows the error and stores no identifier, the run
// stops there, and the next run sends what is left, once.
namespace {

// A PostgreSQL server of the test's own, which the test may restart (the suite's server is
// shared). As root, it runs as the postgres user, as the test script runs the suite's.
class PrivateServer
{
public:
    PrivateServer()
    {
        QDir bins(QStringLiteral("/usr/lib/postgresql"));
        QStringList versions = bins.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        if (versions.isEmpty())
            qFatal("PostgreSQL is not installed");
        m_bin = bins.filePath(versions.last() + QStringLiteral("/bin/"));
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::ExeOther);
        if (::geteuid() == 0)
            if (const passwd* pg = ::getpwnam("postgres"))
                if (::chown(qPrintable(m_dir.path()), pg->pw_uid, pg->pw_gid) != 0)
                    qFatal("The server's folder cannot be handed to postgres");
        run(QStringLiteral("initdb"), {QStringLiteral("-D"), data(), QStringLiteral("-A"), QStringLiteral("trust"),
                                       QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                       QStringLiteral("--no-locale")});
        // (A port found free may be taken by another program before the server binds it.)
        for (int attempt = 0;; ++attempt) {
            m_port = freePort();
            if (run(QStringLiteral("pg_ctl"), ctlArgs(QStringLiteral("start")), attempt == 2))
                break;
        }
    }
    ~PrivateServer()
    {
        run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data(), QStringLiteral("-m"), QStringLiteral("immediate"),
                                       QStringLiteral("-w"), QStringLiteral("stop")}, false);
    }
    QString url() const { return QStringLiteral("postgresql://postgres@127.0.0.1:%1/postgres").arg(m_port); }
    // Restarts the server at once, dropping every connection (as a server restarted by its
    // administrator, or a machine that lost its network for a moment).
    QStringList restartCommand(int delayMs) const
    {
        const QString restart = command(QStringLiteral("pg_ctl"), ctlArgs(QStringLiteral("restart"), QStringLiteral("fast")));
        return {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                QStringLiteral("sleep %1; exec %2").arg(delayMs / 1000.0, 0, 'f', 3).arg(restart)};
    }

private:
    // A port of the loopback address that nothing listens on now.
    static quint16 freePort()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
            || ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            qFatal("No free port");
        ::close(s);
        return ntohs(a.sin_port);
    }
    QString data() const { return m_dir.filePath(QStringLiteral("data")); }
    QStringList ctlArgs(const QString& what, const QString& mode = QStringLiteral("fast")) const
    {
        return {QStringLiteral("-D"), data(), QStringLiteral("-l"), m_dir.filePath(QStringLiteral("log")), QStringLiteral("-m"), mode,
                QStringLiteral("-w"), QStringLiteral("-o"),
                QStringLiteral("-h 127.0.0.1 -p %1 -k %2 -c fsync=off").arg(m_port).arg(m_dir.path()), what};
    }
    // The shell words of a server program, run as postgres when the test runs as root.
    QString command(const QString& program, const QStringList& args) const
    {
        QStringList words;
        if (::geteuid() == 0)
            words << QStringLiteral("runuser") << QStringLiteral("-u") << QStringLiteral("postgres") << QStringLiteral("--");
        words << m_bin + program;
        words << args;
        for (QString& w : words)
            w = QLatin1Char('\'') + w.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
        return words.join(QLatin1Char(' '));
    }
    bool run(const QString& program, const QStringList& args, bool mustWork = true) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command(program, args) + QStringLiteral(" >/dev/null")});
        const bool worked = p.waitForFinished(120000) && p.exitCode() == 0;
        if (!worked && mustWork)
            qFatal("%s failed", qPrintable(program));
        return worked;
    }

    QTemporaryDir m_dir;
    QString m_bin;
    quint16 m_port = 0;
};

// What stops the book's database from taking writes, begun at a write request of a run.
class Fault
{
public:
    virtual ~Fault() = default;
    // Begins it `delayMs` after this call; with 0, it holds before this returns.
    virtual void begin(int delayMs) = 0;
    // Ends it, and waits until the book's database takes writes again.
    virtual void end() = 0;
};

// Another program reads the SQLite book in a transaction of its own, and keeps it until ended.
class HeldFile : public Fault
{
public:
    explicit HeldFile(QString file) : m_file(std::move(file)) {}
    void begin(int delayMs) override
    {
        const QString script = QStringLiteral(
            "import sqlite3, sys, time\n"
            "time.sleep(float(sys.argv[2]))\n"
            "con = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=60)\n"
            "con.execute('BEGIN')\n"
            "con.execute('SELECT COUNT(*) FROM slots').fetchall()\n"
            "print('held', flush=True)\n"
            "sys.stdin.read()\n"
            "con.execute('COMMIT')\n");
        m_reader.start(GnuCashBook::pythonPath(), {QStringLiteral("-I"), QStringLiteral("-c"), script, m_file,
                                                   QString::number(delayMs / 1000.0)});
        QVERIFY(m_reader.waitForStarted());
        if (delayMs == 0)
            QVERIFY(m_reader.waitForReadyRead(60000));
    }
    void end() override
    {
        m_reader.closeWriteChannel();
        QVERIFY(m_reader.waitForFinished(60000));
        QCOMPARE(m_reader.exitCode(), 0);
    }

private:
    QString m_file;
    QProcess m_reader;
};

class RestartedServer : public Fault
{
public:
    explicit RestartedServer(const PrivateServer& server) : m_server(server) {}
    void begin(int delayMs) override
    {
        const QStringList words = m_server.restartCommand(delayMs);
        m_restart.start(words.first(), words.mid(1));
        QVERIFY(m_restart.waitForStarted());
        if (delayMs == 0)
            QVERIFY(m_restart.waitForFinished(120000));
    }
    void end() override
    {
        QVERIFY(m_restart.state() == QProcess::NotRunning || m_restart.waitForFinished(120000));
        QCOMPARE(m_restart.exitCode(), 0);
    }

private:
    const PrivateServer& m_server;
    QProcess m_restart;
};

// The office's GnuCash book, beginning the fault at its write request numbered `at` (from 1).
class FaultingBook : public AccountingBook
{
public:
    FaultingBook(std::shared_ptr<AccountingBook> book, Fault& fault, int at, int delayMs)
        : m_book(std::move(book)), m_fault(fault), m_at(at), m_delayMs(delayMs)
    {
    }
    bool began() const { return m_writes >= m_at; }

    QString addInvoice(RecordKind kind, const InvoiceRecord& r) override { write(); return m_book->addInvoice(kind, r); }
    InvoiceRecord getInvoice(RecordKind kind, const QString& id) override { return m_book->getInvoice(kind, id); }
    QString updateInvoice(const QString& id, const InvoiceRecord& r) override { write(); return m_book->updateInvoice(id, r); }
    InvoiceStanding invoiceStanding(RecordKind kind, const QString& id) override { return m_book->invoiceStanding(kind, id); }
    QString addJournalEntry(const JournalEntryRecord& r) override { write(); return m_book->addJournalEntry(r); }
    JournalEntryRecord getJournalEntry(const QString& id) override { return m_book->getJournalEntry(id); }
    QString addPayment(const PaymentRecord& r) override { write(); return m_book->addPayment(r); }
    PaymentRecord getPayment(const QString& id) override { return m_book->getPayment(id); }
    QString addCheck(const CheckRecord& r) override { write(); return m_book->addCheck(r); }
    CheckRecord getCheck(const QString& id) override { return m_book->getCheck(id); }
    void deleteRecord(RecordKind kind, const QString& id) override { write(); m_book->deleteRecord(kind, id); }
    QStringList findByKey(RecordKind kind, const QString& key) override { return m_book->findByKey(kind, key); }

private:
    void write()
    {
        if (++m_writes == m_at)
            m_fault.begin(m_delayMs);
    }
    std::shared_ptr<AccountingBook> m_book;
    Fault& m_fault;
    int m_at;
    int m_delayMs;
    int m_writes = 0;
};

QList<qint64> listed(Fixture& f, const QString& table, const QString& where)
{
    QList<qint64> ids;
    for (const QSqlRecord& r : f.db().rows(QStringLiteral("SELECT ID FROM %1 WHERE %2 ORDER BY ID").arg(table, where)))
        ids << r.value(0).toLongLong();
    return ids;
}

// What drops the bridge's connection to a PostgreSQL book in the middle of its work while the
// server stays up, on and off at the test's word. `report` says how many drops there were, and
// how many of them fell inside a database transaction of the book.
class Dropper
{
public:
    virtual ~Dropper() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual std::pair<int, int> report() = 0;   // drops, of them inside a transaction
};

// A relay of the test's own between the bridge and the server (drop_relay.py): a statement that
// writes is, by chance, not passed on, and both ends of its connection are closed instead.
class DropRelay : public Dropper
{
public:
    // The drops fall where the seed's draws say: the same statements of the same runs each time.
    DropRelay(const QUrl& server, double chance, int seed) : m_chance(chance)
    {
        m_relay.start(GnuCashBook::pythonPath(), {QStringLiteral("-I"), QFINDTESTDATA("drop_relay.py"), server.host(),
                                                   QString::number(server.port()), QString::number(seed)});
        if (!m_relay.waitForStarted() || !m_relay.waitForReadyRead(30000))
            qFatal("The relay did not start");
        m_port = m_relay.readLine().trimmed().split(' ').value(1).toInt();
    }
    ~DropRelay() override
    {
        m_relay.kill();
        m_relay.waitForFinished();
    }
    int port() const { return m_port; }
    void start() override { say(m_chance); }
    void stop() override { say(0); }
    std::pair<int, int> report() override
    {
        m_relay.waitForReadyRead(200);
        count(m_relay.readAll());
        return {m_drops, m_inside};
    }

private:
    void say(double chance)
    {
        m_relay.write(QByteArray::number(chance) + '\n');
        m_relay.waitForBytesWritten();
        // Held once the relay says so; the drops it told of meanwhile are counted.
        while (!m_said.contains("chance ") && m_relay.waitForReadyRead(10000))
            m_said += m_relay.readAll();
        count(m_said);
        m_said.clear();
    }
    void count(const QByteArray& said)
    {
        const QList<QByteArray> lines = said.split('\n');
        m_drops += lines.count("drop in transaction") + lines.count("drop outside");
        m_inside += lines.count("drop in transaction");
    }
    QByteArray m_said;
    QProcess m_relay;
    double m_chance;
    int m_port = 0;
    int m_drops = 0;
    int m_inside = 0;
};

// The server's administrator ends the book's sessions at random moments (pg_terminate_backend),
// as a server-side timeout or a failover does; each ended session's state is noted.
class SessionEnder : public Dropper
{
public:
    SessionEnder(const QUrl& server, const QString& database) : m_server(server), m_database(database) {}
    ~SessionEnder() override { stop(); }
    void start() override
    {
        const QString sql = QStringLiteral(
            "SELECT state FROM (SELECT pg_terminate_backend(pid) AS ended, state FROM pg_stat_activity "
            "WHERE datname = '%1' AND pid <> pg_backend_pid()) t WHERE ended").arg(m_database);
        const QString ender = QStringLiteral(
            "psql -Atq -h %1 -p %2 -U postgres -d postgres -c \"%3\"")
                                   .arg(m_server.host()).arg(m_server.port()).arg(sql);
        // Every 20 to 220 ms.
        const QString pause = QStringLiteral("sleep \"$(printf 0.%03d $(( RANDOM % 200 + 20 )))\"");
        m_ender.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QStringLiteral("trap 'wait; exit' TERM; while :; do ") + pause +
                                                                              QStringLiteral("; ") + ender + QStringLiteral("; done")});
        QVERIFY(m_ender.waitForStarted());
    }
    void stop() override
    {
        if (m_ender.state() == QProcess::NotRunning)
            return;
        // The loop ends after the statement in hand, so that no session is ended after this.
        m_ender.terminate();
        if (!m_ender.waitForFinished(30000))
            m_ender.kill();
        m_ender.waitForFinished();
        const QList<QByteArray> states = m_ender.readAllStandardOutput().split('\n');
        m_drops += int(std::count_if(states.begin(), states.end(), [](const QByteArray& s) { return !s.isEmpty(); }));
        m_inside += states.count("idle in transaction") + states.count("active");
    }
    std::pair<int, int> report() override { return {m_drops, m_inside}; }

private:
    QUrl m_server;
    QString m_database;
    QProcess m_ender;
    int m_drops = 0;
    int m_inside = 0;
};

} // namespace

class tst_linkrefused : public QObject
{
    Q_OBJECT

    struct Tab
    {
        LinkTab tab;
        const char* table;
        const char* where;   // the tab's list
    };
    static Tab tabOf(LinkTab tab)
    {
        switch (tab) {
        case LinkTab::NewInvoices: return {tab, "Invoice", "QBID = '' OR QBID IS NULL"};
        case LinkTab::UpdateInvoices: return {tab, "Invoice", "NeedsUpdated <> '' AND QBID <> ''"};
        case LinkTab::NewPayments: return {tab, "ReceivePayment", "QBID = '' OR QBID IS NULL"};
        default: return {tab, "OwnerChecks", "QBID = '' OR QBID IS NULL"};
        }
    }

    // One run of the tab over its list, as the window runs it: row after row until one stops it.
    // Returns each row's "Result".
    static QList<std::pair<qint64, QString>> runList(Fixture& f, LinkTab tab)
    {
        QList<std::pair<qint64, QString>> results;
        for (const auto& [keys, result] : runPending(f, tab))
            results.append({keys.id, result});
        return results;
    }

    // The office of the runs: two customers, the owner's coach, a tour of each customer (O'Neil's
    // with the owner's share), and `count` invoices of a Bus line and `trailers` Trailer lines,
    // every third a credit memo.
    struct Office
    {
        qint64 oneil = 0;
        qint64 lee = 0;
        qint64 coach = 0;
        OwnerPayFixture::Item oneilTour;
        OwnerPayFixture::Item leeTour;
        QList<Invoice> invoices;
        const OwnerPayFixture::Item& tourOf(int i) const { return i % 2 ? leeTour : oneilTour; }
    };
    static Office office(Fixture& f, int count, int trailers)
    {
        using namespace OwnerPayFixture;
        Office o;
        o.oneil = customer(f, QStringLiteral("O'Neil Touring"));
        o.lee = customer(f, QStringLiteral("Lee Productions"));
        o.coach = unit(f, QStringLiteral("Coach 7"), owner(f, QStringLiteral("Hank Miller")));
        o.oneilTour = tour(f, o.oneil, o.coach, QStringLiteral("Per Day"), 500, 100.0);
        o.leeTour = tour(f, o.lee, o.coach, QStringLiteral("Per Day"), 250, 0.0, QStringLiteral("Contract - Signed"),
                         QStringLiteral("Lee Summer Run"));
        for (int i = 0; i < count; ++i) {
            const bool credit = i % 3 == 2;
            Invoice inv;
            inv.TourID = o.tourOf(i).tourId;
            inv.CustomerID = i % 2 ? o.lee : o.oneil;
            inv.InvoiceDate = QDate(2024, 4, 1);
            inv.DueDate = QDate(2024, 5, 1);
            inv.Type = InvoiceType::Manual;
            QList<Line> lines{{QStringLiteral("Bus"), double(i % 9 + 1), credit ? -500.0 : 500.0}};
            for (int l = 0; l < trailers; ++l)
                lines.append({QStringLiteral("Trailer"), 1, credit ? -10.0 - l : 10.0 + l});
            saveInvoice(f, inv, o.tourOf(i), o.coach, lines);
            o.invoices << inv;
        }
        return o;
    }
    // An owner check for each of the first `count` even invoices, paying the March days they bill.
    static void ownerChecks(Fixture& f, const Office& o, int count)
    {
        for (int c = 0; c < count; ++c) {
            QList<OwnerCheck::PayDay> days;
            for (const OwnerDueRow& row : OwnerDueRow::query(f.db(), QDate(2024, 3, 1), QDate(2024, 3, 31)))
                if (row.InvoiceID == o.invoices[c * 2].ID)
                    days << OwnerCheck::PayDay{row, row.Due, QString()};
            QVERIFY(!days.isEmpty());
            OwnerCheck::create(f.db(), days, QDate(2024, 4, 15), QStringLiteral("anna"), QDateTime(QDate(2024, 4, 15), QTime(9, 0)));
        }
    }

    // The rows of a tab's list as the window lists them: records to send, or removals queued.
    static QList<RowKeys> pending(Fixture& f, LinkTab tab)
    {
        QList<RowKeys> keys;
        QString sql;
        switch (tab) {
        case LinkTab::DeleteInvoices: sql = QStringLiteral("SELECT InvoiceID, QBID, GJQBID FROM QBInvoicesToBeDeleted ORDER BY InvoiceID"); break;
        case LinkTab::DeletePayments: sql = QStringLiteral("SELECT PaymentID, QBID, '' FROM QBPaymentsToBeDeleted ORDER BY PaymentID"); break;
        case LinkTab::DeleteChecks: sql = QStringLiteral("SELECT ID, QBID, '' FROM OwnerChecks WHERE ToDelete = 1 ORDER BY ID"); break;
        default:
            for (qint64 id : listed(f, QLatin1String(tabOf(tab).table), QLatin1String(tabOf(tab).where)))
                keys.append(RowKeys{id, {}, {}});
            return keys;
        }
        for (const QSqlRecord& r : f.db().rows(sql))
            keys.append(RowKeys{r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toString()});
        return keys;
    }
    // One run of the tab over its list, row after row until one stops it.
    static QList<std::pair<RowKeys, QString>> runPending(Fixture& f, LinkTab tab)
    {
        QList<std::pair<RowKeys, QString>> results;
        LinkControls c;
        for (const RowKeys& keys : pending(f, tab)) {
            const RecordOutcome out = runRecord(runKind(tab), keys, c, runOf(tab));
            results.append({keys, out.result.value_or(QString())});
            if (out.stop)
                break;
        }
        return results;
    }

    // The run of the tab while the fault begins at its write request `at`; then the fault ends and
    // the runs go on until the list is done.
    static void runThroughFault(Fixture& f, const QString& uri, Fault& fault, LinkTab tab, int at, int delayMs)
    {
        auto gnucash = std::make_shared<GnuCashBook>(uri);
        auto faulting = std::make_shared<FaultingBook>(gnucash, fault, at, delayMs);
        Books::setCurrent(faulting);
        const QList<std::pair<qint64, QString>> results = runList(f, tab);
        QVERIFY2(faulting->began(), "the run ended before the fault began");
        fault.end();
        Books::setCurrent(nullptr);
        gnucash->close();

        // The run stopped at its first error, which said what happened; nothing before it failed.
        QVERIFY(!results.isEmpty());
        const QString& last = results.last().second;
        QVERIFY2(last.startsWith(QStringLiteral("Error 20130: ")),
                 qPrintable(QStringLiteral("tab %1, %2 rows: %3").arg(int(tab)).arg(results.size()).arg(last)));
        QVERIFY2(last.contains(QStringLiteral("in use by another program")) || last.contains(QStringLiteral("server was lost")),
                 qPrintable(QStringLiteral("tab %1: %2").arg(int(tab)).arg(last)));
        for (int i = 0; i + 1 < results.size(); ++i)
            QVERIFY2(readsSuccessful(results.at(i).second), qPrintable(results.at(i).second));
        // A "Successful" row's record is in the book as a new session reads it; the failed row
        // stored nothing new.
        const QJsonObject state = bookState(uri);
        QStringList invoices;
        for (const QJsonValue& v : state.value(QStringLiteral("invoices")).toArray())
            if (v.toObject().value(QStringLiteral("posted")).toBool())
                invoices << v.toObject().value(QStringLiteral("id")).toString();
        const Tab t = tabOf(tab);
        for (int i = 0; i + 1 < results.size(); ++i) {
            const qint64 id = results.at(i).first;
            if (tab == LinkTab::NewInvoices || tab == LinkTab::UpdateInvoices)
                QVERIFY2(invoices.contains(DbValue::toText(f.db().scalar(QStringLiteral("SELECT QBID FROM Invoice WHERE ID = ?"), {id}))),
                         qPrintable(QStringLiteral("invoice %1 is not in the book").arg(id)));
        }
        // (The failed row's record may be there too, whole or in part: the book kept some of the
        // request's writes. The next run finds it by its key.)
        if (tab == LinkTab::NewPayments)
            QVERIFY(state.value(QStringLiteral("payments")).toInt() >= f.count(QStringLiteral("ReceivePayment"), QStringLiteral("QBID <> ''")));
        if (tab == LinkTab::NewChecks)
            QVERIFY(state.value(QStringLiteral("checks")).toInt() >= f.count(QStringLiteral("OwnerChecks"), QStringLiteral("QBID <> ''")));
        const qint64 failed = results.last().first;
        if (tab != LinkTab::UpdateInvoices)
            QCOMPARE(DbValue::toText(f.db().scalar(QStringLiteral("SELECT QBID FROM %1 WHERE ID = ?").arg(QLatin1String(t.table)), {failed})),
                     QString());

        // The next runs, the book taking writes again: the rest goes, once.
        Books::setCurrent(gnucash);
        for (int round = 0; round < 3 && !listed(f, QLatin1String(t.table), QLatin1String(t.where)).isEmpty(); ++round)
            for (const auto& [id, result] : runList(f, tab))
                QVERIFY2(readsSuccessful(result), qPrintable(result));
        // Invoices whose owner-share entry was still to go wait on "Update Invoices".
        if (tab == LinkTab::NewInvoices)
            for (const auto& [id, result] : runList(f, LinkTab::UpdateInvoices))
                QVERIFY2(readsSuccessful(result), qPrintable(result));
        Books::setCurrent(nullptr);
        gnucash->close();
        QVERIFY(listed(f, QLatin1String(t.table), QLatin1String(t.where)).isEmpty());
        QCOMPARE(f.count(QStringLiteral("QBSending")), 0);
    }

private Q_SLOTS:
    void cleanup() { Books::setCurrent(nullptr); }

    // The bridge's connection to a PostgreSQL book drops and comes back in the middle of its
    // requests, while the server stays up: GnuCash connects again and goes on, and what the
    // dropped connection had been sent is lost. Through "Send New" of invoices and credit memos
    // with their owner-share entries, "Update Invoices", payments, checks and the removals of all
    // of them, every row that says "Successful" has its record whole in the book as a new bridge
    // process reads it after the next runs, every other row is an error, and the book ends equal
    // to the office: nothing twice, the receivable equal to the open balance, no empty lot.
    void connectionDroppedInTheMiddle_data()
    {
        QTest::addColumn<bool>("relay");
        QTest::newRow("a relay that drops a write statement") << true;
        // Ended at moments the machine's timing decides: run by hand (QUILLORY_TEST_SESSION_ENDS=1).
        if (qEnvironmentVariableIsSet("QUILLORY_TEST_SESSION_ENDS"))
            QTest::newRow("the server ends the bridge's sessions at random") << false;
    }
    void connectionDroppedInTheMiddle()
    {
        using namespace OwnerPayFixture;
        QFETCH(bool, relay);
        Fixture f;
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Checking");
        PrivateServer pg;
        TestBook book(QFINDTESTDATA("make_link_book.py"), pg.url());
        QUrl direct(book.uri());
        std::unique_ptr<Dropper> dropper;
        QString uri = book.uri();
        if (relay) {
            const int seed = qEnvironmentVariableIsSet("QUILLORY_DROP_SEED") ? qEnvironmentVariableIntValue("QUILLORY_DROP_SEED") : 11;
            auto r = std::make_unique<DropRelay>(QUrl(pg.url()), 0.012, seed);
            QUrl through = direct;
            through.setPort(r->port());
            uri = through.toString();
            dropper = std::move(r);
        } else {
            dropper = std::make_unique<SessionEnder>(QUrl(pg.url()), direct.path().mid(1));
        }

        Office o = office(f, 18, 7);
        QList<Invoice>& invoices = o.invoices;

        auto gnucash = std::make_shared<GnuCashBook>(uri);
        Books::setCurrent(gnucash);
        int successful = 0;
        QMap<QString, int> errors;
        // The tab's runs under the drops, then without them until its list is done.
        auto runs = [&](LinkTab tab) {
            dropper->start();
            for (int round = 0; round < 12 && !pending(f, tab).isEmpty(); ++round)
                for (const auto& [keys, result] : runPending(f, tab)) {
                    if (readsSuccessful(result)) {
                        ++successful;
                        continue;
                    }
                    QVERIFY2(result.startsWith(QStringLiteral("Error 20130: ")), qPrintable(result));
                    ++errors[result.left(90)];
                }
            dropper->stop();
            for (int round = 0; round < 3 && !pending(f, tab).isEmpty(); ++round)
                for (const auto& [keys, result] : runPending(f, tab))
                    QVERIFY2(readsSuccessful(result), qPrintable(QStringLiteral("tab %1, record %2: %3").arg(int(tab)).arg(keys.id).arg(result)));
            QVERIFY2(pending(f, tab).isEmpty(), qPrintable(QStringLiteral("tab %1 is not done").arg(int(tab))));
        };
        auto bookIsOffice = [&](const char* when) {
            gnucash->close();
            qInfo("the book %s", when);
            bookEqualsOffice(f, book.uri(), when);
        };

        runs(LinkTab::NewInvoices);
        if (!QTest::currentTestFailed())
            runs(LinkTab::UpdateInvoices);
        if (QTest::currentTestFailed())
            return;
        bookIsOffice("sent");
        if (QTest::currentTestFailed())
            return;

        for (int i = 0; i < 10; ++i) {
            QList<Line> lines{{QStringLiteral("Bus"), double(i % 4 + 2), i % 3 == 2 ? -400.0 : 400.0}};
            for (int l = 0; l < 7 + i % 3; ++l)
                lines.append({QStringLiteral("Trailer"), 1, i % 3 == 2 ? -12.0 : 12.0});
            saveInvoice(f, invoices[i], o.tourOf(i), o.coach, lines);
        }
        runs(LinkTab::UpdateInvoices);
        if (QTest::currentTestFailed())
            return;
        bookIsOffice("updated");
        if (QTest::currentTestFailed())
            return;

        // Payments of the invoices that stay; every other one pays more than its invoice, so that
        // the rest is the customer's credit.
        QList<qint64> payments;
        for (int i = 0; i < 8; ++i)
            payments << payment(f, i % 2 ? o.lee : o.oneil, invoices[i % 2 ? 13 : 12].ID, 100 + 37 * i, QDate(2024, 4, 10 + i));
        runs(LinkTab::NewPayments);
        if (QTest::currentTestFailed())
            return;
        ownerChecks(f, o, 6);
        runs(LinkTab::NewChecks);
        if (QTest::currentTestFailed())
            return;
        bookIsOffice("paid");
        if (QTest::currentTestFailed())
            return;

        // Removed in the office, taken out of the book.
        for (int i = 0; i < 4; ++i)
            QVERIFY(Payment::remove(f.db(), payments[i]));
        runs(LinkTab::DeletePayments);
        for (int i : {1, 3, 14, 15, 16, 17})
            QVERIFY(Invoice::remove(f.db(), invoices[i].ID));
        runs(LinkTab::DeleteInvoices);
        for (const QSqlRecord& r : f.db().rows(QStringLiteral("SELECT ID FROM OwnerChecks ORDER BY ID LIMIT 3")))
            QVERIFY(OwnerCheck::remove(f.db(), r.value(0).toLongLong()) == OwnerCheck::Deleted::MarkedToDelete);
        runs(LinkTab::DeleteChecks);
        if (QTest::currentTestFailed())
            return;
        bookIsOffice("removed");
        Books::setCurrent(nullptr);

        const auto [drops, inside] = dropper->report();
        QStringList said;
        for (auto it = errors.begin(); it != errors.end(); ++it)
            said << QStringLiteral("%1 x %2").arg(it.value()).arg(it.key());
        qInfo("%d rows successful; %d connections dropped, %d of them inside a transaction of the book; errors: %s",
              successful, drops, inside, qPrintable(said.join(QStringLiteral("; "))));
        QVERIFY2(inside >= 5, "too few drops fell inside a transaction to tell anything");
    }

    // Through a day's runs: "Send New" of invoices and credit memos with their owner-share
    // entries, "Update Invoices", payments and owner checks, each with the book's database
    // failing at a write request of the run (at once, or part way through the request).
    void writesTheBookRefused_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("SQLite book held by another program") << false;
        QTest::newRow("PostgreSQL book whose server restarts") << true;
    }
    void writesTheBookRefused()
    {
        using namespace OwnerPayFixture;
        QFETCH(bool, server);
        Fixture f;
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Checking");
        std::unique_ptr<PrivateServer> pg;
        if (server)
            pg = std::make_unique<PrivateServer>();
        TestBook book(QFINDTESTDATA("make_link_book.py"), server ? pg->url() : QString());
        std::unique_ptr<Fault> fault;
        if (server)
            fault = std::make_unique<RestartedServer>(*pg);
        else
            fault = std::make_unique<HeldFile>(book.file());

        // Invoices of many lines (an add takes the book a while).
        Office o = office(f, 9, 20);
        QList<Invoice>& invoices = o.invoices;

        runThroughFault(f, book.uri(), *fault, LinkTab::NewInvoices, 3, 0);
        if (QTest::currentTestFailed())
            return;
        bookEqualsOffice(f, book.uri(), "sent");
        if (QTest::currentTestFailed())
            return;

        for (int i = 0; i < 6; ++i) {
            QList<Line> lines{{QStringLiteral("Bus"), double(i + 2), i == 2 ? -400.0 : 400.0}};
            for (int l = 0; l < 25; ++l)
                lines.append({QStringLiteral("Trailer"), 1, i == 2 ? -12.0 : 12.0});
            saveInvoice(f, invoices[i], o.tourOf(i), o.coach, lines);
        }
        // Part way through the second update.
        runThroughFault(f, book.uri(), *fault, LinkTab::UpdateInvoices, 2, server ? 150 : 300);
        if (QTest::currentTestFailed())
            return;
        bookEqualsOffice(f, book.uri(), "updated");
        if (QTest::currentTestFailed())
            return;

        for (int i = 0; i < 4; ++i)
            payment(f, i % 2 ? o.lee : o.oneil, invoices[i % 2].ID, 100 + i, QDate(2024, 4, 10 + i));
        runThroughFault(f, book.uri(), *fault, LinkTab::NewPayments, 2, 0);
        if (QTest::currentTestFailed())
            return;
        bookEqualsOffice(f, book.uri(), "paid");
        if (QTest::currentTestFailed())
            return;

        ownerChecks(f, o, 3);
        runThroughFault(f, book.uri(), *fault, LinkTab::NewChecks, 2, 0);
        if (QTest::currentTestFailed())
            return;
        bookEqualsOffice(f, book.uri(), "owners paid");
    }
};

QTEST_MAIN(tst_linkrefused)
#include "tst_linkrefused.moc"
