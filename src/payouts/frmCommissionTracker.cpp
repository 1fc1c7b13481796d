/*
 * Shows the commission ledger in four tabs: a navigator by employee and dates, a form for manual
 * entries, and two lists of dropped tours whose commissions can be removed or added back.
 * CommissionLedger and DroppedTours supply the rows, which become text cells plus one key per row;
 * commands find their record again through that key, or through m_entryId, the entry the form
 * holds (0 for a new one). m_manager, set in loadLists, decides what is listed and which tabs
 * open, while the writing commands ask for the permission again. A command whose guarded database
 * call fails returns early and leaves the user's input in place.
 */
#include "payouts/frmCommissionTracker.h"
#include "payouts/CommissionLedger.h"
#include "core/Format.h"
#include "core/Numbers.h"
#include "shell/MainMod.h"
#include "shell/MenuCommands.h"
#include "shell/Permissions.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/WaitCursor.h"
#include "widgets/Controls.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Controls::button;
using Controls::datePicker;
using Controls::grid;

// Display masks for the grid columns. The cells themselves hold ISO dates and plain numbers, so a
// change here alters the look and not the stored text.
const QString DateFormat = QStringLiteral("mm/dd/yyyy");
const QString AmountFormat = QStringLiteral("$0.00");
constexpr int DescriptionLimit = 500;

// A missing id gives an empty cell, so it cannot be mistaken for a record numbered 0.
QString idText(const std::optional<qint64>& id)
{
    return id ? QString::number(*id) : QString();
}

} // namespace

// Builds the widgets first, then the column setup, the connections and the data. SetupGrids and
// loadLists use the grids and boxes the tab builders create, so they cannot move above them.
frmCommissionTracker::frmCommissionTracker(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCommissionTracker"));
    setWindowTitle(Caption);

    btnExit = button("btnExit", QStringLiteral("Exit"), this);
    btnReport = button("btnReport", QStringLiteral("Report"), this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The order of the tabs matters: the navigator is index 0 and the entry form index 1, numbers
    // that loadLists and ReopenEntry use directly. The two dropped-tour tabs follow as 2 and 3.
    SSTab1->addTab(buildNavigatorTab(), QStringLiteral("Navigator"));
    SSTab1->addTab(buildEntryTab(), QStringLiteral("Manual Entry/Edit"));
    buildDroppedTourTabs();

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(btnReport);
    top->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SSTab1, 1);   // the tabs and their lists follow the window's size

    // The lists are read only but for the ticks of the dropped tours.
    vsfgNav->setEditable(false);
    // This opens the whole grid to editing; SetupGrids then narrows it to the tick column.
    vsfgInvoice->setEditable(true);
    vsfgInvoice2->setEditable(true);
    SetupGrids();

    // The connections react to clicks and double clicks, not to changed choices or dates, so
    // loadLists can set the boxes afterwards without triggering a refill.
    connectCommands();
    loadLists();
}

// Creates the filter bar and the ledger list and returns the page for the constructor to add. The
// employee list stays empty until loadLists knows whether the user is a manager.
QWidget* frmCommissionTracker::buildNavigatorTab()
{
    auto* navTab = new QWidget(SSTab1);
    cmbEmployee = new PickList(navTab);
    cmbEmployee->setObjectName(QStringLiteral("cmbEmployee"));
    // Sizes are written in twips and divided by Twips, because Qt's widget sizes are in pixels.
    cmbEmployee->setMinimumWidth(3000 / Twips);
    dtStart = datePicker("dtStart", navTab);
    dtEnd = datePicker("dtEnd", navTab);
    btnRefresh = button("btnRefresh", QStringLiteral("Refresh"), navTab);
    vsfgNav = grid("vsfgNav", navTab);
    auto* navBar = new QHBoxLayout;
    navBar->addWidget(new QLabel(QStringLiteral("Employee"), navTab));
    navBar->addWidget(cmbEmployee);
    navBar->addWidget(new QLabel(QStringLiteral("Start"), navTab));
    navBar->addWidget(dtStart);
    navBar->addWidget(new QLabel(QStringLiteral("End"), navTab));
    navBar->addWidget(dtEnd);
    navBar->addWidget(btnRefresh);
    navBar->addStretch(1);
    auto* navLayout = new QVBoxLayout(navTab);
    navLayout->addLayout(navBar);
    navLayout->addWidget(vsfgNav, 1);
    return navTab;

}

