#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// Customers' payments: the ReceivePayment header, its shares on invoices (ReceivePaymentDetail)
// and the queue of deleted payments that the accounting application still holds
// (QBPaymentsToBeDeleted).
//
// Invoice.Paid is the running total of the shares applied to an invoice: saving a payment adds
// to each invoice the change of this payment's share of it, deleting a payment takes its shares
// off. Nothing writes a computed total into Paid, and nothing recomputes it from the shares.

namespace PaymentMethod {
// The names a payment's method is stored as, in the order the payment window lists them.
inline QStringList all()
{
    return {QStringLiteral("Cash"), QStringLiteral("Check"), QStringLiteral("Visa"), QStringLiteral("MC"),
            QStringLiteral("AmEx"), QStringLiteral("Disc"), QStringLiteral("Other")};
}
} // namespace PaymentMethod

// One share of a payment applied to one invoice; never 0, below 0 for a credit taken in. A
// payment may hold two shares of one invoice.
struct PaymentShare {
    qint64 ID = 0;            // set when read; the shares are replaced whole at every save
    qint64 ReceivePaymentID = 0;
    qint64 InvoiceID = 0;
    double Amount = 0;
};

class Payment
{
public:
    qint64 ID = 0;            // 0 for a payment not saved yet
    qint64 CustomerID = 0;
    QDate PaymentDate;
    double Amount = 0;
    QString PaymentMethod;
    QString ReferenceNumber;
    QString Note;
    QString QBID;             // written by the accounting link only
    QString EnteredBy;
    QDateTime EnteredDate;
    QString EditedBy;
    QDateTime EditedDate;

    static std::optional<Payment> load(Database& db, qint64 id);
    // The payment's shares in the order they were written. One statement.
    static QList<PaymentShare> shares(Database& db, qint64 paymentId);

    // Saves the payment with these shares (their payment and ID are set here), in one
    // transaction: the header (a new row gets the entry stamp; every save the edit stamp; QBID and
    // the entry stamp of a stored payment stay), each invoice's Paid moved by the change of this
    // payment's share of it, the shares replaced whole. Shares of 0 are not written. Sets ID on
    // this object and returns the invoices whose Paid moved, with the change. Nothing when a
    // stored payment no longer exists (nothing written). A share taken off an invoice that is
    // gone moves nothing; a share on an invoice that is gone is never stored: that throws
    // DbError naming the invoice. Throws DbError after rolling back.
    struct PaidChange {
        qint64 InvoiceID = 0;
        double Change = 0;
    };
    std::optional<QList<PaidChange>> save(Database& db, const QList<PaymentShare>& shares, const QString& userName,
                                          const QDateTime& now);

    // Deletes the payment, in one transaction: its shares come off their invoices' Paid, it is
    // queued for the accounting link when its QBID is neither NULL nor empty, then its shares and
    // its row go. False when there was no such payment. Throws DbError after rolling back.
    static bool remove(Database& db, qint64 id);

    // Adds an amount to an invoice's Paid (a negative one takes it off). The one way Paid moves.
    // False when there is no such invoice (nothing moved).
    static bool movePaid(Database& db, qint64 invoiceId, double change);

    // The payments with at least one share on an invoice of the tour, each once, by payment date
    // and ID. One statement.
    static QList<Payment> ofTour(Database& db, qint64 tourId);
};
