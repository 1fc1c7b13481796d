#include "../payouts/OwnerPayFixture.h"
#include "LinkTestBook.h"
#include "LinkTestRows.h"
#include "accounting/GnuCashBook.h"
#include "accounting/InvoiceMapping.h"
#include "accounting/InvoiceRuns.h"
#include "accounting/LinkStore.h"
#include "accounting/LinkValues.h"
#include "accounting/PaymentRuns.h"
#include "accounting/RemovalRuns.h"
#include "billing/ManualInvoice.h"
#include "billing/Payment.h"
#include "core/DbValue.h"
#include "core/Numbers.h"
#include "payouts/OwnerCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QProcess>
#include <csignal>
#include <QTemporaryDir>

using namespace Accounting;
using namespace LinkTest;

// The runs end to end on a real GnuCash book: an invoice with its owner's journal entry sent,
// updated and removed; a payment and an owner check sent and removed.
class tst_linkgnucash : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString makeBook(const QString& name, const QString& scheme = QStringLiteral("sqlite3"))
    {
        const QString uri = scheme + QStringLiteral("://") + dir.filePath(name);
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


    // An invoice of the customer's tour dated April 1st, saved here with `lines` and put in the
    // book as `sent` (the lines the book is given, which may differ), its identifier stored as a
    // run stores it. Returns the book's identifier.
    static QString saveAndSend(Fixture& f, AccountingBook& book, Invoice& inv, const OwnerPayFixture::Item& item,
                               qint64 customerId, qint64 coach, const QList<Line>& lines, const QList<InvoiceLine>& sent,
                               RecordKind kind)
    {
        inv.TourID = item.tourId;
        inv.CustomerID = customerId;
        inv.InvoiceDate = QDate(2024, 4, 1);
        inv.DueDate = QDate(2024, 5, 1);
        inv.Type = InvoiceType::Manual;
        saveInvoice(f, inv, item, coach, lines);
        InvoiceRecord r;
        r.RefNumber = QString::number(inv.ID);
        r.CustomerName = DbValue::toText(f.db().scalar(QStringLiteral("SELECT Name FROM Customer WHERE ID = ?"), {customerId}));
        r.TransactionDate = QStringLiteral("04/01/2024");
        r.DueDate = QStringLiteral("05/01/2024");
        r.Items = sent;
        const QString qbid = book.addInvoice(kind, r);
        UpdateInvoiceQBID(f.db(), inv.ID, qbid, QString());
        noteSentKind(f.db(), qbid, kind);
        return qbid;
    }

    // Runs a tab for each of the records, as the window's run does; each must end "Successful".
    static void runAll(LinkTab tab, const QList<RowKeys>& keys, const RowWork& work)
    {
        LinkControls c;
        for (const RowKeys& k : keys) {
            const RecordOutcome out = runRecord(runKind(tab), k, c, work);
            QVERIFY2(out.result && readsSuccessful(*out.result), qPrintable(out.result.value_or(QStringLiteral("-"))));
        }
    }
    static QList<RowKeys> listed(Fixture& f, const QString& table, const QString& where)
    {
        QList<RowKeys> keys;
        for (const QSqlRecord& r : f.db().rows(QStringLiteral("SELECT ID FROM %1 WHERE %2 ORDER BY ID").arg(table, where)))
            keys << RowKeys{r.value(0).toLongLong(), {}, {}};
        return keys;
    }

    // A record typed into the book as its bookkeeper types it in GnuCash (type_in_gnucash.py);
    // the GUIDs of the splits it made, the record's own line first.
    static QStringList typeIn(const QString& uri, const QStringList& what)
    {
        QProcess p;
        p.start(GnuCashBook::pythonPath(), QStringList{QStringLiteral("-I"), QFINDTESTDATA("type_in_gnucash.py"), uri} + what);
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            qFatal("type_in_gnucash.py %s: %s", qPrintable(what.join(' ')), p.readAllStandardError().right(2000).constData());
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A change made in GnuCash as its bookkeeper makes it (change_in_gnucash.py): what it
    // prints, the record's splits as they stand after it (or the GUID of what it made).
    static QString changeInGnuCash(const QString& uri, const QStringList& what)
    {
        QProcess p;
        p.start(GnuCashBook::pythonPath(), QStringList{QStringLiteral("-I"), QFINDTESTDATA("change_in_gnucash.py"), uri} + what);
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            qFatal("change_in_gnucash.py %s: %s", qPrintable(what.join(' ')), p.readAllStandardError().right(2000).constData());
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The office's records as the link sends them: a journal entry of an owner's commission with
    // a line of 0, a check of two days, and a payment of 500.00 of which 300.00 pays an invoice
    // and the rest stays the customer's credit.
    static JournalEntryRecord commission(const QString& key)
    {
        JournalEntryRecord je;
        je.RefNumber = key;
        je.TransactionDate = QStringLiteral("04/01/2024");
        je.CreditLines << JournalLine{QStringLiteral("Comm Due:Comm Due Hank Miller"), 50000, QString(), QString()}
                       << JournalLine{QStringLiteral("Comm Due:Comm Due Hank Miller"), 0, QString(), QString()};
        je.DebitLines << JournalLine{QStringLiteral("Lease Expense"), 50000, QString(), QString()};
        return je;
    }
    // An invoice's journal entry of two owners' shares: a pair of lines each (the second owner's
    // of 300.00).
    static JournalEntryRecord twoOwners(const QString& key)
    {
        JournalEntryRecord je;
        je.RefNumber = key;
        je.TransactionDate = QStringLiteral("04/01/2024");
        for (const auto& [owner, cents] : {std::pair{"Hank Miller", 40000}, std::pair{"Ann Lee", 30000}}) {
            je.CreditLines << JournalLine{QStringLiteral("Comm Due:Comm Due Hank Miller"), cents, QLatin1String(owner), QString()};
            je.DebitLines << JournalLine{QStringLiteral("Lease Expense"), cents, QLatin1String(owner), QString()};
        }
        return je;
    }
    static QString paymentOnCredit(AccountingBook& book, const QString& key)
    {
        InvoiceRecord inv = coachInvoice(QStringLiteral("7"), 1);
        inv.Items.first().ItemRate = 30000;
        const QString invoiceId = book.addInvoice(RecordKind::Invoice, inv);
        PaymentRecord pay;
        pay.CustomerName = QStringLiteral("O'Neil Touring");
        pay.TransactionDate = QStringLiteral("04/10/2024");
        pay.Amount = 50000;
        pay.RefNumber = QStringLiteral("CHK 1");
        pay.Memo = key;
        pay.AppliedTo << PaymentApplication{invoiceId, 30000};
        return book.addPayment(pay);
    }

    // One customer's tour on a coach and a book of its own: invoices of some days saved here and
    // sent as a run sends them; the book closed and opened again as between two runs.
    struct TourBook
    {
        // In the test's SQL book, or in an XML book made at `xml`.
        explicit TourBook(const QString& xml = QString())
            : xmlUri(xml),
              oneil(OwnerPayFixture::customer(f, QStringLiteral("O'Neil Touring"))),
              coach(OwnerPayFixture::unit(f, QStringLiteral("Coach 7"), OwnerPayFixture::owner(f, QStringLiteral("Hank Miller")))),
              item(OwnerPayFixture::tour(f, oneil, coach, QStringLiteral("Per Day"), 500, 0.0))
        {
            reopen();
        }
        // An invoice of `days` days at 500; the book's identifier beside it.
        std::pair<Invoice, QString> send(int days)
        {
            Invoice inv;
            const QString qbid = saveAndSend(f, *book, inv, item, oneil, coach, {{"Bus", double(days), 500}},
                                             {{"Bus", QStringLiteral("%1 days").arg(days), 50000, "Coach 7", "", QString::number(days), ""}},
                                             RecordKind::Invoice);
            return {inv, qbid};
        }
        // The invoice changed to `days` days and the "Update Invoices" run over what is to update.
        void update(Invoice& inv, int days)
        {
            saveInvoice(f, inv, item, coach, {{"Bus", double(days), 500}});
            runAll(LinkTab::UpdateInvoices, listed(f, QStringLiteral("Invoice"), QStringLiteral("NeedsUpdated <> '' AND QBID <> ''")),
                   UpdateExistingInvoice);
        }
        void close()
        {
            Books::setCurrent(nullptr);
            book->close();
        }
        void reopen()
        {
            book = std::make_shared<GnuCashBook>(uri());
            Books::setCurrent(book);
        }
        QString uri() const { return xmlUri.isEmpty() ? testBook.uri() : xmlUri; }
        // A payment of `amount` made here, applied to the invoices as given, and sent.
        qint64 pay(double amount, const QList<std::pair<qint64, double>>& applied)
        {
            Payment p;
            p.CustomerID = oneil;
            p.PaymentDate = QDate(2024, 4, 10);
            p.Amount = amount;
            p.PaymentMethod = QStringLiteral("Check");
            QList<PaymentShare> shares;
            for (const auto& [invoice, part] : applied)
                shares << PaymentShare{0, 0, invoice, part};
            if (!p.save(f.db(), shares, QStringLiteral("anna"), QDateTime(p.PaymentDate, QTime(9, 0))))
                qFatal("the payment was not saved");
            runAll(LinkTab::NewPayments, {RowKeys{p.ID, {}, {}}}, SendPayment);
            return p.ID;
        }

        QString xmlUri;
        Fixture f;
        TestBook testBook{xmlUri.isEmpty() ? QFINDTESTDATA("make_link_book.py") : QString()};
        std::shared_ptr<GnuCashBook> book;
        qint64 oneil;
        qint64 coach;
        OwnerPayFixture::Item item;
    };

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

    // An office's day with the link, on a book of the test's engine (a SQLite book file, or a
    // book on the PostgreSQL server): invoices, a credit memo of each form the office writes
    // (2 x -500 and -2 x 500), an invoice updated twice, one whose total crosses zero, a payment,
    // an owner check and a deletion. After every run a new GnuCash session reads the book, and
    // it holds what the office holds.
    void bookEqualsOfficeThroughADay()
    {
        using namespace OwnerPayFixture;
        Fixture f;
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Checking");
        TestBook testBook(QFINDTESTDATA("make_link_book.py"));
        const QString uri = testBook.uri();
        auto book = std::make_shared<GnuCashBook>(uri);
        Books::setCurrent(book);
        const qint64 oneil = customer(f, QStringLiteral("O'Neil Touring"));
        const qint64 lee = customer(f, QStringLiteral("Lee Productions"));
        const qint64 hank = owner(f, QStringLiteral("Hank Miller"));
        const qint64 coach = unit(f, QStringLiteral("Coach 7"), hank);
        const Item oneilTour = tour(f, oneil, coach, QStringLiteral("Per Day"), 500, 100.0);
        const Item leeTour = tour(f, lee, coach, QStringLiteral("Per Day"), 250, 0.0, QStringLiteral("Contract - Signed"),
                                  QStringLiteral("Lee Summer Run"));
        auto make = [&](const Item& item, qint64 customerId, const QList<Line>& lines) {
            Invoice inv;
            inv.TourID = item.tourId;
            inv.CustomerID = customerId;
            inv.InvoiceDate = QDate(2024, 4, 1);
            inv.DueDate = QDate(2024, 5, 1);
            inv.Type = InvoiceType::Manual;
            saveInvoice(f, inv, item, coach, lines);
            return inv;
        };
        Invoice a = make(oneilTour, oneil, {{"Bus", 10, 500}});
        const Invoice b = make(leeTour, lee, {{"Trailer", 4, 250}});
        make(oneilTour, oneil, {{"Bus", 2, -500}});
        make(leeTour, lee, {{"Trailer", -2, 500}});
        Invoice d = make(oneilTour, oneil, {{"Bus", 1, 300}, {"Trailer", 1, 50}});
        runAll(LinkTab::NewInvoices, listed(f, QStringLiteral("Invoice"), QStringLiteral("QBID = '' OR QBID IS NULL")), SendNewInvoice);
        bookEqualsOffice(f, uri, "sent");
        if (QTest::currentTestFailed())
            return;

        auto update = [&](Invoice& inv, const Item& item, const QList<Line>& lines, const char* when) {
            saveInvoice(f, inv, item, coach, lines);
            runAll(LinkTab::UpdateInvoices, listed(f, QStringLiteral("Invoice"), QStringLiteral("NeedsUpdated <> '' AND QBID <> ''")),
                   UpdateExistingInvoice);
            bookEqualsOffice(f, uri, when);
        };
        update(a, oneilTour, {{"Bus", 10, 501}}, "a new rate");
        QVERIFY(!QTest::currentTestFailed());
        update(a, oneilTour, {{"Bus", 4, 501}, {"Trailer", 1, 75.5}}, "four days and a trailer");
        QVERIFY(!QTest::currentTestFailed());
        update(d, oneilTour, {{"Bus", 1, -300}, {"Trailer", 1, 50}}, "crossed zero");
        QVERIFY(!QTest::currentTestFailed());

        payment(f, oneil, a.ID, 2004 + 75.5, QDate(2024, 4, 2));
        runAll(LinkTab::NewPayments, listed(f, QStringLiteral("ReceivePayment"), QStringLiteral("QBID = '' OR QBID IS NULL")), SendPayment);
        bookEqualsOffice(f, uri, "paid");
        if (QTest::currentTestFailed())
            return;

        QList<OwnerCheck::PayDay> days;
        for (const OwnerDueRow& row : OwnerDueRow::query(f.db(), QDate(2024, 3, 1), QDate(2024, 3, 31)))
            if (row.InvoiceID == a.ID)
                days << OwnerCheck::PayDay{row, row.Due, QString()};
        QCOMPARE(days.size(), 4);
        OwnerCheck::create(f.db(), days, QDate(2024, 4, 15), QStringLiteral("anna"), QDateTime(QDate(2024, 4, 15), QTime(9, 0)));
        runAll(LinkTab::NewChecks, listed(f, QStringLiteral("OwnerChecks"), QStringLiteral("QBID = ''")), SendOwnerCheck);
        bookEqualsOffice(f, uri, "owner paid");
        if (QTest::currentTestFailed())
            return;

        // Lee pays b and the payment is sent: Delete Invoice of b, as of a, is refused and queues
        // nothing. The way it names, the payment deleted first, then takes both out of the book,
        // the link's tabs run in their order (old invoices, then payments).
        const qint64 leePaid = payment(f, lee, b.ID, 1000, QDate(2024, 4, 3));
        runAll(LinkTab::NewPayments, {RowKeys{leePaid, {}, {}}}, SendPayment);
        for (const qint64 held : {a.ID, b.ID})
            QVERIFY_THROWS_EXCEPTION(Invoice::HoldsPayments, Invoice::remove(f.db(), held));
        QCOMPARE(f.count(QStringLiteral("QBInvoicesToBeDeleted")), 0);
        bookEqualsOffice(f, uri, "deletion refused");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(Payment::remove(f.db(), leePaid));
        QVERIFY(Invoice::remove(f.db(), b.ID));
        LinkControls c;
        for (const auto& [sql, removal] : {std::pair{"SELECT InvoiceID, QBID, GJQBID FROM QBInvoicesToBeDeleted", &RemoveOldInvoice},
                                          std::pair{"SELECT PaymentID, QBID, '' FROM QBPaymentsToBeDeleted", &RemoveOldPayment}})
            for (const QSqlRecord& r : f.db().rows(QLatin1String(sql)))
                QCOMPARE(runRecord(RunKind::Removing, RowKeys{r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toString()}, c,
                                   removal).result,
                         std::optional<QString>(ResultSuccessful));
        QCOMPARE(f.count(QStringLiteral("QBInvoicesToBeDeleted")) + f.count(QStringLiteral("QBPaymentsToBeDeleted")), 0);
        Books::setCurrent(nullptr);
        book->close();
        bookEqualsOffice(f, uri, "deleted");
    }

    // Records that an older Quillory left wrong in the book: a credit memo posted the wrong way
    // (it raised what the customer owes) and an invoice that kept the lines of an earlier update
    // beside the new ones. The next "Update Invoices" of each puts it right.
    void wrongRecordsPutRightByTheNextUpdate()
    {
        using namespace OwnerPayFixture;
        Fixture f;
        TestBook testBook(QFINDTESTDATA("make_link_book.py"));
        const QString uri = testBook.uri();
        auto book = std::make_shared<GnuCashBook>(uri);
        Books::setCurrent(book);
        const qint64 oneil = customer(f, QStringLiteral("O'Neil Touring"));
        const qint64 coach = unit(f, QStringLiteral("Coach 7"), owner(f, QStringLiteral("Hank Miller")));
        const Item item = tour(f, oneil, coach, QStringLiteral("Per Day"), 500, 0.0);
        auto make = [&](const QList<Line>& lines, const QList<InvoiceLine>& wrong, RecordKind kind) {
            Invoice inv;
            saveAndSend(f, *book, inv, item, oneil, coach, lines, wrong, kind);
            saveInvoice(f, inv, item, coach, lines);   // changed since: on the update list
        };
        // As the older program stored them: the credit memo's quantity as a charge's, and the
        // invoice with its first line beside the line that replaced it.
        make({{"Bus", 2, -500}}, {{"Bus", "2 days", 50000, "Coach 7", "", "-2", ""}}, RecordKind::CreditMemo);
        make({{"Bus", 10, 501}}, {{"Bus", "10 days", 50000, "Coach 7", "", "10", ""}, {"Bus", "10 days", 50100, "Coach 7", "", "10", ""}},
             RecordKind::Invoice);
        runAll(LinkTab::UpdateInvoices, listed(f, QStringLiteral("Invoice"), QStringLiteral("NeedsUpdated <> '' AND QBID <> ''")),
               UpdateExistingInvoice);
        Books::setCurrent(nullptr);
        book->close();
        bookEqualsOffice(f, uri, "put right");
    }

    // A run stopped between an invoice's posting and its mark leaves the posting counting on the
    // customer's account beside an invoice that is not posted. The next update posts it once, and
    // a removal leaves nothing of it. A payment that sits in such an invoice's lot under the
    // invoice's own number (as an office may type it in GnuCash) is no posting: it stays, through
    // the update and through the removal, and no emptied lot is left behind.
    void postingLeftByAStoppedRunIsTakenOut()
    {
        TourBook t;
        auto [updated, updatedQbid] = t.send(3);
        auto [removed, removedQbid] = t.send(7);
        // Paid in part, each payment under its invoice's number.
        auto pay = [&](const Invoice& inv, const QString& qbid, double amount) {
            const qint64 id = OwnerPayFixture::payment(t.f, t.oneil, inv.ID, amount, QDate(2024, 4, 20));
            t.f.db().execute(QStringLiteral("UPDATE ReceivePayment SET ReferenceNumber = ? WHERE ID = ?"), {qbid, id});
            runAll(LinkTab::NewPayments, {RowKeys{id, {}, {}}}, SendPayment);
        };
        pay(updated, updatedQbid, 1000);
        pay(removed, removedQbid, 400);
        t.close();
        t.testBook.unmarkPosted(updatedQbid);
        t.testBook.unmarkPosted(removedQbid);

        t.reopen();
        t.update(updated, 3);   // on the update list
        t.book->deleteRecord(RecordKind::Invoice, removedQbid);
        t.close();
        // The updated invoice posted once for its 1,500.00; both payments kept, the removed
        // invoice's as the customer's credit: 1,500 - 1,000 - 400 owed.
        const QJsonObject state = bookState(t.uri());
        const QJsonArray invoices = state.value(QStringLiteral("invoices")).toArray();
        QCOMPARE(invoices.size(), 1);
        QCOMPARE(invoices.first().toObject().value(QStringLiteral("id")).toString(), updatedQbid);
        QVERIFY(invoices.first().toObject().value(QStringLiteral("posted")).toBool());
        QCOMPARE(invoices.first().toObject().value(QStringLiteral("postedAmount")).toInteger(), 150000);
        QCOMPARE(state.value(QStringLiteral("payments")).toInt(), 2);
        QCOMPARE(state.value(QStringLiteral("emptyLots")).toInt(), 0);
        QCOMPARE(state.value(QStringLiteral("customers")).toObject().value(QStringLiteral("O'Neil Touring")).toInteger(),
                 150000 - 100000 - 40000);
        QCOMPARE(state.value(QStringLiteral("receivable")).toInteger(), 150000 - 100000 - 40000);
    }

    // A run stopped while unposting (for an update or a removal) leaves the posting gone and the
    // invoice still naming its lot, linked to it or not. The next update posts the invoice once,
    // in a lot of its own that holds its posting, and a removal leaves nothing of it: no lot is
    // left empty or without its invoice.
    void unpostingLeftByAStoppedRunIsFinished_data()
    {
        QTest::addColumn<bool>("linkKept");
        QTest::newRow("lot still linked to the invoice") << true;
        QTest::newRow("lot's link taken out too") << false;
    }
    void unpostingLeftByAStoppedRunIsFinished()
    {
        QFETCH(bool, linkKept);
        TourBook t;
        auto [updated, updatedQbid] = t.send(3);
        auto [removed, removedQbid] = t.send(7);
        t.close();
        t.testBook.cutUnposting(updatedQbid, linkKept);
        t.testBook.cutUnposting(removedQbid, linkKept);

        t.reopen();
        t.update(updated, 4);
        t.book->deleteRecord(RecordKind::Invoice, removedQbid);
        t.close();
        const QJsonObject state = bookState(t.uri());
        const QJsonArray invoices = state.value(QStringLiteral("invoices")).toArray();
        QCOMPARE(invoices.size(), 1);
        const QJsonObject kept = invoices.first().toObject();
        QCOMPARE(kept.value(QStringLiteral("id")).toString(), updatedQbid);
        QVERIFY(kept.value(QStringLiteral("posted")).toBool());
        QVERIFY(kept.value(QStringLiteral("inItsLot")).toBool());
        QCOMPARE(kept.value(QStringLiteral("postedAmount")).toInteger(), 200000);
        QCOMPARE(state.value(QStringLiteral("emptyLots")).toInt(), 0);
        QCOMPARE(state.value(QStringLiteral("receivable")).toInteger(), 200000);
    }

    // An update whose unposting lost the removal of the old posting, while the invoice was posted
    // again after it, leaves two postings linked to the invoice: the next run's opening takes the
    // old one out (with its lot, left empty), so that the customer's balance counts the invoice
    // once.
    void oldPostingLeftBesideTheNewOneIsTakenOut()
    {
        TourBook t;
        auto [inv, qbid] = t.send(3);
        t.close();
        t.testBook.keepPosting(qbid);

        t.reopen();
        t.update(inv, 4);
        t.close();
        t.testBook.putBackPosting();
        QCOMPARE(bookState(t.uri()).value(QStringLiteral("receivable")).toInteger(), 150000 + 200000);

        // The next run opens the book.
        t.reopen();
        QVERIFY(!t.book->findByKey(RecordKind::Invoice, QString::number(inv.ID)).isEmpty());
        t.close();
        const QJsonObject state = bookState(t.uri());
        const QJsonArray invoices = state.value(QStringLiteral("invoices")).toArray();
        QCOMPARE(invoices.size(), 1);
        QVERIFY(invoices.first().toObject().value(QStringLiteral("inItsLot")).toBool());
        QCOMPARE(invoices.first().toObject().value(QStringLiteral("postedAmount")).toInteger(), 200000);
        QCOMPARE(state.value(QStringLiteral("receivable")).toInteger(), 200000);
        QCOMPARE(state.value(QStringLiteral("emptyLots")).toInt(), 0);
    }

    // A posting (with its lot and lines) whose invoice is not in the book carries nothing that
    // ties it to the office once the invoice is gone (a bookkeeper's own GnuCash, cut off while
    // it posted, leaves the same): the next opening leaves it and says so, and the invoice of the
    // same customer beside it stays whole. (A send of the office's own that the book kept so is
    // taken out at once, while the bridge still knows what it wrote: tst_linkrefused.)
    void postingWithoutItsInvoiceIsLeftAndTold()
    {
        TourBook t;
        auto [kept, keptQbid] = t.send(3);
        auto [lost, lostQbid] = t.send(4);
        t.close();
        t.testBook.forgetInvoice(lostQbid);
        QCOMPARE(bookState(t.uri()).value(QStringLiteral("receivable")).toInteger(), 150000 + 200000);

        t.reopen();
        QCOMPARE(t.book->findByKey(RecordKind::Invoice, QString::number(lost.ID)), QStringList());
        const QString told = t.book->takeNotices().join(QLatin1Char('\n'));
        QVERIFY2(told.contains(QStringLiteral("holds a posting of invoice %1 of O'Neil Touring, 2,000.00 for an invoice that "
                                              "is not there")
                                   .arg(lostQbid)),
                 qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("Quillory did not make it and left it as it is: check it in GnuCash.")),
                 qPrintable(told));
        t.close();
        const QJsonObject state = bookState(t.uri());
        const QJsonArray invoices = state.value(QStringLiteral("invoices")).toArray();
        QCOMPARE(invoices.size(), 1);
        QCOMPARE(invoices.first().toObject().value(QStringLiteral("id")).toString(), keptQbid);
        QVERIFY(invoices.first().toObject().value(QStringLiteral("inItsLot")).toBool());
        QCOMPARE(state.value(QStringLiteral("receivable")).toInteger(), 150000 + 200000);
        QCOMPARE(state.value(QStringLiteral("emptyLots")).toInt(), 0);
    }

    // The bookkeeper types an invoice of another customer in GnuCash and gives it the number of
    // the office's invoice by hand. The office's updates and its removal act on the office's
    // invoice alone: the other stays as typed, draft or posted, with its customer owing it.
    void invoiceOfTheSameNumberTypedByHandIsLeft_data()
    {
        QTest::addColumn<bool>("posted");
        QTest::newRow("draft") << false;
        QTest::newRow("posted") << true;
    }
    void invoiceOfTheSameNumberTypedByHandIsLeft()
    {
        QFETCH(bool, posted);
        TourBook t;
        auto [inv, qbid] = t.send(3);
        t.close();
        typeIn(t.uri(), {QStringLiteral("invoice"), qbid, QStringLiteral("Lee Productions"), QStringLiteral("25000"),
                         posted ? QStringLiteral("posted") : QStringLiteral("draft")});
        const auto held = [&](int officeDays) {
            const QJsonObject state = bookState(t.uri());
            QJsonObject office, typed;
            for (const QJsonValue& v : state.value(QStringLiteral("invoices")).toArray())
                (v.toObject().value(QStringLiteral("customer")).toString() == QLatin1String("Lee Productions") ? typed : office) =
                    v.toObject();
            QCOMPARE(typed.value(QStringLiteral("id")).toString(), qbid);
            QCOMPARE(typed.value(QStringLiteral("ref")).toString(), QString());
            QCOMPARE(typed.value(QStringLiteral("posted")).toBool(), posted);
            QCOMPARE(typed.value(QStringLiteral("total")).toInteger(), 25000);
            QCOMPARE(QJsonDocument(typed.value(QStringLiteral("lines")).toArray()).toJson(QJsonDocument::Compact),
                     QByteArray(R"([{"price":"250","quantity":"1"}])"));
            const QJsonObject owing = state.value(QStringLiteral("customers")).toObject();
            QCOMPARE(owing.value(QStringLiteral("Lee Productions")).toInteger(), posted ? 25000 : 0);
            QCOMPARE(owing.value(QStringLiteral("O'Neil Touring")).toInteger(), officeDays * 50000);
            if (officeDays == 0) {
                QVERIFY(office.isEmpty());
                return;
            }
            QCOMPARE(office.value(QStringLiteral("id")).toString(), qbid);
            QCOMPARE(office.value(QStringLiteral("ref")).toString(), QString::number(inv.ID));
            QCOMPARE(office.value(QStringLiteral("lines")).toArray().first().toObject().value(QStringLiteral("quantity")).toString(),
                     QString::number(officeDays));
        };
        t.reopen();
        t.update(inv, 4);
        t.update(inv, 5);
        t.close();
        held(5);

        t.reopen();
        const QString gjqbid = DbValue::toText(t.f.db().scalar(QStringLiteral("SELECT GJQBID FROM Invoice WHERE ID = ?"), {inv.ID}));
        QVERIFY(Invoice::remove(t.f.db(), inv.ID));   // the tour window's Delete Invoice
        LinkControls c;
        QCOMPARE(run(LinkTab::DeleteInvoices, inv.ID, c, RemoveOldInvoice, DeleteInvoiceCols::Count, qbid, gjqbid),
                 QStringLiteral("Successful"));
        t.close();
        held(0);
    }

    // A check and a cash expense typed in GnuCash, named after a vendor, each cut in half as
    // GnuCash's own dropped connection leaves a record (its expense split gone, its bank or cash
    // split kept), carry nothing of the office's: the opening leaves them as they are and tells
    // the office what each holds. A check of the office's that lost its bank split after the
    // office found it whole was changed since, by someone else: it is left and told too.
    void halvesTypedInGnuCashAreLeftAndTold()
    {
        TestBook testBook(QFINDTESTDATA("make_link_book.py"));
        const QStringList check = typeIn(testBook.uri(), {QStringLiteral("check"), QStringLiteral("zz- Hank Miller"),
                                                          QStringLiteral("1042"), QStringLiteral("31250"),
                                                          QStringLiteral("Checking"), QStringLiteral("Lease Expense")});
        const QStringList cash = typeIn(testBook.uri(), {QStringLiteral("cash"), QStringLiteral("zz- Hank Miller"),
                                                         QStringLiteral("4800"), QStringLiteral("Undeposited Funds"),
                                                         QStringLiteral("Lease Expense")});
        auto book = std::make_shared<GnuCashBook>(testBook.uri());
        const QString sent = book->addCheck(ownerCheck(QStringLiteral("Quillory owner check 9"), QStringLiteral("04/05/2024"), {60000}));
        book->close();
        for (const QStringList& typed : {check, cash})
            testBook.change(QStringLiteral("DELETE FROM splits WHERE guid = '%1'").arg(typed.at(1)));
        testBook.change(QStringLiteral("DELETE FROM splits WHERE tx_guid = '%1' AND action = 'Check'").arg(sent));

        book->takeNotices();
        QCOMPARE(book->findByKey(RecordKind::Check, QStringLiteral("Quillory owner check 9")), QStringList{sent});
        const QString told = book->takeNotices().join(QLatin1Char('\n'));
        for (const QString& line : {QStringLiteral("holds a transaction \"zz- Hank Miller\" of 2024-04-03, no. 1042, with 1 split "
                                                   "(Checking -312.50), off balance by -312.50. Quillory did not make it and left it "
                                                   "as it is: check it in GnuCash, which shows it with an Imbalance line."),
                                    QStringLiteral("holds a transaction \"zz- Hank Miller\" of 2024-04-03, no number, with 1 split "
                                                   "(Undeposited Funds -48.00), off balance by -48.00. Quillory did not make it"),
                                    QStringLiteral("holds the check \"Quillory owner check 9\" (\"zz- Hank Miller\" of 2024-04-05, no "
                                                   "number, with 1 split (Comm Due Hank Miller 600.00), off balance by 600.00), which "
                                                   "Quillory sent whole and which was changed since. Quillory left it as it is: check "
                                                   "it in GnuCash, which shows it with an Imbalance line.")})
            QVERIFY2(told.contains(line), qPrintable(told + QStringLiteral("\n--- lacks ---\n") + line));
        book->close();
        // Each is there as it was left, its other lines whole.
        for (const QStringList& typed : {check, cash})
            QCOMPARE(testBook.read(QStringLiteral("SELECT tx_guid, value_num FROM splits WHERE guid = '%1'").arg(typed.at(0))).size(), 1);
        QCOMPARE(testBook.read(QStringLiteral("SELECT guid, 0 FROM splits WHERE tx_guid = '%1'").arg(sent)).size(), 1);
        // Each opening tells them again until the bookkeeper mends them.
        QCOMPARE(book->findByKey(RecordKind::Check, QStringLiteral("Quillory owner check 10")), QStringList());
        const QString again = book->takeNotices().join(QLatin1Char('\n'));
        QCOMPARE(again.count(QStringLiteral("Quillory did not make it")), 2);
        QCOMPARE(again.count(QStringLiteral("which Quillory sent whole and which was changed since")), 1);
    }

    // The bookkeeper (or GnuCash itself) reshapes a record of the office's after the office
    // found it whole: a line divided over two accounts, a line deleted with the bank split
    // lowered, the line of 0 deleted, one owner's pair of lines deleted, the payment's credit
    // applied to an invoice (GnuCash divides the payment's split), Check & Repair's merge in a
    // lot, a void. The record is the bookkeeper's from the moment the bridge answered for it,
    // however the bridge ended after: closed, killed outright (the book then opened anyway in
    // GnuCash), or letting the book go while another program holds it (the file read by a
    // backup, the office's table held by another connection). Through two openings and a find
    // by its key, the record stays as the bookkeeper left it, the key finds it, and nothing is
    // said of it.
    void recordsChangedInGnuCashAreKept_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("ended");  // "close", "kill" or "held"
        QTest::addColumn<QStringList>("change");
        const auto check = int(RecordKind::Check);
        const auto journal = int(RecordKind::JournalEntry);
        const auto payment = int(RecordKind::Payment);
        const QString close = QStringLiteral("close");
        QTest::newRow("check: a line over two accounts") << check << close << QStringList{"split-line", "20000", "Lease Expense"};
        QTest::newRow("check: a line deleted, the bank lowered") << check << close << QStringList{"drop-line"};
        QTest::newRow("check: voided") << check << close << QStringList{"void"};
        QTest::newRow("journal entry: its debit line split") << journal << close << QStringList{"split-line", "30000", "Checking"};
        QTest::newRow("journal entry: its line of 0 deleted") << journal << close << QStringList{"drop-zero"};
        QTest::newRow("payment: credit taken by auto-pay") << payment << close << QStringList{"auto-pay"};
        QTest::newRow("payment: credit linked in the payment window") << payment << close << QStringList{"link-credit"};
        QTest::newRow("payment: Check & Repair of its lot") << payment << close << QStringList{"scrub"};
        for (const QString& ended : {QStringLiteral("kill"), QStringLiteral("held")}) {
            const QByteArray how = ended == QLatin1String("kill") ? "the bridge killed" : "the book held as the bridge let it go";
            QTest::newRow(("journal entry: its line of 0 deleted, " + how).constData()) << journal << ended << QStringList{"drop-zero"};
            QTest::newRow(("journal entry: one owner's pair deleted, " + how).constData())
                << int(RecordKind::JournalEntry) + 100 << ended << QStringList{"drop-pair", "30000"};
            QTest::newRow(("check: its line of 0.00 deleted, " + how).constData()) << check << ended << QStringList{"drop-zero"};
        }
    }
    void recordsChangedInGnuCashAreKept()
    {
        QFETCH(int, kind);
        QFETCH(QString, ended);
        QFETCH(QStringList, change);
        TestBook testBook(QFINDTESTDATA("make_link_book.py"));
        auto book = std::make_shared<GnuCashBook>(testBook.uri());
        QString key, sent;
        const bool zero = change.first() == QLatin1String("drop-zero");
        switch (RecordKind(kind % 100)) {
        case RecordKind::Check:
            key = QStringLiteral("Quillory owner check 9");
            sent = book->addCheck(ownerCheck(key, QStringLiteral("04/05/2024"), {20000, zero ? 0 : 11250}));
            break;
        case RecordKind::JournalEntry:
            key = QStringLiteral("IN:7");
            sent = book->addJournalEntry(kind >= 100 ? twoOwners(key) : commission(key));
            break;
        default:
            key = QStringLiteral("Quillory payment 17");
            sent = paymentOnCredit(*book, key);
        }
        kind %= 100;
        QStringList anyway;
        if (ended == QLatin1String("kill")) {
            // (A power cut, or the bridge ended from the task manager: its lock stays behind.)
            const qint64 pid = testBook.locks().value(0).second;
            QVERIFY(pid > 0);
            ::kill(pid_t(pid), SIGKILL);
            QTRY_VERIFY_WITH_TIMEOUT(processEnded(pid), 10000);
            book = std::make_shared<GnuCashBook>(testBook.uri());
            anyway << QStringLiteral("anyway");
        } else if (ended == QLatin1String("held")) {
            testBook.hold(testBook.file().isEmpty() ? QStringLiteral("SELECT guid FROM quillory_records FOR UPDATE")
                                                    : QStringLiteral("SELECT COUNT(*) FROM quillory_records"));
            book->close();
            testBook.release();
            anyway << QStringLiteral("anyway");
        } else {
            book->close();
        }
        const QString before = changeInGnuCash(testBook.uri(), {QStringLiteral("splits"), sent});
        const QString what = change.takeFirst();
        if (what == QLatin1String("auto-pay") || what == QLatin1String("link-credit") || what == QLatin1String("scrub"))
            changeInGnuCash(testBook.uri(), {what == QLatin1String("scrub") ? QStringLiteral("link-credit") : what,
                                             QStringLiteral("O'Neil Touring"), QStringLiteral("15000")});
        if (what != QLatin1String("auto-pay") && what != QLatin1String("link-credit"))
            changeInGnuCash(testBook.uri(), anyway + QStringList{what, sent} + change);
        const QString left = changeInGnuCash(testBook.uri(), {QStringLiteral("splits"), sent});
        QVERIFY2(left != before, qPrintable(left));
        book->takeNotices();
        QString told;
        for (int opening = 1; opening <= 2; ++opening) {
            QCOMPARE(book->findByKey(RecordKind(kind), key), QStringList{sent});
            told += book->takeNotices().join(QLatin1Char('\n'));
            book->close();
        }
        QVERIFY2(!told.contains(key), qPrintable(told));
        QCOMPARE(changeInGnuCash(testBook.uri(), {QStringLiteral("splits"), sent}), left);
        QCOMPARE(testBook.amiss(), QStringList());
    }

    // Through the program's own runs: an owner check with a day of 0.00 sent by "Send New
    // Checks", its identifier stored; the bridge is then killed outright, and the bookkeeper
    // opens the book anyway and deletes the line of 0.00. The next openings and the look by the
    // check's key leave the check as the bookkeeper left it, its money in the bank register.
    void checkAnsweredForStaysTheBookkeepers()
    {
        using namespace OwnerPayFixture;
        Fixture f;
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Checking");
        TestBook testBook(QFINDTESTDATA("make_link_book.py"));
        auto book = std::make_shared<GnuCashBook>(testBook.uri());
        Books::setCurrent(book);
        const qint64 oneil = customer(f, QStringLiteral("O'Neil Touring"));
        const qint64 coach = unit(f, QStringLiteral("Coach 7"), owner(f, QStringLiteral("Hank Miller")));
        const Item item = tour(f, oneil, coach, QStringLiteral("Per Day"), 500, 100.0);
        Invoice inv;
        saveAndSend(f, *book, inv, item, oneil, coach, {{"Bus", 2, 500}},
                    {{"Bus", QStringLiteral("2 days"), 50000, "Coach 7", "", "2", ""}}, RecordKind::Invoice);
        QList<OwnerCheck::PayDay> days;
        for (const OwnerDueRow& row : OwnerDueRow::query(f.db(), QDate(2024, 3, 1), QDate(2024, 3, 31)))
            if (row.InvoiceID == inv.ID)
                days << OwnerCheck::PayDay{row, days.isEmpty() ? 400.0 : 0.0, QString()};
        QCOMPARE(days.size(), 2);
        OwnerCheck::create(f.db(), days, QDate(2024, 4, 15), QStringLiteral("anna"), QDateTime(QDate(2024, 4, 15), QTime(9, 0)));
        runAll(LinkTab::NewChecks, listed(f, QStringLiteral("OwnerChecks"), QStringLiteral("QBID = ''")), SendOwnerCheck);
        const qint64 checkId = f.db().scalar(QStringLiteral("SELECT MAX(ID) FROM OwnerChecks")).toLongLong();
        const QString qbid = DbValue::toText(f.db().scalar(QStringLiteral("SELECT QBID FROM OwnerChecks WHERE ID = ?"), {checkId}));
        QVERIFY(!qbid.isEmpty());

        const qint64 pid = testBook.locks().value(0).second;
        QVERIFY(pid > 0);
        ::kill(pid_t(pid), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(processEnded(pid), 10000);
        Books::setCurrent(nullptr);
        changeInGnuCash(testBook.uri(), {QStringLiteral("anyway"), QStringLiteral("drop-zero"), qbid});
        const QString left = changeInGnuCash(testBook.uri(), {QStringLiteral("splits"), qbid});
        QCOMPARE(QJsonDocument::fromJson(left.toUtf8()).object().size(), 2);

        book = std::make_shared<GnuCashBook>(testBook.uri());
        Books::setCurrent(book);
        QString told;
        for (int opening = 1; opening <= 2; ++opening) {
            QCOMPARE(book->findByKey(RecordKind::Check, checkKey(checkId)), QStringList{qbid});
            told += book->takeNotices().join(QLatin1Char('\n'));
            book->close();
        }
        QVERIFY2(!told.contains(checkKey(checkId)), qPrintable(told));
        QCOMPARE(changeInGnuCash(testBook.uri(), {QStringLiteral("splits"), qbid}), left);
        QCOMPARE(DbValue::toText(f.db().scalar(QStringLiteral("SELECT QBID FROM OwnerChecks WHERE ID = ?"), {checkId})), qbid);
        Books::setCurrent(nullptr);
    }

    // Through the program's own runs: an invoice of two owners' units saved in billing and sent
    // by "Send New Invoices", which ends once its owners' journal entry's identifier is stored;
    // the bridge is then killed outright, and the bookkeeper opens the book anyway and deletes
    // the second owner's pair of lines. The next "Send New Invoices" (of another invoice) and
    // "Update Invoices" leave the entry as the bookkeeper left it, the first owner's share in
    // it, and send nothing of the invoice again.
    void ownersEntryAnsweredForStaysTheBookkeepers()
    {
        using namespace OwnerPayFixture;
        Fixture f;
        TestBook testBook(QFINDTESTDATA("make_link_book.py"));
        auto book = std::make_shared<GnuCashBook>(testBook.uri());
        Books::setCurrent(book);
        const qint64 oneil = customer(f, QStringLiteral("O'Neil Touring"));
        const qint64 hanks = unit(f, QStringLiteral("Coach 7"), owner(f, QStringLiteral("Hank Miller")));
        const qint64 anns = unit(f, QStringLiteral("Coach 9"), owner(f, QStringLiteral("Ann Lee")));
        const Item item = tour(f, oneil, hanks, QStringLiteral("Per Day"), 500, 100.0);
        f.addRow(QStringLiteral("TourItems"), {{"TourID", item.tourId}, {"ID", 2}, {"BusID", anns}, {"BusRate", 500.0},
                                               {"BusRateType", "Per Day"}, {"StartDate", QDate(2024, 3, 1)},
                                               {"EndDate", QDate(2024, 3, 31)}, {"Commission", 400.0}});
        // Hank Miller's share of 10 days is 4,000.00, Ann Lee's of 3 days 300.00.
        auto save = [&](const QList<std::tuple<int, qint64, double>>& lines) {
            Invoice inv;
            inv.TourID = item.tourId;
            inv.CustomerID = oneil;
            inv.InvoiceDate = QDate(2024, 4, 1);
            inv.DueDate = QDate(2024, 5, 1);
            inv.Type = InvoiceType::Manual;
            QList<InvoiceItem> items;
            for (const auto& [itemId, coach, days] : lines) {
                InvoiceItem it;
                it.TourItemID = itemId;
                it.BusID = coach;
                it.Qty1 = 1;
                it.Qty2 = days;
                it.UoM = QStringLiteral("Days");
                it.Description = QStringLiteral("%1 days").arg(days);
                it.Rate = 500;
                it.PriceExt = days * 500;
                it.Acct = it.BusType = QStringLiteral("Bus");
                it.StartDate = QDate(2024, 3, 1);
                it.EndDate = it.StartDate.addDays(int(days) - 1);
                items << it;
                inv.SubTotal = inv.InvoiceTotal = inv.InvoiceTotal + it.PriceExt;
            }
            const auto saved = ManualInvoice::save(f.db(), inv, items, QStringLiteral("anna"), QDateTime(QDate(2024, 4, 1), QTime(9, 0)));
            return saved == ManualInvoice::SaveResult::Saved ? inv.ID : qint64(0);
        };
        auto send = [&](LinkTab tab, const QString& where) {
            QStringList results;
            LinkControls c;
            for (const RowKeys& k : listed(f, QStringLiteral("Invoice"), where))
                results << runRecord(runKind(tab), k, c, tab == LinkTab::NewInvoices ? SendNewInvoice : UpdateExistingInvoice)
                               .result.value_or(QStringLiteral("-"));
            return results;
        };
        const qint64 id = save({{1, hanks, 10}, {2, anns, 3}});
        QVERIFY(id > 0);
        QCOMPARE(send(LinkTab::NewInvoices, QStringLiteral("COALESCE(QBID, '') = ''")), QStringList{ResultSuccessful});
        auto stored = [&](const char* column) {
            return DbValue::toText(f.db().scalar(QStringLiteral("SELECT %1 FROM Invoice WHERE ID = ?").arg(QLatin1String(column)), {id}));
        };
        const QString qbid = stored("QBID");
        const QString gjqbid = stored("GJQBID");
        QVERIFY(!qbid.isEmpty() && !gjqbid.isEmpty());

        const qint64 pid = testBook.locks().value(0).second;
        QVERIFY(pid > 0);
        ::kill(pid_t(pid), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(processEnded(pid), 10000);
        Books::setCurrent(nullptr);
        changeInGnuCash(testBook.uri(), {QStringLiteral("anyway"), QStringLiteral("drop-pair"), gjqbid, QStringLiteral("30000")});
        const QString left = changeInGnuCash(testBook.uri(), {QStringLiteral("splits"), gjqbid});
        const QJsonObject leftSplits = QJsonDocument::fromJson(left.toUtf8()).object();
        QCOMPARE(leftSplits.size(), 2);
        for (const QJsonValue& s : leftSplits)
            QCOMPARE(s.toArray().at(1).toString().remove(QLatin1Char('-')), QStringLiteral("4000/1"));

        book = std::make_shared<GnuCashBook>(testBook.uri());
        Books::setCurrent(book);
        QVERIFY(save({{1, hanks, 1}}) > 0);
        QCOMPARE(send(LinkTab::NewInvoices, QStringLiteral("COALESCE(QBID, '') = ''")), QStringList{ResultSuccessful});
        QCOMPARE(send(LinkTab::UpdateInvoices, QStringLiteral("NeedsUpdated <> '' AND QBID <> ''")), QStringList());
        QCOMPARE(book->findByKey(RecordKind::JournalEntry, journalKey(id)), QStringList{gjqbid});
        QCOMPARE(book->findByKey(RecordKind::Invoice, QString::number(id)), QStringList{qbid});
        const QString told = book->takeNotices().join(QLatin1Char('\n'));
        QVERIFY2(!told.contains(journalKey(id)), qPrintable(told));
        Books::setCurrent(nullptr);
        book->close();
        QCOMPARE(changeInGnuCash(testBook.uri(), {QStringLiteral("splits"), gjqbid}), left);
        QCOMPARE(stored("QBID"), qbid);
        QCOMPARE(stored("GJQBID"), gjqbid);
        QCOMPARE(testBook.amiss(), QStringList());
    }

    // GnuCash's copies of the office's records, and the bookkeeper's own records in the office's
    // words, are not the office's: the reversal of a journal entry (a clone of it), a
    // transaction described as the office describes its entries, and Duplicates of an invoice
    // (one keeping its ID, posted, and one given another). The office's keys find only its
    // own; its update, payment and removal act on its own invoice; nothing of the bookkeeper's
    // changes. An invoice sent before the office kept its records, doubled so, is refused with a
    // word, for a payment too.
    void copiesAndLookAlikesAreNotTheOffices_data()
    {
        QTest::addColumn<bool>("xml");
        QTest::newRow("the test's book") << false;
        QTest::newRow("a book in an XML file") << true;
    }
    void copiesAndLookAlikesAreNotTheOffices()
    {
        QFETCH(bool, xml);
        TestBook testBook(QFINDTESTDATA("make_link_book.py"));
        const QString uri = xml ? makeBook(QStringLiteral("copies.gnucash"), QStringLiteral("xml")) : testBook.uri();
        auto book = std::make_shared<GnuCashBook>(uri);
        const QString entry = book->addJournalEntry(commission(QStringLiteral("IN:7")));
        const QString invoice = book->addInvoice(RecordKind::Invoice, coachInvoice(QStringLiteral("7"), 1));
        book->close();
        const QString reversal = changeInGnuCash(uri, {QStringLiteral("reverse"), entry});
        const QString words = changeInGnuCash(uri, {QStringLiteral("words"), QStringLiteral("Journal entry IN:7"), QString()});
        changeInGnuCash(uri, {QStringLiteral("duplicate"), invoice, invoice, QStringLiteral("posted")});
        changeInGnuCash(uri, {QStringLiteral("duplicate"), invoice, QStringLiteral("000099")});
        const QString reversed = changeInGnuCash(uri, {QStringLiteral("splits"), reversal});
        const QString typed = changeInGnuCash(uri, {QStringLiteral("splits"), words});
        auto copies = [&] {
            QStringList found;
            for (const QJsonValue& v : bookState(uri).value(QStringLiteral("invoices")).toArray())
                if (const QJsonObject o = v.toObject(); o.value(QStringLiteral("customer")).toString() == QLatin1String("O'Neil Touring"))
                    found << QStringLiteral("%1 %2 %3 %4").arg(o.value(QStringLiteral("id")).toString(),
                                                              o.value(QStringLiteral("posted")).toBool() ? "posted" : "draft")
                                 .arg(o.value(QStringLiteral("total")).toInteger())
                                 .arg(o.value(QStringLiteral("lines")).toArray().size());
            found.sort();
            return found;
        };
        const QStringList all = copies();
        QCOMPARE(all.size(), 3);

        for (int opening = 1; opening <= 2; ++opening) {
            QCOMPARE(book->findByKey(RecordKind::JournalEntry, QStringLiteral("IN:7")), QStringList{entry});
            QCOMPARE(book->findByKey(RecordKind::Invoice, QStringLiteral("7")), QStringList{invoice});
            book->close();
        }
        QCOMPARE(book->getInvoice(RecordKind::Invoice, invoice).Items.size(), 1);
        PaymentRecord pay;
        pay.CustomerName = QStringLiteral("O'Neil Touring");
        pay.TransactionDate = QStringLiteral("04/10/2024");
        pay.Amount = 50000;
        pay.Memo = QStringLiteral("Quillory payment 3");
        pay.AppliedTo << PaymentApplication{invoice, 50000};
        const QString paid = book->addPayment(pay);
        QCOMPARE(book->getPayment(paid).AppliedTo, (QList<PaymentApplication>{{invoice, 50000}}));
        book->updateInvoice(invoice, coachInvoice(QStringLiteral("7"), 2));
        book->close();
        QCOMPARE(changeInGnuCash(uri, {QStringLiteral("splits"), reversal}), reversed);
        QCOMPARE(changeInGnuCash(uri, {QStringLiteral("splits"), words}), typed);
        QStringList kept = copies();
        QVERIFY2(kept.contains(QStringLiteral("%1 posted 100000 1").arg(invoice)), qPrintable(kept.join(", ")));
        kept.removeOne(QStringLiteral("%1 posted 100000 1").arg(invoice));
        QStringList copied = all;
        copied.removeOne(QStringLiteral("%1 posted 50000 1").arg(invoice));
        QCOMPARE(kept, copied);
        // The copy that kept the ID still owes its 500.00: the payment went to the office's.
        QCOMPARE(bookState(uri).value(QStringLiteral("customers")).toObject().value(QStringLiteral("O'Neil Touring")).toInteger(),
                 100000 + 50000 - 50000);

        book->deleteRecord(RecordKind::JournalEntry, entry);
        book->deleteRecord(RecordKind::Invoice, invoice);
        book->close();
        QCOMPARE(changeInGnuCash(uri, {QStringLiteral("splits"), reversal}), reversed);
        QCOMPARE(copies(), copied);

        if (xml)
            return;
        // Sent before the office kept its records: the invoice and its posted copy both carry the
        // office's reference, and neither can be told for the office's.
        const QString older = book->addInvoice(RecordKind::Invoice, coachInvoice(QStringLiteral("8"), 1));
        book->close();
        changeInGnuCash(uri, {QStringLiteral("duplicate"), older, older, QStringLiteral("posted")});
        testBook.change(QStringLiteral("DELETE FROM quillory_records"));
        testBook.change(QStringLiteral("DELETE FROM slots WHERE name = 'quillory-own'"));
        const QStringList before = copies();
        pay.Memo = QStringLiteral("Quillory payment 4");
        pay.AppliedTo = {PaymentApplication{older, 50000}};
        for (const auto& call : std::initializer_list<std::function<void()>>{
                 [&] { book->addPayment(pay); }, [&] { book->getInvoice(RecordKind::Invoice, older); },
                 [&] { book->findByKey(RecordKind::Invoice, QStringLiteral("8")); }}) {
            try {
                call();
                QFAIL("a doubled invoice was taken for the office's");
            } catch (const LinkError& e) {
                QVERIFY2(e.description().contains(QStringLiteral("Quillory cannot tell which one is the office's")),
                         qPrintable(e.description()));
            }
        }
        book->close();
        QCOMPARE(copies(), before);
    }

    // The office's table does not travel with the book: GnuCash's Save As into a new file or
    // database writes only GnuCash's own tables (the table dropped here), and its safe save
    // renames every table and writes GnuCash's again, dropping the indexes it does not know.
    // After a run stopped once the book took a
    // check, a payment, a journal entry and an invoice (their identifiers never stored), the
    // next run's look by their keys finds each of them, so none goes twice: an invoice saved in
    // billing whose "Send New Invoices" stopped so is taken by the next one as it is, with its
    // posting; GnuCash's reversal of the entry is still not the office's, and the table's index
    // is there again.
    void recordsKnownWithoutTheirTable_data()
    {
        QTest::addColumn<QString>("move");
        QTest::newRow("saved as a new book") << "drop";
        QTest::newRow("GnuCash's safe save") << "safe-save";
    }
    void recordsKnownWithoutTheirTable()
    {
        QFETCH(QString, move);
        using namespace OwnerPayFixture;
        Fixture f;
        TestBook testBook(QFINDTESTDATA("make_link_book.py"));
        auto book = std::make_shared<GnuCashBook>(testBook.uri());
        const qint64 oneil = customer(f, QStringLiteral("O'Neil Touring"));
        const qint64 coach = unit(f, QStringLiteral("Coach 7"), owner(f, QStringLiteral("Hank Miller")));
        Invoice inv;
        inv.TourID = tour(f, oneil, coach, QStringLiteral("Per Day"), 500, 0.0).tourId;
        inv.CustomerID = oneil;
        inv.InvoiceDate = QDate(2024, 4, 1);
        inv.DueDate = QDate(2024, 5, 1);
        inv.Type = InvoiceType::Manual;
        saveInvoice(f, inv, Item{inv.TourID, 1}, coach, {{"Bus", 3, 500}});
        QVERIFY(inv.ID != 7);   // (the key of the invoice the payment pays)
        markSending(f.db(), RecordKind::Invoice, inv.ID);
        const QString invoice = book->addInvoice(
            RecordKind::Invoice, buildInvoice(*readInvoiceHead(f.db(), inv.ID), readInvoiceLines(f.db(), inv.ID)).record);
        const QString check = book->addCheck(ownerCheck(QStringLiteral("Quillory owner check 9"), QStringLiteral("04/05/2024"), {20000, 0}));
        const QString payment = paymentOnCredit(*book, QStringLiteral("Quillory payment 17"));
        const QString entry = book->addJournalEntry(commission(QStringLiteral("IN:7")));
        book->close();
        changeInGnuCash(testBook.uri(), {QStringLiteral("reverse"), entry});
        if (move == QLatin1String("drop"))
            testBook.change(QStringLiteral("DROP TABLE quillory_records"));
        else
            changeInGnuCash(testBook.uri(), {QStringLiteral("safe-save")});
        const QString index = testBook.file().isEmpty()
                                  ? QStringLiteral("SELECT indexname, 0 FROM pg_indexes WHERE indexname = 'quillory_records_key'")
                                  : QStringLiteral("SELECT name, 0 FROM sqlite_master WHERE name = 'quillory_records_key'");
        QCOMPARE(testBook.read(index).size(), 0);

        book->takeNotices();
        QCOMPARE(book->findByKey(RecordKind::Check, QStringLiteral("Quillory owner check 9")), QStringList{check});
        // (GnuCash's next opening after its safe save puts the renamed tables back, without the
        // index.)
        if (move == QLatin1String("drop"))
            QVERIFY2(book->takeNotices().join(QLatin1Char('\n')).contains(QStringLiteral("came without Quillory's table of the "
                                                                                         "office's records")),
                     "the table was not made again");
        QCOMPARE(book->findByKey(RecordKind::Payment, QStringLiteral("Quillory payment 17")), QStringList{payment});
        QCOMPARE(book->findByKey(RecordKind::JournalEntry, QStringLiteral("IN:7")), QStringList{entry});
        QCOMPARE(book->findByKey(RecordKind::Invoice, QStringLiteral("7")).size(), 1);
        // (What the opening said is the book's: the run's row says only what the run did.)
        book->takeNotices();
        Books::setCurrent(book);
        LinkControls c;
        QCOMPARE(runRecord(runKind(LinkTab::NewInvoices), RowKeys{inv.ID, {}, {}}, c, SendNewInvoice).result.value_or(QString()),
                 ResultSuccessful);
        Books::setCurrent(nullptr);
        QCOMPARE(DbValue::toText(f.db().scalar(QStringLiteral("SELECT QBID FROM Invoice WHERE ID = ?"), {inv.ID})), invoice);
        QCOMPARE(book->findByKey(RecordKind::Invoice, QString::number(inv.ID)), QStringList{invoice});
        book->close();
        QCOMPARE(testBook.read(index).size(), 1);
        // (Its posting is the office's again: the posting of the office's invoice.)
        QCOMPARE(testBook.read(QStringLiteral("SELECT r.guid, 0 FROM quillory_records r JOIN invoices i ON i.post_txn = r.guid "
                                              "WHERE r.kind = 'posting' AND i.id = '%1'").arg(invoice)).size(), 1);
        // Once made again, the table is the office's as before: nothing more is said of it.
        QCOMPARE(book->findByKey(RecordKind::Check, QStringLiteral("Quillory owner check 9")), QStringList{check});
        const QString again = book->takeNotices().join(QLatin1Char('\n'));
        QVERIFY2(!again.contains(QStringLiteral("Quillory's table")) && !again.contains(QStringLiteral("Quillory owner check")),
                 qPrintable(again));
        book->close();
        QCOMPARE(testBook.amiss(), QStringList());
    }

    // An XML book without the office's journal entry (deleted by the bookkeeper) holds the
    // bookkeeper's own transaction in the office's words: the office's key finds nothing, and
    // the bookkeeper's transaction stays as it is.
    void lookAlikeOfAnAbsentRecordIsNotTheOffices()
    {
        const QString uri = makeBook(QStringLiteral("absent.gnucash"), QStringLiteral("xml"));
        const QString words = changeInGnuCash(uri, {QStringLiteral("words"), QStringLiteral("Journal entry IN:7"), QString()});
        const QString typed = changeInGnuCash(uri, {QStringLiteral("splits"), words});
        GnuCashBook book(uri);
        QCOMPARE(book.findByKey(RecordKind::JournalEntry, QStringLiteral("IN:7")), QStringList());
        book.close();
        QCOMPARE(changeInGnuCash(uri, {QStringLiteral("splits"), words}), typed);
    }

    // A payment sent before the office kept its table (it carries only the office's value of
    // its kind and key), whose lines on the receivable account the bookkeeper put on another
    // account (GnuCash takes them out of their lots): it balances, so neither an opening nor the
    // look by its key takes it out; the key finds it, and nothing is said of it.
    void paymentSentBeforeTheTableOutOfItsLotsIsKept()
    {
        TestBook testBook(QFINDTESTDATA("make_link_book.py"));
        auto book = std::make_shared<GnuCashBook>(testBook.uri());
        const QString key = QStringLiteral("Quillory payment 17");
        const QString sent = paymentOnCredit(*book, key);
        book->close();
        testBook.change(QStringLiteral("DELETE FROM quillory_records WHERE guid = '%1'").arg(sent));
        testBook.change(QStringLiteral("DELETE FROM slots WHERE name = 'quillory-own' AND obj_guid = '%1'").arg(sent));
        QCOMPARE(testBook.read(QStringLiteral("SELECT obj_guid, 0 FROM slots WHERE name = 'quillory-record' AND obj_guid = '%1'")
                                   .arg(sent)).size(), 1);
        changeInGnuCash(testBook.uri(), {QStringLiteral("recode"), sent, QStringLiteral("Lease Expense")});
        const QString left = changeInGnuCash(testBook.uri(), {QStringLiteral("splits"), sent});
        QVERIFY2(!left.contains(QStringLiteral("Receivable")), qPrintable(left));
        // (GnuCash's write left the lots' GUIDs in the rows: they are taken away as its session
        // held the splits, out of every lot.)
        testBook.change(QStringLiteral("UPDATE splits SET lot_guid = NULL WHERE tx_guid = '%1'").arg(sent));

        QString told;
        for (const QString& look : {QStringLiteral("Quillory payment 99"), key}) {
            QCOMPARE(book->findByKey(RecordKind::Payment, look), look == key ? QStringList{sent} : QStringList());
            told += book->takeNotices().join(QLatin1Char('\n'));
            book->close();
        }
        QVERIFY2(!told.contains(key), qPrintable(told));
        QCOMPARE(changeInGnuCash(testBook.uri(), {QStringLiteral("splits"), sent}), left);
        QCOMPARE(testBook.read(QStringLiteral("SELECT guid, 0 FROM splits WHERE tx_guid = '%1' AND lot_guid IS NULL").arg(sent))
                     .size(), 3);
        QCOMPARE(testBook.amiss(), QStringList());
    }

    // An invoice of 2,000.00 paid here (by a payment of its own, or by one that pays 1,000.00 of
    // another invoice too) and perhaps in GnuCash by its bookkeeper, then edited here and
    // updated: in the book it stays paid as here, each payment applied to it again for what it
    // paid, and what was paid beyond its new total is the customer's credit; no payment is
    // applied twice, and the invoice is posted once, in a lot of its own.
    void paymentsStayAppliedThroughTheUpdate_data()
    {
        QTest::addColumn<double>("days");       // the edited invoice's days at `rate`
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("trailer");    // a line added, 0 for none
        QTest::addColumn<double>("paid");       // paid here
        QTest::addColumn<bool>("shared");       // by a payment that pays another invoice too
        QTest::addColumn<int>("inGnuCash");     // cents paid in GnuCash
        QTest::newRow("paid in full, a line added") << 4.0 << 500.0 << 150.0 << 2000.0 << false << 0;
        QTest::newRow("paid in full, a line lowered") << 4.0 << 400.0 << 0.0 << 2000.0 << false << 0;
        QTest::newRow("paid in part, a day added") << 5.0 << 500.0 << 0.0 << 1200.0 << false << 0;
        QTest::newRow("one payment over two invoices") << 5.0 << 500.0 << 0.0 << 2000.0 << true << 0;
        QTest::newRow("paid here and in GnuCash, a line added") << 4.0 << 500.0 << 150.0 << 1200.0 << false << 50000;
        QTest::newRow("paid here and in GnuCash, lowered below") << 3.0 << 500.0 << 0.0 << 1200.0 << false << 50000;
    }
    void paymentsStayAppliedThroughTheUpdate()
    {
        QFETCH(double, days);
        QFETCH(double, rate);
        QFETCH(double, trailer);
        QFETCH(double, paid);
        QFETCH(bool, shared);
        QFETCH(int, inGnuCash);
        TourBook t;
        auto [inv, qbid] = t.send(4);
        auto [other, otherQbid] = t.send(2);
        Payment p;
        p.CustomerID = t.oneil;
        p.PaymentDate = QDate(2024, 4, 10);
        p.Amount = paid + (shared ? 1000 : 0);
        p.PaymentMethod = QStringLiteral("Check");
        QList<PaymentShare> shares{{0, 0, inv.ID, paid}};
        if (shared)
            shares << PaymentShare{0, 0, other.ID, 1000};
        QVERIFY(p.save(t.f.db(), shares, QStringLiteral("anna"), QDateTime(p.PaymentDate, QTime(9, 0))));
        runAll(LinkTab::NewPayments, {RowKeys{p.ID, {}, {}}}, SendPayment);
        if (inGnuCash) {
            t.close();
            changeInGnuCash(t.uri(), {QStringLiteral("pay"), qbid, QString::number(inGnuCash)});
            t.reopen();
        }

        QList<Line> lines{{QStringLiteral("Bus"), days, rate}};
        if (trailer > 0)
            lines << Line{QStringLiteral("Trailer"), 1, trailer};
        saveInvoice(t.f, inv, t.item, t.coach, lines);
        runAll(LinkTab::UpdateInvoices, listed(t.f, QStringLiteral("Invoice"), QStringLiteral("NeedsUpdated <> '' AND QBID <> ''")),
               UpdateExistingInvoice);
        t.close();

        const qint64 total = qRound64((days * rate + trailer) * 100);
        const qint64 paidCents = qRound64(paid * 100) + inGnuCash;
        const QJsonObject state = bookState(t.uri());
        QMap<QString, QJsonObject> invoices;
        for (const QJsonValue& v : state.value(QStringLiteral("invoices")).toArray())
            invoices.insert(v.toObject().value(QStringLiteral("id")).toString(), v.toObject());
        QCOMPARE(invoices.size(), 2);
        QCOMPARE(invoices[qbid].value(QStringLiteral("postedAmount")).toInteger(), total);
        QVERIFY(invoices[qbid].value(QStringLiteral("inItsLot")).toBool());
        QCOMPARE(invoices[qbid].value(QStringLiteral("open")).toInteger(), std::max<qint64>(0, total - paidCents));
        QCOMPARE(invoices[otherQbid].value(QStringLiteral("open")).toInteger(), shared ? 0 : 100000);
        QCOMPARE(state.value(QStringLiteral("customers")).toObject().value(QStringLiteral("O'Neil Touring")).toInteger(),
                 total + 100000 - paidCents - (shared ? 100000 : 0));
        QCOMPARE(state.value(QStringLiteral("payments")).toInt(), inGnuCash ? 2 : 1);
        QCOMPARE(state.value(QStringLiteral("emptyLots")).toInt(), 0);
        if (!inGnuCash) {
            invoicesOpenAsInOffice(t.f, t.uri(), "after the update");
            bookEqualsOffice(t.f, t.uri(), "after the update");
        }
        QCOMPARE(t.testBook.amiss(), QStringList());
    }

    // An invoice of 2,000.00 (4 days), paid here, lowered by Edit Invoice below what was paid
    // and updated (the book divides a payment, or leaves one outside, as the customer's credit),
    // then raised again and updated, or a payment of it deleted here and in the book: each
    // time the book holds every invoice open as here, the part divided off applied to it again
    // as far as its total allows, and the customer's credit what no invoice takes; in an XML
    // book and in the test's SQL book, as a fresh GnuCash session reads it.
    void dividedPaymentsAppliedAgain_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QList<double>>("payments");   // paid here, in order
        QTest::addColumn<bool>("shared");              // the first also pays 1,000.00 of another invoice
        QTest::addColumn<int>("lowered");              // days
        QTest::addColumn<int>("then");                 // days, or 0: the first payment deleted
        QTest::addColumn<qint64>("open");              // what is open on the invoice at the end (cents)
        for (const char* scheme : {"sql", "xml"}) {
            auto row = [&](const char* name) { return &QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(scheme, name))); };
            const QString s = QString::fromLatin1(scheme);
            *row("one payment, lowered then back") << s << QList<double>{2000} << false << 3 << 4 << qint64(0);
            *row("one payment over two invoices, lowered then back") << s << QList<double>{2000} << true << 3 << 4 << qint64(0);
            *row("two payments, lowered to 1,000 then back") << s << QList<double>{1200, 800} << false << 2 << 4 << qint64(0);
            *row("paid 1,500, lowered to 1,000, then 5 days") << s << QList<double>{1500} << false << 2 << 5 << qint64(100000);
            *row("two payments, lowered to 1,500, the first deleted") << s << QList<double>{1200, 800} << false << 3 << 0
                                                                     << qint64(70000);
        }
    }
    void dividedPaymentsAppliedAgain()
    {
        QFETCH(QString, scheme);
        QFETCH(QList<double>, payments);
        QFETCH(bool, shared);
        QFETCH(int, lowered);
        QFETCH(int, then);
        QFETCH(qint64, open);
        const QString name = QStringLiteral("divided-%1.xml").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))
                                 .remove(QLatin1Char(','));
        TourBook t(scheme == QLatin1String("xml") ? makeBook(name, scheme) : QString());
        auto [inv, qbid] = t.send(4);
        auto [other, otherQbid] = t.send(2);
        QList<qint64> paid;
        for (const double amount : payments) {
            QList<std::pair<qint64, double>> applied{{inv.ID, amount}};
            if (shared && paid.isEmpty())
                applied << std::pair{other.ID, 1000.0};
            paid << t.pay(amount + (shared && paid.isEmpty() ? 1000 : 0), applied);
        }
        auto asInOffice = [&](const char* when) {
            t.close();
            invoicesOpenAsInOffice(t.f, t.uri(), when);
            bookEqualsOffice(t.f, t.uri(), when);
            t.reopen();
        };
        t.update(inv, lowered);
        if (scheme != QLatin1String("xml")) {
            // Each part divided off is named by its invoice too, where the next update looks.
            t.close();
            const auto marked = t.testBook.read(QStringLiteral(
                "SELECT d.obj_guid, (SELECT COUNT(*) FROM slots o WHERE o.name = 'quillory-divided-off' "
                "AND o.obj_guid = SUBSTR(d.string_val, 34, 32) AND o.string_val LIKE '%' || d.obj_guid || '%') "
                "FROM slots d WHERE d.name = 'quillory-divided'"));
            QVERIFY(!marked.isEmpty());
            for (const auto& [split, listed] : marked)
                QVERIFY2(listed == 1, qPrintable(split));
            t.reopen();
        }
        asInOffice("lowered");
        if (QTest::currentTestFailed())
            return;
        if (then) {
            t.update(inv, then);
        } else {
            const QString gone = DbValue::toText(t.f.db().scalar(QStringLiteral("SELECT QBID FROM ReceivePayment WHERE ID = ?"), {paid[0]}));
            QVERIFY(Payment::remove(t.f.db(), paid[0]));
            runAll(LinkTab::DeletePayments, {RowKeys{paid[0], gone, {}}}, RemoveOldPayment);
            QCOMPARE(t.f.count(QStringLiteral("QBPaymentsToBeDeleted")), 0);
        }
        asInOffice("at the end");
        if (QTest::currentTestFailed())
            return;
        t.close();
        QMap<QString, qint64> opened;
        for (const QJsonValue& v : bookState(t.uri()).value(QStringLiteral("invoices")).toArray())
            opened.insert(v.toObject().value(QStringLiteral("id")).toString(), v.toObject().value(QStringLiteral("open")).toInteger());
        QCOMPARE(opened.value(qbid), open);
        // (A later opening finds nothing more to apply, and changes nothing.)
        t.reopen();
        t.book->findByKey(RecordKind::Payment, QStringLiteral("-"));
        const QStringList told = t.book->takeNotices();
        QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));
        t.close();
        invoicesOpenAsInOffice(t.f, t.uri(), "opened again");
        if (scheme != QLatin1String("xml"))
            QCOMPARE(t.testBook.amiss(), QStringList());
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
