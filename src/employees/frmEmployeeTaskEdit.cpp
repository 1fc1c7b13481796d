/*
 * Shows an assigned task and stores the employee's answer to it. Loadtask copies the record into
 * the controls and puts its ID in a hidden box; Save reads that box to know which task is being
 * answered. A stored answer closes the window, while a refusal or failure leaves it open with the
 * text typed.
 */
#include "employees/frmEmployeeTaskEdit.h"
#include "employees/EmployeeTask.h"
#include "shell/MainMod.h"
#include "widgets/Controls.h"
#include "widgets/PickList.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Controls;

frmEmployeeTaskEdit::frmEmployeeTaskEdit(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmEmployeeTaskEdit"));
    setWindowTitle(QStringLiteral("Employee Task Edit"));
    dtTaskDueDate = datePicker("dtTaskDueDate", this);
    cmbTaskPriority = pickList("cmbTaskPriority", this);
    cmbTaskPriority->setEnabled(false);
    cmbTaskStatus = pickList("cmbTaskStatus", this);
    txtTask = named(new QPlainTextEdit(this), "txtTask");
    txtTaskResponse = named(new QPlainTextEdit(this), "txtTaskResponse");
    // Tab moves on to the next control instead of typing a tab into the text.
    for (QPlainTextEdit* box : {txtTask, txtTaskResponse})
        box->setTabChangesFocus(true);
    txtTaskID = named(new QLineEdit(this), "txtTaskID");
    txtTaskID->hide();
    btnSave = button("btnSave", QStringLiteral("Save && Close"), this);
    btnExit = button("btnExit", QStringLiteral("Exit"), this);
    connect(btnSave, &QPushButton::clicked, this, &frmEmployeeTaskEdit::Save);
    connect(btnExit, &QPushButton::clicked, this, &frmEmployeeTaskEdit::Exit);
    // The lists must be filled before Loadtask selects the stored priority and status in them.
    cmbTaskPriority->addEntries(EmployeeTask::priorities());
    cmbTaskStatus->addEntries(EmployeeTask::statuses());

    auto* top = new QHBoxLayout;
    auto add = [&](const QString& text, QWidget* w) {
        auto* label = new QLabel(text, this);
        label->setBuddy(w);
        top->addWidget(label);
        top->addWidget(w, 1);
    };
    add(QStringLiteral("Due"), dtTaskDueDate);
    add(QStringLiteral("Priority"), cmbTaskPriority);
    add(QStringLiteral("Status"), cmbTaskStatus);
    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Task"), this), 0, 0, Qt::AlignTop);
    boxes->addWidget(txtTask, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Response"), this), 1, 0, Qt::AlignTop);
    boxes->addWidget(txtTaskResponse, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(boxes, 1);
    layout->addLayout(buttons);
    resize(sizeHint());
}

QSize frmEmployeeTaskEdit::sizeHint() const
{
    return {8055 / Twips, 7050 / Twips};
}

void frmEmployeeTaskEdit::Loadtask(const QString& id)
{
    if (id.isEmpty())
        return;
    std::optional<EmployeeTask> task;
    // The result of the guard is not needed: a failed read and an unknown ID both leave `task`
    // empty. Text that is not a number is looked up as 0.
    MainMod::guarded([&] { task = EmployeeTask::load(MainMod::db(), id.toLongLong()); });
    if (!task)
        return;
    // From here on Save answers this task, so the ID is set only once a record has been found.
    txtTaskID->setText(QString::number(task->ID));
    // A task without a due date shows today. That is for display: Save does not pass the date on.
    dtTaskDueDate->setDate(task->TaskDue.isValid() ? task->TaskDue : MainMod::clock().today());
    cmbTaskPriority->selectStored(task->Priority);
    cmbTaskStatus->selectStored(task->Status);
    txtTask->setPlainText(task->Task);
    txtTaskResponse->setPlainText(task->TaskResponse);
}

void frmEmployeeTaskEdit::Save()
{
    // The response is tested first, so a window with neither task nor response asks for the
    // response. Spaces count as a response.
    if (txtTaskResponse->toPlainText().isEmpty()) {
        MainMod::ui().message(QStringLiteral("Required Fields"), QStringLiteral("You must enter a response before saving."));
        return;
    }
    if (txtTaskID->text().isEmpty()) {
        MainMod::ui().message(QStringLiteral("No Task"),
                              QStringLiteral("No task is shown: open a task from the task list to answer it."));
        return;
    }
    bool answered = false;
    // Two results are kept apart: the guard gives false when the write failed, while `answered`
    // stays false when the write ran but found no task to answer.
    if (!MainMod::guarded([&] {
            // Only the ID, the status and the response are handed over, so changes on screen to
            // the due date or the task text are lost on closing.
            answered = EmployeeTask::answer(MainMod::db(), txtTaskID->text().toLongLong(), cmbTaskStatus->currentName(),
                                            txtTaskResponse->toPlainText());
        }))
        return;   // the window keeps the answer for another try
    if (!answered) {
        const Records::Refusal gone = Records::goneRefusal(QStringLiteral("task"));
        MainMod::ui().message(gone.title, gone.text, Ui::Icon::Warning);
        return;   // the window stays open with the response typed
    }
    Exit();
}

void frmEmployeeTaskEdit::Exit()
{
    // Inside the main window the parent is the MDI frame, and closing the frame takes this widget
    // with it. Without such a parent the cast gives null and the widget closes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}
