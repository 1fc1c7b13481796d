#include "reports/BusIncomeDays.h"
#include "reports/UtilizationSummary.h"
#include "core/DateLimits.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <optional>

namespace BusIncomeDays {

using Reports::columnAt;

namespace {

QDate dateOf(const QVariant& v)
{
    return DbValue::toDate(v);
}

QVariant cents(const QVariant& v)
{
    return v.isNull() ? QVariant() : QVariant(Numbers::roundHalfAway(v.toDouble(), 2));
}

QVariant nullable(const QVariant& v)
{
    return v.isNull() ? QVariant() : v;
}

} // namespace

std::pair<QDate, QDate> heldDays(const Item& item)
{
    if (item.busRate == 0 || !item.startDate.isValid())
        return {};
    if (item.busRateType == QLatin1String("Per Month")) {
        // Its own dates, with its travel days as a "Per Day" item's (whose days count them):
        // never whole calendar months from its quotient, which would end the item early or late.
        const QDate first = DateLimits::addDays(item.startDate, -std::trunc(item.travelDaysIn));
        const QDate last = DateLimits::addDays(item.endDate.isValid() ? item.endDate : item.startDate, std::trunc(item.travelDaysOut));
        if (!first.isValid() || !last.isValid() || last < first)
            return {};
        return {first, last};
    }
    const QDate first = item.startDate.addDays(-qint64(std::trunc(item.travelDaysIn)));
    // The last day lies the quotient less one day on, the fraction dropped.
    const double offset = std::trunc(item.busTotal / item.busRate - 1);
    if (std::isnan(offset) || offset < 0)
        return {};
    // An open-ended lease (to 12/31/9999) holds its days up to the latest date, never beyond.
    return {first, DateLimits::addDays(first, offset)};
}

namespace {

// The start dates between which an item can hold a day from `start` to `end`: the utilization
// walk's window, which holds every "Per Day" item's days, widened to the start of the longest
// item with the widest travel days out for the own dates of "Per Month" items (one statement,
// answered by the indexes on the items' length and on their travel days out). Empty when no
// item has a rate.
std::optional<UtilizationSummary::StartWindow> startWindow(Database& db, const QDate& start, const QDate& end)
{
    auto window = UtilizationSummary::startWindow(db, start, end);
    if (!window)
        return window;
    const auto bounds = db.row(QStringLiteral("SELECT (SELECT MAX(TravelDaysOut) FROM TourItems),(SELECT MAX(%1) FROM TourItems)")
                                   .arg(db.daysBetween(QStringLiteral("StartDate"), QStringLiteral("EndDate"))));
    if (bounds) {
        const double out = std::clamp(std::ceil(DbValue::toDouble(bounds->value(0))), 0.0, 400000.0);
        const double longest = std::clamp(std::ceil(DbValue::toDouble(bounds->value(1))), 0.0, 4000000.0);
        window->first = std::min(window->first, DateLimits::addDays(start, -(longest + out + 1)));
    }
    return window;
}

} // namespace

Input read(Database& db, const QString& unitQuery, const QVariantList& unitArgs, const QDate& start, const QDate& end)
{
    Input in;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT Bus.ID AS BusID,Bus.Name AS BusName,Owner.ID AS OwnerID,Owner.Name AS OwnerName,"
                                             "BWB.FieldValue AS CurrentMiles FROM Bus LEFT JOIN Owner ON Bus.OwnerID = Owner.ID "
                                             "LEFT JOIN BusWrenchbay BWB ON BWB.BusID = Bus.ID AND BWB.BusWrenchbayFieldID = 30 "
                                             "WHERE Bus.ID IN (%1) ORDER BY Bus.Name,Bus.ID")
                                  .arg(unitQuery),
                              unitArgs);
        const QSqlRecord shape = q.record();
        const int id = columnAt(shape, "BusID"), name = columnAt(shape, "BusName"), ownerId = columnAt(shape, "OwnerID"),
                  ownerName = columnAt(shape, "OwnerName"), miles = columnAt(shape, "CurrentMiles");
        while (q.next())
            in.units.append({DbValue::toId(q.value(id)), q.value(name).toString(), nullable(q.value(ownerId)),
                             q.value(ownerName).toString(), nullable(q.value(miles))});
    }

    // The items that can hold a day of the range: those whose start lies within the longest
    // span or item and the widest travel days of all items around it (startWindow above, which a
    // day walk never passes); wider bounds only read a few more items, which the days below
    // leave out.
    if (const auto window = startWindow(db, start, end)) {
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT TI.BusID,TI.ID AS ItemID,TI.StartDate,TI.EndDate,TI.TravelDaysIn,TI.TravelDaysOut,TI.BusRate,"
                           "TI.BusTotal,TI.Commission,"
                           "TI.BusRateType,D.ID AS DriverID,D.Name AS DriverName,C.ID AS CustomerID,C.Name AS CustomerName,"
                           "T.TourName,T.ID AS TourRowID FROM TourItems TI LEFT JOIN Tour T ON TI.TourID = T.ID "
                           "LEFT JOIN Driver D ON TI.DriverID = D.ID LEFT JOIN Customer C ON T.CustomerID = C.ID "
                           "WHERE TI.BusID IN (%1) AND TI.StartDate >= ? AND TI.StartDate <= ?")
                .arg(unitQuery),
            unitArgs + QVariantList{window->first, window->last});
        const QSqlRecord shape = q.record();
        const int busId = columnAt(shape, "BusID"), itemId = columnAt(shape, "ItemID"), startDate = columnAt(shape, "StartDate"),
                  endDate = columnAt(shape, "EndDate"), travelIn = columnAt(shape, "TravelDaysIn"),
                  travelOut = columnAt(shape, "TravelDaysOut"), rate = columnAt(shape, "BusRate"), total = columnAt(shape, "BusTotal"),
                  commission = columnAt(shape, "Commission"), rateType = columnAt(shape, "BusRateType"),
                  driverId = columnAt(shape, "DriverID"), driverName = columnAt(shape, "DriverName"),
                  customerId = columnAt(shape, "CustomerID"), customerName = columnAt(shape, "CustomerName"),
                  tourName = columnAt(shape, "TourName"), tourId = columnAt(shape, "TourRowID");
        while (q.next()) {
            Item it;
            it.busId = DbValue::toId(q.value(busId));
            it.itemId = DbValue::toId(q.value(itemId));
            it.startDate = dateOf(q.value(startDate));
            it.endDate = dateOf(q.value(endDate));
            it.travelDaysIn = q.value(travelIn).toDouble();
            it.travelDaysOut = q.value(travelOut).toDouble();
            it.busRate = q.value(rate).toDouble();
            it.busTotal = q.value(total).toDouble();
            it.commission = nullable(q.value(commission));
            it.busRateType = q.value(rateType).toString();
            it.driverId = nullable(q.value(driverId));
            it.driverName = q.value(driverName).toString();
            it.customerId = nullable(q.value(customerId));
            it.customerName = q.value(customerName).toString();
            it.tourName = q.value(tourName).toString();
            it.tourId = nullable(q.value(tourId));
            in.items.append(it);
        }
    }

    // The unit lines and the owner-check days only ever join a day that an item holds: without
    // such an item in the range they are not read.
    bool anyHeld = false;
    for (const Item& it : in.items) {
        const auto [first, last] = heldDays(it);
        anyHeld = anyHeld || (first.isValid() && first <= end && last >= start);
    }
    if (!anyHeld)
        return in;

    // Each invoice's payments are summed once, however many unit lines it has.
    {
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT DISTINCT Invoice.TourID,Invoice.ID AS InvoiceID,Invoice.InvoiceDate,Invoice.InvoiceTotal,InvoiceItems.BusID,"
                           "InvoiceItems.StartDate,InvoiceItems.EndDate,"
                           "(SELECT SUM(RPD.Amount) FROM ReceivePaymentDetail RPD WHERE RPD.InvoiceID = Invoice.ID) AS Paid,"
                           "(SELECT MAX(RP.PaymentDate) FROM ReceivePaymentDetail RPD JOIN ReceivePayment RP "
                           "ON RPD.ReceivePaymentID = RP.ID WHERE RPD.InvoiceID = Invoice.ID) AS PaidDate "
                           "FROM InvoiceItems JOIN Invoice ON InvoiceItems.InvoiceID = Invoice.ID "
                           "WHERE (InvoiceItems.BusType = 'Bus' OR InvoiceItems.BusType = 'Sub-Lease Bus' OR InvoiceItems.BusType = 'Trailer') "
                           "AND InvoiceItems.StartDate IS NOT NULL AND InvoiceItems.EndDate IS NOT NULL "
                           "AND InvoiceItems.EndDate >= ? AND InvoiceItems.StartDate <= ? AND InvoiceItems.BusID IN (%1)")
                .arg(unitQuery),
            QVariantList{start, end} + unitArgs);
        const QSqlRecord shape = q.record();
        const int tourId = columnAt(shape, "TourID"), invoiceId = columnAt(shape, "InvoiceID"), invoiceDate = columnAt(shape, "InvoiceDate"),
                  invoiceTotal = columnAt(shape, "InvoiceTotal"), busId = columnAt(shape, "BusID"), lineStart = columnAt(shape, "StartDate"),
                  lineEnd = columnAt(shape, "EndDate"), paid = columnAt(shape, "Paid"), paidDate = columnAt(shape, "PaidDate");
        while (q.next()) {
            if (q.value(tourId).isNull())
                continue;
            in.lines.append({DbValue::toId(q.value(tourId)), DbValue::toId(q.value(busId)), DbValue::toId(q.value(invoiceId)),
                             dateOf(q.value(invoiceDate)), cents(q.value(invoiceTotal)), cents(q.value(paid)),
                             dateOf(q.value(paidDate)), dateOf(q.value(lineStart)), dateOf(q.value(lineEnd))});
        }
    }

    QSqlQuery q = db.exec(QStringLiteral("SELECT OwnerID,BusID,TourID,TourItemID,CheckID,TheDate,Amount,Memo "
                                         "FROM OwnerCheckDetail WHERE TheDate >= ? AND TheDate <= ? AND BusID IN (%1)")
                              .arg(unitQuery),
                          QVariantList{start, end} + unitArgs);
    const QSqlRecord shape = q.record();
    const int ownerId = columnAt(shape, "OwnerID"), busId = columnAt(shape, "BusID"), tourId = columnAt(shape, "TourID"),
              itemId = columnAt(shape, "TourItemID"), checkId = columnAt(shape, "CheckID"), day = columnAt(shape, "TheDate"),
              amount = columnAt(shape, "Amount"), memo = columnAt(shape, "Memo");
    while (q.next()) {
        if (q.value(ownerId).isNull())
            continue;
        in.checks.append({DbValue::toId(q.value(ownerId)), DbValue::toId(q.value(busId)), DbValue::toId(q.value(tourId)),
                          DbValue::toId(q.value(itemId)), DbValue::toId(q.value(checkId)), dateOf(q.value(day)),
                          nullable(q.value(amount)), q.value(memo).toString()});
    }
    return in;
}

