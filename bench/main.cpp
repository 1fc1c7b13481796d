// quillory_bench: seeds an office of a chosen size and prints, for each operation, the
// statements sent and the median time of several runs. See the README, "Benchmark".
#include "Harness.h"
#include "Ops.h"
#include "Seed.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "shell/MainMod.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

// Runs one of three kinds of benchmark, chosen by the options. The report, accounting book and
// rich-text modes come first and return before a database address is worked out. The other single
// modes open the database, bring in the schema, run one benchmark and return. With none of them
// set, the whole suite runs: the office is seeded if need be, a config file is written to a
// temporary folder, and the harness times the operations. The exit code is 0, or 1 when a caught
// error stopped the run.
int main(int argc, char* argv[])
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come before
    // it. A value already in the environment wins, which lets a run be made on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillory_bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times Quillory's operations on a seeded office."));
    parser.addHelpOption();
    // The default file lies in the temporary directory under a fixed name, so a later run finds
    // the office an earlier one seeded and skips the seeding.
    const QCommandLineOption sqlite(QStringLiteral("sqlite"), QStringLiteral("The SQLite file to use."),
                                    QStringLiteral("path"), QDir::tempPath() + QStringLiteral("/quillory-bench.db"));
    const QCommandLineOption pg(QStringLiteral("pg"), QStringLiteral("A PostgreSQL address (an empty database, or one this program seeded)."),
                                QStringLiteral("uri"));
    const QCommandLineOption units(QStringLiteral("units"), QStringLiteral("Units to seed."), QStringLiteral("n"), QStringLiteral("1000"));
    const QCommandLineOption customers(QStringLiteral("customers"), QStringLiteral("Customers to seed."), QStringLiteral("n"), QStringLiteral("20000"));
    const QCommandLineOption items(QStringLiteral("items"), QStringLiteral("Tour items to seed (two to a tour)."), QStringLiteral("n"), QStringLiteral("200000"));
    const QCommandLineOption years(QStringLiteral("years"), QStringLiteral("Years the items span."), QStringLiteral("n"), QStringLiteral("3"));
    // Text that is no number becomes 0 through toInt, so each use raises the count to at least 1.
    // The report and invoice-print modes also cap it at 3 and the accounting book at 5: the
    // default 9 gives 3, 3 and 5 runs there. The rich-text and tour modes take no count.
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Timed runs of each operation."), QStringLiteral("n"), QStringLiteral("9"));
    const QCommandLineOption fresh(QStringLiteral("fresh"), QStringLiteral("SQLite: delete the file first and seed anew."));
    const QCommandLineOption plans(QStringLiteral("plans"), QStringLiteral("Print the plans of the reading statements."));
    const QCommandLineOption board(QStringLiteral("board"), QStringLiteral("Only the schedule board, on an empty database (with --fresh on SQLite)."));
    const QCommandLineOption tours(QStringLiteral("tours"), QStringLiteral("Only the tour window, on an empty database (with --fresh on SQLite)."));
    const QCommandLineOption billing(QStringLiteral("billing"), QStringLiteral("Only the tour window's payment schedule, on an empty database (with --fresh on SQLite)."));
    const QCommandLineOption ownerpay(QStringLiteral("ownerpay"), QStringLiteral("Only the owner-due list, on an empty database (with --fresh on SQLite)."));
    const QCommandLineOption invoices(QStringLiteral("invoices"), QStringLiteral("Only invoice generation, on an empty database (with --fresh on SQLite)."));
    const QCommandLineOption wrenchbay(QStringLiteral("wrenchbay"), QStringLiteral("Only the maintenance navigator, on an empty database (with --fresh on SQLite)."));
    parser.addOptions({sqlite, pg, units, customers, items, years, runs, fresh, plans, board, tours, billing, ownerpay, invoices});
    parser.addOption(wrenchbay);
    const QCommandLineOption wrenchbayPM(QStringLiteral("wrenchbay-pm"), QStringLiteral("Only the preventive-maintenance run, on an empty database (with --fresh on SQLite)."));
    parser.addOption(wrenchbayPM);
    const QCommandLineOption reports(QStringLiteral("reports"), QStringLiteral("Only the report layer: a report of 2,000 pages to PDF and to the viewer."));
    parser.addOption(reports);
    const QCommandLineOption reportInvoices(QStringLiteral("report-invoices"), QStringLiteral("Only the invoice printout: 500 invoices to PDF, on an empty database (with --fresh on SQLite)."));
    parser.addOption(reportInvoices);
    const QCommandLineOption employeeTrackers(QStringLiteral("employee-trackers"), QStringLiteral("Only the employee trackers, on an empty database (with --fresh on SQLite)."));
    parser.addOption(employeeTrackers);
    const QCommandLineOption documents(QStringLiteral("documents"), QStringLiteral("Only the company document library and a long print, on an empty database (with --fresh on SQLite)."));
    parser.addOption(documents);
    const QCommandLineOption richText(QStringLiteral("rtf"), QStringLiteral("Only the rich-text reader: files of deeply nested groups and of many tab stops."));
    parser.addOption(richText);
    const QCommandLineOption book(QStringLiteral("book"), QStringLiteral("Only the accounting link's GnuCash bridge: a day's sends, "
                                                                         "and adds in books of 2,000 and 20,000 invoices (a book on the --pg server, or in a file)."));
    parser.addOption(book);
    // Read only in the --book branch; an empty value there means that this bridge is timed alone.
    const QCommandLineOption oldBridge(QStringLiteral("old-bridge"), QStringLiteral("With --book: another bridge program to time beside this one."),
                                       QStringLiteral("file"));
    parser.addOption(oldBridge);
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Only the operations whose names hold this text (may be repeated)."),
                                  QStringLiteral("text"));
    parser.addOption(only);
    // Ends the process itself on --help or an unknown option, so everything below sees options
    // that parsed.
    parser.process(app);

    if (parser.isSet(reports)) {
        QTextStream out(stdout);
        try {
            Bench::runReports(out, std::max(1, std::min(3, parser.value(runs).toInt())));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "The benchmark stopped: %s\n", error.what());
            return 1;
        }
        return 0;
    }

    if (parser.isSet(book)) {
        QTextStream out(stdout);
        try {
            // Without --pg the server is an empty string, which runAccountingBook takes as books
            // in SQLite files. The run count also sets the requests per round: 5 runs give max(5,
            // 5 * 2) = 10 adds, updates and payments.
            Bench::runAccountingBook(out, parser.value(pg), parser.value(oldBridge), std::max(1, std::min(5, parser.value(runs).toInt())));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "The benchmark stopped: %s\n", error.what());
            return 1;
        }
        return 0;
    }

    if (parser.isSet(richText)) {
        QTextStream out(stdout);
        Bench::runRichText(out);
        return 0;
    }

    // One string names either engine: the --pg address as given, or "sqlite:" and a path. It is
    // used to connect here and is also written into the config file, so the path is made absolute
    // and does not hang on the working directory.
    QString connection;
    if (parser.isSet(pg)) {
        connection = parser.value(pg);
    } else {
        const QString path = QFileInfo(parser.value(sqlite)).absoluteFilePath();
        if (parser.isSet(fresh)) {
            // SQLite keeps its write-ahead log and shared memory in files beside the database, and
            // these must go along with it, as they belong to the old contents. A file that does
            // not exist only makes remove return false.
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(path + QString::fromLatin1(suffix));
        }
        connection = QStringLiteral("sqlite:") + path;
    }

    // If several of these are given, the order of the tests below decides and one benchmark runs.
    // The last else serves both --billing and --tours, with --billing winning. Sizes are fixed in
    // the calls or in the benchmarks; --units, --customers, --items and --years are not read on
    // this path.
    if (parser.isSet(board) || parser.isSet(tours) || parser.isSet(billing) || parser.isSet(ownerpay) || parser.isSet(invoices)
        || parser.isSet(wrenchbay) || parser.isSet(wrenchbayPM) || parser.isSet(reportInvoices)
        || parser.isSet(employeeTrackers) || parser.isSet(documents)) {
        QTextStream out(stdout);
        try {
            auto own = Database::connect(connection);
            Schema::ensure(*own);
            if (parser.isSet(board)) {
                Bench::runBoard(*own, out, 200, 20000, std::max(1, parser.value(runs).toInt()));
            } else if (parser.isSet(ownerpay)) {
                // The reference is taken before the move, because own is null afterwards. The
                // Database object itself stays where it is and only its owner changes, so db
                // remains valid while the run state holds the connection.
                Database& db = *own;
                MainMod::run().DbConnection = std::move(own);
                Bench::runOwnerPay(db, out, 1000, std::max(1, parser.value(runs).toInt()));
            } else if (parser.isSet(wrenchbay)) {
                Database& db = *own;
                MainMod::run().DbConnection = std::move(own);
                Bench::runWrenchbayNavigator(db, out, 50000, std::max(1, parser.value(runs).toInt()));
            } else if (parser.isSet(employeeTrackers)) {
                Database& db = *own;
                MainMod::run().DbConnection = std::move(own);
                Bench::runEmployeeTrackers(db, out, 200, std::max(1, parser.value(runs).toInt()));
            } else if (parser.isSet(wrenchbayPM)) {
                // This benchmark gets the connection as an argument and the run state is left
                // without one; own closes it at the end of the try block.
                Bench::runWrenchbayPM(*own, out, 1000, std::max(1, parser.value(runs).toInt()));
            } else if (parser.isSet(reportInvoices)) {
                MainMod::run().DbConnection = std::move(own);
                Bench::runInvoicePrint(out, std::max(1, std::min(3, parser.value(runs).toInt())));
            } else if (parser.isSet(documents)) {
                Database& db = *own;
                MainMod::run().DbConnection = std::move(own);
                MainMod::run().CurrentUserName = QStringLiteral("bench");
                MainMod::run().CurrentUserType = QStringLiteral("Admin");
                Bench::runDocuments(db, out, std::max(1, parser.value(runs).toInt()));
            } else if (parser.isSet(invoices)) {
                Bench::runInvoiceOperations(*own, out, std::max(1, parser.value(runs).toInt()));
            } else {
                // The billing and tour benchmarks take no connection: they work through the run
                // state, as the windows they drive do. So the connection and a logged-in user must
                // be in place before either call.
                MainMod::run().DbConnection = std::move(own);
                MainMod::run().CurrentUserName = QStringLiteral("bench");
                MainMod::run().CurrentUserType = QStringLiteral("Admin");
                if (parser.isSet(billing))
                    Bench::runBillingOperations(out, std::max(1, parser.value(runs).toInt()));
                else
                    Bench::runTourOperations(out);
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "The benchmark stopped: %s\n", error.what());
            return 1;
        }
        out.flush();
        MainMod::resetRun();
        return 0;
    }

    // The sizes count only when the database is seeded below. An office already there keeps its
    // own size, whatever the options say, and its real counts are printed.
    Bench::OfficeSize size;
    size.units = parser.value(units).toInt();
    size.customers = parser.value(customers).toInt();
    size.items = parser.value(items).toInt();
    size.years = parser.value(years).toInt();

    // Holds the config file and the item folders, and is deleted with its contents when main
    // returns.
    QTemporaryDir folder;
    Bench::Context context;
    // Declared outside the try block because printPlans needs it after the timed runs. It is a
    // connection apart from the one in the run state, which the harness watches.
    std::unique_ptr<Database> db;
    try {
        db = Database::connect(connection);
        Schema::ensure(*db);
        if (!Bench::seeded(*db))
            Bench::seed(*db, size, QDate::currentDate());
        else
            std::printf("Using the office already in the database: %lld units, %lld tour items\n",
                        db->scalar(QStringLiteral("SELECT COUNT(*) FROM Bus")).toLongLong(),
                        db->scalar(QStringLiteral("SELECT COUNT(*) FROM TourItems")).toLongLong());
        // The operations that need a unit get the active one with the lowest ID. With no active
        // unit MIN gives NULL, which becomes 0.
        context.unitId = db->scalar(QStringLiteral("SELECT MIN(ID) FROM Bus WHERE Inactive = 0")).toLongLong();
    } catch (const DbError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    }
    std::printf("Engine: %s\n\n", db->isPostgres() ? "PostgreSQL" : "SQLite");

    context.configPath = folder.filePath(QStringLiteral("config.txt"));
    {
        // The enclosing block closes the file, and so writes out its buffer, before any operation
        // can read it.
        QFile config(context.configPath);
        config.open(QIODevice::WriteOnly);
        // A folder for each item: files of two items would take each other's names in one.
        const QString dir = folder.path() + QLatin1Char('/');
        for (const char* item : {"pictures", "agreements", "documents", "company-documents"})
            QDir(dir).mkpath(QLatin1String(item));
        // Both values go into a single arg call, which replaces the markers in one pass. A
        // PostgreSQL address may hold percent codes such as %2F; with chained calls the second
        // would take that %2 for its own marker and put the folder path into the address. The
        // folder already ends in a slash, so %2pictures/ becomes the folder's pictures/ path.
        config.write(QStringLiteral("\"Quillory benchmark\"\n\"Connection\",\"%1\"\n\"Pictures\",\"%2pictures/\"\n"
                                    "\"Agreements\",\"%2agreements/\"\n\"Documents\",\"%2documents/\"\n"
                                    "\"CompanyDocuments\",\"%2company-documents/\"\n")
                         .arg(connection, dir)
                         .toUtf8());
    }

    // Asks for the connection anew at each call rather than keeping a pointer: on this path
    // nothing has put one into the run state yet, so the result is null until an operation does.
    Bench::Harness harness([]() -> Database* { return MainMod::run().DbConnection.get(); });
    Bench::addShellOps(harness, context);
    Bench::addCustomerOps(harness, context);
    Bench::addFleetOps(harness, context);
    Bench::addOfficeOps(harness, context);
    Bench::addTaskListOps(harness, context);
    Bench::addPeriodReportOps(harness, context);
    Bench::addMoneyOps(harness, context);
    Bench::addReceivePaymentOps(harness, context);
    Bench::addInvoiceRunOps(harness, context);

    // Has to follow the add calls, since it sifts the operations registered so far.
    harness.keepOnly(parser.values(only));
    // A failure is kept in rc instead of returning at once, so that the run state is reset in
    // either case.
    int rc = 0;
    try {
        const auto results = harness.runAll(std::max(1, parser.value(runs).toInt()));
        // On PostgreSQL the plans are printed unasked from 100,000 items up, going by the --items
        // value; the default of 200,000 is enough. On SQLite they need --plans.
        if (parser.isSet(plans) || (db->isPostgres() && size.items >= 100000))
            Bench::Harness::printPlans(*db, results);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "The benchmark stopped: %s\n", error.what());
        rc = 1;
    }
    // Done while the application, the temporary folder and db still exist, as these locals are
    // destroyed only on return.
    MainMod::resetRun();
    return rc;
}
