/*
 * Loads a unit's maintenance grid, checks what was typed into it and writes back what changed.
 * load gives every row a second copy of its value and notes, and save compares against that copy
 * to pick the rows to write. firstInvalid tests typed values through the same dateValue and
 * numberValue that turn them into data, so acceptance and reading cannot disagree. save does no
 * checking of its own, so firstInvalid has to come first.
 */
#include "fleet/BusMaintenance.h"
#include "core/Database.h"
#include "core/DateHelpers.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QDate>
#include <algorithm>
#include <QSqlRecord>

namespace BusMaintenance {

QList<Row> load(Database& db, qint64 busId)
{
    // The unit is matched in the ON clause, not in a WHERE: a WHERE on WB.BusID would drop every
    // field the unit has no value for. F.ID ends the order so that fields of equal category and
    // name keep a fixed place.
    const auto rows = db.rows(QStringLiteral(
        "SELECT F.ID, F.Name, F.FieldType, F.Category, WB.ID AS WBID, WB.FieldValue, WB.Notes "
        "FROM BusWrenchbayFields F LEFT OUTER JOIN BusWrenchbay WB "
        "ON WB.BusWrenchbayFieldID = F.ID AND WB.BusID = ? "
        "ORDER BY F.Category NULLS FIRST, F.Name NULLS FIRST, F.ID"), {busId});
    QList<Row> result;
    result.reserve(rows.size());
    for (const QSqlRecord& r : rows) {
        Row row;
        row.fieldId = DbValue::toId(r.value(0));
        row.field = DbValue::toText(r.value(1));
        row.fieldType = DbValue::toText(r.value(2));
        row.category = DbValue::toText(r.value(3));
        row.valueId = DbValue::toId(r.value(4));
        row.value = DbValue::toText(r.value(5));
        row.notes = DbValue::toText(r.value(6));
        // Both copies start equal, so changed() stays false until the grid edits the row, and
        // typing the old text back makes it false again.
        row.savedValue = row.value;
        row.savedNotes = row.notes;
        result.append(row);
    }
    return result;
}

bool isDateText(const QString& typed)
{
    return dateValue(typed).has_value();
}

std::optional<QDate> dateValue(const QString& typed)
{
    // The program's one reader of typed dates: the run, the task list and this tab read a value
    // as the same day.
    const QDate d = DateHelpers::TextToDate(typed);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

bool isNumberText(const QString& typed)
{
    return numberValue(typed).has_value();
}

// Blank text is no number here, so a value of spaces in a "Number" field is refused by
// firstInvalid, while an empty value passes.
std::optional<double> numberValue(const QString& typed)
{
    // The program's one reader of typed amounts: what this tab keeps, the run and the ticket
    // window read as the same number, within what they can hold.
    if (typed.trimmed().isEmpty())
        return std::nullopt;
    return Numbers::readAmount(typed);
}

std::optional<Invalid> firstInvalid(const QList<Row>& rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        const Row& row = rows.at(i);
        const QString item = row.category + QLatin1Char(':') + row.field;
        QString text;
        // Lengths are tested before the empty value is let through, because a row without a value
        // can still carry notes that are too long.
        if (row.notes.size() > MaxNotesLength || row.value.size() > MaxValueLength)
            text = QStringLiteral("Value or Note field for item %1 is too long. Value field can only be 250 "
                                  "characters and notes field can only be 500 characters.").arg(item);
        else if (row.value.isEmpty())
            continue;
        else if (row.fieldType == QLatin1String("Date") && !isDateText(row.value))
            text = QStringLiteral("Value for item %1 must be a valid date.").arg(item);
        else if (row.fieldType == QLatin1String("Number") && !isNumberText(row.value))
            text = QStringLiteral("Value for item %1 must be a valid number.").arg(item);
        if (!text.isEmpty())
            return Invalid{i, {QStringLiteral("Invalid Data"), text}};
    }
    return std::nullopt;
}

void save(Database& db, qint64 busId, const QList<Row>& rows, const QString& userName, const QDateTime& now)
{
    // One row per unit and field: a row that another writer added since the grid was filled
    // is updated, not doubled.
    const QString sql = QStringLiteral(
        "INSERT INTO BusWrenchbay (BusID, BusWrenchbayFieldID, FieldValue, Notes, EnteredDate, EnteredBy, "
        "EditedDate, EditedBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (BusID, BusWrenchbayFieldID) DO UPDATE SET FieldValue = excluded.FieldValue, "
        "Notes = excluded.Notes, EditedDate = excluded.EditedDate, EditedBy = excluded.EditedBy");
    const bool anyChange = std::any_of(rows.begin(), rows.end(), [](const Row& row) { return row.changed(); });
    if (!anyChange)
        return;
    Transaction tx(db);
    for (const Row& row : rows) {
        if (!row.changed())
            continue;
        // The user and time are bound twice, as entered and as edited. On a conflict the update
        // part leaves EnteredDate and EnteredBy alone, so the first writer stays recorded.
        db.execute(sql, {busId, row.fieldId, Fleet::textValue(row.value), Fleet::textValue(row.notes), now,
                      Fleet::textValue(userName), now, Fleet::textValue(userName)});
    }
    tx.commit();
}

} // namespace BusMaintenance