// Creates the form for one manual entry. ID, Entered and Edited are labels, since LoadEntry and
// SaveEntry fill them from the entry and the user does not type them.
QWidget* frmCommissionTracker::buildEntryTab()
{
    auto* entryTab = new QWidget(SSTab1);
    lblID = new QLabel(entryTab);
    lblID->setObjectName(QStringLiteral("lblID"));
    lblID->setFrameShape(QFrame::Panel);
    lblID->setFrameShadow(QFrame::Sunken);
    dtDate = datePicker("dtDate", entryTab);
    cmbEmployee2 = new PickList(entryTab);
    cmbEmployee2->setObjectName(QStringLiteral("cmbEmployee2"));
    cmbAcct = new PickList(entryTab);
    cmbAcct->setObjectName(QStringLiteral("cmbAcct"));
    txtAmount = new FormattedBox(FormattedBox::Money, entryTab);
    txtAmount->setObjectName(QStringLiteral("txtAmount"));
    txtDescription = new NotesBox(DescriptionLimit, entryTab);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    lblEntered = new QLabel(entryTab);
    lblEntered->setObjectName(QStringLiteral("lblEntered"));
    lblEdited = new QLabel(entryTab);
    lblEdited->setObjectName(QStringLiteral("lblEdited"));
    btnDelete = button("btnDelete", QStringLiteral("Delete"), entryTab);
    btnNew = button("btnNew", QStringLiteral("New"), entryTab);
    btnSave = button("btnSave", QStringLiteral("Save"), entryTab);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ID"), lblID);
    form->addRow(QStringLiteral("Date"), dtDate);
    form->addRow(QStringLiteral("Employee"), cmbEmployee2);
    form->addRow(QStringLiteral("Type"), cmbAcct);
    form->addRow(QStringLiteral("Amount"), txtAmount);
    form->addRow(QStringLiteral("Description"), txtDescription);
    form->addRow(QStringLiteral("Entered"), lblEntered);
    form->addRow(QStringLiteral("Edited"), lblEdited);
    auto* entryButtons = new QHBoxLayout;
    entryButtons->addWidget(btnDelete);
    entryButtons->addStretch(1);
    entryButtons->addWidget(btnNew);
    entryButtons->addWidget(btnSave);
    auto* entryColumn = new QVBoxLayout;
    entryColumn->addLayout(form);
    entryColumn->addLayout(entryButtons);
    entryColumn->addStretch(1);
    auto* entryLayout = new QHBoxLayout(entryTab);
    // Stretch factors 2 and 1 give the form about two thirds of the page width and leave the rest
    // blank.
    entryLayout->addLayout(entryColumn, 2);
    entryLayout->addStretch(1);
    cmbEmployee2->setMinimumWidth(3000 / Twips);
    lblID->setMinimumHeight(txtAmount->sizeHint().height());   // an empty ID keeps its box
    return entryTab;

}

// "Past Due Dropped Tours" and "Paid Dropped Tours": refresh, select, the command with its
// posting date, the list.
void frmCommissionTracker::buildDroppedTourTabs()
{
    // Lays out widgets that the caller has already created with the page as their parent, and adds
    // the page to SSTab1. Both dropped-tour pages go through it, so they keep the same arrangement
    // and appear in the order of the two calls.
    auto tourTab = [this](const QString& caption, QPushButton* refresh, QPushButton* all, QPushButton* none,
                          QPushButton* command, const QString& dateCaption, QDateEdit* date, FlexGrid* list,
                          QWidget* tab) {
        auto* bar = new QHBoxLayout;
        bar->addWidget(refresh);
        bar->addWidget(all);
        bar->addWidget(none);
        bar->addSpacing(12);
        bar->addWidget(new QLabel(dateCaption, tab));
        bar->addWidget(date);
        bar->addWidget(command);
        bar->addStretch(1);
        auto* layout = new QVBoxLayout(tab);
        layout->addLayout(bar);
        layout->addWidget(list, 1);
        SSTab1->addTab(tab, caption);
    };
    auto* pastDueTab = new QWidget(SSTab1);
    btnRefreshInvoicePayments = button("btnRefreshInvoicePayments", QStringLiteral("Refresh"), pastDueTab);
    btnSelectAll = button("btnSelectAll", QStringLiteral("Select All"), pastDueTab);
    btnSelectNone = button("btnSelectNone", QStringLiteral("Select None"), pastDueTab);
    btnRemoveCommission = button("btnRemoveCommission", QStringLiteral("Remove Commissions"), pastDueTab);
    dtRemoveDate = datePicker("dtRemoveDate", pastDueTab);
    vsfgInvoice = grid("vsfgInvoice", pastDueTab);
    tourTab(QStringLiteral("Past Due Dropped Tours"), btnRefreshInvoicePayments, btnSelectAll, btnSelectNone,
            btnRemoveCommission, QStringLiteral("Date"), dtRemoveDate, vsfgInvoice, pastDueTab);
    auto* paidTab = new QWidget(SSTab1);
    btnRefresh2 = button("btnRefresh2", QStringLiteral("Refresh"), paidTab);
    btnSelectAll2 = button("btnSelectAll2", QStringLiteral("Select All"), paidTab);
    btnSelectNone2 = button("btnSelectNone2", QStringLiteral("Select None"), paidTab);
    btnAddCommission = button("btnAddCommission", QStringLiteral("Add Back Commissions"), paidTab);
    dtAddBack = datePicker("dtAddBack", paidTab);
    vsfgInvoice2 = grid("vsfgInvoice2", paidTab);
    tourTab(QStringLiteral("Paid Dropped Tours"), btnRefresh2, btnSelectAll2, btnSelectNone2, btnAddCommission,
            QStringLiteral("Date"), dtAddBack, vsfgInvoice2, paidTab);
}

