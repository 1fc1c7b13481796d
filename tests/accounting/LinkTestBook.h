#pragma once
#include "TestDb.h"
#include "accounting/GnuCashBook.h"
#include "billing/Invoice.h"
#include "billing/ManualInvoice.h"
#include "core/Numbers.h"
#include "../payouts/OwnerPayFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QtTest>

// A real GnuCash book for a test, kept as the test's engine keeps its databases: a SQLite book
// file in a temporary folder, or (QUILLORY_TEST_ENGINE=postgresql) a book database of its own on
// the test's PostgreSQL server. Made by the given maker script (make_link_book.py or
// make_test_book.py), or left empty without one (the place of a GnuCash Save As); the database is
// dropped when the object goes.
namespace LinkTest {

// Whether a process has ended (also when it waits to be reaped).
inline bool processEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 1).trimmed().split(' ');
    return !fields.isEmpty() && (fields.first() == "Z" || fields.first() == "X");
}

class TestBook
{
public:
    explicit TestBook(const QString& maker)
        : TestBook(maker, TestDb::usingPostgres() ? qEnvironmentVariable("QUILLORY_TEST_PG") : QString())
    {
    }
    // On the given PostgreSQL server (an address of the test's own), or in a file with none.
    TestBook(const QString& maker, const QString& onServer) : m_admin(onServer)
    {
        if (!m_admin.isEmpty()) {
            QUrl server(m_admin);
            m_database = QStringLiteral("gc_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
            Database::connect(server.toString())->exec(QStringLiteral("CREATE DATABASE %1").arg(m_database));
            server.setPath(QLatin1Char('/') + m_database);
            m_server = server.toString();
            server.setScheme(QStringLiteral("postgres"));
            m_uri = server.toString();
        } else {
            m_uri = QStringLiteral("sqlite3://") + m_dir.filePath(QStringLiteral("book.gnucash"));
        }
        if (maker.isEmpty())
            return;
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(Accounting::GnuCashBook::pythonPath(), {QStringLiteral("-I"), maker, m_uri});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            qFatal("%s could not make the book %s", qPrintable(maker), qPrintable(m_uri));
    }
    ~TestBook()
    {
        QSqlDatabase::removeDatabase(m_readerName);
        QSqlDatabase::removeDatabase(m_holderName);
        if (m_database.isEmpty())
            return;
        try {
            Database::connect(m_admin)->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
        } catch (...) {
        }
    }
    TestBook(const TestBook&) = delete;
    TestBook& operator=(const TestBook&) = delete;

    QString uri() const { return m_uri; }
    // The book's file, for a book kept in one.
    QString file() const { return m_database.isEmpty() ? m_uri.mid(QStringLiteral("sqlite3://").size()) : QString(); }

    // What a run stopped while posting leaves: the posting's transaction written, the invoice
    // not yet marked posted.
    void unmarkPosted(const QString& invoiceId)
    {
        exec(QStringLiteral("UPDATE invoices SET post_txn = NULL, post_lot = NULL, post_acc = NULL, date_posted = NULL "
                            "WHERE id = ?"),
             {invoiceId});
    }
    // What a run stopped while unposting leaves: the posting taken out, the invoice still naming
    // it and its lot; the lot's link to the invoice kept, or taken out too.
    void cutUnposting(const QString& invoiceId, bool linkKept)
    {
        const QString posting = QStringLiteral("(SELECT post_txn FROM invoices WHERE id = ?)");
        const QString lot = QStringLiteral("(SELECT post_lot FROM invoices WHERE id = ?)");
        exec(QStringLiteral("DELETE FROM slots WHERE obj_guid IN (SELECT guid_val FROM slots WHERE slot_type = 9 AND obj_guid = %1)")
                 .arg(posting),
             {invoiceId});
        exec(QStringLiteral("DELETE FROM slots WHERE obj_guid = %1").arg(posting), {invoiceId});
        exec(QStringLiteral("DELETE FROM splits WHERE tx_guid = %1").arg(posting), {invoiceId});
        exec(QStringLiteral("DELETE FROM transactions WHERE guid = %1").arg(posting), {invoiceId});
        if (linkKept)
            return;
        exec(QStringLiteral("DELETE FROM slots WHERE obj_guid IN (SELECT guid_val FROM slots WHERE slot_type = 9 "
                            "AND name = 'gncInvoice' AND obj_guid = %1)")
                 .arg(lot),
             {invoiceId});
        exec(QStringLiteral("DELETE FROM slots WHERE name = 'gncInvoice' AND obj_guid = %1").arg(lot), {invoiceId});
    }
    // A copy of an invoice's posting as it stands (its transaction with its slots, its splits and
    // its lot), put back by putBackPosting(): what an unposting whose removal of the posting was
    // lost leaves beside the invoice's next posting.
    void keepPosting(const QString& invoiceId)
    {
        const QString posting = QStringLiteral("(SELECT post_txn FROM invoices WHERE id = ?)");
        const QList<std::pair<const char*, QString>> kept{
            {"transactions", QStringLiteral("guid = %1").arg(posting)},
            {"splits", QStringLiteral("tx_guid = %1").arg(posting)},
            {"slots", QStringLiteral("obj_guid = %1 OR obj_guid IN (SELECT guid_val FROM slots WHERE slot_type = 9 AND obj_guid = %1)")
                          .arg(posting)},
            {"lots", QStringLiteral("guid = (SELECT post_lot FROM invoices WHERE id = ?)")}};
        for (const auto& [table, where] : kept) {
            // (A statement that makes a table takes no bound values on PostgreSQL.)
            exec(QStringLiteral("CREATE TABLE kept_%1 AS SELECT * FROM %1 WHERE 1 = 0").arg(QLatin1String(table)), {});
            exec(QStringLiteral("INSERT INTO kept_%1 SELECT * FROM %1 WHERE %2").arg(QLatin1String(table), where),
                 QVariantList(where.count(QLatin1Char('?')), invoiceId));
        }
    }
    void putBackPosting()
    {
        exec(QStringLiteral("INSERT INTO transactions SELECT * FROM kept_transactions"), {});
        exec(QStringLiteral("INSERT INTO splits SELECT * FROM kept_splits"), {});
        exec(QStringLiteral("INSERT INTO slots SELECT * FROM kept_slots"), {});
        exec(QStringLiteral("INSERT INTO lots SELECT * FROM kept_lots WHERE guid NOT IN (SELECT guid FROM lots)"), {});
        for (const char* table : {"kept_transactions", "kept_splits", "kept_slots", "kept_lots"})
            exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)), {});
    }
    // What a write of an invoice that never reached the book leaves (a connection dropped at the
    // invoice's own row, the rest written after): its posting, lot and lines without the invoice.
    void forgetInvoice(const QString& invoiceId)
    {
        exec(QStringLiteral("DELETE FROM slots WHERE obj_guid = (SELECT guid FROM invoices WHERE id = ?)"), {invoiceId});
        exec(QStringLiteral("DELETE FROM invoices WHERE id = ?"), {invoiceId});
    }
    // A change of the book's tables, as another program (or a write cut off) makes it.
    void change(const QString& sql) { exec(sql, {}); }
    // Rows of the book's own tables as the next reader finds them: a text and a number each.
    QList<std::pair<QString, qint64>> read(const QString& sql) { return rows(sql); }
    // What the tables hold amiss, a line each: a transaction whose splits do not balance or that
    // has none, split rows without their transaction, an Imbalance or Orphan account (GnuCash's
    // mark of a record it balanced), the office's key on two transactions, more than one book.
    QStringList amiss()
    {
        QStringList found;
        auto add = [&](const char* what, const QString& sql) {
            for (const auto& [text, number] : rows(sql))
                found << QStringLiteral("%1: %2 (%3)").arg(QLatin1String(what), text).arg(number);
        };
        add("does not balance", QStringLiteral(
            "SELECT t.guid, COUNT(s.guid) FROM transactions t LEFT JOIN splits s ON s.tx_guid = t.guid GROUP BY t.guid "
            "HAVING COUNT(s.guid) = 0 OR ABS(SUM(s.value_num * 1.0 / s.value_denom)) > 0.000001"));
        add("split without its transaction", QStringLiteral(
            "SELECT guid, 0 FROM splits WHERE tx_guid NOT IN (SELECT guid FROM transactions)"));
        add("account", QStringLiteral("SELECT name, 0 FROM accounts WHERE name LIKE 'Imbalance%' OR name LIKE 'Orphan%'"));
        add("key twice", QStringLiteral("SELECT memo, COUNT(DISTINCT tx_guid) FROM splits WHERE memo LIKE 'Quillory %' "
                                        "GROUP BY memo HAVING COUNT(DISTINCT tx_guid) > 1"));
        add("books", QStringLiteral("SELECT 'books', COUNT(*) FROM books HAVING COUNT(*) <> 1"));
        return found;
    }
    // What an earlier version could leave when GnuCash's read of the books table failed: a second,
    // empty book with its own root account beside the office's.
    void addEmptyBook()
    {
        const QString root = QUuid::createUuid().toString(QUuid::Id128);
        exec(QStringLiteral("INSERT INTO accounts (guid, name, account_type, commodity_scu, non_std_scu, hidden, placeholder) "
                            "VALUES (?, 'Root Account', 'ROOT', 0, 0, 0, 0)"),
             {root});
        exec(QStringLiteral("INSERT INTO books (guid, root_account_guid, root_template_guid) VALUES (?, ?, ?)"),
             {QUuid::createUuid().toString(QUuid::Id128), root, QUuid::createUuid().toString(QUuid::Id128)});
    }
    // Another connection that holds rows of the book's tables in an open transaction (a
    // PostgreSQL book: SELECT ... FOR UPDATE), as a GnuCash that stopped half way holds them,
    // until release().
    void hold(const QString& sql)
    {
        QSqlDatabase db = connection(m_holderName);
        if (!db.transaction())
            qFatal("The book's database would not begin: %s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    void release() { connection(m_holderName).rollback(); }
    // GnuCash's lock of the book: the host and process of each lock row.
    QList<std::pair<QString, qint64>> locks() { return rows(QStringLiteral("SELECT hostname, pid FROM gnclock")); }
    // Changes the lock rows as another program would (a lock of another machine).
    void setLock(const QString& host, qint64 pid)
    {
        exec(QStringLiteral("DELETE FROM gnclock"), {});
        exec(QStringLiteral("INSERT INTO gnclock (hostname, pid) VALUES (?, ?)"), {host, pid});
    }

private:
    QSqlDatabase reader() { return connection(m_readerName); }
    QSqlDatabase connection(const QString& name)
    {
        if (QSqlDatabase::contains(name))
            return QSqlDatabase::database(name);
        QSqlDatabase db;
        if (m_database.isEmpty()) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(m_uri.mid(QStringLiteral("sqlite3://").size()));
        } else {
            const QUrl url(m_server);
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(url.host());
            db.setPort(url.port(5432));
            db.setUserName(url.userName());
            db.setPassword(url.password());
            db.setDatabaseName(m_database);
        }
        if (!db.open())
            qFatal("The book's database cannot be read: %s", qPrintable(db.lastError().text()));
        return db;
    }
    QList<std::pair<QString, qint64>> rows(const QString& sql)
    {
        QSqlQuery q(reader());
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        QList<std::pair<QString, qint64>> out;
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toLongLong()});
        return out;
    }
    void exec(const QString& sql, const QVariantList& args)
    {
        QSqlQuery q(reader());
        bool done;
        if (args.isEmpty()) {
            // (PostgreSQL prepares no statement that makes or drops a table.)
            done = q.exec(sql);
        } else {
            q.prepare(sql);
            for (const QVariant& a : args)
                q.addBindValue(a);
            done = q.exec();
        }
        if (!done)
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }

    QString m_admin;      // the PostgreSQL server's address, for a book kept there
    QTemporaryDir m_dir;
    QString m_uri;
    QString m_database;   // on PostgreSQL
    QString m_server;     // the Qt form of its address
    QString m_readerName = QStringLiteral("book-reader-") + QUuid::createUuid().toString(QUuid::Id128);
    QString m_holderName = QStringLiteral("book-holder-") + QUuid::createUuid().toString(QUuid::Id128);
};

