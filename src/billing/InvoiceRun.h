#pragma once
#include "billing/Invoice.h"
#include "billing/InvoiceLines.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class Database;

// Writing a tour's automatic invoices of one type ("Daily" or "Monthly") from bills computed in
// memory (InvoiceLines.h). One run is one transaction: the tour's invoices of the type are
// listed, their lines deleted, every bill with lines written under the lowest listed number
// still free (or a new one), and the listed invoices no bill needed deleted, those already sent
// to the accounting application queued for it. Runs of one tour wait for one another, whatever
// the type; a run that fails leaves every table as it was.
//
//   InvoiceRun::Result r = InvoiceRun::Write(db, {tourId, customerId, Billing::MonthlyType, bills,
//                                                 taxRate, user, now});
//   if (!r.holdingPayments.isEmpty()) ...nothing written; tell the user...
namespace InvoiceRun {

// A tour as the invoice generation window shows it. The first and last day of lease of each
// range run from the earliest start less its travel days in to the latest end plus its travel
// days out; the daily range holds the items rated exactly "Per Day", the monthly one all others.
// A "Per Month" item that carries a Contract charge the daily run bills (its team, supplies,
// weekly or fixed charges, with a total) lies in the daily range as well, so that the daily
// bills cover its days. A range without items has invalid days.
struct TourInfo {
    qint64 tourId = 0;
    QString customerName;
    QString tourName;
    qint64 customerId = 0;
    bool invoicesExist = false;   // of any type, manual ones included
    QDate firstDay, lastDay;
    QDate firstDay2, lastDay2;
    double includedInContract = 0;   // as the tour was saved
    double invoiced = 0;             // the SubTotal of all the tour's invoices, manual ones included
};
// Two statements; nothing when there is no such tour.
std::optional<TourInfo> LoadTour(Database& db, qint64 tourId);

// Bus.Type of the units that the item rows name, in one statement; a unit without a Bus row is
// left out (the lines then call it "?"), a NULL type is empty text.
QHash<qint64, QString> BusTypes(Database& db, const QList<QStringList>& items);

// An invoice as the run lists it.
struct ListedInvoice {
    qint64 id = 0;
    QDate invoiceDate;
    double invoiceTotal = 0;
    double paid = 0;
    QString qbId, gjQbId;
};

struct Request {
    qint64 tourId = 0;
    qint64 customerId = 0;
    QString type;                 // Billing::DailyType or Billing::MonthlyType
    QList<Billing::Bill> bills;   // in bill order; those without lines write nothing
    double taxRatePercent = 0;
    QString user;
    QDateTime now;
    // The item rows the bills were made from, and the number under which each row's item is
    // stored (TourRecords::storedNumbers), which the lines name in place of the row's place.
    // When the rows are given and their stored numbers are no longer these under the run's lock,
    // nothing is written (itemsChanged). Without rows the lines name their places.
    QList<QStringList> items;
    QList<qint64> itemNumbers;
};

struct Result {
    // The invoice of each bill that had lines, in bill order.
    QList<qint64> written;
    // The listed invoices that no bill needed: deleted, and queued when they had a QBID.
    QList<ListedInvoice> deleted;
    // When not empty the run wrote nothing: these invoices would have been deleted while
    // payments are applied to them (Invoice::HoldsPayments), with what they were paid.
    QList<ListedInvoice> holdingPayments;
    // The tour's items were changed since the bills were made from them: nothing written.
    bool itemsChanged = false;
    // Nothing written: the run would remove an item whose days are on owner checks, or leave
    // days paid to a unit's owner that no line bills (OwnerPaidDays); what to do instead.
    std::optional<QString> ownerPaid;
    // Written invoices that stayed with another customer than the tour's, his payments standing
    // on them (Invoice::takeCustomer).
    QList<Invoice::KeptCustomer> keptCustomers;
};

// The whole run in one transaction; a database error rolls it back and is thrown.
Result Write(Database& db, const Request& request);

// The reuse list: takes the lowest invoice number still listed; 0 when the list is used up.
qint64 NextReusableInvoice(QList<ListedInvoice>& reusable);
// Deletes the invoices no bill needed: queue rows for those with a QBID, their lines, the rows.
// Throws Invoice::HoldsPayments when payments are applied to any of them.
void DeleteUnusedInvoices(Database& db, const QList<ListedInvoice>& unused);

// The message of the deleted invoices ("Invoices Deleted"); empty when none was deleted.
inline const QString DeletedTitle = QStringLiteral("Invoices Deleted");
QString deletedText(const QList<ListedInvoice>& deleted);
// The refusal of a run that would delete invoices holding payments.
inline const QString PaymentsTitle = Invoice::HoldsPaymentsTitle;
QString paymentsText(const QList<ListedInvoice>& holding);

// What the window says of the tour's billing: the amount included in the contract, what the
// tour's invoices bill of it before tax, and what is still to bill (negative when more is billed).
QString stillToBillText(double includedInContract, double invoiced);

// The text after "Invoice Recreated: " on a reused invoice.
QString recreatedNote(const QDateTime& now);

} // namespace InvoiceRun
