/*
 * Clips each row's booking to the run's period and counts the days left, either row by row, so
 * overlapping bookings add up, or merged, so a shared day counts once.
 */
#include "reports/BookedDays.h"

#include <algorithm>

namespace Reports {

namespace {

// The part of the row's booked period within the run's period; invalid dates when none.
std::pair<QDate, QDate> inPeriod(const RowSet& rows, int row)
{
    const QDate start = rows.value(row, QStringLiteral("StartDate")).toDateTime().date();
    const QDate end = rows.value(row, QStringLiteral("EndDate")).toDateTime().date();
    const QDate from = rows.value(row, QStringLiteral("ReportStart")).toDateTime().date();
    const QDate to = rows.value(row, QStringLiteral("ReportEnd")).toDateTime().date();
    // Tested before the comparisons because an invalid QDate sorts before valid ones: a missing
    // start would otherwise pass as the period's first day.
    if (!start.isValid() || !end.isValid() || !from.isValid() || !to.isValid())
        return {};
    const QDate first = std::max(start, from);
    const QDate last = std::min(end, to);
    if (first > last)
        return {};
    return {first, last};
}

} // namespace

int bookedDaysInPeriod(const RowSet& rows, int row)
{
    const auto [first, last] = inPeriod(rows, row);
    // daysTo leaves out one end, hence the 1: the 3rd to the 5th gives 2 + 1 = 3.
    return first.isValid() ? int(first.daysTo(last)) + 1 : 0;
}

int bookedDaysInPeriod(const Scope& scope)
{
    int days = 0;
    for (int r = scope.first; scope.rows && r <= scope.last; ++r)
        days += bookedDaysInPeriod(*scope.rows, r);
    return days;
}

} // namespace Reports

namespace Reports {

int bookedDaysOnce(const Scope& scope)
{
    QList<std::pair<QDate, QDate>> spans;
    for (int r = scope.first; scope.rows && r <= scope.last; ++r)
        if (const auto span = inPeriod(*scope.rows, r); span.first.isValid())
            spans << span;
    // The pass below remembers only the last counted day, which works because spans come by first
    // day.
    std::sort(spans.begin(), spans.end());
    int days = 0;
    QDate counted;  // the last day counted so far
    for (const auto& [first, last] : spans) {
        // Spans 1-5, 2-4 and 3-8 add 5, then nothing (6 is past 4), then 6-8 as 3: 8 days.
        const QDate from = counted.isValid() && counted >= first ? counted.addDays(1) : first;
        if (from <= last) {
            days += int(from.daysTo(last)) + 1;
            counted = last;
        }
    }
    return days;
}

} // namespace Reports
