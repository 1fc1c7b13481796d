// The accounting link's GnuCash bridge on a real book: the records of an office's day sent one by
// one as the link's runs send them, and in books that already hold 2,000 and 20,000 invoices the
// opening (GnuCash reads the whole book, then the bridge tidies what cut-off writes left), an
// invoice's add, its update and a payment, the tidy alone, and the day's sends once more. With
// --old-bridge, another bridge program (an earlier version, taken out of the history with git
// show) is timed beside this one, runs taking turns, so that both meet the same machine.
//
// Seen on the development machine against the bridge of 0ae148d^ (the whole table in README,
// "Benchmark"): at 20,000 invoices an add takes 266 ms against 338 ms on SQLite and 282 ms against
// 393 ms on PostgreSQL, a payment 41 ms against 272 ms and 70 ms against 209 ms, the opening's tidy
// alone 0.50 s and 0.32 s, and the day's sends with the opening 57 s and 27 s; GnuCash's own
// posting and reading of the book are what grows (its reading: 475 s on SQLite and 289 s on
// PostgreSQL at 75,000 invoices, timed apart).
#include "Ops.h"
#include "accounting/GnuCashBook.h"
#include "core/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <QUuid>
#include <algorithm>

using namespace Accounting;

namespace Bench {

namespace {

QString sourceFile(const char* path) { return QStringLiteral(QUILLORY_SOURCE_DIR "/") + QLatin1String(path); }

// Runs a Python script (-B: no caches beside the bridge's source); its output.
QByteArray python(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(GnuCashBook::pythonPath(), QStringList{QStringLiteral("-I"), QStringLiteral("-B")} + args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("%1 failed").arg(args.first()).toStdString());
    return p.readAllStandardOutput();
}

// A book of the link's accounts, customers and payee with `invoices` posted invoices (all of
// them the customer O'Neil Touring's, none paid), in a file of the folder or in a database of its
// own on the server; or a copy of another such book.
class BenchBook
{
public:
    BenchBook(const QString& server, int invoices) : m_admin(server)
    {
        create();
        python({sourceFile("tests/accounting/make_link_book.py"), m_uri});
        if (invoices > 0)
            python({sourceFile("bench/seed_book.py"), m_uri, QString::number(invoices)});
    }
    BenchBook(const BenchBook& from) : m_admin(from.m_admin)
    {
        create(from.m_database);
        if (m_database.isEmpty() && !QFile::copy(from.file(), file()))
            throw std::runtime_error("The book could not be copied.");
    }
    ~BenchBook()
    {
        if (!m_database.isEmpty())
            try {
                Database::connect(m_admin)->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
            } catch (...) {
            }
    }
    QString uri() const { return m_uri; }

private:
    QString file() const { return m_dir.filePath(QStringLiteral("book.gnucash")); }
    void create(const QString& like = QString())
    {
        if (m_admin.isEmpty()) {
            m_uri = QStringLiteral("sqlite3://") + file();
            return;
        }
        m_database = QStringLiteral("bench_book_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        Database::connect(m_admin)->exec(QStringLiteral("CREATE DATABASE %1%2").arg(m_database, like.isEmpty() ? QString() : QStringLiteral(" TEMPLATE ") + like));
        QUrl url(m_admin);
        url.setScheme(QStringLiteral("postgres"));
        url.setPath(QLatin1Char('/') + m_database);
        m_uri = url.toString();
    }

    QTemporaryDir m_dir;
    QString m_uri;
    QString m_admin;
    QString m_database;
};

InvoiceRecord invoiceOf(int n, bool credit, const QString& customer = QString(), int lines = 8)
{
    InvoiceRecord r;
    r.RefNumber = QString::number(n);
    r.CustomerName = !customer.isEmpty() ? customer : n % 2 ? QStringLiteral("Lee Productions") : QStringLiteral("O'Neil Touring");
    r.TransactionDate = QStringLiteral("2024-04-01");
    r.DueDate = QStringLiteral("2024-05-01");
    for (int l = 0; l < lines; ++l) {
        InvoiceLine line;
        line.ItemName = l == 0 ? QStringLiteral("Bus") : QStringLiteral("Trailer");
        line.ItemDescription = QStringLiteral("line %1").arg(l);
        line.ItemRate = (l == 0 ? 50000 : 1000 + 100 * l) * (credit ? -1 : 1);
        line.Quantity = QStringLiteral("1");
        r.Items << line;
    }
    return r;
}

// "Send New" of the office's day: 30 invoices and credit memos of 8 lines, 20 payments and 16
// checks, the bridge started (and the book opened) by the first. Seconds.
double sendDay(const QString& uri, const QStringList& bridge)
{
    GnuCashBook book(uri, bridge);
    QElapsedTimer clock;
    clock.start();
    QStringList invoices;
    for (int i = 0; i < 30; ++i) {
        const bool credit = i % 3 == 2;
        const QString id = book.addInvoice(credit ? RecordKind::CreditMemo : RecordKind::Invoice, invoiceOf(i, credit));
        if (!credit)
            invoices << id;
    }
    for (int i = 0; i < 20; ++i) {
        PaymentRecord p;
        p.CustomerName = i % 2 ? QStringLiteral("Lee Productions") : QStringLiteral("O'Neil Touring");
        p.TransactionDate = QStringLiteral("2024-04-10");
        p.Amount = 10000 + i;
        p.Memo = QStringLiteral("Quillory payment %1").arg(i);
        p.AppliedTo << PaymentApplication{invoices.at(i % invoices.size()), 0};
        book.addPayment(p);
    }
    for (int i = 0; i < 16; ++i) {
        CheckRecord c;
        c.PayeeName = QStringLiteral("zz- Hank Miller");
        c.AccountName = QStringLiteral("Checking");
        c.TransactionDate = QStringLiteral("2024-04-15");
        c.IsToBePrinted = true;
        c.Memo = QStringLiteral("Quillory check %1").arg(i);
        for (int l = 0; l < 4; ++l)
            c.Expenses << CheckExpense{QStringLiteral("Comm Due Hank Miller"), 2500 + l, QStringLiteral("Coach 7"), QStringLiteral("day %1").arg(l)};
        book.addCheck(c);
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    book.close();
    return seconds;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// In a copy of the book: the opening, then `count` each of an invoice's add, its update as the
// "Update Invoices" run makes it (the invoice fetched, then changed) and a payment applied to it
// whole, all of the customer Lee Productions (whose invoices are only these); seconds for the
// opening, ms for the others, added to what the earlier rounds took.
struct Requests
{
    QList<double> openings, adds, updates, payments;
};
void timeRequests(Requests& r, const QString& uri, const QStringList& bridge, int count)
{
    GnuCashBook gnucash(uri, bridge);
    QElapsedTimer clock;
    clock.start();
    gnucash.findByKey(RecordKind::Invoice, QStringLiteral("none"));
    r.openings << clock.nsecsElapsed() / 1e9;
    const QString lee = QStringLiteral("Lee Productions");
    QStringList ids;
    for (int i = 0; i < count; ++i) {
        clock.restart();
        ids << gnucash.addInvoice(RecordKind::Invoice, invoiceOf(900000 + i, false, lee));
        r.adds << clock.nsecsElapsed() / 1e6;
    }
    for (int i = 0; i < count; ++i) {
        clock.restart();
        gnucash.getInvoice(RecordKind::Invoice, ids.at(i));
        gnucash.updateInvoice(ids.at(i), invoiceOf(900000 + i, false, lee, 6));
        r.updates << clock.nsecsElapsed() / 1e6;
    }
    for (int i = 0; i < count; ++i) {
        PaymentRecord p;
        p.CustomerName = lee;
        p.TransactionDate = QStringLiteral("2024-04-10");
        p.Amount = 10000 + i;
        p.Memo = QStringLiteral("Quillory payment %1").arg(900000 + i);
        p.AppliedTo << PaymentApplication{ids.at(i), p.Amount};
        clock.restart();
        gnucash.addPayment(p);
        r.payments << clock.nsecsElapsed() / 1e6;
    }
    gnucash.close();
}

// The bridge's tidy of the book alone, on a book it has opened (and so tidied) already: what is
// left is its reads of the book's tables. Seconds.
double tidyAlone(const QString& uri, const QString& bridge)
{
    return python({sourceFile("bench/time_tidy.py"), bridge, uri}).trimmed().toDouble();
}

} // namespace

void runAccountingBook(QTextStream& out, const QString& server, const QString& oldBridge, int runs)
{
    const QString thisBridge = GnuCashBook::findBridge(GnuCashBook::defaultBridgePlaces());
    if (thisBridge.isEmpty())
        throw std::runtime_error(QStringLiteral("No GnuCash bridge with its package quillory_bridge beside it is in %1 (the "
                                                "target quillory_bridge builds it).")
                                     .arg(GnuCashBook::defaultBridgePlaces().join(QStringLiteral(" or ")))
                                     .toStdString());
    QList<std::pair<QString, QStringList>> bridges{{QStringLiteral("this bridge"), {thisBridge}}};
    // The earlier bridge as it was, save for the version of the requests it says it speaks: it
    // sends no line of progress, which is all that this program's requests added since.
    // A bridge of the package form (a launcher with the package quillory_bridge beside it) is
    // copied with its package.
    QTemporaryDir oldDir;
    if (!oldBridge.isEmpty()) {
        const auto copy = [](const QString& fromPath, const QString& toPath) {
            QFile from(fromPath);
            QFile to(toPath);
            if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly))
                throw std::runtime_error("The old bridge could not be read.");
            QString text = QString::fromUtf8(from.readAll());
            text.replace(QRegularExpression(QStringLiteral("^PROTOCOL = \\d+$"), QRegularExpression::MultilineOption),
                         QStringLiteral("PROTOCOL = %1").arg(GnuCashBook::BridgeProtocol));
            to.write(text.toUtf8());
        };
        const QString launcher = oldDir.filePath(QStringLiteral("gnucash_bridge.py"));
        copy(oldBridge, launcher);
        const QDir package(QFileInfo(oldBridge).dir().filePath(QStringLiteral("quillory_bridge")));
        QDir(oldDir.path()).mkdir(QStringLiteral("quillory_bridge"));
        if (package.exists()) {
            for (const QString& name : package.entryList({QStringLiteral("*.py")}, QDir::Files))
                copy(package.filePath(name), oldDir.filePath(QStringLiteral("quillory_bridge/") + name));
        } else {
            // A bridge of one file, from before the package, needs none; the program takes a
            // launcher only with one beside it.
            QFile marker(oldDir.filePath(QStringLiteral("quillory_bridge/__init__.py")));
            if (!marker.open(QIODevice::WriteOnly))
                throw std::runtime_error("The old bridge could not be copied.");
        }
        bridges.append({QStringLiteral("old bridge"), {launcher}});
    }
    out << "Accounting book on " << (server.isEmpty() ? "SQLite" : "PostgreSQL") << "\n";

