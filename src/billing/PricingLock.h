#pragma once
#include <QStringList>

class frmRentalEntry;

// Once a tour has an invoice, its items and prices are frozen for users without "Edit Tour
// Pricing After Invoiced": the tour window's item editor, its pricing controls, "All Inclusive
// Contract" and the four invoice commands of the "Contract Payment Schedule" tab are disabled.
namespace PricingLock {

inline const QString EditAfterInvoiced = QStringLiteral("Edit Tour Pricing After Invoiced");
inline const QString RateOverride = QStringLiteral("Minimum Bus Rate Override");

// The names of the 112 controls that the lock switches.
const QStringList& controlNames();
// The nine of them that "Minimum Bus Rate Override" gates while the tour is not locked.
const QStringList& rateOverrideNames();

// Whether a tour with (or without) invoices is locked for the logged-in user. The permission is
// asked whatever the tour holds.
bool isLocked(bool hasInvoices);

// Locked: every control of the list disabled. Not locked: every one enabled, then the nine
// enabled exactly when the user holds "Minimum Bus Rate Override". No other control changes.
void Apply(frmRentalEntry& window, bool hasInvoices);

} // namespace PricingLock
