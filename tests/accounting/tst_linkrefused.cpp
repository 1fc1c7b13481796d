#include "LinkTestBook.h"
#include "SlowBridge.h"
#include "accounting/AccountingRuns.h"
#include "accounting/InvoiceRuns.h"
#include "accounting/LinkStore.h"
#include "accounting/LinkValues.h"
#include "accounting/PaymentRuns.h"
#include "core/DbValue.h"
#include "payouts/OwnerCheck.h"
#include "payouts/OwnerDue.h"
#include "billing/Payment.h"

#include <QProcess>
#include <QSaveFile>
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
    // It is started ahead and waits for a line on its input: the seconds to wait before the restart.
    QStringList restartCommand() const
    {
        const QString restart = command(QStringLiteral("pg_ctl"), ctlArgs(QStringLiteral("restart"), QStringLiteral("fast")));
        return {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                QStringLiteral("read delay; sleep \"$delay\"; echo begun; exec %1").arg(restart)};
    }

    // The server refuses every login of the user from this machine (a line of its pg_hba.conf,
    // in force once the server has started again).
    void refuseLogins(const QString& user)
    {
        QFile hba(data() + QStringLiteral("/pg_hba.conf"));
        if (!hba.open(QIODevice::ReadOnly))
            qFatal("pg_hba.conf cannot be read");
        const QByteArray rules = hba.readAll();
        hba.close();
        // (Written over in place: the file keeps its owner.)
        if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("pg_hba.conf cannot be written");
        hba.write("host all " + user.toUtf8() + " 127.0.0.1/32 reject\n" + rules);
        hba.close();
        run(QStringLiteral("pg_ctl"), ctlArgs(QStringLiteral("restart")));
    }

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

private:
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
    // Starts what makes it, ahead of the run, so that begin() takes no time of its own.
    virtual void prepare() = 0;
    // Begins it: with 0 it holds before this returns; otherwise part way through the request that
    // follows, at the point `partWay` names for the kind of fault.
    virtual void begin(int partWay) = 0;
    // Ends it, and waits until the book's database takes writes again.
    virtual void end() = 0;
    // Whether it has begun to hold by now (a look that does not wait).
    virtual bool begun() = 0;
    // Where the runs under the fault find their bridge.
    virtual QStringList bridgePlaces() const { return GnuCashBook::defaultBridgePlaces(); }
};

// The office's bridge, started by a launcher of the test's that stops GnuCash at a row it writes to
// a SQLite book. Armed with a name and a row (counted from the arming, of the rows GnuCash's own
// connections write, not the bridge's), it leaves the file write-NAME in its folder as GnuCash
// writes that row (in its database transaction, before the commit) and waits there until the file
// held-NAME is there too (two minutes at most), so that whatever the other program does there
// lands at that row however fast the machine is.
class StoppingBridge
{
public:
    StoppingBridge()
    {
        // The launcher: a hook on the rows that GnuCash's own connections to the book write (not
        // the bridge's, which name themselves in their address), then the office's bridge as the
        // program starts it.
        QFile launcher(m_dir.filePath(QStringLiteral("held_bridge.py")));
        const QString bridge = GnuCashBook::findBridge(GnuCashBook::defaultBridgePlaces());
        if (bridge.isEmpty() || !launcher.open(QIODevice::WriteOnly))
            qFatal("The test's bridge cannot be written");
        launcher.write(QStringLiteral(
            "import ctypes, os, runpy, sys, time\n"
            "here, bridge = %1, %2\n"
            "sys.path.insert(0, os.path.dirname(bridge))\n"
            "from quillory_bridge.tables import OWN_PARAMETER\n"
            "own_name, own_value = (part.encode() for part in OWN_PARAMETER.split('='))\n"
            "lib = ctypes.CDLL('libsqlite3.so.0')\n"
            "lib.sqlite3_db_filename.argtypes = [ctypes.c_void_p, ctypes.c_char_p]\n"
            "lib.sqlite3_db_filename.restype = ctypes.c_void_p\n"
            "lib.sqlite3_uri_parameter.argtypes = [ctypes.c_void_p, ctypes.c_char_p]\n"
            "lib.sqlite3_uri_parameter.restype = ctypes.c_char_p\n"
            "lib.sqlite3_update_hook.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]\n"
            "lib.sqlite3_update_hook.restype = ctypes.c_void_p\n"
            "lib.sqlite3_auto_extension.argtypes = [ctypes.c_void_p]\n"
            "counted = {'arm': None, 'rows': 0}\n"
            "def written(data, op, database, table, row):\n"
            "    # The hold armed (file 'arm': its name and the row it waits for), counted from then.\n"
            "    try:\n"
            "        with open(os.path.join(here, 'arm')) as f:\n"
            "            name, at = f.read().split()\n"
            "    except (OSError, ValueError):\n"
            "        return\n"
            "    if name != counted['arm']:\n"
            "        counted.update(arm=name, rows=0)\n"
            "    counted['rows'] += 1\n"
            "    if counted['rows'] == int(at):\n"
            "        open(os.path.join(here, 'write-' + name), 'w').close()\n"
            "        until = time.monotonic() + 120\n"
            "        while not os.path.exists(os.path.join(here, 'held-' + name)) and time.monotonic() < until:\n"
            "            time.sleep(0.005)\n"
            "hook = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_char_p,\n"
            "                        ctypes.c_int64)(written)\n"
            "def opened(db, error, api):\n"
            "    name = lib.sqlite3_db_filename(db, b'main')\n"
            "    if name and lib.sqlite3_uri_parameter(name, own_name) != own_value:\n"
            "        lib.sqlite3_update_hook(db, ctypes.cast(hook, ctypes.c_void_p), None)\n"
            "    return 0\n"
            "entry = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p)(opened)\n"
            "lib.sqlite3_auto_extension(ctypes.cast(entry, ctypes.c_void_p))\n"
            "runpy.run_path(bridge, run_name='__main__')\n")
                           .arg(pythonText(m_dir.path()), pythonText(bridge))
                           .toUtf8());
        LinkTest::putPackageBeside(launcher.fileName());
    }
    QStringList places() const { return {m_dir.filePath(QStringLiteral("held_bridge.py"))}; }
    QString folder() const { return m_dir.path(); }
    void arm(const QByteArray& name, int row)
    {
        QSaveFile arm(m_dir.filePath(QStringLiteral("arm")));
        QVERIFY(arm.open(QIODevice::WriteOnly));
        arm.write(name + ' ' + QByteArray::number(row) + '\n');
        QVERIFY(arm.commit());
    }
    void disarm() { QFile::remove(m_dir.filePath(QStringLiteral("arm"))); }

private:
    // A Python string of the text.
    static QString pythonText(const QString& text)
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    }
    QTemporaryDir m_dir;
};

// Another program reads the SQLite book in a transaction of its own, and keeps it until ended.
// Begun part way, it reads as GnuCash writes its `partWay`-th row to the book from then on: the
// runs' bridge stops GnuCash at that row until the other program holds the book (StoppingBridge).
// A hold never reached (the requests wrote fewer rows) is never taken.
class HeldFile : public Fault
{
public:
    explicit HeldFile(QString file) : m_file(std::move(file)) {}
    QStringList bridgePlaces() const override { return m_bridge.places(); }
    void prepare() override
    {
        // Told on its input when to read: "now", or "at NAME" (once the launcher's file
        // write-NAME is there; it answers with held-NAME). Held until its input ends; never
        // taken when its input ends first.
        const QString script = QStringLiteral(
            "import os, select, sqlite3, sys\n"
            "how = sys.stdin.readline().split()\n"
            "held = None\n"
            "if how[:1] == ['at']:\n"
            "    held = os.path.join(sys.argv[2], 'held-' + how[1])\n"
            "    while not os.path.exists(os.path.join(sys.argv[2], 'write-' + how[1])):\n"
            "        if select.select([sys.stdin], [], [], 0.005)[0]:\n"
            "            sys.exit(0)\n"
            "con = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=60)\n"
            "con.execute('BEGIN')\n"
            "con.execute('SELECT COUNT(*) FROM slots').fetchall()\n"
            "print('held', flush=True)\n"
            "if held:\n"
            "    open(held, 'w').close()\n"
            "sys.stdin.read()\n"
            "con.execute('COMMIT')\n");
        if (m_reader.state() != QProcess::NotRunning) {
            m_reader.kill();
            m_reader.waitForFinished();
        }
        m_said.clear();
        m_reader.start(GnuCashBook::pythonPath(), {QStringLiteral("-I"), QStringLiteral("-c"), script, m_file, m_bridge.folder()});
        QVERIFY(m_reader.waitForStarted());
    }
    void begin(int partWay) override
    {
        if (m_reader.state() == QProcess::NotRunning)
            prepare();
        if (partWay == 0) {
            m_reader.write("now\n");
            m_reader.waitForBytesWritten();
            QVERIFY(m_reader.waitForReadyRead(60000));
            return;
        }
        const QByteArray name = QByteArray::number(++m_holds);
        m_reader.write("at " + name + '\n');
        m_reader.waitForBytesWritten();
        m_bridge.arm(name, partWay);
    }
    void end() override
    {
        m_bridge.disarm();
        m_reader.closeWriteChannel();
        QVERIFY(m_reader.waitForFinished(60000));
        QCOMPARE(m_reader.exitCode(), 0);
    }
    bool begun() override
    {
        m_reader.waitForReadyRead(0);
        m_said += m_reader.readAllStandardOutput();
        return m_said.contains("held");
    }

private:
    QString m_file;
    StoppingBridge m_bridge;
    QProcess m_reader;
    QByteArray m_said;
    int m_holds = 0;
};

