#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>

class Database;

// The figures of the tour profit and loss report: for each item of a tour and each of the
// nineteen charge lines that the company bills on its own invoices (the charge's responsibility
// is "Contract"), what the item quoted, what the tour's invoices billed for it and what it costs
// the company.
//
//   const TourPL::Expenses e = TourPL::readExpenses(db);
//   for (const TourPL::Item& item : TourPL::readItems(db, tourId))
//       for (const TourPL::Line& line : TourPL::lines(item, billed.value(item.id), e)) ...
namespace TourPL {

constexpr int LineCount = 19;

// The charge lines in their order: 0 "Bus" (the unit, whatever its kind) to 18 "Admin Fee".
// Lines 1 to 18 are named as the invoice accounts whose lines bill them.
const QString& lineName(int line);

// The company's expense values, by line: money per day, week or mile (lines 3 to 12), money
// amounts (13 to 16) and fractions (17 and 18: 0.05 is 5 %). Lines 0 to 2 have none.
struct Expenses {
    std::array<double, LineCount> value{};
};

// A tour item as the report reads it: each line's responsibility flag (a missing flag is
// false), total and rate (lines 13 to 18 have no rate).
struct Item {
    qint64 id = 0;  // the item's ID, its number within its tour
    QString busName;
    QDate startDate, endDate;
    double travelDaysIn = 0, travelDaysOut = 0;
    QString busRateType;
    double commission = 0, commissionPerMonth = 0;
    std::array<bool, LineCount> contract{};
    std::array<double, LineCount> total{};
    std::array<double, LineCount> rate{};
};

// What the tour's invoices billed for one line of an item: the sums of the lines' billed
// quantities (Qty2) and amounts. A credit line (its amount below 0) takes its quantity off, so
// that days billed and then credited by a memo count as not billed.
struct Billed {
    double qty = 0;
    double ext = 0;
};
using BilledLines = std::array<Billed, LineCount>;

struct Line {
    int order = 0;  // 0 to 18
    double quoteQty = 0, quoteRate = 0, quoteExt = 0;
    double billedQty = 0, billedRate = 0, billedExt = 0;
    double expQty = 0, expRate = 0, expExt = 0;
};

// The item's lines, in line order, for the lines under contract only. Touches no database.
//  - quoted: the line's total; lines 0 to 16 at the line's rate (1 for 13 to 16), the quantity
//    total / rate; lines 17 and 18 on a base, the rate total / base. Line 17's base is the team
//    and additional team totals under contract; line 18's is the fee base, the quoted totals of
//    the lines 1 to 17 taken before it. A 0 divisor gives 0.
//  - billed: the invoice sums; the rate amount / quantity, 0 for no quantity.
//  - expense: the quoted quantity at the unit's rate less its commission (line 0; "Per Day" items
//    take Commission, all others CommissionPerMonth), at the quoted rate for the teams (whose
//    expense is their quoted total), at the company's value for lines 3 to 18. Lines 13 to 16
//    cost the company's amount once: quantity 1 at that amount (their quoted quantity is money,
//    and money times money is no cost).
// No figure is rounded.
QList<Line> lines(const Item& item, const BilledLines& billed, const Expenses& expenses);

// The tour's customer name, status and name; empty when there is no such tour.
struct Tour {
    QString customer, status, name;
};

// One statement each.
Expenses readExpenses(Database& db);
Tour readTour(Database& db, qint64 tourId);
QList<Item> readItems(Database& db, qint64 tourId);
// The billed sums of the tour's items by item position; line 0 sums the item's unit lines
// ("Bus", "Sub-Lease Bus" or "Trailer"), lines 1 to 18 the lines of their own account.
QHash<qint64, BilledLines> readBilled(Database& db, qint64 tourId);

// The run's rows, in the order of the scratch table's columns.
QList<QVariantList> rows(qint64 tourId, const Tour& tour, const QList<Item>& items, const QHash<qint64, BilledLines>& billed,
                         const Expenses& expenses);

// The scratch table tmpTourPL of this connection: emptied and filled with the rows, in one
// transaction and a few statements.
QStringList columnNames();
void writeRows(Database& db, const QList<QVariantList>& rows);

} // namespace TourPL
