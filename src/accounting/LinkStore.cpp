/*
 * Keeps in the office's database how far each record has come on its way to the accounting book,
 * and takes records out of the book again when that has to be reversed. A send marks the record in
 * QBSending, asks the book to add it, and then stores the identifier inside storeOrUndo. A mark
 * still there on a later run is the sign to search the book by key first. markSending,
 * clearSendingQuietly and storeOrUndo open their own transaction; the other writers leave that to
 * their caller.
 */
#include "accounting/LinkStore.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/DbValue.h"

namespace Accounting {

namespace {
// These texts are stored in QBInvoiceKind and compared by sentKind, so with a changed credit memo
// text the rows already stored would read as invoices.
const QString KindInvoice = QStringLiteral("Invoice");
const QString KindCreditMemo = QStringLiteral("Credit Memo");
} // namespace

// Writes both identifiers at once, so an empty gjqbid replaces the one stored before. Unlike the
// payment and check versions, it leaves a sending mark in place.
void UpdateInvoiceQBID(Database& db, qint64 invoiceId, const QString& qbid, const QString& gjqbid)
{
    db.execute(QStringLiteral("UPDATE Invoice SET QBID = ?, NeedsUpdated = NULL, GJQBID = ? WHERE ID = ?"),
               {DbValue::textValue(qbid), DbValue::textValue(gjqbid), invoiceId});
}

void UpdatePaymentQBID(Database& db, qint64 paymentId, const QString& qbid)
{
    // The identifier and the mark change in two statements, so both belong in one transaction, as
    // in a store step of storeOrUndo. Otherwise a stop in between leaves a stored identifier with
    // its mark still set.
    db.execute(QStringLiteral("UPDATE ReceivePayment SET QBID = ? WHERE ID = ?"), {DbValue::textValue(qbid), paymentId});
    clearSending(db, RecordKind::Payment, paymentId);
}

void UpdateOwnerCheckQBID(Database& db, qint64 checkId, const QString& qbid)
{
    db.execute(QStringLiteral("UPDATE OwnerChecks SET QBID = ? WHERE ID = ?"), {DbValue::textValue(qbid), checkId});
    clearSending(db, RecordKind::Check, checkId);
}

QString deletedWhileSent(const QString& removalList)
{
    return QStringLiteral("Deleted in Quillory while it was being sent: its record in the accounting book is listed on \"%1\".")
        .arg(removalList);
}

QString changedWhileSent()
{
    return QStringLiteral("Changed in Quillory while it was being sent: it stays listed on \"Update Invoices\".");
}

void queueInvoiceRemoval(Database& db, qint64 invoiceId, const QString& qbid, const QString& gjqbid)
{
    // A queue row is matched by invoice and identifier together, so an invoice sent twice under
    // different identifiers gets a row for each. On a repeat, an empty gjqbid leaves the journal
    // identifier already queued as it is.
    const bool queued =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM QBInvoicesToBeDeleted WHERE InvoiceID = ? AND QBID = ?"), {invoiceId, qbid})
            .toInt()
        > 0;
    if (!queued)
        db.insertRow(QStringLiteral("QBInvoicesToBeDeleted"),
                     {QStringLiteral("InvoiceID"), QStringLiteral("QBID"), QStringLiteral("GJQBID")},
                     {invoiceId, qbid, DbValue::textValue(gjqbid)});
    else if (!gjqbid.isEmpty())
        db.execute(QStringLiteral("UPDATE QBInvoicesToBeDeleted SET GJQBID = ? WHERE InvoiceID = ? AND QBID = ?"),
                   {gjqbid, invoiceId, qbid});
}

void queuePaymentRemoval(Database& db, qint64 paymentId, const QString& qbid)
{
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM QBPaymentsToBeDeleted WHERE PaymentID = ? AND QBID = ?"), {paymentId, qbid})
            .toInt()
        == 0)
        db.insertRow(QStringLiteral("QBPaymentsToBeDeleted"), {QStringLiteral("PaymentID"), QStringLiteral("QBID")},
                     {paymentId, qbid});
}

void storeElsewhereRefused()
{
    // Thrown inside a store step, this leaves before the commit, and storeOrUndo puts the text in
    // brackets as the reason in its own message.
    throw DbError(QStringLiteral("another machine stored an identifier of its own for it meanwhile"));
}

bool isInvoiceMarkedSending(Database& db, qint64 invoiceId)
{
    // Both kinds are asked for because the mark carries the kind the invoice was being sent as,
    // which can be either.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM QBSending WHERE Kind IN (?, ?) AND RecordID = ?"),
                     {kindName(RecordKind::Invoice), kindName(RecordKind::CreditMemo), invoiceId})
               .toInt()
           > 0;
}

void takeOutInvoicesByKey(LinkControls& controls, qint64 invoiceId)
{
    // An error other than "not found" leaves the loop at once, and the records not yet reached
    // stay in the book.
    for (InvoiceControl* control : {&controls.Invoice1, &controls.CreditMemo1})
        for (const QString& id : control->FindByKey(QString::number(invoiceId)))
            removeFromBook(*control, id);
}

