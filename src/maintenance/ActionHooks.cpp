/*
 * Keeps one process-wide set of three callbacks; a setter replaces its entry, and a getter hands
 * back a copy for the caller to test and run.
 */
#include "maintenance/ActionHooks.h"

namespace Maintenance {

namespace {
struct Hooks {
    TicketHook newAction;
    TicketHook openAction;
    TicketHook printTicketToPrinter;
};
Hooks& hooks()
{
    // Built at the first call, so start-up code can fill a hook without regard to the order of
    // static initialisation.
    static Hooks h;
    return h;
}
} // namespace

void setNewAction(TicketHook hook) { hooks().newAction = std::move(hook); }
void setOpenAction(TicketHook hook) { hooks().openAction = std::move(hook); }
void setPrintTicketToPrinter(TicketHook hook) { hooks().printTicketToPrinter = std::move(hook); }

TicketHook newActionHook() { return hooks().newAction; }
TicketHook openActionHook() { return hooks().openAction; }
TicketHook printTicketToPrinterHook() { return hooks().printTicketToPrinter; }

} // namespace Maintenance
