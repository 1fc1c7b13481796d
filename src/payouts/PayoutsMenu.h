#pragma once

// What owner pay offers the rest of the program at start-up.
namespace Payouts {

// Connects "Financial", "Create Owner Checks" to the owner-check window.
void ConnectMenuCommands();

} // namespace Payouts
