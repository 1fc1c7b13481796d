#include "shell/Permissions.h"
#include "shell/MainMod.h"
#include "shell/MenuCommands.h"

namespace MainMod {

bool HasPermission(const QString& name)
{
    const RunState& state = run();
    if (state.CurrentUserType == QLatin1String("Admin"))
        return true;
    if (state.CurrentUserID == 0)
        return false;
    const QVariant found = db().scalar(
        QStringLiteral("SELECT COUNT(*) FROM UserPermission JOIN Permission ON Permission.ID = UserPermission.PermissionID"
                       " WHERE UserPermission.UserID = ? AND Permission.Name = ?"),
        {state.CurrentUserID, name});
    return found.toLongLong() > 0;
}

bool HasEitherPermission(const QString& first, const QString& second)
{
    return HasPermission(first) || HasPermission(second);
}

bool permittedEither(const QString& first, const QString& second, const QString& refusalText)
{
    bool allowed = false;
    if (!guarded([&] { allowed = HasPermission(first) || (!second.isEmpty() && HasPermission(second)); }))
        return false;
    if (!allowed)
        ui().warn(MenuCommands::RefusalTitle,
                  refusalText.isEmpty() ? MenuCommands::refusalText(MenuCommands::Refusal::Record) : refusalText);
    return allowed;
}

bool permitted(const QString& permission, const QString& refusalText)
{
    return permittedEither(permission, QString(), refusalText);
}

} // namespace MainMod
