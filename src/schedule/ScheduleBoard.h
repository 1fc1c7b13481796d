#pragma once
#include "schedule/UnitCalendar.h"
#include "widgets/CalendarSpan.h"

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

class Database;

// What the schedule board shows, computed without a window: every active unit twice, once in
// the Contracts band (in the user's saved order) and once in the Quotes band (by type and name),
// each row's booked days with the customer and tour, the status colour, the travel days in grey,
// the booking key (tour ID ":" item ID) of every booked and travel day and, on Contracts rows,
// the city of the unit's route on each day.
//
//   const auto data = ScheduleBoard::read(db, span, userName);    // a fixed number of statements
//   const auto rows = ScheduleBoard::layOut(data, span, redacted);
namespace ScheduleBoard {

// Colours of the board as Windows colour values (blue-green-red).
constexpr quint32 QuoteActiveColor = 0xFFFFC0;
constexpr quint32 VerbalColor = 0xC0FFFF;
constexpr quint32 CommittedColor = 0xC0C0FF;
constexpr quint32 SignedColor = 0xC0FFC0;
constexpr quint32 OtherColor = 0x80C0FF;
constexpr quint32 TravelColor = 0xC0C0C0;        // a travel day on a free day
constexpr quint32 TravelOverColor = 0x808080;    // a travel day of a Contracts row over a filled day
constexpr quint32 NoColor = 0xFFFFFFFFu;         // the day keeps the colour it had

inline const QString Contracts = QStringLiteral("Contracts");
inline const QString Quotes = QStringLiteral("Quotes");
inline const QString QuoteActive = QStringLiteral("Quote - Active");
inline const QString QuoteClosed = QStringLiteral("Quote - Closed");
inline const QString RedactedText = QStringLiteral("TOUR");
inline const QString TravelText = QStringLiteral(" ");
inline const QString TravelOverText = QStringLiteral("  ");

// The colour of a tour status; NoColor for a status the board does not colour.
quint32 statusColor(const QString& status);

using Unit = UnitCalendar::Unit;

// A tour item whose own days overlap the span.
struct Item {
    qint64 busId = 0;
    qint64 tourId = 0;
    int itemId = 0;
    QString customerName;
    QString tourName;
    QString status;
    QDate startDate;
    QDate endDate;
    int travelIn = 0;    // whole days; an empty value counts as none
    int travelOut = 0;
    // Booked days with the travel days: the board paints longer items first.
    int length() const;
};

// A route leg of a contract tour's unit that overlaps the span.
struct Leg {
    qint64 busId = 0;
    QDate startDate;
    QDate endDate;
    QString cityState;
};

struct Data {
    QList<Unit> contracts;   // in the user's order, then type and name
    QList<Unit> quotes;      // by type and name
    QList<Item> items;       // of every tour that is not a closed quote
    QList<Leg> legs;         // of tours that are neither quotes nor closed, by start
};

// Reads what the board shows over the span, for the user's saved order. Four statements,
// whatever the number of units, items and legs.
Data read(Database& db, const CalendarSpan& span, const QString& userName);

struct Day {
    QString text;             // what the user sees
    quint32 back = NoColor;
    QString key;              // "tour:item" of the booked or travel day
    QString city;             // the route city of the day (Contracts rows)
};

// The days of one row, one entry per day of the span in each vector, so that a window can take
// them over whole.
struct Days {
    std::vector<QString> text;
    std::vector<quint32> back;
    std::vector<QString> key;
    std::vector<QString> city;

    explicit Days(int count = 0)
        : text(size_t(count)), back(size_t(count), NoColor), key(size_t(count)), city(size_t(count)) {}
    int size() const { return int(text.size()); }
    Day at(int day) const { return {text.at(size_t(day)), back.at(size_t(day)), key.at(size_t(day)), city.at(size_t(day))}; }
};

struct Row {
    QString band;             // Contracts or Quotes
    Unit unit;
    Days days;
};

// The booking text: customer " - " tour, or "TOUR" in the redacted view.
QString bookingText(const Item& item, bool redacted);
QString bookingKey(const Item& item);

// Paints one item onto a row of days as the board does: its own days with text, key and status
// colour, then its travel days (on a Contracts row dark grey over a filled day, light grey on a
// free one; on a Quotes row always light grey).
void paintItem(Days& days, const CalendarSpan& span, const Item& item, bool contractsRow,
               bool redacted);

// The board's rows: Contracts rows then Quotes rows, every item of a row painted in the board's
// order (Contracts: longest first, then by start; Quotes: by start), then the route cities.
QList<Row> layOut(const Data& data, const CalendarSpan& span, bool redacted);

// Saves the user's order of the Contracts band: the units from top to bottom, stored with the
// grid row each stands on (3 for the first). One transaction.
void saveOrder(Database& db, const QString& userName, const QList<qint64>& busIds, int firstRow);

} // namespace ScheduleBoard
