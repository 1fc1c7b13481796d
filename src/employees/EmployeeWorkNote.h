#pragma once
#include "core/RecordTypes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// A dated note about an employee's work (table EmployeeWorkNotes), graded "Good", "Ok" or "Bad".
// Only who entered a note and when is kept; a change does not stamp it.
struct EmployeeWorkNote
{
    qint64 ID = 0;   // 0: not stored yet
    qint64 EmployeeID = 0;
    QDate NoteDate;
    QString NoteType;
    QString Note;

    static QStringList types() { return {QStringLiteral("Good"), QStringLiteral("Ok"), QStringLiteral("Bad")}; }
    // The row colour of a grade (blue-green-red); 0 for none.
    static quint32 color(const QString& type);

    // The employee's notes, newest note date first. One statement.
    static QList<EmployeeWorkNote> list(Database& db, qint64 employeeId);
    // Adds the note (with who entered it and when) or changes its date, type and text. Gone when
    // the stored note no longer exists (nothing written).
    Records::SaveResult save(Database& db, const QString& userName, const QDateTime& now) const;
    static void remove(Database& db, qint64 id);
};
