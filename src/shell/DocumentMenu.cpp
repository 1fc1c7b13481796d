/*
 * Ties the menu command "DocumentCategoryEntry" to a handler that loads the
 * frmDocumentCategoryEntry window through the MDI instance.
 */
#include "shell/DocumentMenu.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/frmDocumentCategoryEntry.h"

namespace DocumentAttachments {

void ConnectMenuCommands()
{
    MenuCommands::setTarget(QStringLiteral("DocumentCategoryEntry"),
                            [] { MDI::instance().load<frmDocumentCategoryEntry>(); });
}

} // namespace DocumentAttachments
