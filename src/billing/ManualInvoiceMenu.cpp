#include "billing/ManualInvoiceMenu.h"
#include "billing/BillingHooks.h"
#include "billing/frmManualInvoices.h"
#include "shell/MDI.h"
#include "tours/frmRentalEntry.h"

namespace Billing {

void ConnectManualInvoices()
{
    // A new invoice: the tab has disabled the tour window; this window enables it when it closes.
    setManualInvoice([](qint64 tourId) {
        auto* window = MDI::instance().loadInFront<frmManualInvoices>();
        window->setOwnerWindow(MDI::instance().child<frmRentalEntry>());
        window->LoadTour(tourId);
    });
    // An edit: the tour window stays enabled.
    setEditInvoice([](qint64 invoiceId) {
        auto* window = MDI::instance().loadInFront<frmManualInvoices>();
        window->setOwnerWindow(MDI::instance().child<frmRentalEntry>());
        window->SetupGrid();
        window->LoadInvoice(invoiceId);
    });
}

} // namespace Billing
