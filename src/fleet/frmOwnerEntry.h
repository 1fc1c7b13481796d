#pragma once
#include "fleet/Owner.h"
#include "shell/EntryWindow.h"

class NotesBox;
class PickList;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "Owner Entry/Edit": the owners of the fleet's units. A pick list of every owner at the top,
// the owner's fields in the frame "Contact Info", and New, Save and Exit (from EntryWindow).
// Owners are never deleted here; one no longer used is marked inactive.
class frmOwnerEntry : public EntryWindow
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;

    explicit frmOwnerEntry(QWidget* parent = nullptr);

    PickList* cmbDriver;      // the owners by name
    QComboBox* cmbDriverID;   // hidden: their IDs at the same positions
    QLineEdit* txtID;
    QLineEdit* txtName;
    QLineEdit* txtAddress1;
    QLineEdit* txtAddress2;
    QLineEdit* txtCity;
    PickList* cmbState;
    QLineEdit* txtZip;
    QLineEdit* txtPhone1;
    QLineEdit* txtPhone2;
    QLineEdit* txtPhone3;
    NotesBox* txtNote;
    QCheckBox* chkInactive;

    static inline const QString Caption = QStringLiteral("Owner Entry/Edit");
    static inline const QString PermissionName = QStringLiteral("Owner Entry/Edit");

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
    Owner ownerFromFields() const;

    int m_stateCount = 0;   // entries of table State in cmbState
};
