/*
 * Gives entry windows with tabs their common frame: the record list above the tabs, the buttons
 * and field grids, and the cycle of choosing, clearing and saving. makeTabs must run before
 * placeTabs, which lays out the tabs and connects the list, and documents and txtName must be set
 * before open or New uses them. A choice runs through onChoice to LoadRecord and the tabs that
 * depend on the record. A save runs through writeRecord, and finishWrite then empties the form and
 * reloads the lists.
 */
#include "fleet/TabbedEntryWindow.h"
#include "widgets/TextBox.h"
#include "widgets/SelectAllOnFocus.h"
#include "attachments/DocumentPanel.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"
#include "widgets/PickList.h"
#include "widgets/TypeAhead.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

TabbedEntryWindow::TabbedEntryWindow(const QSize& size, const QString& editPermission, const Fleet::Refusal& refusal,
                                     QWidget* parent)
    : QWidget(parent), m_size(size), m_permission(editPermission), m_refusal(refusal)
{
}

PickList* TabbedEntryWindow::pickList(const char* name, QWidget* parent)
{
    return Controls::pickList(name, parent);
}

QPushButton* TabbedEntryWindow::button(const char* name, const QString& caption, QWidget* parent)
{
    return Controls::button(name, caption, parent);
}

QCheckBox* TabbedEntryWindow::checkBox(const char* name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    // Right-to-left layout puts the box to the right of its caption.
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

void TabbedEntryWindow::makeButtons(QWidget* tab)
{
    btnNew = button("btnNew", QStringLiteral("New"), tab);
    btnSave = button("btnSave", QStringLiteral("Save"), tab);
    btnExit = button("btnExit", QStringLiteral("Exit"), tab);
    connect(btnNew, &QPushButton::clicked, this, &TabbedEntryWindow::onNew);
    connect(btnSave, &QPushButton::clicked, this, &TabbedEntryWindow::onSave);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
}

QTabWidget* TabbedEntryWindow::makeTabs()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    return SSTab1;
}

void TabbedEntryWindow::placeTabs(QLabel* label, PickList* recordList)
{
    // The choice, selection and New methods all work through m_list, so none of them may run
    // before this call.
    m_list = recordList;
    label->setBuddy(recordList);
    auto* top = new QHBoxLayout;
    top->addWidget(label);
    recordList->setFixedWidth(4125 / Twips);
    top->addWidget(recordList);
    top->addStretch(1);
    // The tabs take the window's size less 300 twips across and the row above them down.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(150 / Twips, 120 / Twips, 150 / Twips, 150 / Twips);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(SSTab1, 1);
    TypeAhead::EnableTypeAhead(recordList);
    connect(recordList, &PickList::choiceChanged, this, &TabbedEntryWindow::onChoice);
}

TabbedEntryWindow::FieldGrid::FieldGrid(QWidget* tab, int columnWidth) : m_tab(tab), m_grid(new QGridLayout)
{
    m_grid->setVerticalSpacing(2);
    m_grid->setHorizontalSpacing(6);
    // The two field columns share the spare width equally, while the caption column takes only
    // what its captions need.
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 1);
    m_grid->setColumnMinimumWidth(1, columnWidth);
    m_grid->setColumnMinimumWidth(2, columnWidth);
}

QLabel* TabbedEntryWindow::FieldGrid::caption(const QString& text, QWidget* buddy) const
{
    return Controls::caption(text, buddy, m_tab);
}

void TabbedEntryWindow::FieldGrid::add(const QString& text, QWidget* first, QWidget* second)
{
    // A notes box is several lines tall, so its caption is held at the top beside the first line
    // instead of halfway down.
    const bool notes = qobject_cast<QPlainTextEdit*>(first) != nullptr;
    m_grid->addWidget(caption(text, first), m_row, 0, notes ? Qt::AlignTop : Qt::Alignment());
    if (second) {
        m_grid->addWidget(first, m_row, 1);
        m_grid->addWidget(second, m_row, 2);
    } else {
        // A field without a partner spans both field columns, so its right edge lines up with that
        // of the paired rows.
        m_grid->addWidget(first, m_row, 1, 1, 2);
    }
    ++m_row;
}

void TabbedEntryWindow::FieldGrid::addRow(const QString& text, QWidget* buddy, QLayout* row)
{
    m_grid->addWidget(caption(text, buddy), m_row, 0);
    m_grid->addLayout(row, m_row, 1, 1, 2);
    ++m_row;
}

