/*
 * Turns the navigator's criteria into SQL and the rows found into plain structs for the grids.
 * NavigatorLists::load supplies the choices, findTickets takes what was chosen as TicketCriteria,
 * and ticketActions reads the actions of one ticket. Nothing is kept between calls, so each call
 * reads the database anew. Columns are read by their position in the SELECT, so a column added or
 * moved there means renumbering the reads below it.
 */
#include "maintenance/TicketSearch.h"
#include "core/Database.h"
#include "core/RecordRows.h"
#include "core/DbValue.h"

namespace Maintenance {

namespace {

// Keeps a stored NULL apart from a stored 0. The difference matters for a unit, where 0 means a
// shop purchase order and NULL means no unit at all. The second branch names its type because
// std::nullopt and a bare number have no common type for the conditional operator.
std::optional<qint64> optionalId(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<qint64>(DbValue::toId(v));
}
// Gives nothing for NULL, so that a ticket without miles or an action without an amount does not
// look like one with 0.
std::optional<double> optionalNumber(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(DbValue::toDouble(v));
}

// The text as a LIKE pattern that finds it anywhere, its own '%', '_' and '\' standing for
// themselves.
QString containsPattern(const QString& text)
{
    // Typing 50%_a gives the pattern %50\%\_a%, which matches that text literally. An empty text
    // would give %%, which matches every description that is not NULL; findTickets leaves the
    // condition out instead.
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (QChar c : text) {
        // The backslash is escaped as well, because it is the escape character named in the query.
        // Left single, it would change the meaning of the character after it.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

// The viewer's type narrows the units and the owners, through the links in UserOwner; categories
// and drivers are the same for every viewer.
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
    // Appended after the query, so it stands last whatever the names sort to, and an owner gets it
    // too. Its ID 0 is what findTickets later compares with WB.BusID.
    lists.units.append({0, ShopPurchaseOrder});
    lists.categories = Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM WrenchbayCategory ORDER BY Name NULLS FIRST, ID"));
    lists.drivers = Records::namedIds(db, QStringLiteral("SELECT ID, Name FROM Driver WHERE Inactive = 0 ORDER BY Name NULLS FIRST, ID"));
    return lists;
}

std::optional<qint64> ticketNumber(const QString& typed)
{
    bool ok = false;
    // toLongLong refuses an empty text, letters and a number too large for 64 bits: " 42 " gives
    // 42, while "42a" gives nothing.
    const qint64 n = typed.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// The order must stay that of TicketColumn, since the enum values serve as column positions:
// "Miles" is at index 10, which is MilesCol. A new column needs its place in both.
QStringList ticketHeaders()
{
    return {QStringLiteral("Ticket"), QStringLiteral("Date"), QStringLiteral("Status"), QStringLiteral("Priority"),
            QStringLiteral("BusID"), QStringLiteral("Bus/Trailer"), QStringLiteral("Category"), QStringLiteral("DriverID"),
            QStringLiteral("Driver"), QStringLiteral("Location"), QStringLiteral("Miles"), QStringLiteral("Description"),
            QStringLiteral("Entered"), QStringLiteral("Edited")};
}

// Tied to ActionColumn in the same way; "Amount" at index 3 is AmountCol.
QStringList actionHeaders()
{
    return {QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Ref. No."), QStringLiteral("Amount"),
            QStringLiteral("Description"), QStringLiteral("Billable"), QStringLiteral("Bill To"),
            QStringLiteral("Bill Amount"), QStringLiteral("QB Sync"), QStringLiteral("Vendor"),
            QStringLiteral("Entered"), QStringLiteral("Edited")};
}

// Each criterion that is set adds one condition to where and its values to args in the same step.
// The placeholders are bound by position, so the two must grow in the same order. The LEFT JOINs
// keep tickets whose unit, driver or category has no row to join.
QList<TicketRow> findTickets(Database& db, const TicketCriteria& c, const Viewer& viewer)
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
    // A ticket that joins no Bus row has NULL here, and NULL equals nothing, so choosing an owner
    // leaves such tickets out.
    if (c.ownerId) {
        where << QStringLiteral("Bus.OwnerID = ?");
        args << *c.ownerId;
    }
    // A text that is no whole number adds no condition, so the other criteria alone decide the
    // result.
    if (const std::optional<qint64> number = ticketNumber(c.ticketNumber)) {
        where << QStringLiteral("WB.ID = ?");
        args << *number;
    }
    // One end without the other is ignored.
    if (c.from && c.to) {
        where << QStringLiteral("(WB.TicketDate >= ? AND WB.TicketDate <= ?)");
        args << *c.from << *c.to;
    }
    // Column and pattern go through the same folding, which makes the comparison ignore case. The
    // placeholder stands inside the folding, so it still takes exactly one value.
    if (!c.search.isEmpty()) {
        where << QStringLiteral("(%1 LIKE %2 ESCAPE '\\')")
                     .arg(db.foldedText(QStringLiteral("WB.Description")), db.foldedText(QStringLiteral("?")));
        args << containsPattern(c.search);
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY WB.ID DESC");

    QList<TicketRow> rows;
    QSqlQuery q = db.exec(sql, args);
    while (q.next()) {
        TicketRow t;
        t.id = DbValue::toId(q.value(0));
        t.date = DbValue::toDate(q.value(3));
        t.status = DbValue::toText(q.value(7));
        t.priority = DbValue::toText(q.value(6));
        t.busId = optionalId(q.value(1));
        // An empty busId is not equal to 0 and so takes the joined name, which is empty when no
        // unit was found. Only a stored 0 gets the fixed text.
        t.bus = t.busId == qint64(0) ? ShopPurchaseOrder : DbValue::toText(q.value(13));
        t.category = DbValue::toText(q.value(15));
        t.driverId = optionalId(q.value(2));
        t.driver = DbValue::toText(q.value(14));
        t.location = DbValue::toText(q.value(5));
        t.miles = optionalNumber(q.value(4));
        t.description = DbValue::toText(q.value(8));
        t.enteredBy = DbValue::toText(q.value(9));
        t.entered = DbValue::toDateTime(q.value(10));
        t.editedBy = DbValue::toText(q.value(11));
        t.edited = DbValue::toDateTime(q.value(12));
        rows.append(t);
    }
    return rows;
}

// LEFT JOINs keep an action that has no sync target or vendor, with those names empty. Actions
// without a date come first, and the ID settles the order within one day.
QList<ActionRow> ticketActions(Database& db, qint64 ticketId)
{
    QList<ActionRow> rows;
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT WA.ID, WA.ActionDate, WA.RefNumber, WA.Amount, WA.Description, WA.Billable, WA.BillableAmount, "
        "QB.Name AS QBSync, Vendor.Name AS Vendor, WA.EnteredDate, WA.EnteredBy, WA.EditedDate, WA.EditedBy "
        "FROM WrenchbayAction WA LEFT JOIN WrenchbayQBSync QB ON WA.QBSync = QB.ID "
        "LEFT JOIN WrenchbayVendor Vendor ON WA.VendorID = Vendor.ID "
        "WHERE WA.TicketID = ? ORDER BY WA.ActionDate NULLS FIRST, WA.ID"),
        {ticketId});
    while (q.next()) {
        ActionRow a;
        a.id = DbValue::toId(q.value(0));
        a.date = DbValue::toDate(q.value(1));
        a.refNumber = DbValue::toText(q.value(2));
        a.amount = optionalNumber(q.value(3));
        a.description = DbValue::toText(q.value(4));
        a.billable = DbValue::toText(q.value(5));
        a.billAmount = optionalNumber(q.value(6));
        a.qbSync = DbValue::toText(q.value(7));
        a.vendor = DbValue::toText(q.value(8));
        // The date stands before the user name in this SELECT, the reverse of findTickets, so the
        // positions here are crossed on purpose.
        a.enteredBy = DbValue::toText(q.value(10));
        a.entered = DbValue::toDateTime(q.value(9));
        a.editedBy = DbValue::toText(q.value(12));
        a.edited = DbValue::toDateTime(q.value(11));
        rows.append(a);
    }
    return rows;
}

} // namespace Maintenance
