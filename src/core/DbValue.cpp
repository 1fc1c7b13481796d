#include "core/DbValue.h"
#include "core/DateHelpers.h"

#include <QFileInfo>
#include <ctime>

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

namespace {

// The number that `count` digits at `at` make; -1 when one of them is no digit.
int digitsAt(QStringView text, qsizetype at, int count)
{
    int n = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// A stored date at the start of the text ("2024-03-05..."), read digit by digit; an invalid date
// when the text does not start so (the caller then reads it the slow way).
QDate storedDate(QStringView text)
{
    if (text.size() < 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return {};
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    if (year <= 0 || month < 0 || day < 0)
        return {};
    return QDate(year, month, day);
}

// A stored date and time ("2024-03-05 14:30:00", or with a T between them); an invalid one when
// the text is not so written.
QDateTime storedDateTime(QStringView text)
{
    if (text.size() < 19 || (text.at(10) != u' ' && text.at(10) != u'T') || text.at(13) != u':' || text.at(16) != u':')
        return {};
    const QDate date = storedDate(text);
    const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
    if (!date.isValid() || hour < 0 || minute < 0 || second < 0)
        return {};
    const QTime time(hour, minute, second);
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

} // namespace

QDate toDate(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = value.toString();
    if (const QDate d = storedDate(text); d.isValid())
        return d;
    if (const QDate d = QDate::fromString(text.left(10), Qt::ISODate); d.isValid())
        return d;
    // A date column that SQLite keeps as the text it was given ("1/1/2024", "Jan 1 2024", as a
    // date set with the database is written): read as the program reads every typed date, as
    // PostgreSQL stores the same text.
    return DateHelpers::TextToDate(text);
}

QDateTime toDateTime(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    // Read digit by digit: Qt's parser of a format costs tens of microseconds a value, and works
    // the local time out several times over.
    QString text = value.toString().trimmed();
    if (text.length() > 10) {
        if (const QDateTime at = storedDateTime(text); at.isValid())
            return at;
    }
    if (text.length() == 10) {
        const QDate d = storedDate(text);
        return (d.isValid() ? d : QDate::fromString(text, Qt::ISODate)).startOfDay();
    }
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    return QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void readLocalZoneOnce()
{
#ifdef Q_OS_UNIX
    // Without TZ the C library looks at the zone file again on every conversion of a local time
    // (a system call for each date-time read or written); naming the system's own zone file lets
    // it read the zone once and keep it. The office's zone stays what the machine says.
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime"))) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
#endif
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
