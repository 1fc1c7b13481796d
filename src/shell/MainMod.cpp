#include "shell/MainMod.h"
#include "widgets/DateBox.h"
#include "widgets/TypeAhead.h"

#include "widgets/FlexGrid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDataStream>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPointer>
#include <QSet>
#include <memory>

namespace MainMod {

namespace {
RunState* state = nullptr;
}

RunState& run()
{
    if (!state) {
        state = new RunState;
        // Type-ahead reads the run's clock and the company's key-press delay.
        TypeAhead::setSource({[] { return clock().now(); }, [] { return KeyPressDelaySeconds(); }});
        // A date box says through the run's message service that it refused a typing.
        DateBox::setRefusalReporter([](const QString& title, const QString& text) {
            if (run().ui)
                ui().message(title, text);
        });
    }
    return *state;
}

void resetRun()
{
    if (!state)
        return;
    // The windows first, while the connection they may still use is there.
    state->frame.reset();
    delete state;
    state = nullptr;
    TypeAhead::state() = {};
}

double KeyPressDelaySeconds()
{
    // A company row without a delay (or none at all yet) holds 0: type-ahead would then start
    // over at every key, so the usual second stands in.
    const double delay = run().CompanySettings.KeyPressDelay;
    return delay > 0 ? delay : 1.0;
}

bool guarded(const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const DbError& error) {
        ui().databaseError(error);
        return false;
    }
}

namespace {

// A window's save whose COMMIT went unanswered: what finishes it on the window, kept until a
// lookup tells how it ended and the window can take it. It belongs to the record the save
// stored: the window takes it only while it still holds that record's form as it was saved.
struct LostSave {
    QPointer<QObject> window;
    QByteArray form;          // the window's fields once told the save is not known yet
    bool shown = false;       // the window was on screen then
    std::function<void(qint64)> stored;
    qint64 newId = 0;
    bool found = false;       // found stored by a lookup
};

QList<std::shared_ptr<LostSave>>& lostSaves()
{
    static QList<std::shared_ptr<LostSave>> saves;
    return saves;
}

// What the user sees in a window's fields: its boxes, lists, ticks and grids (a grid may hold the
// record's lines, filled from boxes that are emptied once a line is added). A list tells its
// choice by what it names, not by its place: another window's save may fill the list again.
QByteArray formOf(QObject* window)
{
    auto* top = qobject_cast<QWidget*>(window);
    if (!top)
        return {};
    // A box's, list's or grid's own parts (its line editor, its scroll bars, an editor it opens
    // in place) come and go as it is shown: the box tells its value itself.
    const auto part = [top](const QWidget* c) {
        for (const QWidget* p = c->parentWidget(); p && p != top; p = p->parentWidget()) {
            if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
                || qobject_cast<const FlexGrid*>(p) || qobject_cast<const QAbstractItemView*>(p))
                return true;
        }
        return false;
    };
    QByteArray form;
    QDataStream out(&form, QIODevice::WriteOnly);
    for (QWidget* c : top->findChildren<QWidget*>()) {
        if (part(c))
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(c))
            out << c->objectName() << e->text();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
            out << c->objectName() << p->toPlainText();
        else if (auto* t = qobject_cast<QTextEdit*>(c))
            out << c->objectName() << t->toPlainText();
        else if (auto* b = qobject_cast<QComboBox*>(c))
            out << c->objectName() << b->currentText() << b->currentData();
        else if (auto* d = qobject_cast<QDateTimeEdit*>(c))
            out << c->objectName() << d->dateTime();
        else if (auto* a = qobject_cast<QAbstractButton*>(c); a && a->isCheckable())
            out << c->objectName() << a->isChecked();
        else if (auto* g = qobject_cast<FlexGrid*>(c)) {
            out << c->objectName() << g->rows() << g->cols();
            for (int row = 0; row < g->rows(); ++row)
                for (int col = 0; col < g->cols(); ++col)
                    out << g->textMatrix(row, col);
        }
    }
    return form;
}

