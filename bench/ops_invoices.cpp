// Benchmark of invoice generation: the monthly run of a tour of 20 "Per Month" items over two
// years, and the daily run of a tour of 20 items over one year at seven days a bill, each
// computed from the item rows and written (the tour's invoices reused from the second run on);
// alone on a database of their own (--invoices), and the daily run also at the large office.
#include "Ops.h"
#include "billing/InvoiceLines.h"
#include "billing/InvoiceRun.h"
#include "core/Database.h"
#include "tours/ItemColumns.h"
#include "tours/TourItem.h"
#include "shell/MainMod.h"

#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace Bench {

namespace {

// Pairs a unit's ID with its name, because an item row carries both.
struct Unit {
    qint64 id = 0;
    QString name;
};

// 20 new units of their own.
QList<Unit> newUnits(Database& db)
{
    QList<Unit> units;
    for (int n = 1; n <= 20; ++n) {
        const QString name = QStringLiteral("Coach %1").arg(n);
        // The ID that the insert returns is kept, so that the item rows refer to units that exist
        // in this database.
        units.append({db.insert(QStringLiteral("Bus"), {QStringLiteral("Name"), QStringLiteral("Type")}, {name, QStringLiteral("Bus")}),
                      name});
    }
    return units;
}

// 20 item rows, each on its own unit, every charge of the run on "Contract".
QList<QStringList> itemRows(const QList<Unit>& units, const QDate& start, const QDate& end, bool monthly)
{
    // Needs at least 20 units, since item n takes the unit at n - 1. Columns not set below stay
    // empty strings.
    QList<QStringList> rows;
    for (int n = 1; n <= 20; ++n) {
        const qint64 unit = units.at(n - 1).id;
        QStringList row(ItemCol::Count);
        // Each item starts a day later than the one before, and both its first and last day count.
        // In the daily run from 10 January to 31 December 2024, item 1 starts on 11 January and
        // has 356 days; item 20 starts on 30 January and has 337.
        const QDate first = start.addDays(n);
        const int days = int(first.daysTo(end)) + 1;
        row[ItemCol::Number] = QString::number(n);
        row[ItemCol::Unit] = units.at(n - 1).name;
        row[ItemCol::BusID] = QString::number(unit);
        row[ItemCol::StartDate] = Tours::gridDate(first);
        row[ItemCol::EndDate] = Tours::gridDate(end);
        row[ItemCol::TravelIn] = QStringLiteral("1");
        row[ItemCol::BilledDays] = QString::number(days);
        row[ItemCol::BusRateType] = monthly ? Tours::PerMonth : Tours::PerDay;
        row[ItemCol::Driver] = QStringLiteral("Driver %1").arg(n);
        // Sets an amount and its Pmt column together, so that no charge entered through it lacks
        // "Contract". It writes to the row of the current pass, which it holds by reference.
        auto contract = [&row](int value, int pmt, const QString& amount) {
            row[value] = amount;
            row[pmt] = QStringLiteral("Contract");
        };
        contract(ItemCol::BusRate, ItemCol::BusPmt, monthly ? QStringLiteral("9000") : QStringLiteral("450"));
        row[ItemCol::BusTotal] = QString::number(450 * days);
        contract(ItemCol::DOTRate, ItemCol::DOTPmt, QStringLiteral("25"));
        contract(ItemCol::SatelliteRate, ItemCol::SatellitePmt, QStringLiteral("10"));
        // The total has to agree with the rate set above it: for 356 days, 10 a day gives 3560.
        row[ItemCol::SatelliteTotal] = QString::number(10 * days);
        contract(ItemCol::InternetRate, ItemCol::InternetPmt, QStringLiteral("12"));
        row[ItemCol::InternetTotal] = QString::number(12 * days);
        contract(ItemCol::DriverRate, ItemCol::DriverPmt, QStringLiteral("300"));
        contract(ItemCol::BusWashRate, ItemCol::BusWashPmt, QStringLiteral("150"));
        contract(ItemCol::FuelTotal, ItemCol::FuelPmt, QStringLiteral("40000"));
        contract(ItemCol::AdminTotal, ItemCol::AdminPmt, QStringLiteral("2500"));
        rows << row;
    }
    return rows;
}

// Runs compute and Write on the same rows runs + 1 times and prints one line of figures. The
// caller passes the calculation as a function, so the monthly and daily runs are measured in the
// same way. The runs argument must be at least 1, because the figures are read from lists that the
// first pass leaves empty.
void timeRun(Database& db, QTextStream& out, const char* what, const QList<QStringList>& rows, qint64 tour,
             const std::function<Billing::Computed(const Billing::RunInputs&)>& compute, const QString& type, int runs)
{
    QList<double> ms, computing;
    quint64 statements = 0;
    qsizetype lines = 0, bills = 0;
    for (int i = 0; i <= runs; ++i) {   // the first run creates the invoices and is not counted
        QElapsedTimer t;
        // Counting starts again on each pass, so the number printed is that of the last run alone
        // and not a sum.
        db.resetStatementCount();
        t.start();
        Billing::RunInputs in;
        in.items = rows;
        in.busTypes = InvoiceRun::BusTypes(db, rows);
        const Billing::Computed c = compute(in);
        // Read before Write, so this part covers the unit type lookup and the calculation only;
        // the time stored in ms covers the writing as well.
        const double computed = t.nsecsElapsed() / 1e6;
        InvoiceRun::Write(db, {tour, 1, type, c.bills, 8.25, QStringLiteral("bench"), QDateTime::currentDateTime()});
        // The uncounted pass supplies the numbers of bills and lines for the output. Taking them
        // once is enough, as every pass gets the same rows.
        if (i == 0) {
            for (const Billing::Bill& b : c.bills)
                lines += b.lines.size();
            bills = c.bills.size();
            continue;
        }
        ms << t.nsecsElapsed() / 1e6;
        computing << computed;
        statements = db.statementCount();
    }
    // The median, fastest and slowest are read by position, so both lists must be sorted first.
    // With 7 runs the median is the value at index 3; with an even number it is the upper of the
    // middle two.
    std::sort(ms.begin(), ms.end());
    std::sort(computing.begin(), computing.end());
    out << what << " (" << bills << " bills, " << lines << " lines): median " << QString::number(ms.at(ms.size() / 2), 'f', 1)
        << " ms, fastest " << QString::number(ms.first(), 'f', 1) << " ms, slowest "
        << QString::number(ms.last(), 'f', 1) << " ms (computing the bills: median "
        << QString::number(computing.at(computing.size() / 2), 'f', 1) << " ms), " << statements << " statements\n";
    out.flush();
}

} // namespace

