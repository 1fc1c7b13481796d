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

// Connects the pop-up item "Open Tour Contacts" of the search navigator.
void ConnectContactCommands();

} // namespace Tours
