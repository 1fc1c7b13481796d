/*
 * Reads one maintenance ticket into a struct and writes it back with what depends on it. Loading
 * gathers the row and the names it points to in one query and copies the columns by position.
 * Saving turns the struct into column values, inserts or updates the ticket, may set the unit's
 * current miles, and hands a first action to saveAction, all inside one Transaction that takes
 * effect only at commit. saveTicket does not repeat the required-field test, so
 * checkTicketRequired belongs before it.
 */
#include "maintenance/WrenchbayTicket.h"
#include "maintenance/CurrentMiles.h"
#include "maintenance/WrenchbayAction.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

namespace {

// An ID column that may hold none: 0 is stored as NULL.
QVariant idOrNull(qint64 id)
{
    return id > 0 ? QVariant(id) : DbValue::null();
}

} // namespace

std::optional<WrenchbayTicket> WrenchbayTicket::load(Database& db, qint64 id)
{
    // The left joins keep the ticket when a record it points to is gone; an inner join would hide
    // the whole ticket. Driver is joined twice, the second time as AddDriver, because a ticket can
    // have two drivers. The values are read below by position, so a column added in the middle
    // shifts every index after it.
    const auto r = db.row(QStringLiteral(
        "SELECT WrenchbayTicket.ID, WrenchbayTicket.BusID, WrenchbayTicket.DriverID, WrenchbayTicket.AddDriverID, "
        "WrenchbayTicket.TourID, WrenchbayTicket.CategoryID, WrenchbayTicket.TicketDate, WrenchbayTicket.Miles, "
        "WrenchbayTicket.Location, WrenchbayTicket.Priority, WrenchbayTicket.Status, WrenchbayTicket.EmailMaintenance, "
        "WrenchbayTicket.AddNotifyEmail, WrenchbayTicket.AltReplyEmail, WrenchbayTicket.Description, "
        "WrenchbayTicket.EnteredBY, WrenchbayTicket.EnteredDate, WrenchbayTicket.EditedBY, WrenchbayTicket.EditedDate, "
        "Bus.Name AS BusName, Driver.Name AS DriverName, AddDriver.Name AS AddDriverName, "
        "Customer.Name AS CustomerName, Tour.ID AS FoundTourID, Tour.TourName, WrenchbayCategory.Name AS CategoryName "
        "FROM WrenchbayTicket "
        "LEFT JOIN Bus ON Bus.ID = WrenchbayTicket.BusID "
        "LEFT JOIN Driver ON Driver.ID = WrenchbayTicket.DriverID "
        "LEFT JOIN Driver AddDriver ON AddDriver.ID = WrenchbayTicket.AddDriverID "
        "LEFT JOIN Tour ON Tour.ID = WrenchbayTicket.TourID "
        "LEFT JOIN Customer ON Customer.ID = Tour.CustomerID "
        "LEFT JOIN WrenchbayCategory ON WrenchbayCategory.ID = WrenchbayTicket.CategoryID "
        "WHERE WrenchbayTicket.ID = ?"),
                          {id});
    if (!r)
        return std::nullopt;
    WrenchbayTicket t;
    t.ID = DbValue::toId(r->value(0));
    t.BusID = DbValue::toId(r->value(1));
    t.DriverID = DbValue::toId(r->value(2));
    t.AddDriverID = DbValue::toId(r->value(3));
    t.TourID = DbValue::toId(r->value(4));
    t.CategoryID = DbValue::toId(r->value(5));
    t.TicketDate = DbValue::toDate(r->value(6));
    // The miles as the number stored, written plainly ("15000", not "15000.0").
    t.Miles = r->value(7).isNull() ? QString() : Numbers::write(DbValue::toDouble(r->value(7)));
    t.Location = DbValue::toText(r->value(8));
    t.Priority = DbValue::toText(r->value(9));
    t.Status = DbValue::toText(r->value(10));
    t.EmailMaintenance = DbValue::toFlag(r->value(11));
    t.AddNotifyEmail = DbValue::toText(r->value(12));
    t.AltReplyEmail = DbValue::toText(r->value(13));
    t.Description = DbValue::toText(r->value(14));
    t.EnteredBY = DbValue::toText(r->value(15));
    t.EnteredDate = DbValue::toDateTime(r->value(16));
    t.EditedBY = DbValue::toText(r->value(17));
    t.EditedDate = DbValue::toDateTime(r->value(18));
    // Unit 0 takes its name from the constant and not from the join, so it needs no Bus row.
    t.BusName = t.BusID == 0 ? ShopPurchaseOrder : DbValue::toText(r->value(19));
    t.DriverName = DbValue::toText(r->value(20));
    t.AddDriverName = DbValue::toText(r->value(21));
    // Column 23 is Tour.ID as the join found it, null when no tour is set or the tour is gone.
    // Testing it leaves TourName empty then, where joining the parts would still give the " - ".
    if (!r->value(23).isNull())
        t.TourName = DbValue::toText(r->value(22)) + QStringLiteral(" - ") + DbValue::toText(r->value(24));
    t.CategoryName = DbValue::toText(r->value(25));
    return t;
}

