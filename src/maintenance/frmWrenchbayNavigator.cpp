/*
 * Searches maintenance tickets and shows them in an upper grid, with the actions of the current
 * ticket in a lower one. UpdateGrids turns the widgets into a TicketCriteria, runs the search and
 * fills the ticket grid; moving to another row then makes ShowActions read that ticket's actions.
 * Two members steer this: m_filling silences row changes while the ticket grid is filled, and
 * m_actionsRow remembers which row the actions belong to. Tickets and actions are opened and
 * printed through hooks that receive an ID, and a hook that is not set makes the command do
 * nothing. Database reads and hook calls run inside MainMod::guarded.
 */
#include "maintenance/frmWrenchbayNavigator.h"
#include "shell/ReferenceLists.h"
#include "maintenance/ActionHooks.h"
#include "maintenance/TicketHooks.h"
#include "core/Format.h"
#include "core/Numbers.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"
#include "widgets/TypeAhead.h"
#include "widgets/WaitCursor.h"
#include "shell/MainMod.h"
#include "shell/MenuCommands.h"
#include "shell/Permissions.h"
#include "shell/PopupMenus.h"
#include "shell/SharedProcedures.h"
#include "widgets/Controls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Maintenance;

namespace {

using Controls::button;
using Controls::caption;
using Controls::datePicker;

// Handed to setColWidth as it is, unlike the widget sizes in this window, which are divided by
// Twips first.
constexpr int DescriptionTwips = 5000;

// A drop-down list and, when asked, its hidden list of IDs that follows its choice.
PickList* pickList(const char* name, QWidget* parent, QComboBox** idList = nullptr, const char* idName = nullptr)
{
    auto* list = Controls::pickList(name, parent);
    list->setMinimumWidth(2400 / Twips);
    if (idList)
        *idList = Controls::idList(idName, list, parent);
    return list;
}

void fill(PickList* list, const QList<NamedId>& entries)
{
    list->clear();
    list->addEntries(entries);
}

// No choice gives nullopt rather than a number, so that an unset criterion cannot be mistaken for
// an ID.
std::optional<qint64> chosenId(const PickList* list)
{
    if (!list->hasChoice())
        return std::nullopt;
    return list->currentId();
}

// Tests a permission (either of two when a second is given); refuses under "Invalid Permission".
bool permitted(const QString& permission, const QString& orPermission = QString())
{
    return orPermission.isEmpty() ? MainMod::permitted(permission)
                                  : MainMod::permittedEither(permission, orPermission);
}

// A found ticket and action as their lists show them: dates as YYYY-MM-DD, numbers plain, a
// value not stored empty, "who - when" the office's way.
QString idText(const std::optional<qint64>& id)
{
    return id ? QString::number(*id) : QString();
}
QString numberText(const std::optional<double>& value)
{
    return value ? Numbers::write(*value) : QString();
}
QString stampText(const QString& who, const QDateTime& when)
{
    return who + QStringLiteral(" - ") + Format::generalDate(when);
}

// The cells are placed by column constant, so their order here does not matter, but the constants
// have to agree with the order of ticketHeaders. A column that gets no value stays an empty
// string. Dates are written in ISO form, such as 2024-03-05, and the column format from SetupGrids
// asks for 03/05/2024.
QStringList ticketCells(const TicketRow& t)
{
    QStringList cells(TicketColumns);
    cells[TicketCol] = QString::number(t.id);
    cells[DateCol] = Format::isoDate(t.date);
    cells[StatusCol] = t.status;
    cells[PriorityCol] = t.priority;
    cells[BusIDCol] = idText(t.busId);
    cells[BusCol] = t.bus;
    cells[CategoryCol] = t.category;
    cells[DriverIDCol] = idText(t.driverId);
    cells[DriverCol] = t.driver;
    cells[LocationCol] = t.location;
    cells[MilesCol] = numberText(t.miles);
    cells[DescriptionCol] = t.description;
    cells[EnteredCol] = stampText(t.enteredBy, t.entered);
    cells[EditedCol] = stampText(t.editedBy, t.edited);
    return cells;
}

// Works like ticketCells, with the constants matching actionHeaders. The amounts are plain numbers
// here; the dollar sign and the thousands separator belong to the column format.
QStringList actionCells(const ActionRow& a)
{
    QStringList cells(ActionColumns);
    cells[ActionIDCol] = QString::number(a.id);
    cells[ActionDateCol] = Format::isoDate(a.date);
    cells[RefNoCol] = a.refNumber;
    cells[AmountCol] = numberText(a.amount);
    cells[ActionDescriptionCol] = a.description;
    cells[BillableCol] = a.billable;
    cells[BillAmountCol] = numberText(a.billAmount);
    cells[QBSyncCol] = a.qbSync;
    cells[VendorCol] = a.vendor;
    cells[ActionEnteredCol] = stampText(a.enteredBy, a.entered);
    cells[ActionEditedCol] = stampText(a.editedBy, a.edited);
    return cells;
}

// Row 0 is the header, so with three records rows() is 4 and rows 1 to 3 count. The test for a
// fixed row rules out a grid that emptyGrid has reset, which has no header at all.
bool dataRow(const FlexGrid* grid, int row)
{
    return row >= 1 && row < grid->rows() && grid->fixedRows() >= 1;
}

} // namespace

