/*
 * Builds the fuel-tax window's three tabs and moves records between the database, the grids and
 * the editors. A fill reads the records of the navigator's unit and dates into a grid; moving to
 * another row copies that row into the editor above, with its ID in a hidden box; Update checks
 * the boxes, saves the record and reads the grid again. Rates are typed straight into their grid
 * and saved together. The reading and receipt fills raise m_filling while they run, so that row
 * changes they cause don't overwrite an editor. The tabs must be built before anything is
 * connected or filled, and the unit lists loaded before the first fills.
 */
#include "fleet/frmIFTA.h"
#include "core/Format.h"
#include "widgets/WaitCursor.h"
#include "fleet/IFTA.h"
#include "fleet/IFTAMileage.h"
#include "fleet/IFTARates.h"
#include "fleet/IFTAReceipt.h"
#include "core/DateHelpers.h"
#include "core/Numbers.h"
#include "shell/MainMod.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"
#include "widgets/TypeAhead.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A format for the grid's columns, passed to setColFormat. Qt's own date formats write the month
// as MM, so this text does not suit QDate::toString.
const QString DateFormat = QStringLiteral("mm/dd/yyyy");
// A least width, not a fixed one: the column keeps its own width when that is larger.
constexpr int RateWidth = 1200;   // twips: room to type a rate

using Controls::named;

// Wraps the shared factory to give this window's buttons one least width. Dividing by Twips turns
// a size in twips into pixels, as it does for the other sizes here.
QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = Controls::button(name, caption, parent);
    b->setMinimumWidth(1095 / Twips);
    return b;
}

QDateEdit* datePicker(const char* name, QWidget* parent)
{
    auto* picker = Controls::datePicker(name, parent);
    picker->setMinimumWidth(1500 / Twips);
    return picker;
}

// A caption and its control on a line of a frame's grid.
void addField(QGridLayout* grid, int row, int col, const QString& caption, QWidget* field, int span = 1)
{
    // The caption takes the field's own parent, so a field must be created inside its frame before
    // it is placed. The field starts one column after the caption: at column 0 with a span of 3,
    // the caption is in column 0, the field covers columns 1 to 3, and the next caption can go in
    // column 4.
    auto* label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    grid->addWidget(label, row, col, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(field, row, col + 1, 1, span);
}

void tell(const IFTA::Refusal& refusal)
{
    MainMod::ui().message(refusal.title, refusal.text);
}

// Selects an entry of a list by its text, or nothing when the list does not hold it.
void chooseText(PickList* list, const QString& text)
{
    // Empty text is never looked up. Either way the list ends with no choice, so that the entry of
    // a row loaded earlier can't stay beside the new row's figures.
    if (text.isEmpty() || !list->selectText(text))
        list->selectNone();
}

// The columns of the three lists.
enum MileCol { MileID, MileDate, MileState, MileOdometer, MileTollMiles, MileNotes, MileEntered, MileEdited, MileBusID, MileCols };
// The values are column indexes, used both to write the cells in a fill and to read them back when
// a row is chosen. The last name in each enum is the number of columns, so a new column goes
// before it.
enum ReceiptCol {
    RcptID, RcptDate, RcptState, RcptGallons, RcptPriceEach, RcptPriceExt, RcptRefNumber, RcptEntered, RcptEdited,
    RcptBusID, RcptCols
};
enum RateCol { RateID, RateState, RateRate, RateEntered, RateEdited, RateCols };

// Headers are matched to columns by position: each of the three lists must keep the order and
// length of its enum, here the nine columns of MileCol.
const QStringList MileHeaders{QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("State"),
                              QStringLiteral("Odometer"), QStringLiteral("Toll Miles"), QStringLiteral("Notes"),
                              QStringLiteral("Entered"), QStringLiteral("Edited"), QStringLiteral("BusID")};
const QStringList ReceiptHeaders{QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("State"),
                                 QStringLiteral("Gallons"), QStringLiteral("Price Each"), QStringLiteral("Price Ext"),
                                 QStringLiteral("Ref. Number"), QStringLiteral("Entered"), QStringLiteral("Edited"),
                                 QStringLiteral("BusID")};
const QStringList RateHeaders{QStringLiteral("ID"), QStringLiteral("State"), QStringLiteral("Rate"),
                              QStringLiteral("Entered"), QStringLiteral("Edited")};

} // namespace

