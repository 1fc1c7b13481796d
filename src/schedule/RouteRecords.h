#pragma once
#include "core/RecordTypes.h"
#include "schedule/RouteLegs.h"

#include <QDateTime>
#include <QList>
#include <optional>

class Database;

// The stored routes (table TourRoute): a unit's legs on a tour, replaced whole at every save,
// with the route's total miles on every leg.
namespace RouteRecords {

// Every tour, as "Customer - Tour name" (" - Tour name" without a customer), by customer and name.
QList<Records::NamedId> TourEntries(Database& db);

// The units of a tour: one entry per item of the tour (a unit on two items is listed twice),
// then the units that still have legs on the tour but no item, as "REMOVED -- " and the name.
inline const QString RemovedPrefix = QStringLiteral("REMOVED -- ");
QList<Records::NamedId> UnitEntries(Database& db, qint64 tourId);

struct StoredRoute {
    QList<RouteLeg> legs;                // dates as short date text
    std::optional<int> totalMileage;     // of the last leg read; none without legs
};
StoredRoute LoadRoute(Database& db, qint64 tourId, qint64 busId);

// Replaces the unit's legs on the tour with these, in one transaction. Every row gets the
// route's total miles, the user and the moment.
void SaveRoute(Database& db, qint64 tourId, qint64 busId, const QList<RouteLeg>& legs, const QString& user,
               const QDateTime& at);
// Replaces every stored leg of the tour with these legs for each of the units (each once),
// in one transaction.
void CopyRouteToAll(Database& db, qint64 tourId, const QList<qint64>& busIds, const QList<RouteLeg>& legs,
                    const QString& user, const QDateTime& at);

} // namespace RouteRecords
