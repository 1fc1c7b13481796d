#include "tours/TourPicks.h"
#include "core/Database.h"
#include "core/DbValue.h"

namespace TourPicks {

namespace {

const QString TourColumns = QStringLiteral(
    "SELECT Customer.Name AS CustomerName, Tour.ID, TourName FROM Tour "
    "LEFT JOIN Customer ON Tour.CustomerID = Customer.ID");

Pick tourOf(const QSqlQuery& q)
{
    const QString customer = DbValue::toText(q.value(0));
    const QString tourName = DbValue::toText(q.value(2));
    // The unit separator sorts below every character of a name, so that the key orders by
    // customer first, then by tour, as the statement does.
    return {DbValue::toId(q.value(1)), customer + QStringLiteral(" - ") + tourName,
            customer + QChar(0x1f) + tourName};
}

} // namespace

QList<Pick> tours(Database& db)
{
    QList<Pick> picks;
    QSqlQuery q = db.exec(TourColumns + QStringLiteral(" ORDER BY Customer.Name NULLS FIRST, TourName NULLS FIRST, Tour.ID"));
    while (q.next())
        picks.append(tourOf(q));
    return picks;
}

std::optional<Pick> tour(Database& db, qint64 tourId)
{
    QSqlQuery q = db.exec(TourColumns + QStringLiteral(" WHERE Tour.ID = ?"), {tourId});
    std::optional<Pick> pick;
    while (q.next())
        pick = tourOf(q);
    return pick;
}

QList<Pick> customers(Database& db)
{
    QList<Pick> picks;
    QSqlQuery q = db.exec(QStringLiteral("SELECT ID, Name FROM Customer ORDER BY Name NULLS FIRST, ID"));
    while (q.next())
        picks.append({DbValue::toId(q.value(0)), DbValue::toText(q.value(1)), QString()});
    return picks;
}

} // namespace TourPicks
