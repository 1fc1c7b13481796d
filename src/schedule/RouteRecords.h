#pragma once
#include "core/RecordTypes.h"
#include "schedule/RouteLegs.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <optional>

class Database;

// The stored routes (table TourRoute): the legs of a unit on a tour. What every reader relies on
// holds after each write here: a unit's legs on a tour are replaced whole, numbered 1, 2, 3 ...
// without gaps, no leg has negative miles, and every leg carries the route's total, the sum of its
// legs' miles. The route window, the schedule board and the route navigator read and write legs
// only through these.
//
//   auto route = RouteRecords::LoadRoute(db, tourId, busId);
//   route.legs.append(leg);
//   RouteRecords::SaveRoute(db, tourId, busId, route.legs, MainMod::run().CurrentUserName, clock.now());
namespace RouteRecords {

// Every tour, as "Customer - Tour name" (" - Tour name" without a customer), by customer and name.
QList<Records::NamedId> TourEntries(Database& db);

// The units of a tour: one entry per item of the tour (a unit on two items is listed twice),
// then the units that still have legs on the tour but no item, as "REMOVED -- " and the name.
inline const QString RemovedPrefix = QStringLiteral("REMOVED -- ");
QList<Records::NamedId> UnitEntries(Database& db, qint64 tourId);

// The stored legs of the unit on the tour, in row order (one statement).
struct StoredRoute {
    QList<RouteLeg> legs;
    std::optional<int> totalMileage;     // as stored on the legs; none without legs
};
StoredRoute LoadRoute(Database& db, qint64 tourId, qint64 busId);

// The legs that overlap the days first..last, of units that are still on the leg's tour, of tours
// that are no quote; each leg once, by start, tour and row (one statement). Miles are not read.
QList<RouteLeg> LegsOverlapping(Database& db, const QDate& first, const QDate& last);

// Replaces the unit's legs on the tour with these, in list order, numbered from 1, in one
// transaction. Every row gets the route's total miles, the user and the moment. No legs deletes
// the stored ones. Throws DbError, writing nothing, when a leg has negative miles.
void SaveRoute(Database& db, qint64 tourId, qint64 busId, const QList<RouteLeg>& legs, const QString& user,
               const QDateTime& at);
// Replaces every stored leg of the tour with these legs for each of the units (each once),
// in one transaction; refuses negative miles as SaveRoute does.
void CopyRouteToAll(Database& db, qint64 tourId, const QList<qint64>& busIds, const QList<RouteLeg>& legs,
                    const QString& user, const QDateTime& at);

} // namespace RouteRecords