// Wires the buttons to their methods. The dropped-tour commands work on the ticks as they stand
// when the button is pressed.
void frmCommissionTracker::connectCommands()
{
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(btnReport, &QPushButton::clicked, this, &frmCommissionTracker::OpenReport);
    connect(btnRefresh, &QPushButton::clicked, this, &frmCommissionTracker::FillNavigator);
    // The signal carries row and column; the column is dropped because a double click anywhere in
    // a row opens the same entry.
    connect(vsfgNav, &FlexGrid::doubleClicked, this, [this](int row, int) { ReopenEntry(row); });
    connect(btnNew, &QPushButton::clicked, this, &frmCommissionTracker::NewEntry);
    connect(btnSave, &QPushButton::clicked, this, &frmCommissionTracker::SaveEntry);
    connect(btnDelete, &QPushButton::clicked, this, &frmCommissionTracker::DeleteEntry);
    connect(btnRefreshInvoicePayments, &QPushButton::clicked, this, &frmCommissionTracker::FillPastDueGrid);
    connect(btnRefresh2, &QPushButton::clicked, this, &frmCommissionTracker::FillPaidGrid);
    connect(btnRemoveCommission, &QPushButton::clicked, this, &frmCommissionTracker::RemoveCommissions);
    connect(btnAddCommission, &QPushButton::clicked, this, &frmCommissionTracker::AddBackCommissions);
    // Writes the same "True" or "False" text that fillTourGrid uses, starting after the heading
    // rows. It changes the grid alone; nothing reaches the database until a commission command is
    // pressed.
    auto tickAll = [](FlexGrid* g, const QString& text) {
        for (int row = g->fixedRows(); row < g->rows(); ++row)
            g->setTextMatrix(row, TourTick, text);
    };
    // The copy capture is needed: tickAll is a local of this function and is gone by the time a
    // button is clicked, so a reference to it would dangle.
    connect(btnSelectAll, &QPushButton::clicked, this, [=, this] { tickAll(vsfgInvoice, QStringLiteral("True")); });
    connect(btnSelectNone, &QPushButton::clicked, this, [=, this] { tickAll(vsfgInvoice, QStringLiteral("False")); });
    connect(btnSelectAll2, &QPushButton::clicked, this, [=, this] { tickAll(vsfgInvoice2, QStringLiteral("True")); });
    connect(btnSelectNone2, &QPushButton::clicked, this, [=, this] { tickAll(vsfgInvoice2, QStringLiteral("False")); });
}

