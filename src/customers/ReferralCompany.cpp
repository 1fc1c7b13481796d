/*
 * Reads, lists, checks and writes rows of the ReferralCompany table. The shared card fields go
 * through readCard and writeCard, while the contact person and the entry stamp are handled here.
 * save does not call checkRequired, so a caller has to run that check first.
 */
#include "customers/ReferralCompany.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/RecordRows.h"

#include <QSqlRecord>

using EntryRules::textValue;

std::optional<ReferralCompany> ReferralCompany::load(Database& db, qint64 id)
{
    const auto row = db.row(QStringLiteral("SELECT * FROM ReferralCompany WHERE ID = ?"), {id});
    if (!row)
        return std::nullopt;
    ReferralCompany c;
    c.readCard(*row);
    c.Contact = DbValue::toText(row->value(QStringLiteral("Contact")));
    c.EnteredBy = DbValue::toText(row->value(QStringLiteral("EnteredBy")));
    c.EnteredDate = DbValue::toDateTime(row->value(QStringLiteral("EnteredDate")));
    return c;
}

QList<EntryRules::NamedId> ReferralCompany::list(Database& db)
{
    return Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM ReferralCompany ORDER BY Name NULLS FIRST, ID"));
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
    // The last two lists are the entry stamp, written only when the row is added. Column names and
    // values pair up by position, so both change together.
    const auto result = writeCard(db, QStringLiteral("ReferralCompany"), {QStringLiteral("Contact")},
                                  {textValue(Contact)}, {QStringLiteral("EnteredBy"), QStringLiteral("EnteredDate")},
                                  {textValue(userName), now});
    // Any other result leaves the stamp on this object as it was loaded.
    if (result == EntryRules::SaveResult::Added) {
        EnteredBy = userName;
        EnteredDate = now;
    }
    return result;
}
