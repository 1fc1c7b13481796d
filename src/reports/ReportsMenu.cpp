/*
 * Connects menu items, the employee window's buttons and the record windows' print commands to the
 * reports. ConnectMenuCommands runs no report itself: it hands out callbacks, which run later when
 * a command is used. Those callbacks either open a dialog or window where the run's subject is
 * chosen, or call a Print procedure directly, turning numeric ids into text where the procedure
 * takes text. The other modules thus reach the reports through their hooks.
 */
#include "reports/ReportDialog.h"
#include "reports/Reports.h"
#include "reports/frmUtilizationSummaryReport.h"
#include "billing/BillingHooks.h"
#include "employees/EmployeeReportHooks.h"
#include "maintenance/ActionHooks.h"
#include "maintenance/TicketHooks.h"
#include "payouts/BusCommission.h"
#include "payouts/OwnerCheck.h"
#include "schedule/RouteMenu.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "tours/ToursMenu.h"

namespace Reports {

namespace {

// Ids keep their order and any repeats: 4, 7, 4 gives "4,7,4", and an empty list gives an empty
// string.
QString joined(const QList<qint64>& ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

} // namespace

void ConnectMenuCommands()
{
    // The Reports menu: each dialog from the item whose target names it.
    for (const MenuCommands::Command& c : MenuCommands::commands()) {
        // An owned copy that the callback captures by value, since it runs long after this loop
        // has ended.
        const QString target = QLatin1String(c.target);
        // Commands whose target has no dialog spec are passed over here, so they keep whatever
        // target they have.
        if (ReportDialog::spec(target))
            MenuCommands::setTarget(QLatin1String(c.name), [target] { ReportDialog::open(target); });
    }
    // This report has a window class of its own, which MDI loads, so it is connected by name.
    MenuCommands::setTarget(QStringLiteral("mnuUtilizationSummaryReport"),
                            [] { MDI::instance().load<frmUtilizationSummaryReport>(); });
    // The driver reports that run at once.
    MenuCommands::setTarget(QStringLiteral("DriverListing"), [] { PrintDriverListingReport(false); });
    // The flag is the procedure's `all` argument; the plain item above passes false to the same
    // procedure.
    MenuCommands::setTarget(QStringLiteral("DriverListingReportAll"), [] { PrintDriverListingReport(true); });
    MenuCommands::setTarget(QStringLiteral("DriverContactRpt"), [] { PrintDriverContactReport(false); });
    MenuCommands::setTarget(QStringLiteral("DriverContactReportAll"), [] { PrintDriverContactReport(true); });
    MenuCommands::setTarget(QStringLiteral("mnuDriverContactShortReport"), [] { PrintDriverContactShortReport(); });

    // The employee window's report buttons: the dialog, on that employee.
    using EmployeeReports::Dialog;
    // Pairs each button with the name of the dialog it opens; a further button needs its pair
    // here.
    for (const auto& [dialog, window] : {std::pair{Dialog::Time, "frmEmployeeTimeReport"},
                                         std::pair{Dialog::DailyLog, "frmEmployeeDailyLogReport"},
                                         std::pair{Dialog::PayrollNotes, "frmEmployeePayrollNotesReport"},
                                         std::pair{Dialog::Tasks, "frmEmployeeTasksReport"},
                                         std::pair{Dialog::Evaluation, "frmEmployeeEvaluationReport"}}) {
        const QString name = QLatin1String(window);
        // The name is captured by value because the loop's variables are gone when a button is
        // pressed. The employee is filled in after the dialog opens, and skipped when open returns
        // null.
        EmployeeReports::setDialog(dialog, [name](const QString& employee) {
            if (ReportDialog* open = ReportDialog::open(name))
                open->SetEmployee(employee);
        });
    }

    // The record windows' printouts.
    Billing::setPrintInvoices([](const QList<qint64>& ids) { PrintInvoiceReport(joined(ids), true, true, 1); });
    // The two ticket hooks differ in the preview flag alone: true here, false for the one that
    // goes to the printer.
    Maintenance::setPrintTicket([](qint64 id) { PrintTicketReport(QString::number(id), true); });
    Maintenance::setPrintTicketToPrinter([](qint64 id) { PrintTicketReport(QString::number(id), false); });
    Schedule::SetRouteSheetPrinter([](qint64 tour, qint64 bus, bool preview) {
        PrintBusRouteReport(QString::number(tour), QString::number(bus), preview);
    });
    BusCommission::setPrintCommissionTrackerReport([] { PrintCommissionTrackerReport(); });
    // Preview and copies come from the caller, whereas the invoice hook above fixes them at a
    // preview and one copy.
    OwnerCheck::setPrintOwnerCheckDetail(
        [](const QList<qint64>& ids, bool preview, int copies) { PrintOwnerCheckDetail(joined(ids), preview, copies); });
    // These three procedures take the tour id as a number and are always previewed from here; the
    // two after them take it as text and have no preview argument.
    Tours::setTourCommand(QStringLiteral("QuoteSheet"), [](qint64 tour) { PrintQuoteReport(tour, true); });
    Tours::setTourCommand(QStringLiteral("OnboardLeaseAgreement"), [](qint64 tour) { PrintOnBoardLeaseAgreement(tour, true); });
    Tours::setTourCommand(QStringLiteral("DriverPickupSheet"), [](qint64 tour) { PrintDriverPickupSheet(tour, true); });
    Tours::setTourCommand(QStringLiteral("InvestorReport"),
                          [](qint64 tour) { PrintInvestorReport(QString::number(tour)); });
    Tours::setTourCommand(QStringLiteral("DriverContactReport"),
                          [](qint64 tour) { PrintTourDriverContactReport(QString::number(tour)); });
}

} // namespace Reports
