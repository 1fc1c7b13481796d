#include "payouts/OwnerDue.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Format.h"
#include "core/Numbers.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

// One invoiced unit line of a contract tour, with what the list needs of its invoice, tour
// item, unit, owner and payments.
struct Line {
    qint64 invoiceId = 0;
    int row = 0;
    qint64 tourId = 0;
    int tourItemId = 0;
    QDate start;
    QDate end;
    QDate invoiceDate;
    std::optional<double> invoiceTotal;
    QString invoiceType;
    qint64 customerId = 0;
    QString customerName;
    QString tourName;
    qint64 busId = 0;
    QString busName;
    qint64 ownerId = 0;
    QString ownerName;
    bool monthly = false;
    double busRate = 0;      // column 13
    double due = 0;
    // A daily line whose quantity is not its number of days: the owner's part of what it billed,
    // in cents, shared over its days (the first days take the odd cents).
    qint64 shareCents = 0;
    int shareDays = 0;
    bool credit = false;

    bool contract = true;    // the tour's status is a contract status

    double dueOn(qint64 julianDay) const
    {
        if (shareDays == 0)
            return due;
        const qint64 index = julianDay - start.toJulianDay();
        const qint64 base = shareCents / shareDays, odd = shareCents % shareDays;
        const qint64 extra = index < (odd < 0 ? -odd : odd) ? (odd < 0 ? -1 : 1) : 0;
        return double(base + extra) / 100.0;
    }
    std::optional<double> paid;
    QDate paidDate;
};

std::optional<double> optionalMoney(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return DbValue::toMoney(v);
}

// The rate of a line per unit of its quantity, rounded to cents as the database rounds;
// 0 when the quantity is 0 or missing.
double lineRate(const QVariant& priceExt, const QVariant& quantity)
{
    const double qty = DbValue::toDouble(quantity);
    if (quantity.isNull() || qty == 0)
        return 0;
    return Numbers::roundHalfAway(DbValue::toMoney(priceExt) / qty, 2);
}

