/*
 * Registers a handler that has the main frame load the search window when its command runs.
 */
#include "schedule/SearchMenu.h"
#include "schedule/frmCustomerNavigator.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"

namespace Schedule {

void ConnectSearchCommands()
{
    MenuCommands::setTarget(QStringLiteral("ContactNavigator"),
                            [] { MDI::instance().load<frmCustomerNavigator>(); });
}

} // namespace Schedule
