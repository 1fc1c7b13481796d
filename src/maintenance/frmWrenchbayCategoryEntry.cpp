/*
 * Edits maintenance ticket categories as a thin layer over CategoryEntryWindow: the constructor
 * adds a notes box to the base form and hands over the delete call with its texts. LoadRecord
 * fills the widgets from a stored category, and WriteRecord builds a category from them again.
 * txtID alone ties the form to its record, so it has to keep the loaded ID until the save.
 */
#include "maintenance/frmWrenchbayCategoryEntry.h"
#include "shell/ReferenceLists.h"
#include "maintenance/WrenchbayCategory.h"
#include "shell/MainMod.h"
#include "widgets/NotesBox.h"
#include "widgets/WaitCursor.h"

#include <QGroupBox>
#include <QLineEdit>

frmWrenchbayCategoryEntry::frmWrenchbayCategoryEntry(QWidget* parent)
    : CategoryEntryWindow(WrenchbayCategory::MaxNameLength, parent)
{
    setObjectName(QStringLiteral("frmWrenchbayCategoryEntry"));
    setWindowTitle(Caption);
    txtNote = new NotesBox(WrenchbayCategory::MaxNotesLength, Frame1);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setFixedHeight(90);
    setReferenceList(ReferenceLists::WrenchbayCategory);
    finishCategory(EditPermission,
                   {QStringLiteral("Are you sure you want to permanently delete the selected Wrenchbay Category?"),
                    [](qint64 id) { return WrenchbayCategory::remove(MainMod::db(), id); },
                    WrenchbayCategory::inUseRefusal()},
                   {{QStringLiteral("Notes"), txtNote, {}, Qt::AlignTop}});
}

void frmWrenchbayCategoryEntry::FillCategoryList()
{
    WaitCursor wait;
    fillRecordList(WrenchbayCategory::list(MainMod::db()));
}

void frmWrenchbayCategoryEntry::LoadRecord(const QVariant& id)
{
    // Read before the form is emptied, so a read that throws leaves the form as it was.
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
    // The base version has to be named: ClearForm is overridden to call ClearCategory, so an
    // unqualified call would recurse without end.
    CategoryEntryWindow::ClearForm();
    txtNote->clear();
}

bool frmWrenchbayCategoryEntry::CheckRequired()
{
    return accepted(WrenchbayCategory{0, txtName->text(), QString()}.checkRequired());
}

void frmWrenchbayCategoryEntry::WriteRecord()
{
    // An empty txtID converts to 0, so a cleared form is written with the ID 0.
    WrenchbayCategory category{txtID->text().toLongLong(), txtName->text(), txtNote->toPlainText()};
    keepFormIfGone(category.save(MainMod::db(), MainMod::run().CurrentUserName, MainMod::clock().now()),
                   WrenchbayCategory::goneRefusal());
}
