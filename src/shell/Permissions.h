#pragma once
#include <QString>

namespace MainMod {

// Whether the logged-in user holds the permission of this name. A user of type "Admin"
// (exactly so written) holds every permission; any other user holds the permissions granted
// to him in UserPermission. Nothing is cached: a grant made during the run counts at once.
bool HasPermission(const QString& name);

// A command that either of two permissions opens (an edit and a view permission).
bool HasEitherPermission(const QString& first, const QString& second);

// The permission test of a window's command. A database failure is shown and answers false.
// A refusal shows a warning under the title "Invalid Permission" with the given text (empty:
// "You do not have permission to view this record.") and answers false.
//
//     if (!MainMod::permitted(QStringLiteral("Route Entry/Edit"),
//                             QStringLiteral("You do not have permission to save this record.")))
//         return;
bool permitted(const QString& permission, const QString& refusalText = {});
// The same, where either of two permissions grants the command.
bool permittedEither(const QString& first, const QString& second, const QString& refusalText = {});
// The same test where a refusal shows nothing (a control left disabled, a double-click ignored);
// a database failure is still shown and answers false.
bool permittedSilently(const QString& permission);

} // namespace MainMod
