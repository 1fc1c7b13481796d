/*
 * Answers small questions about units, drivers, tours and employees with one-row queries. A
 * RecordId turns a number or a text into a bindable value, and most lookups pass it to first(),
 * which keeps a missing row apart from an empty column. Each lookup then maps those two cases to
 * its own marker, such as "?", -1 or "0".
 */
#include "shell/Lookups.h"
#include "core/DbValue.h"
#include "shell/MainMod.h"

#include <cmath>

namespace MainMod {

RecordId::RecordId(const QString& text)
{
    // " 42 " binds 42. For "", "12a" or a number too large for 64 bits, m_value stays a null
    // QVariant, and "ID = NULL" matches no row.
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    if (ok)
        m_value = id;
}

namespace {

// The first row's first column, or nothing when there is no row.
std::optional<QVariant> first(const QString& sql, const QVariantList& args)
{
    // Two levels of nothing: nullopt means no row, while a null QVariant inside the optional means
    // the row is there but its column is empty.
    const auto row = db().row(sql, args);
    if (!row)
        return std::nullopt;
    return row->value(0);
}

} // namespace

QString GetBusType(const RecordId& unitId)
{
    const auto type = first(QStringLiteral("SELECT Type FROM Bus WHERE ID = ?"), {unitId.bound()});
    return type ? DbValue::toText(*type) : QStringLiteral("?");
}

double GetMinimumRate(const RecordId& unitId, const QString& rateType)
{
    // The comparison is exact, so "per day" or an empty type also reads the monthly rate.
    const QString sql = rateType == QLatin1String("Per Day")
                            ? QStringLiteral("SELECT COALESCE(MinDailyRate, 0) FROM Bus WHERE ID = ?")
                            : QStringLiteral("SELECT COALESCE(MinMonthlyRate, 0) FROM Bus WHERE ID = ?");
    const auto rate = first(sql, {unitId.bound()});
    return rate ? DbValue::toMoney(*rate) : 0.0;
}

namespace {

// Shared by both default-driver lookups; a missing unit and an empty column both end as -1.
qint64 driverColumn(const QString& sql, const RecordId& unitId)
{
    const auto id = first(sql, {unitId.bound()});
    return id && !id->isNull() ? DbValue::toId(*id) : -1;
}

} // namespace

qint64 GetDefaultDriver(const RecordId& unitId)
{
    return driverColumn(QStringLiteral("SELECT DefaultDriver FROM Bus WHERE ID = ?"), unitId);
}

qint64 GetDefaultAddDriver(const RecordId& unitId)
{
    return driverColumn(QStringLiteral("SELECT DefaultAddDriver FROM Bus WHERE ID = ?"), unitId);
}

QString GetDriverName(const RecordId& driverId)
{
    const auto name = first(QStringLiteral("SELECT COALESCE(Name, '') FROM Driver WHERE ID = ?"), {driverId.bound()});
    return name ? DbValue::toText(*name) : QString();
}

int GetRouteMileage(const RecordId& tourId, const RecordId& unitId)
{
    // Every leg of the route carries the route's total.
    const auto total = first(QStringLiteral("SELECT TotalMileage FROM TourRoute WHERE TourID = ? AND BusID = ? "
                                            "ORDER BY Row LIMIT 1"),
                             {tourId.bound(), unitId.bound()});
    // The null check comes first so that a route without a total gives -1 and not a mileage.
    return total && !total->isNull() ? int(DbValue::toId(*total)) : -1;
}

QString GetTourItemDrivers(const RecordId& tourId, const RecordId& itemId)
{
    // The left joins keep the item's row when either driver is unset or gone; that name then comes
    // back NULL. The item must also belong to the given tour.
    const auto row = db().row(QStringLiteral("SELECT D1.Name AS DriverName, D2.Name AS AddDriverName FROM TourItems "
                                             "LEFT JOIN Driver D1 ON TourItems.DriverID = D1.ID "
                                             "LEFT JOIN Driver D2 ON TourItems.AddDriverID = D2.ID "
                                             "WHERE TourItems.TourID = ? AND TourItems.ID = ?"),
                              {tourId.bound(), itemId.bound()});
    if (!row)
        return QString();
    QString drivers = DbValue::toText(row->value(0));
    const QString additional = DbValue::toText(row->value(1));
    // "Ann" and "Bob" give "Ann / Bob"; without an additional driver the result is just "Ann".
    if (!additional.isEmpty())
        drivers += QStringLiteral(" / ") + additional;
    return drivers;
}

QString GetDaysUsed(const RecordId& employeeId, const QString& timeType)
{
    if (timeType == QLatin1String("Work"))
        return QStringLiteral("0");
    // The range is half open: for 2024 it runs from 2024-01-01 up to but not including 2025-01-01,
    // so an entry with a time of day on December 31 still counts. The year comes from the
    // program's clock().
    const int year = clock().today().year();
    const QVariant count = db().scalar(QStringLiteral("SELECT COUNT(ID) FROM EmployeeTime WHERE EmployeeID = ? "
                                                      "AND TranDate >= ? AND TranDate < ? AND TranType = ?"),
                                       {employeeId.bound(), QDate(year, 1, 1), QDate(year + 1, 1, 1), timeType});
    return QString::number(count.toLongLong());
}

QString GetDaysAllowed(const RecordId& employeeId, const QString& timeType)
{
    // Only these four time types have an allowance column, named after the type.
    static const QStringList allowanceTypes{QStringLiteral("Vacation"), QStringLiteral("Personal"),
                                            QStringLiteral("Holiday"), QStringLiteral("Sick")};
    // This test must stay ahead of the query: the type becomes part of a column name, which cannot
    // be bound as a parameter, so only the listed words may reach the SQL text.
    if (!allowanceTypes.contains(timeType))
        return QStringLiteral("0");
    const QString column = timeType + QStringLiteral("Days");
    const auto days = first(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(column, db().userTable()),
                            {employeeId.bound()});
    if (!days || days->isNull())
        return QStringLiteral("0");
    // llround rounds halves away from zero, so 7.5 days show as "8".
    return QString::number(std::llround(DbValue::toDouble(*days)));
}

} // namespace MainMod
