#include "shell/HomeScreenFigures.h"
#include "core/Database.h"
#include "core/DateLimits.h"
#include "core/DbValue.h"
#include "core/Format.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "core/Numbers.h"
#include "shell/Permissions.h"

#include <QHash>
#include <QLabel>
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

// Travel days beyond a year either side are taken as a year: no booking travels longer, and the
// tests below stay a short list of bound dates.
constexpr int MaxTravelDays = 366;

int clampDays(double days)
{
    return int(std::clamp(days, double(-MaxTravelDays), double(MaxTravelDays)));
}

// The test that a booking holds its unit on the day through its travel days, as stored columns
// compared with bound dates. Travel days count as whole days, the fraction dropped (as the
// schedule board counts them): an item with k <= travel days < k + 1 (k >= 1), or
// k - 1 < travel days <= k (k <= -1), is held k days before its start (travel days in, `sign`
// -1: it holds the day when it starts no later than k days after it) or after its end (travel
// days out, `sign` 1: it holds the day when it ends no earlier than k days before it). One
// branch for each whole number of days the stored values span (a handful), so an index can
// still serve the dates and no date arithmetic runs on the columns. Empty travel days count as
// none.
QString heldTest(const QString& days, const QString& dateTest, int sign, int lowest, int highest, const QDate& day,
                 QVariantList& args)
{
    QString sql = QStringLiteral("(CASE WHEN %1 IS NULL THEN %2").arg(days, dateTest);
    args << day;
    auto branch = [&](const QString& test, int bound, int k) {
        sql += QStringLiteral(" WHEN %1 %2 ? THEN %3").arg(days, test, dateTest);
        args << bound << day.addDays(-sign * k);
    };
    for (int k = lowest; k < 0; ++k)
        branch(QStringLiteral("<="), k, k);
    if (highest > 0)
        branch(QStringLiteral("<"), 1, 0);
    for (int k = 1; k < highest; ++k)
        branch(QStringLiteral("<"), k + 1, k);
    sql += QStringLiteral(" ELSE %1 END)").arg(dateTest);
    args << day.addDays(-sign * highest);
    return sql;
}

// Both unit types from two statements, each run once, whatever the number of units and items:
// the active units by type (with the range of the items' travel days and the length of the
// longest item, which bound the items that can hold a unit on the day), and the bookings that
// hold an active unit on the day, totalled by type in the database. Both filter stored columns
// with bound values, so the index on the items' dates serves them: an item that holds the day
// starts no later than the longest travel days in after it, so it ends no later than that and
// the longest item after it, and only the items ending in that window are read. Each item's
// tour and unit are looked up by their keys rather than joined: the engines cannot estimate how
// few items the two date ranges leave, and a join chosen on that guess (the units scanned
// against every item) costs far more than a lookup per item. The tour's status is tested inside
// its lookup, on the column itself, so that it compares without case on both engines as the
// column does ("contract - signed" is booked): a value returned by a subquery loses the column's
// collation on SQLite and would compare case for case there. The rate type alone compares
// exactly. Nothing is kept between calls: every login computes the figures afresh.
QHash<QString, TypeFigures> figures(Database& db, const QDate& day)
{
    QHash<QString, int> units;   // active units by type, the type in lower case
    double minIn = 0, maxIn = 0, minOut = 0, maxOut = 0, longest = 0;
    const auto unitRows = db.rows(QStringLiteral(
        "SELECT Type, COUNT(*), (SELECT MIN(TravelDaysIn) FROM TourItems), (SELECT MAX(TravelDaysIn) FROM TourItems), "
        "(SELECT MIN(TravelDaysOut) FROM TourItems), (SELECT MAX(TravelDaysOut) FROM TourItems), "
        "(SELECT MAX(%1) FROM TourItems) "
        "FROM Bus WHERE Inactive = 0 GROUP BY Type")
            .arg(db.daysBetween(QStringLiteral("StartDate"), QStringLiteral("EndDate"))));
    for (const QSqlRecord& r : unitRows) {
        units[DbValue::toText(r.value(0)).toLower()] += r.value(1).toInt();
        minIn = DbValue::toDouble(r.value(2));
        maxIn = DbValue::toDouble(r.value(3));
        minOut = DbValue::toDouble(r.value(4));
        maxOut = DbValue::toDouble(r.value(5));
        longest = DbValue::toDouble(r.value(6));
    }
    QHash<QString, TypeFigures> result;
    if (unitRows.isEmpty())
        return result;

    // Whole travel days, the fraction dropped; empty ones count as none, so the branches always
    // take in 0.
    const int inLow = std::min(0, clampDays(std::trunc(minIn)));
    const int inHigh = std::max(0, clampDays(std::trunc(maxIn)));
    const int outLow = std::min(0, clampDays(std::trunc(minOut)));
    const int outHigh = std::max(0, clampDays(std::trunc(maxOut)));
    // A day more than the longest item, for a stored date that carries a time of day; held at
    // the latest date, so an item to 12/31/9999 is read like any other.
    const QDate lastEnd = DateLimits::addDays(day, inHigh + std::max(0.0, std::ceil(longest)) + 1);
    QVariantList args{QStringLiteral("Per Day"), day.addDays(-outHigh), lastEnd, day.addDays(inHigh),
                      QStringLiteral("Contract - Verbal"), QStringLiteral("Contract - Committed"),
                      QStringLiteral("Contract - Signed")};
    const QString heldFrom = heldTest(QStringLiteral("TourItems.TravelDaysIn"), QStringLiteral("TourItems.StartDate <= ?"),
                                      -1, inLow, inHigh, day, args);
    const QString heldTo = heldTest(QStringLiteral("TourItems.TravelDaysOut"), QStringLiteral("TourItems.EndDate >= ?"),
                                    1, outLow, outHigh, day, args);
    const auto booked = db.rows(QStringLiteral(
        "SELECT (SELECT Bus.Type FROM Bus WHERE Bus.ID = TourItems.BusID AND Bus.Inactive = 0), COUNT(*), "
        "COUNT(TourItems.BusRate), "
        "SUM(CASE WHEN TourItems.BusRate IS NULL THEN 0 WHEN %1 THEN TourItems.BusRate "
        "ELSE TourItems.BusRate * 12.0 / 365.0 END), COUNT(DISTINCT TourItems.BusID) "
        "FROM TourItems "
        "WHERE TourItems.EndDate >= ? AND TourItems.EndDate <= ? AND TourItems.StartDate <= ? "
        "AND (SELECT 1 FROM Tour WHERE Tour.ID = TourItems.TourID AND Tour.Status IN (?, ?, ?)) IS NOT NULL "
        "AND %2 AND %3 GROUP BY 1")
            .arg(db.equalsExactly(QStringLiteral("TourItems.BusRateType")), heldFrom, heldTo),
        args);
    QHash<QString, int> heldUnits;
    for (const QSqlRecord& r : booked) {
        if (r.value(0).isNull())   // the items of inactive or unknown units
            continue;
        const QString type = DbValue::toText(r.value(0)).toLower();
        TypeFigures& f = result[type];
        f.rows += r.value(1).toInt();
        f.booked += r.value(2).toInt();
        f.rateSum += DbValue::toDouble(r.value(3));
        heldUnits[type] += r.value(4).toInt();
    }
    for (auto it = units.cbegin(); it != units.cend(); ++it)
        result[it.key()].rows += it.value() - heldUnits.value(it.key());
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
