#pragma once
#include <QString>

class frmWrenchbayTicketEntry;

// How other windows reach the maintenance ticket window.
namespace Maintenance {

// Connects the Wrenchbay menu's "Ticket Entry", the maintenance pop-up's "Open Ticket" and the
// ticket hook (Maintenance::openTicket) to the window. Run once at start-up; the callers test the
// permissions.
void ConnectTicketWindow();

// Loads the ticket window (an open one keeps its contents) and shows the ticket of this ID in it;
// an empty ID only loads the window.
frmWrenchbayTicketEntry* OpenTicket(const QString& id);

} // namespace Maintenance
