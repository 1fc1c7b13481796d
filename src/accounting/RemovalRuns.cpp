#include "accounting/RemovalRuns.h"

#include "accounting/LinkStore.h"
#include "accounting/LinkValues.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "shell/MainMod.h"

namespace Accounting {

RowOutcome RemoveOldInvoice(RunRow& row)
{
    Database& db = MainMod::db();
    const RowKeys& k = row.keys();
    const auto queued = db.row(QStringLiteral("SELECT GJQBID FROM QBInvoicesToBeDeleted WHERE InvoiceID = ? AND QBID = ?"),
                               {k.id, k.qbid});
    if (!queued)   // worked off already
        return RowOutcome::successful();
    const QString gjqbid = DbValue::toText(queued->value("GJQBID"));
    LinkControls& c = row.controls();
    removeFromBook(sentKind(db, k.qbid) == RecordKind::CreditMemo ? c.CreditMemo1 : c.Invoice1, k.qbid);
    removeFromBook(c.JournalEntry1, gjqbid);
    // A run that stopped while it sent or replaced the invoice's records may have left some in the
    // book without their identifiers: its marks say so, and the invoice's keys find them.
    const bool gone = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE ID = ?"), {k.id}).toInt() == 0;
    if (gone && isInvoiceMarkedSending(db, k.id))
        takeOutInvoicesByKey(c, k.id);
    if (gone && isMarkedSending(db, RecordKind::JournalEntry, k.id))
        takeOutJournalEntriesByKey(c, k.id);
    Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM QBInvoicesToBeDeleted WHERE InvoiceID = ? AND QBID = ?"), {k.id, k.qbid});
    if (gone)
        for (RecordKind kind : {RecordKind::Invoice, RecordKind::CreditMemo, RecordKind::JournalEntry})
            clearSending(db, kind, k.id);
    // The identifier may still be an invoice's of the office (the queue keeps what was deleted
    // here); its kind goes only with the last mention.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE QBID = ?"), {k.qbid}).toInt() == 0)
        forgetSentKind(db, k.qbid);
    tx.commit();
    return RowOutcome::successful();
}

RowOutcome RemoveOldPayment(RunRow& row)
{
    Database& db = MainMod::db();
    const RowKeys& k = row.keys();
    const QVariant queued = db.scalar(QStringLiteral("SELECT COUNT(*) FROM QBPaymentsToBeDeleted WHERE PaymentID = ? AND QBID = ?"),
                                      {k.id, k.qbid});
    if (queued.toInt() == 0)
        return RowOutcome::successful();
    removeFromBook(row.controls().ReceivePayment1, k.qbid);
    Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM QBPaymentsToBeDeleted WHERE PaymentID = ? AND QBID = ?"), {k.id, k.qbid});
    tx.commit();
    return RowOutcome::successful();
}

RowOutcome RemoveOldCheck(RunRow& row)
{
    Database& db = MainMod::db();
    const qint64 id = row.keys().id;
    const auto check = db.row(QStringLiteral("SELECT QBID, ToDelete FROM OwnerChecks WHERE ID = ?"), {id});
    if (!check)   // removed already
        return RowOutcome::successful();
    if (!DbValue::toFlag(check->value("ToDelete")))
        throw LinkError(ErrInvalidValue, QStringLiteral("The check is no longer marked for deletion."));
    const QString qbid = DbValue::toText(check->value("QBID"));
    removeFromBook(row.controls().Check1, qbid);
    Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM OwnerCheckDetail WHERE CheckID = ?"), {id});
    db.execute(QStringLiteral("DELETE FROM OwnerChecks WHERE ID = ?"), {id});
    tx.commit();
    // A check that was never in the book is removed without a word in "Result".
    return qbid.isEmpty() ? RowOutcome::unchanged() : RowOutcome::successful();
}

} // namespace Accounting
