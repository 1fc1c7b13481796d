#include "reports/ReportData.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>

namespace Reports {

namespace {

bool isSecret(const QString& name)
{
    return name.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("SSN"), Qt::CaseInsensitive) == 0;
}

QDateTime readDateTime(const QVariant& value)
{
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

RowSet RowSet::fromValues(const Contract& contract, const QList<QVariantList>& rows)
{
    RowSet set(contract);
    for (const QVariantList& values : rows) {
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

QVariant RowSet::value(int row, const QString& field) const
{
    const int c = column(field);
    return c < 0 || row < 0 || row >= size() ? QVariant() : m_rows.at(row).at(c);
}

} // namespace Reports
