#pragma once
#include "fleet/Bus.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

// A unit's maintenance values: for every maintenance field that the maintenance module
// defines, the unit's value and notes (one BusWrenchbay row per unit and field).
namespace BusMaintenance {

constexpr int MaxValueLength = 250;
constexpr int MaxNotesLength = 500;

// One field definition with the unit's value, as the grid shows it.
struct Row {
    qint64 fieldId = 0;
    QString fieldType;   // "Date", "Number" or "String"
    qint64 valueId = 0;  // the unit's BusWrenchbay row; 0 when it has none yet
    QString category;
    QString field;
    QString value;
    QString notes;
    // What the database held when the grid was filled: a row is written only when changed.
    QString savedValue;
    QString savedNotes;

    bool changed() const { return value != savedValue || notes != savedNotes; }
};

// Every field definition, by category and name, with the unit's value and notes (empty when
// it has none). One statement, whatever the number of fields.
QList<Row> load(Database& db, qint64 busId);

// Whether a text is accepted as a date or as a number, in the ways the office writes them.
bool isDateText(const QString& text);
bool isNumberText(const QString& text);
// The date such a text stands for (DateHelpers::TextToDate: a two-digit year is 20yy); nothing
// for one that is not a date.
std::optional<QDate> dateValue(const QString& text);
// The number such a text stands for (Numbers::readAmount: "1,500" is 1500, "(5)" is -5); nothing
// for one that is not a number or is beyond what the program's number columns hold.
std::optional<double> numberValue(const QString& text);

// The first row (0-based) that cannot be saved, with its message; nothing when all can.
struct Invalid {
    int row = 0;
    Fleet::Refusal refusal;
};
std::optional<Invalid> firstInvalid(const QList<Row>& rows);

// Writes the rows whose value or notes changed since they were loaded: one insert-or-update
// per unit and field, all in one transaction; nothing at all when no row changed. A new row
// records who entered it; every written row records who edited it and when.
void save(Database& db, qint64 busId, const QList<Row>& rows, const QString& userName, const QDateTime& now);

} // namespace BusMaintenance
