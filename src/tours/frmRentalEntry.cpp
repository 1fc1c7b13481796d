/*
 * Builds the tour entry window and carries a tour between its controls and the database. FillForm
 * empties the window, then reads the Tour row into the boxes and the stored items into the grid;
 * SaveTour gathers the same boxes and grid cells for TourRecords::saveTour. txtID holds the
 * identity of the tour shown, and an empty one reads as 0, a tour not saved yet. The item boxes
 * are an editor beside the grid and are emptied separately by ClearItem. After a load the billing
 * refresh must run before the pricing lock, which is decided from the refreshed lists.
 */
#include "tours/frmRentalEntry.h"
#include "shell/ReferenceLists.h"
#include "customers/ReferralCompany.h"
#include "core/Format.h"
#include "widgets/NotesBox.h"
#include "widgets/WaitCursor.h"
#include "widgets/TextBox.h"
#include "tours/ItemColumns.h"
#include "tours/TourRecords.h"
#include "tours/frmLoadTourByID.h"
#include "tours/ToursMenu.h"
#include "core/DbError.h"
#include "shell/Lookups.h"
#include "core/RecordTypes.h"
#include "core/DbValue.h"
#include "core/Numbers.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "tours/TourPicks.h"
#include "widgets/PickList.h"
#include "widgets/TypeAhead.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QMdiSubWindow>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Controls::button;
using Controls::pickList;

// The name of the permission that applyRatePermission asks for before it enables the boxes listed
// by rateOverrideControls.
const QString RateOverride = QStringLiteral("Minimum Bus Rate Override");

// The limit holds for typing only: a longer stored text loads and saves whole.
QLineEdit* textBox(const QString& name, QWidget* parent, int limit = TextBox::NoLimit)
{
    auto* box = new TextBox(limit, parent);
    box->setObjectName(name);
    return box;
}

FormattedBox* moneyBox(const QString& name, QWidget* parent, const QString& format = FormattedBox::Money)
{
    auto* box = new FormattedBox(format, parent);
    box->setObjectName(name);
    return box;
}

QList<PickList::Entry> pickEntries(const QList<TourPicks::Pick>& picks)
{
    QList<PickList::Entry> entries;
    entries.reserve(picks.size());
    for (const TourPicks::Pick& p : picks)
        entries.append({p.name, p.id, p.key});
    return entries;
}

} // namespace

// The controls are built first because the later steps write to them. LoadTourList comes after
// ClearTour, so txtID is empty by then and only the picker's loader is set. No tour is loaded
// here: the caller does that with FillForm, as the popup command "OpenTour" does.
frmRentalEntry::frmRentalEntry(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Tour Entry/Edit"));
    // One flag for the whole program, set here and reset by the destructor. It is right only while
    // a single tour window exists, so open the window through OpenTourWindow, which finds one that
    // is already open.
    MainMod::run().TourEntryOpen = true;
    buildControls();
    resize(sizeHint());
    MainMod::guarded([&] { LoadLists(); });
    // Referral companies added or renamed in their window; the item's company stays chosen.
    ReferenceLists::follow(this, {ReferenceLists::ReferralCompany}, [this] {
        MainMod::guarded([this] { cmbReferralCompany->refill(ReferralCompany::list(MainMod::db())); });
    });
    dtStart->setDate(MainMod::clock().today());
    dtEnd->setDate(MainMod::clock().today());
    applyRatePermission();
    m_recalculating = false;
    SetupItemsGrid();
    FormatItemsGrid();
    ClearTour();
    ClearItem();
    MainMod::guarded([&] { LoadTourList(); });
    SSTab1->setCurrentIndex(0);
}

frmRentalEntry::~frmRentalEntry()
{
    MainMod::run().TourEntryOpen = false;
}

QSize frmRentalEntry::sizeHint() const
{
    // 14940 twips across; 9360 down, so that the window with its title bar opens whole in the
    // main frame maximised on a laptop screen of 768 pixels.
    return {14940 / Twips, 9360 / Twips};
}