const Reports::Contract& fields()
{
    using namespace Reports::Types;
    static const Reports::Contract c{{"ID", Num},          {"TheDate", Date},        {"B_Name", Txt, 100},      {"B_ID", Int},
                                     {"O_Name", Txt, 100}, {"O_ID", Num},            {"D_Name", Txt, 100},      {"D_ID", Num},
                                     {"C_Name", Txt, 100}, {"C_ID", Int},            {"T_TourName", Txt, 100},  {"T_ID", Int},
                                     {"TI_ID", Int},       {"TI_DailyRate", Num},    {"TI_CommissionRate", Num}, {"Invoice", Num},
                                     {"InvoiceDate", Date}, {"InvoiceTotal", Num},   {"Paid", Num},             {"PaidDate", Date},
                                     {"CheckNumber", Num}, {"CheckAmount", Num},     {"CheckMemo", Txt, 255}};
    return c;
}

namespace {

using Reports::RowSet;

// The parts of a row, each made once and written into every row that shows it, in the fields'
// order: the unit and its owner; the item that holds the day; the unit line covering it; the
// check paying the owner for it.
struct UnitPart {
    QString name;
    qint64 id = 0;
    QString ownerName;
    std::optional<double> ownerId;
};
struct ItemPart {
    QString driverName;
    std::optional<double> driverId;
    QString customerName;
    std::optional<qint64> customerId;
    QString tourName;
    std::optional<qint64> tourId;
    qint64 itemId = 0;
    double rate = 0;
    std::optional<double> commissionRatio;
};
struct LinePart {
    double invoice = 0;
    QDateTime invoiceDate, paidDate;  // invalid: none
    std::optional<double> invoiceTotal, paid;
};
struct CheckPart {
    double check = 0;
    std::optional<double> amount;
    QString memo;
};

std::optional<double> number(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}
std::optional<qint64> whole(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
}
RowSet::Builder& put(RowSet::Builder& out, const std::optional<double>& v)
{
    return v ? out.number(*v) : out.null();
}
RowSet::Builder& put(RowSet::Builder& out, const std::optional<qint64>& v)
{
    return v ? out.integer(*v) : out.null();
}

// Each day at midnight, worked out once.
class Midnights
{
public:
    QDateTime operator()(const QDate& day)
    {
        if (!day.isValid())
            return {};
        auto known = m_days.constFind(day.toJulianDay());
        if (known == m_days.cend())
            known = m_days.insert(day.toJulianDay(), day.startOfDay());
        return *known;
    }

private:
    QHash<qint64, QDateTime> m_days;
};

struct Covering {
    const Line* line;
    LinePart part;
};
struct Paid {
    const CheckDay* check;
    CheckPart part;
};
struct Held {
    const Item* item;
    QDate first, last;
    ItemPart part;
    const QList<Covering>* lines = nullptr;  // the unit lines of its tour and unit
};
using HeldByUnit = QHash<qint64, QList<Held>>;
using LinesByTourAndUnit = QHash<QPair<qint64, qint64>, QList<Covering>>;
using ChecksByUnitAndDay = QHash<QPair<qint64, qint64>, QList<Paid>>;

// The items holding a day of the range, by unit, in tour and item order.
HeldByUnit heldByUnit(const Input& in, const QDate& start, const QDate& end)
{
    HeldByUnit held;
    for (const Item& it : in.items) {
        const auto [first, last] = heldDays(it);
        if (!first.isValid() || first > end || last < start)
            continue;
        const std::optional<double> ratio = it.commission.isNull() || it.busRate == 0
                                                ? std::nullopt
                                                : std::optional<double>(Numbers::roundHalfAway(it.commission.toDouble() / it.busRate, 4));
        held[it.busId].append({&it, first, last,
                               {it.driverName, number(it.driverId), it.customerName, whole(it.customerId), it.tourName,
                                whole(it.tourId), it.itemId, it.busRate, ratio}});
    }
    for (auto& list : held)
        std::sort(list.begin(), list.end(), [](const Held& a, const Held& b) {
            const qint64 ta = DbValue::toId(a.item->tourId), tb = DbValue::toId(b.item->tourId);
            return ta != tb ? ta < tb : a.item->itemId < b.item->itemId;
        });
    return held;
}

// The unit lines by tour and unit, in invoice order; each held item is given those of its tour.
LinesByTourAndUnit linesByTourAndUnit(const Input& in, Midnights& midnight)
{
    LinesByTourAndUnit lines;
    for (const Line& l : in.lines)
        lines[{l.tourId, l.busId}].append(
            {&l, {double(l.invoiceId), midnight(l.invoiceDate), midnight(l.paidDate), number(l.invoiceTotal), number(l.paid)}});
    for (auto& list : lines)
        std::sort(list.begin(), list.end(), [](const Covering& a, const Covering& b) {
            return a.line->invoiceId != b.line->invoiceId ? a.line->invoiceId < b.line->invoiceId : a.line->start < b.line->start;
        });
    return lines;
}

void attachLines(HeldByUnit& held, const LinesByTourAndUnit& lines)
{
    for (auto& list : held)
        for (Held& h : list)
            if (!h.item->tourId.isNull()) {
                const auto found = lines.constFind({DbValue::toId(h.item->tourId), h.item->busId});
                if (found != lines.cend())
                    h.lines = &*found;
            }
}

// The owner-check days by unit and day, in check order.
ChecksByUnitAndDay checksByUnitAndDay(const Input& in)
{
    ChecksByUnitAndDay checks;
    for (const CheckDay& c : in.checks)
        checks[{c.busId, c.day.toJulianDay()}].append({&c, {double(c.checkId), number(c.amount), c.memo}});
    for (auto& list : checks)
        std::sort(list.begin(), list.end(), [](const Paid& a, const Paid& b) { return a.check->checkId < b.check->checkId; });
    return checks;
}

// The rows of one unit's days, written field by field into the rows being built, in the order
// of Order (checked against the contract once, before any row is written).
class DayWriter
{
public:
    static constexpr const char* Order[] = {"ID",          "TheDate",     "B_Name",       "B_ID",         "O_Name",
                                            "O_ID",        "D_Name",      "D_ID",         "C_Name",       "C_ID",
                                            "T_TourName",  "T_ID",        "TI_ID",        "TI_DailyRate", "TI_CommissionRate",
                                            "Invoice",     "InvoiceDate", "InvoiceTotal", "Paid",         "PaidDate",
                                            "CheckNumber", "CheckAmount", "CheckMemo"};
    static void checkOrder(const Reports::Contract& contract)
    {
        const qsizetype count = qsizetype(std::size(Order));
        for (qsizetype i = 0; i < std::max(count, contract.size()); ++i)
            if (i >= count || i >= contract.size() || contract.at(i).name != QLatin1String(Order[i]))
                throw Reports::ReportError(QStringLiteral("The unit income summary writes its fields in an order its layout "
                                                          "no longer has (field %1).").arg(i + 1));
    }

