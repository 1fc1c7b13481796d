#include "LinkTestBook.h"
#include "accounting/AccountingRuns.h"
#include "accounting/GnuCashBook.h"
#include "accounting/LinkControls.h"
#include "accounting/LinkRun.h"
#include "accounting/LinkValues.h"
#include "billing/Invoice.h"
#include "billing/Payment.h"
#include "core/DbValue.h"
#include "payouts/OwnerCheck.h"
#include "payouts/OwnerDue.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Accounting;
using namespace LinkTest;

// A record of the office's that GnuCash writes in several writes of its own (the transaction's
// row with its values, then each split), its bridge stopped dead (SIGKILL) between each two of
// them: the next run finds the record whole, or what was left of it taken out and the record
// sent again, never a part of it kept as the record sent; so too with the office's table of its
// records lost meanwhile. The bridge is stopped by a library preloaded into it
// (stop_at_statement.cpp) before the chosen statement of GnuCash's goes to the book.
namespace {

// The environment of the bridges started while it stands: each stops before the `at`-th write of
// GnuCash's (counted at their "BEGIN") from the record's own row on.
// (From a split's write on, before the `at`-th write after it: StopAt(2, "INSERT INTO splits") stops
// after the record's second line. With a pause file, the bridge waits there instead, until the
// file's ".go" is there.)
class StopAt
{
public:
    explicit StopAt(int at, const QByteArray& from = QByteArrayLiteral("INSERT INTO transactions"),
                    const QString& pause = QString())
    {
        qputenv("LD_PRELOAD", QByteArrayLiteral(STOP_AT_STATEMENT));
        qputenv("QUILLORY_STOP_WORDS", from);
        qputenv("QUILLORY_STOP_COUNT", "BEGIN");
        qputenv("QUILLORY_STOP_AT", QByteArray::number(at));
        if (!pause.isEmpty())
            qputenv("QUILLORY_STOP_PAUSE", pause.toLocal8Bit());
    }
    ~StopAt()
    {
        for (const char* name : {"LD_PRELOAD", "QUILLORY_STOP_WORDS", "QUILLORY_STOP_COUNT", "QUILLORY_STOP_AT",
                                 "QUILLORY_STOP_PAUSE"})
            qunsetenv(name);
    }
};

// The environment of the bridges started while it stands: each stops before the `at`-th of its own
// writes to the book's database (its statements that change the book's tables or its own table,
// BEGIN and COMMIT included, on connections of its own beside GnuCash's), counted from the first
// statement, GnuCash's or its own, that holds `from`, or from its start without it.
class StopAtOwn
{
public:
    explicit StopAtOwn(int at, const QByteArray& from = QByteArray())
    {
        qputenv("LD_PRELOAD", QByteArrayLiteral(STOP_AT_STATEMENT));
        qputenv("QUILLORY_STOP_OWN", "1");
        qputenv("QUILLORY_STOP_AT", QByteArray::number(at));
        if (!from.isEmpty())
            qputenv("QUILLORY_STOP_WORDS", from);
    }
    ~StopAtOwn()
    {
        for (const char* name : {"LD_PRELOAD", "QUILLORY_STOP_OWN", "QUILLORY_STOP_AT", "QUILLORY_STOP_WORDS"})
            qunsetenv(name);
    }
};

// The environment of the bridges started while it stands: each stops before the first statement of
// GnuCash's that holds the words (within the write that holds it, which the database then takes
// back).
class StopAtWords
{
public:
    explicit StopAtWords(const QByteArray& words)
    {
        qputenv("LD_PRELOAD", QByteArrayLiteral(STOP_AT_STATEMENT));
        qputenv("QUILLORY_STOP_WORDS", words);
        qputenv("QUILLORY_STOP_ONLY", "1");
        qputenv("QUILLORY_STOP_AT", "1");
    }
    ~StopAtWords()
    {
        for (const char* name : {"LD_PRELOAD", "QUILLORY_STOP_WORDS", "QUILLORY_STOP_ONLY", "QUILLORY_STOP_AT"})
            qunsetenv(name);
    }
};

// The environment of the bridges started while it stands: each stops dead once GnuCash has put
// the first whole file it wrote of an XML book in the book's place, before anything else.
class StopOnceSaved
{
public:
    StopOnceSaved()
    {
        qputenv("LD_PRELOAD", QByteArrayLiteral(STOP_AT_STATEMENT));
        qputenv("QUILLORY_STOP_SAVED", "1");
    }
    ~StopOnceSaved()
    {
        qunsetenv("LD_PRELOAD");
        qunsetenv("QUILLORY_STOP_SAVED");
    }
};

// The record worked by its keys alone, as the window's run works each row.
QString runTab(LinkTab tab, qint64 id)
{
    LinkControls c;
    return runRecord(runKind(tab), RowKeys{id, QString(), QString()}, c, runOf(tab)).result.value_or(QString());
}

// Another program that reads the SQLite book (a backup, a database browser) from the moment the
// bridge waits at its pause file: it holds its read for `seconds`, letting the bridge go on as it
// begins.
QString writeReader(const QString& folder)
{
    QFile f(QDir(folder).filePath(QStringLiteral("reader.py")));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(f.fileName()));
    f.write("import os, sqlite3, sys, time\n"
            "book, pause, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])\n"
            "while not os.path.exists(pause):\n"
            "    time.sleep(0.01)\n"
            "con = sqlite3.connect(book, isolation_level=None, timeout=30)\n"
            "con.execute('BEGIN')\n"
            "con.execute('SELECT COUNT(*) FROM splits').fetchall()\n"
            "open(pause + '.go', 'w').close()\n"
            "time.sleep(seconds)\n"
            "con.execute('COMMIT')\n"
            "print('let go', flush=True)\n");
    return f.fileName();
}

// GnuCash's own change of a book (change_in_gnucash.py), in a process of its own: what it prints.
QString changeInGnuCash(const QString& uri, const QStringList& what)
{
    QProcess p;
    p.start(GnuCashBook::pythonPath(), QStringList{QStringLiteral("-I"), QFINDTESTDATA("change_in_gnucash.py"), uri} + what);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        qFatal("change_in_gnucash.py %s: %s", qPrintable(what.join(QLatin1Char(' '))), p.readAllStandardError().right(2000).constData());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A new book made by make_link_book.py as a file of the given scheme ("xml") in the folder.
QString fileBook(const QTemporaryDir& dir, const QString& scheme)
{
    const QString uri = scheme + QStringLiteral("://") + dir.filePath(QStringLiteral("book.") + scheme);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(GnuCashBook::pythonPath(), {QStringLiteral("-I"), QFINDTESTDATA("make_link_book.py"), uri});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        qFatal("make_link_book.py could not make %s", qPrintable(uri));
    return uri;
}

// An invoice of the office's to the tour's customer, of April 1st, its lines as billing writes
// them; its number.
qint64 tourInvoice(Fixture& f, const OwnerPayFixture::Item& item, qint64 customer, qint64 coach, const QList<Line>& lines)
{
    Invoice inv;
    inv.TourID = item.tourId;
    inv.CustomerID = customer;
    inv.InvoiceDate = QDate(2024, 4, 1);
    inv.DueDate = QDate(2024, 5, 1);
    inv.Type = InvoiceType::Manual;
    saveInvoice(f, inv, item, coach, lines);
    return inv.ID;
}

// The owner check of April 15th the office makes of every owner's day of March not paid yet; 0
// unless there are `days` of them.
qint64 checkOfMarch(Fixture& f, qsizetype days)
{
    QList<OwnerCheck::PayDay> due;
    for (const OwnerDueRow& row : OwnerDueRow::query(f.db(), QDate(2024, 3, 1), QDate(2024, 3, 31)))
        due << OwnerCheck::PayDay{row, row.Due, QString()};
    if (due.size() != days)
        return 0;
    OwnerCheck::create(f.db(), due, QDate(2024, 4, 15), QStringLiteral("anna"), QDateTime(QDate(2024, 4, 15), QTime(9, 0)));
    return f.db().scalar(QStringLiteral("SELECT MAX(ID) FROM OwnerChecks")).toLongLong();
}

enum class Sent { Check, Payment };

// Where the bridge is stopped: before each of GnuCash's writes, before each of its own, or its
// run cut in the middle of a division and the next opening stopped before each of its own.
enum class Stops { GnuCashs, Own, CutDivision };

// The record of a row: its kind, key and lines (cents), in the order the bridge writes them.
struct Case
{
    Sent kind;
    QList<qint32> days;   // a check's days; its bank line is written last
};

} // namespace

