/*
 * Lets a user write or correct one invoice of a tour by hand: the tour and its items are read from
 * the database, lines are typed in an editor row, collected in a grid, totalled and saved through
 * ManualInvoice::save. The grid is the working copy: LoadLine copies a row into the editor,
 * UpdateLine writes the editor back to it or appends a row, and Save builds the stored lines from
 * the grid's text. RefreshInvoiceTotals has to follow a change to the rows, because it also
 * renumbers them and the editor finds its row by that number. LoadTour starts a new invoice and
 * LoadInvoice opens a stored one; both go through fillTour, which fills the item list that line
 * positions refer to and decides whether Save is enabled.
 */
#include "billing/frmManualInvoices.h"
#include "billing/OwnerPaidDays.h"
#include "billing/BillingHooks.h"
#include "billing/Invoice.h"
#include "billing/ManualInvoice.h"
#include "core/Database.h"
#include "core/DbValue.h"
#include "core/Numbers.h"
#include "tours/TourRecords.h"
#include "shell/MainMod.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"
#include "widgets/TypeAhead.h"
#include "widgets/WaitCursor.h"
#include "widgets/Controls.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>
#include <optional>

namespace {

using Controls::datePicker;

// Dates are written to the grid and parsed back from it with this one pattern, in LoadLine and
// Save as well. A cell written in another pattern would parse as an invalid date.
const QString DateText = QStringLiteral("MM/dd/yyyy");
// Display format of the two amount columns; the code fills their cells with plain numbers from
// Numbers::write.
const QString GridMoney = QStringLiteral("$#,###.##");

// The order must match the Col constants, since cells are written and read by those indexes. From
// Tax onwards the columns are hidden and carry what the stored line needs beyond the six visible
// ones.
const QStringList Headers = {
    QStringLiteral("Qty"),     QStringLiteral("UoM"),       QStringLiteral("Description"), QStringLiteral("Rate"),
    QStringLiteral("Rate Ext"), QStringLiteral("Acct"),     QStringLiteral("Tax"),         QStringLiteral("BusID"),
    QStringLiteral("StartDate"), QStringLiteral("EndDate"), QStringLiteral("Qty1"),        QStringLiteral("BusType"),
    QStringLiteral("Other"),   QStringLiteral("OrderField"), QStringLiteral("Row"),        QStringLiteral("TourItemID")};

// Keeps a database null apart from zero: null becomes a blank cell, while a stored 0 is written as
// a number.
QString numberText(const QVariant& v)
{
    return v.isNull() ? QString() : Numbers::write(DbValue::toDouble(v));
}

} // namespace

// The controls are made first because the panels lay out existing widgets, and the signals are
// connected before startOver, so its clearing already runs through the slots that keep the amount
// and the date boxes in step.
frmManualInvoices::frmManualInvoices(QWidget* parent) : QWidget(parent), m_ownerLock(new OwnerLock(this))
{
    setObjectName(QStringLiteral("frmManualInvoices"));
    setWindowTitle(Caption);
    // Closing also destroys the window, through a deferred delete, so a caller must not keep a
    // plain pointer to it past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(10875 / Twips, 8880 / Twips);
    makeControls();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(headerPanel());
    layout->addSpacing(6);
    layout->addLayout(lineEditorPanel());
    layout->addWidget(vsfgInvoiceItems, 1);
    layout->addLayout(footerPanel());

    connect(txtQty, &QLineEdit::textChanged, this, &frmManualInvoices::amountInputsChanged);
    connect(txtRate, &FormattedBox::plainTextChanged, this, &frmManualInvoices::amountInputsChanged);
    connect(cmbAcct, &PickList::choiceChanged, this, &frmManualInvoices::accountChosen);
    // The column is ignored: the editor works on a whole line. LoadLine itself turns away the
    // header row and rows outside the grid.
    connect(vsfgInvoiceItems, &FlexGrid::rowColChanged, this, [this](int row, int) { LoadLine(row); });
    connect(btnAdd, &QPushButton::clicked, this, &frmManualInvoices::UpdateLine);
    connect(btnDelete, &QPushButton::clicked, this, &frmManualInvoices::DeleteLine);
    connect(btnSave, &QPushButton::clicked, this, &frmManualInvoices::Save);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);

    // Read once when the window is made. The flags are looked up by an account's position in
    // ManualInvoice::accounts(), so both lists must keep the same order.
    m_taxable = ManualInvoice::taxableFlags(MainMod::run().CompanySettings);
    // The line grid's columns, set once: centred, the amounts as money, the stored line's own
    // columns (tax onwards) hidden.
    FlexGrid* g = vsfgInvoiceItems;
    // The column count comes first; the formats and hiding below address columns by index.
    g->setCols(ColCount);
    g->centreColumns();
    g->setColFormat(ColRate, GridMoney);
    g->setColFormat(ColRateExt, GridMoney);
    for (int c = ColTax; c < ColCount; ++c)
        g->setColHidden(c, true);
    startOver();
}

