#pragma once
#include "attachments/DocumentHost.h"

#include <QImage>
#include <QWidget>

class DocumentPanel;
class FormattedBox;
class NotesBox;
class PickList;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The driver window, "Driver Entry/Edit": the company's drivers with their photo ("Driver
// Info") and attached documents ("Documents"). Drivers are never deleted.
//
// Another window opens a driver by choosing its ID in the driver list, which loads it as a
// choice by the user does (Fleet::OpenDriver).
class frmDriverEntry : public QWidget, public DocumentHost
{
    Q_OBJECT

public:
    explicit frmDriverEntry(QWidget* parent = nullptr);
    ~frmDriverEntry() override;
    QSize sizeHint() const override;

    // Rebuilds the "Documents" outline for the driver chosen in the driver list.
    void FillDocumentTree();
    // Chooses the driver of this ID in the driver list, which loads him with his documents; an
    // ID not in the list leaves no driver chosen and the window empty.
    void SelectDriver(const QString& id);

    // The attachment panel's record: the driver chosen in the driver list, 0 when none.
    qint64 documentRecordId() const override;
    // Attaching and removing a driver's documents needs the right to change drivers.
    bool mayChangeDocuments() override;

    // Above the tabs.
    QLabel* lblSelectDriver;
    PickList* cmbDriver;   // every driver by name, inactive ones too, with his ID
    QTabWidget* SSTab1;

    // "Driver Info", left column.
    QLineEdit* txtID;
    QLineEdit* txtName;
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

    QPushButton* btnNew;
    QPushButton* btnSave;
    QPushButton* btnExit;

    // "Documents".
    DocumentPanel* documents;

    // The picture in the photo box.
    const QImage& picture() const { return m_picture; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QWidget* buildDriverInfoTab();
    void LoadLists();
    void LoadDriver();
    void ClearForm();
    void ClearDocumentFields();
    void showPhoto(const QString& image);
    void showPicture(const QImage& picture);
    void onDriverChosen();
    void onTypeChosen();
    void onLoadPicture();
    void onNew();
    void onSave();
    bool mayChange();

    QImage m_picture;
};
