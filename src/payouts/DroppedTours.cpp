#include "payouts/DroppedTours.h"
#include "billing/PaymentCommissions.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace DroppedTours {

namespace {

// The figures of the tours that have reversal rows (the paid list): few, each read by its keys.
const QString ReversedToursSql = QStringLiteral(
    "SELECT T.ID, T.TourName, Customer.Name AS CustomerName, "
    "(SELECT MAX(EndDate) FROM TourItems WHERE TourItems.TourID = T.ID) AS DropDate, "
    "(SELECT SUM(InvoiceTotal) FROM Invoice WHERE Invoice.TourID = T.ID) AS TotalInvoiced, "
    "(SELECT SUM(d.Amount) FROM ReceivePaymentDetail d JOIN Invoice i ON i.ID = d.InvoiceID "
    "WHERE i.TourID = T.ID) AS TotalPaid, "
    "(SELECT SUM(ec.Amount) FROM EmployeeCommission ec JOIN Invoice i ON i.ID = ec.InvoiceID "
    "WHERE i.TourID = T.ID AND ec.TranType <> ?) AS TotalCommission, "
    "(SELECT SUM(Amount) FROM EmployeeCommission WHERE InvoiceID = T.ID AND TranType = ?) "
    "AS TotalCommissionReversed "
    "FROM Tour T LEFT JOIN Customer ON Customer.ID = T.CustomerID "
    "WHERE T.ID IN (SELECT InvoiceID FROM EmployeeCommission WHERE TranType = ?) "
    "ORDER BY Customer.Name, T.TourName, T.ID");

// The past-due candidates: each invoice with what was paid on it and the commission it earned
// (the payments and the commission rows summed by invoice, each read once in invoice order
// through its index), then summed by tour, keeping the tours that may still owe and carry
// commission; then only for those, the drop date from the index on the items' tour and end, and
// the reversals from the index on the rows' kind. Summing by invoice first keeps the grouping by
// tour to one narrow row an invoice, where a union of every invoice, payment and commission row
// had to be grouped as a whole. The test on the sums (paid below invoiced) holds whenever the one
// on the rounded figures does; the caller applies that one.
const QString PastDueSql = QStringLiteral(
    "SELECT T.ID, T.TourName, Customer.Name AS CustomerName, "
    "(SELECT MAX(EndDate) FROM TourItems WHERE TourItems.TourID = T.ID) AS DropDate, "
    "m.TotalInvoiced, m.TotalPaid, m.TotalCommission, "
    "(SELECT SUM(Amount) FROM EmployeeCommission WHERE InvoiceID = T.ID AND TranType = ?) "
    "AS TotalCommissionReversed "
    "FROM (SELECT i.TourID, SUM(i.InvoiceTotal) AS TotalInvoiced, SUM(COALESCE(p.Paid, 0)) AS TotalPaid, "
    "SUM(COALESCE(c.Commission, 0)) AS TotalCommission FROM Invoice i "
    "LEFT JOIN (SELECT InvoiceID, SUM(Amount) AS Paid FROM ReceivePaymentDetail GROUP BY InvoiceID) p "
    "ON p.InvoiceID = i.ID "
    "LEFT JOIN (SELECT InvoiceID, SUM(Amount) AS Commission FROM EmployeeCommission WHERE TranType <> ? "
    "GROUP BY InvoiceID) c ON c.InvoiceID = i.ID "
    "GROUP BY i.TourID "
    "HAVING SUM(COALESCE(p.Paid, 0)) < SUM(i.InvoiceTotal) AND COUNT(c.InvoiceID) > 0) m "
    "JOIN Tour T ON T.ID = m.TourID "
    "LEFT JOIN Customer ON Customer.ID = T.CustomerID "
    "WHERE (SELECT MAX(EndDate) FROM TourItems WHERE TourItems.TourID = T.ID) < ? "
    "ORDER BY Customer.Name, T.TourName, T.ID");

double cents(const QVariant& v)
{
    return Numbers::roundHalfAway(DbValue::toMoney(v), 2);
}

QList<Tour> read(Database& db, const QString& sql, const QVariantList& args)
{
    // Both statements name their columns in this order; read by position (thousands of rows).
    enum { ID, TourName, CustomerName, DropDate, TotalInvoiced, TotalPaid, TotalCommission, TotalCommissionReversed };
    QList<Tour> result;
    QSqlQuery q = db.exec(sql, args);
    while (q.next()) {
        Tour t;
        t.ID = DbValue::toId(q.value(ID));
        t.TourName = DbValue::toText(q.value(TourName));
        t.CustomerName = DbValue::toText(q.value(CustomerName));
        t.DropDate = DbValue::toDate(q.value(DropDate));
        t.TotalInvoiced = cents(q.value(TotalInvoiced));
        t.TotalPaid = cents(q.value(TotalPaid));
        t.TotalCommission = cents(q.value(TotalCommission));
        t.TotalCommissionReversed = cents(q.value(TotalCommissionReversed));
        result << t;
    }
    return result;
}

struct Group {
    QVariant employeeId;
    QVariant typeId;
    double amount = 0;
};

// The rows that cancel the groups, each written as a reversal of the tour.
int writeReversals(Database& db, qint64 tourId, const QList<Group>& groups, const Posting& posting)
{
    const auto names = db.row(QStringLiteral("SELECT Customer.Name, Tour.TourName FROM Tour "
                                             "LEFT JOIN Customer ON Customer.ID = Tour.CustomerID WHERE Tour.ID = ?"),
                              {tourId});
    if (!names)
        return 0;   // the tour is gone
    const QString description =
        reversalDescription(DbValue::toText(names->value(0)), DbValue::toText(names->value(1)));
    int written = 0;
    for (const Group& g : groups) {
        const double amount = Numbers::roundHalfEven(-g.amount, 2);
        if (amount == 0)
            continue;
        db.insertRow(QStringLiteral("EmployeeCommission"),
                     {QStringLiteral("TranDate"), QStringLiteral("EmployeeID"), QStringLiteral("CommissionTypeID"),
                      QStringLiteral("InvoiceID"), QStringLiteral("TranType"), QStringLiteral("Description"),
                      QStringLiteral("Amount"), QStringLiteral("EnteredDate"), QStringLiteral("EnteredBy"),
                      QStringLiteral("EditedDate"), QStringLiteral("EditedBy")},
                     {DbValue::orNull(posting.tranDate), g.employeeId, g.typeId, tourId, CommissionTranType::Reversed,
                      description, amount, DbValue::orNull(posting.now), DbValue::textValue(posting.userName),
                      DbValue::orNull(posting.now), DbValue::textValue(posting.userName)});
        ++written;
    }
    return written;
}

QList<Group> groups(Database& db, const QString& sql, const QVariantList& args)
{
    QList<Group> result;
    for (const QSqlRecord& r : db.rows(sql, args))
        result << Group{r.value(0), r.value(1), DbValue::toMoney(r.value(2))};
    return result;
}

} // namespace

