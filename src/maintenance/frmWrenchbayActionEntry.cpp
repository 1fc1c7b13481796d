/*
 * Shows one action of a maintenance ticket for entry, with its accounting frame and its documents
 * on a second tab. The text of lblID is the window's state: empty means a new action, a number
 * means the stored row that the next save overwrites and whose documents are shown. The window
 * starts empty and is then given either a ticket by SetTicketID or an action by LoadAction. Saving
 * checks permission and fields, collects the controls into a WrenchbayAction, writes it through
 * saveAction, and lets actionSaved put the new ID and stamps on the labels.
 */
#include "maintenance/frmWrenchbayActionEntry.h"
#include "maintenance/TicketQBFrame.h"
#include "maintenance/WrenchbayAction.h"
#include "attachments/DocumentPanel.h"
#include "attachments/DocumentRecords.h"
#include "core/Format.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "widgets/Controls.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"
#include "widgets/TypeAhead.h"
#include "widgets/WaitCursor.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Controls::button;
using Controls::textBox;

// Guards both saving the action and changing its documents, through mayEdit.
const QString ActionPermission = QStringLiteral("Wrenchbay Action Entry/Edit");

QLabel* valueLabel(const char* name, QWidget* parent)
{
    // The text can be selected with the mouse, so a user can copy an ID or a stamp that cannot be
    // edited.
    auto* label = Controls::named(new QLabel(parent), name);
    label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Used for stamps read from the table and for those of a save just made, so both look the same.
QString stamp(const QString& who, const QDateTime& when)
{
    return who + QStringLiteral(" - ") + Format::generalDate(when);
}

} // namespace

frmWrenchbayActionEntry::frmWrenchbayActionEntry(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmWrenchbayActionEntry"));
    setWindowTitle(Caption);

    SSTab1 = Controls::named(new QTabWidget(this), "SSTab1");
    // This call creates the action controls, fraQBData among them, so it has to come before
    // anything below that uses them.
    SSTab1->addTab(buildActionTab(), QStringLiteral("Action Info"));
    documents = new DocumentPanel(*this,
                                  DocumentPanelSettings{DocumentRecords::ActionMap, QStringLiteral("Documents"), false,
                                                        QStringLiteral("Ticket")},
                                  SSTab1);
    SSTab1->addTab(documents, QStringLiteral("Documents"));

    // The doubled ampersand shows as a single one; a lone "&" would mark a shortcut key instead.
    btnSaveNew = button("btnSaveNew", QStringLiteral("Save && New"), this);
    btnSave = button("btnSave", QStringLiteral("Save"), this);
    btnExit = button("btnExit", QStringLiteral("Exit"), this);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch(1);
    for (QPushButton* b : {btnSaveNew, btnSave, btnExit}) {
        b->setMinimumWidth(1095 / Twips);
        buttons->addWidget(b);
    }

    // The tabs take the window less 300 twips across and 1200 down; the buttons stand below them.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(150 / Twips, 120 / Twips, 150 / Twips, 150 / Twips);
    layout->setSpacing(8);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, [this] { SaveAction(); });
    connect(btnSaveNew, &QPushButton::clicked, this, &frmWrenchbayActionEntry::SaveAndNew);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    for (PickList* list : fraQBData->lists())
        TypeAhead::EnableTypeAhead(list);

    // Loading: the lists, an empty action and an empty outline. Both ways of opening the window
    // go on at once to SetTicketID or LoadAction, which set "Email Driver" again.
    resize(sizeHint());
    SSTab1->setCurrentIndex(0);
    // The lists come first, so that the clearing after them works on filled lists. The tick at the
    // end has to follow ClearAction, which takes it away.
    FillActionLists();
    ClearAction();
    ClearDocumentFields();
    FillDocumentTree();
    chkEmailNotification->setChecked(true);
}

QSize frmWrenchbayActionEntry::sizeHint() const
{
    return {10155 / Twips, 10920 / Twips};
}

