#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class Database;

// The employees' commissions on what customers pay, kept in the ledger EmployeeCommission.
//
// Each commission type (CommissionTypes) stands for the invoice account of the same name, and an
// employee earns a rate (EmployeeCommissionRate, a fraction) of the paid share of each account
// of every commissionable invoice: one whose tour pays commission and that is dated on or after
// the company's commission start date. The paid share of an account, for a payment's amount A
// on an invoice, is A / InvoiceTotal x (the account's lines), rounded to the cent with halves
// away from zero; the commission is share x rate, rounded to the cent with halves to even.
// Billing only ever adds ledger rows: corrections are new rows.
namespace CommissionTranType {
inline const QString Commission = QStringLiteral("Commission");
inline const QString Manual = QStringLiteral("Manual");
inline const QString Reversed = QStringLiteral("Commission Reversed");
} // namespace CommissionTranType

namespace Billing {

// Who writes and when: the user's name goes into the audit columns and the prefixes of the
// descriptions; `now` is their time. An invalid startDate lets every invoice date earn.
struct CommissionRun {
    QString userName;
    QDateTime now;
    QDate startDate;
};

// What one share of a payment earns one employee on one account (a commission type), rounded.
struct EarnedCommission {
    qint64 employeeId = 0;
    qint64 typeId = 0;
    qint64 invoiceId = 0;
    qint64 detailId = 0;   // the share (ReceivePaymentDetail)
    double amount = 0;
    QString description;   // "customer - tour"
    QDate tranDate;        // the payment's date
};

// What the payment has posted so far to one employee, type and invoice ("Commission" rows).
struct PostedCommission {
    qint64 employeeId = 0;
    qint64 typeId = 0;
    qint64 invoiceId = 0;
    double amount = 0;
    QString description;   // "customer - tour"
};

// One ledger row to write.
struct CommissionRow {
    qint64 employeeId = 0;
    qint64 typeId = 0;
    qint64 invoiceId = 0;
    qint64 detailId = 0;   // 0: none (an invoice the payment no longer pays)
    double amount = 0;
    QString description;
    QDate tranDate;
};

// Every share of the payment on a commissionable invoice (its tour pays commission, and it is
// dated on or after `startDate` when that is valid) with each account among its lines and each
// rate (not 0) of that account's type, in invoice, account, share, rate order. One statement.
QList<EarnedCommission> readEarnedCommissions(Database& db, qint64 paymentId, const QDate& startDate);
// What the payment has posted, per employee, type and invoice, in invoice, type and employee
// order. One statement.
QList<PostedCommission> readPostedCommissions(Database& db, qint64 paymentId);

// The rows that bring what an edited payment posted to what it earns now: per employee, type and
// invoice (several shares of one invoice add up, the row naming the last), the difference of
// earned and posted, rounded to the cent with halves to even, in the order first earned; then
// what is posted but no longer earned, back to 0, dated `paymentDate`. Every description begins
// with `prefix`; a difference of 0 gives no row. Touches no database:
//
//   const auto rows = commissionDifference(readEarnedCommissions(db, id, start),
//                                          readPostedCommissions(db, id), paymentDate, prefix);
QList<CommissionRow> commissionDifference(const QList<EarnedCommission>& earned, const QList<PostedCommission>& posted,
                                          const QDate& paymentDate, const QString& prefix);

// Adds the rows to the ledger as "Commission" rows of the payment. One statement per row.
void writeCommissionRows(Database& db, qint64 paymentId, const QList<CommissionRow>& rows, const CommissionRun& run);

// After a payment and its shares were written: brings the ledger to what the payment's shares
// earn. A new payment gets one row per share, account and employee with a rate. An edited one
// gets, per employee, type and invoice, the difference between what its shares earn now and
// what the payment has posted so far (an invoice taken out of the payment, or a rate set to 0,
// goes back to 0), each row's description beginning "(Payment Edited: user-date time) ".
// Nothing is written for a difference of 0. On a tour whose commission stands taken back, new
// and edited payments alike are settled as ReversePaymentCommissions says. Runs inside the
// caller's transaction.
void PostPaymentCommissions(Database& db, qint64 paymentId, bool isEdit, const CommissionRun& run);

// Before a payment is deleted: a negated copy, dated today, of every commission row the payment
// posted, described "(Payment Deleted: user-date time) " and the row's own description. Runs
// inside the caller's transaction.
//
// On a tour whose commission stands taken back (its last "Remove Commissions" not yet added
// back), each employee's balance for the tour stays at 0 whatever the order of new payments,
// edits and deletions: where the tour's rows for an employee and type would net other than 0, a
// "Commission Reversed" row carrying the payment's ID brings them back to 0 (one that gives back
// never more than the tour's reversals took), so the tour's reversals stand for what its payments
// earn and "Add Back" returns exactly that.
void ReversePaymentCommissions(Database& db, qint64 paymentId, const CommissionRun& run);

// "(Commission Reversed) customer - tour": the description of a dropped tour's reversal rows.
QString reversalDescription(const QString& customerName, const QString& tourName);

// "(Payment Edited: " or "(Payment Deleted: ", the user, "-", the date and time, ") ".
QString commissionPrefix(const QString& what, const QString& userName, const QDateTime& now);

} // namespace Billing
