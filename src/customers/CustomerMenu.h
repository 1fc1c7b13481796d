#pragma once
#include <QString>

class frmCustomerEntry2;

// How the rest of the program reaches the customer and referral company windows.
namespace Customers {

// Connects the main menu items "Customer Entry/Edit" and "Referral Company Entry/Edit" to their
// windows, and the search navigator's "Open Customer". Run once at start-up, before the menus are used; the menu tests the permissions.
void ConnectMenuCommands();

// Loads the customer window (or takes the open one) and opens the customer of this ID in it, as
// the search navigator's "Open Customer" does. The caller tests the permission.
frmCustomerEntry2* OpenCustomer(const QString& id);

} // namespace Customers
