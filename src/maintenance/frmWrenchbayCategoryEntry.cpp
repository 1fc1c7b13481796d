#include "maintenance/frmWrenchbayCategoryEntry.h"
#include "maintenance/WrenchbayCategory.h"
#include "shell/ReferenceListDelete.h"
#include "widgets/Controls.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"
#include "widgets/WaitCursor.h"
#include "shell/MainMod.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmWrenchbayCategoryEntry::frmWrenchbayCategoryEntry(QWidget* parent) : ListEntryWindow(parent)
{
    setObjectName(QStringLiteral("frmWrenchbayCategoryEntry"));
    setWindowTitle(Caption);
    makeRecordList(QStringLiteral("Select Category"), 260);

    Frame1 = new QGroupBox(QStringLiteral("Category Info"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtID = new QLineEdit(Frame1);
    txtID->setObjectName(QStringLiteral("txtID"));
    txtID->setEnabled(false);
    txtID->setFixedWidth(110);
    txtName = new TextBox(WrenchbayCategory::MaxNameLength, Frame1);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMinimumWidth(300);
    selectAllOnFocus({txtName});
    txtNote = new NotesBox(WrenchbayCategory::MaxNotesLength, Frame1);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setFixedHeight(90);

    auto* info = new QGridLayout(Frame1);
    Controls::addLabelledRows(info, {{QStringLiteral("ID"), txtID, Qt::AlignLeft},
                                     {QStringLiteral("Name"), txtName},
                                     {QStringLiteral("Notes"), txtNote, {}, Qt::AlignTop}});
    info->setColumnStretch(1, 1);

    QHBoxLayout* buttons = makeButtons(Qt::AlignRight, 80);
    btnDelete = ReferenceListDelete::makeButton(this, buttons);
    connect(btnDelete, &QPushButton::clicked, this, &frmWrenchbayCategoryEntry::Delete);

    setEditPermission(EditPermission);
    finish(Frame1, buttons);
}

void frmWrenchbayCategoryEntry::FillCategoryList()
{
    WaitCursor wait;
    fillRecordList(WrenchbayCategory::list(MainMod::db()));
}

void frmWrenchbayCategoryEntry::LoadCategory()
{
    if (!cmbDriver->hasChoice()) {
        ClearCategory();
        return;
    }
    const QVariant id = cmbDriver->currentIdValue();
    MainMod::guarded([&] { LoadRecord(id); });
}

void frmWrenchbayCategoryEntry::LoadRecord(const QVariant& id)
{
    const auto category = WrenchbayCategory::load(MainMod::db(), id.toLongLong());
    ClearCategory();
    if (!category)
        return;   // deleted by another user since the list was filled
    txtID->setText(QString::number(category->ID));
    txtName->setText(category->Name);
    txtNote->setPlainText(category->Notes);
}

void frmWrenchbayCategoryEntry::ClearCategory()
{
    txtID->clear();
    txtName->clear();
    txtNote->clear();
}

bool frmWrenchbayCategoryEntry::CheckRequired()
{
    return accepted(WrenchbayCategory{0, txtName->text(), QString()}.checkRequired());
}

void frmWrenchbayCategoryEntry::WriteRecord()
{
    WrenchbayCategory category{txtID->text().toLongLong(), txtName->text(), txtNote->toPlainText()};
    keepFormIfGone(category.save(MainMod::db(), MainMod::run().CurrentUserName, MainMod::clock().now()),
                   WrenchbayCategory::goneRefusal());
}

QWidget* frmWrenchbayCategoryEntry::firstField() const
{
    return txtName;
}

void frmWrenchbayCategoryEntry::Delete()
{
    if (!ReferenceListDelete::run(
            cmbDriver, EditPermission,
            QStringLiteral("Are you sure you want to permanently delete the selected Wrenchbay Category?"),
            [](qint64 id) { return WrenchbayCategory::remove(MainMod::db(), id); }, WrenchbayCategory::inUseRefusal()))
        return;
    ClearCategory();
    MainMod::guarded([this] { FillCategoryList(); });
}
