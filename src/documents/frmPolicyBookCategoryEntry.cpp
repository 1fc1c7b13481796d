#include "documents/frmPolicyBookCategoryEntry.h"
#include "documents/PolicyBookCategory.h"
#include "shell/MainMod.h"
#include "shell/ReferenceListDelete.h"
#include "shell/Permissions.h"
#include "widgets/Controls.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"
#include "widgets/WaitCursor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmPolicyBookCategoryEntry::frmPolicyBookCategoryEntry(QWidget* parent) : ListEntryWindow(parent)
{
    setObjectName(QStringLiteral("frmPolicyBookCategoryEntry"));
    setWindowTitle(Caption);
    makeRecordList(QStringLiteral("Select Category"), 260);

    Frame1 = new QGroupBox(QStringLiteral("Category Info"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtID = new QLineEdit(Frame1);
    txtID->setObjectName(QStringLiteral("txtID"));
    txtID->setEnabled(false);
    txtID->setFixedWidth(110);
    txtName = new TextBox(PolicyBookCategory::MaxNameLength, Frame1);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMinimumWidth(300);
    selectAllOnFocus({txtName});
    auto* info = new QGridLayout(Frame1);
    Controls::addLabelledRows(info, {{QStringLiteral("ID"), txtID, Qt::AlignLeft}, {QStringLiteral("Name"), txtName}});
    info->setColumnStretch(1, 1);

    QHBoxLayout* buttons = makeButtons(Qt::AlignRight, 80);
    btnDelete = ReferenceListDelete::makeButton(this, buttons);
    connect(btnDelete, &QPushButton::clicked, this, &frmPolicyBookCategoryEntry::Delete);

    setEditPermission(EditPermission);
    finish(Frame1, buttons);
}

void frmPolicyBookCategoryEntry::LoadCategoryList()
{
    WaitCursor wait;
    fillRecordList(PolicyBookCategory::list(MainMod::db()));
}

void frmPolicyBookCategoryEntry::LoadRecord(const QVariant& id)
{
    const auto category = PolicyBookCategory::load(MainMod::db(), id.toLongLong());
    ClearForm();
    if (!category)
        return;
    txtID->setText(QString::number(category->ID));
    txtName->setText(category->Name);
}

void frmPolicyBookCategoryEntry::ClearForm()
{
    txtID->clear();
    txtName->clear();
}

bool frmPolicyBookCategoryEntry::CheckRequired()
{
    return accepted(PolicyBookCategory{0, txtName->text()}.checkRequired());
}

void frmPolicyBookCategoryEntry::WriteRecord()
{
    PolicyBookCategory category{txtID->text().toLongLong(), txtName->text()};
    keepFormIfGone(category.save(MainMod::db()), PolicyBookCategory::goneRefusal());
}

void frmPolicyBookCategoryEntry::Delete()
{
    // Deleting changes the list as Save does, so it takes Save's permission.
    if (!ReferenceListDelete::run(cmbDriver, EditPermission,
                                  QStringLiteral("Are you sure you want to permanently delete the selected Category?"),
                                  [](qint64 id) { return PolicyBookCategory::remove(MainMod::db(), id); }, PolicyBookCategory::inUseRefusal()))
        return;
    cmbDriver->selectNone();
    ClearForm();
    MainMod::guarded([this] { LoadCategoryList(); });
}

QWidget* frmPolicyBookCategoryEntry::firstField() const
{
    return txtName;
}
