#include "core/DbValue.h"

namespace DbValue {

QVariant toDb(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
        return value.toLongLong();
    default:
        return value;
    }
}

QDate toDate(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QDateTime toDateTime(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    QString text = value.toString().trimmed();
    if (text.length() == 10)
        return QDate::fromString(text, Qt::ISODate).startOfDay();
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    return QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool toFlag(const QVariant& value)
{
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.toLongLong() != 0;
}

double toMoney(const QVariant& value)
{
    return value.isNull() ? 0.0 : value.toDouble();
}

double toDouble(const QVariant& value)
{
    return value.isNull() ? 0.0 : value.toDouble();
}

qint64 toId(const QVariant& value)
{
    return value.isNull() ? 0 : value.toLongLong();
}

QString toText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

QVariant textValue(const QString& text)
{
    // A null QString would be bound as NULL.
    return text.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(text);
}

} // namespace DbValue
