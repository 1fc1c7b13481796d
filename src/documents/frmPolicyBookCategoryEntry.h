#pragma once
#include "shell/CategoryEntryWindow.h"

// "Policy Book Category Entry": adds, renames and deletes the categories of the company document
// library (CategoryEntryWindow: "Select Category", the ID and name, Delete, New, Save and Exit).
// Save and Delete take "Policy Book Category Entry/Edit"; a category in use is not deleted.
class frmPolicyBookCategoryEntry : public CategoryEntryWindow
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;
    static constexpr bool MinimizeButton = true;
    static inline const QString Caption = QStringLiteral("Policy Book Category Entry");
    static inline const QString EditPermission = QStringLiteral("Policy Book Category Entry/Edit");

    explicit frmPolicyBookCategoryEntry(QWidget* parent = nullptr);

    void LoadCategoryList();

protected:
    void LoadLists() override { LoadCategoryList(); }
    void LoadRecord(const QVariant& id) override;
    bool CheckRequired() override;
    void WriteRecord() override;
};
