#pragma once
#include "core/RecordTypes.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// The maintenance navigator's reading: its criteria lists, the search over the tickets and the
// actions of one ticket. A user of type "Owner" sees only the units of the owners linked to him
// (and the shop purchase orders, unit 0, when he picks them).
namespace Maintenance {

// The user the lists and the search are scoped to.
struct Viewer {
    qint64 userId = 0;
    QString userType;   // "Owner" (exactly so written) limits to the user's owners
    bool isOwner() const { return userType == QLatin1String("Owner"); }
};

using Records::NamedId;

// The entry that ends every unit list: a ticket of the shop that belongs to no unit.
inline const QString ShopPurchaseOrder = QStringLiteral("Shop Purchase Order");

// The criteria lists in name order: the units (inactive ones too; an owner's only his) followed
// by "Shop Purchase Order" with ID 0, the categories, the active drivers and the owners (an
// owner's only his). Four statements.
struct NavigatorLists {
    QList<NamedId> units;
    QList<NamedId> categories;
    QList<NamedId> drivers;
    QList<NamedId> owners;

    static NavigatorLists load(Database& db, const Viewer& viewer);
};

// The criteria of a search; each one set narrows it.
struct TicketCriteria {
    std::optional<qint64> busId;        // 0: the shop purchase orders
    std::optional<qint64> driverId;     // the ticket's main driver
    std::optional<qint64> categoryId;
    QString status;                     // empty: any
    QString priority;                   // empty: any
    std::optional<qint64> ownerId;      // the unit's owner
    QString ticketNumber;               // as typed; counts only as a whole number
    std::optional<QDate> from, to;      // both days included; set together
    QString search;                     // found within the description as typed, case aside
};

// The ticket number a typed text names: a whole number, blanks around it allowed; nothing for
// any other text (which the search ignores).
std::optional<qint64> ticketNumber(const QString& typed);

// The tickets grid's columns, in order.
enum TicketColumn {
    TicketCol, DateCol, StatusCol, PriorityCol, BusIDCol, BusCol, CategoryCol, DriverIDCol, DriverCol,
    LocationCol, MilesCol, DescriptionCol, EnteredCol, EditedCol, TicketColumns
};
// The actions grid's columns, in order.
enum ActionColumn {
    ActionIDCol, ActionDateCol, RefNoCol, AmountCol, ActionDescriptionCol, BillableCol, BillToCol,
    BillAmountCol, QBSyncCol, VendorCol, ActionEnteredCol, ActionEditedCol, ActionColumns
};

QStringList ticketHeaders();
QStringList actionHeaders();

// A ticket as the search finds it; a value not stored is empty (invalid, nothing).
struct TicketRow {
    qint64 id = 0;
    QDate date;
    QString status;
    QString priority;
    std::optional<qint64> busId;      // 0: a shop purchase order
    QString bus;                      // "Shop Purchase Order" for unit 0
    QString category;
    std::optional<qint64> driverId;
    QString driver;
    QString location;
    std::optional<double> miles;
    QString description;
    QString enteredBy;
    QDateTime entered;
    QString editedBy;
    QDateTime edited;
};

// An action of a ticket; a value not stored is empty (invalid, nothing).
struct ActionRow {
    qint64 id = 0;
    QDate date;
    QString refNumber;
    std::optional<double> amount;
    QString description;
    QString billable;
    std::optional<double> billAmount;
    QString qbSync;
    QString vendor;
    QString enteredBy;
    QDateTime entered;
    QString editedBy;
    QDateTime edited;
};

// The tickets of the criteria, newest first. One statement.
QList<TicketRow> findTickets(Database& db, const TicketCriteria& criteria, const Viewer& viewer);

// The actions of one ticket by action date, then ID. One statement.
QList<ActionRow> ticketActions(Database& db, qint64 ticketId);

} // namespace Maintenance
