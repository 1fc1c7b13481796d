/*
 * Adds a task type typed into an editable list of the stored ones. Save, reached from the button
 * or the Enter key, checks the permission and the name, stores it and reads the list again. It
 * then announces the change through ReferenceLists, which the task windows follow to refill their
 * own lists.
 */
#include "employees/frmTaskTypeEntry.h"
#include "shell/ReferenceLists.h"
#include "employees/Task.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "widgets/Controls.h"
#include "widgets/WaitCursor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Controls;

frmTaskTypeEntry::frmTaskTypeEntry(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTaskTypeEntry"));
    setWindowTitle(QStringLiteral("Task Type Entry"));
    cmbCategory = named(new QComboBox(this), "cmbCategory");
    cmbCategory->setEditable(true);
    // Otherwise Enter in the box would add the typed text to the list as an item, though nothing
    // was stored yet.
    cmbCategory->setInsertPolicy(QComboBox::NoInsert);
    cmbCategory->setMinimumWidth(220);
    btnSave = button("btnSave", QStringLiteral("Save"), this);
    btnExit = button("btnExit", QStringLiteral("Exit"), this);
    connect(btnSave, &QPushButton::clicked, this, &frmTaskTypeEntry::Save);
    connect(btnExit, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });

    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Task Type Name"), this);
    label->setBuddy(cmbCategory);
    row->addWidget(label);
    row->addWidget(cmbCategory, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    WaitCursor wait;
    LoadLists();
    cmbCategory->setCurrentIndex(-1);
    cmbCategory->clearEditText();
}

void frmTaskTypeEntry::LoadLists()
{
    QStringList names;
    MainMod::guarded([&] { names = TaskTypes::list(MainMod::db()); });
    cmbCategory->clear();
    cmbCategory->addItems(names);
    // A combo box chooses its first item when it is filled from empty; without this the first
    // stored name would stand as the name to add.
    cmbCategory->setCurrentIndex(-1);
}

// Enter saves, as the window's default button would.
void frmTaskTypeEntry::keyPressEvent(QKeyEvent* event)
{
    // Key_Return is the main key, Key_Enter the one on the numeric keypad.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Save();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmTaskTypeEntry::Save()
{
    if (!MainMod::permitted(QStringLiteral("Task Type Entry"), QStringLiteral("You do not have permission to save this record.")))
        return;
    const QString name = cmbCategory->currentText();
    if (name.isEmpty()) {
        MainMod::ui().message(QStringLiteral("Required Fields"), QStringLiteral("Task Type is Required."));
        return;
    }
    if (!MainMod::guarded([&] { TaskTypes::add(MainMod::db(), name); }))
        return;   // the name stays for another try
    LoadLists();
    cmbCategory->clearEditText();
    // Comes after the add has succeeded, so followers that read the task types again find the new
    // one.
    ReferenceLists::changed(ReferenceLists::TaskType);
}