namespace Maintenance {

Records::Refusal ticketPermissionRefusal()
{
    return {QStringLiteral("Invalid Permission"), QStringLiteral("You do not have permission to save this record.")};
}

Records::Refusal ticketRequiredRefusal()
{
    return {QStringLiteral("Required Fields"),
            QStringLiteral("You must select a bus, enter a valid number of miles, category, priority, status, and "
                           "description before saving.")};
}

Records::Refusal ticketGoneRefusal()
{
    return Records::goneRefusal(QStringLiteral("ticket"));
}

std::optional<Records::Refusal> checkTicketRequired(bool unitChosen, bool categoryChosen, const WrenchbayTicket& t)
{
    // The two flags are needed because BusID 0 is a valid choice, which the ID alone cannot tell
    // from no choice. The miles are not tested here; that is left to the caller.
    if (!unitChosen || !categoryChosen || t.Priority.isEmpty() || t.Status.isEmpty() || t.Description.isEmpty())
        return ticketRequiredRefusal();
    return std::nullopt;
}

std::optional<double> milesValue(const QString& miles)
{
    // Blanks alone count as empty, so they end as NULL in the table and not as 0 miles.
    if (miles.trimmed().isEmpty())
        return std::nullopt;
    return Numbers::readAmount(miles);
}

TicketSaveResult saveTicket(Database& db, const WrenchbayTicket& t, const std::optional<FirstAction>& action, const QString& userName,
            const QDateTime& now)
{
    TicketSaveResult result;
    // A return before the commit undoes everything written from here on, which the Gone case below
    // relies on.
    Transaction transaction(db);
    // Names and values pair up by position: the seventh column, Miles, takes the seventh value.
    // Change both lists together. The two Entered columns are left out so that an update does not
    // touch them.
    const QStringList columns{QStringLiteral("EditedDate"),     QStringLiteral("EditedBY"),
                              QStringLiteral("BusID"),          QStringLiteral("DriverID"),
                              QStringLiteral("AddDriverID"),    QStringLiteral("TicketDate"),
                              QStringLiteral("Miles"),          QStringLiteral("CategoryID"),
                              QStringLiteral("TourID"),         QStringLiteral("Location"),
                              QStringLiteral("Priority"),       QStringLiteral("Status"),
                              QStringLiteral("EmailMaintenance"), QStringLiteral("AddNotifyEmail"),
                              QStringLiteral("AltReplyEmail"),  QStringLiteral("Description")};
    const auto miles = milesValue(t.Miles);
    // Read before the ticket is written over: whether its unit or miles change.
    const bool givesReading = Maintenance::ticketGivesReading(db, t.ID, t.BusID, t.Miles);
    // BusID goes in without idOrNull, because 0 means a shop purchase order there and must not
    // turn into NULL.
    const QVariantList values{now,
                              DbValue::textValue(userName),
                              t.BusID,
                              idOrNull(t.DriverID),
                              idOrNull(t.AddDriverID),
                              DbValue::orNull(t.TicketDate),
                              miles ? QVariant(*miles) : DbValue::null(),
                              idOrNull(t.CategoryID),
                              idOrNull(t.TourID),
                              DbValue::textValue(t.Location),
                              DbValue::textValue(t.Priority),
                              DbValue::textValue(t.Status),
                              t.EmailMaintenance,
                              DbValue::textValue(t.AddNotifyEmail),
                              DbValue::textValue(t.AltReplyEmail),
                              DbValue::textValue(t.Description)};
    if (t.ID == 0) {
        // The entry stamp goes in front of both lists, so names and values still match. A new row
        // carries the same user and time as entered and as edited.
        result.ticketId = db.insert(QStringLiteral("WrenchbayTicket"),
                                    QStringList{QStringLiteral("EnteredDate"), QStringLiteral("EnteredBY")} + columns,
                                    QVariantList{now, DbValue::textValue(userName)} + values);
        result.ticket = Records::SaveResult::Added;
    } else {
        // No row updated means that the ticket no longer exists.
        if (db.updateById(QStringLiteral("WrenchbayTicket"), t.ID, columns, values) == 0) {
            result.ticket = Records::SaveResult::Gone;
            return result;   // rolled back: the miles stay as they were
        }
        result.ticketId = t.ID;
        result.ticket = Records::SaveResult::Changed;
    }
    // A reading lower than the unit's current miles as they stand now (set on the unit's tab
    // meanwhile) is kept on the ticket and never written over them.
    if (miles && givesReading && Maintenance::ValidateMiles(db, QString::number(t.BusID), t.Miles))
        Maintenance::SetCurrentMiles(db, QString::number(t.BusID), t.Miles, userName, now);
    if (action) {
        // The ID stays 0, so saveAction adds a row. This step has to follow the ticket's insert,
        // which supplies the ID of a new ticket. The action takes the ticket's date, and its
        // driver mail setting stays off.
        WrenchbayAction first;
        first.TicketID = result.ticketId;
        first.ActionDate = t.TicketDate;
        first.line = *action;
        result.actionId = saveAction(db, first, userName, now).id;
    }
    transaction.commit();
    return result;
}

} // namespace Maintenance
