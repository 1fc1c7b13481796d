/*
 * Moves a contact card between its fields and a database row. One table pairs each plain text
 * column with its member, and both reading and writing walk it, so a column added there is handled
 * in both directions. ID, Name and Inactive are treated apart because they need their own
 * conversions.
 */
#include "core/ContactCard.h"
#include "core/DbValue.h"
#include "core/RecordRows.h"

#include <QSqlRecord>

namespace {

// The text columns after the name, in the order they are written.
struct TextColumn {
    const char* name;
    // A pointer to member, applied to the card at hand with this->*.
    QString ContactCard::*field;
};
const TextColumn textColumns[] = {
    {"Address1", &ContactCard::Address1}, {"Address2", &ContactCard::Address2}, {"City", &ContactCard::City},
    {"State", &ContactCard::State},       {"Zip", &ContactCard::Zip},           {"Phone1", &ContactCard::Phone1},
    {"Phone2", &ContactCard::Phone2},     {"Phone3", &ContactCard::Phone3},     {"Notes", &ContactCard::Notes},
};

} // namespace

void ContactCard::readCard(const QSqlRecord& row)
{
    ID = DbValue::toId(row.value(QStringLiteral("ID")));
    Name = DbValue::toText(row.value(QStringLiteral("Name")));
    for (const TextColumn& column : textColumns)
        this->*column.field = DbValue::toText(row.value(QLatin1String(column.name)));
    Inactive = DbValue::toFlag(row.value(QStringLiteral("Inactive")));
}

Records::SaveResult ContactCard::writeCard(Database& db, const QString& table, QStringList columns,
                                           QVariantList values, const QStringList& addedColumns,
                                           const QVariantList& addedValues)
{
    // Names and values are built in the same order, since they are matched by position; the
    // record's own follow in both lists.
    QStringList cardColumns{QStringLiteral("Name")};
    QVariantList cardValues{DbValue::textValue(Name.trimmed())};
    for (const TextColumn& column : textColumns) {
        cardColumns << QLatin1String(column.name);
        cardValues << DbValue::textValue(this->*column.field);
    }
    cardColumns << QStringLiteral("Inactive");
    cardValues << (Inactive ? 1 : 0);

    const auto result = Records::writeRow(db, table, ID, cardColumns + columns, cardValues + values, addedColumns,
                                          addedValues);
    // On Gone the name stays as it was typed; with any other result the card takes the trimmed
    // form that was passed to the write.
    if (result != Records::SaveResult::Gone)
        Name = Name.trimmed();
    return result;
}
