/*
 * Reads, checks and writes the agreement templates in the LeaseTemplate table. It works on names
 * only and never opens the template files. Saving does not check anything itself: the caller is
 * expected to ask checkRequired first and save only when it gives no refusal. The file name rule
 * stands in one method, which checkRequired uses before a save and the agreement window uses again
 * before it opens a file.
 */
#include "documents/LeaseTemplate.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/RecordRows.h"

#include <QRegularExpression>
#include <QSqlRecord>

// Gives nothing when no row has the ID, for example because the template has been deleted
// meanwhile.
std::optional<LeaseTemplate> LeaseTemplate::load(Database& db, qint64 id)
{
    const auto row = db.row(QStringLiteral("SELECT ID, Name, LeaseFileName FROM LeaseTemplate WHERE ID = ?"), {id});
    if (!row)
        return std::nullopt;
    return LeaseTemplate{DbValue::toId(row->value(0)), DbValue::toText(row->value(1)), DbValue::toText(row->value(2))};
}

QList<Records::NamedId> LeaseTemplate::list(Database& db)
{
    return Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM LeaseTemplate ORDER BY Name, ID"));
}

QList<LeaseTemplate> LeaseTemplate::listWithFiles(Database& db)
{
    QList<LeaseTemplate> out;
    // Ordering by ID after the name keeps templates of the same name in a fixed order, the same
    // one as in list.
    for (const QSqlRecord& row : db.rows(QStringLiteral("SELECT ID, Name, LeaseFileName FROM LeaseTemplate ORDER BY Name, ID")))
        out.append({DbValue::toId(row.value(0)), DbValue::toText(row.value(1)), DbValue::toText(row.value(2))});
    return out;
}

bool LeaseTemplate::isTemplateFileName(const QString& fileName)
{
    // Matches the names of saved agreements, whatever their case: "57.rtf" and "bus_12.RTF" match
    // and are refused, while "57a.rtf" and "lease.rtf" are allowed.
    static const QRegularExpression agreement(QStringLiteral("^(BUS_)?[0-9]+\\.rtf$"), QRegularExpression::CaseInsensitiveOption);
    // Blanks around the name are ignored for the test, so " 57.rtf " is refused as well.
    const QString name = fileName.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar('/'))
        || name.contains(QChar('\\')) || name.contains(QChar(':')) || name.contains(QChar(0)))
        return false;
    return !agreement.match(name).hasMatch();
}

std::optional<Records::Refusal> LeaseTemplate::checkRequired() const
{
    if (Name.isEmpty() || LeaseFileName.isEmpty())
        return Records::Refusal{QStringLiteral("Required Fields"),
                                QStringLiteral("Lease Name and File Name are required before saving.")};
    if (!isTemplateFileName(LeaseFileName))
        return Records::Refusal{
            QStringLiteral("Invalid File Name"),
            QStringLiteral("The File Name must be the name of a file in the agreement folder, without a folder, and "
                           "not the name of a saved agreement (such as 57.rtf or BUS_12.rtf).")};
    return std::nullopt;
}

// Trims the name in this object too, not just in the row. The entry stamp is passed apart from the
// other columns because it is written for a new row only.
Records::SaveResult LeaseTemplate::save(Database& db, const QString& userName, const QDateTime& now)
{
    Name = Name.trimmed();
    return Records::writeRow(db, QStringLiteral("LeaseTemplate"), ID, {QStringLiteral("Name"), QStringLiteral("LeaseFileName")},
                             {DbValue::textValue(Name), DbValue::textValue(LeaseFileName)},
                             {QStringLiteral("DateEntered"), QStringLiteral("EnteredBy")},
                             {now, DbValue::textValue(userName)});
}

void LeaseTemplate::remove(Database& db, qint64 id)
{
    db.execute(QStringLiteral("DELETE FROM LeaseTemplate WHERE ID = ?"), {id});
}

Records::Refusal LeaseTemplate::goneRefusal()
{
    return Records::goneRefusal(QStringLiteral("Lease Template"));
}
