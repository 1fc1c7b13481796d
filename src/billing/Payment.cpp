/*
 * Loads, saves and deletes customers' payments and keeps each invoice's Paid in step with the
 * shares applied to it. Saving compares the payment's stored shares with the new ones and passes
 * only the differences to movePaid; deleting passes the stored shares with their sign turned.
 * Header, Paid and shares change in one transaction, because Paid is a running total that would
 * stay off if one part were written without the others.
 */
#include "billing/Payment.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QMap>
#include <QSqlRecord>

namespace {

const QString Table = QStringLiteral("ReceivePayment");

// Columns are read by name, so the SELECT * of load and ofTour does not depend on their order in
// the table.
Payment fromRow(const QSqlRecord& r)
{
    Payment p;
    p.ID = DbValue::toId(r.value("ID"));
    p.CustomerID = DbValue::toId(r.value("CustomerID"));
    p.PaymentDate = DbValue::toDate(r.value("PaymentDate"));
    p.Amount = DbValue::toMoney(r.value("Amount"));
    p.PaymentMethod = DbValue::toText(r.value("PaymentMethod"));
    p.ReferenceNumber = DbValue::toText(r.value("ReferenceNumber"));
    p.Note = DbValue::toText(r.value("Note"));
    p.QBID = DbValue::toText(r.value("QBID"));
    p.EnteredBy = DbValue::toText(r.value("EnteredBy"));
    p.EnteredDate = DbValue::toDateTime(r.value("EnteredDate"));
    p.EditedBy = DbValue::toText(r.value("EditedBy"));
    p.EditedDate = DbValue::toDateTime(r.value("EditedDate"));
    return p;
}

// The sum of the shares per invoice, in invoice order.
QMap<qint64, double> perInvoice(const QList<PaymentShare>& shares)
{
    QMap<qint64, double> sums;
    for (const PaymentShare& s : shares)
        sums[s.InvoiceID] += s.Amount;
    return sums;
}

} // namespace

std::optional<Payment> Payment::load(Database& db, qint64 id)
{
    const auto row = db.row(QStringLiteral("SELECT * FROM ReceivePayment WHERE ID = ?"), {id});
    if (!row)
        return std::nullopt;
    return fromRow(*row);
}

// Read by position: the order of the SELECT list must match the indexes below.
QList<PaymentShare> Payment::shares(Database& db, qint64 paymentId)
{
    QList<PaymentShare> result;
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT ID,ReceivePaymentID,InvoiceID,Amount FROM ReceivePaymentDetail "
                                                      "WHERE ReceivePaymentID = ? ORDER BY ID"),
                                       {paymentId})) {
        PaymentShare s;
        s.ID = DbValue::toId(r.value(0));
        s.ReceivePaymentID = DbValue::toId(r.value(1));
        s.InvoiceID = DbValue::toId(r.value(2));
        s.Amount = DbValue::toMoney(r.value(3));
        result << s;
    }
    return result;
}

// The addition is done by the database on the row's current value, so changes from two payments at
// once both count. Without COALESCE a NULL Paid would stay NULL.
bool Payment::movePaid(Database& db, qint64 invoiceId, double change)
{
    return db.execute(QStringLiteral("UPDATE Invoice SET Paid = COALESCE(Paid,0) + ? WHERE ID = ?"), {change, invoiceId});
}

