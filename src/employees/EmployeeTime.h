#pragma once
#include "core/RecordTypes.h"
#include "employees/EmployeeDay.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;

// One day of an employee's time (table EmployeeTime): worked hours, or a day off of one of the
// kinds that count against a yearly allowance (vacation, personal, holiday, sick), or other.
// An employee has at most one row a day, whatever its type (EmployeeDay).
struct EmployeeTime : EmployeeDay
{
    QString TranType;
    double Hours = 0;

    static constexpr int MaxNotesLength = 500;

    // "Work", "Vacation", "Personal", "Holiday", "Sick", "Other", in the order of the type list.
    static QStringList tranTypes();
    // Whether days of the type count against a yearly allowance (all but "Work" and "Other").
    static bool countsAgainstAllowance(const QString& type);

    // The entry of the ID; nothing when there is none. One statement.
    static std::optional<EmployeeTime> load(Database& db, qint64 id);
};

// The time entry window's Save and Delete: the questions and refusals, and the days written.
//
//   const auto outcome = TimeSave::saveRange(db, entry, first, last, user, now, {
//       [&](const QString& type) { return ui.askDaysUsed(type); },   // Yes writes the day
//       [&] { refreshTrackerIfOpen(); } });                          // after each day
//   if (outcome.end == TimeSave::End::Exists) ...                     // EmployeeDay::existsTitle()
namespace TimeSave {

inline const QString EntryPermission = QStringLiteral("Employee Time Entry/Edit");

Records::Refusal requiredRefusal();
Records::Refusal goneRefusal();
// The question of a day that holds another row of the employee (Yes opens that row), under
// EmployeeDay::existsTitle().
QString existsText();
// The question of a day whose type's allowance is used up (Yes writes the day anyway).
QString daysUsedTitle();
QString daysUsedText(const QString& type);
QString deleteTitle();
QString deleteText();

// The ID of the employee's row on the day other than `editingId`; 0 when there is none.
qint64 findEntryForDay(Database& db, const QDate& day, qint64 employeeId, qint64 editingId);

// Whether the employee's days of the type this year (the rows, not their hours) have reached the
// allowance (an employee without one has 0). Always false for "Work" and "Other".
bool allowanceUsed(qint64 employeeId, const QString& type);

using Written = EmployeeDay::Written;

// Writes the entry on the day (EmployeeDay::write): the row of entry.ID, or a new one; Exists, and
// nothing written, when the employee already has another row that day (`existingId` gets it).
Written writeDay(Database& db, const EmployeeTime& entry, const QDate& day, const QString& userName,
                 const QDateTime& now, qint64* existingId = nullptr);

struct Questions {
    // A day of a type whose allowance is used up: true writes it, false skips it.
    std::function<bool(const QString& type)> continueWhenUsed;
    // After every day written or skipped.
    std::function<void()> afterDay;
};

enum class End { Done, Exists, Gone };
struct Outcome {
    End end = End::Done;
    qint64 existingId = 0;   // the row that stopped the range (End::Exists)
    int written = 0;
};

// Saves the entry on every day from `first` to `last` (none when `last` lies before `first`),
// each day checked and written in its own transaction: a day that holds another row of the
// employee stops the range there (the days before stay written), a day off past its allowance
// is asked about. The allowance is counted again for every day, so the days just written count.
Outcome saveRange(Database& db, const EmployeeTime& entry, const QDate& first, const QDate& last,
                  const QString& userName, const QDateTime& now, const Questions& questions);

// Deletes the row of the ID (nothing for 0).
void remove(Database& db, qint64 id);

} // namespace TimeSave
