#include "core/Database.h"
#include "core/DateLimits.h"
#include "core/DbValue.h"
#include "core/FileLocks.h"
#include "core/LockWait.h"
#include "core/TextFolding.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <libpq-fe.h>
#include <map>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Table and column names are always the program's own; refuse anything else outright.
void checkName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^(\"User\"|\\[User\\]|[A-Za-z_][A-Za-z0-9_]*)$"));
    if (!re.match(name).hasMatch())
        throw DbError(QStringLiteral("Invalid table or column name: %1").arg(name));
}

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace

Database::Database(Engine engine, QString name, QString location)
    : m_engine(engine), m_name(std::move(name)), m_location(std::move(location))
{
}

Database::~Database()
{
    close();
}

namespace {

// The connection keeps its locks on the file whatever else of the program opens and closes it
// (a file dialog listing its folder): taken before any SQLite file of the process is opened.
[[maybe_unused]] const bool lockedByConnection = FileLocks::installOnSqlite();

// Opens a SQLite file that exists, or a new one in a folder that exists: a missing folder is
// most often a typing error or a share that is not mounted, and an empty database made there
// would greet the office with the first-administrator window.
void checkSqlitePath(const QString& path, const QString& where)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists() || !folder.isDir())
        throw DbError(QStringLiteral("Quillory could not open the database file %1: its folder %2 does not exist.")
                          .arg(where, QDir::toNativeSeparators(folder.absoluteFilePath())));
    if (file.exists() && file.isDir())
        throw DbError(QStringLiteral("Quillory could not open the database file %1: it is a folder, not a database file.")
                          .arg(where));
    if (file.exists() && !file.isWritable())
        throw DbError(QStringLiteral("Quillory could not open the database file %1: the file is read-only.").arg(where));
    if (!folder.isWritable())
        throw DbError(QStringLiteral("Quillory could not open the database file %1: its folder is read-only.").arg(where));
}

} // namespace

namespace {

std::atomic<int> answerWaitMs{Database::DefaultAnswerWait};

// Ends the exchanges that wait too long for the server: each one is armed with its connection's
// socket and a deadline, and a socket whose deadline passes is shut, which ends the client
// library's wait for the answer at once (as a connection the server closed). One thread for the
// program; the user-interface thread only arms and disarms.
class AnswerWatch
{
public:
    static AnswerWatch& instance()
    {
        // Never destroyed: its thread waits to the end of the program.
        static AnswerWatch* watch = new AnswerWatch;
        return *watch;
    }

    quint64 arm(int socket, int milliseconds)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        const quint64 ticket = ++m_next;
        m_armed.emplace(ticket, Armed{socket, Clock::now() + std::chrono::milliseconds(milliseconds), false});
        m_wake.notify_one();
        return ticket;
    }

    // Whether the deadline passed (and the socket was shut) before this.
    bool disarm(quint64 ticket)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        const auto it = m_armed.find(ticket);
        if (it == m_armed.end())
            return false;
        const bool fired = it->second.fired;
        m_armed.erase(it);
        return fired;
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Armed {
        int socket;
        Clock::time_point deadline;
        bool fired;
    };

    AnswerWatch() { std::thread([this] { watch(); }).detach(); }

