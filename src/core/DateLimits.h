#pragma once
#include <QDate>

#include <algorithm>
#include <cmath>

// The dates both engines store and compute alike, 0001-01-01 to 9999-12-31, which hold every
// date a date box takes (its latest is 12/31/9999). An office writes 12/31/9999 as the end of an
// open-ended lease, so a limit computed from such a date (a day plus the longest booking)
// reaches past them; it is held at them, never beyond, where the embedded database's date()
// gives NULL, the server refuses a date before 4713 BC and a date cannot be bound.
// Database::addDays holds the same in SQL.
namespace DateLimits {

inline const QDate Earliest{1, 1, 1};
inline const QDate Latest{9999, 12, 31};

// A date plus days (the fraction dropped), held within Earliest and Latest; invalid for an
// invalid date or days that are no number.
inline QDate addDays(const QDate& date, double days)
{
    if (!date.isValid() || std::isnan(days))
        return {};
    const double span = double(Earliest.daysTo(Latest));
    return std::clamp(date.addDays(qint64(std::clamp(std::trunc(days), -span, span))), Earliest, Latest);
}

} // namespace DateLimits
