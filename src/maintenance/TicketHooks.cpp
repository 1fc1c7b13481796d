#include "maintenance/TicketHooks.h"

namespace Wrenchbay {

namespace {
struct Hooks {
    TicketHook openTicket;
    TicketHook printTicket;
};
Hooks& hooks()
{
    static Hooks h;
    return h;
}
} // namespace

void setOpenTicket(TicketHook hook) { hooks().openTicket = std::move(hook); }
void setPrintTicket(TicketHook hook) { hooks().printTicket = std::move(hook); }

TicketHook openTicket() { return hooks().openTicket; }
TicketHook printTicket() { return hooks().printTicket; }

} // namespace Wrenchbay