// Another program reads the SQLite book for a while in a transaction of its own (a backup, a sync
// tool, GnuCash opened to look) and then lets it go by itself. Begun, it reads as GnuCash writes
// its `row`-th row to the book from then on, the runs' bridge stopped at that row until the read
// is held (StoppingBridge): the read lands inside the request however the machine's timing falls,
// and GnuCash's commit then meets it.
class BriefRead : public Fault
{
public:
    explicit BriefRead(QString file) : m_file(std::move(file)) {}
    QStringList bridgePlaces() const override { return m_bridge.places(); }
    void setSeconds(double seconds) { m_seconds = seconds; }
    void prepare() override {}
    void begin(int row) override
    {
        // Never taken when its input ends before the row is written.
        const QString script = QStringLiteral(
            "import os, select, sqlite3, sys, time\n"
            "book, here, name, seconds = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])\n"
            "while not os.path.exists(os.path.join(here, 'write-' + name)):\n"
            "    if select.select([sys.stdin], [], [], 0.005)[0]:\n"
            "        sys.exit(0)\n"
            "con = sqlite3.connect(book, isolation_level=None, timeout=60)\n"
            "con.execute('BEGIN')\n"
            "con.execute('SELECT COUNT(*) FROM slots').fetchall()\n"
            "print('held', flush=True)\n"
            "open(os.path.join(here, 'held-' + name), 'w').close()\n"
            "time.sleep(seconds)\n"
            "con.execute('COMMIT')\n");
        const QByteArray name = "read" + QByteArray::number(++m_reads);
        m_said.clear();
        m_reader.start(GnuCashBook::pythonPath(), {QStringLiteral("-I"), QStringLiteral("-c"), script, m_file, m_bridge.folder(),
                                                   QString::fromLatin1(name), QString::number(m_seconds)});
        QVERIFY(m_reader.waitForStarted());
        m_bridge.arm(name, row);
    }
    // Waits until it is done: it ends by itself once it had its read, and at once when it never
    // began.
    void end() override
    {
        m_bridge.disarm();
        // (It may have ended during the book's waits, which serve the test's events too.)
        m_reader.closeWriteChannel();
        QVERIFY2(m_reader.state() == QProcess::NotRunning || m_reader.waitForFinished(int(m_seconds * 1000) + 60000),
                 "the other program's read did not end");
        QCOMPARE(m_reader.exitCode(), 0);
        begun();
    }
    bool begun() override
    {
        m_reader.waitForReadyRead(0);
        m_said += m_reader.readAllStandardOutput();
        return m_said.contains("held");
    }

private:
    QString m_file;
    StoppingBridge m_bridge;
    double m_seconds = 1;
    QProcess m_reader;
    QByteArray m_said;
    int m_reads = 0;
};

class RestartedServer : public Fault
{
public:
    explicit RestartedServer(const PrivateServer& server) : m_server(server) {}
    void prepare() override
    {
        if (m_restart.state() != QProcess::NotRunning) {
            m_restart.kill();
            m_restart.waitForFinished();
        }
        const QStringList words = m_server.restartCommand();
        m_said.clear();
        m_restart.start(words.first(), words.mid(1));
        QVERIFY(m_restart.waitForStarted());
    }
    // Part way: `delayMs` after this call (the restart itself takes a moment more).
    void begin(int delayMs) override
    {
        if (m_restart.state() == QProcess::NotRunning)
            prepare();
        m_restart.write(QByteArray::number(delayMs / 1000.0, 'f', 3) + '\n');
        m_restart.waitForBytesWritten();
        if (delayMs == 0)
            QVERIFY(m_restart.waitForFinished(120000));
    }
    void end() override
    {
        QVERIFY(m_restart.state() == QProcess::NotRunning || m_restart.waitForFinished(120000));
        QCOMPARE(m_restart.exitCode(), 0);
    }
    bool begun() override
    {
        if (m_restart.state() != QProcess::NotRunning)
            m_restart.waitForReadyRead(0);
        m_said += m_restart.readAllStandardOutput();
        return m_said.contains("begun");
    }

private:
    const PrivateServer& m_server;
    QProcess m_restart;
    QByteArray m_said;
};

// The office's GnuCash book, beginning the fault at its write request numbered `at` (from 1; 0 for
// a fault that the test began before the run), at once or part way through it (Fault::begin), and
// noting where the fault began to hold.
class FaultingBook : public AccountingBook
{
public:
    enum class Landed {
        NotYet,    // not before the run's last write request was done
        Before,    // already when its write request began (a fault begun at once)
        Between,   // after that request had begun, and before a later write request began
        Inside     // while a write request was at work
    };
    FaultingBook(std::shared_ptr<AccountingBook> book, Fault& fault, int at, int partWay)
        : m_book(std::move(book)), m_fault(fault), m_at(at), m_partWay(partWay)
    {
        if (m_at > 0)
            m_fault.prepare();
    }
    bool began() const { return m_writes >= m_at; }
    Landed landed() const { return m_landed; }
    static const char* nameOf(Landed l)
    {
        static const char* const names[] = {"after the run's writes", "before its request", "between requests",
                                            "inside a request"};
        return names[int(l)];
    }

    QString addInvoice(RecordKind kind, const InvoiceRecord& r) override { return write([&] { return m_book->addInvoice(kind, r); }); }
    InvoiceRecord getInvoice(RecordKind kind, const QString& id) override { return m_book->getInvoice(kind, id); }
    QString updateInvoice(const QString& id, const InvoiceRecord& r) override { return write([&] { return m_book->updateInvoice(id, r); }); }
    InvoiceStanding invoiceStanding(RecordKind kind, const QString& id) override { return m_book->invoiceStanding(kind, id); }
    QString addJournalEntry(const JournalEntryRecord& r) override { return write([&] { return m_book->addJournalEntry(r); }); }
    JournalEntryRecord getJournalEntry(const QString& id) override { return m_book->getJournalEntry(id); }
    QString addPayment(const PaymentRecord& r) override { return write([&] { return m_book->addPayment(r); }); }
    PaymentRecord getPayment(const QString& id) override { return m_book->getPayment(id); }
    QString addCheck(const CheckRecord& r) override { return write([&] { return m_book->addCheck(r); }); }
    CheckRecord getCheck(const QString& id) override { return m_book->getCheck(id); }
    void deleteRecord(RecordKind kind, const QString& id) override { write([&] { m_book->deleteRecord(kind, id); return 0; }); }
    QStringList findByKey(RecordKind kind, const QString& key) override { return m_book->findByKey(kind, key); }

private:
    template <typename Request>
    std::invoke_result_t<Request> write(Request request)
    {
        if (++m_writes == m_at)
            m_fault.begin(m_partWay);
        if (m_writes >= m_at && m_landed == Landed::NotYet && m_fault.begun())
            m_landed = m_writes == m_at ? Landed::Before : Landed::Between;
        // Looked at again once the request is answered, whatever its answer.
        struct Answered
        {
            FaultingBook& book;
            ~Answered()
            {
                if (book.m_writes >= book.m_at && book.m_landed == Landed::NotYet && book.m_fault.begun())
                    book.m_landed = Landed::Inside;
            }
        } answered{*this};
        return request();
    }
    std::shared_ptr<AccountingBook> m_book;
    Fault& m_fault;
    int m_at;
    int m_partWay;
    int m_writes = 0;
    Landed m_landed = Landed::NotYet;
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
    void start() override { say(QByteArray::number(m_chance), "chance "); }
    void stop() override { say("0", "chance "); }
    std::pair<int, int> report() override
    {
        m_relay.waitForReadyRead(200);
        count(m_relay.readAll());
        return {m_drops, m_inside};
    }
    // One drop, of GnuCash's connections only: at the `n`th statement that writes from now on
    // ("write N"), or at the first statement, reads included, that holds the words ("match
    // WORDS"); "none" takes it back.
    void arm(const QByteArray& drop) { say(drop, "armed"); }
    // Whether the armed drop fell, and the statement it fell at (empty when it did not).
    QByteArray fell()
    {
        const QByteArray said = say("count", "count ");
        const int at = said.indexOf("count ");
        return said.mid(at).split('\n').first().endsWith(" 1") ? m_last : QByteArray();
    }

private:
    QByteArray say(const QByteArray& line, const QByteArray& answer)
    {
        m_relay.write(line + '\n');
        m_relay.waitForBytesWritten();
        // Held once the relay says so; the drops it told of meanwhile are counted.
        while (!m_said.contains(answer) && m_relay.waitForReadyRead(10000))
            m_said += m_relay.readAll();
        // (A line still coming is kept for the next time.)
        const int end = m_said.lastIndexOf('\n') + 1;
        const QByteArray said = m_said.left(end);
        m_said.remove(0, end);
        count(said);
        return said;
    }
    void count(const QByteArray& said)
    {
        for (const QByteArray& line : said.split('\n')) {
            if (!line.startsWith("drop "))
                continue;
            ++m_drops;
            m_inside += line.startsWith("drop in transaction") ? 1 : 0;
            m_last = line.mid(line.indexOf(": ") + 2);
        }
    }
    QByteArray m_said;
    QByteArray m_last;
    QProcess m_relay;
    double m_chance;
    int m_port = 0;
    int m_drops = 0;
    int m_inside = 0;
};

