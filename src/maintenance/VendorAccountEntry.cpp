/*
 * Runs the entry window shared by vendors and accounts: the Texts given to the constructor choose
 * the wording, the permission and the Kind, and the Kind chooses the table. A chosen record
 * travels from LoadItem through LoadRecord into the fields, and current() gathers the fields back
 * into a VendorOrAccount for checking and writing. The ID label is the only place that remembers
 * which row is being edited, so whatever empties the form also turns the next save into a new row.
 */
#include "maintenance/VendorAccountEntry.h"
#include "shell/ReferenceLists.h"
#include "maintenance/TicketAccounting.h"
#include "widgets/Controls.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"
#include "widgets/WaitCursor.h"
#include "shell/MainMod.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// The type is tested before the cast because eventFilter passes events of all kinds. Key_Return is
// the main key and Key_Enter the one on the keypad.
bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

VendorAccountEntry::VendorAccountEntry(const Texts& texts, QWidget* parent) : ListEntryWindow(parent), m_texts(texts)
{
    setObjectName(texts.objectName);
    setWindowTitle(texts.caption);
    makeRecordList(texts.selectorCaption, 220);
    // Second names for the base class's record list and its ID list, not further widgets. They are
    // set after makeRecordList and before anything here uses them.
    cmbItem = cmbDriver;
    cmbItemID = cmbDriverID;
    cmbItem->setObjectName(QStringLiteral("cmbItem"));
    cmbItemID->setObjectName(QStringLiteral("cmbItemID"));
    // Enter saves here too: the list's type-ahead would take it for a typed character.
    cmbItem->installEventFilter(this);

    Frame1 = new QGroupBox(texts.frameCaption, this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lblID = Controls::named(new QLabel(Frame1), "lblID");
    lblID->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblID->setFixedWidth(90);
    txtName = Controls::textBox("txtName", TextBox::NoLimit, Frame1);
    txtName->setMinimumWidth(200);
    selectAllOnFocus({txtName});
    cmbQBSync = Controls::pickList("cmbQBSync", Frame1);
    cmbQBSyncID = Controls::idList("cmbQBSyncID", cmbQBSync, Frame1);
    lblID->setMinimumHeight(txtName->sizeHint().height());

    auto* info = new QGridLayout(Frame1);
    Controls::addLabelledRows(info, {{QStringLiteral("ID"), lblID, Qt::AlignLeft},
                                     {QStringLiteral("Name"), txtName},
                                     {QStringLiteral("QB"), cmbQBSync}});
    info->addWidget(cmbQBSyncID, info->rowCount(), 1);
    info->setColumnStretch(1, 1);

    QHBoxLayout* buttons = makeButtons(Qt::AlignRight, 75);
    // New also reads the lists again, so that rows other users added since are offered.
    connect(btnNew, &QPushButton::clicked, this, [this] { MainMod::guarded([this] { FillLists(); }); });
    connect(this, &EntryWindow::saved, cmbItem, [this] { cmbItem->setFocus(); });

    setEditPermission(texts.permission);
    setReferenceList(VendorOrAccount::table(texts.kind));
    finish(Frame1, buttons);
}

// Rereads both lists from the database, so it suits a moment when losing the current choices is
// acceptable.
void VendorAccountEntry::FillLists()
{
    WaitCursor wait;
    Database& db = MainMod::db();
    fillRecordList(VendorOrAccount::list(db, m_texts.kind));
    cmbQBSync->clear();
    cmbQBSync->addEntries(Maintenance::syncTargets(db));
    // Filling an empty QComboBox can make its first entry current, so the choice is taken away
    // explicitly.
    cmbQBSyncID->setCurrentIndex(-1);
}

void VendorAccountEntry::LoadItem()
{
    if (!cmbItem->hasChoice())
        return;
    const QVariant id = cmbItem->currentIdValue();
    MainMod::guarded([&] { LoadRecord(id); });
}

void VendorAccountEntry::ClearItem()
{
    cmbItem->selectNone();   // empties the fields when a record was chosen
    // Needed for a new record that was typed in without choosing one from the list.
    ClearForm();
    MainMod::guarded([this] { FillLists(); });
}

// The row is read before the form is emptied, so a read that throws leaves the fields as they
// were.
void VendorAccountEntry::LoadRecord(const QVariant& id)
{
    const auto item = VendorOrAccount::load(MainMod::db(), m_texts.kind, id.toLongLong());
    ClearForm();
    if (!item)
        return;
    lblID->setText(QString::number(item->ID));
    txtName->setText(item->Name);
    // A target that is no longer offered stays unchosen: Save then asks for one.
    cmbQBSync->selectById(item->SyncID);
}

// Emptying the label resets the ID to 0 as current() reads it. If it kept "17", the next save
// would overwrite row 17 instead of adding one.
void VendorAccountEntry::ClearForm()
{
    lblID->clear();
    txtName->clear();
    cmbQBSync->selectNone();
}

// An empty label converts to 0, the ID of a row not saved yet, while "17" addresses row 17. The
// name is passed as typed; VendorOrAccount does the trimming.
VendorOrAccount VendorAccountEntry::current() const
{
    return VendorOrAccount{m_texts.kind, lblID->text().toLongLong(), txtName->text(), cmbQBSync->currentId()};
}

bool VendorAccountEntry::CheckRequired()
{
    return accepted(current().checkRequired());
}

// Works on a local copy, so the trimmed name and the ID of a new row do not come back into the
// fields.
void VendorAccountEntry::WriteRecord()
{
    VendorOrAccount item = current();
    keepFormIfGone(item.save(MainMod::db()), VendorOrAccount::goneRefusal(m_texts.kind));
}

QWidget* VendorAccountEntry::firstField() const
{
    return txtName;
}

void VendorAccountEntry::keyPressEvent(QKeyEvent* event)
{
    // Save is the window's default button; a button that has the focus takes Enter itself.
    if (isEnter(event)) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget()))
            focused->click();
        else
            btnSave->click();
        return;
    }
    ListEntryWindow::keyPressEvent(event);
}

bool VendorAccountEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmbItem && isEnter(event)) {
        btnSave->click();
        // The key is consumed here. Passed on, it would reach the list, and could travel up to
        // keyPressEvent and click Save a second time.
        return true;
    }
    return ListEntryWindow::eventFilter(watched, event);
}
