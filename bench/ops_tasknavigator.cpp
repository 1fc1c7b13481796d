/*
 * Gives the harness two operations on the task list, opening it and rebuilding it over a longer
 * span. Each loads its own window and ends with closeTaskList, so neither starts with the other's
 * window.
 */
#include "Ops.h"
#include "employees/frmTaskNavigator.h"
#include "shell/MDI.h"

#include <QCoreApplication>
#include <QDateEdit>

namespace Bench {

namespace {

void closeTaskList()
{
    if (auto* w = MDI::instance().child<frmTaskNavigator>())
        w->close();
    // Deferred deletions otherwise wait for the event loop; sending them here destroys the windows
    // due for deletion now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

void addTaskListOps(Harness& harness, Context&)
{
    // Opening builds the list from today to four weeks ahead; a rebuild over 30 days follows.
    harness.add({QStringLiteral("opening the task list (28 days)"), {},
                 [] {
                     MDI::instance().load<frmTaskNavigator>();
                     failOnMessage();
                 },
                 closeTaskList});
    harness.add({QStringLiteral("rebuilding the task list over 30 days"),
                 [] {
                     frmTaskNavigator* w = MDI::instance().load<frmTaskNavigator>();
                     // Set ahead of the measured step, which then holds just the reload.
                     w->dtEnd->setDate(w->dtStart->date().addDays(30));
                 },
                 [] {
                     MDI::instance().child<frmTaskNavigator>()->ReloadGrid();
                     failOnMessage();
                 },
                 closeTaskList});
}

} // namespace Bench
