#include "core/DateHelpers.h"

#include <QRegularExpression>

namespace DateHelpers {

namespace {

// The month named by its English name or its first three letters ("Jan", "January", "Sept");
// 0 for any other word.
int monthNamed(const QString& word)
{
    static const char* const names[] = {"january", "february", "march",     "april",   "may",      "june",
                                        "july",    "august",   "september", "october", "november", "december"};
    const QString w = word.toLower();
    if (w.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m)
        if (QLatin1String(names[m]).startsWith(w))
            return m + 1;
    return 0;
}

// A year as typed: four digits as they are, two digits the year 20yy.
int fullYear(const QString& digits)
{
    const int year = digits.toInt();
    return digits.size() == 2 ? 2000 + year : year;
}

} // namespace

QDate TextToDate(const QString& text)
{
    const QString t = text.simplified();
    if (t.isEmpty())
        return QDate();
    // month/day/year ("/", "-" or "." between), the year with two or four digits, and an
    // optional time of day after it
    static const QRegularExpression mdy(
        QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{2}|\\d{4})(?:[ T].*)?$"));
    if (const auto m = mdy.match(t); m.hasMatch())
        return QDate(fullYear(m.captured(4)), m.captured(1).toInt(), m.captured(3).toInt());
    // year-month-day as stored (or with "/"), with an optional time of day
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})([/-])(\\d{1,2})\\2(\\d{1,2})(?:[ T].*)?$"));
    if (const auto m = ymd.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    // "Jan 5, 2027", "January 5 2027"
    static const QRegularExpression named(QStringLiteral("^([A-Za-z]+)\\.? (\\d{1,2}),? (\\d{2}|\\d{4})$"));
    if (const auto m = named.match(t); m.hasMatch()) {
        const int month = monthNamed(m.captured(1));
        return month ? QDate(fullYear(m.captured(3)), month, m.captured(2).toInt()) : QDate();
    }
    // "5-Jan-2027", "5 Jan 2027", "5 January, 27"
    static const QRegularExpression dayFirst(
        QStringLiteral("^(\\d{1,2})([ -])([A-Za-z]+)\\.?(?:\\2|, )(\\d{2}|\\d{4})$"));
    if (const auto m = dayFirst.match(t); m.hasMatch()) {
        const int month = monthNamed(m.captured(3));
        return month ? QDate(fullYear(m.captured(4)), month, m.captured(1).toInt()) : QDate();
    }
    return QDate();
}

int CompareDates(const QDate& first, const QDate& second)
{
    if (!first.isValid() || !second.isValid())
        return first.isValid() ? 1 : second.isValid() ? -1 : 0;
    const qint64 days = second.daysTo(first);
    return days < 0 ? -1 : days > 0 ? 1 : 0;
}

int CompareDates(const QDateTime& first, const QDateTime& second)
{
    return CompareDates(first.date(), second.date());
}

int CompareDates(const QString& first, const QString& second)
{
    return CompareDates(TextToDate(first), TextToDate(second));
}

int DaysInMonth(const QDate& date)
{
    return date.isValid() ? date.daysInMonth() : 0;
}

QString GetDayAbbreviation(const QDate& date)
{
    if (!date.isValid())
        return QString();
    // Qt counts Monday as 1 and Sunday as 7.
    static const char* const names[] = {"M", "Tu", "W", "Th", "F", "Sa", "Su"};
    return QString::fromLatin1(names[date.dayOfWeek() - 1]);
}

QString GetDayAbbreviation(int month, int day, int year)
{
    return GetDayAbbreviation(QDate(year, month, day));
}

QString GetDayAbbreviation(const QString& month, const QString& day, const QString& year)
{
    return GetDayAbbreviation(TextToDate(month.trimmed() + QLatin1Char('/') + day.trimmed() + QLatin1Char('/') + year.trimmed()));
}

} // namespace DateHelpers