void frmRentalEntry::buildControls()
{
    // The tour list at the top first, so that Tab takes it before the tabs below it.
    auto* pickerBox = new QGroupBox(QStringLiteral("Select Existing Tour"), this);
    cmbTour = pickList("cmbTour", pickerBox);
    auto* picker = new QHBoxLayout(pickerBox);
    picker->setContentsMargins(6, 2, 6, 4);
    picker->addWidget(new QLabel(QStringLiteral("Tour"), pickerBox));
    picker->addWidget(cmbTour, 1);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(buildCustomerTab(), QStringLiteral("Customer Info"));
    SSTab1->addTab(buildPricingTab(), QStringLiteral("Pricing Info"));
    SSTab1->addTab(buildPickupTab(), QStringLiteral("Pickup/Drop Off Info"));
    // The page is left empty here; its invoice and payment lists come from the billing refresh,
    // which ClearTour and FillForm call.
    tabContractPaymentSchedule = new QWidget(SSTab1);
    tabContractPaymentSchedule->setObjectName(QStringLiteral("tabContractPaymentSchedule"));
    SSTab1->addTab(tabContractPaymentSchedule, QStringLiteral("Contract Payment Schedule"));

    lblEnteredBy = new QLabel(this);
    lblEnteredBy->setObjectName(QStringLiteral("lblEnteredBy"));
    lblEditedBy = new QLabel(this);
    lblEditedBy->setObjectName(QStringLiteral("lblEditedBy"));
    btnNew = button("btnNew", QStringLiteral("New"), this);
    btnSave = button("btnSave", QStringLiteral("Save"), this);
    btnExit = button("btnExit", QStringLiteral("Exit"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Entered By/Date:"), this));
    bottom->addWidget(lblEnteredBy);
    bottom->addSpacing(20);
    bottom->addWidget(new QLabel(QStringLiteral("Last Edited By/Date:"), this));
    bottom->addWidget(lblEditedBy);
    bottom->addStretch(1);
    for (QPushButton* b : {btnNew, btnSave, btnExit})
        bottom->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(pickerBox);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(bottom);
    // Called once the tab builders have returned, so that the boxes and buttons they make exist by
    // then.
    connectEditor();

    for (QComboBox* l : {cmbTour, cmbCustomer, cmbStatus, cmbState})
        TypeAhead::EnableTypeAhead(l);
    // Only a real choice loads a tour. Losing the choice, as when New empties the picker, leaves
    // the window to the code that caused it.
    connect(cmbTour, &PickList::choiceChanged, this, [this] {
        if (cmbTour->hasChoice())
            FillForm(cmbTour->currentId());
    });
    // This also runs when FillForm selects the stored tour's customer, which is why FillForm
    // writes the tour's own address afterwards.
    connect(cmbCustomer, &PickList::choiceChanged, this, [this] { MainMod::guarded([&] { FillCustomerAddress(); }); });
    connect(btnNew, &QPushButton::clicked, this, &frmRentalEntry::New);
    // The reloads do not depend on what SaveTour returns; each one runs only while the window it
    // serves is marked as open.
    connect(btnSave, &QPushButton::clicked, this, [this] {
        SaveTour();
        if (MainMod::run().ScheduleNavigatorOpen)
            Tours::ReloadSchedule();
        if (MainMod::run().TaskNavigatorOpen)
            Tours::ReloadTaskList();
    });
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
}

QWidget* frmRentalEntry::buildCustomerTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(customerHeaderPanel(page));
    layout->addWidget(itemsPanel(page), 1);
    vsfgItems->setMinimumHeight(2400 / Twips);

    connect(btnBuggyUp, &QPushButton::clicked, this, [this] { MoveItemUp(vsfgItems->row(), false); });
    connect(btnBuggyDown, &QPushButton::clicked, this, [this] { MoveItemDown(vsfgItems->row(), false); });
    return page;
}

// The customer's address and contact, the tour's name, status, notes and second contact, and
// the ID with the tour's commands.
QHBoxLayout* frmRentalEntry::customerHeaderPanel(QWidget* page)
{
    // The boxes are made here, before customerForm and tourForm place them, because those two use
    // the members without testing them. They are made in reading order, since Qt's default Tab
    // order follows the order of creation.
    cmbCustomer = pickList("cmbCustomer", page);
    txtAddress1 = textBox(QStringLiteral("txtAddress1"), page, 50);
    txtAddress2 = textBox(QStringLiteral("txtAddress2"), page, 50);
    txtCity = textBox(QStringLiteral("txtCity"), page, 50);
    cmbState = pickList("cmbState", page);
    txtZip = textBox(QStringLiteral("txtZip"), page, 50);
    txtContact1 = textBox(QStringLiteral("txtContact1"), page, 100);
    txtPhone1 = textBox(QStringLiteral("txtPhone1"), page, 50);
    txtFax1 = textBox(QStringLiteral("txtFax1"), page, 50);
    txtEmail1 = textBox(QStringLiteral("txtEmail1"), page, 100);
    txtTour = textBox(QStringLiteral("txtTour"), page, 100);
    cmbStatus = pickList("cmbStatus", page);
    txtNotes = new NotesBox(500, page);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->setFixedHeight(780 / Twips);
    txtContact2 = textBox(QStringLiteral("txtContact2"), page, 100);
    txtPhone2 = textBox(QStringLiteral("txtPhone2"), page, 50);
    txtFax2 = textBox(QStringLiteral("txtFax2"), page, 50);
    txtEmail2 = textBox(QStringLiteral("txtEmail2"), page, 100);
    chkAllInclusive = new QCheckBox(QStringLiteral("All Inclusive Contract"), page);
    chkAllInclusive->setObjectName(QStringLiteral("chkAllInclusive"));
    chkPayCommission = new QCheckBox(QStringLiteral("Pay Employee Commission"), page);
    chkPayCommission->setObjectName(QStringLiteral("chkPayCommission"));
    // Disabled, so that only code changes the ID: FillForm and takeSavedTour write it and
    // ClearTour empties it. SaveTour takes the number in this box as the tour to overwrite, so a
    // typed number would send the shown data to another tour.
    txtID = textBox(QStringLiteral("txtID"), page);
    txtID->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addLayout(customerForm(), 1);
    top->addSpacing(10);
    top->addLayout(tourForm(), 1);
    top->addSpacing(10);
    top->addLayout(tourCommandsPanel(page));
    return top;
}

// The customer's address and first contact.
QFormLayout* frmRentalEntry::customerForm()
{
    // State and Zip share one row of the form. The boxes already belong to the page; the form
    // itself gets its parent when the returned layout is added to the panel.
    auto* stateZip = new QHBoxLayout;
    cmbState->setFixedWidth(80);
    stateZip->addWidget(cmbState);
    stateZip->addWidget(txtZip, 1);
    auto* leftForm = new QFormLayout;
    leftForm->setVerticalSpacing(2);
    leftForm->addRow(QStringLiteral("Customer"), cmbCustomer);
    leftForm->addRow(QStringLiteral("Address 1"), txtAddress1);
    leftForm->addRow(QStringLiteral("Address 2"), txtAddress2);
    leftForm->addRow(QStringLiteral("City"), txtCity);
    leftForm->addRow(QStringLiteral("State/Zip"), stateZip);
    leftForm->addRow(QStringLiteral("Contact 1"), txtContact1);
    leftForm->addRow(QStringLiteral("Phone"), txtPhone1);
    leftForm->addRow(QStringLiteral("Fax"), txtFax1);
    leftForm->addRow(QStringLiteral("E-Mail"), txtEmail1);
    return leftForm;
}

// The tour's name, status and notes, and its second contact.
QFormLayout* frmRentalEntry::tourForm()
{
    // Phone, Fax and E-Mail carry the same captions as in customerForm, but these boxes belong to
    // the second contact.
    auto* midForm = new QFormLayout;
    midForm->setVerticalSpacing(2);
    midForm->addRow(QStringLiteral("Tour Name"), txtTour);
    midForm->addRow(QStringLiteral("Status"), cmbStatus);
    midForm->addRow(QStringLiteral("Notes"), txtNotes);
    midForm->addRow(QStringLiteral("Contact 2"), txtContact2);
    midForm->addRow(QStringLiteral("Phone"), txtPhone2);
    midForm->addRow(QStringLiteral("Fax"), txtFax2);
    midForm->addRow(QStringLiteral("E-Mail"), txtEmail2);
    return midForm;
}

QGridLayout* frmRentalEntry::tourCommandsPanel(QWidget* page)
{
    // The ID and the command buttons in two columns, so that they take no more height than the
    // address beside them.
    auto* rightCol = new QGridLayout;
    rightCol->setVerticalSpacing(2);
    rightCol->setHorizontalSpacing(6);
    auto* idRow = new QHBoxLayout;
    idRow->setSpacing(6);
    idRow->addWidget(new QLabel(QStringLiteral("ID"), page));
    idRow->addWidget(txtID);
    btnOpenID = button("btnOpenID", QStringLiteral("Open Tour By ID"), page);
    rightCol->addLayout(idRow, 0, 0);
    rightCol->addWidget(btnOpenID, 0, 1);
    // Counts cells across the two columns: the row is place / 2 and the column place % 2. Row 0 is
    // taken by the ID and its button, so the first command gets place 2, which is row 1, column 0.
    int place = 2;
    connect(btnOpenID, &QPushButton::clicked, this, [this] { frmLoadTourByID::open(this); });
    const QString noRecord = QStringLiteral("You do not have permission to view this record.");
    const QString noReport = QStringLiteral("You do not have permission to view this report.");
    // The button field is a reference to the window's member, so the loop below fills that member
    // when it makes the button. A command with `disables` set opens a window that has to enable
    // the tour window again when it closes.
    struct Command {
        QPushButton*& button;
        const char* name;
        const char* caption;
        const char* permission;
        const char* command;
        bool disables;
    };
    // The fifth text must equal the name under which a subsystem registers its function with
    // setTourCommand; with any other spelling the button does nothing. The quote sheet is governed
    // by the lease agreement's permission.
    const Command commands[] = {
        {btnDriverContact, "btnDriverContact", "Driver Contact Report", "Driver Contact Report", "DriverContactReport", false},
        {btnInvestorReport, "btnInvestorReport", "Investor Report", "Investor Report", "InvestorReport", false},
        {btnContacts, "btnContacts", "Tour Contacts", nullptr, "TourContacts", true},
        {btnQuoteSheet, "btnQuoteSheet", "Quote Sheet", "Lease Agreement Report", "QuoteSheet", false},
        {btnLeaseAgreement, "btnLeaseAgreement", "Lease Agreement", "Lease Agreement Report", "LeaseAgreement", true},
        {btnOnBoardLease, "btnOnBoardLease", "Onboard Lease Agreement", "Onboard Lease Agreement Report",
         "OnboardLeaseAgreement", false},
        {btnPickupSheet, "btnPickupSheet", "Driver Pickup Sheet", "Driver Pickup Report", "DriverPickupSheet", false},
    };
    for (const Command& c : commands) {
        c.button = button(c.name, QLatin1String(c.caption), page);
        rightCol->addWidget(c.button, place / 2, place % 2);
        ++place;
        // These values are copied for the lambda because the table is local to this function and
        // gone by the time a button is clicked.
        const QString permission = c.permission ? QLatin1String(c.permission) : QString();
        const QString refusal = c.button == btnDriverContact ? noRecord : noReport;
        const QString command = QLatin1String(c.command);
        const bool disables = c.disables;
        // Tour Contacts may open with no tour loaded, which runCommand does not allow, so it has a
        // handler of its own. That handler asks for no permission.
        if (c.button == btnContacts)
            connect(c.button, &QPushButton::clicked, this, &frmRentalEntry::LoadContacts);
        else
            connect(c.button, &QPushButton::clicked, this,
                    [this, permission, refusal, command, disables] { runCommand(permission, refusal, command, disables); });
    }
    // The first row below the buttons. The seven commands use places 2 to 8, so place ends at 9
    // and this gives 5: row 5 becomes a gap, the check boxes go to rows 6 and 7, and row 8 takes
    // the spare height.
    const int checks = (place + 1) / 2;
    rightCol->setRowMinimumHeight(checks, 6);
    rightCol->addWidget(chkAllInclusive, checks + 1, 0, 1, 2);
    rightCol->addWidget(chkPayCommission, checks + 2, 0, 1, 2);
    rightCol->setRowStretch(checks + 3, 1);
    return rightCol;
}

// "Items": the items grid with its arrows and the tour's totals.
QGroupBox* frmRentalEntry::itemsPanel(QWidget* page)
{
    auto* items = new QGroupBox(QStringLiteral("Items"), page);
    // Only the bare grid is made here. Its layout comes from SetupItemsGrid and FormatItemsGrid,
    // which the constructor calls after all the controls exist.
    vsfgItems = new FlexGrid(items);
    vsfgItems->setObjectName(QStringLiteral("vsfgItems"));
    btnBuggyUp = button("btnBuggyUp", QStringLiteral("/\\  |"), items);
    btnBuggyDown = button("btnBuggyDown", QStringLiteral(" |   \\/"), items);
    for (QPushButton* b : {btnBuggyUp, btnBuggyDown})
        b->setFixedWidth(40);
    auto* arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(btnBuggyUp);
    arrows->addWidget(btnBuggyDown);
    arrows->addStretch(1);
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(vsfgItems, 1);
    gridRow->addLayout(arrows);

    auto* totals = new QHBoxLayout;
    // The total boxes are read-only, so their amounts come from code and not from typing. The box
    // is returned so that each member can be set from the same helper.
    auto addTotal = [&](const char* name, const QString& caption) {
        auto* box = moneyBox(QLatin1String(name), items);
        box->setReadOnly(true);
        box->setFixedWidth(1500 / Twips);
        totals->addWidget(new QLabel(caption, items));
        totals->addWidget(box);
        totals->addSpacing(12);
        return box;
    };
    totals->addStretch(1);
    txtTotalTourBudget = addTotal("txtTotalTourBudget", QStringLiteral("Total Tour Budget"));
    txtTotalContract = addTotal("txtTotalContract", QStringLiteral("Included in Contract"));
    txtTotalClient = addTotal("txtTotalClient", QStringLiteral("Client Resp."));
    // Unlike the three totals before it, this one has no field in TourHeader: SaveTour does not
    // store it and FillForm does not read it from the Tour row.
    txtTotalDriver = addTotal("txtTotalDriver", QStringLiteral("Driver Collect"));

    auto* itemsLayout = new QVBoxLayout(items);
    itemsLayout->setContentsMargins(6, 4, 6, 6);
    itemsLayout->setSpacing(4);
    itemsLayout->addLayout(gridRow, 1);
    itemsLayout->addLayout(totals);
    return items;
}

QWidget* frmRentalEntry::buildPickupTab()
{
    auto* page = new QWidget(this);
    lblPickupCaption = new QLabel(page);
    lblPickupCaption->setObjectName(QStringLiteral("lblPickupCaption"));
    QFont bold = lblPickupCaption->font();
    bold.setBold(true);
    bold.setUnderline(true);
    lblPickupCaption->setFont(bold);

    // The pickup and ending dates are plain text boxes, not date controls, so they accept any
    // wording, such as a date with a remark about the hour.
    txtPickupDate = textBox(QStringLiteral("txtPickupDate"), page, 100);
    txtPickupLocation = textBox(QStringLiteral("txtPickupLocation"), page, 100);
    txtPickupAddress = textBox(QStringLiteral("txtPickupAddress"), page, 50);
    txtPickupCity = textBox(QStringLiteral("txtPickupCity"), page, 50);
    cmbPickupState = pickList("cmbPickupState", page);
    txtPickupZip = textBox(QStringLiteral("txtPickupZip"), page, 50);
    txtPickupPhone = textBox(QStringLiteral("txtPickupPhone"), page, 50);
    txtPickupContact = new NotesBox(500, page);
    txtPickupContact->setObjectName(QStringLiteral("txtPickupContact"));
    txtHotelRoom = textBox(QStringLiteral("txtHotelRoom"), page, 50);
    txtFirstDrive = textBox(QStringLiteral("txtFirstDrive"), page, 100);
    txtEndDate = textBox(QStringLiteral("txtEndDate"), page, 100);
    txtEndLocation = textBox(QStringLiteral("txtEndLocation"), page, 100);
    txtEndAddress = textBox(QStringLiteral("txtEndAddress"), page, 50);
    txtEndCity = textBox(QStringLiteral("txtEndCity"), page, 50);
    cmbEndState = pickList("cmbEndState", page);
    txtEndZip = textBox(QStringLiteral("txtEndZip"), page, 50);
    txtEndPhone = textBox(QStringLiteral("txtEndPhone"), page, 50);
    txtMinBunks = textBox(QStringLiteral("txtMinBunks"), page, 100);
    txtPassengers = textBox(QStringLiteral("txtPassengers"), page, 100);
    txtPickupNote = new NotesBox(5000, page);
    txtPickupNote->setObjectName(QStringLiteral("txtPickupNote"));
    txtPickupContact->setMaximumHeight(1800 / Twips);
    // Made left to right, as Tab takes them.
    btnCopyPUInfo = button("btnCopyPUInfo", QStringLiteral("Copy To All"), page);
    btnUpdate2 = button("btnUpdate2", QStringLiteral("Update"), page);

    auto stateZip = [&](PickList* state, QLineEdit* zip) {
        auto* row = new QHBoxLayout;
        state->setFixedWidth(80);
        row->addWidget(state);
        row->addWidget(zip, 1);
        return row;
    };
    auto* pickup = new QGroupBox(QStringLiteral("Pickup"), page);
    auto* p = new QGridLayout(pickup);
    int r = 0;
    // Adds one caption with either a widget or, when `w` is null, a layout, so one of the two must
    // be given. The row counter is taken by reference and moves on by one with each call. A
    // multi-line box gets its caption at the top, because a centred one would stand halfway down
    // the box.
    auto addRow = [](QGridLayout* g, int& row, const QString& caption, QWidget* w, QLayout* l = nullptr) {
        const bool tall = qobject_cast<QPlainTextEdit*>(w) != nullptr;
        g->addWidget(new QLabel(caption), row, 0, Qt::AlignLeft | (tall ? Qt::AlignTop : Qt::AlignVCenter));
        if (w)
            g->addWidget(w, row, 1);
        else
            g->addLayout(l, row, 1);
        ++row;
    };
    addRow(p, r, QStringLiteral("Pickup Date/Time"), txtPickupDate);
    addRow(p, r, QStringLiteral("Pickup Location"), txtPickupLocation);
    addRow(p, r, QStringLiteral("Address"), txtPickupAddress);
    addRow(p, r, QStringLiteral("City"), txtPickupCity);
    addRow(p, r, QStringLiteral("State/Zip"), nullptr, stateZip(cmbPickupState, txtPickupZip));
    addRow(p, r, QStringLiteral("Phone"), txtPickupPhone);
    addRow(p, r, QStringLiteral("Contact(s)"), txtPickupContact);
    addRow(p, r, QStringLiteral("Hotel Room at Pickup"), txtHotelRoom);
    addRow(p, r, QStringLiteral("1st Drive"), txtFirstDrive);

    auto* ending = new QGroupBox(QStringLiteral("Drop Off"), page);
    auto* e = new QGridLayout(ending);
    // The counter is shared by both grids and stands at 9 after the nine pickup rows. Without this
    // reset the drop-off rows would start at row 9 of their own grid.
    r = 0;
    addRow(e, r, QStringLiteral("Ending Date/Time"), txtEndDate);
    addRow(e, r, QStringLiteral("Ending Location"), txtEndLocation);
    addRow(e, r, QStringLiteral("Address"), txtEndAddress);
    addRow(e, r, QStringLiteral("City"), txtEndCity);
    addRow(e, r, QStringLiteral("State/Zip"), nullptr, stateZip(cmbEndState, txtEndZip));
    addRow(e, r, QStringLiteral("Phone"), txtEndPhone);
    addRow(e, r, QStringLiteral("Min. Number of Bunks"), txtMinBunks);
    addRow(e, r, QStringLiteral("Number of Passengers"), txtPassengers);
    addRow(e, r, QStringLiteral("Notes"), txtPickupNote);

    auto* columns = new QHBoxLayout;
    columns->addWidget(pickup, 1);
    columns->addWidget(ending, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCopyPUInfo);
    buttons->addWidget(btnUpdate2);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(lblPickupCaption);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    connect(btnUpdate2, &QPushButton::clicked, this, &frmRentalEntry::UpdateItem);
    connect(btnCopyPUInfo, &QPushButton::clicked, this, &frmRentalEntry::CopyPickupToAll);
    return page;
}

// Each list is emptied before it is filled, so that calling this again would not double the
// entries. One query serves the three state lists, which therefore hold the same states in the
// same order.
void frmRentalEntry::LoadLists()
{
    Database& db = MainMod::db();
    cmbPickupState->clear();
    cmbEndState->clear();
    cmbState->clear();
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT State FROM State ORDER BY State"))) {
        cmbState->addEntry(DbValue::toText(r.value(0)));
        cmbPickupState->addEntry(DbValue::toText(r.value(0)));
        cmbEndState->addEntry(DbValue::toText(r.value(0)));
    }
    // Every customer only when the list is first opened: a tour opened shows its own.
    cmbCustomer->setLoader([] { return pickEntries(TourPicks::customers(MainMod::db())); });
    cmbReferralCompany->clear();
    cmbReferralCompany->addEntries(ReferralCompany::list(db));

    cmbStatus->clear();
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT Status FROM TourStatus ORDER BY Status")))
        cmbStatus->addEntry(DbValue::toText(r.value(0)));
    // The two rate lists run parallel to the buses: the entry at index 4 of cmbBus has its lease
    // rate and commission percent at index 4 of these. The three must be emptied, filled and
    // reordered together, or a bus would get another bus's rate.
    cmbBus->clear();
    cmbBusRate.clear();
    cmbBusCommRatePercent.clear();
    for (const QSqlRecord& r : db.rows(QStringLiteral(
             "SELECT ID,Name,Lease,CommAmount,CommPercent FROM Bus WHERE Inactive = 0 ORDER BY Name NULLS FIRST,ID"))) {
        cmbBus->addEntry(DbValue::toText(r.value(1)), DbValue::toId(r.value(0)));
        // A bus without a lease rate gets an empty text, which keeps it apart from a bus whose
        // rate is 0. The position in the list still has to be filled, or the rates of the buses
        // after it would shift by one.
        cmbBusRate << (r.value(2).isNull() ? QString() : Numbers::write(DbValue::toDouble(r.value(2))));
        cmbBusCommRatePercent << Numbers::write(DbValue::toDouble(r.value(4)));
    }
    cmbDriver->clear();
    cmbAddDriver->clear();
    cmbDriverRate.clear();
    for (const QSqlRecord& r : db.rows(QStringLiteral(
             "SELECT ID,Name,DefaultRate FROM Driver WHERE Inactive = 0 ORDER BY Name NULLS FIRST,ID"))) {
        const QString name = DbValue::toText(r.value(1));
        const qint64 id = DbValue::toId(r.value(0));
        cmbDriver->addEntry(name, id);
        cmbAddDriver->addEntry(name, id);
        // Parallel to the driver lists by index, as the bus rates are to the buses. Here a missing
        // default rate becomes "0.00", not an empty text.
        cmbDriverRate << (r.value(2).isNull() ? QStringLiteral("0.00")
                                              : Numbers::write(DbValue::toDouble(r.value(2))));
    }
    for (PickList* list : {cmbBusRateType, cmbDOTRateType, cmbSatelliteRateType, cmbInternetRateType}) {
        list->clear();
        list->addEntries({Tours::PerDay, Tours::PerMonth});
    }
}