QWidget* frmWrenchbayActionEntry::buildActionTab()
{
    auto* tab = new QWidget(SSTab1);
    lblID = valueLabel("lblID", tab);
    lblTicketID = valueLabel("lblTicketID", tab);
    dtDate = Controls::datePicker("dtDate", tab);
    chkEmailNotification = Controls::named(new QCheckBox(QStringLiteral("Email Driver"), tab), "chkEmailNotification");
    chkEmailNotification->setLayoutDirection(Qt::RightToLeft);   // the text left of the box
    txtAddEmailNotify = textBox("txtAddEmailNotify", WrenchbayAction::MaxAddNotifyEmailLength, tab);
    lblEntered = valueLabel("lblEntered", tab);
    lblEdited = valueLabel("lblEdited", tab);
    txtDescription = Controls::named(new NotesBox(WrenchbayAction::MaxDescriptionLength, tab), "txtDescription");
    // Tab moves on to the next field and does not put a tab character into the description.
    txtDescription->setTabChangesFocus(true);
    txtDescription->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtDescription->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fraQBData = new TicketQBFrame(tab);

    // Two columns: the action's number, ticket, date and mail settings at the left; the audit
    // stamps at the right.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    grid->setHorizontalSpacing(8);
    // Puts a caption in the given column and its field in the next one. The span counts the
    // columns of the field alone: the notify address has 3, so its caption is in column 0 and its
    // box covers columns 1 to 3.
    auto place = [&](const QString& caption, QWidget* field, int row, int column, int span = 1) {
        auto* label = new QLabel(caption, tab);
        label->setBuddy(field);
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1, 1, span);
    };
    place(QStringLiteral("ID"), lblID, 0, 0);
    place(QStringLiteral("Entered"), lblEntered, 0, 2);
    place(QStringLiteral("Ticket ID"), lblTicketID, 1, 0);
    place(QStringLiteral("Edited"), lblEdited, 1, 2);
    place(QStringLiteral("Date"), dtDate, 2, 0);
    // The box carries its own text, so it needs no caption and goes straight into the field
    // column. AlignAbsolute makes left mean left even though the box is set right to left.
    grid->addWidget(chkEmailNotification, 2, 3, Qt::AlignLeft | Qt::AlignAbsolute);
    place(QStringLiteral("Add. Notify Email"), txtAddEmailNotify, 3, 0, 3);
    // Spare width is shared 1 to 2, so the audit stamps, which are longer than the IDs, get the
    // larger part.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    grid->setColumnMinimumWidth(1, 1800 / Twips);
    grid->setColumnMinimumWidth(3, 3300 / Twips);
    // The casts give the list one element type, as the controls are of different classes.
    for (QWidget* w : {static_cast<QWidget*>(lblID), static_cast<QWidget*>(lblTicketID), static_cast<QWidget*>(dtDate)})
        w->setMaximumWidth(1500 / Twips);

    auto* descriptionColumn = new QVBoxLayout;
    descriptionColumn->setSpacing(2);
    auto* description = new QLabel(QStringLiteral("Description"), tab);
    description->setBuddy(txtDescription);
    descriptionColumn->addWidget(description);
    descriptionColumn->addWidget(txtDescription, 1);
    auto* lower = new QHBoxLayout;
    lower->setSpacing(8);
    // The description takes all spare width, since the accounting frame beside it is fixed.
    lower->addLayout(descriptionColumn, 1);
    fraQBData->setFixedWidth(4200 / Twips);
    lower->addWidget(fraQBData);

    auto* content = new QVBoxLayout(tab);
    content->setContentsMargins(8, 6, 8, 6);
    content->setSpacing(3);
    content->addLayout(grid);
    content->addSpacing(6);
    content->addLayout(lower, 1);
    return tab;
}

void frmWrenchbayActionEntry::FillActionLists()
{
    WaitCursor wait;
    MainMod::guarded([this] {
        fraQBData->FillLists();
        documents->FillCategoryLists();
    });
}

void frmWrenchbayActionEntry::ClearAction()
{
    lblID->clear();
    lblTicketID->clear();
    // Today comes from the application's clock, the same source as the stamps of a save.
    dtDate->setDate(MainMod::clock().today());
    chkEmailNotification->setChecked(false);
    txtAddEmailNotify->clear();
    lblEntered->clear();
    lblEdited->clear();
    txtDescription->clear();
    fraQBData->Clear();   // the vendor and account lists keep their entries
}

void frmWrenchbayActionEntry::SetTicketID(const QString& ticketId)
{
    // Clearing has to come first, because it empties the ticket label too. It also leaves lblID
    // empty, so the next save adds an action to this ticket.
    ClearAction();
    lblTicketID->setText(ticketId.trimmed());
    dtDate->setFocus();
}

void frmWrenchbayActionEntry::LoadAction(const QString& id)
{
    // Blank text empties the window, while text such as "abc" or "-3" leaves it as it is.
    if (id.trimmed().isEmpty()) {
        ClearAction();
        return;
    }
    bool ok = false;
    const qint64 actionId = id.trimmed().toLongLong(&ok);
    if (!ok || actionId <= 0)
        return;   // names no action
    std::optional<WrenchbayAction> loaded;
    // When the read fails, the method stops here and the window keeps what it showed before.
    if (!MainMod::guarded([&] {
            WaitCursor wait;
            loaded = WrenchbayAction::load(MainMod::db(), actionId);
        }))
        return;
    if (loaded) {
        const WrenchbayAction& a = *loaded;
        lblID->setText(QString::number(a.ID));
        lblTicketID->setText(QString::number(a.TicketID));
        // A date box cannot take an invalid date and would keep that of the action shown before,
        // so today is put in. The next save stores whatever date the box shows.
        dtDate->setDate(a.ActionDate.isValid() ? a.ActionDate : MainMod::clock().today());
        chkEmailNotification->setChecked(a.EmailDriver);
        txtAddEmailNotify->setText(a.AddNotifyEmail);
        txtDescription->setPlainText(a.line.Description);
        lblEntered->setText(stamp(a.EnteredBy, a.EnteredDate));
        lblEdited->setText(stamp(a.EditedBy, a.EditedDate));
        // The frame has its own guard, so a failure in it leaves the fields above filled and the
        // documents still load. It gets the whole action because it needs the stored names as well
        // as the IDs.
        MainMod::guarded([&] { fraQBData->ShowAction(a); });
    }
    // Also when no action has the ID: the outline shows the documents of the action in lblID.
    ClearDocumentFields();
    FillDocumentTree();
}

