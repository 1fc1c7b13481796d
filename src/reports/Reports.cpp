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
        {"PrintCommissionTrackerReport", false},
        {"PrintEmployeeCommissionReport", false},
        {"PrintDriverPayReport", true},
        {"PrintEmployeeEvaluationReport", false},
        {"PrintEmployeePayrollNotesReport", false},
        {"PrintEmployeeTasksReport", false},
        {"PrintEmployeeTimeReport", false},
        {"PrintEmployeeDailyLogReport", false},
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
        {"PrintOpenInvoicesReport", false},
        {"PrintCustomerStatements", false},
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

QUILLORY_NOT_BUILT(PrintCommissionTrackerReport)
QUILLORY_NOT_BUILT(PrintEmployeeCommissionReport, const QString&, const QString&, const QString&)
QUILLORY_NOT_BUILT(PrintEmployeeEvaluationReport, const QString&, const QString&, const QString&)
QUILLORY_NOT_BUILT(PrintEmployeePayrollNotesReport, const QString&, const QString&, const QString&)
QUILLORY_NOT_BUILT(PrintEmployeeTasksReport, const QString&, const QString&, const QString&)
QUILLORY_NOT_BUILT(PrintEmployeeTimeReport, const QString&, const QString&, const QString&)
QUILLORY_NOT_BUILT(PrintEmployeeDailyLogReport, const QString&, const QString&, const QString&)
QUILLORY_NOT_BUILT(PrintTourPLReport, const QString&)
QUILLORY_NOT_BUILT(PrintOpenInvoicesReport, const QString&)
QUILLORY_NOT_BUILT(PrintCustomerStatements, const QString&, const QString&, const QString&, bool)

#undef QUILLORY_NOT_BUILT

} // namespace Reports
