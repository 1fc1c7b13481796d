#include "billing/BillingHooks.h"

namespace Billing {

namespace {
TourHook createInvoices;
TourHook manualInvoice;
RecordHook editInvoice;
RecordHook openPayment;
} // namespace

void setCreateInvoices(TourHook hook)
{
    createInvoices = std::move(hook);
}

void setManualInvoice(TourHook hook)
{
    manualInvoice = std::move(hook);
}

void setEditInvoice(RecordHook hook)
{
    editInvoice = std::move(hook);
}

void setOpenPayment(RecordHook hook)
{
    openPayment = std::move(hook);
}

void RefreshTourWindow()
{
    // The tour window's billing tab is not built yet: there is nothing to rebuild.
}

} // namespace Billing
