#include "fleet/frmOwnerEntry.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/TypeAhead.h"
#include "shell/MainMod.h"
#include "shell/SharedProcedures.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

frmOwnerEntry::frmOwnerEntry(QWidget* parent) : EntryWindow(parent)
{
    setObjectName(QStringLiteral("frmOwnerEntry"));
    setWindowTitle(Caption);

    auto* pickLabel = new QLabel(QStringLiteral("Select Owner"), this);
    cmbDriver = new PickList(this);
    cmbDriver->setObjectName(QStringLiteral("cmbDriver"));
    cmbDriver->setMinimumWidth(280);
    pickLabel->setBuddy(cmbDriver);
    cmbDriverID = new QComboBox(this);
    cmbDriverID->setObjectName(QStringLiteral("cmbDriverID"));
    cmbDriverID->setVisible(false);
    MainMod::EnableTypeAhead(cmbDriver);
    // The hidden list follows every change of the choice; then the base loads the owner chosen.
    connect(cmbDriver, &PickList::choiceChanged, cmbDriverID, &QComboBox::setCurrentIndex);
    setRecordList(cmbDriver);
    setEditPermission(PermissionName);

    txtID = textBox(QStringLiteral("txtID"), 20);
    txtID->setEnabled(false);
    txtID->setMinimumWidth(0);
    txtID->setFixedWidth(110);
    txtName = textBox(QStringLiteral("txtName"), 100);
    txtAddress1 = textBox(QStringLiteral("txtAddress1"), 50);
    txtAddress2 = textBox(QStringLiteral("txtAddress2"), 50);
    txtCity = textBox(QStringLiteral("txtCity"), 50);
    cmbState = new PickList(this);
    cmbState->setObjectName(QStringLiteral("cmbState"));
    cmbState->setFixedWidth(90);
    MainMod::EnableTypeAhead(cmbState);
    txtZip = textBox(QStringLiteral("txtZip"), 50);
    txtZip->setMinimumWidth(0);
    txtZip->setFixedWidth(110);
    txtPhone1 = textBox(QStringLiteral("txtPhone1"), 50);
    txtPhone2 = textBox(QStringLiteral("txtPhone2"), 50);
    txtPhone3 = textBox(QStringLiteral("txtPhone3"), 50);
    txtNote = new NotesBox(500, this);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setTabChangesFocus(true);
    txtNote->setFixedHeight(90);
    chkInactive = new QCheckBox(QStringLiteral("Inactive"), this);
    chkInactive->setObjectName(QStringLiteral("chkInactive"));
    chkInactive->setLayoutDirection(Qt::RightToLeft);   // the caption left of the box

    auto* frame = new QGroupBox(QStringLiteral("Contact Info"), this);
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("ID"), txtID);
    form->addRow(QStringLiteral("Name"), txtName);
    form->addRow(QStringLiteral("Address 1"), txtAddress1);
    form->addRow(QStringLiteral("Address 2"), txtAddress2);
    form->addRow(QStringLiteral("City"), txtCity);
    form->addRow(QStringLiteral("State"), cmbState);
    form->addRow(QStringLiteral("Zip"), txtZip);
    form->addRow(QStringLiteral("Phone 1"), txtPhone1);
    form->addRow(QStringLiteral("Phone 2"), txtPhone2);
    form->addRow(QStringLiteral("Phone 3"), txtPhone3);
    form->addRow(QStringLiteral("Notes"), txtNote);
    form->addRow(QString(), chkInactive);

    QHBoxLayout* buttons = makeButtons(Qt::AlignLeft, 90);

    auto* top = new QHBoxLayout;
    top->addWidget(pickLabel);
    top->addWidget(cmbDriver, 1);
    top->addWidget(cmbDriverID);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    // These boxes select their whole text when they get the focus, by mouse or key.
    for (QLineEdit* box : {txtName, txtAddress1, txtAddress2, txtCity, txtZip, txtPhone1, txtPhone2, txtPhone3})
        box->installEventFilter(this);

    setFixedSize(sizeHint());
    open();
}

QLineEdit* frmOwnerEntry::textBox(const QString& name, int maxLength)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    box->setMinimumWidth(260);
    return box;
}

bool frmOwnerEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    return QWidget::eventFilter(watched, event);
}

void frmOwnerEntry::LoadLists()
{
    MainMod::FillStateLists({cmbState});
    m_stateCount = cmbState->count();
    const auto owners = Owner::list(MainMod::db());
    cmbDriver->clear();
    cmbDriverID->clear();
    for (const auto& entry : owners) {
        cmbDriver->addEntry(entry.name, entry.id);
        cmbDriverID->addItem(QString::number(entry.id));
    }
    cmbDriverID->setCurrentIndex(-1);
}

void frmOwnerEntry::LoadRecord(const QVariant& id)
{
    const auto owner = Owner::load(MainMod::db(), id.toLongLong());
    ClearForm();
    if (!owner)
        return;
    const Owner& o = *owner;
    txtID->setText(QString::number(o.ID));
    txtName->setText(o.Name);
    txtAddress1->setText(o.Address1);
    txtAddress2->setText(o.Address2);
    txtCity->setText(o.City);
    if (!o.State.isEmpty() && !cmbState->selectText(o.State)) {
        // A state that table State no longer holds is kept, so that a save writes it back.
        cmbState->addEntry(o.State);
        cmbState->selectText(o.State);
    }
    txtZip->setText(o.Zip);
    txtPhone1->setText(o.Phone1);
    txtPhone2->setText(o.Phone2);
    txtPhone3->setText(o.Phone3);
    txtNote->setPlainText(o.Notes);
    chkInactive->setChecked(o.Inactive);
}

void frmOwnerEntry::ClearForm()
{
    for (QLineEdit* box : {txtID, txtName, txtAddress1, txtAddress2, txtCity, txtZip, txtPhone1, txtPhone2, txtPhone3})
        box->clear();
    txtNote->clear();
    cmbState->selectNone();
    while (cmbState->count() > m_stateCount)
        cmbState->removeItem(cmbState->count() - 1);
    chkInactive->setChecked(false);
}

Owner frmOwnerEntry::ownerFromFields() const
{
    Owner o;
    o.ID = txtID->text().toLongLong();
    o.Name = txtName->text();
    o.Address1 = txtAddress1->text();
    o.Address2 = txtAddress2->text();
    o.City = txtCity->text();
    o.State = cmbState->currentName();
    o.Zip = txtZip->text();
    o.Phone1 = txtPhone1->text();
    o.Phone2 = txtPhone2->text();
    o.Phone3 = txtPhone3->text();
    o.Notes = txtNote->toPlainText();
    o.Inactive = chkInactive->isChecked();
    return o;
}

bool frmOwnerEntry::CheckRequired()
{
    if (const auto refusal = ownerFromFields().checkRequired()) {
        MainMod::ui().message(refusal->title, refusal->text);
        return false;
    }
    return true;
}

void frmOwnerEntry::WriteRecord()
{
    Owner owner = ownerFromFields();
    if (owner.save(MainMod::db(), MainMod::run().CurrentUserName, MainMod::clock().now()) == Fleet::SaveResult::Gone) {
        const auto refusal = Owner::goneRefusal();
        keepForm(refusal.title, refusal.text, Ui::Icon::Warning);
    }
}

QWidget* frmOwnerEntry::firstField() const
{
    return txtName;
}
