/*
 * Holds the table that drives the parameter dialogs. Each row joins a window name and a form to
 * the checks made on Ok and to a lambda that passes the gathered Args on to one Print function;
 * most rows add a subject list with its query and leading entries. ReportDialog::spec() finds a
 * row by its window name, and the dialog goes on reading that row while it is open. The parts of a
 * row depend on each other: the query must return the columns its Shown value reads, and the form
 * decides which Args members are filled.
 */
#include "reports/ReportDialog.h"
#include "reports/Reports.h"

// The rows name only the fields they set; GCC before 14 warns of the others, which keep their
// defaults by design.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 14
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

// The parameter dialogs, one row each (ReportDialog::Spec says what each field is; a field a
// row leaves out takes its default). A new report with a dialog adds its row here; the Reports
// menu item whose target names the window opens it.
const QList<ReportDialog::Spec>& ReportDialog::specs()
{
    using namespace Reports;
    using F = Form;
    using S = Shown;
    using A = Args;
    // Shared by the five employee dialogs that list active employees only; the commission dialog
    // has its own statement without that condition. fillSubjects() replaces {User} with the name
    // of the user table before the query runs. MiddleName takes part in the order but is not
    // shown, so two employees who both read "Baker, Ann" look alike in the list and stand in the
    // order of their middle names, then of their IDs. NULLS FIRST fixes the place of missing names
    // instead of leaving it to the database's default.
    static const char* Employees =
        "SELECT ID,LastName,FirstName,MiddleName FROM {User} WHERE Inactive = 0 "
        "ORDER BY LastName NULLS FIRST,FirstName NULLS FIRST,MiddleName NULLS FIRST,ID";
    // Serves both as the leading entry and as the entry selected at load, which have to be the
    // same text for the selection to find it. These rows set no sentinelId, so the text also
    // reaches the report function as its ID argument: changing the wording here changes what the
    // report receives. The commission row spells its entry with spaces inside the asterisks, "***
    // All Employees ***", so the two are not interchangeable.
    static const char* AllEmployees = "***All Employees***";
    // Has no condition on Inactive, so the sales, forecast and pay dialogs also offer inactive
    // drivers. The missing log book and driver availability rows carry their own statement,
    // limited to Inactive = 0.
    static const char* DriversAll = "SELECT ID,Name FROM Driver ORDER BY Name";
    // Setting a message as emptyMessage is also what turns the test for an empty choice on. The
    // customer statement, open invoices and income rows leave it out; the last two have no list at
    // all, so a message there would make Ok refuse every time.
    static const char* NeedDriver = "You must select a Driver.";
    // Matters most in the evaluation dialog, which has no "all" entry and selects nothing at load:
    // Ok shows this until an employee is chosen or set through SetEmployee().
    static const char* NeedEmployee = "You must select an Employee.";
    // The income summary can open without a choice although its row names a selected entry: for a
    // user of type "Owner", fillSubjects() drops the "all" entries and the selection, and Ok
    // answers with this text until a unit is picked.
    static const char* NeedUnit = "You must select a Bus/Trailer.";
    // The reports with a row for each unit or driver and day (or a day of each in memory): five
    // years of the largest office stay within a few hundred megabytes.
    static constexpr int DayByDayYears = 5;
    // Designated initialisers must follow the order of the members in Spec, which is why .lists
    // stands behind .report and .shown before .sentinels. The window name is the key: spec()
    // returns the first match, so a second row of the same name would never be reached. "cmbBus"
    // as a .list only names the subject list, even where it holds drivers or referral companies;
    // the dialog's cmbBus member is the separate unit list of the OwnerUnits form. A lambda passes
    // a.id where the report takes the ID or "all" text, and a.shown where it takes the displayed
    // name or invoice number.
    static const QList<Spec> list{
        {.window = "frmBusTrailerUtilizationReport", .caption = "Bus/Trailer Utilization Report", .form = F::Tall,
         .list = "cmbBus", .label = "Bus/Trailer", .query = "SELECT ID,Name FROM Bus ORDER BY Name",
         .sentinels = {"***All Buses And Trailers***", "***All Buses***", "***All Trailers***", "***All Sub-Lease Buses***"},
         .selected = "***All Buses And Trailers***", .emptyMessage = NeedUnit, .staysOpen = true,
         .report = [](const A& a) { PrintBusTrailerUtilizationReport(a.id, a.start, a.end, true); }},
        {.window = "frmInvoiceReport", .caption = "Invoice Report", .form = F::Invoice, .list = "cmbInvoice",
         .label = "Invoice Number:", .query = "SELECT ID FROM Invoice ORDER BY ID DESC", .shown = S::InvoiceId,
         .okPermission = "Invoice Report", .emptyMessage = "You must select an Invoice.",
         .report = [](const A& a) { PrintInvoiceReport(a.shown, false, true, 1); }},
        {.window = "frmCustomerStatementReport", .caption = "Customer Statements", .form = F::Statements,
         .list = "cmbCustomer", .label = "Customer", .query = "SELECT ID,Name FROM Customer ORDER BY Name",
         .sentinels = {"**All Customers**"}, .selected = "**All Customers**", .okPermission = "Customer Statements Report",
         .report = [](const A& a) { PrintCustomerStatements(a.id, a.start, a.end, a.checked); }},
        {.window = "frmOpenInvoicesReport", .caption = "Open Invoices Report", .form = F::OpenInvoices,
         .okPermission = "Open Invoices Report", .report = [](const A& a) { PrintOpenInvoicesReport(a.start); }},
        {.window = "frmIncomeReport", .caption = "Income Report", .form = F::Income, .okPermission = "Income Report",
         .staysOpen = true, .report = [](const A& a) { PrintIncomeReport(a.start, a.end); }},
        {.window = "frmOwnerIncomeExpenseReport", .caption = "Bus/Trailer Utilization Report", .form = F::OwnerUnits,
         .list = "cmbOwner", .label = "Owner", .query = "SELECT ID,Name FROM Owner ORDER BY Name",
         .sentinels = {"***All Owners***"}, .selected = "***All Owners***",
         .emptyMessage = "You must select an Owner and a Bus/Trailer.",
         .longestYears = DayByDayYears, .report = [](const A& a) { PrintOwnerIncomeExpenseReport(a.id, a.unitId, a.start, a.end, true); }},
        {.window = "frmSalesByCustomerReport", .caption = "Sales By Customer Report", .form = F::Wide,
         .list = "cmbCustomer", .label = "Customer", .query = "SELECT ID,Name FROM Customer ORDER BY Name",
         .emptyMessage = "You must select a Customer.",
         .report = [](const A& a) { PrintSalesByCustomerReport(a.id, a.shown, a.start, a.end); }},
        {.window = "frmSalesByDriverReport", .caption = "Sales By Driver Report", .form = F::Wide, .list = "cmbDriver",
         .label = "Driver", .query = DriversAll, .emptyMessage = NeedDriver,
         .report = [](const A& a) { PrintSalesByDriverReport(a.id, a.shown, a.start, a.end); }},
        // The forecast's "all" entry carries "0" as its ID.
        {.window = "frmDriverForcastReport", .caption = "Driver Forecast Report", .form = F::Wide, .list = "cmbDriver",
         .label = "Driver", .query = DriversAll, .sentinels = {"***All Drivers***"}, .sentinelId = "0",
         .emptyMessage = NeedDriver, .report = [](const A& a) { PrintDriverForecastReport(a.id, a.shown, a.start, a.end); }},
        {.window = "frmBusIncomeSummaryReport", .caption = "Bus/Trailer Income Summary Report", .form = F::Tall,
         .list = "cmbBus", .label = "Bus/Trailer", .query = "SELECT ID,Name FROM Bus  ORDER BY Name",
         .sentinels = {"***All Buses, Trailers, & Sub-Lease Buses***", "***All Buses***", "***All Trailers***",
                       "***All Sub-Lease Buses***"},
         .selected = "***All Buses, Trailers, & Sub-Lease Buses***", .emptyMessage = NeedUnit, .okIsDefault = true,
         .longestYears = DayByDayYears, .report = [](const A& a) { PrintBusIncomeSummaryReport(a.id, a.start, a.end, true); },
         .lists = Lists::UnitsByUserType},
        {.window = "frmMissingLogBookReport", .caption = "Missing Log Book Report", .form = F::Wide, .list = "cmbDriver",
         .label = "Driver", .query = "SELECT ID,Name FROM Driver WHERE Inactive = 0 ORDER BY Name",
         .sentinels = {"***All Drivers***"}, .selected = "***All Drivers***", .emptyMessage = NeedDriver,
         .longestYears = DayByDayYears, .report = [](const A& a) { PrintMissingLogBookReport(a.id, a.start, a.end); }},
        {.window = "frmBusAvailabilityReport", .caption = "Bus Availability Report", .form = F::Tall, .list = "cmbBus",
         .label = "Bus/Trailer", .query = "SELECT ID,Name FROM Bus WHERE Inactive = 0 AND (Type = 'Bus') ORDER BY Name",
         .sentinels = {"***All Buses***"}, .selected = "***All Buses***", .emptyMessage = NeedUnit, .okIsDefault = true,
         .longestYears = DayByDayYears, .report = [](const A& a) { PrintBusAvailabilityReport(a.id, a.start, a.end); }},
        {.window = "frmEmployeeTimeReport", .caption = "Employee Time Report", .form = F::Tall, .list = "cmbEmployee",
         .label = "Employee", .query = Employees, .shown = S::Employee, .sentinels = {AllEmployees},
         .selected = AllEmployees, .emptyMessage = NeedEmployee, .okIsDefault = true,
         .report = [](const A& a) { PrintEmployeeTimeReport(a.id, a.start, a.end); }},
        {.window = "frmEmployeeDailyLogReport", .caption = "Employee Daily Log Report", .form = F::Tall,
         .list = "cmbEmployee", .label = "Employee", .query = Employees, .shown = S::Employee,
         .sentinels = {AllEmployees}, .selected = AllEmployees, .emptyMessage = NeedEmployee, .okIsDefault = true,
         .report = [](const A& a) { PrintEmployeeDailyLogReport(a.id, a.start, a.end); }},
        {.window = "frmEmployeePayrollNotesReport", .caption = "Employee Payroll Notes Report", .form = F::Tall,
         .list = "cmbEmployee", .label = "Employee", .query = Employees, .shown = S::Employee,
         .sentinels = {AllEmployees}, .selected = AllEmployees, .emptyMessage = NeedEmployee, .okIsDefault = true,
         .report = [](const A& a) { PrintEmployeePayrollNotesReport(a.id, a.start, a.end); }},
        {.window = "frmEmployeeTasksReport", .caption = "Employee Tasks Report", .form = F::Tall, .list = "cmbEmployee",
         .label = "Employee", .query = Employees, .shown = S::Employee, .sentinels = {AllEmployees},
         .selected = AllEmployees, .emptyMessage = NeedEmployee, .okIsDefault = true,
         .report = [](const A& a) { PrintEmployeeTasksReport(a.id, a.start, a.end); }},
        {.window = "frmEmployeeEvaluationReport", .caption = "Employee Evaluation Report", .form = F::Tall,
         .list = "cmbEmployee", .label = "Employee", .query = Employees, .shown = S::Employee,
         .emptyMessage = NeedEmployee, .okIsDefault = true,
         .report = [](const A& a) { PrintEmployeeEvaluationReport(a.id, a.start, a.end); }},
        {.window = "frmDriverPayReport", .caption = "Driver Pay Report", .form = F::Wide, .list = "cmbDriver",
         .label = "Driver", .query = DriversAll, .sentinels = {"*** All Drivers ***"}, .selected = "*** All Drivers ***",
         .emptyMessage = NeedDriver, .report = [](const A& a) { PrintDriverPayReport(a.id, a.shown, a.start, a.end); }},
        {.window = "frmEmployeeCommissionReport", .caption = "Employee Commission Report", .form = F::Tall,
         .list = "cmbEmployee", .label = "Employee",
         .query = "SELECT ID,FirstName,LastName FROM {User} ORDER BY LastName NULLS FIRST,FirstName NULLS FIRST,ID",
         .shown = S::Employee, .sentinels = {"*** All Employees ***"}, .selected = "*** All Employees ***",
         .emptyMessage = NeedEmployee, .okIsDefault = true,
         .report = [](const A& a) { PrintEmployeeCommissionReport(a.id, a.start, a.end); },
         .lists = Lists::CommissionEmployees},
        {.window = "frmDriverAvailabilityReport", .caption = "Driver Availability Report", .form = F::Tall,
         .list = "cmbBus", .label = "Driver", .query = "SELECT ID,Name FROM Driver WHERE Inactive = 0 ORDER BY Name",
         .sentinels = {"***All Drivers***"}, .selected = "***All Drivers***", .emptyMessage = NeedDriver,
         .okIsDefault = true, .longestYears = DayByDayYears, .report = [](const A& a) { PrintDriverAvailabilityReport(a.id, a.start, a.end); }},
        {.window = "frmReferralReport", .caption = "Referral Report", .form = F::Tall, .list = "cmbBus",
         .label = "Company", .query = "SELECT ID,Name FROM ReferralCompany ORDER BY Name",
         .sentinels = {"***All Referral Companies***"}, .selected = "***All Referral Companies***",
         .emptyMessage = "You must select a Referral Company.", .staysOpen = true,
         .report = [](const A& a) { PrintReferralReport(a.id, a.start, a.end, true); }},
        {.window = "frmTourPLReport", .caption = "Tour P & L Report", .form = F::Tour, .list = "cmbTour", .label = "Tour",
         .query = "SELECT Customer.Name AS CustomerName,Tour.ID,TourName FROM Tour LEFT JOIN Customer ON Tour.CustomerID = "
                  "Customer.ID ORDER BY Customer.Name NULLS FIRST,TourName",
         .shown = S::Tour, .emptyMessage = "You must select a Tour.", .staysOpen = true,
         .report = [](const A& a) { PrintTourPLReport(a.id); }},
        {.window = "frmBusDetailReport", .caption = "Bus Detail Report", .form = F::Wide, .list = "cmbBus",
         .label = "Bus", .query = "SELECT ID,Name FROM Bus ORDER BY Name", .emptyMessage = "You must select a Bus.",
         .report = [](const A& a) { PrintBusDetailReport(a.id, a.start, a.end, true); }},
    };
    // The list is built on the first call and the same one is returned from then on. Being static
    // and const, it never moves its rows, which the open dialogs rely on through the references
    // they hold; a list built anew for each call would leave those dangling.
    return list;
}
