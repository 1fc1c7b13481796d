#include "fleet/FleetMenu.h"
#include "fleet/frmBusEntry.h"
#include "fleet/frmDriverEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/PopupMenus.h"

namespace Fleet {

void ConnectMenuCommands()
{
    MenuCommands::setTarget(QStringLiteral("BusEntry"), [] { MDI::instance().load<frmBusEntry>(); });
    PopupMenus::setTarget(QStringLiteral("OpenBus"), [](const QString& id) { OpenBus(id); });
    MenuCommands::setTarget(QStringLiteral("DriverEntry"), [] { MDI::instance().load<frmDriverEntry>(); });
    PopupMenus::setTarget(QStringLiteral("OpenDriver"), [](const QString& id) { OpenDriver(id); });
}

frmBusEntry* OpenBus(const QString& id)
{
    frmBusEntry* window = MDI::instance().load<frmBusEntry>();
    window->SelectBus(id);
    return window;
}

frmDriverEntry* OpenDriver(const QString& id)
{
    frmDriverEntry* window = MDI::instance().load<frmDriverEntry>();
    window->SelectDriver(id);
    return window;
}

} // namespace Fleet