// What a fresh GnuCash session (a process of its own) finds in the book, held against the
// office's records: every sent invoice and credit memo once, posted, with the office's lines,
// total and posted amount; nothing else under the office's keys; each customer's balance and
// the receivable account equal to the office's open balances; as many journal entries,
// payments and checks as the office has sent.
// The office's invoices as billing writes them: one of the customer's tour, its lines on the
// tour's unit item (a "Bus" line names the coach and the days from March 1), saved new or
// again (then marked changed) with its totals; on the test's connection, or on `on` (another
// machine's).
struct Line
{
    QString acct;
    double qty;
    double rate;
};
inline void saveInvoice(Fixture& f, Invoice& inv, const OwnerPayFixture::Item& item, qint64 coach, const QList<Line>& lines,
                        Database* on = nullptr)
{
    QList<InvoiceItem> items;
    double total = 0;
    for (const Line& l : lines) {
        InvoiceItem it;
        it.TourItemID = item.itemId;
        it.Qty1 = 1;
        it.Qty2 = l.qty;
        it.UoM = QStringLiteral("Days");
        it.Description = QStringLiteral("%1 days").arg(l.qty);
        it.Rate = l.rate;
        it.PriceExt = l.qty * l.rate;
        it.Acct = l.acct;
        it.BusType = l.acct;
        if (l.acct == QLatin1String("Bus")) {
            it.BusID = coach;
            it.StartDate = QDate(2024, 3, 1);
            it.EndDate = it.StartDate.addDays(qMax(1, int(std::abs(l.qty))) - 1);
        }
        items << it;
        total += Numbers::roundHalfEven(it.PriceExt, 2);
    }
    inv.SubTotal = inv.InvoiceTotal = Numbers::roundHalfEven(total, 2);
    QCOMPARE(ManualInvoice::save(on ? *on : f.db(), inv, items, QStringLiteral("anna"), QDateTime(QDate(2024, 4, 1), QTime(9, 0))),
             ManualInvoice::SaveResult::Saved);
}

