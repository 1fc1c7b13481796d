#pragma once

// How the main menu reaches the employee record windows.
namespace Employees {

// Connects the Employees menu's "Employee Entry/Edit", the Task menu's "Task Navigator" and
// "Task Entry" and the Administrative menu's "Task Type Entry/Edit" to their windows, and the
// tour window's Save to the rebuild of an open task list. Run once at start-up,
// before the menus are used; the menus test the permissions.
void ConnectEmployeeMenuCommands();

} // namespace Employees
