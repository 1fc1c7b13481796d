#pragma once
#include "customers/Customer.h"
#include "shell/EntryWindow.h"

#include <array>

class MaskedPhoneBox;
class NotesBox;
class PickList;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

// "Customer Entry/Edit": the one window in which customers are entered and edited. A list of
// every customer at the top, the customer on six tabs (the artist, the four role blocks and the
// notes), and New, Save and Exit (from EntryWindow). No customer is ever deleted here.
//
// Another window opens a customer by its ID: SelectCustomer(id), which chooses it in cmbCustomer.
class frmCustomerEntry2 : public EntryWindow
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;
    static constexpr bool MinimizeButton = true;

    explicit frmCustomerEntry2(QWidget* parent = nullptr);

    // The controls of one role block (tabs "Business Manager" to "Production Manager").
    struct RoleBlock {
        QLineEdit* txtName = nullptr;     // "Company"
        QLineEdit* txtContact = nullptr;
        QLineEdit* txtAddress = nullptr;
        QLineEdit* txtCity = nullptr;
        PickList* cmbState = nullptr;
        QLineEdit* txtZip = nullptr;
        MaskedPhoneBox* txtPhone = nullptr;
        MaskedPhoneBox* txtCell = nullptr;
        MaskedPhoneBox* txtFax = nullptr;
        QLineEdit* txtEmail = nullptr;
        QLineEdit* txtWebsite = nullptr;
    };

    PickList* cmbCustomer;
    QComboBox* cmbCustomerID;   // hidden: cmbCustomer's entries shown as their IDs (PickList::idModel)
    QTabWidget* SSTab1;

    // Tab "Artist".
    QLineEdit* txtID;
    QLineEdit* txtName;
    QLineEdit* txtLegalName;
    QLineEdit* txtAddress1;
    QLineEdit* txtAddress2;
    QLineEdit* txtCity;
    PickList* cmbState;
    QLineEdit* txtZip;
    QLineEdit* txtWebsite;
    QLineEdit* txtContact1;
    QLineEdit* txtPhone1;
    QLineEdit* txtFax1;
    QLineEdit* txtEmail1;
    QLineEdit* txtContact2;
    QLineEdit* txtPhone2;
    QLineEdit* txtFax2;
    QLineEdit* txtEmail2;
    QLineEdit* txtDOT;
    QCheckBox* chkInactive;
    QLabel* lblEnteredBy;

    // Role blocks 3 to 6.
    std::array<RoleBlock, Customer::LastRole - Customer::FirstRole + 1> roles;
    RoleBlock& role(int block) { return roles.at(std::size_t(block - Customer::FirstRole)); }

    // Tab "Notes".
    NotesBox* txtNotes;

    // Fills the state lists and the customer lists.
    void LoadLists() override;
    // Shows the customer chosen in cmbCustomer, as every change of that choice does.
    void LoadCustomer();
    // Empties the fields; the choice of cmbCustomer stays.
    void ClearForm() override;
    // Opens the customer of this ID for another window: chooses it in
    // cmbCustomer, which loads it once. A customer added since the lists were filled is found by
    // filling them again; an ID that is not a customer leaves the window empty.
    void SelectCustomer(const QString& id);

    static inline const QString Caption = QStringLiteral("Customer Entry/Edit");
    static inline const QString PermissionName = QStringLiteral("Customer Entry/Edit");

protected:
    void LoadRecord(const QVariant& id) override;
    bool CheckRequired() override;
    void WriteRecord() override;
    QWidget* firstField() const override;

private:
    QWidget* buildArtistTab();
    QWidget* buildRoleTab(int block);
    QLineEdit* textBox(const QString& name, int maxLength);
    PickList* stateList(const QString& name);
    void refuseApostrophes(QLineEdit* box, const QString& message);
    Customer customerFromFields() const;
    void showCustomer(const Customer& c);
    QList<PickList*> stateLists() const;

};
