/*
 * Reads and writes one fuel-tax rate per state. load starts from the state list and joins the
 * rates to it, so a state without a rate still gets a row, and save writes the entries back as
 * texts turned into numbers by rateValue.
 */
#include "fleet/IFTARates.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>

namespace IFTARates {

QList<Row> load(Database& db)
{
    const auto rows = db.rows(QStringLiteral(
        "SELECT State.State, R.ID, R.Rate, R.EnteredBy, R.EnteredDate, R.EditedBy, R.EditedDate "
        "FROM State LEFT JOIN IFTARates R ON State.State = R.State ORDER BY State.State"));
    QList<Row> result;
    result.reserve(rows.size());
    for (const QSqlRecord& r : rows) {
        Row row;
        row.State = DbValue::toText(r.value(0));
        row.ID = DbValue::toId(r.value(1));
        row.Rate = DbValue::toDouble(r.value(2));
        row.EnteredBy = DbValue::toText(r.value(3));
        row.EnteredDate = DbValue::toDateTime(r.value(4));
        row.EditedBy = DbValue::toText(r.value(5));
        row.EditedDate = DbValue::toDateTime(r.value(6));
        result.append(row);
    }
    return result;
}

double rateValue(const QString& text)
{
    return IFTA::numeric(text).value_or(0.0);
}

void save(Database& db, const QList<Entry>& entries, const QString& userName, const QDateTime& now)
{
    // The conflict clause relies on a unique State. When the state already has a row, only the
    // rate and the edit columns are taken from the refused insert (excluded), so EnteredBy and
    // EnteredDate keep their first values.
    const QString sql = QStringLiteral(
        "INSERT INTO IFTARates (State, Rate, EnteredBy, EnteredDate, EditedBy, EditedDate) VALUES (?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (State) DO UPDATE SET Rate = excluded.Rate, EditedBy = excluded.EditedBy, "
        "EditedDate = excluded.EditedDate");
    const QVariant user = DbValue::textValue(userName);
    Transaction tx(db);
    for (const Entry& e : entries)
        db.exec(sql, {DbValue::textValue(e.State), rateValue(e.RateText), user, now, user, now});
    tx.commit();
}

} // namespace IFTARates
