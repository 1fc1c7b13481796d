#include "accounting/PaymentRuns.h"

#include "accounting/LinkStore.h"
#include "accounting/LinkValues.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Format.h"
#include "shell/MainMod.h"

namespace Accounting {

namespace {

QList<CheckDetailRow> readCheckDetails(Database& db, qint64 checkId)
{
    const QList<QSqlRecord> rows = db.rows(QStringLiteral(
        "SELECT D.TheDate, D.InvoiceID, D.Amount, D.Memo, Bus.Name AS UnitName, TI.TourID AS ItemTourID, "
        "TI.BusRateType, TI.BusRate FROM OwnerCheckDetail D LEFT JOIN Bus ON D.BusID = Bus.ID "
        "LEFT JOIN Customer ON D.CustomerID = Customer.ID "
        "LEFT JOIN TourItems TI ON D.TourID = TI.TourID AND D.TourItemID = TI.ID "
        "WHERE D.CheckID = ? ORDER BY Bus.Name, D.TheDate, Customer.Name, D.ID"),
        {checkId});
    QList<CheckDetailRow> details;
    for (const QSqlRecord& r : rows) {
        CheckDetailRow d;
        d.unitName = DbValue::toText(r.value("UnitName"));
        d.theDate = DbValue::toDate(r.value("TheDate"));
        d.invoiceId = DbValue::toId(r.value("InvoiceID"));
        d.amount = DbValue::toMoney(r.value("Amount"));
        d.memo = DbValue::toText(r.value("Memo"));
        d.tourItemFound = !r.value("ItemTourID").isNull();
        d.busRateType = DbValue::toText(r.value("BusRateType"));
        d.busRate = r.value("BusRate");
        details << d;
    }
    return details;
}

// What the payment pays in the office, invoice by invoice, for the invoices the book holds as
// invoices or credit memos; the oldest due first. The shares of an invoice not sent yet are left
// to the book's own choice with the rest of the payment.
QList<PaymentApplication> readApplications(Database& db, qint64 paymentId)
{
    QList<PaymentApplication> applied;
    for (const QSqlRecord& r : db.rows(QStringLiteral(
             "SELECT Invoice.QBID, SUM(D.Amount) AS Applied FROM ReceivePaymentDetail D "
             "JOIN Invoice ON Invoice.ID = D.InvoiceID WHERE D.ReceivePaymentID = ? "
             "GROUP BY Invoice.QBID, Invoice.DueDate, Invoice.ID ORDER BY Invoice.DueDate, Invoice.ID"),
             {paymentId})) {
        const QString qbid = DbValue::toText(r.value("QBID"));
        const qint32 c = cents(DbValue::toMoney(r.value("Applied")));
        if (isBookId(qbid) && c != 0)
            applied << PaymentApplication{qbid, c};
    }
    return applied;
}

// A payment as a run reads it to send it: the record the book is given, built from the row alone,
// and the row's stored identifier beside it. Nothing when the row is gone.
struct PaymentRead
{
    PaymentRecord record;
    double amount = 0;
    QString qbid;
};

std::optional<PaymentRead> readPayment(Database& db, qint64 id)
{
    const auto r = db.row(QStringLiteral("SELECT ReceivePayment.ID, Customer.Name AS CustomerName, "
                                         "ReceivePayment.ReferenceNumber, ReceivePayment.PaymentDate, "
                                         "ReceivePayment.Amount, ReceivePayment.QBID FROM ReceivePayment "
                                         "LEFT JOIN Customer ON ReceivePayment.CustomerID = Customer.ID "
                                         "WHERE ReceivePayment.ID = ?"),
                          {id});
    if (!r)
        return std::nullopt;
    PaymentRead p;
    p.qbid = DbValue::toText(r->value("QBID"));
    p.amount = DbValue::toMoney(r->value("Amount"));
    if (p.amount <= 0)
        return p;   // nothing to send: marked "Negative Balance"
    p.record.CustomerName = DbValue::toText(r->value("CustomerName"));
    p.record.TransactionDate = listDate(DbValue::toDate(r->value("PaymentDate")));
    p.record.Amount = cents(p.amount);
    p.record.RefNumber = DbValue::toText(r->value("ReferenceNumber"));
    p.record.ApplyTo = 0;
    p.record.Memo = paymentKey(id);
    p.record.AppliedTo = readApplications(db, id);
    return p;
}

// Stores the payment's identifier against its row as it stands now (RowAtStore, LinkStore.h): the
// row takes it only while it holds no identifier yet (or this one already) and still pays what
// was sent. The record of a payment deleted meanwhile is queued for "Delete Payments"; so is the
// record of one changed meanwhile, which stays unsent, to go again as it is now (a payment is
// never updated in the book).
RowAtStore storePayment(Database& db, const PaymentRead& sent, qint64 id, const QString& qbid)
{
    // The first statement holds the row: a change saved on another connection meanwhile was saved
    // before it, and is read below, or waits for the store and is a change of a sent payment.
    const bool held = db.execute(QStringLiteral("UPDATE ReceivePayment SET QBID = ? WHERE ID = ? "
                                                "AND (COALESCE(QBID, '') = '' OR QBID = ?)"),
                                 {qbid, id, qbid})
                      > 0;
    if (!held && db.scalar(QStringLiteral("SELECT COUNT(*) FROM ReceivePayment WHERE ID = ?"), {id}).toInt() > 0)
        storeElsewhereRefused();
    clearSending(db, RecordKind::Payment, id);
    if (held) {
        const std::optional<PaymentRead> now = readPayment(db, id);
        if (now && now->amount == sent.amount && now->record == sent.record)
            return RowAtStore::AsSent;
        db.execute(QStringLiteral("UPDATE ReceivePayment SET QBID = ? WHERE ID = ?"),
                   {sent.qbid.isNull() ? DbValue::null() : QVariant(sent.qbid), id});
    }
    queuePaymentRemoval(db, id, qbid);
    return held ? RowAtStore::Changed : RowAtStore::Deleted;
}

// An owner check as a run reads it: what its row comes back with when it was deleted meanwhile.
struct CheckRead
{
    qint64 ownerId = 0;
    QDate checkDate;
    QDateTime enteredDate;
    QString enteredBy;
};

// Stores the check's identifier against its row as it stands now (RowAtStore, LinkStore.h). A
// check deleted meanwhile (with its days) comes back as a check deleted after it was sent stays:
// marked ToDelete, until "Delete Checks" has taken its record out of the book.
RowAtStore storeCheck(Database& db, const CheckRead& sent, qint64 id, const QString& qbid)
{
    const bool held = db.execute(QStringLiteral("UPDATE OwnerChecks SET QBID = ? WHERE ID = ? "
                                                "AND (COALESCE(QBID, '') = '' OR QBID = ?)"),
                                 {qbid, id, qbid})
                      > 0;
    if (!held && db.scalar(QStringLiteral("SELECT COUNT(*) FROM OwnerChecks WHERE ID = ?"), {id}).toInt() > 0)
        storeElsewhereRefused();
    clearSending(db, RecordKind::Check, id);
    if (held)
        return RowAtStore::AsSent;
    db.insertRow(QStringLiteral("OwnerChecks"),
                 {QStringLiteral("ID"), QStringLiteral("OwnerID"), QStringLiteral("CheckDate"), QStringLiteral("Memo"),
                  QStringLiteral("QBID"), QStringLiteral("ToDelete"), QStringLiteral("EnteredDate"), QStringLiteral("EnteredBy")},
                 {id, sent.ownerId > 0 ? QVariant(sent.ownerId) : DbValue::null(), DbValue::orNull(sent.checkDate),
                  QStringLiteral(""), qbid, 1, DbValue::orNull(sent.enteredDate), DbValue::textValue(sent.enteredBy)});
    return RowAtStore::Deleted;
}

} // namespace

QString checkLineMemo(const CheckDetailRow& d)
{
    const QString inv = d.invoiceId != 0 ? QString::number(d.invoiceId) : QStringLiteral("NA");
    const QString rate = d.tourItemFound && !d.busRate.isNull()
                             ? Format::number(DbValue::toMoney(d.busRate), QStringLiteral("$#,##0.00"))
                             : QString();
    const QString head = d.unitName + QStringLiteral(" - ") + listDate(d.theDate) + QStringLiteral(" (INV: ") + inv;
    if (d.tourItemFound && d.busRateType == QLatin1String("Per Day"))
        return head + QStringLiteral(" Rate: ") + rate + QStringLiteral(" Memo: ") + d.memo + QStringLiteral(")");
    return head + QStringLiteral(" Memo: ") + rate + d.memo + QStringLiteral(")");
}

RowOutcome SendPayment(RunRow& row)
{
    Database& db = MainMod::db();
    const qint64 id = row.keys().id;
    const std::optional<PaymentRead> read = readPayment(db, id);
    if (!read)   // deleted since the list was filled: nothing to send
        return RowOutcome::unchanged();
    if (!read->qbid.isEmpty()) {   // sent or marked since the list was filled: never sent twice
        row.noteRefId(read->qbid);
        return RowOutcome::successful();
    }
    if (read->amount <= 0) {
        Transaction tx(db);
        UpdatePaymentQBID(db, id, NegativeBalance);
        tx.commit();
        row.noteRefId(NegativeBalance);
        return RowOutcome::successful();
    }
    PaymentControl& pay = row.controls().ReceivePayment1;
    pay.Reset();
    static_cast<PaymentRecord&>(pay) = read->record;
    addOnce(db, pay, id, pay.Memo);
    const QString qbid = pay.RefId();
    RowAtStore found = RowAtStore::AsSent;
    storeOrUndo(db, QStringLiteral("payment %1").arg(id), [&](Database& d) { found = storePayment(d, *read, id, qbid); },
                [&] { pay.Delete(); });
    switch (found) {
    case RowAtStore::Deleted:
        row.noteRefId(qbid);
        return RowOutcome::withResult(deletedWhileSent(QStringLiteral("Delete Payments")), RowOutcome::Next::Go);
    case RowAtStore::Changed:
        return RowOutcome::withResult(
            QStringLiteral("Changed in Quillory while it was being sent: its record in the accounting book is listed on "
                           "\"Delete Payments\", and the payment is to be sent again as it is now."),
            RowOutcome::Next::Go);
    case RowAtStore::AsSent:
        break;
    }
    row.noteRefId(qbid);
    return RowOutcome::successful();
}

RowOutcome SendOwnerCheck(RunRow& row)
{
    Database& db = MainMod::db();
    const qint64 id = row.keys().id;
    const auto r = db.row(QStringLiteral("SELECT OC.CheckDate, OC.QBID, OC.OwnerID, OC.EnteredDate, OC.EnteredBy, "
                                         "Owner.Name AS OwnerName FROM OwnerChecks OC "
                                         "LEFT JOIN Owner ON OC.OwnerID = Owner.ID WHERE OC.ID = ?"),
                          {id});
    if (!r)   // deleted since the list was filled: nothing to send
        return RowOutcome::unchanged();
    const QString stored = DbValue::toText(r->value("QBID"));
    if (!stored.isEmpty()) {   // sent or marked since the list was filled: never sent twice
        row.noteRefId(stored);
        return RowOutcome::successful();
    }
    const QString owner = DbValue::toText(r->value("OwnerName"));
    const QList<CheckDetailRow> details = readCheckDetails(db, id);
    if (details.size() > std::numeric_limits<qint16>::max())
        throw LinkError(ErrInvalidValue, QStringLiteral("A check of %1 lines is too long for the accounting book.")
                                             .arg(details.size()));
    // The whole check is built before it is sent; a day without its unit stops it here.
    CheckRecord check;
    check.PayeeName = QStringLiteral("zz- ") + owner;
    check.AccountName = MainMod::run().CompanySettings.CheckingAccountName;
    check.TransactionDate = listDate(DbValue::toDate(r->value("CheckDate")));
    check.IsToBePrinted = true;
    check.Memo = checkKey(id);
    for (const CheckDetailRow& d : details) {
        if (d.unitName.isEmpty())
            throw LinkError(ErrInvalidReference,
                            QStringLiteral("A day of %1 on this check names no unit.").arg(listDate(d.theDate)));
        check.Expenses << CheckExpense{QStringLiteral("Comm Due ") + owner, cents(d.amount), d.unitName, checkLineMemo(d)};
    }
    CheckControl& control = row.controls().Check1;
    control.Reset();
    static_cast<CheckRecord&>(control) = check;
    addOnce(db, control, id, check.Memo);
    const QString qbid = control.RefId();
    const CheckRead read{DbValue::toId(r->value("OwnerID")), DbValue::toDate(r->value("CheckDate")),
                         DbValue::toDateTime(r->value("EnteredDate")), DbValue::toText(r->value("EnteredBy"))};
    RowAtStore found = RowAtStore::AsSent;
    storeOrUndo(db, QStringLiteral("owner check %1").arg(id), [&](Database& d) { found = storeCheck(d, read, id, qbid); },
                [&] { control.Delete(); });
    row.noteRefId(qbid);
    if (found == RowAtStore::Deleted)
        return RowOutcome::withResult(deletedWhileSent(QStringLiteral("Delete Checks")), RowOutcome::Next::Go);
    return RowOutcome::successful();
}

} // namespace Accounting
