#include "reports/BusIncomeDays.h"
#include "reports/UtilizationSummary.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QHash>
#include <QSqlRecord>
#include <cmath>

namespace BusIncomeDays {

namespace {

QDate dateOf(const QVariant& v)
{
    return DbValue::toDateTime(v).date();
}

QVariant cents(const QVariant& v)
{
    return v.isNull() ? QVariant() : QVariant(Numbers::roundHalfAway(v.toDouble(), 2));
}

QVariant nullable(const QVariant& v)
{
    return v.isNull() ? QVariant() : v;
}

} // namespace

std::pair<QDate, QDate> heldDays(const Item& item)
{
    if (item.busRate == 0 || !item.startDate.isValid())
        return {};
    if (item.busRateType == QLatin1String("Per Month")) {
        UtilizationSummary::Item u;
        u.startDate = item.startDate;
        u.travelDaysIn = item.travelDaysIn;
        u.busRate = item.busRate;
        u.busTotal = item.busTotal;
        u.busRateType = item.busRateType;
        const UtilizationSummary::Span s = UtilizationSummary::spanOf(u);
        if (s.end <= s.first)
            return {};
        return {s.first, s.end.addDays(-1)};
    }
    const QDate first = item.startDate.addDays(-qint64(std::trunc(item.travelDaysIn)));
    // The last day lies the quotient less one day on, the fraction dropped.
    const double offset = std::trunc(item.busTotal / item.busRate - 1);
    if (!std::isfinite(offset) || offset < 0 || offset > 100000)
        return {};
    return {first, first.addDays(qint64(offset))};
}

Input read(Database& db, const QString& unitQuery, const QVariantList& unitArgs, const QDate& start, const QDate& end)
{
    Input in;
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT Bus.ID,Bus.Name,Owner.ID AS OwnerID,Owner.Name AS OwnerName,"
                                                      "BWB.FieldValue AS CurrentMiles FROM Bus LEFT JOIN Owner ON Bus.OwnerID = Owner.ID "
                                                      "LEFT JOIN BusWrenchbay BWB ON BWB.BusID = Bus.ID AND BWB.BusWrenchbayFieldID = 30 "
                                                      "WHERE Bus.ID IN (%1) ORDER BY Bus.Name,Bus.ID")
                                           .arg(unitQuery),
                                       unitArgs))
        in.units.append({DbValue::toId(r.value(0)), r.value(1).toString(), nullable(r.value(2)), r.value(3).toString(),
                         nullable(r.value(4))});

    // The items that can hold a day of the range: those whose start lies within the longest
    // span and the widest travel days of the units' items around it.
    const auto bounds = db.row(QStringLiteral("SELECT MIN(TravelDaysIn),MAX(TravelDaysIn),"
                                              "MAX(CASE WHEN BusRateType = 'Per Month' THEN 32 ELSE 1 END * BusTotal / BusRate) "
                                              "FROM TourItems WHERE BusID IN (%1) AND BusRate <> 0")
                                   .arg(unitQuery),
                               unitArgs);
    if (bounds && !bounds->value(2).isNull()) {
        const double minIn = std::floor(bounds->value(0).toDouble()), maxIn = std::ceil(bounds->value(1).toDouble());
        const double span = std::clamp(std::ceil(bounds->value(2).toDouble()) + 1, 1.0, 400000.0);
        for (const QSqlRecord& r :
             db.rows(QStringLiteral("SELECT TI.BusID,TI.TourID,TI.ID,TI.StartDate,TI.TravelDaysIn,TI.BusRate,TI.BusTotal,TI.Commission,"
                                    "TI.BusRateType,D.ID AS DriverID,D.Name AS DriverName,C.ID AS CustomerID,C.Name AS CustomerName,"
                                    "T.TourName,T.ID AS TourRowID FROM TourItems TI LEFT JOIN Tour T ON TI.TourID = T.ID "
                                    "LEFT JOIN Driver D ON TI.DriverID = D.ID LEFT JOIN Customer C ON T.CustomerID = C.ID "
                                    "WHERE TI.BusID IN (%1) AND TI.StartDate >= ? AND TI.StartDate <= ?")
                         .arg(unitQuery),
                     unitArgs + QVariantList{start.addDays(qint64(minIn - span)), end.addDays(qint64(std::max(maxIn, 0.0)))})) {
            Item it;
            it.busId = DbValue::toId(r.value(0));
            it.itemId = DbValue::toId(r.value(2));
            it.startDate = dateOf(r.value(3));
            it.travelDaysIn = r.value(4).toDouble();
            it.busRate = r.value(5).toDouble();
            it.busTotal = r.value(6).toDouble();
            it.commission = nullable(r.value(7));
            it.busRateType = r.value(8).toString();
            it.driverId = nullable(r.value(9));
            it.driverName = r.value(10).toString();
            it.customerId = nullable(r.value(11));
            it.customerName = r.value(12).toString();
            it.tourName = r.value(13).toString();
            it.tourId = nullable(r.value(14));
            in.items.append(it);
        }
    }

    // Each invoice's payments are summed once, however many unit lines it has.
    for (const QSqlRecord& r :
         db.rows(QStringLiteral("SELECT DISTINCT Invoice.TourID,Invoice.ID,Invoice.InvoiceDate,Invoice.InvoiceTotal,InvoiceItems.BusID,"
                                "InvoiceItems.StartDate,InvoiceItems.EndDate,"
                                "(SELECT SUM(RPD.Amount) FROM ReceivePaymentDetail RPD WHERE RPD.InvoiceID = Invoice.ID) AS Paid,"
                                "(SELECT MAX(RP.PaymentDate) FROM ReceivePaymentDetail RPD JOIN ReceivePayment RP "
                                "ON RPD.ReceivePaymentID = RP.ID WHERE RPD.InvoiceID = Invoice.ID) AS PaidDate "
                                "FROM InvoiceItems JOIN Invoice ON InvoiceItems.InvoiceID = Invoice.ID "
                                "WHERE (InvoiceItems.BusType = 'Bus' OR InvoiceItems.BusType = 'Sub-Lease Bus' OR InvoiceItems.BusType = 'Trailer') "
                                "AND InvoiceItems.StartDate IS NOT NULL AND InvoiceItems.EndDate IS NOT NULL "
                                "AND InvoiceItems.EndDate >= ? AND InvoiceItems.StartDate <= ? AND InvoiceItems.BusID IN (%1)")
                     .arg(unitQuery),
                 QVariantList{start, end} + unitArgs)) {
        if (r.value(0).isNull())
            continue;
        in.lines.append({DbValue::toId(r.value(0)), DbValue::toId(r.value(4)), DbValue::toId(r.value(1)), dateOf(r.value(2)),
                         cents(r.value(3)), cents(r.value(7)), dateOf(r.value(8)), dateOf(r.value(5)), dateOf(r.value(6))});
    }

    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT OwnerID,BusID,TourID,TourItemID,CheckID,TheDate,Amount,Memo "
                                                      "FROM OwnerCheckDetail WHERE TheDate >= ? AND TheDate <= ? AND BusID IN (%1)")
                                           .arg(unitQuery),
                                       QVariantList{start, end} + unitArgs)) {
        if (r.value(0).isNull())
            continue;
        in.checks.append({DbValue::toId(r.value(0)), DbValue::toId(r.value(1)), DbValue::toId(r.value(2)), DbValue::toId(r.value(3)),
                          DbValue::toId(r.value(4)), dateOf(r.value(5)), nullable(r.value(6)), r.value(7).toString()});
    }
    return in;
}