frmWrenchbayNavigator::frmWrenchbayNavigator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmWrenchbayNavigator"));
    setWindowTitle(Caption);
    buildCriteria();
    buildLists();

    // The criteria keep their height; the two lists share the rest of the window alike.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(fraCriteria);
    layout->addWidget(fraTickets, 1);
    layout->addWidget(fraActions, 1);

    connect(btnFind, &QPushButton::clicked, this, &frmWrenchbayNavigator::UpdateGrids);
    connect(btnClear, &QPushButton::clicked, this, &frmWrenchbayNavigator::Clear);
    connect(btnNewTicket, &QPushButton::clicked, this, &frmWrenchbayNavigator::NewTicket);
    connect(btnPrintTkt, &QPushButton::clicked, this, &frmWrenchbayNavigator::PrintTkt);
    // PrintGrid is overloaded; the lambda picks the version without arguments, which creates its
    // own printer.
    connect(btnPrintGrid, &QPushButton::clicked, this, [this] { PrintGrid(); });
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(vsfgTickets, &FlexGrid::doubleClicked, this, [this](int row, int) { OpenTicketRow(row); });
    connect(vsfgActions, &FlexGrid::doubleClicked, this, [this](int row, int) { OpenActionRow(row); });
    // A move within the same row, say from column 1 to column 4, also raises this signal;
    // comparing with m_actionsRow spares a second read of the same actions. While UpdateGrids
    // fills the grid, m_filling keeps row changes from querying the database.
    connect(vsfgTickets, &FlexGrid::rowColChanged, this, [this](int row, int) {
        if (!m_filling && row != m_actionsRow && dataRow(vsfgTickets, row))
            ShowActions(row);
    });
    PopupMenus::attach(vsfgTickets, PopupMenus::WBNavPopup);

    FillNavigatorLists();
    // The search lists follow the categories kept in their window; the criteria chosen stay.
    ReferenceLists::follow(this, {ReferenceLists::WrenchbayCategory}, [this] {
        // NavigatorLists has a single load for all its lists, so everything is read here although
        // only the categories are taken over.
        MainMod::guarded([this] { cmbCategory->refill(NavigatorLists::load(MainMod::db(), viewer()).categories); });
    });
    // The column setup comes before the first emptyGrid, which resets rows and fixed cells but
    // leaves the columns and their formats in place.
    SetupGrids();
    emptyGrid(vsfgTickets);
    emptyGrid(vsfgActions);
}

