#pragma once

// How the main menu reaches the employees' time and daily-log windows.
namespace Employees {

// Connects the Employees menu's "Employee Time Tracker", "Employee Time Entry/Edit",
// "Employee Daily Log Tracker" and "Employee Daily Log Entry/Edit" to their windows, and the task
// list's time-off rows to the time entry window. Run once at start-up; the menu tests the
// permissions.
void ConnectTimeCommands();

} // namespace Employees
