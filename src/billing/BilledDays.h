#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QHashFunctions>
#include <QString>

class Database;

// What each unit-day of a tour item stands billed for: the unit lines ("Bus", "Sub-Lease Bus",
// "Trailer", with their dates) of every invoice of the tour, the automatic runs' and the manual
// ones' together, credit memos and lines priced 0 included, each line's amount spread over the
// days of its span to the cent. The one reading of the bills that the corrections' refusals,
// Calculate, the owner-due settlement and the reports share: a day stands billed by what its
// lines add up to, never merely because some line covers it.
//
//   const QList<BilledDays::Line> lines = BilledDays::ofTour(db, tourId);
//   const BilledDays::Days days = BilledDays::byDay(lines);
//   if (!days.value(BilledDays::key(tourId, item, day)).billed()) ...it stands billed for nothing...
namespace BilledDays {

// A unit line as the reader takes it.
struct Line {
    qint64 invoiceId = 0;
    int row = 0;
    qint64 tourId = 0;
    int item = 0;               // TourItemID
    QString invoiceType;        // "Daily", "Monthly" or "Manual"
    QDate start, end;           // both counted
    qint64 cents = 0;           // PriceExt, to the cent
    double qty1 = 1, qty2 = 0;

    qint64 days() const { return start.daysTo(end) + 1; }
    // The line's share of one day of its span: its cents spread evenly, the cents left over
    // going one each to its first days, so that the days add up to the line exactly. 0 outside
    // the span.
    qint64 centsOn(const QDate& day) const;
};

// A tour's item and a day (Julian day number).
struct Key {
    qint64 tour = 0;
    qint64 item = 0;
    qint64 day = 0;
    bool operator==(const Key&) const = default;
};
inline size_t qHash(const Key& k, size_t seed = 0)
{
    return qHashMulti(seed, k.tour, k.item, k.day);
}
inline Key key(qint64 tour, qint64 item, const QDate& day)
{
    return {tour, item, day.toJulianDay()};
}

// One unit-day of an item, over all the lines that cover it.
struct Day {
    qint64 net = 0;        // cents the lines bill the day net
    int lines = 0;         // lines covering it, whatever their amount
    int carrying = 0;      // of them, lines whose share of the day is not 0
    qint64 manual = 0;     // cents of those on manual invoices
    int manualLines = 0;   // manual lines covering it

    // The day is billed: its lines add up to more than nothing.
    bool billed() const { return net > 0; }
};
using Days = QHash<Key, Day>;

// The unit lines of the tour's invoices with their dates, in invoice and row order. One
// statement.
QList<Line> ofTour(Database& db, qint64 tourId);
// The unit lines of every tour that cover a day from `from` to `to`. One statement.
QList<Line> between(Database& db, const QDate& from, const QDate& to);

// Each unit-day of the lines, keyed by tour, item and day. Touches no database.
Days byDay(const QList<Line>& lines);

} // namespace BilledDays
