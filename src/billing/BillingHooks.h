#pragma once
#include <QList>
#include <functional>

// The commands of the tour window's "Contract Payment Schedule" tab that open billing's other
// windows and the invoice printout. Those windows fill these at start-up; until one is filled its
// command does nothing. The tab checks the tour, the row and the permission before it calls one.
namespace Billing {

using TourHook = std::function<void(qint64 tourId)>;
using RecordHook = std::function<void(qint64 id)>;
using InvoicesHook = std::function<void(const QList<qint64>& invoiceIds)>;

// "Calculate": opens invoice generation (frmCreateInvoices) and its LoadTour for the tour. Filled
// by invoice generation. The tab disables the tour window before the call; the generation window
// enables it again on every way of closing.
void setCreateInvoices(TourHook hook);
// "Manual Invoice": opens frmManualInvoices and its LoadTour for the tour. Filled by the manual
// invoice window, which enables the tour window again when it closes (the tab disables it first).
void setManualInvoice(TourHook hook);
// "Edit Invoice" and a double-click on an invoice: opens frmManualInvoices (grid set up) and its
// LoadInvoice for the invoice. Filled by the manual invoice window; the tour window stays enabled.
void setEditInvoice(RecordHook hook);
// A double-click on a payment: opens frmReceivePayment2 and its LoadPayment for the payment.
// Filled by the payment window.
void setOpenPayment(RecordHook hook);
// "Print Invoices": previews the invoice report of these invoices (one copy), in ID order.
// Filled by the reports.
void setPrintInvoices(InvoicesHook hook);

TourHook createInvoices();
TourHook manualInvoice();
RecordHook editInvoice();
RecordHook openPayment();
InvoicesHook printInvoices();

// For the windows above: rebuilds the open tour window's invoice and payment lists for the tour
// it shows now, then decides its pricing lock again. Does nothing while the tour window is
// closed. Invoice generation and the manual invoice window call it after every write, the
// payment window after its Save and Delete.
void RefreshTourWindow();

// Start-up: builds the tab into every tour window and fills the tour window's billing hooks
// (the lists' refresh and the pricing lock).
void ConnectTourWindow();

} // namespace Billing