    void watch()
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        for (;;) {
            auto next = Clock::time_point::max();
            const auto now = Clock::now();
            for (auto& [ticket, armed] : m_armed) {
                if (armed.fired)
                    continue;
                if (armed.deadline <= now) {
                    // The socket stays open (its connection closes it); only its traffic ends.
                    ::shutdown(armed.socket, SHUT_RDWR);
                    armed.fired = true;
                } else {
                    next = std::min(next, armed.deadline);
                }
            }
            if (next == Clock::time_point::max())
                m_wake.wait(hold);
            else
                m_wake.wait_until(hold, next);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<quint64, Armed> m_armed;
    quint64 m_next = 0;
};

PGconn* pgConnection(const QSqlDatabase& handle)
{
    const QVariant native = handle.driver() ? handle.driver()->handle() : QVariant();
    // Named after the client library's own structure, "pg_conn*", by the driver.
    if (qstrcmp(native.typeName(), "pg_conn*") != 0 && qstrcmp(native.typeName(), "PGconn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(native.constData());
}

} // namespace

int Database::answerWait()
{
    return answerWaitMs.load();
}

void Database::setAnswerWait(int milliseconds)
{
    answerWaitMs.store(std::max(1, milliseconds));
}

template <class Send>
bool Database::answered(Send send)
{
    // The socket as it is now: the client library lets go of it when the connection fails.
    const int socket = m_pgConnection ? PQsocket(static_cast<PGconn*>(m_pgConnection)) : -1;
    if (socket < 0)
        return send();
    const quint64 ticket = AnswerWatch::instance().arm(socket, answerWait());
    const bool ok = send();
    if (AnswerWatch::instance().disarm(ticket)) {
        m_unanswered = true;
        return false;
    }
    return ok;
}

QString Database::noAnswerText(const QString& location)
{
    return QStringLiteral("The database %1 did not answer within %2 seconds, so the last command was not completed. "
                          "Check that the server is running and try again: the next command connects again.")
        .arg(location)
        .arg((answerWait() + 999) / 1000);
}

QString Database::storedAfterAllText(const QString& location, const QString& what)
{
    if (!what.isEmpty())
        return QStringLiteral("The last save, which the database %1 did not answer in time, was stored after all: %2. "
                              "Open the record again before you change it.")
            .arg(location, what);
    return QStringLiteral("The last save, which the database %1 did not answer in time, was stored after all. "
                          "Open the record again before you change it.")
        .arg(location);
}

QString Database::stillUnsettledText(const QString& location)
{
    return QStringLiteral("The database %1 has not yet settled the last save, which it did not answer in time. "
                          "Try again in a moment.")
        .arg(location);
}

QString Database::unsettledSaveText(const QString& location)
{
    return QStringLiteral("The database %1 did not answer the save within %2 seconds, and whether it was stored "
                          "cannot be told yet. Check that the server is running and try again: the next command "
                          "looks the save up first, and nothing is stored twice.")
        .arg(location)
        .arg((answerWait() + 999) / 1000);
}

QString Database::lostText(const QString& location)
{
    return QStringLiteral("The connection to the database %1 was lost. The last command was not completed; "
                          "check that the server is running and try again: the next command connects again.")
        .arg(location);
}

namespace {

// A list of 50,000 rows is built from some million small blocks, freed when the list is filled
// again. By default the C library hands freed memory at the top of the heap back to the system
// and maps each block of over 128 KB on its own, so every Refresh faults its memory in page by
// page anew (on a virtual desktop a third of a Refresh or more). Here up to 128 MB of freed heap
// is kept for the next list, and blocks under 32 MB come from the heap.
void keepFreedMemory()
{
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

} // namespace

std::unique_ptr<Database> Database::connect(const QString& connectionString,
                                            const QString& connectionName)
{
    const QString name = connectionName.isEmpty()
        ? QStringLiteral("quillory-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
        : connectionName;
    const QString cs = connectionString.trimmed();
    // Before the first row is read, on the thread that starts the program.
    static const bool zoneRead = (DbValue::readLocalZoneOnce(), keepFreedMemory(), true);
    Q_UNUSED(zoneRead);

    std::unique_ptr<Database> db;
    QString failedOpen;   // the start of a message on a failure to open
    if (cs.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        const QString path = cs.mid(7);
        if (path.isEmpty())
            throw DbError(QStringLiteral("The connection string names no database file."));
        const QString where = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
        checkSqlitePath(path, where);
        FileLocks::installOnSqlite();
        QSqlDatabase handle = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        handle.setDatabaseName(path);
        // Another user's write holds the file: wait for it as long as for any other machine's lock.
        handle.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(LockWait::Milliseconds));
        db.reset(new Database(Engine::SQLite, name, where));
        failedOpen = QStringLiteral("Quillory could not open the database file %1").arg(where);
    } else if (cs.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
               || cs.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        const QUrl url(cs);
        if (!url.isValid())
            throw DbError(QStringLiteral("The connection string is not a valid address."));
        QSqlDatabase handle = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        const QString host = url.host().isEmpty() ? QStringLiteral("localhost") : url.host();
        const int port = url.port(5432);
        handle.setHostName(host);
        handle.setPort(port);
        handle.setUserName(url.userName(QUrl::FullyDecoded));
        // A password given in the address is used but never shown; otherwise libpq reads
        // ~/.pgpass or PGPASSWORD.
        if (!url.password().isEmpty())
            handle.setPassword(url.password(QUrl::FullyDecoded));
        QString dbName = url.path(QUrl::FullyDecoded);
        if (dbName.startsWith(QLatin1Char('/')))
            dbName.remove(0, 1);
        if (dbName.isEmpty())
            dbName = QStringLiteral("quillory");
        handle.setDatabaseName(dbName);
        // No JIT compiling: the office's statements are short, and the server compiles anew on
        // every run of a statement whose estimate crosses its threshold (the status-bar figures
        // of a large office took 100 ms of compiling for 3 ms of work).
        // A connection whose network is gone is noticed within about a minute, idle (keepalives)
        // or sending (the user timeout), rather than when the system gives up hours later.
        QStringList options{QStringLiteral("connect_timeout=10"), QStringLiteral("options='-c jit=off'"),
                            QStringLiteral("keepalives=1"), QStringLiteral("keepalives_idle=30"),
                            QStringLiteral("keepalives_interval=10"), QStringLiteral("keepalives_count=3"),
                            QStringLiteral("tcp_user_timeout=%1").arg(std::min(60000, DefaultAnswerWait))};
        const QUrlQuery query(url);
        for (const auto& item : query.queryItems(QUrl::FullyDecoded)) {
            static const QStringList allowed{QStringLiteral("sslmode"), QStringLiteral("application_name"),
                                             QStringLiteral("sslrootcert"), QStringLiteral("sslcert"),
                                             QStringLiteral("sslkey")};
            if (allowed.contains(item.first) && !item.second.contains(QLatin1Char(';')))
                options << item.first + QLatin1Char('=') + item.second;
        }
        handle.setConnectOptions(options.join(QLatin1Char(';')));
        const QString where = QStringLiteral("%1 on the server %2, port %3").arg(dbName, host).arg(port);
        db.reset(new Database(Engine::PostgreSQL, name, where));
        failedOpen = QStringLiteral("Quillory could not connect to the database %1").arg(where);
    } else {
        throw DbError(QStringLiteral(
            "The connection string must be sqlite:PATH or a postgresql:// address."));
    }

    auto refuse = [&](QString text) {
        text = text.trimmed();
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        db.reset();
        QSqlDatabase::removeDatabase(name);
        throw DbError(failedOpen + QStringLiteral(": ") + text + QLatin1Char('.'));
    };
    {
        QSqlDatabase handle = db->handle();
        if (!handle.open()) {
            const QString text = handle.lastError().text();
            handle = QSqlDatabase();
            refuse(text);
        }
    }
    try {
        // SQLite opens any file lazily: the first statements find a file that is no database.
        db->prepareSession();
    } catch (const DbError& error) {
        refuse(error.text());
    }
    db->m_statements = 0;
    return db;
}

void Database::prepareSession()
{
    // Its own statements reconnect and settle nothing: a failure among them leaves the session
    // to be made again by the next command.
    const bool wasSettingUp = std::exchange(m_settingUp, true);
    const auto restore = qScopeGuard([&] { m_settingUp = wasSettingUp; });
    if (m_engine == Engine::SQLite) {
        // Names compare and match without case for every letter, as on the server; before any
        // statement, as SQLite changes no collation while one is prepared.
        const QVariant native = handle().driver()->handle();
        if (qstrcmp(native.typeName(), "sqlite3*") != 0
            || !TextFolding::installOnSqlite(*static_cast<void* const*>(native.constData())))
            throw DbError(QStringLiteral("Quillory could not set up the comparison of names on the database file."));
        // Turning a new file to WAL needs the file to itself, and SQLite does not always wait
        // for that: a second machine starting on the new file while the first creates the tables
        // tries again here, and all tries together wait as long as a save waits for another's
        // write (each try may itself wait that long for a write that holds the file).
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            try {
                exec(QStringLiteral("PRAGMA journal_mode=WAL"));
                break;
            } catch (const DbError& error) {
                if (waited.elapsed() >= LockWait::Milliseconds || error.text() != LockWait::BusyText)
                    throw;
                QThread::msleep(100);
            }
        }
        exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // An office database of a few hundred megabytes: 64 MB of page cache (SQLite's own is
        // 2 MB, which a board of five months already overruns) and the file mapped up to 256 MB,
        // so that pages read once are read again from memory.
        exec(QStringLiteral("PRAGMA cache_size=-65536"));
        exec(QStringLiteral("PRAGMA mmap_size=268435456"));
        exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    } else {
        // Every exchange on the connection waits for the server's answer at most answerWait().
        PGconn* connection = pgConnection(handle());
        m_pgConnection = connection;
        m_backendPid = connection ? PQbackendPID(connection) : 0;
        exec(QStringLiteral("SET client_min_messages TO WARNING"));
        // The office's statements are short: compiling one (the server's JIT, which a large
        // table's cost estimate can set off) costs far more than it saves.
        exec(QStringLiteral("SET jit TO off"));
        // A statement that waits for a lock (a row that another machine changes inside its
        // transaction, a named lock) waits as long as on the embedded database, then ends with
        // an error: a machine that stopped in the middle of a save keeps its locks until the
        // server notices, hours later. Only lock waits are bounded, never a statement's own work
        // (a long report).
        exec(QStringLiteral("SET lock_timeout TO %1").arg(LockWait::Milliseconds));
    }
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

void Database::close()
{
    m_cache.clear();
    m_pgConnection = nullptr;
    if (m_name.isEmpty() || !QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase h = handle();
        if (h.isOpen())
            h.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

namespace {

// Whether a statement ended because another connection held a lock beyond the wait: the server's
// lock timeout (lock_not_available), or SQLite's busy timeout on the file's write lock.
bool waitedTooLong(Database::Engine engine, const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    if (engine == Database::Engine::PostgreSQL)
        return code == QLatin1String("55P03");
    bool number = false;
    const int result = code.toInt(&number);
    constexpr int sqliteBusy = 5;   // also in an extended code's low byte
    return (number && (result & 0xff) == sqliteBusy)
        || error.databaseText().contains(QLatin1String("database is locked"), Qt::CaseInsensitive);
}

} // namespace

void Database::fail(const QSqlError& error, const QString& sql)
{
    // Said in the office's words, not the engine's; the caller's transaction rolls back.
    if (m_unanswered)
        failLost(sql);
    if (waitedTooLong(m_engine, error))
        throw DbError(LockWait::BusyText, sql);
    if (connectionLost())
        failLost(sql);
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    throw DbError(text, sql);
}

bool Database::connectionLost()
{
    if (m_engine != Engine::PostgreSQL)
        return false;
    if (m_lost)
        return true;
    // The server answers a probe, even with an error of its own (an aborted transaction), while
    // the connection holds; a failure without the server's error code is the client's own.
    QSqlQuery probe(handle());
    if (answered([&] { return probe.exec(QStringLiteral("SELECT 1")); }))
        return false;
    return m_unanswered || probe.lastError().nativeErrorCode().isEmpty();
}

void Database::failLost(const QString& sql)
{
    // The prepared statements died with the server's session; the transaction, if any, is gone.
    if (m_unanswered) {
        giveUpSilentConnection();
        throw DbError(noAnswerText(m_location), sql);
    }
    m_lost = true;
    m_cache.clear();
    if (m_depth > 0)
        m_rollbackOnly = true;
    throw DbError(lostText(m_location), sql);
}

bool Database::giveUpSilentConnection()
{
    m_unanswered = false;
    m_lost = true;
    m_cache.clear();
    if (m_depth > 0)
        m_rollbackOnly = true;
    // The server's session may still hold the command (a paused server, a network that comes
    // back): a new connection ends it before anything else, at once where it can (outside a
    // transaction: after a COMMIT, or a statement of its own), else with the next command.
    if (m_backendPid != 0 && !m_silentPids.contains(m_backendPid))
        m_silentPids << m_backendPid;
    m_backendPid = 0;
    if (m_depth > 0 || m_settingUp)
        return false;
    try {
        reopen();
        return settleSilentSession();
    } catch (const DbError&) {
        return false;   // settled by the next command
    }
}

void Database::reconnectIfLost()
{
    if (m_settingUp)
        return;
    if (!m_lost && ((m_silentPids.isEmpty() && m_silentCommit == 0) || m_depth > 0))
        return;
    // Inside a transaction that the lost connection ended, every statement fails until it ends.
    if (m_lost && m_depth > 0)
        throw DbError(lostText(m_location));
    if (m_lost)
        reopen();
    if (settleSilentSession())
        throw DbError(storedAfterAllText(m_location, std::exchange(m_storedNames, {}).join(QStringLiteral("; "))));
}

Database::Outcome Database::lookUpLostCommit()
{
    // Settled already (by this lookup, or by a command in between): the same answer.
    if (m_silentCommit == 0)
        return m_lostOutcome;
    if (m_depth > 0)
        return Outcome::Unknown;
    try {
        if (m_lost)
            reopen();
        settleSilentSession();
        m_storedNames.clear();   // told by the caller
        return m_lostOutcome;
    } catch (const DbError&) {
        return Outcome::Unknown;
    }
}

void Database::finishLostSave(const DbError& error, const QString& what, std::function<void()> finish, bool lookUp)
{
    Outcome outcome = m_lostOutcome;
    if (m_silentCommit != 0) {
        // Run by the lookup that finds it stored, this one's or the next command's.
        m_finishes.append({what, std::move(finish)});
        outcome = lookUp ? lookUpLostCommit() : Outcome::Unknown;
    } else if (outcome == Outcome::Stored && finish) {
        finish();   // settled before this was asked
    }
    switch (outcome) {
    case Outcome::Stored: return;
    case Outcome::NotStored: throw DbError(m_lostText, error.statement());
    case Outcome::Unknown: break;
    }
    throw error;
}

qint64 Database::lostSaveNewId(const QString& table) const
{
    return m_lostIds.value(table.toLower());
}

void Database::reopen()
{
    m_cache.clear();
    m_lost = true;
    QSqlDatabase h = handle();
    h.close();
    m_pgConnection = nullptr;
    m_backendPid = 0;
    if (!h.open())
        throw DbError(lostText(m_location));
    m_lost = false;
    try {
        prepareSession();
    } catch (...) {
        // Made again, whole, by the next command.
        m_lost = true;
        m_cache.clear();
        throw;
    }
}

bool Database::settleSilentSession()
{
    if (m_silentPids.isEmpty() && m_silentCommit == 0)
        return false;
    const bool wasSettingUp = std::exchange(m_settingUp, true);
    const auto restore = qScopeGuard([&] { m_settingUp = wasSettingUp; });
    // Ended on the server, so that a session that went on later (a paused server, a network
    // that came back) cannot store what its command was told was not stored. A session that
    // already ended needs nothing; one of another role is left (its owner cannot end it). Each
    // is forgotten once ended: a failure here keeps the rest for the next command.
    while (!m_silentPids.isEmpty()) {
        scalar(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid = ? AND usename = current_user"),
               {m_silentPids.first()});
        m_silentPids.removeFirst();
    }
    const qint64 number = m_silentCommit;
    if (number == 0)
        return false;
    // A COMMIT that was sent and never answered: the transaction is settled once the old
    // session is gone (it ends at once unless its server process is itself stopped).
    QElapsedTimer waited;
    waited.start();
    QString status;
    for (;;) {
        status = DbValue::toText(scalar(QStringLiteral("SELECT txid_status(?)"), {number}));
        if (status != QLatin1String("in progress") || waited.elapsed() >= LockWait::Milliseconds)
            break;
        QThread::msleep(50);
    }
    // Still in progress: asked again by the next command; nothing is sent until it is settled.
    if (status == QLatin1String("in progress"))
        throw DbError(stillUnsettledText(m_location));
    m_silentCommit = 0;
    const bool stored = status == QLatin1String("committed");
    m_lostOutcome = stored ? Outcome::Stored : Outcome::NotStored;
    // The save is finished as if it had been answered: what it does beyond its rows now, and
    // named in what the caller says.
    const QList<Finish> finishes = std::exchange(m_finishes, {});
    m_storedNames.clear();
    if (stored) {
        for (const Finish& f : finishes) {
            if (!f.what.isEmpty())
                m_storedNames << f.what;
            if (f.run)
                f.run();
        }
    }
    return stored;
}

void Database::checkValues(const QVariantList& args, const QString& sql)
{
    // PostgreSQL cannot store a NUL in a text, and SQLite would cut the text at it when read.
    for (const QVariant& value : args) {
        if (value.typeId() == QMetaType::QString && value.toString().contains(QChar(0)))
            throw DbError(NulText, sql);
    }
}

// PostgreSQL's driver reads a forward-only result row by row from the connection, and drops the
// rest of it as soon as another statement runs there: a loop that reads its rows while it runs
// others would silently lose rows. There a result is read whole when its statement runs; SQLite
// steps each statement on its own and reads row by row.
bool Database::readsRowByRow() const
{
    return !isPostgres();
}

bool Database::needsOwnTransaction(const QString& sql) const
{
    // On the server only: the embedded database answers every statement or fails it. Scratch
    // rows ("tmp...", the connection's own) die with their session anyway.
    if (m_depth > 0 || m_engine != Engine::PostgreSQL || m_settingUp)
        return false;
    const QStringView text = QStringView(sql).trimmed();
    if (text.isEmpty() || !QStringLiteral("IUDiud").contains(text.front()))
        return false;
    static const QRegularExpression writes(QStringLiteral("^\\s*(?:INSERT\\s+INTO|UPDATE|DELETE\\s+FROM)\\s+\"?(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = writes.match(sql);
    return m.hasMatch() && !m.capturedView(1).startsWith(QLatin1String("tmp"), Qt::CaseInsensitive);
}

// A statement that changes rows outside a transaction runs in one of its own, its result read
// before the COMMIT: a COMMIT whose answer is lost is looked up, and stored after all, the
// statement's result stands.
template <class Send>
auto Database::alone(const QString& sql, Send send)
{
    if (!needsOwnTransaction(sql))
        return send();
    Transaction tx(*this);
    auto result = send();
    tx.commit();
    return result;
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& args)
{
    if (needsOwnTransaction(sql))
        return alone(sql, [&] { return exec(sql, args); });
    if (!args.isEmpty()) {
        // The kept statement of this text, as the helpers use it, unless a caller is still
        // reading its rows (a loop that runs the same text again inside): that caller keeps
        // its rows and this call gets a statement of its own.
        const auto kept = m_cache.constFind(sql);
        const bool inUse = kept != m_cache.constEnd() && kept->isActive() && kept->isSelect()
                           && kept->at() != QSql::AfterLastRow;
        if (!inUse)
            return run(sql, args);
    }
    reconnectIfLost();
    checkValues(args, sql);
    if (m_observer)
        m_observer(sql, args);
    QSqlQuery query(handle());
    query.setForwardOnly(readsRowByRow());
    ++m_statements;
    if (args.isEmpty()) {
        if (!answered([&] { return query.exec(sql); }))
            fail(query.lastError(), sql);
        return query;
    }
    if (!answered([&] { return query.prepare(sql); }))
        fail(query.lastError(), sql);
    for (const QVariant& value : args)
        query.addBindValue(DbValue::toDb(value));
    if (!answered([&] { return query.exec(); }))
        fail(query.lastError(), sql);
    return query;
}

QSqlQuery& Database::run(const QString& sql, const QVariantList& args)
{
    reconnectIfLost();
    checkValues(args, sql);
    if (m_observer)
        m_observer(sql, args);
    // Statement texts are the program's own, but some are built for a number of values: keep
    // the cache from growing without end.
    constexpr qsizetype maxCached = 500;
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        if (m_cache.size() >= maxCached)
            m_cache.clear();
        QSqlQuery query(handle());
        query.setForwardOnly(readsRowByRow());
        if (!answered([&] { return query.prepare(sql); })) {
            const QSqlError error = query.lastError();
            ++m_statements;
            fail(error, sql);
        }
        it = m_cache.insert(sql, query);
    }
    QSqlQuery& query = it.value();
    for (int i = 0; i < args.size(); ++i)
        query.bindValue(i, DbValue::toDb(args.at(i)));
    ++m_statements;
    if (!answered([&] { return query.exec(); })) {
        const QSqlError error = query.lastError();
        query.finish();
        fail(error, sql);
    }
    return query;
}

// The helpers below read what they need and then reset the statement (finish), so that a kept
// statement holds no read lock or open result between uses.
QList<QSqlRecord> Database::rows(const QString& sql, const QVariantList& args)
{
    if (needsOwnTransaction(sql))
        return alone(sql, [&] { return rows(sql, args); });
    QSqlQuery& query = run(sql, args);
    QList<QSqlRecord> result;
    // The fields' names and types are asked of the driver once: the PostgreSQL driver builds
    // them anew on every record(), which costs more than the row's values on a long result.
    QSqlRecord shape;
    while (query.next()) {
        if (result.isEmpty()) {
            shape = query.record();
            result << shape;
            continue;
        }
        QSqlRecord record = shape;
        for (int i = 0; i < record.count(); ++i)
            record.setValue(i, query.value(i));
        result << record;
    }
    query.finish();
    return result;
}

std::optional<QSqlRecord> Database::row(const QString& sql, const QVariantList& args)
{
    if (needsOwnTransaction(sql))
        return alone(sql, [&] { return row(sql, args); });
    QSqlQuery& query = run(sql, args);
    std::optional<QSqlRecord> result;
    if (query.next())
        result = query.record();
    query.finish();
    return result;
}

QVariant Database::scalar(const QString& sql, const QVariantList& args)
{
    if (needsOwnTransaction(sql))
        return alone(sql, [&] { return scalar(sql, args); });
    QSqlQuery& query = run(sql, args);
    QVariant result;
    if (query.next())
        result = query.value(0);
    query.finish();
    return result;
}

int Database::execute(const QString& sql, const QVariantList& args)
{
    if (needsOwnTransaction(sql))
        return alone(sql, [&] { return execute(sql, args); });
    QSqlQuery& query = run(sql, args);
    const int touched = query.numRowsAffected();
    query.finish();
    return touched;
}

qint64 Database::insert(const QString& table, const QStringList& columns, const QVariantList& values)
{
    checkName(table);
    for (const QString& c : columns)
        checkName(c);
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING ID")
                            .arg(table, columns.join(QStringLiteral(", ")), placeholders(columns.size()));
    // A lone insert runs in a transaction of its own, which holds its new ID: a COMMIT whose
    // answer is lost knows the row it stored (lostSaveNewId), as a save's transaction does.
    if (needsOwnTransaction(sql))
        return alone(sql, [&] { return insert(table, columns, values); });
    const QVariant id = scalar(sql, values);
    if (!id.isValid())
        throw DbError(QStringLiteral("The new row's ID was not returned."), sql);
    if (m_depth > 0 && !m_newIds.contains(table.toLower()))
        m_newIds.insert(table.toLower(), id.toLongLong());
    return id.toLongLong();
}

void Database::insertRow(const QString& table, const QStringList& columns, const QVariantList& values)
{
    checkName(table);
    for (const QString& c : columns)
        checkName(c);
    execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), placeholders(columns.size())),
            values);
}

namespace {

// A text as a JSON string: UTF-8, with the quote, the backslash and the control characters
// escaped.
void appendJsonText(QByteArray& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xf];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

// A bound value as JSON carries it to the server's column, written as Qt's JSON writer writes
// it (a whole number as an integer, any other with the fewest digits that read back the same
// double); false when JSON cannot carry it. The values are written straight into the text: a
// document of objects built first cost several times the server's own work for 8,000 rows.
bool appendJsonValue(QByteArray& out, const QVariant& bound)
{
    if (!bound.isValid() || bound.isNull()) {
        out += "null";
        return true;
    }
    switch (bound.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: out += QByteArray::number(bound.toLongLong()); return true;
    case QMetaType::Double: {
        const double v = bound.toDouble();
        if (!std::isfinite(v))
            return false;
        if (std::fabs(v) < 9007199254740992.0) {   // 2^53: every whole number below is exact
            out += std::trunc(v) == v ? QByteArray::number(qint64(v)) : QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
        } else {
            const QByteArray one = QJsonDocument(QJsonArray{QJsonValue(v)}).toJson(QJsonDocument::Compact);
            out += one.mid(1, one.size() - 2);
        }
        return true;
    }
    case QMetaType::QString: {
        // A null text is bound as NULL, an empty one as empty text.
        const QString text = bound.toString();
        if (text.isNull())
            out += "null";
        else
            appendJsonText(out, text);
        return true;
    }
    default: return false;
    }
}

} // namespace

void Database::insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows)
{
    checkName(table);
    for (const QString& c : columns)
        checkName(c);
    if (rows.isEmpty() || columns.isEmpty())
        return;
    const qsizetype width = columns.size();
    for (const QVariantList& row : rows)
        if (row.size() != width)
            throw DbError(QStringLiteral("A row of %1 values does not fit the %2 columns of %3.").arg(row.size()).arg(width).arg(table));
    const QString columnList = columns.join(QStringLiteral(", "));

    if (m_engine == Engine::PostgreSQL) {
        // The rows as one JSON array of objects keyed by the columns' names as the server
        // folds them.
        QList<QByteArray> keys;
        for (qsizetype c = 0; c < width; ++c)
            keys << (c == 0 ? QByteArrayLiteral("{\"") : QByteArrayLiteral(",\"")) + columns.at(c).toLower().toUtf8()
                        + QByteArrayLiteral("\":");
        QByteArray json;
        json.reserve(rows.size() * width * 16 + 2);
        json += '[';
        bool carried = true;
        for (qsizetype r = 0; carried && r < rows.size(); ++r) {
            const QVariantList& row = rows.at(r);
            checkValues(row, table);
            if (r > 0)
                json += ',';
            for (qsizetype c = 0; carried && c < width; ++c) {
                json += keys.at(c);
                carried = appendJsonValue(json, DbValue::toDb(row.at(c)));
            }
            json += '}';
        }
        json += ']';
        if (carried) {
            // As json, not jsonb: the server reads a json text as it makes the rows, where jsonb
            // would first build and sort the whole array in its own form (a second and more for
            // 8,000 rows of 19 values on a busy machine, against a tenth of that).
            execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM json_populate_recordset(CAST(NULL AS %1), CAST(? AS json))")
                        .arg(table, columnList),
                    {QString::fromUtf8(json)});
            return;
        }
    }

    // Statements of about 19,000 values (1,000 invoice lines): SQLite reads a statement's values
    // in a time that grows faster than their number, and 32,000 a statement made one tour's
    // 8,000 lines a tenth slower to write than 1,000 lines a statement.
    constexpr qsizetype maxValues = 19000;
    const qsizetype perStatement = std::max<qsizetype>(1, maxValues / width);
    const QString tuple = QLatin1Char('(') + placeholders(int(width)) + QLatin1Char(')');
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columnList);
    for (qsizetype first = 0; first < rows.size(); first += perStatement) {
        const qsizetype count = std::min(perStatement, rows.size() - first);
        QStringList tuples;
        QVariantList values;
        values.reserve(count * width);
        for (qsizetype r = first; r < first + count; ++r) {
            tuples << tuple;
            values << rows.at(r);
        }
        execute(head + tuples.join(QLatin1Char(',')), values);
    }
}

