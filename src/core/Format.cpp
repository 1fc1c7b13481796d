#include "core/Format.h"
#include "core/Numbers.h"

#include <QHash>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace Format {

namespace {

// One section of a numeric format, read once: literal text around a digit pattern.
struct Section {
    QString text;            // the whole section, shown as it is when it has no digit pattern
    bool hasPattern = false;
    QString prefix, suffix;
    bool percent = false;    // a % anywhere in the section shows the value times 100
    bool grouping = false;   // a comma in the pattern groups the whole part by thousands
    bool hasDot = false;
    int places = 0;          // characters after the pattern's point
    int requiredFrac = 0;    // the 0s after the point: decimals always shown
    int requiredInt = 0;     // the 0s before the point: whole digits always shown
};

Section readSection(const QString& section)
{
    Section s;
    s.text = section;
    // Find the digit pattern: the run of # 0 , . characters.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('#') || c == QLatin1Char('0') || (first >= 0 && (c == QLatin1Char(',') || c == QLatin1Char('.')))) {
            if (first < 0)
                first = i;
            last = i;
        } else if (c == QLatin1Char('.') && first < 0 && i + 1 < section.size()
                   && (section.at(i + 1) == QLatin1Char('0') || section.at(i + 1) == QLatin1Char('#'))) {
            first = i;
            last = i;
        }
    }
    if (first < 0)
        return s;
    s.hasPattern = true;
    s.prefix = section.left(first);
    s.suffix = section.mid(last + 1);
    const QString pattern = section.mid(first, last - first + 1);
    s.percent = section.contains(QLatin1Char('%'));
    s.grouping = pattern.contains(QLatin1Char(','));
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    s.hasDot = dot >= 0;
    const QString intPattern = s.hasDot ? pattern.left(dot) : pattern;
    const QString fracPattern = s.hasDot ? pattern.mid(dot + 1) : QString();
    s.places = int(fracPattern.size());
    s.requiredFrac = int(fracPattern.count(QLatin1Char('0')));
    s.requiredInt = int(intPattern.count(QLatin1Char('0')));
    return s;
}

QString formatSection(double value, const Section& s)
{
    if (!s.hasPattern)
        return s.text;
    if (s.percent)
        value *= 100.0;
    const double rounded = Numbers::roundHalfAway(std::fabs(value), s.places);
    // The digits as QString::number(rounded, 'f', places) writes them: the exact decimal of the
    // double, rounded to the places (309 whole digits at most).
    char small[400];
    std::string large;
    char* digits = small;
    size_t room = sizeof small;
    if (s.places > 64) {
        large.resize(size_t(330 + s.places));
        digits = large.data();
        room = large.size();
    }
    const char* end = std::to_chars(digits, digits + room, rounded, std::chars_format::fixed, s.places).ptr;
    const char* dot = std::find(static_cast<const char*>(digits), end, '.');
    const char* intBegin = digits;
    const char* intEnd = dot;
    const char* fracBegin = dot == end ? end : dot + 1;
    const char* fracEnd = end;
    while (fracEnd - fracBegin > s.requiredFrac && fracEnd[-1] == '0')
        --fracEnd;
    qsizetype intSize = intEnd - intBegin;
    if (intSize == 1 && *intBegin == '0' && s.requiredInt == 0)
        intSize = 0;
    const qsizetype padding = std::max<qsizetype>(0, s.requiredInt - intSize);
    const qsizetype wholeDigits = intSize + padding;

    QString out;
    out.reserve(s.prefix.size() + wholeDigits + wholeDigits / 3 + 1 + (fracEnd - fracBegin) + s.suffix.size());
    out += s.prefix;
    for (qsizetype i = 0; i < wholeDigits; ++i) {
        // Commas every three digits from the right, none in front.
        if (s.grouping && i > 0 && (wholeDigits - i) % 3 == 0)
            out += QLatin1Char(',');
        out += i < padding ? QLatin1Char('0') : QLatin1Char(intBegin[i - padding]);
    }
    if (s.hasDot) {
        out += QLatin1Char('.');
        out += QLatin1StringView(fracBegin, fracEnd - fracBegin);
    }
    out += s.suffix;
    return out;
}

// The sections of a format, read once for each format the program uses (a few dozen texts),
// so that a list of thousands of amounts does not read its format again for every cell.
const QList<Section>& sectionsOf(const QString& format)
{
    thread_local QHash<QString, QList<Section>> known;
    auto it = known.constFind(format);
    if (it != known.constEnd())
        return it.value();
    if (known.size() > 256)
        known.clear();
    QList<Section> sections;
    for (const QString& text : format.split(QLatin1Char(';')))
        sections << readSection(text);
    return known.insert(format, sections).value();
}

} // namespace

