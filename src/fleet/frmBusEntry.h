#pragma once
#include "attachments/DocumentHost.h"

#include <QWidget>

class BusPicturePanel;
class BusWrenchbayTab;
class DocumentPanel;
class FormattedBox;
class PickList;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The unit window, "Bus/Trailer  Entry/Edit": buses, trailers and sub-lease buses with their
// pictures ("Bus Info"), attached documents ("Documents") and maintenance values ("Wrenchbay").
//
// Another window opens a unit by choosing its ID in the unit list, which loads it as a choice by
// the user does (Fleet::OpenBus).
class frmBusEntry : public QWidget, public DocumentHost
{
    Q_OBJECT

public:
    explicit frmBusEntry(QWidget* parent = nullptr);
    ~frmBusEntry() override;
    QSize sizeHint() const override;

    // Rebuilds the "Documents" outline for the unit chosen in the unit list.
    void FillDocumentTree();
    // Chooses the unit of this ID in the unit list, which loads it with its pictures, documents
    // and maintenance values; an ID not in the list leaves no unit chosen and the window empty.
    void SelectBus(const QString& id);

    // The attachment panel's record: the unit chosen in the unit list, 0 when none.
    qint64 documentRecordId() const override;
    // Attaching and removing a unit's documents needs the right to change units.
    bool mayChangeDocuments() override { return mayChange(); }
    // The unit's own documents, those of its maintenance tickets and those of the tickets' actions.
    QList<DocumentSection> documentSections(const DocumentPanelSettings& settings, qint64 recordId) const override;

    // Above the tabs.
    QLabel* lblSelectBus;
    PickList* cmbBus;     // every unit by name, with its ID
    QTabWidget* SSTab1;

    // "Bus Info".
    QLineEdit* txtID;
    QLineEdit* txtName;
    PickList* cmbType;
    QLineEdit* txtModel;
    QLineEdit* txtVIN;
    QLineEdit* txtTag;
    PickList* cmbState;
    PickList* cmbOwner;   // "N/A" (ID 0), then every owner
    QLineEdit* txtBunks;
    FormattedBox* txtLease;
    FormattedBox* txtMinDaily;
    FormattedBox* txtMinMonthly;
    FormattedBox* txtCommPercent;
    FormattedBox* txtCommAmount;
    FormattedBox* txtSatellite;
    FormattedBox* txtInternet;
    QPlainTextEdit* txtNotes;
    QLineEdit* txtFrontSatAccCard;
    QLineEdit* txtRearSatAccCard;
    QLineEdit* txtInternetCard;
    QLineEdit* txtDriverXMID;
    PickList* cmbDriver;     // "N/A", the active drivers, then inactive default drivers met
    PickList* cmbAddDriver;  // the same entries and IDs as cmbDriver, always
    PickList* cmbStyle;
    QCheckBox* chkInactive;
    QPushButton* btnPurchaseAgreement;
    QPushButton* btnNew;
    QPushButton* btnSave;
    QPushButton* btnExit;
    BusPicturePanel* pictures;

    // "Documents" and "Wrenchbay".
    DocumentPanel* documents;
    BusWrenchbayTab* wrenchbay;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QWidget* buildBusInfoTab();
    void LoadLists();
    void LoadBus();
    void ClearForm();
    void FillImageList();
    void FillMaintenanceGrid();
    void ClearDocumentFields();
    void onUnitChosen();
    void onNew();
    void onSave();
    void onPurchaseAgreement();
    // The chosen entry of the driver lists for a stored driver, added at the end of both lists
    // (and so of their shared IDs) when the lists do not hold it.
    int driverIndex(qint64 driverId, const QString& name);
    void checkCommission(bool leavingAmount);
    bool mayChange();

    bool m_checkingCommission = false;
};
