#pragma once
#include "billing/Payment.h"
#include "billing/PaymentCommissions.h"

#include <QDate>
#include <QList>
#include <optional>

class Database;

// What the payment window reads and writes: a payment's shares with their invoices, a
// customer's open invoices, and the save and deletion of a payment with its commissions.
namespace ReceivePayments {

// One invoice of the payment window's list: an invoice the customer still owes on, or one that
// the payment pays a share of (with what was due before it).
struct OpenInvoice {
    qint64 InvoiceID = 0;
    bool InvoiceExists = true;  // false for a share whose invoice was deleted since
    QDate InvoiceDate;
    QDate DueDate;
    double InvoiceTotal = 0;
    double AmountDue = 0;       // what was due before this payment
    double Applied = 0;         // this payment's share of it
    double Balance = 0;         // InvoiceTotal - Paid as stored
    double Paid = 0;            // Paid as stored, rounded to cents
};

// The payment's shares, by invoice number, each with what was due without it. One statement.
QList<OpenInvoice> paymentLines(Database& db, qint64 paymentId);
// The customer's invoices whose balance is not 0 (credits too), by invoice number. One statement.
QList<OpenInvoice> openInvoices(Database& db, qint64 customerId);

// The state of a stored payment as a window loaded it; a save compares it with the stored one.
struct Loaded {
    QDateTime EditedDate;
    QString EditedBy;
    QList<PaymentShare> shares;
    static Loaded of(const Payment& payment, const QList<PaymentShare>& shares);
};

enum class SaveResult {
    Saved,
    Changed,          // another user saved or deleted the payment after it was loaded: nothing written
    InvoiceGone,      // a share is on an invoice that no longer exists: nothing written
    InvoiceChanged,   // an invoice whose share changes no longer holds what was listed: nothing written
};

// Saves the payment with these shares and posts its commissions, in one transaction: each
// invoice's Paid moves by the change of this payment's share of it against what the database
// holds now. A stored payment (ID not 0) is saved only while it is as `loaded` says. Sets ID.
// The invoices are read again in the transaction: a share on an invoice that is gone is refused,
// and so is a changed share on an invoice whose total or Paid is no longer what `listed` (the
// lines the window showed) says; `refusedInvoice` then names the invoice.
// Throws DbError after rolling back.
SaveResult save(Database& db, Payment& payment, const QList<PaymentShare>& shares, const std::optional<Loaded>& loaded,
                const Billing::CommissionRun& run, const QList<OpenInvoice>& listed = {},
                qint64* refusedInvoice = nullptr);

// Reverses the payment's commissions and deletes it with its shares (taken off their invoices'
// Paid), queueing it for the accounting link when it was sent; one transaction. False when the
// payment no longer exists (nothing written). Throws DbError after rolling back.
bool remove(Database& db, qint64 paymentId, const Billing::CommissionRun& run);

} // namespace ReceivePayments
