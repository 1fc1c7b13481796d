#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

// The preventive-maintenance run: a maintenance ticket for every service that has fallen due on
// an active unit, with the unit's values of that service moved on so that it falls due again only
// after another interval. Six services are watched: engine, rear-end and transmission service by
// odometer miles (due once the miles since the last service ticket reach the interval), and tag,
// IFTA sticker and DOT inspection by a due date (due on the day and after; the due date then
// moves on by one year).
//
// The unit values are the fixed maintenance fields (BusWrenchbay rows of fields 9 to 30), stored
// as text the way the unit window takes them ("1,500" is a number, "Mar 5, 2025" a date). A unit
// without current miles is never tested, the date services included.
namespace Maintenance {

enum class Service { Engine, Rearend, Transmission, Tag, IFTA, DOT };

// What the run knows of each service.
struct ServiceInfo {
    Service service;
    bool byMiles;
    // Miles services: the interval and the miles at the last ticket. Date services: the due date
    // (intervalField and lastMilesField are 0).
    int intervalField;
    int lastMilesField;
    int dueDateField;
    int lastDateField;     // today's date at the last ticket
    int lastTicketField;   // the last ticket's ID
    QString action;        // the grid's "Action" text
    QString description;   // the ticket's first line
    QString lastMilesLabel;   // miles services: the second line's label
};
const QList<ServiceInfo>& services();
const ServiceInfo& serviceInfo(Service service);

constexpr int CurrentMilesField = 30;

// One active unit's values as stored (empty text for a value the unit has no row of).
struct UnitValues {
    qint64 busId = 0;
    QString busName;
    QString currentMiles;
    QString lastMiles[3];   // engine, rear-end, transmission
    QString interval[3];
    QString dueDate[3];     // tag, IFTA sticker, DOT inspection
};

// Every active unit of every type, in name order, with its values: one statement.
QList<UnitValues> readUnits(Database& db);

// A service found due, with the values it moves on from.
struct Due {
    Service service;
    double currentMiles = 0;
    double lastMiles = 0;   // miles services
    QDate dueDate;          // date services
};

// A value that could not be read, so its service (or, for the current miles, the whole unit)
// was not tested.
struct Problem {
    qint64 busId = 0;
    QString busName;
    QString text;
};

// The services due on the unit on this day, in the run's order (engine, rear-end, transmission,
// tag, IFTA sticker, DOT inspection). Values that cannot be read are added to `problems`.
QList<Due> dueServices(const UnitValues& unit, const QDate& today, QList<Problem>* problems = nullptr);

// A ticket the run opened.
struct Opened {
    qint64 busId = 0;
    QString busName;
    Service service;
    qint64 ticketId = 0;
};

// Opens the ticket of one due service and moves the unit's three values of that service on, in
// one transaction: both or neither. Inside it the unit's values are read again (with the unit
// locked against a second run at the same moment): a service that is no longer due (another run
// opened it since the values were read) opens nothing and returns nothing. Throws DbError, with
// nothing written, when a statement fails.
std::optional<Opened> openDueTicket(Database& db, const UnitValues& unit, Service service, const QDate& today,
                                 const QDateTime& now, const QString& userName);

// The ticket's description for the service (the miles services name the last service's miles).
QString descriptionOf(Service service, double lastMiles);
// A date as the run stores it: month/day/year without leading zeros ("3/7/2024").
QString dateText(const QDate& date);

// What a whole run did.
struct PMRunResult {
    QList<Opened> opened;
    QList<Problem> problems;
};

// The whole run: reads the units, and for each unit in name order opens the ticket of each due
// service (openDueTicket) and calls `afterCommit` with it once it is stored. `result` grows as the
// run goes. A database failure ends the run with a DbError: the tickets opened before it stay,
// each with its values moved on, and the failed one is not written, so the next run opens it
// (once). A ticket whose COMMIT went unanswered is looked up once more: stored, it is opened as
// any other and the run goes on; not known yet, the run ends, and once a later command finds it
// stored after all, that command's message names it and `storedAfterAll` is called with it
// (inside that command's lookup: it may only mark or queue, and send nothing to the database).
void runPreventiveMaintenance(Database& db, const QDate& today, const QDateTime& now, const QString& userName, PMRunResult& result,
         const std::function<void(const Opened&)>& afterCommit = {},
         const std::function<void(const Opened&)>& storedAfterAll = {});

} // namespace Maintenance
