// The employee window's own rows: work notes and commission rates (on "Payroll Info") and tasks.
#include "employees/EmployeeCommission.h"
#include "employees/EmployeeTask.h"
#include "employees/EmployeeWorkNote.h"
#include "employees/frmUserEntry.h"
#include "core/Numbers.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "widgets/Controls.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Controls;

namespace {

// The delete buttons' permission tests are given this text too, so one wording serves saving and
// deleting alike.
const QString SaveRefusal = QStringLiteral("You do not have permission to save this record.");
// Only how the grids show a date: the cells hold ISO text, and the row handlers parse that text
// back, not this form.
const QString DateFormat = QStringLiteral("mm/dd/yyyy");
// The code below addresses columns by number: 0 is the hidden ID, 1 the date, 2 the hidden type, 3
// the note. A column put in between shifts what is hidden, coloured and copied into the form.
const QStringList NoteHeaders{QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Note")};
// Columns 0 (ID) and 6 (response) are hidden; they are there so that a chosen row can fill the
// form without another query.
const QStringList TaskHeaders{QStringLiteral("ID"),     QStringLiteral("Date"), QStringLiteral("Due"),
                              QStringLiteral("Priority"), QStringLiteral("Status"), QStringLiteral("Task"),
                              QStringLiteral("Repsonse")};
// SaveCommission reads columns 0, 1, 2 and 5 by number, so the order here, in the rows appended by
// FillCommissionGrid and in that method must stay the same.
const QStringList CommissionHeaders{QStringLiteral("ID"),      QStringLiteral("Type"),   QStringLiteral("Rate"),
                                    QStringLiteral("Entered"), QStringLiteral("Edited"), QStringLiteral("RateTypeID")};

// 5 March 2024 becomes "2024-03-05"; a date that is not set becomes an empty cell, which reads
// back as an invalid date. The row handlers depend on this round trip.
QString isoDate(const QDate& d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// Tab moves on to the next field instead of being typed into the text, so the form can be filled
// from the keyboard.
QPlainTextEdit* textArea(const char* name, QWidget* parent)
{
    auto* box = named(new QPlainTextEdit(parent), name);
    box->setTabChangesFocus(true);
    return box;
}

// A box the user never sees, used to store the ID of the row loaded in a form. Empty means that no
// stored row is loaded.
QLineEdit* hiddenBox(const char* name, QWidget* parent)
{
    auto* box = named(new QLineEdit(parent), name);
    box->hide();
    return box;
}

void requiredFields(const QString& text)
{
    MainMod::ui().message(QStringLiteral("Required Fields"), text);
}

} // namespace

// Builds the note form above its grid. The fields must stay direct children of the tab, since
// SaveWorkNote passes the parent widget of txtWorkNote as the form being saved.
QWidget* frmUserEntry::buildNotesTab()
{
    auto* tab = new QWidget(this);
    dtWorkNoteDate = datePicker("dtWorkNoteDate", tab);
    cmbWorkNoteType = pickList("cmbWorkNoteType", tab);
    txtWorkNote = textArea("txtWorkNote", tab);
    txtWorkNote->setFixedHeight(60);
    txtWorkNoteID = hiddenBox("txtWorkNoteID", tab);
    btnSaveWorkNote = button("btnSaveWorkNote", QStringLiteral("Save"), tab);
    btnDeleteWorkNote = button("btnDeleteWorkNote", QStringLiteral("Delete"), tab);
    vsfgWorkNote = grid("vsfgWorkNote", tab);
    connect(btnSaveWorkNote, &QPushButton::clicked, this, &frmUserEntry::SaveWorkNote);
    connect(btnDeleteWorkNote, &QPushButton::clicked, this, &frmUserEntry::DeleteWorkNote);
    // Choosing a row loads it into the form; the column does not matter and is dropped.
    connect(vsfgWorkNote, &FlexGrid::rowColChanged, this, [this](int row, int) { onWorkNoteRow(row); });

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Date"), tab), 0, 0);
    fields->addWidget(dtWorkNoteDate, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Type"), tab), 0, 2);
    fields->addWidget(cmbWorkNoteType, 0, 3);
    fields->addWidget(btnSaveWorkNote, 0, 5);
    fields->addWidget(btnDeleteWorkNote, 1, 5, Qt::AlignTop);
    fields->addWidget(new QLabel(QStringLiteral("Note"), tab), 1, 0, Qt::AlignTop);
    fields->addWidget(txtWorkNote, 1, 1, 1, 4);
    // Column 4 holds no widget of its own but is the last one the note box spans, so spare width
    // goes to the note while the buttons keep theirs.
    fields->setColumnStretch(4, 1);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(fields);
    layout->addWidget(vsfgWorkNote, 1);
    return tab;
}

// Commission rates have no form: they are typed straight into the grid, and one button saves all
// its rows together.
QWidget* frmUserEntry::buildCommissionTab()
{
    auto* tab = new QWidget(this);
    vsfgCommission = grid("vsfgCommission", tab);
    btnSaveCommissoin = button("btnSaveCommissoin", QStringLiteral("Save"), tab);
    connect(btnSaveCommissoin, &QPushButton::clicked, this, &frmUserEntry::SaveCommission);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(vsfgCommission, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSaveCommissoin);
    layout->addLayout(buttons);
    return tab;
}

// Same pattern as the notes tab, with the form above the grid and txtTask a direct child of the
// tab, because SaveTask passes its parent widget on.
QWidget* frmUserEntry::buildTasksTab()
{
    auto* tab = named(new QWidget(this), "tasksTab");
    dtTaskDueDate = datePicker("dtTaskDueDate", tab);
    cmbTaskPriority = pickList("cmbTaskPriority", tab);
    cmbTaskStatus = pickList("cmbTaskStatus", tab);
    txtTask = textArea("txtTask", tab);
    txtTaskResponse = textArea("txtTaskResponse", tab);
    // Responses are only shown here: onTaskRow fills the box, and SaveTask does not read it.
    txtTaskResponse->setReadOnly(true);
    txtTaskResponse->setEnabled(false);
    for (QPlainTextEdit* box : {txtTask, txtTaskResponse})
        box->setFixedHeight(66);
    txtTaskID = hiddenBox("txtTaskID", tab);
    btnSaveTask = button("btnSaveTask", QStringLiteral("Save"), tab);
    btnDeleteTask = button("btnDeleteTask", QStringLiteral("Delete"), tab);
    vsfgTask = grid("vsfgTask", tab);
    connect(btnSaveTask, &QPushButton::clicked, this, &frmUserEntry::SaveTask);
    connect(btnDeleteTask, &QPushButton::clicked, this, &frmUserEntry::DeleteTask);
    connect(vsfgTask, &FlexGrid::rowColChanged, this, [this](int row, int) { onTaskRow(row); });

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Due"), tab), 0, 0);
    fields->addWidget(dtTaskDueDate, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Priority"), tab), 0, 2);
    fields->addWidget(cmbTaskPriority, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("Status"), tab), 0, 4);
    fields->addWidget(cmbTaskStatus, 0, 5);
    fields->addWidget(new QLabel(QStringLiteral("Task"), tab), 1, 0, Qt::AlignTop);
    fields->addWidget(txtTask, 1, 1, 1, 6);
    fields->addWidget(new QLabel(QStringLiteral("Notes"), tab), 2, 0, Qt::AlignTop);
    fields->addWidget(txtTaskResponse, 2, 1, 1, 6);
    fields->setColumnStretch(6, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSaveTask);
    buttons->addWidget(btnDeleteTask);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(vsfgTask, 1);
    return tab;
}

// Every save and delete in this file passes through here. Notes and commission rates pass true and
// need both permissions; tasks pass false and need only the first. The payroll permission is not
// asked for once the first is refused.
bool frmUserEntry::mayChangeRows(bool payroll) const
{
    return MainMod::permitted(QStringLiteral("Employee Entry/Edit"), SaveRefusal)
           && (!payroll || MainMod::permitted(QStringLiteral("Employee Payroll Info"), SaveRefusal));
}

// Work notes.

void frmUserEntry::FillWorkNoteGrid()
{
    // The three lists grow together, one entry per note, so index i is the same note in each.
    QList<QStringList> rows;
    QList<QVariant> keys;
    QList<quint32> colors;
    // With no employee chosen the ID is 0 and nothing is queried; the grid is then filled with its
    // headers alone.
    if (const qint64 id = chosenId()) {
        for (const EmployeeWorkNote& n : EmployeeWorkNote::list(MainMod::db(), id)) {
            rows.append({QString::number(n.ID), isoDate(n.NoteDate), n.NoteType, n.Note});
            keys.append(n.ID);
            colors.append(EmployeeWorkNote::color(n.NoteType));
        }
    }
    // The fill must come first: the colours below address rows that exist only after it.
    vsfgWorkNote->fill(NoteHeaders, rows, keys);
    // Grid row 0 is the header, so note i sits in row i + 1: the first note's colour goes to row
    // 1, columns 0 to 3. A colour of 0 stands for none and leaves the row as it is.
    for (int i = 0; i < colors.size(); ++i)
        if (colors.at(i) != 0)
            vsfgWorkNote->setCellBackColor(i + 1, 0, i + 1, 3, colors.at(i));
    for (int c = 0; c < 3; ++c)
        vsfgWorkNote->setColAlignment(c, Qt::AlignCenter);
    vsfgWorkNote->setColAlignment(3, Qt::AlignLeft | Qt::AlignVCenter);
    vsfgWorkNote->setColFormat(1, DateFormat);
    vsfgWorkNote->setColHidden(0, true);
    vsfgWorkNote->setColHidden(2, true);
    vsfgWorkNote->autoSize(1);
}

// Empties the grid as well as the form, so a caller that wants the notes to stay visible must call
// FillWorkNoteGrid afterwards.
void frmUserEntry::ClearWorkNote()
{
    dtWorkNoteDate->setDate(MainMod::clock().today());
    cmbWorkNoteType->selectNone();
    txtWorkNote->clear();
    // Without this, the next save would carry the ID of the note that was loaded before.
    txtWorkNoteID->clear();
    vsfgWorkNote->fill(NoteHeaders, {});
    vsfgWorkNote->setColHidden(0, true);
    vsfgWorkNote->setColHidden(2, true);
}

// Copies the chosen row into the form, hidden ID included, which ties the next save or delete to
// that note.
void frmUserEntry::onWorkNoteRow(int row)
{
    // Row 0 is the header and rows() counts it: with three notes rows() is 4 and rows 1 to 3 are
    // accepted. An emptied grid has no row that passes, so the form is left alone.
    if (row < 1 || row >= vsfgWorkNote->rows())
        return;
    txtWorkNoteID->setText(vsfgWorkNote->textMatrix(row, 0));
    dtWorkNoteDate->setDate(QDate::fromString(vsfgWorkNote->textMatrix(row, 1), Qt::ISODate));
    // A stored type that the pick list lacks leaves the list without a choice, and SaveWorkNote
    // then asks for one before it writes.
    if (!cmbWorkNoteType->selectText(vsfgWorkNote->textMatrix(row, 2)))
        cmbWorkNoteType->selectNone();
    txtWorkNote->setPlainText(vsfgWorkNote->textMatrix(row, 3));
}

// Checks the fields, then the permissions, then writes. Each early return leaves the form
// untouched, so nothing typed is lost.
void frmUserEntry::SaveWorkNote()
{
    if (chosenId() == 0 || !cmbWorkNoteType->hasChoice() || txtWorkNote->toPlainText().isEmpty()) {
        requiredFields(QStringLiteral("You must select an employee, Note Type, and enter a note before saving."));
        return;
    }
    if (!mayChangeRows(true))
        return;
    EmployeeWorkNote n;
    // An empty ID box converts to 0, the ID of a note not loaded from the grid.
    n.ID = txtWorkNoteID->text().toLongLong();
    n.EmployeeID = chosenId();
    n.NoteDate = dtWorkNoteDate->date();
    n.NoteType = cmbWorkNoteType->currentName();
    n.Note = txtWorkNote->toPlainText();
    // The save inside the guard replaces this value. Starting from Gone means that success is
    // reported only when a save has really returned it.
    Records::SaveResult saved = Records::SaveResult::Gone;
    // A save whose answer was lost and that is found stored is finished as any save is. The
    // note's own tab holds its form: the tasks and the employee are saved on their own meanwhile.
    if (!MainMod::guardedSave(txtWorkNote->parentWidget(), QString(), QString(),
                              [&] { saved = n.save(MainMod::db(), MainMod::run().CurrentUserName, MainMod::clock().now()); },
                              [this](qint64) { workNoteSaved(); }))
        return;   // the fields keep what was typed
    if (saved == Records::SaveResult::Gone) {
        const Records::Refusal gone = Records::goneRefusal(QStringLiteral("work note"));
        MainMod::ui().message(gone.title, gone.text, Ui::Icon::Warning);
        return;   // the fields keep what was typed
    }
    workNoteSaved();
}

// The common end of a save, run either directly or by the guard's callback. The form is cleared
// before the reload, so if the reload fails the saved note's ID is no longer in the form.
void frmUserEntry::workNoteSaved()
{
    ClearWorkNote();
    MainMod::guarded([this] { FillWorkNoteGrid(); });
}

// With no note loaded there is nothing to remove, so no permission is asked and the button just
// clears the form. When the removal fails, the form and its ID stay for another try.
void frmUserEntry::DeleteWorkNote()
{
    if (!txtWorkNoteID->text().isEmpty()) {
        if (!mayChangeRows(true))
            return;
        if (!MainMod::guarded([this] { EmployeeWorkNote::remove(MainMod::db(), txtWorkNoteID->text().toLongLong()); }))
            return;
    }
    ClearWorkNote();
    MainMod::guarded([this] { FillWorkNoteGrid(); });
}

// Commission rates.

void frmUserEntry::FillCommissionGrid()
{
    QList<QStringList> rows;
    if (const qint64 id = chosenId()) {
        for (const EmployeeCommission::Rate& r : EmployeeCommission::list(MainMod::db(), id))
            rows.append({QString::number(r.id), r.typeName, Numbers::write(r.rate), r.entered, r.edited,
                         QString::number(r.typeId)});
    }
    // Filled even without an employee, so the last employee's rates do not stay on screen under
    // another choice.
    vsfgCommission->fill(CommissionHeaders, rows);
    for (int c = 0; c < CommissionHeaders.size(); ++c)
        vsfgCommission->setColAlignment(c, Qt::AlignCenter);
    vsfgCommission->setColHidden(0, true);
    vsfgCommission->setColHidden(5, true);
    // A rate is held as a fraction and shown as a percentage: 0.15 appears as 15.00%.
    vsfgCommission->setColFormat(2, QStringLiteral("0.00%"));
    vsfgCommission->setEditable(true);
    // Only the rate can be typed over. The IDs and type names beside it must stay as loaded, since
    // SaveCommission reads them back from the grid.
    for (int c = 0; c < CommissionHeaders.size(); ++c)
        vsfgCommission->setColEditable(c, c == 2);
    vsfgCommission->autoSize(1, 4);
}

// Reads every row before anything is written, so one unreadable rate stops the whole save and no
// part of the grid is stored.
void frmUserEntry::SaveCommission()
{
    const qint64 employee = chosenId();
    if (employee == 0)
        return;
    QList<EmployeeCommission::Typed> typed;
    // Row 0 is the header, so the rates start at row 1.
    for (int row = 1; row < vsfgCommission->rows(); ++row) {
        const QString text = vsfgCommission->textMatrix(row, 2);
        const auto rate = EmployeeCommission::readRate(text);
        if (!rate) {
            // Column 1 is the type name, which lets the message say which rate to correct.
            const Records::Refusal refusal = EmployeeCommission::rateRefusal(vsfgCommission->textMatrix(row, 1));
            MainMod::ui().message(refusal.title, refusal.text);
            return;
        }
        // Each entry holds the rate type, whether the row came with an ID, and the rate read. An
        // ID cell of "12" gives true, one of "0" gives false.
        typed.append({vsfgCommission->textMatrix(row, 5).toLongLong(), vsfgCommission->textMatrix(row, 0).toLongLong() != 0,
                      *rate});
    }
    if (!mayChangeRows(true))
        return;
    if (!MainMod::guarded([&] {
            EmployeeCommission::save(MainMod::db(), employee, typed, MainMod::run().CurrentUserName,
                                     MainMod::clock().now());
        }))
        return;
    // The reload brings fresh IDs into column 0, which the next save tests to tell rows with an ID
    // from those without.
    MainMod::guarded([this] { FillCommissionGrid(); });
}

// Tasks.

void frmUserEntry::FillTaskGrid()
{
    QList<QStringList> rows;
    QList<QVariant> keys;
    QList<int> overdue;
    // Taken once, so that all the tasks are judged against the same day.
    const QDate today = MainMod::clock().today();
    if (const qint64 id = chosenId()) {
        for (const EmployeeTask& t : EmployeeTask::list(MainMod::db(), id)) {
            rows.append({QString::number(t.ID), isoDate(t.EnteredDate.date()), isoDate(t.TaskDue), t.Priority, t.Status,
                         t.Task, t.TaskResponse});
            keys.append(t.ID);
            // The row has just been appended, so the size of the list is already its grid row:
            // after the first task it is 1, the row below the header.
            if (t.overdue(today))
                overdue.append(int(rows.size()));
        }
    }
    vsfgTask->fill(TaskHeaders, rows, keys);
    for (int row : overdue)
        vsfgTask->setCellBackColor(row, 0, row, 6, EmployeeTask::OverdueColor);
    for (int c = 0; c < 5; ++c)
        vsfgTask->setColAlignment(c, Qt::AlignCenter);
    vsfgTask->setColAlignment(5, Qt::AlignLeft | Qt::AlignVCenter);
    vsfgTask->setColFormat(1, DateFormat);
    vsfgTask->setColFormat(2, DateFormat);
    vsfgTask->setColHidden(0, true);
    vsfgTask->setColHidden(6, true);
    vsfgTask->autoSize(1, 4);
}

void frmUserEntry::ClearTask()
{
    // The response box keeps the last task's response until another task is chosen.
    dtTaskDueDate->setDate(MainMod::clock().today());
    cmbTaskPriority->selectNone();
    cmbTaskStatus->selectNone();
    txtTask->clear();
    txtTaskID->clear();
    // The grid goes empty too and its hidden columns are hidden again, as after each fill;
    // FillTaskGrid has to follow to show the tasks.
    vsfgTask->fill(TaskHeaders, {});
    vsfgTask->setColHidden(0, true);
    vsfgTask->setColHidden(6, true);
}

void frmUserEntry::onTaskRow(int row)
{
    if (row < 1 || row >= vsfgTask->rows())
        return;
    txtTaskID->setText(vsfgTask->textMatrix(row, 0));
    // Column 2 is the due date. Column 1, the entered date, has no field in the form.
    dtTaskDueDate->setDate(QDate::fromString(vsfgTask->textMatrix(row, 2), Qt::ISODate));
    // As with note types, a priority or status missing from its list is left unchosen, and
    // SaveTask then requires a new choice.
    if (!cmbTaskPriority->selectText(vsfgTask->textMatrix(row, 3)))
        cmbTaskPriority->selectNone();
    if (!cmbTaskStatus->selectText(vsfgTask->textMatrix(row, 4)))
        cmbTaskStatus->selectNone();
    txtTask->setPlainText(vsfgTask->textMatrix(row, 5));
    txtTaskResponse->setPlainText(vsfgTask->textMatrix(row, 6));
}

void frmUserEntry::SaveTask()
{
    if (chosenId() == 0 || !cmbTaskPriority->hasChoice() || !cmbTaskStatus->hasChoice()
        || txtTask->toPlainText().isEmpty()) {
        requiredFields(QStringLiteral("You must select an employee, Priority, Status, and enter a task before saving."));
        return;
    }
    // Tasks need no payroll permission, unlike notes and commission rates.
    if (!mayChangeRows(false))
        return;
    EmployeeTask t;
    t.ID = txtTaskID->text().toLongLong();
    t.EmployeeID = chosenId();
    t.TaskDue = dtTaskDueDate->date();
    t.Priority = cmbTaskPriority->currentName();
    t.Status = cmbTaskStatus->currentName();
    t.Task = txtTask->toPlainText();
    Records::SaveResult saved = Records::SaveResult::Gone;
    // Failure leaves the form as typed. Both ways to success end in taskSaved, so the form and
    // grid finish in the same state.
    if (!MainMod::guardedSave(txtTask->parentWidget(), QString(), QString(),
                              [&] { saved = t.save(MainMod::db(), MainMod::run().CurrentUserName, MainMod::clock().now()); },
                              [this](qint64) { taskSaved(); }))
        return;
    if (saved == Records::SaveResult::Gone) {
        const Records::Refusal gone = Records::goneRefusal(QStringLiteral("task"));
        MainMod::ui().message(gone.title, gone.text, Ui::Icon::Warning);
        return;   // the fields keep what was typed
    }
    taskSaved();
}

// Clearing comes first because ClearTask empties the grid; in the other order the tasks just
// loaded would vanish.
void frmUserEntry::taskSaved()
{
    ClearTask();
    MainMod::guarded([this] { FillTaskGrid(); });
}

// Works as DeleteWorkNote does: an empty ID box skips the removal and only resets the form, and a
// failed removal keeps the task loaded.
void frmUserEntry::DeleteTask()
{
    if (!txtTaskID->text().isEmpty()) {
        if (!mayChangeRows(false))
            return;
        if (!MainMod::guarded([this] { EmployeeTask::remove(MainMod::db(), txtTaskID->text().toLongLong()); }))
            return;
    }
    ClearTask();
    MainMod::guarded([this] { FillTaskGrid(); });
}
