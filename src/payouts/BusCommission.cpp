/*
 * Computes bus commission figures for a date range and hands them to a printout. rows() runs two
 * queries and merges them in memory by bus ID; the caller passes the rows it chose, with the day
 * count of the same range, to totals(), and both results to fillReport(). That writes them to a
 * temporary table of the connection, which the report callback reads afterwards. The callback is
 * the only state held here; the figures travel by value.
 */
#include "payouts/BusCommission.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"
#include "core/Schema.h"

#include <QHash>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace BusCommission {

namespace {

// Travel days count as whole days, the fraction dropped (as the schedule board counts them);
// beyond a year either side they are taken as a year.
constexpr double MaxTravelDays = 366;

// Clamping before the cast keeps a wild number within what a date shift can take: 2.9 gives 2,
// -1.5 gives -1, 5000 gives 366.
qint64 travelDays(const QVariant& v)
{
    return qint64(std::clamp(std::trunc(DbValue::toDouble(v)), -MaxTravelDays, MaxTravelDays));
}

// A static inside the function is built at the first call, so the setter works however early in
// start-up it runs.
PrintReport& printer()
{
    static PrintReport print;
    return print;
}

// The printout's scratch table, made on this connection when first needed.
const QString ReportTable = QStringLiteral(
    "CREATE TABLE tmpCommissionReport (\n"
    "    ID IDENTITY,\n"
    "    StartDate DATE,\n"
    "    EndDate DATE,\n"
    "    BusID BIGINT,\n"
    "    BusName TEXT,\n"
    "    BusType TEXT,\n"
    "    Sales DOUBLE,\n"
    "    Paid DOUBLE,\n"
    "    DaysUsed BIGINT,\n"
    "    Utilization DOUBLE,\n"
    "    OwnerPaid DOUBLE,\n"
    "    CompanyPaid DOUBLE,\n"
    "    TotalSales DOUBLE,\n"
    "    TotalPaid DOUBLE,\n"
    "    TotalUtilization DOUBLE,\n"
    "    TotalCommission DOUBLE,\n"
    "    TotalOwnerPaid DOUBLE,\n"
    "    TotalCompanyPaid DOUBLE\n"
    ")");

} // namespace

