#include "schedule/RouteNavigator.h"
#include "schedule/RouteRecords.h"

#include <QHash>

namespace RouteNavigator {

Data read(Database& db, const CalendarSpan& span)
{
    // Legs reach the navigator through the tour's items: a unit no longer on the tour shows none,
    // and a unit with two items on one tour shows each leg once.
    return {UnitCalendar::activeUnits(db), RouteRecords::LegsOverlapping(db, span.first(), span.last())};
}

QString legKey(const Leg& leg)
{
    return QStringLiteral("%1:%2:%3").arg(leg.tourId).arg(leg.busId).arg(leg.row);
}

QList<Row> layOut(const Data& data, const CalendarSpan& span)
{
    QHash<qint64, QList<const Leg*>> legs;
    for (const Leg& leg : data.legs)
        legs[leg.busId].append(&leg);
    const size_t days = size_t(span.dayCount());
    QList<Row> rows;
    rows.reserve(data.units.size());
    for (const Unit& unit : data.units) {
        Row row{unit, std::vector<QString>(days), std::vector<QString>(days)};
        for (const Leg* leg : legs.value(unit.busId)) {
            const auto placed = span.place(leg->startDate, leg->endDate);
            if (!placed)
                continue;
            const QString key = legKey(*leg);
            for (int d = placed->first; d <= placed->second; ++d) {
                row.city[size_t(d)] = leg->cityState;
                row.key[size_t(d)] = key;
            }
        }
        rows.append(std::move(row));
    }
    return rows;
}

bool splitKey(const QString& key, QString* tourId, QString* busId)
{
    const QStringList parts = key.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts[0].isEmpty() || parts[1].isEmpty())
        return false;
    *tourId = parts[0];
    *busId = parts[1];
    return true;
}

} // namespace RouteNavigator
