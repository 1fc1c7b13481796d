/*
 * Keeps the bus style names: a style picked at the top is read into an ID box and a name box, and
 * Save writes both back. The overrides only move values between these boxes and BusStyle, while
 * the base window supplies the record list, the buttons and the handling of refusals.
 */
#include "fleet/frmBusStyleEntry.h"
#include "shell/ReferenceLists.h"
#include "widgets/TextBox.h"
#include "shell/MainMod.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

frmBusStyleEntry::frmBusStyleEntry(QWidget* parent) : ListEntryWindow(parent)
{
    setObjectName(QStringLiteral("frmBusStyleEntry"));
    setWindowTitle(Caption);
    makeRecordList(QStringLiteral("Select Style"), 260);

    txtID = new QLineEdit(this);
    txtID->setObjectName(QStringLiteral("txtID"));
    txtID->setEnabled(false);
    txtID->setFixedWidth(110);
    txtName = new TextBox(100, this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMinimumWidth(260);
    selectAllOnFocus({txtName});

    auto* frame = new QGroupBox(this);
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("ID"), txtID);
    form->addRow(QStringLiteral("Name"), txtName);

    setReferenceList(ReferenceLists::BusStyle);
    finish(frame, makeButtons(Qt::AlignRight, 80));
}

void frmBusStyleEntry::LoadLists()
{
    fillRecordList(BusStyle::list(MainMod::db()));
}

void frmBusStyleEntry::LoadRecord(const QVariant& id)
{
    // The read comes before ClearForm, so a read that throws leaves the boxes as they were, while
    // a style that no longer exists leaves them empty.
    const auto style = BusStyle::load(MainMod::db(), id.toLongLong());
    ClearForm();
    if (!style)
        return;
    txtID->setText(QString::number(style->ID));
    txtName->setText(style->Name);
}

void frmBusStyleEntry::ClearForm()
{
    txtID->clear();
    txtName->clear();
}

bool frmBusStyleEntry::CheckRequired()
{
    return accepted(BusStyle{0, txtName->text()}.checkRequired());
}

void frmBusStyleEntry::WriteRecord()
{
    // An empty ID box, as ClearForm leaves it, converts to 0.
    BusStyle style{txtID->text().toLongLong(), txtName->text()};
    keepFormIfGone(style.save(MainMod::db()), BusStyle::goneRefusal());
}

QWidget* frmBusStyleEntry::firstField() const
{
    return txtName;
}
