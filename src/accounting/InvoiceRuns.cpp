#include "accounting/InvoiceRuns.h"

#include "accounting/InvoiceMapping.h"
#include "accounting/LinkStore.h"
#include "accounting/LinkValues.h"
#include "core/Database.h"
#include "shell/MainMod.h"

namespace Accounting {

namespace {

InvoiceControl& controlFor(LinkControls& c, RecordKind kind)
{
    return kind == RecordKind::CreditMemo ? c.CreditMemo1 : c.Invoice1;
}

void storeOrUndo(const QString& what, const std::function<void(Database&)>& store, const std::function<void()>& undo)
{
    Accounting::storeOrUndo(MainMod::db(), what, store, undo);
}

QString invoiceName(RecordKind kind, qint64 id)
{
    return (kind == RecordKind::CreditMemo ? QStringLiteral("credit memo of invoice %1") : QStringLiteral("invoice %1")).arg(id);
}

QString entryName(qint64 id) { return QStringLiteral("journal entry of invoice %1").arg(id); }

// Adds a record that was taken out of the book back again, under the record's sending mark like
// any add: the mark stays until the record's new identifier is stored, so a run that stops in
// between finds the record by its key instead of adding it once more. A refusal of the book
// takes the mark away; a lost bridge keeps it.
template <typename Control>
void addBack(Database& db, Control& control, RecordKind kind, qint64 recordId)
{
    if (!isMarkedSending(db, kind, recordId))
        markSending(db, kind, recordId);
    addMarked(db, control, kind, recordId);
}

void storeInvoice(Database& db, const InvoiceHead& head, const QString& oldQbid, const QString& qbid,
                  RecordKind kind, const QString& gjqbid, bool journalPending)
{
    if (journalPending)
        storeInvoiceQBIDPending(db, head.id, qbid, gjqbid);
    else
        UpdateInvoiceQBID(db, head.id, qbid, gjqbid);
    if (!oldQbid.isEmpty() && oldQbid != qbid)
        forgetSentKind(db, oldQbid);
    noteSentKind(db, qbid, kind);
    clearSending(db, kind, head.id);
}

// Sends the invoice's owner-share journal entry in place of the one it had (if any) and stores
// its identifier, clearing the changed mark. A missing old entry counts as already deleted. When
// a run stopped after the book took an entry and before its identifier was stored, the entries
// the book holds under the invoice's key are replaced too, so the book keeps one entry. When the
// new entry cannot be added, the old one is put back and its new identifier stored.
void replaceJournalEntry(RunRow& row, const InvoiceHead& head, const QString& qbid, const QList<OwnerShare>& shares)
{
    Database& db = MainMod::db();
    JournalEntryControl& je = row.controls().JournalEntry1;
    const JournalEntryRecord fresh = buildJournalEntry(head, shares);
    const bool marked = isMarkedSending(db, RecordKind::JournalEntry, head.id);
    QStringList replaced;
    if (isBookId(head.gjqbid))
        replaced << head.gjqbid;
    if (marked)
        for (const QString& id : je.FindByKey(fresh.RefNumber))
            if (!replaced.contains(id))
                replaced << id;
    std::optional<JournalEntryRecord> old;
    for (const QString& id : replaced) {
        je.Reset();
        try {
            je.Get(id);
            if (id == head.gjqbid)
                old = static_cast<const JournalEntryRecord&>(je);
            je.Delete();
        } catch (const LinkError& e) {
            if (e.number() != ErrNotFound)
                throw;
        }
    }
    if (!marked)
        markSending(db, RecordKind::JournalEntry, head.id);
    je.Reset();
    static_cast<JournalEntryRecord&>(je) = fresh;
    try {
        je.Add();
    } catch (const LinkError& e) {
        if (!old) {
            if (e.number() != ErrBookUnavailable)
                clearSendingQuietly(db, RecordKind::JournalEntry, head.id);
            throw;
        }
        // The old entry goes back under the mark the new one was sent under.
        je.Reset();
        static_cast<JournalEntryRecord&>(je) = *old;
        // When even this fails, the stored identifier names a deleted entry, found missing next time.
        addBack(db, je, RecordKind::JournalEntry, head.id);
        const QString back = je.RefId();
        row.noteJournalRefId(back);
        storeOrUndo(
            entryName(head.id),
            [&](Database& d) {
                storeInvoiceQBIDPending(d, head.id, qbid, back);
                clearSending(d, RecordKind::JournalEntry, head.id);
            },
            {});
        throw;
    }
    const QString gjqbid = je.RefId();
    row.noteJournalRefId(gjqbid);
    storeOrUndo(
        entryName(head.id),
        [&](Database& d) {
            UpdateInvoiceQBID(d, head.id, qbid, gjqbid);
            clearSending(d, RecordKind::JournalEntry, head.id);
        },
        [&] { je.Delete(); });
}

// Adds the built record and stores its identifier at once.
QString addInvoice(RunRow& row, const InvoiceHead& head, const BuiltInvoice& built, bool journalPending)
{
    InvoiceControl& control = controlFor(row.controls(), built.kind);
    control.Reset();
    static_cast<InvoiceRecord&>(control) = built.record;
    addOnce(MainMod::db(), control, head.id, built.record.RefNumber);
    const QString qbid = control.RefId();
    row.noteRefId(qbid);
    storeOrUndo(invoiceName(built.kind, head.id),
                [&](Database& db) { storeInvoice(db, head, head.qbid, qbid, built.kind, head.gjqbid, journalPending); },
                [&] {
                    row.noteRefId(head.qbid);
                    control.Delete();
                });
    return qbid;
}

// Clears both identifiers of an invoice the book no longer holds, so it goes out as new again.
RowOutcome notFound(RunRow& row, const InvoiceHead& head)
{
    Database& db = MainMod::db();
    Transaction tx(db);
    UpdateInvoiceQBID(db, head.id, QString(), QString());
    if (!head.qbid.isEmpty())
        forgetSentKind(db, head.qbid);
    tx.commit();
    (void)row;   // the row keeps showing the former identifiers until its list is filled again
    return RowOutcome::withResult(ResultNotFound, RowOutcome::Next::Stop);
}

RowOutcome updateInvoice(RunRow& row, const InvoiceHead& head)
{
    Database& db = MainMod::db();
    if (!isBookId(head.qbid))
        return notFound(row, head);
    const QList<InvoiceLineRow> lines = readInvoiceLines(db, head.id);
    if (lines.isEmpty())
        return RowOutcome::withResult(ResultInvoiceFault, RowOutcome::Next::Go);
    // Everything is built before the book is asked for anything.
    const BuiltInvoice built = buildInvoice(head, lines);
    const RecordKind was = sentKind(db, head.qbid);
    const bool pending = !built.shares.isEmpty();
    // The not-found rule holds for the lookup of the invoice or credit memo itself.
    auto lookUp = [&](InvoiceControl& control) {
        control.Reset();
        try {
            control.Get(head.qbid);
        } catch (const LinkError& e) {
            if (e.number() == ErrNotFound)
                return false;
            throw;
        }
        return true;
    };
    QString qbid;
    if (was == RecordKind::Invoice && built.kind == RecordKind::Invoice) {
        InvoiceControl& inv = row.controls().Invoice1;
        if (!lookUp(inv))
            return notFound(row, head);
        applyUpdate(inv, head, lines);
        inv.Update();
        qbid = inv.RefId();
        row.noteRefId(qbid);
        storeOrUndo(invoiceName(RecordKind::Invoice, head.id),
                    [&](Database& d) { storeInvoice(d, head, head.qbid, qbid, RecordKind::Invoice, head.gjqbid, pending); }, {});
    } else {
        // A credit memo, or an invoice whose total crossed zero: the record of the kind it went
        // as is replaced by a new one of the kind it is now, built whole beforehand; when the new
        // one cannot be added, the old one is put back.
        InvoiceControl& old = controlFor(row.controls(), was);
        if (!lookUp(old))
            return notFound(row, head);
        const InvoiceRecord kept = old;
        old.Delete();
        try {
            qbid = addInvoice(row, head, built, pending);
        } catch (const LinkError&) {
            old.Reset();
            static_cast<InvoiceRecord&>(old) = kept;
            addBack(db, old, was, head.id);
            const QString back = old.RefId();
            row.noteRefId(back);
            storeOrUndo(invoiceName(was, head.id),
                        [&](Database& d) { storeInvoice(d, head, head.qbid, back, was, head.gjqbid, true); }, {});
            throw;
        }
    }
    if (pending)
        replaceJournalEntry(row, head, qbid, built.shares);
    return RowOutcome::successful();
}

} // namespace

RowOutcome SendNewInvoice(RunRow& row)
{
    Database& db = MainMod::db();
    const std::optional<InvoiceHead> head = readInvoiceHead(db, row.keys().id);
    if (!head)
        return RowOutcome::withResult(ResultInvoiceFault, RowOutcome::Next::Go);
    if (!head->qbid.isEmpty()) {
        // Already in the book (an earlier run stored its identifier and then failed, or another
        // user sent it): it is brought up to date, never added a second time.
        if (!isBookId(head->qbid))
            return RowOutcome::withResult(ResultRemoved, RowOutcome::Next::Go);
        row.noteRefId(head->qbid);
        return updateInvoice(row, *head);
    }
    const QList<InvoiceLineRow> lines = readInvoiceLines(db, head->id);
    if (lines.isEmpty())
        return RowOutcome::withResult(ResultInvoiceFault, RowOutcome::Next::Go);
    const BuiltInvoice built = buildInvoice(*head, lines);
    const bool pending = !built.shares.isEmpty();
    const QString qbid = addInvoice(row, *head, built, pending);
    if (pending)
        replaceJournalEntry(row, *head, qbid, built.shares);
    return RowOutcome::successful();
}

RowOutcome UpdateExistingInvoice(RunRow& row)
{
    const std::optional<InvoiceHead> head = readInvoiceHead(MainMod::db(), row.keys().id);
    if (!head)
        return RowOutcome::withResult(ResultInvoiceFault, RowOutcome::Next::Go);
    return updateInvoice(row, *head);
}

} // namespace Accounting
