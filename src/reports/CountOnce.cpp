/*
 * Both totals walk the band's rows from scope.first to scope.last inclusive and use a text key per
 * row to recognise repeats. They differ in what a repeat does: sumPerKey lets it lower the key's
 * amount, while sumUnrepeated decides by a second field whether the row counts. An empty band
 * gives 0 before any field is looked up.
 */
#include "reports/CountOnce.h"

#include <QHash>

namespace Reports::CountOnce {

namespace {

QList<int> columns(const RowSet& rows, const QStringList& fields)
{
    QList<int> result;
    for (const QString& f : fields) {
        const int c = rows.column(f);
        // Stopping here keeps a misspelt field from yielding a plausible but wrong total.
        if (c < 0)
            throw ReportError(QStringLiteral("The rows have no field %1 to count by.").arg(f));
        result << c;
    }
    return result;
}

// The key of a row as text: the values as the rows hold them, told apart from NULL.
QString keyOf(const RowSet& rows, int row, const QList<int>& cols)
{
    QString key;
    for (int c : cols) {
        key += rows.isNull(row, c) ? QStringLiteral("\x01") : rows.value(row, c).toString();
        // The separator keeps "ab","c" distinct from "a","bc".
        key += QChar(0x1f);
    }
    return key;
}

} // namespace

double sumPerKey(const Scope& scope, const QStringList& keys, const Amount& amount)
{
    if (!scope.rows || scope.first > scope.last)
        return 0;
    const QList<int> cols = columns(*scope.rows, keys);
    QHash<QString, double> least;
    // A QHash has no dependable order, and sums of doubles can vary with theirs.
    QStringList order;
    for (int r = scope.first; r <= scope.last; ++r) {
        const std::optional<double> a = amount(*scope.rows, r);
        if (!a)
            continue;
        const QString key = keyOf(*scope.rows, r, cols);
        const auto it = least.find(key);
        if (it == least.end()) {
            least.insert(key, *a);
            order << key;
        } else if (*a < *it) {
            *it = *a;
        }
    }
    double total = 0;
    for (const QString& key : order)   // in the rows' order, as a column total adds
        total += least.value(key);
    return total;
}

double sumUnrepeated(const Scope& scope, const QString& field, const QStringList& keys, const QString& repeatedBy)
{
    if (!scope.rows || scope.first > scope.last)
        return 0;
    const QList<int> cols = columns(*scope.rows, keys);
    const int value = columns(*scope.rows, {field}).first();
    const int repeat = columns(*scope.rows, {repeatedBy}).first();
    QHash<QString, QString> firstRepeat;
    double total = 0;
    for (int r = scope.first; r <= scope.last; ++r) {
        const QString key = keyOf(*scope.rows, r, cols);
        const QString by = keyOf(*scope.rows, r, {repeat});
        // If a key's rows carry items 7, 7 and 9, both rows with 7 count and the one with 9 is
        // skipped.
        const auto it = firstRepeat.constFind(key);
        if (it == firstRepeat.cend())
            firstRepeat.insert(key, by);
        else if (*it != by)
            continue;
        total += scope.rows->value(r, value).toDouble();
    }
    return total;
}

} // namespace Reports::CountOnce
