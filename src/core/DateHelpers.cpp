#include "core/DateHelpers.h"

#include <QRegularExpression>

namespace DateHelpers {

QDate TextToDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    // month/day/year, the year with two or four digits, and an optional time of day after it
    static const QRegularExpression mdy(QStringLiteral("^(\\d{1,2})[/-](\\d{1,2})[/-](\\d{2}|\\d{4})(?:[ T].*)?$"));
    if (const auto m = mdy.match(t); m.hasMatch()) {
        int year = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            year += year < 30 ? 2000 : 1900;
        return QDate(year, m.captured(1).toInt(), m.captured(2).toInt());
    }
    // year-month-day as stored, with an optional time of day
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T].*)?$"));
    if (const auto m = ymd.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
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