// Creates the widgets without placing them; the three panel methods do the placing. Some of the
// boxes stay invisible and serve as storage for the customer and for the line being edited.
void frmManualInvoices::makeControls()
{
    // Defaults to a read-only, visible box; the calls below pass false for readOnly where the user
    // types, and false for visible where the box merely holds a value.
    auto box = [this](const char* name, bool readOnly = true, bool visible = true) {
        auto* b = new TextBox(this);
        b->setObjectName(QLatin1String(name));
        b->setReadOnly(readOnly);
        b->setVisible(visible);
        return b;
    };
    txtInvoiceNumber = box("txtInvoiceNumber");
    txtInvoiceType = box("txtInvoiceType");
    txtTourID = box("txtTourID");
    txtClient = box("txtClient");
    txtTourName = box("txtTourName");
    txtCustomerID = box("txtCustomerID", true, false);
    dtInvoiceDate = datePicker("dtInvoiceDate", this);
    dtDueDate = datePicker("dtDueDate", this);
    txtNotes = new QPlainTextEdit(this);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes2 = new QPlainTextEdit(this);
    txtNotes2->setObjectName(QStringLiteral("txtNotes2"));
    auto money = [this](const char* name, bool readOnly) {
        auto* b = new FormattedBox(FormattedBox::Money, this);
        b->setObjectName(QLatin1String(name));
        b->setReadOnly(readOnly);
        return b;
    };
    txtSubtotal = money("txtSubtotal", true);
    txtTax = money("txtTax", true);
    txtTotal = money("txtTotal", true);

    txtQty = box("txtQty", false);
    cmbUoM = new QComboBox(this);
    cmbUoM->setObjectName(QStringLiteral("cmbUoM"));
    cmbUoM->setEditable(true);
    // A unit typed by hand is accepted for the line but not added to the list.
    cmbUoM->setInsertPolicy(QComboBox::NoInsert);
    cmbUoM->addItems({QStringLiteral("Day"), QStringLiteral("Each"), QStringLiteral("Week"), QStringLiteral("Month")});
    Controls::showLongestEntry(cmbUoM);
    txtDescription = box("txtDescription", false);
    txtRate = money("txtRate", false);
    // Open to typing: an amount entered here stands until the quantity or rate changes, when
    // amountInputsChanged replaces it with their product.
    txtRateExt = money("txtRateExt", false);
    cmbAcct = new PickList(this);
    cmbAcct->setObjectName(QStringLiteral("cmbAcct"));
    cmbAcct->addEntries(ManualInvoice::accounts());
    Controls::showLongestEntry(cmbAcct);
    TypeAhead::EnableTypeAhead(cmbAcct);
    cmbBus = new PickList(this);
    cmbBus->setObjectName(QStringLiteral("cmbBus"));
    TypeAhead::EnableTypeAhead(cmbBus);
    dtStartDate = datePicker("dtStartDate", this);
    dtEndDAte = datePicker("dtEndDAte", this);
    // These hidden boxes hold what the editor does not show of the line loaded from the grid, and
    // UpdateLine writes them back. txtRow also decides between editing and adding: blank means a
    // new line. Despite its name, txtQty2 holds the Qty1 column, while the visible quantity is the
    // stored Qty2.
    txtRow = box("txtRow", true, false);
    txtQty2 = box("txtQty2", true, false);
    txtBusType = box("txtBusType", true, false);
    txtOther = box("txtOther", true, false);
    txtOrderField = box("txtOrderField", true, false);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = Controls::button(name, caption, this);
        b->setMinimumWidth(81);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("Update"));
    btnDelete = button("btnDelete", QStringLiteral("Delete"));
    btnSave = button("btnSave", QStringLiteral("Save"));
    btnCancel = button("btnCancel", QStringLiteral("Cancel"));

    vsfgInvoiceItems = new FlexGrid(this);
    vsfgInvoiceItems->setObjectName(QStringLiteral("vsfgInvoiceItems"));
    // Whole rows are selected because DeleteLine removes the grid's current row.
    vsfgInvoiceItems->setSelectionMode(FlexGrid::SelectionMode::ByRow);
}

