#pragma once

// How the main menu reaches the maintenance windows.
namespace Maintenance {

// Connects the Administrative menu's "Wrenchbay Category Entry/Edit" and "Wrenchbay Field
// Entry/Edit" and the Wrenchbay menu's "Wrenchbay Navigator" to their windows, and the
// navigator's pop-up items "Open Ticket" and "New Action" to the ticket and action hooks. Run
// once at start-up, before the menus are used; the menus test the permissions.
void ConnectMenuCommands();

} // namespace Maintenance
