/*
 * Loads, lists and saves owners on top of ContactCard, which reads and writes the card's own
 * fields; the code here adds who entered the row and when. save does not call checkRequired, so
 * the caller has to run it first.
 */
#include "fleet/Owner.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/RecordRows.h"

#include <QSqlRecord>

std::optional<Owner> Owner::load(Database& db, qint64 id)
{
    const auto row = db.row(QStringLiteral("SELECT * FROM Owner WHERE ID = ?"), {id});
    if (!row)
        return std::nullopt;
    Owner o;
    o.readCard(*row);
    o.DateEntered = DbValue::toDateTime(row->value(QStringLiteral("DateEntered")));
    o.EnteredBy = DbValue::toText(row->value(QStringLiteral("EnteredBy")));
    return o;
}

QList<Fleet::NamedId> Owner::list(Database& db)
{
    // Names may repeat, so ID settles the order among equal ones; owners without a name come
    // first.
    return Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM Owner ORDER BY Name NULLS FIRST, ID"));
}

std::optional<Fleet::Refusal> Owner::checkRequired() const
{
    if (Name.trimmed().isEmpty())
        return Fleet::Refusal{QStringLiteral("Required Fields"), QStringLiteral("Owner Name is required before saving.")};
    return std::nullopt;
}

Fleet::SaveResult Owner::save(Database& db, const QString& userName, const QDateTime& now)
{
    const auto result = writeCard(db, QStringLiteral("Owner"), {}, {},
                                  {QStringLiteral("DateEntered"), QStringLiteral("EnteredBy")},
                                  {now, Fleet::textValue(userName)});
    // Only an added row puts the user and time on the object; after an update it keeps the values
    // it had.
    if (result == Fleet::SaveResult::Added) {
        DateEntered = now;
        EnteredBy = userName;
    }
    return result;
}

Fleet::Refusal Owner::goneRefusal()
{
    return Records::goneRefusal(QStringLiteral("owner"));
}
