/*
 * Turns a list of unit IDs and two years into rows of the scratch table tmpUtilizationSummary.
 * readUnits() and readItems() fetch the data, compute() walks each item's days into the month
 * arrays of the units and then derives ratios and changes, and writeRows() stores the result.
 * Position ties it together: the arrays, columnNames() and the column types in ensureTable()
 * follow one order, so a figure moved in one has to move in the others. compute() adds to what the
 * arrays hold, so it needs freshly read units.
 */
#include "reports/UtilizationSummary.h"
#include "reports/IdList.h"
#include "reports/Scratch.h"
#include "core/DateLimits.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QSqlRecord>
#include <cmath>

namespace UtilizationSummary {

namespace {

double r2(double v)
{
    return Numbers::roundHalfEven(v, 2);
}

// In the order of the Figure enum. The bare name holds the booked days, while _Days holds the days
// of the month and _Comm the net income.
const QStringList& figureSuffixes()
{
    static const QStringList s{QString(), QStringLiteral("_Income"), QStringLiteral("_Comm"), QStringLiteral("_Days"),
                               QStringLiteral("_Util"), QStringLiteral("_Avg")};
    return s;
}

const QStringList& changeNames()
{
    // The third is spelled so in the layout's field list.
    static const QStringList s{QStringLiteral("ChangeUtil"), QStringLiteral("ChangeIncome"), QStringLiteral("ChnageComm"),
                               QStringLiteral("ChangeAvg")};
    return s;
}

} // namespace

QStringList columnNames()
{
    QStringList names{QStringLiteral("BusID"), QStringLiteral("BusName"), QStringLiteral("BusStyle"), QStringLiteral("BusType"),
                      QStringLiteral("UserName")};
    // Year, month and figure nest as in monthIndex(), so month[i] lands in column 5 + i. Income of
    // March in year 2 is index 12 + 72 + 1 = 85, hence column 90, Year203_Income.
    for (int year = 1; year <= 2; ++year)
        for (int month = 1; month <= 12; ++month)
            for (const QString& suffix : figureSuffixes())
                names << QStringLiteral("Year%1%2").arg(year).arg(month, 2, 10, QLatin1Char('0')) + suffix;
    for (int month = 1; month <= 12; ++month)
        for (const QString& change : changeNames())
            names << change + QString::number(month);
    return names;
}

// busRate must not be zero, as the quotient divides by it; compute() drops such items before
// calling.
Span spanOf(const Item& item)
{
    Span s;
    // The fraction is cut toward zero, so 1.5 travel days move the start back by one day.
    s.first = item.startDate.addDays(-qint64(std::trunc(item.travelDaysIn)));
    // An open-ended lease (to 12/31/9999) spans millions of days. The span ends the day after
    // its last: a quotient beyond the dates both engines hold is held at the day after them.
    const double allDays = double(DateLimits::Earliest.daysTo(DateLimits::Latest));
    // The clamp comes before the cast, since a huge quotient would not fit a qint64. 1000 / 400 =
    // 2.5 rounds to 2 steps.
    const qint64 steps = qint64(Numbers::roundHalfEven(std::clamp(item.busTotal / item.busRate, -allDays, allDays), 0));
    const QDate pastLatest = DateLimits::Latest.addDays(1);
    if (item.busRateType == QLatin1String("Per Day")) {
        s.end = std::clamp(s.first.addDays(steps), DateLimits::Earliest, pastLatest);
        s.dailyCommission = item.commission;
    } else {
        const int allMonths = (DateLimits::Latest.year() - DateLimits::Earliest.year() + 1) * 12;
        s.end = std::clamp(s.first.addMonths(int(std::clamp<qint64>(steps, -allMonths, allMonths))), DateLimits::Earliest,
                           pastLatest);
        // A month's commission is spread over a 365-day year: 730 a month is 730 * 12 / 365 = 24 a
        // day, whatever the month's length.
        s.dailyCommission = item.commissionPerMonth * 12.0 / 365.0;
    }
    const qint64 span = s.first.daysTo(s.end);
    // The total is spread over the real days, not taken from busRate. 3000 at 1000 a month from 1
    // January 2023 ends on 1 April, 90 days later, so about 33.33 a day. An end equal to the first
    // day would divide by zero.
    s.dailyRate = span != 0 ? item.busTotal / double(span) : 0.0;
    return s;
}

void compute(QList<Unit>& units, const QList<Item>& items, int year1, int year2)
{
    QHash<qint64, int> position;
    for (int i = int(units.size()) - 1; i >= 0; --i)
        position.insert(units[i].id, i);  // the first unit of an ID
    for (const Item& item : items) {
        if (item.busRate == 0 || !item.startDate.isValid() || !position.contains(item.busId))
            continue;
        const Span s = spanOf(item);
        Unit& unit = units[position.value(item.busId)];
        // Both daily figures are rounded once, before the days are added. Net is rounded from the
        // exact difference, not from the rounded rate.
        const double rate = r2(s.dailyRate);
        const double net = r2(s.dailyRate - s.dailyCommission);
        // Only the days of the two years count: the walk starts and ends within them.
        const QDate from = std::max(s.first, QDate(std::min(year1, year2), 1, 1));
        const QDate to = std::min(s.end, QDate(std::max(year1, year2) + 1, 1, 1));
        for (QDate day = from; day < to; day = day.addDays(1)) {
            // With 2020 and 2023 chosen the walk passes through 2021 and 2022, which belong to
            // neither half and are skipped.
            const int offset = day.year() == year1 ? 0 : day.year() == year2 ? 72 : -1;
            if (offset < 0)
                continue;
            // For 15 March of year 2 the base is 2 * 6 + 72 = 84, so Days is at 84 and Net at 86.
            const int base = (day.month() - 1) * 6 + offset;
            unit.month[base + Days] += 1;
            unit.month[base + Income] += rate;
            unit.month[base + Net] += net;
            // Set only where a day is booked; a month without bookings keeps 0 here, which the
            // division below checks.
            unit.month[base + MonthDays] = day.daysInMonth();
        }
    }
    for (Unit& unit : units) {
        for (int year = 1; year <= 2; ++year)
            for (int month = 1; month <= 12; ++month) {
                double* f = unit.month.data() + monthIndex(year, month, 0);
                f[Utilization] = f[MonthDays] != 0 ? r2(f[Days] / f[MonthDays] * 100.0) : 0.0;
                f[Average] = f[Days] != 0 ? r2(f[Income] / f[Days]) : 0.0;
            }
        static const int compared[4] = {Utilization, Income, Net, Average};
        for (int month = 1; month <= 12; ++month)
            for (int c = 0; c < 4; ++c) {
                const double a = unit.month[monthIndex(1, month, compared[c])];
                const double b = unit.month[monthIndex(2, month, compared[c])];
                // From 40 to 50 is 25.00 percent. A year 1 figure of 0 gives 0 whatever year 2
                // holds, since there is no base to divide by.
                unit.change[(month - 1) * 4 + c] = a != 0 ? r2((b - a) / a * 100.0) : 0.0;
            }
    }
}

// An ID that matches no Bus row yields no unit, and a repeated ID yields one, so the result can be
// shorter than ids.
QList<Unit> readUnits(Database& db, const QList<qint64>& ids)
{
    QList<Unit> units;
    if (ids.isEmpty())
        return units;
    const QString sql = QStringLiteral(
        "SELECT Bus.ID AS BusID, Bus.Name AS BusName, COALESCE(BusStyle.Name,'N/A') AS BusStyleName, Bus.Type AS BusTypeName "
        "FROM Bus LEFT JOIN BusStyle ON Bus.StyleID = BusStyle.ID WHERE Bus.ID IN (%1) ORDER BY Bus.ID")
                            .arg(Reports::IdList::placeholders(int(ids.size())));
    for (const QSqlRecord& r : db.rows(sql, Reports::IdList::values(ids))) {
        Unit u;
        u.id = DbValue::toId(r.value(0));
        u.name = DbValue::toText(r.value(1));
        u.style = DbValue::toText(r.value(2));
        u.type = DbValue::toText(r.value(3));
        units.append(u);
    }
    return units;
}

std::optional<StartWindow> startWindow(Database& db, const QDate& from, const QDate& to)
{
    // A span is at most the quotient rounded up in days, or in months of 31 days; the quotient
    // is taken plus one, as integer columns divide without their fraction on SQLite.
    // "Per Day" is told apart exactly, as the span tells it; any other type counts in months.
    const auto bounds = db.row(QStringLiteral("SELECT (SELECT MIN(TravelDaysIn) FROM TourItems),(SELECT MAX(TravelDaysIn) FROM TourItems),"
                                              "(SELECT MAX(CASE WHEN %1 THEN 1 ELSE 32 END * (BusTotal / BusRate + 1)) "
                                              "FROM TourItems WHERE BusRate <> 0)")
                                   .arg(db.equalsExactly(QStringLiteral("BusRateType"))),
                               {QStringLiteral("Per Day")});
    // MAX over no rows is NULL, which is how a table without rated items shows.
    if (!bounds || bounds->value(2).isNull())
        return std::nullopt;
    const double minIn = std::floor(DbValue::toDouble(bounds->value(0))), maxIn = std::ceil(DbValue::toDouble(bounds->value(1)));
    const double span = std::clamp(std::ceil(DbValue::toDouble(bounds->value(2))) + 1, 1.0, 400000.0);
    // With 1 January 2023 as from, no travel days and a longest "Per Day" quotient of 10, span is
    // 10 + 1 + 1 = 12 and first is 20 December 2022. A negative maxIn is held at 0, which only
    // widens the window.
    return StartWindow{from.addDays(qint64(std::clamp(minIn, -400000.0, 400000.0) - span)),
                       to.addDays(qint64(std::clamp(maxIn, 0.0, 400000.0)))};
}

QList<Item> readItems(Database& db, const QList<qint64>& ids, int year1, int year2)
{
    QList<Item> items;
    if (ids.isEmpty())
        return items;
    const auto window = startWindow(db, QDate(std::min(year1, year2), 1, 1), QDate(std::max(year1, year2), 12, 31));
    if (!window)
        return items;  // no item has a rate: none counts a day
    // The status test also drops items without a tour, as a NULL status matches none of the three.
    const QString sql = QStringLiteral(
        "SELECT TourItems.BusID, TourItems.StartDate, TourItems.TravelDaysIn, TourItems.BusRate, TourItems.BusTotal, "
        "TourItems.BusRateType, TourItems.Commission, TourItems.CommissionPerMonth FROM TourItems "
        "LEFT JOIN Tour ON TourItems.TourID = Tour.ID WHERE TourItems.BusID IN (%1) AND Tour.Status IN (?,?,?) "
        "AND TourItems.StartDate >= ? AND TourItems.StartDate <= ?")
                            .arg(Reports::IdList::placeholders(int(ids.size())));
    // Values bind by position: the IDs, the three statuses, then the two dates, as their
    // placeholders stand in the SQL.
    const QVariantList args = Reports::IdList::values(ids)
                            + QVariantList{QStringLiteral("Contract - Verbal"), QStringLiteral("Contract - Committed"),
                                           QStringLiteral("Contract - Signed"), window->first, window->last};
    for (const QSqlRecord& r : db.rows(sql, args)) {
        Item i;
        i.busId = DbValue::toId(r.value(0));
        i.startDate = DbValue::toDate(r.value(1));
        i.travelDaysIn = DbValue::toDouble(r.value(2));
        i.busRate = DbValue::toDouble(r.value(3));
        i.busTotal = DbValue::toDouble(r.value(4));
        i.busRateType = DbValue::toText(r.value(5));
        i.commission = DbValue::toDouble(r.value(6));
        i.commissionPerMonth = DbValue::toDouble(r.value(7));
        items.append(i);
    }
    return items;
}

void ensureTable(Database& db)
{
    const QStringList names = columnNames();
    QStringList columns;
    for (int i = 0; i < names.size(); ++i) {
        const QString& n = names.at(i);
        const bool text = i >= 1 && i <= 4;
        // Booked days and days of the month are the whole numbers among columns 5 to 148. Column 8
        // gives (8 - 5) % 6 = 3 and is Year101_Days, a BIGINT.
        const bool whole = i >= 5 && i < 149 && ((i - 5) % 6 == 0 || (i - 5) % 6 == 3);
        columns << QStringLiteral("    %1 %2").arg(n, text ? QStringLiteral("TEXT") : whole ? QStringLiteral("BIGINT") : QStringLiteral("DOUBLE"));
    }
    Reports::ensureScratchTable(db, QStringLiteral("CREATE TABLE tmpUtilizationSummary (\n%1\n)").arg(columns.join(QStringLiteral(",\n"))));
}

void writeRows(Database& db, const QList<Unit>& units, const QString& userName)
{
    ensureTable(db);
    QList<QVariantList> rows;
    rows.reserve(units.size());
    for (const Unit& u : units) {
        // Five values, 144 figures and 48 changes make the 197 columns, in the order of
        // columnNames(), which is passed along with them below.
        QVariantList values{u.id, DbValue::textValue(u.name), DbValue::textValue(u.style), DbValue::textValue(u.type),
                            DbValue::textValue(userName)};
        values.reserve(197);
        for (int i = 0; i < 144; ++i) {
            const bool whole = i % 6 == Days || i % 6 == MonthDays;
            values << (whole ? QVariant(qint64(u.month[i])) : QVariant(u.month[i]));
        }
        for (double c : u.change)
            values << c;
        rows.append(values);
    }
    Transaction tx(db);
    db.emptyTemporaryTable(QStringLiteral("tmpUtilizationSummary"));  // this connection's own
    Reports::insertRows(db, QStringLiteral("tmpUtilizationSummary"), columnNames(), rows);
    tx.commit();
}

} // namespace UtilizationSummary
