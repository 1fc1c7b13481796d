#pragma once
#include "fleet/TabbedEntryWindow.h"

#include <QImage>

class QVBoxLayout;
class FormattedBox;
class NotesBox;
class PickList;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The driver window, "Driver Entry/Edit": the company's drivers with their photo ("Driver
// Info") and attached documents ("Documents"). Drivers are never deleted. Attaching and removing
// a driver's documents needs the right to change drivers.
//
// Another window opens a driver by choosing its ID in the driver list, which loads it as a
// choice by the user does (Fleet::OpenDriver).
class frmDriverEntry : public TabbedEntryWindow
{
    Q_OBJECT

public:
    explicit frmDriverEntry(QWidget* parent = nullptr);

    // Chooses the driver of this ID in the driver list, which loads him with his documents; an
    // ID not in the list leaves no driver chosen and the window empty.
    void SelectDriver(const QString& id) { selectRecord(id); }

    // Above the tabs (SSTab1).
    QLabel* lblSelectDriver;
    PickList* cmbDriver;   // every driver by name, inactive ones too, with his ID

    // "Driver Info", left column: txtID and txtName, then
    QLineEdit* txtAddress1;
    QLineEdit* txtAddress2;
    QLineEdit* txtCity;
    PickList* cmbState;
    QLineEdit* txtZip;
    QLineEdit* txtPhone1;
    QLineEdit* txtPhone2;
    QLineEdit* txtPhone3;
    QLineEdit* txtEmail;
    NotesBox* txtNote;
    FormattedBox* txtRate;
    QLineEdit* txtSSN;
    QLineEdit* txtDriversLicenseNo;
    QLineEdit* txtDriversLicenseExp;
    QLineEdit* txtPassportNo;
    QLineEdit* txtPassportExp;
    QCheckBox* chkMedicalCard;
    QLineEdit* txtMedicalExp;
    PickList* cmbType;
    QLineEdit* txtType;    // enabled while the type is "Other"
    QCheckBox* chkInactive;

    // "Driver Info", right column: the photo and the web login.
    QFrame* Frame2;
    QLabel* ImageBox1;
    QLineEdit* txtImage;          // the picture name; empty: no photo
    QLineEdit* txtLoadedImage;    // hidden: the stored name as loaded
    QLineEdit* txtSelectedImage;  // hidden: the file chosen since, else the stored name
    QPushButton* btnLoadPic;
    QCheckBox* chkWebAccess;
    QLineEdit* txtUsername;
    QLineEdit* txtPassword;       // shown masked
    // Below both columns: btnNew, btnSave and btnExit. "Documents": documents.

    // The picture in the photo box.
    const QImage& picture() const { return m_picture; }

protected:
    void LoadLists() override;
    void LoadRecord() override;   // the driver chosen in the driver list, with his photo
    void ClearForm() override;
    void onSave() override;

private:
    void buildControls();
    QWidget* buildDriverInfoTab();
    void makeDriverInfoControls(QWidget* tab);
    void addDriverFields(FieldGrid& fields);
    QVBoxLayout* photoAndLoginColumn(const FieldGrid& fields);
    void showPhoto(const QString& image);
    void showPicture(const QImage& picture);
    void onTypeChosen();
    void onLoadPicture();

    QImage m_picture;
};
