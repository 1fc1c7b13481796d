#pragma once
#include "core/RecordTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

// An employee's commission rate on each commission type (table EmployeeCommissionRate): a
// fraction, 0.05 being five per cent. Payments post the employee's commission by these rates.
// One row per employee and type at most: two users saving the same new rate at once leave one.
namespace EmployeeCommission {

// One commission type with the employee's rate of it.
struct Rate {
    qint64 id = 0;        // the rate row; 0 when the employee has none for the type
    qint64 typeId = 0;
    QString typeName;
    double rate = 0;      // 0 without a row
    QString entered;      // "user - date and time", or "-" when no one entered it
    QString edited;
};

// Every commission type in its order (OrderBy, then name) with the employee's rate. One statement.
QList<Rate> list(Database& db, qint64 employeeId);

// A rate as typed into the grid: a plain number of 0 or more ("0.05"), an empty cell being 0.
// Nothing for a negative, for what is no plain number ("(0.05)", "5%") and for a number past the
// columns' size.
std::optional<double> readRate(const QString& text);
// The refusal of such a rate, naming the type's cell.
Records::Refusal rateRefusal(const QString& typeName);

// What the window's grid holds at Save: the type and the rate typed, and whether a row exists.
struct Typed {
    qint64 typeId = 0;
    bool stored = false;
    double rate = 0;
};
// Writes the rates in one transaction: every type that has a row gets its rate and a new edit
// stamp (changed or not, 0 included); a type without one gets a row when its rate is not 0.
void save(Database& db, qint64 employeeId, const QList<Typed>& rates, const QString& userName, const QDateTime& now);

} // namespace EmployeeCommission
