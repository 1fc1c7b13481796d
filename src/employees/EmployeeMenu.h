#pragma once

// How the main menu reaches the employee record windows.
namespace Employees {

// Connects the Employees menu's "Employee Entry/Edit" to its window. Run once at start-up,
// before the menus are used; the menus test the permissions.
void ConnectEmployeeMenuCommands();

} // namespace Employees
