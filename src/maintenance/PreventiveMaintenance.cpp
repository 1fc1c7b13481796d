/*
 * Finds the active units that are due for a service, by miles or by date, and opens a maintenance
 * ticket for each service due. A run reads the units in one query and decides from those values
 * which services are due. For each of them openDueTicket then decides again from values read under
 * a lock, and writes the ticket and the unit's new values in one transaction. The table in
 * services() ties a service to its field numbers, and the other functions rely on its order.
 */
#include "maintenance/PreventiveMaintenance.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"
#include "fleet/BusMaintenance.h"

#include <QSqlRecord>
#include <memory>

namespace Maintenance {

namespace {

// Each unit's writes of the run wait for one another, so two runs at once cannot both open
// the same service.
qint64 unitLock(qint64 busId)
{
    // The constant fills the upper 32 bits and the unit's ID the lower 32, so unit 7 gives
    // 0x5157504D00000007. IDs that differ only above their low 32 bits would share a lock and
    // merely wait for one another.
    return (qint64(0x5157504D) << 32) | (busId & 0xFFFFFFFFLL);
}

// What a service is called in the messages about its values.
QString noun(Service service)
{
    switch (service) {
    case Service::Engine: return QStringLiteral("engine service");
    case Service::Rearend: return QStringLiteral("rear-end service");
    case Service::Transmission: return QStringLiteral("transmission service");
    case Service::Tag: return QStringLiteral("tag");
    case Service::IFTA: return QStringLiteral("IFTA sticker");
    case Service::DOT: return QStringLiteral("DOT inspection");
    }
    return {};
}

// A stored miles value: an empty one (or none) is 0.
std::optional<double> miles(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    // Text that is not a number gives an empty optional, which dueServices keeps apart from 0 so
    // that it can report a problem.
    return Numbers::readAmount(text);
}

// The fields of the unit's values, in the order of UnitValues.
QList<int> valueFields()
{
    QList<int> fields{CurrentMilesField};
    // Gives 10 numbers in all: the current miles, two for each of the three services by miles and
    // one for each of the three by date. The last-date and last-ticket fields are left out, as
    // they play no part in what is due.
    for (const ServiceInfo& s : services())
        fields << (s.byMiles ? QList<int>{s.lastMilesField, s.intervalField} : QList<int>{s.dueDateField});
    return fields;
}

// Puts one stored value into its place; other fields are left alone.
void place(UnitValues& unit, int field, const QString& value)
{
    if (field == CurrentMilesField) {
        unit.currentMiles = value;
        return;
    }
    // Services 0 to 2 go by miles and use their index as it is; 3 to 5 go by date, so DOT at 5
    // lands in dueDate[2].
    for (int i = 0; i < 6; ++i) {
        const ServiceInfo& s = services().at(i);
        if (s.byMiles && field == s.lastMilesField)
            unit.lastMiles[i] = value;
        else if (s.byMiles && field == s.intervalField)
            unit.interval[i] = value;
        else if (!s.byMiles && field == s.dueDateField)
            unit.dueDate[i - 3] = value;
    }
}

QString placeholders(qsizetype n)
{
    // For 3 this gives "?, ?, ?", so the field numbers are bound as arguments and not written into
    // the SQL. An empty list would give "IN ()"; both callers pass at least two fields.
    QStringList marks(n, QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

} // namespace

// The order is a rule: serviceInfo uses the enum value as the index, and place and dueServices
// take the first three entries as services by miles and the last three as services by date. Adding
// or moving a service means changing those loops and the arrays of UnitValues too. A 0 marks a
// field that the kind of service does not use.
const QList<ServiceInfo>& services()
{
    static const QList<ServiceInfo> list{
        {Service::Engine, true, 9, 12, 0, 15, 18, QStringLiteral("Engine Service"),
         QStringLiteral("Engine Service scheduled by Wrenchbay PM"), QStringLiteral("Last Engine Service Miles: ")},
        {Service::Rearend, true, 10, 13, 0, 16, 19, QStringLiteral("RearEnd Service"),
         QStringLiteral("Rearend Service scheduled by Wrenchbay PM"), QStringLiteral("Last Rearend Service Miles: ")},
        {Service::Transmission, true, 11, 14, 0, 17, 20, QStringLiteral("Transmission Service"),
         QStringLiteral("Transmission Service scheduled by Wrenchbay PM"),
         QStringLiteral("Last Transmission Service Miles: ")},
        {Service::Tag, false, 0, 0, 21, 25, 24, QStringLiteral("Tag Service"),
         QStringLiteral("Tag service scheduled by Wrenchbay PM"), QString()},
        {Service::IFTA, false, 0, 0, 22, 27, 26, QStringLiteral("IFTA Sticker Service"),
         QStringLiteral("IFTA Sticker service scheduled by Wrenchbay PM"), QString()},
        {Service::DOT, false, 0, 0, 23, 29, 28, QStringLiteral("DOT Inspection Service"),
         QStringLiteral("DOT Inspection service scheduled by Wrenchbay PM"), QString()},
    };
    return list;
}

const ServiceInfo& serviceInfo(Service service)
{
    return services().at(int(service));
}

// The field filter has to stay in the join condition; in the WHERE clause it would drop the units
// that have none of these values.
QList<UnitValues> readUnits(Database& db)
{
    const QList<int> fields = valueFields();
    QVariantList args;
    for (int f : fields)
        args << f;
    // One row per unit and stored value (a unit without any value has one row with none); a unit
    // holds one row per field at most.
    const QList<QSqlRecord> rows = db.rows(
        QStringLiteral("SELECT Bus.ID, Bus.Name, WB.BusWrenchbayFieldID, WB.FieldValue FROM Bus "
                       "LEFT JOIN BusWrenchbay WB ON WB.BusID = Bus.ID AND WB.BusWrenchbayFieldID IN (%1) "
                       "WHERE Bus.Inactive = 0 ORDER BY Bus.Name, Bus.ID")
            .arg(placeholders(fields.size())),
        args);
    QList<UnitValues> units;
    // Grouping relies on the sort: the rows of a unit stand together, so comparing with the last
    // unit appended is enough. Bus.ID in the ORDER BY keeps two units of the same name from
    // mixing.
    for (const QSqlRecord& r : rows) {
        const qint64 busId = DbValue::toId(r.value(0));
        if (units.isEmpty() || units.back().busId != busId) {
            units.append(UnitValues{});
            units.back().busId = busId;
            units.back().busName = DbValue::toText(r.value(1));
        }
        // NULL marks the single row of a unit without values; its texts stay empty and count as 0
        // miles or no due date.
        if (!r.value(2).isNull())
            place(units.back(), int(DbValue::toId(r.value(2))), DbValue::toText(r.value(3)));
    }
    return units;
}

// Works on the passed values without the database, so openDueTicket can use it for its second
// decision. problems may be null, and unreadable values are then skipped without a report.
QList<Due> dueServices(const UnitValues& unit, const QDate& today, QList<Problem>* problems)
{
    auto problem = [&](const QString& text) {
        if (problems)
            problems->append({unit.busId, unit.busName, text});
    };
    QList<Due> due;
    const std::optional<double> current = miles(unit.currentMiles);
    if (!current) {
        problem(QStringLiteral("The current miles \"%1\" are not a number.").arg(unit.currentMiles));
        return due;
    }
    // Blank current miles count as 0, so such a unit gets no service at all, not even one that
    // goes by date.
    if (!(*current > 0))
        return due;
    for (int i = 0; i < 3; ++i) {
        const Service service = services().at(i).service;
        const std::optional<double> interval = miles(unit.interval[i]);
        const std::optional<double> last = miles(unit.lastMiles[i]);
        // An unreadable value skips this service and leaves the others to be tested. When both
        // texts are unreadable, only the interval is reported.
        if (!interval) {
            problem(QStringLiteral("The %1 interval \"%2\" is not a number.").arg(noun(service), unit.interval[i]));
            continue;
        }
        if (!last) {
            problem(QStringLiteral("The miles of the last %1 \"%2\" are not a number.").arg(noun(service), unit.lastMiles[i]));
            continue;
        }
        // An interval of 0 or blank turns the service off. With an interval of 10000 and the last
        // service at 50000, it is due from 60000 on. Blank last miles count as 0, so the service
        // is then due once the current miles reach the interval.
        if (*interval > 0 && *current - *last >= *interval)
            due.append({service, *current, *last, {}});
    }
    for (int i = 0; i < 3; ++i) {
        const Service service = services().at(3 + i).service;
        const QString& text = unit.dueDate[i];
        if (text.trimmed().isEmpty())
            continue;
        const std::optional<QDate> date = BusMaintenance::dateValue(text);
        if (!date) {
            problem(QStringLiteral("The %1 due date \"%2\" is not a date.").arg(noun(service), text));
            continue;
        }
        // Due on the day itself as well as after it. The 0 for the last miles is not used, since
        // descriptionOf adds miles only for a service by miles.
        if (*date <= today)
            due.append({service, *current, 0, *date});
    }
    return due;
}

QString descriptionOf(Service service, double lastMiles)
{
    const ServiceInfo& s = serviceInfo(service);
    if (!s.byMiles)
        return s.description;
    // These are the miles of the previous service. openDueTicket replaces them in the unit's
    // values, so the ticket's text is where they are kept.
    return s.description + QStringLiteral("\r\n") + s.lastMilesLabel + Numbers::write(lastMiles);
}

QString dateText(const QDate& date)
{
    // Month first, without leading zeros: the third of May 2031 gives "5/3/2031". A later run
    // reads the due date back through BusMaintenance::dateValue, so the form has to stay one it
    // accepts.
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
}

// Opens at most one ticket, and gives an empty optional when the service is no longer due. Only
// the ID and name of the passed unit are used, because its values may be out of date by now.
std::optional<Opened> openDueTicket(Database& db, const UnitValues& unit, Service service, const QDate& today,
                                 const QDateTime& now, const QString& userName)
{
    const ServiceInfo& s = serviceInfo(service);
    Transaction tx(db);
    // Taken before the values are read: a second run waits here and then sees what the first one
    // wrote. Reading first would let both find the service due.
    db.lockForTransaction(unitLock(unit.busId));

    // The service's values as they stand now: another run may have moved them on since the
    // units were read.
    UnitValues fresh;
    fresh.busId = unit.busId;
    fresh.busName = unit.busName;
    // The current miles are needed for a service by date too: dueServices finds nothing due
    // without them, and the ticket stores them.
    const QVariantList fields = s.byMiles ? QVariantList{CurrentMilesField, s.intervalField, s.lastMilesField}
                                          : QVariantList{CurrentMilesField, s.dueDateField};
    const QList<QSqlRecord> stored = db.rows(
        QStringLiteral("SELECT BusWrenchbayFieldID, FieldValue FROM BusWrenchbay WHERE BusID = ? "
                       "AND BusWrenchbayFieldID IN (%1)").arg(placeholders(fields.size())),
        QVariantList{unit.busId} + fields);
    for (const QSqlRecord& r : stored)
        place(fresh, int(DbValue::toId(r.value(0))), DbValue::toText(r.value(1)));
    std::optional<Due> due;
    // The other services' values are blank in fresh, so they cannot come out as due. A value that
    // has become unreadable since the first read ends as not due, without a problem entry.
    for (const Due& d : dueServices(fresh, today))
        if (d.service == service)
            due = d;
    if (!due)
        return std::nullopt;   // rolled back: nothing was written

    const QVariant user = DbValue::textValue(userName);
    Opened opened{unit.busId, unit.busName, service, 0};
    opened.ticketId = db.insert(
        QStringLiteral("WrenchbayTicket"),
        {QStringLiteral("BusID"), QStringLiteral("TicketDate"), QStringLiteral("Miles"), QStringLiteral("Location"),
         QStringLiteral("Priority"), QStringLiteral("Status"), QStringLiteral("EmailMaintenance"),
         QStringLiteral("AddNotifyEmail"), QStringLiteral("AltReplyEmail"), QStringLiteral("Description"),
         QStringLiteral("EnteredDate"), QStringLiteral("EnteredBY"), QStringLiteral("EditedDate"),
         QStringLiteral("EditedBY")},
        {unit.busId, today, due->currentMiles, DbValue::textValue(QStringLiteral("Wrenchbay PM")),
         DbValue::textValue(QStringLiteral("Medium")), DbValue::textValue(QStringLiteral("Open")), true,
         DbValue::textValue(QString()), DbValue::textValue(QString()),
         DbValue::textValue(descriptionOf(service, due->lastMiles)), now, user, now, user});

    // The service's three values: where it stands now (miles, or the due date a year on), the
    // day and the ticket. A row is added where the unit has none, with who entered it.
    const QString ticket = QString::number(opened.ticketId);
    // The new due date counts from the old one and not from today: a tag due 5/3/2031 and ticketed
    // on 5/20/2031 is next due 5/3/2032. addYears turns February 29 into February 28 where the
    // next year lacks it. For a service by miles, the current miles become the last miles, so the
    // count towards the interval starts again at 0.
    const QList<std::pair<int, QString>> values{
        s.byMiles ? std::pair{s.lastMilesField, Numbers::write(due->currentMiles)}
                  : std::pair{s.dueDateField, dateText(due->dueDate.addYears(1))},
        {s.lastDateField, dateText(today)},
        {s.lastTicketField, ticket}};
    // A row the unit already has keeps its EnteredDate and EnteredBy, as the update part does not
    // name them.
    for (const auto& [field, value] : values) {
        db.execute(QStringLiteral(
                       "INSERT INTO BusWrenchbay (BusID, BusWrenchbayFieldID, FieldValue, EnteredDate, EnteredBy, "
                       "EditedDate, EditedBy) VALUES (?, ?, ?, ?, ?, ?, ?) "
                       "ON CONFLICT (BusID, BusWrenchbayFieldID) DO UPDATE SET FieldValue = excluded.FieldValue, "
                       "EditedDate = excluded.EditedDate, EditedBy = excluded.EditedBy"),
                   {unit.busId, field, DbValue::textValue(value), now, user, now, user});
    }
    // The ticket and the three values are stored together; an error in a statement above leaves
    // none of them.
    tx.commit();
    return opened;
}

// Each ticket has its own transaction, so an error part way leaves the earlier tickets stored.
// result is filled as the run goes, so it still lists them when an exception leaves this function.
void runPreventiveMaintenance(Database& db, const QDate& today, const QDateTime& now, const QString& userName, PMRunResult& result,
         const std::function<void(const Opened&)>& afterCommit,
         const std::function<void(const Opened&)>& storedAfterAll)
{
    const QList<UnitValues> units = readUnits(db);
    for (const UnitValues& unit : units) {
        for (const Due& due : dueServices(unit, today, &result.problems)) {
            std::optional<Opened> opened;
            try {
                opened = openDueTicket(db, unit, due.service, today, now, userName);
            } catch (const DbError& error) {
                // An error with a known outcome ends the run here, and the remaining units are not
                // looked at.
                if (!error.isOutcomeUnknown())
                    throw;
                // The ticket's COMMIT went unanswered: found stored by this lookup, it is opened
                // as if answered and the run goes on (its notice goes out below, once); found
                // stored by the next command's, it is handed to storedAfterAll then, and that
                // command's message names it.
                const Opened lost{unit.busId, unit.busName, due.service, db.lostSaveNewId(QStringLiteral("WrenchbayTicket"))};
                // Shared because the callback can run after this function has returned; lost and
                // storedAfterAll are captured by value for the same reason. While the flag is
                // false the callback does nothing, so a ticket found stored by this lookup is
                // reported once, by the code below. It turns true only when the lookup itself ends
                // with the outcome still unknown.
                auto later = std::make_shared<bool>(false);
                try {
                    db.finishLostSave(error,
                                      QStringLiteral("ticket %1 of %2 (%3)")
                                          .arg(lost.ticketId)
                                          .arg(lost.busName, serviceInfo(lost.service).action),
                                      [lost, storedAfterAll, later] {
                                          if (*later && storedAfterAll)
                                              storedAfterAll(lost);
                                      });
                } catch (const DbError& told) {
                    *later = told.isOutcomeUnknown();
                    // Ends the run without adding the ticket to result.opened, since it is not
                    // known to be stored; from here on the callback is what can report it.
                    throw;
                }
                opened = lost;
            }
            // Empty when the second look found the service no longer due; then there is neither a
            // result entry nor a notice.
            if (!opened)
                continue;
            // Added before the callback runs, so the ticket is listed even if afterCommit throws.
            result.opened.append(*opened);
            if (afterCommit)
                afterCommit(*opened);
        }
    }
}

} // namespace Maintenance