// Creates the controls, then the layout, then the connections, and last loads the data. The fills
// run with the row handlers already connected, which is why they hold m_filling up.
frmIFTA::frmIFTA(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("IFTA"));
    btnExit = button("btnExit", QStringLiteral("Exit"), this);
    SSTab1 = named(new QTabWidget(this), "SSTab1");
    SSTab1->addTab(buildMileageTab(), QStringLiteral("Mileage"));
    SSTab1->addTab(buildReceiptsTab(), QStringLiteral("Receipts"));
    SSTab1->addTab(buildSetupTab(), QStringLiteral("Setup"));
    // Needs the three grids that the tab builders have just created, and comes before the first
    // fill so that the formats and hidden columns are in place when rows arrive.
    SetupGrids();

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->addLayout(top);
    layout->addWidget(SSTab1, 1);

    for (PickList* list : {cmbState, cmbBus2, cmbBus, cmbReceiptState, cmbReceiptBus, cmbReceiptBus2})
        TypeAhead::EnableTypeAhead(list);

    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(btnUpdate, &QPushButton::clicked, this, &frmIFTA::onUpdateMileage);
    connect(btnUpdateReceipt, &QPushButton::clicked, this, &frmIFTA::onUpdateReceipt);
    // A fill that fails empties its grid and throws again, so each caller wraps it in guarded;
    // nothing may escape from a slot into Qt's event loop.
    connect(btnRefresh, &QPushButton::clicked, this, [this] { MainMod::guarded([this] { FillMileageGrid(); }); });
    connect(btnReceiptRefresh, &QPushButton::clicked, this,
            [this] { MainMod::guarded([this] { FillReceiptGrid(); }); });
    connect(btnSaveRates, &QPushButton::clicked, this, &frmIFTA::onSaveRates);
    connect(vsfgMiles, &FlexGrid::rowColChanged, this, [this](int row, int) { onMilesRowChanged(row); });
    connect(vsfgReceipt, &FlexGrid::rowColChanged, this, [this](int row, int) { onReceiptRowChanged(row); });
    // Both boxes lead to the same slot, so the extended price follows a change in either one,
    // whether typed or set by loading a row.
    connect(txtGallons, &FormattedBox::plainTextChanged, this, &frmIFTA::onPriceChanged);
    connect(txtPriceEach, &FormattedBox::plainTextChanged, this, &frmIFTA::onPriceChanged);
    connect(vsfgRate, &FlexGrid::cellEdited, this, &frmIFTA::onRateEdited);

    // Opening: the first tab, the lists, today in every date, then the three grids.
    SSTab1->setCurrentIndex(0);
    // Comes before the fills because they read the unit chosen in each navigator, and without a
    // choice they list nothing.
    LoadLists();
    // Start and end are both today, so the navigators open on today's records alone until the user
    // widens the range. No picker is connected to a fill, so setting the dates reads nothing.
    const QDate today = MainMod::clock().today();
    for (QDateEdit* picker : {dtDate, dtStart, dtEnd, dtReceiptDate, dtReceiptStart, dtReceiptEnd})
        picker->setDate(today);
    // One guard covers the three fills: if an earlier one throws, the later ones don't run.
    MainMod::guarded([this] {
        FillRateGrid();
        FillMileageGrid();
        FillReceiptGrid();
    });
}

frmIFTA::~frmIFTA() = default;

QSize frmIFTA::sizeHint() const
{
    // 9360 twips down rather than 9600, so that the window with its title bar opens whole in the
    // main frame maximised on a laptop screen of 768 pixels.
    return {13800 / Twips, 9360 / Twips};
}