int Database::updateById(const QString& table, qint64 id, const QStringList& columns,
                         const QVariantList& values)
{
    checkName(table);
    QStringList sets;
    for (const QString& c : columns) {
        checkName(c);
        sets << c + QStringLiteral(" = ?");
    }
    QVariantList args = values;
    args << id;
    return execute(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(table, sets.join(QStringLiteral(", "))),
                   args);
}

void Database::begin()
{
    if (m_depth > 0) {
        ++m_depth;
        return;
    }
    reconnectIfLost();
    m_depth = 1;
    m_rollbackOnly = false;
    m_newIds.clear();
    QSqlQuery query(handle());
    // IMMEDIATE takes SQLite's write lock at once, so two users never deadlock on an upgrade.
    const QString sql = m_engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    if (!answered([&] { return query.exec(sql); })) {
        m_depth = 0;
        fail(query.lastError(), sql);
    }
}

void Database::commit()
{
    if (m_depth == 0)
        return;
    if (--m_depth > 0)
        return;
    if (m_lost) {
        m_rollbackOnly = false;
        throw DbError(lostText(m_location));
    }
    QSqlQuery query(handle());
    if (m_rollbackOnly) {
        answered([&] { return query.exec(QStringLiteral("ROLLBACK")); });
        m_rollbackOnly = false;
        if (m_unanswered)
            failLost(QStringLiteral("ROLLBACK"));
        throw DbError(QStringLiteral("The changes were rolled back."));
    }
    // The transaction's number, so that a COMMIT the server does not answer in time can be
    // looked up once it is settled (0 when the transaction wrote nothing).
    qint64 number = 0;
    if (m_engine == Engine::PostgreSQL) {
        QSqlQuery ask(handle());
        if (answered([&] { return ask.exec(QStringLiteral("SELECT txid_current_if_assigned()")); }) && ask.next())
            number = ask.value(0).toLongLong();
        if (m_unanswered)
            failLost(QStringLiteral("COMMIT"));
    }
    if (!answered([&] { return query.exec(QStringLiteral("COMMIT")); })) {
        const QSqlError error = query.lastError();
        // Its answer lost, the server silent or the connection gone: the COMMIT may have been
        // stored all the same. That is known once the server's old session is ended; stored
        // after all, the command is done.
        const bool silent = m_unanswered;
        if (silent || connectionLost()) {
            m_silentCommit = number;
            m_lostOutcome = Outcome::Unknown;
            m_lostText = silent ? noAnswerText(m_location) : lostText(m_location);
            m_lostIds = std::exchange(m_newIds, {});
            m_finishes.clear();
            if (giveUpSilentConnection())
                return;
            if (m_silentCommit != 0)
                throw DbError::outcomeUnknown(unsettledSaveText(m_location), QStringLiteral("COMMIT"));
            throw DbError(m_lostText, QStringLiteral("COMMIT"));
        }
        QSqlQuery rollback(handle());
        answered([&] { return rollback.exec(QStringLiteral("ROLLBACK")); });
        fail(error, QStringLiteral("COMMIT"));
    }
}

