#include "../payouts/OwnerPayFixture.h"
#include "LinkTestBook.h"
#include "LinkTestRows.h"
#include "SlowBridge.h"
#include "accounting/GnuCashBook.h"
#include "accounting/InvoiceRuns.h"
#include "accounting/LinkStore.h"
#include "accounting/PaymentRuns.h"
#include "accounting/RemovalRuns.h"
#include "accounting/SyncLists.h"
#include "billing/Payment.h"
#include "core/DbError.h"
#include "core/DbValue.h"
#include "payouts/OwnerCheck.h"

#include <QTemporaryDir>
#include <QTimer>

using namespace Accounting;
using namespace LinkTest;

// While a run waits on the book, the office goes on: a record deleted or changed meanwhile, by
// billing's and owner pay's own code, on this machine's connection or on another machine's, is
// neither lost nor left in the book without a word. Each case runs on a real GnuCash book of the
// test's engine, through a stand-in bridge that holds one request until the office has acted;
// then the list that the row names is worked, and a fresh GnuCash session finds in the book
// what the office holds.
class tst_linkmeanwhile : public QObject
{
    Q_OBJECT

    // The office (O'Neil Touring's tour on Hank Miller's Coach 7 at 500 a day, 100 of it the
    // company's), its book, and another machine's connection to the office's database.
    struct Office
    {
        Office()
            : oneil(OwnerPayFixture::customer(f, QStringLiteral("O'Neil Touring"))),
              hank(OwnerPayFixture::owner(f, QStringLiteral("Hank Miller"))),
              coach(OwnerPayFixture::unit(f, QStringLiteral("Coach 7"), hank)),
              item(OwnerPayFixture::tour(f, oneil, coach, QStringLiteral("Per Day"), 500, 100.0)),
              other(Database::connect(f.connectionString()))
        {
            MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Checking");
            useBook(std::make_shared<GnuCashBook>(testBook.uri()));
        }
        ~Office() { useBook(nullptr); }

        // From now on the book is reached through a bridge that holds the first request `held`.
        void holdAt(const QByteArray& held)
        {
            const QString real = GnuCashBook::findBridge(GnuCashBook::defaultBridgePlaces());
            if (real.isEmpty())
                qFatal("The bridge program is not built");
            useBook(std::make_shared<GnuCashBook>(testBook.uri(), QStringList{writeHeldBridge(dir.path(), real, held)}));
        }
        void useBook(std::shared_ptr<GnuCashBook> next)
        {
            Books::setCurrent(nullptr);
            if (book)
                book->close();
            book = std::move(next);
            Books::setCurrent(book);
        }
        Invoice invoice(const QList<Line>& lines)
        {
            Invoice inv;
            inv.TourID = item.tourId;
            inv.CustomerID = oneil;
            inv.InvoiceDate = QDate(2024, 4, 1);
            inv.DueDate = QDate(2024, 5, 1);
            inv.Type = InvoiceType::Manual;
            saveInvoice(f, inv, item, coach, lines);
            return inv;
        }
        // Works the record as the list's run does; while the bridge holds its request, the
        // office does `meanwhile`, and then the request goes on.
        RecordOutcome whileHeld(LinkTab tab, const RowKeys& keys, const RowWork& work, const std::function<void()>& meanwhile)
        {
            QTimer poll;
            poll.setInterval(10);
            connect(&poll, &QTimer::timeout, [&] {
                if (acted || !slowBridgeLog(dir.path()).contains(QStringLiteral("held")))
                    return;
                acted = true;
                try {
                    meanwhile();
                } catch (const DbError& e) {
                    failedMeanwhile = e.text();
                }
                releaseHeldBridge(dir.path());
            });
            poll.start();
            LinkControls c;
            return runRecord(runKind(tab), keys, c, work);
        }
        // The run of a list over the records given, each of which must end "Successful".
        static void runAll(LinkTab tab, const QList<RowKeys>& keys, const RowWork& work)
        {
            LinkControls c;
            for (const RowKeys& k : keys) {
                const RecordOutcome out = runRecord(runKind(tab), k, c, work);
                QVERIFY2(out.result && readsSuccessful(*out.result), qPrintable(out.result.value_or(QStringLiteral("-"))));
            }
        }
        QString text(const QString& sql, const QVariantList& args) { return DbValue::toText(f.db().scalar(sql, args)); }
        // A fresh GnuCash session finds in the book what the office holds.
        void bookEqualsOffice(const char* when)
        {
            useBook(nullptr);
            LinkTest::bookEqualsOffice(f, testBook.uri(), when);
        }

