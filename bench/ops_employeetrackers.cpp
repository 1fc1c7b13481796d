// The employee trackers' benchmark: seeds 200 active employees, each with a year of time entries
// (a working day of 8 hours, a day off now and then) and daily-log notes, then times the build of
// each tracker over five months as the window makes it (the employees, their entries, the grid
// laid out), seen by a user who sees every employee. Prints the median times and the statements
// of one build.
//
// Needs: a connected Database with the schema as the run's connection (any engine).
#include "Ops.h"
#include "core/Database.h"
#include "employees/frmEmployeeDailyLogTracker.h"
#include "employees/frmEmployeeTimeTracker.h"
#include "shell/MainMod.h"
#include "widgets/CalendarGrid.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTextStream>
#include <algorithm>

namespace Bench {

namespace {

const QDate YearStart(2023, 1, 1);

void seedEmployees(Database& db, int employees)
{
    Transaction tx(db);
    QList<QVariantList> rows;
    for (int e = 1; e <= employees; ++e)
        rows << QVariantList{QStringLiteral("Employee%1").arg(e, 3, 10, QLatin1Char('0')), QStringLiteral("Pat"),
                             QStringLiteral("tracker%1").arg(e), QStringLiteral("User"), 0, 10};
    insertMany(db, db.userTable(),
               {QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("Username"), QStringLiteral("Type"),
                QStringLiteral("Inactive"), QStringLiteral("VacationDays")},
               rows);
    QList<QVariantList> times, notes;
    const QStringList off{QStringLiteral("Vacation"), QStringLiteral("Sick"), QStringLiteral("Personal"),
                          QStringLiteral("Holiday"), QStringLiteral("Other")};
    for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT ID FROM %1 WHERE Username LIKE 'tracker%'").arg(db.userTable()))) {
        const qint64 id = r.value(0).toLongLong();
        for (QDate d = YearStart; d.year() == YearStart.year(); d = d.addDays(1)) {
            const int n = int(YearStart.daysTo(d));
            const bool dayOff = (n + id) % 23 == 0;
            times << QVariantList{id, d, dayOff ? off.at(int((n + id) % off.size())) : QStringLiteral("Work"),
                                  dayOff ? 0.0 : 8.0, QStringLiteral("bench")};
            notes << QVariantList{id, d, QStringLiteral("Day %1 of employee %2: calls, tickets and the yard.").arg(n).arg(id),
                                  QStringLiteral("bench")};
        }
    }
    insertMany(db, QStringLiteral("EmployeeTime"),
               {QStringLiteral("EmployeeID"), QStringLiteral("TranDate"), QStringLiteral("TranType"), QStringLiteral("Hours"),
                QStringLiteral("EnteredBy")},
               times);
    insertMany(db, QStringLiteral("EmployeeDailyLog"),
               {QStringLiteral("EmployeeID"), QStringLiteral("TranDate"), QStringLiteral("Notes"), QStringLiteral("EnteredBy")},
               notes);
    tx.commit();
}

double medianOf(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? 0 : times.at(times.size() / 2);
}

template <class W>
void timeTracker(Database& db, QTextStream& out, const char* name, int runs)
{
    W window;
    window.dtStart->setDate(QDate(2023, 3, 1));
    window.dtEnd->setDate(QDate(2023, 7, 31));
    QList<double> times;
    quint64 statements = 0;
    for (int i = 0; i < runs + 1; ++i) {
        db.resetStatementCount();
        QElapsedTimer timer;
        timer.start();
        window.RefreshGrid();
        if (i > 0)   // the first build warms the caches
            times << timer.nsecsElapsed() / 1e6;
        statements = db.statementCount();
    }
    out << QStringLiteral("%1, 1 March to 31 July 2023, %2 employees: %3 ms, %4 statements (median of %5)\n")
               .arg(QString::fromLatin1(name)).arg(window.vsfgSched->rows() - CalendarGrid::HeaderRows)
               .arg(medianOf(times), 0, 'f', 1).arg(statements).arg(runs);
    out.flush();
}

} // namespace

void runEmployeeTrackers(Database& db, QTextStream& out, int employees, int runs)
{
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM EmployeeTime")).toLongLong() == 0)
        seedEmployees(db, employees);
    MainMod::RunState& state = MainMod::run();
    state.CurrentUserName = QStringLiteral("bench");
    state.CurrentUserType = QStringLiteral("Admin");   // sees every employee
    timeTracker<frmEmployeeTimeTracker>(db, out, "employee time tracker", runs);
    timeTracker<frmEmployeeDailyLogTracker>(db, out, "employee daily log tracker", runs);
}

} // namespace Bench