void Database::rollback()
{
    if (m_depth == 0)
        return;
    if (--m_depth > 0) {
        m_rollbackOnly = true;
        return;
    }
    m_rollbackOnly = false;
    if (m_lost)
        return;   // the server ended the transaction with the connection
    QSqlQuery query(handle());
    if (!answered([&] { return query.exec(QStringLiteral("ROLLBACK")); }))
        fail(query.lastError(), QStringLiteral("ROLLBACK"));
}

QString Database::userTable() const
{
    return m_engine == Engine::SQLite ? QStringLiteral("[User]") : QStringLiteral("\"User\"");
}

QString Database::likeNoCase(const QString& expr) const
{
    // A backslash is a character like any other: PostgreSQL's LIKE would take it for an escape.
    // Both sides are lowered by Unicode's rules on both engines (the embedded database's LIKE
    // is our own), whatever the server's locale.
    if (m_engine == Engine::SQLite)
        return expr + QStringLiteral(" LIKE ?");
    return QStringLiteral("%1 LIKE %2 ESCAPE ''").arg(foldedText(expr), foldedText(QStringLiteral("?")));
}

QString Database::equalsNoCase(const QString& expr) const
{
    if (m_engine == Engine::SQLite)
        return expr + QStringLiteral(" = ? COLLATE NOCASE");
    return QStringLiteral("%1 = %2").arg(foldedText(expr), foldedText(QStringLiteral("?")));
}

