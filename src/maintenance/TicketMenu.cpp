/*
 * Connects the menu command and the ticket hook to the ticket window. Both routes load the window
 * through MDI, and the hook goes through OpenTicket so that a ticket can be shown.
 */
#include "maintenance/TicketMenu.h"
#include "maintenance/TicketHooks.h"
#include "maintenance/frmWrenchbayTicketEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"

namespace Maintenance {

void ConnectTicketWindow()
{
    MenuCommands::setTarget(QStringLiteral("TicketEntry"), [] { MDI::instance().load<frmWrenchbayTicketEntry>(); });
    // IDs of 0 and below become the empty text, for which OpenTicket loads no ticket.
    Maintenance::setOpenTicket([](qint64 ticketId) { OpenTicket(ticketId > 0 ? QString::number(ticketId) : QString()); });
}

frmWrenchbayTicketEntry* OpenTicket(const QString& id)
{
    frmWrenchbayTicketEntry* window = MDI::instance().loadInFront<frmWrenchbayTicketEntry>();
    if (!id.trimmed().isEmpty())
        window->LoadTicket(id);
    return window;
}

} // namespace Maintenance
