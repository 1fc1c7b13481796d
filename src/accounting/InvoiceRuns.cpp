#include "accounting/InvoiceRuns.h"

#include "accounting/InvoiceMapping.h"
#include "accounting/LinkStore.h"
#include "accounting/LinkValues.h"
#include "core/Database.h"
#include "core/DbValue.h"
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

bool invoiceExists(Database& db, qint64 id)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice WHERE ID = ?"), {id}).toInt() > 0;
}

// After the row took the book's answer: its changed mark is cleared where it still holds the
// header and lines that were sent, and set where they changed meanwhile. It stays set while the
// journal entry is still to be sent. (The store's first statement holds the row: a change saved
// on another connection meanwhile was saved before it, and is read here, or waits for it and
// sets the mark again after it.)
RowAtStore markChanged(Database& db, const InvoiceRead& sent, bool journalPending)
{
    const bool same = sendsAsRead(db, sent);
    db.execute(QStringLiteral("UPDATE Invoice SET NeedsUpdated = ? WHERE ID = ?"),
               {same && !journalPending ? DbValue::null() : QVariant(QStringLiteral("YES")), sent.head.id});
    return same ? RowAtStore::AsSent : RowAtStore::Changed;
}

// Stores the identifier of the invoice's record in the book (and the journal entry's it keeps)
// against the invoice's row as it stands now (RowAtStore, LinkStore.h): the row takes it only
// while it holds the identifier the run read (or this one already); a deleted invoice's record is
// queued for "Delete Old Invoices".
RowAtStore storeInvoice(Database& db, const InvoiceRead& sent, const QString& qbid, RecordKind kind,
                        const QString& gjqbid, bool journalPending)
{
    const InvoiceHead& head = sent.head;
    const bool held = db.execute(QStringLiteral("UPDATE Invoice SET QBID = ?, GJQBID = ? WHERE ID = ? "
                                                "AND (COALESCE(QBID, '') = ? OR QBID = ?)"),
                                 {DbValue::textValue(qbid), DbValue::textValue(gjqbid), head.id,
                                  DbValue::textValue(head.qbid), DbValue::textValue(qbid)})
                      > 0;
    if (!held && invoiceExists(db, head.id))
        storeElsewhereRefused();
    if (!head.qbid.isEmpty() && head.qbid != qbid)
        forgetSentKind(db, head.qbid);
    noteSentKind(db, qbid, kind);
    // The invoice has one record in the book now, whichever kind earlier runs marked.
    clearSending(db, RecordKind::Invoice, head.id);
    clearSending(db, RecordKind::CreditMemo, head.id);
    if (!held) {
        queueInvoiceRemoval(db, head.id, qbid, head.gjqbid);
        return RowAtStore::Deleted;
    }
    return markChanged(db, sent, journalPending);
}

// The same for the journal entry's identifier, beside the invoice's record this run stored; a
// deleted invoice's queue row takes it.
RowAtStore storeJournal(Database& db, const InvoiceRead& sent, const QString& qbid, const QString& gjqbid,
                        bool stillPending)
{
    const qint64 id = sent.head.id;
    const bool held = db.execute(QStringLiteral("UPDATE Invoice SET GJQBID = ? WHERE ID = ? AND QBID = ?"),
                                 {DbValue::textValue(gjqbid), id, DbValue::textValue(qbid)})
                      > 0;
    if (!held && invoiceExists(db, id))
        storeElsewhereRefused();
    clearSending(db, RecordKind::JournalEntry, id);
    if (!held) {
        queueInvoiceRemoval(db, id, qbid, gjqbid);
        return RowAtStore::Deleted;
    }
    return markChanged(db, sent, stillPending);
}

// What the row shows of the store: a deleted invoice says where its record waits; a changed one
// says that it is listed for its update.
RowOutcome outcomeOf(RunRow& row, RowAtStore found)
{
    switch (found) {
    case RowAtStore::Deleted:
        return RowOutcome::withResult(deletedWhileSent(QStringLiteral("Delete Old Invoices")), RowOutcome::Next::Go);
    case RowAtStore::Changed:
        row.addNote(changedWhileSent());
        break;
    case RowAtStore::AsSent:
        break;
    }
    return RowOutcome::successful();
}

// Sends the invoice's owner-share journal entry in place of the one it had (if any) and stores
// its identifier, clearing the changed mark. A missing old entry counts as already deleted. When
// a run stopped after the book took an entry and before its identifier was stored, the entries
// the book holds under the invoice's key are replaced too, so the book keeps one entry. When the
// new entry cannot be added, the old one is put back and its new identifier stored.
RowAtStore replaceJournalEntry(RunRow& row, const InvoiceRead& sent, const QString& qbid, const QList<OwnerShare>& shares)
{
    Database& db = MainMod::db();
    const InvoiceHead& head = sent.head;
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
        storeOrUndo(entryName(head.id), [&](Database& d) { storeJournal(d, sent, qbid, back, true); }, {});
        throw;
    }
    const QString gjqbid = je.RefId();
    row.noteJournalRefId(gjqbid);
    RowAtStore found = RowAtStore::AsSent;
    storeOrUndo(entryName(head.id), [&](Database& d) { found = storeJournal(d, sent, qbid, gjqbid, false); },
                [&] { je.Delete(); });
    return found;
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

