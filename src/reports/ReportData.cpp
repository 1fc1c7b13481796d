#include "reports/ReportData.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QHash>
#include <QSqlRecord>

namespace Reports {

namespace {

bool isSecret(const QString& name)
{
    return name.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("SSN"), Qt::CaseInsensitive) == 0;
}

// A day at midnight, local time. Working that out costs a call into the C library's time zone
// code (which looks at the zone file on every call), so each day is worked out once: a report
// holds the same few hundred days many thousand times over.
QDateTime dayStart(const QDate& day)
{
    thread_local QHash<qint64, QDateTime> starts;
    const auto known = starts.constFind(day.toJulianDay());
    if (known != starts.cend())
        return *known;
    if (starts.size() > 100000)
        starts.clear();
    const QDateTime at = day.startOfDay();
    starts.insert(day.toJulianDay(), at);
    return at;
}

QDateTime readDateTime(const QVariant& value)
{
    // A date alone, as the database gives a date column.
    QDate alone;
    if (value.typeId() == QMetaType::QDate)
        alone = value.toDate();
    else if (value.typeId() == QMetaType::QString && value.toString().trimmed().size() == 10)
        alone = QDate::fromString(value.toString().trimmed(), Qt::ISODate);
    if (alone.isValid())
        return dayStart(alone);
    QDateTime at = DbValue::toDateTime(value);
    if (at.isValid())
        return at;
    // A date the run passed in as text, month first ("3/1/2024").
    const QString text = value.toString().trimmed();
    for (const char* format : {"M/d/yyyy", "M/d/yyyy h:mm:ss"}) {
        at = QDateTime::fromString(text, QLatin1String(format));
        if (at.isValid())
            return at;
    }
    const QDate day = QDate::fromString(text, QStringLiteral("M/d/yyyy"));
    return day.isValid() ? day.startOfDay() : QDateTime();
}

} // namespace

QVariant RowSet::coerce(const QVariant& value, const Field& field)
{
    if (isSecret(field.name))
        return field.type == FieldType::Text || field.type == FieldType::Memo ? QVariant(QString()) : QVariant();
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (field.type) {
    case FieldType::Integer: return QVariant(qint64(qRound64(value.toDouble())));
    case FieldType::Number: return QVariant(value.toDouble());
    case FieldType::Boolean: return QVariant(DbValue::toFlag(value));
    case FieldType::Text:
    case FieldType::Memo: return QVariant(value.toString());
    case FieldType::Picture: return QVariant(value.toByteArray());
    case FieldType::DateTime: {
        const QDateTime at = readDateTime(value);
        return at.isValid() ? QVariant(at) : QVariant();
    }
    }
    return value;
}

RowSet RowSet::read(Database& db, const Contract& contract, const QString& sql, const QVariantList& args)
{
    QSqlQuery query = db.exec(sql, args);
    const QSqlRecord record = query.record();
    for (int i = 0; i < contract.size(); ++i) {
        const QString& want = contract.at(i).name;
        if (i >= record.count()) {
            query.finish();
            throw ReportError(QStringLiteral("The report expects the field \"%1\", which its data does not hold.").arg(want));
        }
        if (record.fieldName(i).compare(want, Qt::CaseInsensitive) != 0) {
            query.finish();
            throw ReportError(QStringLiteral("The report expects the field \"%1\" in place %2 of its data, which holds \"%3\" there.")
                                  .arg(want)
                                  .arg(i + 1)
                                  .arg(record.fieldName(i)));
        }
    }
    RowSet set(contract);
    while (query.next()) {
        QVariantList row;
        row.reserve(contract.size());
        for (int i = 0; i < contract.size(); ++i)
            row.append(coerce(query.value(i), contract.at(i)));
        set.m_rows.append(std::move(row));
    }
    query.finish();
    return set;
}

// Whether a value already is what coerce makes of it for the field, so that it can be kept.
bool RowSet::holdsType(const QVariant& value, const Field& field)
{
    if (value.isNull())
        return !value.isValid();
    switch (field.type) {
    case FieldType::Integer: return value.typeId() == QMetaType::LongLong;
    case FieldType::Number: return value.typeId() == QMetaType::Double;
    case FieldType::Boolean: return value.typeId() == QMetaType::Bool;
    case FieldType::Text:
    case FieldType::Memo: return value.typeId() == QMetaType::QString;
    case FieldType::Picture: return value.typeId() == QMetaType::QByteArray;
    case FieldType::DateTime:
        return value.typeId() == QMetaType::QDateTime && static_cast<const QDateTime*>(value.constData())->isValid();
    }
    return false;
}

RowSet RowSet::fromValues(const Contract& contract, const QList<QVariantList>& rows)
{
    RowSet set(contract);
    set.m_rows.reserve(rows.size());
    QList<bool> secret;
    for (const Field& f : contract)
        secret.append(isSecret(f.name));
    for (const QVariantList& values : rows) {
        // A row built of the contract's types already is kept as it is (shared, not copied).
        bool kept = values.size() == contract.size();
        for (int i = 0; kept && i < contract.size(); ++i)
            kept = !secret.at(i) && holdsType(values.at(i), contract.at(i));
        if (kept) {
            set.m_rows.append(values);
            continue;
        }
        QVariantList row;
        row.reserve(contract.size());
        for (int i = 0; i < contract.size(); ++i)
            row.append(coerce(values.value(i), contract.at(i)));
        set.m_rows.append(std::move(row));
    }
    return set;
}

int RowSet::column(const QString& field) const
{
    for (int i = 0; i < m_contract.size(); ++i)
        if (m_contract.at(i).name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int fieldAt(const Contract& contract, const QString& name)
{
    for (int i = 0; i < contract.size(); ++i)
        if (contract.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw ReportError(QStringLiteral("The report has no field %1.").arg(name));
}

QList<std::pair<int, int>> fieldColumns(const Contract& contract, const QSqlRecord& columns)
{
    QList<std::pair<int, int>> found;
    for (int i = 0; i < contract.size(); ++i)
        if (const int column = columns.indexOf(contract.at(i).name); column >= 0)
            found.append({i, column});
    return found;
}

QVariant RowSet::value(int row, const QString& field) const
{
    const int c = column(field);
    return c < 0 || row < 0 || row >= size() ? QVariant() : m_rows.at(row).at(c);
}

} // namespace Reports