QString Database::foldedText(const QString& expr) const
{
    if (m_engine == Engine::SQLite)
        return expr;
    return QStringLiteral("lower(CAST(%1 AS TEXT) COLLATE \"und-x-icu\")").arg(expr);
}

void Database::emptyTemporaryTable(const QString& table)
{
    exec((m_engine == Engine::PostgreSQL ? QStringLiteral("TRUNCATE TABLE %1") : QStringLiteral("DELETE FROM %1")).arg(table));
}

QString Database::equalsExactly(const QString& expr) const
{
    // Text columns compare without case on both engines (NOCASE, CITEXT); this one does not.
    return m_engine == Engine::SQLite ? expr + QStringLiteral(" = ? COLLATE BINARY")
                                      : QStringLiteral("CAST(%1 AS TEXT) = ?").arg(expr);
}

QString Database::addDays(const QString& dateExpr, const QString& daysExpr) const
{
    // Held within the dates both engines compute alike (DateLimits): a limit "a day plus the longest
    // booking" from an open-ended lease to 12/31/9999 would otherwise be NULL on the embedded
    // database and lose every row it bounds, or fail the statement on the server. Each operand
    // is written once, so a bound value (?) is bound once; NULL in either gives NULL. A date
    // with a time of day gives its day.
    const QString earliest = DateLimits::Earliest.toString(Qt::ISODate);
    const QString latest = DateLimits::Latest.toString(Qt::ISODate);
    if (m_engine == Engine::SQLite)
        return QStringLiteral("date(MIN(MAX(julianday(%1) + (%2), julianday('%3')), julianday('%4')))")
            .arg(dateExpr, daysExpr, earliest, latest);
    // The days from the earliest date, held by int8larger and int8smaller: GREATEST and LEAST
    // without their skipping of NULL, so NULL stays NULL. One expression of the row, which the
    // server works out as it reads the row (a subquery here would run once for each row, and
    // keep the statement from parallel workers).
    return QStringLiteral("(DATE '%3' + CAST(int8smaller(int8larger(CAST(%1 AS DATE) - DATE '%3' + CAST(%2 AS BIGINT), 0), %4) "
                          "AS INTEGER))")
        .arg(dateExpr, daysExpr, earliest, QString::number(DateLimits::Earliest.daysTo(DateLimits::Latest)));
}

