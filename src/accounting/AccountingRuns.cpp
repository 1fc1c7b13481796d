/*
 * Picks the work done per row for a tab of the accounting link, and tells from the office's own
 * tables which record identifiers are already stored there.
 */
#include "accounting/AccountingRuns.h"

#include "accounting/InvoiceRuns.h"
#include "accounting/PaymentRuns.h"
#include "accounting/RemovalRuns.h"
#include "core/Database.h"
#include "core/DbValue.h"

namespace Accounting {

RowWork runOf(LinkTab tab)
{
    switch (tab) {
    case LinkTab::NewInvoices: return SendNewInvoice;
    case LinkTab::UpdateInvoices: return UpdateExistingInvoice;
    case LinkTab::DeleteInvoices: return RemoveOldInvoice;
    case LinkTab::NewPayments: return SendPayment;
    case LinkTab::DeletePayments: return RemoveOldPayment;
    case LinkTab::NewChecks: return SendOwnerCheck;
    case LinkTab::DeleteChecks: return RemoveOldCheck;
    }
    // Reached only by a tab value outside the cases above, which gets an empty RowWork.
    return {};
}

QStringList storedAsSent(Database& db, const QStringList& refIds)
{
    QStringList found;
    // Chunks of 300 bound each statement's size: 650 identifiers give queries of 300, 300 and 50,
    // and an empty list runs none.
    for (qsizetype at = 0; at < refIds.size(); at += 300) {
        const QStringList chunk = refIds.mid(at, 300);
        QStringList marks;
        QVariantList args;
        for (const QString& id : chunk) {
            marks << QStringLiteral("?");
            args << id;
        }
        const QString in = marks.join(QLatin1Char(','));
        // arg() puts the same marks in all three places of %1, so the values are bound three
        // times, 900 for a full chunk.
        const QVariantList all = args + args + args;
        for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT QBID FROM OwnerChecks WHERE QBID IN (%1) UNION "
                                                          "SELECT QBID FROM ReceivePayment WHERE QBID IN (%1) UNION "
                                                          "SELECT GJQBID FROM Invoice WHERE GJQBID IN (%1)").arg(in),
                                           all))
            found << DbValue::toText(r.value(0));
    }
    return found;
}

} // namespace Accounting
