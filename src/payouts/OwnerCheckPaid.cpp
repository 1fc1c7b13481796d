#include "billing/InvoiceStanding.h"
#include "core/Database.h"
#include "core/Numbers.h"
#include "payouts/OwnerCheck.h"

#include <QSet>
#include <algorithm>

namespace OwnerCheck {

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
    QList<qint64> out = refused.values();
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace OwnerCheck
