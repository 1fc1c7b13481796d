/*
 * Registers two benchmark operations on the unit window, both for the unit named in the context:
 * loading it, after which the window is closed, and saving one changed maintenance note, which
 * leaves the window open.
 */
#include "Ops.h"
#include "fleet/BusWrenchbayTab.h"
#include "fleet/frmBusEntry.h"
#include "shell/MDI.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"

#include <QCoreApplication>
#include <QPushButton>

namespace Bench {

namespace {

void closeUnitWindow()
{
    if (auto* w = MDI::instance().child<frmBusEntry>())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

void addFleetOps(Harness& harness, Context& context)
{
    harness.add({QStringLiteral("opening the unit window, loading a unit"), {},
                 [&context] { MDI::instance().load<frmBusEntry>()->cmbBus->selectById(context.unitId); },
                 closeUnitWindow});

    // One changed value in the maintenance grid, saved.
    auto turn = std::make_shared<int>(0);
    // The counter is shared with the lambda and so outlives this method. Each run writes a new
    // text, "checked 1", then "checked 2", which leaves a real change to save.
    harness.add({QStringLiteral("saving the maintenance grid (one change)"),
                 [&context, turn] {
                     frmBusEntry* w = MDI::instance().load<frmBusEntry>();
                     if (w->cmbBus->currentId() != context.unitId)
                         w->cmbBus->selectById(context.unitId);
                     FlexGrid* g = w->wrenchbay->vsfgWrenchbay;
                     g->setTextMatrix(1, BusWrenchbayTab::ColNotes, QStringLiteral("checked %1").arg(++*turn));
                 },
                 [] {
                     // Needs the window that the step before loaded.
                     MDI::instance().child<frmBusEntry>()->wrenchbay->btnSaveWrenchbay->click();
                     failOnMessage();
                 },
                 {}});
}

} // namespace Bench
