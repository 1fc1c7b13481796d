/*
 * Connects the tour window to the rest of the program through functions that can be set at
 * start-up. Menu and popup commands open the window; the schedule, task list and billing setters
 * store callbacks that the window later triggers. A callback that is still empty is skipped, and
 * setting one again replaces the earlier one.
 */
#include "tours/ToursMenu.h"
#include "tours/frmRentalEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/PopupMenus.h"
#include <QHash>

namespace Tours {

namespace {
// A local static is built at first use, so a setter works however early it is called.
std::function<void()>& scheduleReload()
{
    static std::function<void()> reload;
    return reload;
}
std::function<void()>& taskListReload()
{
    static std::function<void()> reload;
    return reload;
}
} // namespace

void ConnectMenuCommands()
{
    MenuCommands::setTarget(QStringLiteral("LeaseEntry"), [] { OpenTourWindow(); });
    PopupMenus::setTarget(QStringLiteral("OpenTour"), [](const QString& id) {
        // FillForm replaces whatever tour the window showed. An ID text that is not a number reads
        // as 0, which only empties the tour.
        frmRentalEntry* window = OpenTourWindow();
        MDI::bringForward(window);
        window->FillForm(id.trimmed().toLongLong());
    });
}

namespace {
QHash<QString, TourCommand>& commands()
{
    static QHash<QString, TourCommand> all;
    return all;
}
} // namespace

void setTourCommand(const QString& name, TourCommand command)
{
    commands().insert(name, std::move(command));
}

TourCommand tourCommand(const QString& name)
{
    // An unknown name gives an empty function, which callers must test before calling.
    return commands().value(name);
}

void setTaskListReload(std::function<void()> reload)
{
    taskListReload() = std::move(reload);
}

void ReloadTaskList()
{
    if (taskListReload())
        taskListReload()();
}

frmRentalEntry* OpenTourWindow()
{
    return MDI::instance().load<frmRentalEntry>();
}

void setScheduleReload(std::function<void()> reload)
{
    scheduleReload() = std::move(reload);
}

void ReloadSchedule()
{
    if (scheduleReload())
        scheduleReload()();
}

namespace {
WindowHook& billingRefresh()
{
    static WindowHook hook;
    return hook;
}
WindowHook& pricingLock()
{
    static WindowHook hook;
    return hook;
}
} // namespace

void setBillingRefresh(WindowHook hook)
{
    billingRefresh() = std::move(hook);
}

void setPricingLock(WindowHook hook)
{
    pricingLock() = std::move(hook);
}

void RefreshBilling(frmRentalEntry& window)
{
    if (billingRefresh())
        billingRefresh()(window);
}

void ApplyPricingLock(frmRentalEntry& window)
{
    if (pricingLock())
        pricingLock()(window);
}

} // namespace Tours
