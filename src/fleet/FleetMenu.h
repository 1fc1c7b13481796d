#pragma once
#include <QString>
#include <functional>

class frmBusEntry;
class frmDriverEntry;

// How the rest of the program reaches the unit and driver windows.
namespace Fleet {

// Connects the fleet's menu items (the Administrative menu's units, drivers, owners and bus styles,
// the unit expenses and IFTA) to their windows, and the maintenance navigator's "Open Bus" and
// "Open Driver". Run once at start-up, before the menus are used; the menu tests the permissions.
void ConnectMenuCommands();

// Loads the unit window (or takes the open one) and opens the unit of this ID in it, as the
// maintenance navigator's "Open Bus" does. The caller tests the permission.
frmBusEntry* OpenBus(const QString& id);

// The same for a driver, as the maintenance navigator's "Open Driver" does.
frmDriverEntry* OpenDriver(const QString& id);

// The unit window's "Purchase Agreement": filled at start-up by the agreements, called with the
// shown unit's ID. Until it is filled the button does nothing.
void setPurchaseAgreement(std::function<void(qint64 unitId)> open);
void OpenPurchaseAgreement(qint64 unitId);

} // namespace Fleet