// The invoice on the left, the tour on the right.
QGridLayout* frmManualInvoices::headerPanel()
{
    auto* header = new QGridLayout;
    header->setHorizontalSpacing(8);
    // Puts the caption in the given column and the box in the next, so the callers pass 0 or 2,
    // and column 3 with the tour's boxes takes the spare width.
    auto put = [&](int row, int col, const QString& caption, QWidget* w) {
        header->addWidget(new QLabel(caption, this), row, col);
        header->addWidget(w, row, col + 1);
    };
    put(0, 0, QStringLiteral("Invoice Number"), txtInvoiceNumber);
    put(1, 0, QStringLiteral("Type"), txtInvoiceType);
    put(2, 0, QStringLiteral("Invoice Date"), dtInvoiceDate);
    put(3, 0, QStringLiteral("Due Date"), dtDueDate);
    put(0, 2, QStringLiteral("Tour ID"), txtTourID);
    put(1, 2, QStringLiteral("Client Name"), txtClient);
    put(2, 2, QStringLiteral("Tour Name"), txtTourName);
    header->setColumnStretch(3, 1);
    return header;
}

// One line's boxes with its account, unit and dates, and Update and Delete.
QGridLayout* frmManualInvoices::lineEditorPanel()
{
    auto* editor = new QGridLayout;
    editor->setHorizontalSpacing(6);
    // Fills the upper half of the editor: captions in grid row 0, boxes in row 1. The account,
    // item and range use rows 2 and 3 and are placed by hand because some of them span two
    // columns.
    auto cell = [&](int col, const QString& caption, QWidget* w, int stretch = 0) {
        editor->addWidget(new QLabel(caption, this), 0, col);
        editor->addWidget(w, 1, col);
        editor->setColumnStretch(col, stretch);
    };
    cell(0, QStringLiteral("Qty"), txtQty);
    cell(1, QStringLiteral("UoM"), cmbUoM);
    cell(2, QStringLiteral("Description"), txtDescription, 1);
    cell(3, QStringLiteral("Rate"), txtRate);
    cell(4, QStringLiteral("Rate Ext."), txtRateExt);
    txtQty->setMaximumWidth(60);
    txtRate->setMaximumWidth(90);
    txtRateExt->setMaximumWidth(90);
    editor->addWidget(new QLabel(QStringLiteral("Acct"), this), 2, 0);
    editor->addWidget(cmbAcct, 3, 0, 1, 2);
    editor->addWidget(new QLabel(QStringLiteral("Bus/Trailer"), this), 2, 2);
    editor->addWidget(cmbBus, 3, 2);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("Range"), this));
    range->addWidget(dtStartDate);
    range->addWidget(new QLabel(QStringLiteral("to"), this));
    range->addWidget(dtEndDAte);
    editor->addLayout(range, 3, 3, 1, 2);
    auto* editButtons = new QVBoxLayout;
    editButtons->addWidget(btnAdd);
    editButtons->addWidget(btnDelete);
    // Spans the four rows of captions and boxes, so the buttons stand beside the whole editor.
    editor->addLayout(editButtons, 0, 5, 4, 1, Qt::AlignTop);
    return editor;
}

