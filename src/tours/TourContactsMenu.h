#pragma once
#include <QString>
#include <functional>

class QWidget;
class frmTourContacts;

namespace Tours {

// Loads the contacts window (an open one stays open with its contents) and gives it the tour.
// The owner, when given, is disabled while the window is open; customer tells Auto Populate the
// customer chosen in the owner (else the customer stored with the tour).
frmTourContacts* ShowTourContacts(const QString& tourId, QWidget* owner = nullptr,
                                  std::function<qint64()> customer = {});

// Connects the tour window's "Tour Contacts" and the search navigator's pop-up item
// "Open Tour Contacts" (which loads the tour into the tour window first).
void ConnectContactCommands();

} // namespace Tours
