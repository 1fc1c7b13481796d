#include "accounting/frmQBSync.h"
#include "billing/BillingHooks.h"
#include "billing/frmCreateInvoices.h"
#include "billing/BillingMenu.h"
#include "billing/ManualInvoiceMenu.h"
#include "customers/CustomerMenu.h"
#include "documents/DocumentsMenu.h"
#include "employees/EmployeeMenu.h"
#include "fleet/FleetMenu.h"
#include "maintenance/ActionMenu.h"
#include "maintenance/MaintenanceMenu.h"
#include "maintenance/TicketMenu.h"
#include "payouts/PayoutsMenu.h"
#include "schedule/NavigatorMenu.h"
#include "schedule/RouteMenu.h"
#include "schedule/ScheduleMenu.h"
#include "tours/ToursMenu.h"
#include "attachments/DocumentMenu.h"
#include "schedule/SearchMenu.h"
#include "reports/Reports.h"
#include "shell/Startup.h"
#include "tours/TourContactsMenu.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    QApplication::setOrganizationName(QStringLiteral("Quillory"));
    // Each subsystem connects the menu items and pop-up items that open its windows.
    DocumentAttachments::ConnectMenuCommands();
    Customers::ConnectMenuCommands();
    Fleet::ConnectMenuCommands();
    Documents::ConnectMenuCommands();
    Maintenance::ConnectMenuCommands();
    Maintenance::ConnectTicketWindow();
    Maintenance::ConnectActionWindow();
    Tours::ConnectContactCommands();
    Schedule::ConnectSearchCommands();
    Schedule::ConnectRouteCommands();
    Schedule::ConnectMenuCommands();
    Schedule::ConnectNavigatorCommands();
    Tours::ConnectMenuCommands();
    Payouts::ConnectMenuCommands();
    Accounting::ConnectMenuCommands();
    Employees::ConnectEmployeeMenuCommands();
    Billing::ConnectReceivePayment();
    // Saving a tour rebuilds the schedule board when it is open.
    Tours::setScheduleReload(Schedule::ReloadBoardIfOpen);
    // The tour window's "Contract Payment Schedule" tab and its pricing lock.
    Billing::ConnectTourWindow();
    frmCreateInvoices::ConnectCalculate();
    Billing::ConnectManualInvoices();
    // The Reports menu, and the printouts of the record windows.
    Reports::ConnectMenuCommands();
    return MainMod::Main(app);
}
