#pragma once
#include <QString>

namespace MainMod {

// Whether the logged-in user holds the permission of this name. A user of type "Admin"
// (exactly so written) holds every permission; any other user holds the permissions granted
// to him in UserPermission. Nothing is cached: a grant made during the run counts at once.
bool HasPermission(const QString& name);

// A command that either of two permissions opens (an edit and a view permission).
bool HasEitherPermission(const QString& first, const QString& second);

// The permission test of a window: true when the user holds the permission; otherwise the
// refusal (the record refusal when no text is given) under "Invalid Permission" and false.
// A database failure is shown and answers false.
bool permitted(const QString& permission, const QString& refusalText = {});
bool permittedEither(const QString& first, const QString& second, const QString& refusalText = {});

} // namespace MainMod
