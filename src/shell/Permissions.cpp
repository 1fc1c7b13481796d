/*
 * Answers whether the current user holds a named permission by counting his grants in the
 * database, after a look at his type and ID. The two Has functions handle no database error
 * themselves; the permitted functions send them through one shared test that does, and that shows
 * the refusal.
 */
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
    // The second name is queried only when the first is not granted, so a refusal costs a
    // non-Admin user two statements.
    return HasPermission(first) || HasPermission(second);
}

namespace {

// The test, with its refusal shown: a database failure has been shown and answers false.
bool test(const std::function<bool()>& holds, const QString& refusalText, bool quiet)
{
    bool held = false;
    // Leaving here keeps a database failure from also being reported as a missing permission.
    if (!guarded([&] { held = holds(); }))
        return false;
    // An empty text, the default of permitted, falls back to the wording for a record.
    if (!held && !quiet)
        ui().warn(MenuCommands::RefusalTitle, refusalText.isEmpty()
                                                  ? MenuCommands::refusalText(MenuCommands::Refusal::Record)
                                                  : refusalText);
    return held;
}

} // namespace

bool permitted(const QString& permission, const QString& refusalText)
{
    return test([&] { return HasPermission(permission); }, refusalText, false);
}

bool permittedEither(const QString& first, const QString& second, const QString& refusalText)
{
    return test([&] { return HasEitherPermission(first, second); }, refusalText, false);
}

bool permittedSilently(const QString& permission)
{
    return test([&] { return HasPermission(permission); }, {}, true);
}

} // namespace MainMod