// A book of the link on a server of the test's own, reached through a relay that drops the
// connection at the test's word.
struct RelayedBook
{
    PrivateServer pg;
    TestBook book{QFINDTESTDATA("make_link_book.py"), pg.url()};
    DropRelay relay{QUrl(pg.url()), 0, 1};
    // The book's address through the relay.
    QString through() const
    {
        QUrl url(book.uri());
        url.setPort(relay.port());
        return url.toString();
    }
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
    // every third a credit memo, each on an item of its own.
    struct Office
    {
        qint64 oneil = 0;
        qint64 lee = 0;
        qint64 coach = 0;
        OwnerPayFixture::Item oneilTour;
        OwnerPayFixture::Item leeTour;
        QList<Invoice> invoices;
        // Invoice i bills item i + 1 of its tour: each its own unit-days, paid to the owner once.
        OwnerPayFixture::Item tourOf(int i) const { return {(i % 2 ? leeTour : oneilTour).tourId, i + 1}; }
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
        for (int i = 1; i < count; ++i)
            f.db().execute(QStringLiteral("INSERT INTO TourItems (ID, TourID, BusID, BusRate, BusRateType, Commission, "
                                          "StartDate, EndDate) SELECT ?, TourID, BusID, BusRate, BusRateType, Commission, "
                                          "StartDate, EndDate FROM TourItems WHERE TourID = ? AND ID = 1"),
                           {i + 1, o.tourOf(i).tourId});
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

