/*
 * Configures the shared VendorAccountEntry window for vendors; its fixed texts and permission go
 * in, no logic is added.
 */
#include "maintenance/frmWrenchbayVendorEntry.h"

frmWrenchbayVendorEntry::frmWrenchbayVendorEntry(QWidget* parent)
    : VendorAccountEntry({VendorOrAccount::Kind::Vendor, QStringLiteral("frmWrenchbayVendorEntry"), Caption,
                          QStringLiteral("Select Vendor:"), QStringLiteral("Vendor Information"), EditPermission},
                         parent)
{
}
