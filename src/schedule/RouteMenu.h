#pragma once
#include <QString>
#include <functional>

class frmRouteEntry;

// How the rest of the program reaches the route window.
namespace Schedule {

// Connects the Scheduling menu's "Route Entry/Edit" to the route window. Run once at start-up;
// the menu tests the permission.
void ConnectRouteCommands();

// Loads the route window (or takes the open one) and shows that unit's route on that tour,
// as the route navigator does; the caller brings the window forward.
frmRouteEntry* OpenRoute(const QString& tourID, const QString& busID);

// The route sheet of a unit on a tour (its stored legs), printed or previewed. The reports
// fill this in at start-up; until then the route window's Print says it cannot print.
using RouteSheetPrinter = std::function<void(qint64 tourId, qint64 busId, bool preview)>;
void SetRouteSheetPrinter(RouteSheetPrinter printer);
// False when no printer is set.
bool PrintBusRouteReport(qint64 tourId, qint64 busId, bool preview);

} // namespace Schedule
