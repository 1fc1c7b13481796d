#include "payouts/DroppedTours.h"
#include "billing/PaymentCommissions.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QSqlRecord>

namespace DroppedTours {

namespace {

// The figures of every tour that `where` keeps (a condition on T, with its values after the
// two TranType values of the figures).
QString toursSql(const QString& where)
{
    return QStringLiteral(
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
               "WHERE %1 ORDER BY Customer.Name, T.TourName, T.ID")
        .arg(where);
}

double cents(const QVariant& v)
{
    return Numbers::roundHalfAway(DbValue::toMoney(v), 2);
}

QList<Tour> read(Database& db, const QString& where, const QVariantList& whereArgs)
{
    QList<Tour> result;
    for (const QSqlRecord& r :
         db.rows(toursSql(where), QVariantList{CommissionTranType::Reversed, CommissionTranType::Reversed} + whereArgs)) {
        Tour t;
        t.ID = DbValue::toId(r.value(QStringLiteral("ID")));
        t.TourName = DbValue::toText(r.value(QStringLiteral("TourName")));
        t.CustomerName = DbValue::toText(r.value(QStringLiteral("CustomerName")));
        t.DropDate = DbValue::toDate(r.value(QStringLiteral("DropDate")));
        t.TotalInvoiced = cents(r.value(QStringLiteral("TotalInvoiced")));
        t.TotalPaid = cents(r.value(QStringLiteral("TotalPaid")));
        t.TotalCommission = cents(r.value(QStringLiteral("TotalCommission")));
        t.TotalCommissionReversed = cents(r.value(QStringLiteral("TotalCommissionReversed")));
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
    // Only the tours dropped before today are read; the money conditions are tested on the
    // figures rounded to the cent.
    QList<Tour> result;
    for (const Tour& t :
         read(db, QStringLiteral("(SELECT MAX(EndDate) FROM TourItems WHERE TourItems.TourID = T.ID) < ?"), {today})) {
        if (t.TotalPaid < t.TotalInvoiced && Numbers::roundHalfEven(t.TotalCommission + t.TotalCommissionReversed, 2) > 0)
            result << t;
    }
    return result;
}

QList<Tour> paid(Database& db)
{
    QList<Tour> result;
    for (const Tour& t : read(db,
                              QStringLiteral("EXISTS (SELECT 1 FROM EmployeeCommission R "
                                             "WHERE R.InvoiceID = T.ID AND R.TranType = ?)"),
                              {CommissionTranType::Reversed})) {
        if (t.TotalPaid >= t.TotalInvoiced && t.TotalCommissionReversed != 0)
            result << t;
    }
    return result;
}

QString reversalDescription(const QString& customerName, const QString& tourName)
{
    return QStringLiteral("(Commission Reversed) ") + customerName + QStringLiteral(" - ") + tourName;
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
