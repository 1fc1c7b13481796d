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
namespace Accounting {

RowOutcome SendNewInvoice(RunRow& row);
RowOutcome UpdateExistingInvoice(RunRow& row);

} // namespace Accounting
