#pragma once
#include "tours/TourContacts.h"

#include "widgets/OwnerLock.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class FlexGrid;
class FormattedBox;
class NotesBox;
class PickList;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

// "Tour Contacts": the contacts of one tour. The fields at the top hold one contact (new while
// txtContactID is empty); the grid below lists every contact of the tour. Update saves the
// fields, Delete removes the contact loaded into them, Auto Populate copies the tour customer's
// four role blocks into new contacts. The window is opened for a tour by the tour window.
class frmTourContacts : public QWidget
{
    Q_OBJECT

public:
    // In the main frame: resizable, with maximise and close but no minimise button.
    static constexpr bool NoMinimizeButton = true;

    explicit frmTourContacts(QWidget* parent = nullptr);
    ~frmTourContacts() override;

    // Gives the window its tour (an empty ID does nothing) and fills the list. A tour other than
    // the one shown first empties the fields, so that no contact moves to another tour.
    void LoadContacts(const QString& tourId);
    // Rebuilds the list from the contacts of the window's tour; the fields stay as they are.
    void FillForm();
    // Empties the fields for a new contact; the tour stays.
    void ClearContact();

    // Where Auto Populate finds the tour's customer: the one chosen in the tour window. Until the
    // tour window sets it, the customer stored with the tour.
    void setCustomerSource(std::function<qint64()> source) { m_customerSource = std::move(source); }
    // What a source answers when it no longer knows the tour's customer: the stored one is taken.
    static constexpr qint64 StoredCustomer = -1;
    // The window that opened this one (the tour window): disabled while this window is open and
    // enabled again however it closes.
    void setOwnerWindow(QWidget* owner);

    QComboBox* cmbType;
    QLineEdit* txtName;
    QLineEdit* txtContact;
    QLineEdit* txtAddress;
    QLineEdit* txtCity;
    PickList* cmbState;
    QLineEdit* txtZip;
    FormattedBox* txtPhone;
    FormattedBox* txtCell;
    FormattedBox* txtFax;
    QLineEdit* txtEmail;
    QLineEdit* txtWebsite;
    NotesBox* txtNotes;
    QPushButton* btnUpdate;
    QPushButton* btnDelete;
    QPushButton* btnAutoFill;
    QPushButton* btnExit;
    FlexGrid* vsfgContacts;
    QLineEdit* txtTourID;
    QLineEdit* txtContactID;

    static inline const QString Caption = QStringLiteral("Tour Contacts");
    static inline const QString PermissionName = QStringLiteral("Tour Entry/Edit");

Q_SIGNALS:
    // The window is going away, however it was closed: its opener enables itself again.
    void closed();

private:
    void makeControls();
    // The list's columns, set once; FillForm fills it in one step.
    void SetupGrid();
    QGridLayout* fieldsPanel();
    QHBoxLayout* notesPanel();
    void UpdateContact();
    // After a save (or one whose answer was lost, once found stored): the fields cleared and the
    // contacts read again.
    void contactSaved();
    void DeleteContact();
    void AutoPopulate();
    void LoadRow(int row);
    bool permitted();
    bool haveTour();
    TourContact contactFromFields() const;
    QLineEdit* textBox(const char* name, int maxLength, int width = 233);

    std::function<qint64()> m_customerSource;
    OwnerLock* m_ownerLock;
};
