#include "billing/PaymentCommissions.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QMap>
#include <QList>
#include <QSqlRecord>
#include <algorithm>
#include <tuple>

namespace {

// What one share of the payment earns one employee on one account, before rounding.
// The selection pairs every share on a commissionable invoice with each account among the
// invoice's lines and each rate (not 0) of the account's commission type.
QString earningsSql(bool withStartDate)
{
    QString sql = QStringLiteral(
        "SELECT d.ID AS DetailID, d.InvoiceID, d.Amount, i.InvoiceTotal, SUM(it.PriceExt) AS AcctTotal, "
        "r.EmployeeID, r.TypeID, r.Rate, c.Name AS CustomerName, t.TourName, p.PaymentDate "
        "FROM ReceivePaymentDetail d "
        "JOIN ReceivePayment p ON p.ID = d.ReceivePaymentID "
        "JOIN Invoice i ON i.ID = d.InvoiceID "
        "JOIN Tour t ON t.ID = i.TourID "
        "JOIN InvoiceItems it ON it.InvoiceID = i.ID "
        "JOIN CommissionTypes ct ON ct.Name = it.Acct "
        "JOIN EmployeeCommissionRate r ON r.TypeID = ct.ID "
        "LEFT JOIN Customer c ON c.ID = i.CustomerID "
        "WHERE d.ReceivePaymentID = ? AND t.PayCommission = 1 AND r.Rate <> 0");
    if (withStartDate)
        sql += QStringLiteral(" AND i.InvoiceDate >= ?");
    sql += QStringLiteral(
        " GROUP BY d.ID, d.InvoiceID, d.Amount, i.InvoiceTotal, ct.Name, r.ID, r.EmployeeID, r.TypeID, r.Rate, "
        "c.Name, t.TourName, p.PaymentDate "
        "ORDER BY d.InvoiceID, ct.Name, d.ID, r.ID");
    return sql;
}

using Key = std::tuple<qint64, qint64, qint64>;   // employee, commission type, invoice

void insertRow(Database& db, const QDate& tranDate, const Key& key, const QVariant& detailId,
               const QString& description, double amount, qint64 paymentId, const Billing::CommissionRun& run)
{
    const auto& [employee, type, invoice] = key;
    db.insertRow(QStringLiteral("EmployeeCommission"),
                 {QStringLiteral("TranDate"), QStringLiteral("EmployeeID"), QStringLiteral("CommissionTypeID"),
                  QStringLiteral("TranType"), QStringLiteral("InvoiceID"), QStringLiteral("PaymentID"),
                  QStringLiteral("PaymentDetailID"), QStringLiteral("Description"), QStringLiteral("Amount"),
                  QStringLiteral("EnteredDate"), QStringLiteral("EnteredBy"), QStringLiteral("EditedDate"),
                  QStringLiteral("EditedBy")},
                 {DbValue::orNull(tranDate), employee, type, CommissionTranType::Commission, invoice, paymentId,
                  detailId, DbValue::textValue(description), amount, DbValue::orNull(run.now),
                  DbValue::textValue(run.userName), DbValue::orNull(run.now), DbValue::textValue(run.userName)});
}

// Whether a tour's commission stands taken back: its last "Remove Commissions" or "Add Back
// Commissions" row (a reversal row that no payment wrote) was a removal. Add Back cancels the
// reversals of each employee and type, so the reversals of that row's employee and type, up to
// and with it, sum to 0 after an Add Back and to what the removal took after a removal.
bool removalStands(Database& db, qint64 tourId)
{
    const auto last = db.row(QStringLiteral("SELECT ID, EmployeeID, CommissionTypeID FROM EmployeeCommission "
                                            "WHERE InvoiceID = ? AND TranType = ? AND PaymentID IS NULL "
                                            "ORDER BY ID DESC LIMIT 1"),
                             {tourId, CommissionTranType::Reversed});
    if (!last)
        return false;
    const QVariant upTo = db.scalar(
        QStringLiteral("SELECT SUM(Amount) FROM EmployeeCommission WHERE InvoiceID = ? AND TranType = ? "
                       "AND EmployeeID = ? AND CommissionTypeID = ? AND ID <= ?"),
        {tourId, CommissionTranType::Reversed, last->value(1), last->value(2), last->value(0)});
    return Numbers::roundHalfEven(DbValue::toMoney(upTo), 2) != 0;
}

// While a tour's commission stands taken back ("Remove Commissions"), each employee's balance for
// the tour stays at 0 whatever its payments do: a payment lowered or deleted would take back what
// the removal already took, a payment raised or entered would pay out what it keeps back. Per
// employee and commission type of each tour of the payment's rows, a reversal row, marked with
// the payment that moved it, brings the tour's rows back to 0; a row that gives back never gives
// more than the tour's reversals took. The tour's reversals then stand for what its payments
// earn, which "Add Back" returns once the tour is paid. Runs inside the caller's transaction.
void settleTourReversals(Database& db, qint64 paymentId, const Billing::CommissionRun& run, const QString& prefix)
{
    const QList<QSqlRecord> tours = db.rows(
        QStringLiteral("SELECT DISTINCT i.TourID, c.Name, t.TourName FROM EmployeeCommission ec "
                       "JOIN Invoice i ON i.ID = ec.InvoiceID JOIN Tour t ON t.ID = i.TourID "
                       "LEFT JOIN Customer c ON c.ID = t.CustomerID WHERE ec.PaymentID = ? AND ec.TranType = ?"),
        {paymentId, CommissionTranType::Commission});
    for (const QSqlRecord& tour : tours) {
        const qint64 tourId = DbValue::toId(tour.value(0));
        if (!removalStands(db, tourId))
            continue;
        // Payments of one tour saved at once settle one after the other, each seeing the other's rows.
        db.lockForTransaction((qint64(0x51434F4D) << 32) | (tourId & 0xFFFFFFFFLL));
        // What each employee has on the tour, and what the tour's reversals took of it.
        const QList<QSqlRecord> groups = db.rows(
            QStringLiteral("SELECT EmployeeID, CommissionTypeID, SUM(Amount) AS Net, SUM(Reversed) AS Reversed FROM ("
                           "SELECT ec.EmployeeID, ec.CommissionTypeID, ec.Amount, 0 AS Reversed FROM EmployeeCommission ec "
                           "JOIN Invoice i ON i.ID = ec.InvoiceID WHERE i.TourID = ? AND ec.TranType <> ? "
                           "UNION ALL "
                           "SELECT EmployeeID, CommissionTypeID, Amount, Amount FROM EmployeeCommission "
                           "WHERE InvoiceID = ? AND TranType = ?"
                           ") g GROUP BY EmployeeID, CommissionTypeID ORDER BY EmployeeID, CommissionTypeID"),
            {tourId, CommissionTranType::Reversed, tourId, CommissionTranType::Reversed});
        for (const QSqlRecord& g : groups) {
            const double net = Numbers::roundHalfEven(DbValue::toMoney(g.value(2)), 2);
            const double reversed = Numbers::roundHalfEven(DbValue::toMoney(g.value(3)), 2);
            double amount = 0;
            if (net > 0)
                amount = -net;
            else if (net < 0 && reversed < 0)
                amount = std::min(-net, -reversed);
            amount = Numbers::roundHalfEven(amount, 2);
            if (amount == 0)
                continue;
            db.insertRow(QStringLiteral("EmployeeCommission"),
                         {QStringLiteral("TranDate"), QStringLiteral("EmployeeID"), QStringLiteral("CommissionTypeID"),
                          QStringLiteral("InvoiceID"), QStringLiteral("PaymentID"), QStringLiteral("TranType"),
                          QStringLiteral("Description"), QStringLiteral("Amount"), QStringLiteral("EnteredDate"),
                          QStringLiteral("EnteredBy"), QStringLiteral("EditedDate"), QStringLiteral("EditedBy")},
                         {DbValue::orNull(run.now.date()), g.value(0), g.value(1), tourId, paymentId,
                          CommissionTranType::Reversed,
                          prefix + Billing::reversalDescription(DbValue::toText(tour.value(1)), DbValue::toText(tour.value(2))),
                          amount, DbValue::orNull(run.now), DbValue::textValue(run.userName), DbValue::orNull(run.now),
                          DbValue::textValue(run.userName)});
        }
    }
}

} // namespace