// Adds the built record and stores its identifier at once; what the store found of the row.
std::pair<QString, RowAtStore> addInvoice(RunRow& row, const InvoiceRead& sent, const BuiltInvoice& built,
                                          bool journalPending)
{
    const InvoiceHead& head = sent.head;
    InvoiceControl& control = controlFor(row.controls(), built.kind);
    control.Reset();
    static_cast<InvoiceRecord&>(control) = built.record;
    addInvoiceOnce(row, control, head.id, built.record);
    const QString qbid = control.RefId();
    row.noteRefId(qbid);
    RowAtStore found = RowAtStore::AsSent;
    storeOrUndo(invoiceName(built.kind, head.id),
                [&](Database& db) { found = storeInvoice(db, sent, qbid, built.kind, head.gjqbid, journalPending); },
                [&] {
                    row.noteRefId(head.qbid);
                    control.Delete();
                });
    return {qbid, found};
}

// Clears the identifier of an invoice the book no longer holds, so it goes out as new again. Its
// journal entry's identifier is kept: the entry was not found missing, and sending the invoice
// again replaces the entry it names instead of adding a second one beside it. A row that holds
// another identifier by now (sent again meanwhile) keeps it.
RowOutcome notFound(RunRow& row, const InvoiceHead& head)
{
    Database& db = MainMod::db();
    Transaction tx(db);
    db.execute(QStringLiteral("UPDATE Invoice SET QBID = '', NeedsUpdated = NULL, GJQBID = ? WHERE ID = ? "
                              "AND COALESCE(QBID, '') = ?"),
               {DbValue::textValue(head.gjqbid), head.id, DbValue::textValue(head.qbid)});
    if (!head.qbid.isEmpty())
        forgetSentKind(db, head.qbid);
    tx.commit();
    (void)row;   // the row keeps showing the former identifiers until its list is filled again
    return RowOutcome::withResult(ResultNotFound, RowOutcome::Next::Stop);
}

RowOutcome updateInvoice(RunRow& row, const InvoiceRead& sent)
{
    Database& db = MainMod::db();
    const InvoiceHead& head = sent.head;
    const QList<InvoiceLineRow>& lines = sent.lines;
    if (!isBookId(head.qbid))
        return notFound(row, head);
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
    RowAtStore found = RowAtStore::AsSent;
    if (was == RecordKind::Invoice && built.kind == RecordKind::Invoice && !stopped) {
        InvoiceControl& inv = row.controls().Invoice1;
        if (!lookUp(inv))
            return notFound(row, head);
        applyUpdate(inv, head, lines);
        inv.Update();
        qbid = inv.RefId();
        row.noteRefId(qbid);
        storeOrUndo(invoiceName(RecordKind::Invoice, head.id),
                    [&](Database& d) { found = storeInvoice(d, sent, qbid, RecordKind::Invoice, head.gjqbid, pending); }, {});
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
                        [&](Database& d) { storeInvoice(d, sent, back, was, head.gjqbid, true); }, {});
            throw;
        }
        qbid = fresh.RefId();
        row.noteRefId(qbid);
        storeOrUndo(invoiceName(built.kind, head.id),
                    [&](Database& d) { found = storeInvoice(d, sent, qbid, built.kind, head.gjqbid, pending); }, {});
    }
    if (pending && found != RowAtStore::Deleted)
        found = replaceJournalEntry(row, sent, qbid, built.shares);
    return outcomeOf(row, found);
}

} // namespace

RowOutcome SendNewInvoice(RunRow& row)
{
    const std::optional<InvoiceRead> read = readInvoice(MainMod::db(), row.keys().id);
    if (!read)
        return RowOutcome::withResult(ResultInvoiceFault, RowOutcome::Next::Go);
    const InvoiceHead& head = read->head;
    if (!head.qbid.isEmpty()) {
        // Already in the book (an earlier run stored its identifier and then failed, or another
        // user sent it): it is brought up to date, never added a second time.
        if (!isBookId(head.qbid))
            return RowOutcome::withResult(ResultRemoved, RowOutcome::Next::Go);
        row.noteRefId(head.qbid);
        return updateInvoice(row, *read);
    }
    if (read->lines.isEmpty())
        return RowOutcome::withResult(ResultInvoiceFault, RowOutcome::Next::Go);
    const BuiltInvoice built = buildInvoice(head, read->lines);
    const bool pending = !built.shares.isEmpty();
    auto [qbid, found] = addInvoice(row, *read, built, pending);
    if (pending && found != RowAtStore::Deleted)
        found = replaceJournalEntry(row, *read, qbid, built.shares);
    return outcomeOf(row, found);
}

RowOutcome UpdateExistingInvoice(RunRow& row)
{
    const std::optional<InvoiceRead> read = readInvoice(MainMod::db(), row.keys().id);
    if (!read)
        return RowOutcome::withResult(ResultInvoiceFault, RowOutcome::Next::Go);
    return updateInvoice(row, *read);
}

} // namespace Accounting
