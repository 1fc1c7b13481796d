#pragma once
#include "core/RecordTypes.h"

#include <QList>
#include <QString>
#include <optional>

class Database;

// The merge print of the library's text templates: the templates made for a kind of record, the
// active records of that kind, and one record's values for the keywords "[NAME]", "[ADDRESS]"
// and "[ID]". The kinds are "Bus", "Customer", "Driver", "Employee" and "Owner". Reads only.
namespace TemplateMerge {

const QStringList& documentTypes();

// The templates flagged for the kind, by name and ID.
QList<Records::NamedId> templatesFor(Database& db, const QString& type);
// The kind's active records: employees as "LastName, FirstName" by last, first and middle name;
// the others by name.
QList<Records::NamedId> recordsFor(Database& db, const QString& type);

struct Values {
    QString name;
    QString address;   // lines joined by CR LF
    QString id;        // the SSN of an employee or driver ("N/A" when none), a unit's VIN
                       // ("N/A" when none), else the record's ID
};
// The record's values; nothing when it is no longer active or no longer there.
std::optional<Values> valuesFor(Database& db, const QString& type, qint64 id);

} // namespace TemplateMerge