// An empty list means the payment was saved and no Paid moved; nullopt means the stored payment is
// gone. The payment's Amount is written as given and is not compared with the sum of the shares.
std::optional<QList<Payment::PaidChange>> Payment::save(Database& db, const QList<PaymentShare>& newShares,
                                                        const QString& userName, const QDateTime& now)
{
    Transaction tx(db);
    const QStringList columns = {QStringLiteral("CustomerID"),      QStringLiteral("PaymentDate"),
                                 QStringLiteral("Amount"),          QStringLiteral("PaymentMethod"),
                                 QStringLiteral("ReferenceNumber"), QStringLiteral("Note"),
                                 QStringLiteral("EditedBy"),        QStringLiteral("EditedDate")};
    // The values stand in the order of the columns above; a new column needs its value at the same
    // place. A customer of 0 is stored as NULL.
    QVariantList values = {CustomerID > 0 ? QVariant(CustomerID) : DbValue::null(),
                           DbValue::orNull(PaymentDate),
                           Amount,
                           DbValue::textValue(PaymentMethod),
                           DbValue::textValue(ReferenceNumber),
                           DbValue::textValue(Note),
                           DbValue::textValue(userName),
                           DbValue::orNull(now)};
    QList<PaymentShare> oldShares;
    if (ID == 0) {
        ID = db.insert(Table, columns + QStringList{QStringLiteral("EnteredBy"), QStringLiteral("EnteredDate")},
                       values + QVariantList{DbValue::textValue(userName), DbValue::orNull(now)});
        EnteredBy = userName;
        EnteredDate = now;
    } else {
        if (db.updateById(Table, ID, columns, values) == 0) {
            tx.commit();   // nothing was written
            return std::nullopt;
        }
        // Read after the header's update, which holds the payment's row, so a second save of the
        // same payment cannot change the shares between this read and the commit.
        oldShares = shares(db, ID);
    }
    EditedBy = userName;
    EditedDate = now;

    // Each invoice's Paid moves by the change of this payment's share of it.
    const QMap<qint64, double> before = perInvoice(oldShares);
    const QMap<qint64, double> after = perInvoice(newShares);
    // Old shares count negative and new ones positive. If 100 on invoice 7 becomes 60 on invoice 7
    // and 40 on invoice 8, the changes are -40 and +40.
    QMap<qint64, double> changes;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        changes[it.key()] -= it.value();
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        changes[it.key()] += it.value();
    QList<PaidChange> moved;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        // Amounts are kept to the cent; the difference of two binary amounts is rounded back to it.
        const double change = Numbers::roundHalfEven(it.value(), 4);
        // Rounding to four places turns 0.3 - 0.1, which is 0.19999999999999998 in binary, into
        // 0.2, and makes a mere binary remainder 0, so that it is skipped here.
        if (change == 0)
            continue;
        // An invoice absent from the new shares reads as 0 in after, so its removal is passed over
        // and left out of the result. The throw leaves before the commit, which undoes the header
        // and the Paid already moved.
        if (!movePaid(db, it.key(), change)) {
            // The invoice is gone: a share taken off it has nothing to move; one kept or put on it
            // would be money applied to nothing.
            if (after.value(it.key()) != 0)
                throw DbError(QStringLiteral("Invoice %1 no longer exists. Nothing was saved.").arg(it.key()));
            continue;
        }
        moved << PaidChange{it.key(), change};
    }

    // The shares are written as new rows and so get new IDs at each save; do not rely on a share's
    // ID staying the same.
    db.execute(QStringLiteral("DELETE FROM ReceivePaymentDetail WHERE ReceivePaymentID = ?"), {ID});
    for (const PaymentShare& s : newShares) {
        if (s.Amount == 0)
            continue;
        db.insertRow(QStringLiteral("ReceivePaymentDetail"),
                     {QStringLiteral("ReceivePaymentID"), QStringLiteral("InvoiceID"), QStringLiteral("Amount")},
                     {ID, s.InvoiceID, s.Amount});
    }
    tx.commit();
    return moved;
}

bool Payment::remove(Database& db, qint64 id)
{
    Transaction tx(db);
    // The statement holds the row as it deletes it, so the QBID it returns is the row's last: the
    // accounting link, storing the payment's identifier on another connection meanwhile, either
    // stored it before (and it is queued here) or finds the row gone (and queues it itself).
    const std::optional<QSqlRecord> gone = db.row(QStringLiteral("DELETE FROM ReceivePayment WHERE ID = ? RETURNING QBID"), {id});
    if (gone && !DbValue::toText(gone->value(0)).isEmpty())   // a NULL QBID is not queued either
        db.insertRow(QStringLiteral("QBPaymentsToBeDeleted"), {QStringLiteral("PaymentID"), QStringLiteral("QBID")},
                     {id, DbValue::toText(gone->value(0))});
    // The shares are read after the header row is deleted, so the database must not delete them
    // along with it, or Paid would not be moved back. Shares left behind by a missing payment are
    // also taken off and deleted, though the result is then false.
    const QMap<qint64, double> held = perInvoice(shares(db, id));
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        if (it.value() != 0)
            movePaid(db, it.key(), -it.value());
    db.execute(QStringLiteral("DELETE FROM ReceivePaymentDetail WHERE ReceivePaymentID = ?"), {id});
    tx.commit();
    return gone.has_value();
}

// The nested IN conditions only test for a match, so a payment with three shares on the tour's
// invoices comes once, where a join would give it three times.
QList<Payment> Payment::ofTour(Database& db, qint64 tourId)
{
    QList<Payment> result;
    for (const QSqlRecord& r : db.rows(
             QStringLiteral("SELECT * FROM ReceivePayment WHERE ID IN (SELECT ReceivePaymentID FROM ReceivePaymentDetail "
                            "WHERE InvoiceID IN (SELECT ID FROM Invoice WHERE TourID = ?)) ORDER BY PaymentDate,ID"),
             {tourId}))
        result << fromRow(r);
    return result;
}