// Adds a tour and 20 units on every call, then times the monthly run before the daily one. Both
// write to the same tour, under different invoice types.
void runInvoiceOperations(Database& db, QTextStream& out, int runs)
{
    const qint64 tour = db.insert(QStringLiteral("Tour"), {QStringLiteral("TourName")}, {QStringLiteral("Bench Tour")});
    const QList<Unit> units = newUnits(db);
    const QList<QStringList> monthly = itemRows(units, QDate(2024, 1, 10), QDate(2025, 12, 20), true);
    timeRun(db, out, "invoices: monthly run, 20 items over two years", monthly, tour,
            [](const Billing::RunInputs& in) {
                return Billing::MonthlyBills(in, {QDate(2024, 1, 10), QDate(2025, 12, 20), QDate(2024, 1, 10)});
            },
            Billing::MonthlyType, runs);
    const QList<QStringList> daily = itemRows(units, QDate(2024, 1, 10), QDate(2024, 12, 31), false);
    timeRun(db, out, "invoices: daily run, 20 items over one year at 7 days a bill", daily, tour,
            [](const Billing::RunInputs& in) {
                // The span from 10 January to 31 December 2024 has 357 days, exactly 51 times
                // seven. The last date lies seven days before the first day.
                return Billing::DailyBills(in, {QDate(2024, 1, 10), QStringLiteral("7"), QDate(2024, 12, 31),
                                                QDate(2024, 1, 3), true});
            },
            Billing::DailyType, runs);
}

void addInvoiceRunOps(Harness& harness, Context&)
{
    // A tour of the office's first 20 units, added once, its items in a year ten years back so
    // that its invoices stay out of every period the other operations read.
    struct Tour {
        // Zero until the tour has been found or added; the preparing step reads it to tell whether
        // its work is done.
        qint64 id = 0;
        QList<QStringList> items;
    };
    // Shared by the three steps below, which run after this method has returned; the pointer
    // copied into each keeps the tour alive.
    auto tour = std::make_shared<Tour>();
    // Worked out from the current date at each call: during 2025 the tour would run from 10
    // January to 31 December 2015.
    auto first = [] { return QDate(QDate::currentDate().year() - 10, 1, 10); };
    auto last = [] { return QDate(QDate::currentDate().year() - 10, 12, 31); };
    harness.add({QStringLiteral("invoice run, daily, a tour of 20 items over a year (about 8,000 lines)"),
                 [tour, first, last] {
                     if (tour->id != 0)
                         return;
                     Database& db = MainMod::db();
                     const QString name = QStringLiteral("Bench Invoice Run Tour");
                     // A tour left by an earlier run of the program is found by its name and used
                     // again, so that repeated runs on one database do not add more of them.
                     if (const QVariant id = db.scalar(QStringLiteral("SELECT ID FROM Tour WHERE TourName = ?"), {name}); id.isValid())
                         tour->id = id.toLongLong();
                     else
                         tour->id = db.insert(QStringLiteral("Tour"), {QStringLiteral("TourName"), QStringLiteral("Status")},
                                              {name, QStringLiteral("Contract - Signed")});
                     QList<Unit> units;
                     // The order by ID makes the choice of units repeatable from run to run.
                     for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT ID, Name FROM Bus ORDER BY ID LIMIT 20")))
                         units.append({r.value(0).toLongLong(), r.value(1).toString()});
                     // itemRows reads 20 units by position, so a smaller office has to stop here.
                     if (units.size() < 20)
                         throw std::runtime_error("The office has fewer than 20 units.");
                     tour->items = itemRows(units, first(), last(), false);
                 },
                 [tour, first, last] {
                     Database& db = MainMod::db();
                     Billing::RunInputs in;
                     in.items = tour->items;
                     in.busTypes = InvoiceRun::BusTypes(db, tour->items);
                     const Billing::Computed c =
                         Billing::DailyBills(in, {first(), QStringLiteral("7"), last(), first().addDays(-7), true});
                     // Every run writes to the same tour, so runs after the first meet the
                     // invoices already there.
                     InvoiceRun::Write(db, {tour->id, 0, Billing::DailyType, c.bills, 8.25, QStringLiteral("bench"),
                                            QDateTime::currentDateTime()});
                 },
                 [tour] {
                     // The cleaning step can run many times, but the count is queried and printed
                     // once in the life of the program.
                     static bool printed = false;
                     if (printed)
                         return;
                     printed = true;
                     std::printf("    (%lld invoice lines)\n",
                                 MainMod::db()
                                     .scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceItems WHERE TourID = ?"), {tour->id})
                                     .toLongLong());
                 }});
}

} // namespace Bench
