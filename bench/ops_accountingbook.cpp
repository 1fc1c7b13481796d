// The accounting link's GnuCash bridge on a real book: the records of an office's day sent one by
// one as the link's runs send them, and an invoice's add in a book that already holds 2,000 and
// 20,000 invoices. With --old-bridge, another bridge program (an earlier version, taken out of the
// history with git show) is timed beside this one, runs taking turns, so that both meet the same
// machine.
#include "Ops.h"
#include "accounting/GnuCashBook.h"
#include "core/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <QUuid>
#include <algorithm>

using namespace Accounting;

namespace Bench {

namespace {

QString sourceFile(const char* path) { return QStringLiteral(QUILLORY_SOURCE_DIR "/") + QLatin1String(path); }

void python(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    p.start(GnuCashBook::pythonPath(), QStringList{QStringLiteral("-I")} + args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("%1 failed: %2").arg(args.first(), QString::fromUtf8(p.readAllStandardError().right(2000))).toStdString());
}

// A book of the link's accounts, customers and payee with `invoices` posted invoices, in a file of
// the folder or in a database of its own on the server.
class BenchBook
{
public:
    BenchBook(const QString& server, int invoices)
    {
        if (server.isEmpty()) {
            m_uri = QStringLiteral("sqlite3://") + m_dir.filePath(QStringLiteral("book.gnucash"));
        } else {
            m_admin = server;
            m_database = QStringLiteral("bench_book_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            Database::connect(server)->exec(QStringLiteral("CREATE DATABASE %1").arg(m_database));
            QUrl url(server);
            url.setScheme(QStringLiteral("postgres"));
            url.setPath(QLatin1Char('/') + m_database);
            m_uri = url.toString();
        }
        python({sourceFile("tests/accounting/make_link_book.py"), m_uri});
        if (invoices > 0)
            python({sourceFile("bench/seed_book.py"), m_uri, QString::number(invoices)});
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
    QTemporaryDir m_dir;
    QString m_uri;
    QString m_admin;
    QString m_database;
};

InvoiceRecord invoiceOf(int n, bool credit)
{
    InvoiceRecord r;
    r.RefNumber = QString::number(n);
    r.CustomerName = n % 2 ? QStringLiteral("Lee Productions") : QStringLiteral("O'Neil Touring");
    r.TransactionDate = QStringLiteral("2024-04-01");
    r.DueDate = QStringLiteral("2024-05-01");
    for (int l = 0; l < 8; ++l) {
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
// checks. Seconds.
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

} // namespace

void runAccountingBook(QTextStream& out, const QString& server, const QString& oldBridge, int runs)
{
    QList<std::pair<QString, QStringList>> bridges{{QStringLiteral("this bridge"), GnuCashBook::defaultBridgePlaces()}};
    if (!oldBridge.isEmpty())
        bridges.append({QStringLiteral("old bridge"), {QFileInfo(oldBridge).absoluteFilePath()}});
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
    if (bridges.size() == 2)
        out << QStringLiteral("  this bridge / old bridge: %1\n").arg(median(day[bridges[0].first]) / median(day[bridges[1].first]), 0, 'f', 2);
    out.flush();

    // An invoice's add in an older book: the opening (GnuCash reads the whole book) apart.
    for (int held : {2000, 20000}) {
        BenchBook book(server, held);
        for (const auto& [name, places] : bridges) {
            GnuCashBook gnucash(book.uri(), places);
            QElapsedTimer clock;
            clock.start();
            gnucash.findByKey(RecordKind::Invoice, QStringLiteral("none"));
            const double opened = clock.nsecsElapsed() / 1e9;
            QList<double> adds;
            for (int i = 0; i < std::max(5, runs * 2); ++i) {
                clock.restart();
                gnucash.addInvoice(RecordKind::Invoice, invoiceOf(held + i, false));
                adds << clock.nsecsElapsed() / 1e6;
            }
            gnucash.close();
            out << QStringLiteral("  %1 invoices held, %2: opening %3 s, an add of 8 lines %4 ms (median of %5)\n")
                       .arg(held).arg(name, -12).arg(opened, 0, 'f', 2).arg(median(adds), 0, 'f', 1).arg(adds.size());
            out.flush();
        }
    }
}

} // namespace Bench