        Fixture f;
        TestBook testBook{QFINDTESTDATA("make_link_book.py")};
        QTemporaryDir dir;
        std::shared_ptr<GnuCashBook> book;
        qint64 oneil, hank, coach;
        OwnerPayFixture::Item item;
        std::unique_ptr<Database> other;
        bool acted = false;
        QString failedMeanwhile;
    };

private Q_SLOTS:
    void cleanup() { Books::setCurrent(nullptr); }

    // An invoice (or credit memo) deleted or changed while it is sent, while its owners' journal
    // entry is sent, or while its change is sent. Deleted: the row says so, and what the book
    // took waits on "Delete Old Invoices", which takes it out. Changed: the run's answer is
    // stored, the invoice stays on "Update Invoices", which brings the book up to date.
    void invoiceDeletedOrChangedWhileSent_data()
    {
        QTest::addColumn<QByteArray>("held");   // the request held meanwhile
        QTest::addColumn<bool>("deleted");      // deleted meanwhile; else changed (10 days to 4)
        QTest::addColumn<bool>("elsewhere");    // by another machine
        QTest::addColumn<double>("rate");       // of its 10 days (below 0: a credit memo)
        QTest::addColumn<bool>("update");       // sent before and changed since: "Update Invoices"
        QTest::newRow("invoice deleted while it is added") << QByteArray("add invoice") << true << false << 500.0 << false;
        QTest::newRow("invoice changed elsewhere while it is added") << QByteArray("add invoice") << false << true << 500.0 << false;
        QTest::newRow("invoice deleted elsewhere while its owner's entry is added")
            << QByteArray("add journal") << true << true << 500.0 << false;
        QTest::newRow("invoice changed while its owner's entry is added") << QByteArray("add journal") << false << false << 500.0 << false;
        QTest::newRow("credit memo deleted while it is added") << QByteArray("add creditmemo") << true << false << -500.0 << false;
        QTest::newRow("credit memo changed elsewhere while it is added")
            << QByteArray("add creditmemo") << false << true << -500.0 << false;
        QTest::newRow("sent invoice deleted elsewhere while it is updated")
            << QByteArray("update invoice") << true << true << 500.0 << true;
        QTest::newRow("sent invoice changed again while it is updated") << QByteArray("update invoice") << false << false << 500.0 << true;
        QTest::newRow("sent credit memo deleted while it is replaced") << QByteArray("add creditmemo") << true << false << -500.0 << true;
    }
    void invoiceDeletedOrChangedWhileSent()
    {
        QFETCH(QByteArray, held);
        QFETCH(bool, deleted);
        QFETCH(bool, elsewhere);
        QFETCH(double, rate);
        QFETCH(bool, update);
        Office o;
        Invoice inv = o.invoice({{"Bus", 10, rate}});
        const LinkTab tab = update ? LinkTab::UpdateInvoices : LinkTab::NewInvoices;
        if (update) {
            Office::runAll(LinkTab::NewInvoices, {{inv.ID, {}, {}}}, SendNewInvoice);
            saveInvoice(o.f, inv, o.item, o.coach, {{"Bus", 8, rate}});
        }
        o.holdAt(held);
        Database& there = elsewhere ? *o.other : o.f.db();
        const RecordOutcome out = o.whileHeld(tab, {inv.ID, {}, {}}, update ? UpdateExistingInvoice : SendNewInvoice, [&] {
            if (deleted)
                QVERIFY(Invoice::remove(there, inv.ID));
            else
                saveInvoice(o.f, inv, o.item, o.coach, {{"Bus", 4, rate}}, &there);
        });
        QVERIFY(o.acted);
        QCOMPARE(o.failedMeanwhile, QString());
        QVERIFY(out.refId);
        const QString qbid = *out.refId;
        QCOMPARE(o.f.count(QStringLiteral("QBSending")), 0);

        if (deleted) {
            QCOMPARE(out.result, std::optional<QString>(QStringLiteral(
                                     "Deleted in Quillory while it was being sent: its record in the accounting book is "
                                     "listed on \"Delete Old Invoices\".")));
            QCOMPARE(o.f.count(QStringLiteral("Invoice")), 0);
            QCOMPARE(o.f.count(QStringLiteral("QBInvoicesToBeDeleted"), QStringLiteral("InvoiceID = ? AND QBID = ?"), {inv.ID, qbid}), 1);
            if (out.journalRefId)
                QCOMPARE(o.text(QStringLiteral("SELECT GJQBID FROM QBInvoicesToBeDeleted WHERE InvoiceID = ? AND QBID = ?"), {inv.ID, qbid}),
                         *out.journalRefId);
            QCOMPARE(sentKind(o.f.db(), qbid), rate < 0 ? RecordKind::CreditMemo : RecordKind::Invoice);
            // "Delete Old Invoices" takes out what the book holds of it.
            o.useBook(std::make_shared<GnuCashBook>(o.testBook.uri()));
            QList<RowKeys> queued;
            for (const QSqlRecord& r : o.f.db().rows(QStringLiteral("SELECT InvoiceID, QBID, GJQBID FROM QBInvoicesToBeDeleted")))
                queued << RowKeys{r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toString()};
            Office::runAll(LinkTab::DeleteInvoices, queued, RemoveOldInvoice);
            QCOMPARE(o.f.count(QStringLiteral("QBInvoicesToBeDeleted")), 0);
        } else {
            QCOMPARE(out.result, std::optional<QString>(QStringLiteral(
                                     "Successful\nChanged in Quillory while it was being sent: it stays listed on "
                                     "\"Update Invoices\".")));
            QCOMPARE(o.text(QStringLiteral("SELECT QBID FROM Invoice WHERE ID = ?"), {inv.ID}), qbid);
            QCOMPARE(o.text(QStringLiteral("SELECT NeedsUpdated FROM Invoice WHERE ID = ?"), {inv.ID}), QStringLiteral("YES"));
            QCOMPARE(o.f.count(QStringLiteral("QBInvoicesToBeDeleted")), 0);
            // "Update Invoices" brings the book up to date.
            o.useBook(std::make_shared<GnuCashBook>(o.testBook.uri()));
            Office::runAll(LinkTab::UpdateInvoices, {{inv.ID, {}, {}}}, UpdateExistingInvoice);
            QVERIFY(o.f.db().scalar(QStringLiteral("SELECT NeedsUpdated FROM Invoice WHERE ID = ?"), {inv.ID}).isNull());
        }
        o.bookEqualsOffice("after the run and the list it named");
    }

