#pragma once
#include "TestDb.h"

#include <QDate>
#include <QVariantMap>

// Employees and their days for the time and daily-log tests, made through the login's own
// writer (Fixture::addUser) with their names and allowances set after.
namespace EmployeeRows {

inline qint64 employee(Fixture& f, const QString& last, const QString& first, const QVariantMap& more = {})
{
    // Login names are unique whatever their case: a number keeps two "Adams, Ann" apart.
    static int made = 0;
    const qint64 id = f.addUser(first.toLower() + last.toLower() + QString::number(++made), QStringLiteral("pw"));
    QVariantMap values = more;
    values.insert(QStringLiteral("LastName"), last);
    values.insert(QStringLiteral("FirstName"), first);
    QStringList sets;
    QVariantList args;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        sets << it.key() + QStringLiteral(" = ?");
        args << it.value();
    }
    args << id;
    f.db().execute(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(f.db().userTable(), sets.join(QStringLiteral(", "))),
                   args);
    return id;
}

inline qint64 time(Fixture& f, qint64 employeeId, const QDate& day, const QString& type, double hours = 8)
{
    return f.add(QStringLiteral("EmployeeTime"), {{"EmployeeID", employeeId}, {"TranDate", day}, {"TranType", type},
                                                  {"Hours", hours}, {"EnteredBy", "seed"}});
}

inline qint64 note(Fixture& f, qint64 employeeId, const QDate& day, const QString& notes)
{
    return f.add(QStringLiteral("EmployeeDailyLog"), {{"EmployeeID", employeeId}, {"TranDate", day}, {"Notes", notes},
                                                      {"EnteredBy", "seed"}});
}

} // namespace EmployeeRows
