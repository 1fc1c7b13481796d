#include "customers/frmReferralCompanyEntry.h"
#include "widgets/TextBox.h"
#include "customers/EntryRules.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "shell/MainMod.h"
#include "shell/SharedProcedures.h"
#include "widgets/TypeAhead.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmReferralCompanyEntry::frmReferralCompanyEntry(QWidget* parent) : EntryWindow(parent)
{
    setObjectName(QStringLiteral("frmReferralCompanyEntry"));
    setWindowTitle(Caption);

    auto* pickLabel = new QLabel(QStringLiteral("Select Referral Company"), this);
    cmbDriver = new PickList(this);
    cmbDriver->setObjectName(QStringLiteral("cmbDriver"));
    cmbDriver->setMinimumWidth(280);
    pickLabel->setBuddy(cmbDriver);
    // The companies' IDs as text, for a caller that chooses a company by its ID's text; the
    // entries are cmbDriver's own, so the two lists cannot differ.
    cmbDriverID = new QComboBox(this);
    cmbDriverID->setObjectName(QStringLiteral("cmbDriverID"));
    cmbDriverID->setModel(cmbDriver->idModel());
    cmbDriverID->setVisible(false);
    MainMod::EnableTypeAhead(cmbDriver);
    // The hidden list follows every change of the choice, so that it never points at another
    // company; then the base loads the company chosen.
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
    txtContact = textBox(QStringLiteral("txtContact"), 50);
    txtPhone1 = textBox(QStringLiteral("txtPhone1"), 50);
    txtPhone2 = textBox(QStringLiteral("txtPhone2"), 50);
    txtPhone3 = textBox(QStringLiteral("txtPhone3"), 50);
    txtNote = new NotesBox(500, this);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setFixedHeight(90);
    chkInactive = new QCheckBox(QStringLiteral("Inactive"), this);
    chkInactive->setObjectName(QStringLiteral("chkInactive"));

    auto* frame = new QGroupBox(QStringLiteral("Contact Info"), this);
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("ID"), txtID);
    form->addRow(QStringLiteral("Name"), txtName);
    form->addRow(QStringLiteral("Address 1"), txtAddress1);
    form->addRow(QStringLiteral("Address 2"), txtAddress2);
    form->addRow(QStringLiteral("City"), txtCity);
    form->addRow(QStringLiteral("State"), cmbState);
    form->addRow(QStringLiteral("Zip"), txtZip);
    form->addRow(QStringLiteral("Contact"), txtContact);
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
    for (QLineEdit* box : {txtName, txtAddress1, txtAddress2, txtCity, txtZip, txtContact, txtPhone1, txtPhone2,
                           txtPhone3})
        box->installEventFilter(this);

    setFixedSize(sizeHint());
    open();
}

QLineEdit* frmReferralCompanyEntry::textBox(const QString& name, int maxLength)
{
    auto* box = new TextBox(maxLength, this);
    box->setObjectName(name);
    box->setMinimumWidth(260);
    return box;
}

bool frmReferralCompanyEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    return QWidget::eventFilter(watched, event);
}

void frmReferralCompanyEntry::LoadLists()
{
    WaitCursor wait;
    MainMod::guarded([this] {
        MainMod::FillStateLists({cmbState});
        m_stateCount = cmbState->count();
        const auto companies = ReferralCompany::list(MainMod::db());
        cmbDriver->clear();
        for (const auto& entry : companies)
            cmbDriver->addEntry(entry.name, entry.id);
    });
}

void frmReferralCompanyEntry::LoadRecord(const QVariant& id)
{
    const auto company = ReferralCompany::load(MainMod::db(), id.toLongLong());
    ClearForm();
    if (!company)
        return;
    const ReferralCompany& c = *company;
    txtID->setText(QString::number(c.ID));
    txtName->setText(c.Name);
    txtAddress1->setText(c.Address1);
    txtAddress2->setText(c.Address2);
    txtCity->setText(c.City);
    if (!c.State.isEmpty() && !cmbState->selectText(c.State)) {
        // A state that is not in table State is kept, so that a save writes it back.
        cmbState->addEntry(c.State);
        cmbState->selectText(c.State);
    }
    txtZip->setText(c.Zip);
    txtContact->setText(c.Contact);
    txtPhone1->setText(c.Phone1);
    txtPhone2->setText(c.Phone2);
    txtPhone3->setText(c.Phone3);
    txtNote->setPlainText(c.Notes);
    chkInactive->setChecked(c.Inactive);
}

void frmReferralCompanyEntry::ClearForm()
{
    for (QLineEdit* box : {txtID, txtName, txtAddress1, txtAddress2, txtCity, txtZip, txtContact, txtPhone1,
                           txtPhone2, txtPhone3})
        box->clear();
    txtNote->clear();
    cmbState->selectNone();
    while (cmbState->count() > m_stateCount)
        cmbState->removeItem(cmbState->count() - 1);
    chkInactive->setChecked(false);
}

ReferralCompany frmReferralCompanyEntry::companyFromFields() const
{
    ReferralCompany c;
    c.ID = txtID->text().toLongLong();
    c.Name = txtName->text();
    c.Address1 = txtAddress1->text();
    c.Address2 = txtAddress2->text();
    c.City = txtCity->text();
    c.State = cmbState->currentName();
    c.Zip = txtZip->text();
    c.Contact = txtContact->text();
    c.Phone1 = txtPhone1->text();
    c.Phone2 = txtPhone2->text();
    c.Phone3 = txtPhone3->text();
    c.Notes = txtNote->toPlainText();
    c.Inactive = chkInactive->isChecked();
    return c;
}

QWidget* frmReferralCompanyEntry::firstField() const
{
    return txtName;
}

bool frmReferralCompanyEntry::CheckRequired()
{
    if (const auto refusal = companyFromFields().checkRequired()) {
        MainMod::ui().message(refusal->title, refusal->text, Ui::Icon::None, Ui::Buttons::Ok);
        return false;
    }
    return true;
}

void frmReferralCompanyEntry::WriteRecord()
{
    ReferralCompany company = companyFromFields();
    const auto result = company.save(MainMod::db(), MainMod::run().CurrentUserName, MainMod::clock().now());
    if (result == EntryRules::SaveResult::Gone) {
        // Nothing was written; the window keeps what the user typed.
        const auto refusal = EntryRules::goneRefusal(QStringLiteral("referral company"));
        keepForm(refusal.title, refusal.text, Ui::Icon::Warning);
    }
}
