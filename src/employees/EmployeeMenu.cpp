#include "employees/EmployeeMenu.h"
#include "employees/frmTaskEntry.h"
#include "employees/frmTaskTypeEntry.h"
#include "employees/frmUserEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"

namespace Employees {

void ConnectEmployeeMenuCommands()
{
    MenuCommands::setTarget(QStringLiteral("Security"), [] { MDI::instance().load<frmUserEntry>(); });
    MenuCommands::setTarget(QStringLiteral("TaskEntry"), [] { MDI::instance().load<frmTaskEntry>(); });
    MenuCommands::setTarget(QStringLiteral("TaskTypeEntry"), [] { MDI::instance().load<frmTaskTypeEntry>(); });
}

} // namespace Employees
