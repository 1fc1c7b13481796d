#pragma once
#include "reports/Report.h"

#include <QStringList>
#include <functional>
#include <optional>

// Totals over rows that a statement repeats. A report's rows often stand for fewer amounts than
// there are rows: an invoice line joined with each tour item of its unit on the tour, a day shown
// with each line of its invoice, an item listed under each of its drivers. These totals count each
// amount the office's rows hold once, whatever the rows repeat; the rows themselves stay as the
// statements give them.
namespace Reports::CountOnce {

// One amount per key (the values of `keys` together): the least of the amounts its rows give,
// rows that give none passing; a key none of whose rows gives one adds nothing. Summed over the
// band's rows.
using Amount = std::function<std::optional<double>(const RowSet&, int row)>;
double sumPerKey(const Scope& scope, const QStringList& keys, const Amount& amount);

// The sum of `field` over the band's rows where the statement repeats each row once for every
// value of `repeatedBy` among the rows sharing `keys` (each invoice line with every item of its
// unit on the tour; each item under every driver): only the rows that carry the first value of
// `repeatedBy` seen for their keys count.
double sumUnrepeated(const Scope& scope, const QString& field, const QStringList& keys, const QString& repeatedBy);

} // namespace Reports::CountOnce
