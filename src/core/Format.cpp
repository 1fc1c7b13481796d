#include "core/Format.h"
#include "core/Numbers.h"

#include <QLocale>
#include <cmath>

namespace Format {

namespace {

// One section of a numeric format: literal text around a digit pattern.
QString formatSection(double value, const QString& section)
{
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
        return section;
    const QString prefix = section.left(first);
    const QString pattern = section.mid(first, last - first + 1);
    const QString suffix = section.mid(last + 1);

    if (section.contains(QLatin1Char('%')))
        value *= 100.0;
    const bool grouping = pattern.contains(QLatin1Char(','));
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPattern = dot >= 0 ? pattern.left(dot) : pattern;
    const QString fracPattern = dot >= 0 ? pattern.mid(dot + 1) : QString();
    const int places = int(fracPattern.size());
    const int requiredFrac = int(fracPattern.count(QLatin1Char('0')));
    const int requiredInt = int(intPattern.count(QLatin1Char('0')));

    const double rounded = Numbers::roundHalfAway(std::fabs(value), places);
    QString text = QString::number(rounded, 'f', places);
    QString intPart = text, fracPart;
    if (places > 0) {
        intPart = text.section(QLatin1Char('.'), 0, 0);
        fracPart = text.section(QLatin1Char('.'), 1, 1);
        while (fracPart.size() > requiredFrac && fracPart.endsWith(QLatin1Char('0')))
            fracPart.chop(1);
    }
    if (intPart == QLatin1String("0") && requiredInt == 0)
        intPart.clear();
    while (intPart.size() < requiredInt)
        intPart.prepend(QLatin1Char('0'));
    if (grouping) {
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char(','));
    }
    QString body = intPart;
    if (dot >= 0)
        body += QLatin1Char('.') + fracPart;
    return prefix + body + suffix;
}

} // namespace

QString number(double value, const QString& format)
{
    const QStringList sections = format.split(QLatin1Char(';'));
    const QString positive = sections.value(0);
    // Rounded to what the format shows, a value that rounds to zero is zero.
    if (value < 0 && sections.size() >= 2)
        return formatSection(-value, sections.at(1));
    if (value == 0 && sections.size() >= 3)
        return formatSection(0, sections.at(2));
    const QString text = formatSection(value, positive);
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
    if (at.time() == QTime(0, 0))
        return at.date().toString(QStringLiteral("M/d/yyyy"));
    return at.toString(QStringLiteral("M/d/yyyy h:mm:ss AP"));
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
