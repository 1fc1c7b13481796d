#include "maintenance/TicketSearch.h"
#include "core/Database.h"
#include "core/RecordRows.h"
#include "core/DbValue.h"
#include "core/Format.h"
#include "core/Numbers.h"

namespace Maintenance {

namespace {

// A value as a cell shows it: empty for NULL.
QString idCell(const QVariant& v)
{
    return v.isNull() ? QString() : QString::number(DbValue::toId(v));
}
QString numberCell(const QVariant& v)
{
    return v.isNull() ? QString() : Numbers::write(DbValue::toDouble(v));
}
QString dateCell(const QVariant& v)
{
    const QDate d = DbValue::toDate(v);
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}
// "who - when", the date and time the office's way; " - " when neither is stored.
QString stampCell(const QVariant& who, const QVariant& when)
{
    return DbValue::toText(who) + QStringLiteral(" - ") + Format::generalDate(DbValue::toDateTime(when));
}

// The text as a LIKE pattern that finds it anywhere, its own '%', '_' and '\' standing for
// themselves.
QString containsPattern(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

NavigatorLists NavigatorLists::load(Database& db, const Viewer& viewer)
{
    NavigatorLists lists;
    if (viewer.isOwner()) {
        lists.units = Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM Bus WHERE OwnerID IN "
                                               "(SELECT OwnerID FROM UserOwner WHERE UserID = ?) ORDER BY Name NULLS FIRST, ID"),
                            {viewer.userId});
        lists.owners = Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM Owner WHERE ID IN "
                                                "(SELECT OwnerID FROM UserOwner WHERE UserID = ?) ORDER BY Name NULLS FIRST, ID"),
                             {viewer.userId});
    } else {
        lists.units = Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM Bus ORDER BY Name NULLS FIRST, ID"));
        lists.owners = Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM Owner ORDER BY Name NULLS FIRST, ID"));
    }
    lists.units.append({0, ShopPurchaseOrder});
    lists.categories = Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM WrenchbayCategory ORDER BY Name NULLS FIRST, ID"));
    lists.drivers = Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM Driver WHERE Inactive = 0 ORDER BY Name NULLS FIRST, ID"));
    return lists;
}

