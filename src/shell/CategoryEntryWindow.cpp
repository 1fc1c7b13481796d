/*
 * Builds the shared part of a category window and runs its deletion. A derived constructor first
 * gets the list and the two basic fields, then adds its own fields to Frame1 and calls
 * finishCategory, which lays everything out. Until that call there is no Delete button and no
 * deletion to run.
 */
#include "shell/CategoryEntryWindow.h"
#include "shell/MainMod.h"
#include "shell/ReferenceListDelete.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

CategoryEntryWindow::CategoryEntryWindow(int maxNameLength, QWidget* parent) : ListEntryWindow(parent)
{
    makeRecordList(QStringLiteral("Select Category"), 260);

    Frame1 = new QGroupBox(QStringLiteral("Category Info"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtID = new QLineEdit(Frame1);
    txtID->setObjectName(QStringLiteral("txtID"));
    txtID->setEnabled(false);
    txtID->setFixedWidth(110);
    txtName = new TextBox(maxNameLength, Frame1);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMinimumWidth(300);
    selectAllOnFocus({txtName});
}

void CategoryEntryWindow::finishCategory(const QString& editPermission, Deletion deletion,
                                         const QList<Controls::LabelledField>& moreRows)
{
    auto* info = new QGridLayout(Frame1);
    Controls::addLabelledRows(info, QList<Controls::LabelledField>{{QStringLiteral("ID"), txtID, Qt::AlignLeft},
                                                                   {QStringLiteral("Name"), txtName}}
                                        + moreRows);
    info->setColumnStretch(1, 1);

    QHBoxLayout* buttons = makeButtons(Qt::AlignRight, 80);
    btnDelete = ReferenceListDelete::makeButton(this, buttons);
    connect(btnDelete, &QPushButton::clicked, this, &CategoryEntryWindow::Delete);

    m_editPermission = editPermission;
    // Kept in the window because Delete needs it long after the constructor has ended.
    m_deletion = std::move(deletion);
    setEditPermission(editPermission);
    finish(Frame1, buttons);
}

void CategoryEntryWindow::Delete()
{
    // On false the list and the fields stay as they are.
    if (!ReferenceListDelete::run(cmbDriver, m_editPermission, m_deletion.question, m_deletion.remove, m_deletion.inUse))
        return;
    cmbDriver->selectNone();
    // Emptied before the list is read again, so a failed reading does not leave the deleted
    // category on show. The call is virtual, so a derived override clears its own fields too.
    ClearForm();
    MainMod::guarded([this] { LoadLists(); });
    announceChange();
}

void CategoryEntryWindow::ClearForm()
{
    txtID->clear();
    txtName->clear();
}

QWidget* CategoryEntryWindow::firstField() const
{
    // The ID field is disabled and cannot take the focus.
    return txtName;
}
