/*
 * Lets a user enter, change, print and re-status one maintenance ticket, with an optional first
 * action and its accounting data, and shows the ticket's documents on a second tab. The widgets
 * themselves hold the ticket: LoadTicket spreads a stored record over them, shownTicket gathers
 * them into a record again, and SaveTicket checks that record and stores it. The ID label decides
 * which ticket a save, a printout or the document tab refers to, and reads as 0 while the ticket
 * is new. Database work runs inside MainMod::guarded or guardedSave, so a failed read or write
 * ends the step and leaves the typed text in place. The pick lists have to be filled before a
 * ticket's choices are set in them.
 */
#include "maintenance/frmWrenchbayTicketEntry.h"
#include "maintenance/WrenchbayCategory.h"
#include "maintenance/CurrentMiles.h"
#include "maintenance/TicketHooks.h"
#include "maintenance/TicketLists.h"
#include "maintenance/TicketQBFrame.h"
#include "attachments/DocumentPanel.h"
#include "attachments/DocumentRecords.h"
#include "core/Format.h"
#include "shell/MainMod.h"
#include "shell/ReferenceLists.h"
#include "shell/Permissions.h"
#include "widgets/BackspaceClears.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"
#include "widgets/TypeAhead.h"
#include "widgets/WaitCursor.h"
#include "widgets/Controls.h"
#include "widgets/DateBox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Controls::pickList;
using Controls::idList;
using Controls::textBox;
using Controls::button;

// These texts are data as well as captions: SetStatus puts one in lblStatus, and shownTicket reads
// the label back as the status to store.
const QString StatusOpen = QStringLiteral("Open");
const QString StatusClosed = QStringLiteral("Closed");
const QString StatusVoid = QStringLiteral("Void");
const QString ActionPermission = QStringLiteral("Wrenchbay Action Entry/Edit");

// A framed text the user can select and copy but not edit. Some of these labels are read back by
// the code (lblID, lblStatus), so their text must stay the bare value.
QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Clearing first makes a repeated fill replace the entries instead of adding them a second time.
void fill(PickList* list, const QList<Records::NamedId>& entries)
{
    list->clear();
    list->addEntries(entries);
}

} // namespace

