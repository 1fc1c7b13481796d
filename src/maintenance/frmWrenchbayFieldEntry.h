#pragma once
#include "shell/ListEntryWindow.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Wrenchbay Field Entry": adds, changes and deletes the maintenance values that every unit
// carries (their name, group and type). The list of definitions at the top ("Select Field"), the
// definition's ID, name, group ("Category", free text with the groups in use offered) and type,
// and Delete, New, Save and Exit (ListEntryWindow). Saving and deleting take "Wrenchbay Field
// Entry/Edit"; a definition that a unit holds a value of is not deleted.
class frmWrenchbayFieldEntry : public ListEntryWindow
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;
    static inline const QString Caption = QStringLiteral("Wrenchbay Field Entry");
    static inline const QString EditPermission = QStringLiteral("Wrenchbay Field Entry/Edit");

    explicit frmWrenchbayFieldEntry(QWidget* parent = nullptr);

    // The record list and its hidden ID list under this window's own names.
    PickList* cmbField;
    QComboBox* cmbFieldID;
    QGroupBox* Frame1;
    QLineEdit* txtID;
    QLineEdit* txtName;
    QComboBox* cmbCategory;   // free text
    PickList* cmbType;        // "Date", "Number", "String"
    QPushButton* btnDelete;

    // Refills the definitions, the groups in use and the types; nothing is chosen afterwards.
    void FillFieldLists();
    // Shows the definition chosen in the list; empties the fields when none is (or it is gone).
    void LoadField();
    // Empties the ID, name and group, and chooses no type.
    void ClearField();
    // Deletes the definition chosen in the list, whatever the fields show, after the user agrees.
    void Delete();

protected:
    void LoadLists() override { FillFieldLists(); }
    void LoadRecord(const QVariant& id) override;
    void ClearForm() override { ClearField(); }
    bool CheckRequired() override;
    void WriteRecord() override;
    QWidget* firstField() const override;
};
