#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

class Database;

// The figures of the utilization summary: for each chosen unit and each month of two years,
// the days booked on contract tours, their income at the item's daily rate, the income less the
// item's daily commission, the days of the month, the utilization and the average income per
// booked day; and for each month the change from year 1 to year 2 of four of them.
namespace UtilizationSummary {

// Month figures: index (month - 1) * 6 + year offset (0 or 72) + figure; change figures:
// (month - 1) * 4 + change.
enum Figure { Days = 0, Income = 1, Net = 2, MonthDays = 3, Utilization = 4, Average = 5 };
enum Change { UtilChange = 0, IncomeChange = 1, NetChange = 2, AverageChange = 3 };
inline int monthIndex(int year, int month, int figure) { return (month - 1) * 6 + (year == 2 ? 72 : 0) + figure; }

struct Unit {
    qint64 id = 0;
    QString name;
    QString style;  // "N/A" when the unit has none
    QString type;
    std::array<double, 144> month{};
    std::array<double, 48> change{};
};

// A tour item of a contract tour holding a unit.
struct Item {
    qint64 busId = 0;
    QDate startDate;
    double travelDaysIn = 0;
    double busRate = 0;
    double busTotal = 0;
    QString busRateType;  // "Per Day", else per month
    double commission = 0;
    double commissionPerMonth = 0;
};

// An item's span: from its first day (the start less its travel days in) for BusTotal / BusRate
// days ("Per Day") or calendar months, the quotient rounded half to even. The walk counts the
// span's days, from the first day up to the day before the end day, so an item earns exactly
// its total.
struct Span {
    QDate first;
    QDate end;
    double dailyRate = 0;
    double dailyCommission = 0;
};
Span spanOf(const Item& item);

// Adds the items' days to the units and works out the derived figures and the changes.
// Touches no database.
void compute(QList<Unit>& units, const QList<Item>& items, int year1, int year2);

// The start dates between which an item's span can hold a day from `from` to `to`: from the
// widest travel days and the longest quotient of all items (one statement, answered by the
// indexes on the travel days and on the rates, not by the items). Wider than needed for most
// items, never narrower. Empty when no item has a rate.
struct StartWindow {
    QDate first, last;
};
std::optional<StartWindow> startWindow(Database& db, const QDate& from, const QDate& to);

// Reads the units (ID order) and the items of contract tours holding them that can hold a day
// of the two years: three statements.
QList<Unit> readUnits(Database& db, const QList<qint64>& ids);
QList<Item> readItems(Database& db, const QList<qint64>& ids, int year1, int year2);

// The run's rows: the user's rows of the scratch table tmpUtilizationSummary replaced by these
// units' in one transaction, the rows written in a few multi-row statements however many units.
void writeRows(Database& db, const QList<Unit>& units, const QString& userName);
// The scratch table's 197 columns, in order.
QStringList columnNames();
void ensureTable(Database& db);

} // namespace UtilizationSummary
