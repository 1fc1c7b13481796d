/*
 * Turns a tour's items rated by the month into a series of bills, one for each calendar month of
 * the lease. MonthlyBills checks the lease's dates, gathers the "Per Month" rows and walks from
 * month to month, handing each bill and row to addLines, which appends the priced lines. A date
 * that cannot be read ends the run with a refusal before the first bill is made, so a result does
 * not hold both a refusal and bills. Nothing is stored here: the bills go back to the caller.
 */
#include "billing/InvoiceLines.h"
#include "billing/ItemCells.h"
#include "core/DateHelpers.h"
#include "tours/TourItem.h"

namespace Billing {

using namespace Cells;

namespace {

// A "Per Month" row with its dates already read. The number is the row's place, from 1, in the
// whole item list, skipped rows counted; row points into RunInputs::items, so it holds only while
// that list stays unchanged.
struct MonthlyItem {
    int number = 0;
    const QStringList* row = nullptr;
    QDate start, end;
};

// The unit line's OrderField: 1 to 3 for the known types, 4 for any other, the "?" of an unlisted
// unit included. The DOT, satellite and internet lines follow with 5, 6 and 7.
int unitOrder(const QString& busType)
{
    if (busType == QLatin1String("Bus"))
        return 1;
    if (busType == QLatin1String("Sub-Lease Bus"))
        return 2;
    if (busType == QLatin1String("Trailer"))
        return 3;
    return 4;
}

// The lines of one "Per Month" row for one calendar-month bill: its unit, DOT, satellite and
// internet, each a fraction of the month's rate by the days the item holds in the bill's period.
void addLines(Bill& bill, const MonthlyItem& item, const RunInputs& in)
{
    const QStringList& r = *item.row;
    const QString unit = text(r, ItemCol::Unit);
    const qint64 busId = busIdOf(r);
    const qint64 days = OverlapDays(bill.periodStart, bill.periodEnd, item.start, item.end);
    // Both ends of a period lie in one month, so its end gives the month's length. An item with 17
    // days in a January bill gets 17/31, about 0.548387.
    const double fraction = double(days) / double(DateHelpers::DaysInMonth(bill.periodEnd));

    // Appends a line, or returns null when the share or the rate is 0. The pointer leads into
    // bill.lines and is good only until the next line is appended.
    auto add = [&](double qty2, double rate, const QString& description, const QString& other, const QString& acct,
                   int orderField, int taxIndex) -> InvoiceItem* {
        if (qty2 == 0 || rate == 0)
            return nullptr;
        InvoiceItem line;
        line.TourItemID = item.number;
        line.Qty1 = 1;
        line.Qty2 = qty2;
        line.UoM = QStringLiteral("Months");
        line.Rate = rate;
        // Not rounded here: a unit's share of 0.54839 at a rate of 3100 gives 1700.009.
        line.PriceExt = line.Qty1 * qty2 * rate;
        line.Description = description;
        line.BusID = busId;
        line.Other = other;
        line.Acct = acct;
        line.OrderField = orderField;
        line.Taxable = in.taxable.at(std::size_t(taxIndex));
        bill.lines << line;
        return &bill.lines.last();
    };

    if (isContract(r, ItemCol::BusPmt) && number(r, ItemCol::BusRate) != 0) {
        // A unit missing from busTypes gets "?", which becomes the line's account and still takes
        // dates below; an empty type takes none.
        const QString busType = in.busTypes.value(busId, QStringLiteral("?"));
        const QString period = Tours::gridDate(bill.periodStart) + QStringLiteral(" - ") + Tours::gridDate(bill.periodEnd);
        // The unit's share of the month is kept to five places; the other charges' are not.
        if (InvoiceItem* line = add(Numbers::roundHalfEven(fraction, 5), number(r, ItemCol::BusRate),
                                    unit + QStringLiteral(" (") + period + QLatin1Char(')'), unit, busType,
                                    unitOrder(busType), 0)) {
            line->BusType = busType;
            if (!busType.isEmpty()) {
                // The line's dates are clipped to the bill: an item from January 20 to March 5
                // shows January 20 to 31 on the January bill.
                line->StartDate = std::max(bill.periodStart, item.start);
                line->EndDate = std::min(bill.periodEnd, item.end);
            }
        }
    }
    if (isContract(r, ItemCol::DOTPmt))
        add(fraction, number(r, ItemCol::DOTRate), QStringLiteral("DOT Fee (") + unit + QLatin1Char(')'),
            unit + QStringLiteral(" - DOT Fees"), QStringLiteral("DOT Fee"), 5, 2);
    if (isContract(r, ItemCol::SatellitePmt))
        add(fraction, number(r, ItemCol::SatelliteRate), QStringLiteral("Satellite (") + unit + QLatin1Char(')'),
            unit + QStringLiteral(" - Satellite"), QStringLiteral("Satellite"), 6, 3);
    if (isContract(r, ItemCol::InternetPmt))
        add(fraction, number(r, ItemCol::InternetRate), QStringLiteral("Internet (") + unit + QLatin1Char(')'),
            unit + QStringLiteral(" - Internet"), QStringLiteral("Internet"), 7, 4);
}

} // namespace

Computed MonthlyBills(const RunInputs& in, const MonthlyInputs& monthly)
{
    Computed out;
    if (!monthly.firstDay.isValid() || !monthly.lastDay.isValid() || !monthly.firstDueDate.isValid()) {
        out.refusal = Refusal{InvalidEntryTitle, QStringLiteral("The first and last day of lease and the due date "
                                                                "of the first bill must be dates.")};
        return out;
    }
    // Only the rows rated exactly "Per Month" bill by month; their dates must be readable.
    QList<MonthlyItem> items;
    for (int i = 0; i < in.items.size(); ++i) {
        const QStringList& r = in.items.at(i);
        if (text(r, ItemCol::BusRateType) != Tours::PerMonth)
            continue;
        MonthlyItem item{i + 1, &r, DateHelpers::TextToDate(text(r, ItemCol::StartDate)),
                         DateHelpers::TextToDate(text(r, ItemCol::EndDate))};
        // The start is checked before the end, so a row with two unreadable dates is refused for
        // its start.
        for (const auto& [date, col, header] : {std::tuple{item.start, ItemCol::StartDate, "Start Date"},
                                                std::tuple{item.end, ItemCol::EndDate, "End Date"}}) {
            if (!date.isValid()) {
                out.refusal = Refusal{InvalidEntryTitle,
                                      unreadableCellText(item.number, QString::fromLatin1(header), text(r, col))};
                return out;
            }
        }
        items << item;
    }

    // One bill for every calendar month that the lease touches, however few of its days.
    const int months = (monthly.lastDay.year() - monthly.firstDay.year()) * 12
                       + (monthly.lastDay.month() - monthly.firstDay.month()) + 1;
    QDate start = monthly.firstDay;
    // A first due date of January 31 gives February 28 in a common year, then March 28.
    QDate due = monthly.firstDueDate;
    // A lease from January 15 to March 10 counts 2 + 1 = 3 bills: January 15 to 31, all of
    // February, and March 1 to 10.
    for (int k = 1; k <= months; ++k) {
        Bill bill;
        bill.number = k;
        bill.periodStart = start;
        bill.periodEnd = k == months ? monthly.lastDay : QDate(start.year(), start.month(), start.daysInMonth());
        bill.dueDate = due;
        for (const MonthlyItem& item : items)
            addLines(bill, item, in);
        // The bill is kept even when no row added a line to it.
        out.bills << bill;
        start = bill.periodEnd.addDays(1);
        // A day the next month lacks becomes its last day, and the bills after count on from it.
        due = due.addMonths(1);
    }
    return out;
}

} // namespace Billing
