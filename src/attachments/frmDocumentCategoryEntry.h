#pragma once
#include <QWidget>

class PickList;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Document Category Entry": adds, renames and deletes the categories of attached documents.
// Delete is refused while a document carries the category.
class frmDocumentCategoryEntry : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool FixedBorder = true;
    static constexpr bool MinimizeButton = true;

    explicit frmDocumentCategoryEntry(QWidget* parent = nullptr);

    // Empties the two fields.
    void ClearForm();
    // Refills the category list, in name order; nothing is chosen afterwards.
    void LoadCategoryList();
    // Shows the chosen category in the fields.
    void LoadCategory();

    QLabel* Label15;
    PickList* cmbCategory;   // names, each with its category's ID
    QGroupBox* Frame1;
    QLineEdit* txtID;
    QLineEdit* txtName;
    QPushButton* btnDelete;
    QPushButton* btnNew;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    // After a save (or one whose answer was lost, once found stored): the form cleared and the
    // list read again.
    void categorySaved();
    void New();
    void Save();
    void Delete();
};
