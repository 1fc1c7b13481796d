/*
 * Creates temporary tables for reports and fills them in batches; a caller makes sure of the table
 * first, empties it if an earlier run may have left rows, and then inserts.
 */
#include "reports/Scratch.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "reports/ReportData.h"

namespace Reports {

void ensureScratchTable(Database& db, const QString& createTable)
{
    QString sql = Schema::statementsFor(createTable, db.isPostgres()).constFirst();
    // Replaces the first twelve characters without looking at them, so the statement must begin
    // with exactly CREATE TABLE. A table that already exists keeps its rows.
    sql.replace(0, int(qstrlen("CREATE TABLE")), QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS"));
    db.exec(sql);
}

void insertRows(Database& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows)
{
    if (rows.isEmpty() || columns.isEmpty())
        return;
    const int width = int(columns.size());
    // With 22 columns 32000 / 22 gives 1454, so 3000 rows go out as 1454, 1454 and 92. The minimum
    // of 1 keeps the loop below moving however wide the rows are.
    const int perStatement = std::max(1, MaxBoundValues / width);
    QString tuple = QStringLiteral("(?");
    for (int c = 1; c < width; ++c)
        tuple += QStringLiteral(",?");
    tuple += QLatin1Char(')');
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QLatin1Char(',')));
    for (qsizetype first = 0; first < rows.size(); first += perStatement) {
        const qsizetype count = std::min<qsizetype>(perStatement, rows.size() - first);
        QStringList tuples;
        tuples.reserve(count);
        QVariantList values;
        values.reserve(count * width);
        for (qsizetype r = first; r < first + count; ++r) {
            const QVariantList& row = rows.at(r);
            // Values are bound by position, so a row of another width would shift all values after
            // it.
            if (row.size() != width)
                throw ReportError(QStringLiteral("A row of %1 values does not fit the %2 columns of %3.")
                                      .arg(row.size()).arg(width).arg(table));
            tuples << tuple;
            values << row;
        }
        db.execute(head + tuples.join(QLatin1Char(',')), values);
    }
}

} // namespace Reports
