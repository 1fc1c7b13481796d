#include "billing/InvoiceLines.h"
#include "billing/ItemCells.h"
#include "core/Numbers.h"

#include <algorithm>

namespace Billing {

double Cents(double value)
{
    return Numbers::roundHalfEven(value, 2);
}

BillTotals Totals(const QList<InvoiceItem>& lines, double taxRatePercent)
{
    BillTotals t;
    for (const InvoiceItem& line : lines) {
        t.subTotal += Cents(line.PriceExt);
        if (line.Taxable)
            t.tax += Cents(taxRatePercent / 100.0 * line.PriceExt);
    }
    // The sums of whole cents, free of the binary remainders that adding leaves behind; no
    // further rounding of the money itself.
    t.subTotal = Cents(t.subTotal);
    t.tax = Cents(t.tax);
    t.total = Cents(t.subTotal + t.tax);
    return t;
}

qint64 OverlapDays(const QDate& start1, const QDate& end1, const QDate& start2, const QDate& end2)
{
    if (!start1.isValid() || !end1.isValid() || !start2.isValid() || !end2.isValid())
        return 0;
    if (start1 > end2 || end1 < start2)
        return 0;
    const QDate from = std::max(start1, start2);
    const QDate to = std::min(end1, end2);
    // A range that ends before it begins shares no day with anything.
    return std::max<qint64>(0, from.daysTo(to) + 1);
}

QString unreadableCellText(int item, const QString& header, const QString& cell)
{
    return QStringLiteral("Item %1: the %2 \"%3\" cannot be read. Correct the item in the tour window first.")
        .arg(item)
        .arg(header, cell);
}

qint64 busIdOf(const QStringList& row)
{
    bool ok = false;
    const qint64 id = Cells::text(row, ItemCol::BusID).trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

} // namespace Billing