// Builds the window from the inside out: the tab page creates the fields, and the connections
// below use them, so buildTicketTab has to run before any connect. The new-ticket state is set
// last, when fields, lists and document panel exist.
frmWrenchbayTicketEntry::frmWrenchbayTicketEntry(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmWrenchbayTicketEntry"));
    setWindowTitle(Caption);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(buildTicketTab(), QStringLiteral("Ticket Info"));
    DocumentPanelSettings settings{DocumentRecords::TicketMap, QStringLiteral("Documents"), false,
                                   QStringLiteral("Ticket")};
    settings.waitCursorOnUpdate = true;
    // The panel is handed this window as its host; documentRecordId tells which ticket the
    // documents belong to.
    documents = new DocumentPanel(*this, settings, SSTab1);
    SSTab1->addTab(documents, QStringLiteral("Documents"));

    btnOpenTicket = button("btnOpenTicket", QStringLiteral("Open Ticket"), this);
    btnCloseTicket = button("btnCloseTicket", QStringLiteral("Close Ticket"), this);
    btnVoidTicket = button("btnVoidTicket", QStringLiteral("Void Ticket"), this);
    btnPrint = button("btnPrint", QStringLiteral("Print"), this);
    btnNew = button("btnNew", QStringLiteral("Save && New"), this);
    btnSave = button("btnSave", QStringLiteral("Save"), this);
    btnExit = button("btnExit", QStringLiteral("Exit"), this);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    for (QPushButton* b : {btnOpenTicket, btnCloseTicket, btnVoidTicket, btnPrint}) {
        b->setMinimumWidth(1095 / Twips);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    for (QPushButton* b : {btnNew, btnSave, btnExit}) {
        b->setMinimumWidth(1095 / Twips);
        buttons->addWidget(b);
    }

    // The tabs take the window less 300 twips across; the buttons stand below them.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(150 / Twips, 120 / Twips, 150 / Twips, 150 / Twips);
    layout->setSpacing(8);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);

    // The three status buttons change just the label. The new status reaches the database with the
    // next save.
    connect(btnOpenTicket, &QPushButton::clicked, this, [this] { SetStatus(StatusOpen); });
    connect(btnCloseTicket, &QPushButton::clicked, this, [this] { SetStatus(StatusClosed); });
    connect(btnVoidTicket, &QPushButton::clicked, this, [this] { SetStatus(StatusVoid); });
    connect(btnPrint, &QPushButton::clicked, this, &frmWrenchbayTicketEntry::Print);
    connect(btnNew, &QPushButton::clicked, this, &frmWrenchbayTicketEntry::SaveAndNew);
    connect(btnSave, &QPushButton::clicked, this, [this] { SaveTicket(); });
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    // Copying replaces whatever the Action box held; it does not append.
    connect(btnCopyProblem, &QPushButton::clicked, this,
            [this] { txtAction->setPlainText(txtDescription->toPlainText()); });

    for (PickList* list : {cmbBus, cmbTour, cmbDriver, cmbAddDriver, cmbCategory, cmbPriority})
        TypeAhead::EnableTypeAhead(list);
    for (PickList* list : fraQBData->lists())
        TypeAhead::EnableTypeAhead(list);
    for (PickList* list : {cmbDriver, cmbAddDriver})
        new BackspaceClears(list);

    // Loading: the lists, an empty ticket with the three defaults of a new one, an empty outline.
    resize(sizeHint());
    SSTab1->setCurrentIndex(0);
    FillTicketLists();
    // ClearTicket empties the status and unticks the email box, so the defaults of a new ticket
    // have to be set after it. "Medium" also needs the priorities that FillTicketLists has just
    // put in the list.
    ClearTicket();
    ClearDocumentFields();
    FillDocumentTree();
    cmbPriority->selectText(QStringLiteral("Medium"));
    lblStatus->setText(StatusOpen);
    chkEmailNotification->setChecked(true);

    // A category added in its window while a ticket is half typed joins the list at once; the
    // ticket keeps its choice and its text.
    ReferenceLists::follow(this, {ReferenceLists::WrenchbayCategory}, [this] { RefreshCategoryList(); });
}

// Reads the categories again and touches no other field. If the read fails, refill is not reached
// and the list stays as it was.
void frmWrenchbayTicketEntry::RefreshCategoryList()
{
    WaitCursor wait;
    MainMod::guarded([this] {
        cmbCategory->refill(WrenchbayCategory::list(MainMod::db()));
        m_stored.forget({cmbCategory});
    });
}

// The sizes are in twips, divided down to pixels. Of the 10140 across, the layout's two side
// margins take 150 each, which leaves 9840 for the tabs.
QSize frmWrenchbayTicketEntry::sizeHint() const
{
    return {10140 / Twips, 10920 / Twips};
}

// createTicketControls has to come first: the grid and the action panel only place widgets that
// already exist. The problem box and the action panel both have stretch 1 and so share the spare
// height.
QWidget* frmWrenchbayTicketEntry::buildTicketTab()
{
    auto* tab = new QWidget(SSTab1);
    createTicketControls(tab);
    auto* problem = new QLabel(QStringLiteral("Problem"), tab);
    problem->setBuddy(txtDescription);

    auto* content = new QVBoxLayout(tab);
    content->setContentsMargins(8, 6, 8, 6);
    content->setSpacing(3);
    content->addLayout(ticketFieldsGrid(tab));
    content->addSpacing(4);
    content->addWidget(problem);
    content->addWidget(txtDescription, 1);
    content->addLayout(actionPanel(tab), 1);
    return tab;
}

