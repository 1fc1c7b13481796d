#pragma once
#include <functional>

class frmRentalEntry;

// What the tours subsystem offers the rest of the program at start-up.
namespace Tours {

// Connects the menu command "Tour Entry/Edit" to the tour window.
void ConnectMenuCommands();

// Opens the tour window (or finds it open).
frmRentalEntry* OpenTourWindow();

// The schedule board fills this at start-up; saving a tour calls it to rebuild the board.
void setScheduleReload(std::function<void()> reload);
void ReloadSchedule();
// The task list fills this at start-up; saving a tour calls it to refresh the list.
void setTaskListReload(std::function<void()> reload);
void ReloadTaskList();

} // namespace Tours