// The lines of the days from `from` to `to`. A line of a tour whose status is not a contract
// status is read only when its tour is one of `heldTours` (tours with days on checks): its paid
// days are settled whatever the status, and nothing else of it is listed.
QList<Line> readLines(Database& db, const QDate& from, const QDate& to, const QSet<qint64>& heldTours)
{
    // Lines are chosen by their span, then turned into days below; the paid sum and the last
    // payment date cover every payment applied to the line's invoice. Contract tours are those
    // whose status begins with "Cont", told per line by a column rather than a filter: neither
    // planner can then take the pattern (a guess of a few hundred rows on the server, a range of
    // the status index on the embedded database) for a way in and walk every contract tour; both
    // read the lines of the dates through their index, then each line's invoice, tour item, tour,
    // unit, owner and customer by key. The embedded database's planner follows the joins so. The server's joins by its guess
    // of the lines, and a range of dates guessed wide (or the few lines of a day) had it read every
    // invoice, tour and customer into hashes and test the status of every tour to join a few
    // thousand lines: there the lookups are a subquery run for each line (LATERAL, kept whole by
    // OFFSET 0 so that the planner cannot turn it back into joins).
    const QString paid = QStringLiteral(
        "(SELECT SUM(d.Amount) FROM ReceivePaymentDetail d WHERE d.InvoiceID = ii.InvoiceID), "
        "(SELECT MAX(p.PaymentDate) FROM ReceivePaymentDetail d JOIN ReceivePayment p ON p.ID = d.ReceivePaymentID "
        "WHERE d.InvoiceID = ii.InvoiceID) ");
    const QString lineColumns =
        QStringLiteral("ii.InvoiceID, ii.Row, ii.TourID, ii.TourItemID, ii.StartDate, ii.EndDate, ii.PriceExt, ii.Qty1, ii.Qty2, ");
    const QString lineDates = QStringLiteral("ii.EndDate >= ? AND ii.StartDate <= ? AND ii.BusType IN ('Bus', 'Sub-Lease Bus', 'Trailer')");
    const QString status = db.likeNoCase(QStringLiteral("t.Status"));
    QString sql;
    QVariantList args;
    if (db.isPostgres()) {
        sql = QStringLiteral("SELECT ") + lineColumns
              + QStringLiteral(
                    "x.InvoiceDate, x.InvoiceTotal, x.Type, x.CustomerID, x.CustomerName, x.TourName, x.BusID, x.BusName, "
                    "x.OwnerID, x.OwnerName, x.BusRate, x.Commission, x.CommissionPerMonth, x.Monthly, x.Contract, ")
              + paid
              + QStringLiteral(
                    "FROM InvoiceItems ii CROSS JOIN LATERAL (SELECT i.InvoiceDate, i.InvoiceTotal, i.Type, i.CustomerID, "
                    "c.Name AS CustomerName, t.TourName, ti.BusID, b.Name AS BusName, o.ID AS OwnerID, o.Name AS OwnerName, "
                    "ti.BusRate, ti.Commission, ti.CommissionPerMonth, "
                    "CASE WHEN ti.BusRateType = 'Per Day' THEN 0 ELSE 1 END AS Monthly, "
                    "CASE WHEN %1 THEN 1 ELSE 0 END AS Contract "
                    "FROM Invoice i "
                    "JOIN TourItems ti ON ti.TourID = ii.TourID AND ti.ID = ii.TourItemID "
                    "JOIN Tour t ON t.ID = ti.TourID "
                    "JOIN Bus b ON b.ID = ti.BusID "
                    "JOIN Owner o ON o.ID = b.OwnerID "
                    "LEFT JOIN Customer c ON c.ID = i.CustomerID "
                    "WHERE i.ID = ii.InvoiceID AND ti.BusRateType IN ('Per Day', 'Per Month') OFFSET 0) x "
                    "WHERE %2")
                    .arg(status, lineDates);
        args = {QStringLiteral("Cont%"), from, to};
    } else {
        sql = QStringLiteral("SELECT ") + lineColumns
              + QStringLiteral(
                    "i.InvoiceDate, i.InvoiceTotal, i.Type, i.CustomerID, c.Name, t.TourName, ti.BusID, b.Name, o.ID, o.Name, "
                    "ti.BusRate, ti.Commission, ti.CommissionPerMonth, "
                    "CASE WHEN ti.BusRateType = 'Per Day' THEN 0 ELSE 1 END, CASE WHEN %1 THEN 1 ELSE 0 END, ")
                    .arg(status)
              + paid
              + QStringLiteral(
                    "FROM InvoiceItems ii "
                    "JOIN Invoice i ON i.ID = ii.InvoiceID "
                    "JOIN TourItems ti ON ti.TourID = ii.TourID AND ti.ID = ii.TourItemID "
                    "JOIN Tour t ON t.ID = ti.TourID "
                    "JOIN Bus b ON b.ID = ti.BusID "
                    "JOIN Owner o ON o.ID = b.OwnerID "
                    "LEFT JOIN Customer c ON c.ID = i.CustomerID "
                    "WHERE %1 "
                    "AND ti.BusRateType IN ('Per Day', 'Per Month')")
                    .arg(lineDates);
        args = {QStringLiteral("Cont%"), from, to};
    }
    QList<Line> lines;
    QSqlQuery q = db.exec(sql, args);
    while (q.next()) {
        Line l;
        l.invoiceId = DbValue::toId(q.value(0));
        l.row = q.value(1).toInt();
        l.tourId = DbValue::toId(q.value(2));
        l.tourItemId = q.value(3).toInt();
        l.start = DbValue::toDate(q.value(4));
        l.end = DbValue::toDate(q.value(5));
        if (!l.start.isValid() || !l.end.isValid() || l.start > l.end)
            continue;
        l.monthly = q.value(22).toInt() == 1;
        l.contract = q.value(23).toInt() == 1;
        if (!l.contract && !heldTours.contains(l.tourId))
            continue;
        const double busRate = DbValue::toMoney(q.value(19));
        const QVariant commission = l.monthly ? q.value(21) : q.value(20);
        const double ratio = OwnerDueRow::commissionRatio(
                                 commission.isNull() ? std::nullopt : std::optional<double>(DbValue::toMoney(commission)),
                                 busRate)
                                 .value_or(0);
        if (l.monthly) {
            l.busRate = OwnerDueRow::monthlyShare(lineRate(q.value(6), q.value(7)), int(l.start.daysTo(l.end)) + 1);
            l.due = OwnerDueRow::monthlyDue(l.busRate, ratio);
        } else {
            l.busRate = lineRate(q.value(6), q.value(8));
            l.due = OwnerDueRow::dailyDue(l.busRate, ratio);
            // The rate per billed day holds on each day only when the line bills its days; a line
            // of so many "Each", weeks or fewer days than its span is spread over its days by what
            // it billed, never paying more than the owner's part of it.
            const int days = int(l.start.daysTo(l.end)) + 1;
            if (l.busRate != 0 && DbValue::toDouble(q.value(8)) != days) {
                const double billed = DbValue::toMoney(q.value(6));
                l.busRate = Numbers::roundHalfAway(billed / days, 2);
                l.shareCents = std::llround(OwnerDueRow::dailyDue(billed, ratio) * 100);
                l.shareDays = days;
                l.due = double(l.shareCents) / 100.0;
            }
        }
        // A line that owes nothing is kept: the checks of its days are settled against it.
        l.credit = DbValue::toMoney(q.value(6)) < 0;
        l.invoiceDate = DbValue::toDate(q.value(9));
        if (const auto total = optionalMoney(q.value(10)))
            l.invoiceTotal = Numbers::roundHalfAway(*total, 2);
        l.invoiceType = DbValue::toText(q.value(11));
        l.customerId = DbValue::toId(q.value(12));
        l.customerName = DbValue::toText(q.value(13));
        l.tourName = DbValue::toText(q.value(14));
        l.busId = DbValue::toId(q.value(15));
        l.busName = DbValue::toText(q.value(16));
        l.ownerId = DbValue::toId(q.value(17));
        l.ownerName = DbValue::toText(q.value(18));
        if (const auto paid = optionalMoney(q.value(24)))
            l.paid = Numbers::roundHalfAway(*paid, 2);
        l.paidDate = DbValue::toDate(q.value(25));
        lines << l;
    }
    return lines;
}

