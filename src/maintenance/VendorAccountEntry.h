#pragma once
#include "maintenance/VendorOrAccount.h"
#include "shell/ListEntryWindow.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// The vendor window and the account window, which differ only in their texts, their table and
// their permission: the records by name at the top, the record's ID, name and accounting target
// ("QB") below, and New, Save and Exit (ListEntryWindow). Save (also Enter anywhere in the
// window) takes the window's permission, a name and a target; it writes the row, empties the
// window, reloads both lists and puts the focus on the record list. Nothing is ever deleted.
class VendorAccountEntry : public ListEntryWindow
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;

    // What tells the twins apart.
    struct Texts {
        VendorOrAccount::Kind kind;
        QString objectName;
        QString caption;
        QString selectorCaption;   // "Select Vendor:"
        QString frameCaption;      // "Vendor Information"
        QString permission;        // Save's, the same as the menu item's
    };

    PickList* cmbItem = nullptr;       // the records by name (ListEntryWindow's record list)
    QComboBox* cmbItemID = nullptr;    // hidden: their IDs as text
    QGroupBox* Frame1 = nullptr;
    QLabel* lblID = nullptr;
    QLineEdit* txtName = nullptr;
    PickList* cmbQBSync = nullptr;     // the accounting targets by name
    QComboBox* cmbQBSyncID = nullptr;  // hidden: their IDs as text

    VendorOrAccount::Kind kind() const { return m_texts.kind; }

protected:
    VendorAccountEntry(const Texts& texts, QWidget* parent);

    // Refills the record list and the target list, in name order; nothing is chosen in either.
    void FillLists();
    // Shows the record chosen in the list; with none chosen nothing changes, and one that no
    // longer exists empties the fields.
    void LoadItem();
    // No record chosen, the fields empty and no target chosen, both lists filled again.
    void ClearItem();

    void LoadLists() override { FillLists(); }
    void LoadRecord(const QVariant& id) override;
    void ClearForm() override;
    bool CheckRequired() override;
    void WriteRecord() override;
    QWidget* firstField() const override;

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VendorOrAccount current() const;

    Texts m_texts;
};
