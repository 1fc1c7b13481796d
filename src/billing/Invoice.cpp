/*
 * Reads, writes and deletes invoices and their lines through Database, turning rows into Invoice
 * and InvoiceItem objects and back. A new invoice goes through add, which sets its ID, and its
 * lines follow through replaceItems or addItems under that ID. A later write goes through rewrite,
 * which hands the customer to takeCustomer because payments can hold an invoice to the customer it
 * has. Both single-invoice deletions run deleteQueuingSent inside their own transaction and then
 * clear the lines; a HoldsPayments thrown on the way leaves that transaction uncommitted, so the
 * rows come back.
 */
#include "billing/Invoice.h"
#include "billing/OwnerPaidDays.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Format.h"
#include "core/Numbers.h"

#include <QSet>
#include <QSqlRecord>
#include <algorithm>

namespace {

const QString Table = QStringLiteral("Invoice");

// addItems gives its values by position in this order, so a column added, dropped or moved here
// needs the same change there. The line's own ID is not among them.
const QStringList ItemColumns = {
    QStringLiteral("InvoiceID"), QStringLiteral("Row"),       QStringLiteral("TourID"),   QStringLiteral("TourItemID"),
    QStringLiteral("Qty1"),      QStringLiteral("Qty2"),      QStringLiteral("UoM"),      QStringLiteral("Description"),
    QStringLiteral("Rate"),      QStringLiteral("PriceExt"),  QStringLiteral("BusID"),    QStringLiteral("Other"),
    QStringLiteral("BusType"),   QStringLiteral("Acct"),      QStringLiteral("OrderField"), QStringLiteral("Type"),
    QStringLiteral("Taxable"),   QStringLiteral("StartDate"), QStringLiteral("EndDate")};

// Fields are found by column name, so the order in which SELECT * returns the columns does not
// matter.
Invoice fromRow(const QSqlRecord& r)
{
    Invoice i;
    i.ID = DbValue::toId(r.value("ID"));
    i.TourID = DbValue::toId(r.value("TourID"));
    i.CustomerID = DbValue::toId(r.value("CustomerID"));
    i.InvoiceDate = DbValue::toDate(r.value("InvoiceDate"));
    i.DueDate = DbValue::toDate(r.value("DueDate"));
    i.SubTotal = DbValue::toMoney(r.value("SubTotal"));
    i.Tax = DbValue::toMoney(r.value("Tax"));
    i.InvoiceTotal = DbValue::toMoney(r.value("InvoiceTotal"));
    i.Paid = DbValue::toMoney(r.value("Paid"));
    i.Type = DbValue::toText(r.value("Type"));
    i.Notes = DbValue::toText(r.value("Notes"));
    i.Notes2 = DbValue::toText(r.value("Notes2"));
    i.NeedsUpdated = DbValue::toText(r.value("NeedsUpdated"));
    i.QBID = DbValue::toText(r.value("QBID"));
    i.GJQBID = DbValue::toText(r.value("GJQBID"));
    i.EnteredBy = DbValue::toText(r.value("EnteredBy"));
    i.EnteredDate = DbValue::toDateTime(r.value("EnteredDate"));
    return i;
}

// Row, TourItemID and OrderField go through QVariant's toInt, so a NULL in them reads as 0.
InvoiceItem itemFromRow(const QSqlRecord& r)
{
    InvoiceItem l;
    l.ID = DbValue::toId(r.value("ID"));
    l.InvoiceID = DbValue::toId(r.value("InvoiceID"));
    l.Row = r.value("Row").toInt();
    l.TourID = DbValue::toId(r.value("TourID"));
    l.TourItemID = r.value("TourItemID").toInt();
    l.Qty1 = DbValue::toDouble(r.value("Qty1"));
    l.Qty2 = DbValue::toDouble(r.value("Qty2"));
    l.UoM = DbValue::toText(r.value("UoM"));
    l.Description = DbValue::toText(r.value("Description"));
    l.Rate = DbValue::toMoney(r.value("Rate"));
    l.PriceExt = DbValue::toMoney(r.value("PriceExt"));
    l.BusID = DbValue::toId(r.value("BusID"));
    l.Other = DbValue::toText(r.value("Other"));
    l.BusType = DbValue::toText(r.value("BusType"));
    l.Acct = DbValue::toText(r.value("Acct"));
    l.OrderField = r.value("OrderField").toInt();
    l.Type = DbValue::toText(r.value("Type"));
    l.Taxable = DbValue::toFlag(r.value("Taxable"));
    l.StartDate = DbValue::toDate(r.value("StartDate"));
    l.EndDate = DbValue::toDate(r.value("EndDate"));
    return l;
}

// The header columns that every write of an invoice gives.
const QStringList HeaderColumns = {
    QStringLiteral("TourID"),   QStringLiteral("CustomerID"), QStringLiteral("InvoiceDate"), QStringLiteral("DueDate"),
    QStringLiteral("SubTotal"), QStringLiteral("Tax"),        QStringLiteral("InvoiceTotal"), QStringLiteral("Type"),
    QStringLiteral("Notes"),    QStringLiteral("Notes2")};

// Values stand in the order of HeaderColumns and must change together with it. A CustomerID of 0
// or less is written as NULL. Paid, QBID and GJQBID are left out of both lists, which is what
// keeps rewrite from overwriting them.
QVariantList headerValues(const Invoice& i)
{
    return {i.TourID,
            i.CustomerID > 0 ? QVariant(i.CustomerID) : DbValue::null(),
            DbValue::orNull(i.InvoiceDate),
            DbValue::orNull(i.DueDate),
            i.SubTotal,
            i.Tax,
            i.InvoiceTotal,
            DbValue::textValue(i.Type),
            DbValue::textValue(i.Notes),
            DbValue::textValue(i.Notes2)};
}

} // namespace