// Sets the override boxes from the user's permission alone. A later call of lockPricing sets the
// same boxes again from its own arguments, so the state left here lasts only until then.
void frmRentalEntry::applyRatePermission()
{
    const bool mayOverride = MainMod::permittedSilently(RateOverride);
    for (QWidget* box : rateOverrideControls())
        box->setEnabled(mayOverride);
}

// The boxes that need the override permission. Carpet and Cleaning are listed by their total box,
// the other charges by their rate box. The callers use the entries without a null test, so each
// one listed has to exist.
QList<QWidget*> frmRentalEntry::rateOverrideControls() const
{
    using namespace Tours;
    return {rateBox[DOT],    rateBox[Satellite], rateBox[Internet], rateBox[BusWash],   rateBox[Linen],
            rateBox[Generator], rateBox[Engine], totalBox[Carpet], totalBox[Cleaning]};
}

// What lockPricing switches as a whole. The pickup tab's boxes and its two buttons are not in the
// list, so a pricing lock leaves them as they are. A new control that changes an item's price has
// to be added here, or it would stay usable under the lock.
QList<QWidget*> frmRentalEntry::pricingControls() const
{
    QList<QWidget*> controls{dtStart,     dtEnd,         txtDiscountDays, txtTravelIn,  txtTravelOut,
                             txtTourDays, txtBilledDays, txtBilledMonths, txtTotalMiles, btnGetMiles,
                             btnNewBus,   btnUpdate,     btnRemove,       cmbBus,       cmbDriver,
                             cmbAddDriver, txtBusDays,   txtSatDays,      txtIntDays,   txtBusMonths,
                             txtSatMonths, txtIntMonths, txtCommission,   txtCommissionPerMonth,
                             cmbBusRateType, cmbDOTRateType, cmbSatelliteRateType, cmbInternetRateType,
                             txtMiscDesc, chkAllInclusive, btnBuggyUp, btnBuggyDown};
    for (int c = 0; c < Tours::ChargeCount; ++c) {
        const auto i = size_t(c);
        // The rate, or the total where the user types the total (and the fees' totals).
        if (rateBox[i])
            controls << rateBox[i];
        // A charge with a rate box adds that box alone, so its total keeps the state it had.
        // PayrollFee and Admin add the total even when they have a rate. A charge without a rate
        // box adds its total, which therefore must exist.
        if (!rateBox[i] || c == Tours::PayrollFee || c == Tours::Admin)
            controls << totalBox[i];
        for (QRadioButton* option : optResp[i])
            controls << option;
    }
    return controls;
}

