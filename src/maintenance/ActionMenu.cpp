/*
 * Gets the action window from the MDI shell and then tells it what to show, a new action for a
 * ticket or a stored one. The hooks carry numeric IDs, which become text here because both
 * functions take text.
 */
#include "maintenance/ActionMenu.h"
#include "maintenance/ActionHooks.h"
#include "maintenance/frmWrenchbayActionEntry.h"
#include "shell/MDI.h"

namespace Maintenance {

void ConnectActionWindow()
{
    Maintenance::setNewAction([](qint64 ticketId) { NewAction(QString::number(ticketId)); });
    Maintenance::setOpenAction([](qint64 actionId) { OpenAction(QString::number(actionId)); });
}

frmWrenchbayActionEntry* NewAction(const QString& ticketId)
{
    frmWrenchbayActionEntry* window = MDI::instance().loadInFront<frmWrenchbayActionEntry>();
    window->SetTicketID(ticketId);
    return window;
}

frmWrenchbayActionEntry* OpenAction(const QString& actionId)
{
    frmWrenchbayActionEntry* window = MDI::instance().loadInFront<frmWrenchbayActionEntry>();
    window->LoadAction(actionId);
    return window;
}

} // namespace Maintenance
