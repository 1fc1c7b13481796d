#pragma once
#include <QtGlobal>
#include <functional>

// The commands elsewhere that open the maintenance ticket window or its printout. The windows
// that own them fill these at start-up; until one is filled its command does nothing. Callers
// test the permission of what they open before they call one.
namespace Maintenance {

using TicketHook = std::function<void(qint64 ticketId)>;

// Opens the maintenance ticket window; with a ticket ID above 0 it loads that ticket, with 0 it
// opens blank. Filled by the ticket window.
void setOpenTicket(TicketHook hook);
// Previews the printout of one ticket. Filled by the reports.
void setPrintTicket(TicketHook hook);

TicketHook openTicketHook();
TicketHook printTicketHook();

} // namespace Maintenance