// Rounding comes after the subtraction because isOpen compares the result with exactly 0. With
// InvoiceTotal 0.3 and Paid summed up as 0.1 + 0.2, the raw difference is about -5.6e-17, which
// would count as open; rounded to the cent it is 0.
double Invoice::balance() const
{
    return Numbers::roundHalfEven(InvoiceTotal - Paid, 2) + 0.0;   // + 0.0: never a negative zero
}

const QStringList& Invoice::itemColumns()
{
    return ItemColumns;
}

std::optional<Invoice> Invoice::load(Database& db, qint64 id)
{
    const auto row = db.row(QStringLiteral("SELECT * FROM Invoice WHERE ID = ?"), {id});
    if (!row)
        return std::nullopt;
    return fromRow(*row);
}

QList<Invoice> Invoice::ofTour(Database& db, qint64 tourId)
{
    QList<Invoice> result;
    // ID settles the order of invoices that share a date, so the list comes back the same way each
    // time.
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT * FROM Invoice WHERE TourID = ? ORDER BY InvoiceDate,ID"),
                                       {tourId}))
        result << fromRow(r);
    return result;
}

QList<InvoiceItem> Invoice::items(Database& db, qint64 invoiceId)
{
    QList<InvoiceItem> result;
    for (const QSqlRecord& r :
         db.rows(QStringLiteral("SELECT * FROM InvoiceItems WHERE InvoiceID = ? ORDER BY Row"), {invoiceId}))
        result << itemFromRow(r);
    return result;
}

// The tour is matched on the line's own TourID and the type on the invoice's header, hence the
// join. A unit line lacking either date is left out.
QList<InvoiceItem> Invoice::unitItemsOfTour(Database& db, qint64 tourId, const QString& type)
{
    QList<InvoiceItem> result;
    // The condition put in at %1 carries the placeholder that type fills, so it has to stay behind
    // the one for TourID.
    for (const QSqlRecord& r : db.rows(
             QStringLiteral("SELECT InvoiceItems.* FROM InvoiceItems JOIN Invoice ON Invoice.ID = InvoiceItems.InvoiceID "
                            "WHERE InvoiceItems.TourID = ? AND %1 AND InvoiceItems.BusType IN ('Bus', 'Sub-Lease Bus', 'Trailer') "
                            "AND InvoiceItems.StartDate IS NOT NULL AND InvoiceItems.EndDate IS NOT NULL "
                            "ORDER BY InvoiceItems.InvoiceID, InvoiceItems.Row")
                 .arg(db.equalsExactly(QStringLiteral("Invoice.Type"))),
             {tourId, type}))
        result << itemFromRow(r);
    return result;
}

