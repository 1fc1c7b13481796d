#pragma once
#include "shell/EntryWindow.h"

class PickList;
class QDateEdit;
class QLineEdit;
class TextBox;

// The task window, "Task Entry/Edit": one general task of the office, its date, category, action
// and description. The task list opens a task by writing its ID into txtID and calling FillForm.
// Save needs "Task Entry"; Enter does not save.
class frmTaskEntry : public EntryWindow
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;
    static constexpr bool MinimizeButton = true;

    explicit frmTaskEntry(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // Loads the task whose ID stands in txtID; an empty box or an ID without a task empties the
    // window for a new task.
    void FillForm();

    QLineEdit* txtID;   // disabled: the task's ID, empty for a new one
    QDateEdit* dtDate;
    PickList* cmbCategory;
    TextBox* txtAction;
    TextBox* txtDesc;

protected:
    void LoadLists() override;
    void LoadRecord(const QVariant&) override {}
    void ClearForm() override;
    bool CheckRequired() override;
    void WriteRecord() override;
    QWidget* firstField() const override;
};