double Tour::balance() const
{
    return Numbers::roundHalfEven(TotalInvoiced - TotalPaid, 2);
}

QList<Tour> pastDue(Database& db, const QDate& today)
{
    // The money conditions are tested on the figures rounded to the cent.
    QList<Tour> result;
    for (const Tour& t : read(db, PastDueSql,
                              {CommissionTranType::Reversed, CommissionTranType::Reversed, today})) {
        if (t.TotalPaid < t.TotalInvoiced && Numbers::roundHalfEven(t.TotalCommission + t.TotalCommissionReversed, 2) > 0)
            result << t;
    }
    return result;
}

QList<Tour> paid(Database& db)
{
    QList<Tour> result;
    for (const Tour& t : read(db, ReversedToursSql,
                              {CommissionTranType::Reversed, CommissionTranType::Reversed, CommissionTranType::Reversed})) {
        if (t.TotalPaid >= t.TotalInvoiced && t.TotalCommissionReversed != 0)
            result << t;
    }
    return result;
}

QString reversalDescription(const QString& customerName, const QString& tourName)
{
    return Billing::reversalDescription(customerName, tourName);
}

int removeCommissions(Database& db, const QList<qint64>& tourIds, const Posting& posting)
{
    // What each employee still has on the tour, by commission type: the rows of its invoices
    // (of any type but a reversal) and the tour's own reversal rows.
    const QString sql = QStringLiteral(
        "SELECT EmployeeID, CommissionTypeID, SUM(Amount) AS TotalCommission FROM ("
        "SELECT ec.EmployeeID, ec.CommissionTypeID, ec.Amount FROM EmployeeCommission ec "
        "JOIN Invoice i ON i.ID = ec.InvoiceID WHERE i.TourID = ? AND ec.TranType <> ? "
        "UNION ALL "
        "SELECT EmployeeID, CommissionTypeID, Amount FROM EmployeeCommission WHERE InvoiceID = ? AND TranType = ?"
        ") g GROUP BY EmployeeID, CommissionTypeID ORDER BY EmployeeID, CommissionTypeID");
    Transaction tx(db);
    int written = 0;
    for (const qint64 tourId : tourIds)
        written += writeReversals(
            db, tourId,
            groups(db, sql, {tourId, CommissionTranType::Reversed, tourId, CommissionTranType::Reversed}), posting);
    tx.commit();
    return written;
}

int addBackCommissions(Database& db, const QList<qint64>& tourIds, const Posting& posting)
{
    const QString sql = QStringLiteral(
        "SELECT EmployeeID, CommissionTypeID, SUM(Amount) AS TotalCommission FROM EmployeeCommission "
        "WHERE InvoiceID = ? AND TranType = ? GROUP BY EmployeeID, CommissionTypeID "
        "ORDER BY EmployeeID, CommissionTypeID");
    Transaction tx(db);
    int written = 0;
    for (const qint64 tourId : tourIds)
        written += writeReversals(db, tourId, groups(db, sql, {tourId, CommissionTranType::Reversed}), posting);
    tx.commit();
    return written;
}

} // namespace DroppedTours
