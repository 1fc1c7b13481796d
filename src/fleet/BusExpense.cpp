/*
 * Stores single expenses of fleet units and lists them by filter. A typed expense should pass
 * checkRequired, then have its amount read by readAmount, and only then be saved, because save
 * writes the fields without checking them. The list query is separate: it joins in the unit and
 * category names and returns flat rows for display, while load fetches one whole expense by its
 * ID.
 */
#include "fleet/BusExpense.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>

std::optional<BusExpense> BusExpense::load(Database& db, qint64 id)
{
    const auto row = db.row(QStringLiteral("SELECT * FROM BusExpense WHERE ID = ?"), {id});
    if (!row)
        return std::nullopt;
    BusExpense e;
    e.ID = DbValue::toId(row->value(QStringLiteral("ID")));
    e.ExpenseDate = DbValue::toDate(row->value(QStringLiteral("ExpenseDate")));
    e.BusID = DbValue::toId(row->value(QStringLiteral("BusID")));
    e.CategoryID = DbValue::toId(row->value(QStringLiteral("CategoryID")));
    e.Description = DbValue::toText(row->value(QStringLiteral("Description")));
    e.Amount = DbValue::toMoney(row->value(QStringLiteral("Amount")));
    e.Billable = DbValue::toFlag(row->value(QStringLiteral("Billable")));
    e.DateEntered = DbValue::toDateTime(row->value(QStringLiteral("DateEntered")));
    e.EnteredBy = DbValue::toText(row->value(QStringLiteral("EnteredBy")));
    return e;
}

// The order of the tests decides the message: a blank amount is "required", while "12abc" "must be
// a number". readAmount returns nothing for both, so blanks are tested first.
std::optional<Fleet::Refusal> BusExpense::checkRequired(bool hasUnit, bool hasCategory, const QString& description,
                                                        const QString& amount)
{
    if (!hasUnit || !hasCategory || description.isEmpty())
        return Fleet::Refusal{QStringLiteral("Required Fields"),
                              QStringLiteral("Bus, Category, and Description fields are required before saving.")};
    if (amount.trimmed().isEmpty())
        return Fleet::Refusal{QStringLiteral("Required Fields"), QStringLiteral("Amount is required before saving.")};
    // Tests whether a number was read, not its value, so a typed 0 is accepted.
    if (!readAmount(amount))
        return Fleet::Refusal{QStringLiteral("Invalid Entry"), QStringLiteral("Amount must be a number.")};
    return std::nullopt;
}

std::optional<double> BusExpense::readAmount(const QString& text)
{
    // The unit window's reader takes empty text as 0, which would turn a forgotten amount into an
    // expense of 0.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // Read as the unit window reads an amount typed into its money boxes.
    return Bus::readMinimumRate(text);
}

Fleet::SaveResult BusExpense::save(Database& db, const QString& userName, const QDateTime& now)
{
    // Matched to the values below by position. Who entered the expense and when are not listed;
    // the user name and time go to writeEntered separately.
    const QStringList columns{QStringLiteral("ExpenseDate"), QStringLiteral("BusID"),  QStringLiteral("CategoryID"),
                              QStringLiteral("Description"), QStringLiteral("Amount"), QStringLiteral("Billable")};
    // A date that is not set is stored as NULL, not as some default day.
    const QVariantList values{DbValue::orNull(ExpenseDate), BusID, CategoryID, Fleet::textValue(Description), Amount,
                              Billable ? 1 : 0};
    return Fleet::writeEntered(db, QStringLiteral("BusExpense"), *this, columns, values, userName, now);
}

// False means that no row was deleted, for example because the expense was already gone.
bool BusExpense::remove(Database& db, qint64 id)
{
    return db.execute(QStringLiteral("DELETE FROM BusExpense WHERE ID = ?"), {id}) > 0;
}

Fleet::Refusal BusExpense::deleteRefusal()
{
    return Fleet::permissionRefusal(QStringLiteral("delete"));
}

Fleet::Refusal BusExpense::goneRefusal()
{
    return Records::goneRefusal(QStringLiteral("bus expense"));
}

ExpenseLists ExpenseLists::load(Database& db)
{
    ExpenseLists lists;
    lists.units = Fleet::namedIds(db, QStringLiteral("SELECT ID, Name FROM Bus ORDER BY Name NULLS FIRST, ID"));
    lists.categories = Fleet::namedIds(db, QStringLiteral("SELECT ID, Name FROM ExpenseCategory ORDER BY Name NULLS FIRST, ID"));
    return lists;
}

QList<ExpenseListRow> ExpenseListRow::query(Database& db, const ExpenseFilter& filter)
{
    // Outer joins keep an expense in the list even when its unit or category has no matching row.
    QString sql = QStringLiteral(
        "SELECT BusExpense.ID, BusExpense.ExpenseDate, BusExpense.Description, BusExpense.Amount, "
        "BusExpense.Billable, Bus.Name AS BusName, ExpenseCategory.Name AS CategoryName "
        "FROM BusExpense LEFT OUTER JOIN Bus ON BusExpense.BusID = Bus.ID "
        "LEFT OUTER JOIN ExpenseCategory ON BusExpense.CategoryID = ExpenseCategory.ID");
    QStringList conditions;
    QVariantList args;
    // Each filter that is set adds its condition and its argument together, which keeps the
    // question marks and arguments in step. Unit 7 with an end date gives "BusExpense.BusID = ?
    // AND BusExpense.ExpenseDate <= ?" with 7 and then the date.
    if (filter.busId) {
        conditions << QStringLiteral("BusExpense.BusID = ?");
        args << *filter.busId;
    }
    if (filter.categoryId) {
        conditions << QStringLiteral("BusExpense.CategoryID = ?");
        args << *filter.categoryId;
    }
    // Both date limits include the day itself. Once either is set, expenses without a date drop
    // out, as a comparison with NULL is never true.
    if (filter.from) {
        conditions << QStringLiteral("BusExpense.ExpenseDate >= ?");
        args << *filter.from;
    }
    if (filter.to) {
        conditions << QStringLiteral("BusExpense.ExpenseDate <= ?");
        args << *filter.to;
    }
    // With no filter set there is no WHERE at all, and every expense is listed.
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY Bus.Name NULLS FIRST, ExpenseCategory.Name NULLS FIRST, BusExpense.ExpenseDate, "
                          "BusExpense.ID");

    QList<ExpenseListRow> result;
    const auto rows = db.rows(sql, args);
    result.reserve(rows.size());
    // Values are read by position, so the numbers 0 to 6 must follow the order of the SELECT list
    // above.
    for (const QSqlRecord& r : rows) {
        ExpenseListRow line;
        line.ID = DbValue::toId(r.value(0));
        line.ExpenseDate = DbValue::toDate(r.value(1));
        line.Description = DbValue::toText(r.value(2));
        line.Amount = DbValue::toMoney(r.value(3));
        line.Billable = DbValue::toFlag(r.value(4));
        line.BusName = DbValue::toText(r.value(5));
        line.CategoryName = DbValue::toText(r.value(6));
        result.append(line);
    }
    return result;
}