// Notes, totals, Save and Cancel.
QHBoxLayout* frmManualInvoices::footerPanel()
{
    auto* notes = new QGridLayout;
    notes->addWidget(new QLabel(QStringLiteral("Notes"), this), 0, 0);
    notes->addWidget(txtNotes, 1, 0);
    notes->addWidget(new QLabel(QStringLiteral("Notes (These will print on invoice)"), this), 0, 1);
    notes->addWidget(txtNotes2, 1, 1);
    txtNotes->setMaximumHeight(90);
    txtNotes2->setMaximumHeight(90);
    auto* sums = new QGridLayout;
    sums->addWidget(new QLabel(QStringLiteral("Subtotal"), this), 0, 0, Qt::AlignRight);
    sums->addWidget(txtSubtotal, 0, 1);
    sums->addWidget(new QLabel(QStringLiteral("Tax"), this), 1, 0, Qt::AlignRight);
    sums->addWidget(txtTax, 1, 1);
    sums->addWidget(new QLabel(QStringLiteral("Total"), this), 2, 0, Qt::AlignRight);
    sums->addWidget(txtTotal, 2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(notes, 1);
    bottom->addSpacing(12);
    bottom->addLayout(sums);
    auto* closeButtons = new QVBoxLayout;
    closeButtons->addStretch(1);
    closeButtons->addWidget(btnSave);
    closeButtons->addWidget(btnCancel);
    bottom->addLayout(closeButtons);
    return bottom;
}

frmManualInvoices::~frmManualInvoices() = default;

void frmManualInvoices::setOwnerWindow(QWidget* owner)
{
    m_ownerLock->lock(owner, false);
}

// Brings the window to an empty new invoice dated today. Save stays disabled until fillTour has
// found a tour, so an invoice cannot be saved without one.
void frmManualInvoices::startOver()
{
    const QDate today = MainMod::clock().today();
    txtInvoiceNumber->clear();
    txtInvoiceType->setText(InvoiceType::Manual);
    txtTourID->clear();
    txtClient->clear();
    txtTourName->clear();
    txtCustomerID->clear();
    cmbBus->clear();
    dtInvoiceDate->setDate(today);
    dtDueDate->setDate(today);
    txtNotes->clear();
    txtNotes2->clear();
    ClearLineEditor();
    SetupGrid();
    btnSave->setEnabled(false);
}

// Leaves the header row alone in the grid; the refresh then computes the totals from no lines, so
// sums of an earlier invoice do not stay on show.
void frmManualInvoices::SetupGrid()
{
    vsfgInvoiceItems->fill(Headers, {});
    RefreshInvoiceTotals();
}

// Begins a new invoice for the tour. An id of 0 changes nothing, not even what is already typed.
void frmManualInvoices::LoadTour(qint64 tourId)
{
    if (tourId == 0)
        return;
    WaitCursor wait;
    // A new invoice never takes over the number, type, notes or lines of one shown before.
    startOver();
    fillTour(tourId);
}

// Loads the tour's names, customer and items, leaving the invoice's number, dates, notes and lines
// alone, so LoadInvoice can use it too. The old values are cleared before the query, so a tour
// that is not found leaves blanks rather than another tour's data.
void frmManualInvoices::fillTour(qint64 tourId)
{
    txtTourID->setText(QString::number(tourId));
    txtClient->clear();
    txtTourName->clear();
    txtCustomerID->clear();
    cmbBus->clear();
    // The stamps belong to the list filled below and must be emptied with it, or Save would pass
    // on those of the previous tour.
    m_itemStamps.clear();
    MainMod::guarded([&] {
        Database& db = MainMod::db();
        // The left join keeps a tour without a matching customer; its name and hidden customer
        // number are then blank, and the blank number is saved as 0.
        const auto tour = db.row(QStringLiteral("SELECT t.TourName, t.CustomerID, c.Name FROM Tour t "
                                                "LEFT JOIN Customer c ON c.ID = t.CustomerID WHERE t.ID = ?"),
                                 {tourId});
        if (tour) {
            txtClient->setText(DbValue::toText(tour->value(2)));
            txtTourName->setText(DbValue::toText(tour->value(0)));
            const qint64 customer = DbValue::toId(tour->value(1));
            txtCustomerID->setText(customer > 0 ? QString::number(customer) : QString());
        }
        // The order by ID matters: a line refers to its tour item by position in this list, not by
        // the item's ID. With items 41, 45 and 52, a line for item 45 holds 2. The left join keeps
        // items without a bus, since dropping one would shift the positions after it.
        for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT i.ID, i.BusID, b.Name, i.StartDate, i.EndDate "
                                                          "FROM TourItems i LEFT JOIN Bus b ON b.ID = i.BusID "
                                                          "WHERE i.TourID = ? ORDER BY i.ID"),
                                           {tourId})) {
            // The text starts with the item's ID, which tells apart two items with the same bus;
            // the value behind the entry is the bus ID that goes to the line.
            cmbBus->addEntry(QString::number(r.value(0).toLongLong()) + QStringLiteral(" - ")
                                 + DbValue::toText(r.value(2)),
                             DbValue::toId(r.value(1)));
            // Records the item as it was read. Save hands the stamps to ManualInvoice::save, whose
            // ItemsChanged result stops the save with a message, as positions would mean something
            // else once the items differ.
            m_itemStamps << TourRecords::itemStamp(r.value(0), r.value(1), r.value(3), r.value(4));
        }
        // Nothing is preselected, so UpdateLine refuses a line until the user has picked an item.
        cmbBus->setCurrentIndex(-1);
        btnSave->setEnabled(tour.has_value());
    });
}

