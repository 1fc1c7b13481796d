#include "tours/TourContactsMenu.h"
#include "shell/MDI.h"
#include "shell/PopupMenus.h"
#include "tours/frmTourContacts.h"

namespace Tours {

frmTourContacts* ShowTourContacts(const QString& tourId, QWidget* owner, std::function<qint64()> customer)
{
    frmTourContacts* window = MDI::instance().load<frmTourContacts>();
    window->setCustomerSource(std::move(customer));
    window->LoadContacts(tourId);
    if (owner)
        window->setOwnerWindow(owner);
    return window;
}

void ConnectContactCommands()
{
    PopupMenus::setTarget(QStringLiteral("OpenTourContacts"), [](const QString& id) { ShowTourContacts(id); });
}

} // namespace Tours
