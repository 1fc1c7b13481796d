#pragma once
#include "core/Numbers.h"
#include "tours/ItemColumns.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Reading an item row of the tour window's items grid, as the invoice lines read it.
namespace Billing::Cells {

inline QString text(const QStringList& row, int col)
{
    return col < row.size() ? row.at(col) : QString();
}

// A rate, total or day cell: its leading number, 0 when it has none.
inline double number(const QStringList& row, int col)
{
    return Numbers::read(text(row, col));
}

// A responsibility cell bills only when it reads exactly "Contract", letter case included.
inline bool isContract(const QStringList& row, int col)
{
    return text(row, col) == QLatin1String("Contract");
}

// A number of days as a whole number, halves to even, kept within a span the calendar can take
// (a total that is many times its rate would otherwise run off the calendar).
inline qint64 wholeDays(double days)
{
    constexpr double Limit = 1000000.0;
    if (!(days > -Limit))
        days = -Limit;
    if (days > Limit)
        days = Limit;
    return qint64(Numbers::roundHalfEven(days, 0));
}

// The end of a range of `count` days from `start`: the count less one, rounded to whole days
// (halves to even), added to the start. A count of 0 or less gives an end before the start.
inline QDate rangeEnd(const QDate& start, double count)
{
    return start.addDays(wholeDays(count - 1.0));
}

} // namespace Billing::Cells
