/*
 * Edits employee time, either one stored entry or a new one over a range of days. LoadTime shows a
 * stored entry and hides the last day; NewTime prepares a fresh one for an employee and day. Save
 * checks the controls, passes one template entry with the first and last day to TimeSave, and acts
 * on how the run ended. The two date boxes are read in both modes, so they must agree whenever the
 * second is hidden. Saving and deleting also refresh the tracker.
 */
#include "employees/frmEmployeeTimeEntry.h"
#include "employees/EmployeeTime.h"
#include "employees/EmployeeTimeRoster.h"
#include "employees/frmEmployeeTimeTracker.h"
#include "core/DateHelpers.h"
#include "core/Numbers.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "widgets/Controls.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"
#include "widgets/TypeAhead.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Shared by Save and Delete, which ask for the same permission.
const QString SaveRefusal = QStringLiteral("You do not have permission to save this record.");

} // namespace

frmEmployeeTimeEntry::frmEmployeeTimeEntry(QWidget* parent)
    : DayEntryWindow(QStringLiteral("frmEmployeeTimeEntry"), Caption, TimeRoster::TimeManager, parent)
{
    lblTo = Controls::named(new QLabel(QStringLiteral("to"), this), "lblTo");
    dtEnd = Controls::datePicker("dtEnd", this);
    dtEnd->setFixedWidth(110);
    cmbType = Controls::pickList("cmbType", this);
    cmbType->addEntries(EmployeeTime::tranTypes());
    txtHours = Controls::textBox("txtHours", 20, this);
    txtHours->setFixedWidth(70);
    txtNotes = Controls::named(new NotesBox(EmployeeTime::MaxNotesLength, this), "txtNotes");
    txtNotes->setTabChangesFocus(true);
    txtNotes->setFixedHeight(80);
    btnDelete = Controls::button("btnDelete", QStringLiteral("Delete"), this);
    TypeAhead::EnableTypeAhead(cmbEmployee);
    // The type list is filled above, before type-ahead is switched on for it.
    TypeAhead::EnableTypeAhead(cmbType);

    auto* dates = new QHBoxLayout;
    dates->addWidget(dtDate);
    dates->addWidget(lblTo);
    dates->addWidget(dtEnd);
    dates->addStretch(1);
    form->addRow(QStringLiteral("Date"), dates);
    form->addRow(QStringLiteral("Employee"), cmbEmployee);
    form->addRow(QStringLiteral("Type"), cmbType);
    form->addRow(QStringLiteral("Hours"), txtHours);
    form->addRow(QStringLiteral("Notes"), txtNotes);
    buttons->addWidget(btnDelete);
    chainFocus({dtEnd, cmbEmployee, cmbType, txtHours, txtNotes}, {btnDelete});

    // The last day follows the first; in single-day mode it stays equal to it.
    connect(dtDate, &QDateEdit::dateChanged, dtEnd, &QDateEdit::setDate);
    connect(btnSave, &QPushButton::clicked, this, &frmEmployeeTimeEntry::Save);
    connect(btnDelete, &QPushButton::clicked, this, &frmEmployeeTimeEntry::Delete);
    finish();
    // ClearForm touches the controls made above, so it can run only once they exist.
    ClearForm();
}

// This changes what is shown, not what is saved: Save reads dtEnd even while it is hidden.
void frmEmployeeTimeEntry::setRangeMode(bool on)
{
    m_rangeMode = on;
    lblTo->setVisible(on);
    dtEnd->setVisible(on);
}

void frmEmployeeTimeEntry::ClearForm()
{
    clearDay();
    // The link from dtDate is not enough here. Setting a date box to the date it already has sends
    // no signal, so after a range from the 3rd to the 5th with dtDate staying on the 3rd, dtEnd
    // would remain on the 5th.
    dtEnd->setDate(dtDate->date());
    cmbType->selectNone();
    txtHours->clear();
    txtNotes->clear();
}

void frmEmployeeTimeEntry::LoadTime(const QString& id)
{
    if (id.isEmpty())
        return;
    ClearForm();
    bool isNumber = false;
    const qint64 key = id.trimmed().toLongLong(&isNumber);
    std::optional<EmployeeTime> time;
    // An ID that is not a number, a failed read and a missing record all end with the window
    // cleared.
    if (!isNumber || !MainMod::guarded([&] { time = EmployeeTime::load(MainMod::db(), key); }) || !time)
        return;
    if (!mayOpenRowOf(time->EmployeeID))
        return;   // another employee's time: the window stays empty
    txtID->setText(QString::number(time->ID));
    dtDate->setDate(time->TranDate);
    // Set directly for the same reason as in ClearForm: no signal comes when dtDate already shows
    // this day.
    dtEnd->setDate(time->TranDate);
    chooseEmployee(time->EmployeeID, time->EmployeeName);
    cmbType->selectStored(time->TranType);
    txtHours->setText(Numbers::write(time->Hours));
    txtNotes->setPlainText(time->Notes);
    showAudit(time->EnteredBy, time->EnteredDate, time->EditedBy, time->EditedDate);
    // A stored entry covers one day, so the last day is hidden. This waits until the entry is
    // shown; a load that ends early leaves the mode alone.
    setRangeMode(false);
}

