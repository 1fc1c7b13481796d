#include "LinkTestBook.h"
#include "SlowBridge.h"
#include "accounting/BookSetting.h"
#include "accounting/GnuCashBook.h"
#include "accounting/LinkControls.h"
#include "accounting/LinkRun.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSysInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>

using namespace Accounting;
using LinkTest::TestBook;


// Copies the bridge (its launcher and the package beside it, without compiled files) into a folder.
static bool copyBridge(const QString& to)
{
    const QFileInfo launcher(GnuCashBook::findBridge(GnuCashBook::defaultBridgePlaces()));
    const QDir package(launcher.dir().filePath(QStringLiteral("quillory_bridge")));
    if (!QDir().mkpath(to + QStringLiteral("/quillory_bridge"))
        || !QFile::copy(launcher.filePath(), to + QStringLiteral("/gnucash_bridge.py")))
        return false;
    for (const QString& name : package.entryList({QStringLiteral("*.py")}, QDir::Files))
        if (!QFile::copy(package.filePath(name), to + QStringLiteral("/quillory_bridge/") + name))
            return false;
    return true;
}

// The signals a thread of the process holds back (the set of its SigBlk line), as signal numbers.
static QList<int> blockedSignals(qint64 pid, qint64 thread)
{
    QFile status(QStringLiteral("/proc/%1/task/%2/status").arg(pid).arg(thread));
    if (!status.open(QIODevice::ReadOnly))
        return {-1};
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigBlk:")) {
            const quint64 mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
            QList<int> held;
            for (int sig : {SIGHUP, SIGINT, SIGTERM})
                if (mask & (quint64(1) << (sig - 1)))
                    held << sig;
            return held;
        }
    return {-1};
}

