#pragma once

// What owner pay and commissions offer the rest of the program at start-up.
namespace Payouts {

// Connects "Financial", "Create Owner Checks" to the owner-check window, "Financial",
// "Commission Tracker" to the commission ledger and "Scheduling", "Commission Viewer" to the
// bus commission viewer.
void ConnectMenuCommands();

} // namespace Payouts