// Creates the fields without placing them. Qt's default tab order follows the order of creation,
// so the sequence here matters: unit, tour, drivers, date and miles down the left column, then
// priority, location and category down the right. Moving a line changes where the Tab key goes.
void frmWrenchbayTicketEntry::createTicketControls(QWidget* tab)
{
    lblID = valueLabel("lblID", tab);
    lblStatus = valueLabel("lblStatus", tab);
    cmbBus = pickList("cmbBus", tab);
    // An ID list is tied to the pick list passed to it, so the pick list has to be created first.
    cmbBusID = idList("cmbBusID", cmbBus, tab);
    cmbTour = pickList("cmbTour", tab);
    cmbTourID = idList("cmbTourID", cmbTour, tab);
    cmbDriver = pickList("cmbDriver", tab);
    cmbDriverID = idList("cmbDriverID", cmbDriver, tab);
    cmbAddDriver = pickList("cmbAddDriver", tab);
    dtDate = new DateBox(tab);
    dtDate->setObjectName(QStringLiteral("dtDate"));
    dtDate->setCalendarPopup(true);
    dtDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    txtMiles = textBox("txtMiles", 20, tab);
    cmbPriority = pickList("cmbPriority", tab);
    txtLocation = textBox("txtLocation", WrenchbayTicket::MaxLocationLength, tab);
    cmbCategory = pickList("cmbCategory", tab);
    cmbCategoryID = idList("cmbCategoryID", cmbCategory, tab);
    lblEntered = valueLabel("lblEntered", tab);
    lblEdited = valueLabel("lblEdited", tab);
    chkEmailNotification = new QCheckBox(QStringLiteral("Email Maintenance"), tab);
    chkEmailNotification->setObjectName(QStringLiteral("chkEmailNotification"));
    txtAddEmailNotify = textBox("txtAddEmailNotify", WrenchbayTicket::MaxEmailLength, tab);
    txtAltReplyEmail = textBox("txtAltReplyEmail", WrenchbayTicket::MaxEmailLength, tab);
    txtDescription = new NotesBox(WrenchbayTicket::MaxDescriptionLength, tab);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    // Tab moves on to the next field instead of putting a tab character into the text; the action
    // box does the same.
    txtDescription->setTabChangesFocus(true);
    btnCopyProblem = button("btnCopyProblem", QStringLiteral("\\|/"), tab);
    btnCopyProblem->setToolTip(QStringLiteral("Copy the problem into the Action box"));
    txtAction = new NotesBox(WrenchbayTicket::MaxDescriptionLength, tab);
    txtAction->setObjectName(QStringLiteral("txtAction"));
    txtAction->setTabChangesFocus(true);
    // The frame is given the driver and tour lists, so both must exist by now.
    fraQBData = new TicketQBFrame(cmbDriver, cmbTour, tab);
}

QGridLayout* frmWrenchbayTicketEntry::ticketFieldsGrid(QWidget* tab)
{
    // Two columns of fields: the unit, tour, drivers, date and miles at the left; priority,
    // location, category and the audit stamps at the right.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    grid->setHorizontalSpacing(8);
    // A caption goes into the given column and its field into the next one. Priority, placed at
    // row 1, column 2, has its label in column 2 and its list in column 3; captions thus stand in
    // columns 0 and 2, fields in 1 and 3.
    auto place = [&](const QString& caption, QWidget* field, int row, int column, int span = 1) {
        auto* label = new QLabel(caption, tab);
        label->setBuddy(field);
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1, 1, span);
    };
    place(QStringLiteral("ID"), lblID, 0, 0);
    place(QStringLiteral("Status"), lblStatus, 0, 2);
    place(QStringLiteral("Bus/Trailer"), cmbBus, 1, 0);
    place(QStringLiteral("Priority"), cmbPriority, 1, 2);
    place(QStringLiteral("Tour"), cmbTour, 2, 0);
    place(QStringLiteral("Location"), txtLocation, 2, 2);
    place(QStringLiteral("Driver"), cmbDriver, 3, 0);
    place(QStringLiteral("Category"), cmbCategory, 3, 2);
    place(QStringLiteral("Add. Driver"), cmbAddDriver, 4, 0);
    place(QStringLiteral("Entered"), lblEntered, 4, 2);
    place(QStringLiteral("Date"), dtDate, 5, 0);
    place(QStringLiteral("Edited"), lblEdited, 5, 2);
    place(QStringLiteral("Miles"), txtMiles, 6, 0);
    // The check box carries its own caption, so it goes straight into the right-hand field column.
    grid->addWidget(chkEmailNotification, 6, 3);
    place(QStringLiteral("Add. Notify Email"), txtAddEmailNotify, 7, 0);
    place(QStringLiteral("Alt. Reply Email"), txtAltReplyEmail, 7, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(1, 3000 / Twips);
    grid->setColumnMinimumWidth(3, 2700 / Twips);
    // Hidden widgets take no room in a Qt layout, so the four ID lists can share one cell below
    // the visible rows.
    for (QComboBox* hidden : {cmbBusID, cmbTourID, cmbDriverID, cmbCategoryID})
        grid->addWidget(hidden, 8, 1);
    dtDate->setMaximumWidth(1500 / Twips);
    txtMiles->setMaximumWidth(1500 / Twips);
    return grid;
}

