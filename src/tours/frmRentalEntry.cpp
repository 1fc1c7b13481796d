#include "tours/frmRentalEntry.h"
#include "tours/ItemColumns.h"
#include "core/DbValue.h"
#include "core/Numbers.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"
#include "widgets/TypeAhead.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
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

constexpr int Twips = 15;
const QString RateOverride = QStringLiteral("Minimum Bus Rate Override");

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QLineEdit* textBox(const QString& name, QWidget* parent, int maxLength = 0)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

FormattedBox* moneyBox(const QString& name, QWidget* parent, const QString& format = FormattedBox::Money)
{
    auto* box = new FormattedBox(format, parent);
    box->setObjectName(name);
    return box;
}

PickList* pickList(const char* name, QWidget* parent)
{
    auto* list = new PickList(parent);
    list->setObjectName(QLatin1String(name));
    return list;
}

} // namespace

frmRentalEntry::frmRentalEntry(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Tour Entry/Edit"));
    MainMod::run().TourEntryOpen = true;
    buildControls();
    resize(sizeHint());
    MainMod::guarded([&] { LoadLists(); });
    dtStart->setDate(MainMod::clock().today());
    dtEnd->setDate(MainMod::clock().today());
    applyRatePermission();
    m_recalculating = false;
    SetupItemsGrid();
    FormatItemsGrid();
    ClearItem();
    SSTab1->setCurrentIndex(0);
}

frmRentalEntry::~frmRentalEntry()
{
    MainMod::run().TourEntryOpen = false;
}

QSize frmRentalEntry::sizeHint() const
{
    return {14940 / Twips, 9720 / Twips};
}

void frmRentalEntry::buildControls()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(buildCustomerTab(), QStringLiteral("Customer Info"));
    SSTab1->addTab(buildPricingTab(), QStringLiteral("Pricing Info"));
    SSTab1->addTab(buildPickupTab(), QStringLiteral("Pickup/Drop Off Info"));
    auto* payments = new QWidget(SSTab1);
    payments->setObjectName(QStringLiteral("tabContractPaymentSchedule"));
    SSTab1->addTab(payments, QStringLiteral("Contract Payment Schedule"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(SSTab1, 1);
    connectEditor();
}

QWidget* frmRentalEntry::buildCustomerTab()
{
    auto* page = new QWidget(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("ID"), page));
    txtID = textBox(QStringLiteral("txtID"), page);
    txtID->setEnabled(false);
    txtID->setFixedWidth(1200 / Twips);
    top->addWidget(txtID);
    chkAllInclusive = new QCheckBox(QStringLiteral("All Inclusive Contract"), page);
    chkAllInclusive->setObjectName(QStringLiteral("chkAllInclusive"));
    top->addSpacing(20);
    top->addWidget(chkAllInclusive);
    top->addStretch(1);

    auto* items = new QGroupBox(QStringLiteral("Items"), page);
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
    txtTotalDriver = addTotal("txtTotalDriver", QStringLiteral("Driver Collect"));

    auto* itemsLayout = new QVBoxLayout(items);
    itemsLayout->addLayout(gridRow, 1);
    itemsLayout->addLayout(totals);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(items, 1);

    connect(btnBuggyUp, &QPushButton::clicked, this, [this] { MoveItemUp(vsfgItems->row(), false); });
    connect(btnBuggyDown, &QPushButton::clicked, this, [this] { MoveItemDown(vsfgItems->row(), false); });
    return page;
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

    txtPickupDate = textBox(QStringLiteral("txtPickupDate"), page, 100);
    txtPickupLocation = textBox(QStringLiteral("txtPickupLocation"), page, 100);
    txtPickupAddress = textBox(QStringLiteral("txtPickupAddress"), page, 50);
    txtPickupCity = textBox(QStringLiteral("txtPickupCity"), page, 50);
    cmbPickupState = pickList("cmbPickupState", page);
    txtPickupZip = textBox(QStringLiteral("txtPickupZip"), page, 50);
    txtPickupPhone = textBox(QStringLiteral("txtPickupPhone"), page, 50);
    txtPickupContact = new QPlainTextEdit(page);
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
    txtPickupNote = new QPlainTextEdit(page);
    txtPickupNote->setObjectName(QStringLiteral("txtPickupNote"));
    txtPickupContact->setMaximumHeight(1800 / Twips);
    btnUpdate2 = button("btnUpdate2", QStringLiteral("Update"), page);
    btnCopyPUInfo = button("btnCopyPUInfo", QStringLiteral("Copy To All"), page);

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

void frmRentalEntry::LoadLists()
{
    Database& db = MainMod::db();
    cmbPickupState->clear();
    cmbEndState->clear();
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT State FROM State ORDER BY State"))) {
        cmbPickupState->addEntry(DbValue::toText(r.value(0)));
        cmbEndState->addEntry(DbValue::toText(r.value(0)));
    }
    cmbReferralCompany->clear();
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT ID,Name FROM ReferralCompany ORDER BY Name")))
        cmbReferralCompany->addEntry(DbValue::toText(r.value(1)), DbValue::toId(r.value(0)));

    cmbBus->clear();
    cmbBusRate.clear();
    cmbBusCommRatePercent.clear();
    for (const QSqlRecord& r : db.rows(QStringLiteral(
             "SELECT ID,Name,Lease,CommAmount,CommPercent FROM Bus WHERE Inactive = 0 ORDER BY Name"))) {
        cmbBus->addEntry(DbValue::toText(r.value(1)), DbValue::toId(r.value(0)));
        cmbBusRate << (r.value(2).isNull() ? QString() : Numbers::write(DbValue::toDouble(r.value(2))));
        cmbBusCommRatePercent << Numbers::write(DbValue::toDouble(r.value(4)));
    }
    cmbDriver->clear();
    cmbAddDriver->clear();
    cmbDriverRate.clear();
    for (const QSqlRecord& r : db.rows(QStringLiteral(
             "SELECT ID,Name,DefaultRate FROM Driver WHERE Inactive = 0 ORDER BY Name"))) {
        const QString name = DbValue::toText(r.value(1));
        const qint64 id = DbValue::toId(r.value(0));
        cmbDriver->addEntry(name, id);
        cmbAddDriver->addEntry(name, id);
        cmbDriverRate << (r.value(2).isNull() ? QStringLiteral("0.00")
                                              : Numbers::write(DbValue::toDouble(r.value(2))));
    }
    for (PickList* list : {cmbBusRateType, cmbDOTRateType, cmbSatelliteRateType, cmbInternetRateType}) {
        list->clear();
        list->addEntries({Tours::PerDay, Tours::PerMonth});
    }
}

void frmRentalEntry::applyRatePermission()
{
    bool mayOverride = false;
    MainMod::guarded([&] { mayOverride = MainMod::HasPermission(RateOverride); });
    using namespace Tours;
    for (QWidget* box : {static_cast<QWidget*>(rateBox[DOT]), static_cast<QWidget*>(rateBox[Satellite]),
                         static_cast<QWidget*>(rateBox[Internet]), static_cast<QWidget*>(rateBox[BusWash]),
                         static_cast<QWidget*>(rateBox[Linen]), static_cast<QWidget*>(rateBox[Generator]),
                         static_cast<QWidget*>(rateBox[Engine]), static_cast<QWidget*>(totalBox[Carpet]),
                         static_cast<QWidget*>(totalBox[Cleaning])})
        box->setEnabled(mayOverride);
}
