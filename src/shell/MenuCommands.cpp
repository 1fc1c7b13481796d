/*
 * Keeps the menu structure and the menu items as two fixed tables and runs an item by its control
 * name. A command passes through run(): the name is looked up in commands(), the permission named
 * in its row is asked of MainMod, and then the target stored under the same name is run inside
 * MainMod::guarded. Targets are not part of the tables but are put in by setTarget(), so an item
 * does something only once that has been called for it. The target map is the one piece of state
 * here that changes, and it has no lock.
 */
#include "shell/MenuCommands.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"

#include <map>

namespace MenuCommands {

// The first text of a row is the name that the rows of commands() refer to, the second the
// caption, the third the name of the menu it lies in, or nullptr for none. So ARScreen is
// captioned Financial, and Listing lies in Reports. Reports stands before the six menus that name
// it, so a caller going down the list once has met the parent by then.
const std::vector<Menu>& menus()
{
    // Built at the first call and not changed after, so references and pointers into it hold for
    // the rest of the run.
    static const std::vector<Menu> list{
        {"File", "File", nullptr, false},
        {"Scheduling", "Scheduling", nullptr, false},
        {"Wrenchbay", "Wrenchbay", nullptr, false},
        {"Task", "Task", nullptr, false},
        {"BusExpenses", "Bus Expenses", nullptr, true},
        {"ARScreen", "Financial", nullptr, false},
        {"CompanyDocumentMgr", "Doc Mgr", nullptr, false},
        {"Employees", "Employees", nullptr, false},
        {"Administrative", "Administrative", nullptr, false},
        {"Reports", "Reports", nullptr, false},
        {"Listing", "Driver Reports", "Reports", false},
        {"BusTrailerReports", "Bus/Trailer Reports", "Reports", false},
        {"AR", "Accounts Receivable", "Reports", false},
        {"EmployeeRpts", "Employee", "Reports", false},
        {"SalesReports", "Sales", "Reports", false},
        {"mnuReferral", "Referral", "Reports", false},
        {"Help", "Help", nullptr, false},
    };
    return list;
}

// A row gives the menu, caption, control name, permission, second permission, refusal and what the
// item opens. The control name is the key for find() and setTarget() and must stay unique, since
// find() stops at the first match. The last text is no key: PrintDriverListingReport stands in two
// rows, one for active drivers and one for all, and nothing here runs by it.
const std::vector<Command>& commands()
{
    // Captions and permissions are separate texts, so changing what the user reads does not change
    // what is asked: Search Navigator asks for Contact Navigator. Items may share a permission, as
    // BusEntry, mnuBusStyleEntry and mnuBusDetailreport do, so renaming one means changing every
    // row that holds it.
    static const std::vector<Command> list{
        {"File", "Setup", "CompanyInfo", "Company Info", nullptr, Refusal::Record, "frmCompanyInfo"},
        {"File", "Exit", "Exit", nullptr, nullptr, Refusal::None, "ExitApplication"},
        {"Scheduling", "Schedule Navigator", "ScheduleNavigator", "Schedule Navigator", "Schedule Navigator Redacted", Refusal::Record, "frmScheduleNavigator"},
        {"Scheduling", "Tour Entry/Edit", "LeaseEntry", "Tour Entry/Edit", "Tour View", Refusal::Record, "frmRentalEntry"},
        {"Scheduling", "Search Navigator", "ContactNavigator", "Contact Navigator", nullptr, Refusal::Record, "frmCustomerNavigator"},
        {"Scheduling", "Route Navigator", "RouteNavigator", "Route Navigator", nullptr, Refusal::Record, "frmRouteNavigator"},
        {"Scheduling", "Route Entry/Edit", "RouteEntry", "Route Entry/Edit", nullptr, Refusal::Record, "frmRouteEntry"},
        {"Scheduling", "Commission Viewer", "CommissionViewer", "Commission Tracker", "Commission Manager", Refusal::Record, "frmCommissionTracker2"},
        {"Wrenchbay", "Wrenchbay Navigator", "WrenchbayNavigator", "Wrenchbay Navigator", nullptr, Refusal::Record, "frmWrenchbayNavigator"},
        {"Wrenchbay", "Ticket Entry", "TicketEntry", "Wrenchbay Ticket Entry/Edit", nullptr, Refusal::Record, "frmWrenchbayTicketEntry"},
        {"Wrenchbay", "Wrenchbay PM", "WrenchbayPM", "Wrenchbay PM", nullptr, Refusal::Screen, "frmWrenchbayPM"},
        {"Wrenchbay", "Log Book Tracker", "LogBookTracker", "Log Book Tracker", nullptr, Refusal::Screen, "frmLogBookTracker"},
        {"Wrenchbay", "IFTA", "mnuIFTA", "IFTA", nullptr, Refusal::Record, "frmIFTA"},
        {"Task", "Task Navigator", "TaskNavigator", "Task List", nullptr, Refusal::Record, "frmTaskNavigator"},
        {"Task", "Task Entry", "TaskEntry", "Task Entry", nullptr, Refusal::Record, "frmTaskEntry"},
        {"BusExpenses", "Expense Navigator", "ExpenseNavigator", "Bus Expense Navigator", nullptr, Refusal::Record, "frmBusExpenseNavigator"},
        {"BusExpenses", "Expense Entry/Edit", "ExpenseEntry", "Bus Expense Entry/Edit", nullptr, Refusal::Record, "frmBusExpenseEntry"},
        {"ARScreen", "Receive Payments", "ReceivePayments", "Receive Payments", nullptr, Refusal::Record, "frmReceivePayment2"},
        {"ARScreen", "Create Owner Checks", "CreateOwnerChecks", "Create Owner Checks", nullptr, Refusal::Record, "frmCreateOwnerChecks"},
        {"ARScreen", "QB Sync", "QBSync", "QB Sync", nullptr, Refusal::Record, "frmQBSync"},
        {"ARScreen", "Commission Tracker", "CommTracker", "Commission Tracker", "Commission Manager", Refusal::Record, "frmCommissionTracker"},
        {"CompanyDocumentMgr", "Document Manager", "DocumentMgr", "Company Document Manager", "Company Document Viewer", Refusal::Record, "frmCompanyDocManager"},
        {"Employees", "Employee Time Tracker", "EmployeeTimeTracker", "Employee Time Tracker", nullptr, Refusal::Record, "frmEmployeeTimeTracker"},
        {"Employees", "Employee Time Entry/Edit", "EmployeeTimeEntry", "Employee Time Entry/Edit", nullptr, Refusal::Record, "frmEmployeeTimeEntry"},
        {"Employees", "Employee Daily Log Tracker", "EmployeeDailyLogTracker", "Employee Daily Log Tracker", nullptr, Refusal::Record, "frmEmployeeDailyLogTracker"},
        {"Employees", "Employee Daily Log Entry/Edit", "DailyLogEntryEdit", "Employee Daily Log Entry/Edit", nullptr, Refusal::Record, "frmEmployeeDailyLogEntry"},
        {"Employees", "Employee Entry/Edit", "Security", "Employee Entry/Edit", nullptr, Refusal::Record, "frmUserEntry"},
        {"Administrative", "Bus/Trailer Entry/Edit", "BusEntry", "Bus/Trailer Entry/Edit", "Bus/Trailer View", Refusal::Record, "frmBusEntry"},
        {"Administrative", "Bus Style Entry/Edit", "mnuBusStyleEntry", "Bus/Trailer Entry/Edit", "Bus/Trailer View", Refusal::Record, "frmBusStyleEntry"},
        {"Administrative", "Customer Entry/Edit", "CustomerEntry", "Customer Entry/Edit", "Customer View", Refusal::Record, "frmCustomerEntry2"},
        {"Administrative", "Document Category Entry/Edit", "DocumentCategoryEntry", "Document Category Entry/Edit", nullptr, Refusal::Record, "frmDocumentCategoryEntry"},
        {"Administrative", "Driver Entry/Edit", "DriverEntry", "Driver Entry/Edit", "Driver View", Refusal::Record, "frmDriverEntry"},
        {"Administrative", "Wrenchbay Account Entry/Edit", "WBAccountEntry", "Wrenchbay Account Entry/Edit", nullptr, Refusal::Report, "frmWrenchbayAccountEntry"},
        {"Administrative", "Wrenchbay Category Entry/Edit", "ExpenseCategoryEntry", "Wrenchbay Category Entry/Edit", "Expense Category View", Refusal::Record, "frmWrenchbayCategoryEntry"},
        {"Administrative", "Wrenchbay Field Entry/Edit", "WrenchbayFieldEntry", "Wrenchbay Field Entry/Edit", nullptr, Refusal::Report, "frmWrenchbayFieldEntry"},
        {"Administrative", "Wrenchbay Vendor Entry/Edit", "WBVendorEntry", "Wrenchbay Vendor Entry/Edit", nullptr, Refusal::Report, "frmWrenchbayVendorEntry"},
        {"Administrative", "Lease Template Entry/Edit", "LeaseTemplateEntry", "Lease Template Entry/Edit", nullptr, Refusal::Record, "frmLeaseTemplateEntry"},
        {"Administrative", "Owner Entry/Edit", "OwnerEntry", "Owner Entry/Edit", "Owner View", Refusal::Record, "frmOwnerEntry"},
        {"Administrative", "Policy Book Category Entry/Edit", "PolicyBookCategoryEntry", "Policy Book Category Entry/Edit", nullptr, Refusal::Record, "frmPolicyBookCategoryEntry"},
        {"Administrative", "Referral Company Entry/Edit", "ReferralCompanyEntry", "Referral Company Entry/Edit", nullptr, Refusal::Record, "frmReferralCompanyEntry"},
        {"Administrative", "Task Type Entry/Edit", "TaskTypeEntry", "Task Type Entry", nullptr, Refusal::Record, "frmTaskTypeEntry"},
        {"Listing", "Driver Listing Report - Active Only", "DriverListing", "Driver Listing Report", nullptr, Refusal::Record, "PrintDriverListingReport"},
        {"Listing", "Driver Listing Report - All", "DriverListingReportAll", "Driver Listing Report", nullptr, Refusal::Record, "PrintDriverListingReport"},
        {"Listing", "Driver Contact Report - Active Only", "DriverContactRpt", "Driver Contact Report", nullptr, Refusal::Record, "PrintDriverContactReport"},
        {"Listing", "Driver Contact Report - All", "DriverContactReportAll", "Driver Contact Report", nullptr, Refusal::Record, "PrintDriverContactReport"},
        {"Listing", "Missing Log Book Report", "MissingLogBook", "Log Book Tracker", nullptr, Refusal::Screen, "frmMissingLogBookReport"},
        {"Listing", "Driver Pay Report", "mnuDriverPayReport", "Driver Pay Report", nullptr, Refusal::Record, "frmDriverPayReport"},
        {"Listing", "Driver Availability Report", "mnuDriverAvailReport", "Driver Availability Report", nullptr, Refusal::Record, "frmDriverAvailabilityReport"},
        {"Listing", "Driver Contact Report - Short", "mnuDriverContactShortReport", "Driver Contact Report", nullptr, Refusal::Record, "PrintDriverContactShortReport"},
        {"BusTrailerReports", "Owner Income/Expense Report", "OwnerIncomeExpense", "Owner Income/Expense Report", nullptr, Refusal::Record, "frmOwnerIncomeExpenseReport"},
        {"BusTrailerReports", "Utilization Summary Report", "mnuUtilizationSummaryReport", "Bus/Trailer Utilization Report", nullptr, Refusal::Record, "frmUtilizationSummaryReport"},
        {"BusTrailerReports", "Utilization Report", "UtilizationReport", "Bus/Trailer Utilization Report", nullptr, Refusal::Record, "frmBusTrailerUtilizationReport"},
        {"BusTrailerReports", "Bus/Trailer Income Report", "BusIncomeReport", "Bus/Trailer Income Report", nullptr, Refusal::Record, "frmBusIncomeSummaryReport"},
        {"BusTrailerReports", "Bus Availability Report", "BusAvailRpt", "Bus/Trailer Availability Report", nullptr, Refusal::Record, "frmBusAvailabilityReport"},
        {"BusTrailerReports", "Bus Detail Report", "mnuBusDetailreport", "Bus/Trailer Entry/Edit", "Bus/Trailer View", Refusal::Record, "frmBusDetailReport"},
        {"AR", "Invoice", "Invoice", "Invoice Report", nullptr, Refusal::Record, "frmInvoiceReport"},
        {"AR", "Open Invoices", "OpenInvoices", "Open Invoices Report", nullptr, Refusal::Record, "frmOpenInvoicesReport"},
        {"AR", "Customer Statements", "CustomerStatements", "Customer Statements Report", nullptr, Refusal::Report, "frmCustomerStatementReport"},
        {"AR", "Income Report", "IncomeReport", "Income Report", nullptr, Refusal::Report, "frmIncomeReport"},
        {"EmployeeRpts", "Commission Report", "mnuCommissionReport", "Employee Commission Report", nullptr, Refusal::Record, "frmEmployeeCommissionReport"},
        {"EmployeeRpts", "Employee Time Report", "EmployeeTimeRpt", "Employee Time Report", nullptr, Refusal::Record, "frmEmployeeTimeReport"},
        {"EmployeeRpts", "Employee Daily Log Report", "EmployeeDailyLogRpt", "Employee Daily Log Report", nullptr, Refusal::Record, "frmEmployeeDailyLogReport"},
        {"EmployeeRpts", "Employee Payroll Notes Report", "EmployeePRNotesRpt", "Employee Payroll Notes Report", nullptr, Refusal::Record, "frmEmployeePayrollNotesReport"},
        {"EmployeeRpts", "Employee Tasks Report", "EmployeeTasksRpt", "Employee Tasks Report", nullptr, Refusal::Record, "frmEmployeeTasksReport"},
        {"EmployeeRpts", "Employee Evaluation Report", "EmployeeEvalRpt", "Employee Evaluation Report", nullptr, Refusal::Record, "frmEmployeeEvaluationReport"},
        {"Reports", "Company Documents Print", "DocPrint", "Company Document Print", nullptr, Refusal::Record, "frmPolicyBookTemplatePrint"},
        {"SalesReports", "Sales By Customer", "SalesByCustomer", "Sales By Customer Report", nullptr, Refusal::Record, "frmSalesByCustomerReport"},
        {"SalesReports", "Sales By Driver", "SalesByDriver", "Sales By Driver Report", nullptr, Refusal::Record, "frmSalesByDriverReport"},
        {"SalesReports", "Driver Forecast Report", "DriverForcast", "Driver Forecast Report", nullptr, Refusal::Record, "frmDriverForcastReport"},
        {"SalesReports", "Tour P&L Report", "mnuTourPLReport", "Sales By Customer Report", nullptr, Refusal::Record, "frmTourPLReport"},
        {"mnuReferral", "Referral Report", "mnuReferralReport", "Referral Report", nullptr, Refusal::Record, "frmReferralReport"},
        {"Help", "About", "About", nullptr, nullptr, Refusal::None, "frmAbout"},
    };
    return list;
}

// Goes through the rows one by one and compares exactly, case included: mnuIFTA is found, while
// IFTA gives nullptr although it is that item's caption. The pointer leads into the static list,
// so it stays valid and the caller does not own it, but must test it for nullptr.
const Command* find(const QString& name)
{
    for (const Command& c : commands())
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

QString refusalText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::Report: return QStringLiteral("You do not have permission to view this report.");
    case Refusal::Screen: return QStringLiteral("You do not have permission to view this screen.");
    // Record ends here, and so would None; run() does not ask with None, because the two rows that
    // have it name no permission.
    default: return QStringLiteral("You do not have permission to view this record.");
    }
}