// Makes every control as a child of its group box first and lays them out afterwards. The text
// boxes' parent matters later too: onUpdateMileage finds the editor frame through txtOdometer's
// parent.
QWidget* frmIFTA::buildMileageTab()
{
    auto* tab = new QWidget(SSTab1);
    auto* editor = new QGroupBox(QStringLiteral("Add/Edit"), tab);
    txtID = named(new QLineEdit(editor), "txtID");
    txtID->setVisible(false);
    dtDate = datePicker("dtDate", editor);
    cmbState = named(new PickList(editor), "cmbState");
    txtOdometer = named(new QLineEdit(editor), "txtOdometer");
    txtTollMiles = named(new QLineEdit(editor), "txtTollMiles");
    cmbBus2 = named(new PickList(editor), "cmbBus2");
    txtNotes = named(new QLineEdit(editor), "txtNotes");
    btnUpdate = button("btnUpdate", QStringLiteral("Update"), editor);
    btnDelete = button("btnDelete", QStringLiteral("Delete"), editor);
    btnDelete->setEnabled(false);   // readings are kept: nothing is deleted here

    auto* fields = new QGridLayout;
    addField(fields, 0, 0, QStringLiteral("Date"), dtDate);
    addField(fields, 0, 2, QStringLiteral("State"), cmbState);
    addField(fields, 0, 4, QStringLiteral("Odometer"), txtOdometer);
    addField(fields, 0, 6, QStringLiteral("Toll Miles"), txtTollMiles);
    addField(fields, 1, 0, QStringLiteral("Bus"), cmbBus2, 3);
    addField(fields, 1, 4, QStringLiteral("Notes"), txtNotes, 3);
    // The columns of the odometer and toll mile boxes take the spare width; the date and the state
    // keep their size.
    fields->setColumnStretch(5, 1);
    fields->setColumnStretch(7, 1);
    cmbState->setMinimumWidth(900 / Twips);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnDelete);
    auto* editorLayout = new QHBoxLayout(editor);
    editorLayout->addLayout(fields, 1);
    editorLayout->addSpacing(12);
    editorLayout->addLayout(buttons);

    auto* navigator = new QGroupBox(QStringLiteral("Navigator"), tab);
    cmbBus = named(new PickList(navigator), "cmbBus");
    cmbBus->setMinimumWidth(2800 / Twips);
    dtStart = datePicker("dtStart", navigator);
    dtEnd = datePicker("dtEnd", navigator);
    btnRefresh = button("btnRefresh", QStringLiteral("Refresh"), navigator);
    vsfgMiles = named(new FlexGrid(navigator), "vsfgMiles");
    auto* filter = new QGridLayout;
    addField(filter, 0, 0, QStringLiteral("Bus"), cmbBus);
    addField(filter, 0, 2, QStringLiteral("Start"), dtStart);
    addField(filter, 0, 4, QStringLiteral("End"), dtEnd);
    filter->addWidget(btnRefresh, 0, 6);
    // Column 7 holds nothing. It takes the spare width, so the filter and its button stay together
    // at the left.
    filter->setColumnStretch(7, 1);
    auto* navigatorLayout = new QVBoxLayout(navigator);
    navigatorLayout->addLayout(filter);
    navigatorLayout->addWidget(vsfgMiles, 1);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(editor);
    layout->addWidget(navigator, 1);
    return tab;
}