// "Selection Criteria": the lists and boxes a search reads, and the commands beside them.
void frmWrenchbayNavigator::buildCriteria()
{
    fraCriteria = new QGroupBox(QStringLiteral("Selection Criteria"), this);
    fraCriteria->setObjectName(QStringLiteral("fraCriteria"));
    cmbBus = pickList("cmbBus", fraCriteria, &cmbBusID, "cmbBusID");
    cmbDriver = pickList("cmbDriver", fraCriteria, &cmbDriverID, "cmbDriverID");
    cmbCategory = pickList("cmbCategory", fraCriteria, &cmbCategoryID, "cmbCategoryID");
    cmbStatus = pickList("cmbStatus", fraCriteria);
    cmbPriority = pickList("cmbPriority", fraCriteria);
    cmbOwner = pickList("cmbOwner", fraCriteria, &cmbOwnerID, "cmbOwnerID");
    for (PickList* list : {cmbBus, cmbDriver, cmbStatus, cmbPriority, cmbOwner})
        TypeAhead::EnableTypeAhead(list);
    txtTicketNumber = new QLineEdit(fraCriteria);
    txtTicketNumber->setObjectName(QStringLiteral("txtTicketNumber"));
    txtSearch = new QLineEdit(fraCriteria);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    chkTicketDate = new QCheckBox(QStringLiteral("Ticket Date"), fraCriteria);
    chkTicketDate->setObjectName(QStringLiteral("chkTicketDate"));
    dtTicketStartDate = datePicker("dtTicketStartDate", fraCriteria);
    dtTicketEndDate = datePicker("dtTicketEndDate", fraCriteria);
    btnNewTicket = button("btnNewTicket", QStringLiteral("New Ticket"), fraCriteria);
    btnFind = button("btnFind", QStringLiteral("Find"), fraCriteria);
    btnClear = button("btnClear", QStringLiteral("Clear"), fraCriteria);
    btnPrintTkt = button("btnPrintTkt", QStringLiteral("Print Tkt"), fraCriteria);
    btnPrintGrid = button("btnPrintGrid", QStringLiteral("Print Grid"), fraCriteria);
    btnExit = button("btnExit", QStringLiteral("Exit"), fraCriteria);

    // Captions stand in columns 0, 2 and 4, each with its box in the next column. For the date
    // range, the check box takes the place of the caption.
    auto* criteria = new QGridLayout;
    criteria->addWidget(caption(QStringLiteral("Bus"), cmbBus, fraCriteria), 0, 0);
    criteria->addWidget(cmbBus, 0, 1);
    criteria->addWidget(caption(QStringLiteral("Driver"), cmbDriver, fraCriteria), 1, 0);
    criteria->addWidget(cmbDriver, 1, 1);
    criteria->addWidget(caption(QStringLiteral("Category"), cmbCategory, fraCriteria), 2, 0);
    criteria->addWidget(cmbCategory, 2, 1);
    criteria->addWidget(caption(QStringLiteral("Status"), cmbStatus, fraCriteria), 0, 2);
    criteria->addWidget(cmbStatus, 0, 3);
    criteria->addWidget(caption(QStringLiteral("Priority"), cmbPriority, fraCriteria), 1, 2);
    criteria->addWidget(cmbPriority, 1, 3);
    criteria->addWidget(caption(QStringLiteral("Owner"), cmbOwner, fraCriteria), 2, 2);
    criteria->addWidget(cmbOwner, 2, 3);
    criteria->addWidget(caption(QStringLiteral("Ticket Number"), txtTicketNumber, fraCriteria), 0, 4);
    criteria->addWidget(txtTicketNumber, 0, 5);
    criteria->addWidget(caption(QStringLiteral("Search"), txtSearch, fraCriteria), 1, 4);
    criteria->addWidget(txtSearch, 1, 5);
    criteria->addWidget(chkTicketDate, 2, 4);
    auto* range = new QHBoxLayout;
    range->addWidget(dtTicketStartDate);
    range->addWidget(new QLabel(QStringLiteral("to"), fraCriteria));
    range->addWidget(dtTicketEndDate);
    criteria->addLayout(range, 2, 5);
    auto* buttons = new QGridLayout;
    buttons->setSpacing(3);
    buttons->addWidget(btnNewTicket, 0, 0);
    buttons->addWidget(btnFind, 1, 0);
    buttons->addWidget(btnClear, 2, 0);
    buttons->addWidget(btnPrintTkt, 0, 1);
    buttons->addWidget(btnPrintGrid, 1, 1);
    buttons->addWidget(btnExit, 2, 1);
    auto* frameLayout = new QHBoxLayout(fraCriteria);
    frameLayout->addLayout(criteria);
    frameLayout->addSpacing(8);
    frameLayout->addLayout(buttons);
    frameLayout->addStretch(1);
    // The ID lists are in the layout although they are hidden; a layout gives hidden widgets no
    // room.
    for (QComboBox* hidden : {cmbBusID, cmbDriverID, cmbCategoryID, cmbOwnerID})
        frameLayout->addWidget(hidden);
}

