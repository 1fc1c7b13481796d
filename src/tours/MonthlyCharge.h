#pragma once
#include "tours/TourItem.h"

#include <QDate>
#include <QString>

// A "Per Month" unit is billed by calendar month (the monthly bills), and so are its DOT fee,
// satellite and internet, whatever their own rate types say; every other unit, and its DOT fee,
// satellite and internet, by day. The price calculation prices them the same way, so that the
// contract is what the bills charge.
namespace Tours {

inline bool billedByMonth(const QString& busRateType) { return busRateType == PerMonth; }

// The share of a calendar month that `days` of it are, as the monthly bills take it: the unit's
// share kept to five places (halves to even), the other charges' unrounded.
double monthShare(qint64 days, const QDate& inMonth, bool unitLine);

// What the monthly bills charge at a monthly rate for the days from start to end: each calendar
// month's share of the rate, in cents (halves to even), added up. 0 when end is before start.
double monthlyCharge(double rate, const QDate& start, const QDate& end, bool unitLine);

} // namespace Tours
