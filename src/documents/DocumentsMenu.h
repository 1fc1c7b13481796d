#pragma once

// How the main menu, the tour window and the unit window reach the agreement and company
// document windows.
namespace Documents {

// Connects the Administrative menu's "Lease Template Entry/Edit", the tour window's "Lease
// Agreement" and the unit window's "Purchase Agreement". Run once at start-up.
void ConnectMenuCommands();

} // namespace Documents
