/*
 * Finds the templates and active records of one kind and turns a chosen record into the texts that
 * replace a template's keywords. Each query function first asks kindOf for the kind's flag, table,
 * columns and order, builds its statement from them, and gives an empty result for an unknown
 * kind. The column lists must contain every column that valuesFor reads by name for that kind.
 */
#include "documents/TemplateMerge.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/RecordRows.h"

#include <QSqlRecord>

namespace {

const QString Crlf = QStringLiteral("\r\n");

QString text(const QSqlRecord& row, const char* column)
{
    return DbValue::toText(row.value(QLatin1String(column)));
}

// Each part keeps its place even when empty: "12 Elm St", no second line, "Troy", "NY", "12180"
// gives "12 Elm St", an empty line and "Troy, NY 12180".
QString addressOf(const QSqlRecord& row)
{
    return text(row, "Address1") + Crlf + text(row, "Address2") + Crlf + text(row, "City") + QStringLiteral(", ")
           + text(row, "State") + QStringLiteral(" ") + text(row, "Zip");
}

QString orNotAvailable(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("N/A") : value;
}

// The kind's table (quoted where it must be) and the flag of its templates.
struct Kind {
    QString flag;
    QString table;
    QString columns;
    QString order;
};

// The match is exact, case included. These texts become part of the SQL itself, so they must come
// from the fixed choices here and never from the type passed in.
std::optional<Kind> kindOf(Database& db, const QString& type)
{
    // In SQL a NULL joined with || makes the whole text NULL, so COALESCE keeps an employee
    // without a last name in the list as ", Ann".
    if (type == QLatin1String("Employee"))
        return Kind{QStringLiteral("EmployeeDoc"), db.userTable(),
                    QStringLiteral("ID, COALESCE(LastName, '') || ', ' || COALESCE(FirstName, '') AS Name, LastName, FirstName,"
                                   " MiddleName, Address1, Address2, City, State, Zip, SSN"),
                    QStringLiteral("LastName, FirstName, MiddleName, ID")};
    if (type == QLatin1String("Driver"))
        return Kind{QStringLiteral("DriverDoc"), QStringLiteral("Driver"),
                    QStringLiteral("ID, Name, Address1, Address2, City, State, Zip, SSN"), QStringLiteral("Name, ID")};
    if (type == QLatin1String("Customer"))
        return Kind{QStringLiteral("CustomerDoc"), QStringLiteral("Customer"),
                    QStringLiteral("ID, Name, Address1, Address2, City, State, Zip"), QStringLiteral("Name, ID")};
    if (type == QLatin1String("Owner"))
        return Kind{QStringLiteral("OwnerDoc"), QStringLiteral("Owner"),
                    QStringLiteral("ID, Name, Address1, Address2, City, State, Zip"), QStringLiteral("Name, ID")};
    if (type == QLatin1String("Bus"))
        return Kind{QStringLiteral("BusDoc"), QStringLiteral("Bus"), QStringLiteral("ID, Name, VIN"), QStringLiteral("Name, ID")};
    return std::nullopt;
}

} // namespace

namespace TemplateMerge {

const QStringList& documentTypes()
{
    static const QStringList types{QStringLiteral("Bus"), QStringLiteral("Customer"), QStringLiteral("Driver"),
                                   QStringLiteral("Employee"), QStringLiteral("Owner")};
    return types;
}

QList<Records::NamedId> templatesFor(Database& db, const QString& type)
{
    const auto kind = kindOf(db, type);
    if (!kind)
        return {};
    return Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM PolicyBook WHERE %1 = 1 ORDER BY Name, ID").arg(kind->flag));
}

QList<Records::NamedId> recordsFor(Database& db, const QString& type)
{
    const auto kind = kindOf(db, type);
    if (!kind)
        return {};
    // A NULL in Inactive counts as 0, so a record whose flag was never set is active.
    return Records::namedIds(db, QStringLiteral("SELECT %1 FROM %2 WHERE COALESCE(Inactive, 0) = 0 ORDER BY %3")
                                     .arg(kind->columns, kind->table, kind->order));
}

std::optional<Values> valuesFor(Database& db, const QString& type, qint64 id)
{
    const auto kind = kindOf(db, type);
    if (!kind)
        return std::nullopt;
    // The same test as in recordsFor, repeated because a record may have been made inactive since
    // the list was filled.
    const auto row = db.row(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ? AND COALESCE(Inactive, 0) = 0").arg(kind->columns, kind->table),
                            {id});
    if (!row)
        return std::nullopt;
    Values v;
    if (type == QLatin1String("Employee")) {
        v.name = text(*row, "FirstName") + QStringLiteral(" ") + text(*row, "MiddleName") + QStringLiteral(" ")
                 + text(*row, "LastName");
        v.address = addressOf(*row);
        v.id = orNotAvailable(text(*row, "SSN"));
    } else if (type == QLatin1String("Driver")) {
        v.name = text(*row, "Name");
        v.address = addressOf(*row);
        v.id = orNotAvailable(text(*row, "SSN"));
    } else if (type == QLatin1String("Bus")) {
        // A unit has no address columns, so its address stays empty.
        v.name = text(*row, "Name");
        v.id = orNotAvailable(text(*row, "VIN"));
    } else {
        // Customer and Owner end here, as kindOf has turned away every other type; record 42 gets
        // the ID text "42".
        v.name = text(*row, "Name");
        v.address = addressOf(*row);
        v.id = QString::number(id);
    }
    return v;
}

} // namespace TemplateMerge
