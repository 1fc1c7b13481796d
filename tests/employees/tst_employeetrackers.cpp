/*
 * Qt Test program that opens the time and daily-log trackers over a seeded database and checks the
 * grid, its marks and what a double-click or hover does. A test builds a Fixture, then an Office
 * that fixes the clock and writes the rows, and only then a window, because the windows take their
 * dates, names and permissions from that state. Some windows are created directly, others through
 * the shared MDI frame, which outlives a test and is emptied in cleanup(). Grid positions in the
 * checks rest on the seeded names in alphabetical order below three header rows: Ann is row 3, Bob
 * 4, Maria 5.
 */
#include "EmployeeRows.h"
#include "TestDb.h"
#include "WindowChecks.h"
#include "employees/EmployeeTimeMenu.h"
#include "employees/frmEmployeeDailyLogEntry.h"
#include "employees/frmEmployeeDailyLogTracker.h"
#include "employees/frmEmployeeTimeEntry.h"
#include "employees/frmEmployeeTimeTracker.h"
#include "employees/frmTaskNavigator.h"
#include "widgets/FlexGrid.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "widgets/CalendarGrid.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace EmployeeRows;

namespace {

QDate mar(int day)
{
    return QDate(2008, 3, day);
}

// Today is 31 March 2008.
struct Office {
    qint64 ann, bob, maria;
    explicit Office(Fixture& f, const QStringList& permissions)
    {
        // Set before any window exists: the trackers derive their opening range from this clock,
        // and the 34-column checks depend on it.
        f.clock().set(QDateTime(mar(31), QTime(9, 0)));
        maria = f.loginAs("maria", "User", permissions);
        // A table name cannot be bound as a parameter, so it goes in through arg() while the ID is
        // bound. The new name sorts Maria after Adams and Baker, which puts her in row 5.
        f.db().execute(QStringLiteral("UPDATE %1 SET LastName = 'Marsh', FirstName = 'Maria' WHERE ID = ?").arg(f.db().userTable()),
                       {maria});
        ann = employee(f, "Adams", "Ann");
        bob = employee(f, "Baker", "Bob");
        // Gil's ID is not kept: he is here to be absent from the lists of names the tests compare.
        employee(f, "Gone", "Gil", {{"Inactive", 1}});
        time(f, bob, mar(3), "Work", 8);
        // No hours are given for the days off; their cells are expected to show a letter, not a
        // number.
        time(f, bob, mar(4), "Sick");
        time(f, maria, mar(5), "Vacation");
        note(f, ann, mar(3), "Called Mr. O'Brien");
        note(f, bob, mar(4), "Washed the bus");
    }
};

// Reads column 1 from the first row below the headers, so the result keeps the grid's order and
// the comparisons also check sorting.
QStringList names(const CalendarGrid* g)
{
    QStringList out;
    for (int r = CalendarGrid::HeaderRows; r < g->rows(); ++r)
        out << g->textMatrix(r, 1);
    return out;
}

} // namespace

