#pragma once
#include "fleet/TabbedEntryWindow.h"

class BusPicturePanel;
class BusWrenchbayTab;
class FormattedBox;
class PickList;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The unit window, "Bus/Trailer  Entry/Edit": buses, trailers and sub-lease buses with their
// pictures ("Bus Info"), attached documents ("Documents") and maintenance values ("Wrenchbay").
// Attaching and removing a unit's documents needs the right to change units.
//
// Another window opens a unit by choosing its ID in the unit list, which loads it as a choice by
// the user does (Fleet::OpenBus).
class frmBusEntry : public TabbedEntryWindow
{
    Q_OBJECT

public:
    explicit frmBusEntry(QWidget* parent = nullptr);

    // Chooses the unit of this ID in the unit list, which loads it with its pictures, documents
    // and maintenance values; an ID not in the list leaves no unit chosen and the window empty.
    void SelectBus(const QString& id) { selectRecord(id); }

    // The unit's own documents, those of its maintenance tickets and those of the tickets' actions.
    QList<DocumentSection> documentSections(const DocumentPanelSettings& settings, qint64 recordId) const override;

    // Above the tabs (SSTab1).
    QLabel* lblSelectBus;
    PickList* cmbBus;     // every unit by name, with its ID

    // "Bus Info": txtID and txtName, then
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
    QPushButton* btnPurchaseAgreement;   // then btnNew, btnSave and btnExit
    BusPicturePanel* pictures;

    // "Documents" (documents) and "Wrenchbay".
    BusWrenchbayTab* wrenchbay;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    void LoadLists() override;
    void LoadRecord() override;   // the unit chosen in the unit list, with its pictures
    void ClearForm() override;
    void onSave() override;
    void fillRecordTabs() override;   // "Documents" and "Wrenchbay"

private:
    void buildControls();
    QWidget* buildBusInfoTab();
    void FillImageList();
    void FillMaintenanceGrid();
    void onPurchaseAgreement();
    // The chosen entry of the driver lists for a stored driver, added at the end of both lists
    // (and so of their shared IDs) when the lists do not hold it.
    int driverIndex(qint64 driverId, const QString& name);
    void checkCommission(bool leavingAmount);

    bool m_checkingCommission = false;
};
