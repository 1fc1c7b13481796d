/*
 * Sets up the shared vendor and account entry window for accounts, passing its captions and edit
 * permission to the base class.
 */
#include "maintenance/frmWrenchbayAccountEntry.h"

frmWrenchbayAccountEntry::frmWrenchbayAccountEntry(QWidget* parent)
    : VendorAccountEntry({VendorOrAccount::Kind::Account, QStringLiteral("frmWrenchbayAccountEntry"), Caption,
                          QStringLiteral("Select Account:"), QStringLiteral("Account Information"), EditPermission},
                         parent)
{
}