// The lists, the tabs the user may use, the dates, and the first fill of every list.
void frmCommissionTracker::loadLists()
{
    // Who sees what is decided here, once: a commission manager every employee and all four
    // tabs, anyone else his own rows on the navigator alone.
    QList<CommissionLedger::Employee> employees;
    QList<CommissionLedger::CommissionType> types;
    // The permission is read first because it selects the employee query. The results are declared
    // outside the lambda, so if a read fails the code below still runs, with whatever was read
    // before the failure.
    MainMod::guarded([&] {
        m_manager = MainMod::HasPermission(CommissionLedger::ManagerPermission);
        employees = m_manager ? CommissionLedger::employees(MainMod::db())
                              : CommissionLedger::employee(MainMod::db(), MainMod::run().CurrentUserID);
        types = CommissionLedger::types(MainMod::db());
    });
    // Id 0 stands for everyone and is what FillNavigator passes on for it. Being added first, it
    // is also the manager's initial choice.
    if (m_manager)
        cmbEmployee->addEntry(AllEmployees, qint64(0));
    cmbEmployee->addEntries(employees);
    cmbEmployee2->addEntries(employees);
    cmbAcct->addEntries(types);
    // -1 means no choice, which happens when an ordinary user's employee query returned nothing; a
    // manager has at least the entry added above.
    cmbEmployee->setCurrentIndex(cmbEmployee->count() > 0 ? 0 : -1);
    // Starts at 1 so that the navigator stays open to everyone. With four tabs, indexes 1, 2 and 3
    // follow m_manager.
    for (int tab = 1; tab < SSTab1->count(); ++tab)
        SSTab1->setTabEnabled(tab, m_manager);

    // The clock is read once for these four date boxes, so they agree even if midnight passes
    // while the window loads. The start falls back where a month is short: 31 March gives 28 or 29
    // February.
    const QDate today = MainMod::clock().today();
    dtStart->setDate(today.addMonths(-1));   // the same day, or the month's last when it is shorter
    dtEnd->setDate(today);
    dtRemoveDate->setDate(today);
    dtAddBack->setDate(today);
    // The fills come after the dates and the employee choice because FillNavigator reads its
    // filter from those boxes.
    ClearEntry();
    FillNavigator();
    FillPastDueGrid();
    FillPaidGrid();
    SSTab1->setCurrentIndex(0);
}

QSize frmCommissionTracker::sizeHint() const
{
    return {14000 / Twips, 8400 / Twips};
}

// Asked at the start of the writing commands instead of relying on m_manager, which keeps the
// answer from when the window was loaded.
bool frmCommissionTracker::managerAllowed()
{
    return MainMod::permitted(CommissionLedger::ManagerPermission);
}

// Reads the ledger for the chosen dates and employee, turns it into text rows and replaces the
// grid's content. If the read fails, rows stays empty and the list is shown without entries.
void frmCommissionTracker::FillNavigator()
{
    WaitCursor wait;
    // A commission manager's filter: one employee, or all of them; anyone else sees his own.
    qint64 employeeId = MainMod::run().CurrentUserID;
    // A manager with no employee chosen gets 0 as well, the same as choosing everyone. For other
    // users the filter box is not consulted, so the id remains their own.
    if (m_manager)
        employeeId = cmbEmployee->hasChoice() ? cmbEmployee->currentId() : 0;
    QList<CommissionLedger::Listed> rows;
    MainMod::guarded([&] {
        rows = CommissionLedger::list(MainMod::db(), dtStart->date(), dtEnd->date(), employeeId);
    });
    QList<QStringList> cells;
    // Runs parallel to cells: the key at a position belongs to the row at that position, and
    // ReopenEntry takes the entry's id from it.
    QList<QVariant> keys;
    cells.reserve(rows.size());
    keys.reserve(rows.size());
    for (const CommissionLedger::Listed& r : rows) {
        // Created at full width with empty cells, so the columns can be assigned by name in
        // whatever order.
        QStringList row(NavCols);
        row[NavID] = QString::number(r.ID);
        row[NavEmployeeID] = QString::number(r.EmployeeID);
        row[NavDate] = Format::isoDate(r.TranDate);
        row[NavEmployee] = r.EmployeeName;
        row[NavType] = r.TranType;
        row[NavAcct] = r.TypeName;
        row[NavDescription] = r.Description;
        row[NavInvoice] = idText(r.InvoiceID);
        row[NavAmount] = Numbers::write(r.Amount);
        row[NavCustomer] = r.CustomerName;
        row[NavTour] = r.TourName;
        row[NavEntered] = r.EnteredBy + QStringLiteral(" - ") + Format::generalDate(r.EnteredDate);
        row[NavPaymentDetailID] = idText(r.PaymentDetailID);
        cells << row;
        keys << r.ID;
    }
    // The headings go by position and must follow the order of the Nav column constants. The last
    // one is blank because the payment detail column is hidden.
    vsfgNav->fill({QStringLiteral("ID"), QStringLiteral("Employee ID"), QStringLiteral("Date"), QStringLiteral("Employee"),
                   QStringLiteral("Type"), QStringLiteral("Acct"), QStringLiteral("Description"), QStringLiteral("Invoice"),
                   QStringLiteral("Amount"), QStringLiteral("Customer"), QStringLiteral("Tour"), QStringLiteral("Entered"),
                   QString()},
                  cells, keys);
    vsfgNav->setColWidth(NavDescription, 6000);
}

