/*
 * Edits the lease templates through one form. LoadRecord copies a stored template into the boxes,
 * WriteRecord builds a LeaseTemplate from the boxes and saves it, and Delete removes the chosen
 * one and refills the list. The ID box ties these together: a load fills it, ClearForm empties it,
 * and a save reads it back to tell which record is meant.
 */
#include "documents/frmLeaseTemplateEntry.h"
#include "shell/ReferenceLists.h"
#include "documents/LeaseTemplate.h"
#include "shell/MainMod.h"
#include "shell/ReferenceListDelete.h"
#include "shell/Permissions.h"
#include "widgets/Controls.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"
#include "widgets/WaitCursor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

frmLeaseTemplateEntry::frmLeaseTemplateEntry(QWidget* parent) : ListEntryWindow(parent)
{
    setObjectName(QStringLiteral("frmLeaseTemplateEntry"));
    setWindowTitle(Caption);
    makeRecordList(QStringLiteral("Select Template"), 260);

    Frame1 = new QGroupBox(QStringLiteral("Template Info"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtID = new QLineEdit(Frame1);
    txtID->setObjectName(QStringLiteral("txtID"));
    // Disabled because WriteRecord takes the record's identity from this box; an edited ID would
    // direct the save at another record.
    txtID->setEnabled(false);
    txtID->setFixedWidth(110);
    txtName = new TextBox(LeaseTemplate::MaxNameLength, Frame1);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMinimumWidth(300);
    selectAllOnFocus({txtName});
    txtFileName = new NotesBox(LeaseTemplate::MaxFileNameLength, Frame1);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    txtFileName->setFixedHeight(48);
    txtFileName->installEventFilter(this);   // entering it selects its whole text, as the name box

    auto* info = new QGridLayout(Frame1);
    Controls::addLabelledRows(info, {{QStringLiteral("ID"), txtID, Qt::AlignLeft},
                                     {QStringLiteral("Name"), txtName},
                                     {QStringLiteral("File Name"), txtFileName, {}, Qt::AlignTop}});
    info->setColumnStretch(1, 1);

    QHBoxLayout* buttons = makeButtons(Qt::AlignRight, 80);
    btnDelete = ReferenceListDelete::makeButton(this, buttons);
    connect(btnDelete, &QPushButton::clicked, this, &frmLeaseTemplateEntry::Delete);

    setEditPermission(EditPermission);
    setReferenceList(ReferenceLists::LeaseTemplate);
    finish(Frame1, buttons);
}

void frmLeaseTemplateEntry::LoadTemplateList()
{
    WaitCursor wait;
    fillRecordList(LeaseTemplate::list(MainMod::db()));
}

void frmLeaseTemplateEntry::LoadTemplate()
{
    // Without a choice there is no ID to look up, so the boxes are emptied rather than left
    // showing the previous template.
    if (!cmbDriver->hasChoice()) {
        ClearForm();
        return;
    }
    const QVariant id = cmbDriver->currentIdValue();
    MainMod::guarded([&] { LoadRecord(id); });
}

void frmLeaseTemplateEntry::LoadRecord(const QVariant& id)
{
    // Read before ClearForm, so a load that throws leaves the boxes as they were.
    const auto t = LeaseTemplate::load(MainMod::db(), id.toLongLong());
    ClearForm();
    if (!t)
        return;   // deleted by another user since the list was filled
    txtID->setText(QString::number(t->ID));
    txtName->setText(t->Name);
    txtFileName->setPlainText(t->LeaseFileName);
}

void frmLeaseTemplateEntry::ClearForm()
{
    txtID->clear();
    txtName->clear();
    txtFileName->clear();
}

bool frmLeaseTemplateEntry::CheckRequired()
{
    // The ID is passed as 0 because only the two texts are up for checking.
    return accepted(LeaseTemplate{0, txtName->text(), txtFileName->toPlainText()}.checkRequired());
}

void frmLeaseTemplateEntry::WriteRecord()
{
    // toLongLong gives 0 for an empty box, so a cleared form saves with ID 0, while a loaded
    // template showing "12" saves with ID 12.
    LeaseTemplate t{txtID->text().toLongLong(), txtName->text(), txtFileName->toPlainText()};
    keepFormIfGone(t.save(MainMod::db(), MainMod::run().CurrentUserName, MainMod::clock().now()),
                   LeaseTemplate::goneRefusal());
}

QWidget* frmLeaseTemplateEntry::firstField() const
{
    return txtName;
}

void frmLeaseTemplateEntry::Delete()
{
    // Deleting changes the list as Save does, so it takes Save's permission.
    if (!ReferenceListDelete::run(cmbDriver, EditPermission,
                                  QStringLiteral("Are you sure you want to permanently delete the selected Lease Template?"),
                                  [](qint64 id) {
                                      // The lambda never answers false, so the Refusal passed
                                      // along with it is left empty.
                                      LeaseTemplate::remove(MainMod::db(), id);
                                      return true;
                                  }, Records::Refusal{}))
        return;
    // Choice and boxes are cleared before the refill. Even if the refill fails, the deleted
    // template's ID is no longer in txtID for a later save to pick up.
    cmbDriver->selectNone();
    ClearForm();
    MainMod::guarded([this] { LoadTemplateList(); });
    // The result of the guarded refill is not tested, so the change is announced even when reading
    // the list again failed.
    announceChange();
}

bool frmLeaseTemplateEntry::eventFilter(QObject* watched, QEvent* event)
{
    // The zero timer runs once control is back in the event loop. With the box as its context
    // object, the call is dropped if the box is destroyed first.
    if (watched == txtFileName && event->type() == QEvent::FocusIn)
        // After the click that gave the focus, which would place the cursor.
        QTimer::singleShot(0, txtFileName, [box = txtFileName] { box->selectAll(); });
    return ListEntryWindow::eventFilter(watched, event);
}
