#pragma once
#include "maintenance/TicketHooks.h"

// The commands of the maintenance navigator that reach the action window and the printer
// without opening a preview. The windows and reports that own them fill these at start-up; until
// one is filled its command does nothing. Callers test the permission first.
namespace Maintenance {

// Opens the action window with a new action for the ticket (its SetTicketID).
void setNewAction(TicketHook hook);
// Opens the action window and loads the action of this ID (its LoadAction).
void setOpenAction(TicketHook hook);
// Prints the printout of one ticket once on the default printer, without a dialog or preview.
void setPrintTicketToPrinter(TicketHook hook);

TicketHook newActionHook();
TicketHook openActionHook();
TicketHook printTicketToPrinterHook();

} // namespace Maintenance
