#pragma once
#include <QWidget>

class FlexGrid;
class FormattedBox;
class PickList;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The fuel-tax window, "IFTA": odometer readings ("Mileage") and fuel receipts ("Receipts") of a
// unit by date and state, each with an editor above a navigator that lists one unit's records over
// a date range, and the fuel-tax rate of every state ("Setup"). Readings, receipts and rates are
// added and changed here; none is deleted. Whoever may open the window may change them.
class frmIFTA : public QWidget
{
    Q_OBJECT

public:
    static constexpr bool FixedBorder = true;

    explicit frmIFTA(QWidget* parent = nullptr);
    ~frmIFTA() override;
    QSize sizeHint() const override;

    // Empties an editor for a new reading or receipt.
    void ClearMileage();
    void ClearReceipt();
    // Rebuild a navigator's grid for its unit and date range, and the rate grid.
    void FillMileageGrid();
    void FillReceiptGrid();
    void FillRateGrid();

    QPushButton* btnExit;
    QTabWidget* SSTab1;

    // "Mileage": the editor, then the navigator.
    QLineEdit* txtID;   // hidden: the reading in the editor; empty for a new one
    QDateEdit* dtDate;
    PickList* cmbState;
    QLineEdit* txtOdometer;
    QLineEdit* txtTollMiles;
    PickList* cmbBus2;
    QLineEdit* txtNotes;
    QPushButton* btnUpdate;
    QPushButton* btnDelete;
    PickList* cmbBus;   // every unit by name, with its ID (as cmbBus2)
    QDateEdit* dtStart;
    QDateEdit* dtEnd;
    QPushButton* btnRefresh;
    FlexGrid* vsfgMiles;

    // "Receipts".
    QLineEdit* txtReceiptID;   // hidden: the receipt in the editor; empty for a new one
    QDateEdit* dtReceiptDate;
    PickList* cmbReceiptState;
    FormattedBox* txtGallons;
    FormattedBox* txtPriceEach;
    PickList* cmbReceiptBus;
    QLineEdit* txtRefNumber;
    FormattedBox* txtPriceExt;
    QPushButton* btnUpdateReceipt;
    QPushButton* btnDeleteReceipt;
    PickList* cmbReceiptBus2;
    QDateEdit* dtReceiptStart;
    QDateEdit* dtReceiptEnd;
    QPushButton* btnReceiptRefresh;
    FlexGrid* vsfgReceipt;

    // "Setup".
    QPushButton* btnSaveRates;
    FlexGrid* vsfgRate;

private:
    // After a save (or one whose answer was lost, once found stored): the unit shown, the editor
    // cleared and the grid read again.
    void mileageSaved(qint64 bus);
    void receiptSaved(qint64 bus);
    // The columns of the three lists, their formats and look (once, at the start).
    void SetupGrids();
    QWidget* buildMileageTab();
    QWidget* buildReceiptsTab();
    QWidget* buildSetupTab();
    void LoadLists();
    void onUpdateMileage();
    void onUpdateReceipt();
    void onMilesRowChanged(int row);
    void onReceiptRowChanged(int row);
    void onPriceChanged();
    void onRateEdited();
    void onSaveRates();

    int m_filling = 0;   // grids being rebuilt: their row changes load nothing
};
