/*
 * Fills the shared day tracker window with time entries and opens the entry window for a chosen
 * one. The constructor sets the run state's flag and openTracker before start(), and RefreshIfOpen
 * needs both to reach the window.
 */
#include "employees/frmEmployeeTimeTracker.h"
#include "employees/EmployeeTime.h"
#include "employees/EmployeeTimeRoster.h"
#include "employees/frmEmployeeTimeEntry.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"

#include <QHBoxLayout>
#include <QPointer>

namespace {

// The tracker that is open, for the time entry window's rebuilds.
QPointer<frmEmployeeTimeTracker> openTracker;

} // namespace

frmEmployeeTimeTracker::frmEmployeeTimeTracker(QWidget* parent)
    : DayTrackerWindow(QStringLiteral("frmEmployeeTimeTracker"), Caption, 480, parent)
{
    bar->addStretch(1);
    MainMod::run().EmployeeTimeTrackerOpen = true;
    openTracker = this;
    start();
}

frmEmployeeTimeTracker::~frmEmployeeTimeTracker()
{
    // openTracker needs no reset here: a QPointer turns null by itself once its window is
    // destroyed.
    MainMod::run().EmployeeTimeTrackerOpen = false;
}

QSize frmEmployeeTimeTracker::sizeHint() const
{
    return QSize(11895 / Twips, 6660 / Twips);
}

void frmEmployeeTimeTracker::RefreshIfOpen()
{
    if (MainMod::run().EmployeeTimeTrackerOpen && openTracker)
        openTracker->RefreshGrid();
}

QList<TrackerRows::Row> frmEmployeeTimeTracker::readRows(const CalendarSpan& span)
{
    // Asked silently, since a missing permission only narrows the rows to the user's own.
    const bool everyone = MainMod::permittedSilently(TimeRoster::TimeManager);
    return TrackerRows::readTime(MainMod::db(), span, everyone, MainMod::run().CurrentUserID);
}

void frmEmployeeTimeTracker::openEntry(const QString& entryId, const QString& employeeId, const QDate& day)
{
    if (!MainMod::permitted(TimeSave::EntryPermission))
        return;
    frmEmployeeTimeEntry* entry = MDI::instance().load<frmEmployeeTimeEntry>();
    // Without an ID the entry window starts a new entry for that day: 5 March 2024 goes over as
    // "03/05/2024".
    if (entryId.isEmpty())
        entry->NewTime(employeeId, day.toString(QStringLiteral("MM/dd/yyyy")));
    else
        entry->LoadTime(entryId);
    showInFront(entry);
}