QList<QVariantList> rows(const Input& in, const QDate& start, const QDate& end)
{
    struct Held {
        const Item* item;
        QDate first, last;
    };
    QHash<qint64, QList<Held>> held;  // by unit, in tour and item order
    for (const Item& it : in.items) {
        const auto [first, last] = heldDays(it);
        if (first.isValid() && first <= end && last >= start)
            held[it.busId].append({&it, first, last});
    }
    for (auto& list : held)
        std::sort(list.begin(), list.end(), [](const Held& a, const Held& b) {
            const qint64 ta = DbValue::toId(a.item->tourId), tb = DbValue::toId(b.item->tourId);
            return ta != tb ? ta < tb : a.item->itemId < b.item->itemId;
        });
    QHash<QPair<qint64, qint64>, QList<const Line*>> lines;  // by tour and unit, in invoice order
    for (const Line& l : in.lines)
        lines[{l.tourId, l.busId}].append(&l);
    for (auto& list : lines)
        std::sort(list.begin(), list.end(), [](const Line* a, const Line* b) {
            return a->invoiceId != b->invoiceId ? a->invoiceId < b->invoiceId : a->start < b->start;
        });
    QHash<QPair<qint64, qint64>, QList<const CheckDay*>> checks;  // by unit and day, in check order
    for (const CheckDay& c : in.checks)
        checks[{c.busId, c.day.toJulianDay()}].append(&c);
    for (auto& list : checks)
        std::sort(list.begin(), list.end(), [](const CheckDay* a, const CheckDay* b) { return a->checkId < b->checkId; });

    QList<QVariantList> out;
    for (const Unit& u : in.units) {
        const QList<Held> unitHeld = held.value(u.id);
        for (QDate day = start; day <= end; day = day.addDays(1)) {
            bool any = false;
            for (const Held& h : unitHeld) {
                if (day < h.first || day > h.last)
                    continue;
                any = true;
                const Item& it = *h.item;
                const QVariant ratio = it.commission.isNull() || it.busRate == 0
                                           ? QVariant()
                                           : QVariant(Numbers::roundHalfAway(it.commission.toDouble() / it.busRate, 4));
                const QVariantList itemPart{day, u.name, u.id, u.ownerName, u.ownerId, it.driverName, it.driverId, it.customerName,
                                            it.customerId, it.tourName, it.tourId, it.itemId, it.busRate, ratio};
                QList<const Line*> covering;
                if (!it.tourId.isNull())
                    for (const Line* l : lines.value({DbValue::toId(it.tourId), u.id}))
                        if (day >= l->start && day <= l->end)
                            covering.append(l);
                if (covering.isEmpty())
                    covering.append(nullptr);
                QList<const CheckDay*> paid;
                if (!u.ownerId.isNull() && !it.tourId.isNull())
                    for (const CheckDay* c : checks.value({u.id, day.toJulianDay()}))
                        if (c->ownerId == DbValue::toId(u.ownerId) && c->tourId == DbValue::toId(it.tourId) && c->itemId == it.itemId)
                            paid.append(c);
                if (paid.isEmpty())
                    paid.append(nullptr);
                for (const Line* l : covering)
                    for (const CheckDay* c : paid) {
                        QVariantList row{out.size() + 1};
                        row += itemPart;
                        if (l)
                            row << l->invoiceId << l->invoiceDate << l->invoiceTotal << l->paid
                                << (l->paidDate.isValid() ? QVariant(l->paidDate) : QVariant());
                        else
                            row << QVariant() << QVariant() << QVariant() << QVariant() << QVariant();
                        if (c)
                            row << c->checkId << c->amount << c->memo;
                        else
                            row << QVariant() << QVariant() << QVariant();
                        out.append(row);
                    }
            }
            if (!any) {
                QVariantList row{out.size() + 1, day, u.name, u.id, u.ownerName, u.ownerId};
                while (row.size() < 23)
                    row << QVariant();
                out.append(row);
            }
        }
    }
    return out;
}

} // namespace BusIncomeDays
