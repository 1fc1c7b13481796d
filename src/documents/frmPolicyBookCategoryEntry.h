#pragma once
#include "shell/ListEntryWindow.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

// "Policy Book Category Entry": adds, renames and deletes the categories of the company document
// library (ListEntryWindow: "Select Category", the ID and name, Delete, New, Save and Exit).
// Save and Delete take "Policy Book Category Entry/Edit"; a category in use is not deleted.
class frmPolicyBookCategoryEntry : public ListEntryWindow
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;
    static constexpr bool MinimizeButton = true;
    static inline const QString Caption = QStringLiteral("Policy Book Category Entry");
    static inline const QString EditPermission = QStringLiteral("Policy Book Category Entry/Edit");

    explicit frmPolicyBookCategoryEntry(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QLineEdit* txtID;
    QLineEdit* txtName;
    QPushButton* btnDelete;

    void LoadCategoryList();
    void Delete();

protected:
    void LoadLists() override { LoadCategoryList(); }
    void LoadRecord(const QVariant& id) override;
    void ClearForm() override;
    bool CheckRequired() override;
    void WriteRecord() override;
    QWidget* firstField() const override;
};