namespace Billing {

QString reversalDescription(const QString& customerName, const QString& tourName)
{
    return QStringLiteral("(Commission Reversed) ") + customerName + QStringLiteral(" - ") + tourName;
}

QString commissionPrefix(const QString& what, const QString& userName, const QDateTime& now)
{
    return QStringLiteral("(Payment %1: %2-%3) ").arg(what, userName, now.toString(QStringLiteral("M/d/yyyy h:mm:ss AP")));
}

QList<EarnedCommission> readEarnedCommissions(Database& db, qint64 paymentId, const QDate& startDate)
{
    QVariantList args{paymentId};
    if (startDate.isValid())
        args << startDate;
    QList<EarnedCommission> earned;
    for (const QSqlRecord& r : db.rows(earningsSql(startDate.isValid()), args)) {
        const double total = DbValue::toMoney(r.value(QStringLiteral("InvoiceTotal")));
        if (total == 0)
            continue;   // an invoice of 0 has no paid share
        const double share = Numbers::roundHalfAway(DbValue::toMoney(r.value(QStringLiteral("Amount"))) / total
                                                        * DbValue::toMoney(r.value(QStringLiteral("AcctTotal"))),
                                                    2);
        EarnedCommission e;
        e.employeeId = DbValue::toId(r.value(QStringLiteral("EmployeeID")));
        e.typeId = DbValue::toId(r.value(QStringLiteral("TypeID")));
        e.invoiceId = DbValue::toId(r.value(QStringLiteral("InvoiceID")));
        e.detailId = DbValue::toId(r.value(QStringLiteral("DetailID")));
        e.amount = Numbers::roundHalfEven(share * DbValue::toDouble(r.value(QStringLiteral("Rate"))), 2);
        e.description = DbValue::toText(r.value(QStringLiteral("CustomerName"))) + QStringLiteral(" - ")
                        + DbValue::toText(r.value(QStringLiteral("TourName")));
        e.tranDate = DbValue::toDate(r.value(QStringLiteral("PaymentDate")));
        earned << e;
    }
    return earned;
}

QList<PostedCommission> readPostedCommissions(Database& db, qint64 paymentId)
{
    QList<PostedCommission> posted;
    for (const QSqlRecord& r : db.rows(
             QStringLiteral("SELECT ec.EmployeeID, ec.CommissionTypeID, ec.InvoiceID, SUM(ec.Amount) AS Posted, "
                            "MAX(c.Name) AS CustomerName, MAX(t.TourName) AS TourName "
                            "FROM EmployeeCommission ec "
                            "LEFT JOIN Invoice i ON i.ID = ec.InvoiceID "
                            "LEFT JOIN Customer c ON c.ID = i.CustomerID "
                            "LEFT JOIN Tour t ON t.ID = i.TourID "
                            "WHERE ec.PaymentID = ? AND ec.TranType = ? "
                            "GROUP BY ec.EmployeeID, ec.CommissionTypeID, ec.InvoiceID "
                            "ORDER BY ec.InvoiceID, ec.CommissionTypeID, ec.EmployeeID"),
             {paymentId, CommissionTranType::Commission}))
        posted << PostedCommission{DbValue::toId(r.value(0)), DbValue::toId(r.value(1)), DbValue::toId(r.value(2)),
                                   DbValue::toMoney(r.value(3)),
                                   DbValue::toText(r.value(4)) + QStringLiteral(" - ") + DbValue::toText(r.value(5))};
    return posted;
}

QList<CommissionRow> commissionDifference(const QList<EarnedCommission>& earned, const QList<PostedCommission>& posted,
                                          const QDate& paymentDate, const QString& prefix)
{
    // Per employee, type and invoice, what the shares earn now.
    QList<Key> order;
    QMap<Key, EarnedCommission> target;
    for (const EarnedCommission& e : earned) {
        const Key key{e.employeeId, e.typeId, e.invoiceId};
        auto it = target.find(key);
        if (it == target.end()) {
            order << key;
            target.insert(key, e);
        } else {
            it->amount += e.amount;
            it->detailId = e.detailId;
        }
    }
    QMap<Key, double> postedAmount;
    for (const PostedCommission& p : posted)
        postedAmount[{p.employeeId, p.typeId, p.invoiceId}] += p.amount;

    QList<CommissionRow> rows;
    for (const Key& key : order) {
        const EarnedCommission& e = target[key];
        const double difference = Numbers::roundHalfEven(e.amount - postedAmount.value(key), 2);
        if (difference != 0)
            rows << CommissionRow{e.employeeId, e.typeId, e.invoiceId, e.detailId, difference,
                                  prefix + e.description, e.tranDate};
    }
    // What the payment no longer earns goes back to 0.
    for (const PostedCommission& p : posted) {
        if (target.contains({p.employeeId, p.typeId, p.invoiceId}))
            continue;
        const double difference = Numbers::roundHalfEven(-p.amount, 2);
        if (difference != 0)
            rows << CommissionRow{p.employeeId, p.typeId, p.invoiceId, 0, difference, prefix + p.description,
                                  paymentDate};
    }
    return rows;
}

void writeCommissionRows(Database& db, qint64 paymentId, const QList<CommissionRow>& rows, const CommissionRun& run)
{
    for (const CommissionRow& row : rows)
        insertRow(db, row.tranDate, {row.employeeId, row.typeId, row.invoiceId},
                  row.detailId > 0 ? QVariant(row.detailId) : DbValue::null(), row.description, row.amount, paymentId,
                  run);
}

void PostPaymentCommissions(Database& db, qint64 paymentId, bool isEdit, const CommissionRun& run)
{
    const QList<EarnedCommission> earned = readEarnedCommissions(db, paymentId, run.startDate);
    if (!isEdit) {
        // A new payment: one row per share, account and employee.
        QList<CommissionRow> rows;
        for (const EarnedCommission& e : earned)
            if (e.amount != 0)
                rows << CommissionRow{e.employeeId, e.typeId, e.invoiceId, e.detailId, e.amount, e.description,
                                      e.tranDate};
        writeCommissionRows(db, paymentId, rows, run);
        settleTourReversals(db, paymentId, run, QString());
        return;
    }
    const QList<PostedCommission> posted = readPostedCommissions(db, paymentId);
    QDate paymentDate = earned.isEmpty() ? QDate() : earned.first().tranDate;
    if (!paymentDate.isValid() && !posted.isEmpty())
        paymentDate = DbValue::toDate(db.scalar(QStringLiteral("SELECT PaymentDate FROM ReceivePayment WHERE ID = ?"),
                                                {paymentId}));
    const QString prefix = commissionPrefix(QStringLiteral("Edited"), run.userName, run.now);
    writeCommissionRows(db, paymentId, commissionDifference(earned, posted, paymentDate, prefix), run);
    settleTourReversals(db, paymentId, run, prefix);
}

void ReversePaymentCommissions(Database& db, qint64 paymentId, const CommissionRun& run)
{
    // The rows to copy are read first, so the copies written here are not among them.
    const QList<QSqlRecord> rows = db.rows(
        QStringLiteral("SELECT EmployeeID, CommissionTypeID, InvoiceID, PaymentDetailID, Description, Amount "
                       "FROM EmployeeCommission WHERE PaymentID = ? AND TranType = ? ORDER BY ID"),
        {paymentId, CommissionTranType::Commission});
    const QString prefix = commissionPrefix(QStringLiteral("Deleted"), run.userName, run.now);
    for (const QSqlRecord& r : rows) {
        const Key key{DbValue::toId(r.value(0)), DbValue::toId(r.value(1)), DbValue::toId(r.value(2))};
        insertRow(db, run.now.date(), key, r.value(3), prefix + DbValue::toText(r.value(4)), -DbValue::toMoney(r.value(5)),
                  paymentId, run);
    }
    settleTourReversals(db, paymentId, run, prefix);
}

} // namespace Billing
