#pragma once
#include "accounting/LinkControls.h"

#include "accounting/LinkValues.h"

#include <QString>
#include <functional>

class Database;

// Where the runs keep what the book answered: the identifiers on the invoice, payment and owner
// check, and which kind an invoice went as (an invoice or a credit memo), so that its update and
// its removal ask the book for the right kind. Every value is bound.
namespace Accounting {

// Stores the invoice's identifier and its journal entry's, and clears its changed mark, whatever
// the row holds. The runs store an answer of the book against the row as it stands instead
// (RowAtStore below).
void UpdateInvoiceQBID(Database& db, qint64 invoiceId, const QString& qbid, const QString& gjqbid);
// The same for a payment and an owner check; each also clears the record's sending mark (below).
void UpdatePaymentQBID(Database& db, qint64 paymentId, const QString& qbid);
void UpdateOwnerCheckQBID(Database& db, qint64 checkId, const QString& qbid);

// What a run finds of a record's row when it stores the book's answer. The run read the row,
// built the record from it and waited on the book, while the office went on meanwhile (this
// machine's other windows, or another machine): the answer is stored against the row as it
// stands then, in the store's own statements, never over what changed meanwhile.
//   AsSent:  the row still holds what was sent; the answer is stored.
//   Changed: the row changed meanwhile; the answer is stored and the invoice stays marked changed,
//            so that "Update Invoices" lists it.
//   Deleted: the row is gone; the book's record is queued for its removal, as a deletion made
//            after the send would have queued it.
// A row that holds another identifier than the one read (another machine sent it meanwhile) takes
// no answer: the store fails (storeElsewhereRefused), and what was just added is taken out again.
enum class RowAtStore { AsSent, Changed, Deleted };

// The "Result" of a record deleted in the office while it was being sent; its record in the book
// waits on the list named ("Delete Old Invoices", "Delete Payments", "Delete Checks").
QString deletedWhileSent(const QString& removalList);
// The line added to the "Result" of an invoice changed meanwhile.
QString changedWhileSent();

// Queues the invoice's record in the book (and its journal entry, when it names one) for "Delete
// Old Invoices", once: a queue row of the invoice and identifier that is there already takes the
// journal entry's identifier.
void queueInvoiceRemoval(Database& db, qint64 invoiceId, const QString& qbid, const QString& gjqbid);
// Queues a payment's record in the book for "Delete Payments", once.
void queuePaymentRemoval(Database& db, qint64 paymentId, const QString& qbid);
// The store of a record whose row holds another identifier than the one read: raises the DbError
// that storeOrUndo reports.
[[noreturn]] void storeElsewhereRefused();

// Sending marks: a record is marked, in its own transaction, before the book is asked to add
// it, and the mark goes when its identifier is stored. A mark found before an Add means that a
// run stopped in between (the program was ended): the book may hold the record already.
bool isMarkedSending(Database& db, RecordKind kind, qint64 recordId);
void markSending(Database& db, RecordKind kind, qint64 recordId);
void clearSending(Database& db, RecordKind kind, qint64 recordId);
// clearSending in its own transaction, a failure passed over (the mark then costs one look-up).
void clearSendingQuietly(Database& db, RecordKind kind, qint64 recordId);

// Asks the book to add the control's record, which is marked as being sent. A refusal of the
// book takes the mark away again, since nothing was added; a lost bridge keeps it, since the
// book may have taken the record before the answer was lost.
template <typename Control>
void addMarked(Database& db, Control& control, RecordKind kind, qint64 recordId)
{
    try {
        control.Add();
    } catch (const LinkError& e) {
        if (e.number() != ErrBookUnavailable)
            clearSendingQuietly(db, kind, recordId);
        throw;
    }
}

// Adds the control's record (set in its properties) to the book once. When the record is marked
// as being sent, the book is first asked for the records under the office's key, and the oldest
// found is taken (fetched into the control, its RefId the identifier) instead of adding another.
// A refusal of the book takes the mark away again, since nothing was added; a lost bridge keeps
// it, since the book may have taken the record before the answer was lost.
template <typename Control>
void addOnce(Database& db, Control& control, qint64 recordId, const QString& key)
{
    const RecordKind kind = control.kind();
    if (isMarkedSending(db, kind, recordId)) {
        const QStringList found = control.FindByKey(key);
        if (!found.isEmpty()) {
            control.Get(found.first());
            return;
        }
    } else {
        markSending(db, kind, recordId);
    }
    addMarked(db, control, kind, recordId);
}

// Reset; Get; Delete. A record the book does not hold (or an identifier that names none) is
// already gone.
template <typename Control>
void removeFromBook(Control& control, const QString& refId)
{
    if (!isBookId(refId))
        return;
    control.Reset();
    try {
        control.Get(refId);
    } catch (const LinkError& e) {
        if (e.number() == ErrNotFound)
            return;
        throw;
    }
    control.Delete();
}

// Whether the invoice's record (an invoice or a credit memo) is marked as being sent: a run that
// stopped may have left one in the book under the invoice's key, or taken the stored one out.
bool isInvoiceMarkedSending(Database& db, qint64 invoiceId);
// Takes out of the book every invoice and credit memo under the invoice's key ("N"), or every
// journal entry under its journal key ("IN:N"): what runs that stopped put in without storing
// its identifier. Only for an invoice whose marks say so: the key is the office's own.
void takeOutInvoicesByKey(LinkControls& controls, qint64 invoiceId);
void takeOutJournalEntriesByKey(LinkControls& controls, qint64 invoiceId);

// Runs a store step in its own transaction. When it fails, `undo` (when given) takes back what
// the book was just given (a failure of the undo itself is not what the caller reports), only
// when the store surely was not stored: a COMMIT whose answer was lost is looked up first, and
// found stored, the step is done; not known yet, the book keeps the record for the next run. A
// DbError goes on that says in the office's words what could not be stored: `what` names the
// record ("payment 17"), the database's reason follows in short.
void storeOrUndo(Database& db, const QString& what, const std::function<void(Database&)>& store,
                 const std::function<void()>& undo);

// The first line of a database's message, without its "ERROR:" and the lines of context after it.
QString databaseReason(const QString& text);

// The kind the record with this identifier was sent as; an invoice when none was noted (records
// sent before the kind was kept).
RecordKind sentKind(Database& db, const QString& qbid);
void noteSentKind(Database& db, const QString& qbid, RecordKind kind);
void forgetSentKind(Database& db, const QString& qbid);


} // namespace Accounting
