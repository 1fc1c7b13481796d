#include "customers/CustomerMenu.h"
#include "fleet/FleetMenu.h"
#include "tours/ToursMenu.h"
#include "attachments/DocumentMenu.h"
#include "shell/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory"));
    QApplication::setOrganizationName(QStringLiteral("Quillory"));
    // Each subsystem connects the menu items and pop-up items that open its windows.
    DocumentAttachments::ConnectMenuCommands();
    Customers::ConnectMenuCommands();
    Fleet::ConnectMenuCommands();
    Tours::ConnectMenuCommands();
    return MainMod::Main(app);
}