void frmEmployeeTimeEntry::NewTime(const QString& employeeId, const QString& date)
{
    ClearForm();
    const QDate day = DateHelpers::TextToDate(date);
    // A date that cannot be read leaves both boxes on the day ClearForm gave them.
    if (day.isValid()) {
        dtDate->setDate(day);
        dtEnd->setDate(day);
    }
    chooseEmployee(employeeId.toLongLong());
    cmbType->setFocus();
}

void frmEmployeeTimeEntry::Save()
{
    if (!MainMod::permitted(TimeSave::EntryPermission, SaveRefusal))
        return;
    Ui& ui = MainMod::ui();
    if (!cmbEmployee->hasChoice() || !cmbType->hasChoice()) {
        const auto refusal = TimeSave::requiredRefusal();
        ui.message(refusal.title, refusal.text);
        return;
    }
    // An empty box is no hours; anything else must be a number.
    double hours = 0;
    // Spaces alone count as empty and give 0 hours. Text that readStrict does not accept stops the
    // save before anything is written.
    if (!txtHours->text().trimmed().isEmpty()) {
        const auto read = Numbers::readStrict(txtHours->text());
        if (!read) {
            ui.message(QStringLiteral("Invalid Entry"), Numbers::unstorableText(QStringLiteral("Hours")));
            txtHours->setFocus();
            return;
        }
        hours = *read;
    }
    // One entry serves as the pattern for the whole range. Its day is not set here; the first and
    // last day go to saveRange separately.
    EmployeeTime entry;
    entry.ID = loadedId();
    entry.EmployeeID = cmbEmployee->currentId();
    entry.TranType = cmbType->currentName();
    entry.Hours = hours;
    entry.Notes = txtNotes->toPlainText();

    TimeSave::Questions questions;
    // The question is asked from within saveRange, while the save is under way. The lambda holds
    // `ui` by reference, so `questions` must not outlive this call.
    questions.continueWhenUsed = [&ui](const QString& type) {
        return ui.message(TimeSave::daysUsedTitle(), TimeSave::daysUsedText(type), Ui::Icon::None, Ui::Buttons::YesNo)
               == Ui::Answer::Yes;
    };
    questions.afterDay = [this] { refreshTracker(); };
    TimeSave::Outcome outcome;
    const QDate first = dtDate->date();
    const QDate last = dtEnd->date();
    // `outcome` has meaning only when the guard gives true; after a failure the window keeps its
    // contents.
    if (!MainMod::guarded([&] {
            outcome = TimeSave::saveRange(MainMod::db(), entry, first, last, MainMod::run().CurrentUserName,
                                          MainMod::clock().now(), questions);
        }))
        return;
    switch (outcome.end) {
    case TimeSave::End::Done:
        ClearForm();
        // Brings the last day back after a loaded entry had hidden it, ready for the next range.
        setRangeMode(true);
        dtDate->setFocus();
        break;
    case TimeSave::End::Exists:
        if (ui.message(EmployeeDay::existsTitle(), TimeSave::existsText(), Ui::Icon::None, Ui::Buttons::YesNo)
            == Ui::Answer::Yes)
            LoadTime(QString::number(outcome.existingId));
        break;
    case TimeSave::End::Gone: {
        const auto refusal = TimeSave::goneRefusal();
        ui.message(refusal.title, refusal.text, Ui::Icon::Warning);
        break;
    }
    }
}

void frmEmployeeTimeEntry::Delete()
{
    if (!MainMod::permitted(TimeSave::EntryPermission, SaveRefusal))
        return;
    if (MainMod::ui().message(TimeSave::deleteTitle(), TimeSave::deleteText(), Ui::Icon::None, Ui::Buttons::YesNo)
        != Ui::Answer::Yes)
        return;
    // The ID is taken before ClearForm empties the window, and the lambda keeps its own copy.
    const qint64 id = loadedId();
    if (!MainMod::guarded([id] { TimeSave::remove(MainMod::db(), id); }))
        return;
    // Reached only after the removal succeeded, so a failed one leaves the entry on screen and the
    // tracker as it was.
    ClearForm();
    refreshTracker();
}

void frmEmployeeTimeEntry::refreshTracker()
{
    frmEmployeeTimeTracker::RefreshIfOpen();
}
