#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// Date helpers every window uses.
namespace DateHelpers {

// The years of the calendar table DateRange (from January 1 of the first to December 31 of the
// last), which the reports' day-by-day joins read. A year typed with two digits ("1/5/27") means
// the year 20yy of these.
inline constexpr int CalendarFirstYear = 2000;
inline constexpr int CalendarLastYear = 2060;

// The one reader of a date typed as text, wherever the program reads one: the office's ways
// (month/day/year with "/", "-" or ".", "1/5/2027", "01-05-27", with or without a time of day;
// "Jan 5, 2027", "January 5 2027"; "5-Jan-2027", "5 Jan 2027") and as stored ("2027-01-05",
// "2027/1/5", "2027-01-05 13:30:00"). A two-digit year is the year 20yy, everywhere ("6/30/31" is
// June 30, 2031). An invalid date for any other text, and for numbers that name no day.
QDate TextToDate(const QString& text);

// 1 when the first date lies on a later day than the second, -1 when earlier, 0 on the same day;
// the time of day does not count. An empty or unreadable date counts as earlier than any date,
// and two of them as the same day.
int CompareDates(const QDate& first, const QDate& second);
int CompareDates(const QDateTime& first, const QDateTime& second);
int CompareDates(const QString& first, const QString& second);

// The number of days in the month of the date (the real calendar: February 2100 has 28);
// 0 for an invalid date.
int DaysInMonth(const QDate& date);

// "Su", "M", "Tu", "W", "Th", "F" or "Sa" for the weekday of the date; empty for an invalid one.
QString GetDayAbbreviation(const QDate& date);
QString GetDayAbbreviation(int month, int day, int year);
QString GetDayAbbreviation(const QString& month, const QString& day, const QString& year);

} // namespace DateHelpers
