#include "TestDb.h"
#include "WindowChecks.h"
#include "billing/BillingHooks.h"
#include "billing/BillingMenu.h"
#include "billing/ContractPaymentSchedule.h"
#include "billing/ReceivePayments.h"
#include "billing/Invoice.h"
#include "billing/frmReceivePayment2.h"
#include "core/DbValue.h"
#include "core/Numbers.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "tours/ToursMenu.h"
#include "tours/frmRentalEntry.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QtTest>

namespace {

using W = frmReceivePayment2;
const QString RequiredText = QStringLiteral(
    "You must select a Customer, Payment Type, Reference Number, one or more Invoices, and the Payment Amount must "
    "match the Payments Applied.");

struct Office {
    Fixture& f;
    qint64 customer = 0;
    qint64 tour = 0;
    explicit Office(Fixture& fixture, const QString& name = "Blue Ridge Tours") : f(fixture)
    {
        customer = f.add("Customer", {{"Name", name}});
        tour = f.add("Tour", {{"CustomerID", customer}, {"TourName", "Fall Run"}, {"PayCommission", 0}});
    }
    qint64 invoice(double total, double paid = 0, qint64 forCustomer = 0)
    {
        Invoice i;
        i.TourID = tour;
        i.CustomerID = forCustomer ? forCustomer : customer;
        i.InvoiceDate = QDate(2024, 4, 1);
        i.DueDate = QDate(2024, 5, 1);
        i.SubTotal = total;
        i.InvoiceTotal = total;
        i.Type = InvoiceType::Manual;
        const qint64 id = i.add(f.db(), "anna", QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
        if (paid != 0)
            Payment::movePaid(f.db(), id, paid);
        return id;
    }
};

double paid(Fixture& f, qint64 invoice)
{
    return DbValue::toMoney(f.db().scalar("SELECT Paid FROM Invoice WHERE ID = ?", {invoice}));
}

QStringList details(Fixture& f)
{
    QStringList out;
    for (const QSqlRecord& r : f.db().rows("SELECT InvoiceID, Amount FROM ReceivePaymentDetail ORDER BY InvoiceID, ID"))
        out << QStringLiteral("%1:%2").arg(DbValue::toId(r.value(0))).arg(DbValue::toMoney(r.value(1)));
    return out;
}

// The user ticks or unticks a row's box.
void tick(W& w, int row, bool on)
{
    auto* m = w.vsfgInvoices->model();
    QVERIFY(m->setData(m->index(row, W::ColTick), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
}

// The user types an amount applied.
void type(W& w, int row, const QString& text)
{
    auto* m = w.vsfgInvoices->model();
    QVERIFY(m->setData(m->index(row, W::ColApplied), text, Qt::EditRole));
}

QString applied(W& w, int row)
{
    return w.vsfgInvoices->textMatrix(row, W::ColApplied);
}

void fillHeader(W& w, const QString& amount, const QString& method = "Check", const QString& reference = "1001")
{
    w.txtPaymentAmount->setPlainText(amount);
    if (method.isEmpty())
        w.cmbPaymentMethod->selectNone();
    else
        w.cmbPaymentMethod->selectText(method);
    w.txtCheckNumber->setText(reference);
}

// Records a payment through the window, as a user would, and returns its ID.
qint64 record(Fixture& f, qint64 customer, const QList<QPair<qint64, double>>& shares, double amount)
{
    W w;
    w.NewPaymentFor(customer);
    fillHeader(w, Numbers::write(amount));
    for (const auto& [invoice, share] : shares)
        for (int row = 1; row < w.vsfgInvoices->rows(); ++row)
            if (w.vsfgInvoices->textMatrix(row, W::ColInvoice).toLongLong() == invoice)
                type(w, row, Numbers::write(share));
    const int before = f.ui().count();
    w.btnSave->click();
    if (f.ui().count() != before)
        return 0;
    return DbValue::toId(f.db().scalar("SELECT MAX(ID) FROM ReceivePayment"));
}

} // namespace

class tst_frmReceivePayment2 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Billing::ConnectReceivePayment(); }
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // Ticking spreads the payment over the open invoices in the order ticked; Save moves their
    // Paid, writes the shares and starts a new payment.
    void ticksSpreadThePayment()
    {
        Fixture f;
        f.loginAs("anna");
        Office o(f);
        const qint64 a = o.invoice(300);
        const qint64 b = o.invoice(450, 50);
        const qint64 c = o.invoice(80);
        o.invoice(200, 200);                               // paid: not listed
        Office other(f, "Another Customer");
        other.invoice(999);
        W w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Receive Payment"));
        QCOMPARE(WindowChecks::entries(w.cmbPaymentMethod),
                 (QStringList{"Cash", "Check", "Visa", "MC", "AmEx", "Disc", "Other"}));
        QCOMPARE(w.vsfgInvoices->rows(), 1);
        QVERIFY(w.cmbCustomer->selectById(o.customer));
        QCOMPARE(w.vsfgInvoices->rows(), 4);
        QCOMPARE(w.vsfgInvoices->rowText(0),
                 QStringLiteral("\tInvoice\tInvoice Date\tDue Date\tOriginal Amount\tAmount Due\tCredits Applied\t"
                                "Payments Applied\tBalance"));
        QCOMPARE(w.vsfgInvoices->textDisplay(2, W::ColAmountDue), QStringLiteral("$400.00"));
        QCOMPARE(w.vsfgInvoices->textDisplay(2, W::ColDueDate), QStringLiteral("05/01/2024"));
        QVERIFY(w.vsfgInvoices->colHidden(W::ColCredits));

        fillHeader(w, "500");
        tick(w, 1, true);
        tick(w, 2, true);
        QCOMPARE(applied(w, 1), QStringLiteral("300"));
        QCOMPARE(applied(w, 2), QStringLiteral("200"));
        QCOMPARE(w.vsfgInvoices->textMatrix(2, W::ColBalance), QStringLiteral("200"));
        // Nothing left to apply: the third row gets 0 and shows unticked.
        tick(w, 3, true);
        QCOMPARE(applied(w, 3), QStringLiteral("0"));
        QVERIFY(!w.vsfgInvoices->cellChecked(3, W::ColTick));
        QCOMPARE(w.txtPaymentsApplied->value(), 500.0);
        // Unticking takes the row's amount back.
        tick(w, 2, false);
        QCOMPARE(w.txtPaymentsApplied->value(), 300.0);
        tick(w, 2, true);

        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(paid(f, a), 300.0);
        QCOMPARE(paid(f, b), 250.0);
        QCOMPARE(paid(f, c), 0.0);
        QCOMPARE(details(f), (QStringList{QStringLiteral("%1:300").arg(a), QStringLiteral("%1:200").arg(b)}));
        const auto p = Payment::load(f.db(), DbValue::toId(f.db().scalar("SELECT ID FROM ReceivePayment")));
        QCOMPARE(p->Amount, 500.0);
        QCOMPARE(p->CustomerID, o.customer);
        QCOMPARE(p->PaymentMethod, QStringLiteral("Check"));
        QCOMPARE(p->EnteredBy, QStringLiteral("anna"));
        QCOMPARE(p->EditedBy, QStringLiteral("anna"));
        // A new payment follows.
        QVERIFY(w.txtID->text().isEmpty());
        QVERIFY(!w.cmbCustomer->hasChoice());
        QCOMPARE(w.vsfgInvoices->rows(), 1);
        QCOMPARE(w.txtPaymentAmount->plainText(), QStringLiteral("0"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("applied");
        QTest::newRow("a cent short") << "500" << "Check" << "1001" << "499.99";
        QTest::newRow("no reference") << "500" << "Cash" << "" << "500";
        QTest::newRow("blank reference") << "500" << "Cash" << "   " << "500";
        QTest::newRow("no method") << "500" << "" << "1001" << "500";
        QTest::newRow("nothing applied") << "0" << "Check" << "1001" << "0";
    }
    void refusals()
    {
        QFETCH(QString, amount);
        QFETCH(QString, method);
        QFETCH(QString, reference);
        QFETCH(QString, applied);
        Fixture f;
        f.loginAs("anna");
        Office o(f);
        const qint64 a = o.invoice(800);
        W w;
        w.NewPaymentFor(o.customer);
        fillHeader(w, amount, method, reference);
        type(w, 1, applied);
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, RequiredText);
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        QCOMPARE(f.count("ReceivePayment"), 0);
        QCOMPARE(paid(f, a), 0.0);
        // The window keeps what was entered.
        QCOMPARE(w.txtCheckNumber->text(), reference);
        QCOMPARE(::applied(w, 1), Numbers::write(applied.toDouble()));
    }

    // A payment of 0 that sets a credit against an invoice is accepted.
    void creditAgainstAnInvoice()
    {
        Fixture f;
        f.loginAs("anna");
        Office o(f);
        const qint64 credit = o.invoice(-100);
        const qint64 bill = o.invoice(100);
        QVERIFY(record(f, o.customer, {{credit, -100}, {bill, 100}}, 0) > 0);
        QCOMPARE(paid(f, credit), -100.0);
        QCOMPARE(paid(f, bill), 100.0);
    }

    void typedAmountMustBeNumeric()
    {
        Fixture f;
        Office o(f);
        o.invoice(300);
        W w;
        w.NewPaymentFor(o.customer);
        type(w, 1, "1,250.50");
        QCOMPARE(applied(w, 1), QStringLiteral("1250.5"));
        QCOMPARE(f.ui().count(), 0);
        type(w, 1, "12abc");
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Payment Amount"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Payment amount applied must be numeric."));
        QCOMPARE(applied(w, 1), QStringLiteral("0"));
        QVERIFY(!w.vsfgInvoices->cellChecked(1, W::ColTick));
        // Only the tick and the amount applied are edited.
        auto* m = w.vsfgInvoices->model();
        for (int col = W::ColInvoice; col < W::ColCount; ++col)
            QCOMPARE(bool(m->flags(m->index(1, col)) & Qt::ItemIsEditable), col == W::ColApplied);
    }

