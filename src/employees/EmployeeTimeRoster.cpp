/*
 * Reads the active employees as ID and display name pairs, either all of them or the current user
 * alone.
 */
#include "employees/EmployeeTimeRoster.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>

namespace TimeRoster {

QString displayName(const QString& lastName, const QString& firstName)
{
    return lastName + QStringLiteral(", ") + firstName;
}

QList<Records::NamedId> read(Database& db, bool everyone, qint64 currentUserId)
{
    // The user table's name comes from the database object and is put in with arg, because a bound
    // parameter cannot stand for a table name.
    const QString all = QStringLiteral("SELECT ID, LastName, FirstName FROM %1 WHERE Inactive = 0 "
                                       "ORDER BY LastName, FirstName, MiddleName, ID");
    const QString own = QStringLiteral("SELECT ID, LastName, FirstName FROM %1 WHERE Inactive = 0 AND ID = ? "
                                       "ORDER BY LastName, FirstName, MiddleName, ID");
    // The list for one person binds currentUserId, so it holds one entry at most.
    const auto rows = everyone ? db.rows(all.arg(db.userTable()))
                               : db.rows(own.arg(db.userTable()), {currentUserId});
    QList<Records::NamedId> people;
    people.reserve(rows.size());
    for (const QSqlRecord& r : rows)
        people.append({DbValue::toId(r.value(0)), displayName(DbValue::toText(r.value(1)), DbValue::toText(r.value(2)))});
    return people;
}

} // namespace TimeRoster
