/*
 * Connects the category entry window to the stored policy book categories: listing, loading,
 * checking, saving and removing. A load puts the ID into txtID, and WriteRecord reads it back from
 * there to tell which category to save.
 */
#include "documents/frmPolicyBookCategoryEntry.h"
#include "shell/ReferenceLists.h"
#include "documents/PolicyBookCategory.h"
#include "shell/MainMod.h"
#include "widgets/WaitCursor.h"

#include <QLineEdit>

frmPolicyBookCategoryEntry::frmPolicyBookCategoryEntry(QWidget* parent)
    : CategoryEntryWindow(PolicyBookCategory::MaxNameLength, parent)
{
    setObjectName(QStringLiteral("frmPolicyBookCategoryEntry"));
    setWindowTitle(Caption);
    setReferenceList(ReferenceLists::PolicyBookCategory);
    // The lambda hands on the answer of remove, and the refusal text for a category in use is
    // given beside it.
    finishCategory(EditPermission,
                   {QStringLiteral("Are you sure you want to permanently delete the selected Category?"),
                    [](qint64 id) { return PolicyBookCategory::remove(MainMod::db(), id); },
                    PolicyBookCategory::inUseRefusal()});
}

void frmPolicyBookCategoryEntry::LoadCategoryList()
{
    WaitCursor wait;
    fillRecordList(PolicyBookCategory::list(MainMod::db()));
}

void frmPolicyBookCategoryEntry::LoadRecord(const QVariant& id)
{
    // Read before the form is cleared, so a load that throws leaves the boxes unchanged.
    const auto category = PolicyBookCategory::load(MainMod::db(), id.toLongLong());
    ClearForm();
    if (!category)
        return;
    txtID->setText(QString::number(category->ID));
    txtName->setText(category->Name);
}

bool frmPolicyBookCategoryEntry::CheckRequired()
{
    return accepted(PolicyBookCategory{0, txtName->text()}.checkRequired());
}

void frmPolicyBookCategoryEntry::WriteRecord()
{
    // An empty ID box converts to 0.
    PolicyBookCategory category{txtID->text().toLongLong(), txtName->text()};
    keepFormIfGone(category.save(MainMod::db()), PolicyBookCategory::goneRefusal());
}
