#include "billing/CorrectedDays.h"

#include <cmath>

namespace CorrectedDays {

namespace {

bool isUnitLine(const InvoiceItem& l)
{
    return !l.BusType.isEmpty() && l.StartDate.isValid() && l.EndDate.isValid() && l.StartDate <= l.EndDate;
}

// The runs of following days of the line's span that are (or, `inside` false, are not) among
// the days.
QList<std::pair<QDate, QDate>> runs(const InvoiceItem& l, const QSet<qint64>& days, bool inside)
{
    QList<std::pair<QDate, QDate>> result;
    for (QDate d = l.StartDate; d <= l.EndDate; d = d.addDays(1)) {
        if (days.contains(d.toJulianDay()) != inside)
            continue;
        if (!result.isEmpty() && result.last().second.addDays(1) == d)
            result.last().second = d;
        else
            result.append({d, d});
    }
    return result;
}

// A bill after the last, of the same length (a daily run's) or the next calendar month (a
// monthly run's), its due date moved on alike.
Billing::Bill nextBill(const Billing::Bill& last)
{
    Billing::Bill next;
    next.number = last.number + 1;
    next.periodStart = last.periodEnd.addDays(1);
    const bool monthly = last.periodStart.day() == 1 && last.periodEnd.day() == last.periodEnd.daysInMonth()
                         && last.periodStart.month() == last.periodEnd.month();
    if (monthly) {
        next.periodEnd = QDate(next.periodStart.year(), next.periodStart.month(), next.periodStart.daysInMonth());
        next.dueDate = last.dueDate.addMonths(1);
    } else {
        const qint64 length = last.periodStart.daysTo(last.periodEnd) + 1;
        next.periodEnd = next.periodStart.addDays(length - 1);
        next.dueDate = last.dueDate.addDays(length);
    }
    return next;
}

// The index of the bill whose period holds the day, adding bills as needed; the first bill for a
// day before it.
qsizetype billOf(QList<Billing::Bill>& bills, const QDate& day)
{
    if (bills.isEmpty()) {
        Billing::Bill only;
        only.number = 1;
        only.periodStart = only.periodEnd = only.dueDate = day;
        bills.append(only);
    }
    if (day < bills.first().periodStart)
        return 0;
    for (qsizetype i = 0; i < bills.size(); ++i)
        if (day <= bills.at(i).periodEnd)
            return i;
    while (bills.last().periodEnd < day)
        bills.append(nextBill(bills.last()));
    return bills.size() - 1;
}

// Whether the line bills so many days at its rate (a day-rated unit line).
bool byTheDay(const InvoiceItem& l)
{
    return l.Qty1 == 1 && l.Qty2 == double(l.StartDate.daysTo(l.EndDate) + 1);
}

// Adds a kept part to the bill's lines: joined to a day-rated line of the same item, charge and
// rate that it continues (a line the run cut around manual days and kept whole again is one
// line, as before), else as a line of its own.
void addKept(QList<InvoiceItem>& lines, const InvoiceItem& kept)
{
    if (byTheDay(kept))
        for (InvoiceItem& l : lines) {
            const bool same = isUnitLine(l) && byTheDay(l) && l.TourItemID == kept.TourItemID && l.BusID == kept.BusID
                              && l.BusType == kept.BusType && l.Acct == kept.Acct && l.UoM == kept.UoM
                              && l.Description == kept.Description && l.Other == kept.Other
                              && l.OrderField == kept.OrderField && l.Taxable == kept.Taxable
                              && std::llround(l.Rate * 100) == std::llround(kept.Rate * 100);
            if (!same)
                continue;
            if (l.EndDate.addDays(1) == kept.StartDate)
                l.EndDate = kept.EndDate;
            else if (kept.EndDate.addDays(1) == l.StartDate)
                l.StartDate = kept.StartDate;
            else
                continue;
            l.Qty2 += kept.Qty2;
            l.PriceExt = l.extension();
            return;
        }
    lines << kept;
}

} // namespace

ItemDays corrected(const BilledDays::Days& days, qint64 tourId)
{
    ItemDays result;
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        if (it.key().tour == tourId && it.value().manualLines > 0)
            result[int(it.key().item)].insert(it.key().day);
    return result;
}

InvoiceItem part(const InvoiceItem& line, const QDate& first, const QDate& last)
{
    const qint64 lineDays = line.StartDate.daysTo(line.EndDate) + 1;
    const qint64 partDays = first.daysTo(last) + 1;
    if (partDays == lineDays)
        return line;
    InvoiceItem p = line;
    p.StartDate = first;
    p.EndDate = last;
    // A line of so many days at a rate in cents keeps its rate; its parts add up to it.
    if (line.Qty1 == 1 && line.Qty2 == double(lineDays)
        && std::llround(line.Rate * 100) * lineDays == std::llround(line.PriceExt * 100)) {
        p.Qty2 = double(partDays);
        p.PriceExt = p.extension();
        return p;
    }
    // The line's cents spread over its days, the leftover cents on its first days.
    const qint64 cents = std::llround(line.PriceExt * 100);
    const qint64 each = cents / lineDays;
    const qint64 rest = cents - each * lineDays;
    const qint64 from = line.StartDate.daysTo(first);
    qint64 sum = each * partDays;
    for (qint64 i = from; i < from + partDays; ++i)
        if (i < std::llabs(rest))
            sum += rest < 0 ? -1 : 1;
    p.PriceExt = double(sum) / 100.0;
    const double quantity = p.Qty1 * p.Qty2;
    p.Rate = quantity != 0 ? p.PriceExt / quantity : 0;
    return p;
}

QList<Billing::Bill> keep(QList<Billing::Bill> bills, const ItemDays& corrected, const QList<InvoiceItem>& oldRunLines)
{
    if (corrected.isEmpty())
        return bills;
    // The items' own lines bill only the days no manual line covers.
    for (Billing::Bill& bill : bills) {
        QList<InvoiceItem> lines;
        for (const InvoiceItem& l : bill.lines) {
            const auto days = corrected.constFind(l.TourItemID);
            if (!isUnitLine(l) || days == corrected.constEnd()) {
                lines << l;
                continue;
            }
            for (const auto& [first, last] : runs(l, *days, false))
                lines << part(l, first, last);
        }
        bill.lines = lines;
    }
    // The run's old lines stay on the days manual lines cover, cut at the bills' periods.
    for (const InvoiceItem& old : oldRunLines) {
        const auto days = corrected.constFind(old.TourItemID);
        if (!isUnitLine(old) || days == corrected.constEnd())
            continue;
        for (auto [first, last] : runs(old, *days, true)) {
            while (first <= last) {
                const qsizetype b = billOf(bills, first);
                const QDate end = std::min(last, std::max(first, bills.at(b).periodEnd));
                InvoiceItem kept = part(old, first, end);
                kept.ID = 0;
                kept.InvoiceID = 0;
                kept.Row = 0;
                addKept(bills[b].lines, kept);
                first = end.addDays(1);
            }
        }
    }
    return bills;
}

} // namespace CorrectedDays
