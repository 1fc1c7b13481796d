#include "reports/BusIncomeDays.h"
#include "reports/UtilizationSummary.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"

#include <QHash>
#include <QVarLengthArray>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace BusIncomeDays {

namespace {

QDate dateOf(const QVariant& v)
{
    return DbValue::toDate(v);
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
    // span and the widest travel days of all items around it (the utilization walk's window, which
    // a day walk never passes); wider bounds only read a few more items, which the days below
    // leave out.
    if (const auto window = UtilizationSummary::startWindow(db, start, end)) {
        for (const QSqlRecord& r :
             db.rows(QStringLiteral("SELECT TI.BusID,TI.TourID,TI.ID,TI.StartDate,TI.TravelDaysIn,TI.BusRate,TI.BusTotal,TI.Commission,"
                                    "TI.BusRateType,D.ID AS DriverID,D.Name AS DriverName,C.ID AS CustomerID,C.Name AS CustomerName,"
                                    "T.TourName,T.ID AS TourRowID FROM TourItems TI LEFT JOIN Tour T ON TI.TourID = T.ID "
                                    "LEFT JOIN Driver D ON TI.DriverID = D.ID LEFT JOIN Customer C ON T.CustomerID = C.ID "
                                    "WHERE TI.BusID IN (%1) AND TI.StartDate >= ? AND TI.StartDate <= ?")
                         .arg(unitQuery),
                     unitArgs + QVariantList{window->first, window->last})) {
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

    // The unit lines and the owner-check days only ever join a day that an item holds: without
    // such an item in the range they are not read.
    bool anyHeld = false;
    for (const Item& it : in.items) {
        const auto [first, last] = heldDays(it);
        anyHeld = anyHeld || (first.isValid() && first <= end && last >= start);
    }
    if (!anyHeld)
        return in;

    // Each invoice's payments are summed once, however many unit lines it has.
    QSqlQuery lines = db.exec(
        QStringLiteral("SELECT DISTINCT Invoice.TourID,Invoice.ID,Invoice.InvoiceDate,Invoice.InvoiceTotal,InvoiceItems.BusID,"
                       "InvoiceItems.StartDate,InvoiceItems.EndDate,"
                       "(SELECT SUM(RPD.Amount) FROM ReceivePaymentDetail RPD WHERE RPD.InvoiceID = Invoice.ID) AS Paid,"
                       "(SELECT MAX(RP.PaymentDate) FROM ReceivePaymentDetail RPD JOIN ReceivePayment RP "
                       "ON RPD.ReceivePaymentID = RP.ID WHERE RPD.InvoiceID = Invoice.ID) AS PaidDate "
                       "FROM InvoiceItems JOIN Invoice ON InvoiceItems.InvoiceID = Invoice.ID "
                       "WHERE (InvoiceItems.BusType = 'Bus' OR InvoiceItems.BusType = 'Sub-Lease Bus' OR InvoiceItems.BusType = 'Trailer') "
                       "AND InvoiceItems.StartDate IS NOT NULL AND InvoiceItems.EndDate IS NOT NULL "
                       "AND InvoiceItems.EndDate >= ? AND InvoiceItems.StartDate <= ? AND InvoiceItems.BusID IN (%1)")
            .arg(unitQuery),
        QVariantList{start, end} + unitArgs);
    while (lines.next()) {
        if (lines.value(0).isNull())
            continue;
        in.lines.append({DbValue::toId(lines.value(0)), DbValue::toId(lines.value(4)), DbValue::toId(lines.value(1)), dateOf(lines.value(2)),
                         cents(lines.value(3)), cents(lines.value(7)), dateOf(lines.value(8)), dateOf(lines.value(5)),
                         dateOf(lines.value(6))});
    }

    QSqlQuery checks = db.exec(QStringLiteral("SELECT OwnerID,BusID,TourID,TourItemID,CheckID,TheDate,Amount,Memo "
                                              "FROM OwnerCheckDetail WHERE TheDate >= ? AND TheDate <= ? AND BusID IN (%1)")
                                   .arg(unitQuery),
                               QVariantList{start, end} + unitArgs);
    while (checks.next()) {
        if (checks.value(0).isNull())
            continue;
        in.checks.append({DbValue::toId(checks.value(0)), DbValue::toId(checks.value(1)), DbValue::toId(checks.value(2)),
                          DbValue::toId(checks.value(3)), DbValue::toId(checks.value(4)), dateOf(checks.value(5)),
                          nullable(checks.value(6)), checks.value(7).toString()});
    }
    return in;
}

QList<QVariantList> rows(const Input& in, const QDate& start, const QDate& end)
{
    // The values are made once for each day, unit, item, line and check and shared by the rows,
    // already of the types the report's fields hold (numbers as double, IDs as whole numbers,
    // days at midnight), so that binding the rows copies nothing.
    QHash<qint64, QVariant> midnights;
    auto midnight = [&](const QDate& day) -> QVariant {
        if (!day.isValid())
            return QVariant();
        auto known = midnights.constFind(day.toJulianDay());
        if (known == midnights.cend())
            known = midnights.insert(day.toJulianDay(), QVariant(day.startOfDay()));
        return *known;
    };
    auto number = [](const QVariant& v) { return v.isNull() ? QVariant() : QVariant(v.toDouble()); };
    auto whole = [](const QVariant& v) { return v.isNull() ? QVariant() : QVariant(v.toLongLong()); };

    struct Covering;
    struct Held {
        const Item* item;
        QDate first, last;
        QVariantList part;  // driver, customer, tour, item, rate and commission ratio
        const QList<Covering>* lines = nullptr;  // the unit lines of its tour and unit
    };
    QHash<qint64, QList<Held>> held;  // by unit, in tour and item order
    for (const Item& it : in.items) {
        const auto [first, last] = heldDays(it);
        if (!first.isValid() || first > end || last < start)
            continue;
        const QVariant ratio = it.commission.isNull() || it.busRate == 0
                                   ? QVariant()
                                   : QVariant(Numbers::roundHalfAway(it.commission.toDouble() / it.busRate, 4));
        held[it.busId].append({&it, first, last,
                               {it.driverName, number(it.driverId), it.customerName, whole(it.customerId), it.tourName,
                                whole(it.tourId), QVariant(it.itemId), QVariant(it.busRate), ratio}});
    }
    for (auto& list : held)
        std::sort(list.begin(), list.end(), [](const Held& a, const Held& b) {
            const qint64 ta = DbValue::toId(a.item->tourId), tb = DbValue::toId(b.item->tourId);
            return ta != tb ? ta < tb : a.item->itemId < b.item->itemId;
        });
    struct Covering {
        const Line* line;
        QVariantList part;  // invoice, its date, total, paid and last payment
    };

    QHash<QPair<qint64, qint64>, QList<Covering>> lines;  // by tour and unit, in invoice order
    for (const Line& l : in.lines)
        lines[{l.tourId, l.busId}].append({&l, {QVariant(double(l.invoiceId)), midnight(l.invoiceDate), number(l.invoiceTotal),
                                                number(l.paid), midnight(l.paidDate)}});
    for (auto& list : lines)
        std::sort(list.begin(), list.end(), [](const Covering& a, const Covering& b) {
            return a.line->invoiceId != b.line->invoiceId ? a.line->invoiceId < b.line->invoiceId : a.line->start < b.line->start;
        });
    for (auto& list : held)
        for (Held& h : list)
            if (!h.item->tourId.isNull()) {
                const auto found = lines.constFind({DbValue::toId(h.item->tourId), h.item->busId});
                if (found != lines.cend())
                    h.lines = &*found;
            }
    struct Paid {
        const CheckDay* check;
        QVariantList part;  // check, amount and memo
    };
    QHash<QPair<qint64, qint64>, QList<Paid>> checks;  // by unit and day, in check order
    for (const CheckDay& c : in.checks)
        checks[{c.busId, c.day.toJulianDay()}].append({&c, {QVariant(double(c.checkId)), number(c.amount), c.memo}});
    for (auto& list : checks)
        std::sort(list.begin(), list.end(), [](const Paid& a, const Paid& b) { return a.check->checkId < b.check->checkId; });

    const QVariantList noLine{QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    const QVariantList noCheck{QVariant(), QVariant(), QVariant()};
    const QVariantList idle(17);  // everything behind the unit's owner
    QList<QVariantList> out;
    for (const Unit& u : in.units) {
        const auto heldHere = held.constFind(u.id);
        const QList<Held> noneHeld;
        const QList<Held>& unitHeld = heldHere == held.cend() ? noneHeld : *heldHere;
        const QVariantList unitPart{u.name, QVariant(u.id), u.ownerName, number(u.ownerId)};
        for (QDate day = start; day <= end; day = day.addDays(1)) {
            const QVariant dayValue = midnight(day);
            bool any = false;
            for (const Held& h : unitHeld) {
                if (day < h.first || day > h.last)
                    continue;
                any = true;
                const Item& it = *h.item;
                QVarLengthArray<const Covering*, 4> covering;
                if (h.lines)
                    for (const Covering& c : *h.lines)
                        if (day >= c.line->start && day <= c.line->end)
                            covering.append(&c);
                if (covering.isEmpty())
                    covering.append(nullptr);
                QVarLengthArray<const Paid*, 4> paid;
                const auto dayChecks = checks.constFind({u.id, day.toJulianDay()});
                if (!u.ownerId.isNull() && !it.tourId.isNull() && dayChecks != checks.cend())
                    for (const Paid& p : *dayChecks)
                        if (p.check->ownerId == DbValue::toId(u.ownerId) && p.check->tourId == DbValue::toId(it.tourId)
                            && p.check->itemId == it.itemId)
                            paid.append(&p);
                if (paid.isEmpty())
                    paid.append(nullptr);
                for (const Covering* l : covering)
                    for (const Paid* c : paid) {
                        QVariantList row;
                        row.reserve(23);
                        row << QVariant(double(out.size() + 1)) << dayValue;
                        row += unitPart;
                        row += h.part;
                        row += l ? l->part : noLine;
                        row += c ? c->part : noCheck;
                        out.append(std::move(row));
                    }
            }
            if (!any) {
                QVariantList row;
                row.reserve(23);
                row << QVariant(double(out.size() + 1)) << dayValue;
                row += unitPart;
                row += idle;
                out.append(std::move(row));
            }
        }
    }
    return out;
}

} // namespace BusIncomeDays
