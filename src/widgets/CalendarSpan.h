#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// The five months a calendar grid shows around a chosen date: the month before the chosen
// date's month, that month and the three after it, one day column per calendar day.
//
//   CalendarSpan span(QDate(2008, 1, 15));       // December 2007 to April 2008
//   span.first();                                 // 2007-12-01
//   span.dayCount();                              // 152
//   span.place(itemStart, itemEnd);               // day indexes 0..151 covered, clipped
class CalendarSpan
{
public:
    static constexpr int Months = 5;

    struct Month {
        QDate first;    // day 1 (a range's first month: its first day)
        int days = 0;   // its length (in a range: its days inside the range)
        QString title;  // "March 2008"
    };

    CalendarSpan() = default;
    explicit CalendarSpan(const QDate& chosen);
    // Any range of days instead of the five months (the employee trackers): from `first` to
    // `last`, both included, its months cut to the days inside it; no day at all when `last` lies
    // before `first`. The chosen date is the first day.
    static CalendarSpan range(const QDate& first, const QDate& last);

    bool isValid() const { return m_chosen.isValid(); }
    QDate chosen() const { return m_chosen; }
    QDate first() const { return m_first; }
    QDate last() const { return m_last; }
    const QList<Month>& months() const { return m_months; }
    // The number of day columns, 150 to 153 (any number for a range).
    int dayCount() const { return m_days; }
    // The day index (0 for the first day) of a date inside the span; -1 outside it.
    int dayIndex(const QDate& date) const;
    QDate dateAt(int dayIndex) const { return m_first.addDays(dayIndex); }
    // The chosen date's day index: the length of the month before it plus its day, less one.
    int chosenIndex() const { return m_months.isEmpty() ? -1 : m_months.first().days + m_chosen.day() - 1; }
    // The day indexes that a range of days from a to b (both included) covers: a day before the
    // span stands on its first day, one after it on its last. Nothing when the range misses the
    // span; an unknown start counts as before the span, an unknown end as missing it.
    std::optional<std::pair<int, int>> place(const QDate& a, const QDate& b) const;

    // First and last day as the office writes them, month/day/year without leading zeros
    // ("3/1/2008", "7/31/2008").
    QString firstText() const;
    QString lastText() const;

    // The calendar rules of the grid: a date moved by calendar months keeps its day where the
    // target month has it, else takes that month's last day; the real calendar's month lengths;
    // the month's name, a blank and the four-digit year.
    static QDate addMonths(const QDate& date, int months);
    static int daysInMonth(const QDate& date);
    static QString monthTitle(const QDate& date);

private:
    QDate m_chosen;
    QDate m_first;
    QDate m_last;
    int m_days = 0;
    QList<Month> m_months;
};
