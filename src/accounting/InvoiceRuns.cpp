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
    // The invoice has one record in the book now, whichever kind earlier runs marked.
    clearSending(db, RecordKind::Invoice, head.id);
    clearSending(db, RecordKind::CreditMemo, head.id);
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
        // A lost bridge: the book may have taken the new entry, so nothing is put back beside it;
        // the mark stays, and the next run finds by the key what is there.
        if (e.number() == ErrBookUnavailable)
            throw;
        if (!old) {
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

// Whether the book's record of this identifier is the office's record whole: posted for its
// lines' total, with the customer, purchase order number and lines that would be sent. The
// control is left holding the book's record.
bool isWhole(InvoiceControl& control, const QString& refId, const InvoiceRecord& wanted)
{
    control.Reset();
    control.Get(refId);
    const InvoiceStanding standing = control.Standing();
    const qint64 sign = control.kind() == RecordKind::CreditMemo ? -1 : 1;
    if (!standing.Posted || standing.PostedAmount != sign * standing.Total)
        return false;
    const InvoiceRecord& got = control;
    if (got.CustomerName != wanted.CustomerName || got.PONumber != wanted.PONumber
        || got.Items.size() != wanted.Items.size())
        return false;
    auto number = [](const QString& text, double otherwise) { return text.isEmpty() ? otherwise : text.toDouble(); };
    for (int j = 0; j < wanted.Items.size(); ++j) {
        const InvoiceLine& g = got.Items[j];
        const InvoiceLine& w = wanted.Items[j];
        // The book names an account by its whole path ("Income:Bus").
        const bool sameAccount = g.ItemName == w.ItemName || g.ItemName.endsWith(QLatin1Char(':') + w.ItemName);
        if (!sameAccount || g.ItemDescription != w.ItemDescription || g.ItemClassName != w.ItemClassName
            || g.ItemTaxCodeName.isEmpty() != w.ItemTaxCodeName.isEmpty()
            || number(g.Quantity, 1) != number(w.Quantity, 1)
            || number(g.Rate, g.ItemRate / 100.0) != number(w.Rate, w.ItemRate / 100.0))
            return false;
    }
    return true;
}

// Adds the built record to the book once. When the record is marked as being sent, a run
// stopped between the book's add and storing the identifier: the records under the invoice's
// key are looked at, the first whole one is taken instead of adding another, and the rest (what
// a run stopped in the middle of an add left half made) are taken out; with none whole, the
// record is added again. What was taken out, and whether it went again, is said in a line of
// the row's "Result".
void addInvoiceOnce(RunRow& row, InvoiceControl& control, qint64 invoiceId, const InvoiceRecord& record)
{
    Database& db = MainMod::db();
    const RecordKind kind = control.kind();
    QString unfinished;   // the record taken out, to be sent again
    if (isMarkedSending(db, kind, invoiceId)) {
        QString whole;
        int takenOut = 0;
        for (const QString& id : control.FindByKey(record.RefNumber)) {
            if (whole.isEmpty() && isWhole(control, id, record)) {
                whole = id;
                continue;
            }
            removeFromBook(control, id);
            ++takenOut;
        }
        const QString what = kind == RecordKind::CreditMemo ? QStringLiteral("the credit memo of invoice ") + record.RefNumber
                                                            : QStringLiteral("invoice ") + record.RefNumber;
        control.Reset();
        if (!whole.isEmpty()) {
            if (takenOut > 0)
                row.addNote(QStringLiteral("The accounting book held %1 more than once (a run had stopped): Quillory "
                                           "kept the finished one and took out the others.").arg(what));
            control.Get(whole);
            return;
        }
        if (takenOut > 0)
            unfinished = what;
        static_cast<InvoiceRecord&>(control) = record;
    } else {
        markSending(db, kind, invoiceId);
    }
    try {
        addMarked(db, control, kind, invoiceId);
    } catch (...) {
        if (!unfinished.isEmpty())
            row.addNote(QStringLiteral("The accounting book held %1 unfinished (a run had stopped): Quillory took it out.")
                            .arg(unfinished));
        throw;
    }
    if (!unfinished.isEmpty())
        row.addNote(QStringLiteral("The accounting book held %1 unfinished (a run had stopped): Quillory took it out and "
                                   "sent it again.").arg(unfinished));
}

// Adds the built record and stores its identifier at once.
QString addInvoice(RunRow& row, const InvoiceHead& head, const BuiltInvoice& built, bool journalPending)
{
    InvoiceControl& control = controlFor(row.controls(), built.kind);
    control.Reset();
    static_cast<InvoiceRecord&>(control) = built.record;
    addInvoiceOnce(row, control, head.id, built.record);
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

// Clears the identifier of an invoice the book no longer holds, so it goes out as new again. Its
// journal entry's identifier is kept: the entry was not found missing, and sending the invoice
// again replaces the entry it names instead of adding a second one beside it.
RowOutcome notFound(RunRow& row, const InvoiceHead& head)
{
    Database& db = MainMod::db();
    Transaction tx(db);
    UpdateInvoiceQBID(db, head.id, QString(), head.gjqbid);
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
    // Marks left by a run that stopped while it replaced the invoice's record: the record it took
    // out is missing from the book by the run's own doing, and what it put in is under the key.
    const bool stopped = isInvoiceMarkedSending(db, head.id);
    QString qbid;
    if (was == RecordKind::Invoice && built.kind == RecordKind::Invoice && !stopped) {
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
        // as is replaced by a new one of the kind it is now, built whole beforehand.
        InvoiceControl& old = controlFor(row.controls(), was);
        const bool present = lookUp(old);
        if (!present && !stopped)
            return notFound(row, head);
        std::optional<InvoiceRecord> kept;
        if (present)
            kept = static_cast<const InvoiceRecord&>(old);
        // Marked before anything is taken out, and kept until the new identifier is stored: a run
        // that stops in between leaves the mark, and the next one takes out by the invoice's key
        // whatever this one put in, before it adds the record once.
        const bool markedHere = !isMarkedSending(db, built.kind, head.id);
        if (markedHere)
            markSending(db, built.kind, head.id);
        if (present) {
            try {
                old.Delete();
            } catch (const LinkError& e) {
                // Refused: nothing was taken out, and the mark set for it goes again. A lost
                // bridge keeps it: the book may have taken the record out before the answer was lost.
                if (markedHere && e.number() != ErrBookUnavailable)
                    clearSendingQuietly(db, built.kind, head.id);
                throw;
            }
        }
        if (stopped)
            takeOutInvoicesByKey(row.controls(), head.id);
        InvoiceControl& fresh = controlFor(row.controls(), built.kind);
        fresh.Reset();
        static_cast<InvoiceRecord&>(fresh) = built.record;
        try {
            fresh.Add();
        } catch (const LinkError& e) {
            // Nothing is put back when an earlier run took the old record out, nor when the
            // bridge was lost (the book may have taken the new record): the mark stays, and the
            // next run finds by the key what is there.
            if (!kept || e.number() == ErrBookUnavailable)
                throw;
            // The old record goes back, under the mark of its kind, and its new identifier is
            // stored; when that fails too, the marks stay for the next run.
            old.Reset();
            static_cast<InvoiceRecord&>(old) = *kept;
            if (!isMarkedSending(db, was, head.id))
                markSending(db, was, head.id);
            old.Add();
            const QString back = old.RefId();
            row.noteRefId(back);
            storeOrUndo(invoiceName(was, head.id),
                        [&](Database& d) { storeInvoice(d, head, head.qbid, back, was, head.gjqbid, true); }, {});
            throw;
        }
        qbid = fresh.RefId();
        row.noteRefId(qbid);
        storeOrUndo(invoiceName(built.kind, head.id),
                    [&](Database& d) { storeInvoice(d, head, head.qbid, qbid, built.kind, head.gjqbid, pending); }, {});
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