qint64 frmRentalEntry::tourId() const
{
    // An empty box converts to 0, the ID of a tour not saved yet.
    return txtID->text().trimmed().toLongLong();
}

QList<QStringList> frmRentalEntry::itemRows() const
{
    QList<QStringList> rows;
    // Starts below the header rows. All the grid's columns are copied in order, so a cell's index
    // in the list is its column number; a grid without items gives an empty list.
    for (int r = vsfgItems->fixedRows(); r < vsfgItems->rows(); ++r) {
        QStringList cells;
        cells.reserve(vsfgItems->cols());
        for (int c = 0; c < vsfgItems->cols(); ++c)
            cells << vsfgItems->textMatrix(r, c);
        rows << cells;
    }
    return rows;
}

void frmRentalEntry::lockPricing(bool locked, bool rateOverride)
{
    // The first pass treats the override boxes like the rest, so unlocking enables them too; the
    // second pass then sets them by permission. With locked false and rateOverride false, the DOT
    // rate box is enabled here and disabled below. Swapping the passes would open it to a user who
    // may not override rates.
    for (QWidget* control : pricingControls())
        control->setEnabled(!locked);
    if (!locked)
        for (QWidget* control : rateOverrideControls())
            control->setEnabled(rateOverride);
}

// ---- The tour: emptying, loading, saving ---------------------------------------------------

