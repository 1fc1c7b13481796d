#pragma once
#include "core/DbError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QHash>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

// The one database connection of the run, and every statement the program sends.
// All values are bound; statement texts are the same on both engines except for the few
// differences that the engine helpers below produce.
class Database
{
public:
    enum class Engine { SQLite, PostgreSQL };

    // "sqlite:PATH" or a PostgreSQL URI ("postgresql://user@host:5432/quillory").
    // Throws DbError when the string is not understood or the connection cannot be opened.
    static std::unique_ptr<Database> connect(const QString& connectionString,
                                             const QString& connectionName = QString());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Engine engine() const { return m_engine; }
    bool isPostgres() const { return m_engine == Engine::PostgreSQL; }
    QSqlDatabase handle() const;
    QString connectionName() const { return m_name; }
    void close();
    // Where the connection goes, for messages: the SQLite file's path, or the server's host,
    // port and database (never the user's password).
    QString location() const { return m_location; }

    // Runs one statement with bound values; the query is positioned before its first row.
    // With values, the statement is prepared once per text and kept, as the helpers below keep
    // theirs: read its rows to the end (a kept statement that is not read to the end keeps its
    // read open until the text runs again). Without values the query is the caller's own.
    QSqlQuery exec(const QString& sql, const QVariantList& args = {});
    // All rows of a query.
    QList<QSqlRecord> rows(const QString& sql, const QVariantList& args = {});
    // The first row, if there is one.
    std::optional<QSqlRecord> row(const QString& sql, const QVariantList& args = {});
    // The first column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& args = {});
    // Runs a statement that changes rows and returns how many it touched.
    int execute(const QString& sql, const QVariantList& args = {});

