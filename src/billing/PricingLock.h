#pragma once
#include <QString>

class frmRentalEntry;

// Once a tour has an invoice, its items and prices are frozen for users without "Edit Tour
// Pricing After Invoiced": the tour window's item editor, its pricing controls, "All Inclusive
// Contract" and the four invoice commands of the "Contract Payment Schedule" tab are disabled.
// Unlocked, the rate boxes that "Minimum Bus Rate Override" gates follow that permission.
namespace PricingLock {

inline const QString EditAfterInvoiced = QStringLiteral("Edit Tour Pricing After Invoiced");
inline const QString RateOverride = QStringLiteral("Minimum Bus Rate Override");

// Whether a tour with (or without) invoices is locked for the logged-in user. The permission is
// asked whatever the tour holds.
bool isLocked(bool hasInvoices);

// Locks or unlocks the tour window's pricing (frmRentalEntry::lockPricing) for a tour with or
// without invoices; the rate override is asked only when the tour is not locked. Answers
// whether it is locked, for the invoice commands of the tab.
bool Apply(frmRentalEntry& window, bool hasInvoices);

} // namespace PricingLock
