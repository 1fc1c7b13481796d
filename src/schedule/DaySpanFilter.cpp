#include "schedule/DaySpanFilter.h"
#include "core/Database.h"

namespace DaySpanFilter {

Filter overlapping(Database& db, const QString& table, const QDate& first, const QDate& last)
{
    // The length is written as the length index is made (unqualified, through daysBetween), or
    // the index would not serve the subquery. A day more, for a stored date with a time of day.
    const QString longest = QStringLiteral("(SELECT MAX(%1) FROM %2) + 1")
                                .arg(db.daysBetween(QStringLiteral("StartDate"), QStringLiteral("EndDate")), table);
    return {QStringLiteral("%1.EndDate >= ? AND %1.EndDate <= %2 AND %1.StartDate <= ?")
                .arg(table, db.addDays(QStringLiteral("?"), longest)),
            {first, last, last}};
}

} // namespace DaySpanFilter
