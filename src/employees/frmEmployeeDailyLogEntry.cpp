/*
 * Shows one daily note for editing and writes it back. LoadDailyLog fills the window from a stored
 * note and NewDailyLog prepares it for an employee and day; both clear it first, so nothing of the
 * previous note is carried over. Save gathers the controls into a record, hands it to DailyLogSave
 * and acts on the result. The ID held by the window links a load to the save that follows.
 */
#include "employees/frmEmployeeDailyLogEntry.h"
#include "employees/EmployeeDailyLog.h"
#include "employees/EmployeeTimeRoster.h"
#include "core/DateHelpers.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "widgets/Controls.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

frmEmployeeDailyLogEntry::frmEmployeeDailyLogEntry(QWidget* parent)
    : DayEntryWindow(QStringLiteral("frmEmployeeDailyLogEntry"), Caption, TimeRoster::DailyLogManager, parent)
{
    txtNotes = Controls::named(new NotesBox(EmployeeDailyLog::MaxNotesLength, this), "txtNotes");
    txtNotes->setTabChangesFocus(true);
    txtNotes->setLineWrapMode(QPlainTextEdit::NoWrap);   // both scroll bars
    txtNotes->setFixedSize(300, 300);

    form->addRow(QStringLiteral("Date"), dtDate);
    form->addRow(QStringLiteral("Employee"), cmbEmployee);
    form->addRow(QStringLiteral("Notes"), txtNotes);
    chainFocus({cmbEmployee, txtNotes}, {});
    connect(btnSave, &QPushButton::clicked, this, &frmEmployeeDailyLogEntry::Save);
    finish();
    ClearForm();
}

void frmEmployeeDailyLogEntry::ClearForm()
{
    clearDay();
    txtNotes->clear();
}

void frmEmployeeDailyLogEntry::LoadDailyLog(const QString& id)
{
    if (id.isEmpty())
        return;
    ClearForm();
    bool isNumber = false;
    // Text such as "12a" fails as a whole and is not read as 12.
    const qint64 key = id.trimmed().toLongLong(&isNumber);
    std::optional<EmployeeDailyLog> log;
    // The order matters: the read runs only for a number, and `log` is examined only after a read
    // that did not fail. An ID without a record leaves `log` empty.
    if (!isNumber || !MainMod::guarded([&] { log = EmployeeDailyLog::load(MainMod::db(), key); }) || !log)
        return;
    if (!mayOpenRowOf(log->EmployeeID))
        return;   // another employee's log: the window stays empty
    txtID->setText(QString::number(log->ID));
    dtDate->setDate(log->TranDate);
    chooseEmployee(log->EmployeeID, log->EmployeeName);
    txtNotes->setPlainText(log->Notes);
    showAudit(log->EnteredBy, log->EnteredDate, log->EditedBy, log->EditedDate);
}

void frmEmployeeDailyLogEntry::NewDailyLog(const QString& employeeId, const QString& date)
{
    ClearForm();
    const QDate day = DateHelpers::TextToDate(date);
    // A date that cannot be read leaves the day as ClearForm set it.
    if (day.isValid())
        dtDate->setDate(day);
    chooseEmployee(employeeId.toLongLong());
    txtNotes->setFocus();
}

void frmEmployeeDailyLogEntry::Save()
{
    if (!MainMod::permitted(DailyLogSave::EntryPermission, QStringLiteral("You do not have permission to save this record.")))
        return;
    Ui& ui = MainMod::ui();
    // Only a truly empty note is refused here; one made of spaces passes this test.
    if (!cmbEmployee->hasChoice() || txtNotes->toPlainText().isEmpty()) {
        const auto refusal = DailyLogSave::requiredRefusal();
        ui.message(refusal.title, refusal.text);
        return;
    }
    EmployeeDailyLog log;
    // The ID tells the save which note is on screen, so a changed day or employee moves that note.
    log.ID = loadedId();
    log.EmployeeID = cmbEmployee->currentId();
    log.TranDate = dtDate->date();
    log.Notes = txtNotes->toPlainText();
    DailyLogSave::Written written = DailyLogSave::Written::Added;
    qint64 existing = 0;
    if (!MainMod::guarded([&] {
            written = DailyLogSave::save(MainMod::db(), log, MainMod::run().CurrentUserName, MainMod::clock().now(),
                                         &existing);
        }))
        return;
    switch (written) {
    case DailyLogSave::Written::Exists:
        if (ui.message(EmployeeDay::existsTitle(), DailyLogSave::existsText(), Ui::Icon::None, Ui::Buttons::YesNo)
            == Ui::Answer::Yes)
            LoadDailyLog(QString::number(existing));
        return;
    case DailyLogSave::Written::Gone: {
        const auto refusal = DailyLogSave::goneRefusal();
        ui.message(refusal.title, refusal.text, Ui::Icon::Warning);
        return;
    }
    default:
        ClearForm();
        dtDate->setFocus();
    }
}
