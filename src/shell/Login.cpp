/*
 * Matches a login against the employee table and adds the first row to an empty one. find and
 * addFirstAdministrator both pass name and password through trimSpaces, so the stored and the
 * compared text lose the same outer spaces. Neither applies passwordRefusal, which reads no
 * database; the length check is left to the caller.
 */
#include "shell/Login.h"
#include "core/Database.h"
#include "core/DbValue.h"

namespace Login {

QString trimSpaces(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // "  a b " gives start 2 and end 5, so mid(2, 3) keeps "a b". Text of spaces only stops with
    // start equal to end and yields an empty string.
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

std::optional<User> find(Database& db, const QString& userName, const QString& password)
{
    const QString name = trimSpaces(userName);
    const QString secret = trimSpaces(password);
    if (name.isEmpty() || secret.isEmpty())
        return std::nullopt;
    // The lowest ID wins when several rows match.
    const auto rec = db.row(QStringLiteral("SELECT ID, Type, Username FROM %1"
                                           " WHERE Username = ? AND Password = ? AND Inactive <> 1"
                                           " ORDER BY ID LIMIT 1")
                                .arg(db.userTable()),
                            {name, secret});
    if (!rec)
        return std::nullopt;
    // The query's column order differs from User's: Type is column 1, Username column 2.
    return User{DbValue::toId(rec->value(0)), DbValue::toText(rec->value(2)), DbValue::toText(rec->value(1))};
}

std::optional<Records::Refusal> passwordRefusal(const QString& password)
{
    if (password.size() <= PasswordLimit)
        return std::nullopt;
    return Records::Refusal{QStringLiteral("Invalid Password"),
                            QStringLiteral("A password can hold at most %1 characters.").arg(PasswordLimit)};
}

bool noEmployees(Database& db)
{
    // Inactive employees count too.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db.userTable())).toLongLong() == 0;
}

bool addFirstAdministrator(Database& db, const FirstAdministrator& admin, const QDate& today)
{
    // Two machines on a new database: the second waits for the first one's transaction and
    // then finds its administrator.
    constexpr qint64 FirstAdministratorLock = 0x5155494C4C0002;
    Transaction tx(db);
    // Taken before the count: otherwise two machines could both count zero and both insert.
    db.lockForTransaction(FirstAdministratorLock);
    if (!noEmployees(db)) {
        tx.commit();
        return false;
    }
    const QString name = trimSpaces(admin.userName);
    // Inactive is written as 0 because find's "Inactive <> 1" is not true for NULL.
    db.insert(db.userTable(),
              {QStringLiteral("FirstName"), QStringLiteral("LastName"), QStringLiteral("Username"),
               QStringLiteral("Password"), QStringLiteral("Type"), QStringLiteral("Inactive"),
               QStringLiteral("EnteredDate"), QStringLiteral("EnteredBy")},
              {admin.firstName.trimmed(), admin.lastName.trimmed(), name, trimSpaces(admin.password),
               QStringLiteral("Admin"), 0, today, name});
    tx.commit();
    return true;
}

} // namespace Login
