#pragma once
#include "accounting/LinkRun.h"

#include <QDate>
#include <QDateTime>

class Database;

// The seven work lists of the accounting link window, read from the database: each row is its
// cells, in the grid's column order ("Transfer" unticked, "Result" empty), and its record keys.
// Cells hold text: dates as "mm/dd/yyyy" ("Entered" with its time of day), money as plain
// decimal text (the grid shows it as "$#,##0.00"), NULL as empty text.
namespace Accounting {

struct SyncRow
{
    QStringList cells;
    RowKeys keys;
};

namespace SyncLists {

// Invoices not sent yet, dated on or before the day given.
QList<SyncRow> newInvoices(Database& db, const QDate& datedBefore);
// Sent invoices marked changed; one whose identifier reads "Pre-Import" is not listed.
QList<SyncRow> changedInvoices(Database& db);
// The queue of deleted invoices still in the book.
QList<SyncRow> deletedInvoices(Database& db);
// Payments not sent yet, of 0 or more.
QList<SyncRow> newPayments(Database& db);
// The queue of deleted payments still in the book.
QList<SyncRow> deletedPayments(Database& db);
// Owner checks not sent yet (an empty QBID), dated on or before the day given.
QList<SyncRow> newChecks(Database& db, const QDate& datedBefore);
// Owner checks deleted after they were sent, dated on or before the day given.
QList<SyncRow> deletedChecks(Database& db, const QDate& datedBefore);

// The list of a tab.
QList<SyncRow> forTab(Database& db, LinkTab tab, const QDate& newInvoicesBefore, const QDate& checksBefore);
// The column captions and money columns of a tab's grid.
QStringList captions(LinkTab tab);
QList<int> moneyColumns(LinkTab tab);

// "Remove From List": marks the records as dealt with without sending them, in one transaction.
// New invoices get the stamp as their QBID (and lose NeedsUpdated), changed invoices lose
// NeedsUpdated, new checks get the stamp as their QBID.
void removeFromList(Database& db, LinkTab tab, const QList<qint64>& ids, const QString& stamp);
// The stamp: the login name, " - ", and the date and time ("12/14/2026 1:05:09 PM").
QString stamp(const QString& userName, const QDateTime& at);

// The tour of an invoice, or 0 when no invoice has that ID.
qint64 tourOfInvoice(Database& db, qint64 invoiceId);

} // namespace SyncLists
} // namespace Accounting
