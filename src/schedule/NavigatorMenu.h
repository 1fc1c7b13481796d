#pragma once

class QWidget;

namespace Schedule {

// Connects the menu commands "Route Navigator" and "Log Book Tracker"; the menu tests their
// permissions. Called once at start-up.
void ConnectNavigatorCommands();

// Shows a child window of the main frame restored (neither minimised nor maximised) and in front.
void ShowInFront(QWidget* window);
// The same for the open child window of that class; nothing when none is open.
void ShowInFront(const char* className);

} // namespace Schedule
