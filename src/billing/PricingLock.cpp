/*
 * Freezes or frees a tour window's pricing: invoices lock it unless the user may edit after
 * invoicing, and the caller gets the outcome back.
 */
#include "billing/PricingLock.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "tours/frmRentalEntry.h"

namespace PricingLock {

bool isLocked(bool hasInvoices)
{
    const bool mayEdit = MainMod::HasPermission(EditAfterInvoiced);
    return hasInvoices && !mayEdit;
}

bool Apply(frmRentalEntry& window, bool hasInvoices)
{
    const bool locked = isLocked(hasInvoices);
    window.lockPricing(locked, !locked && MainMod::HasPermission(RateOverride));
    return locked;
}

} // namespace PricingLock
