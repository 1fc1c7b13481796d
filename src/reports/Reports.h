#pragma once
#include <QString>
#include <QStringList>

// The report procedures: one per report, each running its statements, binding the rows to its
// layout, writing the company header and its texts, and previewing the report in the Viewer or
// printing it. IDs, names and dates come as text (dates month/day/year); the callers test the
// user's permission. A failure is shown to the user and ends the run (Output.h: Reports::run).
// A new report: its own file with its procedure, the declaration here, and, where the user picks
// its subject and period, a row of ReportDialog::specs() (ReportDialogs.cpp) that a Reports menu
// item names; a record window reaches it through the hook ConnectMenuCommands sets.
namespace Reports {

void PrintBusDetailReport(const QString& busId, const QString& start, const QString& end, bool preview);
void PrintUtilizationSummaryReport(const QString& busIds, const QString& year1, const QString& year2, bool showDetails,
                                   bool preview);
void PrintReferralReport(const QString& companyId, const QString& start, const QString& end, bool preview);
void PrintCommissionTrackerReport();
void PrintEmployeeCommissionReport(const QString& employee, const QString& start, const QString& end);
void PrintDriverPayReport(const QString& driverId, const QString& driverName, const QString& start, const QString& end);
void PrintEmployeeEvaluationReport(const QString& employee, const QString& start, const QString& end);
void PrintEmployeePayrollNotesReport(const QString& employee, const QString& start, const QString& end);
void PrintEmployeeTasksReport(const QString& employee, const QString& start, const QString& end);
void PrintEmployeeTimeReport(const QString& employee, const QString& start, const QString& end);
void PrintEmployeeDailyLogReport(const QString& employee, const QString& start, const QString& end);
void PrintBusAvailabilityReport(const QString& busId, const QString& start, const QString& end);
void PrintDriverAvailabilityReport(const QString& driverId, const QString& start, const QString& end);
void PrintMissingLogBookReport(const QString& driverId, const QString& start, const QString& end);
void PrintBusIncomeSummaryReport(const QString& busId, const QString& start, const QString& end, bool preview);
void PrintOwnerCheckDetail(const QString& checkIds, bool preview, int copies);
void PrintTicketReport(const QString& ticketId, bool preview);
void PrintTourDriverContactReport(const QString& tourId);
void PrintDriverContactReport(bool all);
void PrintDriverContactShortReport();
void PrintDriverListingReport(bool all);
void PrintInvestorReport(const QString& tourId);
void PrintSalesByCustomerReport(const QString& customerId, const QString& customerName, const QString& start,
                                const QString& end);
void PrintTourPLReport(const QString& tourId);
void PrintSalesByDriverReport(const QString& driverId, const QString& driverName, const QString& start, const QString& end);
void PrintDriverForecastReport(const QString& driverId, const QString& driverName, const QString& start,
                               const QString& end);
void PrintOwnerIncomeExpenseReport(const QString& ownerId, const QString& busId, const QString& start, const QString& end,
                                   bool preview);
void PrintBusRouteReport(const QString& tourId, const QString& busId, bool preview);
void PrintIncomeReport(const QString& start, const QString& end);
void PrintInvoiceReport(const QString& invoiceIds, bool isList, bool preview, int copies);
void PrintOpenInvoicesReport(const QString& asOf);
void PrintCustomerStatements(const QString& customer, const QString& start, const QString& end, bool zeroBalance);
void PrintBusTrailerUtilizationReport(const QString& busId, const QString& start, const QString& end, bool preview);
void PrintQuoteReport(qint64 tourId, bool preview);
void PrintOnBoardLeaseAgreement(qint64 tourId, bool preview);
void PrintDriverPickupSheet(qint64 tourId, bool preview);

// Start-up: the Reports menu's items open their dialogs or run their reports, and the record
// windows' Print buttons reach the reports.
void ConnectMenuCommands();

} // namespace Reports