// "Tickets" and "Actions", each a list in its frame.
void frmWrenchbayNavigator::buildLists()
{
    fraTickets = new QGroupBox(QStringLiteral("Tickets"), this);
    fraTickets->setObjectName(QStringLiteral("fraTickets"));
    vsfgTickets = new FlexGrid(fraTickets);
    vsfgTickets->setObjectName(QStringLiteral("vsfgTickets"));
    // Whole rows are selected because PrintTkt works on the span of rows between row() and
    // rowSel().
    vsfgTickets->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    (new QVBoxLayout(fraTickets))->addWidget(vsfgTickets);
    fraActions = new QGroupBox(QStringLiteral("Actions"), this);
    fraActions->setObjectName(QStringLiteral("fraActions"));
    vsfgActions = new FlexGrid(fraActions);
    vsfgActions->setObjectName(QStringLiteral("vsfgActions"));
    (new QVBoxLayout(fraActions))->addWidget(vsfgActions);
}

QSize frmWrenchbayNavigator::sizeHint() const
{
    return {11130 / Twips, 8400 / Twips};
}

// Built afresh at each call from the current user, and passed both to the loading of the lists and
// to the ticket search, so that both work for the same person.
Viewer frmWrenchbayNavigator::viewer() const
{
    return {MainMod::run().CurrentUserID, MainMod::run().CurrentUserType};
}

