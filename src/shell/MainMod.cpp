#include "shell/MainMod.h"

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

} // namespace MainMod
