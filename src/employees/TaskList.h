#pragma once
#include <QDate>
#include <QList>
#include <QString>

class Database;

// The task list's rows: what the office should act on in a span of days, gathered from eight
// sources (the user's own employee tasks, invoices of booked tours falling due, tour item starts
// and ends, general tasks, and reminders of drivers' expiring documents, employees' birthdays
// and their days off), sorted by day. Reads only; one statement a source at most.
//
//   TaskList::Query q{start, end, QString(), currentUserId, today};
//   for (const TaskList::Row& r : TaskList::rows(db, q)) ...
namespace TaskList {

// What a row stands for, and so what a double-click opens.
enum class Kind {
    EmployeeTask,   // the user's own task: the task edit window
    InvoiceDue,     // the invoice's tour: the tour window
    TourStart,      // the tour window
    TourEnd,        // the tour window
    GeneralTask,    // the task window
    DriverReminder, // the driver window
    Birthday,       // the employee window
    TimeOff,        // the time entry window
};

struct Row {
    Kind kind = Kind::GeneralTask;
    QString category;
    QString action;
    QDate date;
    QString description;
    qint64 id = 0;   // the record a double-click opens: a task, tour, driver, employee or time entry
};

// The three categories of the generated sources; any other name (or none) is a general task's.
inline const QString EmployeeCategory = QStringLiteral("Employee");
inline const QString ReceivableCategory = QStringLiteral("Accounts Receivable");
inline const QString TourCategory = QStringLiteral("Tour Action");
inline const QString MiscCategory = QStringLiteral("Misc.");

struct Query {
    QDate start;
    QDate end;
    QString filter;   // the category chosen; empty for every source
    qint64 userId = 0;
    QDate today;
};

// The rows of every source the filter selects, sorted by day (rows of one day in the order of
// their sources).
QList<Row> rows(Database& db, const Query& query);

// The day of the current year that stands for a birthday: 29 February is the 28th in a year
// without it. Invalid for an invalid date of birth.
QDate birthdayIn(int year, const QDate& dateOfBirth);
// A driver's expiration date as typed, read as every typed date is (DateHelpers::TextToDate:
// "08/31/2027", "8/31/27", "Aug 31, 2027", "31-Aug-2027", "2027/8/31"); invalid when the text is
// not a date.
QDate expirationDate(const QString& text);
// Whole days from 1 January 1980, the list's sort key.
qint64 dayNumber(const QDate& date);

} // namespace TaskList