class tst_linkcutoff : public QObject
{
    Q_OBJECT

    // The splits of the transaction, as the next reader of the book finds them: their values in
    // cents, sorted.
    static QList<qint64> splitsOf(TestBook& book, const QString& tx)
    {
        QList<qint64> found;
        for (const auto& [guid, cents] :
             book.read(QStringLiteral("SELECT guid, value_num * 100 / value_denom FROM splits WHERE tx_guid = '%1'").arg(tx)))
            found << cents;
        std::sort(found.begin(), found.end());
        return found;
    }

    // The office's records under the key in the book's tables, and how many carry their
    // confirmation.
    static std::pair<int, int> heldUnder(TestBook& book, const QString& key)
    {
        const auto rows = book.read(QStringLiteral(
            "SELECT r.guid, (SELECT COUNT(*) FROM slots c WHERE c.obj_guid = r.guid AND c.name = 'quillory-confirmed') "
            "FROM quillory_records r JOIN transactions t ON t.guid = r.guid WHERE r.record_key = '%1'").arg(key));
        int confirmed = 0;
        for (const auto& row : rows)
            confirmed += row.second == 1 ? 1 : 0;
        return {int(rows.size()), confirmed};
    }

private Q_SLOTS:
    void cleanup() { Books::setCurrent(nullptr); }