// The action box under its caption and the copy button, with the accounting frame beside it.
QHBoxLayout* frmWrenchbayTicketEntry::actionPanel(QWidget* tab)
{
    // The copy button stands under the problem, at the head of the action box.
    btnCopyProblem->setFixedWidth(600 / Twips);
    auto* actionColumn = new QVBoxLayout;
    actionColumn->setSpacing(2);
    auto* action = new QLabel(QStringLiteral("Action"), tab);
    action->setBuddy(txtAction);
    auto* actionHead = new QHBoxLayout;
    actionHead->addWidget(action);
    actionHead->addStretch(1);
    actionHead->addWidget(btnCopyProblem);
    actionHead->addStretch(1);
    actionColumn->addLayout(actionHead);
    actionColumn->addWidget(txtAction, 1);
    auto* lower = new QHBoxLayout;
    lower->setSpacing(8);
    lower->addLayout(actionColumn, 1);
    // The accounting frame keeps its width; the action box, with stretch 1, takes up what a wider
    // window adds.
    fraQBData->setFixedWidth(4200 / Twips);
    lower->addWidget(fraQBData);
    return lower;
}

// Loads the lists' contents before the first list is touched, so a failed load leaves the old
// entries standing. The tour list's lock is set after the guarded block and therefore does not
// depend on the load.
void frmWrenchbayTicketEntry::FillTicketLists()
{
    WaitCursor wait;
    MainMod::guarded([this] {
        const TicketLists lists = TicketLists::load(MainMod::db(), MainMod::run().CurrentUserType,
                                                    MainMod::run().CurrentUserID);
        fraQBData->FillLists();
        fill(cmbTour, lists.tours);
        fill(cmbCategory, lists.categories);
        fill(cmbDriver, lists.drivers);
        fill(cmbAddDriver, lists.drivers);
        fill(cmbBus, lists.units);
        documents->FillCategoryLists();
        cmbPriority->clear();
        cmbPriority->addEntries(WrenchbayTicket::priorities());
    });
    // An owner keeps the tour a ticket has but cannot change it.
    cmbTour->setEnabled(!TicketLists::isOwner(MainMod::run().CurrentUserType));
}

// Selects the record a stored ticket refers to. A driver ID of 0 empties the driver list, while a
// unit ID of 0 goes on to m_stored.choose with its name, because 0 is a valid choice among the
// units.
void frmWrenchbayTicketEntry::chooseStored(PickList* list, qint64 id, const QString& name)
{
    // ID 0 is no record, but in the unit list the shop's own "Shop Purchase Order".
    if (id <= 0 && list != cmbBus) {
        list->selectNone();
        return;
    }
    // The two driver lists hold the same entries, so that the hidden ID list serves both.
    if (list == cmbDriver || list == cmbAddDriver)
        m_stored.choose(list, id, name, {list == cmbDriver ? cmbAddDriver : cmbDriver});
    else
        m_stored.choose(list, id, name);
}

// Empties the ticket's fields but keeps the lists' entries. The status is left blank and the email
// box unticked; a caller that wants a new ticket's defaults sets them afterwards, as the
// constructor does.
void frmWrenchbayTicketEntry::ClearTicket()
{
    m_stored.drop();
    lblID->clear();
    for (PickList* list : {cmbBus, cmbDriver, cmbAddDriver, cmbTour, cmbCategory, cmbPriority})
        list->selectNone();
    dtDate->setDate(MainMod::clock().today());
    for (TextBox* box : {txtMiles, txtLocation, txtAddEmailNotify, txtAltReplyEmail})
        box->clear();
    lblStatus->clear();
    lblEntered->clear();
    lblEdited->clear();
    txtDescription->clear();
    txtAction->clear();
    chkEmailNotification->setChecked(false);
    fraQBData->Clear();
}