    DayWriter(RowSet::Builder& out, const ChecksByUnitAndDay& checks) : m_out(out), m_checks(checks) {}

    void unit(const Unit& u)
    {
        m_unit = &u;
        m_part = {u.name, u.id, u.ownerName, number(u.ownerId)};
    }

    // A row for each item holding the unit that day, each unit line covering it and each check
    // paying it; an idle row when no item holds it.
    void day(const QList<Held>& unitHeld, const QDate& day, const QDateTime& at)
    {
        bool any = false;
        for (const Held& h : unitHeld) {
            if (day < h.first || day > h.last)
                continue;
            any = true;
            const QVarLengthArray<const Covering*, 4> covering = coveringLines(h, day);
            const QVarLengthArray<const Paid*, 4> paid = paidChecks(h, day);
            for (const Covering* l : covering)
                for (const Paid* c : paid)
                    heldRow(at, h.part, l, c);
        }
        if (!any)
            idleRow(at);
    }

    // How many rows day() writes for the day.
    qsizetype rowsOn(const QList<Held>& unitHeld, const QDate& day) const
    {
        qsizetype rows = 0;
        for (const Held& h : unitHeld)
            if (day >= h.first && day <= h.last)
                rows += coveringLines(h, day).size() * paidChecks(h, day).size();
        return rows > 0 ? rows : 1;
    }

private:
    // The unit lines of the item's tour covering the day; one empty place when none does.
    static QVarLengthArray<const Covering*, 4> coveringLines(const Held& h, const QDate& day)
    {
        QVarLengthArray<const Covering*, 4> covering;
        if (h.lines)
            for (const Covering& c : *h.lines)
                if (day >= c.line->start && day <= c.line->end)
                    covering.append(&c);
        if (covering.isEmpty())
            covering.append(nullptr);
        return covering;
    }

