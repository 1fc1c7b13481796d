/*
 * Edits one general task, where the ID in txtID decides whether the fields stand for a stored task
 * or a new one. FillForm reads that ID and loads the task, and CheckRequired and WriteRecord take
 * the fields back for a save. ClearForm empties the ID with the rest, so that the next save is not
 * made under the old one.
 */
#include "employees/frmTaskEntry.h"
#include "shell/ReferenceLists.h"
#include "employees/Task.h"
#include "shell/MainMod.h"
#include "widgets/Controls.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"
#include "widgets/TypeAhead.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Controls;

frmTaskEntry::frmTaskEntry(QWidget* parent) : EntryWindow(parent)
{
    setObjectName(QStringLiteral("frmTaskEntry"));
    setWindowTitle(QStringLiteral("Task Entry/Edit"));
    txtID = named(new QLineEdit(this), "txtID");
    txtID->setEnabled(false);
    dtDate = datePicker("dtDate", this);
    cmbCategory = pickList("cmbCategory", this);
    txtAction = textBox("txtAction", Task::ActionLength, this);
    txtDesc = textBox("txtDesc", Task::DescriptionLength, this);
    TypeAhead::EnableTypeAhead(cmbCategory);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ID"), txtID);
    form->addRow(QStringLiteral("Date"), dtDate);
    form->addRow(QStringLiteral("Category"), cmbCategory);
    form->addRow(QStringLiteral("Action"), txtAction);
    form->addRow(QStringLiteral("Description"), txtDesc);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(makeButtons());

    setEditPermission(QStringLiteral("Task Entry"));
    open();
    // Task types added in their window join the list; the task's type stays chosen.
    ReferenceLists::follow(this, {ReferenceLists::TaskType}, [this] {
        MainMod::guarded([this] { cmbCategory->refill(TaskTypes::list(MainMod::db())); });
    });
    resize(sizeHint());
}

QSize frmTaskEntry::sizeHint() const
{
    // The size is given in twips; expandedTo lets the window grow where the layout needs more
    // room, for instance with a larger font.
    return QSize(4785 / Twips, 2610 / Twips).expandedTo(minimumSizeHint());
}

QWidget* frmTaskEntry::firstField() const
{
    return dtDate;
}

void frmTaskEntry::LoadLists()
{
    const QStringList names = TaskTypes::list(MainMod::db());
    cmbCategory->clear();
    cmbCategory->addEntries(names);
    dtDate->setDate(MainMod::clock().today());
}

void frmTaskEntry::ClearForm()
{
    txtID->clear();
    dtDate->setDate(MainMod::clock().today());
    cmbCategory->selectStored(QString());
    txtAction->clear();
    txtDesc->clear();
}

void frmTaskEntry::FillForm()
{
    // Empty or non-numeric text gives 0, which skips the read and ends in ClearForm.
    const qint64 id = txtID->text().toLongLong();
    std::optional<Task> task;
    // If the read fails, task stays empty and the window is cleared as for an unknown ID.
    if (id > 0)
        MainMod::guarded([&] { task = Task::load(MainMod::db(), id); });
    if (!task) {
        ClearForm();
        return;
    }
    // A category no longer among the task types is shown as stored and kept by a save.
    cmbCategory->selectStored(task->Category);
    txtAction->setText(task->TaskAction);
    // A task stored without a valid date shows today, and a save then stores that day.
    dtDate->setDate(task->TaskDate.isValid() ? task->TaskDate : MainMod::clock().today());
    txtDesc->setText(task->Description);
}

bool frmTaskEntry::CheckRequired()
{
    return requireFields({cmbCategory, txtAction, txtDesc}, QStringLiteral("All fields are required before saving."));
}

void frmTaskEntry::WriteRecord()
{
    Task t;
    t.ID = txtID->text().toLongLong();
    t.Category = cmbCategory->currentName();
    t.TaskAction = txtAction->text();
    t.TaskDate = dtDate->date();
    t.Description = txtDesc->text();
    // A save answered with Gone is reported through keepForm, with the refusal worded for a task,
    // instead of passing as done.
    if (t.save(MainMod::db(), MainMod::run().CurrentUserName, MainMod::clock().now()) == Records::SaveResult::Gone) {
        const Records::Refusal gone = Records::goneRefusal(QStringLiteral("task"));
        keepForm(gone.title, gone.text);
    }
}