// Shows the ticket with this ID. Blank text clears the fields; text that is not a positive whole
// number, such as "12a" or "0", changes nothing, while " 42 " is trimmed and loads ticket 42.
void frmWrenchbayTicketEntry::LoadTicket(const QString& id)
{
    if (id.trimmed().isEmpty()) {
        ClearTicket();
        return;
    }
    bool ok = false;
    const qint64 ticketId = id.trimmed().toLongLong(&ok);
    if (!ok || ticketId <= 0)
        return;   // names no ticket
    // The record is read completely before any field changes, so a failed read cannot leave a mix
    // of two tickets on the screen.
    std::optional<WrenchbayTicket> loaded;
    if (!MainMod::guarded([&] {
            // Being local to the lambda, the wait cursor is gone before guarded deals with an
            // error.
            WaitCursor wait;
            loaded = WrenchbayTicket::load(MainMod::db(), ticketId);
        }))
        return;
    if (!loaded)
        return;   // no such ticket: the window stays as it is
    const WrenchbayTicket& t = *loaded;
    m_stored.drop();
    // Set before the document tree is filled at the end, since documentRecordId reads this label.
    lblID->setText(QString::number(t.ID));
    chooseStored(cmbBus, t.BusID, t.BusName);
    chooseStored(cmbDriver, t.DriverID, t.DriverName);
    chooseStored(cmbAddDriver, t.AddDriverID, t.AddDriverName);
    chooseStored(cmbTour, t.TourID, t.TourName);
    chooseStored(cmbCategory, t.CategoryID, t.CategoryName);
    // A ticket without a valid date shows today, and a later save stores that date, because
    // shownTicket reads the box.
    dtDate->setDate(t.TicketDate.isValid() ? t.TicketDate : MainMod::clock().today());
    txtMiles->setText(t.Miles);
    txtLocation->setText(t.Location);
    // A stored priority may be missing from the list's entries. selectText then reports false and
    // selectStored takes the text itself, so that the list does not go on showing the previous
    // ticket's priority.
    if (!cmbPriority->selectText(t.Priority))
        cmbPriority->selectStored(t.Priority);
    lblStatus->setText(t.Status);
    chkEmailNotification->setChecked(t.EmailMaintenance);
    txtAddEmailNotify->setText(t.AddNotifyEmail);
    txtAltReplyEmail->setText(t.AltReplyEmail);
    txtDescription->setPlainText(t.Description);
    lblEntered->setText(t.EnteredBY + QStringLiteral(" - ") + Format::generalDate(t.EnteredDate));
    lblEdited->setText(t.EditedBY + QStringLiteral(" - ") + Format::generalDate(t.EditedDate));
    // Another ticket's action would otherwise be saved with this one.
    txtAction->clear();
    // The frame's contents go into the action that SaveTicket builds, so they must not carry over
    // from the previous ticket either.
    fraQBData->Clear();
    ClearDocumentFields();
    FillDocumentTree();
}

// Gathers the record from the fields as they stand, without checking it. The audit names and times
// are not filled in; saveTicket gets the user and the time as arguments of their own.
WrenchbayTicket frmWrenchbayTicketEntry::shownTicket() const
{
    WrenchbayTicket t;
    // An empty label converts to 0, which marks a ticket not stored yet.
    t.ID = lblID->text().toLongLong();
    t.BusID = cmbBus->currentId();
    t.DriverID = cmbDriver->currentId();
    t.AddDriverID = cmbAddDriver->currentId();
    t.TourID = cmbTour->currentId();
    t.CategoryID = cmbCategory->currentId();
    t.TicketDate = dtDate->date();
    t.Miles = txtMiles->text();
    t.Location = txtLocation->text();
    t.Priority = cmbPriority->currentName();
    t.Status = lblStatus->text();
    t.EmailMaintenance = chkEmailNotification->isChecked();
    t.AddNotifyEmail = txtAddEmailNotify->text();
    t.AltReplyEmail = txtAltReplyEmail->text();
    t.Description = txtDescription->toPlainText();
    return t;
}

