/*
 * Builds the schedule board's content: read() collects units, bookings and route legs from the
 * database, and layOut() turns them into rows with one entry per day. The units come twice, in the
 * user's own order for contracts and in the order of activeUnits() for quotes, and bookings are
 * split between the two by status. Later paint covers earlier paint, so the sort order in layOut()
 * decides which booking stays visible on a shared day. saveOrder() stores the unit order that the
 * next read() for that user follows.
 */
#include "schedule/ScheduleBoard.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "schedule/DaySpanFilter.h"
#include "schedule/RouteRecords.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace ScheduleBoard {

namespace {

bool sameStatus(const QString& a, const QString& b)
{
    // Statuses compare as the database compares them: without regard to case.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int wholeDays(const QVariant& value)
{
    // Travel days are whole days; an empty value is none.
    return value.isNull() ? 0 : int(std::trunc(DbValue::toDouble(value)));
}

} // namespace

// An unlisted status gives NoColor, which paintItem() takes as a sign to leave the background
// alone.
quint32 statusColor(const QString& status)
{
    static const std::pair<const char*, quint32> colors[] = {
        {"Quote - Active", QuoteActiveColor},  {"Contract - Verbal", VerbalColor},
        {"Contract - Committed", CommittedColor}, {"Contract - Signed", SignedColor},
        {"Other", OtherColor},
    };
    for (const auto& [name, color] : colors)
        if (sameStatus(status, QLatin1String(name)))
            return color;
    return NoColor;
}

// Both end days count: 1 to 3 May with one travel day in and two out gives 3 + 1 + 2 = 6. A
// missing date gives 0. layOut() sorts the contracts by this number.
int Item::length() const
{
    if (!startDate.isValid() || !endDate.isValid())
        return 0;
    return int(startDate.daysTo(endDate)) + 1 + travelIn + travelOut;
}

Data read(Database& db, const CalendarSpan& span, const QString& userName)
{
    Data data;
    // The user name is tested in the join condition, so a unit that this user never placed stays
    // in the result. It counts as order 9999 and comes after the lower numbers, by type and name.
    data.contracts = UnitCalendar::readUnits(db, QStringLiteral(
        "SELECT Bus.ID, Bus.Type, Bus.Name FROM Bus LEFT JOIN ScheduleNavigatorOrder "
        "ON Bus.ID = ScheduleNavigatorOrder.BusID AND ScheduleNavigatorOrder.UserName = ? "
        "WHERE Bus.Inactive = 0 "
        "ORDER BY COALESCE(ScheduleNavigatorOrder.BusOrder, 9999), Bus.Type NULLS FIRST, Bus.Name NULLS FIRST, Bus.ID"),
        {DbValue::textValue(userName)});
    data.quotes = UnitCalendar::activeUnits(db);

    // The items of the span by their dates first (the index on them), then their tour and
    // customer by key.
    const DaySpanFilter::Filter dates = DaySpanFilter::overlapping(db, QStringLiteral("TourItems"), span.first(), span.last());
    // Arguments bind by position: the closed status belongs to the first placeholder, and those of
    // the date filter follow because %1 stands after it. A tour whose status is NULL drops out
    // too, since a comparison with NULL is not true in SQL.
    QVariantList args{QuoteClosed};
    args << dates.args;
    QSqlQuery r = db.exec(QStringLiteral(
             "SELECT TourItems.BusID, Tour.ID, Customer.Name, Tour.TourName, Tour.Status, TourItems.ID, "
             "TourItems.StartDate, TourItems.EndDate, TourItems.TravelDaysIn, TourItems.TravelDaysOut "
             "FROM TourItems CROSS JOIN Tour "
             "LEFT JOIN Customer ON Tour.CustomerID = Customer.ID "
             "WHERE Tour.ID = TourItems.TourID AND Tour.Status <> ? AND %1").arg(dates.sql),
             args);
    while (r.next()) {
        Item item;
        item.busId = DbValue::toId(r.value(0));
        item.tourId = DbValue::toId(r.value(1));
        item.customerName = DbValue::toText(r.value(2));
        item.tourName = DbValue::toText(r.value(3));
        item.status = DbValue::toText(r.value(4));
        item.itemId = int(DbValue::toId(r.value(5)));
        item.startDate = DbValue::toDate(r.value(6));
        item.endDate = DbValue::toDate(r.value(7));
        item.travelIn = wholeDays(r.value(8));
        item.travelOut = wholeDays(r.value(9));
        data.items.append(item);
    }

    // Legs reach the board through the tour's items: a unit no longer on the tour shows none.
    for (const RouteLeg& leg : RouteRecords::LegsOverlapping(db, span.first(), span.last()))
        data.legs.append({leg.busId, leg.startDate, leg.endDate, leg.cityState});
    return data;
}

QString bookingText(const Item& item, bool redacted)
{
    if (redacted)
        return RedactedText;
    return item.customerName + QStringLiteral(" - ") + item.tourName;
}

QString bookingKey(const Item& item)
{
    return QString::number(item.tourId) + QLatin1Char(':') + QString::number(item.itemId);
}

void paintItem(Days& days, const CalendarSpan& span, const Item& item, bool contractsRow, bool redacted)
{
    const auto placed = span.place(item.startDate, item.endDate);
    if (!placed || days.size() == 0)
        return;
    const auto [first, last] = *placed;
    const QString text = bookingText(item, redacted);
    const QString key = bookingKey(item);
    const quint32 color = statusColor(item.status);
    for (int d = first; d <= last; ++d) {
        days.text[d] = text;
        days.key[d] = key;
        // With NoColor the day keeps the background that an earlier item gave it.
        if (color != NoColor)
            days.back[d] = color;
    }

    // Runs only for days outside the item's own, so text already present comes from an item
    // painted earlier. On a contracts row that clash shows as TravelOverText, while a quotes row
    // shows plain travel. Either way the day takes the key of the travelling item.
    auto travel = [&](int d) {
        days.key[d] = key;
        if (!contractsRow || days.text[d].isEmpty()) {
            days.text[d] = TravelText;
            days.back[d] = TravelColor;
        } else {
            days.text[d] = TravelOverText;
            days.back[d] = TravelOverColor;
        }
    };
    const int lastDay = days.size() - 1;
    // Travel days outside the span are not shown, nor those of an item cut off by its edge.
    if (item.travelIn > 0)
        for (int d = std::max(0, first - item.travelIn); d < first; ++d)
            travel(d);
    // With last = 5, lastDay = 6 and three travel days out, just day 6 is marked.
    if (item.travelOut > 0)
        for (int d = last + 1; d <= std::min(lastDay, last + item.travelOut); ++d)
            travel(d);
}

QList<Row> layOut(const Data& data, const CalendarSpan& span, bool redacted)
{
    QHash<qint64, QList<const Item*>> contractItems, quoteItems;
    for (const Item& item : data.items)
        (sameStatus(item.status, QuoteActive) ? quoteItems : contractItems)[item.busId].append(&item);
    // Longest first, so that a short booking is painted over a long one: a two-day item without
    // travel inside a ten-day one covers two days and leaves the other eight visible. Equal
    // lengths go by start and then by IDs, which keeps the result independent of the order the
    // database returns.
    for (auto& list : contractItems)
        std::stable_sort(list.begin(), list.end(), [](const Item* a, const Item* b) {
            if (a->length() != b->length())
                return a->length() > b->length();
            if (a->startDate != b->startDate)
                return a->startDate < b->startDate;
            return std::pair(a->tourId, a->itemId) < std::pair(b->tourId, b->itemId);
        });
    // Quotes ignore length: the later-starting one wins a shared day.
    for (auto& list : quoteItems)
        std::stable_sort(list.begin(), list.end(), [](const Item* a, const Item* b) {
            if (a->startDate != b->startDate)
                return a->startDate < b->startDate;
            return std::pair(a->tourId, a->itemId) < std::pair(b->tourId, b->itemId);
        });
    QHash<qint64, QList<const Leg*>> legs;
    for (const Leg& leg : data.legs)
        legs[leg.busId].append(&leg);

    QList<Row> rows;
    rows.reserve(data.contracts.size() + data.quotes.size());
    const Days empty(span.dayCount());
    for (const Unit& unit : data.contracts) {
        Row row{Contracts, unit, empty};
        // Items of a unit missing from the unit lists are not painted, since rows come from units
        // and not from items.
        for (const Item* item : contractItems.value(unit.busId))
            paintItem(row.days, span, *item, true, redacted);
        // Legs come by start: where two share a day, the later-starting one wins.
        for (const Leg* leg : legs.value(unit.busId)) {
            if (const auto placed = span.place(leg->startDate, leg->endDate))
                for (int d = placed->first; d <= placed->second; ++d)
                    row.days.city[d] = leg->cityState;
        }
        rows.append(std::move(row));
    }
    // Quote rows get no legs, so their city entries stay as they began.
    for (const Unit& unit : data.quotes) {
        Row row{Quotes, unit, empty};
        for (const Item* item : quoteItems.value(unit.busId))
            paintItem(row.days, span, *item, false, redacted);
        rows.append(std::move(row));
    }
    return rows;
}

// The lock under which a board order is replaced.
constexpr qint64 OrderSaveLock = 0x5155494C4C0101;

void saveOrder(Database& db, const QString& userName, const QList<qint64>& busIds, int firstRow)
{
    Transaction tx(db);
    // The same user saving from two machines at once: the second waits for the first, then
    // replaces its order whole (without the lock both deletes would see no row of the other's
    // and the second insert would hit the first's key).
    db.lockForTransaction(OrderSaveLock);
    db.exec(QStringLiteral("DELETE FROM ScheduleNavigatorOrder WHERE UserName = ?"), {DbValue::textValue(userName)});
    // Numbers run on from firstRow in list order: from 1, three units get 1, 2 and 3. An empty
    // list leaves the user no stored order, and read() then sorts by type and name.
    int order = firstRow;
    for (qint64 busId : busIds)
        db.exec(QStringLiteral("INSERT INTO ScheduleNavigatorOrder (UserName, BusID, BusOrder) VALUES (?, ?, ?)"),
                {DbValue::textValue(userName), busId, order++});
    tx.commit();
}

} // namespace ScheduleBoard
