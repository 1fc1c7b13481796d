#pragma once
#include "billing/Invoice.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Database;
struct CompanyRecord;

// The rules of the manual invoice window: its 29 accounts with their taxable flags, the line
// amounts and tax, and the save of an invoice with its lines.
namespace ManualInvoice {

// The 29 invoice accounts in list order; a new line on an account gets its place (from 1) as
// its OrderField.
const QStringList& accounts();
// "1" or "0" for each account, at the same places: the company's ItemTaxable flag of the account's
// charge, fixed for the last five accounts ("Comforters" always, the others never).
QStringList taxableFlags(const CompanyRecord& company);
// "Bus", "Sub-Lease Bus" and "Trailer": the accounts whose lines carry a period.
bool isUnitAccount(const QString& account);

// The line's tax, unrounded: the company's rate (percent) of the amount on a taxable account.
double lineTax(double amount, bool taxable, double taxRatePercent);

// The invoice's totals from its lines' amounts and taxes, each rounded to the cent before it is
// added.
struct Totals {
    double SubTotal = 0;
    double Tax = 0;
    double Total = 0;
};
Totals totals(const QList<QPair<double, double>>& amountsAndTaxes);

// What a save did.
enum class SaveResult { Saved, InvoiceGone, ItemsChanged };

// Writes the invoice and replaces all its lines, in one transaction. An invoice with an ID is
// rewritten (NeedsUpdated "YES"; Paid, the accounting marks and the entry stamp kept); without one
// it is added (Paid 0, entered by the user now) and gets its ID. Each line takes the invoice's
// number, tour and type and is numbered 1..n in the order given. An invoice that has been deleted
// in the meantime is not made again: nothing is written and InvoiceGone comes back. Lines name
// the tour's items by number: given the tour's items as the window read them
// (TourRecords::itemStamps), the save holds off the tour's other saves and writes nothing when the
// items are no longer so (ItemsChanged): moved, removed or changed since. An edit that would leave
// days paid to a unit's owner billed by no line throws OwnerPaidDays::Unbilled, having written
// nothing. An edited invoice on which another customer's payments stand stays with him (see
// Invoice::takeCustomer), and is told in `kept`. Throws DbError after rolling back.
SaveResult save(Database& db, Invoice& invoice, QList<InvoiceItem> lines, const QString& userName,
                const QDateTime& now, const std::optional<QStringList>& itemsAsRead = std::nullopt,
                QList<Invoice::KeptCustomer>* kept = nullptr);

} // namespace ManualInvoice
