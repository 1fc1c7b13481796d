#pragma once
#include <QPointer>
#include <QWidget>

class OwnerLock;
class frmRentalEntry;
class QLineEdit;
class QPushButton;

// "Enter Tour ID": opens a stored tour in the tour window by its number. The tour window is
// disabled while the dialog is open and enabled again however the dialog closes.
class frmLoadTourByID : public QWidget
{
    Q_OBJECT
public:
    explicit frmLoadTourByID(frmRentalEntry* tourWindow, QWidget* parent = nullptr);
    ~frmLoadTourByID() override;
    // Opens the dialog for the tour window in the main frame, in front.
    static frmLoadTourByID* open(frmRentalEntry* tourWindow);

    QLineEdit* txtID;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    void Ok();

private:
    QPointer<frmRentalEntry> m_tourWindow;
    OwnerLock* m_ownerLock;
};