namespace {
// A static inside a function is created at its first use, so setTarget() finds the map ready even
// while other static objects are still being set up.
std::map<QString, Target>& targets()
{
    static std::map<QString, Target> map;
    return map;
}
} // namespace

// A second call for the same name replaces the first target. The name is not compared with
// commands(): a target under a misspelt name is stored all the same and hasTarget() says true for
// it, but run() returns false before it reaches the map.
void setTarget(const QString& itemName, Target target)
{
    targets()[itemName] = std::move(target);
}

bool hasTarget(const QString& itemName)
{
    // Uses find() because operator[] would add an empty entry for a name that is merely asked
    // about. An entry with an empty target counts as none.
    const auto it = targets().find(itemName);
    return it != targets().end() && it->second;
}

// Returns false for an unknown name or a refused permission, otherwise true. True does not mean
// that the work was done: an item without a target does nothing and returns true, and so does one
// whose target failed on the database, since guarded() has shown that error and its result is
// dropped here.
bool run(const QString& itemName)
{
    const Command* command = find(itemName);
    if (!command)
        return false;
    // Exit and About have no permission in their rows and go straight to their targets, whoever is
    // logged in.
    if (command->permission) {
        const QString permission = QString::fromUtf8(command->permission);
        const QString refusal = refusalText(command->refusal);
        // The second permission is an alternative to the first: DriverEntry passes both Driver
        // Entry/Edit and Driver View, RouteEntry only its one. A nullptr must not go to
        // permittedEither(), as fromUtf8 would turn it into an empty permission name that no row
        // means.
        const bool holds = command->orPermission
            ? MainMod::permittedEither(permission, QString::fromUtf8(command->orPermission), refusal)
            : MainMod::permitted(permission, refusal);
        if (!holds)
            return false;
    }
    // The target is sought only once the permission holds, so a user without it is refused in the
    // same way whether or not a target is set.
    const auto it = targets().find(itemName);
    // The target runs to its end before run() returns. guarded() catches DbError only; another
    // exception goes on through run() to its caller.
    if (it != targets().end() && it->second)
        MainMod::guarded(it->second);
    return true;
}

} // namespace MenuCommands
