/*
 * Edits the definitions of maintenance fields on top of ListEntryWindow, which supplies the record
 * list and the buttons, while this class supplies the input widgets and the overrides that fill,
 * load, check and write. LoadField takes the ID chosen in the list and passes it to LoadRecord;
 * WriteRecord takes the ID from txtID instead. The widgets are the only copy of the record, so
 * clearing txtID is what separates the form from a stored definition. After a deletion the form is
 * cleared, the lists are read again and the change is announced.
 */
#include "maintenance/frmWrenchbayFieldEntry.h"
#include "shell/ReferenceLists.h"
#include "maintenance/BusWrenchbayField.h"
#include "shell/ReferenceListDelete.h"
#include "widgets/Controls.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"
#include "widgets/TypeAhead.h"
#include "widgets/WaitCursor.h"
#include "shell/MainMod.h"

#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmWrenchbayFieldEntry::frmWrenchbayFieldEntry(QWidget* parent) : ListEntryWindow(parent)
{
    setObjectName(QStringLiteral("frmWrenchbayFieldEntry"));
    setWindowTitle(Caption);
    makeRecordList(QStringLiteral("Select Field"), 280);
    // These are second pointers to the base class's widgets, not new ones, so they can be copied
    // only after makeRecordList. The object names set below therefore rename the base class's
    // lists too.
    cmbField = cmbDriver;
    cmbFieldID = cmbDriverID;
    cmbField->setObjectName(QStringLiteral("cmbField"));
    cmbFieldID->setObjectName(QStringLiteral("cmbFieldID"));

    Frame1 = new QGroupBox(QStringLiteral("Field Info"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtID = new QLineEdit(Frame1);
    txtID->setObjectName(QStringLiteral("txtID"));
    txtID->setEnabled(false);
    txtID->setFixedWidth(110);
    txtName = new TextBox(BusWrenchbayField::MaxNameLength, Frame1);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMinimumWidth(300);
    selectAllOnFocus({txtName});
    cmbCategory = new QComboBox(Frame1);
    cmbCategory->setObjectName(QStringLiteral("cmbCategory"));
    cmbCategory->setEditable(true);
    // A group is what was typed: neither added to the list by Enter nor completed to a group
    // that differs in case, which would be another group.
    cmbCategory->setInsertPolicy(QComboBox::NoInsert);
    // Works only after setEditable(true): a combo box that is not editable has no completer, and
    // this would call through a null pointer.
    cmbCategory->completer()->setCaseSensitivity(Qt::CaseSensitive);
    cmbType = new PickList(Frame1);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cmbType->setFixedWidth(140);
    TypeAhead::EnableTypeAhead(cmbType);

    auto* info = new QGridLayout(Frame1);
    Controls::addLabelledRows(info, {{QStringLiteral("ID"), txtID, Qt::AlignLeft},
                                     {QStringLiteral("Name"), txtName},
                                     {QStringLiteral("Category"), cmbCategory},
                                     {QStringLiteral("Type"), cmbType, Qt::AlignLeft}});
    info->setColumnStretch(1, 1);

    QHBoxLayout* buttons = makeButtons(Qt::AlignRight, 80);
    btnDelete = ReferenceListDelete::makeButton(this, buttons);
    connect(btnDelete, &QPushButton::clicked, this, &frmWrenchbayFieldEntry::Delete);

    setEditPermission(EditPermission);
    setReferenceList(ReferenceLists::BusWrenchbayFields);
    finish(Frame1, buttons);
}

void frmWrenchbayFieldEntry::FillFieldLists()
{
    WaitCursor wait;
    Database& db = MainMod::db();
    fillRecordList(BusWrenchbayField::list(db));
    // clear() also wipes the text of an editable box, so the text is taken out first and put back
    // after the refill. A group typed but not yet saved, say "Brakes", thus survives although the
    // refilled list does not contain it. The chosen type is carried across by name in the same
    // way.
    const QString typed = cmbCategory->currentText();
    cmbCategory->clear();
    cmbCategory->addItems(BusWrenchbayField::categories(db));
    // An editable list shows its first entry once filled; the box keeps what it held.
    cmbCategory->setCurrentIndex(-1);
    cmbCategory->setEditText(typed);
    const QString type = cmbType->currentName();
    cmbType->clear();
    cmbType->addEntries(BusWrenchbayField::types());
    cmbType->selectStored(type);
}

void frmWrenchbayFieldEntry::LoadField()
{
    if (!cmbField->hasChoice()) {
        ClearField();
        return;
    }
    const QVariant id = cmbField->currentIdValue();
    MainMod::guarded([&] { LoadRecord(id); });
}

void frmWrenchbayFieldEntry::LoadRecord(const QVariant& id)
{
    // Read before the fields are emptied, so a read that throws leaves them as they were.
    const auto field = BusWrenchbayField::load(MainMod::db(), id.toLongLong());
    ClearField();
    if (!field)
        return;   // deleted by another user since the list was filled
    txtID->setText(QString::number(field->ID));
    txtName->setText(field->Name);
    cmbCategory->setEditText(field->Category);
    // A stored type that the list does not offer is shown as it is, so that a save keeps it.
    cmbType->selectStored(field->FieldType);
}

void frmWrenchbayFieldEntry::ClearField()
{
    txtID->clear();
    txtName->clear();
    cmbCategory->setCurrentIndex(-1);
    cmbCategory->clearEditText();
    cmbType->selectStored(QString());
}

bool frmWrenchbayFieldEntry::CheckRequired()
{
    // The values go in by position: ID, name, type, category. The window shows the category above
    // the type, and both are strings, so swapping them would compile unnoticed. The ID is a plain
    // 0 because the check concerns what was entered.
    return accepted(BusWrenchbayField{0, txtName->text(), cmbType->currentName(), cmbCategory->currentText()}
                        .checkRequired());
}

void frmWrenchbayFieldEntry::WriteRecord()
{
    // An empty txtID converts to 0, so a form cleared for a new definition is written with the ID
    // 0.
    BusWrenchbayField field{txtID->text().toLongLong(), txtName->text(), cmbType->currentName(),
                            cmbCategory->currentText()};
    keepFormIfGone(field.save(MainMod::db()), BusWrenchbayField::goneRefusal());
}

QWidget* frmWrenchbayFieldEntry::firstField() const
{
    return txtName;
}

void frmWrenchbayFieldEntry::Delete()
{
    // When run returns false, the fields, the lists and the other windows are left alone.
    if (!ReferenceListDelete::run(
            cmbField, EditPermission,
            QStringLiteral("Are you sure you want to permanently delete the selected Wrenchbay Field?"),
            [](qint64 id) { return BusWrenchbayField::remove(MainMod::db(), id); }, BusWrenchbayField::inUseRefusal()))
        return;
    ClearField();
    // A failed refill does not stop the announcement below, because the definition is already
    // deleted by then.
    MainMod::guarded([this] { FillFieldLists(); });
    announceChange();
}
