/*
 * Reads the active drivers, their tour items and their log dates for a span, and turns them into
 * one row per driver with an entry for each day. The database work is in read, which calls
 * readItems once for each driver role; layOut works only on the Data it is given. Later items
 * overwrite earlier ones there, so the order of the lists decides what a day shows. Since mark and
 * unmark change only the table, Data must be read again to show their effect.
 */
#include "schedule/LogBook.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "schedule/DaySpanFilter.h"

#include <QHash>

namespace LogBook {

namespace {

void readItems(Database& db, const CalendarSpan& span, bool additional, QList<Item>& out)
{
    // Column names cannot be bound as values, so the role picks one of two fixed pairs. An item
    // with both drivers set is found by both calls, once for each driver.
    const QString driver = additional ? QStringLiteral("AddDriverID") : QStringLiteral("DriverID");
    const QString contract = additional ? QStringLiteral("AddDriverContract") : QStringLiteral("DriverContract");
    // The items of the span by their dates first (the index on them), then their tour and
    // driver by key: never a driver's whole history.
    const DaySpanFilter::Filter dates = DaySpanFilter::overlapping(db, QStringLiteral("TourItems"), span.first(), span.last());
    // The values must follow the order of the placeholders: the two statuses, then the three dates
    // of the filter, which stands last in the WHERE clause.
    QVariantList args{QStringLiteral("Quote - Closed"), QStringLiteral("Quote - Active")};
    args << dates.args;
    // In SQL a comparison with NULL is not true, so a tour without a status is left out along with
    // the two quote statuses.
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT TourItems.%1, Tour.ID, TourItems.ID, TourItems.StartDate, TourItems.EndDate, TourItems.%2 "
        "FROM TourItems CROSS JOIN Tour CROSS JOIN Driver "
        "WHERE Tour.ID = TourItems.TourID AND Driver.ID = TourItems.%1 "
        "AND Driver.Inactive = 0 AND Tour.Status <> ? AND Tour.Status <> ? AND %3 "
        "ORDER BY TourItems.StartDate, Tour.ID, TourItems.ID").arg(driver, contract, dates.sql),
        args);
    while (q.next()) {
        Item item;
        item.driverId = DbValue::toId(q.value(0));
        item.tourId = DbValue::toId(q.value(1));
        item.itemId = DbValue::toId(q.value(2));
        item.startDate = DbValue::toDate(q.value(3));
        item.endDate = DbValue::toDate(q.value(4));
        item.contract = DbValue::toId(q.value(5)) != 0;
        item.additional = additional;
        out.append(item);
    }
}

} // namespace

Data read(Database& db, const CalendarSpan& span)
{
    Data data;
    QSqlQuery d = db.exec(QStringLiteral("SELECT ID, Name FROM Driver WHERE Inactive = 0 ORDER BY Name NULLS FIRST, ID"));
    while (d.next())
        data.drivers.append({DbValue::toId(d.value(0)), DbValue::toText(d.value(1))});
    // The driver role must be read first: layOut lets the later item win a shared day, so swapping
    // the calls would change the colours and keys shown.
    readItems(db, span, false, data.items);
    readItems(db, span, true, data.items);
    QSqlQuery l = db.exec(QStringLiteral(
        "SELECT DriverLogBook.DriverID, DriverLogBook.LogDate FROM DriverLogBook "
        "JOIN Driver ON DriverLogBook.DriverID = Driver.ID "
        "WHERE Driver.Inactive = 0 AND DriverLogBook.LogDate >= ? AND DriverLogBook.LogDate <= ?"),
        {span.first(), span.last()});
    while (l.next())
        data.logs.append({DbValue::toId(l.value(0)), DbValue::toDate(l.value(1))});
    return data;
}

QList<Row> layOut(const Data& data, const CalendarSpan& span)
{
    // Holds pointers into data.items, which stay valid because data is not changed here. Appending
    // keeps each driver's items in the order they were read.
    QHash<qint64, QList<const Item*>> items;
    for (const Item& item : data.items)
        items[item.driverId].append(&item);
    QHash<qint64, QList<QDate>> logs;
    for (const Log& log : data.logs)
        logs[log.driverId].append(log.day);
    const size_t days = size_t(span.dayCount());
    QList<Row> rows;
    rows.reserve(data.drivers.size());
    for (const Driver& driver : data.drivers) {
        Row row{driver, std::vector<QString>(days), std::vector<quint32>(days, NoColor),
                std::vector<quint32>(days, NoColor), std::vector<QString>(days)};
        // A driver without items gets an empty list from value() and still has a row.
        for (const Item* item : items.value(driver.id)) {
            const auto placed = span.place(item->startDate, item->endDate);
            if (!placed)
                continue;
            const QString key = QString::number(item->tourId) + QLatin1Char(':') + QString::number(item->itemId);
            // Both ends are included: a placement of 2 to 4 fills days 2, 3 and 4. If a later item
            // covers 4 to 6, day 4 takes its colour and key.
            for (int d = placed->first; d <= placed->second; ++d) {
                row.back[size_t(d)] = item->contract ? ContractColor : OtherColor;
                row.key[size_t(d)] = key;
            }
        }
        for (const QDate& day : logs.value(driver.id)) {
            // A negative index means the day is not in the span; cast to size_t it would point far
            // outside the vectors.
            const int d = span.dayIndex(day);
            if (d < 0)
                continue;
            // Background and key stay as they are, so a marked day still shows its item's colour
            // and leads to its tour.
            row.text[size_t(d)] = Mark;
            row.fore[size_t(d)] = MarkColor;
        }
        rows.append(std::move(row));
    }
    return rows;
}

void mark(Database& db, qint64 driverId, const QDate& day, const QString& userName, const QDateTime& now)
{
    // The conflict clause needs a unique index on DriverID and LogDate. When the day is already
    // recorded, its first EnteredDate and EnteredBy remain.
    db.exec(QStringLiteral("INSERT INTO DriverLogBook (DriverID, LogDate, EnteredDate, EnteredBy) VALUES (?, ?, ?, ?) "
                           "ON CONFLICT (DriverID, LogDate) DO NOTHING"),
            {driverId, day, now, DbValue::textValue(userName)});
}

void unmark(Database& db, qint64 driverId, const QDate& day)
{
    db.exec(QStringLiteral("DELETE FROM DriverLogBook WHERE DriverID = ? AND LogDate = ?"), {driverId, day});
}

} // namespace LogBook
