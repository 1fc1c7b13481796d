/*
 * Connects menu commands and the tour, unit and employee windows to the document windows. Each
 * connection is a function that runs when the command is given, so no window is created at
 * start-up. Where a record is involved, its ID is passed to the window after it is loaded. The
 * other modules only know a function to call, which keeps them from depending on the window
 * classes here.
 */
#include "documents/DocumentsMenu.h"
#include "documents/frmBusPurchaseAgreement.h"
#include "documents/frmCompanyDocManager.h"
#include "documents/frmPolicyBookCategoryEntry.h"
#include "documents/frmPolicyBookTemplatePrint.h"
#include "documents/frmLeaseAgreement.h"
#include "documents/frmLeaseTemplateEntry.h"
#include "employees/EmployeeReportHooks.h"
#include "fleet/FleetMenu.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "tours/ToursMenu.h"
#include "tours/frmRentalEntry.h"

namespace Documents {

void ConnectMenuCommands()
{
    MenuCommands::setTarget(QStringLiteral("LeaseTemplateEntry"), [] { MDI::instance().load<frmLeaseTemplateEntry>(); });
    MenuCommands::setTarget(QStringLiteral("DocumentMgr"), [] { MDI::instance().load<frmCompanyDocManager>(); });
    MenuCommands::setTarget(QStringLiteral("PolicyBookCategoryEntry"), [] { MDI::instance().load<frmPolicyBookCategoryEntry>(); });
    MenuCommands::setTarget(QStringLiteral("DocPrint"), [] { MDI::instance().load<frmPolicyBookTemplatePrint>(); });
    // The tour window has tested "Lease Agreement Report" and takes no input until the lease
    // agreement window closes.
    Tours::setTourCommand(QStringLiteral("LeaseAgreement"), [](qint64 tourId) {
        // Looked up when the command runs, so it is the tour window open at that moment; it
        // becomes the owner once the agreement is loaded.
        frmRentalEntry* tour = MDI::instance().child<frmRentalEntry>();
        frmLeaseAgreement* window = MDI::instance().load<frmLeaseAgreement>();
        window->LoadLease(tourId, false);
        window->setOwnerWindow(tour);
    });
    // The employee window's "Policy Book Print" has tested "Company Document Print".
    EmployeeReports::setTemplatePrint([](const QString& documentType, const QString& recordId) {
        MDI::instance().load<frmPolicyBookTemplatePrint>()->LoadValuesByName(documentType, recordId);
    });
    Fleet::setPurchaseAgreement([](qint64 unitId) {
        MDI::instance().load<frmBusPurchaseAgreement>()->LoadLease(unitId, true);
    });
}

} // namespace Documents