// Shows a message without an icon by default. The warning icon is for the case where the ticket
// was saved but its action was not.
void frmWrenchbayTicketEntry::tell(const Records::Refusal& refusal, bool warning)
{
    MainMod::ui().message(refusal.title, refusal.text, warning ? Ui::Icon::Warning : Ui::Icon::None);
}

// Stores the ticket and, if one was typed, its action. It returns true only after guardedSave has
// succeeded and the ticket was still there to be written; SaveAndNew relies on that before it
// empties anything.
bool frmWrenchbayTicketEntry::SaveTicket()
{
    // The checks, in order; the first that fails is shown and nothing is written.
    if (!MainMod::permittedEither(QStringLiteral("Wrenchbay Ticket View"), QStringLiteral("Wrenchbay Ticket Entry/Edit"),
                                  Maintenance::ticketPermissionRefusal().text))
        return false;
    // Stays false when no action was typed or the right to add one is missing. A missing right
    // does not stop the save: the ticket is stored without the action and ticketSaved tells the
    // user.
    bool mayAct = false;
    // Record and action text are taken once, so the checks and the write work on the same values.
    const WrenchbayTicket ticket = shownTicket();
    const QString actionText = txtAction->toPlainText();
    std::optional<Records::Refusal> refusal;
    // These checks may read the database, so they share one guarded block. If it fails, checked is
    // false and nothing is written, even though refusal is empty.
    const bool checked = MainMod::guarded([&] {
        // Whether a unit is chosen is asked of the list and not judged by the ID, since 0 is also
        // the ID of a real entry there.
        refusal = Maintenance::checkTicketRequired(cmbBus->hasChoice(), cmbCategory->hasChoice(), ticket);
        // The miles are checked where they would become the unit's reading: a stored ticket saved
        // again with its own unit and miles keeps them, whatever the unit shows by now.
        if (!refusal && Maintenance::ticketGivesReading(MainMod::db(), ticket.ID, ticket.BusID, ticket.Miles))
            refusal = Maintenance::milesRefusal(MainMod::db(), QString::number(ticket.BusID), ticket.Miles);
        if (!refusal)
            refusal = Maintenance::checkSync(fraQBData->frame(actionText));
        if (!refusal && !actionText.isEmpty())
            mayAct = MainMod::HasPermission(ActionPermission);
    });
    if (!checked)
        return false;
    if (refusal) {
        tell(*refusal);
        return false;
    }
    std::optional<FirstAction> action;
    if (!actionText.isEmpty() && mayAct) {
        // No action comes back when the frame's amount cannot be accepted. The whole save stops
        // then, so the ticket is not stored without the action the user typed.
        action = fraQBData->action(actionText);
        if (!action) {
            tell(Maintenance::amountRefusal());
            return false;
        }
    }

    Maintenance::TicketSaveResult result;
    // Taken once and used for both the stored record and the stamps on the screen, so the two
    // agree.
    const QDateTime now = MainMod::clock().now();
    // A save whose answer was lost and that is found stored is finished as any save is: the
    // window holds the ticket it stored, and never stores it again as new.
    const auto lostAction = std::make_shared<qint64>(0);
    // The first lambda does the write; the second finishes a save that turns out to be stored
    // after its answer was lost. The second captures copies and a shared pointer, nothing on this
    // call's stack, so it remains valid after SaveTicket has returned.
    if (!MainMod::guardedSave(this, QString(), QStringLiteral("WrenchbayTicket"), [&] {
            WaitCursor wait;
            try {
                result = Maintenance::saveTicket(MainMod::db(), ticket, action, MainMod::run().CurrentUserName, now);
            } catch (const DbError& error) {
                // The action this save stored with its ticket, kept with the save's own step.
                if (error.isOutcomeUnknown())
                    *lostAction = MainMod::db().lostSaveNewId(QStringLiteral("WrenchbayAction"));
                // The catch just notes the action's ID. The error has to travel on, because
                // guardedSave is what handles the unknown outcome.
                throw;
            }
        }, [this, now, had = ticket.ID, lostAction](qint64 newId) {
            // Rebuilds the result that the lost answer would have given. For a new ticket had is
            // 0, and a newId of 58 gives Added with ID 58; for stored ticket 57 a newId of 0 gives
            // Changed with ID 57.
            Maintenance::TicketSaveResult found;
            found.ticket = newId > 0 ? Records::SaveResult::Added : Records::SaveResult::Changed;
            found.ticketId = newId > 0 ? newId : had;
            found.actionId = *lostAction;
            // The empty action text keeps ticketSaved from showing its permission message when no
            // action ID was found.
            ticketSaved(found, now, QString());
        }))
        return false;   // the window keeps what the user typed
    // The ticket was removed in the meantime. The fields keep their contents, so the typed text is
    // not lost.
    if (result.ticket == Records::SaveResult::Gone) {
        tell(Maintenance::ticketGoneRefusal());
        return false;
    }
    ticketSaved(result, now, actionText);
    return true;
}

