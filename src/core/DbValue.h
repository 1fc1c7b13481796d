#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Values cross into and out of the database here and nowhere else.
// Dates are stored as YYYY-MM-DD, date-times as YYYY-MM-DD HH:MM:SS, flags as 0/1, IDs as 64-bit.
namespace DbValue {

// A value as it is bound to a statement.
QVariant toDb(const QVariant& value);

// A stored value as the program uses it. NULL gives the empty value of each kind. Date-times are
// local times of the machine's zone.
QDate toDate(const QVariant& value);
QDateTime toDateTime(const QVariant& value);
bool toFlag(const QVariant& value);
double toMoney(const QVariant& value);
double toDouble(const QVariant& value);
qint64 toId(const QVariant& value);
QString toText(const QVariant& value);

// Has the C library read the machine's time zone once and keep it, so that local date-times
// are converted without a look at the zone file each time (called when the first connection
// opens; the zone stays the machine's own, and a TZ set by the user is left as it is).
void readLocalZoneOnce();

// A text column as it is written: an empty box is empty text, never NULL.
QVariant textValue(const QString& text);

// A NULL for columns that hold nothing (an empty date, a missing ID, ...).
inline QVariant null() { return QVariant(); }
// An optional date: an invalid QDate is stored as NULL.
inline QVariant orNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
inline QVariant orNull(const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace DbValue
