#pragma once
#include "shell/Database.h"
#include "shell/Services.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <memory>

class QWidget;

// The run state of the program: the one global. Everything else is passed in or read from here.
namespace MainMod {

// Type-ahead search state shared by every searchable list.
struct TypeAheadState {
    QDateTime lastKey;
    QString text;
    QPointer<QWidget> list;
};

struct RunState {
    std::unique_ptr<Database> DbConnection;

    QString ConnectionString;
    QString ImageFolder;
    QString AgreementFolder;
    QString DocumentFolder;
    QString CompanyDocumentFolder;

    qint64 CurrentUserID = 0;
    QString CurrentUserName;
    QString CurrentUserType;

    bool ScheduleNavigatorOpen = false;
    bool TaskNavigatorOpen = false;
    bool TourEntryOpen = false;
    bool ExpenseNavigatorOpen = false;
    bool EmployeeTimeTrackerOpen = false;

    TypeAheadState typeAhead;

    std::shared_ptr<Ui> ui = std::make_shared<QtUi>();
    std::shared_ptr<Clock> clock = std::make_shared<Clock>();
};

RunState& run();
// Clears the run state (tests, and the end of the run).
void resetRun();

// Shortcuts to the parts of the run state every window uses.
inline Database& db() { return *run().DbConnection; }
inline Ui& ui() { return *run().ui; }
inline const Clock& clock() { return *run().clock; }

// Runs a command that uses the database. A database failure has already rolled back what the
// command began; it is shown with the database's text and the program goes on. Returns false then.
bool guarded(const std::function<void()>& command);

} // namespace MainMod
