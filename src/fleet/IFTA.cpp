/*
 * Reads and writes what the odometer readings and fuel receipts have in common, with the table and
 * the kind's own columns passed in. unitRows fixes the column order, and readUnitRow and the
 * readers of each kind pick values by position, so a change to the SELECT must be carried into all
 * of them. saveUnitRow chooses between update and insert by the row's ID.
 */
#include "fleet/IFTA.h"
#include "core/Format.h"
#include "fleet/FleetRecords.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlRecord>
#include <cmath>

namespace IFTA {

Lists Lists::load(Database& db)
{
    Lists lists;
    lists.units = Fleet::namedIds(db, QStringLiteral("SELECT ID,Name FROM Bus ORDER BY Name NULLS FIRST, ID"));
    lists.states = Fleet::texts(db, QStringLiteral("SELECT State FROM State ORDER BY State"));
    return lists;
}

std::optional<double> numeric(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return std::nullopt;
    return Numbers::readAmount(typed);
}

QString auditText(const QString& user, const QDateTime& when)
{
    return user + QStringLiteral(" - ") + Format::generalDate(when);
}

QList<QSqlRecord> unitRows(Database& db, const QString& table, const QStringList& columns, qint64 busId,
                           const QDate& start, const QDate& end)
{
    // Table and column names cannot be bound as parameters, so they are put into the text, while
    // the unit and the days are bound. ID comes last in the order to keep rows of the same day and
    // state in a fixed sequence.
    return db.rows(QStringLiteral("SELECT ID, BusID, TranDate, State, %1, EnteredBy, EnteredDate, EditedBy, EditedDate "
                                  "FROM %2 WHERE BusID = ? AND TranDate >= ? AND TranDate <= ? "
                                  "ORDER BY TranDate DESC NULLS LAST, State NULLS FIRST, ID")
                       .arg(columns.join(QStringLiteral(", ")), table),
                   {busId, start, end});
}

void readUnitRow(UnitRow& row, const QSqlRecord& r)
{
    row.ID = DbValue::toId(r.value(0));
    row.BusID = DbValue::toId(r.value(1));
    row.TranDate = DbValue::toDate(r.value(2));
    row.State = DbValue::toText(r.value(3));
    // The shared columns resume at 7 because the kind's own stand at 4 to 6; passing more or fewer
    // than three would shift these positions.
    row.EnteredBy = DbValue::toText(r.value(7));
    row.EnteredDate = DbValue::toDateTime(r.value(8));
    row.EditedBy = DbValue::toText(r.value(9));
    row.EditedDate = DbValue::toDateTime(r.value(10));
}

SaveResult saveUnitRow(Database& db, const QString& table, UnitRow& row, const QStringList& columns,
                       const QVariantList& values, const QString& userName, const QDateTime& now)
{
    row.EditedBy = userName;
    row.EditedDate = now;
    // Names and values are two parallel lists, so a column added to one needs its value at the
    // same place in the other.
    const QStringList written = QStringList{QStringLiteral("BusID"), QStringLiteral("TranDate"), QStringLiteral("State")}
                                + columns + QStringList{QStringLiteral("EditedBy"), QStringLiteral("EditedDate")};
    const QVariantList writtenValues = QVariantList{row.BusID, row.TranDate, DbValue::textValue(row.State)} + values
                                       + QVariantList{DbValue::textValue(userName), now};
    // An update that changes no row means the ID has left the table. The entered columns are not
    // in the list, so the first entry stays on record.
    if (row.ID != 0)
        return db.updateById(table, row.ID, written, writtenValues) > 0 ? SaveResult::Changed : SaveResult::Gone;
    row.EnteredBy = userName;
    row.EnteredDate = now;
    row.ID = db.insert(table, written + QStringList{QStringLiteral("EnteredBy"), QStringLiteral("EnteredDate")},
                       writtenValues + QVariantList{DbValue::textValue(userName), now});
    return SaveResult::Added;
}

} // namespace IFTA
