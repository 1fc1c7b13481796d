#include "shell/ListEntryWindow.h"
#include "widgets/SelectAllOnFocus.h"
#include "widgets/PickList.h"
#include "widgets/TypeAhead.h"
#include "shell/MainMod.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

ListEntryWindow::ListEntryWindow(QWidget* parent) : EntryWindow(parent) {}

void ListEntryWindow::makeRecordList(const QString& caption, int minimumWidth)
{
    m_caption = new QLabel(caption, this);
    cmbDriver = new PickList(this);
    cmbDriver->setObjectName(QStringLiteral("cmbDriver"));
    cmbDriver->setMinimumWidth(minimumWidth);
    m_caption->setBuddy(cmbDriver);
    // For a caller that chooses a record by its ID's text. The entries are the record list's own,
    // so the two lists cannot differ.
    cmbDriverID = new QComboBox(this);
    cmbDriverID->setObjectName(QStringLiteral("cmbDriverID"));
    cmbDriverID->setModel(cmbDriver->idModel());
    cmbDriverID->setVisible(false);
    TypeAhead::EnableTypeAhead(cmbDriver);
    // The hidden list follows every change of the choice, so that it never points at another
    // record; then the base loads the record chosen.
    connect(cmbDriver, &PickList::choiceChanged, cmbDriverID, &QComboBox::setCurrentIndex);
    setRecordList(cmbDriver);
}

void ListEntryWindow::fillRecordList(const QList<Records::NamedId>& entries)
{
    cmbDriver->clear();
    cmbDriver->addEntries(entries);
    // A plain combo box chooses the first entry it is given; the record list chooses none.
    cmbDriverID->setCurrentIndex(-1);
}

void ListEntryWindow::selectAllOnFocus(const QList<QLineEdit*>& boxes)
{
    for (QLineEdit* box : boxes)
        ::selectAllOnFocus(box);
}

void ListEntryWindow::finish(QWidget* frame, QLayout* buttons)
{
    auto* top = new QHBoxLayout;
    top->addWidget(m_caption);
    top->addWidget(cmbDriver, 1);
    top->addWidget(cmbDriverID);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    setFixedSize(sizeHint());
    open();
}

bool ListEntryWindow::accepted(const std::optional<Records::Refusal>& refusal)
{
    if (!refusal)
        return true;
    MainMod::ui().message(refusal->title, refusal->text);
    return false;
}

void ListEntryWindow::keepFormIfGone(Records::SaveResult result, const Records::Refusal& refusal)
{
    if (result == Records::SaveResult::Gone)
        keepForm(refusal.title, refusal.text, Ui::Icon::Warning);
}