// The columns' formats and look, set once: each fill keeps them.
void frmCommissionTracker::SetupGrids()
{
    vsfgNav->setCols(NavCols);
    vsfgNav->setColFormat(NavDate, DateFormat);
    vsfgNav->setColFormat(NavAmount, AmountFormat);
    // These columns stay in the grid for their values but are hidden from the user.
    for (int col : {int(NavID), int(NavEmployeeID), int(NavPaymentDetailID)})
        vsfgNav->setColHidden(col, true);
    vsfgNav->centreColumns({NavDescription});
    for (FlexGrid* g : {vsfgInvoice, vsfgInvoice2}) {
        g->setCols(TourCols);
        g->setColCheckBox(TourTick, true);
        // Confines editing to the tick; the figures of a tour come from the database and cannot be
        // typed over.
        for (int col = 0; col < TourCols; ++col)
            g->setColEditable(col, col == TourTick);
        g->setColFormat(TourDropDate, DateFormat);
        // Relies on invoiced, paid, balance and commission being consecutive columns. A column
        // inserted between them would get the money format too.
        for (int col = TourInvoiced; col <= TourCommission; ++col)
            g->setColFormat(col, AmountFormat);
        g->setColHidden(TourID, true);
        g->centreColumns();
    }
}

// Fills either dropped-tour list. pastDue picks both the commission figure and its heading, so the
// two stay matched: what was paid for past due tours, what was reversed for paid ones.
void frmCommissionTracker::fillTourGrid(FlexGrid* g, const QList<DroppedTours::Tour>& tours, bool pastDue)
{
    QList<QStringList> cells;
    QList<QVariant> keys;
    for (const DroppedTours::Tour& t : tours) {
        QStringList row(TourCols);
        // A refill starts with nothing ticked, so earlier ticks do not carry over to rows that may
        // have changed.
        row[TourTick] = QStringLiteral("False");
        row[TourID] = QString::number(t.ID);
        row[TourCustomer] = t.CustomerName;
        row[TourName] = t.TourName;
        row[TourDropDate] = Format::isoDate(t.DropDate);
        row[TourInvoiced] = Numbers::write(t.TotalInvoiced);
        row[TourPaid] = Numbers::write(t.TotalPaid);
        row[TourBalance] = Numbers::write(t.balance());
        row[TourCommission] = Numbers::write(pastDue ? t.TotalCommission : t.TotalCommissionReversed);
        cells << row;
        keys << t.ID;
    }
    g->fill({QString(), QStringLiteral("TourID"), QStringLiteral("Customer"), QStringLiteral("Tour"),
             QStringLiteral("Drop Date"), QStringLiteral("Total Invoiced"), QStringLiteral("Total Paid"),
             QStringLiteral("Balance"), pastDue ? QStringLiteral("Commission Paid") : QStringLiteral("Commission Removed")},
            cells, keys);
}

// The past due list is judged against today's date from the program's clock; a failed read leaves
// the grid empty.
void frmCommissionTracker::FillPastDueGrid()
{
    WaitCursor wait;
    QList<DroppedTours::Tour> tours;
    MainMod::guarded([&] { tours = DroppedTours::pastDue(MainMod::db(), MainMod::clock().today()); });
    fillTourGrid(vsfgInvoice, tours, true);
}

// Unlike the past due list this query takes no date.
void frmCommissionTracker::FillPaidGrid()
{
    WaitCursor wait;
    QList<DroppedTours::Tour> tours;
    MainMod::guarded([&] { tours = DroppedTours::paid(MainMod::db()); });
    fillTourGrid(vsfgInvoice2, tours, false);
}

