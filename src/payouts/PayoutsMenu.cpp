#include "payouts/PayoutsMenu.h"
#include "payouts/frmCreateOwnerChecks.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"

namespace Payouts {

void ConnectMenuCommands()
{
    MenuCommands::setTarget(QStringLiteral("CreateOwnerChecks"), [] { MDI::instance().load<frmCreateOwnerChecks>(); });
}

} // namespace Payouts
