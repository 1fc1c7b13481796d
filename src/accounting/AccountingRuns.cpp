#include "accounting/AccountingRuns.h"

#include "accounting/InvoiceRuns.h"
#include "accounting/LinkRun.h"
#include "accounting/PaymentRuns.h"
#include "accounting/RemovalRuns.h"

namespace Accounting {

void ConnectRuns()
{
    setRowWork(LinkTab::NewInvoices, SendNewInvoice);
    setRowWork(LinkTab::UpdateInvoices, UpdateExistingInvoice);
    setRowWork(LinkTab::DeleteInvoices, RemoveOldInvoice);
    setRowWork(LinkTab::NewPayments, SendPayment);
    setRowWork(LinkTab::DeletePayments, RemoveOldPayment);
    setRowWork(LinkTab::NewChecks, SendOwnerCheck);
    setRowWork(LinkTab::DeleteChecks, RemoveOldCheck);
}

} // namespace Accounting
