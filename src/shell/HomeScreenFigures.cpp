#include "shell/HomeScreenFigures.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Format.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "core/Numbers.h"
#include "shell/Permissions.h"

#include <QHash>
#include <QLabel>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <QSqlRecord>

namespace HomeScreenFigures {

namespace {

// The figures of one unit type on one day.
struct TypeFigures {
    int rows = 0;     // one per booking of a unit, and one per unit that none holds
    int booked = 0;   // the bookings with a rate
    double rateSum = 0;
};

// The day a booking holds its unit from, and the day it holds it to, counting its travel days
// as whole days: part of a day before the start takes that day, part of a day after the end
// does not reach the next (as a date-time of midnight moved by the travel days would fall).
QDate heldFrom(const QDate& start, double travelIn)
{
    return start.addDays(-qint64(std::ceil(travelIn)));
}

QDate heldTo(const QDate& end, double travelOut)
{
    return end.addDays(qint64(std::floor(travelOut)));
}

// Both unit types from two statements, each run once: the active units by type (with the
// longest travel days of any item, which bound the items that can hold a unit on the day), and
// the contracted items on active units whose dates come near the day. Both filter stored
// columns with bound values, so the indexes on the items' dates serve them; the exact test of
// the travel days is made here. The items come first, and each item's tour is looked up by
// its key: most tours have a contract status, so neither engine must start from the tours
// (CROSS JOIN keeps SQLite, which has no statistics, to that order).
QHash<QString, TypeFigures> figures(Database& db, const QDate& day)
{
    QHash<QString, int> units;   // active units by type, the type in lower case
    double maxIn = 0;
    double maxOut = 0;
    const auto unitRows = db.rows(QStringLiteral(
        "SELECT Type, COUNT(*), (SELECT MAX(TravelDaysIn) FROM TourItems), "
        "(SELECT MAX(TravelDaysOut) FROM TourItems) FROM Bus WHERE Inactive = 0 GROUP BY Type"));
    for (const QSqlRecord& r : unitRows) {
        units[DbValue::toText(r.value(0)).toLower()] += r.value(1).toInt();
        maxIn = std::max(maxIn, DbValue::toDouble(r.value(2)));
        maxOut = std::max(maxOut, DbValue::toDouble(r.value(3)));
    }
    QHash<QString, TypeFigures> result;
    if (unitRows.isEmpty())
        return result;

    const auto items = db.rows(QStringLiteral(
        "SELECT Bus.Type, TourItems.BusID, TourItems.BusRate, TourItems.BusRateType, TourItems.StartDate, "
        "TourItems.EndDate, TourItems.TravelDaysIn, TourItems.TravelDaysOut "
        "FROM TourItems CROSS JOIN Bus "
        "WHERE TourItems.EndDate >= ? AND TourItems.StartDate <= ? AND TourItems.BusID = Bus.ID "
        "AND Bus.Inactive = 0 AND (SELECT Tour.Status FROM Tour WHERE Tour.ID = TourItems.TourID) IN (?, ?, ?)"),
        {day.addDays(-qint64(std::floor(std::max(0.0, maxOut)))), day.addDays(qint64(std::ceil(std::max(0.0, maxIn)))),
         QStringLiteral("Contract - Verbal"), QStringLiteral("Contract - Committed"),
         QStringLiteral("Contract - Signed")});
    QHash<QString, QSet<qint64>> heldUnits;
    for (const QSqlRecord& r : items) {
        const QDate from = heldFrom(DbValue::toDate(r.value(4)), DbValue::toDouble(r.value(6)));
        const QDate to = heldTo(DbValue::toDate(r.value(5)), DbValue::toDouble(r.value(7)));
        if (!(from <= day && to >= day))
            continue;
        const QString type = DbValue::toText(r.value(0)).toLower();
        TypeFigures& f = result[type];
        ++f.rows;
        heldUnits[type].insert(DbValue::toId(r.value(1)));
        if (r.value(2).isNull())
            continue;
        const double rate = DbValue::toMoney(r.value(2));
        ++f.booked;
        f.rateSum += DbValue::toText(r.value(3)) == QLatin1String("Per Day") ? rate : rate * 12.0 / 365.0;
    }
    for (auto it = units.cbegin(); it != units.cend(); ++it)
        result[it.key()].rows += it.value() - int(heldUnits.value(it.key()).size());
    return result;
}

double utilizationOf(const TypeFigures& f)
{
    return f.rows == 0 ? 0.0 : double(f.booked) / double(f.rows);
}

double averageRateOf(const TypeFigures& f)
{
    return f.booked == 0 ? 0.0 : f.rateSum / f.booked;
}

} // namespace

double utilization(Database& db, const QString& unitType, const QDate& day)
{
    return utilizationOf(figures(db, day).value(unitType.toLower()));
}

double averageDailyRate(Database& db, const QString& unitType, const QDate& day)
{
    return averageRateOf(figures(db, day).value(unitType.toLower()));
}

QString utilizationText(double share)
{
    return Format::number(Numbers::roundHalfEven(share * 100.0, 1), QStringLiteral("#,##0.0")) + QLatin1Char('%');
}

QString rateText(double rate)
{
    return Format::number(Numbers::roundHalfEven(rate, 2), QStringLiteral("$#,##0.00"));
}

QStringList panelTexts(Database& db, const QDate& day)
{
    const QHash<QString, TypeFigures> all = figures(db, day);
    const TypeFigures bus = all.value(QStringLiteral("bus"));
    const TypeFigures trailer = all.value(QStringLiteral("trailer"));
    return {QStringLiteral("Bus Utilization: ") + utilizationText(utilizationOf(bus)),
            QStringLiteral("Avg Rate: ") + rateText(averageRateOf(bus)),
            QStringLiteral("Trlr Utilization: ") + utilizationText(utilizationOf(trailer)),
            QStringLiteral("Avg Rate: ") + rateText(averageRateOf(trailer))};
}

void fill(MDI& frame)
{
    if (!MainMod::HasPermission(QStringLiteral("Home Screen Utilization")))
        return;
    const QStringList texts = panelTexts(MainMod::db(), MainMod::clock().today());
    for (int i = 0; i < texts.size(); ++i)
        frame.panel(i + 1)->setText(texts.at(i));
}

} // namespace HomeScreenFigures

namespace MainMod {

double GetUtilization(const QString& unitType)
{
    return HomeScreenFigures::utilization(db(), unitType, clock().today());
}

double GetAverageDailyRate(const QString& unitType)
{
    return HomeScreenFigures::averageDailyRate(db(), unitType, clock().today());
}

} // namespace MainMod
