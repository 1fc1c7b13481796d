#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class Database;

// The bus commission figures: for a range of dates, what each active bus sold and collected,
// the days it was leased and its utilization, and the split of the collected money between the
// bus's owner (85 %) and the company (15 %); over the buses chosen, their totals and the
// utilization commission.
namespace BusCommission {

// Days of the range, both ends counted: 30 for a 30-day month, 0 for an end the day before the
// start, less for an end earlier still.
qint64 daysOfRange(const QDate& start, const QDate& end);

// One active bus (type "Bus") over the range.
struct BusRow {
    qint64 BusID = 0;
    QString BusName;
    QString BusType;
    double Sales = 0;        // its "Bus" invoice lines on invoices dated in the range, to the cent
    double Paid = 0;         // each line's share of what was paid on its invoice, to the cent
    qint64 DaysUsed = 0;     // days in the range that contracted tour items hold it, travel days included
    double Utilization = 0;  // DaysUsed / days of the range, to 4 places
    double OwnerPaid = 0;    // 85 % of Paid, to the cent
    double CompanyPaid = 0;  // 15 % of Paid, to the cent
};

// Every active bus by name, with its figures over the range (which must not end before it
// starts). Two statements, whatever the number of buses, invoices and items.
QList<BusRow> rows(Database& db, const QDate& start, const QDate& end);

// The totals of the chosen buses over a range of `days` days.
struct Totals {
    double Sales = 0;
    double Paid = 0;
    double Utilization = 0;   // days used / (buses x days); 0 without buses or days
    double Commission = 0;    // to the cent
    double OwnerPaid = 0;
    double CompanyPaid = 0;
};
Totals totals(const QList<BusRow>& chosen, qint64 days);

// The utilization commission: nothing at half utilization or below; above it a percentage of
// the collected money of (u - 0.5) / (2/3), 0.75 % at full utilization. To the cent.
double utilizationCommission(double collected, double utilization);

// The printout's rows: the scratch table tmpCommissionReport of this connection (so that two
// users printing at once never meet), emptied and filled with one row per chosen bus in order,
// each carrying the range and the totals as the window shows them (money to the cent,
// utilization in percent to 2 places). One transaction.
void fillReport(Database& db, const QDate& start, const QDate& end, const QList<BusRow>& chosen, const Totals& totals);
// Makes the (empty) scratch table on this connection when it is not there yet, so the printout
// can read it before anything was printed.
void ensureReportTable(Database& db);

// The commission viewer's report, on the rows of tmpCommissionReport. The reports fill it at
// start-up; until then printing does nothing.
using PrintReport = std::function<void()>;
void setPrintCommissionTrackerReport(PrintReport print);
// False when nothing is there to print it.
bool PrintCommissionTrackerReport();

} // namespace BusCommission
