#pragma once
#include "accounting/LinkRun.h"

// The row work of the three removal runs: "Remove Old Invoices From QB", "Remove Old Payments
// From QB" and "Remove Old Checks From QB". Each deletes the record in the book, then its queue
// row (or the check with its days) in one transaction. A record the book no longer holds counts as
// already deleted; a stored value that names no record of the book (the "Remove From List" stamp,
// "Negative Balance") is not looked up at all. A failure is the row's alone: the run goes on.
namespace Accounting {

RowOutcome RemoveOldInvoice(RunRow& row);
RowOutcome RemoveOldPayment(RunRow& row);
RowOutcome RemoveOldCheck(RunRow& row);

} // namespace Accounting