// The steps of `window`'s saves that lookups found stored, run where the window still holds the
// record's form as it was saved (not closed, no New, no other record opened since); every other
// one is let go, the window left as the user has it (the lookup's message named the record).
// Run only by the window's own save, where the window is known to be there: never queued on the
// window, nor run across a message box's event loop. Returns whether a step ran.
bool finishFound(QObject* window)
{
    bool ran = false;
    QList<std::shared_ptr<LostSave>>& saves = lostSaves();
    for (qsizetype i = 0; i < saves.size();) {
        const std::shared_ptr<LostSave> save = saves.at(i);
        if (save->window && save->window != window) {
            ++i;
            continue;
        }
        if (save->window && !save->found) {
            ++i;
            continue;
        }
        saves.removeAt(i);
        if (!save->window)
            continue;   // closed and gone
        auto* widget = qobject_cast<QWidget*>(window);
        const bool closed = widget && save->shown && !widget->isVisible();
        if (!closed && save->stored && formOf(window) == save->form) {
            save->stored(save->newId);
            ran = true;
        }
    }
    return ran;
}

// Names the record a save stored, for the message of the command whose lookup finds it.
QString namedRecord(QObject* window, const QString& what, qint64 newId)
{
    if (!what.isEmpty())
        return what;
    auto* widget = qobject_cast<QWidget*>(window);
    const QString title = widget ? widget->window()->windowTitle() : QString();
    if (title.isEmpty())
        return newId > 0 ? QStringLiteral("record %1").arg(newId) : QString();
    return newId > 0 ? QStringLiteral("record %1 of %2").arg(newId).arg(title)
                     : QStringLiteral("the record saved in %1").arg(title);
}

} // namespace

bool guardedSave(QObject* window, const QString& what, const QString& table, const std::function<void()>& save,
                 std::function<void(qint64 newId)> stored)
{
    const QPointer<QObject> guard(window);
    // An earlier save of this window found stored after all since (by a command that ran before
    // the window read its fields) is finished where the window still holds it, and this save,
    // made of those same fields, is not sent. A window that holds another record since (New,
    // another record opened) sends its own.
    if (finishFound(window))
        return false;
    bool done = false;
    try {
        save();
        done = true;
    } catch (const DbError& error) {
        if (!error.isOutcomeUnknown()) {
            // Shown in a message box, whose event loop may close the window.
            ui().databaseError(error);
        } else {
            const qint64 newId = table.isEmpty() ? 0 : db().lostSaveNewId(table);
            auto lost = std::make_shared<LostSave>(LostSave{guard, {}, false, stored, newId, false});
            auto later = std::make_shared<bool>(false);
            try {
                // The save's own lookup has run (its COMMIT's, or its files'): taken as it told.
                db().finishLostSave(error, namedRecord(window, what, newId), [later, lost] {
                    // Found by a later command: the window takes it at its next save.
                    lost->found = *later;
                }, false);
                if (stored)
                    stored(newId);   // stored: done as if it had been answered
            } catch (const DbError& told) {
                if (told.isOutcomeUnknown()) {
                    *later = true;
                    // Only the last unanswered COMMIT is looked up: an earlier one still untold
                    // was found not stored.
                    lostSaves().removeIf([](const std::shared_ptr<LostSave>& s) { return !s->found; });
                    lostSaves().append(lost);
                }
                ui().databaseError(told);
                // The record's form as the window holds it once the user has read that the save
                // is not known yet (what the box's event loop set right, as a typed amount's
                // format, included).
                if (guard) {
                    lost->form = formOf(window);
                    auto* widget = qobject_cast<QWidget*>(window);
                    lost->shown = widget && widget->isVisible();
                }
            }
        }
    }
    if (!guard)
        return false;   // gone across the message
    // This command's lookup may have found an earlier save of this window stored.
    if (!done)
        finishFound(window);
    return done;
}

void LogEmployeeIn()
{
    db().EmployeeLogin(run().CurrentUserID, clock().now());
}

void LogEmployeeOff()
{
    db().EmployeeLogoff(run().CurrentUserID, clock().now());
}

void ExitApplication()
{
    RunState& state = run();
    if (state.DbConnection && state.DbConnection->handle().isOpen()) {
        // The log-off is recorded when it can be; a failure must not keep the program running.
        guarded([] { LogEmployeeOff(); });
        state.DbConnection->close();
    }
    if (state.endProgram)
        state.endProgram();
    else
        QCoreApplication::exit(0);
}

} // namespace MainMod
