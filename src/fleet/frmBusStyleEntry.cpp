#include "fleet/frmBusStyleEntry.h"
#include "widgets/PickList.h"
#include "widgets/TypeAhead.h"
#include "shell/MainMod.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

frmBusStyleEntry::frmBusStyleEntry(QWidget* parent) : EntryWindow(parent)
{
    setObjectName(QStringLiteral("frmBusStyleEntry"));
    setWindowTitle(Caption);

    auto* pickLabel = new QLabel(QStringLiteral("Select Style"), this);
    cmbDriver = new PickList(this);
    cmbDriver->setObjectName(QStringLiteral("cmbDriver"));
    cmbDriver->setMinimumWidth(260);
    pickLabel->setBuddy(cmbDriver);
    cmbDriverID = new QComboBox(this);
    cmbDriverID->setObjectName(QStringLiteral("cmbDriverID"));
    cmbDriverID->setVisible(false);
    MainMod::EnableTypeAhead(cmbDriver);
    connect(cmbDriver, &PickList::choiceChanged, cmbDriverID, &QComboBox::setCurrentIndex);
    setRecordList(cmbDriver);

    txtID = new QLineEdit(this);
    txtID->setObjectName(QStringLiteral("txtID"));
    txtID->setEnabled(false);
    txtID->setFixedWidth(110);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(100);
    txtName->setMinimumWidth(260);
    txtName->installEventFilter(this);

    auto* frame = new QGroupBox(this);
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("ID"), txtID);
    form->addRow(QStringLiteral("Name"), txtName);

    auto* top = new QHBoxLayout;
    top->addWidget(pickLabel);
    top->addWidget(cmbDriver, 1);
    top->addWidget(cmbDriverID);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(frame);
    layout->addLayout(makeButtons(Qt::AlignRight, 80));

    setFixedSize(sizeHint());
    open();
}

bool frmBusStyleEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtName && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtName, &QLineEdit::selectAll);
    return QWidget::eventFilter(watched, event);
}

void frmBusStyleEntry::LoadLists()
{
    const auto styles = BusStyle::list(MainMod::db());
    cmbDriver->clear();
    cmbDriverID->clear();
    for (const auto& entry : styles) {
        cmbDriver->addEntry(entry.name, entry.id);
        cmbDriverID->addItem(QString::number(entry.id));
    }
    cmbDriverID->setCurrentIndex(-1);
}

void frmBusStyleEntry::LoadRecord(const QVariant& id)
{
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
    const BusStyle style{0, txtName->text()};
    if (const auto refusal = style.checkRequired()) {
        MainMod::ui().message(refusal->title, refusal->text);
        return false;
    }
    return true;
}

void frmBusStyleEntry::WriteRecord()
{
    BusStyle style{txtID->text().toLongLong(), txtName->text()};
    if (style.save(MainMod::db()) == Fleet::SaveResult::Gone) {
        const auto refusal = BusStyle::goneRefusal();
        keepForm(refusal.title, refusal.text, Ui::Icon::Warning);
    }
}

QWidget* frmBusStyleEntry::firstField() const
{
    return txtName;
}
