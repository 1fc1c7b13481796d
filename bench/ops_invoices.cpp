// Benchmark of invoice generation: the monthly run of a tour of 20 "Per Month" items over two
// years, and the daily run of a tour of 20 items over one year at seven days a bill, each
// computed from the item rows and written (the tour's invoices reused from the second run on).
#include "Ops.h"
#include "billing/InvoiceLines.h"
#include "billing/InvoiceRun.h"
#include "core/Database.h"
#include "tours/ItemColumns.h"
#include "tours/TourItem.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>

namespace Bench {

namespace {

// 20 item rows, each on its own unit, every charge of the run on "Contract".
QList<QStringList> itemRows(Database& db, const QDate& start, const QDate& end, bool monthly)
{
    QList<QStringList> rows;
    for (int n = 1; n <= 20; ++n) {
        const qint64 unit = db.insert(QStringLiteral("Bus"), {QStringLiteral("Name"), QStringLiteral("Type")},
                                      {QStringLiteral("Coach %1").arg(n), QStringLiteral("Bus")});
        QStringList row(ItemCol::Count);
        const QDate first = start.addDays(n);
        const int days = int(first.daysTo(end)) + 1;
        row[ItemCol::Number] = QString::number(n);
        row[ItemCol::Unit] = QStringLiteral("Coach %1").arg(n);
        row[ItemCol::BusID] = QString::number(unit);
        row[ItemCol::StartDate] = Tours::gridDate(first);
        row[ItemCol::EndDate] = Tours::gridDate(end);
        row[ItemCol::TravelIn] = QStringLiteral("1");
        row[ItemCol::BilledDays] = QString::number(days);
        row[ItemCol::BusRateType] = monthly ? Tours::PerMonth : Tours::PerDay;
        row[ItemCol::Driver] = QStringLiteral("Driver %1").arg(n);
        auto contract = [&row](int value, int pmt, const QString& amount) {
            row[value] = amount;
            row[pmt] = QStringLiteral("Contract");
        };
        contract(ItemCol::BusRate, ItemCol::BusPmt, monthly ? QStringLiteral("9000") : QStringLiteral("450"));
        row[ItemCol::BusTotal] = QString::number(450 * days);
        contract(ItemCol::DOTRate, ItemCol::DOTPmt, QStringLiteral("25"));
        contract(ItemCol::SatelliteRate, ItemCol::SatellitePmt, QStringLiteral("10"));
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

void timeRun(Database& db, QTextStream& out, const char* what, const QList<QStringList>& rows, qint64 tour,
             const std::function<Billing::Computed(const Billing::RunInputs&)>& compute, const QString& type, int runs)
{
    QList<double> ms, computing;
    quint64 statements = 0;
    qsizetype lines = 0, bills = 0;
    for (int i = 0; i <= runs; ++i) {   // the first run creates the invoices and is not counted
        QElapsedTimer t;
        db.resetStatementCount();
        t.start();
        Billing::RunInputs in;
        in.items = rows;
        in.busTypes = InvoiceRun::BusTypes(db, rows);
        const Billing::Computed c = compute(in);
        const double computed = t.nsecsElapsed() / 1e6;
        InvoiceRun::Write(db, {tour, 1, type, c.bills, 8.25, QStringLiteral("bench"), QDateTime::currentDateTime()});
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
    std::sort(ms.begin(), ms.end());
    std::sort(computing.begin(), computing.end());
    out << what << " (" << bills << " bills, " << lines << " lines): median " << QString::number(ms.at(ms.size() / 2), 'f', 1)
        << " ms, fastest " << QString::number(ms.first(), 'f', 1) << " ms, slowest "
        << QString::number(ms.last(), 'f', 1) << " ms (computing the bills: median "
        << QString::number(computing.at(computing.size() / 2), 'f', 1) << " ms), " << statements << " statements\n";
    out.flush();
}

} // namespace

void runInvoiceOperations(Database& db, QTextStream& out, int runs)
{
    const qint64 tour = db.insert(QStringLiteral("Tour"), {QStringLiteral("TourName")}, {QStringLiteral("Bench Tour")});
    const QList<QStringList> monthly = itemRows(db, QDate(2024, 1, 10), QDate(2025, 12, 20), true);
    timeRun(db, out, "invoices: monthly run, 20 items over two years", monthly, tour,
            [](const Billing::RunInputs& in) {
                return Billing::MonthlyBills(in, {QDate(2024, 1, 10), QDate(2025, 12, 20), QDate(2024, 1, 10)});
            },
            Billing::MonthlyType, runs);
    const QList<QStringList> daily = itemRows(db, QDate(2024, 1, 10), QDate(2024, 12, 31), false);
    timeRun(db, out, "invoices: daily run, 20 items over one year at 7 days a bill", daily, tour,
            [](const Billing::RunInputs& in) {
                return Billing::DailyBills(in, {QDate(2024, 1, 10), QStringLiteral("7"), QDate(2024, 12, 31),
                                                QDate(2024, 1, 3), true});
            },
            Billing::DailyType, runs);
}

} // namespace Bench
