#include "shell/MainMod.h"

#include <QCoreApplication>

namespace MainMod {

namespace {
RunState* state = nullptr;
}

RunState& run()
{
    if (!state)
        state = new RunState;
    return *state;
}

void resetRun()
{
    if (!state)
        return;
    // The windows first, while the connection they may still use is there.
    state->frame.reset();
    delete state;
    state = nullptr;
}

bool guarded(const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const DbError& error) {
        ui().databaseError(error);
        return false;
    }
}

void LogEmployeeIn()
{
    db().EmployeeLogin(run().CurrentUserID, clock().now());
}

void LogEmployeeOff()
{
    db().EmployeeLogoff(run().CurrentUserID, clock().now());
}

void ExitApplication()
{
    RunState& state = run();
    if (state.DbConnection && state.DbConnection->handle().isOpen()) {
        // The log-off is recorded when it can be; a failure must not keep the program running.
        guarded([] { LogEmployeeOff(); });
        state.DbConnection->close();
    }
    if (state.endProgram)
        state.endProgram();
    else
        QCoreApplication::exit(0);
}

} // namespace MainMod
