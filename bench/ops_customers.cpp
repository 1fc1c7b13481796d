/*
 * Registers one benchmark operation that loads the customer window through the MDI shell, then
 * closes it and carries out posted deletions, so none waits for the event loop.
 */
#include "Ops.h"
#include "customers/frmCustomerEntry2.h"
#include "shell/MDI.h"

#include <QCoreApplication>

namespace Bench {

void addCustomerOps(Harness& harness, Context&)
{
    harness.add({QStringLiteral("opening the customer window"), {},
                 [] { MDI::instance().load<frmCustomerEntry2>(); },
                 [] {
                     if (auto* w = MDI::instance().child<frmCustomerEntry2>())
                         w->close();
                     QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                 }});
}

} // namespace Bench