// Mirrors the mileage tab, with FormattedBox for the figures. Their value is read and set through
// plainText, not through the text shown.
QWidget* frmIFTA::buildReceiptsTab()
{
    auto* tab = new QWidget(SSTab1);
    auto* editor = new QGroupBox(QStringLiteral("Add/Edit"), tab);
    txtReceiptID = named(new QLineEdit(editor), "txtReceiptID");
    txtReceiptID->setVisible(false);
    dtReceiptDate = datePicker("dtReceiptDate", editor);
    cmbReceiptState = named(new PickList(editor), "cmbReceiptState");
    txtGallons = named(new FormattedBox(FormattedBox::Amount, editor), "txtGallons");
    txtPriceEach = named(new FormattedBox(FormattedBox::Money, editor), "txtPriceEach");
    cmbReceiptBus = named(new PickList(editor), "cmbReceiptBus");
    txtRefNumber = named(new QLineEdit(editor), "txtRefNumber");
    txtPriceExt = named(new FormattedBox(FormattedBox::Money, editor), "txtPriceExt");
    txtPriceExt->setReadOnly(true);   // computed from the two boxes before it, never stored
    btnUpdateReceipt = button("btnUpdateReceipt", QStringLiteral("Update"), editor);
    btnDeleteReceipt = button("btnDeleteReceipt", QStringLiteral("Delete"), editor);
    btnDeleteReceipt->setEnabled(false);   // receipts are kept: nothing is deleted here

    auto* fields = new QGridLayout;
    addField(fields, 0, 0, QStringLiteral("Date"), dtReceiptDate);
    addField(fields, 0, 2, QStringLiteral("State"), cmbReceiptState);
    addField(fields, 0, 4, QStringLiteral("Gallons"), txtGallons);
    addField(fields, 0, 6, QStringLiteral("Price Each"), txtPriceEach);
    addField(fields, 1, 0, QStringLiteral("Bus"), cmbReceiptBus, 3);
    addField(fields, 1, 4, QStringLiteral("Ref. #"), txtRefNumber);
    addField(fields, 1, 6, QStringLiteral("Price Ext"), txtPriceExt);
    fields->setColumnStretch(5, 1);
    fields->setColumnStretch(7, 1);
    cmbReceiptState->setMinimumWidth(900 / Twips);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnUpdateReceipt);
    buttons->addWidget(btnDeleteReceipt);
    auto* editorLayout = new QHBoxLayout(editor);
    editorLayout->addLayout(fields, 1);
    editorLayout->addSpacing(12);
    editorLayout->addLayout(buttons);

    auto* navigator = new QGroupBox(QStringLiteral("Navigator"), tab);
    cmbReceiptBus2 = named(new PickList(navigator), "cmbReceiptBus2");
    cmbReceiptBus2->setMinimumWidth(2800 / Twips);
    dtReceiptStart = datePicker("dtReceiptStart", navigator);
    dtReceiptEnd = datePicker("dtReceiptEnd", navigator);
    btnReceiptRefresh = button("btnReceiptRefresh", QStringLiteral("Refresh"), navigator);
    vsfgReceipt = named(new FlexGrid(navigator), "vsfgReceipt");
    auto* filter = new QGridLayout;
    addField(filter, 0, 0, QStringLiteral("Bus"), cmbReceiptBus2);
    addField(filter, 0, 2, QStringLiteral("Start"), dtReceiptStart);
    addField(filter, 0, 4, QStringLiteral("End"), dtReceiptEnd);
    filter->addWidget(btnReceiptRefresh, 0, 6);
    filter->setColumnStretch(7, 1);
    auto* navigatorLayout = new QVBoxLayout(navigator);
    navigatorLayout->addLayout(filter);
    navigatorLayout->addWidget(vsfgReceipt, 1);

    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(editor);
    layout->addWidget(navigator, 1);
    return tab;
}

// The rate grid is its own editor, so this tab has only the grid and one Save button for all the
// rates.
QWidget* frmIFTA::buildSetupTab()
{
    auto* tab = new QWidget(SSTab1);
    btnSaveRates = button("btnSaveRates", QStringLiteral("Save"), tab);
    vsfgRate = named(new FlexGrid(tab), "vsfgRate");
    vsfgRate->setSelectionMode(FlexGrid::SelectionMode::Free);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSaveRates);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(buttons);
    layout->addWidget(vsfgRate, 1);
    return tab;
}

void frmIFTA::LoadLists()
{
    WaitCursor wait;
    // Declared outside the guard so that a failed load leaves it empty: the six lists are then
    // cleared, no unit is chosen, and the fills that follow show only headers.
    IFTA::Lists lists;
    MainMod::guarded([&] { lists = IFTA::Lists::load(MainMod::db()); });
    for (PickList* list : {cmbBus, cmbBus2, cmbReceiptBus, cmbReceiptBus2}) {
        list->clear();
        list->addEntries(lists.units);
    }
    for (PickList* list : {cmbState, cmbReceiptState}) {
        list->clear();
        list->addEntries(lists.states);
    }
    // The navigators start on the first unit; the editors on none.
    if (!lists.units.isEmpty()) {
        cmbBus->setCurrentIndex(0);
        cmbReceiptBus2->setCurrentIndex(0);
    }
}

