/*
 * Binds the menu target DocumentCategoryEntry to a handler that loads the category window when the
 * command runs.
 */
#include "attachments/DocumentMenu.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "attachments/frmDocumentCategoryEntry.h"

namespace DocumentAttachments {

void ConnectMenuCommands()
{
    MenuCommands::setTarget(QStringLiteral("DocumentCategoryEntry"),
                            [] { MDI::instance().load<frmDocumentCategoryEntry>(); });
}

} // namespace DocumentAttachments