// Opens a stored invoice for correction. The tour is filled before the header, and the lines are
// gathered in full before the grid is filled in one go.
void frmManualInvoices::LoadInvoice(qint64 invoiceId)
{
    WaitCursor wait;
    // A line number left in the editor must never overwrite a line of this invoice.
    ClearLineEditor();
    MainMod::guarded([&] {
        Database& db = MainMod::db();
        const auto invoice = Invoice::load(db, invoiceId);
        // Empties the grid before the check below, so lines of an invoice shown earlier are gone
        // even when this one is not found.
        SetupGrid();
        if (!invoice)
            return;
        fillTour(invoice->TourID);
        // This number makes Save correct the stored invoice; left blank it would read as 0, the
        // mark of a new one.
        txtInvoiceNumber->setText(QString::number(invoice->ID));
        // A date edit ignores an invalid date and would go on showing its previous one, hence
        // today as the fallback here and for the due date.
        dtInvoiceDate->setDate(invoice->InvoiceDate.isValid() ? invoice->InvoiceDate : MainMod::clock().today());
        dtDueDate->setDate(invoice->DueDate.isValid() ? invoice->DueDate : MainMod::clock().today());
        txtInvoiceType->setText(invoice->Type);
        txtNotes->setPlainText(invoice->Notes);
        txtNotes2->setPlainText(invoice->Notes2);
        const double rate = MainMod::run().CompanySettings.TaxRate;
        QList<QStringList> lines;
        for (const QSqlRecord& r :
             db.rows(QStringLiteral("SELECT * FROM InvoiceItems WHERE InvoiceID = ? ORDER BY Row"), {invoiceId})) {
            const double ext = DbValue::toMoney(r.value("PriceExt"));
            const QDate start = DbValue::toDate(r.value("StartDate"));
            const QDate end = DbValue::toDate(r.value("EndDate"));
            // Starts with a blank for each column, so the cells can be set by Col index in
            // whatever order.
            QStringList cells(ColCount);
            // The visible quantity is the stored Qty2; Qty1 travels in its own hidden column and
            // is written back unchanged by an edit.
            cells[ColQty] = numberText(r.value("Qty2"));
            cells[ColUoM] = DbValue::toText(r.value("UoM"));
            cells[ColDescription] = DbValue::toText(r.value("Description"));
            cells[ColRate] = numberText(r.value("Rate"));
            cells[ColRateExt] = numberText(r.value("PriceExt"));
            cells[ColAcct] = DbValue::toText(r.value("Acct"));
            // Tax is worked out from the line's flag and the company's present rate, so the totals
            // shown follow the current setting.
            cells[ColTax] = Numbers::write(ManualInvoice::lineTax(ext, DbValue::toFlag(r.value("Taxable")), rate));
            cells[ColBusID] = numberText(r.value("BusID"));
            cells[ColStartDate] = start.isValid() ? start.toString(DateText) : QString();
            cells[ColEndDate] = end.isValid() ? end.toString(DateText) : QString();
            cells[ColQty1] = numberText(r.value("Qty1"));
            cells[ColBusType] = DbValue::toText(r.value("BusType"));
            cells[ColOther] = DbValue::toText(r.value("Other"));
            cells[ColOrderField] = numberText(r.value("OrderField"));
            cells[ColRow] = numberText(r.value("Row"));
            cells[ColTourItemID] = numberText(r.value("TourItemID"));
            lines << cells;
        }
        vsfgInvoiceItems->fill(Headers, lines);
        // Also numbers the rows afresh: stored rows 1, 2 and 4 become 1, 2 and 3, which UpdateLine
        // needs to find the grid row again.
        RefreshInvoiceTotals();
    });
}

void frmManualInvoices::amountInputsChanged()
{
    txtRateExt->setPlainText(Numbers::write(Numbers::read(txtQty->text()) * txtRate->value()));
}

// The date range applies to unit accounts; for others the boxes are locked, and UpdateLine does
// not copy their dates to the line.
void frmManualInvoices::accountChosen()
{
    const bool unit = ManualInvoice::isUnitAccount(cmbAcct->currentText());
    dtStartDate->setEnabled(unit);
    dtEndDAte->setEnabled(unit);
}

// Empties the editor and, through the blank txtRow, makes the next Update add a line instead of
// changing one. Rate Ext is not cleared here but recalculated when the quantity or rate changes.
void frmManualInvoices::ClearLineEditor()
{
    const QDate today = MainMod::clock().today();
    txtQty->clear();
    cmbUoM->setCurrentIndex(-1);
    // Dropping the index is not enough: a unit typed by hand has no list entry, so its text is
    // cleared as well.
    cmbUoM->setEditText(QString());
    txtDescription->clear();
    txtRate->clear();
    cmbAcct->setCurrentIndex(-1);
    cmbBus->setCurrentIndex(-1);
    dtStartDate->setDate(today);
    dtEndDAte->setDate(today);
    txtRow->clear();
    txtQty2->clear();
    txtBusType->clear();
    txtOther->clear();
    txtOrderField->clear();
    // Called directly because clearing an account that was not chosen need not signal a change,
    // and the date boxes must be locked either way.
    accountChosen();
}

