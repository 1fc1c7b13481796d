#include "reports/Reports.h"
#include "shell/MainMod.h"

// The procedures of the reports still being built: each says so and does nothing else. A
// report that is built has its own file (UtilizationSummaryReport.cpp, ...) and its row in
// procedures() says so.
namespace Reports {

const QList<Procedure>& procedures()
{
    static const QList<Procedure> list{
        {"PrintBusDetailReport", false},
        {"PrintUtilizationSummaryReport", true},
        {"PrintReferralReport", false},
        {"PrintCommissionTrackerReport", true},
        {"PrintEmployeeCommissionReport", true},
        {"PrintDriverPayReport", false},
        {"PrintEmployeeEvaluationReport", true},
        {"PrintEmployeePayrollNotesReport", true},
        {"PrintEmployeeTasksReport", true},
        {"PrintEmployeeTimeReport", true},
        {"PrintEmployeeDailyLogReport", true},
        {"PrintBusAvailabilityReport", false},
        {"PrintDriverAvailabilityReport", false},
        {"PrintMissingLogBookReport", false},
        {"PrintBusIncomeSummaryReport", false},
        {"PrintOwnerCheckDetail", true},
        {"PrintTicketReport", true},
        {"PrintTourDriverContactReport", true},
        {"PrintDriverContactReport", true},
        {"PrintDriverContactShortReport", true},
        {"PrintDriverListingReport", true},
        {"PrintInvestorReport", true},
        {"PrintSalesByCustomerReport", false},
        {"PrintTourPLReport", false},
        {"PrintSalesByDriverReport", false},
        {"PrintDriverForecastReport", false},
        {"PrintOwnerIncomeExpenseReport", false},
        {"PrintBusRouteReport", true},
        {"PrintIncomeReport", false},
        {"PrintInvoiceReport", true},
        {"PrintOpenInvoicesReport", true},
        {"PrintCustomerStatements", true},
        {"PrintBusTrailerUtilizationReport", false},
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

QUILLORY_NOT_BUILT(PrintBusDetailReport, const QString&, const QString&, const QString&, bool)
QUILLORY_NOT_BUILT(PrintReferralReport, const QString&, const QString&, const QString&, bool)
QUILLORY_NOT_BUILT(PrintDriverPayReport, const QString&, const QString&, const QString&, const QString&)
QUILLORY_NOT_BUILT(PrintBusAvailabilityReport, const QString&, const QString&, const QString&)
QUILLORY_NOT_BUILT(PrintDriverAvailabilityReport, const QString&, const QString&, const QString&)
QUILLORY_NOT_BUILT(PrintMissingLogBookReport, const QString&, const QString&, const QString&)
QUILLORY_NOT_BUILT(PrintBusIncomeSummaryReport, const QString&, const QString&, const QString&, bool)
QUILLORY_NOT_BUILT(PrintSalesByCustomerReport, const QString&, const QString&, const QString&, const QString&)
QUILLORY_NOT_BUILT(PrintTourPLReport, const QString&)
QUILLORY_NOT_BUILT(PrintSalesByDriverReport, const QString&, const QString&, const QString&, const QString&)
QUILLORY_NOT_BUILT(PrintDriverForecastReport, const QString&, const QString&, const QString&, const QString&)
QUILLORY_NOT_BUILT(PrintOwnerIncomeExpenseReport, const QString&, const QString&, const QString&, const QString&, bool)
QUILLORY_NOT_BUILT(PrintIncomeReport, const QString&, const QString&)
QUILLORY_NOT_BUILT(PrintBusTrailerUtilizationReport, const QString&, const QString&, const QString&, bool)

#undef QUILLORY_NOT_BUILT

} // namespace Reports
