#pragma once
#include "billing/InvoiceItem.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// A tour's invoices: the Invoice header, its lines (InvoiceItems) and the queue of deleted
// invoices that the accounting application still holds (QBInvoicesToBeDeleted).
//
// Who writes what: invoice generation writes "Daily" and "Monthly" invoices, the manual invoice
// window "Manual" ones and edits any; payments move Paid and nothing else (see Payment.h); the
// tour window's invoice list deletes invoices. The accounting link alone writes QBID and GJQBID
// and clears NeedsUpdated.
namespace InvoiceType {
inline const QString Daily = QStringLiteral("Daily");
inline const QString Monthly = QStringLiteral("Monthly");
inline const QString Manual = QStringLiteral("Manual");
inline QStringList all() { return {Daily, Monthly, Manual}; }
} // namespace InvoiceType

class Invoice
{
public:
    qint64 ID = 0;            // the invoice number; 0 for an invoice not written yet
    qint64 TourID = 0;
    qint64 CustomerID = 0;
    QDate InvoiceDate;
    QDate DueDate;
    double SubTotal = 0;
    double Tax = 0;
    double InvoiceTotal = 0;
    double Paid = 0;          // moved only by payments
    QString Type;             // an InvoiceType
    QString Notes;
    QString Notes2;
    QString NeedsUpdated;     // "YES" once the invoice was written again after it was made; else empty
    QString QBID;             // empty until the accounting link sent it
    QString GJQBID;
    QString EnteredBy;
    QDateTime EnteredDate;

    static inline const QString NeedsUpdatedMark = QStringLiteral("YES");

    // What is left to pay: InvoiceTotal - Paid, to the cent (the two are stored apart, and the
    // difference of two binary amounts must not leave a stray fraction of a cent open).
    double balance() const;
    // An invoice is open while its balance is not 0 (a credit, below 0, is open too).
    bool isOpen() const { return balance() != 0; }
    // The accounting application holds the invoice.
    bool isSent() const { return !QBID.isEmpty(); }

    // The invoice of this number, or nothing when there is none.
    static std::optional<Invoice> load(Database& db, qint64 id);
    // The invoices of a tour, of every type, by invoice date and number. One statement.
    static QList<Invoice> ofTour(Database& db, qint64 tourId);
    // The lines of an invoice in Row order. One statement.
    static QList<InvoiceItem> items(Database& db, qint64 invoiceId);
    // The unit lines ("Bus", "Sub-Lease Bus", "Trailer", with their dates) of the tour's invoices
    // of one type, by invoice and Row. One statement.
    static QList<InvoiceItem> unitItemsOfTour(Database& db, qint64 tourId, const QString& type);

    // An invoice that, written again, stayed with the customer whose payments stand on it.
    struct KeptCustomer {
        qint64 invoiceId = 0;
        QString customer;   // the one it stays with
    };
    // Adds the invoice as new: Paid 0, no accounting marks, the user and time as who entered it.
    // Sets ID (and the fields it wrote) on this object and returns it.
    qint64 add(Database& db, const QString& userName, const QDateTime& now);
    // Writes the header of the stored invoice of ID again: its dates, amounts, type and notes,
    // and NeedsUpdated "YES"; its customer as takeCustomer does. Paid, QBID and GJQBID stay as
    // stored. With a user name the entry stamp is written again too (a regeneration), without it
    // (a manual edit) it stays. False when the invoice no longer exists; else, in `kept`, the
    // invoice when it stayed with its customer.
    bool rewrite(Database& db, const QString& regeneratedBy = QString(), const QDateTime& now = QDateTime(),
                 QList<KeptCustomer>* kept = nullptr);

    // Gives the stored invoices the customer (the tour's, as every write of an invoice does),
    // except those on which payments of another customer stand, net of their refunds: they stay
    // with the customer they are, so that each customer's balance stays his invoices less his
    // payments. Those kept, by number. Two statements; run it inside the writer's transaction.
    static QList<KeptCustomer> takeCustomer(Database& db, const QList<qint64>& ids, qint64 customerId);
    // The office's words for invoices that stayed with their customer when the tour's customer
    // changed, and the way to bill them to the tour's customer.
    static QString keptCustomerText(const QList<KeptCustomer>& kept, const QString& tourCustomer);
    static inline const QString KeptCustomerTitle = QStringLiteral("Invoice Customer");

    // Replaces the lines of an invoice by these, numbered 1.. in the order given, each given the
    // invoice's number (and Rate and PriceExt rounded to the cent). Run it inside the writer's
    // transaction.
    static void replaceItems(Database& db, qint64 invoiceId, const QList<InvoiceItem>& lines);
    // Adds the lines without removing any (a writer that cleared them itself), numbered as they are.
    static void addItems(Database& db, qint64 invoiceId, const QList<InvoiceItem>& lines);
    // The 19 data columns of a line, in the order every writer of InvoiceItems names them.
    static const QStringList& itemColumns();

    // An invoice that payments are applied to: its Paid is not 0, or a payment's share
    // (ReceivePaymentDetail) names it. Such an invoice is never deleted, whoever deletes it: the
    // payment would keep its whole amount applied to no invoice, which no window shows again, and
    // the customer's balance would no longer be his invoices less his payments.
    struct Held {
        qint64 id = 0;
        QDate invoiceDate;
        double paid = 0;
    };
    // Thrown from inside a deletion's transaction, which it rolls back: nothing is written.
    struct HoldsPayments {
        QList<Held> invoices;   // by number
    };
    inline static const QString HoldsPaymentsTitle = QStringLiteral("Invoices Hold Payments");
    // What the tour window's Delete Invoice says when it is refused: the invoice, what it was
    // paid, and the ways that work (a credit memo, or its payments moved or deleted first).
    static QString deleteRefusal(const HoldsPayments& refused);

    // Deletes the rows of these invoices and queues each that was sent (a QBID neither NULL nor
    // empty), with the QBID and GJQBID its row held as it went; a NULL GJQBID is queued as NULL,
    // or as empty text with gjqbidNullAsEmpty (a regeneration's form). Their lines are left to
    // the caller's transaction. Throws HoldsPayments when one of them holds payments as the rows
    // stand when it goes (the row is held by then: a payment saved meanwhile is either seen here
    // or refused). Returns how many invoices were deleted.
    static int deleteQueuingSent(Database& db, const QVariantList& ids, bool gjqbidNullAsEmpty);

    // The tour window's Delete Invoice, all or nothing in one transaction: the queue row (when
    // sent), its lines and the invoice. False when there was no such invoice. Throws DbError
    // after rolling back; HoldsPayments, having written nothing, when payments are applied to the
    // invoice; and OwnerPaidDays::Unbilled, having written nothing, when the invoice's lines were
    // the last to bill days paid to a unit's owner.
    static bool remove(Database& db, qint64 id);
    // Deletes an invoice that a regeneration no longer needs, in one transaction: the queue row
    // (when sent; a NULL GJQBID queued as empty text), the lines, the invoice. Throws
    // HoldsPayments, having written nothing, when payments are applied to it.
    static bool removeUnused(Database& db, qint64 id);
};
