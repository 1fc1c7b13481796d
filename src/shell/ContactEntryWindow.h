#pragma once
#include "shell/ListEntryWindow.h"

#include <QList>
#include <QPair>

class ContactCard;
class NotesBox;
class QCheckBox;

// The window of a small address book (the fleet's owners, the referral companies): the entries
// by name at the top, the card's fields in the frame "Contact Info", and New, Save and Exit at the
// left. The derived window builds the frame in steps, so that a field of its own can stand
// between them (the fields follow each other in the Tab order as they are made):
//
//   makeRecordList("Select Owner", 280);
//   makeAddressFields();                               // ID, Name, Address 1 and 2, City, State, Zip
//   txtContact = addTextField("Contact", "txtContact", 50);   // a field of the window's own
//   makePhoneFields();                                 // Phone 1 to 3, Notes, Inactive
//   finishCard();                                      // lays out and opens
//
// LoadRecord shows a loaded card with showCard (after ClearForm), the record to save reads the
// boxes with readFields; ClearForm empties every field, those of the window's own too.
class ContactEntryWindow : public ListEntryWindow
{
    Q_OBJECT

public:
    QLineEdit* txtID = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtAddress1 = nullptr;
    QLineEdit* txtAddress2 = nullptr;
    QLineEdit* txtCity = nullptr;
    PickList* cmbState = nullptr;
    QLineEdit* txtZip = nullptr;
    QLineEdit* txtPhone1 = nullptr;
    QLineEdit* txtPhone2 = nullptr;
    QLineEdit* txtPhone3 = nullptr;
    NotesBox* txtNote = nullptr;
    QCheckBox* chkInactive = nullptr;

protected:
    // The text boxes hold their length limits for typing only (TextBox): a longer stored text is
    // shown and written back whole.
    explicit ContactEntryWindow(QWidget* parent);

    void makeAddressFields();
    // A text box of the window's own, in the next row of the frame.
    QLineEdit* addTextField(const QString& caption, const QString& name, int limit);
    void makePhoneFields();
    void finishCard();

    // The state list from table State; in LoadLists.
    void loadStates();
    void showCard(const ContactCard& card);
    void readFields(ContactCard& card) const;

    void ClearForm() override;
    QWidget* firstField() const override;

private:
    QLineEdit* textBox(const QString& name, int limit);

    QList<QPair<QString, QWidget*>> m_rows;   // the frame's captions and fields, in order
    QList<QLineEdit*> m_texts;                // the text boxes after the ID
};