    // The day's sends, each run on a new book, the bridges taking turns.
    QMap<QString, QList<double>> day;
    for (int run = 0; run < runs; ++run)
        for (const auto& [name, places] : bridges) {
            BenchBook book(server, 0);
            day[name] << sendDay(book.uri(), places);
        }
    for (const auto& [name, places] : bridges)
        out << QStringLiteral("  Send New of 66 records, %1: %2 s (median of %3)\n")
                   .arg(name, -12).arg(median(day[name]), 0, 'f', 2).arg(runs);
    if (bridges.size() == 2) {
        const double mine = median(day[bridges[0].first]), old = median(day[bridges[1].first]);
        out << QStringLiteral("  this bridge / old bridge: %1 (%2%3 ms a run)\n")
                   .arg(mine / old, 0, 'f', 2).arg(mine >= old ? "+" : "").arg((mine - old) * 1000, 0, 'f', 0);
    }
    out.flush();

    // Requests in an older book: each bridge on a copy of the same seeded book, taking turns, in
    // two rounds.
    const int count = std::max(5, runs * 2);
    for (int held : {2000, 20000}) {
        const BenchBook seeded(server, held);
        QMap<QString, Requests> got;
        for (int round = 0; round < 2; ++round)
            for (const auto& [name, places] : bridges) {
                const BenchBook book(seeded);
                timeRequests(got[name], book.uri(), places, count);
            }
        for (const auto& [name, places] : bridges) {
            const Requests& r = got[name];
            out << QStringLiteral("  %1 invoices held, %2: opening %3 s; add %4 ms, update %5 ms, payment %6 ms (medians of %7)\n")
                       .arg(held).arg(name, -12).arg(median(r.openings), 0, 'f', 2).arg(median(r.adds), 0, 'f', 1)
                       .arg(median(r.updates), 0, 'f', 1).arg(median(r.payments), 0, 'f', 1).arg(r.adds.size());
        }
        if (bridges.size() == 2) {
            const Requests& a = got[bridges[0].first];
            const Requests& b = got[bridges[1].first];
            out << QStringLiteral("  %1 invoices held, this bridge's part beyond the old one's: add %2 ms, update %3 ms, payment %4 ms\n")
                       .arg(held).arg(median(a.adds) - median(b.adds), 0, 'f', 1).arg(median(a.updates) - median(b.updates), 0, 'f', 1)
                       .arg(median(a.payments) - median(b.payments), 0, 'f', 1);
        }
        out.flush();
        if (held == 20000) {
            const BenchBook book(seeded);
            out << QStringLiteral("  %1 invoices held, the opening's tidy alone: %2 s\n").arg(held).arg(tidyAlone(book.uri(), thisBridge), 0, 'f', 3);
            out.flush();
            // "Send New" of the day into the old book, through the program's book (its opening included).
            for (const auto& [name, places] : bridges) {
                const BenchBook copy(seeded);
                out << QStringLiteral("  %1 invoices held, Send New of 66 records, %2: %3 s with the opening\n")
                           .arg(held).arg(name, -12).arg(sendDay(copy.uri(), places), 0, 'f', 2);
                out.flush();
            }
        }
    }
}

} // namespace Bench
