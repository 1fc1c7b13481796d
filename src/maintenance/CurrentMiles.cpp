/*
 * Checks miles typed on a ticket against the unit's stored odometer value and writes the new
 * value. Checking and writing both find the unit through unitOf, so an ID text that names no unit
 * has nothing to compare with and stores nothing. The stored value is text and is parsed for the
 * comparison. ticketGivesReading compares the form with the ticket's stored row, so it has to run
 * before the save overwrites that row.
 */
#include "maintenance/CurrentMiles.h"
#include "maintenance/BusWrenchbayField.h"
#include "core/Database.h"
#include "core/DbError.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <optional>

namespace Maintenance {

namespace {

// The unit an ID text names; 0 for a shop purchase order and for a text that names no unit.
qint64 unitOf(const QString& busId)
{
    bool ok = false;
    const qint64 id = busId.trimmed().toLongLong(&ok);
    // "12a" fails the conversion and "-3" is not above 0; both give 0, the value the callers test
    // for.
    return ok && id > 0 ? id : 0;
}

} // namespace

bool ValidateMiles(Database& db, const QString& busId, const QString& miles)
{
    if (miles.trimmed().isEmpty())
        return true;
    const auto reading = Numbers::readAmount(miles);
    // Tested before the unit, so text that is not a number fails even for unit "0".
    if (!reading)
        return false;
    const qint64 unit = unitOf(busId);
    if (unit == 0)
        return true;
    const auto row = db.row(QStringLiteral("SELECT FieldValue FROM BusWrenchbay WHERE BusID = ? AND BusWrenchbayFieldID = ?"),
                            {unit, BusWrenchbayField::CurrentMilesFieldID});
    if (!row)
        return true;
    const QString stored = DbValue::toText(row->value(0));
    // A blank value is no reading yet and counts as 0.
    const auto current = stored.trimmed().isEmpty() ? std::optional<double>(0) : Numbers::readAmount(stored);
    if (!current)
        throw DbError(QStringLiteral("The current miles of this unit (\"%1\") are not a number. Correct them on the "
                                     "unit's Wrenchbay tab before saving.")
                          .arg(stored));
    // With "1500" stored, "1,500" passes and "1,499" fails.
    return *reading >= *current;
}

std::optional<Records::Refusal> milesRefusal(Database& db, const QString& busId, const QString& miles)
{
    // A DbError from ValidateMiles passes through, so a caller has to expect it besides a refusal.
    if (ValidateMiles(db, busId, miles))
        return std::nullopt;
    return Records::Refusal{QStringLiteral("Invalid Miles"),
                            QStringLiteral("Invalid Mileage. Mileage must be blank or greater than current miles.")};
}

bool ticketGivesReading(Database& db, qint64 ticketId, qint64 busId, const QString& miles)
{
    if (miles.trimmed().isEmpty())
        return false;
    if (ticketId == 0)
        return true;
    const auto row = db.row(QStringLiteral("SELECT BusID, Miles FROM WrenchbayTicket WHERE ID = ?"), {ticketId});
    if (!row)
        return true;
    const auto reading = Numbers::readAmount(miles);
    // Both sides are rounded to 4 decimals, so 1500.00004 and 1500 count as the same miles. A
    // stored NULL or a text that is not a number counts as different.
    const bool sameMiles = !row->isNull(1) && reading && Numbers::roundHalfEven(row->value(1).toDouble(), 4)
                                                             == Numbers::roundHalfEven(*reading, 4);
    return DbValue::toId(row->value(0)) != busId || !sameMiles;
}

// Where the unit already has the row, EnteredDate and EnteredBy stay as they were, because the
// update part leaves them out. The conflict clause needs a unique key over BusID and
// BusWrenchbayFieldID.
void SetCurrentMiles(Database& db, const QString& busId, const QString& miles, const QString& userName,
                     const QDateTime& now)
{
    const qint64 unit = unitOf(busId);
    if (unit == 0 || miles.trimmed().isEmpty())
        return;
    // One statement: two tickets of a unit saved at once cannot add the unit's row twice.
    db.execute(QStringLiteral(
                   "INSERT INTO BusWrenchbay (BusID, BusWrenchbayFieldID, FieldValue, EnteredDate, EnteredBy, "
                   "EditedDate, EditedBy) VALUES (?, ?, ?, ?, ?, ?, ?) "
                   "ON CONFLICT (BusID, BusWrenchbayFieldID) DO UPDATE SET FieldValue = excluded.FieldValue, "
                   "EditedDate = excluded.EditedDate, EditedBy = excluded.EditedBy"),
               {unit, BusWrenchbayField::CurrentMilesFieldID, DbValue::textValue(miles), now,
                DbValue::textValue(userName), now, DbValue::textValue(userName)});
}

} // namespace Maintenance
