/*
 * Stores one day of an employee's time and saves an entry over a span of days. saveRange drives
 * the work: for each day it looks for another row with findEntryForDay, asks allowanceUsed whether
 * the type has run out, and hands the day to writeDay. That one goes through EmployeeDay::write
 * with this table's name, lock base and own two columns. Titles, questions and refusals are built
 * here as plain values; showing them is left to the caller.
 */
#include "employees/EmployeeTime.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "shell/Lookups.h"

#include <QSqlRecord>
#include <algorithm>

namespace {

const QString Table = QStringLiteral("EmployeeTime");
// The lock that lets one user at a time write an employee's days (PostgreSQL; SQLite's write
// transaction already does so).
constexpr qint64 DayLockBase = 0x51554C0000000000LL;

} // namespace

QStringList EmployeeTime::tranTypes()
{
    return {QStringLiteral("Work"), QStringLiteral("Vacation"), QStringLiteral("Personal"),
            QStringLiteral("Holiday"), QStringLiteral("Sick"), QStringLiteral("Other")};
}

bool EmployeeTime::countsAgainstAllowance(const QString& type)
{
    // Tested by exclusion, so an empty type or one outside tranTypes counts against an allowance
    // too.
    return type != QLatin1String("Work") && type != QLatin1String("Other");
}

std::optional<EmployeeTime> EmployeeTime::load(Database& db, qint64 id)
{
    EmployeeTime t;
    QSqlRecord r;
    // The shared fields go straight into t; the record handed back in r supplies the two columns
    // that only this table has.
    if (!EmployeeDay::load(db, Table, {QStringLiteral("TranType"), QStringLiteral("Hours")}, id, t, &r))
        return std::nullopt;
    t.TranType = DbValue::toText(r.value(QStringLiteral("TranType")));
    t.Hours = DbValue::toDouble(r.value(QStringLiteral("Hours")));
    return t;
}

namespace TimeSave {

Records::Refusal requiredRefusal()
{
    return {QStringLiteral("Required Fields"),
            QStringLiteral("You must select an Employee, Type, and enter hours before saving.")};
}

Records::Refusal goneRefusal()
{
    return Records::goneRefusal(QStringLiteral("time entry"));
}

QString existsText()
{
    return QStringLiteral("This transaction cannot be saved because time already exists for this employee and "
                          "date. Would you like to discard changes and open that transaction?");
}

QString daysUsedTitle()
{
    return QStringLiteral("Days Used");
}

QString daysUsedText(const QString& type)
{
    return QStringLiteral("This employee has used all of his/her ") + type + QStringLiteral(" days for the current year. Continue?");
}

QString deleteTitle()
{
    return QStringLiteral("Delete Confirmation");
}

QString deleteText()
{
    return QStringLiteral("Are you sure you want to delete the selected transaction?");
}

qint64 findEntryForDay(Database& db, const QDate& day, qint64 employeeId, qint64 editingId)
{
    return EmployeeDay::findForDay(db, Table, day, employeeId, editingId);
}

bool allowanceUsed(qint64 employeeId, const QString& type)
{
    if (!EmployeeTime::countsAgainstAllowance(type))
        return false;
    const qint64 allowed = MainMod::GetDaysAllowed(employeeId, type).toLongLong();
    const qint64 used = MainMod::GetDaysUsed(employeeId, type).toLongLong();
    // Reaching the allowance is enough: with 10 days allowed and 10 used the answer is true, and
    // with 0 allowed it is true before the first day is taken.
    return used >= allowed;
}

Written writeDay(Database& db, const EmployeeTime& entry, const QDate& day, const QString& userName,
                 const QDateTime& now, qint64* existingId)
{
    // Names and values are paired by position, so both lists must keep the same order.
    return EmployeeDay::write(db, Table, DayLockBase, entry, day, {QStringLiteral("TranType"), QStringLiteral("Hours")},
                              {entry.TranType, entry.Hours}, userName, now, existingId);
}

Outcome saveRange(Database& db, const EmployeeTime& entry, const QDate& first, const QDate& last,
                  const QString& userName, const QDateTime& now, const Questions& questions)
{
    Outcome outcome;
    // A stored row is one day: it is moved, never copied over a range.
    const QDate end = entry.ID != 0 ? std::min(first, last) : last;
    // An edit from 3 to 7 March has 3 March as its end and makes one pass. An invalid day must
    // stop the loop: addDays would return an invalid day again and the end would never be passed.
    for (QDate day = first; day.isValid() && day <= end; day = day.addDays(1)) {
        // Checked before the allowance question, so nobody is asked about a day that cannot be
        // saved. Passing entry.ID keeps an edited row from blocking itself.
        if (const qint64 other = findEntryForDay(db, day, entry.EmployeeID, entry.ID)) {
            outcome.end = End::Exists;
            outcome.existingId = other;
            return outcome;
        }
        // The question is put only when the allowance is used up; without a callback such a day is
        // skipped.
        const bool write = !allowanceUsed(entry.EmployeeID, entry.TranType)
                           || (questions.continueWhenUsed && questions.continueWhenUsed(entry.TranType));
        if (write) {
            // Another row can still turn up here, stored after the lookup above, for instance
            // while the question was open.
            switch (writeDay(db, entry, day, userName, now, &outcome.existingId)) {
            case Written::Exists:
                outcome.end = End::Exists;
                return outcome;
            case Written::Gone:
                outcome.end = End::Gone;
                return outcome;
            default:
                ++outcome.written;
            }
        }
        // Runs for a skipped day as well, but not for the day that stops the range, since those
        // cases have returned.
        if (questions.afterDay)
            questions.afterDay();
    }
    return outcome;
}

void remove(Database& db, qint64 id)
{
    if (id != 0)
        db.execute(QStringLiteral("DELETE FROM EmployeeTime WHERE ID = ?"), {id});
}

} // namespace TimeSave