// Emptying the hidden ID is what makes the next Update add a reading rather than change the one
// last loaded. Toll miles start at 0, while the odometer must be typed.
void frmIFTA::ClearMileage()
{
    txtID->clear();
    dtDate->setDate(MainMod::clock().today());
    cmbState->selectNone();
    txtOdometer->clear();
    txtTollMiles->setText(QStringLiteral("0"));
    cmbBus2->selectNone();
    txtNotes->clear();
}

void frmIFTA::ClearReceipt()
{
    txtReceiptID->clear();
    dtReceiptDate->setDate(MainMod::clock().today());
    cmbReceiptState->selectNone();
    txtGallons->clear();
    txtPriceEach->clear();
    // Cleared after the two boxes it is computed from. Clearing each of those runs onPriceChanged,
    // which may write here while the other box still holds a figure.
    txtPriceExt->clear();
    cmbReceiptBus->selectNone();
    txtRefNumber->clear();
}

// Reads the chosen unit's readings for the date range and replaces the whole grid. On failure it
// throws to the caller, with the grid emptied.
void frmIFTA::FillMileageGrid()
{
    WaitCursor wait;
    // Raised before the grid is touched and lowered on the failure path as well as at the end. If
    // one exit missed it, choosing a row would no longer load anything. It is a count shared by
    // both navigators, so one fill ending inside another would not lift the block early.
    ++m_filling;
    QList<IFTAMileage> readings;
    if (cmbBus->hasChoice()) {
        try {
            readings = IFTAMileage::list(MainMod::db(), cmbBus->currentId(), dtStart->date(), dtEnd->date());
        } catch (...) {
            // Empties the grid so that rows of the earlier unit or range don't stand under the
            // filter now chosen.
            vsfgMiles->fill(MileHeaders, {});
            --m_filling;
            throw;
        }
    }
    QList<QStringList> rows;
    QList<QVariant> keys;
    for (const IFTAMileage& m : readings) {
        QStringList cells(MileCols);
        cells[MileID] = QString::number(m.ID);
        // The cell holds the date as ISO text and the column's format governs how it is shown;
        // onMilesRowChanged turns the cell back into a date.
        cells[MileDate] = Format::isoDate(m.TranDate);
        cells[MileState] = m.State;
        cells[MileOdometer] = QString::number(m.Odometer);
        cells[MileTollMiles] = QString::number(m.TollMiles);
        cells[MileNotes] = m.Notes;
        cells[MileEntered] = IFTA::auditText(m.EnteredBy, m.EnteredDate);
        cells[MileEdited] = IFTA::auditText(m.EditedBy, m.EditedDate);
        // Hidden, but needed: the editor chooses its bus by this ID when the row is loaded.
        cells[MileBusID] = QString::number(m.BusID);
        rows << cells;
        keys << m.ID;
    }
    vsfgMiles->fill(MileHeaders, rows, keys);
    --m_filling;
}

