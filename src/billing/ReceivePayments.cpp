#include "billing/ReceivePayments.h"
#include "billing/InvoiceStanding.h"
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

// The sum of the shares per invoice, in cents.
QHash<qint64, qint64> centsPerInvoice(const QList<PaymentShare>& shares)
{
    QHash<qint64, qint64> sums;
    for (const PaymentShare& s : shares)
        sums[s.InvoiceID] += qRound64(cents(s.Amount) * 100);
    return sums;
}

// Reads the invoices of the shares again, held until the save ends, and finds the first that no
// longer allows them: a share on an invoice that is gone, or a changed share on an invoice whose
// total or Paid differs from what the window listed.
std::optional<QPair<SaveResult, qint64>> refusal(Database& db, const QList<PaymentShare>& stored,
                                                  const QList<PaymentShare>& shares, const QList<OpenInvoice>& listed)
{
    const QHash<qint64, qint64> before = centsPerInvoice(stored);
    const QHash<qint64, qint64> after = centsPerInvoice(shares);
    QList<qint64> ids = after.keys();
    std::sort(ids.begin(), ids.end());
    const QHash<qint64, InvoiceStanding> now = InvoiceStanding::hold(db, ids);
    QHash<qint64, const OpenInvoice*> shown;
    for (const OpenInvoice& l : listed)
        if (l.InvoiceExists && !shown.contains(l.InvoiceID))
            shown.insert(l.InvoiceID, &l);
    for (qint64 id : ids) {
        if (after.value(id) == 0)
            continue;
        const auto standing = now.constFind(id);
        if (standing == now.cend())
            return QPair{SaveResult::InvoiceGone, id};
        const OpenInvoice* was = shown.value(id);
        if (after.value(id) != before.value(id) && was
            && (standing->InvoiceTotal != cents(was->InvoiceTotal) || standing->Paid != was->Paid))
            return QPair{SaveResult::InvoiceChanged, id};
    }
    return std::nullopt;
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
        l.Paid = cents(DbValue::toMoney(r.value(5)));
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
        l.Paid = cents(DbValue::toMoney(r.value(4)));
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
                const Billing::CommissionRun& run, const QList<OpenInvoice>& listed, qint64* refusedInvoice)
{
    Transaction tx(db);
    const bool isEdit = payment.ID != 0;
    QList<PaymentShare> storedShares;
    if (isEdit) {
        // Holds the row until the end of the transaction, so that a second save of the same
        // payment waits here and then sees what this one wrote.
        if (db.execute(QStringLiteral("UPDATE ReceivePayment SET EditedBy = EditedBy WHERE ID = ?"), {payment.ID}) == 0)
            return SaveResult::Changed;
        const std::optional<Payment> stored = Payment::load(db, payment.ID);
        if (!stored)
            return SaveResult::Changed;
        storedShares = Payment::shares(db, payment.ID);
        if (loaded
            && (stored->EditedDate != loaded->EditedDate || stored->EditedBy != loaded->EditedBy
                || comparable(storedShares) != comparable(loaded->shares)))
            return SaveResult::Changed;
    }
    if (const auto refused = refusal(db, storedShares, shares, listed)) {
        if (refusedInvoice)
            *refusedInvoice = refused->second;
        return refused->first;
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
