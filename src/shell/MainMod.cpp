#include "shell/MainMod.h"
#include "widgets/DateBox.h"
#include "widgets/TypeAhead.h"

#include <QCoreApplication>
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
// The windows whose save, found stored after all by a later command, is still to be finished.
QSet<QObject*>& finishing()
{
    static QSet<QObject*> windows;
    return windows;
}
} // namespace

bool guardedSave(QObject* window, const QString& what, const QString& table, const std::function<void()>& save,
                 std::function<void(qint64 newId)> stored)
{
    // An earlier save of this window found stored after all since (by a command that ran before
    // the window read its fields) is finished, and this save, made of fields read before, is not
    // sent: the window now holds the stored record.
    if (finishing().contains(window)) {
        QCoreApplication::sendPostedEvents(window, QEvent::MetaCall);
        return false;
    }
    try {
        save();
        return true;
    } catch (const DbError& error) {
        if (!error.isOutcomeUnknown()) {
            ui().databaseError(error);
            // This command's lookup may just have found an earlier save of this window stored.
            QCoreApplication::sendPostedEvents(window, QEvent::MetaCall);
            return false;
        }
        const qint64 newId = table.isEmpty() ? 0 : db().lostSaveNewId(table);
        auto later = std::make_shared<bool>(false);
        const QPointer<QObject> guard(window);
        try {
            // The save's own lookup has run (its COMMIT's, or its files'): taken as it told.
            db().finishLostSave(error, what, [later, guard, stored, newId] {
                if (!*later || !guard || !stored)
                    return;
                QObject* w = guard.data();
                if (!finishing().contains(w))
                    QObject::connect(w, &QObject::destroyed, [w] { finishing().remove(w); });
                finishing().insert(w);
                QMetaObject::invokeMethod(w, [w, stored, newId] {
                    if (finishing().remove(w))
                        stored(newId);
                }, Qt::QueuedConnection);
            }, false);
        } catch (const DbError& told) {
            *later = told.isOutcomeUnknown();
            ui().databaseError(told);
            return false;
        }
        if (stored)
            stored(newId);
        return false;
    }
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
