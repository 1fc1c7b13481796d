/*
 * Reads and replaces the legs that units have on a tour. Both ways of saving check the legs first,
 * then delete the stored rows and insert the new ones inside one transaction that is committed
 * last. Row numbers and the total are worked out from the list while writing, whatever the legs
 * carry themselves.
 */
#include "schedule/TourRoute.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSet>

namespace TourRoute {

namespace {

void check(const QList<Leg>& legs)
{
    for (const Leg& leg : legs)
        if (leg.mileageBetween < 0)
            throw DbError(QStringLiteral("The route of %1 has negative miles; it was not saved.").arg(leg.cityState));
}

void writeLegs(Database& db, qint64 tourId, qint64 busId, const QList<Leg>& legs, int total,
               const QString& enteredBy, const QDateTime& enteredDate)
{
    int row = 0;
    for (const Leg& leg : legs) {
        // The number comes from the place in the list and not from leg.row: legs carrying 0, 5 and
        // 2 are stored as 1, 2 and 3.
        db.exec(QStringLiteral("INSERT INTO TourRoute (TourID, BusID, Row, CityState, StartDate, EndDate, "
                               "MileageBetween, TotalMileage, EnteredBy, EnteredDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {tourId, busId, ++row, DbValue::textValue(leg.cityState), DbValue::orNull(leg.startDate),
                 DbValue::orNull(leg.endDate), leg.mileageBetween, total, DbValue::textValue(enteredBy),
                 DbValue::orNull(enteredDate)});
    }
}

} // namespace

QList<Leg> read(Database& db, qint64 tourId, qint64 busId)
{
    QList<Leg> legs;
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT Row, CityState, StartDate, EndDate, MileageBetween "
                                                      "FROM TourRoute WHERE TourID = ? AND BusID = ? ORDER BY Row"),
                                       {tourId, busId})) {
        legs.append({int(DbValue::toId(r.value(0))), DbValue::toText(r.value(1)), DbValue::toDate(r.value(2)),
                     DbValue::toDate(r.value(3)), int(DbValue::toId(r.value(4)))});
    }
    return legs;
}

int totalMileage(const QList<Leg>& legs)
{
    // Legs of 0, 162 and 80 miles give 242; an empty list gives 0.
    int total = 0;
    for (const Leg& leg : legs)
        total += leg.mileageBetween;
    return total;
}

void save(Database& db, qint64 tourId, qint64 busId, const QList<Leg>& legs, const QString& enteredBy,
          const QDateTime& enteredDate)
{
    // Runs before the delete, so a negative leg throws while the stored route is still untouched.
    check(legs);
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM TourRoute WHERE TourID = ? AND BusID = ?"), {tourId, busId});
    writeLegs(db, tourId, busId, legs, totalMileage(legs), enteredBy, enteredDate);
    tx.commit();
}

void saveForUnits(Database& db, qint64 tourId, const QList<qint64>& busIds, const QList<Leg>& legs,
                  const QString& enteredBy, const QDateTime& enteredDate)
{
    check(legs);
    Transaction tx(db);
    // Deletes by tour alone, so a unit missing from busIds loses its legs too.
    db.exec(QStringLiteral("DELETE FROM TourRoute WHERE TourID = ?"), {tourId});
    QSet<qint64> done;
    for (qint64 busId : busIds) {
        // With units 7, 9, 7 the second 7 would otherwise get the same rows inserted again.
        if (done.contains(busId))
            continue;
        done.insert(busId);
        writeLegs(db, tourId, busId, legs, totalMileage(legs), enteredBy, enteredDate);
    }
    tx.commit();
}

} // namespace TourRoute
