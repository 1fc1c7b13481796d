#pragma once
#include "shell/Company.h"
#include "core/Database.h"
#include "core/Services.h"
#include "shell/QtUi.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class SingleCopy;

// The run state of the program: the one global. Everything else is passed in or read from here.
namespace MainMod {

struct RunState {
    std::unique_ptr<Database> DbConnection;

    QString ConnectionString;
    QString ImageFolder;
    QString AgreementFolder;
    QString DocumentFolder;
    QString CompanyDocumentFolder;

    // The company settings, loaded at start-up and after every save of the settings window.
    CompanyRecord CompanySettings;

    qint64 CurrentUserID = 0;
    QString CurrentUserName;
    QString CurrentUserType;

    bool ScheduleNavigatorOpen = false;
    bool TaskNavigatorOpen = false;
    bool TourEntryOpen = false;
    bool ExpenseNavigatorOpen = false;
    bool EmployeeTimeTrackerOpen = false;

    std::shared_ptr<Ui> ui = std::make_shared<QtUi>();
    std::shared_ptr<Clock> clock = std::make_shared<Clock>();

    // The main frame (MDI), created when first needed; resetRun() closes it first.
    std::unique_ptr<QWidget> frame;
    // Ends the program once ExitApplication has logged off and closed the connection.
    // Tests put a recorder here; the program leaves the event loop.
    std::function<void()> endProgram;
    // This copy's claim to be the only running copy, held for the whole run.
    std::shared_ptr<SingleCopy> singleCopy;
};

RunState& run();
// Clears the run state (tests, and the end of the run).
void resetRun();

// Shortcuts to the parts of the run state every window uses.
inline Database& db() { return *run().DbConnection; }
inline Ui& ui() { return *run().ui; }
inline const Clock& clock() { return *run().clock; }

// The span within which a further key extends a type-ahead prefix: the company setting
// KeyPressDelay in seconds, 1 second while it is not set (0 or less).
double KeyPressDelaySeconds();

// Runs a command that uses the database. A database failure has already rolled back what the
// command began; it is shown with the database's text and the program goes on. Returns false then.
bool guarded(const std::function<void()>& command);

// A window's save of a record, told as guarded() tells a command. A save whose COMMIT went
// unanswered is finished as if it had been answered once it is found stored
// (Database::finishLostSave): `stored` runs on `window` with the ID the save gave its new row of
// `table` (0 when it made none) and the window takes the record as saved, at once when the
// save's own lookup finds it, else at the window's next save, after that save's message, while
// the window still holds the record's form as it was saved: so the window never stores the record
// again as new (that next save, made of the same fields, is not sent). A window closed, emptied by
// New or holding another record since is left as the user has it, and its next save is its own;
// the lookup's message names what was stored (`what`, say "the tour Spring Run", else the new
// ID and the window's title). Returns true only when `save` itself returned; false may also mean
// that the window is gone (closed across the message), so the caller touches nothing after it.
bool guardedSave(QObject* window, const QString& what, const QString& table, const std::function<void()>& save,
                 std::function<void(qint64 newId)> stored);

// The end of the run: records the log-off, closes the connection and ends the program.
// The open windows go away without their own closing handling.
void ExitApplication();
// The log-in and log-off records of the current user (0 before a login).
void LogEmployeeIn();
void LogEmployeeOff();

} // namespace MainMod
