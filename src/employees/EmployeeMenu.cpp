/*
 * Ties menu commands to the windows they open, and lets the tours code refresh an open task list
 * without knowing its window class.
 */
#include "employees/EmployeeMenu.h"
#include "employees/frmTaskEntry.h"
#include "employees/frmTaskNavigator.h"
#include "employees/frmTaskTypeEntry.h"
#include "employees/frmUserEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "tours/ToursMenu.h"

namespace Employees {

void ConnectEmployeeMenuCommands()
{
    MenuCommands::setTarget(QStringLiteral("Security"), [] { MDI::instance().load<frmUserEntry>(); });
    MenuCommands::setTarget(QStringLiteral("TaskNavigator"), [] { MDI::instance().load<frmTaskNavigator>(); });
    // Saving a tour rebuilds the task list while it is open.
    Tours::setTaskListReload([] {
        // Frame and list are looked up each time the hook runs, as either may be absent by then;
        // in that case there is nothing to reload.
        if (MDI* frame = MDI::existing())
            if (frmTaskNavigator* list = frame->child<frmTaskNavigator>())
                list->ReloadGrid();
    });
    MenuCommands::setTarget(QStringLiteral("TaskEntry"), [] { MDI::instance().load<frmTaskEntry>(); });
    MenuCommands::setTarget(QStringLiteral("TaskTypeEntry"), [] { MDI::instance().load<frmTaskTypeEntry>(); });
}

} // namespace Employees