    // A payment deleted or changed, or an owner check deleted, while it is sent. Deleted: the row
    // says so, and what the book took waits on "Delete Payments" or "Delete Checks". A changed
    // payment is never updated in the book: what the book took waits on "Delete Payments", and
    // the payment stays to be sent again as it is now.
    void paymentOrCheckDeletedOrChangedWhileSent_data()
    {
        QTest::addColumn<bool>("check");       // an owner check, else a payment
        QTest::addColumn<bool>("deleted");     // else the payment changed (2,000.00 to 1,500.00)
        QTest::addColumn<bool>("elsewhere");   // by another machine
        QTest::newRow("payment deleted while it is added") << false << true << false;
        QTest::newRow("payment changed elsewhere while it is added") << false << false << true;
        QTest::newRow("owner check deleted elsewhere while it is added") << true << true << true;
    }
    void paymentOrCheckDeletedOrChangedWhileSent()
    {
        QFETCH(bool, check);
        QFETCH(bool, deleted);
        QFETCH(bool, elsewhere);
        Office o;
        const Invoice inv = o.invoice({{"Bus", 10, 500}});
        Office::runAll(LinkTab::NewInvoices, {{inv.ID, {}, {}}}, SendNewInvoice);
        qint64 id = 0;
        if (check) {
            QList<OwnerCheck::PayDay> days;
            for (const OwnerDueRow& row : OwnerDueRow::query(o.f.db(), QDate(2024, 3, 1), QDate(2024, 3, 31)))
                days << OwnerCheck::PayDay{row, row.Due, QString()};
            QCOMPARE(days.size(), 10);
            id = OwnerCheck::create(o.f.db(), days, QDate(2024, 4, 15), QStringLiteral("anna"),
                                    QDateTime(QDate(2024, 4, 15), QTime(9, 0)))
                     .checkIds.value(0);
        } else {
            id = OwnerPayFixture::payment(o.f, o.oneil, inv.ID, 2000, QDate(2024, 4, 2));
        }
        o.holdAt(check ? "add check" : "add payment");
        Database& there = elsewhere ? *o.other : o.f.db();
        const RecordOutcome out = o.whileHeld(check ? LinkTab::NewChecks : LinkTab::NewPayments, {id, {}, {}},
                                              check ? SendOwnerCheck : SendPayment, [&] {
            if (check) {
                QCOMPARE(OwnerCheck::remove(there, id), OwnerCheck::Deleted::Removed);
            } else if (deleted) {
                QVERIFY(Payment::remove(there, id));
            } else {
                Payment p = *Payment::load(there, id);
                p.Amount = 1500;
                PaymentShare share;
                share.InvoiceID = inv.ID;
                share.Amount = 1500;
                QVERIFY(p.save(there, {share}, QStringLiteral("bob"), QDateTime(QDate(2024, 4, 2), QTime(10, 0))));
            }
        });
        QVERIFY(o.acted);
        QCOMPARE(o.failedMeanwhile, QString());
        QCOMPARE(o.f.count(QStringLiteral("QBSending")), 0);
        // What the book took: the row shows it, except for a changed payment, which stays unsent.
        QString qbid = out.refId.value_or(QString());
        if (!check && !deleted)
            qbid = o.text(QStringLiteral("SELECT QBID FROM QBPaymentsToBeDeleted WHERE PaymentID = ?"), {id});
        QVERIFY(!qbid.isEmpty());

        o.useBook(std::make_shared<GnuCashBook>(o.testBook.uri()));
        if (check) {
            QCOMPARE(out.result, std::optional<QString>(QStringLiteral(
                                     "Deleted in Quillory while it was being sent: its record in the accounting book is "
                                     "listed on \"Delete Checks\".")));
            // Back as a check deleted after it was sent: marked, without its days, until removed.
            QCOMPARE(o.f.count(QStringLiteral("OwnerChecks"), QStringLiteral("ID = ? AND QBID = ? AND ToDelete = 1"), {id, qbid}), 1);
            QCOMPARE(o.f.count(QStringLiteral("OwnerCheckDetail")), 0);
            Office::runAll(LinkTab::DeleteChecks, {{id, qbid, {}}}, RemoveOldCheck);
            QCOMPARE(o.f.count(QStringLiteral("OwnerChecks")), 0);
        } else if (deleted) {
            QCOMPARE(out.result, std::optional<QString>(QStringLiteral(
                                     "Deleted in Quillory while it was being sent: its record in the accounting book is "
                                     "listed on \"Delete Payments\".")));
            QCOMPARE(o.f.count(QStringLiteral("QBPaymentsToBeDeleted"), QStringLiteral("PaymentID = ? AND QBID = ?"), {id, qbid}), 1);
            Office::runAll(LinkTab::DeletePayments, {{id, qbid, {}}}, RemoveOldPayment);
        } else {
            QCOMPARE(out.result, std::optional<QString>(QStringLiteral(
                                     "Changed in Quillory while it was being sent: its record in the accounting book is "
                                     "listed on \"Delete Payments\", and the payment is to be sent again as it is now.")));
            QCOMPARE(o.text(QStringLiteral("SELECT QBID FROM ReceivePayment WHERE ID = ?"), {id}), QString());
            // Sent again as it is now; what the book took before is taken out.
            Office::runAll(LinkTab::NewPayments, {{id, {}, {}}}, SendPayment);
            Office::runAll(LinkTab::DeletePayments, {{id, qbid, {}}}, RemoveOldPayment);
            QVERIFY(o.text(QStringLiteral("SELECT QBID FROM ReceivePayment WHERE ID = ?"), {id}) != qbid);
        }
        QCOMPARE(o.f.count(QStringLiteral("QBPaymentsToBeDeleted")), 0);
        o.bookEqualsOffice("after the run and the list it named");
    }