// The link against a real GnuCash book, made fresh for each case by make_test_book.py.
class tst_gnucashbook : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // The book of the lock tests, on the test's engine, made once.
    std::unique_ptr<TestBook> lockBook;

    QString makeBook(const QString& name, const QString& scheme = QStringLiteral("sqlite3"))
    {
        const QString uri = scheme + QStringLiteral("://") + dir.filePath(name);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(GnuCashBook::pythonPath(), {QStringLiteral("-I"), QFINDTESTDATA("make_test_book.py"), uri});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            qFatal("make_test_book.py could not make %s", qPrintable(uri));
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

    static void fillInvoice(InvoiceControl& c, const QString& ref)
    {
        c.Reset();
        c.RefNumber = ref;
        c.CustomerName = QStringLiteral("O'Neil Touring");
        c.TransactionDate = QStringLiteral("12/01/2026");
        c.DueDate = QStringLiteral("12/31/2026");
        c.PONumber = QStringLiteral("Spring Tour; DROP TABLE x");
        c.IsToBePrinted = true;
        c.setItemCount(2);
        c.Items[0].ItemName = QStringLiteral("Income:Bus");
        c.Items[0].ItemDescription = QStringLiteral("Bus, 12/01 - 12/11");
        c.Items[0].ItemRate = 125037;
        c.Items[0].ItemClassName = QStringLiteral("Unit 7");
        c.Items[0].ItemTaxCodeName = QStringLiteral("TAX");
        c.Config(QStringLiteral("Items[0].Quantity=0.35484"));
        c.Items[1].ItemName = QStringLiteral("Income:Trailer");
        c.Items[1].ItemDescription = QStringLiteral("\"Trailer\" \\ day");
        c.Items[1].ItemRate = -1;
        c.Config(QStringLiteral("Items[1].Quantity=7"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const QString bridge = GnuCashBook::findBridge(GnuCashBook::defaultBridgePlaces());
        QVERIFY2(!bridge.isEmpty(), qPrintable(GnuCashBook::defaultBridgePlaces().join(' ')));
    }
    void cleanup() { Books::setCurrent(nullptr); }

    // Each kind sent, read back by its identifier with the cents exact, deleted, and not found.
    void fiveKindsThereAndBack()
    {
        auto book = std::make_shared<GnuCashBook>(makeBook(QStringLiteral("five.gnucash")));
        Books::setCurrent(book);
        LinkControls c;

        fillInvoice(c.Invoice1, QStringLiteral("1017"));
        const InvoiceRecord sentInvoice = c.Invoice1;
        c.Invoice1.Add();
        const QString invoiceId = c.Invoice1.RefId();

        fillInvoice(c.CreditMemo1, QStringLiteral("1018"));
        c.CreditMemo1.Items[0].ItemRate = 5000;
        c.CreditMemo1.Config(QStringLiteral("Items[0].Quantity=-2"));
        const InvoiceRecord sentMemo = c.CreditMemo1;
        c.CreditMemo1.Add();
        const QString memoId = c.CreditMemo1.RefId();

        c.JournalEntry1.Reset();
        c.JournalEntry1.RefNumber = QStringLiteral("IN:1017");
        c.JournalEntry1.TransactionDate = QStringLiteral("12/01/2026");
        c.JournalEntry1.setCreditLineCount(2);
        c.JournalEntry1.setDebitLineCount(1);
        c.JournalEntry1.CreditLines[0] = {QStringLiteral("Comm Due"), 4551, QStringLiteral("Bus"), QStringLiteral("Unit 7")};
        c.JournalEntry1.CreditLines[1] = {QStringLiteral("Comm Due"), 1, QStringLiteral("Trailer"), QString()};
        c.JournalEntry1.DebitLines[0] = {QStringLiteral("Owner Expense"), 4552, QStringLiteral("Owner shares"), QString()};
        const JournalEntryRecord sentEntry = c.JournalEntry1;
        c.JournalEntry1.Add();
        const QString entryId = c.JournalEntry1.RefId();

        c.ReceivePayment1.Reset();
        c.ReceivePayment1.CustomerName = QStringLiteral("O'Neil Touring");
        c.ReceivePayment1.TransactionDate = QStringLiteral("12/05/2026");
        c.ReceivePayment1.Amount = 10001;
        c.ReceivePayment1.RefNumber = QStringLiteral("CK 5521");
        c.ReceivePayment1.ApplyTo = 0;
        const PaymentRecord sentPayment = c.ReceivePayment1;
        c.ReceivePayment1.Add();
        const QString paymentId = c.ReceivePayment1.RefId();

        c.Check1.Reset();
        c.Check1.PayeeName = QStringLiteral("Hank Owner");
        c.Check1.AccountName = QStringLiteral("Checking");
        c.Check1.TransactionDate = QStringLiteral("12/06/2026");
        c.Check1.IsToBePrinted = true;
        c.Check1.setExpenseCount(2);
        c.Check1.Expenses[0] = {QStringLiteral("Comm Due"), 123457, QStringLiteral("Unit 7"), QStringLiteral("12/01 - 12/11")};
        c.Check1.Expenses[1] = {QStringLiteral("Comm Due"), 3, QStringLiteral("Unit 9"), QStringLiteral("12/12")};
        const CheckRecord sentCheck = c.Check1;
        c.Check1.Add();
        const QString checkId = c.Check1.RefId();

        const QStringList ids = {invoiceId, memoId, entryId, paymentId, checkId};
        for (const QString& id : ids)
            QVERIFY(!id.isEmpty());
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 5);

        // Read back through a second bridge: what the first one wrote is in the book.
        book->close();
        c.Invoice1.Reset();
        c.Invoice1.Get(invoiceId);
        QCOMPARE(static_cast<const InvoiceRecord&>(c.Invoice1), sentInvoice);
        c.CreditMemo1.Reset();
        c.CreditMemo1.Get(memoId);
        QCOMPARE(static_cast<const InvoiceRecord&>(c.CreditMemo1), sentMemo);
        c.JournalEntry1.Reset();
        c.JournalEntry1.Get(entryId);
        QCOMPARE(static_cast<const JournalEntryRecord&>(c.JournalEntry1), sentEntry);
        c.ReceivePayment1.Reset();
        c.ReceivePayment1.Get(paymentId);
        // Applied to nothing named, the payment went to the customer's open invoice.
        PaymentRecord backPayment = c.ReceivePayment1;
        QCOMPARE(backPayment.AppliedTo, (QList<PaymentApplication>{{invoiceId, 10001}}));
        backPayment.AppliedTo.clear();
        QCOMPARE(backPayment, sentPayment);
        c.Check1.Reset();
        c.Check1.Get(checkId);
        QCOMPARE(static_cast<const CheckRecord&>(c.Check1), sentCheck);

        // An identifier of one kind is not found as another.
        QCOMPARE(errorNumber([&] { book->getInvoice(RecordKind::CreditMemo, invoiceId); }), int(ErrNotFound));
        QCOMPARE(errorNumber([&] { book->getInvoice(RecordKind::Invoice, memoId); }), int(ErrNotFound));
        QCOMPARE(errorNumber([&] { book->getCheck(entryId); }), int(ErrNotFound));
        QCOMPARE(errorNumber([&] { book->getJournalEntry(paymentId); }), int(ErrNotFound));
        QCOMPARE(errorNumber([&] { book->getPayment(checkId); }), int(ErrNotFound));

        // Removal: Reset, Get, Delete; afterwards every one is not found.
        c.Invoice1.Reset();
        c.Invoice1.Get(invoiceId);
        c.Invoice1.Delete();
        c.CreditMemo1.Reset();
        c.CreditMemo1.Get(memoId);
        c.CreditMemo1.Delete();
        c.JournalEntry1.Reset();
        c.JournalEntry1.Get(entryId);
        c.JournalEntry1.Delete();
        c.ReceivePayment1.Reset();
        c.ReceivePayment1.Get(paymentId);
        c.ReceivePayment1.Delete();
        c.Check1.Reset();
        c.Check1.Get(checkId);
        c.Check1.Delete();
        book->close();
        QCOMPARE(errorNumber([&] { c.Invoice1.Get(invoiceId); }), int(ErrNotFound));
        QCOMPARE(errorNumber([&] { c.CreditMemo1.Get(memoId); }), int(ErrNotFound));
        QCOMPARE(errorNumber([&] { c.JournalEntry1.Get(entryId); }), int(ErrNotFound));
        QCOMPARE(errorNumber([&] { c.ReceivePayment1.Get(paymentId); }), int(ErrNotFound));
        QCOMPARE(errorNumber([&] { c.Check1.Get(checkId); }), int(ErrNotFound));
        QCOMPARE(errorNumber([&] { book->deleteRecord(RecordKind::Check, checkId); }), int(ErrNotFound));
    }

    // A changed invoice: fetched, its dates and lines set again (quantity and rate by setting),
    // updated in place.
    void changedInvoice()
    {
        auto book = std::make_shared<GnuCashBook>(makeBook(QStringLiteral("update.gnucash")));
        Books::setCurrent(book);
        InvoiceControl inv;
        fillInvoice(inv, QStringLiteral("2001"));
        inv.Add();
        const QString id = inv.RefId();

        inv.Reset();
        inv.Get(id);
        inv.DueDate = QStringLiteral("01/15/2027");
        inv.setItemCount(1);
        inv.Items[0].ItemName = QStringLiteral("Trailer");  // found by its own name too
        inv.Config(QStringLiteral("Items[0].Quantity=3"));
        inv.Config(QStringLiteral("Items[0].Rate=12.34567"));
        inv.Update();
        QCOMPARE(inv.RefId(), id);

        const InvoiceRecord back = book->getInvoice(RecordKind::Invoice, id);
        QCOMPARE(back.DueDate, QStringLiteral("01/15/2027"));
        QCOMPARE(back.Items.size(), 1);
        QCOMPARE(back.Items[0].ItemName, QStringLiteral("Income:Trailer"));
        QCOMPARE(back.Items[0].Quantity, QStringLiteral("3"));
        QCOMPARE(back.Items[0].Rate, QStringLiteral("12.34567"));
        QCOMPARE(back.Items[0].ItemRate, 1235);
        QCOMPARE(back.RefNumber, QStringLiteral("2001"));
        QCOMPARE(errorNumber([&] { book->updateInvoice(QStringLiteral("999999"), back); }), int(ErrNotFound));
    }

    // What the book refuses comes back as a number and text, and leaves nothing behind.
    void refusals()
    {
        auto book = std::make_shared<GnuCashBook>(makeBook(QStringLiteral("refuse.gnucash")));
        InvoiceControl inv(RecordKind::Invoice, [&]() -> AccountingBook& { return *book; });
        fillInvoice(inv, QStringLiteral("3001"));
        inv.CustomerName = QStringLiteral("O'Neil Touring Inc");
        try {
            inv.Add();
            QFAIL("an unknown customer must be refused");
        } catch (const LinkError& e) {
            QCOMPARE(e.number(), int(ErrInvalidReference));
            QCOMPARE(e.description(), QStringLiteral("There is no customer \"O'Neil Touring Inc\" in the accounting book."));
        }
        fillInvoice(inv, QStringLiteral("3001"));
        inv.Items[1].ItemName = QStringLiteral("Sub-Lease Bus");
        QCOMPARE(errorNumber([&] { inv.Add(); }), int(ErrInvalidReference));
        fillInvoice(inv, QStringLiteral("3001"));
        inv.TransactionDate = QStringLiteral("13/45/2026");
        QCOMPARE(errorNumber([&] { inv.Add(); }), int(ErrInvalidValue));

        JournalEntryRecord unbalanced;
        unbalanced.TransactionDate = QStringLiteral("12/01/2026");
        unbalanced.CreditLines = {{QStringLiteral("Comm Due"), 100, QString(), QString()}};
        unbalanced.DebitLines = {{QStringLiteral("Owner Expense"), 99, QString(), QString()}};
        QVERIFY(errorNumber([&] { book->addJournalEntry(unbalanced); }) != 0);
        CheckRecord check;
        check.PayeeName = QStringLiteral("zz- ");
        check.AccountName = QStringLiteral("Checking");
        check.TransactionDate = QStringLiteral("12/01/2026");
        QCOMPARE(errorNumber([&] { book->addCheck(check); }), int(ErrInvalidReference));
        // Nothing was written: the book's first invoice number is still free.
        fillInvoice(inv, QStringLiteral("3002"));
        inv.Add();
        QCOMPARE(inv.RefId(), QStringLiteral("000001"));
    }

    // An XML book is written after every change, a SQL one as it changes (also when named by a
    // plain path); while the bridge has a book open, a second one finds it locked.
    void bookKeptAndLocked_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("plainPath");
        QTest::newRow("xml") << "xml" << false;
        QTest::newRow("sqlite by its path") << "sqlite3" << true;
    }
    void bookKeptAndLocked()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, plainPath);
        QString uri = makeBook(scheme + QStringLiteral("-office.gnucash"), scheme);
        if (plainPath)
            uri = uri.mid(uri.indexOf(QStringLiteral("://")) + 3);
        GnuCashBook first(uri);
        PaymentRecord p;
        p.CustomerName = QStringLiteral("O'Neil Touring");
        p.TransactionDate = QStringLiteral("2026-12-05");
        p.Amount = 2147483647;
        const QString id = first.addPayment(p);

        GnuCashBook second(uri);
        QCOMPARE(errorNumber([&] { second.getPayment(id); }), int(ErrBookUnavailable));
        first.close();
        QCOMPARE(second.getPayment(id).Amount, 2147483647);
    }

    // Another program (a backup, a database browser) reads a SQLite book in a transaction of its
    // own: the bridge waits a while for it before it opens the book and before it ends its session
    // (which takes GnuCash's lock away); one that stays longer is named in the failure.
    void bookHeldByAnotherProgram()
    {
        const QString uri = makeBook(QStringLiteral("held.gnucash"));
        const QString file = uri.mid(QStringLiteral("sqlite3://").size());
        auto hold = [&](QProcess& reader, double seconds) {
            const QString script = QStringLiteral(
                "import sqlite3, sys, time\n"
                "con = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                "con.execute('BEGIN')\n"
                "con.execute('SELECT COUNT(*) FROM slots').fetchall()\n"
                "print('held', flush=True)\n"
                "time.sleep(float(sys.argv[2]))\n"
                "con.execute('COMMIT')\n");
            reader.start(GnuCashBook::pythonPath(), {QStringLiteral("-I"), QStringLiteral("-c"), script, file, QString::number(seconds)});
            QVERIFY(reader.waitForReadyRead(30000));
        };
        // (The book's waits serve the test's events too, its reader's end among them.)
        auto ended = [](QProcess& reader) { return reader.state() == QProcess::NotRunning || reader.waitForFinished(30000); };
        auto locks = [&] {
            QProcess p;
            p.start(GnuCashBook::pythonPath(), {QStringLiteral("-I"), QStringLiteral("-c"),
                                                QStringLiteral("import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("
                                                               "'SELECT COUNT(*) FROM gnclock').fetchone()[0])"), file});
            p.waitForFinished();
            return p.readAllStandardOutput().trimmed().toInt();
        };
        PaymentRecord p;
        p.CustomerName = QStringLiteral("O'Neil Touring");
        p.TransactionDate = QStringLiteral("2026-12-05");
        p.Amount = 5000;

        // Held for a moment as the run begins, and as the bridge ends its session.
        GnuCashBook book(uri);
        {
            QProcess reader;
            hold(reader, 1.5);
            QVERIFY(!book.addPayment(p).isEmpty());
            QVERIFY(ended(reader));
        }
        {
            QProcess reader;
            hold(reader, 1.5);
            book.close();
            QVERIFY(ended(reader));
        }
        QCOMPARE(locks(), 0);

        // Held for longer than the bridge waits: the run is told why, and the next one goes.
        QProcess reader;
        hold(reader, 12);
        GnuCashBook later(uri);
        try {
            later.addPayment(p);
            QFAIL("the book was opened while another program held it");
        } catch (const LinkError& e) {
            QCOMPARE(e.number(), int(ErrBookUnavailable));
            QVERIFY2(e.description().contains(QStringLiteral("is in use by another program")) &&
                         e.description().contains(QStringLiteral("the next run sends the rest")),
                     qPrintable(e.description()));
        }
        QVERIFY(ended(reader));
        QVERIFY(!later.addPayment(p).isEmpty());
        later.close();
        QCOMPARE(locks(), 0);
    }

    // However the bridge ends, it ends the book's session and so releases GnuCash's lock: at the
    // end of its input, when Quillory's end of the pipe is gone as it answers, on SIGTERM and on
    // SIGHUP.
    void bridgeReleasesTheLockHoweverItEnds_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("end of input") << "input";
        QTest::newRow("broken pipe") << "pipe";
        QTest::newRow("SIGTERM") << "term";
        QTest::newRow("SIGHUP") << "hup";
    }
    void bridgeReleasesTheLockHoweverItEnds()
    {
        QFETCH(QString, way);
        if (!lockBook)
            lockBook = std::make_unique<TestBook>(QFINDTESTDATA("make_test_book.py"));
        // For the broken pipe, the bridge answers into a reader that goes after two answers (and
        // the line that the book is being opened).
        QProcess bridge, reader;
        QProcess* answers = &bridge;
        if (way == QLatin1String("pipe")) {
            bridge.setStandardOutputProcess(&reader);
            answers = &reader;
        }
        bridge.start(GnuCashBook::pythonPath(), {QStringLiteral("-I"), GnuCashBook::findBridge(GnuCashBook::defaultBridgePlaces())});
        QVERIFY(bridge.waitForStarted());
        if (answers == &reader) {
            reader.start(QStringLiteral("/usr/bin/head"), {QStringLiteral("-n"), QStringLiteral("3")});
            QVERIFY(reader.waitForStarted());
        }
        const QByteArray find = R"({"op": "find", "kind": "check", "key": "-"})" "\n";
        auto answer = [&] {
            for (;;) {
                while (!answers->canReadLine())
                    if (!answers->waitForReadyRead(60000))
                        return QJsonObject();
                const QJsonObject line = QJsonDocument::fromJson(answers->readLine()).object();
                if (!line.contains(QStringLiteral("progress")))
                    return line;
            }
        };
        bridge.write(QJsonDocument(QJsonObject{{"op", "open"}, {"book", lockBook->uri()}}).toJson(QJsonDocument::Compact) + '\n');
        bridge.write(find);
        QVERIFY(bridge.waitForBytesWritten(10000));
        QVERIFY(answer().value("ok").toBool());
        QVERIFY(answer().value("ok").toBool());
        QCOMPARE(lockBook->locks(), (QList<std::pair<QString, qint64>>{{QSysInfo::machineHostName(), bridge.processId()}}));
        // The threads GnuCash started hold the signals back: only the bridge's main thread hears them.
        const QStringList threads = QDir(QStringLiteral("/proc/%1/task").arg(bridge.processId())).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QVERIFY2(threads.size() > 1, qPrintable(threads.join(' ')));
        for (const QString& thread : threads)
            if (thread.toLongLong() != bridge.processId())
                QCOMPARE(blockedSignals(bridge.processId(), thread.toLongLong()), (QList<int>{SIGHUP, SIGINT, SIGTERM}));

        if (way == QLatin1String("input")) {
            bridge.closeWriteChannel();
        } else if (way == QLatin1String("pipe")) {
            QVERIFY(reader.waitForFinished(60000));
            bridge.write(find);
            QVERIFY(bridge.waitForBytesWritten(10000));
        } else {
            ::kill(pid_t(bridge.processId()), way == QLatin1String("term") ? SIGTERM : SIGHUP);
        }
        QVERIFY(bridge.waitForFinished(60000));
        QCOMPARE(bridge.exitStatus(), QProcess::NormalExit);
        QCOMPARE(lockBook->locks(), (QList<std::pair<QString, qint64>>{}));
    }

    // A script that imports the bridge's package (a bench tool) holds back no signal to end: as
    // it works, Ctrl-C stops it.
    void packageHoldsBackNoSignal()
    {
        const QString package = QFileInfo(GnuCashBook::findBridge(GnuCashBook::defaultBridgePlaces())).absolutePath();
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        script.start(GnuCashBook::pythonPath(),
                     {QStringLiteral("-I"), QStringLiteral("-c"),
                      QStringLiteral("import sys, time\n"
                                     "sys.path.insert(0, sys.argv[1])\n"
                                     "from quillory_bridge.server import Bridge\n"
                                     "from quillory_bridge.session import Book\n"
                                     "print('imported', flush=True)\n"
                                     "time.sleep(600)\n"),
                      package});
        QVERIFY(script.waitForStarted());
        while (!script.readAllStandardOutput().contains("imported"))
            QVERIFY(script.waitForReadyRead(60000));
        QCOMPARE(blockedSignals(script.processId(), script.processId()), QList<int>());
        ::kill(pid_t(script.processId()), SIGINT);
        QVERIFY(script.waitForFinished(60000));
    }

    // A lock that a killed bridge left names a process of this machine that no longer runs: the
    // next request breaks it, and the run shows that in a line of the record's "Result". A lock
    // held by a running program, or one of another machine, still refuses the book.
    void lockOfAKilledBridgeBroken()
    {
        TestBook book(QFINDTESTDATA("make_test_book.py"));
        GnuCashBook holder(book.uri());
        holder.setIdleMilliseconds(0);
        holder.findByKey(RecordKind::Check, QStringLiteral("-"));
        const auto held = book.locks();
        QCOMPARE(held.size(), 1);
        const qint64 pid = held.first().second;
        auto refusal = [](GnuCashBook& other) {
            try {
                other.findByKey(RecordKind::Check, QStringLiteral("-"));
            } catch (const LinkError& e) {
                return QStringLiteral("%1: %2").arg(e.number()).arg(e.description());
            }
            return QString();
        };

        GnuCashBook next(book.uri());
        next.setIdleMilliseconds(0);
        // The refusal names the holder and says what to do.
        QCOMPARE(refusal(next), QStringLiteral("20130: The accounting book is open in another program: Quillory's accounting "
                                               "link, process %1 on %2. Close it there; the next run sends the rest.")
                                    .arg(pid)
                                    .arg(QSysInfo::machineHostName()));
        QCOMPARE(next.takeNotices(), QStringList());
        QCOMPARE(book.locks(), held);

        ::kill(pid_t(pid), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(LinkTest::processEnded(pid), 10000);
        LinkControls c([&]() -> AccountingBook& { return next; });
        const RecordOutcome out = runRecord(RunKind::Sending, RowKeys{}, c, [](RunRow& row) {
            row.controls().Check1.FindByKey(QStringLiteral("-"));
            return RowOutcome::successful();
        });
        const QString line = QStringLiteral("Quillory broke the accounting book's lock, left by process %1 on %2, which no longer runs.")
                                 .arg(pid)
                                 .arg(QSysInfo::machineHostName());
        QCOMPARE(out.result, std::optional<QString>(ResultSuccessful + QLatin1Char('\n') + line));
        QVERIFY(readsSuccessful(*out.result));
        QCOMPARE(book.locks().size(), 1);
        QVERIFY(book.locks().first().second != pid);

        // A lock of another machine: whether its program runs cannot be seen from here.
        next.close();
        book.setLock(QStringLiteral("elsewhere"), pid);
        GnuCashBook third(book.uri());
        QCOMPARE(refusal(third), QStringLiteral("20130: The accounting book is open in another program: process %1 on "
                                                "elsewhere. Close it there; the next run sends the rest.")
                                     .arg(pid));
    }

    void setting()
    {
        const BookSetting s = parseBookSetting(QStringLiteral("# the office book\nbook=GnuCash\nlocation = sqlite3:///srv/books/q.gnucash\n"));
        QCOMPARE(s.kind, BookSetting::Kind::GnuCash);
        QCOMPARE(s.location, QStringLiteral("sqlite3:///srv/books/q.gnucash"));
        QCOMPARE(parseBookSetting(QString()).kind, BookSetting::Kind::None);
        QVERIFY(isBookLocation(QStringLiteral("/srv/books/q.gnucash")));
        QVERIFY(isBookLocation(QStringLiteral("postgres://books@server:5432/books")));
        QVERIFY(!isBookLocation(QStringLiteral("books.gnucash")));
        QVERIFY(!isBookLocation(QStringLiteral("http://example.com/x")));
        QCOMPARE(errorNumber([] { openBook(BookSetting{}); }), int(ErrBookUnavailable));
        QCOMPARE(errorNumber([] { openBook(BookSetting{BookSetting::Kind::GnuCash, QStringLiteral("books")}); }),
                 int(ErrBookUnavailable));
        // accounting.txt as Windows' Notepad saves it ("ANSI", Windows-1252): read as written.
        QFile ansi(dir.filePath(QStringLiteral("accounting.txt")));
        QVERIFY(ansi.open(QIODevice::WriteOnly));
        ansi.write("book=GnuCash\r\nlocation=/srv/B\xFC" "cher/q.gnucash\r\n");
        ansi.close();
        QCOMPARE(readBookSetting(ansi.fileName()).location, QStringLiteral("/srv/B\u00fccher/q.gnucash"));
    }

    // A missing bridge: every place looked in is named, and once the bridge is put in place the
    // same book works at its next request.
    void bridgePutInPlaceLater()
    {
        const QStringList places{dir.filePath(QStringLiteral("share/quillory/gnucash_bridge.py")),
                                 dir.filePath(QStringLiteral("bin/gnucash_bridge.py"))};
        GnuCashBook book(makeBook(QStringLiteral("late-bridge.gnucash")), places);
        PaymentRecord p;
        p.CustomerName = QStringLiteral("O'Neil Touring");
        p.TransactionDate = QStringLiteral("12/05/2026");
        p.Amount = 100;
        try {
            book.addPayment(p);
            QFAIL("no bridge is there");
        } catch (const LinkError& e) {
            QCOMPARE(e.number(), int(ErrBookUnavailable));
            QCOMPARE(e.description(), QStringLiteral("The GnuCash bridge program is missing: Quillory looked for it as %1 and as %2.")
                                          .arg(places.at(0), places.at(1)));
        }
        QVERIFY(copyBridge(dir.filePath(QStringLiteral("bin"))));
        QCOMPARE(book.getPayment(book.addPayment(p)).Amount, 100);
    }

    // A launcher without its package beside it is not taken, and is named; a bridge that cannot
    // start passes its own last error on in the message (a broken package: Python's traceback),
    // a book's password masked.
    void aBridgeThatCannotStartSaysWhy()
    {
        auto refusal = [](const QString& location, const QString& bridge) {
            GnuCashBook book(location, {bridge});
            try {
                book.findByKey(RecordKind::Invoice, QStringLiteral("1"));
            } catch (const LinkError& e) {
                return QStringLiteral("%1: %2").arg(e.number()).arg(e.description());
            }
            return QStringLiteral("answered");
        };
        const QString unavailable = QString::number(int(ErrBookUnavailable)) + QStringLiteral(": ");
        const QString alone = dir.filePath(QStringLiteral("alone"));
        QVERIFY(copyBridge(alone));
        QVERIFY(QDir(alone + QStringLiteral("/quillory_bridge")).removeRecursively());
        const QString launcher = alone + QStringLiteral("/gnucash_bridge.py");
        QCOMPARE(GnuCashBook::findBridge({launcher}), QString());
        QCOMPARE(refusal(QStringLiteral("sqlite3:///nowhere/book.gnucash"), launcher),
                 unavailable + QStringLiteral("The GnuCash bridge program %1 cannot start: its package quillory_bridge is not "
                                              "beside it (%2/quillory_bridge).")
                                   .arg(launcher, QFileInfo(launcher).canonicalPath()));

        const QString broken = dir.filePath(QStringLiteral("broken"));
        QVERIFY(copyBridge(broken));
        const QString server = broken + QStringLiteral("/quillory_bridge/server.py");
        QVERIFY(QFile::remove(server));
        QCOMPARE(GnuCashBook::findBridge({broken + QStringLiteral("/gnucash_bridge.py")}), broken + QStringLiteral("/gnucash_bridge.py"));
        QCOMPARE(refusal(QStringLiteral("sqlite3:///nowhere/book.gnucash"), broken + QStringLiteral("/gnucash_bridge.py")),
                 unavailable + QStringLiteral("The GnuCash bridge stopped without an answer. Its last error: ModuleNotFoundError: "
                                              "No module named 'quillory_bridge.server'"));
        QFile failing(server);
        QVERIFY(failing.open(QIODevice::WriteOnly));
        failing.write("raise RuntimeError('no book at postgres://books:s3cret@127.0.0.1:5432/books')\n");
        failing.close();
        const QString said = refusal(QStringLiteral("postgres://books:s3cret@127.0.0.1:5432/books"), broken + QStringLiteral("/gnucash_bridge.py"));
        QCOMPARE(said, unavailable + QStringLiteral("The GnuCash bridge stopped without an answer. Its last error: RuntimeError: no "
                                                    "book at postgres://books:*****@127.0.0.1:5432/books"));
    }

    // A bridge of another version of the requests is not used.
    void bridgeOfAnotherVersion()
    {
        QVERIFY(copyBridge(dir.filePath(QStringLiteral("old"))));
        QFile server(dir.filePath(QStringLiteral("old/quillory_bridge/server.py")));
        QVERIFY(server.open(QIODevice::ReadOnly));
        QByteArray text = server.readAll();
        server.close();
        const QByteArray protocol = "PROTOCOL = " + QByteArray::number(GnuCashBook::BridgeProtocol) + "\n";
        QVERIFY(text.contains(protocol));
        text.replace(protocol, "PROTOCOL = 1\n");
        QVERIFY(server.open(QIODevice::WriteOnly | QIODevice::Truncate));
        server.write(text);
        server.close();
        QFile old(dir.filePath(QStringLiteral("old/gnucash_bridge.py")));
        GnuCashBook book(makeBook(QStringLiteral("old-bridge.gnucash")), {old.fileName()});
        try {
            book.getPayment(QStringLiteral("x"));
            QFAIL("the bridge of another version must be refused");
        } catch (const LinkError& e) {
            QCOMPARE(e.number(), int(ErrBookUnavailable));
            QCOMPARE(e.description(), QStringLiteral("The GnuCash bridge program %1 does not belong to this Quillory (it "
                                                     "speaks version 1 of the requests, Quillory version %2).")
                                          .arg(old.fileName())
                                          .arg(GnuCashBook::BridgeProtocol));
        }
    }

    // The request that opens the book is preceded by a line for the office, which the program
    // shows while it waits and takes away with the answer. The opening is then waited for as long
    // as the bridge works, up to a bound of its own. Timed on stand-in bridges with short bounds:
    // one that works on the opening longer than an answer may take, one that is as slow without
    // saying it opens, one that says so and then does nothing, one that works past the opening's
    // bound.
    void openingSaysSoAndHasItsOwnWait()
    {
        QStringList shown;
        Books::setProgressShown([&](const QString& line) { shown << line; });
        {
            GnuCashBook book(makeBook(QStringLiteral("progress.gnucash")));
            QCOMPARE(book.findByKey(RecordKind::Invoice, QStringLiteral("1")), QStringList());
            QCOMPARE(shown, (QStringList{QStringLiteral("Opening the accounting book ... (0 invoices)"), QString()}));
            book.findByKey(RecordKind::Payment, QStringLiteral("1"));
            QCOMPARE(shown.size(), 2);   // the book is open: no line
        }
        auto standIn = [&](const char* name, const QByteArray& opening) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(f.fileName()));
            f.write("import json, sys, time\n"
                    "for line in sys.stdin:\n"
                    "    op = json.loads(line)['op']\n"
                    "    if op == 'open':\n"
                    "        print(json.dumps({'ok': True, 'protocol': " + QByteArray::number(GnuCashBook::BridgeProtocol) + "}), flush=True)\n"
                    "        continue\n"
                    "    if op == 'close':\n"
                    "        break\n"
                    + opening +
                    "    print(json.dumps({'ok': True, 'refIds': ['7']}), flush=True)\n");
            LinkTest::putPackageBeside(f.fileName());
            return f.fileName();
        };
        auto ask = [&](const QString& bridge, int answerMs, int openingMs) {
            GnuCashBook book(QStringLiteral("sqlite3:///nowhere/book.gnucash"), {bridge});
            book.setTimeouts(answerMs, openingMs);
            try {
                return book.findByKey(RecordKind::Invoice, QStringLiteral("7")).join(' ');
            } catch (const LinkError& e) {
                return e.description();
            }
        };
        const QByteArray says = "    print(json.dumps({'progress': 'Opening the accounting book ...'}), flush=True)\n";
        const QByteArray works = "    start = time.monotonic()\n"
                                 "    while time.monotonic() - start < 4:\n"
                                 "        pass\n";
        shown.clear();
        const QString opens = standIn("opens.py", says + works);
        QCOMPARE(ask(opens, 1500, 30000), QStringLiteral("7"));
        QCOMPARE(shown, (QStringList{QStringLiteral("Opening the accounting book ..."), QString()}));
        QCOMPARE(ask(standIn("silent.py", works), 1500, 30000), QStringLiteral("The GnuCash bridge stopped without an answer."));
        QCOMPARE(ask(standIn("idle.py", says + "    time.sleep(4)\n"), 1500, 30000),
                 QStringLiteral("The GnuCash bridge stopped opening the accounting book: it did nothing for 1 seconds (a "
                                "connection to the book that hangs)."));
        QCOMPARE(ask(opens, 1500, 1000), QStringLiteral("The accounting book was not open after 0 minutes: Quillory stopped "
                                                       "waiting for the GnuCash bridge."));
        Books::setProgressShown({});
    }

    // While a request waits on the bridge the program's events are served: a timer goes on
    // firing through an opening of a few seconds, and a request that one of them makes is refused
    // without reaching the bridge. The bridge told to end after its idle time ends on its own,
    // and the next request starts a new one only once it has gone (it holds the book until then).
    void waitServesTheProgramAndTakesNoSecondRequest()
    {
        const QString folder = dir.filePath(QStringLiteral("serving"));
        const QString bridge = LinkTest::writeSlowBridge(folder, "Opening the accounting book ...", 2, "{'ok': True, 'refIds': ['7']}", 1);
        auto logged = [&] { return LinkTest::slowBridgeLog(folder); };

        GnuCashBook book(QStringLiteral("sqlite3:///nowhere/book.gnucash"), {bridge});
        book.setTimeouts(1500, 30000);
        book.setIdleMilliseconds(300);
        int ticks = 0;
        QString second;
        QTimer timer;
        timer.setInterval(100);
        connect(&timer, &QTimer::timeout, this, [&] {
            if (++ticks != 5)
                return;
            try {
                book.findByKey(RecordKind::Payment, QStringLiteral("8"));
                second = QStringLiteral("answered");
            } catch (const LinkError& e) {
                second = QStringLiteral("%1: %2").arg(e.number()).arg(e.description());
            }
        });
        timer.start();
        QCOMPARE(book.findByKey(RecordKind::Invoice, QStringLiteral("7")), QStringList{QStringLiteral("7")});
        QVERIFY2(ticks >= 12, qPrintable(QString::number(ticks)));   // the opening's 2 seconds served the timer
        timer.stop();
        QCOMPARE(second, QStringLiteral("20130: ") + LinkStillWorking);
        QCOMPARE(logged(), (QStringList{"open", "find invoice"}));

        // Told to end after its idle time, the bridge ends with no one waiting on it.
        QTRY_COMPARE_WITH_TIMEOUT(logged(), (QStringList{"open", "find invoice", "close", "gone"}), 10000);
        // Told to end again, it is still ending (for a second) when the next request comes: that
        // request waits for it to go before it starts the next bridge.
        QCOMPARE(book.findByKey(RecordKind::Invoice, QStringLiteral("7")), QStringList{QStringLiteral("7")});
        QTRY_COMPARE_WITH_TIMEOUT(logged().size(), 7, 10000);
        QCOMPARE(book.findByKey(RecordKind::Invoice, QStringLiteral("7")), QStringList{QStringLiteral("7")});
        QCOMPARE(logged().mid(4), (QStringList{"open", "find invoice", "close", "gone", "open", "find invoice"}));
    }

    // An update that fails half way (a quantity beyond what the book holds, on the second line)
    // leaves the invoice as it was, in the book as the bridge holds it and in the book file.
    void failedUpdateLeavesTheInvoice_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("sqlite") << "sqlite3";
        QTest::newRow("xml") << "xml";
    }
    void failedUpdateLeavesTheInvoice()
    {
        QFETCH(QString, scheme);
        const QString uri = makeBook(QStringLiteral("half-way-") + scheme + QStringLiteral(".gnucash"), scheme);
        QString id;
        InvoiceRecord before;
        {
            GnuCashBook book(uri);
            InvoiceControl inv(RecordKind::Invoice, [&]() -> AccountingBook& { return book; });
            fillInvoice(inv, QStringLiteral("4001"));
            inv.Add();
            id = inv.RefId();
            before = book.getInvoice(RecordKind::Invoice, id);
            InvoiceRecord changed = before;
            changed.TransactionDate = QStringLiteral("12/03/2026");
            changed.Items[0].Quantity = QStringLiteral("3");
            changed.Items[1].Quantity = QStringLiteral("99999999999999999999");
            QCOMPARE(errorNumber([&] { book.updateInvoice(id, changed); }), int(ErrRefused));
            QCOMPARE(book.getInvoice(RecordKind::Invoice, id), before);
        }
        GnuCashBook again(uri);
        QCOMPARE(again.getInvoice(RecordKind::Invoice, id), before);
        QCOMPARE(again.findByKey(RecordKind::Invoice, QStringLiteral("4001")), QStringList{id});
    }

    // Another program reads a SQLite book for long (a backup): the opening waits for it a while,
    // 5 seconds, then refuses the book. Meanwhile the bridge's waiting holds nobody up: a third
    // program's new reads of the book go through at once, each time.
    void bookReadForLongRefusedAfterItsWait()
    {
        const QString uri = makeBook(QStringLiteral("read-for-long.gnucash"));
        const QString path = uri.mid(QStringLiteral("sqlite3://").size());
        const QString python = GnuCashBook::pythonPath();
        QProcess holder;
        holder.start(python, {QStringLiteral("-c"), QStringLiteral(
            "import sqlite3, sys, time\n"
            "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
            "c.execute('BEGIN'); c.execute('SELECT COUNT(*) FROM slots').fetchall()\n"
            "print('held', flush=True); time.sleep(30)\n"), path});
        QVERIFY(holder.waitForReadyRead(30000));
        // Reads every 50 ms for 7 seconds, each waiting at most half a second for the book: how
        // many got through, how many found it locked. The bridge's tries for the write lock each
        // hold SQLite's pending lock for an instant, which a busy machine can stretch; a wait of
        // its own held that lock for the whole 5 seconds, which no half second outlasts.
        QProcess reader;
        reader.start(python, {QStringLiteral("-c"), QStringLiteral(
            "import sqlite3, sys, time\n"
            "through = locked = 0\n"
            "end = time.monotonic() + 7\n"
            "while time.monotonic() < end:\n"
            "    try:\n"
            "        c = sqlite3.connect(sys.argv[1], timeout=0.5); c.execute('SELECT COUNT(*) FROM accounts').fetchall(); c.close()\n"
            "        through += 1\n"
            "    except sqlite3.OperationalError:\n"
            "        locked += 1\n"
            "    time.sleep(0.05)\n"
            "print(through, locked)\n"), path});
        QVERIFY(reader.waitForStarted());
        GnuCashBook book(uri);
        QElapsedTimer waited;
        waited.start();
        try {
            book.findByKey(RecordKind::Payment, QStringLiteral("Quillory payment 1"));
            QFAIL("the book opened while another program read it");
        } catch (const LinkError& e) {
            QCOMPARE(e.number(), int(ErrBookUnavailable));
            QVERIFY2(e.description().contains(QStringLiteral("is in use by another program")), qPrintable(e.description()));
        }
        const qint64 ms = waited.elapsed();
        QVERIFY(reader.waitForFinished(30000));
        holder.kill();
        holder.waitForFinished();
        const QList<QByteArray> counts = reader.readAllStandardOutput().trimmed().split(' ');
        // Its wait and the bridge's start, which a busy machine stretches: at least the wait, and
        // well short of the other program's 30 seconds.
        QVERIFY2(ms >= 4500 && ms < 25000, qPrintable(QStringLiteral("refused after %1 ms").arg(ms)));
        QVERIFY2(counts.value(0).toInt() > 20 && counts.value(1) == "0",
                 qPrintable(QStringLiteral("the third program's reads: %1 through, %2 locked")
                                .arg(QString::fromLatin1(counts.value(0)), QString::fromLatin1(counts.value(1)))));
    }

    // A book that cannot be opened or written is named, with the reason, at the first request.
    void bookThatCannotBeUsed()
    {
        auto refusal = [](const QString& location) {
            auto book = openBook(BookSetting{BookSetting::Kind::GnuCash, location});
            try {
                book->getPayment(QStringLiteral("x"));
            } catch (const LinkError& e) {
                return QStringLiteral("%1: %2").arg(e.number()).arg(e.description());
            }
            return QString();
        };
        const QString none = dir.filePath(QStringLiteral("none.gnucash"));
        QCOMPARE(refusal(QStringLiteral("sqlite3://") + none),
                 QStringLiteral("20130: The accounting book %1 does not exist.").arg(none));
        const QString lost = dir.filePath(QStringLiteral("gone/books.gnucash"));
        QCOMPARE(refusal(QStringLiteral("xml://") + lost),
                 QStringLiteral("20130: The accounting book %1 cannot be opened: its folder %2 does not exist.")
                     .arg(lost, dir.filePath(QStringLiteral("gone"))));
        QCOMPARE(refusal(dir.path()), QStringLiteral("20130: The accounting book %1 is a folder, not a book file.").arg(dir.path()));
        const QString uri = makeBook(QStringLiteral("read-only.gnucash"));
        const QString path = uri.mid(QStringLiteral("sqlite3://").size());
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QCOMPARE(refusal(uri), QStringLiteral("20130: The accounting book %1 is read-only: Quillory cannot write to it.").arg(path));
        QFile junk(dir.filePath(QStringLiteral("junk.gnucash")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a book\n");
        junk.close();
        QCOMPARE(refusal(junk.fileName()),
                 QStringLiteral("20130: The accounting book %1 is not a GnuCash book, or it is damaged.").arg(junk.fileName()));
    }
};

QTEST_GUILESS_MAIN(tst_gnucashbook)
#include "tst_gnucashbook.moc"
