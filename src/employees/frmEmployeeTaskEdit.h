#pragma once
#include <QWidget>

class PickList;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The task edit window, "Employee Task Edit": the employee answers a task assigned to him. Only
// the status and the response are stored; the due date and the task text can be changed on
// screen but are not. The task list opens it on the user's own tasks through Loadtask.
class frmEmployeeTaskEdit : public QWidget
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;

    explicit frmEmployeeTaskEdit(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // Shows the task of this ID; an empty ID or one without a task leaves the window as it is.
    void Loadtask(const QString& id);
    // Stores the status and the response and closes the window; refuses an empty response and,
    // with no task shown, says so; the window then stays open.
    void Save();
    void Exit();

    QDateEdit* dtTaskDueDate;
    PickList* cmbTaskPriority;   // disabled
    PickList* cmbTaskStatus;
    QPlainTextEdit* txtTask;
    QPlainTextEdit* txtTaskResponse;
    QLineEdit* txtTaskID;        // hidden: the task shown
    QPushButton* btnSave;
    QPushButton* btnExit;
};