    // The owner's checks paying the item's day; one empty place when none does.
    QVarLengthArray<const Paid*, 4> paidChecks(const Held& h, const QDate& day) const
    {
        QVarLengthArray<const Paid*, 4> paid;
        const Item& it = *h.item;
        const auto dayChecks = m_checks.constFind({m_unit->id, day.toJulianDay()});
        if (!m_unit->ownerId.isNull() && !it.tourId.isNull() && dayChecks != m_checks.cend())
            for (const Paid& p : *dayChecks)
                if (p.check->ownerId == DbValue::toId(m_unit->ownerId) && p.check->tourId == DbValue::toId(it.tourId)
                    && p.check->itemId == it.itemId)
                    paid.append(&p);
        if (paid.isEmpty())
            paid.append(nullptr);
        return paid;
    }

    void begin(const QDateTime& at)
    {
        m_out.number(double(m_out.rows() + 1)).dateTime(at).text(m_part.name).integer(m_part.id).text(m_part.ownerName);
        put(m_out, m_part.ownerId);
    }

    void heldRow(const QDateTime& at, const ItemPart& item, const Covering* line, const Paid* check)
    {
        begin(at);
        put(m_out.text(item.driverName), item.driverId);
        put(m_out.text(item.customerName), item.customerId);
        put(m_out.text(item.tourName), item.tourId);
        m_out.integer(item.itemId).number(item.rate);
        put(m_out, item.commissionRatio);
        if (line) {
            const LinePart& l = line->part;
            put(put(m_out.number(l.invoice).dateTime(l.invoiceDate), l.invoiceTotal), l.paid).dateTime(l.paidDate);
        } else if (check) {
            m_out.null().null().null().null().null();
        }
        if (check)
            put(m_out.number(check->part.check), check->part.amount).text(check->part.memo);
        m_out.endRow();  // what is left of the row is NULL
    }

