#include "billing/InvoiceStanding.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"
#include "payouts/OwnerCheck.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>

namespace OwnerCheck {

namespace {

// The tour item and unit that each line of these invoices bills now, by invoice and line
// position. A tour saved since the list was read may have moved its lines to other item numbers.
QHash<QPair<qint64, int>, QPair<int, qint64>> linesNow(Database& db, const QList<qint64>& invoiceIds)
{
    QHash<QPair<qint64, int>, QPair<int, qint64>> lines;
    InvoiceStanding::inChunks(invoiceIds, [&](const QString& in, const QVariantList& args) {
        for (const QSqlRecord& r : db.rows(
                 QStringLiteral("SELECT ii.InvoiceID, ii.Row, ii.TourItemID, ti.BusID FROM InvoiceItems ii "
                                "LEFT JOIN TourItems ti ON ti.TourID = ii.TourID AND ti.ID = ii.TourItemID "
                                "WHERE ii.InvoiceID IN (%1)")
                     .arg(in),
                 args))
            lines.insert({DbValue::toId(r.value(0)), int(DbValue::toId(r.value(1)))},
                         {int(DbValue::toId(r.value(2))), DbValue::toId(r.value(3))});
    });
    return lines;
}

} // namespace

QList<qint64> unpaidSince(Database& db, const QList<PayDay>& days)
{
    QList<qint64> ids;
    for (const PayDay& d : days)
        ids << d.day.InvoiceID;
    const QHash<qint64, InvoiceStanding> now = InvoiceStanding::hold(db, ids);
    QSet<qint64> refused;
    for (const PayDay& d : days) {
        const auto standing = now.constFind(d.day.InvoiceID);
        if (standing == now.cend()) {
            refused << d.day.InvoiceID;
            continue;
        }
        // Paid as the list shows it: what the payments add up to reads as the invoice's total.
        const bool listedPaid = d.day.AmountPaid && d.day.InvoiceTotal && *d.day.AmountPaid == *d.day.InvoiceTotal;
        const bool paidNow = standing->HasShares
                             && standing->SharesPaid == Numbers::roundHalfAway(standing->InvoiceTotal, 2);
        if (listedPaid && !paidNow)
            refused << d.day.InvoiceID;
    }
    // A day is written with the item and unit its line bills now, or not at all.
    const auto lines = linesNow(db, ids);
    for (const PayDay& d : days) {
        const auto line = lines.constFind({d.day.InvoiceID, d.day.InvoiceRow});
        if (line == lines.cend() || line->first != d.day.TourItemID || line->second != d.day.BusID)
            refused << d.day.InvoiceID;
    }
    QList<qint64> out = refused.values();
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace OwnerCheck
