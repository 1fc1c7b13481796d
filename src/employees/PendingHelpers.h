/*
 * Tests permissions with a warning on refusal, turns typed text into numbers and fills a grid in
 * one call. permitted is permittedEither with one name, and readAmount strips the money notation
 * before readStrict judges what is left.
 */
#pragma once
// Stand-in for the shared permission test, amount readers and one-step grid fill until they
// reach this branch; removed once they do.
#include "core/Numbers.h"
#include "shell/MainMod.h"
#include "shell/MenuCommands.h"
#include "shell/Permissions.h"
#include "widgets/FlexGrid.h"

#include <cmath>

namespace MainMod {
inline bool permittedEither(const QString& first, const QString& second, const QString& refusalText = {})
{
    bool allowed = false;
    // The second permission is looked up only when the first is not held. If guarded itself
    // reports failure, the result is false without the warning below.
    if (!guarded([&] { allowed = HasPermission(first) || (!second.isEmpty() && HasPermission(second)); }))
        return false;
    if (!allowed)
        ui().warn(QStringLiteral("Invalid Permission"),
                  refusalText.isEmpty() ? MenuCommands::refusalText(MenuCommands::Refusal::Record) : refusalText);
    return allowed;
}
inline bool permitted(const QString& permission, const QString& refusalText = {})
{
    return permittedEither(permission, QString(), refusalText);
}
} // namespace MainMod

namespace Numbers {
inline std::optional<double> readStrict(const QString& text, bool whole = false)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // With whole set, 2.5 is refused and 2.0 accepted. Empty text fails here, unlike in
    // readAmount, where a blank means 0.
    if (!ok || !storable(v, whole) || (whole && v != std::floor(v)))
        return std::nullopt;
    return v;
}
inline std::optional<double> readAmount(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    // "(1,234.50)" loses its brackets and comma and gives -1234.5. A minus inside brackets flips
    // the sign back, so "(-5)" gives 5; "()" leaves nothing to read and gives no value.
    bool negative = false;
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        t = t.mid(1).trimmed();
    }
    if (t.startsWith(QLatin1Char('$')))
        t = t.mid(1).trimmed();
    t.remove(QLatin1Char(','));
    const auto v = readStrict(t);
    if (!v)
        return std::nullopt;
    return negative ? -*v : *v;
}
} // namespace Numbers

inline void fillGrid(FlexGrid* grid, const QStringList& headers, const QList<QStringList>& rows,
                     const QList<QVariant>& keys = {})
{
    grid->setRows(0);
    grid->setCols(int(headers.size()));
    grid->addRow(headers);
    grid->setFixedRows(1);
    grid->addRows(rows);
    // Row 0 holds the headers, so the key at index 0 belongs to row 1.
    for (int i = 0; i < keys.size(); ++i)
        grid->setRowData(i + 1, keys[i]);
    grid->autoSize(0, int(headers.size()) - 1);
}