    // Editing: a lowered share lowers Paid by the difference, a share set to 0 takes its whole
    // amount off and stores no row, an unchanged share leaves Paid as it was.
    void editingMovesPaidByTheChange()
    {
        Fixture f;
        f.loginAs("anna");
        Office o(f);
        const qint64 a = o.invoice(300);
        const qint64 b = o.invoice(500);
        const qint64 id = record(f, o.customer, {{a, 300}, {b, 200}}, 500);
        QVERIFY(id > 0);
        W w;
        w.LoadPayment(id);
        QCOMPARE(w.txtID->text(), QString::number(id));
        QCOMPARE(w.txtCheckNumber->text(), QStringLiteral("1001"));
        QCOMPARE(w.cmbPaymentMethod->currentName(), QStringLiteral("Check"));
        // The payment's rows on top, then the open invoices (b once more, still open).
        QCOMPARE(w.vsfgInvoices->rows(), 4);
        QVERIFY(w.vsfgInvoices->cellChecked(1, W::ColTick));
        QCOMPARE(w.vsfgInvoices->textMatrix(1, W::ColAmountDue), QStringLiteral("300"));
        QCOMPARE(w.vsfgInvoices->textMatrix(1, W::ColBalance), QStringLiteral("0"));
        QCOMPARE(w.vsfgInvoices->textMatrix(3, W::ColInvoice), QString::number(b));
        QCOMPARE(applied(w, 3), QStringLiteral("0"));
        type(w, 1, "100");
        w.txtPaymentAmount->setPlainText("300");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(paid(f, a), 100.0);
        QCOMPARE(paid(f, b), 200.0);
        QCOMPARE(details(f), (QStringList{QStringLiteral("%1:100").arg(a), QStringLiteral("%1:200").arg(b)}));

        w.LoadPayment(id);
        tick(w, 1, false);
        w.txtPaymentAmount->setPlainText("200");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(paid(f, a), 0.0);
        QCOMPARE(paid(f, b), 200.0);
        QCOMPARE(details(f), QStringList{QStringLiteral("%1:200").arg(b)});

        // The whole share moved from b's first row to its second: Paid stays, one row stored.
        w.LoadPayment(id);
        QCOMPARE(w.vsfgInvoices->rows(), 4);   // b's row, then a and b open
        tick(w, 1, false);
        type(w, 3, "200");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(paid(f, b), 200.0);
        QCOMPARE(details(f), QStringList{QStringLiteral("%1:200").arg(b)});
    }

