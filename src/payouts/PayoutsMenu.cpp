/*
 * Ties three menu command names to the payout windows; loading sits inside the lambdas, so a
 * window is asked for when its command runs, not when these connections are made.
 */
#include "payouts/PayoutsMenu.h"
#include "payouts/frmCommissionTracker.h"
#include "payouts/frmCommissionTracker2.h"
#include "payouts/frmCreateOwnerChecks.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"

namespace Payouts {

void ConnectMenuCommands()
{
    MenuCommands::setTarget(QStringLiteral("CreateOwnerChecks"), [] { MDI::instance().load<frmCreateOwnerChecks>(); });
    MenuCommands::setTarget(QStringLiteral("CommTracker"), [] { MDI::instance().load<frmCommissionTracker>(); });
    MenuCommands::setTarget(QStringLiteral("CommissionViewer"), [] { MDI::instance().load<frmCommissionTracker2>(); });
}

} // namespace Payouts
