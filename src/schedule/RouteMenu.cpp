/*
 * Ties the route window and the route sheet to the rest of the program through one menu target and
 * one replaceable print function.
 */
#include "schedule/RouteMenu.h"
#include "schedule/frmRouteEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"

namespace Schedule {

namespace {

RouteSheetPrinter& routeSheet()
{
    // Built on first use and shared by setter and caller; empty until SetRouteSheetPrinter() fills
    // it.
    static RouteSheetPrinter printer;
    return printer;
}

} // namespace

void ConnectRouteCommands()
{
    MenuCommands::setTarget(QStringLiteral("RouteEntry"), [] { MDI::instance().load<frmRouteEntry>(); });
}

frmRouteEntry* OpenRoute(const QString& tourID, const QString& busID)
{
    frmRouteEntry* window = MDI::instance().loadInFront<frmRouteEntry>();
    window->FillForm(tourID, busID);
    return window;
}

void SetRouteSheetPrinter(RouteSheetPrinter printer)
{
    routeSheet() = std::move(printer);
}

bool PrintBusRouteReport(qint64 tourId, qint64 busId, bool preview)
{
    // Calling an empty std::function would throw.
    if (!routeSheet())
        return false;
    routeSheet()(tourId, busId, preview);
    return true;
}

} // namespace Schedule
