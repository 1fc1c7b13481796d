#include "customers/ReferralCompany.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>

using EntryRules::textValue;

namespace {

// The text columns after the name, in the order they are written.
struct TextColumn {
    const char* name;
    QString ReferralCompany::*field;
};
const TextColumn textColumns[] = {
    {"Address1", &ReferralCompany::Address1}, {"Address2", &ReferralCompany::Address2},
    {"City", &ReferralCompany::City},         {"State", &ReferralCompany::State},
    {"Zip", &ReferralCompany::Zip},           {"Contact", &ReferralCompany::Contact},
    {"Phone1", &ReferralCompany::Phone1},     {"Phone2", &ReferralCompany::Phone2},
    {"Phone3", &ReferralCompany::Phone3},     {"Notes", &ReferralCompany::Notes},
};

} // namespace

std::optional<ReferralCompany> ReferralCompany::load(Database& db, qint64 id)
{
    const auto row = db.row(QStringLiteral("SELECT * FROM ReferralCompany WHERE ID = ?"), {id});
    if (!row)
        return std::nullopt;
    ReferralCompany c;
    c.ID = DbValue::toId(row->value(QStringLiteral("ID")));
    c.Name = DbValue::toText(row->value(QStringLiteral("Name")));
    for (const TextColumn& column : textColumns)
        c.*column.field = DbValue::toText(row->value(QLatin1String(column.name)));
    c.Inactive = DbValue::toFlag(row->value(QStringLiteral("Inactive")));
    c.EnteredBy = DbValue::toText(row->value(QStringLiteral("EnteredBy")));
    c.EnteredDate = DbValue::toDateTime(row->value(QStringLiteral("EnteredDate")));
    return c;
}

QList<EntryRules::NamedId> ReferralCompany::list(Database& db)
{
    QList<EntryRules::NamedId> result;
    const auto rows = db.rows(QStringLiteral("SELECT ID, Name FROM ReferralCompany ORDER BY Name, ID"));
    result.reserve(rows.size());
    for (const QSqlRecord& r : rows)
        result.append({DbValue::toId(r.value(0)), DbValue::toText(r.value(1))});
    return result;
}

std::optional<EntryRules::Refusal> ReferralCompany::checkRequired() const
{
    if (EntryRules::isMissing(Name))
        return EntryRules::Refusal{QStringLiteral("Required Fields"),
                                   QStringLiteral("Referral Company Name is required before saving.")};
    return std::nullopt;
}

EntryRules::SaveResult ReferralCompany::save(Database& db, const QString& userName, const QDateTime& now)
{
    QStringList columns{QStringLiteral("Name")};
    QVariantList values{textValue(Name.trimmed())};
    for (const TextColumn& column : textColumns) {
        columns << QLatin1String(column.name);
        values << textValue(this->*column.field);
    }
    columns << QStringLiteral("Inactive");
    values << (Inactive ? 1 : 0);

    if (ID != 0) {
        if (db.updateById(QStringLiteral("ReferralCompany"), ID, columns, values) == 0)
            return EntryRules::SaveResult::Gone;
        Name = Name.trimmed();
        return EntryRules::SaveResult::Changed;
    }
    columns << QStringLiteral("EnteredBy") << QStringLiteral("EnteredDate");
    values << textValue(userName) << now;
    ID = db.insert(QStringLiteral("ReferralCompany"), columns, values);
    Name = Name.trimmed();
    EnteredBy = userName;
    EnteredDate = now;
    return EntryRules::SaveResult::Added;
}
