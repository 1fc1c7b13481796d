#include "fleet/FleetMenu.h"
#include "fleet/frmBusEntry.h"
#include "fleet/frmIFTA.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/PopupMenus.h"

namespace Fleet {

void ConnectMenuCommands()
{
    MenuCommands::setTarget(QStringLiteral("BusEntry"), [] { MDI::instance().load<frmBusEntry>(); });
    MenuCommands::setTarget(QStringLiteral("mnuIFTA"), [] { MDI::instance().load<frmIFTA>(); });
    PopupMenus::setTarget(QStringLiteral("OpenBus"), [](const QString& id) { OpenBus(id); });
}

frmBusEntry* OpenBus(const QString& id)
{
    frmBusEntry* window = MDI::instance().load<frmBusEntry>();
    window->SelectBus(id);
    return window;
}

} // namespace Fleet
