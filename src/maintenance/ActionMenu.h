#pragma once
#include <QString>

class frmWrenchbayActionEntry;

// How other windows reach the maintenance action window, which has no menu item of its own.
namespace Maintenance {

// Fills the action hooks (Maintenance::newAction, Maintenance::openAction) that the maintenance
// navigator's pop-up item "New Action" and its action list call. Run once at start-up; the
// callers test the permission.
void ConnectActionWindow();

// Loads the action window (an open one is left where it is) with a new action of this ticket.
frmWrenchbayActionEntry* NewAction(const QString& ticketId);
// Loads the action window and shows the action of this ID in it.
frmWrenchbayActionEntry* OpenAction(const QString& actionId);

} // namespace Maintenance
