#pragma once
#include <QString>
#include <QVariant>

// Single values looked up by record ID, used by windows of every subsystem. Each lookup sends
// exactly one statement, or none where the answer is known without one, whatever the data; a
// missing row gives the lookup's marker, never an error.
//
//   QString type = MainMod::GetBusType(busId);                    // "?" when no such unit
//   qint64 driver = MainMod::GetDefaultDriver(grid->textMatrix(r, 4));   // IDs as text work too
namespace MainMod {

// A record ID as a number or as text (a grid cell, a hidden list's entry). Text that is not a
// whole number names no record.
class RecordId
{
public:
    RecordId(qint64 id) : m_value(id) {}
    RecordId(int id) : m_value(qint64(id)) {}
    RecordId(const QString& text);
    RecordId(const char* text) : RecordId(QString::fromUtf8(text)) {}
    // The value to bind: the number, or NULL (which matches no row).
    const QVariant& bound() const { return m_value; }

private:
    QVariant m_value;
};

// The unit's Type; "?" when there is no such unit, "" when its type is empty.
QString GetBusType(const RecordId& unitId);
// The unit's minimum daily rate when the rate type is exactly "Per Day", else its minimum monthly
// rate; 0 when the rate is empty or there is no such unit.
double GetMinimumRate(const RecordId& unitId, const QString& rateType);
// The unit's default driver and default additional driver; -1 when empty or no such unit.
qint64 GetDefaultDriver(const RecordId& unitId);
qint64 GetDefaultAddDriver(const RecordId& unitId);
// The driver's name; "" when empty or no such driver.
QString GetDriverName(const RecordId& driverId);
// The total mileage of the unit's route on the tour; -1 when the unit has no route on the tour
// (or the route has no total).
int GetRouteMileage(const RecordId& tourId, const RecordId& unitId);
// "Driver" or "Driver / Additional driver" of a tour item; "" when no such item.
QString GetTourItemDrivers(const RecordId& tourId, const RecordId& itemId);
// The number of the employee's time entries of this type dated in the current year, as text;
// "0" for the type "Work" (no statement).
QString GetDaysUsed(const RecordId& employeeId, const QString& timeType);
// The employee's yearly allowance for "Vacation", "Personal", "Holiday" or "Sick" (the column
// named after the type and "Days"), as a whole number in text;
// "0" when it is empty, when there is no such employee, and (with no statement) for every other
// type.
QString GetDaysAllowed(const RecordId& employeeId, const QString& timeType);

} // namespace MainMod