// An owner check as the office sends it to Hank Miller, one expense line a day's amount (cents).
inline Accounting::CheckRecord ownerCheck(const QString& memo, const QString& date, const QList<qint32>& days)
{
    Accounting::CheckRecord c;
    c.PayeeName = QStringLiteral("zz- Hank Miller");
    c.AccountName = QStringLiteral("Checking");
    c.TransactionDate = date;
    c.Memo = memo;
    for (const qint32 amount : days)
        c.Expenses << Accounting::CheckExpense{QStringLiteral("Comm Due:Comm Due Hank Miller"), amount, QStringLiteral("Coach 7"),
                                               QString()};
    return c;
}

// An invoice of O'Neil Touring dated April 1st as the office sends it: one line of `days` days
// of Coach 7 at 500.
inline Accounting::InvoiceRecord coachInvoice(const QString& refNumber, int days)
{
    Accounting::InvoiceRecord r;
    r.RefNumber = refNumber;
    r.CustomerName = QStringLiteral("O'Neil Touring");
    r.TransactionDate = QStringLiteral("04/01/2024");
    r.DueDate = QStringLiteral("05/01/2024");
    r.Items << Accounting::InvoiceLine{QStringLiteral("Bus"), QStringLiteral("%1 days").arg(days), 50000, QStringLiteral("Coach 7"),
                                       QString(), QString::number(days), QString()};
    return r;
}

