#pragma once
#include <QString>

class frmBusEntry;

// How the rest of the program reaches the unit window.
namespace Fleet {

// Connects the fleet's menu items (the Administrative menu's units, owners and bus styles) to their
// windows, and the maintenance navigator's "Open Bus". Run once at start-up, before the menus are
// used; the menu tests the permissions.
void ConnectMenuCommands();

// Loads the unit window (or takes the open one) and opens the unit of this ID in it, as the
// maintenance navigator's "Open Bus" does. The caller tests the permission.
frmBusEntry* OpenBus(const QString& id);

} // namespace Fleet