    // Another customer chosen while a payment is loaded: the payment's rows stay on top, the
    // new customer's invoices follow, and Save stores the new customer.
    void anotherCustomerForALoadedPayment()
    {
        Fixture f;
        f.loginAs("anna");
        Office o(f);
        const qint64 a = o.invoice(300);
        Office other(f, "Zephyr Music");
        const qint64 z = other.invoice(75);
        const qint64 id = record(f, o.customer, {{a, 300}}, 300);
        W w;
        w.LoadPayment(id);
        QVERIFY(w.cmbCustomer->selectById(other.customer));
        QCOMPARE(w.vsfgInvoices->rows(), 3);
        QCOMPARE(w.vsfgInvoices->textMatrix(1, W::ColInvoice), QString::number(a));
        QCOMPARE(w.vsfgInvoices->textMatrix(2, W::ColInvoice), QString::number(z));
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(Payment::load(f.db(), id)->CustomerID, other.customer);
        QCOMPARE(paid(f, a), 300.0);
    }

    void deleting_data()
    {
        QTest::addColumn<QVariant>("qbid");
        QTest::addColumn<int>("queued");
        QTest::newRow("sent") << QVariant("QB-77") << 1;
        QTest::newRow("empty mark") << QVariant("") << 0;
        QTest::newRow("never sent") << QVariant() << 0;
    }
    void deleting()
    {
        QFETCH(QVariant, qbid);
        QFETCH(int, queued);
        Fixture f;
        f.loginAs("anna");
        Office o(f);
        const qint64 a = o.invoice(300);
        const qint64 b = o.invoice(500);
        const qint64 id = record(f, o.customer, {{a, 300}, {b, 200}}, 500);
        f.db().execute("UPDATE ReceivePayment SET QBID = ? WHERE ID = ?", {qbid, id});
        W w;
        w.LoadPayment(id);
        type(w, 1, "5");   // changed in the window, then deleted: the stored shares come off
        f.ui().answers = {Ui::Answer::No};
        w.btnDelete->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Delete Confirmation"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Are you sure you want to permanently delete the selected payment?"));
        QCOMPARE(f.ui().last().buttons, Ui::Buttons::YesNo);
        QCOMPARE(f.count("ReceivePayment"), 1);
        f.ui().answers = {Ui::Answer::Yes};
        w.btnDelete->click();
        QCOMPARE(f.ui().count(), 2);
        QCOMPARE(f.count("ReceivePayment"), 0);
        QCOMPARE(f.count("ReceivePaymentDetail"), 0);
        QCOMPARE(paid(f, a), 0.0);
        QCOMPARE(paid(f, b), 0.0);
        QCOMPARE(f.count("QBPaymentsToBeDeleted", "PaymentID = ?", {id}), queued);
        QVERIFY(w.txtID->text().isEmpty());
        QCOMPARE(w.vsfgInvoices->rows(), 1);
        // Nothing loaded: Delete does nothing and says nothing.
        w.btnDelete->click();
        QCOMPARE(f.ui().count(), 2);
    }

    // The invoices change after the window listed them: the tour window deletes one, a run on
    // another machine removes one it no longer needs, another machine lowers one or pays on it.
    // Save applies nothing as it was shown: it names the invoice, stores nothing and lists the
    // invoices again as they are; the payment's own fields stay, and a save over the new list goes.
    void invoicesChangedMeanwhile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("changed");   // 0: the first invoice, 1: the second
        QTest::addColumn<QString>("text");
        const QString gone = QStringLiteral("Invoice %1 was deleted by another user after this window listed it. "
                                            "Nothing was saved; the invoices are listed again as they are now.");
        const QString changed = QStringLiteral("Invoice %1 was changed by another user after this window listed it. "
                                               "Nothing was saved; the invoices are listed again as they are now.");
        QTest::newRow("deleted in the tour window") << "tour window" << 1 << gone;
        QTest::newRow("removed by a run elsewhere") << "run" << 1 << gone;
        QTest::newRow("lowered elsewhere") << "lowered" << 0 << changed;
        QTest::newRow("paid elsewhere") << "paid" << 1 << changed;
    }
    void invoicesChangedMeanwhile()
    {
        QFETCH(QString, change);
        QFETCH(int, changed);
        QFETCH(QString, text);
        Fixture f;
        f.loginAs("anna", "Admin");
        Billing::ConnectTourWindow();
        Office o(f);
        const qint64 first = o.invoice(1000);
        const qint64 second = o.invoice(500);
        const qint64 target = changed == 0 ? first : second;
        W w;
        w.NewPaymentFor(o.customer);
        fillHeader(w, "1500");
        tick(w, 1, true);
        tick(w, 2, true);
        QCOMPARE(applied(w, 2), QStringLiteral("500"));

        auto other = Database::connect(f.connectionString(), QStringLiteral("another machine"));
        if (change == "tour window") {
            frmRentalEntry tour;
            tour.FillForm(o.tour);
            auto* tab = ContractPaymentSchedule::of(tour);
            for (int row = 1; row < tab->vsfgInvoices->rows(); ++row)
                if (tab->vsfgInvoices->textMatrix(row, 0) == QString::number(second))
                    tab->vsfgInvoices->setRow(row);
            f.ui().answers = {Ui::Answer::Yes};
            tab->btnDeleteInvoice->click();
            QCOMPARE(f.count("Invoice", "ID = ?", {second}), 0);
        } else if (change == "run") {
            QVERIFY(Invoice::removeUnused(*other, second));
        } else if (change == "lowered") {
            Invoice lower = *Invoice::load(*other, first);
            lower.SubTotal = 800;
            lower.InvoiceTotal = 800;
            QVERIFY(lower.rewrite(*other, QString(), QDateTime(QDate(2024, 4, 2), QTime(9, 0))));
        } else {
            Payment theirs;
            theirs.CustomerID = o.customer;
            theirs.PaymentDate = QDate(2024, 4, 2);
            theirs.Amount = 100;
            theirs.PaymentMethod = "Cash";
            theirs.ReferenceNumber = "77";
            QCOMPARE(ReceivePayments::save(*other, theirs, {PaymentShare{0, 0, second, 100}}, std::nullopt,
                                           {"ben", QDateTime(QDate(2024, 4, 2), QTime(9, 0)), QDate(2000, 1, 1)}),
                     ReceivePayments::SaveResult::Saved);
        }
        const int payments = f.count("ReceivePayment");
        const double firstPaid = paid(f, first);
        f.ui().clear();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invoice Changed"));
        QCOMPARE(f.ui().last().text, text.arg(target));
        QCOMPARE(f.count("ReceivePayment"), payments);
        QCOMPARE(f.count("ReceivePaymentDetail", "InvoiceID = ?", {first}), 0);
        QCOMPARE(paid(f, first), firstPaid);
        QVERIFY(!f.db().inTransaction());

        // Listed again as the invoices stand; what was typed above the grid stays.
        QCOMPARE(w.txtCheckNumber->text(), QStringLiteral("1001"));
        QCOMPARE(w.txtPaymentAmount->value(), 1500.0);
        QCOMPARE(w.txtPaymentsApplied->value(), 0.0);
        QStringList listed;
        for (int row = 1; row < w.vsfgInvoices->rows(); ++row)
            listed << w.vsfgInvoices->textMatrix(row, W::ColInvoice) + ":" + w.vsfgInvoices->textMatrix(row, W::ColAmountDue);
        const QString a = QString::number(first), b = QString::number(second);
        const QStringList expected = change == "lowered" ? QStringList{a + ":800", b + ":500"}
                                     : change == "paid"  ? QStringList{a + ":1000", b + ":400"}
                                                         : QStringList{a + ":1000"};
        QCOMPARE(listed, expected);

        // Ticked over the new list, the payment is saved against what the invoices hold.
        double total = 0;
        for (int row = 1; row < w.vsfgInvoices->rows(); ++row)
            total += w.vsfgInvoices->textMatrix(row, W::ColAmountDue).toDouble();
        w.txtPaymentAmount->setPlainText(Numbers::write(total));
        for (int row = 1; row < w.vsfgInvoices->rows(); ++row)
            tick(w, row, true);
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.count("ReceivePayment"), payments + 1);
        QCOMPARE(paid(f, first), change == "lowered" ? 800.0 : 1000.0);
        QCOMPARE(f.db().scalar("SELECT COUNT(*) FROM ReceivePaymentDetail d WHERE NOT EXISTS "
                               "(SELECT 1 FROM Invoice i WHERE i.ID = d.InvoiceID)").toInt(), 0);
    }

    // Payment records: a share on an invoice that is gone is never stored, a share taken off one
    // moves nothing, and Paid moves only on rows that are there.
    void sharesOnAMissingInvoice()
    {
        Fixture f;
        f.loginAs("anna");
        Office o(f);
        const qint64 kept = o.invoice(300);
        const qint64 gone = o.invoice(200);
        QVERIFY(!Payment::movePaid(f.db(), gone + 100, 50));
        Payment p;
        p.CustomerID = o.customer;
        p.PaymentDate = QDate(2024, 4, 2);
        p.Amount = 500;
        p.PaymentMethod = "Check";
        p.ReferenceNumber = "9";
        QVERIFY(p.save(f.db(), {PaymentShare{0, 0, kept, 300}, PaymentShare{0, 0, gone, 200}}, "anna", QDateTime()));
        f.db().execute("DELETE FROM Invoice WHERE ID = ?", {gone});   // as a regeneration leaves its shares
        Payment again = *Payment::load(f.db(), p.ID);
        QVERIFY_THROWS_EXCEPTION(DbError, again.save(f.db(), {PaymentShare{0, 0, kept, 300}, PaymentShare{0, 0, gone, 150}},
                                                     "anna", QDateTime()));
        QCOMPARE(details(f), (QStringList{QStringLiteral("%1:300").arg(kept), QStringLiteral("%1:200").arg(gone)}));
        QCOMPARE(paid(f, kept), 300.0);
        // Through the payment window: the share on the deleted invoice is named and refused until
        // it is taken off; then the payment is saved without it.
        W w;
        w.LoadPayment(p.ID);
        f.ui().clear();
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invoice Changed"));
        QVERIFY(f.ui().last().text.startsWith(QStringLiteral("Invoice %1 was deleted").arg(gone)));
        int goneRow = 0;
        for (int row = 1; row < w.vsfgInvoices->rows(); ++row)
            if (w.vsfgInvoices->textMatrix(row, W::ColInvoice).toLongLong() == gone)
                goneRow = row;
        QVERIFY(goneRow > 0);
        tick(w, goneRow, false);
        w.txtPaymentAmount->setPlainText("300");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(details(f), QStringList{QStringLiteral("%1:300").arg(kept)});
        QCOMPARE(paid(f, kept), 300.0);
    }

    void unknownPaymentLeavesANewOne()
    {
        Fixture f;
        Office o(f);
        W w;
        w.NewPaymentFor(o.customer);
        w.LoadPayment(4711);
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Payment Not Found"));
        QVERIFY(w.txtID->text().isEmpty());
        QVERIFY(!w.cmbCustomer->hasChoice());
        QCOMPARE(w.vsfgInvoices->rows(), 1);
    }

    // Choosing a customer reads the customer's open invoices in a fixed number of statements,
    // however many there are; so does loading a payment.
    void fillStatementsDoNotGrowWithTheInvoices()
    {
        Fixture f;
        Office few(f);
        few.invoice(10);
        Office many(f, "Many Invoices");
        {
            Transaction tx(f.db());
            for (int i = 0; i < 5000; ++i)
                f.add("Invoice", {{"CustomerID", many.customer}, {"TourID", many.tour}, {"InvoiceTotal", 100 + i},
                                  {"Paid", 0}, {"InvoiceDate", QDate(2024, 1, 1)}});
            tx.commit();
        }
        W w;
        auto statementsFor = [&](qint64 customer) {
            w.cmbCustomer->selectNone();
            f.db().resetStatementCount();
            w.cmbCustomer->selectById(customer);
            return f.db().statementCount();
        };
        const quint64 small = statementsFor(few.customer);
        QCOMPARE(w.vsfgInvoices->rows(), 2);
        QCOMPARE(statementsFor(many.customer), small);
        QCOMPARE(w.vsfgInvoices->rows(), 5001);
        QVERIFY(small <= 1);
    }

    // Financial > "Receive Payments" and the tour window's payment list open the window only for
    // a user who may receive payments; a window that is open is not opened again.
    void opensOnlyWithThePermission()
    {
        Fixture f;
        Office o(f);
        const qint64 a = o.invoice(300);
        f.loginAs("anna", "User", {"Receive Payments"});
        const qint64 id = record(f, o.customer, {{a, 300}}, 300);
        QVERIFY(MenuCommands::run("ReceivePayments"));
        W* open = MDI::instance().child<W>();
        QVERIFY(open);
        W* again = Billing::OpenPayment(id);
        QCOMPARE(again, open);
        QCOMPARE(again->txtID->text(), QString::number(id));
        QCOMPARE(f.ui().count(), 0);
        open->close();

        f.loginAs("bert", "User", {"Customer View"});
        QVERIFY(!MenuCommands::run("ReceivePayments"));
        QVERIFY(!Billing::OpenPayment(id));
        QCOMPARE(f.ui().count(), 2);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));
    }

    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        Office o(f, "Blue Ridge Tours");
        const qint64 a = o.invoice(1840.5);
        o.invoice(2200, 400);
        o.invoice(-125);
        const qint64 id = record(f, o.customer, {{a, 1000}}, 1000);
        W w;
        w.resize(w.sizeHint());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.LoadPayment(id);
        w.txtMemo->setText("Deposit, second leg");
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmReceivePayment2")));
    }
};

QTEST_MAIN(tst_frmReceivePayment2)
#include "tst_frmreceivepayment2.moc"
