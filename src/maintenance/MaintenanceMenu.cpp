/*
 * Binds menu command names to the windows they open, and two pop-up items to the ticket and action
 * hooks. The pop-up targets fetch their hook when the item is chosen and not when they are
 * connected, so the hooks may be filled after this has run. While a hook is empty, its item does
 * nothing.
 */
#include "maintenance/MaintenanceMenu.h"
#include "maintenance/ActionHooks.h"
#include "maintenance/TicketHooks.h"
#include "maintenance/frmWrenchbayNavigator.h"
#include "maintenance/frmWrenchbayCategoryEntry.h"
#include "maintenance/frmWrenchbayFieldEntry.h"
#include "maintenance/frmWrenchbayAccountEntry.h"
#include "maintenance/frmWrenchbayVendorEntry.h"
#include "maintenance/frmWrenchbayPM.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/PopupMenus.h"

namespace Maintenance {

void ConnectMenuCommands()
{
    // These lambdas capture nothing and ask for the MDI shell when they run, so no window has to
    // exist while the targets are set.
    MenuCommands::setTarget(QStringLiteral("ExpenseCategoryEntry"), [] { MDI::instance().load<frmWrenchbayCategoryEntry>(); });
    MenuCommands::setTarget(QStringLiteral("WrenchbayFieldEntry"), [] { MDI::instance().load<frmWrenchbayFieldEntry>(); });
    MenuCommands::setTarget(QStringLiteral("WBVendorEntry"), [] { MDI::instance().load<frmWrenchbayVendorEntry>(); });
    MenuCommands::setTarget(QStringLiteral("WBAccountEntry"), [] { MDI::instance().load<frmWrenchbayAccountEntry>(); });
    MenuCommands::setTarget(QStringLiteral("WrenchbayNavigator"), [] { MDI::instance().load<frmWrenchbayNavigator>(); });
    MenuCommands::setTarget(QStringLiteral("WrenchbayPM"), [] { MDI::instance().load<frmWrenchbayPM>(); });
    // The navigator's pop-up items reach the ticket and action windows through their hooks.
    PopupMenus::setTarget(QStringLiteral("OpenTicket"), [](const QString& id) {
        // The ID arrives as text; text that is not a number reaches the hook as 0.
        if (const Maintenance::TicketHook open = Maintenance::openTicketHook())
            open(id.toLongLong());
    });
    // The ID here is that of the ticket the new action will belong to, not of an action.
    PopupMenus::setTarget(QStringLiteral("NewAction"), [](const QString& id) {
        if (const Maintenance::TicketHook open = Maintenance::newActionHook())
            open(id.toLongLong());
    });
}

} // namespace Maintenance
