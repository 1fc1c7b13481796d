#include "schedule/RouteNavigator.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QHash>

namespace RouteNavigator {

Data read(Database& db, const CalendarSpan& span)
{
    Data data;
    QSqlQuery u = db.exec(QStringLiteral("SELECT ID, Type, Name FROM Bus WHERE Inactive = 0 ORDER BY Type, Name, ID"));
    while (u.next())
        data.units.append({DbValue::toId(u.value(0)), DbValue::toText(u.value(1)), DbValue::toText(u.value(2))});

    // Legs reach the navigator through the tour's items: a unit no longer on the tour shows none,
    // and a unit with two items on one tour shows each leg once.
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT DISTINCT TourRoute.BusID, TourRoute.TourID, TourRoute.Row, TourRoute.StartDate, "
        "TourRoute.EndDate, TourRoute.CityState "
        "FROM TourItems JOIN Tour ON TourItems.TourID = Tour.ID "
        "JOIN TourRoute ON TourItems.TourID = TourRoute.TourID AND TourItems.BusID = TourRoute.BusID "
        "WHERE Tour.Status <> ? AND Tour.Status <> ? AND TourRoute.StartDate <= ? AND TourRoute.EndDate >= ? "
        "ORDER BY TourRoute.StartDate, TourRoute.TourID, TourRoute.Row"),
        {QStringLiteral("Quote - Closed"), QStringLiteral("Quote - Active"), span.last(), span.first()});
    while (q.next()) {
        Leg leg;
        leg.busId = DbValue::toId(q.value(0));
        leg.tourId = DbValue::toId(q.value(1));
        leg.row = int(DbValue::toId(q.value(2)));
        leg.startDate = DbValue::toDate(q.value(3));
        leg.endDate = DbValue::toDate(q.value(4));
        leg.cityState = DbValue::toText(q.value(5));
        data.legs.append(leg);
    }
    return data;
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
