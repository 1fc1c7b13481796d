/*
 * Gathers reminders from several tables into one list ordered by day. rows picks the sources by
 * the query's filter; each source function appends its own rows to the shared output list, and one
 * sort at the end merges them. Employee tasks, invoices, tour days, general tasks and time off are
 * limited by the query's start and end, whereas driver reminders and birthdays are measured from
 * its today. Each row carries the ID of the record behind it, whose table depends on the row's
 * kind.
 */
#include "employees/TaskList.h"
#include "core/DateHelpers.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>
#include <algorithm>

namespace TaskList {

namespace {

QString text(const QSqlRecord& r, int column)
{
    return DbValue::toText(r.value(column));
}

void employeeTasks(Database& db, const Query& q, QList<Row>& out)
{
    // Status is shown but not tested, so finished and void tasks are listed as well.
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT ID, Status, TaskDue, Task FROM EmployeeTask "
                                                      "WHERE EmployeeID = ? AND TaskDue >= ? AND TaskDue <= ? "
                                                      "ORDER BY TaskDue, Priority, EnteredDate"),
                                       {q.userId, q.start, q.end}))
        out.append({Kind::EmployeeTask, EmployeeCategory, text(r, 1), DbValue::toDate(r.value(2)), text(r, 3),
                    DbValue::toId(r.value(0))});
}

void invoicesDue(Database& db, const Query& q, QList<Row>& out)
{
    // The test on Tour.Status drops invoices without a tour despite the LEFT JOIN; a missing
    // customer only leaves the name blank. The row carries the tour's ID, and the invoice's own ID
    // appears in the text alone.
    for (const QSqlRecord& r : db.rows(QStringLiteral(
             "SELECT Tour.ID, Customer.Name, Tour.TourName, Invoice.DueDate, Invoice.ID FROM Invoice "
             "LEFT JOIN Tour ON Invoice.TourID = Tour.ID LEFT JOIN Customer ON Tour.CustomerID = Customer.ID "
             "WHERE Tour.Status IN ('Contract - Verbal', 'Contract - Signed', 'Contract - Committed') "
             "AND Invoice.DueDate >= ? AND Invoice.DueDate <= ? ORDER BY Invoice.DueDate, Customer.Name"),
                                       {q.start, q.end}))
        out.append({Kind::InvoiceDue, ReceivableCategory, QStringLiteral("Invoice Due"), DbValue::toDate(r.value(3)),
                    text(r, 1) + QStringLiteral(" - ") + text(r, 2) + QStringLiteral("  Invoice #:") + text(r, 4),
                    DbValue::toId(r.value(0))});
}

// Tour items by their own start (or end) day within the span; the row's day is the item's booked
// period's first (or last) day, travel days included.
void tourDays(Database& db, const Query& q, bool starts, QList<Row>& out)
{
    // Column names cannot be bound as parameters, so they are put into the statement with arg;
    // both come from the fixed texts here.
    const QString day = starts ? QStringLiteral("StartDate") : QStringLiteral("EndDate");
    const QString travel = starts ? QStringLiteral("TravelDaysIn") : QStringLiteral("TravelDaysOut");
    // The upper bound stands first in this WHERE, hence q.end before q.start in the values. A tour
    // whose Status is null passes neither <> test and is left out.
    for (const QSqlRecord& r : db.rows(QStringLiteral(
             "SELECT Tour.ID, Customer.Name, Tour.TourName, TourItems.%1, TourItems.%2, Bus.Name FROM TourItems "
             "LEFT JOIN Tour ON TourItems.TourID = Tour.ID LEFT JOIN Customer ON Tour.CustomerID = Customer.ID "
             "LEFT JOIN Bus ON TourItems.BusID = Bus.ID "
             "WHERE Tour.Status <> 'Quote - Closed' AND Tour.Status <> 'Quote - Active' "
             "AND TourItems.%1 <= ? AND TourItems.%1 >= ? ORDER BY TourItems.%1")
                                           .arg(day, travel),
                                       {q.end, q.start})) {
        const qint64 days = qint64(DbValue::toDouble(r.value(4)));
        // Travel widens the period at both ends: a start on 10 June with 2 travel days in is shown
        // on 8 June, an end on 20 June with 1 day out on 21 June. The span was tested against the
        // unshifted day, so a row's date can lie outside it.
        const QDate date = DbValue::toDate(r.value(3)).addDays(starts ? -days : days);
        // The ID is the tour's, so a tour with several items gives several rows with the same ID.
        out.append({starts ? Kind::TourStart : Kind::TourEnd, TourCategory,
                    starts ? QStringLiteral("Tour Start") : QStringLiteral("Tour End"), date,
                    text(r, 1) + QStringLiteral(" - ") + text(r, 2) + QStringLiteral("  Bus:") + text(r, 5),
                    DbValue::toId(r.value(0))});
    }
}

void generalTasks(Database& db, const Query& q, QList<Row>& out)
{
    // The category shown is the task's own text, not one of this list's fixed categories.
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT ID, Category, TaskAction, TaskDate, Description FROM Tasks "
                                                      "WHERE TaskDate <= ? AND TaskDate >= ?"),
                                       {q.end, q.start}))
        out.append({Kind::GeneralTask, text(r, 1), text(r, 2), DbValue::toDate(r.value(3)), text(r, 4),
                    DbValue::toId(r.value(0))});
}

