#pragma once
#include "customers/ReferralCompany.h"
#include "shell/ContactEntryWindow.h"

// "Referral Company Entry/Edit": the referral companies that earn fees on tour items. A pick list
// of every company at the top, the company's fields in the frame "Contact Info" (the card's and
// the contact person), and New, Save and Exit (ContactEntryWindow). No company is ever deleted
// here; one no longer used is marked inactive.
class frmReferralCompanyEntry : public ContactEntryWindow
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;
    static constexpr bool MinimizeButton = true;

    explicit frmReferralCompanyEntry(QWidget* parent = nullptr);

    QLineEdit* txtContact;

    static inline const QString Caption = QStringLiteral("Referral Company Entry/Edit");
    static inline const QString PermissionName = QStringLiteral("Referral Company Entry/Edit");

protected:
    void LoadLists() override;
    void LoadRecord(const QVariant& id) override;
    bool CheckRequired() override;
    void WriteRecord() override;

private:
    ReferralCompany companyFromFields() const;
};
