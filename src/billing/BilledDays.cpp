/*
 * Reads the dated unit lines of invoices and works out what each unit-day is billed. The two
 * queries differ only in the condition they pass to read, which also drops reversed spans. byDay
 * then walks the span of each line, takes the day's share from Line::centsOn and adds it up by
 * tour, item and day. Amounts are whole cents from read onwards, so the sums are exact.
 */
#include "billing/BilledDays.h"
#include "core/Database.h"
#include "billing/Invoice.h"
#include "core/DbValue.h"

#include <QSqlQuery>
#include <cmath>

namespace BilledDays {

namespace {

// read takes these columns by position, so a change of order here must be made there too.
const QString Columns = QStringLiteral(
    "SELECT ii.InvoiceID, ii.Row, ii.TourID, ii.TourItemID, i.Type, ii.StartDate, ii.EndDate, ii.PriceExt, ii.Qty1, ii.Qty2 "
    "FROM InvoiceItems ii JOIN Invoice i ON i.ID = ii.InvoiceID ");
const QString UnitLines = QStringLiteral(
    "ii.BusType IN ('Bus', 'Sub-Lease Bus', 'Trailer') AND ii.StartDate IS NOT NULL AND ii.EndDate IS NOT NULL");

QList<Line> read(Database& db, const QString& where, const QVariantList& args)
{
    QList<Line> lines;
    QSqlQuery q = db.exec(Columns + QStringLiteral("WHERE ") + where + QStringLiteral(" AND ") + UnitLines
                              + QStringLiteral(" ORDER BY ii.TourID, ii.InvoiceID, ii.Row"),
                          args);
    while (q.next()) {
        Line l;
        l.invoiceId = DbValue::toId(q.value(0));
        l.row = q.value(1).toInt();
        l.tourId = DbValue::toId(q.value(2));
        l.item = q.value(3).toInt();
        l.invoiceType = DbValue::toText(q.value(4));
        l.start = DbValue::toDate(q.value(5));
        l.end = DbValue::toDate(q.value(6));
        // Rounded, not cut off: 19.99 * 100 comes out just below 1999 in a double, and truncating
        // would lose a cent.
        l.cents = std::llround(DbValue::toMoney(q.value(7)) * 100);
        l.qty1 = DbValue::toDouble(q.value(8));
        l.qty2 = DbValue::toDouble(q.value(9));
        if (l.start.isValid() && l.end.isValid() && l.start <= l.end)
            lines << l;   // a span that ends before it begins bills no day
    }
    return lines;
}

} // namespace

qint64 Line::centsOn(const QDate& day) const
{
    if (day < start || day > end)
        return 0;
    // At least 1, because a day inside the span implies that start is not after end.
    const qint64 n = days();
    const qint64 each = cents / n;        // toward 0, so the rest has the line's sign
    const qint64 rest = cents - each * n;
    const qint64 place = start.daysTo(day);
    // 100 cents over 3 days give each = 33 and rest = 1, so the days get 34, 33 and 33. A credit
    // of -100 gives -34, -33 and -33.
    return each + (place < std::llabs(rest) ? (rest < 0 ? -1 : 1) : 0);
}

QList<Line> ofTour(Database& db, qint64 tourId)
{
    return read(db, QStringLiteral("ii.TourID = ?"), {tourId});
}

QList<Line> between(Database& db, const QDate& from, const QDate& to)
{
    // An overlap test with both ends counted. A line that only partly overlaps is returned with
    // its full span, so byDay also yields its days outside the range.
    return read(db, QStringLiteral("ii.EndDate >= ? AND ii.StartDate <= ?"), {from, to});
}

Days byDay(const QList<Line>& lines)
{
    Days days;
    for (const Line& l : lines) {
        const bool manual = l.invoiceType == InvoiceType::Manual;
        for (QDate d = l.start; d <= l.end; d = d.addDays(1)) {
            const qint64 share = l.centsOn(d);
            Day& day = days[key(l.tourId, l.item, d)];
            day.net += share;
            ++day.lines;
            // A line of 2 cents over 3 days covers the third day without carrying it. A charge and
            // an equal credit both carry a day, yet its net is 0.
            if (share != 0)
                ++day.carrying;
            if (manual) {
                day.manual += share;
                ++day.manualLines;
            }
        }
    }
    return days;
}

} // namespace BilledDays