    // A kill of the bridge before each write of GnuCash's for one add, and the next run (a find
    // by the office's key, and an add when it finds nothing): the record in the book once, with
    // every line sent, confirmed, and the identifier the run stores is it. Then the same with the
    // bridge ended after GnuCash's last write and before the confirmation, with the table of the
    // office's records there and lost. Kills inside one write (between its "BEGIN" and "COMMIT")
    // leave what a kill before it leaves: the database takes the write back.
    void everyWriteOfOneAdd_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<qint32>>("days");
        // A day taken back by a credit memo and a billed day of the same rate first: what the
        // first two lines leave balances.
        QTest::newRow("check with a credit-memo day") << int(Sent::Check) << QList<qint32>{-15000, 15000, 30000};
        QTest::newRow("check with a 0.00 day first") << int(Sent::Check) << QList<qint32>{0, 30000};
        // Deposit 300.00, then 300.00 to invoice 1, -100.00 to credit memo 2 and 100.00 to invoice
        // 3, as Receive Payment applies a credit: the deposit and the first balance.
        QTest::newRow("payment taking in a credit memo") << int(Sent::Payment) << QList<qint32>{};
    }
    void everyWriteOfOneAdd()
    {
        QFETCH(int, kind);
        QFETCH(QList<qint32>, days);
        const bool payment = Sent(kind) == Sent::Payment;
        TestBook book(QFINDTESTDATA("make_link_book.py"));
        const RecordKind k = payment ? RecordKind::Payment : RecordKind::Check;
        const QString key = payment ? QStringLiteral("Quillory payment 41") : QStringLiteral("Quillory owner check 41");

        PaymentRecord pay;
        CheckRecord check = ownerCheck(key, QStringLiteral("04/05/2024"), days);
        QList<qint64> lines;
        if (payment) {
            GnuCashBook first(book.uri());
            auto invoice = [&](RecordKind kind, const QString& ref, qint32 rate, const QString& qty) {
                InvoiceRecord r = coachInvoice(ref, 1);
                r.Items[0].ItemRate = rate;
                r.Items[0].Quantity = qty;
                return first.addInvoice(kind, r);
            };
            const QString one = invoice(RecordKind::Invoice, QStringLiteral("1"), 30000, QStringLiteral("1"));
            const QString memo = invoice(RecordKind::CreditMemo, QStringLiteral("2"), 10000, QStringLiteral("-1"));
            const QString three = invoice(RecordKind::Invoice, QStringLiteral("3"), 10000, QStringLiteral("1"));
            first.close();
            pay.CustomerName = QStringLiteral("O'Neil Touring");
            pay.TransactionDate = QStringLiteral("04/10/2024");
            pay.Amount = 30000;
            pay.RefNumber = QStringLiteral("CHK 5521");
            pay.Memo = key;
            pay.AppliedTo = {{one, 30000}, {memo, -10000}, {three, 10000}};
            lines = {-30000, -10000, 10000, 30000};
        } else {
            qint64 total = 0;
            for (const qint32 d : days) {
                lines << d;
                total += d;
            }
            lines << -total;
            std::sort(lines.begin(), lines.end());
        }
        auto send = [&](GnuCashBook& gc) { return payment ? gc.addPayment(pay) : gc.addCheck(check); };

        // What the next run leaves, the record's identifier as the office stores it.
        auto nextRun = [&](const QString& answered, const char* when) {
            GnuCashBook next(book.uri());
            const QStringList found = next.findByKey(k, key);
            QVERIFY2(found.size() <= 1, when);
            if (!answered.isEmpty())
                QVERIFY2(found == QStringList{answered}, when);
            const QString id = found.isEmpty() ? send(next) : found.first();
            QVERIFY2(next.findByKey(k, key) == QStringList{id}, when);
            QVERIFY2(heldUnder(book, key) == std::make_pair(1, 1), when);
            QVERIFY2(splitsOf(book, id) == lines, when);
            const QStringList amiss = book.amiss();
            QVERIFY2(amiss.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(when), amiss.join(QStringLiteral("; ")))));
            // (Taken out again for the next round, as the office's removal does.)
            next.deleteRecord(k, id);
            next.close();
            QVERIFY2(heldUnder(book, key).first == 0, when);
        };

        int n = 1;
        for (;; ++n) {
            QVERIFY2(n < 40, "the add was never answered");
            GnuCashBook gc(book.uri());
            {
                StopAt stop(n);
                gc.findByKey(k, QStringLiteral("-"));   // (the bridge started, the book opened)
            }
            QString answered;
            try {
                answered = send(gc);
            } catch (const LinkError& e) {
                QCOMPARE(e.number(), int(ErrBookUnavailable));
            }
            gc.close();
            nextRun(answered, qPrintable(QStringLiteral("stopped before write %1").arg(n)));
            if (QTest::currentTestFailed())
                return;
            if (!answered.isEmpty())
                break;
        }
        // Stopped after the row's write and after each split's but the last.
        QVERIFY2(n > lines.size(), qPrintable(QStringLiteral("answered at round %1").arg(n)));
        qInfo("%lld writes, each stopped in turn", qlonglong(n - 1));

        // Ended after GnuCash's last write and before the confirmation: with the table and, as
        // after GnuCash's Save As, without it.
        for (const bool lost : {false, true}) {
            const char* when = lost ? "unconfirmed, the table lost" : "unconfirmed";
            GnuCashBook gc(book.uri());
            const QString id = send(gc);
            gc.close();
            book.change(QStringLiteral("DELETE FROM slots WHERE name = 'quillory-confirmed' AND obj_guid = '%1'").arg(id));
            book.change(lost ? QStringLiteral("DROP TABLE quillory_records")
                             : QStringLiteral("UPDATE quillory_records SET state = 'sent' WHERE guid = '%1'").arg(id));
            nextRun(QString(), when);
            if (QTest::currentTestFailed())
                return;
        }

        // A record the office was told was sent, from which the bookkeeper deleted the credit day
        // and its billed day, the table then lost: still the office's, as he left it.
        if (!payment && days.size() > 2 && days[0] == -days[1]) {
            // Cut after its first two lines, which balance, the table then lost: what the
            // record carries says it was never confirmed, and not whole.
            {
                GnuCashBook cut(book.uri());
                {
                    StopAt stop(2, "INSERT INTO splits");
                    cut.findByKey(k, QStringLiteral("-"));
                }
                QVERIFY_THROWS_EXCEPTION(LinkError, cut.addCheck(check));
                cut.close();
            }
            book.change(QStringLiteral("DROP TABLE quillory_records"));
            nextRun(QString(), "cut after two lines, the table lost");
            if (QTest::currentTestFailed())
                return;

            GnuCashBook gc(book.uri());
            const QString id = gc.addCheck(check);
            gc.close();
            book.change(QStringLiteral("DELETE FROM splits WHERE tx_guid = '%1' AND value_num * 100 / value_denom IN (%2, %3)")
                            .arg(id).arg(days[0]).arg(days[1]));
            book.change(QStringLiteral("DROP TABLE quillory_records"));
            GnuCashBook next(book.uri());
            QCOMPARE(next.findByKey(k, key), QStringList{id});
            next.close();
            QCOMPARE(splitsOf(book, id), (QList<qint64>{-days[2], days[2]}));
            QCOMPARE(heldUnder(book, key), std::make_pair(1, 1));
        }
    }

    // Through the office's own runs (Send New Payments, Send New Checks; rows made by billing,
    // Receive Payment and owner pay): the bridge killed after the record's second line, whose
    // lines balance so far, or (a SQLite book) held there for 10 s by another program's read. The
    // next run sends the record whole, once, and stores its identifier; the book then equals the
    // office.
    void secondLineThroughTheRuns_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("held");
        QTest::newRow("payment, killed") << int(Sent::Payment) << false;
        QTest::newRow("check, killed") << int(Sent::Check) << false;
        QTest::newRow("payment, book held") << int(Sent::Payment) << true;
        QTest::newRow("check, book held") << int(Sent::Check) << true;
    }
    void secondLineThroughTheRuns()
    {
        using namespace OwnerPayFixture;
        QFETCH(int, kind);
        QFETCH(bool, held);
        const bool payment = Sent(kind) == Sent::Payment;
        Fixture f;
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Checking");
        TestBook book(QFINDTESTDATA("make_link_book.py"));
        if (held && book.file().isEmpty())
            QSKIP("another program's read holds a SQLite book only");
        const qint64 oneil = customer(f, QStringLiteral("O'Neil Touring"));
        const qint64 coach = unit(f, QStringLiteral("Coach 7"), owner(f, QStringLiteral("Hank Miller")));
        const Item item = tour(f, oneil, coach, QStringLiteral("Per Day"), 500, 100.0);
        auto invoice = [&](const QList<Line>& lines) { return tourInvoice(f, item, oneil, coach, lines); };
        auto gnucash = std::make_shared<GnuCashBook>(book.uri());
        Books::setCurrent(gnucash);
        LinkTab tab;
        qint64 id = 0;
        QList<qint64> lines;
        if (payment) {
            // 300.00 to invoice 1, -100.00 to credit memo 2 and 100.00 to invoice 3.
            const QList<qint64> invoices{invoice({{QStringLiteral("Bus"), 1, 300}}), invoice({{QStringLiteral("Bus"), 1, -100}}),
                                         invoice({{QStringLiteral("Bus"), 1, 100}})};
            for (const qint64 i : invoices)
                QVERIFY(readsSuccessful(runTab(LinkTab::NewInvoices, i)));
            Payment p;
            p.CustomerID = oneil;
            p.PaymentDate = QDate(2024, 4, 10);
            p.Amount = 300;
            p.PaymentMethod = QStringLiteral("Check");
            p.ReferenceNumber = QStringLiteral("CHK 5521");
            QVERIFY(p.save(f.db(), {{0, 0, invoices[0], 300}, {0, 0, invoices[1], -100}, {0, 0, invoices[2], 100}},
                           QStringLiteral("anna"), QDateTime(QDate(2024, 4, 10), QTime(9, 0))));
            id = p.ID;
            tab = LinkTab::NewPayments;
            lines = {-30000, -10000, 10000, 30000};
        } else {
            // March 1st billed, taken back by a credit memo, and March 2nd: the owner's days of
            // 400.00, the credit day's first two.
            invoice({{QStringLiteral("Bus"), 2, 500}});
            invoice({{QStringLiteral("Bus"), 1, -500}});
            id = checkOfMarch(f, 3);
            QVERIFY(id);
            tab = LinkTab::NewChecks;
            lines = {-40000, -40000, 40000, 40000};
        }
        const char* table = payment ? "ReceivePayment" : "OwnerChecks";
        auto stored = [&] {
            return DbValue::toText(f.db().scalar(QStringLiteral("SELECT QBID FROM %1 WHERE ID = ?").arg(QLatin1String(table)), {id}));
        };
        gnucash->close();

        QTemporaryDir dir;
        const QString pause = dir.filePath(QStringLiteral("paused"));
        QProcess reader;
        if (held) {
            reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            reader.start(GnuCashBook::pythonPath(), {QStringLiteral("-I"), writeReader(dir.path()), book.file(), pause,
                                                     QStringLiteral("10")});
            QVERIFY(reader.waitForStarted());
        }
        QString first;
        {
            StopAt stop(2, "INSERT INTO splits", held ? pause : QString());
            gnucash->findByKey(RecordKind::Check, QStringLiteral("-"));   // (the bridge started)
        }
        first = runTab(tab, id);
        if (held) {
            QVERIFY(reader.waitForFinished(60000));
            QVERIFY2(QFile::exists(pause), "the bridge never came to the record's third line");
        }
        gnucash->close();
        qInfo("the first run: %s", qPrintable(first));
        if (!held)
            QVERIFY2(!readsSuccessful(first) && stored().isEmpty(), qPrintable(first));

        // The next run.
        const QString next = runTab(tab, id);
        QVERIFY2(readsSuccessful(next), qPrintable(next));
        gnucash->close();
        const QString qbid = stored();
        QVERIFY2(!qbid.isEmpty(), qPrintable(next));
        QCOMPARE(splitsOf(book, qbid), lines);
        QCOMPARE(heldUnder(book, payment ? paymentKey(id) : checkKey(id)), std::make_pair(1, 1));
        QCOMPARE(book.amiss(), QStringList());
        const QString again = runTab(tab, id);   // (nothing sent twice)
        QVERIFY2(readsSuccessful(again), qPrintable(again));
        gnucash->close();
        QCOMPARE(stored(), qbid);
        bookEqualsOffice(f, book.uri(), "after the next run");
    }

    // Through the office's runs, into a book kept as an XML file: three invoices (the first of
    // two owners' units, whose owners' journal entry goes with it, the second a credit memo)
    // and a payment applied to all three. The bookkeeper unapplies the credit in GnuCash (the
    // payment's two lines of 500.00 deleted; it still balances), deletes the second owner's
    // share of the journal entry, and saves the book with GnuCash's Save As into a SQLite file
    // or a PostgreSQL database (the test's engine), where the office goes on. The next run
    // sends a new invoice: the payment and the entry stay as the bookkeeper left them, the
    // bookkeeper's, and nothing is sent twice.
    void xmlRecordsStayTheBookkeepersThroughSaveAs()
    {
        using namespace OwnerPayFixture;
        Fixture f;
        QTemporaryDir dir;
        const QString xml = fileBook(dir, QStringLiteral("xml"));
        auto gnucash = std::make_shared<GnuCashBook>(xml);
        Books::setCurrent(gnucash);
        const qint64 oneil = customer(f, QStringLiteral("O'Neil Touring"));
        const qint64 hanks = unit(f, QStringLiteral("Coach 7"), owner(f, QStringLiteral("Hank Miller")));
        const qint64 anns = unit(f, QStringLiteral("Coach 9"), owner(f, QStringLiteral("Ann Lee")));
        const Item item = tour(f, oneil, hanks, QStringLiteral("Per Day"), 500, 100.0);
        f.addRow(QStringLiteral("TourItems"), {{"TourID", item.tourId}, {"ID", 2}, {"BusID", anns}, {"BusRate", 500.0},
                                               {"BusRateType", "Per Day"}, {"StartDate", QDate(2024, 3, 1)},
                                               {"EndDate", QDate(2024, 3, 31)}, {"Commission", 400.0}});
        // Lines of 500.00 a day: Hank Miller's share of 10 days is 4,000.00, Ann Lee's of 3 days
        // 300.00.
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
                it.EndDate = it.StartDate.addDays(qMax(1, int(std::abs(days))) - 1);
                items << it;
                inv.SubTotal = inv.InvoiceTotal = inv.InvoiceTotal + it.PriceExt;
            }
            const auto saved = ManualInvoice::save(f.db(), inv, items, QStringLiteral("anna"), QDateTime(QDate(2024, 4, 1), QTime(9, 0)));
            return saved == ManualInvoice::SaveResult::Saved ? inv.ID : qint64(0);
        };
        const QList<qint64> invoices{save({{1, hanks, 10}, {2, anns, 3}}), save({{1, hanks, -1}}), save({{1, hanks, 1}})};
        for (const qint64 i : invoices) {
            QVERIFY(i > 0);
            const QString result = runTab(LinkTab::NewInvoices, i);
            QVERIFY2(readsSuccessful(result), qPrintable(result));
        }
        Payment p;
        p.CustomerID = oneil;
        p.PaymentDate = QDate(2024, 4, 10);
        p.Amount = 6500;
        p.PaymentMethod = QStringLiteral("Check");
        p.ReferenceNumber = QStringLiteral("CHK 5521");
        QVERIFY(p.save(f.db(), {{0, 0, invoices[0], 6500}, {0, 0, invoices[1], -500}, {0, 0, invoices[2], 500}},
                       QStringLiteral("anna"), QDateTime(QDate(2024, 4, 10), QTime(9, 0))));
        const QString paid = runTab(LinkTab::NewPayments, p.ID);
        QVERIFY2(readsSuccessful(paid), qPrintable(paid));
        Books::setCurrent(nullptr);
        gnucash->close();
        auto text = [&](const QString& sql, qint64 id) { return DbValue::toText(f.db().scalar(sql, {id})); };
        const QString payment = text(QStringLiteral("SELECT QBID FROM ReceivePayment WHERE ID = ?"), p.ID);
        const QString entry = text(QStringLiteral("SELECT GJQBID FROM Invoice WHERE ID = ?"), invoices[0]);
        QVERIFY(!payment.isEmpty() && !entry.isEmpty());

        changeInGnuCash(xml, {QStringLiteral("drop-pair"), payment, QStringLiteral("50000")});
        changeInGnuCash(xml, {QStringLiteral("drop-pair"), entry, QStringLiteral("30000")});
        TestBook moved{QString()};
        changeInGnuCash(xml, {QStringLiteral("save-as"), moved.uri()});
        const QString paymentLeft = changeInGnuCash(moved.uri(), {QStringLiteral("splits"), payment});
        const QString entryLeft = changeInGnuCash(moved.uri(), {QStringLiteral("splits"), entry});
        QCOMPARE(QJsonDocument::fromJson(paymentLeft.toUtf8()).object().size(), 2);
        QCOMPARE(QJsonDocument::fromJson(entryLeft.toUtf8()).object().size(), 2);
        // (Each carries its confirmation into the new book.)
        QCOMPARE(moved.read(QStringLiteral("SELECT obj_guid, 0 FROM slots WHERE name = 'quillory-confirmed' AND obj_guid IN "
                                           "('%1', '%2')").arg(payment, entry)).size(), 2);

        gnucash = std::make_shared<GnuCashBook>(moved.uri());
        Books::setCurrent(gnucash);
        const qint64 next = save({{1, hanks, 1}});
        QVERIFY(next > 0);
        QString told;
        for (const auto& [tab, id] : {std::pair{LinkTab::NewInvoices, next}, std::pair{LinkTab::NewPayments, p.ID}}) {
            const QString result = runTab(tab, id);
            QVERIFY2(readsSuccessful(result), qPrintable(result));
            told += result + QLatin1Char('\n');
        }
        QCOMPARE(gnucash->findByKey(RecordKind::Payment, paymentKey(p.ID)), QStringList{payment});
        QCOMPARE(gnucash->findByKey(RecordKind::JournalEntry, journalKey(invoices[0])), QStringList{entry});
        told += gnucash->takeNotices().join(QLatin1Char('\n'));
        Books::setCurrent(nullptr);
        gnucash->close();
        QVERIFY2(!told.contains(QStringLiteral("took it out")), qPrintable(told));
        QCOMPARE(changeInGnuCash(moved.uri(), {QStringLiteral("splits"), payment}), paymentLeft);
        QCOMPARE(changeInGnuCash(moved.uri(), {QStringLiteral("splits"), entry}), entryLeft);
        QCOMPARE(text(QStringLiteral("SELECT QBID FROM ReceivePayment WHERE ID = ?"), p.ID), payment);
        QCOMPARE(text(QStringLiteral("SELECT GJQBID FROM Invoice WHERE ID = ?"), invoices[0]), entry);
        const QJsonObject state = bookState(moved.uri());
        QCOMPARE(state.value(QStringLiteral("payments")).toInt(), 1);
        QCOMPARE(state.value(QStringLiteral("journals")).toInt(), f.count(QStringLiteral("Invoice"), QStringLiteral("GJQBID <> ''")));
        QCOMPARE(state.value(QStringLiteral("invoices")).toArray().size(), 4);
        // The first invoice paid, the credit memo and the third open as the bookkeeper left them,
        // and the new one.
        QCOMPARE(state.value(QStringLiteral("receivable")).toInteger(), qint64(0 - 50000 + 50000 + 50000));
        QCOMPARE(moved.amiss(), QStringList());
    }

    // Checks sent into an XML book before records carried their confirmation there: the next
    // opening confirms each as it stands, the office's whole one and one the bookkeeper trimmed
    // (the credit day and its billed day deleted: some of the lines sent, balanced without a
    // line of GnuCash's, which is left and told), so that after the bookkeeper trims the first
    // too and saves the book into SQL with Save As, both stay as he left them.
    void xmlRecordsSentBeforeTheyCarriedTheirConfirmation()
    {
        QTemporaryDir dir;
        const QString xml = fileBook(dir, QStringLiteral("xml"));
        const QString one = QStringLiteral("Quillory owner check 1");
        const QString two = QStringLiteral("Quillory owner check 2");
        GnuCashBook first(xml);
        const QString whole = first.addCheck(ownerCheck(one, QStringLiteral("04/05/2024"), {-15000, 15000, 30000}));
        const QString trimmed = first.addCheck(ownerCheck(two, QStringLiteral("04/05/2024"), {-15000, 15000, 30000}));
        first.close();
        for (const QString& id : {whole, trimmed})
            changeInGnuCash(xml, {QStringLiteral("unconfirm"), id});
        changeInGnuCash(xml, {QStringLiteral("drop-pair"), trimmed, QStringLiteral("15000")});
        const QString trimmedLines = changeInGnuCash(xml, {QStringLiteral("splits"), trimmed});
        QCOMPARE(QJsonDocument::fromJson(trimmedLines.toUtf8()).object().size(), 2);

        GnuCashBook next(xml);
        QCOMPARE(next.findByKey(RecordKind::Check, one), QStringList{whole});
        QCOMPARE(next.findByKey(RecordKind::Check, two), QStringList{trimmed});
        const QString told = next.takeNotices().join(QLatin1Char('\n'));
        next.close();
        QVERIFY2(told.contains(two) && !told.contains(one) && !told.contains(QStringLiteral("took it out")), qPrintable(told));

        changeInGnuCash(xml, {QStringLiteral("drop-pair"), whole, QStringLiteral("15000")});
        const QString wholeLines = changeInGnuCash(xml, {QStringLiteral("splits"), whole});
        TestBook moved{QString()};
        changeInGnuCash(xml, {QStringLiteral("save-as"), moved.uri()});
        GnuCashBook there(moved.uri());
        QCOMPARE(there.findByKey(RecordKind::Check, one), QStringList{whole});
        QCOMPARE(there.findByKey(RecordKind::Check, two), QStringList{trimmed});
        const QString toldThere = there.takeNotices().join(QLatin1Char('\n'));
        there.close();
        QVERIFY2(!toldThere.contains(QStringLiteral("took it out")), qPrintable(toldThere));
        QCOMPARE(changeInGnuCash(moved.uri(), {QStringLiteral("splits"), whole}), wholeLines);
        QCOMPARE(changeInGnuCash(moved.uri(), {QStringLiteral("splits"), trimmed}), trimmedLines);
        QCOMPARE(heldUnder(moved, one), std::make_pair(1, 1));
        QCOMPARE(heldUnder(moved, two), std::make_pair(1, 1));
        QCOMPARE(moved.amiss(), QStringList());
    }

    // An owner check of three days of 150.00 and a journal entry of two owners' shares (debits of
    // 4,000.00 and 4,500.00, then their credits), sent into an XML book as the bridge did before
    // records carried their confirmation or the order of their lines there. The bookkeeper deletes
    // one of the check's days, and Ann Lee's debit of the entry; GnuCash balances each with a line
    // of its own on "Imbalance-USD". Neither is what a write stopped part way leaves (the check's
    // bank line, and the entry's credits, are written after the line that is missing): both stay
    // as he left them, whether the new bridge opens the XML book first and he then saves it into
    // SQL with Save As, or he saves it into SQL before the new bridge ever opens it.
    void xmlRecordsOfTheEarlierBridgeTrimmedByTheBookkeeper_data()
    {
        QTest::addColumn<bool>("openedFirst");
        QTest::newRow("opened as XML, then saved as SQL") << true;
        QTest::newRow("saved as SQL first") << false;
    }
    void xmlRecordsOfTheEarlierBridgeTrimmedByTheBookkeeper()
    {
        QFETCH(bool, openedFirst);
        QTemporaryDir dir;
        const QString xml = fileBook(dir, QStringLiteral("xml"));
        const QString key = QStringLiteral("Quillory owner check 4");
        JournalEntryRecord entry;
        entry.RefNumber = QStringLiteral("IN:7");
        entry.TransactionDate = QStringLiteral("04/01/2024");
        entry.DebitLines = {{QStringLiteral("Lease Expense"), 400000, QStringLiteral("Hank Miller"), QString()},
                            {QStringLiteral("Lease Expense"), 450000, QStringLiteral("Ann Lee"), QString()}};
        entry.CreditLines = {{QStringLiteral("Comm Due:Comm Due Hank Miller"), 400000, QString(), QString()},
                             {QStringLiteral("Comm Due:Comm Due Ann Lee"), 450000, QString(), QString()}};
        GnuCashBook first(xml);
        const QString check = first.addCheck(ownerCheck(key, QStringLiteral("04/05/2024"), {15000, 15000, 15000}));
        const QString journal = first.addJournalEntry(entry);
        first.close();
        for (const QString& id : {check, journal})
            changeInGnuCash(xml, {QStringLiteral("unconfirm"), id});
        const QString checkLeft = changeInGnuCash(xml, {QStringLiteral("drop-one"), check, QStringLiteral("15000")});
        const QString journalLeft = changeInGnuCash(xml, {QStringLiteral("drop-one"), journal, QStringLiteral("450000")});
        // (Each balanced by GnuCash's own line.)
        QCOMPARE(QJsonDocument::fromJson(checkLeft.toUtf8()).object().size(), 4);
        QCOMPARE(QJsonDocument::fromJson(journalLeft.toUtf8()).object().size(), 4);
        QCOMPARE(bookState(xml).value(QStringLiteral("imbalance")).toInteger(), qint64(15000 + 450000));

        auto keptThere = [&](const QString& uri) {
            GnuCashBook gc(uri);
            QCOMPARE(gc.findByKey(RecordKind::Check, key), QStringList{check});
            QCOMPARE(gc.findByKey(RecordKind::JournalEntry, entry.RefNumber), QStringList{journal});
            const QString told = gc.takeNotices().join(QLatin1Char('\n'));
            gc.close();
            QVERIFY2(!told.contains(QStringLiteral("took it out")), qPrintable(told));
            QCOMPARE(changeInGnuCash(uri, {QStringLiteral("splits"), check}), checkLeft);
            QCOMPARE(changeInGnuCash(uri, {QStringLiteral("splits"), journal}), journalLeft);
        };
        if (openedFirst)
            keptThere(xml);
        if (QTest::currentTestFailed())
            return;
        TestBook moved{QString()};
        changeInGnuCash(xml, {QStringLiteral("save-as"), moved.uri()});
        keptThere(moved.uri());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(heldUnder(moved, key), std::make_pair(1, 1));
        QCOMPARE(heldUnder(moved, entry.RefNumber), std::make_pair(1, 1));
        const QJsonObject balances = bookState(moved.uri()).value(QStringLiteral("balances")).toObject();
        QCOMPARE(balances.value(QStringLiteral("Checking")).toInteger(), qint64(-45000));
        QCOMPARE(balances.value(QStringLiteral("Comm Due:Comm Due Hank Miller")).toInteger(), qint64(30000 - 400000));
    }

    // An owner check sent into an XML book by "Send New Checks" in the earlier bridge's form (no
    // confirmation, its lines' digest only), the bookkeeper then deleting its bank line through
    // GnuCash's engine (which balances what is left with its own Imbalance-USD line): just what a
    // write cut off before its last line leaves. The office stored the check's identifier when it
    // had the answer: the next opening, of the XML book or after a Save As into SQL, keeps the
    // check as he left it, and a fresh GnuCash session reads it so. Without the identifier stored
    // (the program stopped before it stored the answer), the same check is what a cut-off write
    // left: it is taken out, and the next run sends it again, once.
    void earlierCheckWithoutItsBankLine_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("savedAs");
        QTest::newRow("stored, the XML book") << true << false;
        QTest::newRow("stored, saved as SQL") << true << true;
        QTest::newRow("never stored, the XML book") << false << false;
    }
    void earlierCheckWithoutItsBankLine()
    {
        using namespace OwnerPayFixture;
        QFETCH(bool, stored);
        QFETCH(bool, savedAs);
        Fixture f;
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Checking");
        GnuCashBook::setToldLookup([&f](const QStringList& ids) -> std::optional<QStringList> { return storedAsSent(f.db(), ids); });
        struct Unset
        {
            ~Unset() { GnuCashBook::setToldLookup({}); }
        } unset;
        QTemporaryDir dir;
        const QString xml = fileBook(dir, QStringLiteral("xml"));
        const qint64 oneil = customer(f, QStringLiteral("O'Neil Touring"));
        const qint64 coach = unit(f, QStringLiteral("Coach 7"), owner(f, QStringLiteral("Hank Miller")));
        tourInvoice(f, tour(f, oneil, coach, QStringLiteral("Per Day"), 250, 100.0), oneil, coach, {{QStringLiteral("Bus"), 3, 250}});
        const qint64 id = checkOfMarch(f, 3);
        QVERIFY(id);
        auto qbid = [&] { return DbValue::toText(f.db().scalar(QStringLiteral("SELECT QBID FROM OwnerChecks WHERE ID = ?"), {id})); };
        auto gnucash = std::make_shared<GnuCashBook>(xml);
        Books::setCurrent(gnucash);
        QVERIFY(readsSuccessful(runTab(LinkTab::NewChecks, id)));
        Books::setCurrent(nullptr);
        gnucash->close();
        const QString sent = qbid();
        QVERIFY(!sent.isEmpty());
        changeInGnuCash(xml, {QStringLiteral("unconfirm"), sent});
        const QString left = changeInGnuCash(xml, {QStringLiteral("drop-one"), sent, QStringLiteral("-45000")});
        // (The three days and GnuCash's own line.)
        QCOMPARE(QJsonDocument::fromJson(left.toUtf8()).object().size(), 4);
        if (!stored)
            f.db().exec(QStringLiteral("UPDATE OwnerChecks SET QBID = NULL WHERE ID = ?"), {id});

        QString uri = xml;
        std::optional<TestBook> moved;
        if (savedAs) {
            moved.emplace(QString());
            changeInGnuCash(xml, {QStringLiteral("save-as"), moved->uri()});
            uri = moved->uri();
        }
        gnucash = std::make_shared<GnuCashBook>(uri);
        Books::setCurrent(gnucash);
        const QStringList found = gnucash->findByKey(RecordKind::Check, checkKey(id));
        const QString told = gnucash->takeNotices().join(QLatin1Char('\n'));
        if (stored) {
            QCOMPARE(found, QStringList{sent});
            QVERIFY2(told.contains(QStringLiteral("after Quillory had sent it whole")), qPrintable(told));
            QVERIFY(readsSuccessful(runTab(LinkTab::NewChecks, id)));   // (nothing sent again)
            Books::setCurrent(nullptr);
            gnucash->close();
            QCOMPARE(qbid(), sent);
            QCOMPARE(changeInGnuCash(uri, {QStringLiteral("splits"), sent}), left);
            // And again: the check now carries its confirmation, and nothing is asked or said.
            GnuCashBook again(uri);
            QCOMPARE(again.findByKey(RecordKind::Check, checkKey(id)), QStringList{sent});
            QCOMPARE(again.takeNotices(), QStringList());
            again.close();
            QCOMPARE(changeInGnuCash(uri, {QStringLiteral("splits"), sent}), left);
            const QJsonObject state = bookState(uri);
            QCOMPARE(state.value(QStringLiteral("balances")).toObject().value(QStringLiteral("Checking")).toInteger(), qint64(0));
            QCOMPARE(state.value(QStringLiteral("imbalance")).toInteger(), qint64(-45000));
            return;
        }
        QCOMPARE(found, QStringList());
        QVERIFY2(told.contains(QStringLiteral("took it out")), qPrintable(told));
        QVERIFY(readsSuccessful(runTab(LinkTab::NewChecks, id)));
        QVERIFY(readsSuccessful(runTab(LinkTab::NewChecks, id)));   // (nothing sent twice)
        Books::setCurrent(nullptr);
        gnucash->close();
        QVERIFY(!qbid().isEmpty() && qbid() != sent);
        const QJsonObject state = bookState(uri);
        QCOMPARE(state.value(QStringLiteral("checks")).toInt(), 1);
        QCOMPARE(state.value(QStringLiteral("imbalance")).toInteger(), qint64(0));
        QCOMPARE(state.value(QStringLiteral("balances")).toObject().value(QStringLiteral("Checking")).toInteger(), qint64(-45000));
    }

    // A check sent into an XML book, its bridge stopped dead once GnuCash put the file it wrote
    // in the book's place, before the office had the answer. The bookkeeper opens the book
    // anyway and deletes its credit day and billed day; the office's next look by its key finds
    // the check as he left it, in the XML book and after a Save As into SQL: the check was in
    // the book whole with its confirmation, so it is his.
    void xmlBookStoppedOnceSaved()
    {
        QTemporaryDir dir;
        const QString xml = fileBook(dir, QStringLiteral("xml"));
        const QString key = QStringLiteral("Quillory owner check 3");
        GnuCashBook gc(xml);
        {
            StopOnceSaved stop;
            gc.findByKey(RecordKind::Check, QStringLiteral("-"));   // (the bridge started)
        }
        QVERIFY_THROWS_EXCEPTION(LinkError, gc.addCheck(ownerCheck(key, QStringLiteral("04/05/2024"), {-15000, 15000, 30000})));
        gc.close();
        // (The stopped bridge left the XML book's lock file, which names no process: GnuCash
        // opens the book anyway.)
        const QString id = changeInGnuCash(xml, {QStringLiteral("anyway"), QStringLiteral("memo"), key});
        QVERIFY(!id.isEmpty());
        changeInGnuCash(xml, {QStringLiteral("drop-pair"), id, QStringLiteral("15000")});
        const QString lines = changeInGnuCash(xml, {QStringLiteral("splits"), id});
        QCOMPARE(QJsonDocument::fromJson(lines.toUtf8()).object().size(), 2);

        GnuCashBook next(xml);
        QCOMPARE(next.findByKey(RecordKind::Check, key), QStringList{id});
        next.close();
        QCOMPARE(changeInGnuCash(xml, {QStringLiteral("splits"), id}), lines);
        TestBook moved{QString()};
        changeInGnuCash(xml, {QStringLiteral("save-as"), moved.uri()});
        GnuCashBook there(moved.uri());
        QCOMPARE(there.findByKey(RecordKind::Check, key), QStringList{id});
        const QString told = there.takeNotices().join(QLatin1Char('\n'));
        there.close();
        QVERIFY2(!told.contains(key), qPrintable(told));
        QCOMPARE(changeInGnuCash(moved.uri(), {QStringLiteral("splits"), id}), lines);
        QCOMPARE(heldUnder(moved, key), std::make_pair(1, 1));
        QCOMPARE(moved.amiss(), QStringList());
    }

    // An owner check cut off after three of its lines (the credit day, its billed day and the
    // next day: -150.00, 150.00, 150.00; the run told the office it failed). Before the next
    // run the bookkeeper opens the book in GnuCash, which balances the remnant in its memory
    // with a line of its own on "Imbalance-USD", and saves it under another name or place, as a
    // SQLite file or an XML file, or as an XML file and that again into SQL (the test's engine).
    // The next run sends the check to that book once, whole; the remnant, GnuCash's line with it,
    // is gone.
    void cutCheckSavedAsBeforeTheNextRun_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("back");
        QTest::newRow("saved as SQLite") << "sqlite3" << false;
        QTest::newRow("saved as XML") << "xml" << false;
        QTest::newRow("saved as XML, then back into SQL") << "xml" << true;
    }
    void cutCheckSavedAsBeforeTheNextRun()
    {
        using namespace OwnerPayFixture;
        QFETCH(QString, scheme);
        QFETCH(bool, back);
        Fixture f;
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Checking");
        TestBook book(QFINDTESTDATA("make_link_book.py"));
        const qint64 oneil = customer(f, QStringLiteral("O'Neil Touring"));
        const qint64 coach = unit(f, QStringLiteral("Coach 7"), owner(f, QStringLiteral("Hank Miller")));
        const Item item = tour(f, oneil, coach, QStringLiteral("Per Day"), 250, 100.0);
        // March 1st to 3rd billed, March 1st taken back by a credit memo: the owner's days of
        // 150.00, the credit day's first.
        tourInvoice(f, item, oneil, coach, {{QStringLiteral("Bus"), 3, 250}});
        tourInvoice(f, item, oneil, coach, {{QStringLiteral("Bus"), 1, -250}});
        const qint64 id = checkOfMarch(f, 4);
        QVERIFY(id);
        auto gnucash = std::make_shared<GnuCashBook>(book.uri());
        Books::setCurrent(gnucash);
        {
            StopAt stop(3, "INSERT INTO splits");
            gnucash->findByKey(RecordKind::Check, QStringLiteral("-"));   // (the bridge started)
        }
        const QString first = runTab(LinkTab::NewChecks, id);
        Books::setCurrent(nullptr);
        gnucash->close();
        auto stored = [&] { return DbValue::toText(f.db().scalar(QStringLiteral("SELECT QBID FROM OwnerChecks WHERE ID = ?"), {id})); };
        QVERIFY2(!readsSuccessful(first) && stored().isEmpty(), qPrintable(first));
        const auto remnant = book.read(QStringLiteral("SELECT tx_guid, COUNT(*) FROM splits WHERE memo LIKE 'Coach 7%' GROUP BY tx_guid"));
        QCOMPARE(remnant.size(), 1);
        QCOMPARE(remnant[0].second, 3);

        QTemporaryDir dir;
        QString moved = scheme + QStringLiteral("://") + dir.filePath(QStringLiteral("moved.") + scheme);
        // (The killed bridge left GnuCash's lock: the bookkeeper opens the book anyway.)
        changeInGnuCash(book.uri(), {QStringLiteral("anyway"), QStringLiteral("save-as"), moved});
        // (GnuCash balanced the remnant with its own line, and saved it so.)
        QCOMPARE(bookState(moved).value(QStringLiteral("imbalance")).toInteger(), qint64(-15000));
        std::optional<TestBook> again;
        if (back) {
            again.emplace(QString());
            changeInGnuCash(moved, {QStringLiteral("save-as"), again->uri()});
            moved = again->uri();
            QCOMPARE(bookState(moved).value(QStringLiteral("imbalance")).toInteger(), qint64(-15000));
        }

        gnucash = std::make_shared<GnuCashBook>(moved);
        Books::setCurrent(gnucash);
        const QString next = runTab(LinkTab::NewChecks, id);
        QVERIFY2(readsSuccessful(next), qPrintable(next));
        const QString qbid = stored();
        QVERIFY(!qbid.isEmpty());
        QVERIFY2(readsSuccessful(runTab(LinkTab::NewChecks, id)), "a second run");   // (nothing sent twice)
        Books::setCurrent(nullptr);
        gnucash->close();
        QCOMPARE(stored(), qbid);
        QStringList values;
        for (const QJsonValue& v : QJsonDocument::fromJson(changeInGnuCash(moved, {QStringLiteral("splits"), qbid}).toUtf8()).object())
            values << v.toArray().at(1).toString();
        values.sort();
        QCOMPARE(values, (QStringList{QStringLiteral("-150/1"), QStringLiteral("-300/1"), QStringLiteral("150/1"),
                                      QStringLiteral("150/1"), QStringLiteral("150/1")}));
        // The owner's account and the bank hold the check once, and nothing else.
        const QJsonObject state = bookState(moved);
        QCOMPARE(state.value(QStringLiteral("checks")).toInt(), 1);
        QCOMPARE(state.value(QStringLiteral("imbalance")).toInteger(), qint64(0));
        const QJsonObject balances = state.value(QStringLiteral("balances")).toObject();
        QCOMPARE(balances.value(QStringLiteral("Comm Due:Comm Due Hank Miller")).toInteger(), qint64(30000));
        QCOMPARE(balances.value(QStringLiteral("Checking")).toInteger(), qint64(-30000));
        bookEqualsOffice(f, moved, "after the next run");
    }

    // An owner check cut off after three of its lines by "Send New Checks" (the run told the
    // office it failed), the book's table of the office's records then lost (as after GnuCash's
    // Save As): the next run is stopped before each of the bridge's own writes in turn, from its
    // start on (the table made again and filled from the records themselves, the remnant taken
    // out, the check's row written, the check sent and confirmed), then the run after it. Every
    // round the check is in the book once, whole and confirmed, its identifier the one stored,
    // nothing of the remnant left, and a further run sends nothing.
    void cutCheckTakenOutStoppedAtEachOwnWrite()
    {
        using namespace OwnerPayFixture;
        Fixture f;
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Checking");
        const qint64 oneil = customer(f, QStringLiteral("O'Neil Touring"));
        const qint64 coach = unit(f, QStringLiteral("Coach 7"), owner(f, QStringLiteral("Hank Miller")));
        // (A book of its own each round: the table is filled again from every record of the
        // office's in the book, a write each, which would grow with the rounds.)
        std::optional<TestBook> book;
        std::shared_ptr<GnuCashBook> gnucash;
        // A check of its own each round: March 1st to 3rd of a tour of its own billed at 250.00 a
        // day, March 1st taken back by a credit memo: the owner's days of 150.00, the credit
        // day's first.
        auto newCheck = [&](int round) {
            const Item item = tour(f, oneil, coach, QStringLiteral("Per Day"), 250, 100.0, QStringLiteral("Contract - Signed"),
                                   QStringLiteral("Tour %1").arg(round));
            for (const double qty : {3.0, -1.0})
                tourInvoice(f, item, oneil, coach, {{QStringLiteral("Bus"), qty, 250}});
            return checkOfMarch(f, 4);
        };
        auto stored = [&](qint64 id) {
            return DbValue::toText(f.db().scalar(QStringLiteral("SELECT QBID FROM OwnerChecks WHERE ID = ?"), {id}));
        };
        const QList<qint64> lines{-30000, -15000, 15000, 15000, 15000};

        int n = 1;
        for (;; ++n) {
            QVERIFY2(n < 60, "the run was never answered");
            const qint64 id = newCheck(n);
            QVERIFY(id);
            Books::setCurrent(nullptr);
            book.reset();
            book.emplace(QFINDTESTDATA("make_link_book.py"));
            gnucash = std::make_shared<GnuCashBook>(book->uri());
            Books::setCurrent(gnucash);
            {
                StopAt stop(3, "INSERT INTO splits");
                gnucash->findByKey(RecordKind::Check, QStringLiteral("-"));   // (the bridge started)
            }
            const QString cut = runTab(LinkTab::NewChecks, id);
            gnucash->close();
            QVERIFY2(!readsSuccessful(cut) && stored(id).isEmpty(), qPrintable(cut));
            book->change(QStringLiteral("DROP TABLE quillory_records"));

            const QByteArray when = QStringLiteral("stopped before own write %1").arg(n).toUtf8();
            QString first;
            try {
                {
                    StopAtOwn stop(n);
                    gnucash->findByKey(RecordKind::Check, QStringLiteral("-"));
                }
                first = runTab(LinkTab::NewChecks, id);
            } catch (const LinkError& e) {
                // (Stopped in the opening.)
                QCOMPARE(e.number(), int(ErrBookUnavailable));
            }
            gnucash->close();
            const bool answered = readsSuccessful(first);
            if (!answered) {
                QVERIFY2(stored(id).isEmpty(), when.constData());
                const QString next = runTab(LinkTab::NewChecks, id);
                gnucash->close();
                QVERIFY2(readsSuccessful(next), qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(when), next)));
            }
            const QString qbid = stored(id);
            QVERIFY2(!qbid.isEmpty(), when.constData());
            QVERIFY2(splitsOf(*book, qbid) == lines, when.constData());
            QVERIFY2(heldUnder(*book, checkKey(id)) == std::make_pair(1, 1), when.constData());
            const QStringList amiss = book->amiss();
            QVERIFY2(amiss.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(when), amiss.join(QStringLiteral("; ")))));
            if (answered)
                break;
        }
        // (The table made again, its rows, the remnant's removal, the check's row and its
        // confirmation: each a write of its own at least.)
        QVERIFY2(n > 8, qPrintable(QStringLiteral("answered at round %1").arg(n)));
        qInfo("%d own writes, each stopped in turn", n - 1);
        const qint64 id = f.db().scalar(QStringLiteral("SELECT MAX(ID) FROM OwnerChecks")).toLongLong();
        const QString qbid = stored(id);
        QVERIFY(readsSuccessful(runTab(LinkTab::NewChecks, id)));
        Books::setCurrent(nullptr);
        gnucash->close();
        // (Nothing sent twice.)
        QCOMPARE(stored(id), qbid);
        const QJsonObject state = bookState(book->uri());
        QCOMPARE(state.value(QStringLiteral("checks")).toInt(), 1);
        QCOMPARE(state.value(QStringLiteral("balances")).toObject().value(QStringLiteral("Checking")).toInteger(), qint64(-30000));
    }

    // "Update Invoices" of an invoice paid here by two payments (the first of which pays another
    // invoice too), edited since: its bridge stopped dead before each of GnuCash's writes from
    // the update's first on (the invoice noting its payments, the unposting, the new lines, the
    // posting, each payment applied again), one invoice each, then the next run. Every invoice is
    // then posted once, for its new total, in a lot of its own, each payment applied to it once
    // for what it paid, what was paid beyond its new total the customer's credit: the book equals
    // the office, invoice by invoice, and nothing in it is amiss.
    //
    // Then the same for what comes after an update that divided a payment: the invoice lowered to
    // 3 days and updated whole first (the second payment applied for 300.00 of its 800.00), then
    // raised to 4 days again and updated, or its first payment deleted here and by "Delete
    // Payments", that run stopped at each write of GnuCash's: the 500.00 divided off is applied
    // to the invoice again, once.
    void updateOfAPaidInvoiceStoppedAtEveryWrite_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<double>("trailer");
        QTest::addColumn<int>("then");   // days of a second update, -1: the first payment deleted, 0: neither
        QTest::addColumn<int>("stops");  // Stops
        QTest::newRow("a line added") << 4.0 << 150.0 << 0 << int(Stops::GnuCashs);
        // (The second payment is then applied for 300.00 of its 800.00.)
        QTest::newRow("lowered below what was paid") << 3.0 << 0.0 << 0 << int(Stops::GnuCashs);
        // (The first payment applied for 1,000.00 of its 1,200.00, the second left outside whole.)
        QTest::newRow("lowered below the first payment") << 2.0 << 0.0 << 0 << int(Stops::GnuCashs);
        QTest::newRow("lowered, then back") << 3.0 << 0.0 << 4 << int(Stops::GnuCashs);
        QTest::newRow("lowered, then the first payment deleted") << 3.0 << 0.0 << -1 << int(Stops::GnuCashs);
        // The bridge's own writes: its table of the office's records and the records'
        // confirmation, of the update and of the owners' journal entry that goes with it, and of
        // the removal.
        QTest::newRow("lowered, then back: the bridge's own writes") << 3.0 << 0.0 << 4 << int(Stops::Own);
        QTest::newRow("lowered, then the first payment deleted: the bridge's own writes") << 3.0 << 0.0 << -1 << int(Stops::Own);
        // The division of the second payment cut between its two writes, then the next opening's
        // repair of it stopped at each of its own writes.
        QTest::newRow("lowered below what was paid: a cut division put back") << 3.0 << 0.0 << 0 << int(Stops::CutDivision);
    }
    void updateOfAPaidInvoiceStoppedAtEveryWrite()
    {
        using namespace OwnerPayFixture;
        QFETCH(double, days);
        QFETCH(double, trailer);
        QFETCH(int, then);
        QFETCH(int, stops);
        Fixture f;
        TestBook book(QFINDTESTDATA("make_link_book.py"));
        const qint64 oneil = customer(f, QStringLiteral("O'Neil Touring"));
        const qint64 coach = unit(f, QStringLiteral("Coach 7"), owner(f, QStringLiteral("Hank Miller")));
        const Item item = tour(f, oneil, coach, QStringLiteral("Per Day"), 500, 100.0);
        auto gnucash = std::make_shared<GnuCashBook>(book.uri());
        Books::setCurrent(gnucash);
        auto invoice = [&](Invoice& inv, const QList<Line>& lines) {
            inv.TourID = item.tourId;
            inv.CustomerID = oneil;
            inv.InvoiceDate = QDate(2024, 4, 1);
            inv.DueDate = QDate(2024, 5, 1);
            inv.Type = InvoiceType::Manual;
            saveInvoice(f, inv, item, coach, lines);
        };
        auto pay = [&](const QDate& date, const QList<PaymentShare>& shares) {
            Payment p;
            p.CustomerID = oneil;
            p.PaymentDate = date;
            for (const PaymentShare& s : shares)
                p.Amount += s.Amount;
            p.PaymentMethod = QStringLiteral("Check");
            if (!p.save(f.db(), shares, QStringLiteral("anna"), QDateTime(date, QTime(9, 0))) ||
                !readsSuccessful(runTab(LinkTab::NewPayments, p.ID)))
                return qint64(0);
            return p.ID;
        };
        // The run stopped: the update of the invoice, or the removal of the payment.
        struct Stopped
        {
            LinkTab tab = LinkTab::UpdateInvoices;
            RowKeys keys;
        };
        auto runStopped = [&](const Stopped& s) {
            LinkControls c;
            return runRecord(runKind(s.tab), s.keys, c, runOf(s.tab)).result.value_or(QString());
        };
        // Invoices of 2,000.00 and 1,000.00, paid whole; the first edited (and updated, then
        // edited again or its first payment deleted).
        auto paidAndEdited = [&]() -> std::optional<Stopped> {
            Invoice a, b;
            invoice(a, {{QStringLiteral("Bus"), 4, 500}});
            invoice(b, {{QStringLiteral("Bus"), 2, 500}});
            for (const qint64 id : {a.ID, b.ID})
                if (!readsSuccessful(runTab(LinkTab::NewInvoices, id)))
                    return std::nullopt;
            const qint64 first = pay(QDate(2024, 4, 10), {{0, 0, a.ID, 1200}, {0, 0, b.ID, 1000}});
            if (!first || !pay(QDate(2024, 4, 12), {{0, 0, a.ID, 800}}))
                return std::nullopt;
            QList<Line> lines{{QStringLiteral("Bus"), days, 500}};
            if (trailer > 0)
                lines << Line{QStringLiteral("Trailer"), 1, trailer};
            invoice(a, lines);
            if (then == 0)
                return Stopped{LinkTab::UpdateInvoices, RowKeys{a.ID, {}, {}}};
            if (!readsSuccessful(runTab(LinkTab::UpdateInvoices, a.ID)))
                return std::nullopt;
            if (then > 0) {
                invoice(a, {{QStringLiteral("Bus"), double(then), 500}});
                return Stopped{LinkTab::UpdateInvoices, RowKeys{a.ID, {}, {}}};
            }
            const QString qbid = DbValue::toText(f.db().scalar(QStringLiteral("SELECT QBID FROM ReceivePayment WHERE ID = ?"), {first}));
            if (!Payment::remove(f.db(), first))
                return std::nullopt;
            return Stopped{LinkTab::DeletePayments, RowKeys{first, qbid, {}}};
        };

        // (The second update of "lowered, then back" writes what the first one writes, then the
        // part divided off applied again: every second of its writes is stopped, which keeps the
        // test's time near the other rows'.)
        const int step = Stops(stops) == Stops::GnuCashs && then > 0 ? 2 : 1;
        // (A cut division's repair is a few writes at the start of the next opening: the first
        // few of the opening's writes are stopped.)
        const int last = Stops(stops) == Stops::CutDivision ? 5 : 80;
        const QString putBack = QStringLiteral("Quillory put it back as it was");
        int repaired = 0;
        int n = 1;
        for (;; n += step) {
            QVERIFY2(n < 80, "the update was never answered");
            const std::optional<Stopped> run = paidAndEdited();
            QVERIFY(run);
            gnucash->close();
            const QByteArray when = QStringLiteral("stopped before write %1").arg(n).toUtf8();
            if (Stops(stops) == Stops::CutDivision) {
                {
                    // (Within the write of the new split, after the one that lowered the payment.)
                    StopAtWords stop("'quillory-divided'");
                    gnucash->findByKey(RecordKind::Check, QStringLiteral("-"));   // (the bridge started)
                }
                const QString cut = runStopped(*run);
                gnucash->close();
                QVERIFY2(!readsSuccessful(cut), "the division was never cut");
            }
            // (From the note on the invoice on; a removal from its first write; a repair at the
            // opening from the bridge's start.)
            const QByteArray from = run->tab == LinkTab::DeletePayments ? "DELETE FROM" : "quillory-applied";
            QString first;
            try {
                if (Stops(stops) == Stops::GnuCashs) {
                    StopAt stop(n, from);
                    gnucash->findByKey(RecordKind::Check, QStringLiteral("-"));   // (the bridge started)
                } else {
                    StopAtOwn stop(n, Stops(stops) == Stops::Own ? from : QByteArray());
                    gnucash->findByKey(RecordKind::Check, QStringLiteral("-"));
                }
                first = runStopped(*run);
            } catch (const LinkError& e) {
                // (Stopped in the opening.)
                QCOMPARE(e.number(), int(ErrBookUnavailable));
            }
            gnucash->close();
            if (readsSuccessful(first))
                break;
            const QString next = runStopped(*run);
            QVERIFY2(readsSuccessful(next), qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(when), next)));
            gnucash->close();
            // (Put back once: by the stopped bridge, its notice lost with it, or by the next one.)
            QVERIFY2(first.count(putBack) + next.count(putBack) <= 1, qPrintable(first + QLatin1Char('\n') + next));
            repaired += next.count(putBack);
            invoicesOpenAsInOffice(f, book.uri(), when.constData());
            if (QTest::currentTestFailed() || n >= last)
                break;
        }
        if (Stops(stops) == Stops::CutDivision) {
            // The repair's writes (its transaction's beginning, the split's value and its end) each
            // stopped, and the division put back by the next run, once.
            QVERIFY2(repaired >= 3, qPrintable(QStringLiteral("put back by the next run %1 times").arg(repaired)));
            qInfo("the first %d of the opening's own writes stopped in turn, the repair finished by the next run %d times",
                  n, repaired);
        } else {
            // Stopped before the unposting, the posting and each payment applied again (a removal:
            // before the payment's removal and the part divided off applied again); the bridge's
            // own: before each of the confirmations.
            QVERIFY2(n > (then < 0 ? 3 : Stops(stops) == Stops::Own ? 4 : 6), qPrintable(QStringLiteral("answered at round %1").arg(n)));
            qInfo("%d %swrites, every %s stopped in turn", n - 1, Stops(stops) == Stops::Own ? "own " : "",
                  step == 1 ? "one" : "second one");
        }
        gnucash->close();
        QCOMPARE(book.amiss(), QStringList());
        invoicesOpenAsInOffice(f, book.uri(), "after the stops");
        bookEqualsOffice(f, book.uri(), "after the stops");
    }
};

QTEST_MAIN(tst_linkcutoff)
#include "tst_linkcutoff.moc"
