#include "employees/EmployeeMenu.h"
#include "employees/frmUserEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"

namespace Employees {

void ConnectEmployeeMenuCommands()
{
    MenuCommands::setTarget(QStringLiteral("Security"), [] { MDI::instance().load<frmUserEntry>(); });
}

} // namespace Employees