void ensureReportTable(Database& db)
{
    // Only the first statement is run, and it must begin with exactly "CREATE TABLE", because that
    // many characters are cut off and replaced. IF NOT EXISTS makes repeated calls harmless.
    QString sql = Schema::statementsFor(ReportTable, db.isPostgres()).constFirst();
    sql.replace(0, int(qstrlen("CREATE TABLE")), QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS"));
    db.exec(sql);
}

qint64 daysOfRange(const QDate& start, const QDate& end)
{
    if (!start.isValid() || !end.isValid())
        return 0;
    // daysTo leaves out the first day, hence the 1 added.
    return start.daysTo(end) + 1;
}

QList<BusRow> rows(Database& db, const QDate& start, const QDate& end)
{
    // The divisor of the utilization below, so an empty or reversed range has to leave before it
    // is used.
    const qint64 days = daysOfRange(start, end);
    QList<BusRow> result;
    if (days <= 0)
        return result;

    // The buses with their sales by invoice date, and the longest travel days of any item, which
    // bound the items that can hold a bus within the range.
    const auto buses = db.rows(
        QStringLiteral(
            "SELECT b.ID, b.Name, b.Type, s.Sales, s.Paid, "
            "(SELECT MAX(TravelDaysIn) FROM TourItems) AS MaxIn, (SELECT MAX(TravelDaysOut) FROM TourItems) AS MaxOut "
            "FROM Bus b LEFT JOIN ("
            "SELECT it.BusID, SUM(it.PriceExt) AS Sales, "
            "SUM(CASE WHEN i.Paid <> 0 AND i.InvoiceTotal <> 0 THEN it.PriceExt * (i.Paid / i.InvoiceTotal) ELSE 0 END) "
            "AS Paid "
            "FROM InvoiceItems it JOIN Invoice i ON i.ID = it.InvoiceID "
            "WHERE it.Acct = ? AND i.InvoiceDate >= ? AND i.InvoiceDate <= ? GROUP BY it.BusID"
            ") s ON s.BusID = b.ID "
            "WHERE b.Type = ? AND b.InActive = 0 ORDER BY b.Name, b.ID"),
        {QStringLiteral("Bus"), start, end, QStringLiteral("Bus")});
    if (buses.isEmpty())
        return result;

    QHash<qint64, int> byId;
    for (const QSqlRecord& r : buses) {
        BusRow row;
        row.BusID = DbValue::toId(r.value(0));
        row.BusName = DbValue::toText(r.value(1));
        row.BusType = DbValue::toText(r.value(2));
        // Rounded once, after the summing. A line of 500 on an invoice of 1,000 with 400 paid adds
        // 500 x 0.4 = 200 to Paid.
        row.Sales = Numbers::roundHalfAway(DbValue::toMoney(r.value(3)), 2);
        row.Paid = Numbers::roundHalfAway(DbValue::toMoney(r.value(4)), 2);
        // A position rather than a pointer, since the list may move its rows while growing; the
        // list must not be reordered before the items are counted.
        byId.insert(row.BusID, int(result.size()));
        result << row;
    }
    // Both maxima repeat in each row, so the first row is enough. The floor of 0 keeps the search
    // at least as wide as the range; with maxOut 2 and a start of June 1, items ending from May 30
    // on are read.
    const qint64 maxIn = std::max<qint64>(0, travelDays(buses.first().value(5)));
    const qint64 maxOut = std::max<qint64>(0, travelDays(buses.first().value(6)));

    // Each contracted item counts the days of the range from its start less its travel days in
    // to its end plus its travel days out; two items of one bus on a day count it twice.
    const auto items = db.rows(
        QStringLiteral("SELECT ti.BusID, ti.StartDate, ti.EndDate, ti.TravelDaysIn, ti.TravelDaysOut FROM TourItems ti "
                       "WHERE ti.EndDate >= ? AND ti.StartDate <= ? "
                       "AND (SELECT 1 FROM Tour WHERE Tour.ID = ti.TourID AND Tour.Status IN (?, ?, ?)) IS NOT NULL"),
        {start.addDays(-maxOut), end.addDays(maxIn), QStringLiteral("Contract - Committed"),
         QStringLiteral("Contract - Signed"), QStringLiteral("Contract - Verbal")});
    for (const QSqlRecord& r : items) {
        const auto at = byId.constFind(DbValue::toId(r.value(0)));
        const QDate itemStart = DbValue::toDate(r.value(1));
        const QDate itemEnd = DbValue::toDate(r.value(2));
        if (at == byId.cend() || !itemStart.isValid() || !itemEnd.isValid())
            continue;
        // The item's days are cut to the range. For June 1 to 30, an item from May 30 to June 3
        // with 1 day in and 2 out spans May 29 to June 5 and counts June 1 to 5, 5 days.
        const QDate from = std::max(itemStart.addDays(-travelDays(r.value(3))), start);
        const QDate to = std::min(itemEnd.addDays(travelDays(r.value(4))), end);
        // The query widened the range by the longest travel days, so an item with shorter ones can
        // still miss it and must add nothing.
        if (from <= to)
            result[*at].DaysUsed += from.daysTo(to) + 1;
    }

    for (BusRow& row : result) {
        // May exceed 1, as overlapping items both count: 45 days used in 30 give 1.5.
        row.Utilization = Numbers::roundHalfEven(double(row.DaysUsed) / double(days), 4);
        // Half-even rounding keeps the two parts equal to Paid: 0.10 splits into 0.085 and 0.015,
        // giving 0.08 and 0.02. Rounding both halves up would give 0.11.
        row.OwnerPaid = Numbers::roundHalfEven(row.Paid * 0.85, 2);
        row.CompanyPaid = Numbers::roundHalfEven(row.Paid * 0.15, 2);
    }
    return result;
}

double utilizationCommission(double collected, double utilization)
{
    if (!(utilization > 0.5))
        return 0;
    // The quotient is already a percentage, hence the division by 100. For 10,000 collected at 0.8
    // it is 0.3 / (2/3) = 0.45, so 45.00. There is no cap above full utilization.
    return Numbers::roundHalfEven(collected * ((utilization - 0.5) / (2.0 / 3.0)) / 100.0, 2);
}

Totals totals(const QList<BusRow>& chosen, qint64 days)
{
    Totals t;
    qint64 daysUsed = 0;
    for (const BusRow& row : chosen) {
        daysUsed += row.DaysUsed;
        t.Sales += row.Sales;
        t.Paid += row.Paid;
        t.OwnerPaid += row.OwnerPaid;
        t.CompanyPaid += row.CompanyPaid;
    }
    // Sums of cents, kept to the cent.
    t.Sales = Numbers::roundHalfEven(t.Sales, 2);
    t.Paid = Numbers::roundHalfEven(t.Paid, 2);
    t.OwnerPaid = Numbers::roundHalfEven(t.OwnerPaid, 2);
    t.CompanyPaid = Numbers::roundHalfEven(t.CompanyPaid, 2);
    // Weighs all buses together: two buses over 30 days have 60 possible days, and 45 used give
    // 0.75. The commission takes this unrounded value and the Paid rounded above.
    const qint64 possible = qint64(chosen.size()) * days;
    t.Utilization = possible > 0 ? double(daysUsed) / double(possible) : 0.0;
    t.Commission = utilizationCommission(t.Paid, t.Utilization);
    return t;
}

void fillReport(Database& db, const QDate& start, const QDate& end, const QList<BusRow>& chosen, const Totals& totals)
{
    ensureReportTable(db);
    Transaction tx(db);
    db.emptyTemporaryTable(QStringLiteral("tmpCommissionReport"));
    // The totals as their labels show them: money to the cent, utilization in percent.
    const QVariantList totalValues{Numbers::roundHalfAway(totals.Sales, 2),
                                   Numbers::roundHalfAway(totals.Paid, 2),
                                   Numbers::roundHalfAway(totals.Utilization * 100.0, 2),
                                   Numbers::roundHalfAway(totals.Commission, 2),
                                   Numbers::roundHalfAway(totals.OwnerPaid, 2),
                                   Numbers::roundHalfAway(totals.CompanyPaid, 2)};
    // The eleven row values and then the six totals must follow the column order. Utilization is a
    // fraction here but TotalUtilization a percentage. With no bus chosen the table stays empty,
    // totals included.
    for (const BusRow& row : chosen) {
        db.insertRow(QStringLiteral("tmpCommissionReport"),
                     {QStringLiteral("StartDate"), QStringLiteral("EndDate"), QStringLiteral("BusID"),
                      QStringLiteral("BusName"), QStringLiteral("BusType"), QStringLiteral("Sales"), QStringLiteral("Paid"),
                      QStringLiteral("DaysUsed"), QStringLiteral("Utilization"), QStringLiteral("OwnerPaid"),
                      QStringLiteral("CompanyPaid"), QStringLiteral("TotalSales"), QStringLiteral("TotalPaid"),
                      QStringLiteral("TotalUtilization"), QStringLiteral("TotalCommission"),
                      QStringLiteral("TotalOwnerPaid"), QStringLiteral("TotalCompanyPaid")},
                     QVariantList{DbValue::orNull(start), DbValue::orNull(end), row.BusID, DbValue::textValue(row.BusName),
                                  DbValue::textValue(row.BusType), row.Sales, row.Paid, row.DaysUsed, row.Utilization,
                                  row.OwnerPaid, row.CompanyPaid}
                         + totalValues);
    }
    tx.commit();
}

void setPrintCommissionTrackerReport(PrintReport print)
{
    // An empty function is accepted and switches printing off again.
    printer() = std::move(print);
}

bool PrintCommissionTrackerReport()
{
    if (!printer())
        return false;
    // The callback gets no arguments, so fillReport must have run first on the connection the
    // report reads.
    printer()();
    return true;
}

} // namespace BusCommission
