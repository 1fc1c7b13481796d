// The item editor of the tour window: its charge rows and their events, the unit and driver
// choice, New, Update and the items grid's row commands.
#include "tours/frmRentalEntry.h"
#include "tours/ItemColumns.h"
#include "tours/TourRecords.h"
#include "widgets/Controls.h"
#include "widgets/DateBox.h"
#include "widgets/TabChain.h"
#include "widgets/NotesBox.h"
#include "widgets/TextBox.h"
#include "core/DbValue.h"
#include "core/Numbers.h"
#include "shell/Lookups.h"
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
#include <QFormLayout>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Tours;

namespace {

// The width of a column of responsibility options, under its two-line caption.
constexpr int OptionWidth = 900 / Twips;
// The room between a caption and its box.
constexpr int CaptionGap = 6;

// Set while the calculation (or a quiet write into the editor) runs; the change handling of the
// controls written meanwhile returns at once. Restored however the block is left.
class Busy
{
public:
    // The old value is kept, so blocks can nest: ClearItem holds a Busy while showItem and
    // showCalculated each open their own. The inner ones put the flag back to true and only the
    // outermost one back to false.
    explicit Busy(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Busy() { m_flag = m_was; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    // A reference, so the flag must outlive the object. Here it is the form's m_recalculating, and
    // each Busy is a local of one of the form's methods.
    bool& m_flag;
    bool m_was;
};

// Writes a box only where its text differs, so a box that already shows the value keeps its cursor
// and selection. A FormattedBox is compared and written by its plain text, because the shown text
// may be rounded to the format.
void setText(QLineEdit* box, const QString& text)
{
    if (auto* f = qobject_cast<FormattedBox*>(box)) {
        if (f->plainText() != text)
            f->setPlainText(text);
    } else if (box->text() != text) {
        box->setText(text);
    }
}

// The ID of the chosen entry as text, or an empty string where nothing is chosen. showItem reads
// that empty string back as "select nothing".
QString idText(const PickList* list)
{
    return list->hasChoice() ? list->idAt(list->currentIndex()).toString() : QString();
}

// The fixed part of a charge row. rateName decides whether the row gets a rate box at all, so code
// that walks rateBox has to expect null entries for the typed totals.
struct ChargeRow {
    const char* caption;
    const char* rateName;   // nullptr: a typed total
    const char* unit;       // label beside the rate; nullptr where a rate-type list stands
    const char* totalName;
};
// The position in this table is the charge's index everywhere: in rateBox, totalBox, optResp and
// the rate and total arrays of ItemValues. The rows must therefore stand in the order of the
// charge constants. A row moved here alone would put its caption and object names on another
// charge's boxes.
const ChargeRow chargeRows[ChargeCount] = {
    {"Bus/Trailer", "txtBusRate", nullptr, "txtBusTotal"},
    {"Team", "txtDriverRate", "Rate/Day", "txtDriverTotal"},
    {"Add. Team", "txtAddDriverRate", "Rate/Day", "txtAddDriverTotal"},
    {"DOT Fee", "txtDOTRate", nullptr, "txtDOTTotal"},
    {"Satellite", "txtSatelliteRate", nullptr, "txtSatelliteTotal"},
    {"Internet", "txtInternetRate", nullptr, "txtInternetTotal"},
    {"Hotel Buy Out", "txtHotelBuyOutRate", "Rate/Day", "txtHotelBuyOutTotal"},
    {"Supplies", "txtSuppliesRate", "Rate/Day", "txtSuppliesTotal"},
    {"Bus Wash", "txtBusWashRate", "Rate/Wk", "txtBusWashTotal"},
    {"Linens", "txtLinenRate", "Rate/Wk", "txtLinenTotal"},
    {"Generator Svc.", "txtGeneratorRate", "Rate/Wk", "txtGeneratorTotal"},
    {"Fuel Est.", "txtFuelRate", "Rate/Mi", "txtFuelTotal"},
    {"Engine Svc.", "txtEngineRate", "Rate/Mi", "txtEngineTotal"},
    {"Carpet Cleaning", nullptr, nullptr, "txtCarpetTotal"},
    {"End of Tour Cleaning", nullptr, nullptr, "txtCleaningTotal"},
    {"Permits/Tolls/Parking", nullptr, nullptr, "txtPermitTotal"},
    {"Misc.", nullptr, nullptr, "txtMiscTotal"},
    {"Team Admin Fee", "txtPayrollFeeRate", "%", "txtPayrollFeeTotal"},
    {"Admin Fee", "txtAdminFeeRate", "%", "txtAdminTotal"},
};

// The pricing tab's plain boxes, lists and formatted boxes.
QLineEdit* pricingLine(QWidget* page, const char* name, bool enabled = true)
{
    auto* box = new QLineEdit(page);
    box->setObjectName(QLatin1String(name));
    box->setEnabled(enabled);
    return box;
}

PickList* pricingList(QWidget* page, const char* name)
{
    auto* l = new PickList(page);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The format governs how the value is shown. Callers read and write the bare value through
// plainText and setPlainText.
FormattedBox* pricingMoney(QWidget* page, const QString& name, const QString& format = FormattedBox::Money)
{
    auto* box = new FormattedBox(format, page);
    box->setObjectName(name);
    return box;
}

// The captions of the three options that say who pays a charge.
QStringList responsibilityCaptions()
{
    return {QStringLiteral("Contract"), QStringLiteral("Driver Collect"), QStringLiteral("Client Resp.")};
}

} // namespace

// Makes the widgets that connectEditor later hooks up, so it has to run before it. Each panel both
// creates its boxes and stores them in the form's members.
QWidget* frmRentalEntry::buildPricingTab()
{
    auto* page = new QWidget(this);
    // The item's days first: the charge rows' Tab order starts from its notes.
    QVBoxLayout* left = itemDaysPanel(page);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addLayout(chargeRowsPanel(page));
    right->addStretch(1);
    right->addLayout(pricingFootPanel(page));

    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addLayout(left, 0);
    layout->addSpacing(8);
    layout->addLayout(right, 1);
    return page;
}

// The item's dates and day counts, its quantities, commission and referral, and its notes.
QVBoxLayout* frmRentalEntry::itemDaysPanel(QWidget* page)
{
    auto line = [page](const char* name, bool enabled = true) { return pricingLine(page, name, enabled); };
    auto list = [page](const char* name) { return pricingList(page, name); };
    auto money = [page](const QString& name, const QString& format = FormattedBox::Money) {
        return pricingMoney(page, name, format);
    };
    // Dates and day counts.
    txtTourItemID = line("txtTourItemID");
    // Holds the grid row number of the item in the editor and is never shown. Empty means a new
    // item: UpdateItem then adds a row instead of replacing one, and RemoveItem only clears the
    // editor.
    txtTourItemID->setVisible(false);
    dtStart = new DateBox(page);
    dtStart->setObjectName(QStringLiteral("dtStart"));
    dtEnd = new DateBox(page);
    dtEnd->setObjectName(QStringLiteral("dtEnd"));
    for (QDateEdit* d : {dtStart, dtEnd}) {
        d->setCalendarPopup(true);
        d->setFixedWidth(1500 / Twips);
        d->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    }
    txtDiscountDays = line("txtDiscountDays");
    txtTravelIn = line("txtTravelIn");
    txtTravelOut = line("txtTravelOut");
    // Tour days, billed days and billed months are disabled for typing. showCalculated fills them
    // from the result of the calculation.
    txtTourDays = line("txtTourDays", false);
    txtBilledDays = line("txtBilledDays", false);
    txtBilledMonths = line("txtBilledMonths", false);
    txtTotalMiles = line("txtTotalMiles");
    auto* days = new QFormLayout;
    days->setVerticalSpacing(1);
    days->setHorizontalSpacing(CaptionGap);
    days->addRow(QStringLiteral("Start Date"), dtStart);
    days->addRow(QStringLiteral("End Date"), dtEnd);
    days->addRow(QStringLiteral("Discounted Days"), txtDiscountDays);
    days->addRow(QStringLiteral("Travel Days In"), txtTravelIn);
    days->addRow(QStringLiteral("Travel Days Out"), txtTravelOut);
    days->addRow(QStringLiteral("Tour Days"), txtTourDays);
    days->addRow(QStringLiteral("Billed Days"), txtBilledDays);
    days->addRow(QStringLiteral("Billed Months"), txtBilledMonths);
    btnGetMiles = new QPushButton(QStringLiteral("Get Miles From Route"), page);
    btnGetMiles->setObjectName(QStringLiteral("btnGetMiles"));
    // In a dialog, Return pressed in another field triggers an auto-default button. Turning that
    // off keeps Return in a box from fetching the miles.
    btnGetMiles->setAutoDefault(false);
    days->addRow(QStringLiteral("Total Miles Est."), txtTotalMiles);
    days->addRow(QString(), btnGetMiles);

    // Quantities, commission, referral.
    txtBusDays = line("txtBusDays");
    // The month boxes are disabled. They take their values from the calculation or from
    // onBilledMonthsChanged.
    txtBusMonths = line("txtBusMonths", false);
    txtSatDays = line("txtSatDays");
    txtSatMonths = line("txtSatMonths", false);
    txtIntDays = line("txtIntDays");
    txtIntMonths = line("txtIntMonths", false);
    // Puts a day box and its month box side by side, so that both fit in one form row under one
    // caption.
    auto pair = [](QLineEdit* a, QLineEdit* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b);
        return row;
    };
    txtCommission = money(QStringLiteral("txtCommission"));
    txtCommissionPerMonth = money(QStringLiteral("txtCommissionPerMonth"));
    cmbReferralCompany = list("cmbReferralCompany");
    txtReferralFee = money(QStringLiteral("txtReferralFee"));
    auto* quantities = new QFormLayout;
    quantities->setVerticalSpacing(1);
    quantities->setHorizontalSpacing(CaptionGap);
    quantities->addRow(QStringLiteral("Bus Days/Months"), pair(txtBusDays, txtBusMonths));
    quantities->addRow(QStringLiteral("Sat. Days/Months"), pair(txtSatDays, txtSatMonths));
    quantities->addRow(QStringLiteral("Int. Days/Months"), pair(txtIntDays, txtIntMonths));
    quantities->addRow(QStringLiteral("Bus/Trailer Commission/Day"), txtCommission);
    quantities->addRow(QStringLiteral("Bus/Trailer Commission/Month"), txtCommissionPerMonth);
    quantities->addRow(QStringLiteral("Referral Company"), cmbReferralCompany);
    quantities->addRow(QStringLiteral("Referral Fee Per Day/Month"), txtReferralFee);

    // The casts give the braced list a single element type. Without them the mix of QLineEdit and
    // FormattedBox pointers would not compile.
    for (QLineEdit* box : {txtDiscountDays, txtTravelIn, txtTravelOut, txtTourDays, txtBilledDays,
                           txtBilledMonths, txtTotalMiles, static_cast<QLineEdit*>(txtCommission),
                           static_cast<QLineEdit*>(txtCommissionPerMonth), static_cast<QLineEdit*>(txtReferralFee)})
        box->setFixedWidth(1350 / Twips);
    for (QLineEdit* box : {txtBusDays, txtBusMonths, txtSatDays, txtSatMonths, txtIntDays, txtIntMonths})
        box->setFixedWidth(645 / Twips);
    cmbReferralCompany->setFixedWidth(1350 / Twips);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addLayout(days);
    left->addSpacing(4);
    left->addLayout(quantities);
    txtPriceNotes = new NotesBox(500, page);
    txtPriceNotes->setObjectName(QStringLiteral("txtPriceNotes"));
    left->addWidget(new QLabel(QStringLiteral("Notes"), page));
    left->addWidget(txtPriceNotes, 1);
    txtPriceNotes->setMinimumHeight(600 / Twips);
    return left;
}

// One row per charge: its list or description, rate, rate type, total and who pays it.
QGridLayout* frmRentalEntry::chargeRowsPanel(QWidget* page)
{
    auto list = [page](const char* name) { return pricingList(page, name); };
    cmbBus = list("cmbBus");
    cmbDriver = list("cmbDriver");
    cmbAddDriver = list("cmbAddDriver");
    cmbBusRateType = list("cmbBusRateType");
    cmbDOTRateType = list("cmbDOTRateType");
    cmbSatelliteRateType = list("cmbSatelliteRateType");
    cmbInternetRateType = list("cmbInternetRateType");
    // The user does not choose these three. onBusRateTypeChosen sets them to the unit's rate type,
    // and a handler in connectEditor holds them to it.
    for (PickList* l : {cmbDOTRateType, cmbSatelliteRateType, cmbInternetRateType})
        l->setEnabled(false);
    txtMiscDesc = new TextBox(50, page);
    txtMiscDesc->setObjectName(QStringLiteral("txtMiscDesc"));

    // Columns of the grid: 0 caption, 1 list or description, 2 rate, 3 rate type or unit, 4 total,
    // 5 to 7 the three options. Row 0 holds the headings, so charge c stands in row c + 1.
    auto* charges = new QGridLayout;
    charges->setVerticalSpacing(0);
    charges->setHorizontalSpacing(4);
    addChargeHeads(charges, page);
    // The list or description box and the rate-type list of each row, where it has them.
    std::array<QWidget*, ChargeCount> rowChoice{};
    // Both arrays start as null pointers and addChargeRow sets only what a row really has. The
    // nulls then go into the Tab order list along with the widgets.
    std::array<QWidget*, ChargeCount> rowType{};
    for (int c = 0; c < ChargeCount; ++c)
        addChargeRow(charges, page, c, rowChoice[size_t(c)], rowType[size_t(c)]);
    // Tab runs along each charge row (its list or description, rate, rate type, total and the
    // three options) and then down to the next, as the rows read, rather than through the lists
    // first in the order they were made.
    QList<QWidget*> order{txtPriceNotes};
    for (int c = 0; c < ChargeCount; ++c) {
        const auto i = size_t(c);
        order << rowChoice[i] << rateBox[i] << rowType[i] << totalBox[i];
        for (QRadioButton* opt : optResp[i])
            order << opt;
    }
    // Can only run after the loop above has made all the rows, since it links the finished widgets
    // one after another.
    chainTabOrder(order);
    charges->addWidget(new QLabel(QStringLiteral("Rate"), page), 0, 2, Qt::AlignHCenter | Qt::AlignBottom);
    charges->addWidget(new QLabel(QStringLiteral("Total"), page), 0, 4, Qt::AlignHCenter | Qt::AlignBottom);
    // The total box exists for each charge, the rate box only where the table names one, hence the
    // test for the rate alone.
    for (int c = 0; c < ChargeCount; ++c) {
        if (rateBox[size_t(c)])
            rateBox[size_t(c)]->setFixedWidth(1155 / Twips);
        totalBox[size_t(c)]->setFixedWidth(1305 / Twips);
    }
    for (PickList* l : {cmbBus, cmbDriver, cmbAddDriver})
        l->setMinimumWidth(1800 / Twips);
    for (PickList* l : {cmbBusRateType, cmbDOTRateType, cmbSatelliteRateType, cmbInternetRateType})
        Controls::showLongestEntry(l, 1260 / Twips);
    for (int o = 0; o < 3; ++o)
        charges->setColumnMinimumWidth(5 + o, OptionWidth);
    // Spare width goes to the column of the lists. The number boxes and options keep their sizes
    // when the window grows.
    charges->setColumnStretch(1, 1);

    // These members are second names for boxes already in rateBox and totalBox, not further
    // widgets. They can be set only once addChargeRow has filled the arrays. Charges without such
    // a member, such as Hotel or Fuel, are reached through the arrays.
    txtBusRate = rateBox[Bus];
    txtDriverRate = rateBox[Driver];
    txtAddDriverRate = rateBox[AddDriver];
    txtDOTRate = rateBox[DOT];
    txtSatelliteRate = rateBox[Satellite];
    txtInternetRate = rateBox[Internet];
    txtGeneratorRate = rateBox[Generator];
    txtPayrollFeeRate = rateBox[PayrollFee];
    txtAdminFeeRate = rateBox[Admin];
    txtCarpetTotal = totalBox[Carpet];
    txtPermitTotal = totalBox[Permit];
    txtMiscTotal = totalBox[Misc];
    txtPayrollFeeTotal = totalBox[PayrollFee];
    txtAdminTotal = totalBox[Admin];
    return charges;
}

// The options' captions head their columns, so that the rows stay narrow.
void frmRentalEntry::addChargeHeads(QGridLayout* charges, QWidget* page)
{
    const QStringList captions = responsibilityCaptions();
    for (int o = 0; o < 3; ++o) {
        auto* head = new QLabel(captions[o], page);
        head->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        head->setWordWrap(true);
        // Two lines at the column's width: the caption never asks for a height that follows
        // the window's width, which would let the window grow past the frame on this tab.
        QSizePolicy fixedLines = head->sizePolicy();
        fixedLines.setHeightForWidth(false);
        head->setSizePolicy(fixedLines);
        head->setFixedWidth(OptionWidth);
        // Room for two text lines, so a caption that wraps, such as "Driver Collect", is not cut
        // off, and one-line captions take the same height.
        head->setMinimumHeight(2 * head->fontMetrics().height());
        charges->addWidget(head, 0, 5 + o, Qt::AlignHCenter | Qt::AlignBottom);
    }
}

// Row c + 1 of the charges: its caption, list or description (`choice`), rate, rate type
// (`rowType`), total and the three options, the first chosen.
void frmRentalEntry::addChargeRow(QGridLayout* charges, QWidget* page, int c, QWidget*& choice, QWidget*& rowType)
{
    const QStringList captions = responsibilityCaptions();
    const ChargeRow& row = chargeRows[c];
    const int r = c + 1;
    // Rows with a widget in column 1 keep their caption to column 0. In the others the caption
    // spans columns 0 and 1, so a long one such as "Permits/Tolls/Parking" has room.
    const bool listed = c == Bus || c == Driver || c == AddDriver || c == Misc;
    charges->addWidget(new QLabel(QString::fromLatin1(row.caption), page), r, 0, 1, listed ? 1 : 2);
    if (c == Bus)
        charges->addWidget(choice = cmbBus, r, 1);
    else if (c == Driver)
        charges->addWidget(choice = cmbDriver, r, 1);
    else if (c == AddDriver)
        charges->addWidget(choice = cmbAddDriver, r, 1);
    else if (c == Misc)
        charges->addWidget(choice = txtMiscDesc, r, 1, 1, 3);
    // Carpet, Cleaning, Permit and Misc have no rate name, so their rateBox entry stays unset.
    // That is also why the Misc description may span columns 1 to 3: no rate or rate type stands
    // there.
    if (row.rateName) {
        // The two fees are the charges whose rate is a share of other charges. Their plain value
        // is a fraction, as LoadItemIntoEditor works it out: a fee of 50 on 1000 is stored as
        // 0.05.
        const bool fee = c == PayrollFee || c == Admin;
        rateBox[size_t(c)] = pricingMoney(page, QLatin1String(row.rateName), fee ? FormattedBox::Percent : FormattedBox::Money);
        charges->addWidget(rateBox[size_t(c)], r, 2);
        if (row.unit)
            charges->addWidget(new QLabel(QLatin1String(row.unit), page), r, 3);
    }
    // Four charges have a rate-type list, in the same column 3 as the unit label. The table has a
    // null unit for these four, so the two never stand on top of each other.
    PickList* type = c == Bus ? cmbBusRateType : c == DOT ? cmbDOTRateType
                   : c == Satellite ? cmbSatelliteRateType : c == Internet ? cmbInternetRateType : nullptr;
    if (type)
        charges->addWidget(rowType = type, r, 3);
    totalBox[size_t(c)] = pricingMoney(page, QLatin1String(row.totalName));
    charges->addWidget(totalBox[size_t(c)], r, 4);
    // Radio buttons under one parent exclude each other. All the options have the page as parent,
    // so without a group for each row, choosing an option for one charge would clear the choice of
    // another.
    auto* group = new QButtonGroup(page);
    const QString key = chargeKey(c);
    // The order of the suffixes, the button IDs and the places in optResp must agree: 0 contract,
    // 1 driver collect, 2 client. editorItem and showItem turn the position into a Resp value and
    // back.
    const QStringList suffixes{QStringLiteral("Contract"), QStringLiteral("Driver"), QStringLiteral("Client")};
    for (int o = 0; o < 3; ++o) {
        // The caption stands over the column; the option carries it as its name and tip.
        auto* opt = new QRadioButton(page);
        opt->setObjectName(QStringLiteral("opt") + key + suffixes[o]);
        opt->setAccessibleName(captions[o]);
        opt->setToolTip(captions[o]);
        group->addButton(opt, o);
        optResp[size_t(c)][size_t(o)] = opt;
        charges->addWidget(opt, r, 5 + o, Qt::AlignHCenter);
    }
    // Each row needs a choice from the start. With none checked, editorItem would fall through to
    // ClientResp.
    optResp[size_t(c)][0]->setChecked(true);
}

// The unit's budget split and the item commands.
QHBoxLayout* frmRentalEntry::pricingFootPanel(QWidget* page)
{
    auto money = [page](const QString& name, const QString& format = FormattedBox::Money) {
        return pricingMoney(page, name, format);
    };
    // Budget split.
    txtBusContract = money(QStringLiteral("txtBusContract"));
    txtBusDriver = money(QStringLiteral("txtBusDriver"));
    txtBusClient = money(QStringLiteral("txtBusClient"));
    txtBusBudget = money(QStringLiteral("txtBusBudget"));
    auto* split = new QGridLayout;
    split->setVerticalSpacing(0);
    split->setHorizontalSpacing(6);
    int column = 0;
    // Each pair carries a caption and its box. The caption uses the column first, and the
    // increment comes with the box below it, so both land in the same column.
    for (auto [caption, box] : {std::pair{"Included in Contract", txtBusContract},
                                std::pair{"Driver Collect", txtBusDriver},
                                std::pair{"Client Resp.", txtBusClient},
                                std::pair{"Total Tour Budget", txtBusBudget}}) {
        split->addWidget(new QLabel(QLatin1String(caption), page), 0, column, Qt::AlignLeft | Qt::AlignBottom);
        box->setFixedWidth(1350 / Twips);
        split->addWidget(box, 1, column++, Qt::AlignLeft);
    }

    btnNewBus = new QPushButton(QStringLiteral("New"), page);
    btnNewBus->setObjectName(QStringLiteral("btnNewBus"));
    btnUpdate = new QPushButton(QStringLiteral("Update"), page);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnRemove = new QPushButton(QStringLiteral("Remove"), page);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    auto* foot = new QHBoxLayout;
    foot->addLayout(split);
    foot->addStretch(1);
    // Kept from being auto-default for the same reason as the miles button: Return in a field must
    // not add, replace or remove an item.
    for (QPushButton* b : {btnNewBus, btnUpdate, btnRemove}) {
        b->setAutoDefault(false);
        foot->addWidget(b, 0, Qt::AlignBottom);
    }
    return foot;
}

// Joins the controls to the calculation. Nearly all changes lead to RecalculateItem, and
// m_recalculating stops the writes of a calculation from starting another. Controls whose change
// means more than a new price, such as the bus rate, its type, billed days, dates and the unit,
// have their own handlers. It uses the finished controls, so they must all exist before it runs.
void frmRentalEntry::connectEditor()
{
    auto recalc = [this] { RecalculateItem(); };
    for (int c = 0; c < ChargeCount; ++c) {
        // The bus rate is left out because onBusRateChanged handles it: it prices the item and
        // then also brings the commission up to date.
        if (FormattedBox* rate = rateBox[size_t(c)]; rate && c != Bus)
            connect(rate, &FormattedBox::plainTextChanged, this, recalc);
        // The totals of the two fees start no calculation. LoadItemIntoEditor writes such a total
        // first and then its rate, and the rate's change prices the item.
        if (c != PayrollFee && c != Admin)
            connect(totalBox[size_t(c)], &FormattedBox::plainTextChanged, this, recalc);
        // A change of option sends two signals, off for the old button and on for the new. Acting
        // on the second alone prices the item once, when the new choice is already in place.
        for (QRadioButton* opt : optResp[size_t(c)])
            connect(opt, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    RecalculateItem();
            });
    }
    connect(txtBusRate, &FormattedBox::plainTextChanged, this, &frmRentalEntry::onBusRateChanged);
    connect(cmbBusRateType, &PickList::choiceChanged, this, &frmRentalEntry::onBusRateTypeChosen);
    // The DOT fee, satellite and internet are priced and billed by the unit's rate type: their
    // lists keep to it.
    for (PickList* list : {cmbDOTRateType, cmbSatelliteRateType, cmbInternetRateType})
        connect(list, &PickList::choiceChanged, this, [this, list] {
            const QString type = cmbBusRateType->currentName();
            if (!type.isEmpty() && list->currentName() != type)
                list->selectText(type);
        });
    for (QLineEdit* box : {txtTotalMiles, txtDiscountDays, txtTravelIn, txtTravelOut, txtTourDays,
                           txtBusDays, txtSatDays, txtIntDays})
        connect(box, &QLineEdit::textChanged, this, recalc);
    // Billed days and months are normally written by a calculation, when their handlers return at
    // once. The handlers act when the boxes are changed from elsewhere.
    connect(txtBilledDays, &QLineEdit::textChanged, this, &frmRentalEntry::onBilledDaysChanged);
    connect(txtBilledMonths, &QLineEdit::textChanged, this, &frmRentalEntry::onBilledMonthsChanged);
    // A date has two effects at different times: each change prices the item, while the schedule
    // check waits in eventFilter until the field is left.
    for (QDateEdit* d : {dtStart, dtEnd}) {
        connect(d, &QDateEdit::dateChanged, this, &frmRentalEntry::onDateChanged);
        d->installEventFilter(this);
    }

