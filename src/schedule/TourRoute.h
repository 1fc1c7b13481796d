#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class Database;

// The route of one unit on one tour: its legs in order, each a place with the days spent there
// and the driving miles from the place before. What every reader relies on holds after each
// write here: the legs of a tour and unit are replaced whole, numbered 1, 2, 3 ... without gaps,
// no leg has negative miles, and every leg carries the route's total, the sum of its legs' miles.
//
//   auto legs = TourRoute::read(db, tourId, busId);
//   legs.append({0, "Austin, TX", start, end, 162});
//   TourRoute::save(db, tourId, busId, legs, MainMod::run().CurrentUserName, clock.now());
namespace TourRoute {

struct Leg {
    int row = 0;             // its place in the route (save renumbers from 1)
    QString cityState;       // "City, ST" as typed
    QDate startDate;
    QDate endDate;
    int mileageBetween = 0;  // from the place of the leg before; 0 for the first leg
};

// The stored legs of the unit on the tour, in row order (one statement).
QList<Leg> read(Database& db, qint64 tourId, qint64 busId);

// The route's total: the sum of its legs' miles.
int totalMileage(const QList<Leg>& legs);

// Replaces the unit's legs on the tour with these, in list order, in one transaction. No legs
// deletes the stored ones. Throws DbError, writing nothing, when a leg has negative miles.
void save(Database& db, qint64 tourId, qint64 busId, const QList<Leg>& legs, const QString& enteredBy,
          const QDateTime& enteredDate);

// Replaces the legs of every unit of the tour: the tour's stored legs go, then each distinct unit
// of the list gets these legs once, in one transaction.
void saveForUnits(Database& db, qint64 tourId, const QList<qint64>& busIds, const QList<Leg>& legs,
                  const QString& enteredBy, const QDateTime& enteredDate);

} // namespace TourRoute
