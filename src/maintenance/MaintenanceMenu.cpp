#include "maintenance/MaintenanceMenu.h"
#include "maintenance/frmWrenchbayCategoryEntry.h"
#include "maintenance/frmWrenchbayFieldEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"

namespace Maintenance {

void ConnectMenuCommands()
{
    MenuCommands::setTarget(QStringLiteral("ExpenseCategoryEntry"), [] { MDI::instance().load<frmWrenchbayCategoryEntry>(); });
    MenuCommands::setTarget(QStringLiteral("WrenchbayFieldEntry"), [] { MDI::instance().load<frmWrenchbayFieldEntry>(); });
}

} // namespace Maintenance
