#include "LinkTestBook.h"
#include "LinkTestRows.h"
#include "accounting/AccountingRuns.h"
#include "accounting/GnuCashBook.h"
#include "accounting/InvoiceRuns.h"
#include "accounting/LinkStore.h"
#include "accounting/LinkValues.h"
#include "accounting/PaymentRuns.h"
#include "accounting/RemovalRuns.h"
#include "billing/Invoice.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace Accounting;
using namespace LinkTest;

// The program ended (kill -9) after the GnuCash book took a record and before its identifier was
// stored: the next run finds the record in the book by the office's key and takes it, so the
// book holds it once, for each of the five kinds. The program that dies is this test program
// itself, started again with "--send-and-die".
namespace {

// The office's GnuCash book, ending the program on the spot once the book has taken a record of
// the given kind.
class DyingBook : public AccountingBook
{
public:
    DyingBook(std::shared_ptr<AccountingBook> book, RecordKind kind) : m_book(std::move(book)), m_kind(kind) {}

    QString addInvoice(RecordKind kind, const InvoiceRecord& r) override { return died(kind, m_book->addInvoice(kind, r)); }
    InvoiceRecord getInvoice(RecordKind kind, const QString& id) override { return m_book->getInvoice(kind, id); }
    QString updateInvoice(const QString& id, const InvoiceRecord& r) override { return m_book->updateInvoice(id, r); }
    InvoiceStanding invoiceStanding(RecordKind kind, const QString& id) override { return m_book->invoiceStanding(kind, id); }
    QString addJournalEntry(const JournalEntryRecord& r) override { return died(RecordKind::JournalEntry, m_book->addJournalEntry(r)); }
    JournalEntryRecord getJournalEntry(const QString& id) override { return m_book->getJournalEntry(id); }
    QString addPayment(const PaymentRecord& r) override { return died(RecordKind::Payment, m_book->addPayment(r)); }
    PaymentRecord getPayment(const QString& id) override { return m_book->getPayment(id); }
    QString addCheck(const CheckRecord& r) override { return died(RecordKind::Check, m_book->addCheck(r)); }
    CheckRecord getCheck(const QString& id) override { return m_book->getCheck(id); }
    void deleteRecord(RecordKind kind, const QString& id) override { m_book->deleteRecord(kind, id); }
    QStringList findByKey(RecordKind kind, const QString& key) override { return m_book->findByKey(kind, key); }

private:
    QString died(RecordKind kind, const QString& id)
    {
        if (kind == m_kind)
            ::kill(::getpid(), SIGKILL);
        return id;
    }
    std::shared_ptr<AccountingBook> m_book;
    RecordKind m_kind;
};

// The processes whose parent is the given one.
QList<qint64> childrenOf(qint64 parent)
{
    QList<qint64> found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 1).trimmed().split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == parent)
            found << pid.toLongLong();
    }
    return found;
}

// The office's GnuCash book, counting the requests of a run and noting what the database was sent
// between them; just before or just after the request numbered stopAt (from 1; 0: never) it ends
// the program on the spot, or (lost) answers as a bridge that stopped without an answer.
class SteppingBook : public AccountingBook
{
public:
    SteppingBook(std::shared_ptr<AccountingBook> book, int stopAt, bool after, bool lost = false)
        : m_book(std::move(book)), m_stopAt(stopAt), m_after(after), m_lost(lost)
    {
    }

private:
    template <typename Request>
    auto step(const QString& name, Request request)
    {
        const quint64 sent = MainMod::db().statementCount();
        storedBefore << (sent != m_sentAfterLast);
        requests << name;
        const bool stopHere = requests.size() == m_stopAt;
        if (stopHere && !m_after)
            stop();
        auto answer = request();
        if (stopHere && m_after)
            stop();
        m_sentAfterLast = MainMod::db().statementCount();
        return answer;
    }
    void stop()
    {
        if (m_lost)
            throw LinkError(ErrBookUnavailable, QStringLiteral("The GnuCash bridge stopped without an answer."));
        // The bridges this program started, for the test to wait on.
        for (qint64 pid : childrenOf(::getpid()))
            std::fprintf(stdout, "bridge %lld\n", pid);
        std::fflush(stdout);
        ::kill(::getpid(), SIGKILL);
    }

public:
    // Each request ("delete Credit Memo"), and whether the database was sent anything since the
    // answer to the one before.
    QStringList requests;
    QList<bool> storedBefore;