// Ranks of names in the order the list sorts them (without regard to case); names that differ
// only in case share a rank.
QHash<QString, int> ranks(QStringList names)
{
    names.removeDuplicates();
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QHash<QString, int> result;
    int rank = 0;
    for (int i = 0; i < names.size(); ++i) {
        if (i > 0 && names.at(i).compare(names.at(i - 1), Qt::CaseInsensitive) != 0)
            ++rank;
        result.insert(names.at(i), rank);
    }
    return result;
}


// A unit-day as the owner checks hold it: the tour item and the day, whatever invoice, unit or
// customer names it now.
struct ItemDay {
    qint64 day;   // Julian day
    qint64 tourId;
    qint64 tourItemId;
    bool operator==(const ItemDay&) const = default;
    bool operator<(const ItemDay& o) const
    {
        return std::tie(day, tourId, tourItemId) < std::tie(o.day, o.tourId, o.tourItemId);
    }
};

size_t qHash(const ItemDay& k, size_t seed = 0)
{
    return qHashMulti(seed, k.day, k.tourId, k.tourItemId);
}

// A day on a check that is not marked for deletion: its invoice, what it paid, in cents (a day
// paid without an amount counts as paid with 0), and the due the list showed for it (nothing on
// days paid before the list kept it).
struct PaidDay {
    ItemDay key;
    qint64 invoiceId;
    qint64 cents;
    std::optional<qint64> listed;
    qint64 busId;
};

