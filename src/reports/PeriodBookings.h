#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <utility>

class Database;

// The contract bookings of a period, read once and laid over its days in the program: the
// day-by-day reports (availability) mark each subject's booked days from these rather than ask
// the database about every subject and day.
//
//   const QList<QDate> days = PeriodBookings::calendarDays(db, from, to);        // one statement
//   const auto items = PeriodBookings::contractItems(db, "BusID", from, to);     // two statements
//   QList<bool> booked = PeriodBookings::bookedDays(days, itemsOfOneSubject);    // no database
namespace Reports::PeriodBookings {

// The first and the last day of the calendar table (invalid dates when it is empty).
std::pair<QDate, QDate> calendarSpan(Database& db);

// The days of the calendar table from `from` to `to`, both included, in order.
QList<QDate> calendarDays(Database& db, const QDate& from, const QDate& to);

// A tour item of a contract tour, by the subject it books (its unit or its driver).
struct Booking {
    qint64 subject = 0, tourId = 0, itemId = 0;
    QDate start, end;  // the item's own dates; its travel days book nothing
};

// The contract items, by tour and item, that end from `from` up to the longest item's days after
// `to`, with the subject column of TourItems (`BusID` or `DriverID`) that names what they book;
// items without one are left out. Every item that holds a day from `from` to `to`, or ends or
// starts in it, is among them (and a few that start after it). They are found through the index
// on the items' dates, never the years behind the period.
QList<Booking> contractItems(Database& db, const QString& subjectColumn, const QDate& from, const QDate& to);

// Marks the days of `days` (in order) that a booking holds: the booked flags by day.
QList<bool> bookedDays(const QList<QDate>& days, const QList<const Booking*>& bookings);

} // namespace Reports::PeriodBookings