qint64 Invoice::add(Database& db, const QString& userName, const QDateTime& now)
{
    // Cleared first, so that an object loaded from another invoice does not carry that one's
    // payments or accounting marks into the new one.
    Paid = 0;
    NeedsUpdated.clear();
    QBID.clear();
    GJQBID.clear();
    EnteredBy = userName;
    EnteredDate = now;
    QStringList columns = HeaderColumns;
    // NeedsUpdated, QBID and GJQBID are not named in the insert, so the new row gets the table's
    // defaults for them.
    columns << QStringLiteral("Paid") << QStringLiteral("EnteredBy") << QStringLiteral("EnteredDate");
    QVariantList values = headerValues(*this);
    values << 0.0 << DbValue::textValue(userName) << DbValue::orNull(now);
    ID = db.insert(Table, columns, values);
    return ID;
}

// The header is updated first, then the customer in a separate step, and this object's own marks
// change only after both went through. The caller needs a transaction around it, or a failure
// between the two leaves the new amounts with the old customer.
bool Invoice::rewrite(Database& db, const QString& regeneratedBy, const QDateTime& now, QList<KeptCustomer>* kept)
{
    QStringList columns = HeaderColumns;
    QVariantList values = headerValues(*this);
    // The customer goes as takeCustomer gives it.
    const qsizetype customer = columns.indexOf(QStringLiteral("CustomerID"));
    // Both lists lose the same position, so each remaining column still meets its own value.
    columns.removeAt(customer);
    values.removeAt(customer);
    columns << QStringLiteral("NeedsUpdated");
    values << NeedsUpdatedMark;
    if (!regeneratedBy.isEmpty()) {
        columns << QStringLiteral("EnteredBy") << QStringLiteral("EnteredDate");
        values << DbValue::textValue(regeneratedBy) << DbValue::orNull(now);
    }
    // No row updated means the invoice is gone; the customer step is skipped and this object stays
    // as it was.
    if (db.updateById(Table, ID, columns, values) == 0)
        return false;
    // CustomerID on this object remains the customer asked for, even when the stored row stays
    // with another; only the returned list tells the difference.
    const QList<KeptCustomer> stayed = takeCustomer(db, {ID}, CustomerID);
    // Appended, not assigned, so a caller can collect the kept invoices over several rewrites.
    if (kept)
        *kept += stayed;
    NeedsUpdated = NeedsUpdatedMark;
    if (!regeneratedBy.isEmpty()) {
        EnteredBy = regeneratedBy;
        EnteredDate = now;
    }
    return true;
}

// The update passes over the invoices held by another customer's payments, and the query after it
// finds them as those whose customer still differs from the one asked for.
QList<Invoice::KeptCustomer> Invoice::takeCustomer(Database& db, const QList<qint64>& ids, qint64 customerId)
{
    QList<KeptCustomer> kept;
    // Without ids the statements would read IN (), which is not valid in every SQL dialect.
    if (ids.isEmpty())
        return kept;
    QVariantList in;
    QStringList marks;
    for (qint64 id : ids) {
        in << id;
        marks << QStringLiteral("?");
    }
    const QString listed = marks.join(QLatin1Char(','));
    // Money of another customer standing on an invoice: his payments on it, net, not 0.
    const QString othersPaid = QStringLiteral(
        "EXISTS (SELECT 1 FROM ReceivePaymentDetail d JOIN ReceivePayment p ON p.ID = d.ReceivePaymentID "
        "WHERE d.InvoiceID = Invoice.ID AND COALESCE(p.CustomerID, 0) <> ? "
        "GROUP BY p.CustomerID HAVING ABS(SUM(d.Amount)) >= 0.005)");
    // The sum is taken per paying customer: 100 paid and 100 refunded by one net to 0 and let the
    // invoice move, 100 less 40 leaves 60 and holds it, and one customer's 50 does not cancel
    // another's -50. Half a cent is the limit, so binary remainders hold nothing. COALESCE makes a
    // missing customer compare as 0. The values are bound in the order of the text: the new
    // customer, the ids, then customerId for the header comparison and again for the payments.
    db.execute(QStringLiteral("UPDATE Invoice SET CustomerID = ? WHERE ID IN (%1) AND COALESCE(CustomerID, 0) <> ? AND NOT %2")
                   .arg(listed, othersPaid),
               QVariantList{customerId > 0 ? QVariant(customerId) : DbValue::null()} + in
                   + QVariantList{customerId, customerId});
    // The left join keeps an invoice in the list even when its customer is NULL or has no Customer
    // row; the name is then NULL.
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT Invoice.ID, Customer.Name FROM Invoice "
                                                      "LEFT JOIN Customer ON Customer.ID = Invoice.CustomerID "
                                                      "WHERE Invoice.ID IN (%1) AND COALESCE(Invoice.CustomerID, 0) <> ? "
                                                      "ORDER BY Invoice.ID")
                                           .arg(listed),
                                       in + QVariantList{customerId}))
        kept.append({DbValue::toId(r.value(0)), DbValue::toText(r.value(1))});
    return kept;
}