// Copies a grid row into the editor, hidden boxes included, so UpdateLine can return the line with
// its unseen values intact.
void frmManualInvoices::LoadLine(int row)
{
    FlexGrid* g = vsfgInvoiceItems;
    if (row < g->fixedRows() || row >= g->rows())
        return;
    txtQty->setText(g->textMatrix(row, ColQty));
    cmbUoM->setEditText(g->textMatrix(row, ColUoM));
    txtDescription->setText(g->textMatrix(row, ColDescription));
    txtRate->setPlainText(g->textMatrix(row, ColRate));
    // An account missing from the list leaves none chosen instead of the previous line's;
    // UpdateLine then asks for one.
    if (!cmbAcct->selectText(g->textMatrix(row, ColAcct)))
        cmbAcct->setCurrentIndex(-1);
    // The cell holds a 1-based position and the list counts from 0, so position 3 selects index 2.
    // A blank cell reads as 0 and, like a position past the end, selects nothing.
    const int item = g->textMatrix(row, ColTourItemID).toInt();
    cmbBus->setCurrentIndex(item >= 1 && item <= cmbBus->count() ? item - 1 : -1);
    if (const QDate d = QDate::fromString(g->textMatrix(row, ColStartDate), DateText); d.isValid())
        dtStartDate->setDate(d);
    if (const QDate d = QDate::fromString(g->textMatrix(row, ColEndDate), DateText); d.isValid())
        dtEndDAte->setDate(d);
    txtQty2->setText(g->textMatrix(row, ColQty1));
    txtBusType->setText(g->textMatrix(row, ColBusType));
    txtOther->setText(g->textMatrix(row, ColOther));
    txtOrderField->setText(g->textMatrix(row, ColOrderField));
    txtRow->setText(g->textMatrix(row, ColRow));
    // Goes by the line's stored BusType, not the account shown, and comes last because selecting
    // the account above may already have set the boxes through accountChosen.
    const bool unit = ManualInvoice::isUnitAccount(txtBusType->text());
    dtStartDate->setEnabled(unit);
    dtEndDAte->setEnabled(unit);
}

// Checks the editor, works out the line's tax and writes the line to the grid, over the row named
// by txtRow or as a new one. Nothing reaches the database until Save, and a refused line leaves
// both editor and grid untouched.
void frmManualInvoices::UpdateLine()
{
    const QString account = cmbAcct->currentIndex() >= 0 ? cmbAcct->currentText() : QString();
    const bool filled = !txtRate->plainText().trimmed().isEmpty() && !txtRateExt->plainText().trimmed().isEmpty()
                        && !account.isEmpty() && !txtDescription->text().isEmpty()
                        && !cmbUoM->currentText().isEmpty() && !txtQty->text().trimmed().isEmpty()
                        && cmbBus->currentIndex() >= 0;
    // Quantities and amounts stand as numbers in the stored line: words are missing input, and
    // a number the line cannot hold is refused naming its box.
    const std::optional<double> qty = Numbers::readStrict(txtQty->text());
    const std::optional<double> rate = txtRate->amount();
    const std::optional<double> amount = txtRateExt->amount();
    // Pairs each text with whether it could be read, in the order of the captions below, which
    // name the box at fault by the same index.
    const QList<std::pair<QString, bool>> boxes = {{txtQty->text(), qty.has_value()},
                                                   {txtRate->plainText(), rate.has_value()},
                                                   {txtRateExt->plainText(), amount.has_value()}};
    bool words = !filled;
    for (const auto& [text, read] : boxes)
        words = words || (!read && Numbers::holdsNoNumber(text));
    if (words) {
        MainMod::ui().message(NotEnoughTitle, NotEnoughText, Ui::Icon::None, Ui::Buttons::Ok);
        return;
    }
    const QStringList captions = {QStringLiteral("Qty"), QStringLiteral("Rate"), QStringLiteral("Rate Ext.")};
    // Past this loop the three optionals all hold a value, which the code below relies on when it
    // dereferences them.
    for (int i = 0; i < boxes.size(); ++i)
        if (!boxes.at(i).second) {
            MainMod::ui().message(NotEnoughTitle, Numbers::unstorableText(captions.at(i)), Ui::Icon::None,
                                  Ui::Buttons::Ok);
            return;
        }
    const int position = static_cast<int>(ManualInvoice::accounts().indexOf(account));
    // A position outside the flags yields an empty value, so the line counts as not taxable.
    const bool taxable = m_taxable.value(position) == QLatin1String("1");
    const double tax = ManualInvoice::lineTax(*amount, taxable, MainMod::run().CompanySettings.TaxRate);
    const bool unit = ManualInvoice::isUnitAccount(account);
    const int item = cmbBus->currentIndex() + 1;
    const qint64 busId = cmbBus->currentId();

    FlexGrid* g = vsfgInvoiceItems;
    // Grid row 0 is the header and a blank box reads as 0, so both 0 and a number past the end
    // mean a new line. In a grid of two lines rows() is 3: a 2 edits the second line, while a
    // blank appends row 3.
    const int edited = txtRow->text().toInt();
    const bool editing = edited >= 1 && edited < g->rows();
    const int row = editing ? edited : g->addRow(QStringList());
    g->setTextMatrix(row, ColQty, txtQty->text().trimmed());
    g->setTextMatrix(row, ColUoM, cmbUoM->currentText());
    g->setTextMatrix(row, ColDescription, txtDescription->text());
    g->setTextMatrix(row, ColRate, Numbers::write(*rate));
    g->setTextMatrix(row, ColRateExt, Numbers::write(*amount));
    g->setTextMatrix(row, ColAcct, account);
    g->setTextMatrix(row, ColTax, Numbers::write(tax));
    g->setTextMatrix(row, ColBusID, busId > 0 ? QString::number(busId) : QString());
    // A unit line takes the range from the editor. For other accounts a new line gets blank dates,
    // and an edited one keeps the dates its cells already have.
    if (unit) {
        g->setTextMatrix(row, ColStartDate, dtStartDate->date().toString(DateText));
        g->setTextMatrix(row, ColEndDate, dtEndDAte->date().toString(DateText));
    } else if (!editing) {
        g->setTextMatrix(row, ColStartDate, QString());
        g->setTextMatrix(row, ColEndDate, QString());
    }
    if (editing) {
        // A stored line keeps what it was made with (a generated line's Qty1, label and order).
        g->setTextMatrix(row, ColQty1, txtQty2->text());
        // The stored type wins; where there was none, a line now on a unit account takes that
        // account as its type, as a new line does.
        g->setTextMatrix(row, ColBusType, !txtBusType->text().isEmpty() ? txtBusType->text()
                                                                         : (unit ? account : QString()));
        g->setTextMatrix(row, ColOther, txtOther->text());
        g->setTextMatrix(row, ColOrderField, txtOrderField->text());
        g->setTextMatrix(row, ColRow, txtRow->text());
    } else {
        g->setTextMatrix(row, ColQty1, QStringLiteral("1"));
        g->setTextMatrix(row, ColBusType, unit ? account : QString());
        // Joins the chosen item's text and the account with a dash, as in "45 - bus name -
        // account".
        g->setTextMatrix(row, ColOther, cmbBus->currentText() + QStringLiteral(" - ") + account);
        // New lines are ordered by their account's place in the list, counted from 1: the first
        // account gives 1.
        g->setTextMatrix(row, ColOrderField, QString::number(position + 1));
        g->setTextMatrix(row, ColRow, QString::number(row));
    }
    g->setTextMatrix(row, ColTourItemID, QString::number(item));
    ClearLineEditor();
    RefreshInvoiceTotals();
}

