#pragma once
#include "fleet/BusExpense.h"
#include "shell/EntryWindow.h"

class FormattedBox;
class NotesBox;
class PickList;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// "Bus Expense Entry/Edit": one expense of a unit. It has no record list of its own: the
// expense list (frmBusExpenseNavigator) writes an expense's ID into txtID and calls FillForm.
// New, Save and Exit come from EntryWindow; Delete removes the expense shown.
// Closing the window reloads the expense list when that is open.
class frmBusExpenseEntry : public EntryWindow
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;

    explicit frmBusExpenseEntry(QWidget* parent = nullptr);

    // Loads the expense whose ID stands in txtID; an empty or unknown ID empties the window.
    void FillForm();
    // Deletes the expense shown, after the permission test and the user's Yes.
    void Delete();

    QLineEdit* txtID;
    QDateEdit* dtDate;
    PickList* cmbBus;           // every unit by name
    QComboBox* cmbBusID;        // hidden: their IDs at the same positions
    PickList* cmbCategory;
    QComboBox* cmbCategoryID;   // hidden
    NotesBox* txtDesc;
    FormattedBox* txtAmount;
    QCheckBox* chkBillable;
    QLabel* lblEnteredBy;
    QLabel* lblEnteredDate;
    QPushButton* btnDelete;

    static inline const QString Caption = QStringLiteral("Bus Expense Entry/Edit");

protected:
    void closeEvent(QCloseEvent* event) override;
    void LoadLists() override;
    void LoadRecord(const QVariant&) override {}
    void ClearForm() override;
    bool CheckRequired() override;
    void WriteRecord() override;
    QWidget* firstField() const override;
};
