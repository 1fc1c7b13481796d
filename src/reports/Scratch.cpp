#include "reports/Scratch.h"
#include "core/Database.h"
#include "core/Schema.h"

namespace Reports {

void ensureScratchTable(Database& db, const QString& createTable)
{
    QString sql = Schema::statementsFor(createTable, db.isPostgres()).constFirst();
    sql.replace(0, int(qstrlen("CREATE TABLE")), QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS"));
    db.exec(sql);
}

} // namespace Reports