void frmRentalEntry::ClearTour()
{
    // This comes before the address boxes are emptied. If the change reaches FillCustomerAddress,
    // that method returns at once because no customer is chosen. The picker cmbTour is left alone,
    // since FillForm calls this while the picker holds the tour being loaded.
    cmbCustomer->selectNone();
    txtTour->clear();
    txtID->clear();
    cmbStatus->selectNone();
    txtNotes->clear();
    for (QLineEdit* box : {txtAddress1, txtAddress2, txtCity, txtZip, txtContact1, txtPhone1, txtFax1, txtEmail1,
                           txtContact2, txtPhone2, txtFax2, txtEmail2})
        box->clear();
    cmbState->selectStored(QString());
    for (FormattedBox* box : {txtTotalTourBudget, txtTotalContract, txtTotalClient, txtTotalDriver})
        box->clear();
    lblEnteredBy->clear();
    lblEditedBy->clear();
    chkAllInclusive->setChecked(false);
    chkPayCommission->setChecked(false);
    // FillForm only adds rows to the grid, so the items of the tour shown before have to be gone
    // when this method ends.
    SetupItemsGrid();
    FormatItemsGrid();
    // The payment schedule of no tour: empty lists.
    Tours::RefreshBilling(*this);
}

void frmRentalEntry::New()
{
    cmbTour->selectNone();
    ClearTour();
    ClearItem();
    // ClearTour has to come first, because its billing refresh empties the lists that decide the
    // lock. In the other order the lock would still follow the invoices of the tour shown before.
    Tours::ApplyPricingLock(*this);
    cmbCustomer->setFocus();
}