// The days that the checks hold from `from` to `to`, ordered by unit-day, then invoice and
// amount, so that the days of one unit-day lie together. One statement.
std::vector<PaidDay> paidDays(Database& db, const QDate& from, const QDate& to)
{
    std::vector<PaidDay> days;
    QSqlQuery q = db.exec(QStringLiteral(
                              "SELECT d.InvoiceID, d.TheDate, d.TourID, d.TourItemID, d.Amount, d.ListedDue, d.BusID "
                              "FROM OwnerCheckDetail d LEFT JOIN OwnerChecks c ON c.ID = d.CheckID "
                              "WHERE d.TheDate >= ? AND d.TheDate <= ? AND (c.ToDelete IS NULL OR c.ToDelete <> 1)"),
                          {from, to});
    while (q.next())
        days.push_back({{DbValue::toDate(q.value(1)).toJulianDay(), DbValue::toId(q.value(2)), q.value(3).toLongLong()},
                        DbValue::toId(q.value(0)),
                        q.value(4).isNull() ? 0 : std::llround(DbValue::toMoney(q.value(4)) * 100),
                        q.value(5).isNull() ? std::nullopt
                                            : std::optional<qint64>(std::llround(DbValue::toMoney(q.value(5)) * 100)),
                        DbValue::toId(q.value(6))});
    std::sort(days.begin(), days.end(), [](const PaidDay& a, const PaidDay& b) {
        return std::tie(a.key, a.invoiceId, a.cents, a.listed) < std::tie(b.key, b.invoiceId, b.cents, b.listed);
    });
    return days;
}

// One line's day of a unit-day that checks hold, and what of its due is still to pay.
struct LineDay {
    int line;
    qint64 invoiceId;
    int row;
    bool credit;
    qint64 cents;           // the owner's due of the day
    qint64 busId;           // the unit the line's item holds now
    qint64 open = 0;        // what remains to pay (or, below 0, to take back) on it
    bool taken = false;     // a check row of its own invoice paid it
};

// Settles the lines' days of one unit-day against the check rows that hold it, by amount, so
// that once what is listed is paid the checks hold the owner's share of what the lines bill
// net. A check row takes a line of its own invoice (one of its own amount first, then one of its
// own sign, since an invoice may bill and take back the same day, then any) and pays it the due
// the list showed it with, whatever amount the office gave it, so that a line billed otherwise
// since leaves the difference open; a row paid before the list kept its due, or paid to the
// owner of a unit the item no longer holds, pays the line whole. A line that owes nothing (billed
// at 0, or at a commission equal to the rate) is taken like any other, so that what a row paid
// for it comes back. A row whose invoice bills the day no more takes, in the same way, a line of
// another invoice that no row pays, so that a due the office changed stands while the day is
// billed. The rows left (their invoice bills the day no more and no line is free for them, or it
// has fewer lines of it than rows) are settled against what the lines
// still leave open: what they paid comes off the lines' open dues, and what is left over is
// taken back on a line that bills the day; what they took back comes off open credits, and
// what is left over is given back on a line that bills the day. So a payment and a taking back
// cancel for what they amount to, and a taking back whose credit is gone is given back for
// what it took.
void settle(std::vector<LineDay>& lines, const PaidDay* first, const PaidDay* last)
{
    std::sort(lines.begin(), lines.end(),
              [](const LineDay& a, const LineDay& b) { return std::tie(a.invoiceId, a.row) < std::tie(b.invoiceId, b.row); });
    for (LineDay& l : lines)
        l.open = l.cents;
    std::vector<const PaidDay*> rows;
    for (const PaidDay* p = first; p != last; ++p)
        rows.push_back(p);
    // The larger rows first: a row that paid what remained of a line-day follows the one that
    // paid the line, whatever amount the office gave that one.
    std::stable_sort(rows.begin(), rows.end(), [](const PaidDay* a, const PaidDay* b) {
        return std::llabs(a->listed.value_or(a->cents)) > std::llabs(b->listed.value_or(b->cents));
    });
    enum Fit { Amount, Sign, Any };
    for (const Fit fit : {Amount, Sign, Any}) {
        std::vector<const PaidDay*> left;
        for (const PaidDay* p : rows) {
            const qint64 listed = p->listed.value_or(p->cents);
            auto it = std::find_if(lines.begin(), lines.end(), [&](const LineDay& l) {
                return !l.taken && l.invoiceId == p->invoiceId
                       && (fit == Any || (fit == Sign ? l.credit == (listed < 0) : l.cents == listed));
            });
            if (it == lines.end()) {
                left.push_back(p);
                continue;
            }
            it->taken = true;
            it->open = p->listed && p->busId == it->busId ? it->cents - *p->listed : 0;
        }
        rows.swap(left);
    }
    // A row whose invoice bills the day no more, while a line of another invoice bills it that no
    // row pays (the run calculated again moved the day to another of its bills, or the day was
    // billed again before its bill was deleted), pays that line as it would have paid its own:
    // one of its due first, then one of its sign; what the office paid it with stands.
    const auto ownLines = [&](const PaidDay* p) {
        return std::any_of(lines.begin(), lines.end(), [&](const LineDay& l) { return l.invoiceId == p->invoiceId; });
    };
    for (const Fit fit : {Amount, Sign}) {
        std::vector<const PaidDay*> left;
        for (const PaidDay* p : rows) {
            auto it = lines.end();
            if (p->listed && !ownLines(p))
                it = std::find_if(lines.begin(), lines.end(), [&](const LineDay& l) {
                    return !l.taken && (fit == Sign ? l.credit == (*p->listed < 0) : l.cents == *p->listed);
                });
            if (it == lines.end()) {
                left.push_back(p);
                continue;
            }
            it->taken = true;
            it->open = p->busId == it->busId ? it->cents - *p->listed : 0;
        }
        rows.swap(left);
    }
    // Paid beyond what the rows' own lines bill (below 0: taken back beyond): a row whose invoice
    // still bills the day paid what remained of its lines, for the due listed; one whose invoice
    // bills it no more counts for what it paid or took.
    qint64 over = 0;
    for (const PaidDay* p : rows)
        over += ownLines(p) ? p->listed.value_or(p->cents) : p->cents;
    if (over == 0 || lines.empty())
        return;
    // Open dues of the direction first, one of the very amount before the others.
    const auto sameWay = [&](const LineDay& l) { return over > 0 ? l.open > 0 : l.open < 0; };
    auto exact = std::find_if(lines.begin(), lines.end(), [&](const LineDay& l) { return l.open == over; });
    if (exact != lines.end()) {
        exact->open = 0;
        return;
    }
    for (LineDay& l : lines) {
        if (!sameWay(l))
            continue;
        const qint64 part = over > 0 ? std::min(l.open, over) : std::max(l.open, over);
        l.open -= part;
        over -= part;
        if (over == 0)
            return;
    }
    auto carrier = std::find_if(lines.begin(), lines.end(), [](const LineDay& l) { return !l.credit; });
    if (carrier == lines.end())
        carrier = lines.begin();
    carrier->open -= over;
}
} // namespace

