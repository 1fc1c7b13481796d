/*
 * Reads the entries of a span of days and lays them out as one row per employee with one cell per
 * day. Both readers follow the same path: they build blank rows together with a map from employee
 * ID to row position, then run one statement and put each entry in the cell its employee and day
 * point to. The cell vectors of a row share one day index and one length. An entry that finds no
 * row or no day is passed over.
 */
#include "employees/TrackerRows.h"
#include "employees/EmployeeTimeRoster.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <functional>

namespace TrackerRows {

namespace {

// The employees' rows, empty, and where each employee's row is.
QList<Row> emptyRows(Database& db, const CalendarSpan& span, bool everyone, qint64 currentUserId,
                     QHash<qint64, int>& rowOf)
{
    QList<Row> rows;
    const auto people = TimeRoster::read(db, everyone, currentUserId);
    rows.reserve(people.size());
    // The count is held at 0 or more before the cast: a negative number turned into size_t would
    // be huge, and so would the vectors. With no days the employees still get their rows, without
    // cells.
    const size_t days = size_t(std::max(0, span.dayCount()));
    for (const Records::NamedId& person : people) {
        Row row;
        row.employee = person;
        row.text.assign(days, QString());
        row.back.assign(days, NoColor);
        row.ids.assign(days, QString());
        // The size before the append is the index the new row gets: 0 for the first person, 1 for
        // the second. The map holds positions, so the rows must not be sorted or removed while
        // entries are still being placed.
        rowOf.insert(person.id, int(rows.size()));
        rows.append(std::move(row));
    }
    return rows;
}

// Runs the statement of the range's entries (every employee's, or one employee's, with the extra
// condition) and hands each row to `take`, read in place.
void forEntries(Database& db, const QString& columns, const QString& table, const QString& condition, QVariantList args,
                const CalendarSpan& span, bool everyone, qint64 currentUserId,
                const std::function<void(const QSqlQuery&)>& take)
{
    // The condition stands before the dates, so its arguments must come first in `args`, and it
    // must bring its own closing " AND ". Table, columns and condition go in as SQL text; values
    // belong in `args`.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3TranDate >= ? AND TranDate <= ?").arg(columns, table, condition);
    args << span.first() << span.last();
    if (!everyone) {
        sql += QStringLiteral(" AND EmployeeID = ?");
        args << currentUserId;
    }
    // The ID settles the order within a day. Both readers overwrite a cell, so of two entries on
    // one day the one with the higher ID remains.
    sql += QStringLiteral(" ORDER BY TranDate, ID");
    QSqlQuery query = db.exec(sql, args);
    while (query.next())
        take(query);
}

} // namespace

QString timeMark(const QString& type, double hours)
{
    if (type == QLatin1String("Work"))
        return Numbers::write(hours);
    // The hours play no part here: "Vacation" with 8 hours gives "V". An empty type gives an empty
    // mark, though its cell still receives the entry's ID.
    return type.left(1);
}

quint32 timeColor(const QString& type)
{
    if (type == QLatin1String("Work"))
        return NoColor;
    if (type == QLatin1String("Sick"))
        return SickColor;
    if (type == QLatin1String("Vacation") || type == QLatin1String("Holiday") || type == QLatin1String("Personal"))
        return LeaveColor;
    return OtherColor;
}

QList<Row> readTime(Database& db, const CalendarSpan& span, bool everyone, qint64 currentUserId)
{
    QHash<qint64, int> rowOf;
    QList<Row> rows = emptyRows(db, span, everyone, currentUserId, rowOf);
    // The mark of each type and number of hours, made once (a handful of them).
    struct Mark {
        QString type;
        double hours;
        QString text;
    };
    QList<Mark> marks;
    forEntries(db, QStringLiteral("ID, EmployeeID, TranDate, TranType, Hours"), QStringLiteral("EmployeeTime"), QString(),
               {}, span, everyone, currentUserId, [&](const QSqlQuery& r) {
                   const auto at = rowOf.constFind(DbValue::toId(r.value(1)));
                   const int day = span.dayIndex(DbValue::toDate(r.value(2)));
                   // This must come before `at` is dereferenced and before `day` is cast to an
                   // index.
                   if (at == rowOf.constEnd() || day < 0)
                       return;
                   Row& row = rows[*at];
                   const QString type = DbValue::toText(r.value(3));
                   const double hours = DbValue::toDouble(r.value(4));
                   // The hours are part of the key even for days off, so "Sick" with 8 and with 4
                   // hours makes two marks, both "S". Comparing the doubles exactly does no harm:
                   // a miss just adds another mark with the right text.
                   auto mark = std::find_if(marks.cbegin(), marks.cend(),
                                            [&](const Mark& m) { return m.hours == hours && m.type == type; });
                   if (mark == marks.cend()) {
                       marks.append({type, hours, timeMark(type, hours)});
                       // The append may move the list's storage, so the iterator found before it
                       // cannot be used and is taken afresh from the end.
                       mark = marks.cend() - 1;
                   }
                   row.text[size_t(day)] = mark->text;
                   row.ids[size_t(day)] = QString::number(DbValue::toId(r.value(0)));
                   // Writing a colour only when there is one is what lets a day off show through:
                   // "Sick" followed by "Work" with 8 hours reads "8" on SickColor.
                   if (const quint32 color = timeColor(type); color != NoColor)
                       row.back[size_t(day)] = color;
               });
    return rows;
}

QList<Row> readDailyLog(Database& db, const CalendarSpan& span, const QString& search, bool everyone,
                        qint64 currentUserId)
{
    QHash<qint64, int> rowOf;
    QList<Row> rows = emptyRows(db, span, everyone, currentUserId, rowOf);
    // The notes need a cell per day before entries are placed by index. Rows from readTime have no
    // such cells, so their `notes` must not be indexed.
    for (Row& row : rows)
        row.notes.assign(row.text.size(), QString());
    // An empty search becomes "%%", which matches text of any length.
    const QString pattern = QStringLiteral("%") + search + QStringLiteral("%");
    forEntries(db, QStringLiteral("ID, EmployeeID, TranDate, Notes"), QStringLiteral("EmployeeDailyLog"),
               db.likeNoCase(QStringLiteral("Notes")) + QStringLiteral(" AND "), {pattern}, span, everyone, currentUserId,
               [&](const QSqlQuery& r) {
                   const auto at = rowOf.constFind(DbValue::toId(r.value(1)));
                   const int day = span.dayIndex(DbValue::toDate(r.value(2)));
                   if (at == rowOf.constEnd() || day < 0)
                       return;
                   Row& row = rows[*at];
                   row.text[size_t(day)] = LogMark;
                   row.ids[size_t(day)] = QString::number(DbValue::toId(r.value(0)));
                   row.notes[size_t(day)] = DbValue::toText(r.value(3));
               });
    return rows;
}

} // namespace TrackerRows
