#pragma once
#include "billing/InvoiceItem.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The bills of a tour's automatic invoices, computed in memory from the tour window's item rows:
// "Daily" bills of a fixed number of days (the rated charges by day or week, the fuel and engine
// shares, and the other charges split over the bills or on the final bill), and "Monthly" bills by
// calendar month (the unit, DOT, satellite and internet of the "Per Month" items, which the daily
// bills leave out; each charge goes on the bills of one type only). Nothing here
// touches the database; InvoiceRun writes what these functions give.
//
//   RunInputs in{items, company.ItemTaxable, busTypes};
//   Computed c = DailyBills(in, {firstBill, "7", lastDay, firstDue, true});
//   if (c.refusal) ...show it...; else for (const Bill& b : c.bills) ...
namespace Billing {

inline const QString DailyType = QStringLiteral("Daily");
inline const QString MonthlyType = QStringLiteral("Monthly");

// Bill k of a run. A bill without lines writes no invoice but keeps its place and due date.
struct Bill {
    int number = 0;
    QDate periodStart, periodEnd;
    QDate dueDate;
    QList<InvoiceItem> lines;
};

// SubTotal is the sum of the lines' PriceExt each rounded to cents; Tax the sum, over the taxable
// lines, of the tax rate times the unrounded PriceExt, each product rounded to cents.
struct BillTotals {
    double subTotal = 0;
    double tax = 0;
    double total = 0;
};
BillTotals Totals(const QList<InvoiceItem>& lines, double taxRatePercent);

// The program's rounding to cents (halves to even, on the decimal value).
double Cents(double value);

// The days, both ends counted, that two day ranges share; 0 when they do not meet (or a range
// ends before it begins).
qint64 OverlapDays(const QDate& start1, const QDate& end1, const QDate& start2, const QDate& end2);

// What a run reads besides its own inputs.
struct RunInputs {
    // The items grid's data rows in grid order (row i of the grid is items[i - 1]), each its
    // cells by the items grid's columns (tours/ItemColumns.h); missing cells read as empty.
    QList<QStringList> items;
    // The company's tax flag of each charge group.
    std::array<bool, 18> taxable{};
    // Bus.Type of the rows' units; a unit missing here has no Bus row and is "?".
    QHash<qint64, QString> busTypes;
};

struct Refusal {
    QString title;
    QString text;
};

struct Computed {
    QList<Bill> bills;
    std::optional<Refusal> refusal;   // set when the inputs cannot be used; no bills then
};

struct DailyInputs {
    QDate firstBillDate;
    QString daysPerBill;      // as typed
    QDate lastDay;            // last day of lease
    QDate firstDueDate;
    bool splitOtherCharges = true;   // false: the other charges go whole on the final bill
};

struct MonthlyInputs {
    QDate firstDay;           // first and last day of lease of the monthly items
    QDate lastDay;
    QDate firstDueDate;
};

Computed DailyBills(const RunInputs& in, const DailyInputs& daily);
Computed MonthlyBills(const RunInputs& in, const MonthlyInputs& monthly);

// The texts of the refusals.
inline const QString InvalidEntryTitle = QStringLiteral("Invalid Entry");
inline const QString DaysPerBillText =
    QStringLiteral("The Number of Days Per Bill must be a whole number greater than 0.");
QString unreadableCellText(int item, const QString& header, const QString& cell);

// The unit ID of an item row's "BusID" cell; 0 when the cell holds no whole number.
qint64 busIdOf(const QStringList& row);

} // namespace Billing
