#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

class Database;

// The units that name the rows of the unit calendars, the schedule board and the route navigator.
namespace UnitCalendar {

struct Unit {
    qint64 busId = 0;
    QString type;
    QString name;
};

// The units a statement selects as ID, Type and Name of Bus rows, in its order.
QList<Unit> readUnits(Database& db, const QString& sql, const QVariantList& args = {});
// Every active unit, by type and name. One statement.
QList<Unit> activeUnits(Database& db);

} // namespace UnitCalendar
