#include "tours/ToursMenu.h"
#include "tours/frmRentalEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"

namespace Tours {

namespace {
std::function<void()>& scheduleReload()
{
    static std::function<void()> reload;
    return reload;
}
} // namespace

void ConnectMenuCommands()
{
    MenuCommands::setTarget(QStringLiteral("LeaseEntry"), [] { OpenTourWindow(); });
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

} // namespace Tours
