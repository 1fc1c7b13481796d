#pragma once
#include "fleet/Bus.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Database;

// One expense of a unit: its date, unit, category, description, amount and whether the owner is
// billed for it (the owner income/expense report reads the billable ones).
class BusExpense
{
public:
    qint64 ID = 0;   // 0 for an expense not saved yet
    QDate ExpenseDate;
    qint64 BusID = 0;
    qint64 CategoryID = 0;
    QString Description;
    double Amount = 0;
    bool Billable = false;
    QDateTime DateEntered;   // written once, when the row is added
    QString EnteredBy;

    // The expense with this ID, or nothing when there is no such row.
    static std::optional<BusExpense> load(Database& db, qint64 id);

    // The refusal of a save: a unit, a category and a description (blanks count as one) are
    // required, then an amount that reads as a number. Nothing when the save may go on.
    static std::optional<Fleet::Refusal> checkRequired(bool hasUnit, bool hasCategory, const QString& description,
                                                       const QString& amount);
    // An amount as typed ("-12.5", "$1,234.50", "(5.00)"); nothing when empty or not a number.
    static std::optional<double> readAmount(const QString& text);

    // Writes the expense: a new row (ID 0) with the user and the time as who entered it, or the
    // row of ID again, leaving who entered it as it was. A new row's ID is set on this object.
    Fleet::SaveResult save(Database& db, const QString& userName, const QDateTime& now);
    // Deletes the expense of this ID; false when there was no such row.
    static bool remove(Database& db, qint64 id);

    static inline const QString EditPermission = QStringLiteral("Bus Expense Entry/Edit");
    static inline const QString NavigatorPermission = QStringLiteral("Bus Expense Navigator");
    static Fleet::Refusal deleteRefusal();
    static Fleet::Refusal goneRefusal();
    static QString deleteQuestion() { return QStringLiteral("Are you sure you want to permanently delete the selected Bus Expense?"); }
};

// The units and the categories an expense may be given, both in name order.
struct ExpenseLists {
    QList<Fleet::NamedId> units;       // every unit, inactive ones too
    QList<Fleet::NamedId> categories;

    // Two statements, whatever the number of rows.
    static ExpenseLists load(Database& db);
};

// Which expenses the expense list shows: nothing set lists every expense.
struct ExpenseFilter {
    std::optional<qint64> busId;
    std::optional<qint64> categoryId;
    // Both end days included; a start after the end lists nothing.
    std::optional<QDate> from;
    std::optional<QDate> to;
};

// One line of the expense list. A unit or category that no longer exists gives an empty name.
struct ExpenseListRow {
    qint64 ID = 0;
    QDate ExpenseDate;
    QString BusName;
    QString CategoryName;
    QString Description;
    double Amount = 0;
    bool Billable = false;

    // The expenses of the filter by unit name, category name and date (missing names first), in
    // one statement.
    static QList<ExpenseListRow> query(Database& db, const ExpenseFilter& filter);
};
