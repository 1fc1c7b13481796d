#include "billing/BillingHooks.h"
#include "billing/ContractPaymentSchedule.h"
#include "tours/ToursMenu.h"
#include "tours/frmRentalEntry.h"

namespace Billing {

namespace {
struct Hooks {
    TourHook createInvoices;
    TourHook manualInvoice;
    RecordHook editInvoice;
    RecordHook openPayment;
    InvoicesHook printInvoices;
};
Hooks& hooks()
{
    static Hooks h;
    return h;
}
} // namespace

void setCreateInvoices(TourHook hook) { hooks().createInvoices = std::move(hook); }
void setManualInvoice(TourHook hook) { hooks().manualInvoice = std::move(hook); }
void setEditInvoice(RecordHook hook) { hooks().editInvoice = std::move(hook); }
void setOpenPayment(RecordHook hook) { hooks().openPayment = std::move(hook); }
void setPrintInvoices(InvoicesHook hook) { hooks().printInvoices = std::move(hook); }

TourHook createInvoices() { return hooks().createInvoices; }
TourHook manualInvoice() { return hooks().manualInvoice; }
RecordHook editInvoice() { return hooks().editInvoice; }
RecordHook openPayment() { return hooks().openPayment; }
InvoicesHook printInvoices() { return hooks().printInvoices; }

void RefreshTourWindow()
{
    for (ContractPaymentSchedule* tab : ContractPaymentSchedule::open())
        tab->Refresh();
}

void ConnectTourWindow()
{
    // Loading a tour (and clearing the window) rebuilds the lists; the lock follows the lists.
    Tours::setBillingRefresh([](frmRentalEntry& window) {
        if (auto* tab = ContractPaymentSchedule::of(window)) {
            tab->FillInvoiceGrid();
            tab->FillPaymentsGrid();
        }
    });
    Tours::setPricingLock([](frmRentalEntry& window) {
        if (auto* tab = ContractPaymentSchedule::of(window))
            tab->ApplyPricingLock();
    });
}

} // namespace Billing
