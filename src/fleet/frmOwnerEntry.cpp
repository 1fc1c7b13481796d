/*
 * Carries owners between the contact form and the database. A picked ID is loaded and shown as a
 * card, and a save goes from the fields through an Owner value to its row. CheckRequired and
 * WriteRecord both build that Owner afresh from the fields, so nothing is kept between the two
 * steps.
 */
#include "fleet/frmOwnerEntry.h"
#include "widgets/NotesBox.h"
#include "shell/MainMod.h"

#include <QCheckBox>

frmOwnerEntry::frmOwnerEntry(QWidget* parent) : ContactEntryWindow(parent)
{
    setObjectName(QStringLiteral("frmOwnerEntry"));
    setWindowTitle(Caption);
    makeRecordList(QStringLiteral("Select Owner"), 280);
    setEditPermission(PermissionName);

    makeAddressFields();
    makePhoneFields();
    txtNote->setTabChangesFocus(true);
    chkInactive->setLayoutDirection(Qt::RightToLeft);   // the caption left of the box
    finishCard();
}

void frmOwnerEntry::LoadLists()
{
    loadStates();
    fillRecordList(Owner::list(MainMod::db()));
}

void frmOwnerEntry::LoadRecord(const QVariant& id)
{
    const auto owner = Owner::load(MainMod::db(), id.toLongLong());
    // Cleared before the result is tested, so an ID whose row is gone leaves an empty form and not
    // the previous owner's values.
    ClearForm();
    if (owner)
        showCard(*owner);
}

Owner frmOwnerEntry::ownerFromFields() const
{
    Owner o;
    readFields(o);
    return o;
}

bool frmOwnerEntry::CheckRequired()
{
    return accepted(ownerFromFields().checkRequired());
}

void frmOwnerEntry::WriteRecord()
{
    Owner owner = ownerFromFields();
    keepFormIfGone(owner.save(MainMod::db(), MainMod::run().CurrentUserName, MainMod::clock().now()),
                   Owner::goneRefusal());
}