// With an empty list only the closing advice comes back, so it is worth calling only when
// something was kept.
QString Invoice::keptCustomerText(const QList<KeptCustomer>& kept, const QString& tourCustomer)
{
    QString text;
    for (const KeptCustomer& k : kept)
        text += QStringLiteral("Invoice %1 stays with %2, whose payments are applied to it.\n").arg(k.invoiceId).arg(k.customer);
    text += QStringLiteral("To bill such an invoice to %1 instead, take those payments off it in Receive Payment, "
                           "then Calculate or Edit Invoice again.")
                .arg(tourCustomer);
    return text;
}

void Invoice::replaceItems(Database& db, qint64 invoiceId, const QList<InvoiceItem>& lines)
{
    // Delete and inserts stand or fall together, so a failed insert does not leave the invoice
    // stripped of its lines.
    Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM InvoiceItems WHERE InvoiceID = ?"), {invoiceId});
    // Works on a copy, as the caller's lines are const. Any Row they carry is overwritten: 5, 5, 9
    // become 1, 2, 3.
    QList<InvoiceItem> numbered = lines;
    for (int i = 0; i < numbered.size(); ++i)
        numbered[i].Row = i + 1;
    addItems(db, invoiceId, numbered);
    tx.commit();
}

// The invoice number comes from the parameter, not from the line's InvoiceID, while TourID and
// Type are taken from each line and must be filled in beforehand.
void Invoice::addItems(Database& db, qint64 invoiceId, const QList<InvoiceItem>& lines)
{
    for (const InvoiceItem& l : lines) {
        // PriceExt is rounded from its own unrounded value, not worked out again from the rounded
        // Rate: 3 x 1 x 33.333 is stored as 100.00 beside a Rate of 33.33, though 3 x 33.33 is
        // 99.99.
        db.insertRow(QStringLiteral("InvoiceItems"), itemColumns(),
                     {invoiceId,
                      l.Row,
                      l.TourID,
                      l.TourItemID,
                      l.Qty1,
                      l.Qty2,
                      DbValue::textValue(l.UoM),
                      DbValue::textValue(l.Description),
                      Numbers::roundHalfEven(l.Rate, 2),
                      Numbers::roundHalfEven(l.PriceExt, 2),
                      l.BusID > 0 ? QVariant(l.BusID) : DbValue::null(),
                      DbValue::textValue(l.Other),
                      DbValue::textValue(l.BusType),
                      DbValue::textValue(l.Acct),
                      l.OrderField,
                      DbValue::textValue(l.Type),
                      l.Taxable ? 1 : 0,
                      DbValue::orNull(l.StartDate),
                      DbValue::orNull(l.EndDate)});
    }
}

QString Invoice::deleteRefusal(const HoldsPayments& refused)
{
    // Paid can read as zero here, since a payment share alone is enough to refuse the deletion.
    QStringList named;
    for (const Held& h : refused.invoices)
        named << QStringLiteral("invoice %1 (Paid %2)").arg(h.id).arg(Format::number(h.paid, QStringLiteral("$#,##0.00;($#,##0.00)")));
    return QStringLiteral("Payments are applied to %1: deleting it would leave their money on no invoice. To take its "
                          "charges off, credit them with a Manual Invoice (a credit memo). To delete it, first move its "
                          "payments to other invoices in Receive Payment, or delete those payments. No invoice was changed.")
        .arg(named.join(QStringLiteral(", ")));
}