    // The run of the tab while the fault begins at its write request `at` (at once, or part way:
    // Fault::begin); then the fault ends and the runs go on until the list is done. Where a fault
    // begun part way held is the request's (how much it writes) or, for a server's restart, the
    // machine's timing: `landed` says where it did. Every row
    // the run calls "Successful" is whole in the book as a new session reads it, and the run
    // stops at its first error, which says what happened; a fault that held already when a write
    // request began stops the run there.
    static void runThroughFault(Fixture& f, const QString& uri, Fault& fault, LinkTab tab, int at, int partWay,
                                FaultingBook::Landed& landed)
    {
        auto gnucash = std::make_shared<GnuCashBook>(uri, fault.bridgePlaces());
        auto faulting = std::make_shared<FaultingBook>(gnucash, fault, at, partWay);
        Books::setCurrent(faulting);
        const QList<std::pair<qint64, QString>> results = runList(f, tab);
        QVERIFY2(faulting->began(), "the run ended before the fault began");
        landed = faulting->landed();
        fault.end();
        Books::setCurrent(nullptr);
        gnucash->close();
        qInfo("tab %d: the fault held %s; %lld rows, the last: %s", int(tab), FaultingBook::nameOf(landed),
              qlonglong(results.size()), qPrintable(results.isEmpty() ? QString() : results.last().second.left(100)));

        QVERIFY(!results.isEmpty());
        const QString& last = results.last().second;
        const bool stopped = !readsSuccessful(last);
        if (stopped) {
            QVERIFY2(last.startsWith(QStringLiteral("Error 20130: ")),
                     qPrintable(QStringLiteral("tab %1, %2 rows: %3").arg(int(tab)).arg(results.size()).arg(last)));
            QVERIFY2(last.contains(QStringLiteral("in use by another program")) || last.contains(QStringLiteral("server was lost")),
                     qPrintable(QStringLiteral("tab %1: %2").arg(int(tab)).arg(last)));
        }
        if (landed == FaultingBook::Landed::Before)
            QVERIFY2(stopped, qPrintable(QStringLiteral("tab %1: a fault that held when its request began stopped nothing").arg(int(tab))));
        const int successful = int(results.size()) - (stopped ? 1 : 0);
        for (int i = 0; i < successful; ++i)
            QVERIFY2(readsSuccessful(results.at(i).second), qPrintable(results.at(i).second));
        // A "Successful" row's record is whole in the book as a new session reads it; the failed
        // row stored nothing new.
        const QJsonObject state = bookState(uri);
        QMap<QString, QJsonObject> inBook;
        for (const QJsonValue& v : state.value(QStringLiteral("invoices")).toArray())
            inBook.insert(v.toObject().value(QStringLiteral("id")).toString(), v.toObject());
        const Tab t = tabOf(tab);
        for (int i = 0; i < successful && (tab == LinkTab::NewInvoices || tab == LinkTab::UpdateInvoices); ++i) {
            const qint64 id = results.at(i).first;
            const QString qbid = DbValue::toText(f.db().scalar(QStringLiteral("SELECT QBID FROM Invoice WHERE ID = ?"), {id}));
            const qint64 total = qRound64(f.db().scalar(QStringLiteral("SELECT InvoiceTotal FROM Invoice WHERE ID = ?"), {id}).toDouble() * 100);
            const QJsonObject b = inBook.value(qbid);
            QVERIFY2(b.value(QStringLiteral("posted")).toBool() && b.value(QStringLiteral("inItsLot")).toBool()
                         && b.value(QStringLiteral("postedAmount")).toInteger() == total
                         && b.value(QStringLiteral("total")).toInteger() == std::abs(total)
                         && b.value(QStringLiteral("lines")).toArray().size() == Invoice::items(f.db(), id).size(),
                     qPrintable(QStringLiteral("tab %1: invoice %2 (%3) is not whole in the book: %4").arg(int(tab)).arg(id).arg(qbid)
                                    .arg(QString::fromUtf8(QJsonDocument(b).toJson(QJsonDocument::Compact)).left(300))));
        }
        // (The failed row's record may be there too, whole or in part: the book kept some of the
        // request's writes. The next run finds it by its key.)
        if (tab == LinkTab::NewPayments)
            QVERIFY(state.value(QStringLiteral("payments")).toInt() >= f.count(QStringLiteral("ReceivePayment"), QStringLiteral("QBID <> ''")));
        if (tab == LinkTab::NewChecks)
            QVERIFY(state.value(QStringLiteral("checks")).toInt() >= f.count(QStringLiteral("OwnerChecks"), QStringLiteral("QBID <> ''")));
        if (stopped && tab != LinkTab::UpdateInvoices)
            QCOMPARE(DbValue::toText(f.db().scalar(QStringLiteral("SELECT QBID FROM %1 WHERE ID = ?").arg(QLatin1String(t.table)),
                                                   {results.last().first})),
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

    // Another program (a backup, a sync tool, GnuCash opened to look) reads the SQLite book for
    // half a second to two seconds, ten times, as the runs write (changed invoices and credit
    // memos, payments, a check): the runs wait for it and go on, every row "Successful"; the other
    // program has its read while the request it began in is at work, not after the run lets the
    // book go; and the book ends equal to the office.
    void briefReadsOfTheBook()
    {
        using namespace OwnerPayFixture;
        Fixture f;
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Checking");
        // A book in a file, on either office engine.
        TestBook book(QFINDTESTDATA("make_link_book.py"), QString());
        Office o = office(f, 8, 20);
        BriefRead read(book.file());
        auto gnucash = std::make_shared<GnuCashBook>(book.uri(), read.bridgePlaces());
        Books::setCurrent(gnucash);
        for (LinkTab tab : {LinkTab::NewInvoices, LinkTab::UpdateInvoices})
            for (const auto& [id, result] : runList(f, tab))
                QVERIFY2(readsSuccessful(result), qPrintable(result));

        int changed = 0;
        for (int round = 0; round < 10; ++round) {
            LinkTab tab = LinkTab::UpdateInvoices;
            if (round == 9) {
                ownerChecks(f, o, 1);
                tab = LinkTab::NewChecks;
            } else if (round % 3 == 2) {
                payment(f, round % 2 ? o.lee : o.oneil, o.invoices[round % 2].ID, 50 + round, QDate(2024, 4, 10 + round));
                tab = LinkTab::NewPayments;
            } else {
                const int i = changed++;
                const bool credit = i % 3 == 2;
                QList<Line> lines{{QStringLiteral("Bus"), double(i + 2), credit ? -450.0 : 450.0}};
                for (int l = 0; l < 20; ++l)
                    lines.append({QStringLiteral("Trailer"), 1, credit ? -11.0 : 11.0});
                saveInvoice(f, o.invoices[i], o.tourOf(i), o.coach, lines);
            }
            // The other program reads as the run's first write request writes its second to fourth
            // row (a request of any of these tabs writes more).
            read.setSeconds(0.5 + 1.5 * round / 9);
            auto faulting = std::make_shared<FaultingBook>(gnucash, read, 1, 2 + round % 3);
            Books::setCurrent(faulting);
            const QList<std::pair<qint64, QString>> results = runList(f, tab);
            Books::setCurrent(gnucash);
            read.end();
            qInfo("round %d: a read of %.1f s held %s", round, 0.5 + 1.5 * round / 9, FaultingBook::nameOf(faulting->landed()));
            QVERIFY(!results.isEmpty());
            for (const auto& [id, result] : results)
                QVERIFY2(readsSuccessful(result), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(result)));
            // Held before that request was answered: the run did not keep the book to itself.
            QVERIFY2(faulting->landed() == FaultingBook::Landed::Inside,
                     qPrintable(QStringLiteral("round %1: the read was held %2").arg(round).arg(FaultingBook::nameOf(faulting->landed()))));
            const Tab t = tabOf(tab);
            QVERIFY(listed(f, QLatin1String(t.table), QLatin1String(t.where)).isEmpty());
        }
        Books::setCurrent(nullptr);
        gnucash->close();
        bookEqualsOffice(f, book.uri(), "read meanwhile");
    }

    // Through a day's runs: "Send New" of invoices and credit memos with their owner-share
    // entries, "Update Invoices", payments and owner checks, each with the book's database
    // failing at a write request of the run (at once, or part way through the request). A SQLite
    // book is held part way at a row that GnuCash writes in the request, a server restarts part way
    // where the machine's timing puts it: inside that request, between two, or after the run's
    // last write. Whatever it met, the runs end with the book equal to the office. One at least
    // lands inside a request, or the test would tell nothing of them (a server's restart is tried
    // again on further updates until one does).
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
        QList<FaultingBook::Landed> landed(4);

        runThroughFault(f, book.uri(), *fault, LinkTab::NewInvoices, 3, 0, landed[0]);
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
        // Part way through the second update: at the fifth row GnuCash writes in it (past its
        // first database transaction), or 150 ms after it began.
        runThroughFault(f, book.uri(), *fault, LinkTab::UpdateInvoices, 2, server ? 150 : 5, landed[1]);
        if (QTest::currentTestFailed())
            return;
        bookEqualsOffice(f, book.uri(), "updated");
        if (QTest::currentTestFailed())
            return;

        for (int i = 0; i < 4; ++i)
            payment(f, i % 2 ? o.lee : o.oneil, invoices[i % 2].ID, 100 + i, QDate(2024, 4, 10 + i));
        // Part way through the second payment and the second check (each takes the book only a
        // moment): at a split, past the rows of its lot and of its transaction (the 11th row
        // GnuCash writes for a payment, the 4th for a check), or 1 ms after it began.
        runThroughFault(f, book.uri(), *fault, LinkTab::NewPayments, 2, server ? 1 : 11, landed[2]);
        if (QTest::currentTestFailed())
            return;
        bookEqualsOffice(f, book.uri(), "paid");
        if (QTest::currentTestFailed())
            return;

        ownerChecks(f, o, 3);
        runThroughFault(f, book.uri(), *fault, LinkTab::NewChecks, 2, server ? 1 : 4, landed[3]);
        if (QTest::currentTestFailed())
            return;
        bookEqualsOffice(f, book.uri(), "owners paid");
        if (QTest::currentTestFailed())
            return;

        // A restart lands where the machine's timing puts it: while none held inside a request,
        // the invoices not yet changed are changed again and updated with a restart part way, a
        // few times at most.
        for (int again = 0; server && again < 4 && !landed.contains(FaultingBook::Landed::Inside); ++again) {
            for (int i = 6; i < 9; ++i) {
                const bool credit = i % 3 == 2;
                QList<Line> lines{{QStringLiteral("Bus"), double(i + again), credit ? -400.0 : 400.0}};
                for (int l = 0; l < 25; ++l)
                    lines.append({QStringLiteral("Trailer"), 1, credit ? -13.0 - again : 13.0 + again});
                saveInvoice(f, invoices[i], o.tourOf(i), o.coach, lines);
            }
            landed.append(FaultingBook::Landed::NotYet);
            runThroughFault(f, book.uri(), *fault, LinkTab::UpdateInvoices, 2, 150, landed.last());
            if (QTest::currentTestFailed())
                return;
            bookEqualsOffice(f, book.uri(), "updated again");
            if (QTest::currentTestFailed())
                return;
        }

        // Of the faults begun part way, at least one held inside a request.
        const qsizetype inside = landed.count(FaultingBook::Landed::Inside);
        qInfo("%lld of the %lld faults begun part way held inside a request", qlonglong(inside), qlonglong(landed.size() - 1));
        QVERIFY2(inside >= 1, "no fault held inside a request: the test told nothing of them");
    }

