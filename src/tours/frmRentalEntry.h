#pragma once
#include "tours/TourItem.h"
#include <QStringList>
#include <QWidget>
#include <array>

class FlexGrid;
class FormattedBox;
class PickList;
class QButtonGroup;
class QCheckBox;
class QSqlRecord;
class QDateEdit;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The tour window, "Tour Entry/Edit": one tour with its items. "Customer Info" holds the header
// and the items grid (vsfgItems) with the tour totals; "Pricing Info" the item editor, whose
// charge rows price the item at every change; "Pickup/Drop Off Info" the item's pickup and
// drop-off block; "Contract Payment Schedule" is filled by billing.
//
// The item editor's values reach the grid only through Update (UpdateItem); txtTourItemID names
// the grid row of the item in the editor, empty for a new item.
class frmRentalEntry : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool FixedBorder = true;
    explicit frmRentalEntry(QWidget* parent = nullptr);
    ~frmRentalEntry() override;
    QSize sizeHint() const override;

    // Loads the stored tour into the window (the tour picker is left as it is); a tour that does
    // not exist (or 0) leaves the window empty.
    void FillForm(qint64 tourID);
    // Sets the tour picker to read every tour when it is first opened, and selects (and so
    // loads again) the open tour.
    void LoadTourList();
    void ClearTour();
    void FillCustomerAddress();
    // Writes the tour with its items; false when refused or failed (the window keeps its contents).
    bool SaveTour();
    void New();
    // The tour's contacts in the contacts window.
    void LoadContacts();
    // The estimated miles of the item from the unit's route on the tour.
    void GetMilesFromRoute();

    // The current item row into the editor (a click on the row), to be changed and updated.
    void LoadItemIntoEditor();

    // Items grid.
    void SetupItemsGrid();
    void FormatItemsGrid();
    void MoveItemUp(int row, bool wholeRow);
    void MoveItemDown(int row, bool wholeRow);
    void RemoveItem();
    void CopyPickupToAll();
    // Item editor.
    void ClearItem();
    void NewItem();
    void UpdateItem();
    bool IsBusRateAllowed();
    void RecalculateItem();
    // Leaving a date picker or the unit list; warns of another tour holding the unit.
    void CheckScheduleConflict();

    // The item in the editor, as the rules hold it.
    Tours::TourItem editorItem() const;

    // For the tour's billing, which reaches the window only through these.
    // The open tour's ID (txtID), 0 when none is open.
    qint64 tourId() const;
    // The item rows as the items grid shows them (unsaved changes included), below the header,
    // each a row of cell texts in the grid's column order (Tours::ItemColumns).
    QList<QStringList> itemRows() const;
    // Locked: every control that changes an item or its price (dates and days, the unit and
    // drivers, rates, rate types, typed totals, who pays each charge, "All Inclusive Contract",
    // the item commands) disabled. Unlocked: every one enabled, then the rate boxes that
    // "Minimum Bus Rate Override" gates enabled exactly when `rateOverride`.
    void lockPricing(bool locked, bool rateOverride);

    PickList* cmbTour;         // every tour (read when first opened); the tour IDs at the same positions
    QTabWidget* SSTab1;
    QLabel* lblEnteredBy;
    QLabel* lblEditedBy;
    QPushButton* btnNew;
    QPushButton* btnSave;
    QPushButton* btnExit;
    // "Customer Info".
    PickList* cmbCustomer;     // every customer (read when first opened); the IDs at the same positions
    QLineEdit* txtAddress1;
    QLineEdit* txtAddress2;
    QLineEdit* txtCity;
    PickList* cmbState;
    QLineEdit* txtZip;
    QLineEdit* txtContact1;
    QLineEdit* txtPhone1;
    QLineEdit* txtFax1;
    QLineEdit* txtEmail1;
    QLineEdit* txtTour;
    PickList* cmbStatus;
    QPlainTextEdit* txtNotes;
    QLineEdit* txtContact2;
    QLineEdit* txtPhone2;
    QLineEdit* txtFax2;
    QLineEdit* txtEmail2;
    QCheckBox* chkPayCommission;
    QLineEdit* txtID;
    QPushButton* btnOpenID;
    QPushButton* btnDriverContact;
    QPushButton* btnInvestorReport;
    QPushButton* btnContacts;
    QPushButton* btnQuoteSheet;
    QPushButton* btnLeaseAgreement;
    QPushButton* btnOnBoardLease;
    QPushButton* btnPickupSheet;
    QCheckBox* chkAllInclusive;
    FlexGrid* vsfgItems;
    QPushButton* btnBuggyUp;
    QPushButton* btnBuggyDown;
    FormattedBox* txtTotalTourBudget;
    FormattedBox* txtTotalContract;
    FormattedBox* txtTotalClient;
    FormattedBox* txtTotalDriver;
    // "Pricing Info".
    QLineEdit* txtTourItemID;
    QDateEdit* dtStart;
    QDateEdit* dtEnd;
    QLineEdit* txtDiscountDays;
    QLineEdit* txtTravelIn;
    QLineEdit* txtTravelOut;
    QLineEdit* txtTourDays;
    QLineEdit* txtBilledDays;
    QLineEdit* txtBilledMonths;
    QLineEdit* txtTotalMiles;
    QLineEdit* txtBusDays;
    QLineEdit* txtBusMonths;
    QLineEdit* txtSatDays;
    QLineEdit* txtSatMonths;
    QLineEdit* txtIntDays;
    QLineEdit* txtIntMonths;
    PickList* cmbBus;          // active units; IDs at the same positions
    PickList* cmbDriver;       // active drivers (and default drivers met since); IDs alike
    PickList* cmbAddDriver;    // the same entries as cmbDriver
    PickList* cmbBusRateType;
    PickList* cmbDOTRateType;
    PickList* cmbSatelliteRateType;
    PickList* cmbInternetRateType;
    PickList* cmbReferralCompany;
    // The values a choice copies, at the positions of the lists' entries.
    QStringList cmbBusRate;
    QStringList cmbBusCommRatePercent;
    QStringList cmbDriverRate;
    // Charge rows, by Tours::Charge: the rate box (none for the typed totals), the total box
    // and the three options "Contract", "Driver Collect", "Client Resp.".
    std::array<FormattedBox*, Tours::ChargeCount> rateBox{};
    std::array<FormattedBox*, Tours::ChargeCount> totalBox{};
    std::array<std::array<QRadioButton*, 3>, Tours::ChargeCount> optResp{};
    FormattedBox* txtBusRate;
    FormattedBox* txtDriverRate;
    FormattedBox* txtAddDriverRate;
    FormattedBox* txtDOTRate;
    FormattedBox* txtSatelliteRate;
    FormattedBox* txtInternetRate;
    FormattedBox* txtGeneratorRate;
    FormattedBox* txtPayrollFeeRate;
    FormattedBox* txtAdminFeeRate;
    FormattedBox* txtCarpetTotal;
    FormattedBox* txtPermitTotal;
    FormattedBox* txtMiscTotal;
    FormattedBox* txtPayrollFeeTotal;
    FormattedBox* txtAdminTotal;
    QLineEdit* txtMiscDesc;
    FormattedBox* txtCommission;
    FormattedBox* txtCommissionPerMonth;
    FormattedBox* txtReferralFee;
    QPlainTextEdit* txtPriceNotes;
    FormattedBox* txtBusBudget;
    FormattedBox* txtBusContract;
    FormattedBox* txtBusDriver;
    FormattedBox* txtBusClient;
    QPushButton* btnGetMiles;
    QPushButton* btnNewBus;
    QPushButton* btnUpdate;
    QPushButton* btnRemove;
    // "Pickup/Drop Off Info".
    QLabel* lblPickupCaption;
    QLineEdit* txtPickupDate;
    QLineEdit* txtPickupLocation;
    QLineEdit* txtPickupAddress;
    QLineEdit* txtPickupCity;
    PickList* cmbPickupState;
    QLineEdit* txtPickupZip;
    QLineEdit* txtPickupPhone;
    QPlainTextEdit* txtPickupContact;
    QLineEdit* txtHotelRoom;
    QLineEdit* txtFirstDrive;
    QLineEdit* txtEndDate;
    QLineEdit* txtEndLocation;
    QLineEdit* txtEndAddress;
    QLineEdit* txtEndCity;
    PickList* cmbEndState;
    QLineEdit* txtEndZip;
    QLineEdit* txtEndPhone;
    QLineEdit* txtMinBunks;
    QLineEdit* txtPassengers;
    QPlainTextEdit* txtPickupNote;
    QPushButton* btnUpdate2;
    QPushButton* btnCopyPUInfo;
    // "Contract Payment Schedule": an empty page that billing fills.
    QWidget* tabContractPaymentSchedule;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After a save: the window holds the stored tour, its picker entry made again and chosen.
    void takeSavedTour(qint64 id);
    void buildControls();
    QWidget* buildCustomerTab();
    QHBoxLayout* customerHeaderPanel(QWidget* page);
    QFormLayout* customerForm();
    QFormLayout* tourForm();
    QGridLayout* tourCommandsPanel(QWidget* page);
    QGroupBox* itemsPanel(QWidget* page);
    QWidget* buildPricingTab();
    QVBoxLayout* itemDaysPanel(QWidget* page);
    QGridLayout* chargeRowsPanel(QWidget* page);
    void addChargeHeads(QGridLayout* charges, QWidget* page);
    void addChargeRow(QGridLayout* charges, QWidget* page, int c, QWidget*& choice, QWidget*& rowType);
    QHBoxLayout* pricingFootPanel(QWidget* page);
    QWidget* buildPickupTab();
    void connectEditor();
    void LoadLists();
    void applyRatePermission();
    // The controls lockPricing switches, and the nine of them the rate override gates.
    QList<QWidget*> pricingControls() const;
    QList<QWidget*> rateOverrideControls() const;
    void runCommand(const QString& permission, const QString& refusal, const QString& name, bool disables);
    // The address boxes (but the state) and both contacts of a customer or tour row (the two
    // tables name the columns alike).
    void showAddress(const QSqlRecord& row);
    // Events.
    void onBusChosen();
    void onBusLeft();
    void onDriverChosen(PickList* list, FormattedBox* rateBox);
    void onBusRateChanged();
    void onBusRateTypeChosen();
    void onBilledDaysChanged();
    void onBilledMonthsChanged();
    void onDateChanged();
    void commissionStep();
    void writeCaption();
    // Chooses the driver of this ID in the list, adding him to both driver lists when missing.
    void chooseDriver(PickList* list, qint64 driverId);
    // Chooses the driver of this ID, adding him by the given name when the lists lack him.
    void chooseDriver(PickList* list, qint64 driverId, const QString& name);
    // Writes the item into the editor's controls without raising their handling.
    void showItem(const Tours::TourItem& item);
    void showCalculated(const Tours::ItemValues& v);
    QList<QWidget*> downChain() const;
    QStringList pickupTexts() const;
    QList<QWidget*> pickupFields() const;

    bool m_recalculating = false;
    // The unit (its position in cmbBus) whose unusable stored Comm. % was told since it was chosen.
    int m_commissionPercentTold = -1;
};
