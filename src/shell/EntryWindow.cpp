/*
 * Runs the steps common to entry windows around the virtual methods a derived window supplies. A
 * choice in the record list arrives in onChoice, which loads the record or clears the form; Save
 * passes through permission, required fields and a guarded transaction, and finishWrite then
 * resets the window and tells the others. Two members link these paths: m_quiet mutes onChoice
 * while the code itself drops the choice, and m_kept carries a refusal out of WriteRecord to Save.
 */
#include "shell/EntryWindow.h"
#include "shell/ReferenceLists.h"
#include "widgets/Controls.h"
#include "widgets/WaitCursor.h"
#include "widgets/PickList.h"
#include "widgets/FormattedBox.h"
#include "widgets/TextBox.h"
#include "shell/MainMod.h"
#include "shell/Permissions.h"

#include <QGuiApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

EntryWindow::EntryWindow(QWidget* parent) : QWidget(parent) {}

void EntryWindow::setRecordList(PickList* list)
{
    m_list = list;
    connect(list, &PickList::choiceChanged, this, &EntryWindow::onChoice);
}

void EntryWindow::setEditPermission(const QString& name, const QString& alternative)
{
    m_permission = name;
    m_alternative = alternative;
}

QHBoxLayout* EntryWindow::makeButtons(Qt::Alignment side, int minimumWidth)
{
    auto* row = new QHBoxLayout;
    // The stretch fills the free side: before the buttons it pushes them right, after them it
    // pushes them left. A side without the AlignLeft bit counts as right.
    if (!(side & Qt::AlignLeft))
        row->addStretch(1);
    auto make = [&](const char* name, const QString& caption) {
        auto* b = Controls::button(name, caption, this);
        if (minimumWidth > 0)
            b->setMinimumWidth(minimumWidth);
        row->addWidget(b);
        return b;
    };
    btnNew = make("btnNew", QStringLiteral("New"));
    btnSave = make("btnSave", QStringLiteral("Save"));
    btnExit = make("btnExit", QStringLiteral("Exit"));
    connect(btnNew, &QPushButton::clicked, this, &EntryWindow::New);
    connect(btnSave, &QPushButton::clicked, this, &EntryWindow::Save);
    connect(btnExit, &QPushButton::clicked, this, &EntryWindow::Exit);
    if (side & Qt::AlignLeft)
        row->addStretch(1);
    return row;
}

void EntryWindow::open()
{
    {
        WaitCursor wait;
        MainMod::guarded([this]() { LoadLists(); });
    }
    ClearForm();
}

void EntryWindow::onChoice(int index)
{
    if (m_quiet)
        return;
    // A negative index means that nothing is chosen, so there is no ID to load.
    if (index < 0) {
        ClearForm();
        return;
    }
    const QVariant id = m_list->currentIdValue();
    MainMod::guarded([&]() { LoadRecord(id); });
    TextBox::showFromStart(this);
}

void EntryWindow::New()
{
    if (m_list) {
        // Without the flag, dropping the choice would reach onChoice and clear the form there as
        // well. The ClearForm below also serves a window without a list, or one whose list had no
        // choice to drop.
        m_quiet = true;
        m_list->selectNone();
        m_quiet = false;
    }
    ClearForm();
    if (QWidget* first = firstField())
        first->setFocus();
}

bool EntryWindow::Save()
{
    if (!m_permission.isEmpty()) {
        const bool allowed = m_alternative.isEmpty() ? MainMod::permitted(m_permission, m_refusal)
                                                     : MainMod::permittedEither(m_permission, m_alternative, m_refusal);
        if (!allowed)
            return false;
    }
    if (!CheckRequired())
        return false;
    // Starts empty so that only a keepForm call from this run's WriteRecord can hold back the
    // commit.
    m_kept.reset();
    // A save whose answer was lost and that is found stored is finished as any save is.
    const bool written = MainMod::guardedSave(this, QString(), QString(), [this]() {
        Transaction tx(MainMod::db());
        WriteRecord();
        if (!m_kept)
            tx.commit();
    }, [this](qint64) { finishWrite(); });
    // A failed save may have called keepForm before it failed; that message is dropped.
    if (!written) {
        m_kept.reset();
        return false;
    }
    // A kept form still counts as written above, because the write step ended without an error, so
    // it is told apart here.
    if (m_kept) {
        // Rolled back already: no lock is held while the message waits for the user.
        const Kept kept = *m_kept;
        m_kept.reset();
        MainMod::ui().message(kept.title, kept.text, kept.icon);
        return false;
    }
    finishWrite();
    return true;
}

void EntryWindow::finishWrite()
{
    if (m_list) {
        m_quiet = true;
        m_list->selectNone();
        m_quiet = false;
    }
    ClearForm();
    {
        WaitCursor wait;
        // Read after the write, so that the lists take in the record just stored.
        MainMod::guarded([this]() { LoadLists(); });
    }
    announceChange();
    Q_EMIT saved();
}

void EntryWindow::announceChange()
{
    if (!m_referenceList.isEmpty())
        ReferenceLists::changed(m_referenceList);
}

void EntryWindow::Exit()
{
    // The child window's frame closes with it.
    close();
}

bool EntryWindow::isEmpty(const QWidget* field)
{
    // Comes first so that such a box is judged by plainText even if it would also match a later
    // test.
    if (const auto* box = qobject_cast<const FormattedBox*>(field))
        return box->plainText().isEmpty();
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text().isEmpty();
    // Typed text fills an editable list even when it matches no entry; a fixed list is empty only
    // at index -1.
    if (const auto* combo = qobject_cast<const QComboBox*>(field))
        return combo->isEditable() ? combo->currentText().isEmpty() : combo->currentIndex() < 0;
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        return plain->toPlainText().isEmpty();
    if (const auto* rich = qobject_cast<const QTextEdit*>(field))
        return rich->toPlainText().isEmpty();
    // A null pointer fails every cast and counts as empty; a widget of another kind, such as a
    // check box, counts as filled.
    return field == nullptr;
}

void EntryWindow::keepForm(const QString& title, const QString& text, Ui::Icon icon)
{
    // Only stores the message and does not leave WriteRecord, which has to return by itself. A
    // second call replaces the first.
    m_kept = Kept{title, text, icon};
}

bool EntryWindow::requireFields(const QList<const QWidget*>& fields, const QString& text, const QString& title)
{
    // Stops at the first empty field, so one message is shown at most.
    for (const QWidget* f : fields) {
        if (isEmpty(f)) {
            MainMod::ui().message(title, text);
            return false;
        }
    }
    return true;
}
