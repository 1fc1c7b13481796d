#pragma once
#include <QString>

class Database;

namespace Reports {

// Makes a report's scratch table as a temporary table of this connection when it is not there
// yet, so that two users running one report at once never see or delete each other's rows.
// The statement is a CREATE TABLE in the schema files' own words (IDENTITY, DOUBLE, TEXT, ...).
void ensureScratchTable(Database& db, const QString& createTable);

} // namespace Reports