std::optional<double> OwnerDueRow::commissionRatio(std::optional<double> commission, double busRate)
{
    if (!commission || busRate == 0)
        return std::nullopt;
    return Numbers::roundHalfAway(*commission / busRate, 4);
}

QString OwnerDueRow::remainderMemo() const
{
    if (!remains())
        return {};
    const QString lineDue = Format::money(LineDue);
    if (Due * LineDue > 0 && std::abs(Due) < std::abs(LineDue))
        return QStringLiteral("Rest of the day's Owner Due of %1 after its owner checks").arg(lineDue);
    if (Due < LineDue)
        return QStringLiteral("Takes back what owner checks paid for the day beyond its Owner Due of %1").arg(lineDue);
    return QStringLiteral("Gives back what owner checks took from the day beyond its Owner Due of %1").arg(lineDue);
}

double OwnerDueRow::dailyDue(double rate, double ratio)
{
    return Numbers::roundHalfEven(rate - ratio * rate, 2);
}

double OwnerDueRow::monthlyShare(double amount, int days)
{
    if (days <= 0)
        return 0;
    return Numbers::roundHalfEven(amount / days, 2);
}

double OwnerDueRow::monthlyDue(double share, double ratio)
{
    return Numbers::roundHalfEven(share - share * ratio, 2);
}