// Works for a Customer row and a Tour row alike, because both name these columns the same. The
// state is left to the callers: a customer's is shown even when it is empty, a tour's only when it
// has one.
void frmRentalEntry::showAddress(const QSqlRecord& row)
{
    auto text = [&](const char* col) { return DbValue::toText(row.value(QLatin1String(col))); };
    txtAddress1->setText(text("Address1"));
    txtAddress2->setText(text("Address2"));
    txtCity->setText(text("City"));
    txtZip->setText(text("Zip"));
    txtContact1->setText(text("Contact1"));
    txtPhone1->setText(text("Phone1"));
    txtFax1->setText(text("Fax1"));
    txtEmail1->setText(text("Email1"));
    txtContact2->setText(text("Contact2"));
    txtPhone2->setText(text("Phone2"));
    txtFax2->setText(text("Fax2"));
    txtEmail2->setText(text("Email2"));
}

void frmRentalEntry::FillCustomerAddress()
{
    // With no customer chosen, or one no longer stored, the boxes keep what they hold. Otherwise
    // the customer's present address and contacts replace it, including anything typed by hand.
    if (!cmbCustomer->hasChoice())
        return;
    const auto row = MainMod::db().row(QStringLiteral("SELECT * FROM Customer WHERE ID = ?"), {cmbCustomer->currentId()});
    if (!row)
        return;
    auto text = [&](const char* col) { return DbValue::toText(row->value(QLatin1String(col))); };
    showAddress(*row);
    cmbState->selectStored(text("State"));
    // The pickup and ending phones and the pickup contact belong to the item editor. They take
    // over the customer's first phone and contact as a starting point for the item, replacing what
    // stood there.
    txtPickupPhone->setText(text("Phone1"));
    txtEndPhone->setText(text("Phone1"));
    txtPickupContact->setPlainText(text("Contact1"));
}