void takeOutJournalEntriesByKey(LinkControls& controls, qint64 invoiceId)
{
    for (const QString& id : controls.JournalEntry1.FindByKey(journalKey(invoiceId)))
        removeFromBook(controls.JournalEntry1, id);
}

bool isMarkedSending(Database& db, RecordKind kind, qint64 recordId)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM QBSending WHERE Kind = ? AND RecordID = ?"),
                     {kindName(kind), recordId})
               .toInt()
           > 0;
}

void markSending(Database& db, RecordKind kind, qint64 recordId)
{
    // Committed before returning, so that the mark outlives a program that ends during the Add
    // that follows.
    Transaction tx(db);
    db.insertRow(QStringLiteral("QBSending"), {QStringLiteral("Kind"), QStringLiteral("RecordID")}, {kindName(kind), recordId});
    tx.commit();
}

void clearSending(Database& db, RecordKind kind, qint64 recordId)
{
    db.execute(QStringLiteral("DELETE FROM QBSending WHERE Kind = ? AND RecordID = ?"), {kindName(kind), recordId});
}

void clearSendingQuietly(Database& db, RecordKind kind, qint64 recordId)
{
    // addMarked calls this while handling a LinkError; an exception let out here would take the
    // place of the book's refusal.
    try {
        Transaction tx(db);
        clearSending(db, kind, recordId);
        tx.commit();
    } catch (...) {
    }
}

void storeOrUndo(Database& db, const QString& what, const std::function<void(Database&)>& store,
                 const std::function<void()>& undo)
{
    try {
        Transaction tx(db);
        store(db);
        // The commit stands inside the try so that its failure, too, reaches the handlers below.
        // By then tx has been destroyed, so undo runs after the transaction is over.
        tx.commit();
    } catch (const DbError& e) {
        // The book's record is taken out only when the identifier surely was not stored: a
        // COMMIT whose answer was lost is looked up first. Stored, the store is done; not known
        // yet, the record stays in the book under its sending mark, and the next run finds it
        // there by its key when the identifier was not stored.
        const Database::Outcome outcome = e.isOutcomeUnknown() ? db.lookUpLostCommit() : Database::Outcome::NotStored;
        // A commit that turns out to have gone through counts as success: undoing now would leave
        // a stored identifier that names no record in the book.
        if (outcome == Database::Outcome::Stored)
            return;
        const bool unknown = outcome == Database::Outcome::Unknown;
        // Stays false when there is no undo, when the outcome is unknown or when the undo itself
        // fails. In each case the message says that the next run finds the record in the book.
        bool undone = false;
        if (undo && !unknown) {
            try {
                undo();
                undone = true;
            } catch (...) {
            }
        }
        const QString reason = databaseReason(e.text());
        QString text = (unknown ? QStringLiteral("The %1 went to the accounting book, but Quillory could not tell whether it "
                                                 "stored its identifier")
                                : QStringLiteral("The %1 went to the accounting book, but Quillory could not store its identifier"))
                           .arg(what);
        if (!reason.isEmpty())
            text += QStringLiteral(" (") + reason + QLatin1Char(')');
        text += undone ? QStringLiteral(", so it was taken out of the book again.")
                       : QStringLiteral("; the next run finds it in the book.");
        throw DbError(text, e.statement());
    } catch (...) {
        if (undo) {
            try {
                undo();
            } catch (...) {
            }
        }
        // The inner handler has ended by here, so this passes on the store's own exception, not
        // one raised by undo.
        throw;
    }
}

QString databaseReason(const QString& text)
{
    // Takes the first line with any text left after trimming and cutting "ERROR:", at most 200
    // characters of it. "ERROR:  duplicate key" followed by a "DETAIL:" line gives "duplicate
    // key"; a bare "ERROR:" line is passed over for the next.
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1String("ERROR:")))
            line = line.mid(6).trimmed();
        if (!line.isEmpty())
            return line.left(200);
    }
    return QString();
}

RecordKind sentKind(Database& db, const QString& qbid)
{
    const QVariant kind = db.scalar(QStringLiteral("SELECT Kind FROM QBInvoiceKind WHERE QBID = ?"), {qbid});
    // Whatever is not exactly the credit memo text reads as an invoice.
    return DbValue::toText(kind) == KindCreditMemo ? RecordKind::CreditMemo : RecordKind::Invoice;
}

void noteSentKind(Database& db, const QString& qbid, RecordKind kind)
{
    // Removing the old row first keeps one kind for each identifier. The two statements need the
    // caller's transaction: if only the first took effect, a credit memo would read as an invoice.
    forgetSentKind(db, qbid);
    db.insertRow(QStringLiteral("QBInvoiceKind"), {QStringLiteral("QBID"), QStringLiteral("Kind")},
                 {qbid, kind == RecordKind::CreditMemo ? KindCreditMemo : KindInvoice});
}

void forgetSentKind(Database& db, const QString& qbid)
{
    db.execute(QStringLiteral("DELETE FROM QBInvoiceKind WHERE QBID = ?"), {qbid});
}

} // namespace Accounting