QList<OwnerDueRow> OwnerDueRow::query(Database& db, const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid() || from > to)
        return {};
    const std::vector<PaidDay> paid = paidDays(db, from, to);
    QSet<qint64> heldTours;
    for (const PaidDay& p : paid)
        heldTours.insert(p.key.tourId);
    const QList<Line> lines = readLines(db, from, to, heldTours);
    // Where the rows of each unit-day on checks begin.
    QHash<ItemDay, std::size_t> paidAt;
    paidAt.reserve(qsizetype(paid.size()));
    for (std::size_t i = 0; i < paid.size(); ++i)
        if (i == 0 || !(paid[i].key == paid[i - 1].key))
            paidAt.insert(paid[i].key, i);

    QStringList owners, units, customers;
    for (const Line& l : lines) {
        owners << l.ownerName;
        units << l.busName;
        customers << l.customerName;
    }
    const QHash<QString, int> ownerRank = ranks(owners), unitRank = ranks(units), customerRank = ranks(customers);

    // Daily rows first, then monthly; each block by owner name (owners of one name apart, by
    // ID), unit name, customer name and day; the rest keeps equal rows in a fixed order.
    struct Entry {
        std::tuple<int, int, qint64, int, qint64, int, qint64, qint64, qint64, int> key;
        int line;
        qint64 cents;   // what the row lists as due
    };
    std::vector<Entry> entries;
    auto list = [&](int i, qint64 day, qint64 cents) {
        const Line& l = lines.at(i);
        entries.push_back({{l.monthly ? 1 : 0, ownerRank.value(l.ownerName), l.ownerId, unitRank.value(l.busName), l.busId,
                            customerRank.value(l.customerName), l.customerId, day, l.invoiceId, l.row},
                           i, cents});
    };
    // A day that no check holds is listed at once when it owes something and its tour is under
    // contract; the days of a unit-day that checks hold, those that owe nothing included, are
    // gathered, then settled against those checks' rows, unit-day by unit-day, whatever the
    // tour's status is now: what was paid for a day no longer billed, or billed at 0, comes back.
    std::vector<std::pair<ItemDay, LineDay>> held;
    for (int i = 0; i < lines.size(); ++i) {
        const Line& l = lines.at(i);
        const QDate first = std::max(from, l.start);
        const QDate last = std::min(to, l.end);
        for (qint64 day = first.toJulianDay(); day <= last.toJulianDay(); ++day) {
            const qint64 due = std::llround(l.dueOn(day) * 100);
            const ItemDay key{day, l.tourId, l.tourItemId};
            if (paidAt.contains(key))
                held.push_back({key, {i, l.invoiceId, l.row, l.credit, due, l.busId}});
            else if (due != 0 && l.contract)
                list(i, day, due);
        }
    }
    std::sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<LineDay> group;
    for (std::size_t at = 0; at < held.size();) {
        const ItemDay key = held[at].first;
        group.clear();
        for (; at < held.size() && held[at].first == key; ++at)
            group.push_back(held[at].second);
        const std::size_t begin = paidAt.value(key);
        std::size_t end = begin;
        while (end < paid.size() && paid[end].key == key)
            ++end;
        settle(group, paid.data() + begin, paid.data() + end);
        for (const LineDay& l : group)
            if (l.open != 0)
                list(l.line, key.day, l.open);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });

    QList<OwnerDueRow> result;
    result.reserve(qsizetype(entries.size()));
    for (const Entry& e : entries) {
        const Line& l = lines.at(e.line);
        OwnerDueRow r;
        r.TheDate = QDate::fromJulianDay(std::get<7>(e.key));
        r.Monthly = l.monthly;
        r.OwnerName = l.ownerName;
        r.OwnerID = l.ownerId;
        r.CustomerName = l.customerName;
        r.CustomerID = l.customerId;
        r.TourName = l.tourName;
        r.TourID = l.tourId;
        r.TourItemID = l.tourItemId;
        r.BilledStart = l.start;
        r.BilledEnd = l.end;
        r.BusName = l.busName;
        r.BusID = l.busId;
        r.BusRate = l.busRate;
        r.LineDue = l.dueOn(std::get<7>(e.key));
        r.Due = double(e.cents) / 100.0;
        r.Credit = l.credit;
        r.InvoiceID = l.invoiceId;
        r.InvoiceRow = l.row;
        r.InvoiceDate = l.invoiceDate;
        r.InvoiceTotal = l.invoiceTotal;
        r.AmountPaid = l.paid;
        r.LastPaymentDate = l.paidDate;
        r.InvoiceType = l.invoiceType;
        result << r;
    }
    return result;
}
