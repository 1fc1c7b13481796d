#include "tours/TourContactsMenu.h"
#include "shell/MDI.h"
#include "shell/PopupMenus.h"
#include "tours/ToursMenu.h"
#include "tours/frmRentalEntry.h"
#include "tours/frmTourContacts.h"
#include "widgets/PickList.h"

namespace Tours {

frmTourContacts* ShowTourContacts(const QString& tourId, QWidget* owner, std::function<qint64()> customer)
{
    frmTourContacts* window = MDI::instance().loadInFront<frmTourContacts>();
    window->setCustomerSource(std::move(customer));
    window->LoadContacts(tourId);
    if (owner)
        window->setOwnerWindow(owner);
    return window;
}

void ConnectContactCommands()
{
    // The tour window's "Tour Contacts": the window's tour and the customer chosen in it.
    setTourCommand(QStringLiteral("TourContacts"), [](qint64 tourId) {
        frmRentalEntry* tour = OpenTourWindow();
        // The customer chosen in the tour window while it shows this tour; once it shows another
        // one, the customer stored with the tour.
        frmTourContacts* contacts = ShowTourContacts(tourId > 0 ? QString::number(tourId) : QString(), tour,
                                                     [tour, tourId]() -> qint64 {
                                                         return tour->tourId() == tourId ? tour->cmbCustomer->currentId()
                                                                                         : frmTourContacts::StoredCustomer;
                                                     });
        // The tour window can be closed while its contacts stay open: from then on Auto Populate
        // takes the customer stored with the tour, never the closed window's.
        QObject::connect(tour, &QObject::destroyed, contacts, [contacts] { contacts->setCustomerSource({}); });
    });
    // Over the search navigator: the tour into the tour window, then its contacts.
    PopupMenus::setTarget(QStringLiteral("OpenTourContacts"), [](const QString& id) {
        frmRentalEntry* tour = OpenTourWindow();
        MDI::bringForward(tour);
        tour->FillForm(id.trimmed().toLongLong());
        tour->LoadContacts();
    });
}

} // namespace Tours
