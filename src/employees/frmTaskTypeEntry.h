#pragma once
#include <QWidget>

class QComboBox;
class QPushButton;

// The task type window, "Task Type Entry": adds a task category unless it is stored already.
// Enter saves. Save needs "Task Type Entry".
class frmTaskTypeEntry : public QWidget
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;
    static constexpr bool MinimizeButton = true;

    explicit frmTaskTypeEntry(QWidget* parent = nullptr);

    void Save();

    QComboBox* cmbCategory;   // the names stored; its text is the name to add
    QPushButton* btnSave;
    QPushButton* btnExit;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LoadLists();
};
