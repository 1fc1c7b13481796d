#include "maintenance/ActionHooks.h"

namespace Wrenchbay {

namespace {
struct Hooks {
    TicketHook newAction;
    TicketHook openAction;
    TicketHook printTicketToPrinter;
};
Hooks& hooks()
{
    static Hooks h;
    return h;
}
} // namespace

void setNewAction(TicketHook hook) { hooks().newAction = std::move(hook); }
void setOpenAction(TicketHook hook) { hooks().openAction = std::move(hook); }
void setPrintTicketToPrinter(TicketHook hook) { hooks().printTicketToPrinter = std::move(hook); }

TicketHook newAction() { return hooks().newAction; }
TicketHook openAction() { return hooks().openAction; }
TicketHook printTicketToPrinter() { return hooks().printTicketToPrinter; }

} // namespace Wrenchbay
