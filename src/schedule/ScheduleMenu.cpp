/*
 * Ties the schedule board's window to the main frame: a menu command loads it, and the reload goes
 * through a run-state flag first and then through the frame.
 */
#include "schedule/ScheduleMenu.h"
#include "schedule/frmScheduleNavigator.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "shell/MenuCommands.h"

namespace Schedule {

void ConnectMenuCommands()
{
    MenuCommands::setTarget(QStringLiteral("ScheduleNavigator"),
                            [] { MDI::instance().load<frmScheduleNavigator>(); });
}

frmScheduleNavigator* OpenBoard()
{
    MDI* frame = MDI::existing();
    // Without a frame there is no child to ask for.
    return frame ? frame->child<frmScheduleNavigator>() : nullptr;
}

void ReloadBoardIfOpen()
{
    if (!MainMod::run().ScheduleNavigatorOpen)
        return;
    if (frmScheduleNavigator* board = OpenBoard())
        board->Reload();
}

} // namespace Schedule
