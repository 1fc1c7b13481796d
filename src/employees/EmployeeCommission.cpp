/*
 * Reads an employee's commission rates for a grid, checks a typed rate and writes the rates back.
 * list() gives an entry for each commission type, with or without a rate row, and save() takes the
 * typed numbers with a flag for whether a row exists. save() does not test the range itself, so
 * the text has to pass readRate() first.
 */
#include "employees/EmployeeCommission.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Format.h"
#include "core/Numbers.h"

#include <QSqlRecord>

namespace EmployeeCommission {

namespace {

QString stamp(const QVariant& by, const QVariant& at)
{
    const QString who = DbValue::toText(by);
    // The name alone decides: a date without a name also shows as "-".
    if (who.isEmpty())
        return QStringLiteral("-");
    return who + QStringLiteral(" - ") + Format::generalDate(DbValue::toDateTime(at));
}

} // namespace

std::optional<double> readRate(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    const std::optional<double> rate = Numbers::readStrict(text);
    if (!rate || *rate < 0)
        return std::nullopt;
    return rate;
}

Records::Refusal rateRefusal(const QString& typeName)
{
    return {QStringLiteral("Invalid Entry"),
            QStringLiteral("The rate of %1 must be a number between 0 and 999,999,999,999,999.").arg(typeName)};
}

QList<Rate> list(Database& db, qint64 employeeId)
{
    QList<Rate> rates;
    // The employee is tested in the join, so a type he has no rate for still appears, with row ID
    // 0 and rate 0.
    for (const QSqlRecord& r : db.rows(QStringLiteral(
             "SELECT ECT.ID, ECT.Name, COALESCE(ECR.ID, 0), COALESCE(ECR.Rate, 0), ECR.EnteredBy, ECR.EnteredDate, "
             "ECR.EditedBy, ECR.EditedDate FROM CommissionTypes ECT "
             "LEFT OUTER JOIN EmployeeCommissionRate ECR ON ECT.ID = ECR.TypeID AND ECR.EmployeeID = ? "
             "ORDER BY ECT.OrderBy, ECT.Name, ECT.ID"),
                                       {employeeId})) {
        Rate rate;
        rate.typeId = DbValue::toId(r.value(0));
        rate.typeName = DbValue::toText(r.value(1));
        rate.id = DbValue::toId(r.value(2));
        rate.rate = DbValue::toDouble(r.value(3));
        rate.entered = stamp(r.value(4), r.value(5));
        rate.edited = stamp(r.value(6), r.value(7));
        rates.append(rate);
    }
    return rates;
}

void save(Database& db, qint64 employeeId, const QList<Typed>& rates, const QString& userName, const QDateTime& now)
{
    Transaction tx(db);
    // When the row already exists, the update leaves EnteredBy and EnteredDate alone, so the first
    // entry's stamp survives later edits.
    for (const Typed& t : rates) {
        // An untouched type at 0 gets no row, but a stored rate of 0.05 changed to 0 is written as
        // 0, not deleted.
        if (!t.stored && t.rate == 0)
            continue;
        // A row another user added since the grid was filled is changed, not doubled.
        db.execute(QStringLiteral(
                       "INSERT INTO EmployeeCommissionRate (EmployeeID, TypeID, Rate, EnteredBy, EnteredDate, EditedBy, "
                       "EditedDate) VALUES (?, ?, ?, ?, ?, ?, ?) "
                       "ON CONFLICT (EmployeeID, TypeID) DO UPDATE SET Rate = excluded.Rate, "
                       "EditedBy = excluded.EditedBy, EditedDate = excluded.EditedDate"),
                   {employeeId, t.typeId, t.rate, DbValue::textValue(userName), now, DbValue::textValue(userName), now});
    }
    tx.commit();
}

} // namespace EmployeeCommission
