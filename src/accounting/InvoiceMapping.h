#pragma once
#include "accounting/LinkControls.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;

// An invoice of the office as the book gets it: its header and lines read from the database, the
// owners' shares of its unit lines, and the records built from them (the invoice or credit memo,
// the owner-share journal entry).
namespace Accounting {

struct InvoiceHead
{
    qint64 id = 0;
    QString customerName;
    QString tourName;
    QDate invoiceDate;
    QDate dueDate;
    double total = 0;
    QString qbid;
    QString gjqbid;
    bool operator==(const InvoiceHead&) const = default;
};

// One line with what the mapping and the owner share need.
struct InvoiceLineRow
{
    QString acct;
    QString description;
    double qty2 = 0;
    double rate = 0;
    QString busType;       // the line's own BusType
    QString unitName;      // Bus.Name; empty when the line has no unit
    bool taxable = false;
    QString uom;
    QString ownerName;     // empty when the unit has no owner
    double commissionDaily = 0;    // of the booked item matched by tour, item and unit; 0 when none
    double commissionMonthly = 0;
    // The item with the line's tour and item number, which gives the commission ratio.
    bool ratioItemFound = false;
    QVariant ratioBusRate, ratioCommission, ratioCommissionPerMonth;
    bool operator==(const InvoiceLineRow&) const = default;
};

// The invoice's header, or nothing when it is gone.
std::optional<InvoiceHead> readInvoiceHead(Database& db, qint64 invoiceId);
// Its lines in their row order, in one statement.
QList<InvoiceLineRow> readInvoiceLines(Database& db, qint64 invoiceId);

// An invoice as a run reads it to send it: what the book is given is built from this alone.
struct InvoiceRead
{
    InvoiceHead head;
    QList<InvoiceLineRow> lines;
};
// The invoice's header and lines, or nothing when it is gone.
std::optional<InvoiceRead> readInvoice(Database& db, qint64 invoiceId);
// Whether the invoice as it stands now would go to the book as it went when `sent` was read: the
// same header (its identifiers aside, which the run itself stores) and the same lines.
bool sendsAsRead(Database& db, const InvoiceRead& sent);

// A tour item's commission divided by its bus rate: the part of the unit's billed rate that the
// company keeps. 0 when no item has that tour and number. A bus rate of 0 with a commission, or a
// missing value, raises LinkError (11 "Division by zero", 94 "Invalid use of Null").
double GetDailyCommissionRatio(Database& db, qint64 tourId, int itemId);
double GetMonthlyCommissionRatio(Database& db, qint64 tourId, int itemId);
double commissionRatio(bool found, const QVariant& commission, const QVariant& busRate);

// One owner share of a unit line: signed, unrounded.
struct OwnerShare
{
    QString owner;         // "Unknown Owner" for a unit without owner
    double amount = 0;
    QString description;
    QString className;     // empty: none
};

// The line's class in the book: "Sublease" for a sub-lease bus, else the unit's name; empty: none.
QString lineClass(const InvoiceLineRow& line);
// The owner share of a line, if it has one.
std::optional<OwnerShare> ownerShare(const InvoiceLineRow& line);

// The invoice or credit memo as a new record (its kind by the sign of the total) and the owner
// shares of its lines, in line order. A credit memo's line goes at minus the line's rate with the
// quantity unchanged, so that the credit memo's total is minus the invoice's.
struct BuiltInvoice
{
    RecordKind kind = RecordKind::Invoice;
    InvoiceRecord record;
    QList<OwnerShare> shares;
};
BuiltInvoice buildInvoice(const InvoiceHead& head, const QList<InvoiceLineRow>& lines);
RecordKind kindFor(double total);

// Changes a fetched invoice in place for its update: dates, printing, and every line, the
// quantity and the rate through the control's settings (the reference, customer and purchase
// order number stay as the book holds them).
void applyUpdate(InvoiceControl& control, const InvoiceHead& head, const QList<InvoiceLineRow>& lines);

// The owner-share journal entry of an invoice: one credit and one debit line per share.
JournalEntryRecord buildJournalEntry(const InvoiceHead& head, const QList<OwnerShare>& shares);

} // namespace Accounting
