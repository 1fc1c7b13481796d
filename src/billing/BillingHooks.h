#pragma once
#include <QtGlobal>
#include <functional>

// The tour window's billing tab calls into billing's windows through these hooks, which billing
// fills at start-up.
namespace Billing {
using TourHook = std::function<void(qint64 tourId)>;
using RecordHook = std::function<void(qint64 id)>;

// Opens invoice generation for the tour.
void setCreateInvoices(TourHook);
// Opens frmManualInvoices LoadTour; the tab disables the tour window first, the window enables
// it again when it closes.
void setManualInvoice(TourHook);
// Opens frmManualInvoices LoadInvoice; the tour window stays enabled.
void setEditInvoice(RecordHook);
// Opens frmReceivePayment2 LoadPayment.
void setOpenPayment(RecordHook);

// Rebuilds the open tour window's invoice and payment lists and its pricing lock; call after
// every write.
void RefreshTourWindow();
} // namespace Billing
