#pragma once
#include "widgets/CalendarSpan.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

class Database;

// What the unit calendars, the schedule board and the route navigator, read alike: the units that
// name their rows, and the route legs of the units' tours over the span.
namespace UnitCalendar {

struct Unit {
    qint64 busId = 0;
    QString type;
    QString name;
};

// The units a statement selects as ID, Type and Name of Bus rows, in its order.
QList<Unit> readUnits(Database& db, const QString& sql, const QVariantList& args = {});
// Every active unit, by type and name. One statement.
QList<Unit> activeUnits(Database& db);

// A route leg of a unit that is on the leg's tour, of a tour that is neither a quote nor closed,
// overlapping the span.
struct Leg {
    qint64 busId = 0;
    QDate startDate;
    QDate endDate;
    QString cityState;
    qint64 tourId = 0;
    int row = 0;      // the leg's number on its tour and unit
};

// The legs over the span, by start date, then tour and number. Legs reach the calendars through
// the tour's items: a unit no longer on the tour shows none, and a unit with two items on one
// tour shows each leg once. One statement.
QList<Leg> readLegs(Database& db, const CalendarSpan& span);

} // namespace UnitCalendar
