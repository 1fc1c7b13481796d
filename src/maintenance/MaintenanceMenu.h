#pragma once

// How the main menu reaches the maintenance windows.
namespace Maintenance {

// Connects the Administrative menu's "Wrenchbay Category Entry/Edit" and "Wrenchbay Field
// Entry/Edit" to their windows. Run once at start-up, before the menus are used; the menu tests
// the permissions.
void ConnectMenuCommands();

} // namespace Maintenance
