#pragma once
#include <QString>
#include <functional>

class frmRentalEntry;

// What the tours subsystem offers the rest of the program at start-up.
namespace Tours {

// Connects the menu command "Tour Entry/Edit" to the tour window.
void ConnectMenuCommands();

// Opens the tour window (or finds it open).
frmRentalEntry* OpenTourWindow();

// The paperwork commands of the tour window, filled at start-up by the subsystems that build them:
// "DriverContactReport", "InvestorReport", "TourContacts", "QuoteSheet", "LeaseAgreement",
// "OnboardLeaseAgreement", "DriverPickupSheet". Each gets the loaded tour's ID (0 for "TourContacts"
// with no tour loaded). "TourContacts" and "LeaseAgreement" open a window that enables the tour
// window again when it closes.
using TourCommand = std::function<void(qint64 tourId)>;
void setTourCommand(const QString& name, TourCommand command);
TourCommand tourCommand(const QString& name);

// The schedule board fills this at start-up; saving a tour calls it to rebuild the board.
void setScheduleReload(std::function<void()> reload);
void ReloadSchedule();
// The task list fills this at start-up; saving a tour calls it to refresh the list.
void setTaskListReload(std::function<void()> reload);
void ReloadTaskList();

// The billing subsystem fills these at start-up. The refresh rebuilds the "Contract Payment
// Schedule" tab (its invoice and payment lists) for the tour standing in txtID; the pricing lock
// then enables or locks the item editor from those lists. Loading a tour runs both, New runs the
// lock, so that a new tour is never locked by the invoices of the tour shown before. Until billing
// fills them they do nothing.
using WindowHook = std::function<void(frmRentalEntry& window)>;
void setBillingRefresh(WindowHook hook);
void setPricingLock(WindowHook hook);
void RefreshBilling(frmRentalEntry& window);
void ApplyPricingLock(frmRentalEntry& window);

} // namespace Tours
