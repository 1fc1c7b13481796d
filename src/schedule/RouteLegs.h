#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// A leg of a unit's route on a tour: legs numbered from 1, each a place with its days and the
// miles from the place of the leg before (0 for the first leg). The route window edits these,
// the route records read and write them, the board and the route navigator show them.
struct RouteLeg {
    qint64 tourId = 0;
    qint64 busId = 0;
    int row = 0;
    QString cityState;   // "City, ST" as typed
    QDate startDate;
    QDate endDate;
    int miles = 0;       // MileageBetween
};

// The edits of a route, computed on a copy: an edit either succeeds whole or leaves the legs as
// they were. Distances come from the route planner: GetDistance(from, to), -1 when a place is not
// accepted; no edit writes such a distance.
namespace RouteLegs {

using Distance = std::function<int(const QString& fromPlace, const QString& toPlace)>;

struct Edit {
    bool ok = true;
    // The places of the distance that failed (ok false).
    QString failedFrom;
    QString failedTo;
    QList<RouteLeg> legs;
};

// The number that a Row box holds: a whole number from 1; nothing otherwise.
std::optional<int> readRow(const QString& text);

// A leg placed at row `toRow`, the leg at `fromRow` (1-based; 0 for a new leg) moving there.
// A row beyond the last leg appends. Recomputes the miles of the placed leg, of the leg after it,
// and of the leg that followed the moved leg at its old place; then renumbers.
Edit placeLeg(const QList<RouteLeg>& legs, int fromRow, int toRow, const RouteLeg& leg, const Distance& distance);
// Leg `row` takes the new place, dates and miles; the leg after it gets its miles again.
Edit changeLeg(const QList<RouteLeg>& legs, int row, const RouteLeg& leg, const Distance& distance);
// A new last leg, with its miles from the leg before.
Edit appendLeg(const QList<RouteLeg>& legs, const RouteLeg& leg, const Distance& distance);
// The arrow buttons: the places, dates and miles of legs `row` and its neighbour change places;
// the leg numbers and IDs stay. Nothing changes on the last leg (down) or the first (up).
Edit moveDown(const QList<RouteLeg>& legs, int row, const Distance& distance);
Edit moveUp(const QList<RouteLeg>& legs, int row, const Distance& distance);
// Removes leg `row`; the leg that takes its place gets its miles again.
Edit removeLeg(const QList<RouteLeg>& legs, int row, const Distance& distance);

// The route's total miles.
int total(const QList<RouteLeg>& legs);
// Leg n gets number n.
void renumber(QList<RouteLeg>& legs);

} // namespace RouteLegs