    // The bridge's connection to a PostgreSQL book drops at each write statement of a payment's
    // add in turn, then of a check's, through "Send New" (only GnuCash's connection is dropped).
    // Each row is "Successful" or an error; after the next run, every transaction in the book's
    // tables balances with all its splits, none is there twice, there is no Imbalance account,
    // and the book ends equal to the office.
    void cutOffInsideItsSplits()
    {
        using namespace OwnerPayFixture;
        Fixture f;
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Checking");
        PrivateServer pg;
        TestBook book(QFINDTESTDATA("make_link_book.py"), pg.url());
        DropRelay relay(QUrl(pg.url()), 0, 1);
        QUrl through(book.uri());
        through.setPort(relay.port());
        // Invoices of one line. Each payment pays an invoice that nothing paid yet (GnuCash writes
        // an invoice's lot again for every payment in it: the adds would grow), each check two
        // owner's days of an invoice.
        Office o = office(f, 39, 0);
        auto gnucash = std::make_shared<GnuCashBook>(through.toString());
        Books::setCurrent(gnucash);
        for (LinkTab tab : {LinkTab::NewInvoices, LinkTab::UpdateInvoices})
            for (const auto& [id, result] : runList(f, tab))
                QVERIFY2(readsSuccessful(result), qPrintable(result));
        QList<int> toPay, toCheck;
        for (int i = 0; i < o.invoices.size(); ++i)
            if (i % 3 != 2) {
                toPay << i;
                if (i % 2 == 0 && i % 9 != 0)
                    toCheck << i;   // O'Neil's, of two days or more
            }
        QMap<QString, int> landed;
        int inSplits = 0;
        for (LinkTab tab : {LinkTab::NewPayments, LinkTab::NewChecks}) {
            int n = 1;
            for (;; ++n) {
                if (tab == LinkTab::NewPayments) {
                    QVERIFY2(!toPay.isEmpty(), "a payment's add writes more statements than the test has invoices");
                    const int i = toPay.takeFirst();
                    payment(f, i % 2 ? o.lee : o.oneil, o.invoices[i].ID, 100 + i, QDate(2024, 4, 10));
                } else {
                    QVERIFY2(!toCheck.isEmpty(), "a check's add writes more statements than the test has invoices");
                    QList<OwnerCheck::PayDay> days;
                    for (const OwnerDueRow& row : OwnerDueRow::query(f.db(), QDate(2024, 3, 1), QDate(2024, 3, 31)))
                        if (row.InvoiceID == o.invoices[toCheck.first()].ID && days.size() < 2)
                            days << OwnerCheck::PayDay{row, row.Due, QString()};
                    toCheck.removeFirst();
                    QCOMPARE(days.size(), 2);
                    OwnerCheck::create(f.db(), days, QDate(2024, 4, 15), QStringLiteral("anna"),
                                       QDateTime(QDate(2024, 4, 15), QTime(9, 0)));
                }
                // (The book opened first: the drop falls inside the add.)
                gnucash->findByKey(RecordKind::Check, QStringLiteral("-"));
                relay.arm("write " + QByteArray::number(n));
                const QList<std::pair<qint64, QString>> results = runList(f, tab);
                const QByteArray at = relay.fell();
                relay.arm("none");
                QCOMPARE(results.size(), 1);
                const QString& result = results.first().second;
                if (at.isEmpty()) {
                    // The add wrote fewer statements: each of them had its drop.
                    QVERIFY2(readsSuccessful(result), qPrintable(result));
                    break;
                }
                const QString where = QString::fromLatin1(at.indexOf('(') < 0 ? at : at.left(at.indexOf('(')))
                                          .split(QLatin1Char(' '))
                                          .mid(0, 3)
                                          .join(QLatin1Char(' '));
                ++landed[QStringLiteral("%1 %2").arg(tab == LinkTab::NewPayments ? "payment" : "check", where)];
                inSplits += where.startsWith(QLatin1String("INSERT INTO SPLITS")) ? 1 : 0;
                QVERIFY2(readsSuccessful(result) || result.startsWith(QStringLiteral("Error 20130: ")), qPrintable(result));
                // The next run sends what is left, once.
                for (const auto& [id, next] : runList(f, tab))
                    QVERIFY2(readsSuccessful(next), qPrintable(next));
                QVERIFY(listed(f, QLatin1String(tabOf(tab).table), QLatin1String(tabOf(tab).where)).isEmpty());
                const QStringList amiss = book.amiss();
                QVERIFY2(amiss.isEmpty(), qPrintable(QStringLiteral("dropped at write %1 (%2): %3")
                                                         .arg(n).arg(QString::fromLatin1(at), amiss.join(QStringLiteral("; ")))));
            }
            qInfo("%s: %d write statements, each dropped in turn", tab == LinkTab::NewPayments ? "payment" : "check", n - 1);
        }
        gnucash->close();
        bookEqualsOffice(f, book.uri(), "paid");

        // What no key finds: a payment's transaction row left without its splits (a removal cut
        // off). The next opening takes it out and says so.
        const QString paid = DbValue::toText(f.db().scalar(QStringLiteral("SELECT MAX(QBID) FROM ReceivePayment")));
        book.change(QStringLiteral("INSERT INTO transactions (guid, currency_guid, num, post_date, enter_date, description) "
                                   "SELECT 'aaaa' || SUBSTR(guid, 5), currency_guid, num, post_date, enter_date, description "
                                   "FROM transactions WHERE guid = '%1'").arg(paid));
        gnucash->takeNotices();
        QCOMPARE(gnucash->findByKey(RecordKind::Check, QStringLiteral("-")), QStringList());
        const QString notices = gnucash->takeNotices().join(QLatin1Char('\n'));
        QVERIFY2(notices.contains(QStringLiteral("a transaction row without any split, which GnuCash does not show and which holds "
                                                 "no money")),
                 qPrintable(notices));
        Books::setCurrent(nullptr);
        gnucash->close();
        QCOMPARE(book.amiss(), QStringList());
        bookEqualsOffice(f, book.uri(), "a bare row taken out");
        QStringList said;
        for (auto it = landed.begin(); it != landed.end(); ++it)
            said << QStringLiteral("%1 x %2").arg(it.value()).arg(it.key());
        qInfo("drops landed: %s", qPrintable(said.join(QStringLiteral("; "))));
        QVERIFY2(inSplits >= 4, "too few drops fell at a split's write to tell anything");
    }

