/*
 * Hands the menus callbacks that open the customer and referral company windows when run, so no
 * window is loaded while connecting.
 */
#include "customers/CustomerMenu.h"
#include "customers/frmCustomerEntry2.h"
#include "customers/frmReferralCompanyEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/PopupMenus.h"

namespace Customers {

void ConnectMenuCommands()
{
    MenuCommands::setTarget(QStringLiteral("CustomerEntry"), [] { MDI::instance().load<frmCustomerEntry2>(); });
    MenuCommands::setTarget(QStringLiteral("ReferralCompanyEntry"),
                            [] { MDI::instance().load<frmReferralCompanyEntry>(); });
    // The lambda drops the window that OpenCustomer() returns; direct callers can go on using it.
    PopupMenus::setTarget(QStringLiteral("OpenCustomer"), [](const QString& id) { OpenCustomer(id); });
}

frmCustomerEntry2* OpenCustomer(const QString& id)
{
    frmCustomerEntry2* window = MDI::instance().loadInFront<frmCustomerEntry2>();
    window->SelectCustomer(id);
    return window;
}

} // namespace Customers
