#pragma once
#include "core/RecordTypes.h"
#include "widgets/CalendarSpan.h"

#include <QList>
#include <QString>
#include <vector>

class Database;

// What the employee time and daily-log trackers show, computed without a window: one row per
// employee the user may see (TimeRoster), and in each day of the range the mark of the
// employee's entry that day, its colour, the entry's ID and (daily log) its note. Two
// statements, whatever the number of employees, entries and days.
//
//   const auto span = CalendarSpan::range(start, end);
//   const auto rows = TrackerRows::readTime(db, span, everyone, userId);
//   rows[0].text[k]   // "8", "7.5", "S", "V", "H", "P" or "O" on day k
//   rows[0].ids[k]    // the EmployeeTime ID shown there, as text
namespace TrackerRows {

constexpr quint32 NoColor = 0xFFFFFFFFu;
// Back colours of days off, as Windows colour values (blue-green-red).
constexpr quint32 SickColor = 0xC0C0FF;    // light red
constexpr quint32 LeaveColor = 0xC0FFC0;   // light green: vacation, holiday, personal
constexpr quint32 OtherColor = 0xC0FFFF;   // light yellow
// The daily-log tracker's mark of a day with a matching note.
inline const QString LogMark = QStringLiteral("X");

struct Row {
    Records::NamedId employee;
    std::vector<QString> text;   // one entry per day of the span
    std::vector<quint32> back;
    std::vector<QString> ids;
    std::vector<QString> notes;  // daily log only
};

// The mark of a time entry: the hours of a "Work" day (8, 7.5), else the type's first letter.
QString timeMark(const QString& type, double hours);
// Its back colour: none for "Work".
quint32 timeColor(const QString& type);

// Every time entry of the range. Of two entries on one day (only other writers make such a
// pair) the later read fills the cell and its ID; a day-off colour stays under a later "Work".
QList<Row> readTime(Database& db, const CalendarSpan& span, bool everyone, qint64 currentUserId);
// Every note of the range that contains the search text, case aside, as "X"; '%' and '_' in the
// text match any text and any one character, everything else (a quote, a backslash) itself.
// An empty search marks every note.
QList<Row> readDailyLog(Database& db, const CalendarSpan& span, const QString& search, bool everyone,
                        qint64 currentUserId);

} // namespace TrackerRows