// Deletes first and checks afterwards, on what the deletion returned. It opens no transaction
// itself, so it must run inside the caller's: that is what brings the rows back when it throws.
int Invoice::deleteQueuingSent(Database& db, const QVariantList& ids, bool gjqbidNullAsEmpty)
{
    if (ids.isEmpty())
        return 0;
    QStringList marks;
    for (qsizetype i = 0; i < ids.size(); ++i)
        marks << QStringLiteral("?");
    const QString in = marks.join(QLatin1Char(','));
    // The statement holds each row as it deletes it, so the marks it returns are the row's last:
    // the accounting link, storing an invoice's identifier on another connection meanwhile,
    // either stored it before (and it is queued here) or finds the row gone (and queues it).
    // So is its Paid: a payment moves Paid before it writes its shares, so one saved meanwhile
    // either committed first (its Paid returned here, its shares read below) or finds the row
    // gone and is refused.
    const QList<QSqlRecord> gone =
        db.rows(QStringLiteral("DELETE FROM Invoice WHERE ID IN (%1) RETURNING ID, QBID, GJQBID, InvoiceDate, Paid").arg(in), ids);
    if (gone.isEmpty())
        return 0;
    // Paid alone does not tell whether payments name an invoice, because shares of 50 and -50
    // leave it at 0. Their existence is therefore checked separately.
    QSet<qint64> shared;
    for (const QSqlRecord& r :
         db.rows(QStringLiteral("SELECT DISTINCT InvoiceID FROM ReceivePaymentDetail WHERE InvoiceID IN (%1)").arg(in), ids))
        shared.insert(DbValue::toId(r.value(0)));
    HoldsPayments held;
    // Goes through every deleted row before throwing, so that the refusal names all the invoices
    // that hold payments and not just the first.
    for (const QSqlRecord& r : gone) {
        const qint64 id = DbValue::toId(r.value(0));
        const double paid = DbValue::toMoney(r.value(4));
        // Rounded to the cent, so a binary remainder in Paid does not block a deletion, while a
        // single cent of either sign does.
        if (Numbers::roundHalfEven(paid, 2) != 0 || shared.contains(id))
            held.invoices << Held{id, DbValue::toDate(r.value(3)), paid};
    }
    if (!held.invoices.isEmpty()) {
        // RETURNING promises no order of rows.
        std::sort(held.invoices.begin(), held.invoices.end(), [](const Held& a, const Held& b) { return a.id < b.id; });
        throw held;
    }
    // The queue is filled in a second pass, reached only when no invoice was held.
    for (const QSqlRecord& r : gone) {
        const QString qbid = DbValue::toText(r.value(1));
        if (qbid.isEmpty())
            continue;
        // Only a NULL GJQBID depends on the flag; a stored text, even an empty one, takes the
        // second branch either way.
        const QVariant gjqbid = r.isNull(2) && !gjqbidNullAsEmpty ? DbValue::null() : DbValue::textValue(DbValue::toText(r.value(2)));
        db.insertRow(QStringLiteral("QBInvoicesToBeDeleted"),
                     {QStringLiteral("InvoiceID"), QStringLiteral("QBID"), QStringLiteral("GJQBID")},
                     {DbValue::toId(r.value(0)), qbid, gjqbid});
    }
    // Counts the unsent invoices too, not just the queued ones.
    return int(gone.size());
}

bool Invoice::remove(Database& db, qint64 id)
{
    Transaction tx(db);
    // Read before the deletion, as the row that names the tour is gone afterwards. It is NULL for
    // an unknown invoice or one without a tour, and the check of owner-paid days is then skipped.
    const QVariant tourId = db.scalar(QStringLiteral("SELECT TourID FROM Invoice WHERE ID = ?"), {id});
    // Taken while the invoice still bills its days, to give requireBilled the state before the
    // deletion.
    const auto unbilled = tourId.isNull() ? QList<QPair<qint64, qint64>>{} : OwnerPaidDays::unbilled(db, DbValue::toId(tourId));
    // Once it is gone no payment share names it: one that did refused the deletion.
    const bool deleted = deleteQueuingSent(db, {id}, false) > 0;
    // The lines have to go before requireBilled runs, or it would still find the days they bill.
    // This also runs when no invoice was found, clearing lines left under that number.
    db.execute(QStringLiteral("DELETE FROM InvoiceItems WHERE InvoiceID = ?"), {id});
    if (!tourId.isNull())
        OwnerPaidDays::requireBilled(db, DbValue::toId(tourId), unbilled);
    // An exception from the deletion or from requireBilled skips this commit, and the invoice, its
    // lines and the queue stay as they were.
    tx.commit();
    return deleted;
}

// Unlike remove, this makes no check of owner-paid days, so a caller that needs one has to make it
// itself.
bool Invoice::removeUnused(Database& db, qint64 id)
{
    Transaction tx(db);
    const bool deleted = deleteQueuingSent(db, {id}, true) > 0;
    db.execute(QStringLiteral("DELETE FROM InvoiceItems WHERE InvoiceID = ?"), {id});
    tx.commit();
    return deleted;
}
