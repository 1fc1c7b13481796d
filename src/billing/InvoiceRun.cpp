#include "billing/InvoiceRun.h"
#include "billing/OwnerPaidDays.h"
#include "billing/CorrectedDays.h"
#include "billing/Invoice.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Format.h"
#include "core/Numbers.h"
#include "tours/ItemColumns.h"
#include "tours/TourItem.h"
#include "tours/TourRecords.h"

#include <QSet>
#include <algorithm>

namespace InvoiceRun {

namespace {

// The charges of a tour item that the daily run bills whatever the item's rate type, by the
// stems of their saved columns (the unit, DOT, satellite and internet of a "Per Month" item go
// by month).
constexpr const char* DailyChargesOfMonthlyItems[] = {
    "Driver", "AddDriver", "HotelBuyOut", "Supplies", "BusWash", "Linen", "Generator", "Fuel",
    "Engine", "Carpet", "Cleaning", "Permit", "Misc", "PayrollFee", "Admin"};

QString placeholders(qsizetype count)
{
    QStringList marks;
    marks.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

QVariantList idsOf(const QList<ListedInvoice>& invoices)
{
    QVariantList ids;
    for (const ListedInvoice& i : invoices)
        ids << i.id;
    return ids;
}

// The lines of the written bills, many rows to a statement.
// The stored number of the item at a line's place in the rows (the number itself when the
// request gives none).
int storedNumber(const Request& r, int place)
{
    return place >= 1 && place <= r.itemNumbers.size() ? int(r.itemNumbers.at(place - 1)) : place;
}

void insertLines(Database& db, const QList<std::pair<qint64, const Billing::Bill*>>& written, const Request& r)
{
    QList<QVariantList> rows;
    for (const auto& [invoiceId, bill] : written) {
        int row = 0;
        for (const InvoiceItem& l : bill->lines) {
            const bool unitLine = !l.BusType.isEmpty();
            rows.append({invoiceId, ++row, r.tourId, l.TourItemID, l.Qty1, l.Qty2, DbValue::textValue(l.UoM),
                         DbValue::textValue(l.Description), Billing::Cents(l.Rate), Billing::Cents(l.PriceExt),
                         l.BusID != 0 ? QVariant(l.BusID) : DbValue::null(), DbValue::textValue(l.Other),
                         DbValue::textValue(l.BusType), DbValue::textValue(l.Acct), l.OrderField, r.type, l.Taxable ? 1 : 0,
                         unitLine ? DbValue::orNull(l.StartDate) : DbValue::null(),
                         unitLine ? DbValue::orNull(l.EndDate) : DbValue::null()});
        }
    }
    // A few statements however many lines (one on the server).
    db.insertRows(QStringLiteral("InvoiceItems"), Invoice::itemColumns(), rows);
}

} // namespace

std::optional<TourInfo> LoadTour(Database& db, qint64 tourId)
{
    const auto header = db.row(
        QStringLiteral("SELECT Tour.TourName, Tour.CustomerID, Customer.Name, "
                       "CASE WHEN EXISTS (SELECT 1 FROM Invoice WHERE Invoice.TourID = Tour.ID) THEN 1 ELSE 0 END, "
                       "Tour.IncludedInContract, (SELECT SUM(SubTotal) FROM Invoice WHERE Invoice.TourID = Tour.ID) "
                       "FROM Tour LEFT JOIN Customer ON Customer.ID = Tour.CustomerID WHERE Tour.ID = ?"),
        {tourId});
    if (!header)
        return std::nullopt;
    TourInfo t;
    t.tourId = tourId;
    t.tourName = DbValue::toText(header->value(0));
    t.customerId = DbValue::toId(header->value(1));
    t.customerName = DbValue::toText(header->value(2));
    t.invoicesExist = header->value(3).toInt() != 0;
    t.includedInContract = DbValue::toMoney(header->value(4));
    t.invoiced = DbValue::toMoney(header->value(5));
    QString dailyCharges;
    for (const char* charge : DailyChargesOfMonthlyItems)
        dailyCharges += QStringLiteral(", %1Contract, %1Total").arg(QLatin1String(charge));
    const auto items = db.rows(QStringLiteral("SELECT BusRateType, StartDate, EndDate, TravelDaysIn, TravelDaysOut%1 "
                                              "FROM TourItems WHERE TourID = ?")
                                   .arg(dailyCharges),
                               {tourId});
    const auto days = [](const QVariant& v) { return qint64(Numbers::roundHalfEven(DbValue::toDouble(v), 0)); };
    const auto widen = [&days](const QSqlRecord& item, QDate& first, QDate& last) {
        const QDate start = DbValue::toDate(item.value(1));
        const QDate end = DbValue::toDate(item.value(2));
        if (start.isValid()) {
            const QDate lease = start.addDays(-days(item.value(3)));
            if (!first.isValid() || lease < first)
                first = lease;
        }
        if (end.isValid()) {
            const QDate lease = end.addDays(days(item.value(4)));
            if (!last.isValid() || lease > last)
                last = lease;
        }
    };
    for (const QSqlRecord& item : items) {
        const QString rateType = DbValue::toText(item.value(0));
        const bool daily = rateType == Tours::PerDay;
        if (daily)
            widen(item, t.firstDay, t.lastDay);
        else
            widen(item, t.firstDay2, t.lastDay2);
        // A "Per Month" item's driver, supplies, weekly and fixed charges are billed by the daily
        // run over the item's own days, so the daily bills reach over them too.
        if (rateType == Tours::PerMonth) {
            bool billsByDay = false;
            for (int c = 0; c < int(std::size(DailyChargesOfMonthlyItems)) && !billsByDay; ++c)
                billsByDay = DbValue::toFlag(item.value(5 + 2 * c)) && DbValue::toDouble(item.value(6 + 2 * c)) != 0;
            if (billsByDay)
                widen(item, t.firstDay, t.lastDay);
        }
    }
    return t;
}

QHash<qint64, QString> BusTypes(Database& db, const QList<QStringList>& items)
{
    QSet<qint64> seen;
    QVariantList ids;
    for (const QStringList& row : items) {
        const qint64 id = Billing::busIdOf(row);
        if (id != 0 && !seen.contains(id)) {
            seen.insert(id);
            ids << id;
        }
    }
    QHash<qint64, QString> types;
    if (ids.isEmpty())
        return types;
    const auto rows = db.rows(QStringLiteral("SELECT ID, Type FROM Bus WHERE ID IN (%1)").arg(placeholders(ids.size())), ids);
    for (const QSqlRecord& r : rows)
        types.insert(DbValue::toId(r.value(0)), DbValue::toText(r.value(1)));
    return types;
}

qint64 NextReusableInvoice(QList<ListedInvoice>& reusable)
{
    if (reusable.isEmpty())
        return 0;
    // The list is read in number order; the lowest is first.
    return reusable.takeFirst().id;
}

void DeleteUnusedInvoices(Database& db, const QList<ListedInvoice>& unused)
{
    if (unused.isEmpty())
        return;
    const QVariantList ids = idsOf(unused);
    const QString in = placeholders(ids.size());
    db.execute(QStringLiteral("DELETE FROM InvoiceItems WHERE InvoiceID IN (%1)").arg(in), ids);
    // Queued with their marks as the rows held them when they went (empty text for no journal entry).
    Invoice::deleteQueuingSent(db, ids, true);
}

Result Write(Database& db, const Request& r)
{
    Result result;
    Transaction tx(db);
    // Runs of one tour wait for one another, and for the tour's saves.
    TourRecords::lockItems(db, r.tourId);
    // The lines name the items as they are stored now, under this lock.
    if (!r.items.isEmpty() && TourRecords::storedNumbers(db, r.tourId, r.items) != r.itemNumbers) {
        result.itemsChanged = true;
        return result;   // rolled back: nothing written
    }
    // An item whose days are on owner checks stays, as the tour's save keeps it: its lines too.
    if (!r.items.isEmpty()) {
        result.ownerPaid = TourRecords::paidItemRemoval(db, r.tourId, r.itemNumbers);
        if (result.ownerPaid)
            return result;   // rolled back: nothing written
    }

    const auto unbilled = OwnerPaidDays::unbilled(db, r.tourId);

    // The bills' lines name the items by their stored numbers; the days that manual invoices
    // correct keep the run's old unit lines, read before they are deleted below.
    QList<Billing::Bill> bills = r.bills;
    for (Billing::Bill& bill : bills)
        for (InvoiceItem& l : bill.lines)
            l.TourItemID = storedNumber(r, l.TourItemID);
    const CorrectedDays::ItemDays corrected =
        CorrectedDays::corrected(BilledDays::byDay(BilledDays::ofTour(db, r.tourId)), r.tourId);
    if (!corrected.isEmpty())
        bills = CorrectedDays::keep(bills, corrected, Invoice::unitItemsOfTour(db, r.tourId, r.type));

    // The tour's invoices of the type, lowest number first.
    QList<ListedInvoice> listed;
    const auto rows = db.rows(
        QStringLiteral("SELECT ID, InvoiceDate, InvoiceTotal, Paid, QBID, GJQBID "
                       "FROM Invoice WHERE TourID = ? AND %1 ORDER BY ID")
            .arg(db.equalsExactly(QStringLiteral("Type"))),
        {r.tourId, r.type});
    for (const QSqlRecord& row : rows) {
        ListedInvoice i;
        i.id = DbValue::toId(row.value(0));
        i.invoiceDate = DbValue::toDate(row.value(1));
        i.invoiceTotal = DbValue::toMoney(row.value(2));
        i.paid = DbValue::toMoney(row.value(3));
        i.qbId = DbValue::toText(row.value(4));
        i.gjQbId = DbValue::toText(row.value(5));
        listed << i;
    }

    // The bills that get lines take the listed numbers in order; the rest of the list goes.
    const qsizetype billsWithLines =
        std::count_if(bills.begin(), bills.end(), [](const Billing::Bill& b) { return !b.lines.isEmpty(); });
    const QList<ListedInvoice> unused = listed.mid(std::min(billsWithLines, listed.size()));

    db.execute(QStringLiteral("DELETE FROM InvoiceItems WHERE TourID = ? AND %1").arg(db.equalsExactly(QStringLiteral("Type"))),
               {r.tourId, r.type});

    const QString note = QStringLiteral("Invoice Recreated: ") + recreatedNote(r.now);
    QList<ListedInvoice> reusable = listed.first(listed.size() - unused.size());
    QList<std::pair<qint64, const Billing::Bill*>> written;
    QList<qint64> reused;
    for (const Billing::Bill& bill : bills) {
        if (bill.lines.isEmpty())
            continue;   // no invoice, no number taken; the bill kept its due date all the same
        const Billing::BillTotals totals = Billing::Totals(bill.lines, r.taxRatePercent);
        const QStringList columns{QStringLiteral("TourID"),   QStringLiteral("CustomerID"),   QStringLiteral("InvoiceDate"),
                                  QStringLiteral("DueDate"),  QStringLiteral("SubTotal"),     QStringLiteral("Tax"),
                                  QStringLiteral("InvoiceTotal"), QStringLiteral("Type"),     QStringLiteral("EnteredBy"),
                                  QStringLiteral("EnteredDate")};
        const QVariantList values{r.tourId,       r.customerId != 0 ? QVariant(r.customerId) : DbValue::null(),
                                  bill.dueDate,   bill.dueDate,
                                  totals.subTotal, totals.tax,
                                  totals.total,   r.type,
                                  r.user,         r.now};
        qint64 id = NextReusableInvoice(reusable);
        // A reused invoice keeps its number, Paid, Notes2 and accounting identifiers; its
        // customer goes as Invoice::takeCustomer gives it, below.
        QStringList reusedColumns = columns;
        QVariantList reusedValues = values;
        const qsizetype customer = columns.indexOf(QStringLiteral("CustomerID"));
        reusedColumns.removeAt(customer);
        reusedValues.removeAt(customer);
        if (id != 0
            && db.updateById(QStringLiteral("Invoice"), id,
                             reusedColumns + QStringList{QStringLiteral("Notes"), QStringLiteral("NeedsUpdated")},
                             reusedValues + QVariantList{note, QStringLiteral("YES")})
                   == 0)
            id = 0;   // deleted meanwhile from the tour window: the bill gets a new number
        if (id != 0)
            reused << id;
        if (id == 0)
            id = db.insert(QStringLiteral("Invoice"), columns + QStringList{QStringLiteral("Paid")},
                           values + QVariantList{0.0});
        written << std::pair{id, &bill};
        result.written << id;
    }
    insertLines(db, written, r);
    result.keptCustomers = Invoice::takeCustomer(db, reused, r.customerId);

    try {
        DeleteUnusedInvoices(db, unused);
    } catch (const Invoice::HoldsPayments& refused) {
        // Payments are applied to some of them, as the rows stand now.
        Result none;
        for (const Invoice::Held& h : refused.invoices) {
            ListedInvoice i;
            i.id = h.id;
            i.invoiceDate = h.invoiceDate;
            i.paid = h.paid;
            none.holdingPayments << i;
        }
        return none;   // rolled back: nothing written
    }
    result.deleted = unused;
    try {
        OwnerPaidDays::requireBilled(db, r.tourId, unbilled);
    } catch (const OwnerPaidDays::Unbilled& refused) {
        Result none;
        none.ownerPaid = refused.text;
        return none;   // rolled back: nothing written
    }
    tx.commit();
    return result;
}

QString deletedText(const QList<ListedInvoice>& deleted)
{
    if (deleted.isEmpty())
        return QString();
    QString text = QStringLiteral("The following invoices will be deleted from Quillory and marked to be removed from QB:\n");
    for (const ListedInvoice& i : deleted)
        text += QLatin1Char('\t') + QString::number(i.id) + QLatin1Char('\t') + Format::date(i.invoiceDate)
                + QLatin1Char('\t') + Format::number(i.invoiceTotal, QStringLiteral("$#,##0.00")) + QLatin1Char('\n');
    return text;
}

QString paymentsText(const QList<ListedInvoice>& holding)
{
    QString text = QStringLiteral("This run would delete the following invoices, but payments are applied to them:\n");
    for (const ListedInvoice& i : holding)
        text += QLatin1Char('\t') + QString::number(i.id) + QLatin1Char('\t') + Format::date(i.invoiceDate)
                + QLatin1Char('\t') + QStringLiteral("Paid ") + Format::number(i.paid, QStringLiteral("$#,##0.00"))
                + QLatin1Char('\n');
    text += QStringLiteral("To take their days off the bills, credit them with a Manual Invoice (a credit memo). To let the "
                           "run delete them, first move their payments to other invoices in Receive Payment, or delete "
                           "those payments. No invoice was changed.");
    return text;
}

QString stillToBillText(double includedInContract, double invoiced)
{
    const QString money = QStringLiteral("$#,##0.00;($#,##0.00)");
    const double contract = Billing::Cents(includedInContract);
    const double billed = Billing::Cents(invoiced);
    return QStringLiteral("Included in Contract: ") + Format::number(contract, money)
           + QStringLiteral("\nInvoiced before tax: ") + Format::number(billed, money)
           + QStringLiteral("\nStill to Bill: ") + Format::number(Billing::Cents(contract - billed), money);
}

QString recreatedNote(const QDateTime& now)
{
    return Format::generalDate(now);
}

} // namespace InvoiceRun
