/*
 * Ties two menu commands to the windows they load, and brings child windows of the main frame
 * forward. Both ShowInFront overloads search the frame's sub-windows and stop at the first match,
 * which showSub restores and activates; OpenBookedTour uses the search by class name once the tour
 * has opened.
 */
#include "schedule/NavigatorMenu.h"
#include "widgets/WaitCursor.h"
#include "schedule/frmLogBookTracker.h"
#include "schedule/frmRouteNavigator.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/PopupMenus.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace Schedule {

void ConnectNavigatorCommands()
{
    MenuCommands::setTarget(QStringLiteral("RouteNavigator"), [] { MDI::instance().load<frmRouteNavigator>(); });
    MenuCommands::setTarget(QStringLiteral("LogBookTracker"), [] { MDI::instance().load<frmLogBookTracker>(); });
}

namespace {

void showSub(QMdiArea* area, QMdiSubWindow* sub)
{
    sub->showNormal();
    area->setActiveSubWindow(sub);
    sub->raise();
}

} // namespace

void ShowInFront(QWidget* window)
{
    MDI* frame = MDI::existing();
    if (!frame || !window)
        return;
    for (QMdiSubWindow* sub : frame->area()->subWindowList())
        if (sub->widget() == window) {
            showSub(frame->area(), sub);
            return;
        }
}

void ShowInFront(const char* className)
{
    MDI* frame = MDI::existing();
    if (!frame)
        return;
    for (QMdiSubWindow* sub : frame->area()->subWindowList())
        if (sub->widget() && sub->widget()->inherits(className)) {
            showSub(frame->area(), sub);
            return;
        }
}

void OpenBookedTour(const QString& key)
{
    if (key.isEmpty())
        return;
    // "12:7" gives "12". Without a colon indexOf returns -1, and left then returns the whole key.
    const QString tourId = key.left(key.indexOf(QLatin1Char(':')));
    WaitCursor wait;
    if (PopupMenus::open(QStringLiteral("OpenTour"), tourId))
        ShowInFront("frmRentalEntry");
}

} // namespace Schedule
