#pragma once
#include "accounting/LinkRun.h"

// The row work of "Send New Invoices To QB" and "Update Existing Invoices".
//
// Each row's invoice is read again from the database by its key. What the book answers is stored
// at once, each identifier in its own step: the invoice's (or credit memo's) identifier right
// after its Add, then the journal entry's after its Add. When storing an identifier fails, the
// record just added is taken out of the book again, so that a later run never adds it twice; when
// the journal entry fails, the invoice keeps its identifier and stays marked changed, so the
// "Update Invoices" run sends the journal entry.
//
// Each identifier is stored against the invoice's row as it stands then (RowAtStore, LinkStore.h):
// an invoice changed while it was sent stays marked changed (and on "Update Invoices"), and one
// deleted meanwhile has what the book took queued for "Delete Old Invoices"; its row says so.
//
// Every record is marked as being sent (LinkStore.h) before the book is asked to change it, and
// the mark goes when the identifier is stored. A credit memo, or an invoice whose total crossed
// zero, is replaced: the mark is set before the old record is taken out, so a run that stops
// before the new identifier is stored leaves it, and the next run neither takes the missing old
// record for one lost from the book ("Not Found In QB") nor adds beside what the stopped run put
// in: it takes out what the invoice's key finds and adds the record once.
namespace Accounting {

RowOutcome SendNewInvoice(RunRow& row);
RowOutcome UpdateExistingInvoice(RunRow& row);

} // namespace Accounting
