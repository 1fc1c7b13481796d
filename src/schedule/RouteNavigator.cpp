#include "schedule/RouteNavigator.h"

#include <QHash>

namespace RouteNavigator {

Data read(Database& db, const CalendarSpan& span)
{
    return {UnitCalendar::activeUnits(db), UnitCalendar::readLegs(db, span)};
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
