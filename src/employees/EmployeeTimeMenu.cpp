/*
 * Registers, by command name, what opens each of the four time and daily-log windows, and gives
 * the task list a way to open a time entry. The windows are loaded inside the lambdas, so nothing
 * opens while the commands are being connected.
 */
#include "employees/EmployeeTimeMenu.h"
#include "employees/frmEmployeeDailyLogEntry.h"
#include "employees/frmEmployeeDailyLogTracker.h"
#include "employees/frmEmployeeTimeEntry.h"
#include "employees/frmEmployeeTimeTracker.h"
#include "employees/frmTaskNavigator.h"
#include "schedule/NavigatorMenu.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"

namespace Employees {

void ConnectTimeCommands()
{
    MenuCommands::setTarget(QStringLiteral("EmployeeTimeTracker"), [] { MDI::instance().load<frmEmployeeTimeTracker>(); });
    MenuCommands::setTarget(QStringLiteral("EmployeeTimeEntry"), [] { MDI::instance().load<frmEmployeeTimeEntry>(); });
    MenuCommands::setTarget(QStringLiteral("EmployeeDailyLogTracker"), [] { MDI::instance().load<frmEmployeeDailyLogTracker>(); });
    MenuCommands::setTarget(QStringLiteral("DailyLogEntryEdit"), [] { MDI::instance().load<frmEmployeeDailyLogEntry>(); });
    // The task list's time-off reminders open their entry (the list has tested the permission).
    frmTaskNavigator::setTimeEntryOpener([](const QString& id) {
        // The window is loaded first because the entry is read into it; it is brought to the front
        // once that is done.
        frmEmployeeTimeEntry* entry = MDI::instance().load<frmEmployeeTimeEntry>();
        entry->LoadTime(id);
        Schedule::ShowInFront(entry);
    });
}

} // namespace Employees