void frmWrenchbayActionEntry::tell(const Records::Refusal& refusal, bool warning)
{
    MainMod::ui().message(refusal.title, refusal.text, warning ? Ui::Icon::Warning : Ui::Icon::None);
}

bool frmWrenchbayActionEntry::mayEdit()
{
    return MainMod::permitted(ActionPermission, Maintenance::actionPermissionRefusal().text);
}

// Goes from permission to required fields, sync check and amounts, and returns false at the first
// that fails, before anything is written. True means that the row is stored and the labels show
// it, which SaveAndNew depends on.
bool frmWrenchbayActionEntry::SaveAction()
{
    if (!mayEdit())
        return false;
    const QString description = txtDescription->toPlainText();
    std::optional<Records::Refusal> refusal = Maintenance::checkActionRequired(lblTicketID->text(), description);
    // Runs only when the first check passed, so the user sees one message at a time.
    if (!refusal)
        refusal = Maintenance::checkSync(fraQBData->frame(description));
    if (refusal) {
        tell(*refusal);
        return false;
    }
    // Without a sync target nothing else is tested, but an amount that is no number is not
    // stored as something the user did not type.
    const std::optional<FirstAction> line = fraQBData->action(description);
    if (!line) {
        tell(Maintenance::amountRefusal());
        return false;
    }

    WrenchbayAction action;
    // An empty label converts to 0, which makes saveAction add a row; a label of "57" makes it
    // overwrite row 57.
    action.ID = lblID->text().toLongLong();
    action.TicketID = lblTicketID->text().toLongLong();
    action.ActionDate = dtDate->date();
    action.EmailDriver = chkEmailNotification->isChecked();
    action.AddNotifyEmail = txtAddEmailNotify->text();
    action.line = *line;

    Maintenance::ActionSaveResult result;
    // The time is taken once, so the row and the labels carry the same stamp.
    const QDateTime now = MainMod::clock().now();
    // A save whose answer was lost and that is found stored is finished as any save is: the
    // window holds the action it stored, and never stores it again as new.
    if (!MainMod::guardedSave(this, QString(), QStringLiteral("WrenchbayAction"), [&] {
            WaitCursor wait;
            result = Maintenance::saveAction(MainMod::db(), action, MainMod::run().CurrentUserName, now);
        }, [this, now, had = action.ID](qint64 newId) {
            Maintenance::ActionSaveResult found;
            found.saved = newId > 0 ? Records::SaveResult::Added : Records::SaveResult::Changed;
            found.id = newId > 0 ? newId : had;
            actionSaved(found, now);
        }))
        return false;   // the window keeps what the user typed
    // The row was deleted meanwhile and nothing was written, so the labels are not stamped and the
    // typed text stays.
    if (result.saved == Records::SaveResult::Gone) {
        tell(Maintenance::actionGoneRefusal());
        return false;
    }
    actionSaved(result, now);
    return true;
}

void frmWrenchbayActionEntry::actionSaved(const Maintenance::ActionSaveResult& result, const QDateTime& now)
{
    // Keeping the ID is what makes a second press of Save change this row and not add another.
    lblID->setText(QString::number(result.id));
    const QString stamped = stamp(MainMod::run().CurrentUserName, now);
    // The entry stamp belongs to the first save only; a later change renews just the edit stamp.
    if (result.saved == Records::SaveResult::Added)
        lblEntered->setText(stamped);
    lblEdited->setText(stamped);
}

void frmWrenchbayActionEntry::SaveAndNew()
{
    // After a refused or failed save nothing is cleared, so no typed text is lost.
    if (!SaveAction())
        return;
    // The ticket, the date, the mail settings and the sync target with its lists stay.
    lblID->clear();
    lblEntered->clear();
    lblEdited->clear();
    txtDescription->clear();
    fraQBData->ClearForNew();
    txtDescription->setFocus();
}

qint64 frmWrenchbayActionEntry::documentRecordId() const
{
    // Gives 0 while the action is unsaved, because an empty label does not convert to a number.
    return lblID->text().toLongLong();
}

bool frmWrenchbayActionEntry::mayChangeDocuments()
{
    // Documents need the same permission as saving the action itself.
    return mayEdit();
}

void frmWrenchbayActionEntry::ClearDocumentFields()
{
    documents->ClearDocumentFields();
}

void frmWrenchbayActionEntry::FillDocumentTree()
{
    // Guarded here, so that the constructor and LoadAction can call it without a guard of their
    // own.
    MainMod::guarded([this] { documents->FillDocumentTree(); });
}
