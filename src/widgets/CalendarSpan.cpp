/*
 * Computes the run of days a calendar grid shows, cut into titled calendar months, and turns dates
 * into day indexes counted from its first day. A span is filled once, by the constructor for five
 * whole months or by range for arbitrary days; the queries then only read it. An invalid input
 * date leaves the span invalid, which dayIndex answers with -1, place with nothing and the text
 * methods with an empty string.
 */
#include "widgets/CalendarSpan.h"

#include <QStringList>
#include <algorithm>

CalendarSpan::CalendarSpan(const QDate& chosen) : m_chosen(chosen)
{
    if (!chosen.isValid())
        return;
    for (int m = -1; m <= 3; ++m) {
        // Each month is reached from the chosen date itself, so a shortened day does not carry
        // over: from 2008-01-31, February gives the 29th and March the 31st again.
        const QDate moved = addMonths(chosen, m);
        Month month;
        month.first = QDate(moved.year(), moved.month(), 1);
        month.days = daysInMonth(moved);
        month.title = monthTitle(moved);
        m_months.append(month);
        m_days += month.days;
    }
    m_first = m_months.first().first;
    m_last = m_months.last().first.addDays(m_months.last().days - 1);
}

CalendarSpan CalendarSpan::range(const QDate& first, const QDate& last)
{
    CalendarSpan span;
    if (!first.isValid() || !last.isValid())
        return span;
    span.m_chosen = first;
    span.m_first = first;
    // With last before first, m_last stands one day before m_first and the loop adds no month, so
    // the span is valid but has no days and dayIndex finds no date in it.
    span.m_last = last < first ? first.addDays(-1) : last;
    for (QDate d = first; d <= last;) {
        const QDate monthEnd(d.year(), d.month(), d.daysInMonth());
        // 2008-01-30 to 2008-03-02 is cut into pieces of 2, 29 and 2 days, 33 in all.
        const QDate end = std::min(monthEnd, last);
        Month month;
        month.first = d;
        month.days = int(d.daysTo(end)) + 1;
        month.title = monthTitle(d);
        span.m_months.append(month);
        span.m_days += month.days;
        d = end.addDays(1);
    }
    return span;
}

int CalendarSpan::dayIndex(const QDate& date) const
{
    if (!isValid() || !date.isValid() || date < m_first || date > m_last)
        return -1;
    return int(m_first.daysTo(date));
}

std::optional<std::pair<int, int>> CalendarSpan::place(const QDate& a, const QDate& b) const
{
    if (!isValid() || !b.isValid() || b < m_first)
        return std::nullopt;
    if (a.isValid() && a > m_last)
        return std::nullopt;
    const int firstDay = !a.isValid() || a < m_first ? 0 : int(m_first.daysTo(a));
    const int lastDay = b > m_last ? m_days - 1 : int(m_first.daysTo(b));
    // Catches a range whose end lies before its start, and a span without days, where lastDay
    // comes out as -1.
    if (lastDay < firstDay)
        return std::nullopt;
    return std::make_pair(firstDay, lastDay);
}

QString CalendarSpan::firstText() const
{
    if (!isValid())
        return QString();
    return QStringLiteral("%1/%2/%3").arg(m_first.month()).arg(m_first.day()).arg(m_first.year());
}

QString CalendarSpan::lastText() const
{
    if (!isValid())
        return QString();
    return QStringLiteral("%1/%2/%3").arg(m_last.month()).arg(m_last.day()).arg(m_last.year());
}

QDate CalendarSpan::addMonths(const QDate& date, int months)
{
    // QDate::addMonths keeps the day where it can and otherwise takes the month's last day.
    return date.addMonths(months);
}

int CalendarSpan::daysInMonth(const QDate& date)
{
    return date.isValid() ? date.daysInMonth() : 0;
}

QString CalendarSpan::monthTitle(const QDate& date)
{
    static const QStringList names{
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    if (!date.isValid())
        return QString();
    // The names are fixed English ones, so titles do not follow the system locale.
    return names.at(date.month() - 1) + QLatin1Char(' ') + QString::number(date.year());
}