void frmWrenchbayNavigator::FillNavigatorLists()
{
    WaitCursor wait;
    // The load finishes before the first list is touched, so a failed read leaves all four lists
    // as they were. The status, priority and date defaults below are set in either case, as they
    // need no database.
    MainMod::guarded([this] {
        const NavigatorLists lists = NavigatorLists::load(MainMod::db(), viewer());
        fill(cmbBus, lists.units);
        fill(cmbCategory, lists.categories);
        fill(cmbDriver, lists.drivers);
        fill(cmbOwner, lists.owners);
    });
    cmbStatus->clear();
    cmbStatus->addEntries({QStringLiteral("Open"), QStringLiteral("Closed"), QStringLiteral("Void")});
    cmbPriority->clear();
    cmbPriority->addEntries({QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")});
    const QDate today = MainMod::clock().today();
    dtTicketStartDate->setDate(today);
    dtTicketEndDate->setDate(today);
}

// Takes a snapshot of the widgets for one search. Lists with IDs are passed by ID, status and
// priority by their displayed text, and the ticket number as typed, without conversion.
TicketCriteria frmWrenchbayNavigator::criteria() const
{
    TicketCriteria c;
    c.busId = chosenId(cmbBus);
    c.driverId = chosenId(cmbDriver);
    c.categoryId = chosenId(cmbCategory);
    c.status = cmbStatus->currentName();
    c.priority = cmbPriority->currentName();
    c.ownerId = chosenId(cmbOwner);
    c.ticketNumber = txtTicketNumber->text();
    // The pickers hold a date at all times, today's after Clear, so the check box alone decides
    // whether the range is passed on.
    if (chkTicketDate->isChecked()) {
        c.from = dtTicketStartDate->date();
        c.to = dtTicketEndDate->date();
    }
    c.search = txtSearch->text();
    return c;
}

// The fixed rows go before the rows, so the grid never has more fixed rows than rows. It also
// means that a row change raised on the way finds no header, fails dataRow and loads no actions.
void frmWrenchbayNavigator::emptyGrid(FlexGrid* grid)
{
    grid->setFixedRows(0);
    grid->setFixedCols(0);
    grid->setRows(0);
    if (grid == vsfgTickets)
        m_actionsRow = -1;
}

void frmWrenchbayNavigator::SetupGrids()
{
    // Every column centred but the miles (tickets) and the description (actions), headers as
    // their columns; the columns after the bill-to keep the grid's own alignment.
    FlexGrid* g = vsfgTickets;
    g->setCols(TicketColumns);
    for (int col = 0; col < TicketColumns; ++col) {
        const Qt::Alignment align = col == MilesCol ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
        g->setColAlignment(col, align);
        g->setFixedAlignment(col, align);
    }
    // The IDs of the bus and the driver are still filled in by ticketCells; they are only kept out
    // of sight.
    g->setColHidden(BusIDCol, true);
    g->setColHidden(DriverIDCol, true);
    g->setColFormat(DateCol, QStringLiteral("mm/dd/yyyy"));

    g = vsfgActions;
    g->setCols(ActionColumns);
    for (int col = ActionIDCol; col <= BillToCol; ++col) {
        const Qt::Alignment align = col == ActionDescriptionCol ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
        g->setColAlignment(col, align);
        g->setFixedAlignment(col, align);
    }
    g->setColFormat(AmountCol, QStringLiteral("$#,###.##"));
    g->setColFormat(BillAmountCol, QStringLiteral("$#,###.##"));
    g->setColFormat(ActionDateCol, QStringLiteral("mm/dd/yyyy"));
}

void frmWrenchbayNavigator::UpdateGrids()
{
    WaitCursor wait;
    QList<TicketRow> tickets;
    // The search runs before either grid is changed, so when it fails the previous tickets and
    // their actions stay on the screen.
    if (!MainMod::guarded([&] { tickets = findTickets(MainMod::db(), criteria(), viewer()); }))
        return;
    QList<QStringList> rows;
    QList<QVariant> keys;
    rows.reserve(tickets.size());
    for (const TicketRow& t : tickets) {
        rows << ticketCells(t);
        // One key for each row, in the same order, so that both lists always have the same length.
        keys << t.id;
    }
    // Filling can move the current row, and each move would otherwise read actions from a
    // half-replaced list. Resetting m_actionsRow matters too: if actions were shown for row 3 of
    // the old result, row 3 of the new one is another ticket and must be read again.
    m_filling = true;
    m_actionsRow = -1;
    vsfgTickets->fill(ticketHeaders(), rows, keys);
    vsfgTickets->setColWidth(DescriptionCol, DescriptionTwips);
    m_filling = false;
    // The old actions belong to a ticket of the previous result, so they go; the lower grid stays
    // empty until a row change calls ShowActions.
    emptyGrid(vsfgActions);
}

void frmWrenchbayNavigator::ShowActions(int row)
{
    if (!dataRow(vsfgTickets, row))
        return;
    // The ticket number is read back from the cell text that ticketCells wrote as plain digits.
    const qint64 ticketId = vsfgTickets->textMatrix(row, TicketCol).toLongLong();
    QList<ActionRow> actions;
    if (!MainMod::guarded([&] { actions = ticketActions(MainMod::db(), ticketId); }))
        return;
    QList<QStringList> rows;
    QList<QVariant> keys;
    rows.reserve(actions.size());
    for (const ActionRow& a : actions) {
        rows << actionCells(a);
        keys << a.id;
    }
    // Set only after a successful read. After a failure the old value remains, so the next move
    // within the row tries again instead of taking the actions as shown.
    m_actionsRow = row;
    vsfgActions->fill(actionHeaders(), rows, keys);
    vsfgActions->setColWidth(ActionDescriptionCol, DescriptionTwips);
}

// Returns the window to its state after opening, but without reading the database: the lists keep
// their entries and lose only their choice.
void frmWrenchbayNavigator::Clear()
{
    for (PickList* list : {cmbBus, cmbDriver, cmbCategory, cmbStatus, cmbPriority, cmbOwner})
        list->selectNone();
    txtTicketNumber->clear();
    txtSearch->clear();
    chkTicketDate->setChecked(false);
    const QDate today = MainMod::clock().today();
    dtTicketStartDate->setDate(today);
    dtTicketEndDate->setDate(today);
    emptyGrid(vsfgTickets);
    emptyGrid(vsfgActions);
}

void frmWrenchbayNavigator::NewTicket()
{
    if (!permitted(NewTicketPermission))
        return;
    // The hook gets 0 for a new ticket, which cannot collide with a stored one here, since
    // OpenTicketRow passes on only IDs above 0.
    if (const TicketHook open = openTicketHook())
        MainMod::guarded([&] { open(0); });
}

void frmWrenchbayNavigator::OpenTicketRow(int row)
{
    // The row is checked before the permission, so a double-click on the header or in an empty
    // grid does nothing and brings up no refusal.
    if (!dataRow(vsfgTickets, row))
        return;
    const qint64 id = vsfgTickets->textMatrix(row, TicketCol).toLongLong();
    if (id <= 0)
        return;
    // Either permission is enough to open the ticket.
    if (!permitted(QStringLiteral("Wrenchbay Ticket Entry/Edit"), QStringLiteral("Wrenchbay Ticket View")))
        return;
    if (const TicketHook open = openTicketHook())
        MainMod::guarded([&] { open(id); });
}

void frmWrenchbayNavigator::OpenActionRow(int row)
{
    if (!dataRow(vsfgActions, row))
        return;
    const qint64 id = vsfgActions->textMatrix(row, ActionIDCol).toLongLong();
    if (id <= 0)
        return;
    if (!permitted(QStringLiteral("Wrenchbay Action Entry/Edit")))
        return;
    // The action hook shares the type TicketHook, but the number it receives is the ID of the
    // action, not of its ticket.
    if (const TicketHook open = openActionHook())
        MainMod::guarded([&] { open(id); });
}

// Prints the selected tickets. A single one goes to printTicketHook, while several go one after
// another to printTicketToPrinterHook.
void frmWrenchbayNavigator::PrintTkt()
{
    if (!permitted(ReportsPermission))
        return;
    const int current = vsfgTickets->row();
    if (current < 0 || vsfgTickets->fixedRows() < 1)
        return;
    const int other = vsfgTickets->rowSel();
    // A selection can be dragged upwards, so the two ends are put in order and limited to data
    // rows. From row 4 up to row 2 this gives 2 to 4; from the header to row 2 it gives 1 to 2.
    // With only the header selected, first is 1 and last is 0, and the method returns below.
    const int first = std::max(std::min(current, other), 1);
    const int last = std::min(std::max(current, other), vsfgTickets->rows() - 1);
    if (first > last)
        return;
    auto ticketAt = [this](int row) { return vsfgTickets->textMatrix(row, TicketCol).toLongLong(); };
    if (first == last) {
        const qint64 id = ticketAt(first);
        if (id > 0)
            if (const TicketHook preview = printTicketHook())
                MainMod::guarded([&] { preview(id); });
        return;
    }
    const TicketHook print = printTicketToPrinterHook();
    if (!print)
        return;
    WaitCursor wait;
    for (int row = first; row <= last; ++row) {
        const qint64 id = ticketAt(row);
        // A row without a usable ID is skipped, but the first failed print ends the run, so the
        // remaining tickets are not tried. Those already handed over are not taken back.
        if (id > 0 && !MainMod::guarded([&] { print(id); }))
            return;
    }
}

void frmWrenchbayNavigator::PrintGrid()
{
    QPrinter printer(QPrinter::HighResolution);
    PrintGrid(printer);
}

void frmWrenchbayNavigator::PrintGrid(QPrinter& printer)
{
    // EnteredCol and EditedCol exist only once SetupGrids has created all the columns.
    if (vsfgTickets->cols() < TicketColumns)
        return;
    // The printout is taken from the grid on the screen, so the two stamp columns are hidden for
    // its duration and shown again afterwards. The ID columns are hidden already and are left that
    // way. Only the tickets are printed, not the actions.
    vsfgTickets->setColHidden(EnteredCol, true);
    vsfgTickets->setColHidden(EditedCol, true);
    GridPrinter::Options options;
    options.documentName = Caption;
    MainMod::PrintGrid(*vsfgTickets, printer, options);
    vsfgTickets->setColHidden(EnteredCol, false);
    vsfgTickets->setColHidden(EditedCol, false);
}
