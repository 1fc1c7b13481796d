/*
 * Translates the web access level between its stored text and an enum, and reads the permissions,
 * customers and owners linked to an employee. Permissions and customers come back split into
 * granted and still available, owners as linked IDs alone. Permissions and owners are matched by
 * ID, customers by name.
 */
#include "employees/EmployeeAccess.h"
#include "core/Database.h"
#include "core/DbValue.h"

#include <QSqlRecord>

namespace WebAccess {

Level fromStored(const QString& stored)
{
    if (stored == QLatin1String("WebAdmin"))
        return Level::Admin;
    if (stored == QLatin1String("WebSalesRep"))
        return Level::SalesRep;
    if (stored == QLatin1String("WebCustomer"))
        return Level::Customer;
    // The comparison is exact, so "webadmin" also ends here; passing such a value through stored()
    // turns it into "None".
    return Level::None;
}

QString stored(Level level)
{
    switch (level) {
    case Level::Admin: return QStringLiteral("WebAdmin");
    case Level::SalesRep: return QStringLiteral("WebSalesRep");
    case Level::Customer: return QStringLiteral("WebCustomer");
    case Level::None: break;
    }
    return QStringLiteral("None");
}

} // namespace WebAccess

namespace AccessLists {

Permissions permissions(Database& db, qint64 employeeId)
{
    Permissions lists;
    // The employee is tested in the join, not in a WHERE, so permissions he lacks stay in the
    // result with a NULL UserID. With permissions A and B and only B granted, A goes to available
    // and B to granted.
    for (const QSqlRecord& r : db.rows(QStringLiteral(
             "SELECT Permission.ID, Permission.Name, UserPermission.UserID FROM Permission "
             "LEFT JOIN UserPermission ON UserPermission.PermissionID = Permission.ID AND UserPermission.UserID = ? "
             "ORDER BY Permission.Name, Permission.ID"),
                                       {employeeId})) {
        const Records::NamedId entry{DbValue::toId(r.value(0)), DbValue::toText(r.value(1))};
        if (r.value(2).isNull())
            lists.available.append(entry);
        else
            lists.granted.append(entry);
    }
    return lists;
}

Customers customers(Database& db, qint64 employeeId)
{
    Customers lists;
    if (employeeId == 0) {
        for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT Name FROM Customer WHERE InActive = 0 ORDER BY Name")))
            lists.available << DbValue::toText(r.value(0));
        return lists;
    }
    // The NULL test matters for an employee without links: NOT IN an empty set is true even for a
    // NULL name, which would list a nameless customer.
    for (const QSqlRecord& r : db.rows(QStringLiteral(
             "SELECT Name FROM Customer WHERE Name IS NOT NULL AND Name NOT IN "
             "(SELECT CustomerName FROM WebUserCustomers WHERE UserID = ?) ORDER BY Name"),
                                       {employeeId}))
        lists.available << DbValue::toText(r.value(0));
    // Read from the link table, not from Customer, so a linked name is listed even if no customer
    // bears it any more.
    for (const QSqlRecord& r : db.rows(QStringLiteral(
             "SELECT CustomerName FROM WebUserCustomers WHERE UserID = ? ORDER BY CustomerName"),
                                       {employeeId}))
        lists.granted << DbValue::toText(r.value(0));
    return lists;
}

QList<qint64> owners(Database& db, qint64 employeeId)
{
    QList<qint64> ids;
    // The query sets no order, so rely on which IDs are returned, not on their sequence.
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT OwnerID FROM UserOwner WHERE UserID = ?"), {employeeId}))
        ids << DbValue::toId(r.value(0));
    return ids;
}

} // namespace AccessLists
