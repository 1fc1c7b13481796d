#include "core/Database.h"
#include "core/DbValue.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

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

Database::Database(Engine engine, QString name) : m_engine(engine), m_name(std::move(name)) {}

Database::~Database()
{
    close();
}

std::unique_ptr<Database> Database::connect(const QString& connectionString,
                                            const QString& connectionName)
{
    const QString name = connectionName.isEmpty()
        ? QStringLiteral("quillory-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
        : connectionName;
    const QString cs = connectionString.trimmed();

    std::unique_ptr<Database> db;
    if (cs.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        const QString path = cs.mid(7);
        if (path.isEmpty())
            throw DbError(QStringLiteral("The connection string names no database file."));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSqlDatabase handle = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        handle.setDatabaseName(path);
        // Other users of the same file: wait up to 10 seconds for their writes.
        handle.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        db.reset(new Database(Engine::SQLite, name));
    } else if (cs.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
               || cs.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        const QUrl url(cs);
        if (!url.isValid())
            throw DbError(QStringLiteral("The connection string is not a valid address."));
        QSqlDatabase handle = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        handle.setHostName(url.host().isEmpty() ? QStringLiteral("localhost") : url.host());
        handle.setPort(url.port(5432));
        handle.setUserName(url.userName(QUrl::FullyDecoded));
        // A password given in the address is used but never shown; otherwise libpq reads
        // ~/.pgpass or PGPASSWORD.
        if (!url.password().isEmpty())
            handle.setPassword(url.password(QUrl::FullyDecoded));
        QString dbName = url.path(QUrl::FullyDecoded);
        if (dbName.startsWith(QLatin1Char('/')))
            dbName.remove(0, 1);
        handle.setDatabaseName(dbName.isEmpty() ? QStringLiteral("quillory") : dbName);
        QStringList options{QStringLiteral("connect_timeout=10")};
        const QUrlQuery query(url);
        for (const auto& item : query.queryItems(QUrl::FullyDecoded)) {
            static const QStringList allowed{QStringLiteral("sslmode"), QStringLiteral("application_name"),
                                             QStringLiteral("sslrootcert"), QStringLiteral("sslcert"),
                                             QStringLiteral("sslkey")};
            if (allowed.contains(item.first) && !item.second.contains(QLatin1Char(';')))
                options << item.first + QLatin1Char('=') + item.second;
        }
        handle.setConnectOptions(options.join(QLatin1Char(';')));
        db.reset(new Database(Engine::PostgreSQL, name));
    } else {
        throw DbError(QStringLiteral(
            "The connection string must be sqlite:PATH or a postgresql:// address."));
    }

    QSqlDatabase handle = db->handle();
    if (!handle.open()) {
        const QString text = handle.lastError().text();
        handle = QSqlDatabase();
        db.reset();
        QSqlDatabase::removeDatabase(name);
        throw DbError(text);
    }
    if (db->m_engine == Engine::SQLite) {
        db->exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        db->exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    } else {
        db->exec(QStringLiteral("SET client_min_messages TO WARNING"));
    }
    db->m_statements = 0;
    return db;
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

void Database::close()
{
    if (m_name.isEmpty() || !QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase h = handle();
        if (h.isOpen())
            h.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void Database::fail(const QSqlError& error, const QString& sql)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    throw DbError(text, sql);
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& args)
{
    QSqlQuery query(handle());
    query.setForwardOnly(true);
    ++m_statements;
    if (args.isEmpty()) {
        if (!query.exec(sql))
            fail(query.lastError(), sql);
        return query;
    }
    if (!query.prepare(sql))
        fail(query.lastError(), sql);
    for (const QVariant& value : args)
        query.addBindValue(DbValue::toDb(value));
    if (!query.exec())
        fail(query.lastError(), sql);
    return query;
}

QList<QSqlRecord> Database::rows(const QString& sql, const QVariantList& args)
{
    QSqlQuery query = exec(sql, args);
    QList<QSqlRecord> result;
    while (query.next())
        result << query.record();
    return result;
}

std::optional<QSqlRecord> Database::row(const QString& sql, const QVariantList& args)
{
    QSqlQuery query = exec(sql, args);
    if (query.next())
        return query.record();
    return std::nullopt;
}

QVariant Database::scalar(const QString& sql, const QVariantList& args)
{
    QSqlQuery query = exec(sql, args);
    if (query.next())
        return query.value(0);
    return QVariant();
}

int Database::execute(const QString& sql, const QVariantList& args)
{
    return exec(sql, args).numRowsAffected();
}

qint64 Database::insert(const QString& table, const QStringList& columns, const QVariantList& values)
{
    checkName(table);
    for (const QString& c : columns)
        checkName(c);
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING ID")
                            .arg(table, columns.join(QStringLiteral(", ")), placeholders(columns.size()));
    QSqlQuery query = exec(sql, values);
    if (!query.next())
        throw DbError(QStringLiteral("The new row's ID was not returned."), sql);
    return query.value(0).toLongLong();
}

void Database::insertRow(const QString& table, const QStringList& columns, const QVariantList& values)
{
    checkName(table);
    for (const QString& c : columns)
        checkName(c);
    exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
             .arg(table, columns.join(QStringLiteral(", ")), placeholders(columns.size())),
         values);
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
    if (m_depth++ > 0)
        return;
    m_rollbackOnly = false;
    QSqlQuery query(handle());
    // IMMEDIATE takes SQLite's write lock at once, so two users never deadlock on an upgrade.
    const QString sql = m_engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    if (!query.exec(sql)) {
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
    QSqlQuery query(handle());
    if (m_rollbackOnly) {
        query.exec(QStringLiteral("ROLLBACK"));
        m_rollbackOnly = false;
        throw DbError(QStringLiteral("The changes were rolled back."));
    }
    if (!query.exec(QStringLiteral("COMMIT"))) {
        const QSqlError error = query.lastError();
        QSqlQuery(handle()).exec(QStringLiteral("ROLLBACK"));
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
    QSqlQuery query(handle());
    if (!query.exec(QStringLiteral("ROLLBACK")))
        fail(query.lastError(), QStringLiteral("ROLLBACK"));
}

QString Database::userTable() const
{
    return m_engine == Engine::SQLite ? QStringLiteral("[User]") : QStringLiteral("\"User\"");
}

QString Database::likeNoCase(const QString& expr) const
{
    return m_engine == Engine::SQLite ? expr + QStringLiteral(" LIKE ?")
                                      : expr + QStringLiteral(" ILIKE ?");
}

QString Database::addDays(const QString& dateExpr, const QString& daysExpr) const
{
    if (m_engine == Engine::SQLite)
        return QStringLiteral("date(%1, (%2) || ' days')").arg(dateExpr, daysExpr);
    return QStringLiteral("(CAST(%1 AS DATE) + CAST(%2 AS INTEGER))").arg(dateExpr, daysExpr);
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
