#include "reports/ReportDialog.h"
#include "reports/Reports.h"

// The parameter dialogs, one row each: caption, form, subject list, "all" entries, the entry
// selected at load, the checks of Ok, whether the dialog stays open, and the report it runs.
const QList<ReportDialog::Spec>& ReportDialog::specs()
{
    using namespace Reports;
    using F = Form;
    using S = Shown;
    using A = Args;
    static const char* Employees =
        "SELECT ID,LastName,FirstName,MiddleName FROM {User} WHERE Inactive = 0 "
        "ORDER BY LastName NULLS FIRST,FirstName NULLS FIRST,MiddleName NULLS FIRST,ID";
    static const char* AllEmployees = "***All Employees***";
    static const char* DriversAll = "SELECT ID,Name FROM Driver ORDER BY Name";
    static const char* NeedDriver = "You must select a Driver.";
    static const char* NeedEmployee = "You must select an Employee.";
    static const char* NeedUnit = "You must select a Bus/Trailer.";
    static const QList<Spec> list{
        {"frmBusTrailerUtilizationReport", "Bus/Trailer Utilization Report", F::Tall, "cmbBus", "Bus/Trailer",
         "SELECT ID,Name FROM Bus ORDER BY Name", S::Name,
         {"***All Buses And Trailers***", "***All Buses***", "***All Trailers***", "***All Sub-Lease Buses***"},
         "***All Buses And Trailers***", nullptr, NeedUnit, true, false,
         [](const A& a) { PrintBusTrailerUtilizationReport(a.id, a.start, a.end, true); }},
        {"frmInvoiceReport", "Invoice Report", F::Invoice, "cmbInvoice", "Invoice Number:",
         "SELECT ID FROM Invoice ORDER BY ID DESC", S::InvoiceId, {}, nullptr, "Invoice Report",
         "You must select an Invoice.", false, false, [](const A& a) { PrintInvoiceReport(a.shown, false, true, 1); }},
        {"frmCustomerStatementReport", "Customer Statements", F::Statements, "cmbCustomer", "Customer",
         "SELECT ID,Name FROM Customer ORDER BY Name", S::Name, {"**All Customers**"}, "**All Customers**",
         "Customer Statements Report", nullptr, false, false,
         [](const A& a) { PrintCustomerStatements(a.id, a.start, a.end, a.checked); }},
        {"frmOpenInvoicesReport", "Open Invoices Report", F::OpenInvoices, nullptr, nullptr, nullptr, S::Name, {}, nullptr,
         "Open Invoices Report", nullptr, false, false, [](const A& a) { PrintOpenInvoicesReport(a.start); }},
        {"frmIncomeReport", "Income Report", F::Income, nullptr, nullptr, nullptr, S::Name, {}, nullptr, "Income Report",
         nullptr, true, false, [](const A& a) { PrintIncomeReport(a.start, a.end); }},
        {"frmOwnerIncomeExpenseReport", "Bus/Trailer Utilization Report", F::OwnerUnits, "cmbOwner", "Owner",
         "SELECT ID,Name FROM Owner ORDER BY Name", S::Name, {"***All Owners***"}, "***All Owners***", nullptr,
         "You must select an Owner and a Bus/Trailer.", false, false,
         [](const A& a) { PrintOwnerIncomeExpenseReport(a.id, a.unitId, a.start, a.end, true); }},
        {"frmSalesByCustomerReport", "Sales By Customer Report", F::Wide, "cmbCustomer", "Customer",
         "SELECT ID,Name FROM Customer ORDER BY Name", S::Name, {}, nullptr, nullptr, "You must select a Customer.", false,
         false, [](const A& a) { PrintSalesByCustomerReport(a.id, a.shown, a.start, a.end); }},
        {"frmSalesByDriverReport", "Sales By Driver Report", F::Wide, "cmbDriver", "Driver", DriversAll, S::Name, {},
         nullptr, nullptr, NeedDriver, false, false,
         [](const A& a) { PrintSalesByDriverReport(a.id, a.shown, a.start, a.end); }},
        {"frmDriverForcastReport", "Driver Forecast Report", F::Wide, "cmbDriver", "Driver", DriversAll, S::Name,
         {"***All Drivers***"}, nullptr, nullptr, NeedDriver, false, false,
         [](const A& a) { PrintDriverForecastReport(a.id, a.shown, a.start, a.end); }},
        {"frmBusIncomeSummaryReport", "Bus/Trailer Income Summary Report", F::Tall, "cmbBus", "Bus/Trailer",
         "SELECT ID,Name FROM Bus  ORDER BY Name", S::Name,
         {"***All Buses, Trailers, & Sub-Lease Buses***", "***All Buses***", "***All Trailers***",
          "***All Sub-Lease Buses***"},
         "***All Buses, Trailers, & Sub-Lease Buses***", nullptr, NeedUnit, false, true,
         [](const A& a) { PrintBusIncomeSummaryReport(a.id, a.start, a.end, true); }, Lists::UnitsByUserType},
        {"frmMissingLogBookReport", "Missing Log Book Report", F::Wide, "cmbDriver", "Driver",
         "SELECT ID,Name FROM Driver WHERE Inactive = 0 ORDER BY Name", S::Name, {"***All Drivers***"}, "***All Drivers***",
         nullptr, NeedDriver, false, false, [](const A& a) { PrintMissingLogBookReport(a.id, a.start, a.end); }},
        {"frmBusAvailabilityReport", "Bus Availability Report", F::Tall, "cmbBus", "Bus/Trailer",
         "SELECT ID,Name FROM Bus WHERE Inactive = 0 AND (Type = 'Bus') ORDER BY Name", S::Name, {"***All Buses***"},
         "***All Buses***", nullptr, NeedUnit, false, true,
         [](const A& a) { PrintBusAvailabilityReport(a.id, a.start, a.end); }},
        {"frmEmployeeTimeReport", "Employee Time Report", F::Tall, "cmbEmployee", "Employee", Employees, S::Employee,
         {AllEmployees}, AllEmployees, nullptr, NeedEmployee, false, true,
         [](const A& a) { PrintEmployeeTimeReport(a.id, a.start, a.end); }},
        {"frmEmployeeDailyLogReport", "Employee Daily Log Report", F::Tall, "cmbEmployee", "Employee", Employees,
         S::Employee, {AllEmployees}, AllEmployees, nullptr, NeedEmployee, false, true,
         [](const A& a) { PrintEmployeeDailyLogReport(a.id, a.start, a.end); }},
        {"frmEmployeePayrollNotesReport", "Employee Payroll Notes Report", F::Tall, "cmbEmployee", "Employee", Employees,
         S::Employee, {AllEmployees}, AllEmployees, nullptr, NeedEmployee, false, true,
         [](const A& a) { PrintEmployeePayrollNotesReport(a.id, a.start, a.end); }},
        {"frmEmployeeTasksReport", "Employee Tasks Report", F::Tall, "cmbEmployee", "Employee", Employees, S::Employee,
         {AllEmployees}, AllEmployees, nullptr, NeedEmployee, false, true,
         [](const A& a) { PrintEmployeeTasksReport(a.id, a.start, a.end); }},
        {"frmEmployeeEvaluationReport", "Employee Evaluation Report", F::Tall, "cmbEmployee", "Employee", Employees,
         S::Employee, {}, nullptr, nullptr, NeedEmployee, false, true,
         [](const A& a) { PrintEmployeeEvaluationReport(a.id, a.start, a.end); }},
        {"frmDriverPayReport", "Driver Pay Report", F::Wide, "cmbDriver", "Driver", DriversAll, S::Name,
         {"*** All Drivers ***"}, "*** All Drivers ***", nullptr, NeedDriver, false, false,
         [](const A& a) { PrintDriverPayReport(a.id, a.shown, a.start, a.end); }},
        {"frmEmployeeCommissionReport", "Employee Commission Report", F::Tall, "cmbEmployee", "Employee",
         "SELECT ID,FirstName,LastName FROM {User} ORDER BY LastName NULLS FIRST,FirstName NULLS FIRST,ID", S::Employee,
         {"*** All Employees ***"}, "*** All Employees ***", nullptr, NeedEmployee, false, true,
         [](const A& a) { PrintEmployeeCommissionReport(a.id, a.start, a.end); }, Lists::CommissionEmployees},
        {"frmDriverAvailabilityReport", "Driver Availability Report", F::Tall, "cmbBus", "Driver",
         "SELECT ID,Name FROM Driver WHERE Inactive = 0 ORDER BY Name", S::Name, {"***All Drivers***"},
         "***All Drivers***", nullptr, NeedDriver, false, true,
         [](const A& a) { PrintDriverAvailabilityReport(a.id, a.start, a.end); }},
        {"frmReferralReport", "Referral Report", F::Tall, "cmbBus", "Company", "SELECT ID,Name FROM ReferralCompany ORDER BY Name",
         S::Name, {"***All Referral Companies***"}, "***All Referral Companies***", nullptr,
         "You must select a Referral Company.", true, false,
         [](const A& a) { PrintReferralReport(a.id, a.start, a.end, true); }},
        {"frmTourPLReport", "Tour P & L Report", F::Tour, "cmbTour", "Tour",
         "SELECT Customer.Name AS CustomerName,Tour.ID,TourName FROM Tour LEFT JOIN Customer ON Tour.CustomerID = Customer.ID "
         "ORDER BY Customer.Name NULLS FIRST,TourName",
         S::Tour, {}, nullptr, nullptr, "You must select a Tour.", true, false, [](const A& a) { PrintTourPLReport(a.id); }},
        {"frmBusDetailReport", "Bus Detail Report", F::Wide, "cmbBus", "Bus", "SELECT ID,Name FROM Bus ORDER BY Name",
         S::Name, {}, nullptr, nullptr, "You must select a Bus.", false, false,
         [](const A& a) { PrintBusDetailReport(a.id, a.start, a.end, true); }},
    };
    return list;
}
