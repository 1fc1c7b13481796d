#include "core/Numbers.h"

#include <QLocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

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

namespace {

// The text without what a display format adds around a number; sets negative for "(5.00)" and
// percent for a trailing "%".
QString stripShown(const QString& text, bool& negative, bool& percent)
{
    QString t = text.trimmed();
    negative = false;
    if (t.size() >= 2 && t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2);
    }
    t.remove(QLatin1Char('$'));
    t.remove(QLatin1Char(','));
    t.remove(QLatin1Char(' '));
    percent = t.endsWith(QLatin1Char('%'));
    if (percent)
        t.chop(1);
    return t;
}

} // namespace

double readShown(const QString& text)
{
    bool negative = false, percent = false;
    const QString t = stripShown(text, negative, percent);
    double value = read(t);
    if (percent)
        value /= 100.0;
    return negative ? -value : value;
}

bool showsNumber(const QString& text)
{
    bool negative = false, percent = false;
    const QString t = stripShown(text, negative, percent);
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        ++i;
    if (i < t.size() && t.at(i) == QLatin1Char('.'))
        ++i;
    return i < t.size() && isDigit(t.at(i));
}

QString shownAsPlain(const QString& text)
{
    if (text.trimmed().isEmpty())
        return text;
    const double shown = readShown(text);
    if (!std::isfinite(shown))
        return text;   // left for the save to refuse, naming the box
    return write(shown);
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

// The value's 15 significant digits and decimal exponent: value = 0.d1d2...d15 x 10^exp10, the
// 15th digit rounded half up (away from zero), as the program has always decomposed a value.
// This runs for every amount a list shows, so it makes no string on the heap: printf's 18
// correctly rounded digits are rounded to 15 here, and only when those three digits cannot tell
// a half from a little more or less (500) is the value decomposed the slow, exact way.
struct Decimal {
    bool negative = false;
    char digits[15];  // '0' to '9'
    int exp10 = 0;
};

Decimal decomposeExactly(double value)
{
    Decimal d;
    d.negative = value < 0;
    const QString e = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde+XX
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    int n = 0;
    for (qsizetype i = 0; i < ePos && n < 15; ++i) {
        if (e.at(i).isDigit())
            d.digits[n++] = char(e.at(i).unicode());
    }
    while (n < 15)
        d.digits[n++] = '0';
    d.exp10 = e.mid(ePos + 1).toInt() + 1;
    return d;
}

Decimal decompose(double value)
{
    char e[48];
    std::snprintf(e, sizeof e, "%.17e", std::fabs(value));   // d.ddddddddddddddddde+XX (any decimal sign)
    char digits[18];
    int n = 0;
    const char* p = e;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && n < 18)
            digits[n++] = *p;
    }
    if (n != 18 || *p != 'e' || (digits[15] == '5' && digits[16] == '0' && digits[17] == '0'))
        return decomposeExactly(value);
    Decimal d;
    d.negative = value < 0;
    d.exp10 = std::atoi(p + 1) + 1;
    std::memcpy(d.digits, digits, 15);
    if (digits[15] >= '5') {
        int i = 14;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {   // 999...9 rounded up to 1000...0
            d.digits[0] = '1';
            ++d.exp10;
        }
    }
    return d;
}

// The integer mantissa times ten to the exponent, as the nearest double.
double scaled(qint64 mantissa, int exp10)
{
    char text[48];
    std::snprintf(text, sizeof text, "%llde%d", static_cast<long long>(mantissa), exp10);
    return std::strtod(text, nullptr);
}

// The value as a whole number of 10^-places, when it is the double nearest to that decimal (so
// its 15 digits are those of the decimal): amounts of cents and the like, the common case, then
// take no decimal conversion at all. Division is exact to the nearest double, so the test is too.
std::optional<qint64> exactDecimal(double value, int places)
{
    static constexpr double Powers[] = {1, 10, 100, 1000, 10000};
    if (places < 0 || places > 4 || !(std::fabs(value) < 1e10))
        return std::nullopt;
    const double scale = Powers[places];
    const double n = std::nearbyint(value * scale);
    if (n / scale != value)
        return std::nullopt;
    return qint64(n);
}

double roundDecimal(double value, int places, bool halfEven)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    if (exactDecimal(value, places))
        return value;   // nothing beyond the places to round
    const Decimal d = decompose(value);
    // Digits kept before the rounding position.
    const int keep = d.exp10 + places;
    if (keep >= 15) {
        qint64 all = 0;
        for (char c : d.digits)
            all = all * 10 + (c - '0');
        const double result = scaled(all, d.exp10 - 15);
        return d.negative ? -result : result;
    }
    if (keep < 0)
        return 0.0;
    qint64 n = 0;
    for (int i = 0; i < keep; ++i)
        n = n * 10 + (d.digits[i] - '0');
    bool up = false;
    const int first = d.digits[keep] - '0';
    if (first > 5) {
        up = true;
    } else if (first == 5) {
        bool exactHalf = true;
        for (int i = keep + 1; i < 15; ++i)
            if (d.digits[i] != '0')
                exactHalf = false;
        if (!exactHalf)
            up = true;
        else if (!halfEven)
            up = true;
        else
            up = keep > 0 && (d.digits[keep - 1] - '0') % 2 == 1;
    }
    if (up)
        ++n;
    const double result = scaled(n, -places);
    return d.negative ? -result : result;
}

} // namespace

QString write(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0.0)
        return QStringLiteral("0");
    if (const auto cents = exactDecimal(value, 4)) {
        // Whole, then the ten-thousandths with their trailing zeros left off.
        const qint64 n = *cents < 0 ? -*cents : *cents;
        QString out = QString::number(n / 10000);
        if (qint64 frac = n % 10000) {
            int width = 4;
            while (frac % 10 == 0) {
                frac /= 10;
                --width;
            }
            out += QLatin1Char('.') + QString::number(frac).rightJustified(width, QLatin1Char('0'));
        }
        return *cents < 0 ? QLatin1Char('-') + out : out;
    }
    const Decimal d = decompose(value);
    int size = 15;
    while (size > 0 && d.digits[size - 1] == '0')
        --size;
    char out[400];   // up to 309 digits and zeros, a sign and a point
    int at = 0;
    if (d.negative)
        out[at++] = '-';
    if (d.exp10 <= 0) {
        out[at++] = '0';
        out[at++] = '.';
        for (int i = 0; i < -d.exp10; ++i)
            out[at++] = '0';
        for (int i = 0; i < size; ++i)
            out[at++] = d.digits[i];
    } else if (d.exp10 >= size) {
        for (int i = 0; i < size; ++i)
            out[at++] = d.digits[i];
        for (int i = size; i < d.exp10; ++i)
            out[at++] = '0';
    } else {
        for (int i = 0; i < d.exp10; ++i)
            out[at++] = d.digits[i];
        out[at++] = '.';
        for (int i = d.exp10; i < size; ++i)
            out[at++] = d.digits[i];
    }
    return QString::fromLatin1(out, at);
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
