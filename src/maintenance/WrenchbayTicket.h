#pragma once
#include "core/RecordTypes.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

// A maintenance ticket (table WrenchbayTicket): a problem reported on one unit, or a shop
// purchase order (unit 0), with its date, miles, location, category, priority, status, drivers,
// tour and mail options. The ticket window saves it, with the unit's current miles and, when the
// user wrote one, the ticket's first action, all in one transaction.
struct WrenchbayTicket
{
    qint64 ID = 0;            // 0 for a ticket not saved yet
    qint64 BusID = 0;         // 0: "Shop Purchase Order"
    qint64 DriverID = 0;      // 0: none (stored as NULL)
    qint64 AddDriverID = 0;   // 0: none (stored as NULL)
    qint64 TourID = 0;        // 0: none (stored as NULL)
    qint64 CategoryID = 0;    // 0: none (preventive-maintenance tickets until a user saves them)
    QDate TicketDate;
    QString Miles;            // as typed; empty: not given (stored as NULL)
    QString Location;
    QString Priority;
    QString Status;
    bool EmailMaintenance = false;
    QString AddNotifyEmail;
    QString AltReplyEmail;
    QString Description;
    QString EnteredBY;
    QDateTime EnteredDate;
    QString EditedBY;
    QDateTime EditedDate;

    // The names of the records the ticket points to, read with it, so that the window can show a
    // driver who has since become inactive (or a unit outside an owner's units) instead of
    // dropping it at the next save. Empty when the record is gone.
    QString BusName;
    QString DriverName;
    QString AddDriverName;
    QString TourName;   // "Customer - Tour", as the tour lists show it
    QString CategoryName;

    static constexpr int MaxLocationLength = 200;
    static constexpr int MaxEmailLength = 500;
    static constexpr int MaxDescriptionLength = 5000;
    // The name of unit 0 in the unit lists.
    static inline const QString ShopPurchaseOrder = QStringLiteral("Shop Purchase Order");
    static QStringList priorities() { return {QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")}; }

    // The ticket with its names; nothing when no ticket has the ID. One statement.
    static std::optional<WrenchbayTicket> load(Database& db, qint64 id);
};

// The ticket's first action (table WrenchbayAction), written from the ticket window's Action box
// and its accounting frame together with the ticket. IDs of 0 are "none".
struct FirstAction
{
    QString Description;
    qint64 QBSync = 0;
    qint64 VendorID = 0;
    qint64 AccountID = 0;
    QString RefNumber;
    double Amount = 0;
    QString Billable;
    qint64 BillToID = 0;
    double BillableAmount = 0;

    static constexpr int MaxRefNumberLength = 10;
};

namespace Maintenance {

// The refusals of the ticket window's Save, each shown before anything is written.
Records::Refusal ticketPermissionRefusal();
Records::Refusal ticketRequiredRefusal();
Records::Refusal ticketGoneRefusal();

// Unit, category, priority, status and problem must be given (a problem of blanks is given).
// `unitChosen` and `categoryChosen` say whether the lists show a choice; unit 0 is a choice.
std::optional<Records::Refusal> checkTicketRequired(bool unitChosen, bool categoryChosen, const WrenchbayTicket& t);

// The miles of the box as the ticket stores them; nothing when empty. The caller has checked
// them with Maintenance::ValidateMiles.
std::optional<double> milesValue(const QString& miles);

// What Save wrote.
struct TicketSaveResult {
    Records::SaveResult ticket = Records::SaveResult::Added;
    qint64 ticketId = 0;
    qint64 actionId = 0;   // 0 when no action was written
};

// Writes the ticket (a new row for ID 0, with who entered it; otherwise the row of ID), the
// unit's current miles when miles are given, and the first action when one is given, in one
// transaction: all or nothing. A ticket row that another user deleted is Gone, and nothing is
// written. Every statement is bound; the audit columns take the user and the time given.
TicketSaveResult saveTicket(Database& db, const WrenchbayTicket& ticket, const std::optional<FirstAction>& action,
            const QString& userName, const QDateTime& now);

} // namespace Maintenance