    // Everything behind the unit's owner is NULL.
    void idleRow(const QDateTime& at)
    {
        begin(at);
        m_out.endRow();
    }

    RowSet::Builder& m_out;
    const ChecksByUnitAndDay& m_checks;
    const Unit* m_unit = nullptr;
    UnitPart m_part;
};

} // namespace

Reports::RowSet rows(const Input& in, const QDate& start, const QDate& end)
{
    Midnights midnight;
    HeldByUnit held = heldByUnit(in, start, end);
    const LinesByTourAndUnit lines = linesByTourAndUnit(in, midnight);
    attachLines(held, lines);
    const ChecksByUnitAndDay checks = checksByUnitAndDay(in);

    DayWriter::checkOrder(fields());
    RowSet::Builder out(fields());
    DayWriter write(out, checks);
    const QList<Held> noneHeld;
    // Each unit's days in turn, the unit's bookings at hand.
    auto eachDay = [&](const auto& onDay) {
        for (const Unit& u : in.units) {
            const auto heldHere = held.constFind(u.id);
            const QList<Held>& unitHeld = heldHere == held.cend() ? noneHeld : *heldHere;
            write.unit(u);
            for (QDate day = start; day <= end; day = day.addDays(1))
                onDay(unitHeld, day);
        }
    };
    // The rows are counted first, so that their columns are laid out once at their size.
    qsizetype count = 0;
    eachDay([&](const QList<Held>& unitHeld, const QDate& day) { count += write.rowsOn(unitHeld, day); });
    out.reserve(count);
    eachDay([&](const QList<Held>& unitHeld, const QDate& day) { write.day(unitHeld, day, midnight(day)); });
    return out.finish();
}

} // namespace BusIncomeDays
