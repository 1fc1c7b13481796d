#pragma once
#include "shell/ListEntryWindow.h"
#include "widgets/Controls.h"

#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;

// A list of categories that the office keeps itself (the document library's, the maintenance
// tickets'): "Select Category" at the top, the frame "Category Info" with the ID (never typed
// in) and the name, which selects its whole text when entered, the window's own fields under
// them, and Delete, New, Save and Exit. Save and Delete take the window's edit permission; a
// category in use is not deleted. A window names its records and adds its fields:
//
//   frmWrenchbayCategoryEntry::frmWrenchbayCategoryEntry(QWidget* parent)
//       : CategoryEntryWindow(WrenchbayCategory::MaxNameLength, parent)
//   {
//       setObjectName("frmWrenchbayCategoryEntry");
//       setWindowTitle(Caption);
//       txtNote = new NotesBox(WrenchbayCategory::MaxNotesLength, Frame1);   // its own fields
//       finishCategory(EditPermission, {question, [](qint64 id) { ... remove ... }, inUse},
//                      {{"Notes", txtNote, {}, Qt::AlignTop}});               // laid out, opened
//   }
//
// and fills in LoadLists, LoadRecord, CheckRequired and WriteRecord (ListEntryWindow), and
// ClearForm when it has fields of its own.
class CategoryEntryWindow : public ListEntryWindow
{
    Q_OBJECT

public:
    QGroupBox* Frame1;
    QLineEdit* txtID;
    QLineEdit* txtName;
    QPushButton* btnDelete = nullptr;

    // Deletes the category chosen in the list, whatever the fields show, once the user agrees
    // (ReferenceListDelete); then nothing is chosen, the fields are empty and the list is read again.
    void Delete();

protected:
    // How the window's categories go.
    struct Deletion {
        QString question;                    // asked under "Delete Confirmation"
        std::function<bool(qint64)> remove;  // false: in use, nothing deleted
        Records::Refusal inUse;
    };

    // The record list, the frame with the ID and the name (up to maxNameLength typed).
    CategoryEntryWindow(int maxNameLength, QWidget* parent);
    // The fields under each other (ID, name, then `moreRows`), the buttons, the edit permission;
    // then the window opens (ListEntryWindow::finish). The last step of a window's constructor.
    void finishCategory(const QString& editPermission, Deletion deletion,
                        const QList<Controls::LabelledField>& moreRows = {});

    // Empties the ID and the name.
    void ClearForm() override;
    QWidget* firstField() const override;

private:
    QString m_editPermission;
    Deletion m_deletion;
};
