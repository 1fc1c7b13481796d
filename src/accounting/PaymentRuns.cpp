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
    const auto r = db.row(QStringLiteral("SELECT ReceivePayment.ID, Customer.Name AS CustomerName, "
                                         "ReceivePayment.ReferenceNumber, ReceivePayment.PaymentDate, "
                                         "ReceivePayment.Amount, ReceivePayment.QBID FROM ReceivePayment "
                                         "LEFT JOIN Customer ON ReceivePayment.CustomerID = Customer.ID "
                                         "WHERE ReceivePayment.ID = ?"),
                          {id});
    if (!r)   // deleted since the list was filled: nothing to send
        return RowOutcome::unchanged();
    const QString stored = DbValue::toText(r->value("QBID"));
    if (!stored.isEmpty()) {   // sent or marked since the list was filled: never sent twice
        row.noteRefId(stored);
        return RowOutcome::successful();
    }
    const double amount = DbValue::toMoney(r->value("Amount"));
    if (amount <= 0) {
        Transaction tx(db);
        UpdatePaymentQBID(db, id, NegativeBalance);
        tx.commit();
        row.noteRefId(NegativeBalance);
        return RowOutcome::successful();
    }
    PaymentControl& pay = row.controls().ReceivePayment1;
    pay.Reset();
    pay.CustomerName = DbValue::toText(r->value("CustomerName"));
    pay.TransactionDate = listDate(DbValue::toDate(r->value("PaymentDate")));
    pay.Amount = cents(amount);
    pay.RefNumber = DbValue::toText(r->value("ReferenceNumber"));
    pay.ApplyTo = 0;
    pay.Memo = paymentKey(id);
    pay.AppliedTo = readApplications(db, id);
    addOnce(db, pay, id, pay.Memo);
    const QString qbid = pay.RefId();
    storeOrUndo(db, QStringLiteral("payment %1").arg(id), [&](Database& d) { UpdatePaymentQBID(d, id, qbid); },
                [&] { pay.Delete(); });
    row.noteRefId(qbid);
    return RowOutcome::successful();
}

RowOutcome SendOwnerCheck(RunRow& row)
{
    Database& db = MainMod::db();
    const qint64 id = row.keys().id;
    const auto r = db.row(QStringLiteral("SELECT OC.CheckDate, OC.QBID, Owner.Name AS OwnerName FROM OwnerChecks OC "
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
    storeOrUndo(db, QStringLiteral("owner check %1").arg(id), [&](Database& d) { UpdateOwnerCheckQBID(d, id, qbid); },
                [&] { control.Delete(); });
    row.noteRefId(qbid);
    return RowOutcome::successful();
}

} // namespace Accounting
