// Benchmark of the period reports over the last year of the office (and the open invoices up to
// today): each report run from its statements to its preview (the viewer lays out the first
// page), for every subject its dialog offers as "all", or for the first unit, driver or customer
// where it takes one.
#include "Ops.h"
#include "core/Database.h"
#include "reports/Output.h"
#include "reports/ReportDialog.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "tours/ItemColumns.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QSet>
#include <QSqlRecord>
#include <cstdio>
#include <memory>

namespace Bench {

namespace {

// A tour of 300 items with every charge on the contract and a daily invoice's 19 lines for each
// item, added once beside the office for the profit and loss report; its ID.
qint64 largeTour(Database& db)
{
    const QString name = QStringLiteral("Bench P&L Tour");
    if (const QVariant id = db.scalar(QStringLiteral("SELECT ID FROM Tour WHERE TourName = ?"), {name}); id.isValid())
        return id.toLongLong();
    static const char* const totals[] = {"BusTotal",       "DriverTotal",  "AddDriverTotal", "DOTTotal",        "SatelliteTotal",
                                         "InternetTotal",  "HotelBuyOutTotal", "SuppliesTotal", "BusWashTotal", "LinenTotal",
                                         "GeneratorTotal", "FuelTotal",    "EngineTotal",    "CarpetTotal",     "CleaningTotal",
                                         "PermitTotal",    "MiscTotal",    "PayrollFeeTotal", "AdminTotal"};
    static const char* const flags[] = {"BusContract",     "DriverContract", "AddDriverContract", "DOTContract",
                                        "SatelliteContract", "InternetContract", "HotelBuyOutContract", "SuppliesContract",
                                        "BusWashContract", "LinenContract", "GeneratorContract", "FuelContract", "EngineContract",
                                        "CarpetContract",  "CleaningContract", "PermitContract", "MiscContract",
                                        "PayrollFeeContract", "AdminContract"};
    static const char* const accounts[] = {"Bus",          "Team",     "Additional Team", "DOT Fee", "Satellite",
                                           "Internet",     "Hotel Buyout", "Supplies",    "Bus Wash", "Linen",
                                           "Generator Service", "Fuel", "Engine Service", "Carpet Cleaning",
                                           "End of Tour Cleaning", "Permits/Tolls/Parking", "Misc.", "Team Admin Fees", "Admin Fee"};
    Transaction tx(db);
    const qint64 tour = db.insert(QStringLiteral("Tour"), {QStringLiteral("TourName"), QStringLiteral("Status")},
                                  {name, QStringLiteral("Contract - Signed")});
    const qint64 invoice = db.insert(QStringLiteral("Invoice"), {QStringLiteral("TourID"), QStringLiteral("InvoiceDate")},
                                     {tour, QDate::currentDate()});
    QStringList itemColumns{QStringLiteral("ID"), QStringLiteral("TourID"), QStringLiteral("BusID"), QStringLiteral("StartDate"),
                            QStringLiteral("EndDate"), QStringLiteral("BusRateType"), QStringLiteral("Commission")};
    for (std::size_t n = 0; n < ItemCol::Charges.size(); ++n)
        itemColumns << QLatin1String(totals[n]) << QLatin1String(flags[n]);
    itemColumns << QStringLiteral("BusRate") << QStringLiteral("DriverRate") << QStringLiteral("DOTRate");
    QList<QVariantList> items, lines;
    const qint64 unit = db.scalar(QStringLiteral("SELECT MIN(ID) FROM Bus")).toLongLong();
    for (int i = 1; i <= 300; ++i) {
        QVariantList row{i, tour, unit, QDate::currentDate(), QDate::currentDate().addDays(29), QStringLiteral("Per Day"), 45.0};
        for (std::size_t n = 0; n < ItemCol::Charges.size(); ++n)
            row << 100.0 * double(n + 1) << 1;
        row << 10.0 << 20.0 << 5.0;
        items << row;
        for (int n = 0; n < 19; ++n)
            lines << QVariantList{invoice, i * 100 + n, tour, i, 1.0, 10.0, 10.0 * (n + 1), QLatin1String(accounts[n])};
    }
    insertMany(db, QStringLiteral("TourItems"), itemColumns, items);
    insertMany(db, QStringLiteral("InvoiceItems"),
               {QStringLiteral("InvoiceID"), QStringLiteral("Row"), QStringLiteral("TourID"), QStringLiteral("TourItemID"),
                QStringLiteral("Qty1"), QStringLiteral("Qty2"), QStringLiteral("PriceExt"), QStringLiteral("Acct")},
               lines);
    tx.commit();
    return tour;
}

} // namespace

void addPeriodReportOps(Harness& harness, Context& context)
{
    Q_UNUSED(context);
    const QString start = Reports::dateText(QDate::currentDate().addYears(-1));
    const QString end = Reports::dateText(QDate::currentDate());
    const QString quarter = Reports::dateText(QDate::currentDate().addMonths(-3));
    auto first = [](const char* sql) {
        return QString::number(MainMod::db().scalar(QLatin1String(sql)).toLongLong());
    };
    auto close = [] {
        Reports::forgetLastReport();
        MDI::instance().area()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto add = [&](const QString& name, std::function<void()> run) {
        harness.add({QStringLiteral("report: ") + name, {}, [run] {
                         run();
                         failOnMessage();
                     },
                     close});
    };
    add(QStringLiteral("income, a year"), [=] { Reports::PrintIncomeReport(start, end); });
    // The statements of every customer, the zero balances left out as the dialog's box does
    // unticked.
    add(QStringLiteral("customer statements, all customers, a year"),
        [=] { Reports::PrintCustomerStatements(QStringLiteral("**All Customers**"), start, end, false); });
    add(QStringLiteral("open invoices, today"), [=] { Reports::PrintOpenInvoicesReport(end); });
    add(QStringLiteral("sales by customer, a year"),
        [=] { Reports::PrintSalesByCustomerReport(first("SELECT MIN(CustomerID) FROM Tour"), QStringLiteral("Customer"), start, end); });
    add(QStringLiteral("bus detail, a year"),
        [=] { Reports::PrintBusDetailReport(first("SELECT MIN(ID) FROM Bus WHERE Inactive = 0"), start, end, true); });
    add(QStringLiteral("utilization, all units"),
        [=] { Reports::PrintBusTrailerUtilizationReport(QStringLiteral("***All Buses And Trailers***"), start, end, true); });
    add(QStringLiteral("referral, all companies"),
        [=] { Reports::PrintReferralReport(QStringLiteral("***All Referral Companies***"), start, end, true); });
    add(QStringLiteral("missing log book, all drivers, a year"),
        [=] { Reports::PrintMissingLogBookReport(QStringLiteral("***All Drivers***"), start, end); });
    add(QStringLiteral("driver pay, all drivers"), [=] {
        Reports::PrintDriverPayReport(QStringLiteral("*** All Drivers ***"), QStringLiteral("*** All Drivers ***"), start, end);
    });
    add(QStringLiteral("sales by driver, a year"),
        [=] { Reports::PrintSalesByDriverReport(first("SELECT MIN(DriverID) FROM TourItems"), QStringLiteral("Driver"), start, end); });
    add(QStringLiteral("driver forecast, all drivers, a year"),
        [=] { Reports::PrintDriverForecastReport(QStringLiteral("0"), QStringLiteral("***All Drivers***"), start, end); });
    add(QStringLiteral("bus availability, all buses, three months"),
        [=] { Reports::PrintBusAvailabilityReport(QStringLiteral("***All Buses***"), quarter, end); });
    add(QStringLiteral("driver availability, all drivers, three months"),
        [=] { Reports::PrintDriverAvailabilityReport(QStringLiteral("***All Drivers***"), quarter, end); });
    // The unit income summary of every unit over a year, and over the longest period its dialog
    // takes, ending half a year ahead so that it holds every booking of the office. Each prints
    // the memory its first (untimed) run took at its peak above what the program held before;
    // the timed runs find the memory as the runs before them left it, as in the other operations.
    const auto incomeSummary = [&](const QString& name, const QString& from, const QString& to) {
        auto before = std::make_shared<qint64>(-1);  // -1: not measured yet; -2: printed
        harness.add({QStringLiteral("report: bus income summary, all units, ") + name,
                     [before] {
                         if (*before == -1) {
                             resetPeak();
                             *before = statusKb("VmRSS");
                         }
                     },
                     [from, to] {
                         Reports::PrintBusIncomeSummaryReport(QStringLiteral("***All Buses, Trailers, & Sub-Lease Buses***"), from, to, true);
                         failOnMessage();
                     },
                     [before, name, close] {
                         if (*before >= 0) {
                             std::printf("    (%s: %.0f MB at the peak)\n", qPrintable(name), double(statusKb("VmHWM") - *before) / 1024.0);
                             *before = -2;
                         }
                         close();
                     }});
    };
    incomeSummary(QStringLiteral("a year"), start, end);
    const int longest = ReportDialog::spec(QStringLiteral("frmBusIncomeSummaryReport"))->longestYears;
    const QDate widestEnd = QDate::currentDate().addMonths(6);
    incomeSummary(QStringLiteral("widest period (%1 years)").arg(longest),
                  Reports::dateText(widestEnd.addYears(-longest).addDays(1)), Reports::dateText(widestEnd));
    // The utilization summary of every active unit over last year and this one, the units
    // listed as the dialog lists them; the profit and loss report of a tour of 300 items.
    auto units = std::make_shared<QString>();
    harness.add({QStringLiteral("report: utilization summary, all units, two years"),
                 [units] {
                     QStringList ids;
                     for (const QSqlRecord& r : MainMod::db().rows(QStringLiteral("SELECT ID FROM Bus WHERE Inactive = 0 ORDER BY Name")))
                         ids << r.value(0).toString();
                     *units = ids.join(QLatin1Char(','));
                 },
                 [units] {
                     const int year = QDate::currentDate().year();
                     Reports::PrintUtilizationSummaryReport(*units, QString::number(year - 1), QString::number(year), true, true);
                     failOnMessage();
                 },
                 close});
    auto tour = std::make_shared<QString>();
    harness.add({QStringLiteral("report: tour profit and loss, a tour of 300 items"),
                 [tour] { *tour = QString::number(largeTour(MainMod::db())); },
                 [tour] {
                     Reports::PrintTourPLReport(*tour);
                     failOnMessage();
                 },
                 close});
    add(QStringLiteral("owner income/expense, all owners, a year"), [=] {
        Reports::PrintOwnerIncomeExpenseReport(QStringLiteral("***All Owners***"), QStringLiteral("***All Buses And Trailers***"), start,
                                               end, true);
    });
}

} // namespace Bench