    // Adds a row and returns its new ID.
    qint64 insert(const QString& table, const QStringList& columns, const QVariantList& values);
    // Adds a row without reading a key (link, queue and detail rows).
    void insertRow(const QString& table, const QStringList& columns, const QVariantList& values);
    // Adds many rows, each the columns' values in order, in as few statements as the engine takes
    // well: on SQLite multi-row statements of up to 19,000 values each; on PostgreSQL one statement
    // whatever the number of rows, the rows bound as one JSON text (json, read as it goes) that
    // the server makes into the table's rows (a statement of thousands of bound values costs it
    // a second and more to plan, the first five times its text runs on a connection). Values of a
    // kind JSON cannot carry (bytes) go in the multi-row statements on both engines.
    void insertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows);
    // Changes the row with this ID; returns the rows touched (0 when it is gone).
    int updateById(const QString& table, qint64 id, const QStringList& columns,
                   const QVariantList& values);

    // Statements sent since the connection opened (or since resetStatementCount()).
    quint64 statementCount() const { return m_statements; }
    void resetStatementCount() { m_statements = 0; }

    // Transactions. Prefer Transaction below; these nest by counting, only the outermost
    // begin/commit reaches the database, and a rollback anywhere rolls back the whole.
    // A statement that changes the office's rows, sent outside a transaction, runs in one of its
    // own on the server, so that its outcome is looked up like any COMMIT's.
    void begin();
    // A COMMIT whose answer is lost (the server silent, the connection gone) is looked up on a
    // new connection once the old session is ended: stored, commit() returns as if answered;
    // not stored, it throws noAnswerText or lostText; not known yet (the server still silent),
    // it throws DbError::outcomeUnknown(unsettledSaveText), and the next command looks it up
    // again before anything else (storedAfterAllText when it was stored).
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }

    // Right after a command failed with an error whose isOutcomeUnknown() holds: looks its
    // COMMIT up once more, connecting again as needed. Stored, the command is done (and the next
    // command says nothing of it); not stored, what it did outside the database may be undone;
    // unknown, it stays, and the next command looks the COMMIT up again.
    // Once told, the same answer is given again until the next save's COMMIT goes unanswered.
    enum class Outcome { Stored, NotStored, Unknown };
    Outcome lookUpLostCommit();

    // A save whose COMMIT went unanswered (`error`, whose isOutcomeUnknown() holds) is finished as
    // if it had been answered once it is found stored: looks it up once more (lookUpLostCommit;
    // with `lookUp` false only the answer a lookup already gave is taken); stored, `finish` runs
    // and this returns, the save done; not stored, it throws the text of a save that was not
    // completed; not known yet, it throws `error` again and keeps `finish` for the next command's
    // lookup, which runs it once it finds the save stored and names `what` (say "the owner Ada
    // Lane") in its message. `finish` runs inside the lookup: it sends nothing to the database
    // (it marks or queues what the save does beyond its rows).
    void finishLostSave(const DbError& error, const QString& what, std::function<void()> finish, bool lookUp = true);
    // The ID that the save whose COMMIT went unanswered gave its first new row of `table`
    // (insert()), 0 when it gave none: what a window takes as its record once it is stored.
    qint64 lostSaveNewId(const QString& table) const;

    // The engine differences, as SQL fragments.
    QString userTable() const;                                          // the User table, quoted
    // Case-blind matching and comparing of names, the same for every letter on both engines and
    // whatever the server's locale. LIKE keeps '%' and '_' as wildcards; a backslash is itself.
    QString likeNoCase(const QString& expr) const;                     // "expr LIKE ?" ignoring case
    QString equalsNoCase(const QString& expr) const;                   // "expr = ?" ignoring case
    // A text lowered by Unicode's rules (the embedded database's NOCASE already does so).
    QString foldedText(const QString& expr) const;
    QString equalsExactly(const QString& expr) const;                  // "expr = ?" minding case
    QString addDays(const QString& dateExpr, const QString& daysExpr) const; // a date plus days
    QString daysBetween(const QString& fromExpr, const QString& toExpr) const; // whole days from one date to another
    QString roundDecimal(const QString& expr, int places) const;       // ROUND on a decimal
    QString quoteName(const QString& name) const;                      // an identifier, quoted
    // Takes the named lock until the transaction ends, so that what must happen once (creating
    // the tables, the first administrator) is done by one connection while another waits. On
    // PostgreSQL an advisory lock; on SQLite the transaction's write lock (BEGIN IMMEDIATE)
    // already serializes writers. Call it inside a transaction, then check again.
    void lockForTransaction(qint64 key);
    // The same, waiting at most `milliseconds` for another connection that holds it; false when
    // it stayed held (the transaction goes on without it). SQLite's write lock is taken, within its
    // own wait, by the transaction's BEGIN.
    bool lockForTransactionWithin(qint64 key, int milliseconds);

    bool tableExists(const QString& table);

    // Empties a temporary table of this connection (a report's scratch rows; the name is the
    // program's own). PostgreSQL's autovacuum never visits temporary tables, so a DELETE would
    // leave every earlier run's rows behind, dead, for each later run to read past: there it is a
    // TRUNCATE. SQLite empties a table at once on a DELETE without a condition.
    void emptyTemporaryTable(const QString& table);

    // The log-in and log-off records: one LogInOff row for the user at the given time.
    static inline const QString LogInText = QStringLiteral("Log In");
    static inline const QString LogOffText = QStringLiteral("Log Off");
    void EmployeeLogin(qint64 userId, const QDateTime& at);
    void EmployeeLogoff(qint64 userId, const QDateTime& at);

    // Called with every statement and its values before it is sent (benchmarks and plan tests
    // collect the statements of an operation); empty for none.
    using Observer = std::function<void(const QString& sql, const QVariantList& args)>;
    void setObserver(Observer observer) { m_observer = std::move(observer); }

    // Prepared statements kept for reuse (a measure for tests).
    int cachedStatements() const { return int(m_cache.size()); }

    // How long a statement waits for the PostgreSQL server's answer before the connection is
    // given up (closed, and opened again by the next command): far above the longest statement
    // the program runs on purpose, so that only a server that stopped answering (a hung server,
    // a paused machine, a network that is gone) reaches it. Tests lower it.
    static constexpr int DefaultAnswerWait = 90000;
    static int answerWait();
    static void setAnswerWait(int milliseconds);

    // The texts of the errors this layer raises itself.
    static QString lostText(const QString& location);
    static QString noAnswerText(const QString& location);
    // `what` names what the save did (empty: said of the save alone).
    static QString storedAfterAllText(const QString& location, const QString& what = QString());
    static QString stillUnsettledText(const QString& location);
    static QString unsettledSaveText(const QString& location);
    static inline const QString NulText = QStringLiteral(
        "The text holds a NUL character (code 0), which cannot be stored in the database. "
        "Remove it and try again.");

