#pragma once
#include "TestDb.h"
#include "billing/Invoice.h"
#include "billing/Payment.h"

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
// months (monthly) billed `amount` for the span, written as billing writes invoices.
inline qint64 invoice(Fixture& f, const Item& item, qint64 customerId, qint64 busId, QDate start, QDate end,
                      double amount, double qty, const QString& type = "Daily", const QString& busType = "Bus",
                      QDate invoiceDate = QDate(2024, 4, 1))
{
    Invoice inv;
    inv.TourID = item.tourId;
    inv.CustomerID = customerId;
    inv.InvoiceDate = invoiceDate;
    inv.SubTotal = amount;
    inv.InvoiceTotal = amount;
    inv.Type = type;
    const qint64 id = inv.add(f.db(), "anna", QDateTime(invoiceDate, QTime(9, 0)));
    const bool monthly = type == InvoiceType::Monthly;
    InvoiceItem line;
    line.TourID = item.tourId;
    line.TourItemID = item.itemId;
    line.Qty1 = monthly ? qty : 1.0;
    line.Qty2 = monthly ? 1.0 : qty;
    line.UoM = monthly ? "Months" : "Days";
    line.Rate = amount / qty;
    line.PriceExt = amount;
    line.BusID = busId;
    line.BusType = busType;
    line.Acct = busType;
    line.Type = type;
    line.StartDate = start;
    line.EndDate = end;
    Invoice::replaceItems(f.db(), id, {line});
    return id;
}

// A payment of the customer applied whole to the invoice.
inline qint64 payment(Fixture& f, qint64 customerId, qint64 invoiceId, double amount, QDate date)
{
    Payment p;
    p.CustomerID = customerId;
    p.PaymentDate = date;
    p.Amount = amount;
    p.PaymentMethod = "Check";
    PaymentShare share;
    share.InvoiceID = invoiceId;
    share.Amount = amount;
    p.save(f.db(), {share}, "anna", QDateTime(date, QTime(9, 0)));
    return p.ID;
}

// An owner check holding days of the invoice's line, sent (with a QBID) or not, each paid
// `amount`.
inline qint64 check(Fixture& f, qint64 ownerId, const QList<QDate>& days, qint64 busId, const Item& item,
                    qint64 customerId, qint64 invoiceId, const QString& qbid = QString(), int toDelete = 0,
                    double amount = 1)
{
    const qint64 id = f.add("OwnerChecks", {{"OwnerID", ownerId}, {"CheckDate", QDate(2024, 4, 15)}, {"QBID", qbid},
                                            {"ToDelete", toDelete}});
    for (const QDate& day : days)
        f.add("OwnerCheckDetail", {{"TheDate", day}, {"CheckID", id}, {"OwnerID", ownerId}, {"BusID", busId},
                                   {"TourID", item.tourId}, {"TourItemID", item.itemId}, {"CustomerID", customerId},
                                   {"InvoiceID", invoiceId}, {"Amount", amount}, {"DaysInMonth", 1}});
    return id;
}

} // namespace OwnerPayFixture
