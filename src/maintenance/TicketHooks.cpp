/*
 * Keeps the two ticket callbacks in one shared object; the setters replace a callback, the getters
 * hand out a copy, empty until one was set.
 */
#include "maintenance/TicketHooks.h"

namespace Maintenance {

namespace {
struct Hooks {
    TicketHook openTicket;
    TicketHook printTicket;
};
Hooks& hooks()
{
    // Built at the first call, so a setter may run before main starts.
    static Hooks h;
    return h;
}
} // namespace

void setOpenTicket(TicketHook hook) { hooks().openTicket = std::move(hook); }
void setPrintTicket(TicketHook hook) { hooks().printTicket = std::move(hook); }

TicketHook openTicketHook() { return hooks().openTicket; }
TicketHook printTicketHook() { return hooks().printTicket; }

} // namespace Maintenance
