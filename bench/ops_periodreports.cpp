// Benchmark of the period reports over the last year of the office (and the open invoices up to
// today): each report run from its statements to its preview (the viewer lays out the first
// page), for every subject its dialog offers as "all", or for the first unit, driver or customer
// where it takes one.
#include "Ops.h"
#include "core/Database.h"
#include "reports/Output.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"

#include <QCoreApplication>
#include <QMdiArea>

namespace Bench {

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
    add(QStringLiteral("bus income summary, all units, a year"), [=] {
        Reports::PrintBusIncomeSummaryReport(QStringLiteral("***All Buses, Trailers, & Sub-Lease Buses***"), start, end, true);
    });
    add(QStringLiteral("owner income/expense, all owners, a year"), [=] {
        Reports::PrintOwnerIncomeExpenseReport(QStringLiteral("***All Owners***"), QStringLiteral("***All Buses And Trailers***"), start,
                                               end, true);
    });
}

} // namespace Bench
