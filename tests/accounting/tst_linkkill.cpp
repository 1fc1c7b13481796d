#include "LinkTestRows.h"
#include "accounting/AccountingRuns.h"
#include "accounting/GnuCashBook.h"
#include "accounting/InvoiceRuns.h"
#include "accounting/LinkStore.h"
#include "accounting/LinkValues.h"
#include "accounting/PaymentRuns.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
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
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--send-and-die") == 0)
        return sendAndDie(app.arguments());
    tst_linkkill test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_linkkill.moc"
