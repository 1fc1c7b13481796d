/*
 * Supplies the daily-log side of the tracker window: a search box, a box for the note under the
 * pointer, and the overrides that read rows and open entries. readRows passes the search text and
 * the user's reach to TrackerRows. Hovering reads the note from the grid's note layer, not from
 * the database. A chosen cell leads to the entry window, with the stored note or a new one.
 */
#include "employees/frmEmployeeDailyLogTracker.h"
#include "employees/EmployeeDailyLog.h"
#include "employees/EmployeeTimeRoster.h"
#include "employees/frmEmployeeDailyLogEntry.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "widgets/CalendarGrid.h"
#include "widgets/Controls.h"
#include "widgets/TextBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

frmEmployeeDailyLogTracker::frmEmployeeDailyLogTracker(QWidget* parent)
    : DayTrackerWindow(QStringLiteral("frmEmployeeDailyLogTracker"), Caption, 350, parent)
{
    txtSearch = Controls::textBox("txtSearch", TextBox::NoLimit, this);
    txtSearch->setFixedWidth(2415 / Twips);
    txtNotes = Controls::named(new QPlainTextEdit(this), "txtNotes");
    txtNotes->setReadOnly(true);
    txtNotes->setFixedSize(6735 / Twips, 1455 / Twips);

    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Search"), this));
    bar->addWidget(txtSearch);
    bar->addStretch(1);
    auto* log = new QHBoxLayout;
    auto* lblLog = new QLabel(QStringLiteral("Log"), this);
    lblLog->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    log->addWidget(lblLog);
    log->addWidget(txtNotes);
    log->addStretch(1);
    layout->insertLayout(1, log);

    connect(vsfgSched, &CalendarGrid::cellHovered, this, [this](int row, int col) {
        // Leaving the grid keeps the last note in the box.
        if (row < 0 && col < 0 && !vsfgSched->underMouse())
            return;
        HoverCell(row, col);
    });
    // This comes after the controls are made, since readRows uses txtSearch. In the base
    // constructor a virtual call would not yet reach this class's overrides.
    start();
}

QSize frmEmployeeDailyLogTracker::sizeHint() const
{
    return QSize(15645 / Twips, 8685 / Twips);
}

void frmEmployeeDailyLogTracker::HoverCell(int row, int col)
{
    // A cell that is not a day, such as -1 and -1, empties the box.
    txtNotes->setPlainText(vsfgSched->isDayCell(row, col) ? vsfgSched->layerText(LayerNote, row, col) : QString());
}

QList<TrackerRows::Row> frmEmployeeDailyLogTracker::readRows(const CalendarSpan& span)
{
    // The permission is asked at each read, without a message; lacking it narrows the rows to the
    // current user.
    const bool everyone = MainMod::permittedSilently(TimeRoster::DailyLogManager);
    return TrackerRows::readDailyLog(MainMod::db(), span, txtSearch->text(), everyone, MainMod::run().CurrentUserID);
}

void frmEmployeeDailyLogTracker::openEntry(const QString& entryId, const QString& employeeId, const QDate& day)
{
    if (!MainMod::permitted(DailyLogSave::EntryPermission))
        return;
    frmEmployeeDailyLogEntry* entry = MDI::instance().load<frmEmployeeDailyLogEntry>();
    // The ID is also empty on a day whose note does not match the search. A new entry then opens,
    // and saving it leads to the question about the existing note.
    if (entryId.isEmpty())
        entry->NewDailyLog(employeeId, day.toString(QStringLiteral("MM/dd/yyyy")));
    else
        entry->LoadDailyLog(entryId);
    showInFront(entry);
}