// Works as FillMileageGrid does, for the receipts navigator, with the same rule that m_filling
// goes down on both exits.
void frmIFTA::FillReceiptGrid()
{
    WaitCursor wait;
    ++m_filling;
    QList<IFTAReceipt> receipts;
    if (cmbReceiptBus2->hasChoice()) {
        try {
            receipts = IFTAReceipt::list(MainMod::db(), cmbReceiptBus2->currentId(), dtReceiptStart->date(),
                                         dtReceiptEnd->date());
        } catch (...) {
            vsfgReceipt->fill(ReceiptHeaders, {});
            --m_filling;
            throw;
        }
    }
    QList<QStringList> rows;
    QList<QVariant> keys;
    for (const IFTAReceipt& r : receipts) {
        QStringList cells(RcptCols);
        cells[RcptID] = QString::number(r.ID);
        cells[RcptDate] = Format::isoDate(r.TranDate);
        cells[RcptState] = r.State;
        cells[RcptGallons] = Numbers::write(r.Gallons);
        cells[RcptPriceEach] = Numbers::write(r.PriceEach);
        // Worked out from the receipt at each fill, as the extended price is not stored.
        cells[RcptPriceExt] = Numbers::write(r.priceExt());
        cells[RcptRefNumber] = r.RefNumber;
        cells[RcptEntered] = IFTA::auditText(r.EnteredBy, r.EnteredDate);
        cells[RcptEdited] = IFTA::auditText(r.EditedBy, r.EditedDate);
        cells[RcptBusID] = QString::number(r.BusID);
        rows << cells;
        keys << r.ID;
    }
    vsfgReceipt->fill(ReceiptHeaders, rows, keys);
    --m_filling;
}

// Lists the states with their rates. It leaves m_filling alone because no row handler is connected
// to this grid: its cells are edited in place.
void frmIFTA::FillRateGrid()
{
    QList<IFTARates::Row> rates;
    try {
        rates = IFTARates::load(MainMod::db());
    } catch (...) {
        vsfgRate->fill(RateHeaders, {});
        throw;
    }
    QList<QStringList> rows;
    for (const IFTARates::Row& r : rates) {
        QStringList cells(RateCols);
        // A row with ID 0 is a state with no stored rate. Its ID and rate cells stay blank, so a
        // missing rate can be told from a stored rate of zero.
        cells[RateID] = r.ID ? QString::number(r.ID) : QString();
        cells[RateState] = r.State;
        cells[RateRate] = r.ID ? Numbers::write(r.Rate) : QString();
        cells[RateEntered] = IFTA::auditText(r.EnteredBy, r.EnteredDate);
        cells[RateEdited] = IFTA::auditText(r.EditedBy, r.EditedDate);
        rows << cells;
    }
    vsfgRate->fill(RateHeaders, rows);
    // Applied again after each fill, so the rate column stays wide enough to type in even when
    // every rate is blank or short.
    vsfgRate->setColWidth(RateRate, qMax(vsfgRate->colWidth(RateRate), RateWidth));
}

// The columns' formats and look, set once: each fill keeps them. Only the rates are typed into.
void frmIFTA::SetupGrids()
{
    vsfgMiles->setCols(MileCols);
    vsfgMiles->setColFormat(MileDate, DateFormat);
    // Hidden columns still hold their text: the row handler reads the record's ID and its bus from
    // them.
    vsfgMiles->setColHidden(MileID, true);
    vsfgMiles->setColHidden(MileBusID, true);
    vsfgMiles->centreColumns();

    vsfgReceipt->setCols(RcptCols);
    vsfgReceipt->setColFormat(RcptDate, DateFormat);
    vsfgReceipt->setColFormat(RcptGallons, QStringLiteral("0.0"));
    vsfgReceipt->setColFormat(RcptPriceEach, QStringLiteral("$0.00"));
    vsfgReceipt->setColFormat(RcptPriceExt, QStringLiteral("$0.00"));
    vsfgReceipt->setColHidden(RcptID, true);
    vsfgReceipt->setColHidden(RcptBusID, true);
    vsfgReceipt->centreColumns();

    vsfgRate->setCols(RateCols);
    vsfgRate->setColFormat(RateRate, FormattedBox::Percent);
    vsfgRate->setEditable(true);
    // The grid is made editable as a whole and then closed column by column, leaving the rate
    // column alone open. The state must stay fixed because onSaveRates identifies each rate by it.
    for (int col = 0; col < RateCols; ++col)
        vsfgRate->setColEditable(col, col == RateRate);
    vsfgRate->setColHidden(RateID, true);
    vsfgRate->centreColumns();
}

// Fits all columns to their text after an edit, then puts back the least rate width. A fitted
// width of 700 becomes 1200; one of 1500 stays.
void frmIFTA::onRateEdited()
{
    FlexGrid* g = vsfgRate;
    g->autoSize(0, g->cols() - 1);
    g->setColWidth(RateRate, qMax(g->colWidth(RateRate), RateWidth));
}

