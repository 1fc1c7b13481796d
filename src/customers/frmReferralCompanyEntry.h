#pragma once
#include "customers/ReferralCompany.h"
#include "shell/EntryWindow.h"

class NotesBox;
class PickList;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "Referral Company Entry/Edit": the referral companies that earn fees on tour items. A pick list
// of every company at the top, the company's fields in the frame "Contact Info", and New, Save
// and Exit (from EntryWindow). No company is ever deleted here; one no longer used is marked
// inactive.
class frmReferralCompanyEntry : public EntryWindow
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;

    explicit frmReferralCompanyEntry(QWidget* parent = nullptr);

    PickList* cmbDriver;        // the companies by name
    QComboBox* cmbDriverID;     // hidden: cmbDriver's entries shown as their IDs (PickList::idModel)
    QLineEdit* txtID;
    QLineEdit* txtName;
    QLineEdit* txtAddress1;
    QLineEdit* txtAddress2;
    QLineEdit* txtCity;
    PickList* cmbState;
    QLineEdit* txtZip;
    QLineEdit* txtContact;
    QLineEdit* txtPhone1;
    QLineEdit* txtPhone2;
    QLineEdit* txtPhone3;
    NotesBox* txtNote;
    QCheckBox* chkInactive;

    static inline const QString Caption = QStringLiteral("Referral Company Entry/Edit");
    static inline const QString PermissionName = QStringLiteral("Referral Company Entry/Edit");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void LoadLists() override;
    void LoadRecord(const QVariant& id) override;
    void ClearForm() override;
    bool CheckRequired() override;
    void WriteRecord() override;
    QWidget* firstField() const override;

private:
    QLineEdit* textBox(const QString& name, int maxLength);
    ReferralCompany companyFromFields() const;

    int m_stateCount = 0;   // entries of table State in cmbState
};
