#pragma once
#include "widgets/CalendarSpan.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <vector>

class Database;

// What the log-book tracker shows, computed without a window: every active driver, by name, with
// the days of the tour items he drives coloured by his contract flag on the item (the driver's
// flag where he drives it, the additional driver's where he is the additional driver), the key of
// the item on each coloured day (tour ID ":" item ID), and a red "X" on each day whose log book
// has been turned in.
//
//   const auto rows = LogBook::layOut(LogBook::read(db, span), span);   // four statements
//   LogBook::mark(db, driverId, day, user, now);                        // at most one row a day
namespace LogBook {

constexpr quint32 ContractColor = 0xC0FFC0;   // light green
constexpr quint32 OtherColor = 0x80FFFF;      // light yellow
constexpr quint32 MarkColor = 255;            // red
constexpr quint32 NoColor = 0xFFFFFFFFu;
inline const QString Mark = QStringLiteral("X");

struct Driver {
    qint64 id = 0;
    QString name;
};

// A tour item of a driver, as driver or as additional driver, overlapping the span.
struct Item {
    qint64 driverId = 0;
    qint64 tourId = 0;
    qint64 itemId = 0;
    QDate startDate;
    QDate endDate;
    bool contract = false;
    bool additional = false;
};

struct Log {
    qint64 driverId = 0;
    QDate day;
};

struct Data {
    QList<Driver> drivers;  // active, by name
    QList<Item> items;      // as driver by start, then as additional driver by start
    QList<Log> logs;
};

Data read(Database& db, const CalendarSpan& span);

struct Row {
    Driver driver;
    std::vector<QString> text;   // "X" or nothing, one entry per day of the span
    std::vector<quint32> back;
    std::vector<quint32> fore;
    std::vector<QString> key;
};

// One row per driver: the items as driver, then as additional driver (a later one wins the days
// it shares), then the log-book marks, which change only the text and its colour.
QList<Row> layOut(const Data& data, const CalendarSpan& span);

// Records the driver's log book of the day; a day already recorded keeps its one row.
void mark(Database& db, qint64 driverId, const QDate& day, const QString& userName, const QDateTime& now);
// Removes the driver's log book of the day.
void unmark(Database& db, qint64 driverId, const QDate& day);

} // namespace LogBook