void frmIFTA::onSaveRates()
{
    QList<IFTARates::Entry> entries;
    // Starts at 1 because row 0 is the header. Every row is passed on, changed or not and blank
    // ones included, with the rate as the text in its cell.
    for (int row = 1; row < vsfgRate->rows(); ++row)
        entries.append({vsfgRate->textMatrix(row, RateState), vsfgRate->textMatrix(row, RateRate)});
    const bool saved = MainMod::guarded([&] {
        IFTARates::save(MainMod::db(), entries, MainMod::run().CurrentUserName, MainMod::clock().now());
    });
    // Reading the rates again shows their new IDs and audit texts. It has a guard of its own, so a
    // failure here is handled apart from the save, which has already succeeded.
    if (saved)   // after a failure the grid keeps what was typed
        MainMod::guarded([this] { FillRateGrid(); });
}

void frmIFTA::onUpdateMileage()
{
    // Must come first: the conversions below dereference their results without testing them, and
    // rely on this check having turned away text that is not whole miles.
    if (const auto refusal =
            IFTAMileage::check(cmbBus2->hasChoice(), cmbState->currentName(), txtOdometer->text(), txtTollMiles->text())) {
        tell(*refusal);
        return;
    }
    IFTAMileage m;
    // An empty box converts to 0, which marks a new reading; a loaded row gives its own ID.
    m.ID = txtID->text().toLongLong();
    m.BusID = cmbBus2->currentId();
    m.TranDate = dtDate->date();
    m.State = cmbState->currentName();
    m.Odometer = *IFTAMileage::wholeMiles(txtOdometer->text());
    m.TollMiles = *IFTAMileage::wholeMiles(txtTollMiles->text());
    m.Notes = txtNotes->text();
    // Starts as Gone, so the success path is taken only when save itself has reported another
    // result.
    IFTA::SaveResult result = IFTA::SaveResult::Gone;
    // A save whose answer was lost and that is found stored is finished as any save is. The
    // editor holds the reading's form: receipts are saved on their own meanwhile.
    const qint64 bus = m.BusID;
    // False means the save did not complete here, and the editor is left alone. The last function
    // may finish the save later, when m no longer exists, so it captures the bus by value and not
    // the record.
    if (!MainMod::guardedSave(txtOdometer->parentWidget(), QString(), QString(),
                              [&] { result = m.save(MainMod::db(), MainMod::run().CurrentUserName, MainMod::clock().now()); },
                              [this, bus](qint64) { mileageSaved(bus); }))
        return;   // the editor keeps what was typed
    // The save ran but the reading was no longer there to change. The editor is not cleared, so
    // what was typed can still be read.
    if (result == IFTA::SaveResult::Gone) {
        tell(IFTAMileage::goneRefusal());
        return;
    }
    mileageSaved(m.BusID);
}

// Shared by the direct save and the one confirmed later. The bus is passed in because the editor's
// own choice may have changed by then, and ClearMileage empties it.
void frmIFTA::mileageSaved(qint64 bus)
{
    // Chosen before the fill, which reads this list. The date range is left as it is, so a reading
    // dated yesterday is saved but not listed while the range is today alone.
    cmbBus->selectById(bus);
    ClearMileage();
    MainMod::guarded([this] { FillMileageGrid(); });
    dtDate->setFocus();
}

