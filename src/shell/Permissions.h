#pragma once
#include <QString>

namespace MainMod {

// Whether the logged-in user holds the permission of this name. A user of type "Admin"
// (exactly so written) holds every permission; any other user holds the permissions granted
// to him in UserPermission. Nothing is cached: a grant made during the run counts at once.
bool HasPermission(const QString& name);

// A command that either of two permissions opens (an edit and a view permission).
bool HasEitherPermission(const QString& first, const QString& second);

// The permission test of a window's command: a database failure is shown and answers false; a
// refusal shows its text (empty: "You do not have permission to view this record.") under
// "Invalid Permission" with the warning icon and answers false.
bool permitted(const QString& permission, const QString& refusalText = {});
bool permittedEither(const QString& first, const QString& second, const QString& refusalText = {});

} // namespace MainMod