void TabbedEntryWindow::FieldGrid::addCheckBox(QCheckBox* box, QLayout* beside)
{
    // Qt mirrors AlignLeft for a widget laid out right to left, as those from checkBox are;
    // AlignAbsolute keeps the box at the left edge.
    m_grid->addWidget(box, m_row, 0, Qt::AlignLeft | Qt::AlignAbsolute);
    if (beside)
        m_grid->addLayout(beside, m_row, 1, 1, 2);
    ++m_row;
}

QGridLayout* TabbedEntryWindow::FieldGrid::layout()
{
    // The empty row after the last field takes the spare height, which keeps the fields together
    // at the top. Call this once the fields are added, since a later one would land in the
    // stretching row.
    m_grid->setRowStretch(m_row, 1);
    return m_grid;
}

void TabbedEntryWindow::fillFirstTab(QWidget* tab, QLayout* body, QLayout* buttons, int spacing)
{
    auto* page = new QWidget(tab);
    // The page keeps its size however large the window grows; with the top-left alignment below,
    // the spare room falls to the right and underneath.
    page->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    page->setFixedWidth(9555 / Twips);
    auto* content = new QVBoxLayout(page);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(spacing);
    content->addLayout(body, 1);
    if (buttons)
        content->addLayout(buttons);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(page, 0, Qt::AlignLeft | Qt::AlignTop);
}

void TabbedEntryWindow::selectAllOnFocus(const QList<QLineEdit*>& boxes)
{
    // The leading :: is needed, as the plain name would find this member, which takes a list, and
    // not the free function for one box.
    for (QLineEdit* box : boxes)
        ::selectAllOnFocus(box);
}

void TabbedEntryWindow::open()
{
    resize(m_size);
    SSTab1->setCurrentIndex(0);
    reloadLists();
    ClearDocumentFields();
    fillRecordTabs();
}

void TabbedEntryWindow::reloadLists()
{
    WaitCursor wait;
    LoadLists();
    MainMod::guarded([this] { documents->FillCategoryLists(); });
}

void TabbedEntryWindow::onChoice()
{
    LoadRecord();
    TextBox::showFromStart(this);
    ClearDocumentFields();
    fillRecordTabs();
}

void TabbedEntryWindow::FillDocumentTree()
{
    MainMod::guarded([this] { documents->FillDocumentTree(); });
}

void TabbedEntryWindow::ClearDocumentFields()
{
    documents->ClearDocumentFields();
}

// A choice is judged by the name shown and not by the ID, and documentRecordId follows this test,
// giving 0 when the name is empty.
bool TabbedEntryWindow::hasChoice() const
{
    return !m_list->currentName().isEmpty();
}

qint64 TabbedEntryWindow::chosenId() const
{
    return m_list->currentId();
}

qint64 TabbedEntryWindow::documentRecordId() const
{
    return hasChoice() ? m_list->currentId() : 0;
}

void TabbedEntryWindow::selectRecord(const QString& id)
{
    bool ok = false;
    // Blanks around the number are accepted, so " 12 " is read as 12. Text that is no whole
    // number, such as "abc" or an empty string, and an ID the list cannot select both end in no
    // choice, so the previous record does not stay chosen.
    const qint64 record = id.trimmed().toLongLong(&ok);
    if (!ok || !m_list->selectById(record))
        m_list->selectNone();
}

void TabbedEntryWindow::onNew()
{
    // The choice is dropped before the form is cleared, so ClearForm has the last word on what the
    // fields show.
    m_list->selectNone();
    ClearForm();
    txtName->setFocus();
}

bool TabbedEntryWindow::mayChange()
{
    return MainMod::permitted(m_permission, m_refusal.text);
}

void TabbedEntryWindow::writeRecord(const std::function<Fleet::SaveResult()>& write, const Fleet::Refusal& gone)
{
    // Starts as Gone so that a write which never set the result is not taken for a stored record.
    Fleet::SaveResult result = Fleet::SaveResult::Gone;
    // A save whose answer was lost and that is found stored is finished as any save is.
    if (!MainMod::guardedSave(this, QString(), QString(), [&] { result = write(); }, [this](qint64) { finishWrite(); }))
        return;   // the window keeps what the user typed
    // A record that has gone is reported and the form left alone, so the user's text is still
    // there; only a stored record goes on to finishWrite.
    if (result == Fleet::SaveResult::Gone) {
        tell(gone);
        return;
    }
    finishWrite();
}

// Both ways a save can succeed end here: the normal return in writeRecord and the callback for a
// save found stored afterwards. The lists are read again because the save may have added or
// renamed an entry, and the window is left with no record chosen.
void TabbedEntryWindow::finishWrite()
{
    m_list->selectNone();
    ClearForm();
    reloadLists();
}

void TabbedEntryWindow::tell(const Fleet::Refusal& refusal, Ui::Icon icon)
{
    MainMod::ui().message(refusal.title, refusal.text, icon);
}