private:
    Database(Engine engine, QString name, QString location);
    [[noreturn]] void fail(const QSqlError& error, const QString& sql);
    // The statements each new connection starts with; all of them, whatever the lookup of a
    // silent session finds (that is settled after it).
    void prepareSession();
    // Whether this statement runs in a transaction of its own (above).
    bool needsOwnTransaction(const QString& sql) const;
    template <class Send>
    auto alone(const QString& sql, Send send);
    // The cached statement for this text, run with these values; positioned before its first row.
    QSqlQuery& run(const QString& sql, const QVariantList& args);
    bool readsRowByRow() const;
    // After a failure: whether the connection itself is gone (the server ended it).
    bool connectionLost();
    // Before a command: reconnects once when the connection was lost, outside a transaction.
    void reconnectIfLost();
    [[noreturn]] void failLost(const QString& sql);
    // Runs one exchange with the server (a statement, a prepare) with its wait bounded by
    // answerWait(): when the server does not answer in time the connection's socket is shut, so
    // that the exchange fails at once, and the failure is told as the server's silence.
    template <class Send>
    bool answered(Send send);
    // After the connection was given up for silence: ends the old session on the server, and
    // finds out whether a COMMIT it did not answer was stored after all.
    // Returns true when it was stored; throws when that is not settled yet, keeping what is left
    // to settle for the next command.
    bool settleSilentSession();
    // After an exchange ran out of answerWait(): the connection is given up, and made again at
    // once outside a transaction to settle the old session; true when a COMMIT it did not answer
    // was stored after all.
    bool giveUpSilentConnection();
    // Closes the connection and opens it again; throws lostText when it cannot.
    void reopen();
    static void checkValues(const QVariantList& args, const QString& sql);

    Engine m_engine;
    QString m_name;
    QString m_location;
    quint64 m_statements = 0;
    int m_depth = 0;
    bool m_rollbackOnly = false;
    bool m_lost = false;
    bool m_unanswered = false;   // the last exchange ran out of answerWait()
    void* m_pgConnection = nullptr;   // the PostgreSQL client library's connection
    qint64 m_backendPid = 0;     // its session on the server
    QList<qint64> m_silentPids;  // sessions given up (silent, or lost at a COMMIT), to end on the server
    bool m_settingUp = false;    // a new session's set-up, or the settling of the old ones, runs
    qint64 m_silentCommit = 0;   // the transaction whose COMMIT it did not answer, 0 for none
    Outcome m_lostOutcome = Outcome::NotStored;   // that COMMIT's outcome, once settled
    QString m_lostText;          // said when it was not stored (the server silent, or the connection lost)
    QHash<QString, qint64> m_newIds;    // the open transaction's first new ID of each table
    QHash<QString, qint64> m_lostIds;   // those of the transaction whose COMMIT went unanswered
    struct Finish {
        QString what;
        std::function<void()> run;
    };
    QList<Finish> m_finishes;    // what that save does once it is found stored
    QStringList m_storedNames;   // what the last save found stored after all did, for the message
    QHash<QString, QSqlQuery> m_cache;
    Observer m_observer;
};

// All or nothing: begins on construction, rolls back on destruction unless commit() ran.
class Transaction
{
public:
    explicit Transaction(Database& db) : m_db(db) { m_db.begin(); }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_db.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_done = true;
        m_db.commit();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& m_db;
    bool m_done = false;
};
