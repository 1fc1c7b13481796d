#include "billing/ReceivePayments.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QSqlRecord>
#include <algorithm>

namespace ReceivePayments {

namespace {

double cents(double value)
{
    return Numbers::roundHalfEven(value, 2);
}

// A payment's shares in a comparable form: (invoice, amount in cents), sorted.
QList<QPair<qint64, qint64>> comparable(const QList<PaymentShare>& shares)
{
    QList<QPair<qint64, qint64>> out;
    for (const PaymentShare& s : shares)
        if (cents(s.Amount) != 0)
            out.append({s.InvoiceID, qRound64(cents(s.Amount) * 100)});
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

QList<OpenInvoice> paymentLines(Database& db, qint64 paymentId)
{
    QList<OpenInvoice> lines;
    for (const QSqlRecord& r : db.rows(
             QStringLiteral("SELECT d.InvoiceID, i.ID AS Found, i.InvoiceDate, i.InvoiceTotal, i.DueDate, i.Paid, "
                            "d.Amount AS PmtAmount FROM ReceivePaymentDetail d LEFT JOIN Invoice i ON d.InvoiceID = i.ID "
                            "WHERE d.ReceivePaymentID = ? ORDER BY d.InvoiceID, d.ID"),
             {paymentId})) {
        OpenInvoice l;
        l.InvoiceID = DbValue::toId(r.value(0));
        l.InvoiceExists = !r.isNull(1);
        l.InvoiceDate = DbValue::toDate(r.value(2));
        l.InvoiceTotal = DbValue::toMoney(r.value(3));
        l.DueDate = DbValue::toDate(r.value(4));
        l.Applied = DbValue::toMoney(r.value(6));
        l.Balance = l.InvoiceExists ? cents(l.InvoiceTotal - DbValue::toMoney(r.value(5))) : 0;
        l.AmountDue = cents(l.Applied + l.Balance);
        lines << l;
    }
    return lines;
}

QList<OpenInvoice> openInvoices(Database& db, qint64 customerId)
{
    QList<OpenInvoice> lines;
    // A balance below half a cent is a paid invoice whose two amounts differ by binary noise.
    for (const QSqlRecord& r : db.rows(
             QStringLiteral("SELECT ID, InvoiceDate, InvoiceTotal, DueDate, Paid FROM Invoice "
                            "WHERE CustomerID = ? AND ABS(InvoiceTotal - COALESCE(Paid, 0)) >= 0.005 ORDER BY ID"),
             {customerId})) {
        OpenInvoice l;
        l.InvoiceID = DbValue::toId(r.value(0));
        l.InvoiceDate = DbValue::toDate(r.value(1));
        l.InvoiceTotal = DbValue::toMoney(r.value(2));
        l.DueDate = DbValue::toDate(r.value(3));
        l.Balance = cents(l.InvoiceTotal - DbValue::toMoney(r.value(4)));
        l.AmountDue = l.Balance;
        lines << l;
    }
    return lines;
}

Loaded Loaded::of(const Payment& payment, const QList<PaymentShare>& shares)
{
    return {payment.EditedDate, payment.EditedBy, shares};
}

SaveResult save(Database& db, Payment& payment, const QList<PaymentShare>& shares, const std::optional<Loaded>& loaded,
                const Billing::CommissionRun& run)
{
    Transaction tx(db);
    const bool isEdit = payment.ID != 0;
    if (isEdit) {
        // Holds the row until the end of the transaction, so that a second save of the same
        // payment waits here and then sees what this one wrote.
        if (db.execute(QStringLiteral("UPDATE ReceivePayment SET EditedBy = EditedBy WHERE ID = ?"), {payment.ID}) == 0)
            return SaveResult::Changed;
        const std::optional<Payment> stored = Payment::load(db, payment.ID);
        if (!stored)
            return SaveResult::Changed;
        if (loaded
            && (stored->EditedDate != loaded->EditedDate || stored->EditedBy != loaded->EditedBy
                || comparable(Payment::shares(db, payment.ID)) != comparable(loaded->shares)))
            return SaveResult::Changed;
    }
    if (!payment.save(db, shares, run.userName, run.now))
        return SaveResult::Changed;
    Billing::PostPaymentCommissions(db, payment.ID, isEdit, run);
    tx.commit();
    return SaveResult::Saved;
}

bool remove(Database& db, qint64 paymentId, const Billing::CommissionRun& run)
{
    Transaction tx(db);
    if (!Payment::load(db, paymentId))
        return false;
    Billing::ReversePaymentCommissions(db, paymentId, run);
    if (!Payment::remove(db, paymentId))
        return false;
    tx.commit();
    return true;
}

} // namespace ReceivePayments
