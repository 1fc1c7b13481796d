#pragma once
#include "reports/Report.h"

// The days of a row's booked period (StartDate to EndDate) that lie in the run's period
// (ReportStart to ReportEnd), both ends counted; 0 when the row has no booking or they do not
// meet. The unit and referral layouts show it beside each booking and total it.
namespace Reports {

int bookedDaysInPeriod(const RowSet& rows, int row);
// The sum over the rows a band's totals cover.
int bookedDaysInPeriod(const Scope& scope);
// The days of the period that any of those rows books, each day once however many bookings hold
// it (a unit on two tours at once, a transfer day entered on both): never more than the period.
int bookedDaysOnce(const Scope& scope);

} // namespace Reports
