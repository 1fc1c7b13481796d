#pragma once
#include "TestDb.h"
#include "billing/PaymentCommissions.h"
#include "core/DbValue.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>

// Rows for the commission tests: tours with one item, their invoices, payments applied to them
// and the ledger rows that payments post.
namespace CommissionFixture {

inline qint64 type(Fixture& f, const QString& name)
{
    return DbValue::toId(f.db().scalar("SELECT ID FROM CommissionTypes WHERE Name = ?", {name}));
}

// A tour of the customer with one item of the bus (0: none) from `start` to `end`; no item when
// `end` is invalid. An ID of 0 lets the database choose it.
inline qint64 tour(Fixture& f, qint64 customerId, const QString& name, QDate start, QDate end,
                   const QString& status = "Contract - Signed", qint64 busId = 0, qint64 id = 0)
{
    QVariantMap values{{"TourName", name}, {"CustomerID", customerId}, {"Status", status}};
    if (id)
        values.insert("ID", id);
    const qint64 tourId = f.add("Tour", values);
    if (end.isValid())
        f.addRow("TourItems", {{"TourID", tourId}, {"ID", 1}, {"BusID", busId ? QVariant(busId) : QVariant()},
                               {"StartDate", start}, {"EndDate", end}, {"TravelDaysIn", 0}, {"TravelDaysOut", 0},
                               {"BusRate", 500.0}, {"BusRateType", "Per Day"}});
    return tourId;
}

inline qint64 invoice(Fixture& f, qint64 tourId, qint64 customerId, double total, double paid = 0,
                      QDate date = QDate(2024, 3, 1), qint64 id = 0)
{
    QVariantMap values{{"TourID", tourId}, {"CustomerID", customerId}, {"InvoiceDate", date},
                       {"InvoiceTotal", total}, {"Paid", paid}, {"Type", "Daily"}};
    if (id)
        values.insert("ID", id);
    return f.add("Invoice", values);
}

// A payment's share on the invoice (what the tour's "Total Paid" sums).
inline void paid(Fixture& f, qint64 invoiceId, double amount)
{
    f.add("ReceivePaymentDetail", {{"ReceivePaymentID", 1}, {"InvoiceID", invoiceId}, {"Amount", amount}});
}

// A ledger row as a payment posts it.
inline qint64 earned(Fixture& f, qint64 employeeId, const QString& typeName, qint64 invoiceId, double amount,
                     QDate date = QDate(2024, 3, 20), const QString& tranType = CommissionTranType::Commission)
{
    return f.add("EmployeeCommission", {{"TranDate", date}, {"EmployeeID", employeeId},
                                        {"CommissionTypeID", type(f, typeName)}, {"TranType", tranType},
                                        {"InvoiceID", invoiceId}, {"PaymentID", 1}, {"Description", "Acme - Spring"},
                                        {"Amount", amount}});
}

// The reversal rows of the tour: "employee|type|amount|date|description" in the order written.
inline QStringList reversals(Fixture& f, qint64 tourId)
{
    QStringList out;
    for (const QSqlRecord& r : f.db().rows(
             "SELECT ec.EmployeeID, ct.Name, ec.Amount, ec.TranDate, ec.Description FROM EmployeeCommission ec "
             "LEFT JOIN CommissionTypes ct ON ct.ID = ec.CommissionTypeID "
             "WHERE ec.InvoiceID = ? AND ec.TranType = ? ORDER BY ec.ID",
             {tourId, CommissionTranType::Reversed}))
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(DbValue::toId(r.value(0)))
                   .arg(DbValue::toText(r.value(1)))
                   .arg(DbValue::toMoney(r.value(2)), 0, 'f', 2)
                   .arg(DbValue::toDate(r.value(3)).toString(Qt::ISODate), DbValue::toText(r.value(4)));
    return out;
}

} // namespace CommissionFixture