void frmRentalEntry::FillForm(qint64 tourID)
{
    // Zero or less names no stored tour: the tour's boxes and grid are emptied and no query is
    // made. The item editor is not touched on this path.
    if (tourID <= 0) {
        ClearTour();
        return;
    }
    WaitCursor wait;
    // The window is emptied before the tour is read. If no such tour is stored, it stays blank
    // with txtID empty, so a later save creates a new tour and cannot overwrite the one shown
    // before.
    ClearTour();
    ClearItem();
    MainMod::guarded([&] {
        Database& db = MainMod::db();
        // The LEFT JOIN lets a tour load even when its customer row is gone. An inner join would
        // return no row for it, and the window would stay blank.
        const auto tour = db.row(QStringLiteral("SELECT Tour.*, Customer.Name AS CustomerName FROM Tour "
                                                "LEFT JOIN Customer ON Tour.CustomerID = Customer.ID WHERE Tour.ID = ?"),
                                 {tourID});
        if (!tour)
            return;
        auto text = [&](const char* col) { return DbValue::toText(tour->value(QLatin1String(col))); };
        // Set early because the billing refresh at the end of this block takes the tour from this
        // box.
        txtID->setText(QString::number(DbValue::toId(tour->value("ID"))));
        if (tour->value("CustomerName").isNull())
            cmbCustomer->selectNone();   // no customer, or one that is gone
        else
            cmbCustomer->selectEntry(text("CustomerName"), DbValue::toId(tour->value("CustomerID")));
        // Must follow the customer's selection, which may fill the same boxes from the Customer
        // row. In the other order the customer's present address would replace the one stored with
        // the tour, and the next save would write it.
        showAddress(*tour);
        // A tour without a state keeps the one its customer's choice showed.
        if (!text("State").isEmpty())
            cmbState->selectStored(text("State"));
        txtTour->setText(text("TourName"));
        if (text("Status").isEmpty())
            cmbStatus->selectNone();
        else
            cmbStatus->selectText(text("Status"));
        txtNotes->setPlainText(text("Notes"));
        // These amounts are shown as stored, not added up from the items here. They go in through
        // setPlainText and SaveTour reads them back through plainText, so both sides deal in the
        // bare number and not in its money format.
        txtTotalTourBudget->setPlainText(Numbers::write(DbValue::toDouble(tour->value("TotalTourBudget"))));
        txtTotalContract->setPlainText(Numbers::write(DbValue::toDouble(tour->value("IncludedInContract"))));
        txtTotalClient->setPlainText(Numbers::write(DbValue::toDouble(tour->value("ClientResp"))));
        chkAllInclusive->setChecked(DbValue::toFlag(tour->value("AllInclusive")));
        chkPayCommission->setChecked(DbValue::toFlag(tour->value("PayCommission")));
        lblEnteredBy->setText(text("EnteredBy") + QStringLiteral(" - ")
                              + Format::generalDate(DbValue::toDateTime(tour->value("DateEntered"))));
        lblEditedBy->setText(text("EditedBy") + QStringLiteral(" - ")
                             + Format::generalDate(DbValue::toDateTime(tour->value("DateEdited"))));
        vsfgItems->setRedraw(false);
        // The rows arrive in the grid's own column layout, so no cell has to be mapped.
        // FormatItemsGrid follows because it needs the rows to be there.
        vsfgItems->addRows(TourRecords::loadItemRows(db, tourID));   // under the header, in one step
        FormatItemsGrid();
        // The payment tab of this tour, then the lock it decides.
        Tours::RefreshBilling(*this);
        Tours::ApplyPricingLock(*this);
    });
}

void frmRentalEntry::LoadTourList()
{
    // Every tour only when the picker is first opened; the open tour's entry alone now.
    cmbTour->setLoader([] { return pickEntries(TourPicks::tours(MainMod::db())); });
    // With no tour shown, as at construction, there is no entry to select. If the tour is no
    // longer found, the picker keeps the choice it had.
    if (txtID->text().isEmpty())
        return;
    if (const auto pick = TourPicks::tour(MainMod::db(), txtID->text().toLongLong()))
        cmbTour->selectEntry(pick->name, pick->id);
}

