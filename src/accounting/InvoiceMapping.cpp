/*
 * Turns an invoice held in the office's database into the records that the accounting book takes.
 * readInvoice gathers the header and lines into one snapshot; buildInvoice and applyUpdate work
 * from that snapshot without touching the database, the first making a new record, the second
 * changing one already fetched. The owner shares that buildInvoice collects on the way are what
 * buildJournalEntry turns into debit and credit lines. Once the book has answered, sendsAsRead
 * reads the invoice again and compares it with the snapshot, to tell whether it changed during the
 * sending. Values that cannot be mapped raise LinkError while the records are being built.
 */
#include "accounting/InvoiceMapping.h"

#include "accounting/LinkValues.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <cmath>

namespace Accounting {

namespace {

// A unit line carries the owner's share.
bool isUnitAccount(const QString& acct)
{
    return acct == QLatin1String("Bus") || acct == QLatin1String("Sub-Lease Bus") || acct == QLatin1String("Trailer");
}

// The tour name is cut to this many characters when it goes out as the purchase order number. A
// later comparison with the book's record must use the cut text, not the full name.
const int PONumberLength = 25;

} // namespace

std::optional<InvoiceHead> readInvoiceHead(Database& db, qint64 invoiceId)
{
    // The left joins keep an invoice whose tour or customer is missing, so an empty result means
    // that the invoice row itself is gone.
    const auto r = db.row(QStringLiteral("SELECT Invoice.ID, Customer.Name AS CustomerName, Tour.TourName, "
                                         "Invoice.InvoiceDate, Invoice.DueDate, Invoice.InvoiceTotal, Invoice.QBID, "
                                         "Invoice.GJQBID FROM Invoice LEFT JOIN Tour ON Invoice.TourID = Tour.ID "
                                         "LEFT JOIN Customer ON Invoice.CustomerID = Customer.ID WHERE Invoice.ID = ?"),
                          {invoiceId});
    if (!r)
        return std::nullopt;
    InvoiceHead h;
    h.id = DbValue::toId(r->value("ID"));
    h.customerName = DbValue::toText(r->value("CustomerName"));
    h.tourName = DbValue::toText(r->value("TourName"));
    h.invoiceDate = DbValue::toDate(r->value("InvoiceDate"));
    h.dueDate = DbValue::toDate(r->value("DueDate"));
    h.total = DbValue::toMoney(r->value("InvoiceTotal"));
    h.qbid = DbValue::toText(r->value("QBID"));
    h.gjqbid = DbValue::toText(r->value("GJQBID"));
    return h;
}

QList<InvoiceLineRow> readInvoiceLines(Database& db, qint64 invoiceId)
{
    // The booked item is matched by tour, item number and unit for the commission that decides
    // whether the line has a share; the ratio comes from the item with the line's tour and number.
    const QList<QSqlRecord> rows = db.rows(QStringLiteral(
        "SELECT InvoiceItems.Acct, InvoiceItems.Description, InvoiceItems.Qty2, InvoiceItems.Rate, "
        "InvoiceItems.BusType, Bus.Name AS UnitName, InvoiceItems.Taxable, InvoiceItems.UoM, "
        "COALESCE(Owner.Name, '') AS OwnerName, COALESCE(TI.Commission, 0) AS CommissionDaily, "
        "COALESCE(TI.CommissionPerMonth, 0) AS CommissionMonthly, RI.TourID AS RatioTourID, "
        "RI.BusRate AS RatioBusRate, RI.Commission AS RatioCommission, RI.CommissionPerMonth AS RatioCommissionPerMonth "
        "FROM InvoiceItems LEFT JOIN Bus ON InvoiceItems.BusID = Bus.ID LEFT JOIN Owner ON Bus.OwnerID = Owner.ID "
        "LEFT JOIN TourItems TI ON InvoiceItems.TourID = TI.TourID AND InvoiceItems.TourItemID = TI.ID "
        "AND InvoiceItems.BusID = TI.BusID "
        "LEFT JOIN TourItems RI ON InvoiceItems.TourID = RI.TourID AND InvoiceItems.TourItemID = RI.ID "
        "WHERE InvoiceItems.InvoiceID = ? ORDER BY InvoiceItems.Row"),
        {invoiceId});
    QList<InvoiceLineRow> lines;
    lines.reserve(rows.size());
    for (const QSqlRecord& r : rows) {
        InvoiceLineRow l;
        l.acct = DbValue::toText(r.value("Acct"));
        l.description = DbValue::toText(r.value("Description"));
        l.qty2 = DbValue::toDouble(r.value("Qty2"));
        l.rate = DbValue::toMoney(r.value("Rate"));
        l.busType = DbValue::toText(r.value("BusType"));
        l.unitName = DbValue::toText(r.value("UnitName"));
        l.taxable = DbValue::toFlag(r.value("Taxable"));
        l.uom = DbValue::toText(r.value("UoM"));
        l.ownerName = DbValue::toText(r.value("OwnerName"));
        l.commissionDaily = DbValue::toMoney(r.value("CommissionDaily"));
        l.commissionMonthly = DbValue::toMoney(r.value("CommissionMonthly"));
        // TourID is part of the join condition, so it is null exactly when no item matched. This
        // keeps "no item" (ratio 0) apart from an item whose commission or rate is null (an
        // error).
        l.ratioItemFound = !r.value("RatioTourID").isNull();
        // The three ratio values stay raw variants, because converting them here would hide a null
        // from commissionRatio. A bad value thus raises an error only for a line that really needs
        // its ratio.
        l.ratioBusRate = r.value("RatioBusRate");
        l.ratioCommission = r.value("RatioCommission");
        l.ratioCommissionPerMonth = r.value("RatioCommissionPerMonth");
        lines << l;
    }
    return lines;
}

std::optional<InvoiceRead> readInvoice(Database& db, qint64 invoiceId)
{
    std::optional<InvoiceHead> head = readInvoiceHead(db, invoiceId);
    if (!head)
        return std::nullopt;
    // An invoice without lines still gives a result, with an empty list; callers test for that
    // themselves.
    return InvoiceRead{std::move(*head), readInvoiceLines(db, invoiceId)};
}

bool sendsAsRead(Database& db, const InvoiceRead& sent)
{
    const std::optional<InvoiceRead> now = readInvoice(db, sent.head.id);
    if (!now)
        return false;
    InvoiceHead a = now->head;
    InvoiceHead b = sent.head;
    // The identifiers are made equal on two copies, so that the comparison covers every other
    // header field. The run stores its new identifier before it asks, and without this step that
    // would count as a change. Lines are compared by position, which relies on their being read in
    // Row order.
    a.qbid = b.qbid = a.gjqbid = b.gjqbid = QString();
    return a == b && now->lines == sent.lines;
}

double commissionRatio(bool found, const QVariant& commission, const QVariant& busRate)
{
    if (!found)
        return 0;
    // Nulls are tested before the conversion to a number, so a null bus rate raises 94 rather than
    // 11. With both values present, a commission of 75 on a bus rate of 500 gives 0.15.
    if (commission.isNull() || busRate.isNull())
        throw LinkError(94, QStringLiteral("Invalid use of Null"));
    const double rate = DbValue::toMoney(busRate);
    if (rate == 0)
        throw LinkError(11, QStringLiteral("Division by zero"));
    return DbValue::toMoney(commission) / rate;
}

namespace {
double ratioOf(Database& db, qint64 tourId, int itemId, const char* column)
{
    // A column name cannot be bound as a parameter, so it is put into the statement's text; both
    // callers pass a fixed literal. The alias lets the same reading code serve either commission
    // column.
    const auto r = db.row(QStringLiteral("SELECT %1 AS Commission, BusRate FROM TourItems WHERE TourID = ? AND ID = ?")
                              .arg(QLatin1String(column)),
                          {tourId, itemId});
    return r ? commissionRatio(true, r->value("Commission"), r->value("BusRate")) : 0.0;
}
} // namespace

double GetDailyCommissionRatio(Database& db, qint64 tourId, int itemId)
{
    return ratioOf(db, tourId, itemId, "Commission");
}

double GetMonthlyCommissionRatio(Database& db, qint64 tourId, int itemId)
{
    return ratioOf(db, tourId, itemId, "CommissionPerMonth");
}

QString lineClass(const InvoiceLineRow& line)
{
    // This looks at the line's BusType, while the owner share is decided by its Acct; the two are
    // separate fields and can differ.
    if (line.busType == QLatin1String("Sub-Lease Bus"))
        return QStringLiteral("Sublease");
    return line.unitName;
}

std::optional<OwnerShare> ownerShare(const InvoiceLineRow& line)
{
    if (!isUnitAccount(line.acct))
        return std::nullopt;
    double r = 0;
    // The commission must match the line's unit of measure: a daily commission of 75 on a line in
    // "Months" gives no share unless there is a monthly one too. Rounding first makes an amount
    // such as 0.004 count as no commission. The ratio is worked out only after these tests, so a
    // missing or zero bus rate does not stop lines that have no share.
    if (Numbers::roundHalfEven(line.commissionDaily, 2) != 0
        && (line.uom == QLatin1String("Days") || line.uom == QLatin1String("Day")))
        r = commissionRatio(line.ratioItemFound, line.ratioCommission, line.ratioBusRate);
    else if (Numbers::roundHalfEven(line.commissionMonthly, 2) != 0
             && (line.uom == QLatin1String("Months") || line.uom == QLatin1String("Month")))
        r = commissionRatio(line.ratioItemFound, line.ratioCommissionPerMonth, line.ratioBusRate);
    else
        return std::nullopt;
    const double f = std::abs(r);
    const double product = line.rate * line.qty2;
    const double e = std::abs(product);
    const double s = product >= 0 ? 1.0 : -1.0;
    // The share is what remains after the company's part, with the sign of the line. At rate 500,
    // quantity 10 and ratio 0.15 it is 5000 - 750 = 4250; at rate -500 it is -4250. A ratio of 0
    // gives no share at all, not the full amount.
    const double share = f != 0 ? s * (e - e * f) : 0.0;
    if (share == 0)
        return std::nullopt;
    return OwnerShare{line.ownerName.isEmpty() ? QStringLiteral("Unknown Owner") : line.ownerName, share,
                      line.description, lineClass(line)};
}

RecordKind kindFor(double total)
{
    // A total of exactly 0 goes as an invoice.
    return total >= 0 ? RecordKind::Invoice : RecordKind::CreditMemo;
}

BuiltInvoice buildInvoice(const InvoiceHead& head, const QList<InvoiceLineRow>& lines)
{
    BuiltInvoice b;
    b.kind = kindFor(head.total);
    const bool credit = b.kind == RecordKind::CreditMemo;
    InvoiceRecord& rec = b.record;
    rec.RefNumber = QString::number(head.id);
    rec.CustomerName = head.customerName;
    rec.TransactionDate = listDate(head.invoiceDate);
    rec.DueDate = listDate(head.dueDate);
    rec.PONumber = head.tourName.left(PONumberLength);
    rec.IsToBePrinted = true;
    for (const InvoiceLineRow& l : lines) {
        InvoiceLine item;
        item.ItemName = l.acct;
        item.ItemDescription = l.description;
        item.Quantity = settingNumber(l.qty2);
        // The kind follows the header's total, and for a credit memo every line's rate is negated,
        // whatever its own sign. Quantity 2 at -500 goes as 2 at 50000 cents, while a positive
        // line on the same credit memo goes out negative.
        item.ItemRate = cents(credit ? -l.rate : l.rate);
        item.ItemClassName = lineClass(l);
        item.ItemTaxCodeName = l.taxable ? QStringLiteral("TAX") : QString();
        rec.Items << item;
        // The share is taken from the line as read, not from the negated rate, so a credit memo's
        // unit line keeps its negative share and the journal entry can reverse the owner's credit.
        if (auto share = ownerShare(l))
            b.shares << *share;
    }
    if (rec.Items.size() > std::numeric_limits<qint16>::max())
        throw LinkError(ErrInvalidValue, QStringLiteral("An invoice of %1 lines is too long for the accounting book.")
                                             .arg(rec.Items.size()));
    return b;
}

void applyUpdate(InvoiceControl& control, const InvoiceHead& head, const QList<InvoiceLineRow>& lines)
{
    // Checked before the control is touched, and it keeps the cast to qint16 below from wrapping:
    // 32767 lines is the most that fits.
    if (lines.size() > std::numeric_limits<qint16>::max())
        throw LinkError(ErrInvalidValue, QStringLiteral("An invoice of %1 lines is too long for the accounting book.")
                                             .arg(lines.size()));
    control.TransactionDate = listDate(head.invoiceDate);
    control.DueDate = listDate(head.dueDate);
    control.IsToBePrinted = true;
    // The count is set first because the loop writes into Items by index, and it also fits the
    // fetched record to the present number of lines.
    control.setItemCount(qint16(lines.size()));
    for (int j = 0; j < lines.size(); ++j) {
        const InvoiceLineRow& l = lines[j];
        InvoiceLine& item = control.Items[j];
        item.ItemName = l.acct;
        item.ItemDescription = l.description;
        const QString index = QString::number(j);
        control.Config(QStringLiteral("Items[") + index + QStringLiteral("].Quantity=") + settingNumber(l.qty2));
        // The rate goes with its own sign, unlike in buildInvoice: updateInvoice calls this only
        // where the record was and still is an invoice, and replaces credit memos instead.
        control.Config(QStringLiteral("Items[") + index + QStringLiteral("].Rate=") + settingNumber(l.rate));
        // A line without class loses the class the fetched line had in its place.
        item.ItemClassName = lineClass(l);
        item.ItemTaxCodeName = l.taxable ? QStringLiteral("TAX") : QString();
    }
}

JournalEntryRecord buildJournalEntry(const InvoiceHead& head, const QList<OwnerShare>& shares)
{
    JournalEntryRecord je;
    je.RefNumber = journalKey(head.id);
    je.TransactionDate = listDate(head.invoiceDate);
    for (const OwnerShare& s : shares) {
        // Both sides take the same rounded, positive amount, so each pair balances whatever the
        // rounding did. A share of -850 debits the owner's account with 85000 cents and credits
        // "Lease Expense" with the same.
        const qint32 c = cents(std::abs(s.amount));
        const JournalLine owner{QStringLiteral("Comm Due ") + s.owner, c, s.description, s.className};
        const JournalLine expense{QStringLiteral("Lease Expense"), c, s.description, s.className};
        // The owner's account is credited with a positive share and debited with a negative one.
        je.CreditLines << (s.amount > 0 ? owner : expense);
        je.DebitLines << (s.amount > 0 ? expense : owner);
    }
    return je;
}

} // namespace Accounting
