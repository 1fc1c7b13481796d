/*
 * Reads, stores and deletes the notes on an employee's work and gives each grade its row colour.
 * An ID of 0 decides in save between a new row and a change to a stored one.
 */
#include "employees/EmployeeWorkNote.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>

// The bytes run blue, green, red: 0xC0FFC0 is a light green, 0x80FFFF (blue 80, green FF, red FF)
// a light yellow and 0xC0C0FF a light red. The comparison is case-sensitive, so "good" gets 0.
quint32 EmployeeWorkNote::color(const QString& type)
{
    if (type == QLatin1String("Good"))
        return 0xC0FFC0;
    if (type == QLatin1String("Ok"))
        return 0x80FFFF;
    if (type == QLatin1String("Bad"))
        return 0xC0C0FF;
    return 0;
}

QList<EmployeeWorkNote> EmployeeWorkNote::list(Database& db, qint64 employeeId)
{
    QList<EmployeeWorkNote> notes;
    // ID breaks ties, so notes of the same date keep a fixed order with the higher ID first.
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT ID, NoteDate, NoteType, Note FROM EmployeeWorkNotes "
                                                      "WHERE EmployeeID = ? ORDER BY NoteDate DESC, ID DESC"),
                                       {employeeId})) {
        EmployeeWorkNote n;
        n.ID = DbValue::toId(r.value(0));
        n.EmployeeID = employeeId;
        n.NoteDate = DbValue::toDate(r.value(1));
        n.NoteType = DbValue::toText(r.value(2));
        n.Note = DbValue::toText(r.value(3));
        notes.append(n);
    }
    return notes;
}

Records::SaveResult EmployeeWorkNote::save(Database& db, const QString& userName, const QDateTime& now) const
{
    if (ID != 0) {
        // EmployeeID is not among the columns set, so a change cannot move a note to another
        // employee.
        const int changed =
            db.execute(QStringLiteral("UPDATE EmployeeWorkNotes SET NoteDate = ?, NoteType = ?, Note = ? WHERE ID = ?"),
                       {DbValue::orNull(NoteDate), DbValue::textValue(NoteType), DbValue::textValue(Note), ID});
        return changed > 0 ? Records::SaveResult::Changed : Records::SaveResult::Gone;
    }
    // The object is const and does not receive the new row's ID; a caller that needs it reads the
    // list again.
    db.insert(QStringLiteral("EmployeeWorkNotes"),
              {QStringLiteral("EmployeeID"), QStringLiteral("NoteDate"), QStringLiteral("NoteType"), QStringLiteral("Note"),
               QStringLiteral("EnteredBy"), QStringLiteral("EnteredDate")},
              {EmployeeID, DbValue::orNull(NoteDate), DbValue::textValue(NoteType), DbValue::textValue(Note),
               DbValue::textValue(userName), now});
    return Records::SaveResult::Added;
}

void EmployeeWorkNote::remove(Database& db, qint64 id)
{
    db.execute(QStringLiteral("DELETE FROM EmployeeWorkNotes WHERE ID = ?"), {id});
}
