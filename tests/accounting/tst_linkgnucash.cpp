#include "LinkTestRows.h"
#include "accounting/GnuCashBook.h"
#include "accounting/InvoiceRuns.h"
#include "accounting/PaymentRuns.h"
#include "accounting/RemovalRuns.h"
#include "billing/Payment.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace Accounting;
using namespace LinkTest;

// The runs end to end on a real GnuCash book: an invoice with its owner's journal entry sent,
// updated and removed; a payment and an owner check sent and removed.
class tst_linkgnucash : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString makeBook(const QString& name)
    {
        const QString uri = QStringLiteral("sqlite3://") + dir.filePath(name);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(GnuCashBook::pythonPath(), {QStringLiteral("-I"), QFINDTESTDATA("make_link_book.py"), uri});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            qFatal("make_link_book.py could not make %s", qPrintable(uri));
        return uri;
    }
    static int errorNumber(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const LinkError& e) {
            return e.number();
        }
        return 0;
    }
    // A record worked by its keys alone, as the window's run does it, without a list.
    static QString run(LinkTab tab, qint64 id, LinkControls& c, const RowWork& work, int, const QString& qbid = {},
                       const QString& gjqbid = {})
    {
        return runRecord(runKind(tab), RowKeys{id, qbid, gjqbid}, c, work).result.value_or(QString());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void cleanup() { Books::setCurrent(nullptr); }

    void invoiceSentUpdatedAndRemoved()
    {
        Fixture f;
        Booking b(f);
        Books::setCurrent(std::make_shared<GnuCashBook>(makeBook(QStringLiteral("invoice.gnucash"))));
        const qint64 id = b.invoice(5000);
        b.line(id, 1, QStringLiteral("Bus"), 10, 500, QStringLiteral("Days"), true);
        LinkControls c;
        QCOMPARE(run(LinkTab::NewInvoices, id, c, SendNewInvoice, InvoiceCols::Count), QStringLiteral("Successful"));
        const QString qbid = b.text("SELECT QBID FROM Invoice WHERE ID = ?", {id});
        const QString gjqbid = b.text("SELECT GJQBID FROM Invoice WHERE ID = ?", {id});
        c.Invoice1.Reset();
        c.Invoice1.Get(qbid);
        QCOMPARE(c.Invoice1.PONumber, QStringLiteral("The Long Goodbye World To"));
        QCOMPARE(c.Invoice1.Items.size(), 1);
        QCOMPARE(c.Invoice1.Items[0].ItemRate, 50000);
        c.JournalEntry1.Reset();
        c.JournalEntry1.Get(gjqbid);
        QCOMPARE(c.JournalEntry1.CreditLines.first().Amount, 400000);
        QCOMPARE(c.JournalEntry1.CreditLines.first().AccountName, QStringLiteral("Comm Due:Comm Due Hank Miller"));
        QCOMPARE(c.JournalEntry1.DebitLines.first().AccountName, QStringLiteral("Lease Expense"));

        // Four days instead of ten.
        f.db().execute(QStringLiteral("UPDATE InvoiceItems SET Qty2 = 4, PriceExt = 2000"));
        f.db().execute(QStringLiteral("UPDATE Invoice SET InvoiceTotal = 2000, NeedsUpdated = 'YES'"));
        QCOMPARE(run(LinkTab::UpdateInvoices, id, c, UpdateExistingInvoice, InvoiceCols::Count), QStringLiteral("Successful"));
        const QString newJe = b.text("SELECT GJQBID FROM Invoice WHERE ID = ?", {id});
        QVERIFY(newJe != gjqbid);
        QCOMPARE(errorNumber([&] { c.JournalEntry1.Reset(); c.JournalEntry1.Get(gjqbid); }), int(ErrNotFound));
        c.Invoice1.Reset();
        c.Invoice1.Get(b.text("SELECT QBID FROM Invoice WHERE ID = ?", {id}));
        QCOMPARE(c.Invoice1.Items[0].Quantity.toDouble(), 4.0);
        c.JournalEntry1.Reset();
        c.JournalEntry1.Get(newJe);
        QCOMPARE(c.JournalEntry1.CreditLines.first().Amount, 160000);

        // Deleted here, queued, removed there.
        const QString now = b.text("SELECT QBID FROM Invoice WHERE ID = ?", {id});
        f.db().execute(QStringLiteral("INSERT INTO QBInvoicesToBeDeleted (InvoiceID, QBID, GJQBID) SELECT ID, QBID, GJQBID "
                                      "FROM Invoice WHERE ID = ?"), {id});
        f.db().execute(QStringLiteral("DELETE FROM Invoice WHERE ID = ?"), {id});
        QCOMPARE(run(LinkTab::DeleteInvoices, id, c, RemoveOldInvoice, DeleteInvoiceCols::Count, now, newJe),
                 QStringLiteral("Successful"));
        QCOMPARE(f.count(QStringLiteral("QBInvoicesToBeDeleted")), 0);
        QCOMPARE(errorNumber([&] { c.Invoice1.Reset(); c.Invoice1.Get(now); }), int(ErrNotFound));
        QCOMPARE(errorNumber([&] { c.JournalEntry1.Reset(); c.JournalEntry1.Get(newJe); }), int(ErrNotFound));
    }

    // Payments land in the book on the invoices they pay here, each for its amount: every
    // invoice's open balance is the same here and there.
    void paymentsLandOnTheirInvoices()
    {
        Fixture f;
        Booking b(f);
        const QString uri = makeBook(QStringLiteral("applied.gnucash"));
        auto book = std::make_shared<GnuCashBook>(uri);
        Books::setCurrent(book);
        auto invoice = [&](double total, const QDate& due) {
            const qint64 id = b.invoice(total);
            f.db().execute(QStringLiteral("UPDATE Invoice SET DueDate = ? WHERE ID = ?"), {due, id});
            b.line(id, 1, QStringLiteral("Bus"), 1, total);
            return id;
        };
        // The oldest due is the one the payments do not pay first.
        const qint64 manual = invoice(1000, QDate(2026, 3, 15));
        const qint64 first = invoice(6500, QDate(2026, 4, 1));
        const qint64 second = invoice(33500, QDate(2026, 5, 1));
        LinkControls c;
        for (const qint64 id : {manual, first, second})
            QCOMPARE(run(LinkTab::NewInvoices, id, c, SendNewInvoice, InvoiceCols::Count), QStringLiteral("Successful"));
        auto pay = [&](double amount, const QList<std::pair<qint64, double>>& shares) {
            Payment p;
            p.CustomerID = b.customer;
            p.PaymentDate = QDate(2026, 4, 10);
            p.Amount = amount;
            p.PaymentMethod = QStringLiteral("Check");
            QList<PaymentShare> s;
            for (const auto& [inv, part] : shares) {
                PaymentShare share;
                share.InvoiceID = inv;
                share.Amount = part;
                s << share;
            }
            p.save(f.db(), s, QStringLiteral("anna"), QDateTime(p.PaymentDate, QTime(9, 0)));
            return p.ID;
        };
        const qint64 big = pay(39500, {{second, 33500}, {first, 6000}});
        const qint64 small = pay(700, {{manual, 400}, {first, 300}});
        for (const qint64 id : {big, small})
            QCOMPARE(run(LinkTab::NewPayments, id, c, SendPayment, PaymentCols::Count), QStringLiteral("Successful"));
        c.ReceivePayment1.Reset();
        try {
            c.ReceivePayment1.Get(b.text("SELECT QBID FROM ReceivePayment WHERE ID = ?", {big}));
        } catch (const LinkError& e) {
            QFAIL(qPrintable(e.description()));
        }
        const QString firstId = b.text("SELECT QBID FROM Invoice WHERE ID = ?", {first});
        const QString secondId = b.text("SELECT QBID FROM Invoice WHERE ID = ?", {second});
        QCOMPARE(c.ReceivePayment1.AppliedTo,
                 (QList<PaymentApplication>{{firstId, 600000}, {secondId, 3350000}}));

        Books::setCurrent(nullptr);
        book->close();
        QProcess p;
        p.start(GnuCashBook::pythonPath(), {QStringLiteral("-I"), QFINDTESTDATA("book_balances.py"), uri});
        QVERIFY(p.waitForFinished(120000));
        QMap<QString, qint64> inBook;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
            if (const QList<QByteArray> parts = line.split(' '); parts.size() == 2)
                inBook[QString::fromUtf8(parts[0])] = parts[1].toLongLong();
        QMap<QString, qint64> here;
        for (const QSqlRecord& r : f.db().rows(QStringLiteral("SELECT QBID, InvoiceTotal - Paid AS Open FROM Invoice")))
            here[r.value(0).toString()] = qRound64(r.value(1).toDouble() * 100);
        QCOMPARE(inBook, here);
        QCOMPARE(here.value(firstId), 20000);
        QCOMPARE(here.value(secondId), 0);
    }

    void paymentAndCheckSentAndRemoved()
    {
        Fixture f;
        Booking b(f);
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Checking");
        Books::setCurrent(std::make_shared<GnuCashBook>(makeBook(QStringLiteral("payments.gnucash"))));
        const qint64 pay = f.add(QStringLiteral("ReceivePayment"), {{"CustomerID", b.customer}, {"PaymentDate", QDate(2026, 3, 9)},
                                                                    {"Amount", 10.29}, {"ReferenceNumber", "CHK 5521"}, {"QBID", ""}});
        const qint64 check = f.add(QStringLiteral("OwnerChecks"), {{"OwnerID", b.owner}, {"CheckDate", QDate(2026, 3, 20)}, {"QBID", ""}});
        for (int d = 1; d <= 2; ++d)
            f.add(QStringLiteral("OwnerCheckDetail"), {{"CheckID", check}, {"BusID", b.coach}, {"TourID", b.tour}, {"TourItemID", 1},
                                                       {"TheDate", QDate(2026, 3, d)}, {"InvoiceID", 1520}, {"Amount", 400.0}});
        LinkControls c;
        QCOMPARE(run(LinkTab::NewPayments, pay, c, SendPayment, PaymentCols::Count), QStringLiteral("Successful"));
        QCOMPARE(run(LinkTab::NewChecks, check, c, SendOwnerCheck, CheckCols::Count), QStringLiteral("Successful"));
        const QString payId = b.text("SELECT QBID FROM ReceivePayment WHERE ID = ?", {pay});
        const QString checkId = b.text("SELECT QBID FROM OwnerChecks WHERE ID = ?", {check});
        c.ReceivePayment1.Reset();
        c.ReceivePayment1.Get(payId);
        QCOMPARE(c.ReceivePayment1.Amount, 1029);
        c.Check1.Reset();
        c.Check1.Get(checkId);
        QCOMPARE(c.Check1.PayeeName, QStringLiteral("zz- Hank Miller"));
        QCOMPARE(c.Check1.Expenses.size(), 2);
        QCOMPARE(c.Check1.Expenses[0].ExpenseAmount, 40000);
        QCOMPARE(c.Check1.Expenses[0].ExpenseMemo, QStringLiteral("Coach 7 - 3/1/2026 (INV: 1520 Rate: $500.00 Memo: )"));

        // Deleted here: the payment queued, the check marked.
        f.addRow(QStringLiteral("QBPaymentsToBeDeleted"), {{"PaymentID", pay}, {"QBID", payId}});
        f.db().execute(QStringLiteral("UPDATE OwnerChecks SET ToDelete = 1 WHERE ID = ?"), {check});
        QCOMPARE(run(LinkTab::DeletePayments, pay, c, RemoveOldPayment, DeletePaymentCols::Count, payId), QStringLiteral("Successful"));
        QCOMPARE(run(LinkTab::DeleteChecks, check, c, RemoveOldCheck, CheckCols::Count, checkId), QStringLiteral("Successful"));
        QCOMPARE(f.count(QStringLiteral("QBPaymentsToBeDeleted")), 0);
        QCOMPARE(f.count(QStringLiteral("OwnerChecks")), 0);
        QCOMPARE(f.count(QStringLiteral("OwnerCheckDetail")), 0);
        QCOMPARE(errorNumber([&] { c.ReceivePayment1.Reset(); c.ReceivePayment1.Get(payId); }), int(ErrNotFound));
        QCOMPARE(errorNumber([&] { c.Check1.Reset(); c.Check1.Get(checkId); }), int(ErrNotFound));
    }
};

QTEST_MAIN(tst_linkgnucash)
#include "tst_linkgnucash.moc"
