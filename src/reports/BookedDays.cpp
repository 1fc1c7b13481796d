#include "reports/BookedDays.h"

#include <algorithm>

namespace Reports {

int bookedDaysInPeriod(const RowSet& rows, int row)
{
    const QDate start = rows.value(row, QStringLiteral("StartDate")).toDateTime().date();
    const QDate end = rows.value(row, QStringLiteral("EndDate")).toDateTime().date();
    const QDate from = rows.value(row, QStringLiteral("ReportStart")).toDateTime().date();
    const QDate to = rows.value(row, QStringLiteral("ReportEnd")).toDateTime().date();
    if (!start.isValid() || !end.isValid() || !from.isValid() || !to.isValid())
        return 0;
    const QDate first = std::max(start, from);
    const QDate last = std::min(end, to);
    return first <= last ? int(first.daysTo(last)) + 1 : 0;
}

int bookedDaysInPeriod(const Scope& scope)
{
    int days = 0;
    for (int r = scope.first; scope.rows && r <= scope.last; ++r)
        days += bookedDaysInPeriod(*scope.rows, r);
    return days;
}

} // namespace Reports