    // An owner check taken off "Send New Checks" on another machine (its "Remove From List")
    // while this run adds it: the row keeps the other machine's mark, the run's answer is not
    // stored over it, and what the book took is taken out again.
    void checkMarkedDoneElsewhereWhileAdded()
    {
        Office o;
        const qint64 id = OwnerPayFixture::check(o.f, o.hank, {QDate(2024, 3, 1)}, o.coach, o.item, o.oneil, 0);
        const QString stamp = SyncLists::stamp(QStringLiteral("bob"), QDateTime(QDate(2024, 4, 15), QTime(9, 30)));
        o.holdAt("add check");
        const RecordOutcome out = o.whileHeld(LinkTab::NewChecks, {id, {}, {}}, SendOwnerCheck, [&] {
            SyncLists::removeFromList(*o.other, LinkTab::NewChecks, {id}, stamp);
        });
        QVERIFY(o.acted);
        QCOMPARE(o.failedMeanwhile, QString());
        QCOMPARE(out.result, std::optional<QString>(errorText(
                                 DatabaseErrorNumber, QStringLiteral("The owner check %1 went to the accounting book, but Quillory "
                                                                     "could not store its identifier (another machine stored an "
                                                                     "identifier of its own for it meanwhile), so it was taken out "
                                                                     "of the book again.").arg(id))));
        QCOMPARE(o.text(QStringLiteral("SELECT QBID FROM OwnerChecks WHERE ID = ?"), {id}), stamp);
        o.useBook(nullptr);
        QCOMPARE(bookState(o.testBook.uri()).value(QStringLiteral("checks")).toInt(), 0);
    }
};

QTEST_MAIN(tst_linkmeanwhile)
#include "tst_linkmeanwhile.moc"
