/*
 * Turns a statement on units into a list, reading the columns by position and keeping the
 * statement's order.
 */
#include "schedule/UnitCalendar.h"
#include "core/Database.h"
#include "core/DbValue.h"

namespace UnitCalendar {

QList<Unit> readUnits(Database& db, const QString& sql, const QVariantList& args)
{
    QList<Unit> out;
    QSqlQuery q = db.exec(sql, args);
    while (q.next())
        out.append({DbValue::toId(q.value(0)), DbValue::toText(q.value(1)), DbValue::toText(q.value(2))});
    return out;
}

QList<Unit> activeUnits(Database& db)
{
    // The ID settles ties, so units alike in type and name keep a fixed order.
    return readUnits(db, QStringLiteral("SELECT ID, Type, Name FROM Bus WHERE Inactive = 0 ORDER BY Type NULLS FIRST, Name NULLS FIRST, ID"));
}

} // namespace UnitCalendar
