#pragma once
#include "schedule/RouteLegs.h"
#include "schedule/UnitCalendar.h"
#include "widgets/CalendarSpan.h"

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

class Database;

// What the route navigator shows, computed without a window: every active unit, by type and
// name, with the route legs of its tours painted on the days they cover. A day carries the leg's
// city and state and the leg key (tour ID ":" unit ID ":" leg row) that opens it.
//
//   const auto data = RouteNavigator::read(db, span);     // two statements, whatever the data
//   const auto rows = RouteNavigator::layOut(data, span);
namespace RouteNavigator {

using Unit = UnitCalendar::Unit;

// A leg of a unit that is on the leg's tour, of a tour that is no quote, overlapping the span
// (its miles are not read).
using Leg = RouteLeg;

struct Data {
    QList<Unit> units;   // active, by type and name
    QList<Leg> legs;     // by start date
};

Data read(Database& db, const CalendarSpan& span);

QString legKey(const Leg& leg);

struct Row {
    Unit unit;
    std::vector<QString> city;   // one entry per day of the span
    std::vector<QString> key;
};

// One row per unit; legs painted by start, so a later leg wins the days it shares.
QList<Row> layOut(const Data& data, const CalendarSpan& span);

// The tour ID and unit ID of a leg key; false when the key is empty or malformed.
bool splitKey(const QString& key, QString* tourId, QString* busId);

} // namespace RouteNavigator