    connect(cmbBus, &PickList::choiceChanged, this, &frmRentalEntry::onBusChosen);
    connect(cmbDriver, &PickList::choiceChanged, this, [this] { onDriverChosen(cmbDriver, txtDriverRate); });
    connect(cmbAddDriver, &PickList::choiceChanged, this, [this] { onDriverChosen(cmbAddDriver, txtAddDriverRate); });
    // These need eventFilter for leaving the unit, for Backspace in the driver and referral lists
    // and for selecting the text of the day boxes on entry.
    for (QWidget* w : {static_cast<QWidget*>(cmbBus), static_cast<QWidget*>(cmbDriver),
                       static_cast<QWidget*>(cmbAddDriver), static_cast<QWidget*>(cmbReferralCompany),
                       static_cast<QWidget*>(txtBusDays), static_cast<QWidget*>(txtSatDays),
                       static_cast<QWidget*>(txtIntDays)})
        w->installEventFilter(this);
    for (QWidget* w : downChain())
        w->installEventFilter(this);
    for (QComboBox* l : {cmbBus, cmbDriver, cmbAddDriver, cmbPickupState, cmbEndState})
        TypeAhead::EnableTypeAhead(l);

    // Row 0 is the heading, so a click on it leaves the editor as it is.
    connect(vsfgItems, &FlexGrid::clicked, this, [this](int row, int) {
        if (row >= 1)
            LoadItemIntoEditor();
    });
    connect(btnNewBus, &QPushButton::clicked, this, &frmRentalEntry::NewItem);
    connect(btnGetMiles, &QPushButton::clicked, this, &frmRentalEntry::GetMilesFromRoute);
    connect(btnUpdate, &QPushButton::clicked, this, &frmRentalEntry::UpdateItem);
    connect(btnRemove, &QPushButton::clicked, this, &frmRentalEntry::RemoveItem);
}

// The Down-arrow chain down the first column of the charge rows.
QList<QWidget*> frmRentalEntry::downChain() const
{
    // The order here is the order in which Down moves. The DOT rate is not in the list, so Down
    // goes from the additional driver's rate to the satellite rate. Each box named here also gets
    // the event filter in connectEditor.
    return {txtBusRate, txtDriverRate, txtAddDriverRate, txtSatelliteRate, txtInternetRate,
            rateBox[Hotel], rateBox[Supplies], rateBox[BusWash], rateBox[Linen], txtGeneratorRate,
            rateBox[Fuel], rateBox[Engine], txtCarpetTotal, totalBox[Cleaning], txtPermitTotal,
            txtMiscDesc, txtMiscTotal, txtPayrollFeeRate, txtAdminFeeRate};
}

// Watches the filtered controls for leaving, entering and two keys. It returns true, which keeps
// the event from the control, only when Down has been used to move along the chain. Everything
// else reaches the control as usual.
bool frmRentalEntry::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening a calendar or list, or switching windows, also takes the focus but does not mean
        // that the user is done with the field. The test matters for the messages too: a message
        // box takes the activation away, and counting that as leaving would start the check again.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (watched == dtStart || watched == dtEnd)
                CheckScheduleConflict();
            else if (watched == cmbBus)
                onBusLeft();
        }
    } else if (type == QEvent::FocusIn) {
        if (watched == txtBusDays || watched == txtSatDays || watched == txtIntDays) {
            auto* box = static_cast<QLineEdit*>(watched);
            // Selecting waits until the current event is finished. On a mouse click the press is
            // handled after the focus arrives and sets the cursor, which would undo a selection
            // made here. Passing the box as context drops the call if the box is gone by then.
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        }
    } else if (type == QEvent::KeyRelease || type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Backspace empties the whole choice instead of shortening the text. It acts on the
        // release, after the list has handled the press, and returns false so that the list still
        // gets the release.
        if (type == QEvent::KeyRelease && key == Qt::Key_Backspace
            && (watched == cmbDriver || watched == cmbAddDriver || watched == cmbReferralCompany)) {
            static_cast<PickList*>(watched)->selectNone();
            return false;
        }
        if (key == Qt::Key_Down) {
            const QList<QWidget*> chain = downChain();
            // Controls outside the chain, such as the dates and lists, give -1 here and keep their
            // own use of Down.
            const qsizetype at = chain.indexOf(static_cast<QWidget*>(watched));
            // The misc. description moves on the release of the key, every other box on the press;
            // the admin fee rate ends the chain.
            const bool moves = at >= 0 && at + 1 < chain.size()
                               && ((watched == txtMiscDesc) == (type == QEvent::KeyRelease));
            if (moves) {
                // Disabled boxes are passed over. If no enabled box follows, the focus stays where
                // it is, but the key still counts as used.
                for (qsizetype next = at + 1; next < chain.size(); ++next) {
                    if (chain[next]->isEnabled()) {
                        chain[next]->setFocus(Qt::TabFocusReason);
                        break;
                    }
                }
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Values in and out of the editor ----------------------------------------------------

TourItem frmRentalEntry::editorItem() const
{
    // A copy of what the editor shows now, for the calculation, for UpdateItem and as the starting
    // point in NewItem. The item's row number is not part of it; UpdateItem hands that to itemRow
    // separately.
    TourItem item;
    ItemValues& v = item.calc;
    // The values stay as text, just as typed or shown. Turning them into numbers is left to the
    // calculation, so an empty box can be told from a zero.
    v.start = dtStart->date();
    v.end = dtEnd->date();
    v.discountDays = txtDiscountDays->text();
    v.travelIn = txtTravelIn->text();
    v.travelOut = txtTravelOut->text();
    v.tourDays = txtTourDays->text();
    v.billedDays = txtBilledDays->text();
    v.billedMonths = txtBilledMonths->text();
    v.totalMiles = txtTotalMiles->text();
    v.busDays = txtBusDays->text();
    v.busMonths = txtBusMonths->text();
    v.satDays = txtSatDays->text();
    v.satMonths = txtSatMonths->text();
    v.intDays = txtIntDays->text();
    v.intMonths = txtIntMonths->text();
    v.busRateType = cmbBusRateType->currentName();
    v.dotRateType = cmbDOTRateType->currentName();
    v.satelliteRateType = cmbSatelliteRateType->currentName();
    v.internetRateType = cmbInternetRateType->currentName();
    for (int c = 0; c < ChargeCount; ++c) {
        // Charges with a typed total have no rate box, so their rate stays an empty text.
        if (rateBox[size_t(c)])
            v.rate[size_t(c)] = rateBox[size_t(c)]->plainText();
        v.total[size_t(c)] = totalBox[size_t(c)]->plainText();
        v.resp[size_t(c)] = optResp[size_t(c)][0]->isChecked()   ? Resp::Contract
                            : optResp[size_t(c)][1]->isChecked() ? Resp::DriverCollect
                                                                 : Resp::ClientResp;
    }
    v.allInclusive = chkAllInclusive->isChecked();
    v.budget = txtBusBudget->plainText();
    v.contract = txtBusContract->plainText();
    v.driverCollect = txtBusDriver->plainText();
    v.client = txtBusClient->plainText();
    item.unitName = cmbBus->currentName();
    // Name and ID are both taken: the name is what the grid shows, and the ID is what finds the
    // entry again, since two entries may have the same name.
    item.unitId = idText(cmbBus);
    item.driverName = cmbDriver->currentName();
    item.driverId = idText(cmbDriver);
    item.addDriverName = cmbAddDriver->currentName();
    item.addDriverId = idText(cmbAddDriver);
    item.priceNotes = txtPriceNotes->toPlainText();
    item.miscDesc = txtMiscDesc->text();
    item.commission = txtCommission->plainText();
    item.commissionPerMonth = txtCommissionPerMonth->plainText();
    item.referralName = cmbReferralCompany->currentName();
    item.referralId = idText(cmbReferralCompany);
    item.referralFee = txtReferralFee->plainText();
    // pickupTexts follows pickupFields, which lists 20 fields, one for each slot of item.pickup.
    // value(i) would give an empty text, not fail, if the list were shorter.
    const QStringList pickup = pickupTexts();
    for (int i = 0; i < 20; ++i)
        item.pickup[size_t(i)] = pickup.value(i);
    return item;
}

// The position in this list is the storage order: field i belongs to item.pickup[i] and to grid
// column PickupFirst + i. Putting a field elsewhere in the list would show and save stored texts
// under the wrong fields, and a further field also needs the array and the columns to grow.
QList<QWidget*> frmRentalEntry::pickupFields() const
{
    return {txtPickupDate, txtPickupLocation, txtPickupAddress, txtPickupCity, cmbPickupState,
            txtPickupZip,  txtPickupPhone,    txtPickupContact, txtHotelRoom,  txtFirstDrive,
            txtEndDate,    txtEndLocation,    txtEndAddress,    txtEndCity,    cmbEndState,
            txtEndZip,     txtEndPhone,       txtMinBunks,      txtPassengers, txtPickupNote};
}

QStringList frmRentalEntry::pickupTexts() const
{
    QStringList texts;
    // The kinds are tried in turn, and whatever is neither a list nor a notes box is taken to be a
    // QLineEdit without a check. A field of another kind needs its own branch here, in showItem
    // and in LoadItemIntoEditor.
    for (QWidget* w : pickupFields()) {
        if (auto* list = qobject_cast<PickList*>(w))
            texts << list->currentName();
        else if (auto* notes = qobject_cast<QPlainTextEdit*>(w))
            texts << notes->toPlainText();
        else
            texts << static_cast<QLineEdit*>(w)->text();
    }
    return texts;
}

// Writes only what a calculation yields: days, months, totals and the budget split. The flag stops
// these writes from being taken for typing; otherwise each total would start a new calculation and
// the billed days would overwrite the day boxes.
void frmRentalEntry::showCalculated(const ItemValues& v)
{
    Busy busy(m_recalculating);
    setText(txtTourDays, v.tourDays);
    setText(txtBilledDays, v.billedDays);
    setText(txtBilledMonths, v.billedMonths);
    setText(txtBusDays, v.busDays);
    setText(txtSatDays, v.satDays);
    setText(txtIntDays, v.intDays);
    setText(txtBusMonths, v.busMonths);
    setText(txtSatMonths, v.satMonths);
    setText(txtIntMonths, v.intMonths);
    for (int c = 0; c < ChargeCount; ++c)
        setText(totalBox[size_t(c)], v.total[size_t(c)]);
    setText(txtBusBudget, v.budget);
    setText(txtBusContract, v.contract);
    setText(txtBusClient, v.client);
    setText(txtBusDriver, v.driverCollect);
}

// Puts a whole item into the editor without starting the calculation or filling in defaults for
// the unit and drivers. The values are shown as given, so a caller who wants them priced calls
// RecalculateItem afterwards, as ClearItem does.
void frmRentalEntry::showItem(const TourItem& item)
{
    Busy busy(m_recalculating);
    const ItemValues& v = item.calc;
    dtStart->setDate(v.start);
    dtEnd->setDate(v.end);
    setText(txtDiscountDays, v.discountDays);
    setText(txtTravelIn, v.travelIn);
    setText(txtTravelOut, v.travelOut);
    setText(txtTotalMiles, v.totalMiles);
    txtPriceNotes->setPlainText(item.priceNotes);
    // The unit's rate type goes first, because the other three lists are held to whatever it shows
    // at the time they change.
    cmbBusRateType->selectText(v.busRateType);
    cmbDOTRateType->selectText(v.dotRateType);
    cmbSatelliteRateType->selectText(v.satelliteRateType);
    cmbInternetRateType->selectText(v.internetRateType);
    // An empty ID becomes an invalid QVariant, meaning no choice. Converting the empty text to a
    // number would ask for an entry with ID 0 instead.
    cmbBus->selectById(item.unitId.isEmpty() ? QVariant() : QVariant(item.unitId.toLongLong()));
    cmbDriver->selectById(item.driverId.isEmpty() ? QVariant() : QVariant(item.driverId.toLongLong()));
    cmbAddDriver->selectById(item.addDriverId.isEmpty() ? QVariant() : QVariant(item.addDriverId.toLongLong()));
    for (int c = 0; c < ChargeCount; ++c) {
        // The Resp value serves as the index of the option, so its numbering must stay 0, 1, 2 in
        // the order in which addChargeRow makes the buttons.
        if (rateBox[size_t(c)])
            setText(rateBox[size_t(c)], v.rate[size_t(c)]);
        optResp[size_t(c)][size_t(v.resp[size_t(c)])]->setChecked(true);
    }
    setText(txtMiscDesc, item.miscDesc);
    setText(txtCommission, item.commission);
    setText(txtCommissionPerMonth, item.commissionPerMonth);
    cmbReferralCompany->selectById(item.referralId.isEmpty() ? QVariant() : QVariant(item.referralId.toLongLong()));
    setText(txtReferralFee, item.referralFee);
    const QList<QWidget*> fields = pickupFields();
    for (int i = 0; i < fields.size(); ++i) {
        const QString text = item.pickup[size_t(i)];
        if (auto* list = qobject_cast<PickList*>(fields[i])) {
            list->selectStored(text);
        } else if (auto* notes = qobject_cast<QPlainTextEdit*>(fields[i])) {
            notes->setPlainText(text);
        } else {
            setText(static_cast<QLineEdit*>(fields[i]), text);
        }
    }
    // The calculated part comes last and covers the totals, which the loop over the charges left
    // out.
    showCalculated(v);
    // The caption names a unit and its dates. While the flag is set the change handlers do not
    // write it, so the text of the item shown before has to be removed here.
    lblPickupCaption->clear();
}

// ---- The calculation and the events that start it ----------------------------------------

void frmRentalEntry::RecalculateItem()
{
    // Also the way out for signals caused by this method's own writes, which would otherwise call
    // it again without end.
    if (m_recalculating)
        return;
    Busy busy(m_recalculating);
    // Reads the editor, lets recalculate change the copy in place and shows the copy. No box is
    // written until the whole result is known.
    ItemValues v = editorItem().calc;
    recalculate(v);
    showCalculated(v);

    // The tour's totals come from the item rows of the grid, not from the editor. An edit
    // therefore changes them only after UpdateItem has put it into its row. The loop starts at 1
    // to leave out the heading.
    QList<std::array<QString, 4>> cells;
    for (int r = 1; r < vsfgItems->rows(); ++r)
        cells.append({vsfgItems->textMatrix(r, ItemCol::Budget), vsfgItems->textMatrix(r, ItemCol::Contract),
                      vsfgItems->textMatrix(r, ItemCol::DriverCollect), vsfgItems->textMatrix(r, ItemCol::Client)});
    const TourTotals totals = tourTotals(cells);
    setText(txtTotalTourBudget, totals.budget);
    setText(txtTotalContract, totals.contract);
    setText(txtTotalDriver, totals.driverCollect);
    setText(txtTotalClient, totals.client);
}

// Covers typing a rate as well as the rate filled in by the choice of a unit. The commission boxes
// are not connected to the calculation, so writing them afterwards prices nothing again.
void frmRentalEntry::onBusRateChanged()
{
    if (m_recalculating)
        return;
    RecalculateItem();
    commissionStep();
}

// Passes the unit's rate type on to the DOT fee, satellite and internet before pricing, so that
// the calculation sees all four in agreement. With no type chosen, the three are emptied too.
void frmRentalEntry::onBusRateTypeChosen()
{
    if (m_recalculating)
        return;
    const QString type = cmbBusRateType->currentName();
    for (PickList* list : {cmbDOTRateType, cmbSatelliteRateType, cmbInternetRateType}) {
        if (type.isEmpty())
            list->selectNone();
        else
            list->selectText(type);
    }
    RecalculateItem();
    commissionStep();
}

// Works out the commission from the bus rate and the percent of the chosen unit. The percent is
// found by list position, so cmbBusCommRatePercent must have one entry for each entry of cmbBus,
// in the same order. With no unit chosen the percent is 0.
void frmRentalEntry::commissionStep()
{
    const int at = cmbBus->currentIndex();
    const double percent = at >= 0 ? Numbers::read(cmbBusCommRatePercent.value(at)) : 0.0;
    if (!Tours::commissionPercentUsable(percent) && m_commissionPercentTold != at) {
        // Said once for each choice of the unit, not at every key of the rate.
        m_commissionPercentTold = at;
        const Records::Refusal told = Tours::commissionPercentToCorrect(cmbBus->currentName(), percent);
        MainMod::ui().message(told.title, told.text);
    }
    // The step starts from the amounts now shown and changes these copies. The boxes are written
    // only if it reports a result, so otherwise amounts typed by hand stay.
    QString perDay = txtCommission->plainText(), perMonth = txtCommissionPerMonth->plainText();
    if (Tours::commissionStep(txtBusRate->plainText(), percent, cmbBusRateType->currentName(), perDay, perMonth)) {
        setText(txtCommissionPerMonth, perMonth);
        setText(txtCommission, perDay);
    }
}

// Billed days changed outside a calculation (a calculation copies them itself): the unit,
// satellite and internet day boxes take them over, then the item is priced again.
void frmRentalEntry::onBilledDaysChanged()
{
    if (m_recalculating)
        return;
    {
        Busy busy(m_recalculating);
        const QString days = txtBilledDays->text();
        setText(txtBusDays, days);
        setText(txtSatDays, days);
        setText(txtIntDays, days);
    }
    RecalculateItem();
}

// Copies the months to the unit, satellite and internet. Unlike the days, this starts no
// calculation of its own.
void frmRentalEntry::onBilledMonthsChanged()
{
    if (m_recalculating)
        return;
    Busy busy(m_recalculating);
    const QString months = txtBilledMonths->text();
    setText(txtBusMonths, months);
    setText(txtSatMonths, months);
    setText(txtIntMonths, months);
}

// The caption contains the dates, so it is written anew along with the price. While items are
// shown quietly neither happens.
void frmRentalEntry::onDateChanged()
{
    if (m_recalculating)
        return;
    writeCaption();
    RecalculateItem();
}

// Shows the chosen unit's name and both dates in grid form. It reads the current controls, so it
// must run after the change it is to show.
void frmRentalEntry::writeCaption()
{
    lblPickupCaption->setText(cmbBus->currentName() + QStringLiteral(" - ") + gridDate(dtStart->date())
                              + QLatin1Char('-') + gridDate(dtEnd->date()));
}

// ---- Unit and driver choice ------------------------------------------------------------

void frmRentalEntry::onBusChosen()
{
    // Under the flag the choice is only shown: neither the rate nor the default drivers are filled
    // in.
    if (m_recalculating)
        return;
    writeCaption();
    const int at = cmbBus->currentIndex();
    // -1 matches no unit's position, so an unusable percent is reported once more for the new
    // choice, even if the same unit is chosen again.
    m_commissionPercentTold = -1;
    // With the choice removed, the rate and the drivers stay as they are.
    if (at < 0)
        return;
    // A rate that differs from the one shown runs onBusRateChanged, which prices the item.
    // cmbBusRate is read by list position and has to stay in step with cmbBus.
    setText(txtBusRate, cmbBusRate.value(at));
    // The commission follows the unit chosen even where its rate reads as the last unit's did,
    // and no rate change ran the commission step.
    commissionStep();
    const QVariant unit = cmbBus->idAt(at);
    MainMod::guarded([&] {
        // -1 means that the unit has no default driver, and the list then keeps its present
        // choice. The same holds for the additional driver.
        const qint64 driver = MainMod::GetDefaultDriver(unit.toLongLong());
        if (driver != -1)
            chooseDriver(cmbDriver, driver);
        const qint64 addDriver = MainMod::GetDefaultAddDriver(unit.toLongLong());
        if (addDriver != -1)
            chooseDriver(cmbAddDriver, addDriver);
    });
}

// Chooses a driver by ID in either list. Both driver lists and cmbDriverRate share one numbering,
// which is why the position is looked up in cmbDriver even when `list` is the other one, and why a
// new driver is added to all three together.
void frmRentalEntry::chooseDriver(PickList* list, qint64 driverId)
{
    int at = cmbDriver->indexOfId(driverId);
    if (at < 0) {
        // An inactive driver: both lists take him, with his own default rate, for the rest of
        // the window's life.
        const auto row = MainMod::db().row(QStringLiteral("SELECT Name,DefaultRate FROM Driver WHERE ID = ?"),
                                           {driverId});
        // A driver without a record gets an empty name, and one without a default rate gets
        // "0.00", so the rate list still grows by one entry.
        const QString name = row ? DbValue::toText(row->value(0)) : QString();
        const QString rate = row && !row->value(1).isNull() ? Numbers::write(DbValue::toDouble(row->value(1)))
                                                            : QStringLiteral("0.00");
        cmbDriver->addEntry(name, driverId);
        cmbAddDriver->addEntry(name, driverId);
        cmbDriverRate << rate;
        at = cmbDriver->count() - 1;
    }
    // By position, so that of two drivers of one name the right one is chosen.
    list->setCurrentIndex(at);
}

// For a driver whose name the caller already has from the grid row, so nothing is read from the
// database. An added driver gets the rate "0.00"; LoadItemIntoEditor afterwards writes the row's
// own rate over it.
void frmRentalEntry::chooseDriver(PickList* list, qint64 driverId, const QString& name)
{
    int at = cmbDriver->indexOfId(driverId);
    if (at < 0) {
        cmbDriver->addEntry(name, driverId);
        cmbAddDriver->addEntry(name, driverId);
        cmbDriverRate << QStringLiteral("0.00");
        at = cmbDriver->count() - 1;
    }
    list->setCurrentIndex(at);
}

// Fills in the default rate of the driver chosen, and the change of the rate box then prices the
// item. Taking the driver away leaves the rate as it was.
void frmRentalEntry::onDriverChosen(PickList* list, FormattedBox* box)
{
    if (m_recalculating || list->currentName().isEmpty())
        return;
    setText(box, cmbDriverRate.value(list->currentIndex()));
}

// Runs when the focus leaves the unit list, not at each change, so scrolling through the units
// neither brings up messages nor clears charges.
void frmRentalEntry::onBusLeft()
{
    CheckScheduleConflict();
    if (!cmbBus->hasChoice())
        return;
    // The type stays empty if the lookup fails, but the method ends there anyway and the charges
    // are left as they are.
    QString type;
    if (!MainMod::guarded([&] { type = MainMod::GetBusType(cmbBus->currentId()); }))
        return;
    if (type != QLatin1String("Trailer"))
        return;
    {
        // For a trailer the twelve other rates and the four typed totals go to zero, while the bus
        // rate and both fee rates stay. The flag holds back the pricing until all sixteen are
        // written, and the block must end before RecalculateItem.
        Busy busy(m_recalculating);
        for (int c : {Driver, AddDriver, DOT, Satellite, Internet, Hotel, Supplies, BusWash, Linen,
                      Generator, Fuel, Engine})
            setText(rateBox[size_t(c)], QStringLiteral("0"));
        // These four have no rate box, so their totals are cleared directly. The totals of the
        // others follow from their zero rates.
        for (int c : {Carpet, Cleaning, Permit, Misc})
            setText(totalBox[size_t(c)], QStringLiteral("0"));
    }
    RecalculateItem();
}

// Tells the user which tours overlap the dates for this unit, and changes nothing. The ID of the
// tour being edited goes along to the search; an empty ID box reads as 0.
void frmRentalEntry::CheckScheduleConflict()
{
    if (!cmbBus->hasChoice())
        return;
    QStringList lines;
    // A failed search ends the method without the conflict message.
    if (!MainMod::guarded([&] {
            lines = TourRecords::scheduleConflicts(MainMod::db(), cmbBus->currentId(), dtStart->date(), dtEnd->date(),
                                                   txtID->text().toLongLong());
        }))
        return;
    if (lines.isEmpty())
        return;
    MainMod::ui().message(QStringLiteral("Schedule Conflict"),
                          QStringLiteral("The following Tours conflict with the selection: \r\n")
                              + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// ---- Clearing, New and Update ----------------------------------------------------------

void frmRentalEntry::ClearItem()
{
    // The starting values come from the company settings and the current day, so a cleared editor
    // is not an empty one.
    const TourItem item = clearedItem(MainMod::run().CompanySettings, MainMod::clock().today());
    {
        // Covers the row number and the whole item, then ends before the one calculation below.
        // That calculation also brings the tour's totals up to date with the grid.
        Busy busy(m_recalculating);
        txtTourItemID->clear();
        showItem(item);
    }
    RecalculateItem();
}

// Starts a new item with values taken over from the last one in the grid, so that units of one
// tour need not be typed from nothing. The row number stays empty, so Update will add a row.
void frmRentalEntry::NewItem()
{
    ClearItem();
    // rows() counts the heading. With only the heading there is nothing to take over, and the
    // cleared values stand.
    const int last = vsfgItems->rows() - 1;
    if (last < 1)
        return;
    QStringList cells;
    for (int c = 0; c < ItemCol::Count; ++c)
        cells << vsfgItems->textMatrix(last, c);
    // takeOverFromRow changes this copy. Of the copy, only the dates, discount days, travel days
    // and miles written below reach the editor; the unit, drivers and rates stay cleared.
    TourItem item = editorItem();
    takeOverFromRow(item, cells);
    // Each write prices the item again, as typing would.
    dtStart->setDate(item.calc.start);
    dtEnd->setDate(item.calc.end);
    txtDiscountDays->setText(item.calc.discountDays);
    txtTravelIn->setText(item.calc.travelIn);
    txtTravelOut->setText(item.calc.travelOut);
    txtTotalMiles->setText(item.calc.totalMiles);
}

// Decides whether the bus rate may be saved. The permission settles it at once; otherwise the rate
// is compared with the one the row already holds and, if needed, with the unit's minimum. It reads
// the database, so UpdateItem calls it inside guarded.
bool frmRentalEntry::IsBusRateAllowed()
{
    if (MainMod::HasPermission(QStringLiteral("Minimum Bus Rate Override")))
        return true;
    // For a new item there is no earlier rate, so the comparison is with a rate of 0 and no type.
    QString previousRate = QStringLiteral("0"), previousType;
    const int n = txtTourItemID->text().toInt();
    if (n >= 1 && n < vsfgItems->rows()) {
        previousRate = vsfgItems->textMatrix(n, ItemCol::BusRate);
        previousType = vsfgItems->textMatrix(n, ItemCol::BusRateType);
    }
    const QString rate = txtBusRate->plainText();
    const QString type = cmbBusRateType->currentName();
    // The minimum is looked up only when the rate or its type changed.
    if (isBusRateAllowed(false, rate, type, previousRate, previousType, 1e300))
        return true;
    // The test above ran with 1e300, a minimum no rate reaches, so it could pass only for a reason
    // other than the minimum. Getting here means that the rate or its type has changed, and now
    // the real minimum counts.
    const double minimum = MainMod::GetMinimumRate(cmbBus->currentId(), type);
    return isBusRateAllowed(false, rate, type, previousRate, previousType, minimum);
}

// Writes the editor into the grid, as a replaced row or a new one. All the checks come before the
// grid is touched, so a refusal leaves the editor and the grid unchanged. It ends with NewItem,
// ready for the next unit.
void frmRentalEntry::UpdateItem()
{
    Ui& ui = MainMod::ui();
    if (!MainMod::permitted(QStringLiteral("Tour Entry/Edit"), QStringLiteral("You do not have permission to update this record.")))
        return;
    const int n = txtTourItemID->text().toInt();
    // An empty box reads as 0 and a number past the last row is not accepted either, so both cases
    // add a new row.
    const bool editing = n >= 1 && n < vsfgItems->rows();
    // The pricing lock of an invoiced tour disables the editor's Update and leaves the pickup
    // tab's (whatever else disables the window meanwhile).
    const bool pricingLocked = !btnUpdate->isEnabledTo(this);
    if (pricingLocked && !editing) {
        // An invoiced tour takes no new item.
        ui.message(QStringLiteral("Pricing Locked"),
                   QStringLiteral("This tour has been invoiced: choose one of its items in the grid to update its "
                                  "pickup and drop off information."));
        return;
    }
    // The name is tested, not the ID, and billed days only for being empty: a shown 0 passes.
    if (cmbBus->currentName().isEmpty() || txtBilledDays->text().isEmpty()) {
        ui.message(QStringLiteral("Required Fields"),
                   QStringLiteral("Bus/Trailer Name and Billed Days are required before updating."));
        return;
    }
    // A referral fee without a company has nobody to be paid to. A fee that reads as 0 needs no
    // company.
    if (Numbers::readShown(txtReferralFee->plainText()) != 0 && !cmbReferralCompany->hasChoice()) {
        ui.message(QStringLiteral("Required Fields"),
                   QStringLiteral("Referral Company Name is required when Referral Amount not zero."));
        return;
    }
    // Each way out from here has to restore the cursor. On a refusal that happens before the
    // message, so that the user answers it with the normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Two results are kept apart: whether the lookup worked and what it said. If it failed the
    // method ends without claiming that the rate is too low.
    bool rateAllowed = false;
    const bool looked = MainMod::guarded([&] { rateAllowed = IsBusRateAllowed(); });
    if (!looked || !rateAllowed) {
        QApplication::restoreOverrideCursor();
        if (looked)
            ui.message(QStringLiteral("Minimum Bus Rate"),
                       QStringLiteral("You are not allowed to set the bus rate below the minimum rate defined for this bus."));
        return;
    }
    // rows() counts the heading, so it is the number of the next item: with three items it is 4,
    // and the new one becomes number 4.
    const QString number = editing ? QString::number(n) : QString::number(vsfgItems->rows());
    // Cell by cell (addRow): a tab in the notes or the pickup contacts stays in its own cell.
    QStringList row = itemRow(editorItem(), number);
    if (pricingLocked) {
        // The pricing of an invoiced tour stays as stored: only what the lock leaves open (the
        // pickup and drop-off block, the price notes, the referral) is taken from the editor.
        QStringList kept;
        // Starts from the stored row, so that a column is protected unless it is named as open
        // below. A column added later is therefore locked by default.
        for (int c = 0; c < ItemCol::Count; ++c)
            kept << vsfgItems->textMatrix(n, c);
        QList<int> open{ItemCol::PriceNotes, ItemCol::ReferralCompany, ItemCol::ReferralCompanyID,
                        ItemCol::ReferralAmount};
        for (int c = ItemCol::PickupFirst; c <= ItemCol::PickupLast; ++c)
            open << c;
        for (int c : open)
            kept[c] = row.at(c);
        row = kept;
    }
    if (editing) {
        // Has to be read before the row is removed. Inserting again at n keeps the item's place,
        // so the numbers of the other rows stay right.
        row[ItemCol::Stored] = vsfgItems->textMatrix(n, ItemCol::Stored);   // still the item it was
        vsfgItems->removeItem(n);
        vsfgItems->addRow(row, n);
    } else {
        vsfgItems->addRow(row);
    }
    // Formats again after each change, so that the column widths fit the new row too.
    FormatItemsGrid();
    SSTab1->setCurrentIndex(0);
    // Clears the row number as well. Without that, a second Update would replace the same row
    // again.
    NewItem();
    QApplication::restoreOverrideCursor();
}

// ---- Loading an item row into the editor --------------------------------------------------

void frmRentalEntry::LoadItemIntoEditor()
{
    // The order of the steps below matters, because each write fills in defaults that a later one
    // must replace. The unit brings its rate and default drivers, the drivers bring their rates
    // and the bus rate brings a commission. So the unit comes first, then the drivers, then the
    // stored rates, and the commission near the end.
    const int r = vsfgItems->row();
    if (r < 1 || r >= vsfgItems->rows())
        return;
    auto cell = [&](int col) { return vsfgItems->textMatrix(r, col); };
    // Cells hold the text as shown, so they are read with readShown rather than as bare numbers.
    auto number = [&](int col) { return Numbers::readShown(cell(col)); };
    // Every write below runs the control's own handling, as the user's edit would.
    txtTourItemID->setText(cell(ItemCol::Number));
    // Each date writes the caption and prices the item with what the editor holds at that moment.
    // Those passing results are replaced as the later values arrive.
    dtStart->setDate(readGridDate(cell(ItemCol::StartDate)));
    dtEnd->setDate(readGridDate(cell(ItemCol::EndDate)));
    // The unit by its ID; a unit no longer listed (inactive) is added to the list.
    if (!cell(ItemCol::BusID).isEmpty()) {
        const qint64 unit = cell(ItemCol::BusID).toLongLong();
        if (cmbBus->indexOfId(unit) < 0) {
            // With its own lease and commission percent, as the list holds them for an active unit.
            QString lease, percent = QStringLiteral("0");
            // If the lookup fails or finds nothing, the lease stays empty and the percent "0".
            // Both are still added below, so the lists keep one entry for each unit. Inside this
            // block r is the database row; outside it is the grid row.
            MainMod::guarded([&] {
                if (const auto r = MainMod::db().row(QStringLiteral("SELECT Lease,CommPercent FROM Bus WHERE ID = ?"), {unit})) {
                    lease = r->value(0).isNull() ? QString() : Numbers::write(DbValue::toDouble(r->value(0)));
                    percent = Numbers::write(DbValue::toDouble(r->value(1)));
                }
            });
            // The name goes in under its ID, and the lease and percent get the same position in
            // their own lists. Leaving one of them out would give later units another unit's rate.
            cmbBus->addEntry(cell(ItemCol::Unit), unit);
            cmbBusRate << lease;
            cmbBusCommRatePercent << percent;
        }
        // Runs onBusChosen, which fills in the unit's standard rate and default drivers. The row's
        // own values follow and replace them.
        cmbBus->setCurrentIndex(cmbBus->indexOfId(unit));
    } else {
        cmbBus->selectNone();
    }
    // A row without a driver (or a state, below) shows none: neither the unit's default driver
    // nor that of the item shown before, which Update would otherwise write into this row.
    if (!cell(ItemCol::DriverID).isEmpty())
        chooseDriver(cmbDriver, cell(ItemCol::DriverID).toLongLong(), cell(ItemCol::Driver));
    else
        cmbDriver->selectNone();
    if (!cell(ItemCol::AddDriverID).isEmpty())
        chooseDriver(cmbAddDriver, cell(ItemCol::AddDriverID).toLongLong(), cell(ItemCol::AddDriver));
    else
        cmbAddDriver->selectNone();
    txtDiscountDays->setText(cell(ItemCol::DiscountDays));
    txtTravelIn->setText(cell(ItemCol::TravelIn));
    txtTravelOut->setText(cell(ItemCol::TravelOut));
    txtTotalMiles->setText(cell(ItemCol::TotalMiles));
    txtPriceNotes->setPlainText(cell(ItemCol::PriceNotes));

    // Turns the stored text for who pays into an option of charge c. Checking an option that is
    // already on sends no signal and prices nothing.
    auto pmt = [&](int c) {
        const int o = int(respFromText(cell(ItemCol::Charges[size_t(c)].pmt)));
        optResp[size_t(c)][size_t(o)]->setChecked(true);
    };
    // Both arrays go by charge index and name only the first six charges. The remaining places are
    // null, which the loop tests for.
    const std::array<PickList*, ChargeCount> types{cmbBusRateType, nullptr, nullptr, cmbDOTRateType,
                                                   cmbSatelliteRateType, cmbInternetRateType};
    const std::array<QLineEdit*, ChargeCount> dayBox{txtBusDays, nullptr, nullptr, nullptr, txtSatDays, txtIntDays};
    // Stops before the two fees. Their rates are worked back from the totals of the other charges,
    // which have to be in place first.
    for (int c = 0; c < PayrollFee; ++c) {
        const ItemCol::ChargeColumns& cols = ItemCol::Charges[size_t(c)];
        // A negative column number marks a charge without a rate, the same charges that have no
        // rate box.
        if (cols.rate >= 0)
            rateBox[size_t(c)]->setPlainText(cell(cols.rate));
        // The DOT fee, satellite and internet go by the unit's rate type, as they are priced and
        // billed, whatever an older row stored for them.
        if (types[size_t(c)])
            types[size_t(c)]->selectText(cell(ItemCol::BusRateType));
        // The days are not read from the row but worked back from its money: a total of 4500 at a
        // rate of 300 gives 15. With a rate of 0 there is nothing to divide by, and the box keeps
        // what the calculation put there.
        if (dayBox[size_t(c)] && number(cols.rate) != 0)
            dayBox[size_t(c)]->setText(Numbers::write(number(cols.total) / number(cols.rate)));
        if (c == Misc)
            txtMiscDesc->setText(cell(ItemCol::MiscDesc));
        // Only typed totals are written. The others come out of the calculation from the rate and
        // the quantity.
        if (isTypedTotal(c))
            totalBox[size_t(c)]->setPlainText(cell(cols.total));
        pmt(c);
    }
    // The fee rates, from the stored fees and the totals they were charged on, unrounded: the
    // fee computed again from them is the stored fee, so loading an item changes no price (the
    // box shows the rate rounded to its format). 0 where nothing was charged or there is nothing
    // to divide by.
    auto feeRate = [](double fee, double base) {
        // Gives a fraction, not a percentage: a fee of 50 on a base of 1000 becomes 0.05.
        return fee != 0 && base != 0 ? Numbers::write(fee / base) : QStringLiteral("0");
    };
    // Rounded to cents, with halves going to the even digit, before the rate is worked out, so
    // that shown fee and rate belong together.
    const double payroll = Numbers::roundHalfEven(number(ItemCol::PayrollFeeTotal), 2);
    txtPayrollFeeTotal->setPlainText(Numbers::write(payroll));
    txtPayrollFeeRate->setPlainText(feeRate(payroll, Numbers::readShown(totalBox[Driver]->plainText())
                                                         + Numbers::readShown(totalBox[AddDriver]->plainText())));
    pmt(PayrollFee);
    // The payroll fee had to be done first only in the sense of its own base; the admin fee reads
    // the boxes of the sixteen charges below, which are complete by now.
    const double admin = Numbers::roundHalfEven(number(ItemCol::AdminTotal), 2);
    txtAdminTotal->setPlainText(Numbers::write(admin));
    // The base is each charge except the bus and the two fees. It has to be the same set on which
    // the calculation charges the admin fee, or a loaded item would come out with another price.
    double base = 0;
    for (int c : {DOT, Driver, AddDriver, Satellite, Internet, Hotel, Supplies, BusWash, Linen, Generator, Fuel,
                  Carpet, Cleaning, Permit, Misc, Engine})
        base += Numbers::readShown(totalBox[size_t(c)]->plainText());
    txtAdminFeeRate->setPlainText(feeRate(admin, base));
    pmt(Admin);

    // Column PickupFirst + i belongs to field i, the same order in which pickupTexts reads them
    // for saving.
    const QList<QWidget*> fields = pickupFields();
    for (int i = 0; i < fields.size(); ++i) {
        const QString text = cell(ItemCol::PickupFirst + i);
        if (auto* list = qobject_cast<PickList*>(fields[i])) {
            list->selectStored(text);
        } else if (auto* notes = qobject_cast<QPlainTextEdit*>(fields[i])) {
            notes->setPlainText(text);
        } else {
            static_cast<QLineEdit*>(fields[i])->setText(text);
        }
    }
    // Written after the rates, because the change of the bus rate has run commissionStep and put
    // the calculated amounts here. The stored amounts, perhaps typed by hand, must have the last
    // word.
    txtCommission->setPlainText(cell(ItemCol::Commission));
    txtCommissionPerMonth->setPlainText(cell(ItemCol::CommissionPerMonth));
    txtReferralFee->setPlainText(cell(ItemCol::ReferralAmount));
    // A company ID that is empty or 0 means no referral. The list is then emptied so that the
    // company of the item shown before does not stay.
    if (number(ItemCol::ReferralCompanyID) != 0)
        cmbReferralCompany->selectById(cell(ItemCol::ReferralCompanyID).toLongLong());
    else
        cmbReferralCompany->selectNone();
}

// ---- The items grid -------------------------------------------------------------------

void frmRentalEntry::SetupItemsGrid()
{
    // Drops all rows and builds the heading anew. The heading must be added before it can be made
    // a fixed row. Items are then added from row 1, so a row's index is also its item number.
    vsfgItems->setRows(0);
    vsfgItems->setCols(ItemCol::Count);
    vsfgItems->addItem(ItemCol::headers().join(QLatin1Char('\t')) + QLatin1Char('\t'));
    vsfgItems->setFixedRows(1);
    vsfgItems->setFixedCols(2);
}

// Can be run again at any time; it changes how the grid looks, not its values. UpdateItem calls it
// after each change of a row.
void frmRentalEntry::FormatItemsGrid()
{
    // Painting is held back until the end, so the many column settings lead to one repaint. It
    // must be turned on again, or the grid would stop showing changes.
    vsfgItems->setRedraw(false);
    for (int c = 0; c < vsfgItems->cols(); ++c)
        vsfgItems->setColAlignment(c, Qt::AlignCenter);
    for (int c : ItemCol::HiddenColumns)
        vsfgItems->setColHidden(c, true);
    vsfgItems->setColHidden(ItemCol::Stored, true);
    // Zero shows as "$0.00", not as a lone "$.".
    for (int c : ItemCol::MoneyColumns)
        vsfgItems->setColFormat(c, QStringLiteral("$#,###.##;-$#,###.##;$0.00"));
    // Comes after the formats, since the width depends on the text as formatted.
    vsfgItems->autoSize(0, vsfgItems->cols() - 1);
    vsfgItems->setFixedRows(1);
    vsfgItems->setFixedCols(2);
    vsfgItems->setRedraw(true);
}

namespace {
// Exchanges the cells of two rows from firstCol to the end. With 0 the whole row moves; with 1 the
// cells of column 0 stay where they are.
void swapRows(FlexGrid* grid, int a, int b, int firstCol)
{
    for (int c = firstCol; c < grid->cols(); ++c) {
        const QString t = grid->textMatrix(a, c);
        grid->setTextMatrix(a, c, grid->textMatrix(b, c));
        grid->setTextMatrix(b, c, t);
    }
}
} // namespace

// Exchanges an item with the one above it. Row 1 cannot go up, since row 0 is the heading. With
// wholeRow false column 0 stays in place and the editor's row number is corrected; with wholeRow
// true column 0 moves too and that number is left alone.
void frmRentalEntry::MoveItemUp(int row, bool wholeRow)
{
    if (row <= 1 || row >= vsfgItems->rows())
        return;
    swapRows(vsfgItems, row, row - 1, wholeRow ? 0 : 1);
    // The editor keeps naming the item it holds.
    const int edited = txtTourItemID->text().toInt();
    if (!wholeRow && edited == row)
        txtTourItemID->setText(QString::number(row - 1));
    else if (!wholeRow && edited == row - 1)
        txtTourItemID->setText(QString::number(row));
    // The selection goes with the moved item, so repeated calls for the selected row carry the
    // same item further.
    vsfgItems->select(row - 1, 0, row - 1, vsfgItems->cols() - 1);
}

// The counterpart of MoveItemUp, where the last row is the one that cannot move. Moving row 2 down
// changes an editor number of 2 to 3 and one of 3 to 2, and leaves other numbers, or an empty box,
// alone.
void frmRentalEntry::MoveItemDown(int row, bool wholeRow)
{
    if (row < 1 || row >= vsfgItems->rows() - 1)
        return;
    swapRows(vsfgItems, row, row + 1, wholeRow ? 0 : 1);
    const int edited = txtTourItemID->text().toInt();
    if (!wholeRow && edited == row)
        txtTourItemID->setText(QString::number(row + 1));
    else if (!wholeRow && edited == row + 1)
        txtTourItemID->setText(QString::number(row));
    vsfgItems->select(row + 1, 0, row + 1, vsfgItems->cols() - 1);
}

// Removes the item held in the editor, which need not be the row selected in the grid. For a new
// item there is no row to remove and the editor is only cleared.
void frmRentalEntry::RemoveItem()
{
    const int n = txtTourItemID->text().toInt();
    if (!txtTourItemID->text().isEmpty() && n >= 1 && n < vsfgItems->rows()) {
        vsfgItems->removeItem(n);
        // Closes the gap in the numbers: after removing 2 of 4, the old 3 and 4 become 2 and 3.
        // The number has to equal the row's index, because UpdateItem and RemoveItem use it to
        // find the row.
        for (int r = 1; r < vsfgItems->rows(); ++r)
            vsfgItems->setTextMatrix(r, ItemCol::Number, QString::number(r));
    }
    // Also renews the tour's totals, which no longer include the removed row, and empties the row
    // number that now belongs to another item.
    ClearItem();
}

// Copies the pickup and drop-off fields as the editor shows them, saved to a row or not, into each
// item row of the grid. Empty fields are copied too and clear what a row held there.
void frmRentalEntry::CopyPickupToAll()
{
    const Ui::Answer answer =
        MainMod::ui().message(QStringLiteral("Copy Confirmation"),
                              QStringLiteral("Are you sure you want to copy this Pickup/Drop Off infor to all buses?"),
                              Ui::Icon::None, Ui::Buttons::YesNo);
    if (answer != Ui::Answer::Yes)
        return;
    // Read once, after the answer, so that all rows get the same texts.
    const QStringList texts = pickupTexts();
    for (int r = 1; r < vsfgItems->rows(); ++r)
        for (int i = 0; i < texts.size(); ++i)
            vsfgItems->setTextMatrix(r, ItemCol::PickupFirst + i, texts[i]);
}
