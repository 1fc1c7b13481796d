#pragma once
#include "core/RecordTypes.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;
class QSqlRecord;

// What an employee's day rows (tables EmployeeTime and EmployeeDailyLog) share: the employee and
// the day (at most one row an employee a day, a unique key on both engines), the notes, who
// entered and last edited the row, and the employee's name read with it. A table's record derives
// from it and reads and writes its own columns through these steps:
//
//   std::optional<EmployeeTime> EmployeeTime::load(Database& db, qint64 id) {
//       EmployeeTime t;
//       QSqlRecord r;
//       if (!EmployeeDay::load(db, "EmployeeTime", {"TranType", "Hours"}, id, t, &r))
//           return std::nullopt;
//       t.TranType = DbValue::toText(r.value("TranType"));   // its own columns, by name
//       ...
//   }
struct EmployeeDay
{
    qint64 ID = 0;   // 0 for a row not saved yet
    qint64 EmployeeID = 0;
    QDate TranDate;
    QString Notes;
    QString EnteredBy;
    QDateTime EnteredDate;
    QString EditedBy;
    QDateTime EditedDate;
    // "LastName, FirstName" of the employee, read with the row (empty when the employee is gone).
    QString EmployeeName;

    enum class Written { Added, Changed, Exists, Gone };

    // The row of the ID in `table` into `row`, with the employee's name; `own` gets the record,
    // in which the table's `ownColumns` are read by their names. False when there is no such
    // row. One statement.
    static bool load(Database& db, const QString& table, const QStringList& ownColumns, qint64 id, EmployeeDay& row,
                     QSqlRecord* own);

    // The ID of the employee's row in `table` on the day other than `editingId`; 0 when there is none.
    static qint64 findForDay(Database& db, const QString& table, const QDate& day, qint64 employeeId, qint64 editingId);

    // Writes `row` on `day` into `table` in one transaction, its own columns and values beside the
    // shared ones: the row of row.ID (Gone when another user deleted it; it keeps who entered it),
    // or a new one with who entered it. Exists, and nothing written, when the employee already has
    // another row that day; `existingId` gets it. The employee's days of the table are written by
    // one user at a time (the lock `lockBase` + the employee's ID): two users saving the same
    // employee's day at once find out about each other in turn.
    static Written write(Database& db, const QString& table, qint64 lockBase, const EmployeeDay& row, const QDate& day,
                         const QStringList& ownColumns, const QVariantList& ownValues, const QString& userName,
                         const QDateTime& now, qint64* existingId);

    // The title of the question asked when the day holds another row of the employee (Yes opens it).
    static QString existsTitle();
};
