#pragma once

class QString;
class QWidget;

namespace Schedule {

// Connects the menu commands "Route Navigator" and "Log Book Tracker"; the menu tests their
// permissions. Called once at start-up.
void ConnectNavigatorCommands();

// Shows a child window of the main frame restored (neither minimised nor maximised) and in front.
void ShowInFront(QWidget* window);
// The same for the open child window of that class; nothing when none is open.
void ShowInFront(const char* className);

// Opens the tour of a booking key ("tour:item") under the wait cursor through the pop-up "Open
// Tour", which tests the tour rights, and brings the tour window to the front, restored. An empty
// key opens nothing.
void OpenBookedTour(const QString& key);

} // namespace Schedule
