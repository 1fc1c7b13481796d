#include "billing/PaymentCommissions.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QMap>
#include <QList>
#include <QSqlRecord>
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

struct Earned {
    Key key;
    qint64 detailId = 0;
    double amount = 0;
    QString description;
    QDate tranDate;
};

void insertRow(Database& db, const QDate& tranDate, const Key& key, const QVariant& detailId,
               const QString& description, double amount, qint64 paymentId, const MainMod::CommissionRun& run)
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

} // namespace

namespace MainMod {

QString commissionPrefix(const QString& what, const QString& userName, const QDateTime& now)
{
    return QStringLiteral("(Payment %1: %2-%3) ").arg(what, userName, now.toString(QStringLiteral("M/d/yyyy h:mm:ss AP")));
}

void PostPaymentCommissions(Database& db, qint64 paymentId, bool isEdit, const CommissionRun& run)
{
    QVariantList args{paymentId};
    if (run.startDate.isValid())
        args << run.startDate;
    QList<Earned> earned;
    for (const QSqlRecord& r : db.rows(earningsSql(run.startDate.isValid()), args)) {
        const double total = DbValue::toMoney(r.value(QStringLiteral("InvoiceTotal")));
        if (total == 0)
            continue;   // an invoice of 0 has no paid share
        const double share = Numbers::roundHalfAway(DbValue::toMoney(r.value(QStringLiteral("Amount"))) / total
                                                        * DbValue::toMoney(r.value(QStringLiteral("AcctTotal"))),
                                                    2);
        Earned e;
        e.key = {DbValue::toId(r.value(QStringLiteral("EmployeeID"))), DbValue::toId(r.value(QStringLiteral("TypeID"))),
                 DbValue::toId(r.value(QStringLiteral("InvoiceID")))};
        e.detailId = DbValue::toId(r.value(QStringLiteral("DetailID")));
        e.amount = Numbers::roundHalfEven(share * DbValue::toDouble(r.value(QStringLiteral("Rate"))), 2);
        e.description = DbValue::toText(r.value(QStringLiteral("CustomerName"))) + QStringLiteral(" - ")
                        + DbValue::toText(r.value(QStringLiteral("TourName")));
        e.tranDate = DbValue::toDate(r.value(QStringLiteral("PaymentDate")));
        earned << e;
    }

    if (!isEdit) {
        for (const Earned& e : earned)
            if (e.amount != 0)
                insertRow(db, e.tranDate, e.key, e.detailId, e.description, e.amount, paymentId, run);
        return;
    }

    // An edit: per employee, type and invoice, what the shares earn now against what is posted.
    // Several shares of one invoice add up; the row names the last of them.
    QList<Key> order;
    QMap<Key, Earned> target;
    for (const Earned& e : earned) {
        auto it = target.find(e.key);
        if (it == target.end()) {
            order << e.key;
            target.insert(e.key, e);
        } else {
            it->amount += e.amount;
            it->detailId = e.detailId;
        }
    }
    struct Posted {
        double amount = 0;
        QString description;
    };
    QMap<Key, Posted> posted;
    QList<Key> postedOrder;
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
             {paymentId, CommissionTranType::Commission})) {
        const Key key{DbValue::toId(r.value(0)), DbValue::toId(r.value(1)), DbValue::toId(r.value(2))};
        posted.insert(key, {DbValue::toMoney(r.value(3)), DbValue::toText(r.value(4)) + QStringLiteral(" - ")
                                                              + DbValue::toText(r.value(5))});
        postedOrder << key;
    }

    QDate paymentDate = earned.isEmpty() ? QDate() : earned.first().tranDate;
    if (!paymentDate.isValid() && !postedOrder.isEmpty())
        paymentDate = DbValue::toDate(db.scalar(QStringLiteral("SELECT PaymentDate FROM ReceivePayment WHERE ID = ?"),
                                                {paymentId}));
    const QString prefix = QStringLiteral("Edited");
    for (const Key& key : order) {
        const Earned& e = target[key];
        const double difference = Numbers::roundHalfEven(e.amount - posted.value(key).amount, 2);
        if (difference != 0)
            insertRow(db, e.tranDate, key, e.detailId, commissionPrefix(prefix, run.userName, run.now) + e.description,
                      difference, paymentId, run);
    }
    // What the payment no longer earns goes back to 0.
    for (const Key& key : postedOrder) {
        if (target.contains(key))
            continue;
        const Posted& p = posted[key];
        const double difference = Numbers::roundHalfEven(-p.amount, 2);
        if (difference != 0)
            insertRow(db, paymentDate, key, DbValue::null(), commissionPrefix(prefix, run.userName, run.now) + p.description,
                      difference, paymentId, run);
    }
}

void ReversePaymentCommissions(Database& db, qint64 paymentId, const CommissionRun& run)
{
    // The rows to copy are read first, so the copies written here are not among them.
    const QList<QSqlRecord> rows = db.rows(
        QStringLiteral("SELECT EmployeeID, CommissionTypeID, InvoiceID, PaymentDetailID, Description, Amount "
                       "FROM EmployeeCommission WHERE PaymentID = ? AND TranType = ? ORDER BY ID"),
        {paymentId, CommissionTranType::Commission});
    for (const QSqlRecord& r : rows) {
        const Key key{DbValue::toId(r.value(0)), DbValue::toId(r.value(1)), DbValue::toId(r.value(2))};
        insertRow(db, run.now.date(), key, r.value(3),
                  commissionPrefix(QStringLiteral("Deleted"), run.userName, run.now) + DbValue::toText(r.value(4)),
                  -DbValue::toMoney(r.value(5)), paymentId, run);
    }
}

} // namespace MainMod