// Brings the window in line with what was stored, for an ordinary save and for one found stored
// later.
void frmWrenchbayTicketEntry::ticketSaved(const Maintenance::TicketSaveResult& result, const QDateTime& now,
                                          const QString& actionText)
{
    // From here on the window holds a stored ticket: the next save passes this ID and changes the
    // ticket instead of adding another.
    lblID->setText(QString::number(result.ticketId));
    const QString stamp = MainMod::run().CurrentUserName + QStringLiteral(" - ") + Format::generalDate(now);
    // The entry stamp belongs to the ticket's first save; a change renews just the edit stamp.
    if (result.ticket == Records::SaveResult::Added)
        lblEntered->setText(stamp);
    lblEdited->setText(stamp);
    if (result.actionId > 0) {
        // Written: a further Save does not add the same action again.
        txtAction->clear();
        fraQBData->Clear();
    } else if (!actionText.isEmpty()) {
        // The typed action stays in its box, as it was not written.
        tell(Maintenance::ticketPermissionRefusal(), true);   // the ticket itself is saved
    }
}

// Saves, then prepares a similar ticket: unit, drivers, tour, date, miles, location, category and
// priority stay, while ID, problem and action are emptied. If the save fails, nothing is emptied.
void frmWrenchbayTicketEntry::SaveAndNew()
{
    // The sync target stays for the next ticket, with its vendors and accounts.
    const QVariant target = fraQBData->cmbQBSync->currentIdValue();
    if (!SaveTicket())
        return;
    // Without an ID the next save passes 0, so it does not overwrite the ticket just stored.
    lblID->clear();
    // Otherwise a ticket typed after a closed or voided one would take over its status.
    lblStatus->setText(StatusOpen);
    txtDescription->clear();
    txtAction->clear();
    // The target is chosen again only if the save cleared it; a choice still standing is left
    // alone.
    if (target.isValid() && !fraQBData->cmbQBSync->hasChoice())
        fraQBData->cmbQBSync->selectById(target);
    fraQBData->ClearForNew();
    txtDescription->setFocus();
}

// Tests the right when the button is clicked and then changes the label; nothing is written here.
// Either of the two rights is enough.
void frmWrenchbayTicketEntry::SetStatus(const QString& status)
{
    if (!MainMod::permittedEither(QStringLiteral("Customer View"), QStringLiteral("Wrenchbay Ticket Status Change"),
                                  QStringLiteral("You do not have permission to modify the status of a Ticket.")))
        return;
    lblStatus->setText(status);
}

// Hands over the ID alone, not the contents of the fields.
void frmWrenchbayTicketEntry::Print()
{
    if (!MainMod::permitted(QStringLiteral("Wrenchbay Reports")))
        return;
    const qint64 id = lblID->text().toLongLong();
    if (id <= 0)
        return;   // a ticket not saved yet has no printout
    // Printing is reached through a hook; while none is set, the button does nothing.
    if (const auto print = Maintenance::printTicketHook())
        print(id);
}

// Gives 0 while the ticket has no ID yet.
qint64 frmWrenchbayTicketEntry::documentRecordId() const
{
    return lblID->text().toLongLong();
}

void frmWrenchbayTicketEntry::ClearDocumentFields()
{
    documents->ClearDocumentFields();
}

// Errors are handled here, so LoadTicket and the constructor carry on with the rest of the window
// even if the documents cannot be read. lblID has to hold the right ticket before the call.
void frmWrenchbayTicketEntry::FillDocumentTree()
{
    MainMod::guarded([this] { documents->FillDocumentTree(); });
}
