/*
 * Keeps the list of report procedure names, each with a flag telling whether it is built, and
 * supplies the notice for one that isn't. The list is plain data: it calls no report, and
 * notYetBuilt takes the name from its caller without looking it up here.
 */
#include "reports/Reports.h"
#include "shell/MainMod.h"

// The table of the report procedures. Each built report has its own file
// (UtilizationSummaryReport.cpp, TourPLReport.cpp, ...); a report still being built would have a
// procedure here that only calls notYetBuilt, and its row in procedures() would say so.
namespace Reports {

const QList<Procedure>& procedures()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and repeated calls share one list. The names are strings that the compiler can't match
    // to the declared functions, so renaming a procedure means changing its row by hand.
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
        {"PrintTourPLReport", true},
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

// Kept apart from the message box so that the wording can be had without showing anything. The
// procedure's name goes into the parentheses.
QString notBuiltText(const QString& procedure)
{
    return QStringLiteral("This report (%1) is not available in this version of Quillory yet.").arg(procedure);
}

void notYetBuilt(const QString& procedure)
{
    // Shows the notice and returns normally; no exception tells the caller that nothing was
    // printed.
    MainMod::ui().info(NotBuiltTitle, notBuiltText(procedure));
}

} // namespace Reports
