#include "reports/Reports.h"
#include "shell/MainMod.h"

// The procedures of the reports still being built: each says so and does nothing else. A
// report that is built has its own file (UtilizationSummaryReport.cpp, ...) and its row in
// procedures() says so.
namespace Reports {

const QList<Procedure>& procedures()
{
    static const QList<Procedure> list{
        {"PrintBusDetailReport", true},
        {"PrintUtilizationSummaryReport", true},
        {"PrintReferralReport", true},
        {"PrintCommissionTrackerReport", true},
        {"PrintEmployeeCommissionReport", true},
        {"PrintDriverPayReport", true},
        {"PrintEmployeeEvaluationReport", true},
        {"PrintEmployeePayrollNotesReport", true},
        {"PrintEmployeeTasksReport", true},
        {"PrintEmployeeTimeReport", true},
        {"PrintEmployeeDailyLogReport", true},
        {"PrintBusAvailabilityReport", true},
        {"PrintDriverAvailabilityReport", true},
        {"PrintMissingLogBookReport", true},
        {"PrintBusIncomeSummaryReport", true},
        {"PrintOwnerCheckDetail", true},
        {"PrintTicketReport", true},
        {"PrintTourDriverContactReport", true},
        {"PrintDriverContactReport", true},
        {"PrintDriverContactShortReport", true},
        {"PrintDriverListingReport", true},
        {"PrintInvestorReport", true},
        {"PrintSalesByCustomerReport", true},
        {"PrintTourPLReport", false},
        {"PrintSalesByDriverReport", true},
        {"PrintDriverForecastReport", true},
        {"PrintOwnerIncomeExpenseReport", true},
        {"PrintBusRouteReport", true},
        {"PrintIncomeReport", true},
        {"PrintInvoiceReport", true},
        {"PrintOpenInvoicesReport", true},
        {"PrintCustomerStatements", true},
        {"PrintBusTrailerUtilizationReport", true},
        {"PrintQuoteReport", true},
        {"PrintOnBoardLeaseAgreement", true},
        {"PrintDriverPickupSheet", true},
    };
    return list;
}

QString notBuiltText(const QString& procedure)
{
    return QStringLiteral("This report (%1) is not available in this version of Quillory yet.").arg(procedure);
}

void notYetBuilt(const QString& procedure)
{
    MainMod::ui().info(NotBuiltTitle, notBuiltText(procedure));
}

#define QUILLORY_NOT_BUILT(name, ...) \
    void name(__VA_ARGS__) { notYetBuilt(QStringLiteral(#name)); }

QUILLORY_NOT_BUILT(PrintTourPLReport, const QString&)

#undef QUILLORY_NOT_BUILT

} // namespace Reports