// Removes the current grid row; without a data row selected it does nothing.
void frmManualInvoices::DeleteLine()
{
    FlexGrid* g = vsfgInvoiceItems;
    const int row = g->row();
    if (row < g->fixedRows() || row >= g->rows())
        return;
    g->removeItem(row);
    // Cleared after the removal, because the number in the editor could now point to the line that
    // moved up, and an Update would overwrite it.
    ClearLineEditor();
    RefreshInvoiceTotals();
}

void frmManualInvoices::RefreshInvoiceTotals()
{
    FlexGrid* g = vsfgInvoiceItems;
    QList<QPair<double, double>> amounts;
    for (int r = 1; r < g->rows(); ++r) {
        amounts << qMakePair(Numbers::read(g->textMatrix(r, ColRateExt)), Numbers::read(g->textMatrix(r, ColTax)));
        g->setTextMatrix(r, ColRow, QString::number(r));
    }
    g->autoSize(0, ColCount - 1);
    const ManualInvoice::Totals t = ManualInvoice::totals(amounts);
    txtSubtotal->setValue(t.SubTotal);
    txtTax->setValue(t.Tax);
    txtTotal->setValue(t.Total);
}

// Collects header and lines from the widgets, saves them and then deals with the outcome. The
// window closes after a successful save; a refusal shows a message and leaves everything typed in
// place.
void frmManualInvoices::Save()
{
    const qint64 tourId = txtTourID->text().toLongLong();
    if (tourId <= 0)
        return;
    // Lines each within bounds can still add up past what the invoice's totals hold.
    if (!Numbers::storable(txtTotal->value()) || !Numbers::storable(txtSubtotal->value())) {
        MainMod::ui().message(NotEnoughTitle, Numbers::unstorableText(QStringLiteral("Total")), Ui::Icon::None,
                              Ui::Buttons::Ok);
        return;
    }
    WaitCursor wait;
    Invoice invoice;
    // Blank text reads as 0, so an invoice not stored before goes in with ID 0.
    invoice.ID = txtInvoiceNumber->text().toLongLong();
    invoice.TourID = tourId;
    invoice.CustomerID = txtCustomerID->text().toLongLong();
    invoice.InvoiceDate = dtInvoiceDate->date();
    invoice.DueDate = dtDueDate->date();
    invoice.SubTotal = txtSubtotal->value();
    invoice.Tax = txtTax->value();
    invoice.InvoiceTotal = txtTotal->value();
    invoice.Type = txtInvoiceType->text();
    invoice.Notes = txtNotes->toPlainText();
    invoice.Notes2 = txtNotes2->toPlainText();

    const FlexGrid* g = vsfgInvoiceItems;
    QList<InvoiceItem> lines;
    // Starts after the header row and hands the lines over in grid order.
    for (int r = 1; r < g->rows(); ++r) {
        InvoiceItem l;
        l.TourItemID = g->textMatrix(r, ColTourItemID).toInt();
        l.Qty1 = Numbers::read(g->textMatrix(r, ColQty1));
        l.Qty2 = Numbers::read(g->textMatrix(r, ColQty));
        l.UoM = g->textMatrix(r, ColUoM);
        l.Description = g->textMatrix(r, ColDescription);
        l.Rate = Numbers::read(g->textMatrix(r, ColRate));
        l.PriceExt = Numbers::read(g->textMatrix(r, ColRateExt));
        l.BusID = g->textMatrix(r, ColBusID).toLongLong();
        l.Other = g->textMatrix(r, ColOther);
        l.BusType = g->textMatrix(r, ColBusType);
        l.Acct = g->textMatrix(r, ColAcct);
        l.OrderField = g->textMatrix(r, ColOrderField).toInt();
        // The flag is not kept in the grid; it is taken from the tax cell, where any tax other
        // than zero marks the line taxable.
        l.Taxable = Numbers::read(g->textMatrix(r, ColTax)) != 0;
        // A blank cell gives an invalid date, which stands for a line without a range.
        l.StartDate = QDate::fromString(g->textMatrix(r, ColStartDate), DateText);
        l.EndDate = QDate::fromString(g->textMatrix(r, ColEndDate), DateText);
        lines << l;
    }

    ManualInvoice::SaveResult result = ManualInvoice::SaveResult::Saved;
    // A save whose answer was lost and that is found stored is finished as any save is: the
    // window never stores the invoice again as new. A correction that would leave days paid to
    // an owner unbilled is rolled back and told.
    const qint64 had = invoice.ID;
    std::optional<QString> refusal;
    QList<Invoice::KeptCustomer> kept;
    if (!MainMod::guardedSave(this, QString(), QStringLiteral("Invoice"), [&] {
            try {
                // Emptied inside the action, so a repeated run would not list the same customers
                // twice.
                kept.clear();
                result = ManualInvoice::save(MainMod::db(), invoice, lines, MainMod::run().CurrentUserName,
                                             MainMod::clock().now(), m_itemStamps, &kept);
            } catch (const OwnerPaidDays::Unbilled& refused) {
                // The text is carried out of the action and shown after guardedSave has returned,
                // when the refusal also ends Save before it can reach invoiceSaved.
                refusal = refused.text;
            }
        }, [this, had](qint64 newId) { invoiceSaved(newId > 0 ? newId : had); }))
        return;   // rolled back and shown; the window keeps what was typed
    if (refusal) {
        MainMod::ui().message(OwnerPaidDays::Title, *refusal, Ui::Icon::Warning, Ui::Buttons::Ok);
        return;
    }
    // Both this result and ItemsChanged leave the window open, without refreshing the tour window.
    if (result == ManualInvoice::SaveResult::InvoiceGone) {
        MainMod::ui().message(GoneTitle, GoneText, Ui::Icon::Warning, Ui::Buttons::Ok);
        return;
    }
    if (result == ManualInvoice::SaveResult::ItemsChanged) {
        MainMod::ui().message(ItemsChangedTitle, ItemsChangedText, Ui::Icon::Warning, Ui::Buttons::Ok);
        return;
    }
    if (!kept.isEmpty())
        MainMod::ui().message(Invoice::KeptCustomerTitle, Invoice::keptCustomerText(kept, txtClient->text()),
                              Ui::Icon::Information, Ui::Buttons::Ok);
    invoiceSaved(invoice.ID);
}

// Shared by the normal end of Save and the callback for a save found stored afterwards. The number
// is set first, so the window already refers to the stored invoice; closing comes last because it
// schedules the window's deletion.
void frmManualInvoices::invoiceSaved(qint64 id)
{
    txtInvoiceNumber->setText(QString::number(id));
    Billing::RefreshTourWindow();
    close();
}
