/*
 * Works out the profit and loss lines of a tour: for each item and each charge under contract,
 * what was quoted, what was billed and what it costs the company. The read functions fetch the
 * tour, its items, the billed sums and the company's expenses; rows passes them through lines and
 * flattens the results, and writeRows puts these into the temporary table tmpTourPL. The Columns
 * table ties it together: a charge's position there is its index in the item, billed and expense
 * arrays and its OrderField in the result.
 */
#include "reports/TourPL.h"
#include "reports/Scratch.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>

namespace TourPL {

namespace {

// A charge line: its name, the item's flag, total and rate columns, and the company's expense
// column.
struct LineColumns {
    // The name is also the key for invoices: readBilled matches it with InvoiceItems.Acct. A
    // changed name no longer finds the lines invoiced under the old one.
    const char* name;
    const char* flag;
    const char* total;
    const char* rate;     // none for lines 13 to 18
    const char* expense;  // none for lines 0 to 2
};

constexpr std::array<LineColumns, LineCount> Columns{{
    {"Bus", "BusContract", "BusTotal", "BusRate", nullptr},
    {"Team", "DriverContract", "DriverTotal", "DriverRate", nullptr},
    {"Additional Team", "AddDriverContract", "AddDriverTotal", "AddDriverRate", nullptr},
    {"DOT Fee", "DOTContract", "DOTTotal", "DOTRate", "DOTRateE"},
    {"Satellite", "SatelliteContract", "SatelliteTotal", "SatelliteRate", "SatelliteRateE"},
    {"Internet", "InternetContract", "InternetTotal", "InternetRate", "InternetRateE"},
    {"Hotel Buyout", "HotelBuyOutContract", "HotelBuyOutTotal", "HotelBuyOutRate", "HotelBuyOutRateE"},
    {"Supplies", "SuppliesContract", "SuppliesTotal", "SuppliesRate", "SuppliesRateE"},
    {"Bus Wash", "BusWashContract", "BusWashTotal", "BusWashRate", "BusWashRateE"},
    {"Linen", "LinenContract", "LinenTotal", "LinenRate", "LinenRateE"},
    {"Generator Service", "GeneratorContract", "GeneratorTotal", "GeneratorRate", "GeneratorRateE"},
    {"Fuel", "FuelContract", "FuelTotal", "FuelRate", "FuelRateE"},
    {"Engine Service", "EngineContract", "EngineTotal", "EngineRate", "EngineRateE"},
    {"Carpet Cleaning", "CarpetContract", "CarpetTotal", nullptr, "CarpetTotalE"},
    {"End of Tour Cleaning", "CleaningContract", "CleaningTotal", nullptr, "CleaningTotalE"},
    {"Permits/Tolls/Parking", "PermitContract", "PermitTotal", nullptr, "PermitTotalE"},
    {"Misc.", "MiscContract", "MiscTotal", nullptr, "MiscTotalE"},
    {"Team Admin Fees", "PayrollFeeContract", "PayrollFeeTotal", nullptr, "PayrollFeeRateE"},
    {"Admin Fee", "AdminContract", "AdminTotal", nullptr, "AdminFeeRateE"},
}};

// Positions in Columns. Adding or moving a line there means changing these, and also the literal 3
// in readExpenses, where the expense columns begin.
constexpr int Team = 1, AddTeam = 2, FirstAmount = 13, LastAmount = 16, TeamAdmin = 17, Admin = 18;

// The invoice accounts of a unit's own lines: the unit's kind.
const QStringList& unitAccounts()
{
    static const QStringList a{QStringLiteral("Bus"), QStringLiteral("Sub-Lease Bus"), QStringLiteral("Trailer")};
    return a;
}

// A zero divisor gives 0 instead of infinity, so a charge without a rate gets quantity 0 while its
// amount stays.
double ratio(double over, double under)
{
    return under != 0 ? over / under : 0.0;
}

} // namespace

const QString& lineName(int line)
{
    static const std::array<QString, LineCount> names = [] {
        std::array<QString, LineCount> n;
        for (int i = 0; i < LineCount; ++i)
            n[std::size_t(i)] = QLatin1String(Columns[std::size_t(i)].name);
        return n;
    }();
    // A number outside the table makes at() throw std::out_of_range; a negative one becomes a huge
    // index and throws too.
    return names.at(std::size_t(line));
}

// Makes one line for each charge under contract, in the order of Columns. That order matters: the
// fee lines at the end are measured against the lines before them.
QList<Line> lines(const Item& item, const BilledLines& billed, const Expenses& expenses)
{
    QList<Line> out;
    double feeBase = 0;
    for (int n = 0; n < LineCount; ++n) {
        const auto i = std::size_t(n);
        // A charge not under contract gives no line at all, even when something was billed for it.
        if (!item.contract[i])
            continue;
        Line l;
        l.order = n;
        l.quoteExt = item.total[i];
        if (n == TeamAdmin || n == Admin) {
            // A fee's quantity is the money it is charged on. With Team 1000 and Additional Team
            // 500 the team fee has the base 1500, and a fee of 75 gives the rate 0.05. If these
            // are the only lines besides the unit's, Admin has the base 1000 + 500 + 75 = 1575.
            l.quoteQty = n == Admin ? feeBase
                                    : (item.contract[Team] ? item.total[Team] : 0.0)
                                          + (item.contract[AddTeam] ? item.total[AddTeam] : 0.0);
            l.quoteRate = ratio(l.quoteExt, l.quoteQty);
        } else {
            l.quoteRate = n >= FirstAmount ? 1.0 : item.rate[i];
            l.quoteQty = ratio(l.quoteExt, l.quoteRate);
        }

        l.billedQty = billed[i].qty;
        l.billedExt = billed[i].ext;
        // An average over all invoice lines of the charge, since they may carry different prices.
        l.billedRate = ratio(l.billedExt, l.billedQty);

        l.expQty = l.quoteQty;
        if (n == 0) {
            // The unit's cost is its rate less the commission. A rate of 500 with a commission of
            // 50 per day over 9 days costs 450 * 9 = 4050. Any type other than exactly "Per Day"
            // takes the monthly commission.
            const double commission = item.busRateType == QLatin1String("Per Day") ? item.commission : item.commissionPerMonth;
            l.expRate = l.quoteRate - commission;
            l.expExt = l.expQty * l.expRate;
        } else if (n == Team || n == AddTeam) {
            // The teams cost what was quoted for them, so these lines show no margin between quote
            // and expense.
            l.expRate = l.quoteRate;
            l.expExt = l.quoteExt;
        } else if (n >= FirstAmount && n <= LastAmount) {
            // The company's value is a flat amount for the item here, not a rate, hence the
            // quantity 1 in place of the quoted one.
            l.expQty = 1;
            l.expRate = expenses.value[i];
            l.expExt = l.expRate;
        } else {
            // The company's rate applies to the quoted quantity. For the two fees that quantity is
            // the base amount: a rate of 0.04 on 1500 costs 60.
            l.expRate = expenses.value[i];
            l.expExt = l.expQty * l.expRate;
        }
        out.append(l);
        // Adds up the base of the Admin line from the lines already made, the team fee included
        // and the unit left out. Admin must therefore stay last.
        if (n >= Team && n <= TeamAdmin)
            feeBase += l.quoteExt;
    }
    return out;
}

Expenses readExpenses(Database& db)
{
    QStringList columns;
    for (int n = 3; n < LineCount; ++n)
        columns << QLatin1String(Columns[std::size_t(n)].expense);
    Expenses e;
    if (const auto r = db.row(QStringLiteral("SELECT %1 FROM Company LIMIT 1").arg(columns.join(QLatin1Char(',')))))
        for (int n = 3; n < LineCount; ++n)
            e.value[std::size_t(n)] = DbValue::toDouble(r->value(n - 3));
    return e;
}

Tour readTour(Database& db, qint64 tourId)
{
    // When the tour is not found, the result is a Tour with its fields as constructed, not an
    // error.
    Tour t;
    if (const auto r = db.row(QStringLiteral("SELECT Customer.Name,Tour.Status,Tour.TourName FROM Tour "
                                             "LEFT JOIN Customer ON Tour.CustomerID = Customer.ID WHERE Tour.ID = ?"),
                              {tourId})) {
        t.customer = DbValue::toText(r->value(0));
        t.status = DbValue::toText(r->value(1));
        t.name = DbValue::toText(r->value(2));
    }
    return t;
}

QList<Item> readItems(Database& db, qint64 tourId)
{
    QStringList columns{QStringLiteral("TourItems.ID"), QStringLiteral("Bus.Name"), QStringLiteral("TourItems.StartDate"),
                        QStringLiteral("TourItems.EndDate"), QStringLiteral("TourItems.TravelDaysIn"),
                        QStringLiteral("TourItems.TravelDaysOut"), QStringLiteral("TourItems.BusRateType"),
                        QStringLiteral("TourItems.Commission"), QStringLiteral("TourItems.CommissionPerMonth")};
    // The number of leading columns, and so the position where the charges' columns begin.
    const int fixed = int(columns.size());
    for (const LineColumns& c : Columns) {
        columns << QStringLiteral("TourItems.") + QLatin1String(c.flag) << QStringLiteral("TourItems.") + QLatin1String(c.total);
        // Lines without a rate add two columns instead of three. The reading loop below makes the
        // same test, and both must stay alike or every later value is read from the wrong column.
        if (c.rate)
            columns << QStringLiteral("TourItems.") + QLatin1String(c.rate);
    }
    const QString sql = QStringLiteral("SELECT %1 FROM TourItems LEFT JOIN Bus ON TourItems.BusID = Bus.ID "
                                       "WHERE TourItems.TourID = ? ORDER BY TourItems.ID")
                            .arg(columns.join(QLatin1Char(',')));
    QList<Item> items;
    for (const QSqlRecord& r : db.rows(sql, {tourId})) {
        Item it;
        it.id = DbValue::toId(r.value(0));
        it.busName = DbValue::toText(r.value(1));
        it.startDate = DbValue::toDate(r.value(2));
        it.endDate = DbValue::toDate(r.value(3));
        it.travelDaysIn = DbValue::toDouble(r.value(4));
        it.travelDaysOut = DbValue::toDouble(r.value(5));
        it.busRateType = DbValue::toText(r.value(6));
        it.commission = DbValue::toDouble(r.value(7));
        it.commissionPerMonth = DbValue::toDouble(r.value(8));
        // Walks the charges' columns in the order they were selected: flag, total, then the rate
        // if there is one. Starting at 9, Bus takes 9 to 11, and Carpet, after 13 lines of three
        // columns, takes 48 and 49.
        int at = fixed;
        for (int n = 0; n < LineCount; ++n) {
            const auto i = std::size_t(n);
            it.contract[i] = DbValue::toFlag(r.value(at++));
            it.total[i] = DbValue::toDouble(r.value(at++));
            if (Columns[i].rate)
                it.rate[i] = DbValue::toDouble(r.value(at++));
        }
        items.append(it);
    }
    return items;
}

QHash<qint64, BilledLines> readBilled(Database& db, qint64 tourId)
{
    QHash<qint64, BilledLines> billed;
    // A line with a negative price counts its quantity as negative, so a credit takes back both: 3
    // for 300 and a credit of 1 for -100 give quantity 2 and amount 200, still 100 each.
    const QString sql = QStringLiteral("SELECT TourItemID,Acct,COALESCE(SUM(CASE WHEN PriceExt < 0 THEN -Qty2 ELSE Qty2 END),0),"
                                       "COALESCE(SUM(PriceExt),0) FROM InvoiceItems "
                                       "WHERE TourID = ? AND TourItemID IS NOT NULL AND Acct IS NOT NULL GROUP BY TourItemID,Acct");
    for (const QSqlRecord& r : db.rows(sql, {tourId})) {
        const QString acct = DbValue::toText(r.value(1));
        int line = -1;
        if (unitAccounts().contains(acct, Qt::CaseInsensitive))
            line = 0;
        for (int n = 1; n < LineCount && line < 0; ++n)
            if (acct.compare(lineName(n), Qt::CaseInsensitive) == 0)
                line = n;
        // An account that matches no charge is left out of the billed figures.
        if (line < 0)
            continue;
        // Adds instead of assigning, because several groups can end in one line: "Bus" and
        // "Trailer", or one name in different capitals. The first access creates the item's entry.
        Billed& b = billed[DbValue::toId(r.value(0))][std::size_t(line)];
        b.qty += DbValue::toDouble(r.value(2));
        b.ext += DbValue::toDouble(r.value(3));
    }
    return billed;
}

QList<QVariantList> rows(qint64 tourId, const Tour& tour, const QList<Item>& items, const QHash<qint64, BilledLines>& billed,
                         const Expenses& expenses)
{
    QList<QVariantList> out;
    // An item with nothing invoiced is not in the hash; value() then returns a default BilledLines
    // and the item still gets its lines.
    for (const Item& item : items)
        for (const Line& l : lines(item, billed.value(item.id), expenses))
            out.append({tourId, item.id, lineName(l.order), DbValue::textValue(tour.customer), DbValue::textValue(tour.status),
                        DbValue::textValue(tour.name), DbValue::textValue(item.busName), DbValue::orNull(item.startDate),
                        DbValue::orNull(item.endDate), item.travelDaysIn, item.travelDaysOut, DbValue::textValue(item.busRateType),
                        l.order, l.quoteQty, l.quoteRate, l.quoteExt, l.billedQty, l.billedRate, l.billedExt, l.expQty, l.expRate,
                        l.expExt});
    return out;
}

QStringList columnNames()
{
    // The order is that of the values appended in rows. insertRows notices a differing count but
    // not two swapped columns, so change both lists together, along with the table in writeRows.
    return {QStringLiteral("TourID"),    QStringLiteral("TourItem"),   QStringLiteral("Acct"),      QStringLiteral("Customer"),
            QStringLiteral("Status"),    QStringLiteral("TourName"),   QStringLiteral("BusName"),   QStringLiteral("StartDate"),
            QStringLiteral("EndDate"),   QStringLiteral("DHF"),        QStringLiteral("DHR"),       QStringLiteral("RateType"),
            QStringLiteral("OrderField"), QStringLiteral("QuoteQty"),  QStringLiteral("QuoteRate"), QStringLiteral("QuoteExt"),
            QStringLiteral("BilledQty"), QStringLiteral("BilledRate"), QStringLiteral("BilledExt"), QStringLiteral("ExpQty"),
            QStringLiteral("ExpRate"),   QStringLiteral("ExpExt")};
}

void writeRows(Database& db, const QList<QVariantList>& rows)
{
    Reports::ensureScratchTable(
        db, QStringLiteral("CREATE TABLE tmpTourPL (TourID BIGINT, TourItem BIGINT, Acct TEXT, Customer TEXT, Status TEXT, "
                           "TourName TEXT, BusName TEXT, StartDate DATE, EndDate DATE, DHF DOUBLE, DHR DOUBLE, RateType TEXT, "
                           "OrderField INTEGER, QuoteQty DOUBLE, QuoteRate DOUBLE, QuoteExt DOUBLE, BilledQty DOUBLE, "
                           "BilledRate DOUBLE, BilledExt DOUBLE, ExpQty DOUBLE, ExpRate DOUBLE, ExpExt DOUBLE)"));
    // The table may still hold the rows of an earlier run on this connection, so it is emptied
    // first. Emptying and filling share one transaction, and it then holds the rows of this call
    // alone.
    Transaction tx(db);
    db.emptyTemporaryTable(QStringLiteral("tmpTourPL"));
    Reports::insertRows(db, QStringLiteral("tmpTourPL"), columnNames(), rows);
    tx.commit();
}

} // namespace TourPL