void driverReminders(Database& db, const Query& q, QList<Row>& out)
{
    // The order must match the three expiration columns of the SELECT, since index i picks both
    // the label and column 2 + i.
    static const char* const actions[] = {"Drivers License Expiration", "Passport Expiration", "Medical Card Expiration"};
    for (const QSqlRecord& r : db.rows(QStringLiteral(
             "SELECT ID, Name, DriversLicenseExpiration, PassportExpiration, MedicalExpiration FROM Driver "
             "WHERE Inactive = 0 ORDER BY Name, ID"))) {
        for (int i = 0; i < 3; ++i) {
            const QDate date = expirationDate(text(r, 2 + i));
            // Counted from 1 March, a date of 29 April is 59 days off and listed, 30 April is 60
            // and not. There is no lower limit, so a date already past stays on the list. A blank
            // or unreadable date gives no reminder.
            if (date.isValid() && q.today.daysTo(date) < 60)
                out.append({Kind::DriverReminder, MiscCategory, QString::fromLatin1(actions[i]), date, text(r, 1),
                            DbValue::toId(r.value(0))});
        }
    }
}

void birthdays(Database& db, const Query& q, QList<Row>& out)
{
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT ID, FirstName, LastName, DOB FROM %1 "
                                                      "WHERE Inactive = 0 AND DOB IS NOT NULL ORDER BY LastName, FirstName, ID")
                                           .arg(db.userTable()))) {
        const QDate birthday = birthdayIn(q.today.year(), DbValue::toDate(r.value(3)));
        // Today counts as 0, so on 1 May the birthdays from 1 to 10 May are listed. The -1 for an
        // invalid date fails the test below.
        const qint64 n = birthday.isValid() ? q.today.daysTo(birthday) : -1;
        if (n >= 0 && n <= 9)
            out.append({Kind::Birthday, MiscCategory, QStringLiteral("Employee Birthday"), birthday,
                        text(r, 1) + QLatin1Char(' ') + text(r, 2), DbValue::toId(r.value(0))});
    }
}

void timeOff(Database& db, const Query& q, QList<Row>& out)
{
    // Of the kinds of time off only vacation and personal days are listed. The ID is that of the
    // time entry, not of the employee.
    for (const QSqlRecord& r : db.rows(QStringLiteral(
             "SELECT EmployeeTime.ID, U.FirstName, U.LastName, EmployeeTime.TranDate, EmployeeTime.TranType, "
             "EmployeeTime.Notes FROM EmployeeTime LEFT JOIN %1 U ON EmployeeTime.EmployeeID = U.ID "
             "WHERE (EmployeeTime.TranType = 'Vacation' OR EmployeeTime.TranType = 'Personal') "
             "AND EmployeeTime.TranDate >= ? AND EmployeeTime.TranDate <= ? ORDER BY EmployeeTime.TranDate, EmployeeTime.ID")
                                           .arg(db.userTable()),
                                       {q.start, q.end}))
        out.append({Kind::TimeOff, MiscCategory, QStringLiteral("Employee Time Off"), DbValue::toDate(r.value(3)),
                    text(r, 1) + QLatin1Char(' ') + text(r, 2) + QStringLiteral(" - ") + text(r, 4) + QStringLiteral(": ")
                        + text(r, 5),
                    DbValue::toId(r.value(0))});
}

} // namespace

QList<Row> rows(Database& db, const Query& q)
{
    QList<Row> out;
    const QString& f = q.filter;
    const bool all = f.isEmpty();
    if (all || f == EmployeeCategory)
        employeeTasks(db, q, out);
    if (all || f == ReceivableCategory)
        invoicesDue(db, q, out);
    if (all || f == TourCategory) {
        tourDays(db, q, true, out);
        tourDays(db, q, false, out);
    }
    // The empty filter and any text other than the three categories above run these four together;
    // none of them looks at the filter, so general tasks of every category come along.
    if (f != EmployeeCategory && f != ReceivableCategory && f != TourCategory) {
        generalTasks(db, q, out);
        driverReminders(db, q, out);
        birthdays(db, q, out);
        timeOff(db, q, out);
    }
    // The sort is stable, so rows of the same day keep the order in which they were appended:
    // employee tasks, then invoices, then tour starts and ends, each in the order of its own
    // query.
    std::stable_sort(out.begin(), out.end(), [](const Row& a, const Row& b) { return dayNumber(a.date) < dayNumber(b.date); });
    return out;
}

QDate birthdayIn(int year, const QDate& dateOfBirth)
{
    if (!dateOfBirth.isValid())
        return {};
    // 29 February does not exist in a common year and would make an invalid date, which the
    // birthday list drops; in 2023 such a birthday falls on 28 February.
    if (dateOfBirth.month() == 2 && dateOfBirth.day() == 29 && !QDate::isLeapYear(year))
        return QDate(year, 2, 28);
    return QDate(year, dateOfBirth.month(), dateOfBirth.day());
}

QDate expirationDate(const QString& text)
{
    // Text that is no date has to come back invalid, because driverReminders relies on isValid to
    // pass over it.
    return DateHelpers::TextToDate(text);
}

qint64 dayNumber(const QDate& date)
{
    static const QDate epoch(1980, 1, 1);
    // 1 January 1980 is 0, the day after is 1 and the day before is -1. An invalid date gets the
    // smallest number and so sorts ahead of every real day.
    return date.isValid() ? epoch.daysTo(date) : std::numeric_limits<qint64>::min();
}

} // namespace TaskList