    // A record of the office's cut off as it was written (the connection dropped at one of its
    // statements, and the bridge's take-out that follows dropped too): a check without its bank
    // split; a check whose removal lost its first statements, which leaves its row without any
    // split. The next opening takes each out and says so; the key no longer finds it, and the
    // record goes again once. A journal entry without its line of 0 still balances, as what a
    // bookkeeper who deleted that line leaves: it is kept, said, and its key finds it.
    void cutOffRecordsAreTakenOutByTheNextOpening_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("at");
        QTest::addColumn<QString>("told");
        QTest::newRow("journal entry at its line of 0")
            << int(RecordKind::JournalEntry) << QByteArray(",0,100,0,100)")
            << QStringLiteral("holds the journal entry \"IN:7\" (\"Journal entry IN:7\" of 2024-04-01, no. IN:7, with 2 splits (Comm "
                              "Due Hank Miller -500.00, Lease Expense 500.00)) without 1 of the lines Quillory sent");
        QTest::newRow("check at its bank split")
            << int(RecordKind::Check) << QByteArray("'QUILLORY OWNER CHECK 9','CHECK'")
            << QStringLiteral("held the check \"Quillory owner check 9\" only in part (\"zz- Hank Miller\" of 2024-04-05, no number, "
                              "with 2 splits (Comm Due Hank Miller 112.50, Comm Due Hank Miller 200.00), off balance by 312.50; a "
                              "write was cut off): Quillory took it out.");
        QTest::newRow("check's removal at its row")
            << int(RecordKind::Check) << QByteArray("DELETE FROM transactions WHERE guid")
            << QStringLiteral("held a transaction row without any split, which GnuCash does not show and which holds no money "
                              "(\"zz- Hank Miller\" of 2024-04-05, no number, without any split): Quillory took it out.");
    }
    void cutOffRecordsAreTakenOutByTheNextOpening()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, at);
        QFETCH(QString, told);
        RelayedBook relayed;
        TestBook& book = relayed.book;
        auto gnucash = std::make_shared<GnuCashBook>(relayed.through());
        const bool removal = at.startsWith("DELETE");
        const QString key = RecordKind(kind) == RecordKind::Check ? QStringLiteral("Quillory owner check 9") : QStringLiteral("IN:7");
        auto send = [&] {
            if (RecordKind(kind) == RecordKind::Check)
                return gnucash->addCheck(ownerCheck(key, QStringLiteral("04/05/2024"), {20000, 11250}));
            JournalEntryRecord je;
            je.RefNumber = key;
            je.TransactionDate = QStringLiteral("04/01/2024");
            je.CreditLines << JournalLine{QStringLiteral("Comm Due:Comm Due Hank Miller"), 50000, QString(), QString()}
                           << JournalLine{QStringLiteral("Comm Due:Comm Due Hank Miller"), 0, QString(), QString()};
            je.DebitLines << JournalLine{QStringLiteral("Lease Expense"), 50000, QString(), QString()};
            return gnucash->addJournalEntry(je);
        };
        const QString sent = removal ? send() : QString();
        gnucash->findByKey(RecordKind(kind), QStringLiteral("-"));   // (the book opened first)
        relayed.relay.arm("match " + at);
        relayed.relay.arm("then writer 1");
        try {
            if (removal)
                gnucash->deleteRecord(RecordKind(kind), sent);
            else
                send();
            QFAIL("the request was answered whole");
        } catch (const LinkError& e) {
            QCOMPARE(e.number(), int(ErrBookUnavailable));
        }
        relayed.relay.arm("none");
        gnucash->close();
        // What the drops left: the record's row, still the office's.
        const auto left = [&] {
            return book.read(QStringLiteral("SELECT guid, 0 FROM transactions WHERE guid IN (SELECT guid FROM quillory_records "
                                            "WHERE record_key = '%1')").arg(key)).size();
        };
        QVERIFY2(left() == 1, "the drops left nothing to take out");

        gnucash->takeNotices();
        const bool balances = RecordKind(kind) == RecordKind::JournalEntry;
        const QStringList found = gnucash->findByKey(RecordKind(kind), key);
        const QString notices = gnucash->takeNotices().join(QLatin1Char('\n'));
        QVERIFY2(notices.contains(told) && !notices.contains(QStringLiteral("Quillory did not make it")), qPrintable(notices));
        gnucash->close();
        QCOMPARE(found.size(), balances ? 1 : 0);
        QCOMPARE(left(), balances ? 1 : 0);
        if (balances) {
            QCOMPARE(gnucash->findByKey(RecordKind(kind), key), found);
            QCOMPARE(gnucash->takeNotices(), QStringList());
            gnucash->close();
        }
        QCOMPARE(book.amiss(), QStringList());
        if (removal || balances)
            return;
        const QString again = send();
        QCOMPARE(gnucash->findByKey(RecordKind(kind), key), QStringList{again});
        gnucash->close();
        QCOMPARE(book.amiss(), QStringList());
    }

    // The bridge's own writing connection drops at each statement of a take-out in turn: the
    // opening's take-out of an office check cut off at its bank split (its splits, values and
    // row, in one database transaction). Each time the take-out is whole or not begun: the
    // check's row, its split and their values are all there, or none of them. A take-out that
    // meets rows another connection holds (a GnuCash stopped half way) waits for them as long
    // as the office's own saves do, then fails with a word; the next run takes the check out.
    void writerDroppedInATakeOut()
    {
        RelayedBook relayed;
        TestBook& book = relayed.book;
        DropRelay& relay = relayed.relay;
        auto gnucash = std::make_shared<GnuCashBook>(relayed.through());
        // A check cut off at its bank split's write, the take-out that follows dropped too.
        auto halfCheck = [&](int n) {
            const QString key = QStringLiteral("Quillory owner check %1").arg(n);
            gnucash->findByKey(RecordKind::Check, QStringLiteral("-"));   // (the book opened first)
            relay.arm("match '" + key.toUpper().toUtf8() + "','CHECK'");
            relay.arm("then writer 1");
            int error = 0;
            try {
                gnucash->addCheck(ownerCheck(key, QStringLiteral("04/15/2024"), {40000, 20000}));
            } catch (const LinkError& e) {
                error = e.number();
            }
            relay.arm("none");
            gnucash->close();
            if (error != int(ErrBookUnavailable))
                qFatal("the check's add was answered %d", error);
            return book.read(QStringLiteral("SELECT guid, 0 FROM quillory_records WHERE record_key = '%1'").arg(key)).value(0).first;
        };
        // What the book's tables hold of it: its row, its splits, and the values of both.
        auto held = [&](const QString& sent) {
            const auto count = [&](const QString& sql) { return book.read(sql.arg(sent)).value(0).second; };
            return QList<qint64>{count(QStringLiteral("SELECT 'row', COUNT(*) FROM transactions WHERE guid = '%1'")),
                                 count(QStringLiteral("SELECT 'splits', COUNT(*) FROM splits WHERE tx_guid = '%1'")),
                                 count(QStringLiteral("SELECT 'values', COUNT(*) FROM slots WHERE obj_guid = '%1' OR obj_guid IN "
                                                      "(SELECT guid FROM splits WHERE tx_guid = '%1')"))};
        };
        const QString sent = halfCheck(1);
        const QList<qint64> before = held(sent);
        QVERIFY2(before.at(0) == 1 && before.at(1) == 2 && before.at(2) > 0, qPrintable(QString::number(before.at(2))));
        int n = 1;
        QStringList fell;
        for (;; ++n) {
            relay.arm("writer " + QByteArray::number(n));
            gnucash->takeNotices();
            int error = 0;
            try {
                gnucash->findByKey(RecordKind::Check, QStringLiteral("-"));
            } catch (const LinkError& e) {
                error = e.number();
            }
            const QByteArray at = relay.fell();
            relay.arm("none");
            gnucash->close();
            if (at.isEmpty()) {
                QCOMPARE(error, 0);
                QCOMPARE(held(sent), (QList<qint64>{0, 0, 0}));
                break;
            }
            fell << QString::fromLatin1(at.left(30));
            QCOMPARE(error, int(ErrBookUnavailable));
            QVERIFY2(held(sent) == before, qPrintable(QStringLiteral("dropped at writer statement %1: %2").arg(n).arg(fell.last())));
        }
        qInfo("the take-out's statements, each dropped in turn: %s", qPrintable(fell.join(QStringLiteral(" | "))));
        QVERIFY2(n > 4, "the take-out is done in fewer statements than its BEGIN, deletes and COMMIT");
        QCOMPARE(book.amiss(), QStringList());

        // Held by another connection: the take-out waits, then the run fails with a word.
        const QString second = halfCheck(2);
        book.hold(QStringLiteral("SELECT guid FROM transactions WHERE guid = '%1' FOR UPDATE").arg(second));
        try {
            gnucash->findByKey(RecordKind::Check, QStringLiteral("-"));
            QFAIL("the take-out did not wait for the held rows");
        } catch (const LinkError& e) {
            QCOMPARE(e.number(), int(ErrBookUnavailable));
            QVERIFY2(e.description().startsWith(QStringLiteral("The accounting book's database kept Quillory waiting more than 10 "
                                                               "seconds for records that another connection holds")),
                     qPrintable(e.description()));
        }
        gnucash->close();
        QCOMPARE(held(second).at(0), 1);
        book.release();
        QCOMPARE(gnucash->findByKey(RecordKind::Check, QStringLiteral("-")), QStringList());
        gnucash->close();
        QCOMPARE(held(second), (QList<qint64>{0, 0, 0}));
        QCOMPARE(book.amiss(), QStringList());
    }

    // A statement of the bridge's own that the book's server refuses is told by its cause, in the
    // office's words and whatever language the server speaks: a user that may read the book but
    // not delete from it, a disk that is full, and any other refusal in the server's own words;
    // only a connection that was lost is told as lost. Each time the opening of a run must take
    // out what a bridge ended in the middle of writing a check left (the check's row in the
    // office's records never confirmed, one of its splits missing). The run stops at its row with
    // the word and stores nothing; the next run, as a user that may change the book, takes the
    // check out and sends the invoice.
    void refusalsToldByTheirCause_data()
    {
        QTest::addColumn<QString>("refusal");   // "rights", "create", "trigger" (a refusal of the server's) or "drop"
        QTest::addColumn<QString>("sqlstate");  // the trigger's code
        QTest::addColumn<QString>("said");      // and its message, in a language of the server's
        QTest::addColumn<QString>("told");      // %1: the server as the bridge reaches it
        QTest::newRow("a user that may read but not delete")
            << "rights" << QString() << QString()
            << QStringLiteral("The accounting book's server %1 does not let the user \"clerk\" read and change all of the book's "
                              "tables, as the link needs. Give that user those rights in the book's database, or set another "
                              "user in the book's address in the link's settings; the next run sends the rest.");
        QTest::newRow("a user that may change every table but not make one")
            << "create" << QString() << QString()
            << QStringLiteral("The accounting book's server %1 does not let the user \"clerk\" have CREATE in the book's schema "
                              "(once, to make the link's table quillory_records), as the link needs. Give that user that right in "
                              "the book's database, or set another user in the book's address in the link's settings; the next "
                              "run sends the rest.");
        QTest::newRow("a full disk")
            << "trigger" << "53100" << QStringLiteral("Kein Speicherplatz mehr auf dem Datenträger")
            << QStringLiteral("The accounting book's server %1 has no room left on its disk, so it did not keep Quillory's change. "
                              "Free room on that disk; the next run sends the rest.");
        QTest::newRow("another refusal, in the server's language")
            << "trigger" << "P0001" << QStringLiteral("Buchungsperiode 2024 gesperrt")
            << QStringLiteral("The accounting book's server %1 refused a statement of Quillory's: \"Buchungsperiode 2024 "
                              "gesperrt\". The next run sends the rest.");
        QTest::newRow("a lost connection")
            << "drop" << QString() << QString()
            << QStringLiteral("The connection to the accounting book's server was lost: the book did not keep this change "
                              "whole, and the next run makes it again.");
    }
    void refusalsToldByTheirCause()
    {
        QFETCH(QString, refusal);
        QFETCH(QString, sqlstate);
        QFETCH(QString, said);
        QFETCH(QString, told);
        using namespace OwnerPayFixture;
        Fixture f;
        RelayedBook relayed;
        TestBook& book = relayed.book;
        const QUrl admin(relayed.through());
        QString sent;
        {
            GnuCashBook gnucash(admin.toString());
            sent = gnucash.addCheck(ownerCheck(QStringLiteral("Quillory owner check 1"), QStringLiteral("04/15/2024"), {40000, 20000}));
            gnucash.close();
        }
        // A check whose write was cut off before the office was told: never confirmed, in the
        // table or on the record, and short of its bank line.
        book.change(QStringLiteral("UPDATE quillory_records SET state = 'sent' WHERE guid = '%1'").arg(sent));
        book.change(QStringLiteral("DELETE FROM slots WHERE name = 'quillory-confirmed' AND obj_guid = '%1'").arg(sent));
        book.change(QStringLiteral("DELETE FROM splits WHERE tx_guid = '%1' AND action = 'Check'").arg(sent));
        const auto checkRows = [&] {
            return book.read(QStringLiteral("SELECT 'row', COUNT(*) FROM transactions WHERE guid = '%1'").arg(sent)).value(0).second;
        };
        const Office o = office(f, 1, 0);

        QUrl through(admin);
        if (refusal == QLatin1String("rights")) {
            book.change(QStringLiteral("CREATE ROLE clerk LOGIN"));
            book.change(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO clerk"));
            // (GnuCash writes its lock of the book at every opening, and takes it out at the end.)
            book.change(QStringLiteral("GRANT INSERT, DELETE ON gnclock TO clerk"));
            through.setUserName(QStringLiteral("clerk"));
        } else if (refusal == QLatin1String("create")) {
            // (A book the link never opened yet, or one that came without the link's table.)
            book.change(QStringLiteral("DROP TABLE quillory_records"));
            book.change(QStringLiteral("CREATE ROLE clerk LOGIN"));
            book.change(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO clerk"));
            book.change(QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO clerk"));
            book.change(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
            through.setUserName(QStringLiteral("clerk"));
        } else if (refusal == QLatin1String("trigger")) {
            book.change(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
                                       "'%1' USING ERRCODE = '%2'; END $$").arg(said, sqlstate));
            book.change(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON transactions FOR EACH STATEMENT EXECUTE FUNCTION refuse()"));
        } else {
            relayed.relay.arm("writer 1");
        }
        auto gnucash = std::make_shared<GnuCashBook>(through.toString());
        Books::setCurrent(gnucash);
        const QList<std::pair<qint64, QString>> refused = runList(f, LinkTab::NewInvoices);
        gnucash->close();
        if (refusal == QLatin1String("drop"))
            QVERIFY2(!relayed.relay.fell().isEmpty(), "the drop did not fall");
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().second,
                 QStringLiteral("Error %1: ").arg(int(ErrBookUnavailable))
                     + QString(told).replace(QLatin1String("%1"), QStringLiteral("%1:%2").arg(through.host()).arg(through.port())));
        QCOMPARE(DbValue::toText(f.db().scalar(QStringLiteral("SELECT QBID FROM Invoice WHERE ID = ?"), {o.invoices.first().ID})), QString());
        QCOMPARE(checkRows(), 1);

        if (refusal == QLatin1String("trigger"))
            book.change(QStringLiteral("DROP TRIGGER refuse ON transactions"));
        gnucash = std::make_shared<GnuCashBook>(admin.toString());
        Books::setCurrent(gnucash);
        for (const auto& [id, result] : runList(f, LinkTab::NewInvoices))
            QVERIFY2(readsSuccessful(result), qPrintable(result));
        gnucash->close();
        Books::setCurrent(nullptr);
        QCOMPARE(checkRows(), 0);
        QCOMPARE(book.amiss(), QStringList());
    }

    // Another connection holds the book's values (slots) FOR UPDATE, as a GnuCash stopped half
    // way does, while "Send New Invoices" opens the book: GnuCash's own connection waits for them no longer
    // than the bridge's (about 10 seconds), the row says so by that cause and nothing is stored;
    // once they are let go, the next run sends the invoice once and the book is whole.
    void gnucashWaitsForHeldRowsAsLongAsTheBridge()
    {
        using namespace OwnerPayFixture;
        Fixture f;
        PrivateServer pg;
        TestBook book(QFINDTESTDATA("make_link_book.py"), pg.url());
        const Office o = office(f, 3, 0);
        auto gnucash = std::make_shared<GnuCashBook>(book.uri());
        Books::setCurrent(gnucash);
        // The customer's first invoice sent: posting the next one writes the customer's values
        // again, which the other connection then holds.
        LinkControls c;
        const RecordOutcome first = runRecord(runKind(LinkTab::NewInvoices), RowKeys{o.invoices.first().ID, {}, {}}, c,
                                              runOf(LinkTab::NewInvoices));
        QVERIFY(first.result && readsSuccessful(*first.result));
        book.hold(QStringLiteral("SELECT id FROM slots FOR UPDATE"));
        const QList<std::pair<qint64, QString>> held = runList(f, LinkTab::NewInvoices);
        book.release();
        QVERIFY(!held.isEmpty());
        QVERIFY2(held.first().second.startsWith(QStringLiteral("Error %1: The accounting book's database kept Quillory waiting more "
                                                              "than 10 seconds").arg(int(ErrBookUnavailable))),
                 qPrintable(held.first().second));
        QCOMPARE(DbValue::toText(f.db().scalar(QStringLiteral("SELECT QBID FROM Invoice WHERE ID = ?"), {held.first().first})), QString());
        for (const auto& [id, result] : runList(f, LinkTab::NewInvoices))
            QVERIFY2(readsSuccessful(result), qPrintable(result));
        Books::setCurrent(nullptr);
        gnucash->close();
        QCOMPARE(book.amiss(), QStringList());
        bookEqualsOffice(f, book.uri(), "after the held rows");
    }

    // A write of GnuCash's own that the book's server refuses is told in the server's own words
    // (GnuCash's log gives no code for it), not as a lost connection, and nothing of the check
    // stays in the book.
    void gnucashsWriteRefused()
    {
        PrivateServer pg;
        TestBook book(QFINDTESTDATA("make_link_book.py"), pg.url());
        book.change(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
                                   "'Buchungsperiode 2024 gesperrt'; END $$"));
        book.change(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON transactions FOR EACH STATEMENT EXECUTE FUNCTION refuse()"));
        GnuCashBook gnucash(book.uri());
        try {
            gnucash.addCheck(ownerCheck(QStringLiteral("Quillory owner check 1"), QStringLiteral("04/15/2024"), {40000}));
            QFAIL("the check was answered whole");
        } catch (const LinkError& e) {
            QCOMPARE(e.number(), int(ErrBookUnavailable));
            const QUrl server(book.uri());
            QCOMPARE(e.description(), QStringLiteral("The accounting book's server %1:%2 refused a change that GnuCash wrote: "
                                                     "\"Buchungsperiode 2024 gesperrt\". The book did not keep this change whole, "
                                                     "and the next run makes it again.").arg(server.host()).arg(server.port()));
        }
        gnucash.close();
        QCOMPARE(bookState(book.uri()).value(QStringLiteral("checks")).toInt(), 0);
        QCOMPARE(book.amiss(), QStringList());
    }

    // The connection drops at the statement that takes a lot's values out before GnuCash writes
    // them again (a payment into an invoice's lot): GnuCash connects again and writes the new
    // values beside the old ones. The next opening takes the second copies out and says so; the
    // payment, whole, is found by its key, and the invoice keeps its lot.
    void droppedWhileALotsValuesAreWritten()
    {
        RelayedBook relayed;
        TestBook& book = relayed.book;
        DropRelay& relay = relayed.relay;
        auto gnucash = std::make_shared<GnuCashBook>(relayed.through());
        const InvoiceRecord r = coachInvoice(QStringLiteral("5"), 1);
        const QString inv = gnucash->addInvoice(RecordKind::Invoice, r);
        const QString lot = book.read(QStringLiteral("SELECT post_lot, 0 FROM invoices WHERE id = '%1'").arg(inv)).value(0).first;
        PaymentRecord p;
        p.CustomerName = r.CustomerName;
        p.TransactionDate = QStringLiteral("04/10/2024");
        p.Amount = 10000;
        p.Memo = QStringLiteral("Quillory payment 1");
        p.AppliedTo << PaymentApplication{inv, 10000};
        relay.arm("match DELETE FROM slots WHERE obj_guid = '" + lot.toLatin1() + "'");
        int error = 0;
        try {
            gnucash->addPayment(p);
        } catch (const LinkError& e) {
            error = e.number();
        }
        QVERIFY2(!relay.fell().isEmpty(), "the drop did not fall");
        QCOMPARE(error, int(ErrBookUnavailable));
        const QString doubled = QStringLiteral("SELECT name, COUNT(*) FROM slots GROUP BY obj_guid, name HAVING COUNT(*) > 1");
        QVERIFY2(!book.read(doubled).isEmpty(), "the drop left no value twice");
        gnucash->close();

        gnucash->takeNotices();
        QCOMPARE(gnucash->findByKey(RecordKind::Payment, p.Memo).size(), 1);
        const QString told = gnucash->takeNotices().join(QLatin1Char('\n'));
        QVERIFY2(told.contains(QStringLiteral("values of lots twice")), qPrintable(told));
        gnucash->close();
        QCOMPARE(book.read(doubled), (QList<std::pair<QString, qint64>>{}));
        QCOMPARE(book.amiss(), QStringList());
        const QJsonObject state = bookState(book.uri());
        QVERIFY(state.value(QStringLiteral("invoices")).toArray().first().toObject().value(QStringLiteral("inItsLot")).toBool());
        QCOMPARE(state.value(QStringLiteral("customers")).toObject().value(QStringLiteral("O'Neil Touring")).toInteger(), 40000);
    }

    // The connection drops at the invoice's first write (its own row): GnuCash connects again
    // and writes its lines and its posting, and only changes the row that is not there. No run
    // would find such an invoice by its key again, and its posting would count on the customer's
    // account beside the invoice sent again: the bridge takes the posting out at once. The add
    // fails; the next one sends the invoice, once.
    void droppedAtAnInvoicesOwnRow()
    {
        RelayedBook relayed;
        TestBook& book = relayed.book;
        auto gnucash = std::make_shared<GnuCashBook>(relayed.through());
        const InvoiceRecord r = coachInvoice(QStringLiteral("5"), 2);
        gnucash->findByKey(RecordKind::Invoice, r.RefNumber);   // (the book opened first)
        relayed.relay.arm("match INSERT INTO invoices");
        try {
            gnucash->addInvoice(RecordKind::Invoice, r);
            QFAIL("the add was answered whole");
        } catch (const LinkError& e) {
            QCOMPARE(e.number(), int(ErrBookUnavailable));
        }
        QVERIFY2(!relayed.relay.fell().isEmpty(), "the drop did not fall");
        const QString told = gnucash->takeNotices().join(QLatin1Char('\n'));
        QVERIFY2(told.contains(QStringLiteral("lost the invoice 000001 of the request (a write was cut off) but kept its posting")),
                 qPrintable(told));
        gnucash->close();
        QCOMPARE(bookState(book.uri()).value(QStringLiteral("receivable")).toInteger(), 0);
        QCOMPARE(book.amiss(), QStringList());

        QCOMPARE(gnucash->findByKey(RecordKind::Invoice, r.RefNumber), QStringList());
        const QString sent = gnucash->addInvoice(RecordKind::Invoice, r);
        gnucash->close();
        const QJsonObject state = bookState(book.uri());
        QCOMPARE(state.value(QStringLiteral("invoices")).toArray().size(), 1);
        QCOMPARE(state.value(QStringLiteral("invoices")).toArray().first().toObject().value(QStringLiteral("id")).toString(), sent);
        QCOMPARE(state.value(QStringLiteral("receivable")).toInteger(), 100000);
        QCOMPARE(book.amiss(), QStringList());
    }

    // A book on a server that cannot be opened is told in the office's words, with what to do,
    // by the server's code for its answer, not by its words (which may be of another language):
    // a server that does not answer, a database name misspelt, a login that the server refuses
    // from this machine, a user that may read the book but not write GnuCash's lock of it. A
    // book made by a newer GnuCash is told as GnuCash found it, before the server is asked. No
    // number of GnuCash's.
    void serverBookThatCannotBeOpened()
    {
        PrivateServer pg;
        TestBook book(QFINDTESTDATA("make_link_book.py"), pg.url());
        const QUrl office(book.uri());
        QUrl misspelt(office);
        misspelt.setPath(QStringLiteral("/no_such_book"));
        QUrl down(misspelt);
        down.setPort(PrivateServer::freePort());
        QUrl shutOut(office);
        shutOut.setUserName(QStringLiteral("visitor"));
        QUrl reader(office);
        reader.setUserName(QStringLiteral("reader"));
        book.change(QStringLiteral("CREATE ROLE visitor LOGIN"));
        book.change(QStringLiteral("CREATE ROLE reader LOGIN"));
        book.change(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO reader"));
        // (Too new for every user: GnuCash reads the book's version only after it wrote its lock,
        // and a server that refuses first is told as before.)
        book.change(QStringLiteral("UPDATE versions SET table_version = 99999999 WHERE table_name = 'Gnucash-Resave'"));
        pg.refuseLogins(QStringLiteral("visitor"));
        const QString where = QStringLiteral("%1:%2").arg(misspelt.host());
        const QString server = where.arg(office.port());
        const QList<std::pair<QUrl, QString>> cases{
            {misspelt, QStringLiteral("The accounting book's database no_such_book does not exist on the server %1. Check the book's "
                                      "address in the link's settings; the next run sends the rest.").arg(server)},
            {down, QStringLiteral("The accounting book's server %1 cannot be reached. Check that the server runs and that this "
                                  "machine reaches it; the next run sends the rest.").arg(where.arg(down.port()))},
            {shutOut, QStringLiteral("The accounting book's server %1 refused Quillory's login: it does not let the user \"visitor\" "
                                     "log in to the database %2 from this machine. Check the user of the book's address in the "
                                     "link's settings, and whom the server lets in from where; the next run sends the rest.")
                          .arg(server, office.path().mid(1))},
            {reader, QStringLiteral("The accounting book's server %1 does not let the user \"reader\" read and change all of the "
                                    "book's tables, as the link needs. Give that user those rights in the book's database, or set "
                                    "another user in the book's address in the link's settings; the next run sends the rest.")
                         .arg(server)},
            {office, QStringLiteral("The accounting book on its database server was made by a newer GnuCash than this machine's.")}};
        for (const auto& [uri, said] : cases) {
            GnuCashBook gnucash(uri.toString());
            try {
                gnucash.findByKey(RecordKind::Check, QStringLiteral("-"));
                QFAIL("the book opened");
            } catch (const LinkError& e) {
                QCOMPARE(e.number(), int(ErrBookUnavailable));
                QCOMPARE(e.description(), said);
            }
        }
    }

    // The connection drops at the opening's read of the books table: GnuCash takes the failed read
    // for a book without rows and writes a new book beside the office's. The database still holds
    // the one book, and the next runs all answer "Successful". A second, empty book left by an
    // earlier version is taken out at the next opening, and the run's row says so.
    void droppedAtTheOpeningsRead()
    {
        using namespace OwnerPayFixture;
        Fixture f;
        PrivateServer pg;
        TestBook book(QFINDTESTDATA("make_link_book.py"), pg.url());
        DropRelay relay(QUrl(pg.url()), 0, 1);
        QUrl through(book.uri());
        through.setPort(relay.port());
        const Office o = office(f, 4, 0);
        auto gnucash = std::make_shared<GnuCashBook>(through.toString());
        Books::setCurrent(gnucash);
        relay.arm("match FROM books");
        const QList<std::pair<qint64, QString>> first = runList(f, LinkTab::NewInvoices);
        const QByteArray at = relay.fell();
        QVERIFY2(!at.isEmpty(), "the drop did not fall");
        qInfo("dropped at: %s; the run: %s", at.constData(), qPrintable(first.value(0).second));
        QVERIFY(!first.isEmpty());
        QCOMPARE(book.read(QStringLiteral("SELECT 'books', COUNT(*) FROM books")).value(0).second, 1);
        // The next runs, each with a bridge of its own.
        for (int round = 0; round < 3; ++round) {
            gnucash->close();
            for (const auto& [id, result] : runList(f, LinkTab::NewInvoices))
                QVERIFY2(readsSuccessful(result), qPrintable(result));
            for (const auto& [id, result] : runList(f, LinkTab::UpdateInvoices))
                QVERIFY2(readsSuccessful(result), qPrintable(result));
        }
        QVERIFY(listed(f, QStringLiteral("Invoice"), QStringLiteral("QBID = '' OR QBID IS NULL")).isEmpty());
        gnucash->close();
        QCOMPARE(book.amiss(), QStringList());
        bookEqualsOffice(f, book.uri(), "sent");

        book.addEmptyBook();
        gnucash->takeNotices();
        QCOMPARE(gnucash->findByKey(RecordKind::Invoice, QString::number(o.invoices.first().ID)).size(), 1);
        const QStringList notices = gnucash->takeNotices();
        QVERIFY2(notices.join(QLatin1Char('\n')).contains(QStringLiteral("a second, empty book")), qPrintable(notices.join(QLatin1Char('|'))));
        gnucash->close();
        QCOMPARE(book.amiss(), QStringList());
        Books::setCurrent(nullptr);
    }
};

QTEST_MAIN(tst_linkrefused)
#include "tst_linkrefused.moc"
