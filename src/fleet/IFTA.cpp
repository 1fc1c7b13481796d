#include "fleet/IFTA.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlRecord>
#include <cmath>

namespace IFTA {

Lists Lists::load(Database& db)
{
    Lists lists;
    const auto units = db.rows(QStringLiteral("SELECT ID,Name FROM Bus ORDER BY Name, ID"));
    lists.units.reserve(units.size());
    for (const QSqlRecord& r : units)
        lists.units.append({DbValue::toId(r.value(0)), DbValue::toText(r.value(1))});
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT State FROM State ORDER BY State")))
        lists.states << DbValue::toText(r.value(0));
    return lists;
}

std::optional<double> numeric(const QString& typed)
{
    QString text = typed.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        negative = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        if (negative)
            return std::nullopt;
        negative = text.startsWith(QLatin1Char('-'));
        text = text.mid(1).trimmed();
    }
    if (text.startsWith(QLatin1Char('$')))
        text = text.mid(1).trimmed();
    // Digits with thousands separators between them, at most one decimal point, an exponent.
    static const QRegularExpression number(
        QStringLiteral("^(\\d{1,3}(,\\d{3})+|\\d+)?(\\.\\d*)?([eE][-+]?\\d+)?$"));
    if (text.isEmpty() || text == QLatin1String(".") || !number.match(text).hasMatch()
        || !(text.front().isDigit() || (text.size() > 1 && text.at(1).isDigit())))
        return std::nullopt;
    text.remove(QLatin1Char(','));
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

QString auditText(const QString& user, const QDateTime& when)
{
    const QString at = when.isValid() ? QLocale::system().toString(when, QLocale::ShortFormat) : QString();
    return user + QStringLiteral(" - ") + at;
}

} // namespace IFTA
