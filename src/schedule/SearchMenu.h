#pragma once

namespace Schedule {

// Connects the menu command "Search Navigator" to its window.
void ConnectSearchCommands();

} // namespace Schedule
