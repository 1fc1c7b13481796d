#pragma once
#include "core/RecordTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// What the fuel-tax window's three tabs share: its pick lists, the numeric test of what the user
// typed and the audit text of its grids.
namespace IFTA {

using Records::NamedId;
using Records::Refusal;
using Records::SaveResult;

// The window's unit lists (every unit, inactive ones too, by name) and state lists.
struct Lists {
    QList<NamedId> units;
    QStringList states;

    // Two statements, whatever the number of rows.
    static Lists load(Database& db);
};

// The number a text stands for when the whole text is a number, in the ways the office writes
// them: blanks around it, a sign, a currency sign, thousands separators, a negative in
// parentheses, an exponent ("12.5", " 1,234 ", "$3.10", "(5.00)", "1e3"). Nothing for empty text
// and for a text that is not a number as a whole ("12 miles", "abc", "25%").
std::optional<double> numeric(const QString& text);

// A grid's "Entered" or "Edited" cell: the user, " - " and the date and time; a part that is not
// stored shows as nothing.
QString auditText(const QString& user, const QDateTime& when);

} // namespace IFTA