// The two trackers: the grid over the range, whose rows show, marks, search and hover, and the
// double-click into the entry windows.
class tst_employeetrackers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so the commands are connected by the time a test calls
    // MenuCommands::run.
    void initTestCase() { Employees::ConnectTimeCommands(); }
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        // existing() can give null, so a run of tests that never made the frame passes through
        // here without creating one.
        if (MDI* frame = MDI::existing())
            frame->area()->closeAllSubWindows();
        // Deletions requested with deleteLater() wait for an event loop, and none runs between
        // tests. Without this call a closed window could still be found by child() in the next
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opened on 31 March 2008: 29 February to 31 March, 34 columns, the month titles.
    void gridOverTheMonth()
    {
        Fixture f;
        Office o(f, {"Employee Time Tracker", "Employee Time Manager"});
        QVERIFY(MenuCommands::run("EmployeeTimeTracker"));
        auto* w = MDI::instance().child<frmEmployeeTimeTracker>();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Employee Time Tracker"));
        // March has a 31st and February does not, so the start falls on the last day of February,
        // the 29th in the leap year 2008.
        QCOMPARE(w->dtStart->date(), QDate(2008, 2, 29));
        QCOMPARE(w->dtEnd->date(), mar(31));
        const CalendarGrid* g = w->vsfgSched;
        // Two fixed columns, ID and name, plus 32 days: 29 February and the 31 days of March.
        // March day n therefore sits in column n + 2, and the 31st in column 33.
        QCOMPARE(g->cols(), 34);
        QVERIFY(g->colHidden(0));
        QCOMPARE(g->textMatrix(2, 0), QStringLiteral("ID"));
        QCOMPARE(g->textMatrix(2, 1), QStringLiteral("Employee"));
        QCOMPARE(g->textMatrix(0, 2), QStringLiteral("February 2008"));
        QCOMPARE(g->textMatrix(0, 3), QStringLiteral("March 2008"));
        QCOMPARE(g->textMatrix(0, 33), QStringLiteral("March 2008"));
        QCOMPARE(g->span().months().size(), 2);
        QCOMPARE(g->span().months().at(1).days, 31);
        QCOMPARE(g->textMatrix(1, 2), QStringLiteral("F"));
        QCOMPARE(g->textMatrix(2, 33), QStringLiteral("31"));
        QCOMPARE(g->dateOfCol(33), mar(31));
        // At 15 twips to a pixel, 480 / 15 = 32.
        QCOMPARE(g->colWidthPixels(5), 32);   // 480 twips
        QCOMPARE(names(g), (QStringList{"Adams, Ann", "Baker, Bob", "Marsh, Maria"}));
        // Marks and colours.
        QCOMPARE(g->textMatrix(4, g->dayCol(mar(3))), QStringLiteral("8"));
        QCOMPARE(g->cellBackBgr(4, g->dayCol(mar(3))), CalendarGrid::NoColor);
        QCOMPARE(g->textMatrix(4, g->dayCol(mar(4))), QStringLiteral("S"));
        QCOMPARE(g->cellBackBgr(4, g->dayCol(mar(4))), 0xC0C0FFu);
        QCOMPARE(g->textMatrix(5, g->dayCol(mar(5))), QStringLiteral("V"));
        QCOMPARE(g->cellBackBgr(5, g->dayCol(mar(5))), 0xC0FFC0u);
        // One day; an end before the start: the names and no day.
        w->dtStart->setDate(mar(4));
        w->dtEnd->setDate(mar(4));
        QCOMPARE(g->cols(), 34);   // nothing until Refresh
        w->btnRefresh->click();
        // The two fixed columns and one day.
        QCOMPARE(g->cols(), 3);
        // The start is still 4 March, so the range is now reversed; the grid drops to its two
        // fixed columns but keeps all three names.
        w->dtEnd->setDate(mar(1));
        w->btnRefresh->click();
        QCOMPARE(g->cols(), 2);
        QCOMPARE(names(g).size(), 3);
        // The menu again leaves the open window as it is.
        QVERIFY(MenuCommands::run("EmployeeTimeTracker"));
        // The reversed end date survives only if the command did not reset the range or replace
        // the window with a fresh one.
        QCOMPARE(MDI::instance().child<frmEmployeeTimeTracker>()->dtEnd->date(), mar(1));
    }

    void ownRowWithoutTheManagerPermission()
    {
        Fixture f;
        Office o(f, {"Employee Time Tracker", "Employee Daily Log Tracker"});
        frmEmployeeTimeTracker time;
        // Ann and Bob are active employees too, so their absence comes from the missing manager
        // permission.
        QCOMPARE(names(time.vsfgSched), QStringList{"Marsh, Maria"});
        frmEmployeeDailyLogTracker log;
        QCOMPARE(names(log.vsfgSched), QStringList{"Marsh, Maria"});
    }

    // The daily-log tracker: "X" on the notes that match, the note under the pointer, the search
    // taking effect at Refresh.
    void dailyLogMarksAndHover()
    {
        Fixture f;
        Office o(f, {"Employee Daily Log Tracker", "Employee Daily Log Manager"});
        QVERIFY(MenuCommands::run("EmployeeDailyLogTracker"));
        auto* w = MDI::instance().child<frmEmployeeDailyLogTracker>();
        QCOMPARE(w->windowTitle(), QStringLiteral("Employee Daily Log Tracker"));
        const CalendarGrid* g = w->vsfgSched;
        QCOMPARE(g->cols(), 34);
        // 350 / 15 is 23.33, cut to whole pixels.
        QCOMPARE(g->colWidthPixels(5), 23);   // 350 twips
        const int ann = 3, bob = 4;
        QCOMPARE(g->textMatrix(ann, g->dayCol(mar(3))), QStringLiteral("X"));
        QCOMPARE(g->textMatrix(bob, g->dayCol(mar(4))), QStringLiteral("X"));
        // The slot is called directly, so the test needs neither a shown window nor a real
        // pointer.
        w->HoverCell(bob, g->dayCol(mar(4)));
        QCOMPARE(w->txtNotes->toPlainText(), QStringLiteral("Washed the bus"));
        w->HoverCell(bob, g->dayCol(mar(5)));
        QVERIFY(w->txtNotes->toPlainText().isEmpty());
        // Fills the box first; otherwise the empty text after hovering over the name column would
        // prove nothing.
        w->HoverCell(ann, g->dayCol(mar(3)));
        w->HoverCell(ann, 1);   // the name column
        QVERIFY(w->txtNotes->toPlainText().isEmpty());
        // Lower case and an apostrophe on purpose: the search must match "O'Brien" whatever the
        // case, and the quote must not break the query.
        w->txtSearch->setText("o'brien");
        QCOMPARE(g->textMatrix(bob, g->dayCol(mar(4))), QStringLiteral("X"));
        w->btnRefresh->click();
        QCOMPARE(g->textMatrix(ann, g->dayCol(mar(3))), QStringLiteral("X"));
        QVERIFY(g->textMatrix(bob, g->dayCol(mar(4))).isEmpty());
        QCOMPARE(names(g).size(), 3);   // rows without a match stay
        // Bob's note contains no percent sign, yet it is marked again: the search text acts as a
        // pattern in which % matches anything.
        w->txtSearch->setText("%");
        w->btnRefresh->click();
        QCOMPARE(g->textMatrix(bob, g->dayCol(mar(4))), QStringLiteral("X"));
    }

    // A double-click on a filled day opens its entry, on an empty day starts one for that
    // employee and day; elsewhere nothing. Without the entry window's permission: the refusal.
    void doubleClickOpensTheEntry()
    {
        Fixture f;
        Office o(f, {"Employee Time Tracker", "Employee Time Manager", "Employee Time Entry/Edit",
                     "Employee Daily Log Tracker", "Employee Daily Log Manager"});
        auto* w = MDI::instance().load<frmEmployeeTimeTracker>();
        const CalendarGrid* g = w->vsfgSched;
        // Two cells that are not days of an employee: Bob's name, then a header row above a valid
        // day column.
        w->OpenCell(4, 1);
        w->OpenCell(2, g->dayCol(mar(3)));
        QVERIFY(!MDI::instance().child<frmEmployeeTimeEntry>());
        w->OpenCell(4, g->dayCol(mar(4)));
        auto* entry = MDI::instance().child<frmEmployeeTimeEntry>();
        QVERIFY(entry);
        QCOMPARE(entry->cmbType->currentName(), QStringLiteral("Sick"));
        QCOMPARE(MDI::instance().area()->activeSubWindow(), MDI::frameOf(entry));
        // Ann has nothing on 20 March. The checks go on using the same entry pointer, so the open
        // window must be reused for the new record, with an empty ID.
        w->OpenCell(3, g->dayCol(mar(20)));
        QVERIFY(entry->txtID->text().isEmpty());
        QCOMPARE(entry->cmbEmployee->currentId(), o.ann);
        QCOMPARE(entry->dtDate->date(), mar(20));
        QCOMPARE(f.ui().count(), 0);

        // The Office permissions include both daily-log tracker rights but not the entry window's,
        // so the first double-click is refused and creates no window.
        auto* log = MDI::instance().load<frmEmployeeDailyLogTracker>();
        log->OpenCell(3, log->vsfgSched->dayCol(mar(3)));
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));
        QVERIFY(!MDI::instance().child<frmEmployeeDailyLogEntry>());
        // Granted while the tracker is open: the permission must be looked up at each
        // double-click, not remembered from when the window was loaded.
        f.grant(o.maria, {"Employee Daily Log Entry/Edit"});
        log->OpenCell(3, log->vsfgSched->dayCol(mar(3)));
        auto* logEntry = MDI::instance().child<frmEmployeeDailyLogEntry>();
        QVERIFY(logEntry);
        QCOMPARE(logEntry->txtNotes->toPlainText(), QStringLiteral("Called Mr. O'Brien"));
        log->OpenCell(4, log->vsfgSched->dayCol(mar(9)));
        QCOMPARE(logEntry->cmbEmployee->currentId(), o.bob);
        QCOMPARE(logEntry->dtDate->date(), mar(9));
    }

    // A time-off row of the task list opens its entry in the time entry window.
    void taskListOpensTheTimeEntry()
    {
        Fixture f;
        Office o(f, {"Employee Time Entry/Edit", "Employee Time Manager"});
        // Two days after the fixed today.
        const qint64 id = time(f, o.ann, QDate(2008, 4, 2), "Vacation");
        frmTaskNavigator list;
        int row = -1;
        // Keeps the last matching row. Office also stored a Sick and a Vacation day in March, so
        // the ID check below holds only if the last match is the April entry.
        for (int r = 1; r < list.vsfgSched->rows(); ++r)
            if (list.vsfgSched->textMatrix(r, 1) == QStringLiteral("Employee Time Off"))
                row = r;
        QVERIFY(row > 0);
        list.OpenRow(row);
        auto* entry = MDI::instance().child<frmEmployeeTimeEntry>();
        QVERIFY(entry);
        QCOMPARE(entry->txtID->text(), QString::number(id));
        QCOMPARE(entry->cmbType->currentName(), QStringLiteral("Vacation"));
        QVERIFY(!entry->rangeMode());
    }

    void screenshot()
    {
        // Pictures are made on request only; without the variable the test counts as skipped, not
        // failed.
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        Office o(f, {"Employee Time Tracker", "Employee Time Manager", "Employee Daily Log Tracker",
                     "Employee Daily Log Manager"});
        // Weekdays only: dayOfWeek() gives 6 and 7 for Saturday and Sunday, which drops the 15th
        // and 16th. Days divisible by 3 get 7.5 hours, here the 12th, 18th and 21st.
        for (int d = 10; d <= 21; ++d)
            if (QDate(2008, 3, d).dayOfWeek() < 6)
                time(f, o.ann, mar(d), "Work", d % 3 ? 8 : 7.5);
        time(f, o.ann, mar(24), "Holiday");
        time(f, o.bob, mar(25), "Personal");
        time(f, o.bob, mar(26), "Other");
        note(f, o.maria, mar(12), "Quarterly fuel-tax figures sent to the accountant.");
        // From here on the name time means this window and hides the helper function, so all time
        // rows must be written above.
        frmEmployeeTimeTracker time;
        time.resize(time.sizeHint());
        time.show();
        QVERIFY(WindowChecks::shoot(time, "frmEmployeeTimeTracker"));
        frmEmployeeDailyLogTracker log;
        log.resize(log.sizeHint());
        log.show();
        // Row 5 is Maria; hovering over her note of the 12th puts its text in the picture.
        log.HoverCell(5, log.vsfgSched->dayCol(mar(12)));
        QVERIFY(WindowChecks::shoot(log, "frmEmployeeDailyLogTracker"));
    }
};

// The .moc file is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_employeetrackers)
#include "tst_employeetrackers.moc"
