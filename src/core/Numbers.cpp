#include "core/Numbers.h"

#include <QLocale>
#include <cmath>

namespace Numbers {

double read(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    qsizetype digits = 0;
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    qsizetype end = i;
    // An exponent counts only when digits follow it.
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+')))
            ++j;
        qsizetype expDigits = 0;
        while (j < n && text.at(j).isDigit() && text.at(j).unicode() < 128) {
            ++j;
            ++expDigits;
        }
        if (expDigits > 0)
            end = j;
    }
    bool ok = false;
    const QString number = text.mid(start, end - start);
    const double value = QLocale::c().toDouble(number, &ok);
    if (ok)
        return value;
    // Only a number too large for a double fails here: it is infinite, not 0.
    return number.startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;
}

bool storable(double value, bool whole)
{
    return std::isfinite(value) && (whole ? std::fabs(value) <= WholeLimit : std::fabs(value) < StorableLimit);
}

std::optional<double> readStorable(const QString& text, bool whole)
{
    QString t = text.trimmed().toLower();
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    if (t == QLatin1String("nan") || t == QLatin1String("inf") || t == QLatin1String("infinity"))
        return std::nullopt;
    const double value = read(text);
    if (!storable(value, whole))
        return std::nullopt;
    return value;
}

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads a plain number (digits, a point, an exponent) at text[i], moving i past it; with
// grouped, the digits before the point may be grouped by commas in threes. The number's text
// without commas goes to out; false when no number stands there.
bool scanNumber(const QString& text, qsizetype& i, bool grouped, QString& out)
{
    const qsizetype n = text.size();
    qsizetype digits = 0, group = 0;
    bool commas = false;
    while (i < n) {
        const QChar c = text.at(i);
        if (isDigit(c)) {
            out += c;
            ++digits;
            ++group;
        } else if (grouped && c == QLatin1Char(',')) {
            // The first group holds one to three digits, every later one three.
            if (group == 0 || group > 3 || (commas && group != 3))
                return false;
            commas = true;
            group = 0;
        } else {
            break;
        }
        ++i;
    }
    if (commas && group != 3)
        return false;
    if (i < n && text.at(i) == QLatin1Char('.')) {
        out += QLatin1Char('.');
        ++i;
        while (i < n && isDigit(text.at(i))) {
            out += text.at(i++);
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        out += QLatin1Char('e');
        ++i;
        if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
            out += text.at(i++);
        qsizetype expDigits = 0;
        while (i < n && isDigit(text.at(i))) {
            out += text.at(i++);
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    return true;
}

std::optional<double> held(const QString& number, bool negative, bool whole)
{
    bool ok = false;
    double value = QLocale::c().toDouble(number, &ok);
    if (!ok || !storable(value, whole) || (whole && value != std::trunc(value)))
        return std::nullopt;
    if (negative)
        value = -value;
    return value == 0.0 ? 0.0 : value;
}

} // namespace

std::optional<double> readAmount(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool negative = false;
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    qsizetype i = 0;
    bool sign = false, dollar = false;
    // A sign and a dollar sign, in either order, before the number.
    while (i < t.size()) {
        const QChar c = t.at(i);
        if (!sign && !negative && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            sign = true;
            negative = c == QLatin1Char('-');
        } else if (!dollar && c == QLatin1Char('$')) {
            dollar = true;
        } else if (c != QLatin1Char(' ') || i == 0) {
            break;
        }
        ++i;
    }
    QString number;
    if (!scanNumber(t, i, true, number) || i != t.size())
        return std::nullopt;
    return held(number, negative, false);
}

std::optional<double> readStrict(const QString& text, bool whole)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        negative = t.at(i++) == QLatin1Char('-');
    QString number;
    if (!scanNumber(t, i, false, number) || i != t.size())
        return std::nullopt;
    return held(number, negative, whole);
}

bool holdsNoNumber(const QString& text)
{
    for (const QChar c : text)
        if (isDigit(c))
            return false;
    QString t = text.trimmed().toLower();
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    return t != QLatin1String("nan") && t != QLatin1String("inf") && t != QLatin1String("infinity");
}

QString unstorableText(const QString& field, bool whole)
{
    const QString limit = whole ? QStringLiteral("2,147,483,647") : QStringLiteral("999,999,999,999,999");
    return QStringLiteral("%1 must be a number between -%2 and %2.").arg(field, limit);
}

namespace {

// The value's 15 significant digits and decimal exponent: value = 0.d1d2...d15 x 10^exp10.
struct Decimal {
    bool negative = false;
    QString digits;  // exactly 15 digits
    int exp10 = 0;
};

Decimal decompose(double value)
{
    Decimal d;
    d.negative = value < 0;
    const QString e = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde+XX
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    d.digits = e.left(ePos);
    d.digits.remove(QLatin1Char('.'));
    d.exp10 = e.mid(ePos + 1).toInt() + 1;
    return d;
}

double roundDecimal(double value, int places, bool halfEven)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    const Decimal d = decompose(value);
    // Digits kept before the rounding position.
    const int keep = d.exp10 + places;
    if (keep >= 15)
        return QLocale::c().toDouble((d.negative ? QStringLiteral("-0.") : QStringLiteral("0.")) + d.digits
                                     + QStringLiteral("e") + QString::number(d.exp10));
    if (keep < 0)
        return 0.0;
    QString kept = d.digits.left(keep);
    const QString rest = d.digits.mid(keep);
    bool up = false;
    const int first = rest.at(0).digitValue();
    if (first > 5) {
        up = true;
    } else if (first == 5) {
        bool exactHalf = true;
        for (qsizetype i = 1; i < rest.size(); ++i)
            if (rest.at(i) != QLatin1Char('0'))
                exactHalf = false;
        if (!exactHalf)
            up = true;
        else if (!halfEven)
            up = true;
        else
            up = !kept.isEmpty() && (kept.back().digitValue() % 2 == 1);
    }
    // Integer of the kept digits, then scaled back.
    qint64 n = kept.isEmpty() ? 0 : kept.toLongLong();
    if (up)
        ++n;
    const QString text = QString::number(n) + QStringLiteral("e") + QString::number(-places);
    const double result = QLocale::c().toDouble(text);
    return d.negative ? -result : result;
}

} // namespace

QString write(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0.0)
        return QStringLiteral("0");
    const Decimal d = decompose(value);
    QString digits = d.digits;
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString out;
    if (d.exp10 <= 0) {
        out = QStringLiteral("0.") + QString(-d.exp10, QLatin1Char('0')) + digits;
    } else if (d.exp10 >= digits.size()) {
        out = digits + QString(d.exp10 - digits.size(), QLatin1Char('0'));
    } else {
        out = digits.left(d.exp10) + QLatin1Char('.') + digits.mid(d.exp10);
    }
    return d.negative ? QLatin1Char('-') + out : out;
}

double roundHalfEven(double value, int places)
{
    return roundDecimal(value, places, true);
}

double roundHalfAway(double value, int places)
{
    return roundDecimal(value, places, false);
}

} // namespace Numbers
