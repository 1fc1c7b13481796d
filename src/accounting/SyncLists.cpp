/*
 * Reads the lists shown on the tabs of the accounting link and takes rows off them on request.
 * forTab picks the query for a tab; each query turns its records into SyncRows, which pair display
 * texts with the RowKeys a run uses to find the record again. The texts must stand in the order of
 * captions, and moneyColumns names positions in that same order. removeFromList changes the
 * columns the queries filter on, so the rows stay away when a list is read again.
 */
#include "accounting/SyncLists.h"

#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Format.h"
#include "core/Numbers.h"

namespace Accounting::SyncLists {

namespace {

// A missing or invalid date gives an empty cell; 14 March 2008 gives "03/14/2008".
QString dateCell(const QVariant& v)
{
    const QDate d = DbValue::toDate(v);
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

// A null amount stays an empty cell, so it can be told from an amount of zero.
QString moneyCell(const QVariant& v)
{
    return v.isNull() ? QString() : Numbers::write(DbValue::toMoney(v));
}

QString textCell(const QVariant& v) { return DbValue::toText(v); }

// invoiceRows reads these columns by position, so a column added or moved here must be followed
// there. The left joins keep an invoice whose tour or customer is missing. The trailing space lets
// a WHERE clause follow directly.
const QString InvoiceColumns = QStringLiteral(
    "SELECT Invoice.ID, Tour.TourName, Customer.Name, Invoice.InvoiceDate, Invoice.DueDate, Invoice.InvoiceTotal, "
    "Invoice.Paid, Invoice.Type, Invoice.Notes, Invoice.QBID, Invoice.NeedsUpdated, Invoice.GJQBID "
    "FROM Invoice LEFT JOIN Tour ON Invoice.TourID = Tour.ID LEFT JOIN Customer ON Invoice.CustomerID = Customer.ID ");
// Invoices without a customer or tour come first, and the ID settles ties so that the order is the
// same at each reading.
const QString InvoiceOrder = QStringLiteral(" ORDER BY Customer.Name NULLS FIRST, Tour.TourName NULLS FIRST, Invoice.ID");

QList<SyncRow> invoiceRows(const QList<QSqlRecord>& records, bool skipPreImport)
{
    QList<SyncRow> rows;
    for (const QSqlRecord& r : records) {
        const QString qbid = textCell(r.value(9));
        // Only changedInvoices asks for this. Invoices stamped "Pre-Import" have a filled QBID and
        // would otherwise pass its filter.
        if (skipPreImport && qbid == QLatin1String("Pre-Import"))
            continue;
        const qint64 id = DbValue::toId(r.value(0));
        // The cells follow captions, not the query: customer (column 2) comes before tour (column
        // 1), and NeedsUpdated (10) before QBID (9). The empty text holds the place of "Result",
        // and GJQBID comes after it. The keys repeat both identifiers, so a run need not read them
        // back from the cells.
        rows.append(SyncRow{{QStringLiteral("False"), textCell(r.value(2)), textCell(r.value(1)), QString::number(id),
                             dateCell(r.value(3)), dateCell(r.value(4)), moneyCell(r.value(5)), moneyCell(r.value(6)),
                             textCell(r.value(7)), textCell(r.value(8)), textCell(r.value(10)), qbid, QString(),
                             textCell(r.value(11))},
                            RowKeys{id, qbid, textCell(r.value(11))}});
    }
    return rows;
}

// The join gives one record for each day of a check, which SUM brings together. A check without
// days still appears, with a null total and so an empty cell.
const QString CheckColumns = QStringLiteral(
    "SELECT OC.ID, OC.CheckDate, OC.QBID, OC.ToDelete, OC.EnteredDate, OC.EnteredBy, Owner.Name, "
    "SUM(OCD.Amount) AS CheckTotal FROM OwnerChecks OC LEFT JOIN OwnerCheckDetail OCD ON OC.ID = OCD.CheckID "
    "LEFT JOIN Owner ON OC.OwnerID = Owner.ID ");
// Each selected column outside the SUM has to be named here as well. Grouping by OC.ID keeps two
// checks of one owner on the same date apart.
const QString CheckGroup = QStringLiteral(
    " GROUP BY OC.ID, OC.CheckDate, OC.QBID, OC.ToDelete, OC.EnteredDate, OC.EnteredBy, Owner.Name "
    "ORDER BY OC.CheckDate, Owner.Name NULLS FIRST, OC.ID");

QList<SyncRow> checkRows(const QList<QSqlRecord>& records, bool showQbid)
{
    QList<SyncRow> rows;
    for (const QSqlRecord& r : records) {
        const qint64 id = DbValue::toId(r.value(0));
        const QString qbid = textCell(r.value(2));
        const QString entered = textCell(r.value(5)) + QStringLiteral(" - ") + Format::generalDate(DbValue::toDateTime(r.value(4)));
        // With showQbid off the cell is left empty, but the key still carries the identifier.
        rows.append(SyncRow{{QStringLiteral("False"), QString::number(id), dateCell(r.value(1)), textCell(r.value(6)),
                             moneyCell(r.value(7)), entered, showQbid ? qbid : QString(), QString()},
                            RowKeys{id, qbid, QString()}});
    }
    return rows;
}

} // namespace

QList<SyncRow> newInvoices(Database& db, const QDate& datedBefore)
{
    // Not sent yet means a QBID that is null or empty, and both forms are tested. The date limit
    // is inclusive, so an invoice dated on the given day is listed; one without a date is not, as
    // a comparison with null does not hold.
    return invoiceRows(db.rows(InvoiceColumns
                                   + QStringLiteral("WHERE (Invoice.QBID = '' OR Invoice.QBID IS NULL) AND Invoice.InvoiceDate <= ?")
                                   + InvoiceOrder,
                               {DbValue::toDb(datedBefore)}),
                       false);
}

QList<SyncRow> changedInvoices(Database& db)
{
    // Comparing with > '' leaves out null and empty values alike. An invoice that is marked as
    // changed but has no QBID belongs to newInvoices instead.
    return invoiceRows(db.rows(InvoiceColumns
                               + QStringLiteral("WHERE Invoice.NeedsUpdated > '' AND Invoice.QBID > ''") + InvoiceOrder),
                       true);
}

// Reads the queue alone, since the invoice itself may be gone and have no customer or tour to
// show. One invoice can be queued under several identifiers, which is why RemoveOldInvoice looks
// for its row by ID and QBID together.
QList<SyncRow> deletedInvoices(Database& db)
{
    QList<SyncRow> rows;
    for (const QSqlRecord& r :
         db.rows(QStringLiteral("SELECT InvoiceID, QBID, GJQBID FROM QBInvoicesToBeDeleted ORDER BY InvoiceID, QBID"))) {
        const qint64 id = DbValue::toId(r.value(0));
        const QString qbid = textCell(r.value(1));
        const QString gj = textCell(r.value(2));
        rows.append(SyncRow{{QStringLiteral("False"), QString::number(id), qbid, gj, QString()}, RowKeys{id, qbid, gj}});
    }
    return rows;
}

QList<SyncRow> newPayments(Database& db)
{
    QList<SyncRow> rows;
    // Payments of zero are listed, negative ones are not. SendPayment does not send a zero payment
    // but marks it "Negative Balance", which fills QBID and so takes it off this list.
    const auto records = db.rows(QStringLiteral(
        "SELECT ReceivePayment.ID, Customer.Name, ReceivePayment.ReferenceNumber, ReceivePayment.PaymentDate, "
        "ReceivePayment.Amount, ReceivePayment.PaymentMethod, ReceivePayment.Note, ReceivePayment.QBID "
        "FROM ReceivePayment LEFT JOIN Customer ON ReceivePayment.CustomerID = Customer.ID "
        "WHERE (ReceivePayment.QBID = '' OR ReceivePayment.QBID IS NULL) AND ReceivePayment.Amount >= ? "
        "ORDER BY Customer.Name NULLS FIRST, ReceivePayment.PaymentDate, ReceivePayment.ID"),
        {0});
    for (const QSqlRecord& r : records) {
        const qint64 id = DbValue::toId(r.value(0));
        const QString qbid = textCell(r.value(7));
        rows.append(SyncRow{{QStringLiteral("False"), textCell(r.value(1)), textCell(r.value(2)), dateCell(r.value(3)),
                             moneyCell(r.value(4)), textCell(r.value(5)), textCell(r.value(6)), qbid, QString(),
                             QString::number(id)},
                            RowKeys{id, qbid, QString()}});
    }
    return rows;
}

QList<SyncRow> deletedPayments(Database& db)
{
    QList<SyncRow> rows;
    for (const QSqlRecord& r :
         db.rows(QStringLiteral("SELECT PaymentID, QBID FROM QBPaymentsToBeDeleted ORDER BY PaymentID, QBID"))) {
        const qint64 id = DbValue::toId(r.value(0));
        const QString qbid = textCell(r.value(1));
        // Both values go into the keys because RemoveOldPayment matches the queue row on the pair.
        rows.append(SyncRow{{QStringLiteral("False"), QString::number(id), qbid, QString()}, RowKeys{id, qbid, QString()}});
    }
    return rows;
}

QList<SyncRow> newChecks(Database& db, const QDate& datedBefore)
{
    return checkRows(db.rows(CheckColumns + QStringLiteral("WHERE (OC.QBID = '' OR OC.QBID IS NULL) AND OC.CheckDate <= ?") + CheckGroup,
                             {DbValue::toDb(datedBefore)}),
                     false);
}

// Does not ask for a QBID: a marked check that never reached the book is listed too, and
// RemoveOldCheck then deletes only its rows in the database.
QList<SyncRow> deletedChecks(Database& db, const QDate& datedBefore)
{
    return checkRows(db.rows(CheckColumns + QStringLiteral("WHERE OC.ToDelete = ? AND OC.CheckDate <= ?") + CheckGroup,
                             {1, DbValue::toDb(datedBefore)}),
                     true);
}

// The first date limits new invoices only, the second serves both check tabs, and the remaining
// lists take no date. The empty list at the end is for a value outside the enumeration.
QList<SyncRow> forTab(Database& db, LinkTab tab, const QDate& newInvoicesBefore, const QDate& checksBefore)
{
    switch (tab) {
    case LinkTab::NewInvoices: return newInvoices(db, newInvoicesBefore);
    case LinkTab::UpdateInvoices: return changedInvoices(db);
    case LinkTab::DeleteInvoices: return deletedInvoices(db);
    case LinkTab::NewPayments: return newPayments(db);
    case LinkTab::DeletePayments: return deletedPayments(db);
    case LinkTab::NewChecks: return newChecks(db, checksBefore);
    case LinkTab::DeleteChecks: return deletedChecks(db, checksBefore);
    }
    return {};
}

// The order here is a contract with the row builders above: a heading added or moved needs the
// same change in the cells of its tab, and "Result" stands at a different position from tab to
// tab.
QStringList captions(LinkTab tab)
{
    switch (tab) {
    case LinkTab::NewInvoices:
    case LinkTab::UpdateInvoices:
        return {"Transfer", "Customer", "Tour Name", "Invoice", "Invoice Date", "Due Date", "Total", "Paid", "Type",
                "Notes", "Needs Updated", "QB Ref Number", "Result", "QB GJ Ref Number"};
    case LinkTab::DeleteInvoices: return {"Transfer", "Invoice", "QB Ref Number", "QB GJ Ref Number", "Result"};
    case LinkTab::NewPayments:
        return {"Transfer", "Customer", "Ref. Number", "Payment Date", "Amount", "Method", "Notes", "QB Ref Number",
                "Result", "ID"};
    case LinkTab::DeletePayments: return {"Transfer", "Payment", "QB Ref Number", "Result"};
    case LinkTab::NewChecks:
    case LinkTab::DeleteChecks: return {"Transfer", "ID", "Date", "Owner", "Total", "Entered", "QBID", "Result"};
    }
    return {};
}

// The two tabs of deleted invoices and payments show no amounts and get an empty list.
QList<int> moneyColumns(LinkTab tab)
{
    switch (tab) {
    case LinkTab::NewInvoices:
    case LinkTab::UpdateInvoices: return {InvoiceCols::Total, InvoiceCols::Paid};
    case LinkTab::NewPayments: return {PaymentCols::Amount};
    case LinkTab::NewChecks:
    case LinkTab::DeleteChecks: return {CheckCols::Total};
    default: return {};
    }
}

void removeFromList(Database& db, LinkTab tab, const QList<qint64>& ids, const QString& stampText)
{
    if (ids.isEmpty())
        return;
    // One transaction covers the whole selection, so the rows leave the list together or not at
    // all.
    Transaction tx(db);
    for (const qint64 id : ids) {
        switch (tab) {
        case LinkTab::NewInvoices:
            // The stamp fills QBID, so newInvoices passes the invoice over. NeedsUpdated has to be
            // cleared in the same step, or the filled QBID would make changedInvoices list it.
            db.execute(QStringLiteral("UPDATE Invoice SET QBID = ?, NeedsUpdated = NULL WHERE ID = ?"), {stampText, id});
            break;
        case LinkTab::UpdateInvoices:
            // Only the change mark goes. QBID stays, so the invoice keeps its link to the record
            // in the book, and the stamp is not used.
            db.execute(QStringLiteral("UPDATE Invoice SET NeedsUpdated = NULL WHERE ID = ?"), {id});
            break;
        case LinkTab::NewChecks:
            // SendOwnerCheck takes any filled QBID as sent or marked, so a stamped check is not
            // sent even from a list read earlier.
            db.execute(QStringLiteral("UPDATE OwnerChecks SET QBID = ? WHERE ID = ?"), {stampText, id});
            break;
        // The other tabs have no removal of this kind. The tab is the same for each ID, so this is
        // reached on the first pass, before a statement has run.
        default: return;
        }
    }
    tx.commit();
}

QString stamp(const QString& userName, const QDateTime& at)
{
    // User "office" at five past two in the afternoon gives "office - 3/14/2008 2:05:00 PM". The
    // text is never empty, which the QBID filters rely on.
    return userName + QStringLiteral(" - ") + at.toString(QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

qint64 tourOfInvoice(Database& db, qint64 invoiceId)
{
    return DbValue::toId(db.scalar(QStringLiteral("SELECT TourID FROM Invoice WHERE ID = ?"), {invoiceId}));
}

} // namespace Accounting::SyncLists
