#pragma once
#include "shell/ListEntryWindow.h"

class NotesBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Wrenchbay Category Entry": adds, changes and deletes the categories of maintenance tickets.
// The list of categories at the top ("Select Category"), the category's ID, name and notes, and
// Delete, New, Save and Exit (ListEntryWindow). Whoever may open the window reads the categories;
// saving and deleting take "Expense Category Entry/Edit". A category that a ticket carries is
// not deleted.
class frmWrenchbayCategoryEntry : public ListEntryWindow
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;
    static inline const QString Caption = QStringLiteral("Wrenchbay Category Entry");
    static inline const QString EditPermission = QStringLiteral("Expense Category Entry/Edit");

    explicit frmWrenchbayCategoryEntry(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QLineEdit* txtID;
    QLineEdit* txtName;
    NotesBox* txtNote;
    QPushButton* btnDelete;

    // Refills the category list in name order; nothing is chosen afterwards.
    void FillCategoryList();
    // Shows the category chosen in the list; empties the fields when none is (or it is gone).
    void LoadCategory();
    // Empties the ID, name and notes.
    void ClearCategory();
    // Deletes the category chosen in the list, whatever the fields show, after the user agrees.
    void Delete();

protected:
    void LoadLists() override { FillCategoryList(); }
    void LoadRecord(const QVariant& id) override;
    void ClearForm() override { ClearCategory(); }
    bool CheckRequired() override;
    void WriteRecord() override;
    QWidget* firstField() const override;
};