// Collects the tour ids from the row keys, skipping the heading rows. With nothing ticked the list
// is empty, and the callers pass it on as it is.
QList<qint64> frmCommissionTracker::tickedTours(const FlexGrid* g) const
{
    QList<qint64> ids;
    for (int row = g->fixedRows(); row < g->rows(); ++row) {
        if (g->cellChecked(row, TourTick))
            ids << g->rowData(row).toLongLong();
    }
    return ids;
}

// Takes commissions back for the ticked past due tours. The order is permission, ticks, write,
// refill; the refill must come last because it clears the ticks that tell which tours to post.
void frmCommissionTracker::RemoveCommissions()
{
    if (!managerAllowed())
        return;
    const QList<qint64> tours = tickedTours(vsfgInvoice);
    // Two different times go into a posting: the date the user picked for it, and the moment it is
    // written, together with the user's name.
    const DroppedTours::Posting posting{dtRemoveDate->date(), MainMod::run().CurrentUserName, MainMod::clock().now()};
    const bool written = MainMod::guarded([&] {
        WaitCursor wait;
        DroppedTours::removeCommissions(MainMod::db(), tours, posting);
    });
    if (!written)
        return;   // the ticks stay for another try
    // Reading the list again drops the ticks, and the navigator is read again so that it reflects
    // the ledger after the posting.
    FillPastDueGrid();
    FillNavigator();
}

// The counterpart of RemoveCommissions for the paid tours, with its own grid and date box. Here
// too a failed write returns before the refill, so the ticks survive.
void frmCommissionTracker::AddBackCommissions()
{
    if (!managerAllowed())
        return;
    const QList<qint64> tours = tickedTours(vsfgInvoice2);
    const DroppedTours::Posting posting{dtAddBack->date(), MainMod::run().CurrentUserName, MainMod::clock().now()};
    const bool written = MainMod::guarded([&] {
        WaitCursor wait;
        DroppedTours::addBackCommissions(MainMod::db(), tours, posting);
    });
    if (!written)
        return;
    FillPaidGrid();
    FillNavigator();
}

// Shared by LoadEntry and SaveEntry, so an entry reads the same after saving as after reopening.
void frmCommissionTracker::showAudit(const QString& enteredBy, const QDateTime& entered, const QString& editedBy,
                                     const QDateTime& edited)
{
    lblEntered->setText(CommissionLedger::auditText(enteredBy, entered));
    lblEdited->setText(CommissionLedger::auditText(editedBy, edited));
}

// Puts the form into its state for a new entry. Setting m_entryId to 0 is the essential step:
// without it the next save would overwrite the entry shown before, and Delete would remove it.
void frmCommissionTracker::ClearEntry()
{
    m_entryId = 0;
    lblID->clear();
    dtDate->setDate(MainMod::clock().today());
    cmbEmployee2->selectNone();
    cmbAcct->selectNone();
    // The zero counts as filled in, so an amount left untouched passes the required-field test in
    // SaveEntry.
    txtAmount->setPlainText(QStringLiteral("0"));
    txtDescription->clear();
    lblEntered->clear();
    lblEdited->clear();
}

// Brings a stored manual entry into the form. A failed read and an entry that is gone are told
// apart: guarded returns false for the first, and an empty optional marks the second.
void frmCommissionTracker::LoadEntry(qint64 id)
{
    if (id == 0)
        return;
    std::optional<CommissionLedger::ManualEntry> entry;
    if (!MainMod::guarded([&] { entry = CommissionLedger::ManualEntry::load(MainMod::db(), id); }))
        return;
    // Cleared after the read has succeeded, so a database failure leaves the form as it was. For
    // an entry that no longer exists the form ends up blank, and its old id is not kept.
    ClearEntry();
    if (!entry) {
        MainMod::ui().info(Caption, QStringLiteral("This entry no longer exists. Refresh the list to see the "
                                                   "entries as they are now."));
        return;
    }
    m_entryId = entry->ID;
    lblID->setText(QString::number(entry->ID));
    // An entry without a valid date shows today's, and saving it then stores that date.
    dtDate->setDate(entry->TranDate.isValid() ? entry->TranDate : MainMod::clock().today());
    cmbEmployee2->selectById(entry->EmployeeID);
    cmbAcct->selectById(entry->CommissionTypeID);
    txtDescription->setPlainText(entry->Description);
    txtAmount->setPlainText(Numbers::write(entry->Amount));
    showAudit(entry->EnteredBy, entry->EnteredDate, entry->EditedBy, entry->EditedDate);
}