    QString addInvoice(RecordKind kind, const InvoiceRecord& r) override { return step(QStringLiteral("add ") + kindName(kind), [&] { return m_book->addInvoice(kind, r); }); }
    InvoiceRecord getInvoice(RecordKind kind, const QString& id) override { return step(QStringLiteral("get ") + kindName(kind), [&] { return m_book->getInvoice(kind, id); }); }
    QString updateInvoice(const QString& id, const InvoiceRecord& r) override { return step(QStringLiteral("update Invoice"), [&] { return m_book->updateInvoice(id, r); }); }
    InvoiceStanding invoiceStanding(RecordKind kind, const QString& id) override { return step(QStringLiteral("standing ") + kindName(kind), [&] { return m_book->invoiceStanding(kind, id); }); }
    QString addJournalEntry(const JournalEntryRecord& r) override { return step(QStringLiteral("add Journal Entry"), [&] { return m_book->addJournalEntry(r); }); }
    JournalEntryRecord getJournalEntry(const QString& id) override { return step(QStringLiteral("get Journal Entry"), [&] { return m_book->getJournalEntry(id); }); }
    QString addPayment(const PaymentRecord& r) override { return step(QStringLiteral("add Payment"), [&] { return m_book->addPayment(r); }); }
    PaymentRecord getPayment(const QString& id) override { return step(QStringLiteral("get Payment"), [&] { return m_book->getPayment(id); }); }
    QString addCheck(const CheckRecord& r) override { return step(QStringLiteral("add Check"), [&] { return m_book->addCheck(r); }); }
    CheckRecord getCheck(const QString& id) override { return step(QStringLiteral("get Check"), [&] { return m_book->getCheck(id); }); }
    void deleteRecord(RecordKind kind, const QString& id) override
    {
        step(QStringLiteral("delete ") + kindName(kind), [&] { m_book->deleteRecord(kind, id); return 0; });
    }
    QStringList findByKey(RecordKind kind, const QString& key) override { return step(QStringLiteral("find ") + kindName(kind), [&] { return m_book->findByKey(kind, key); }); }

private:
    std::shared_ptr<AccountingBook> m_book;
    int m_stopAt;
    bool m_after;
    bool m_lost;
    quint64 m_sentAfterLast = 0;
};

RowWork workOf(LinkTab tab) { return runOf(tab); }

// The record worked by its keys alone, as the window's run works each row.
QString runTab(LinkTab tab, qint64 id)
{
    LinkControls c;
    return runRecord(runKind(tab), RowKeys{id, QString(), QString()}, c, workOf(tab)).result.value_or(QString());
}

const QString CheckingAccount = QStringLiteral("Checking");

// --send-and-die CONNECTION BOOK KIND TAB ID
int sendAndDie(const QStringList& args)
{
    MainMod::run().DbConnection = Database::connect(args.at(2));
    MainMod::run().CompanySettings.CheckingAccountName = CheckingAccount;
    Books::setCurrent(std::make_shared<DyingBook>(std::make_shared<GnuCashBook>(args.at(3)), RecordKind(args.at(4).toInt())));
    const QString result = runTab(LinkTab(args.at(5).toInt()), args.at(6).toLongLong());
    QTextStream(stderr) << "The run ended without dying: " << result << '\n';
    return 3;
}

// --update-and-stop CONNECTION BOOK ID STEP AFTER: the "Update Invoices" run of the invoice,
// ended on the spot before (AFTER 0) or after (AFTER 1) the book's request numbered STEP.
int updateAndStop(const QStringList& args)
{
    MainMod::run().DbConnection = Database::connect(args.at(2));
    Books::setCurrent(std::make_shared<SteppingBook>(std::make_shared<GnuCashBook>(args.at(3)), args.at(5).toInt(),
                                                     args.at(6) == QLatin1String("1")));
    const QString result = runTab(LinkTab::UpdateInvoices, args.at(4).toLongLong());
    QTextStream(stderr) << "The run ended without stopping: " << result << '\n';
    return 3;
}

// --send-all CONNECTION BOOK ID...: "Send New Invoices" for the invoices, one after the other.
int sendAll(const QStringList& args)
{
    MainMod::run().DbConnection = Database::connect(args.at(2));
    Books::setCurrent(std::make_shared<GnuCashBook>(args.at(3)));
    for (int i = 4; i < args.size(); ++i)
        runTab(LinkTab::NewInvoices, args.at(i).toLongLong());
    return 0;
}

} // namespace