QString Database::daysBetween(const QString& fromExpr, const QString& toExpr) const
{
    // Written the same way wherever it is used: an index on it serves only the same text.
    if (m_engine == Engine::SQLite)
        return QStringLiteral("(julianday(%2) - julianday(%1))").arg(fromExpr, toExpr);
    return QStringLiteral("(%2 - %1)").arg(fromExpr, toExpr);
}

QString Database::roundDecimal(const QString& expr, int places) const
{
    if (m_engine == Engine::SQLite)
        return QStringLiteral("ROUND(%1, %2)").arg(expr).arg(places);
    return QStringLiteral("ROUND(CAST(%1 AS NUMERIC), %2)").arg(expr).arg(places);
}

QString Database::quoteName(const QString& name) const
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

void Database::lockForTransaction(qint64 key)
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("A lock for the transaction was asked outside a transaction."));
    if (m_engine == Engine::PostgreSQL)
        scalar(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {key});
}

bool Database::lockForTransactionWithin(qint64 key, int milliseconds)
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("A lock for the transaction was asked outside a transaction."));
    if (m_engine != Engine::PostgreSQL)
        return true;
    // Tried again and again rather than waited for with a lock timeout: a timeout would end the
    // transaction with an error.
    QElapsedTimer waited;
    waited.start();
    for (int pause = 10;; pause = std::min(pause * 2, 200)) {
        if (DbValue::toFlag(scalar(QStringLiteral("SELECT pg_try_advisory_xact_lock(?)"), {key})))
            return true;
        if (waited.elapsed() >= milliseconds)
            return false;
        QThread::msleep(std::min<qint64>(pause, std::max<qint64>(1, milliseconds - waited.elapsed())));
    }
}

bool Database::tableExists(const QString& table)
{
    if (m_engine == Engine::SQLite)
        return scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                      {table}).toInt() > 0;
    return scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                 "WHERE table_schema = current_schema() AND lower(table_name) = lower(?)"),
                  {table}).toInt() > 0;
}

void Database::EmployeeLogin(qint64 userId, const QDateTime& at)
{
    insertRow(QStringLiteral("LogInOff"), {QStringLiteral("UserID"), QStringLiteral("DateStamp"), QStringLiteral("LogAction")},
              {userId, at, LogInText});
}

void Database::EmployeeLogoff(qint64 userId, const QDateTime& at)
{
    insertRow(QStringLiteral("LogInOff"), {QStringLiteral("UserID"), QStringLiteral("DateStamp"), QStringLiteral("LogAction")},
              {userId, at, LogOffText});
}