// Opens a double-clicked row for editing if it is a data row of type "Manual". The bounds are
// tested first because the type is read from that row.
void frmCommissionTracker::ReopenEntry(int row)
{
    if (row < vsfgNav->fixedRows() || row >= vsfgNav->rows() || vsfgNav->textMatrix(row, NavType) != QLatin1String("Manual"))
        return;
    // Uses the silent test: for a user without the permission a double click on his own list
    // simply does nothing.
    if (!MainMod::permittedSilently(CommissionLedger::ManagerPermission))
        return;
    LoadEntry(vsfgNav->rowData(row).toLongLong());
    SSTab1->setCurrentIndex(1);
}

void frmCommissionTracker::NewEntry()
{
    ClearEntry();
    dtDate->setFocus();
}

// Checks the form, saves it as a new or an existing entry, and then shows the id and audit data
// the entry holds afterwards. The checks return before anything is written.
void frmCommissionTracker::SaveEntry()
{
    if (!managerAllowed())
        return;
    // Comes before the numeric test, so an empty amount is reported as missing, not as invalid. A
    // description of spaces alone counts as filled in.
    if (!cmbEmployee2->hasChoice() || !cmbAcct->hasChoice() || txtDescription->toPlainText().isEmpty()
        || txtAmount->plainText().isEmpty()) {
        MainMod::ui().message(QStringLiteral("Required Fields"), QStringLiteral("All fields are required before saving."));
        return;
    }
    const std::optional<double> amount = CommissionLedger::readAmount(txtAmount->plainText());
    if (!amount) {
        MainMod::ui().message(QStringLiteral("Invalid Amount"), QStringLiteral("Amount must be numeric."));
        return;
    }
    // Declared outside the save lambda, which captures it by reference, so the id and audit fields
    // are still at hand after the call.
    CommissionLedger::ManualEntry entry;
    // 0 from ClearEntry makes this a new entry; another value names the one LoadEntry or an
    // earlier save left in the form.
    entry.ID = m_entryId;
    entry.TranDate = dtDate->date();
    entry.EmployeeID = cmbEmployee2->currentId();
    entry.CommissionTypeID = cmbAcct->currentId();
    entry.Description = txtDescription->toPlainText();
    entry.Amount = *amount;
    // A save whose answer was lost and that is found stored is finished as any save is: the
    // window holds the entry it stored, and never stores it again as new.
    const qint64 had = entry.ID;
    if (!MainMod::guardedSave(this, QString(), QStringLiteral("EmployeeCommission"), [&] {
            entry.save(MainMod::db(), MainMod::run().CurrentUserName, MainMod::clock().now());
        }, [this, had](qint64 newId) {
            // A positive id is taken over, otherwise the id from before the save stays. For a new
            // entry (had 0) reported as 57 the form holds 57; for entry 42 with 0 reported it
            // remains 42.
            m_entryId = newId > 0 ? newId : had;
            lblID->setText(QString::number(m_entryId));
            MainMod::guarded([this] { FillNavigator(); });
        }))
        return;   // what the user typed stays
    // Keeping the id turns a second press of Save into an update of this entry instead of another
    // new one.
    m_entryId = entry.ID;
    lblID->setText(QString::number(entry.ID));
    showAudit(entry.EnteredBy, entry.EnteredDate, entry.EditedBy, entry.EditedDate);
    FillNavigator();
}

// Removes the entry in the form after a confirmation. The navigator is not read again here; double
// clicking the removed row before a refresh leads to LoadEntry's message that it no longer exists.
void frmCommissionTracker::DeleteEntry()
{
    if (!managerAllowed())
        return;
    if (!MainMod::ui().askYesNo(QStringLiteral("Delete Confirmation"),
                                QStringLiteral("Are you sure you want to permanently removed the current entry?")))
        return;
    // An entry that was not saved has nothing to remove, so the form is just cleared. If removing
    // a stored one fails, the form keeps it.
    if (m_entryId != 0
        && !MainMod::guarded([&] { CommissionLedger::ManualEntry::remove(MainMod::db(), m_entryId); }))
        return;
    ClearEntry();
}

// The navigator's employee and dates are not handed over.
void frmCommissionTracker::OpenReport()
{
    // The report's own menu command tests "Employee Commission Report" and opens its dialog.
    MenuCommands::run(QStringLiteral("mnuCommissionReport"));
}
