#pragma once
#include "core/RecordTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// What an employee may do: the program permissions granted (UserPermission), for a user of type
// "Owner" the owners whose units he sees (UserOwner), and the web site's access level
// ([User].WebPermission) with the customers a web sales rep or web customer sees
// (WebUserCustomers, by the customer's name). The employee window shows them on "User Info" and
// writes them whole with the employee.
struct EmployeeAccess
{
    QList<qint64> ownerIds;        // the ticked owners, first to last
    QList<qint64> permissionIds;   // "User Permissions", first to last
    QStringList customers;         // "User Customers", first to last
};

// The web site's access levels and their stored values.
namespace WebAccess {

enum class Level { None, Admin, SalesRep, Customer };

// "WebAdmin", "WebSalesRep" and "WebCustomer" are the three levels; any other value, NULL
// included, is no web access.
Level fromStored(const QString& stored);
// "None", "WebAdmin", "WebSalesRep" or "WebCustomer".
QString stored(Level level);
// Whether the level sees chosen customers only (their lists are in use).
inline bool listsCustomers(Level level) { return level == Level::SalesRep || level == Level::Customer; }

} // namespace WebAccess

// The lists of the "User Info" tab. An employee ID of 0 (no employee chosen) grants nothing.
namespace AccessLists {

struct Permissions {
    QList<Records::NamedId> available;   // not granted, by name
    QList<Records::NamedId> granted;     // by name
};
// Every permission, either granted to the employee or not. One statement.
Permissions permissions(Database& db, qint64 employeeId);

struct Customers {
    QStringList available;
    QStringList granted;
};
// For no employee the active customers, none granted (one statement); for an employee every
// customer he is not linked to, inactive ones too, and his linked names (two statements).
Customers customers(Database& db, qint64 employeeId);

// The owners linked to the employee. One statement.
QList<qint64> owners(Database& db, qint64 employeeId);

} // namespace AccessLists