// Follows the same path as onUpdateMileage: check, build the record, save under guard, then finish
// in receiptSaved or report that the receipt is gone.
void frmIFTA::onUpdateReceipt()
{
    if (const auto refusal = IFTAReceipt::check(cmbReceiptBus->hasChoice(), cmbReceiptState->currentName(),
                                                txtGallons->plainText(), txtPriceEach->plainText())) {
        tell(*refusal);
        return;
    }
    IFTAReceipt r;
    r.ID = txtReceiptID->text().toLongLong();
    r.BusID = cmbReceiptBus->currentId();
    r.TranDate = dtReceiptDate->date();
    r.State = cmbReceiptState->currentName();
    // Dereferenced without a test, as is the price below; the check above has to refuse text that
    // is not a number. The extended price is not copied, since the record works it out.
    r.Gallons = *IFTA::numeric(txtGallons->plainText());
    r.PriceEach = *IFTA::numeric(txtPriceEach->plainText());
    r.RefNumber = txtRefNumber->text();
    IFTA::SaveResult result = IFTA::SaveResult::Gone;
    // Copied out because the function that finishes a save later can run after r is destroyed.
    const qint64 bus = r.BusID;
    if (!MainMod::guardedSave(txtGallons->parentWidget(), QString(), QString(),
                              [&] { result = r.save(MainMod::db(), MainMod::run().CurrentUserName, MainMod::clock().now()); },
                              [this, bus](qint64) { receiptSaved(bus); }))
        return;
    if (result == IFTA::SaveResult::Gone) {
        tell(IFTAReceipt::goneRefusal());
        return;
    }
    receiptSaved(r.BusID);
}

// As mileageSaved: the navigator turns to the saved unit before the grid is read, and the focus
// returns to the date, ready for the next receipt.
void frmIFTA::receiptSaved(qint64 bus)
{
    cmbReceiptBus2->selectById(bus);
    ClearReceipt();
    MainMod::guarded([this] { FillReceiptGrid(); });
    dtReceiptDate->setFocus();
}

void frmIFTA::onMilesRowChanged(int row)
{
    // Row 0 is the header, and a row below 1 or past the end has no record. Any other row replaces
    // what the editor holds, typed changes included.
    if (m_filling || row < 1 || row >= vsfgMiles->rows())
        return;
    const FlexGrid* g = vsfgMiles;
    // From here on Update changes this reading, until ClearMileage empties the ID or another row
    // is chosen.
    txtID->setText(g->textMatrix(row, MileID));
    dtDate->setDate(DateHelpers::TextToDate(g->textMatrix(row, MileDate)));
    chooseText(cmbState, g->textMatrix(row, MileState));
    txtOdometer->setText(g->textMatrix(row, MileOdometer));
    txtTollMiles->setText(g->textMatrix(row, MileTollMiles));
    txtNotes->setText(g->textMatrix(row, MileNotes));
    // A unit missing from the list leaves no bus chosen rather than the one of the row before, and
    // the check on Update is then told that there is no choice.
    if (!cmbBus2->selectById(g->textMatrix(row, MileBusID).toLongLong()))
        cmbBus2->selectNone();
}

void frmIFTA::onReceiptRowChanged(int row)
{
    if (m_filling || row < 1 || row >= vsfgReceipt->rows())
        return;
    const FlexGrid* g = vsfgReceipt;
    txtReceiptID->setText(g->textMatrix(row, RcptID));
    dtReceiptDate->setDate(DateHelpers::TextToDate(g->textMatrix(row, RcptDate)));
    chooseText(cmbReceiptState, g->textMatrix(row, RcptState));
    // Setting the gallons first may compute the extended price with the previous row's price for a
    // moment. Setting the price next corrects it, and if the price is the same in both rows the
    // first result was already right.
    txtGallons->setPlainText(g->textMatrix(row, RcptGallons));
    txtPriceEach->setPlainText(g->textMatrix(row, RcptPriceEach));   // recomputes "Price Ext"
    txtRefNumber->setText(g->textMatrix(row, RcptRefNumber));
    if (!cmbReceiptBus->selectById(g->textMatrix(row, RcptBusID).toLongLong()))
        cmbReceiptBus->selectNone();
}

// Computes from the plain text of both boxes, the same text that onUpdateReceipt saves. Without a
// result it writes nothing. Writing the result can't call this slot again, because txtPriceExt is
// not connected to it.
void frmIFTA::onPriceChanged()
{
    if (const auto ext = IFTAReceipt::priceExt(txtGallons->plainText(), txtPriceEach->plainText()))
        txtPriceExt->setPlainText(Numbers::write(*ext));
}
