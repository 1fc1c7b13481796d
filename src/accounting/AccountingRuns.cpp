#include "accounting/AccountingRuns.h"

#include "accounting/InvoiceRuns.h"
#include "accounting/PaymentRuns.h"
#include "accounting/RemovalRuns.h"

namespace Accounting {

RowWork runOf(LinkTab tab)
{
    switch (tab) {
    case LinkTab::NewInvoices: return SendNewInvoice;
    case LinkTab::UpdateInvoices: return UpdateExistingInvoice;
    case LinkTab::DeleteInvoices: return RemoveOldInvoice;
    case LinkTab::NewPayments: return SendPayment;
    case LinkTab::DeletePayments: return RemoveOldPayment;
    case LinkTab::NewChecks: return SendOwnerCheck;
    case LinkTab::DeleteChecks: return RemoveOldCheck;
    }
    return {};
}

} // namespace Accounting
