#pragma once
#include "core/RecordTypes.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Database;

// A unit's current odometer miles: its value of the fixed maintenance field 30 (one BusWrenchbay
// row per unit), shown on the unit window's maintenance tab and advanced by the maintenance
// tickets saved for the unit. Both functions take the unit's ID and the miles as the ticket
// window holds them (the hidden unit list's entry, the text of the miles box) and show nothing;
// the caller refuses with milesRefusal's message.
//
// A shop purchase order (unit "0") belongs to no unit and has no odometer: any miles pass and
// none are stored.
namespace Maintenance {

// Whether the miles may be recorded for the unit: blank miles always; otherwise only a number
// (read as the maintenance tab reads a "Number" value, so "1,500" is 1500) no lower than the
// unit's current miles. Equal miles pass. A unit without current miles takes any number; a blank
// value counts as 0. Current miles stored in a form that is not a number (typed on the maintenance
// tab while the field was not a "Number" field) cannot be compared: that is a DbError naming the
// stored text, and the caller's save writes nothing.
bool ValidateMiles(Database& db, const QString& busId, const QString& miles);

// The refusal the ticket window shows when ValidateMiles fails; nothing when the miles pass.
std::optional<Records::Refusal> milesRefusal(Database& db, const QString& busId, const QString& miles);

// Whether saving a ticket gives its unit a reading: a new ticket with miles, or a stored one
// whose unit or miles differ from what the ticket holds now (a ticket no longer there counts as
// new). A stored ticket saved again with its own unit and miles records nothing: its reading may be
// older than the unit's current miles by now. Blank miles are no reading.
bool ticketGivesReading(Database& db, qint64 ticketId, qint64 busId, const QString& miles);

// Makes the miles the unit's current miles, stored exactly as typed: adds the unit's row (who
// entered it and when) or writes the one it has, with who edited it and when. Blank miles are
// no reading and change nothing. The caller has checked them with ValidateMiles.
void SetCurrentMiles(Database& db, const QString& busId, const QString& miles, const QString& userName,
                     const QDateTime& now);

} // namespace Maintenance