class tst_linkkill : public QObject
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

    // The book once the bridge of the killed program has let it go (it closes the book when its
    // input ends).
    static std::shared_ptr<GnuCashBook> reopened(const QString& uri)
    {
        auto book = std::make_shared<GnuCashBook>(uri);
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            try {
                book->findByKey(RecordKind::Check, QStringLiteral("-"));
                return book;
            } catch (const LinkError& e) {
                if (e.number() != ErrBookUnavailable || waited.elapsed() > 60000)
                    throw;
                QThread::msleep(200);
            }
        }
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void cleanup() { Books::setCurrent(nullptr); }

    void recordOnceAfterAKill_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("invoice") << int(RecordKind::Invoice);
        QTest::newRow("credit memo") << int(RecordKind::CreditMemo);
        QTest::newRow("journal entry") << int(RecordKind::JournalEntry);
        QTest::newRow("payment") << int(RecordKind::Payment);
        QTest::newRow("check") << int(RecordKind::Check);
    }
    void recordOnceAfterAKill()
    {
        QFETCH(int, kind);
        const auto k = RecordKind(kind);
        Fixture f;
        Booking b(f);
        MainMod::run().CompanySettings.CheckingAccountName = CheckingAccount;
        const QString uri = makeBook(QStringLiteral("kill-%1.gnucash").arg(kind));

        // The record, and the tab whose run sends it.
        qint64 id = 0;
        LinkTab tab = LinkTab::NewInvoices;
        QString key;
        const char* table = "Invoice";
        if (k == RecordKind::Payment) {
            id = f.add(QStringLiteral("ReceivePayment"), {{"CustomerID", b.customer}, {"PaymentDate", QDate(2026, 3, 9)},
                                                          {"Amount", 10.29}, {"ReferenceNumber", "CHK 5521"}, {"QBID", ""}});
            tab = LinkTab::NewPayments;
            key = paymentKey(id);
            table = "ReceivePayment";
        } else if (k == RecordKind::Check) {
            id = f.add(QStringLiteral("OwnerChecks"), {{"OwnerID", b.owner}, {"CheckDate", QDate(2026, 3, 20)}, {"QBID", ""}});
            for (int d = 1; d <= 2; ++d)
                f.add(QStringLiteral("OwnerCheckDetail"), {{"CheckID", id}, {"BusID", b.coach}, {"TourID", b.tour}, {"TourItemID", 1},
                                                           {"TheDate", QDate(2026, 3, d)}, {"InvoiceID", 1520}, {"Amount", 400.0}});
            tab = LinkTab::NewChecks;
            key = checkKey(id);
            table = "OwnerChecks";
        } else {
            const bool credit = k == RecordKind::CreditMemo;
            id = b.invoice(credit ? -1000 : 5000);
            b.line(id, 1, QStringLiteral("Bus"), credit ? 2 : 10, credit ? -500 : 500);
            key = QString::number(id);
        }
        const RecordKind sentAs = k == RecordKind::JournalEntry ? RecordKind::Invoice : k;

        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--send-and-die"), f.connectionString(), uri, QString::number(kind),
                     QString::number(int(tab)), QString::number(id)});
        QVERIFY(child.waitForFinished(180000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // Killed after the book took the record: its identifier is not stored, its mark is.
        const QString stored = k == RecordKind::JournalEntry
                                   ? b.text("SELECT GJQBID FROM Invoice WHERE ID = ?", {id})
                                   : b.text(QStringLiteral("SELECT QBID FROM %1 WHERE ID = ?").arg(QLatin1String(table)), {id});
        QCOMPARE(stored, QString());
        QVERIFY(isMarkedSending(f.db(), k, id));

        const auto book = reopened(uri);
        QCOMPARE(book->findByKey(k, k == RecordKind::JournalEntry ? QStringLiteral("IN:") + key : key).size(), 1);
        Books::setCurrent(book);
        // A journal entry's invoice kept its identifier and waits on the "Update Invoices" list.
        QCOMPARE(runTab(k == RecordKind::JournalEntry ? LinkTab::UpdateInvoices : tab, id), ResultSuccessful);

        const QStringList found = book->findByKey(k, k == RecordKind::JournalEntry ? QStringLiteral("IN:") + key : key);
        QCOMPARE(found.size(), 1);
        QVERIFY(!isMarkedSending(f.db(), k, id));
        if (k == RecordKind::Payment || k == RecordKind::Check) {
            QCOMPARE(b.text(QStringLiteral("SELECT QBID FROM %1 WHERE ID = ?").arg(QLatin1String(table)), {id}), found.first());
            return;
        }
        // The invoice (or credit memo) and its owner-share journal entry, each once.
        const QStringList invoices = book->findByKey(sentAs, key);
        const QStringList entries = book->findByKey(RecordKind::JournalEntry, QStringLiteral("IN:") + key);
        QCOMPARE(invoices.size(), 1);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(b.text("SELECT QBID FROM Invoice WHERE ID = ?", {id}), invoices.first());
        QCOMPARE(b.text("SELECT GJQBID FROM Invoice WHERE ID = ?", {id}), entries.first());
        QVERIFY(f.db().scalar(QStringLiteral("SELECT NeedsUpdated FROM Invoice WHERE ID = ?"), {id}).isNull());
    }

    // "Send New Invoices" stopped with its bridge, the program and the bridge together, at
    // random moments of the run (the same moments at every run of the test), by SIGKILL, by
    // SIGTERM and then SIGHUP (as a logout sends them) and by SIGINT. After the next runs every
    // invoice and credit memo is in the book once and whole, as a new GnuCash session reads it.
    void sendStoppedWithItsBridge_data()
    {
        QTest::addColumn<QList<int>>("stops");
        QTest::newRow("SIGKILL") << QList<int>{SIGKILL};
        QTest::newRow("SIGTERM then SIGHUP") << QList<int>{SIGTERM, SIGHUP};
        QTest::newRow("SIGINT") << QList<int>{SIGINT};
    }
    void sendStoppedWithItsBridge()
    {
        QFETCH(QList<int>, stops);
        Fixture f;
        Booking b(f);
        TestBook book(QFINDTESTDATA("make_link_book.py"));
        // Invoices of many lines, every third a credit memo: adding one takes the book a while.
        QList<qint64> ids;
        for (int i = 0; i < 12; ++i) {
            const bool credit = i % 3 == 2;
            const int lines = 12 + i;
            const qint64 id = b.invoice(credit ? -100.0 * lines : 100.0 * lines);
            for (int row = 1; row <= lines; ++row)
                b.line(id, row, row % 2 ? QStringLiteral("Bus") : QStringLiteral("Trailer"), 1, credit ? -100 : 100);
            ids << id;
        }
        auto unsent = [&] {
            QStringList left;
            for (const QSqlRecord& r : f.db().rows(QStringLiteral("SELECT ID FROM Invoice WHERE QBID = '' OR QBID IS NULL ORDER BY ID")))
                left << r.value(0).toString();
            return left;
        };
        QRandomGenerator random(quint32(77 + stops.first()));
        for (int round = 0; round < 4 && !unsent().isEmpty(); ++round) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        QStringList{QStringLiteral("--send-all"), f.connectionString(), book.uri()} + unsent());
            QVERIFY(child.waitForStarted());
            // The bridge starts with the first invoice; the stop comes at a moment of the run.
            const qint64 program = child.processId();
            QTRY_VERIFY_WITH_TIMEOUT(!childrenOf(program).isEmpty() || child.state() != QProcess::Running, 60000);
            QTest::qWait(int(random.bounded(300, 5000)));
            const QList<qint64> bridges = childrenOf(program);
            for (int sig : stops) {
                ::kill(pid_t(program), sig);
                for (qint64 bridge : bridges)
                    ::kill(pid_t(bridge), sig);
            }
            QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(180000));
            for (qint64 bridge : bridges)
                QTRY_VERIFY_WITH_TIMEOUT(processEnded(bridge), 60000);
        }

        // The next runs: "Send New Invoices", then "Update Invoices" for the invoices whose journal
        // entry was still to be stored.
        auto gnucash = std::make_shared<GnuCashBook>(book.uri());
        Books::setCurrent(gnucash);
        for (const QString& id : unsent()) {
            const QString result = runTab(LinkTab::NewInvoices, id.toLongLong());
            QVERIFY2(readsSuccessful(result), qPrintable(result));
        }
        for (const QSqlRecord& r : f.db().rows(QStringLiteral("SELECT ID FROM Invoice WHERE NeedsUpdated <> '' AND QBID <> ''"))) {
            const QString result = runTab(LinkTab::UpdateInvoices, r.value(0).toLongLong());
            QVERIFY2(readsSuccessful(result), qPrintable(result));
        }
        for (qint64 id : ids) {
            const QString key = QString::number(id);
            const bool credit = f.db().scalar(QStringLiteral("SELECT InvoiceTotal FROM Invoice WHERE ID = ?"), {id}).toDouble() < 0;
            const QString qbid = b.text("SELECT QBID FROM Invoice WHERE ID = ?", {id});
            QCOMPARE(gnucash->findByKey(credit ? RecordKind::CreditMemo : RecordKind::Invoice, key), QStringList{qbid});
            QCOMPARE(gnucash->findByKey(credit ? RecordKind::Invoice : RecordKind::CreditMemo, key), QStringList{});
            QCOMPARE(gnucash->findByKey(RecordKind::JournalEntry, journalKey(id)),
                     QStringList{b.text("SELECT GJQBID FROM Invoice WHERE ID = ?", {id})});
        }
        QCOMPARE(f.count(QStringLiteral("QBSending")), 0);
        Books::setCurrent(nullptr);
        gnucash->close();
        bookEqualsOffice(f, book.uri(), "after the stops");
    }

    // The update of a credit memo (or of an invoice whose total crossed zero) replaces the record
    // and its owner-share journal entry. The program is ended before and after each of the book's
    // requests of that update (or the bridge is lost there), one invoice each, on one book: the
    // next "Update Invoices" run and "Send New Invoices" leave exactly one invoice or credit memo
    // and one "IN:N" per invoice in the book, as stored, and once the invoices are deleted, the
    // removal run leaves nothing of them there. An invoice deleted right after its run was ended
    // (the records that run put in not stored yet) leaves nothing either.
    void updateStoppedAtEveryStep_data()
    {
        QTest::addColumn<bool>("crossing");
        QTest::newRow("credit memo with an owner share") << false;
        QTest::newRow("invoice turned credit memo") << true;
    }
    void updateStoppedAtEveryStep()
    {
        QFETCH(bool, crossing);
        Fixture f;
        Booking b(f);
        TestBook book(QFINDTESTDATA("make_link_book.py"));
        auto gnucash = std::make_shared<GnuCashBook>(book.uri());
        Books::setCurrent(gnucash);
        // Sent as a credit memo of 2 days (or an invoice of 10), then changed to a credit memo of
        // 3 days: its update replaces the record and the journal entry.
        QString sent;
        auto sentAndChanged = [&] {
            const qint64 id = b.invoice(crossing ? 5000 : -1000);
            b.line(id, 1, QStringLiteral("Bus"), crossing ? 10 : 2, crossing ? 500 : -500);
            sent = runTab(LinkTab::NewInvoices, id);
            f.db().execute(QStringLiteral("UPDATE InvoiceItems SET Qty2 = 3, Rate = -500, PriceExt = -1500 WHERE InvoiceID = ?"), {id});
            f.db().execute(QStringLiteral("UPDATE Invoice SET InvoiceTotal = -1500, NeedsUpdated = 'YES' WHERE ID = ?"), {id});
            return sent == ResultSuccessful ? id : 0;
        };

        // The requests of the update, learnt from a first invoice updated whole.
        const qint64 first = sentAndChanged();
        QVERIFY2(first, qPrintable(sent));
        auto counting = std::make_shared<SteppingBook>(gnucash, 0, false);
        Books::setCurrent(counting);
        QCOMPARE(runTab(LinkTab::UpdateInvoices, first), ResultSuccessful);
        Books::setCurrent(gnucash);
        const QString was = crossing ? QStringLiteral("Invoice") : QStringLiteral("Credit Memo");
        QCOMPARE(counting->requests, (QStringList{"get " + was, "delete " + was, "add Credit Memo", "get Journal Entry",
                                                  "delete Journal Entry", "add Journal Entry"}));

        // Where the run stops: after each request, and before each one that follows something
        // sent to the database; the program ended there, or the bridge lost; after each add also
        // with the invoice deleted at once.
        enum class How { Killed, KilledThenDeleted, Lost };
        struct Stop
        {
            int step;
            bool after;
            How how;
            qint64 id;
        };
        QList<Stop> stops;
        for (int step = 1; step <= counting->requests.size(); ++step) {
            for (How how : {How::Killed, How::Lost}) {
                if (step > 1 && counting->storedBefore.at(step - 1))
                    stops.append({step, false, how, 0});
                stops.append({step, true, how, 0});
            }
            if (counting->requests.at(step - 1).startsWith(QLatin1String("add ")))
                stops.append({step, true, How::KilledThenDeleted, 0});
        }
        for (Stop& stop : stops) {
            stop.id = sentAndChanged();
            QVERIFY2(stop.id, qPrintable(sent));
        }
        for (const Stop& stop : stops) {
            if (stop.how != How::Lost)
                continue;
            Books::setCurrent(std::make_shared<SteppingBook>(gnucash, stop.step, stop.after, true));
            QCOMPARE(runTab(LinkTab::UpdateInvoices, stop.id),
                     QStringLiteral("Error 20130: The GnuCash bridge stopped without an answer."));
        }
        Books::setCurrent(gnucash);
        gnucash->close();
        for (const Stop& stop : stops) {
            if (stop.how == How::Lost)
                continue;
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--update-and-stop"), f.connectionString(), book.uri(), QString::number(stop.id),
                         QString::number(stop.step), stop.after ? QStringLiteral("1") : QStringLiteral("0")});
            QVERIFY(child.waitForFinished(180000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            // Its bridge lets the book go once its input has ended (the book is not read
            // meanwhile: a reader would keep GnuCash from taking its lock away).
            for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
                if (line.startsWith("bridge "))
                    QTRY_VERIFY_WITH_TIMEOUT(processEnded(line.mid(7).toLongLong()), 60000);
            QCOMPARE(book.locks(), (QList<std::pair<QString, qint64>>{}));
        }

        QList<qint64> kept{first}, deleted;
        for (const Stop& stop : stops)
            (stop.how == How::KilledThenDeleted ? deleted : kept) << stop.id;
        for (qint64 id : deleted)
            QVERIFY(Invoice::remove(f.db(), id));
        // The next runs: "Update Invoices", then "Send New Invoices", each on its list.
        auto listed = [&](const char* where) {
            QList<qint64> ids;
            for (const QSqlRecord& r : f.db().rows(QStringLiteral("SELECT ID FROM Invoice WHERE %1 ORDER BY ID").arg(QLatin1String(where))))
                ids << r.value(0).toLongLong();
            return ids;
        };
        for (qint64 id : listed("NeedsUpdated <> '' AND QBID <> ''"))
            QCOMPARE(runTab(LinkTab::UpdateInvoices, id), ResultSuccessful);
        for (qint64 id : listed("QBID = '' OR QBID IS NULL"))
            QCOMPARE(runTab(LinkTab::NewInvoices, id), ResultSuccessful);

        auto inBook = [&](qint64 id) {
            return QList<QStringList>{gnucash->findByKey(RecordKind::Invoice, QString::number(id)),
                                      gnucash->findByKey(RecordKind::CreditMemo, QString::number(id)),
                                      gnucash->findByKey(RecordKind::JournalEntry, journalKey(id))};
        };
        for (qint64 id : kept) {
            QCOMPARE(b.text("SELECT NeedsUpdated FROM Invoice WHERE ID = ?", {id}), QString());
            QCOMPARE(inBook(id), (QList<QStringList>{{}, {b.text("SELECT QBID FROM Invoice WHERE ID = ?", {id})},
                                                     {b.text("SELECT GJQBID FROM Invoice WHERE ID = ?", {id})}}));
            QVERIFY(Invoice::remove(f.db(), id));
        }
        // Deleted here, removed there: nothing of any of them is left in the book.
        LinkControls c;
        for (const QSqlRecord& r : f.db().rows(QStringLiteral("SELECT InvoiceID, QBID, GJQBID FROM QBInvoicesToBeDeleted")))
            QCOMPARE(runRecord(RunKind::Removing, RowKeys{r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toString()},
                               c, RemoveOldInvoice)
                         .result,
                     std::optional<QString>(ResultSuccessful));
        for (qint64 id : kept + deleted)
            QCOMPARE(inBook(id), (QList<QStringList>{{}, {}, {}}));
        QCOMPARE(f.count(QStringLiteral("QBSending")), 0);
        QCOMPARE(f.count(QStringLiteral("QBInvoicesToBeDeleted")), 0);
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--send-and-die") == 0)
        return sendAndDie(app.arguments());
    if (argc > 1 && qstrcmp(argv[1], "--send-all") == 0)
        return sendAll(app.arguments());
    if (argc > 1 && qstrcmp(argv[1], "--update-and-stop") == 0)
        return updateAndStop(app.arguments());
    tst_linkkill test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_linkkill.moc"