// Checks the permission, then the required fields, then the numbers, and only then writes. Each
// refusal returns false and leaves the boxes as typed, so the user can correct them and save
// again. True means that the tour is stored and the window has taken over its ID.
bool frmRentalEntry::SaveTour()
{
    Ui& ui = MainMod::ui();
    if (!MainMod::permitted(QStringLiteral("Tour Entry/Edit"), QStringLiteral("You do not have permission to save this record.")))
        return false;
    if (cmbCustomer->currentName().isEmpty() || txtTour->text().isEmpty() || cmbStatus->currentName().isEmpty()) {
        ui.message(QStringLiteral("Required Fields"),
                   QStringLiteral("Customer Name, Tour Name, and Status are required before saving."));
        return false;
    }
    TourRecords::TourHeader h;
    // An empty ID gives 0, which makes saveTour store a new tour; any other number must still
    // exist in the database.
    h.id = txtID->text().toLongLong();
    h.customerId = cmbCustomer->currentId();
    h.address1 = txtAddress1->text();
    h.address2 = txtAddress2->text();
    h.city = txtCity->text();
    h.state = cmbState->currentName();
    h.zip = txtZip->text();
    h.contact1 = txtContact1->text();
    h.phone1 = txtPhone1->text();
    h.fax1 = txtFax1->text();
    h.email1 = txtEmail1->text();
    h.contact2 = txtContact2->text();
    h.phone2 = txtPhone2->text();
    h.fax2 = txtFax2->text();
    h.email2 = txtEmail2->text();
    h.tourName = txtTour->text();
    h.status = cmbStatus->currentName();
    h.notes = txtNotes->toPlainText();
    h.totalTourBudget = txtTotalTourBudget->plainText();
    h.includedInContract = txtTotalContract->plainText();
    h.clientResp = txtTotalClient->plainText();
    h.allInclusive = chkAllInclusive->isChecked();
    h.payCommission = chkPayCommission->isChecked();
    QList<QStringList> rows;
    // Row 0 is the header. The cells include the Stored cell, by which saveTour recognises the
    // items that were loaded, so the columns must be passed whole and in the grid's order. A tour
    // without items passes an empty list.
    for (int r = 1; r < vsfgItems->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < ItemCol::Count; ++c)
            cells << vsfgItems->textMatrix(r, c);
        rows << cells;
    }
    // Asked before the save begins, so that the user gets a message naming the field and item
    // while nothing has been written.
    if (const auto refusal = TourRecords::unstorableNumber(h, rows)) {
        ui.message(QStringLiteral("Invalid Entry"), *refusal);
        return false;
    }
    // Items that invoices or owner checks name keep them: such an item is not removed, and a
    // window whose items were changed elsewhere since it loaded them does not write them back.
    // The save decides it on the rows as they stand, and writes nothing then.
    std::optional<qint64> id;
    std::optional<QString> itemsRefused;
    bool written = false;
    {
        // The inner block ends the wait cursor before the messages below are shown; otherwise they
        // would appear under it.
        WaitCursor wait;
        // A save whose answer was lost and that is found stored is finished as any save is: the
        // window takes the tour it stored, and never stores it again as new.
        const qint64 had = h.id;
        written = MainMod::guardedSave(this, QStringLiteral("the tour %1").arg(h.tourName), QStringLiteral("Tour"), [&] {
            id = TourRecords::saveTour(MainMod::db(), h, rows, MainMod::run().CurrentUserName, MainMod::clock().now(),
                                       &itemsRefused);
        }, [this, had](qint64 newId) { takeSavedTour(newId > 0 ? newId : had); });
    }
    if (!written)
        return false;
    // Must be tested before the missing ID. saveTour returns no ID for refused items either, so in
    // the other order the user would be told that the tour is gone when only its items were
    // refused.
    if (itemsRefused) {
        ui.message(QStringLiteral("Invoiced Items"), *itemsRefused, Ui::Icon::Warning);
        return false;
    }
    // No ID and no refusal leaves one case: the tour had been stored but was deleted since it was
    // loaded. Nothing was written, and the window keeps its contents.
    if (!id) {
        const Records::Refusal gone = Records::goneRefusal(QStringLiteral("tour"));
        ui.message(gone.title, gone.text, Ui::Icon::Warning);
        return false;
    }
    // Gives a new tour its ID in the window, so that the next save updates this tour and does not
    // store a second one.
    takeSavedTour(*id);
    return true;
}

void frmRentalEntry::takeSavedTour(qint64 id)
{
    if (id <= 0)
        return;
    // Written before the picker is touched, and outside the guarded block. If the query below
    // fails, the window still knows which tour it has stored, and another save updates that one.
    txtID->setText(QString::number(id));
    // The saved tour's entry alone changes in the picker; choosing it loads the tour again.
    MainMod::guarded([&] {
        if (const auto pick = TourPicks::tour(MainMod::db(), id)) {
            // The entry is replaced before it is selected, so that the picker shows the name as
            // just saved.
            cmbTour->replaceEntry(pick->name, pick->id, pick->key);
            // The reload this causes matters for the grid: a save gives the items new numbers, and
            // the Stored cells must hold those before the next save compares them with the
            // database.
            cmbTour->selectById(pick->id);
        }
    });
}

// ---- Commands ------------------------------------------------------------------------------

void frmRentalEntry::runCommand(const QString& permission, const QString& refusal, const QString& name, bool disables)
{
    // The permission comes first, so a user without it sees the refusal even when no tour is
    // loaded. With permission, a missing tour or a command that no subsystem has set ends the
    // click without a message.
    if (!MainMod::permitted(permission, refusal))
        return;
    const qint64 tour = txtID->text().toLongLong();
    const Tours::TourCommand command = Tours::tourCommand(name);
    if (tour <= 0 || !command)
        return;
    WaitCursor wait;
    // Disabled before the command runs, because the window it opens enables this one again on
    // closing. If that window closed before the command returned, disabling afterwards would leave
    // the tour window locked.
    if (disables)
        setEnabled(false);
    MainMod::guarded([&] { command(tour); });
}

void frmRentalEntry::LoadContacts()
{
    const Tours::TourCommand command = Tours::tourCommand(QStringLiteral("TourContacts"));
    // Tested before the window is disabled: without a command no other window opens, and nothing
    // would enable this one again. The command receives 0 when no tour is loaded.
    if (!command)
        return;
    setEnabled(false);
    MainMod::guarded([&] { command(txtID->text().toLongLong()); });
}

void frmRentalEntry::GetMilesFromRoute()
{
    // A route is looked up by tour and bus together, so the tour has to be saved already and a bus
    // chosen in the item editor. The row selected in the grid is not consulted.
    if (txtID->text().isEmpty() || !cmbBus->hasChoice()) {
        MainMod::ui().message(QStringLiteral("No Tour"),
                              QStringLiteral("No Tour/Bus selected. You must select a tour and bus before retrieving Route Mileage."));
        return;
    }
    // Starts negative, which is also how a missing route is told from a route of 0 miles: 0 is
    // written to the box like any other distance, while -1 leads to the message below.
    int miles = -1;
    // When the lookup fails, the method ends here, so the failure is not reported as a missing
    // route and the miles already in the box stay.
    if (!MainMod::guarded([&] { miles = MainMod::GetRouteMileage(txtID->text().toLongLong(), cmbBus->currentId()); }))
        return;
    if (miles < 0) {
        MainMod::ui().message(QStringLiteral("No Route"), QStringLiteral("There is no route entered for the selected Bus/Tour."));
        return;
    }
    txtTotalMiles->setText(QString::number(miles));
}
