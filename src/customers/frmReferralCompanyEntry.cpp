#include "customers/frmReferralCompanyEntry.h"
#include "shell/ReferenceLists.h"
#include "shell/MainMod.h"

#include <QLineEdit>

// Texts longer than their boxes (written by other means) load whole and are written back whole.
frmReferralCompanyEntry::frmReferralCompanyEntry(QWidget* parent) : ContactEntryWindow(parent)
{
    setObjectName(QStringLiteral("frmReferralCompanyEntry"));
    setWindowTitle(Caption);
    makeRecordList(QStringLiteral("Select Referral Company"), 280);
    setEditPermission(PermissionName);
    setReferenceList(ReferenceLists::ReferralCompany);

    makeAddressFields();
    txtContact = addTextField(QStringLiteral("Contact"), QStringLiteral("txtContact"), 50);
    makePhoneFields();
    finishCard();
}

void frmReferralCompanyEntry::LoadLists()
{
    loadStates();
    fillRecordList(ReferralCompany::list(MainMod::db()));
}

void frmReferralCompanyEntry::LoadRecord(const QVariant& id)
{
    const auto company = ReferralCompany::load(MainMod::db(), id.toLongLong());
    ClearForm();
    if (!company)
        return;
    showCard(*company);
    txtContact->setText(company->Contact);
}

ReferralCompany frmReferralCompanyEntry::companyFromFields() const
{
    ReferralCompany c;
    readFields(c);
    c.Contact = txtContact->text();
    return c;
}

bool frmReferralCompanyEntry::CheckRequired()
{
    return accepted(companyFromFields().checkRequired());
}

void frmReferralCompanyEntry::WriteRecord()
{
    // A company deleted by another user meanwhile: nothing is written, the window keeps what the
    // user typed.
    ReferralCompany company = companyFromFields();
    keepFormIfGone(company.save(MainMod::db(), MainMod::run().CurrentUserName, MainMod::clock().now()),
                   EntryRules::goneRefusal(QStringLiteral("referral company")));
}