QString number(double value, const QString& format)
{
    const QList<Section>& sections = sectionsOf(format);
    // Rounded to what the format shows, a value that rounds to zero is zero.
    if (value < 0 && sections.size() >= 2)
        return formatSection(-value, sections.at(1));
    if (value == 0 && sections.size() >= 3)
        return formatSection(0, sections.at(2));
    const QString text = formatSection(value, sections.at(0));
    if (value < 0) {
        // A single section shows the sign in front, unless the value rounds to zero.
        bool allZero = true;
        for (const QChar c : text)
            if (c.isDigit() && c != QLatin1Char('0'))
                allZero = false;
        return allZero ? text : QLatin1Char('-') + text;
    }
    return text;
}

QString date(const QDate& value, const QString& format)
{
    if (!value.isValid())
        return QString();
    QString qtFormat = format;
    // Month/day/year as the office writes them: "mm" is the month in these formats.
    qtFormat.replace(QLatin1String("mm"), QLatin1String("MM"));
    return value.toString(qtFormat);
}

QString isoDate(const QDate& value)
{
    int y = 0, m = 0, d = 0;
    if (!value.isValid())
        return QString();
    value.getDate(&y, &m, &d);
    if (y < 1 || y > 9999)
        return value.toString(Qt::ISODate);
    const char16_t text[10] = {char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                               char16_t(u'0' + y % 10), u'-', char16_t(u'0' + m / 10), char16_t(u'0' + m % 10), u'-',
                               char16_t(u'0' + d / 10), char16_t(u'0' + d % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QString generalDate(const QDateTime& at)
{
    if (!at.isValid())
        return QString();
    int y = 0, m = 0, d = 0;
    at.date().getDate(&y, &m, &d);
    if (y < 1000 || y > 9999) {
        // Written by Qt's own formatter; the lists write the common years below, quickly.
        if (at.time() == QTime(0, 0))
            return at.date().toString(QStringLiteral("M/d/yyyy"));
        return at.toString(QStringLiteral("M/d/yyyy h:mm:ss AP"));
    }
    char16_t text[24];
    int n = 0;
    auto put = [&](int value, bool twoDigits) {
        if (twoDigits || value >= 10)
            text[n++] = char16_t(u'0' + value / 10);
        text[n++] = char16_t(u'0' + value % 10);
    };
    put(m, false);
    text[n++] = u'/';
    put(d, false);
    text[n++] = u'/';
    put(y / 100, true);
    put(y % 100, true);
    const QTime t = at.time();
    if (t != QTime(0, 0)) {
        const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        text[n++] = u' ';
        put(h, false);
        text[n++] = u':';
        put(t.minute(), true);
        text[n++] = u':';
        put(t.second(), true);
        text[n++] = u' ';
        text[n++] = t.hour() < 12 ? u'A' : u'P';
        text[n++] = u'M';
    }
    return QString(reinterpret_cast<const QChar*>(text), n);
}

QString mask(const QString& digitsText, const QString& format)
{
    QString digits;
    for (const QChar c : digitsText)
        if (c.isDigit())
            digits += c;
    if (digits.isEmpty())
        return QString();
    // Digits fill the mask from the right; places left without a digit are left out.
    QString out;
    qsizetype d = digits.size() - 1;
    for (qsizetype i = format.size() - 1; i >= 0; --i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('#'))
            out.prepend(c);
        else if (d >= 0)
            out.prepend(digits.at(d--));
    }
    if (d >= 0)
        out.prepend(digits.left(d + 1));
    return out;
}

QString display(const QVariant& value, const QString& format)
{
    if (value.isNull())
        return QString();
    if (format.contains(QLatin1String("yy"), Qt::CaseInsensitive)) {
        const QDate d = value.typeId() == QMetaType::QDate ? value.toDate()
                        : value.typeId() == QMetaType::QDateTime ? value.toDateTime().date()
                        : QDate::fromString(value.toString().left(10), Qt::ISODate);
        return date(d, format);
    }
    if (format.contains(QLatin1Char('#')) && !format.contains(QLatin1Char('0'))
        && !format.contains(QLatin1Char('.')))
        return mask(value.toString(), format);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return number(value.toDouble(), format);
    default:
        return number(Numbers::read(value.toString()), format);
    }
}

} // namespace Format
