/*
 * Ties menu item names to lambdas that load the matching window through the one MDI instance, and
 * lets other code open a window on a given record. The popup targets go through OpenBus and
 * OpenDriver, which load the window first and then have it select the ID. The purchase agreement
 * runs the other way: a callback stored at start-up is called with the unit's ID, so nothing here
 * depends on the code behind it.
 */
#include "fleet/FleetMenu.h"
#include "fleet/frmBusEntry.h"
#include "fleet/frmIFTA.h"
#include "fleet/frmBusExpenseEntry.h"
#include "fleet/frmBusExpenseNavigator.h"
#include "fleet/frmBusStyleEntry.h"
#include "fleet/frmOwnerEntry.h"
#include "fleet/frmDriverEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/PopupMenus.h"

namespace Fleet {

void ConnectMenuCommands()
{
    MenuCommands::setTarget(QStringLiteral("BusEntry"), [] { MDI::instance().load<frmBusEntry>(); });
    MenuCommands::setTarget(QStringLiteral("mnuIFTA"), [] { MDI::instance().load<frmIFTA>(); });
    MenuCommands::setTarget(QStringLiteral("OwnerEntry"), [] { MDI::instance().load<frmOwnerEntry>(); });
    MenuCommands::setTarget(QStringLiteral("mnuBusStyleEntry"), [] { MDI::instance().load<frmBusStyleEntry>(); });
    // The hidden "Bus Expenses" menu.
    MenuCommands::setTarget(QStringLiteral("ExpenseNavigator"), [] { MDI::instance().load<frmBusExpenseNavigator>(); });
    MenuCommands::setTarget(QStringLiteral("ExpenseEntry"), [] { MDI::instance().load<frmBusExpenseEntry>(); });
    PopupMenus::setTarget(QStringLiteral("OpenBus"), [](const QString& id) { OpenBus(id); });
    MenuCommands::setTarget(QStringLiteral("DriverEntry"), [] { MDI::instance().load<frmDriverEntry>(); });
    PopupMenus::setTarget(QStringLiteral("OpenDriver"), [](const QString& id) { OpenDriver(id); });
}

frmBusEntry* OpenBus(const QString& id)
{
    frmBusEntry* window = MDI::instance().load<frmBusEntry>();
    window->SelectBus(id);
    return window;
}

frmDriverEntry* OpenDriver(const QString& id)
{
    frmDriverEntry* window = MDI::instance().load<frmDriverEntry>();
    window->SelectDriver(id);
    return window;
}

namespace {
std::function<void(qint64)>& purchaseAgreement()
{
    // Built on the first call, so start-up code in another source file can set it whatever the
    // order of static initialisation.
    static std::function<void(qint64)> open;
    return open;
}
} // namespace

void setPurchaseAgreement(std::function<void(qint64 unitId)> open)
{
    purchaseAgreement() = std::move(open);
}

void OpenPurchaseAgreement(qint64 unitId)
{
    // Calling an empty std::function throws std::bad_function_call; this test makes the call do
    // nothing instead.
    if (purchaseAgreement())
        purchaseAgreement()(unitId);
}

} // namespace Fleet
