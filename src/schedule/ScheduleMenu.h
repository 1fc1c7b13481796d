#pragma once

class frmScheduleNavigator;

// The schedule subsystem's menu items, and the reload of the board that the tour window's Save
// asks for.
namespace Schedule {

// Connects the menu command "Schedule Navigator" (Scheduling menu). Called once at start-up.
void ConnectMenuCommands();

// Rebuilds the schedule board at its picker's date when the board is open; does nothing
// otherwise. The tour window's Save calls it (through the hook the tours subsystem offers).
void ReloadBoardIfOpen();

// The open board, or nullptr.
frmScheduleNavigator* OpenBoard();

} // namespace Schedule
