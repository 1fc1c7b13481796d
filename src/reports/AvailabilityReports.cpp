#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/PeriodBookings.h"
#include "reports/PeriodSql.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "core/DbValue.h"
#include "schedule/DaySpanFilter.h"
#include "shell/MainMod.h"

#include <QHash>
#include <QSqlRecord>

// Unit and driver availability: the stretches of days in a period on which an active bus (type
// "Bus" only) or an active driver is booked on no contract tour item, the item's own dates
// counting and its travel days not. A bus's stretch also names where and when it was last dropped
// off (the latest leg of the tour whose item of the bus ended in the 7 days up to the stretch) and
// where and when it is next picked up (the earliest leg of the tour whose item starts in the 7
// days from the stretch's end), from the legs of every unit of that tour, skipping legs whose
// place begins with "KELSOR". The stretches are made in one pass over the free days, which one
// statement reads; the tours and legs around them take two more.
namespace Reports {

namespace {

using namespace Types;

const Contract& busFields()
{
    static const Contract c{{"ID", Num},           {"BusID", Num},           {"BusName", Txt, 150},  {"BusType", Txt, 150},
                            {"BusModel", Txt, 150}, {"BusBunks", Txt, 150},  {"StartDate", Date},    {"EndDate", Date},
                            {"DropOffCity", Txt, 150}, {"DropOffDate", Date}, {"PickupCity", Txt, 150}, {"PickupDate", Date}};
    return c;
}

const Contract& driverFields()
{
    static const Contract c{{"ID", Num}, {"DriverID", Num}, {"DriverName", Txt, 150}, {"StartDate", Date}, {"EndDate", Date}};
    return c;
}

const QString AllBuses = QStringLiteral("***All Buses***");
const QString AllDrivers = QStringLiteral("***All Drivers***");

// A free day of a subject, as the statement gives it.
struct FreeDay {
    qint64 id = 0;
    QStringList fields;  // the subject's other fields
    QDate day;
};
struct Range {
    qint64 id = 0;
    QStringList fields;
    QDate first, last;
};

// Consecutive free days of one subject make one range.
QList<Range> fold(const QList<FreeDay>& days)
{
    QList<Range> ranges;
    for (const FreeDay& d : days) {
        if (!ranges.isEmpty() && ranges.last().id == d.id && ranges.last().last.daysTo(d.day) == 1)
            ranges.last().last = d.day;
        else
            ranges.append({d.id, d.fields, d.day, d.day});
    }
    return ranges;
}

QList<FreeDay> freeDays(Database& db, const QString& sql, const QVariantList& args, int fieldCount)
{
    QList<FreeDay> days;
    QSqlQuery q = db.exec(sql, args);
    while (q.next()) {
        FreeDay d;
        d.id = DbValue::toId(q.value(0));
        for (int i = 1; i <= fieldCount; ++i)
            d.fields << q.value(i).toString();
        d.day = DbValue::toDateTime(q.value(fieldCount + 1)).date();
        days.append(d);
    }
    return days;
}

// A leg of a tour.
struct Leg {
    qint64 tourId = 0;
    QString city;
    QDate start, end;
};

bool skipped(const QString& city)
{
    return city.left(6).compare(QStringLiteral("KELSOR"), Qt::CaseInsensitive) == 0;
}

// The first leg of a tour's legs in the order given that is not skipped: its city and date.
std::pair<QString, QVariant> firstLeg(const QList<Leg>& legs, bool dropOff)
{
    for (const Leg& l : legs)
        if (!skipped(l.city)) {
            const QDate day = dropOff ? l.end : l.start;
            return {l.city, day.isValid() ? QVariant(day) : QVariant()};
        }
    return {QString(), QVariant()};
}

// A chosen bus with the contract items that end from a week before the period up to a week
// (and the longest item) after it.
struct ChosenBus {
    qint64 id = 0;
    QStringList fields;  // name, type, model, bunks
    QList<const PeriodBookings::Booking*> items;  // by tour and item
};

// The free days of the buses, by bus and day: the period's days of the calendar less those that
// a contract item of the bus holds, its own dates counting. The days are marked here from the
// items read once, so the time follows the bookings of the period, not the buses' history.
QList<FreeDay> freeBusDays(const QList<ChosenBus>& buses, const QList<QDate>& calendar)
{
    QList<FreeDay> days;
    for (const ChosenBus& bus : buses) {
        const QList<bool> booked = PeriodBookings::bookedDays(calendar, bus.items);
        for (qsizetype i = 0; i < calendar.size(); ++i)
            if (!booked.at(i))
                days.append({bus.id, bus.fields, calendar.at(i)});
    }
    return days;
}

// The test that a contract item holds the subject (`subject`, as TourItems.BusID or DriverID
// = the subject's ID) on the calendar day DateRange.DateField, the item's own dates counting.
// The items are read from the day less the longest item's length to the day, through the
// subject's index on its items' starts, so a day's test reads the items around it and never the
// subject's years behind it; the period's bounds (the values `args` gives) hold the items to
// the period when the server reads them all at once.
QString heldOnDay(Database& db, const QString& subject, const QDate& from, const QDate& to, QVariantList& args)
{
    const DaySpanFilter::Filter period = DaySpanFilter::overlapping(db, QStringLiteral("TourItems"), from, to);
    args += period.args;
    return QStringLiteral("EXISTS (SELECT 1 FROM TourItems JOIN Tour ON TourItems.TourID = Tour.ID WHERE %1 AND %2 AND %3 "
                          "AND TourItems.StartDate <= DateRange.DateField AND TourItems.StartDate >= %4 "
                          "AND TourItems.EndDate >= DateRange.DateField)")
        .arg(subject, PeriodSql::ContractTour, period.sql,
             PeriodSql::earliestStart(db, QStringLiteral("TourItems"), QStringLiteral("DateRange.DateField")));
}

std::shared_ptr<const Layout> busLayout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptBusAvailabilityReport"), busFields());
        l->orientation = QPageLayout::Landscape;
        const Style bold = Style::heading();
        const Style small{Qt::AlignLeft, false, 8};
        l->pageHeader = Band(110)
                            .label({0, 0, 400, 20}, QStringLiteral("Bus Availability Report"), Style::title().withSize(16))
                            .slot({0, 24, 400, 14}, QStringLiteral("DateRange"))
                            .label({0, 92, 130, 14}, QStringLiteral("Bus"), bold)
                            .label({130, 92, 110, 14}, QStringLiteral("Model / Bunks"), bold)
                            .label({240, 92, 130, 14}, QStringLiteral("Free"), bold)
                            .label({370, 92, 175, 14}, QStringLiteral("Dropped Off"), bold)
                            .label({545, 92, 175, 14}, QStringLiteral("Picked Up"), bold)
                            .line({0, 108, 720, 108});
        placeHeader(l->pageHeader, 6, 470, 0, 250, Style::right());
        auto where = [](const char* city, const char* day) {
            return [city, day](const Scope& s) {
                const QString c = s.display(QLatin1String(city));
                const QString d = s.display(QLatin1String(day));
                return d.isEmpty() ? c : c + QStringLiteral("  ") + d;
            };
        };
        l->detail = Band(14)
                        .field({0, 0, 128, 14}, QStringLiteral("BusName"), {}, small)
                        .computed({130, 0, 108, 14},
                                  [](const Scope& s) { return s.display("BusModel") + QStringLiteral(" / ") + s.display("BusBunks"); },
                                  small)
                        .computed({240, 0, 128, 14},
                                  [](const Scope& s) {
                                      const QDate a = s.value("StartDate").toDateTime().date(), b = s.value("EndDate").toDateTime().date();
                                      return s.display("StartDate") + QStringLiteral(" - ") + s.display("EndDate")
                                           + QStringLiteral(" (%1)").arg(a.daysTo(b) + 1);
                                  },
                                  small)
                        .computed({370, 0, 173, 14}, where("DropOffCity", "DropOffDate"), small)
                        .computed({545, 0, 175, 14}, where("PickupCity", "PickupDate"), small);
        l->pageFooter = Band(14).pageNumber({0, 0, 720, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

std::shared_ptr<const Layout> driverLayout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptDriverAvailabilityReport"), driverFields());
        const Style bold = Style::heading();
        l->pageHeader = Band(110)
                            .label({0, 0, 280, 20}, QStringLiteral("Driver Availability Report"), Style::title().withSize(16))
                            .slot({0, 24, 280, 14}, QStringLiteral("DateRange"))
                            .label({0, 92, 220, 14}, QStringLiteral("Driver"), bold)
                            .label({220, 92, 90, 14}, QStringLiteral("Free From"), bold)
                            .label({310, 92, 90, 14}, QStringLiteral("Free To"), bold)
                            .label({400, 92, 60, 14}, QStringLiteral("Days"), Style{Qt::AlignRight, true})
                            .line({0, 108, 540, 108});
        placeHeader(l->pageHeader, 6, 290, 0, 250, Style::right());
        l->detail = Band(14)
                        .field({0, 0, 218, 14}, QStringLiteral("DriverName"))
                        .field({220, 0, 90, 14}, QStringLiteral("StartDate"), QStringLiteral("mm/dd/yyyy"))
                        .field({310, 0, 90, 14}, QStringLiteral("EndDate"), QStringLiteral("mm/dd/yyyy"))
                        .computed({400, 0, 60, 14},
                                  [](const Scope& s) {
                                      return QString::number(s.value("StartDate").toDateTime().date().daysTo(s.value("EndDate").toDateTime().date()) + 1);
                                  },
                                  Style::right());
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

// The rows of a contract, each value put at the place of the field it is named for; the places
// are looked up once, so a field added to the contract shifts no value.
class NamedRows
{
public:
    NamedRows(const Contract& contract, const QStringList& names) : m_size(int(contract.size()))
    {
        for (const QString& name : names)
            m_places.append(fieldAt(contract, name));
    }
    void append(const QVariantList& values)
    {
        QVariantList row(m_size);
        for (int i = 0; i < m_places.size(); ++i)
            row[m_places.at(i)] = values.at(i);
        m_rows.append(std::move(row));
    }
    int size() const { return int(m_rows.size()); }
    const QList<QVariantList>& rows() const { return m_rows; }

private:
    int m_size;
    QList<int> m_places;
    QList<QVariantList> m_rows;
};

void show(const std::shared_ptr<const Layout>& layout, const QList<QVariantList>& rows, const QString& start, const QString& end)
{
    auto report = std::make_shared<Report>(layout, RowSet::fromValues(layout->contract, rows));
    report->setText(QStringLiteral("DateRange"), dateRangeText(start, end));
    setHeader(*report, fullHeader(MainMod::run().CompanySettings));
    preview(report);
}

} // namespace

void PrintBusAvailabilityReport(const QString& busId, const QString& start, const QString& end)
{
    run([&] {
        Database& db = MainMod::db();
        const QDate from = dateArg(start).toDate(), to = dateArg(end).toDate();
        QString oneBus;
        QVariantList unitArgs;
        if (busId != AllBuses) {
            oneBus = QStringLiteral(" AND Bus.ID = ?");
            unitArgs << IdList::one(busId, QStringLiteral("unit"));
        }
        QList<ChosenBus> buses;
        QHash<qint64, qsizetype> busAt;
        QSqlQuery q = db.exec(QStringLiteral("SELECT Bus.ID,Bus.Name,Bus.Type,Bus.Model,Bus.Bunks FROM Bus "
                                             "WHERE Bus.Inactive = 0 AND Bus.Type = 'Bus'%1 ORDER BY Bus.Type,Bus.Name,Bus.ID")
                                  .arg(oneBus),
                              unitArgs);
        while (q.next()) {
            busAt.insert(DbValue::toId(q.value(0)), buses.size());
            buses.append({DbValue::toId(q.value(0)),
                          {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()},
                          {}});
        }
        // The contract items around the period, read once: they book the days, and those that
        // end in the week before a free stretch or start in the week after it give its drop-off
        // and pick-up.
        QList<PeriodBookings::Booking> items;
        QList<QDate> calendar;
        if (!buses.isEmpty() && from <= to) {
            calendar = PeriodBookings::calendarDays(db, from, to);
            items = PeriodBookings::contractItems(db, QStringLiteral("BusID"), from.addDays(-7), to.addDays(7));
        }
        for (const PeriodBookings::Booking& b : items) {
            const auto at = busAt.constFind(b.subject);
            if (at != busAt.cend())
                buses[*at].items.append(&b);
        }
        const QList<Range> ranges = fold(freeBusDays(buses, calendar));

        // The chosen buses' items that end in the week before the period or in it, or start in it
        // or the week after it, and every leg of their tours.
        QHash<qint64, QList<const PeriodBookings::Booking*>> nearOf;  // by bus, in tour and item order
        QDate firstEnd, lastEnd;
        for (const ChosenBus& bus : buses)
            for (const PeriodBookings::Booking* b : bus.items)
                if ((b->end >= from.addDays(-7) && b->end <= to) || (b->start.isValid() && b->start >= from && b->start <= to.addDays(7))) {
                    nearOf[bus.id].append(b);
                    firstEnd = firstEnd.isValid() ? std::min(firstEnd, b->end) : b->end;
                    lastEnd = lastEnd.isValid() ? std::max(lastEnd, b->end) : b->end;
                }
        QList<Leg> legs;
        if (!ranges.isEmpty() && !nearOf.isEmpty())
            for (const QSqlRecord& r :
                 db.rows(QStringLiteral("SELECT TourRoute.TourID,TourRoute.CityState,TourRoute.StartDate,TourRoute.EndDate FROM TourRoute "
                                        "WHERE TourRoute.TourID IN (SELECT TourItems.TourID FROM TourItems WHERE TourItems.EndDate >= ? "
                                        "AND TourItems.EndDate <= ?) ORDER BY TourRoute.TourID,TourRoute.BusID,TourRoute.Row"),
                         {firstEnd, lastEnd}))
                legs.append({DbValue::toId(r.value(0)), r.value(1).toString(), DbValue::toDate(r.value(2)), DbValue::toDate(r.value(3))});
        // Each tour's legs by their end, latest first, for the drop-offs; by their start, earliest
        // first, for the pick-ups; a leg without that date last.
        QList<Leg> byEnd = legs, byStart = legs;
        std::stable_sort(byEnd.begin(), byEnd.end(), [](const Leg& a, const Leg& b) {
            return a.end.isValid() != b.end.isValid() ? a.end.isValid() : a.end > b.end;
        });
        std::stable_sort(byStart.begin(), byStart.end(), [](const Leg& a, const Leg& b) {
            return a.start.isValid() != b.start.isValid() ? a.start.isValid() : a.start < b.start;
        });
        QHash<qint64, QList<Leg>> endsOf, startsOf;
        for (const Leg& l : byEnd)
            endsOf[l.tourId].append(l);
        for (const Leg& l : byStart)
            startsOf[l.tourId].append(l);

        NamedRows rows(busFields(), {"ID", "BusID", "BusName", "BusType", "BusModel", "BusBunks", "StartDate", "EndDate",
                                     "DropOffCity", "DropOffDate", "PickupCity", "PickupDate"});
        for (const Range& r : ranges) {
            const PeriodBookings::Booking* dropOff = nullptr;
            const PeriodBookings::Booking* pickup = nullptr;
            for (const PeriodBookings::Booking* b : nearOf.value(r.id)) {
                if (b->end.isValid() && b->end >= r.first.addDays(-7) && b->end <= r.first && (!dropOff || b->end > dropOff->end))
                    dropOff = b;
                if (b->start.isValid() && b->start >= r.last && b->start <= r.last.addDays(7) && (!pickup || b->start < pickup->start))
                    pickup = b;
            }
            const auto off = dropOff ? firstLeg(endsOf.value(dropOff->tourId), true) : std::pair<QString, QVariant>();
            const auto on = pickup ? firstLeg(startsOf.value(pickup->tourId), false) : std::pair<QString, QVariant>();
            rows.append({rows.size() + 1, r.id, r.fields.value(0), r.fields.value(1), r.fields.value(2), r.fields.value(3), r.first, r.last,
                         off.first, off.second, on.first, on.second});
        }
        show(busLayout(), rows.rows(), start, end);
    });
}

void PrintDriverAvailabilityReport(const QString& driverId, const QString& start, const QString& end)
{
    run([&] {
        Database& db = MainMod::db();
        QVariantList args;
        QString oneDriver;
        if (driverId != AllDrivers) {
            oneDriver = QStringLiteral(" AND Driver.ID = ?");
            args << IdList::one(driverId, QStringLiteral("driver"));
        }
        const QDate from = dateArg(start).toDate(), to = dateArg(end).toDate();
        args << from << to;
        // Only the item's driver is booked by it; an additional driver stays free.
        const QString held = heldOnDay(db, QStringLiteral("TourItems.DriverID = Driver.ID"), from, to, args);
        const QList<FreeDay> days = freeDays(
            db,
            QStringLiteral("SELECT Driver.ID,Driver.Name,DateRange.DateField FROM Driver CROSS JOIN DateRange "
                           "WHERE Driver.Inactive = 0%1 AND DateRange.DateField >= ? AND DateRange.DateField <= ? AND NOT %2 "
                           "ORDER BY Driver.Name,Driver.ID,DateRange.DateField")
                .arg(oneDriver, held),
            args, 1);
        NamedRows rows(driverFields(), {"ID", "DriverID", "DriverName", "StartDate", "EndDate"});
        for (const Range& r : fold(days))
            rows.append({rows.size() + 1, r.id, r.fields.value(0), r.first, r.last});
        show(driverLayout(), rows.rows(), start, end);
    });
}

} // namespace Reports
