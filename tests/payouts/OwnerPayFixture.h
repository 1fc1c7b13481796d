#pragma once
#include "TestDb.h"

#include <QDate>
#include <QString>

// Rows for the owner-pay tests: owners, units, contract tours with one unit item each, their
// invoices with one unit line, and payments.
namespace OwnerPayFixture {

inline qint64 owner(Fixture& f, const QString& name)
{
    return f.add("Owner", {{"Name", name}});
}

inline qint64 unit(Fixture& f, const QString& name, const QVariant& ownerId, const QString& type = "Bus")
{
    return f.add("Bus", {{"Name", name}, {"Type", type}, {"OwnerID", ownerId}, {"Inactive", 0}});
}

inline qint64 customer(Fixture& f, const QString& name)
{
    return f.add("Customer", {{"Name", name}});
}

// A tour holding one item (ID 1) of the unit.
struct Item {
    qint64 tourId;
    int itemId;
};
inline Item tour(Fixture& f, qint64 customerId, qint64 busId, const QString& rateType, double busRate,
                 const QVariant& commission, const QString& status = "Contract - Signed",
                 const QString& tourName = "World Tour")
{
    const qint64 tourId = f.add("Tour", {{"TourName", tourName}, {"CustomerID", customerId}, {"Status", status}});
    QVariantMap item{{"TourID", tourId}, {"ID", 1}, {"BusID", busId}, {"BusRate", busRate}, {"BusRateType", rateType},
                     {"StartDate", QDate(2024, 3, 1)}, {"EndDate", QDate(2024, 3, 31)}};
    item.insert(rateType == "Per Month" ? "CommissionPerMonth" : "Commission", commission);
    f.addRow("TourItems", item);
    return {tourId, 1};
}

// An invoice of the tour's customer with one unit line of the item: `qty` days (daily) or
// months (monthly) billed `amount` for the span.
inline qint64 invoice(Fixture& f, const Item& item, qint64 customerId, qint64 busId, QDate start, QDate end,
                      double amount, double qty, const QString& type = "Daily", const QString& busType = "Bus",
                      QDate invoiceDate = QDate(2024, 4, 1))
{
    const qint64 id = f.add("Invoice", {{"TourID", item.tourId}, {"CustomerID", customerId}, {"InvoiceDate", invoiceDate},
                                        {"InvoiceTotal", amount}, {"Paid", 0}, {"Type", type}});
    const bool monthly = type == "Monthly";
    f.add("InvoiceItems", {{"InvoiceID", id}, {"Row", 1}, {"TourID", item.tourId}, {"TourItemID", item.itemId},
                           {"Qty1", monthly ? qty : 1.0}, {"Qty2", monthly ? 1.0 : qty},
                           {"UoM", monthly ? "Months" : "Days"}, {"Rate", amount / qty}, {"PriceExt", amount},
                           {"BusID", busId}, {"BusType", busType}, {"Acct", busType}, {"StartDate", start},
                           {"EndDate", end}});
    return id;
}

inline qint64 payment(Fixture& f, qint64 customerId, qint64 invoiceId, double amount, QDate date)
{
    const qint64 id = f.add("ReceivePayment", {{"CustomerID", customerId}, {"PaymentDate", date}, {"Amount", amount}});
    f.add("ReceivePaymentDetail", {{"ReceivePaymentID", id}, {"InvoiceID", invoiceId}, {"Amount", amount}});
    return id;
}

// An owner check holding days of the invoice's line, sent (with a QBID) or not.
inline qint64 check(Fixture& f, qint64 ownerId, const QList<QDate>& days, qint64 busId, const Item& item,
                    qint64 customerId, qint64 invoiceId, const QString& qbid = QString(), int toDelete = 0)
{
    const qint64 id = f.add("OwnerChecks", {{"OwnerID", ownerId}, {"CheckDate", QDate(2024, 4, 15)}, {"QBID", qbid},
                                            {"ToDelete", toDelete}});
    for (const QDate& day : days)
        f.add("OwnerCheckDetail", {{"TheDate", day}, {"CheckID", id}, {"OwnerID", ownerId}, {"BusID", busId},
                                   {"TourID", item.tourId}, {"TourItemID", item.itemId}, {"CustomerID", customerId},
                                   {"InvoiceID", invoiceId}, {"Amount", 1}, {"DaysInMonth", 1}});
    return id;
}

} // namespace OwnerPayFixture
