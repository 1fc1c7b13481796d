#pragma once
#include "billing/BilledDays.h"
#include "billing/InvoiceLines.h"

#include <QHash>
#include <QList>
#include <QSet>

// The unit-days that manual invoices correct, as an automatic run treats them. A manual unit
// line of an item (a credit memo of days taken off, a discount, a day billed on its own, a
// difference billed) is the office's word on those days: the run neither bills them again from
// the items nor takes off what it billed there before. So on such a day the run's unit line of
// the item stays as the run's invoices held it, and the items bill only their other days; the
// day then stands billed net for what the run's old line and the manual lines add up to. A day
// no manual line covers is billed from the items, as ever.
//
// Nothing here touches the database: InvoiceRun reads the bills (BilledDays) and the run's own
// old unit lines, and writes what this gives.
//
//   const auto days = CorrectedDays::corrected(BilledDays::byDay(BilledDays::ofTour(db, tourId)), tourId);
//   bills = CorrectedDays::keep(bills, days, oldRunLines);
namespace CorrectedDays {

// Julian days by tour item (its stored number).
using ItemDays = QHash<int, QSet<qint64>>;

// The days of the tour's items that manual unit lines cover, whatever their amount.
ItemDays corrected(const BilledDays::Days& days, qint64 tourId);

// The bills with the corrected days of each item taken off its unit lines, and the corrected
// days of the run's old unit lines put back, each on the bill whose period holds the day (bills
// without lines added after the last where the days lie beyond it; days before the first bill go
// on the first). Bills' lines name items by their stored numbers.
QList<Billing::Bill> keep(QList<Billing::Bill> bills, const ItemDays& corrected, const QList<InvoiceItem>& oldRunLines);

// The part of a unit line from `first` to `last` (days within its span): a line of so many days
// at a rate in whole cents keeps its rate and bills the part's days; any other line bills the
// part's share of its amount, spread to the cent as the bills are read (BilledDays).
InvoiceItem part(const InvoiceItem& line, const QDate& first, const QDate& last);

} // namespace CorrectedDays
