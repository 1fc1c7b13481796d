#pragma once
#include "accounting/LinkRecords.h"

#include <QString>
#include <functional>

class Database;

// Where the runs keep what the book answered: the identifiers on the invoice, payment and owner
// check, and which kind an invoice went as (an invoice or a credit memo), so that its update and
// its removal ask the book for the right kind. Every value is bound.
namespace Accounting {

// Stores the invoice's identifier and its journal entry's, and clears its changed mark.
void UpdateInvoiceQBID(Database& db, qint64 invoiceId, const QString& qbid, const QString& gjqbid);
// The same, leaving the changed mark set: the journal entry is still to be sent, and the invoice
// stays on the "Update Invoices" list until it is.
void storeInvoiceQBIDPending(Database& db, qint64 invoiceId, const QString& qbid, const QString& gjqbid);
void UpdatePaymentQBID(Database& db, qint64 paymentId, const QString& qbid);
void UpdateOwnerCheckQBID(Database& db, qint64 checkId, const QString& qbid);

// Runs a store step in its own transaction. When it fails, `undo` takes back what the book was
// just given (a failure of the undo itself is not what the caller reports) and the store's error
// goes on.
void storeOrUndo(Database& db, const std::function<void(Database&)>& store, const std::function<void()>& undo);

// The kind the record with this identifier was sent as; an invoice when none was noted (records
// sent before the kind was kept).
RecordKind sentKind(Database& db, const QString& qbid);
void noteSentKind(Database& db, const QString& qbid, RecordKind kind);
void forgetSentKind(Database& db, const QString& qbid);

} // namespace Accounting