// What a fresh GnuCash session (a process of its own) finds in the book: book_state.py's object.
inline QJsonObject bookState(const QString& uri)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(Accounting::GnuCashBook::pythonPath(), {QStringLiteral("-I"), QFINDTESTDATA("book_state.py"), uri});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        qWarning("book_state.py: %s", qPrintable(QString::fromUtf8(p.readAllStandardError().right(2000))));
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

inline void bookEqualsOffice(Fixture& f, const QString& uri, const char* when)
{
    const QJsonObject book = bookState(uri);
    QVERIFY2(!book.isEmpty(), "book_state.py read nothing");
    QMap<QString, QJsonObject> inBook;
    for (const QJsonValue& v : book.value(QStringLiteral("invoices")).toArray())
        inBook.insert(v.toObject().value(QStringLiteral("id")).toString(), v.toObject());

    auto cents = [](double amount) { return qRound64(amount * 100); };
    QMap<QString, qint64> balances;
    qint64 receivable = 0;
    QStringList sent;
    for (const QSqlRecord& r : f.db().rows(QStringLiteral(
             "SELECT Invoice.ID, Invoice.QBID, Invoice.InvoiceTotal, Invoice.Paid, Customer.Name FROM Invoice "
             "JOIN Customer ON Customer.ID = Invoice.CustomerID WHERE Invoice.QBID <> '' ORDER BY Invoice.ID"))) {
        const qint64 id = r.value(0).toLongLong();
        const QString qbid = r.value(1).toString();
        const double total = r.value(2).toDouble();
        const QString what = QStringLiteral("%1: invoice %2 (%3)").arg(QLatin1String(when)).arg(id).arg(qbid);
        sent << qbid;
        const QJsonObject b = inBook.value(qbid);
        QVERIFY2(!b.isEmpty(), qPrintable(what + QStringLiteral(" is not in the book")));
        const bool credit = total < 0;
        QVERIFY2(b.value(QStringLiteral("credit")).toBool() == credit, qPrintable(what));
        QVERIFY2(b.value(QStringLiteral("ref")).toString() == QString::number(id), qPrintable(what));
        QVERIFY2(b.value(QStringLiteral("posted")).toBool(), qPrintable(what + QStringLiteral(" is not posted")));
        QVERIFY2(b.value(QStringLiteral("inItsLot")).toBool(), qPrintable(what + QStringLiteral(" is not posted in a lot of its own")));
        QVERIFY2(b.value(QStringLiteral("postedAmount")).toInteger() == cents(total),
                 qPrintable(what + QStringLiteral(" posted %1").arg(b.value(QStringLiteral("postedAmount")).toInteger())));
        QVERIFY2(b.value(QStringLiteral("total")).toInteger() == (credit ? -cents(total) : cents(total)),
                 qPrintable(what + QStringLiteral(" totals %1").arg(b.value(QStringLiteral("total")).toInteger())));
        // A credit memo shows the office's line with the rate turned round: 2 x -500 as 2 x 500.
        QStringList here, there;
        for (const InvoiceItem& l : Invoice::items(f.db(), id))
            here << QStringLiteral("%1 x %2").arg(l.Qty2).arg(credit ? -l.Rate : l.Rate);
        for (const QJsonValue& v : b.value(QStringLiteral("lines")).toArray())
            there << QStringLiteral("%1 x %2").arg(v.toObject().value(QStringLiteral("quantity")).toString().toDouble())
                         .arg(v.toObject().value(QStringLiteral("price")).toString().toDouble());
        QVERIFY2(here == there, qPrintable(what + QStringLiteral(": lines ") + there.join(QStringLiteral(", ")) +
                                           QStringLiteral(" against ") + here.join(QStringLiteral(", "))));
        const qint64 open = cents(total - r.value(3).toDouble());
        balances[r.value(4).toString()] += open;
        receivable += open;
    }
    QStringList held = inBook.keys();
    sent.sort();
    QCOMPARE(held, sent);
    QMap<QString, qint64> bookBalances;
    const QJsonObject customers = book.value(QStringLiteral("customers")).toObject();
    for (auto it = customers.begin(); it != customers.end(); ++it)
        if (it.value().toInteger() != 0)
            bookBalances[it.key()] = it.value().toInteger();
    balances.removeIf([](const auto& it) { return it.value() == 0; });
    QCOMPARE(bookBalances, balances);
    QCOMPARE(book.value(QStringLiteral("receivable")).toInteger(), receivable);
    QCOMPARE(book.value(QStringLiteral("journals")).toInt(), f.count(QStringLiteral("Invoice"), QStringLiteral("GJQBID <> ''")));
    QCOMPARE(book.value(QStringLiteral("payments")).toInt(), f.count(QStringLiteral("ReceivePayment"), QStringLiteral("QBID <> ''")));
    QCOMPARE(book.value(QStringLiteral("checks")).toInt(), f.count(QStringLiteral("OwnerChecks"), QStringLiteral("QBID <> ''")));
    QVERIFY2(book.value(QStringLiteral("emptyLots")).toInt() == 0, qPrintable(QStringLiteral("%1: %2 empty lots").arg(QLatin1String(when)).arg(book.value(QStringLiteral("emptyLots")).toInt())));
}


// Each sent invoice's open balance in the book (what its lot holds, as a fresh GnuCash session
// reads it) against the office's: what is still due on it here, or nothing where it was paid
// beyond its total (the rest is the customer's credit there).
inline void invoicesOpenAsInOffice(Fixture& f, const QString& uri, const char* when)
{
    const QJsonObject book = bookState(uri);
    QMap<QString, qint64> inBook, here;
    for (const QJsonValue& v : book.value(QStringLiteral("invoices")).toArray())
        if (!v.toObject().value(QStringLiteral("credit")).toBool())
            inBook.insert(v.toObject().value(QStringLiteral("id")).toString(), v.toObject().value(QStringLiteral("open")).toInteger());
    for (const QSqlRecord& r : f.db().rows(QStringLiteral("SELECT QBID, InvoiceTotal, Paid FROM Invoice WHERE QBID <> '' "
                                                          "AND InvoiceTotal >= 0")))
        here.insert(r.value(0).toString(), std::max<qint64>(0, qRound64((r.value(1).toDouble() - r.value(2).toDouble()) * 100)));
    QVERIFY2(inBook == here, when);
}

} // namespace LinkTest
