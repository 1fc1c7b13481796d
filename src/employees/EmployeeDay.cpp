/*
 * Reads and writes the part that day rows of different tables have in common, with the table's
 * name and its further columns passed in by the caller. A load joins the employee's name to the
 * row. A write runs in a fixed order inside one transaction: lock the employee, look for another
 * row on that day, write, commit. The lookup is the same one that callers can use by themselves
 * beforehand, but only the one made under the lock decides.
 */
#include "employees/EmployeeDay.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/RecordRows.h"
#include "employees/EmployeeTimeRoster.h"

#include <QSqlRecord>

bool EmployeeDay::load(Database& db, const QString& table, const QStringList& ownColumns, qint64 id, EmployeeDay& row,
                       QSqlRecord* own)
{
    QString extra;
    // {"TranType", "Hours"} becomes ", R.TranType, R.Hours". It goes after U.ID in the SELECT, so
    // the positions 0 to 10 read below stay the same for every table.
    for (const QString& column : ownColumns)
        extra += QStringLiteral(", R.") + column;
    const auto r = db.row(QStringLiteral("SELECT R.ID, R.EmployeeID, R.TranDate, R.Notes, R.EnteredBy, R.EnteredDate, "
                                         "R.EditedBy, R.EditedDate, U.LastName, U.FirstName, U.ID%1 "
                                         "FROM %2 R LEFT JOIN %3 U ON U.ID = R.EmployeeID WHERE R.ID = ?")
                              .arg(extra, table, db.userTable()),
                          {id});
    if (!r)
        return false;
    row.ID = DbValue::toId(r->value(0));
    row.EmployeeID = DbValue::toId(r->value(1));
    row.TranDate = DbValue::toDate(r->value(2));
    row.Notes = DbValue::toText(r->value(3));
    row.EnteredBy = DbValue::toText(r->value(4));
    row.EnteredDate = DbValue::toDateTime(r->value(5));
    row.EditedBy = DbValue::toText(r->value(6));
    row.EditedDate = DbValue::toDateTime(r->value(7));
    // The LEFT JOIN keeps the row when its employee is gone; U.ID is then null and EmployeeName
    // stays as it was in `row`.
    if (!r->value(10).isNull())
        row.EmployeeName = TimeRoster::displayName(DbValue::toText(r->value(8)), DbValue::toText(r->value(9)));
    if (own)
        *own = *r;
    return true;
}

qint64 EmployeeDay::findForDay(Database& db, const QString& table, const QDate& day, qint64 employeeId, qint64 editingId)
{
    // With rows 4 and 9 on the day, editing 4 finds 9, while a new row (editingId 0) finds 4, the
    // lowest ID.
    const auto ids = db.rows(QStringLiteral("SELECT ID FROM %1 WHERE TranDate = ? AND EmployeeID = ? ORDER BY ID").arg(table),
                             {day, employeeId});
    for (const QSqlRecord& r : ids)
        if (DbValue::toId(r.value(0)) != editingId)
            return DbValue::toId(r.value(0));
    return 0;
}

EmployeeDay::Written EmployeeDay::write(Database& db, const QString& table, qint64 lockBase, const EmployeeDay& row,
                                        const QDate& day, const QStringList& ownColumns, const QVariantList& ownValues,
                                        const QString& userName, const QDateTime& now, qint64* existingId)
{
    Transaction t(db);
    // The lock must come before the lookup: otherwise two users could both find the day free and
    // both go on to write it.
    db.lockForTransaction(lockBase + row.EmployeeID);
    if (const qint64 other = findForDay(db, table, day, row.EmployeeID, row.ID)) {
        if (existingId)
            *existingId = other;
        return Written::Exists;
    }
    qint64 id = row.ID;
    // TranDate gets `day`, the day just looked up, and not row.TranDate. `row` is const, so the
    // caller's ID remains 0 after a new row is added.
    const auto result = Records::writeRow(
        db, table, id,
        QStringList{QStringLiteral("EditedBy"), QStringLiteral("EditedDate"), QStringLiteral("TranDate"),
                    QStringLiteral("EmployeeID"), QStringLiteral("Notes")}
            + ownColumns,
        QVariantList{userName, now, day, row.EmployeeID, DbValue::textValue(row.Notes)} + ownValues,
        {QStringLiteral("EnteredBy"), QStringLiteral("EnteredDate")}, {userName, now});
    if (result == Records::SaveResult::Gone)
        return Written::Gone;
    t.commit();
    return result == Records::SaveResult::Added ? Written::Added : Written::Changed;
}

QString EmployeeDay::existsTitle()
{
    return QStringLiteral("Transaction Exists");
}
