#pragma once
#include "core/RecordTypes.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class Database;

// What the fuel-tax window's three tabs share: its pick lists, the numeric test of what the user
// typed, the audit text of its grids, and the reading and writing of a unit's readings and receipts.
namespace IFTA {

using Records::NamedId;
using Records::Refusal;
using Records::SaveResult;

// The window's unit lists (every unit, inactive ones too, by name) and state lists.
struct Lists {
    QList<NamedId> units;
    QStringList states;

    // Two statements, whatever the number of rows.
    static Lists load(Database& db);
};

// The number a text stands for when the whole text is a number, in the ways the office writes
// them: blanks around it, a sign, a currency sign, thousands separators, a negative in
// parentheses, an exponent ("12.5", " 1,234 ", "$3.10", "(5.00)", "1e3"). Nothing for empty text,
// for a text that is not a number as a whole ("12 miles", "abc", "25%") and for a number the
// columns cannot hold ("1e20", "NaN"): Numbers::readAmount.
std::optional<double> numeric(const QString& text);

// A grid's "Entered" or "Edited" cell: the user, " - " and the date and time in month/day/year
// ("anna - 1/15/2024 9:05:00 AM"); a part that is not stored shows as nothing.
QString auditText(const QString& user, const QDateTime& when);

// What a unit's fuel-tax rows (odometer readings, fuel receipts) share: the unit, the day and the
// state, and who entered the row and who last edited it, and when. Each kind of row adds three
// columns of its own, which stand between the state and who entered it.
struct UnitRow {
    qint64 ID = 0;   // 0 for a row not saved yet
    qint64 BusID = 0;
    QDate TranDate;
    QString State;
    QString EnteredBy;
    QDateTime EnteredDate;
    QString EditedBy;
    QDateTime EditedDate;
};

// The unit's rows of `table` from start to end, both days included: the newest first, rows of one
// day by state, with the row type's own `columns` at 4, 5 and 6. One statement.
QList<QSqlRecord> unitRows(Database& db, const QString& table, const QStringList& columns, qint64 busId,
                           const QDate& start, const QDate& end);
// The shared columns of such a row.
void readUnitRow(UnitRow& row, const QSqlRecord& record);

// unitRows as rows of a kind: `readOwn(row, record)` reads the row type's own columns.
template <class Row, class ReadOwn>
QList<Row> listUnitRows(Database& db, const QString& table, const QStringList& columns, qint64 busId,
                        const QDate& start, const QDate& end, ReadOwn readOwn)
{
    const auto records = unitRows(db, table, columns, busId, start, end);
    QList<Row> result;
    result.reserve(records.size());
    for (const QSqlRecord& r : records) {
        Row row;
        readUnitRow(row, r);
        readOwn(row, r);
        result.append(row);
    }
    return result;
}

// Writes a row with the row type's own columns and values: a new row (ID 0), recording who
// entered it, or the row of ID again; either way who edited it and when.
SaveResult saveUnitRow(Database& db, const QString& table, UnitRow& row, const QStringList& columns,
                       const QVariantList& values, const QString& userName, const QDateTime& now);

} // namespace IFTA
