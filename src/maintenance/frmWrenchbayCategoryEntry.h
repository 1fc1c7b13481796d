#pragma once
#include "shell/CategoryEntryWindow.h"

class NotesBox;

// "Wrenchbay Category Entry": adds, changes and deletes the categories of maintenance tickets.
// The list of categories at the top ("Select Category"), the category's ID, name and notes, and
// Delete, New, Save and Exit (CategoryEntryWindow). Whoever may open the window reads the
// categories; saving and deleting take "Expense Category Entry/Edit". A category that a ticket
// carries is not deleted.
class frmWrenchbayCategoryEntry : public CategoryEntryWindow
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;
    static inline const QString Caption = QStringLiteral("Wrenchbay Category Entry");
    static inline const QString EditPermission = QStringLiteral("Expense Category Entry/Edit");

    explicit frmWrenchbayCategoryEntry(QWidget* parent = nullptr);

    NotesBox* txtNote;

    // Refills the category list in name order; nothing is chosen afterwards.
    void FillCategoryList();
    // Empties the ID, name and notes.
    void ClearCategory();

protected:
    void LoadLists() override { FillCategoryList(); }
    void LoadRecord(const QVariant& id) override;
    void ClearForm() override { ClearCategory(); }
    bool CheckRequired() override;
    void WriteRecord() override;
};
