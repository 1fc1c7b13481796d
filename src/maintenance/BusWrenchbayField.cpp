/*
 * Reads, checks, writes and deletes the definitions of per-unit maintenance fields. save tests
 * nothing itself, so a caller has to run checkRequired first. remove depends on useCount, which
 * counts the unit values that point at a definition. Refusals are returned as values, and showing
 * them is left to the caller.
 */
#include "maintenance/BusWrenchbayField.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/RecordRows.h"

#include <QSqlRecord>

const QStringList& BusWrenchbayField::types()
{
    static const QStringList list{QStringLiteral("Date"), QStringLiteral("Number"), QStringLiteral("String")};
    return list;
}

std::optional<BusWrenchbayField> BusWrenchbayField::load(Database& db, qint64 id)
{
    const auto row = db.row(QStringLiteral("SELECT ID, Name, FieldType, Category FROM BusWrenchbayFields WHERE ID = ?"),
                            {id});
    if (!row)
        return std::nullopt;
    // The values go in by position, so the column order of the SELECT and the member order of the
    // struct have to stay the same.
    return BusWrenchbayField{DbValue::toId(row->value(0)), DbValue::toText(row->value(1)),
                             DbValue::toText(row->value(2)), DbValue::toText(row->value(3))};
}

QList<Records::NamedId> BusWrenchbayField::list(Database& db)
{
    return Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM BusWrenchbayFields ORDER BY Name, ID"));
}

QStringList BusWrenchbayField::categories(Database& db)
{
    // Told apart exactly as stored ("Engine" and "engine " are two groups in the unit window
    // too), which DISTINCT on a column that compares without case would not do.
    QStringList result;
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT Category FROM BusWrenchbayFields "
                                                      "WHERE Category IS NOT NULL ORDER BY Category, ID"))) {
        const QString category = DbValue::toText(r.value(0));
        // Stored groups "Engine", "Engine" and "engine " give two entries: the repeated one is
        // dropped, and the last differs in case and in its trailing blank.
        if (!category.isEmpty() && !result.contains(category, Qt::CaseSensitive))
            result << category;
    }
    return result;
}

std::optional<Records::Refusal> BusWrenchbayField::checkRequired() const
{
    // The name is trimmed for this test alone; save writes it with its surrounding blanks, as
    // typed.
    if (Name.trimmed().isEmpty() || Category.isEmpty() || FieldType.isEmpty())
        return Records::Refusal{QStringLiteral("Required Fields"),
                                QStringLiteral("Field Name, Category, and Type are required before saving.")};
    return std::nullopt;
}

Records::SaveResult BusWrenchbayField::save(Database& db)
{
    return Records::writeRow(db, QStringLiteral("BusWrenchbayFields"), ID,
                             {QStringLiteral("Name"), QStringLiteral("FieldType"), QStringLiteral("Category")},
                             {DbValue::textValue(Name), DbValue::textValue(FieldType), DbValue::textValue(Category)});
}

int BusWrenchbayField::useCount(Database& db, qint64 id)
{
    return db.scalar(QStringLiteral("SELECT COUNT(ID) AS UseCount FROM BusWrenchbay WHERE BusWrenchbayFieldID = ?"),
                     {id})
        .toInt();
}

bool BusWrenchbayField::remove(Database& db, qint64 id)
{
    if (useCount(db, id) != 0)
        return false;
    // The test is repeated in the delete itself, so a unit value saved in between keeps its field.
    db.execute(QStringLiteral("DELETE FROM BusWrenchbayFields WHERE ID = ? "
                              "AND NOT EXISTS (SELECT 1 FROM BusWrenchbay WHERE BusWrenchbayFieldID = ?)"),
               {id, id});
    // Counted again because the delete may have removed nothing: a value stored after the first
    // count makes its NOT EXISTS fail, and this count then gives false. An ID that has neither a
    // definition nor values gives true.
    return useCount(db, id) == 0;
}

Records::Refusal BusWrenchbayField::inUseRefusal()
{
    return {QStringLiteral("Cannot Delete"),
            QStringLiteral("This Wrenchbay Field has been used on atleast one Bus/Trailer. It cannot be deleted.")};
}

Records::Refusal BusWrenchbayField::goneRefusal()
{
    return Records::goneRefusal(QStringLiteral("Wrenchbay Field"));
}