std::optional<qint64> ticketNumber(const QString& typed)
{
    bool ok = false;
    const qint64 n = typed.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

QStringList ticketHeaders()
{
    return {QStringLiteral("Ticket"), QStringLiteral("Date"), QStringLiteral("Status"), QStringLiteral("Priority"),
            QStringLiteral("BusID"), QStringLiteral("Bus/Trailer"), QStringLiteral("Category"), QStringLiteral("DriverID"),
            QStringLiteral("Driver"), QStringLiteral("Location"), QStringLiteral("Miles"), QStringLiteral("Description"),
            QStringLiteral("Entered"), QStringLiteral("Edited")};
}

QStringList actionHeaders()
{
    return {QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Ref. No."), QStringLiteral("Amount"),
            QStringLiteral("Description"), QStringLiteral("Billable"), QStringLiteral("Bill To"),
            QStringLiteral("Bill Amount"), QStringLiteral("QB Sync"), QStringLiteral("Vendor"),
            QStringLiteral("Entered"), QStringLiteral("Edited")};
}

QList<QStringList> findTickets(Database& db, const TicketCriteria& c, const Viewer& viewer)
{
    QString sql = QStringLiteral(
        "SELECT WB.ID, WB.BusID, WB.DriverID, WB.TicketDate, WB.Miles, WB.Location, WB.Priority, WB.Status, "
        "WB.Description, WB.EnteredBY, WB.EnteredDate, WB.EditedBY, WB.EditedDate, "
        "Bus.Name AS BusName, D1.Name AS Driver, Cat.Name AS CategoryName "
        "FROM WrenchbayTicket WB LEFT JOIN Bus ON WB.BusID = Bus.ID LEFT JOIN Driver D1 ON WB.DriverID = D1.ID "
        "LEFT JOIN WrenchbayCategory Cat ON WB.CategoryID = Cat.ID");
    QStringList where;
    QVariantList args;
    if (c.busId) {
        where << QStringLiteral("WB.BusID = ?");
        args << *c.busId;
    } else if (viewer.isOwner()) {
        where << QStringLiteral("WB.BusID IN (SELECT ID FROM Bus WHERE OwnerID IN "
                                "(SELECT OwnerID FROM UserOwner WHERE UserID = ?))");
        args << viewer.userId;
    }
    if (c.driverId) {
        where << QStringLiteral("WB.DriverID = ?");
        args << *c.driverId;
    }
    if (c.categoryId) {
        where << QStringLiteral("WB.CategoryID = ?");
        args << *c.categoryId;
    }
    if (!c.status.isEmpty()) {
        where << db.equalsExactly(QStringLiteral("WB.Status"));
        args << c.status;
    }
    if (!c.priority.isEmpty()) {
        where << db.equalsExactly(QStringLiteral("WB.Priority"));
        args << c.priority;
    }
    if (c.ownerId) {
        where << QStringLiteral("Bus.OwnerID = ?");
        args << *c.ownerId;
    }
    if (const std::optional<qint64> number = ticketNumber(c.ticketNumber)) {
        where << QStringLiteral("WB.ID = ?");
        args << *number;
    }
    if (c.from && c.to) {
        where << QStringLiteral("(WB.TicketDate >= ? AND WB.TicketDate <= ?)");
        args << *c.from << *c.to;
    }
    if (!c.search.isEmpty()) {
        where << QStringLiteral("(%1 LIKE %2 ESCAPE '\\')")
                     .arg(db.foldedText(QStringLiteral("WB.Description")), db.foldedText(QStringLiteral("?")));
        args << containsPattern(c.search);
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY WB.ID DESC");

    QList<QStringList> rows;
    QSqlQuery q = db.exec(sql, args);
    while (q.next()) {
        const QVariant busId = q.value(1);
        const bool shop = !busId.isNull() && DbValue::toId(busId) == 0;
        rows.append({
            idCell(q.value(0)),
            dateCell(q.value(3)),
            DbValue::toText(q.value(7)),
            DbValue::toText(q.value(6)),
            idCell(busId),
            shop ? ShopPurchaseOrder : DbValue::toText(q.value(13)),
            DbValue::toText(q.value(15)),
            idCell(q.value(2)),
            DbValue::toText(q.value(14)),
            DbValue::toText(q.value(5)),
            numberCell(q.value(4)),
            DbValue::toText(q.value(8)),
            stampCell(q.value(9), q.value(10)),
            stampCell(q.value(11), q.value(12)),
        });
    }
    return rows;
}

QList<QStringList> ticketActions(Database& db, qint64 ticketId)
{
    QList<QStringList> rows;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT WA.ID, WA.ActionDate, WA.RefNumber, WA.Amount, WA.Description, WA.Billable, WA.BillableAmount, "
        "QB.Name AS QBSync, Vendor.Name AS Vendor, WA.EnteredDate, WA.EnteredBy, WA.EditedDate, WA.EditedBy "
        "FROM WrenchbayAction WA LEFT JOIN WrenchbayQBSync QB ON WA.QBSync = QB.ID "
        "LEFT JOIN WrenchbayVendor Vendor ON WA.VendorID = Vendor.ID "
        "WHERE WA.TicketID = ? ORDER BY WA.ActionDate NULLS FIRST, WA.ID"),
        {ticketId});
    while (q.next()) {
        rows.append({
            idCell(q.value(0)),
            dateCell(q.value(1)),
            DbValue::toText(q.value(2)),
            numberCell(q.value(3)),
            DbValue::toText(q.value(4)),
            DbValue::toText(q.value(5)),
            QString(),
            numberCell(q.value(6)),
            DbValue::toText(q.value(7)),
            DbValue::toText(q.value(8)),
            stampCell(q.value(10), q.value(9)),
            stampCell(q.value(12), q.value(11)),
        });
    }
    return rows;
}

} // namespace Maintenance
