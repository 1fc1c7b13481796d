#pragma once
#include "accounting/LinkRun.h"

class Database;

namespace Accounting {
// The run of each list of the accounting link window.
RowWork runOf(LinkTab tab);

// Of these identifiers of records in the accounting book, those the office stores as sent: an
// owner check's, a payment's, an invoice's owners' journal entry's (each stored only once the
// book answered for it). The book's lookup of what the office was told (GnuCashBook::setToldLookup).
QStringList storedAsSent(Database& db, const QStringList& refIds);
} // namespace Accounting
