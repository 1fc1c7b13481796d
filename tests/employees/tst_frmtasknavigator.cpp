/*
 * Fills a database with rows that fall just inside and just outside the task list, then checks
 * which ones the list shows, in what order, and what opening a row leads to. Most of it rests on
 * seed(), which fixes today at 03/10/2026 and returns the IDs the tests compare with, and on
 * shown(), which turns the grid into plain text rows. Some tests go through the window, others
 * call TaskList directly with their own dates. The window and the rights belong to shared state,
 * so tests that use the MDI frame finish with MainMod::resetRun().
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "core/DbValue.h"
#include "employees/EmployeeMenu.h"
#include "employees/EmployeeTimeMenu.h"
#include "employees/frmEmployeeTimeEntry.h"
#include "employees/TaskList.h"
#include "employees/frmEmployeeTaskEdit.h"
#include "employees/frmTaskEntry.h"
#include "employees/frmTaskNavigator.h"
#include "fleet/BusMaintenance.h"
#include "fleet/Driver.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "tours/ToursMenu.h"
#include "tours/frmRentalEntry.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The grid's data rows as their four shown cells.
QList<QStringList> shown(const FlexGrid* g)
{
    QList<QStringList> rows;
    // Row 0 holds the headings, so data starts at 1. The hidden columns 4 and 5 are left out and
    // are checked separately where they matter.
    for (int r = 1; r < g->rows(); ++r)
        rows.append({g->textMatrix(r, 0), g->textMatrix(r, 1), g->textMatrix(r, 2), g->textMatrix(r, 3)});
    return rows;
}

// IDs of the seeded rows that tests look for again: the logged-in user, the signed tour, its
// invoice and the user's own task.
struct Office {
    qint64 me = 0;
    qint64 tour = 0;
    qint64 invoice = 0;
    qint64 task = 0;
};

// Today 03/10/2026: one row of each source, and rows just outside them.
Office seed(Fixture& f)
{
    Office o;
    // The clock comes first, since the list's range and its reminders are both counted from this
    // day.
    f.clock().set(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    o.me = f.loginAs("pat", "User", {"Task List"});
    // Ann's birthday on 03/19 is nine days ahead and is listed. Bo's on 03/20 is ten days ahead
    // and is not, so the two mark the edge of the birthday reminder.
    const qint64 other = f.add(f.db().userTable(), {{"FirstName", "Ann"}, {"LastName", "Lee"}, {"Type", "User"},
                                                    {"Inactive", 0}, {"DOB", QDate(1990, 3, 19)}});
    f.add(f.db().userTable(), {{"FirstName", "Bo"}, {"LastName", "Ray"}, {"Type", "User"}, {"Inactive", 0},
                               {"DOB", QDate(1985, 3, 20)}});
    const qint64 customer = f.add("Customer", {{"Name", "Acme"}, {"Inactive", 0}});
    const qint64 bus = f.add("Bus", {{"Name", "Coach 101"}, {"Type", "Bus"}, {"Inactive", 0}});
    // The signed contract is listed and the quote below is not, although both start within the
    // range. The same split holds for their two invoices, which share a due date and a total.
    o.tour = f.add("Tour", {{"CustomerID", customer}, {"TourName", "Spring Run"}, {"Status", "Contract - Signed"}});
    const qint64 quote = f.add("Tour", {{"CustomerID", customer}, {"TourName", "Maybe"}, {"Status", "Quote - Active"}});
    // The shown day is the start less the travel days in: 03/11 minus 2 gives 03/09. That is a day
    // before the list begins, and the tour is still listed.
    f.addRow("TourItems", {{"ID", 1}, {"TourID", o.tour}, {"BusID", bus}, {"StartDate", QDate(2026, 3, 11)},
                           {"EndDate", QDate(2026, 5, 1)}, {"TravelDaysIn", 2}, {"TravelDaysOut", 1}});
    f.addRow("TourItems", {{"ID", 1}, {"TourID", quote}, {"BusID", bus}, {"StartDate", QDate(2026, 3, 12)},
                           {"EndDate", QDate(2026, 3, 13)}, {"TravelDaysIn", 0}, {"TravelDaysOut", 0}});
    o.invoice = f.add("Invoice", {{"TourID", o.tour}, {"DueDate", QDate(2026, 3, 15)}, {"InvoiceTotal", 500}});
    f.add("Invoice", {{"TourID", quote}, {"DueDate", QDate(2026, 3, 15)}, {"InvoiceTotal", 500}});
    o.task = f.add("EmployeeTask", {{"EmployeeID", o.me}, {"TaskDue", QDate(2026, 3, 12)}, {"Priority", "High"},
                                    {"Status", "Open"}, {"Task", "Call the permit office"}});
    // Same day, priority and status as pat's task, so the employee is the one thing that can keep
    // it out of his list.
    f.add("EmployeeTask", {{"EmployeeID", other}, {"TaskDue", QDate(2026, 3, 12)}, {"Priority", "High"},
                           {"Status", "Open"}, {"Task", "Not mine"}});
    // The license runs out 59 days after today and is listed, the passport after 60 days and is
    // not. "soon" cannot be read as a date and gives no reminder.
    f.add("Driver", {{"Name", "Dale"}, {"Inactive", 0}, {"DriversLicenseExpiration", "05/08/2026"},
                     {"PassportExpiration", "05/09/2026"}, {"MedicalExpiration", "soon"}});
    // One entry a day: Vacation on the 16th, Personal on the 17th, the others after.
    int day = 16;
    // The six types land on 03/16 to 03/21, all inside the range. Vacation and Personal alone
    // appear in the list, so the rest are kept out by their type and not by their day.
    for (const char* type : {"Vacation", "Personal", "Sick", "Holiday", "Work", "Other"})
        f.add("EmployeeTime", {{"EmployeeID", other}, {"TranDate", QDate(2026, 3, day++)}, {"TranType", type},
                               {"Hours", 8}, {"Notes", "beach"}});
    return o;
}

} // namespace

// The task list: its eight sources, sorted by day, its filters and its double-click.
class tst_frmtasknavigator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // Opened from the menu: today to today + 28, every source, sorted by day; the six cells of each
    // row; the list reads one statement a source.
    void everySourceSortedByDay()
    {
        Fixture f;
        // Wires up the menu command that the run below calls by name.
        Employees::ConnectEmployeeMenuCommands();
        const Office o = seed(f);
        QVERIFY(MenuCommands::run("TaskNavigator"));
        auto* w = MDI::instance().child<frmTaskNavigator>();
        QVERIFY(w);
        QVERIFY(MainMod::run().TaskNavigatorOpen);
        QCOMPARE(w->dtStart->date(), QDate(2026, 3, 10));
        QCOMPARE(w->dtEnd->date(), QDate(2026, 4, 7));
        QCOMPARE(w->cmbType->currentName(), QString());
        // The license line of 05/08 lies beyond the list's end of 04/07: reminders reach ahead
        // from today by their own span, whatever range the window shows.
        const QList<QStringList> expected{
            {"Tour Action", "Tour Start", "03/09/2026", "Acme - Spring Run  Bus:Coach 101"},
            {"Employee", "Open", "03/12/2026", "Call the permit office"},
            {"Accounts Receivable", "Invoice Due", "03/15/2026",
             QStringLiteral("Acme - Spring Run  Invoice #:%1").arg(o.invoice)},
            {"Misc.", "Employee Time Off", "03/16/2026", "Ann Lee - Vacation: beach"},
            {"Misc.", "Employee Time Off", "03/17/2026", "Ann Lee - Personal: beach"},
            {"Misc.", "Employee Birthday", "03/19/2026", "Ann Lee"},
            {"Misc.", "Drivers License Expiration", "05/08/2026", "Dale"},
        };
        QCOMPARE(shown(w->vsfgSched), expected);
        FlexGrid* g = w->vsfgSched;
        QCOMPARE(g->textMatrix(0, 4), QStringLiteral("ID"));
        QVERIFY(g->colHidden(4) && g->colHidden(5));
        QCOMPARE(g->textMatrix(1, 4), QString::number(o.tour));
        // Column 5 holds the row's day as a count from 01/01/1980, here 16869 for 03/09/2026.
        // Unlike the month-first text of column 2, such a number sorts correctly across years.
        QCOMPARE(g->textMatrix(1, 5), QString::number(QDate(1980, 1, 1).daysTo(QDate(2026, 3, 9))));
        QCOMPARE(g->textMatrix(2, 4), QString::number(o.task));
        QCOMPARE(g->textMatrix(3, 4), QString::number(o.tour));   // the tour, not the invoice

        // The counter is cleared so that it covers this one reload. The limit is one statement for
        // each of the eight sources, so reading further rows must not cost further statements.
        f.db().resetStatementCount();
        w->ReloadGrid();
        QVERIFY(f.db().statementCount() <= 8);

        // Changes show at Refresh; a start after the end keeps the reminders only.
        f.add("Tasks", {{"Category", "General"}, {"TaskAction", "Order"}, {"TaskDate", QDate(2026, 3, 20)},
                        {"Description", "Fuel cards"}});
        // Eight is the heading plus the seven rows expected above. The new task stays unseen until
        // Refresh makes it nine.
        QCOMPARE(g->rows(), 8);
        w->btnRefresh->click();
        QCOMPARE(g->rows(), 9);
        // From 05/01 to 04/01 no day can match, so the sources bound to the range drop out.
        // Birthday and license are measured from the clock's today and remain.
        w->dtStart->setDate(QDate(2026, 5, 1));
        w->dtEnd->setDate(QDate(2026, 4, 1));
        w->btnRefresh->click();
        QCOMPARE(shown(g), (QList<QStringList>{{"Misc.", "Employee Birthday", "03/19/2026", "Ann Lee"},
                                               {"Misc.", "Drivers License Expiration", "05/08/2026", "Dale"}}));
        // Closes the frame around the window, then runs the deferred delete by hand because no
        // event loop does it here. After that the open flag must be down again.
        MDI::frameOf(w)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!MainMod::run().TaskNavigatorOpen);
        MainMod::resetRun();
    }

    // The filter: the three generated categories their own source alone; any other task type the
    // general tasks of every category with the reminders.
    void filters_data()
    {
        // The column names must match those fetched in filters(), which Qt Test runs once for each
        // row added here.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("Employee") << "Employee" << QStringList{"Open"};
        QTest::newRow("Accounts Receivable") << "Accounts Receivable" << QStringList{"Invoice Due"};
        QTest::newRow("Tour Action") << "Tour Action" << QStringList{"Tour Start"};
        // Sorted by day: the task on 03/14, time off on 03/16 and 03/17, the birthday on 03/19,
        // the license on 05/08.
        QTest::newRow("General") << "General"
                                 << QStringList{"Order", "Employee Time Off", "Employee Time Off", "Employee Birthday",
                                                "Drivers License Expiration"};
    }
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, actions);
        Fixture f;
        seed(f);
        // Filed under "Shop" and still expected when the filter is "General", so the category text
        // is not what the general filter matches on.
        f.add("Tasks", {{"Category", "Shop"}, {"TaskAction", "Order"}, {"TaskDate", QDate(2026, 3, 14)},
                        {"Description", "Fuel cards"}});
        frmTaskNavigator w;
        // Fails here if the choice is not in the list; otherwise the test would go on with an
        // unfiltered grid.
        QVERIFY(w.cmbType->selectText(filter));
        w.btnRefresh->click();
        QStringList got;
        for (const QStringList& row : shown(w.vsfgSched))
            got << row.at(1);
        QCOMPARE(got, actions);
    }

    // Rows of every source interleave by day across a year's end.
    void sortedAcrossTheYearsEnd()
    {
        Fixture f;
        // Today plus 28 days ends on 01/17/2027, so the three dated rows below all fall inside the
        // range.
        f.clock().set(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
        const qint64 me = f.loginAs("pat", "User");
        // Rows are added latest first and come from three sources. Sorted as text, 01/05/2027
        // would lead; sorted as a day it comes last.
        f.add("Tasks", {{"Category", "General"}, {"TaskAction", "Count stock"}, {"TaskDate", QDate(2027, 1, 5)},
                        {"Description", "d"}});
        f.add("EmployeeTask", {{"EmployeeID", me}, {"TaskDue", QDate(2026, 12, 31)}, {"Priority", "Low"},
                               {"Status", "Complete"}, {"Task", "Close the books"}});
        f.add("EmployeeTime", {{"EmployeeID", me}, {"TranDate", QDate(2026, 12, 26)}, {"TranType", "Vacation"},
                               {"Hours", 8}, {"Notes", ""}});
        // A birthday in the first days of January is not the current year's.
        f.add(f.db().userTable(), {{"FirstName", "Jan"}, {"LastName", "Day"}, {"Type", "User"}, {"Inactive", 0},
                                   {"DOB", QDate(1990, 1, 2)}});
        frmTaskNavigator w;
        QStringList dates;
        for (const QStringList& row : shown(w.vsfgSched))
            dates << row.at(2);
        QCOMPARE(dates, (QStringList{"12/26/2026", "12/31/2026", "01/05/2027"}));
    }

    // 29 February counts on the 28th in a year without it; expiration dates as typed.
    void birthdaysAndExpirations()
    {
        // 2027 has no 29 February, 2028 has one. The same birth date therefore gives two different
        // days, both valid.
        QCOMPARE(TaskList::birthdayIn(2027, QDate(2000, 2, 29)), QDate(2027, 2, 28));
        QCOMPARE(TaskList::birthdayIn(2028, QDate(2000, 2, 29)), QDate(2028, 2, 29));
        QCOMPARE(TaskList::expirationDate("8/31/2027"), QDate(2027, 8, 31));
        QCOMPARE(TaskList::expirationDate("08/31/27"), QDate(2027, 8, 31));
        QCOMPARE(TaskList::expirationDate("2027-08-31"), QDate(2027, 8, 31));
        // A two-digit year is 20yy, as every reader of a typed date takes it.
        QCOMPARE(TaskList::expirationDate("6/30/31"), QDate(2031, 6, 30));
        // Text that is no date, and empty text, give an invalid QDate, which callers can test for
        // with isValid().
        QVERIFY(!TaskList::expirationDate("end of May").isValid());
        QVERIFY(!TaskList::expirationDate("").isValid());

        Fixture f;
        f.clock().set(QDateTime(QDate(2027, 2, 20), QTime(9, 0)));
        f.loginAs("pat", "User");
        f.add(f.db().userTable(), {{"FirstName", "Leap"}, {"LastName", "Kid"}, {"Type", "User"}, {"Inactive", 0},
                                   {"DOB", QDate(2000, 2, 29)}});
        // Asks for the rows without a window, handing in range and today directly. The leap day
        // birthday counts as 02/28/2027, eight days ahead, and is the one row found.
        const auto rows = TaskList::rows(f.db(), {QDate(2027, 2, 20), QDate(2027, 3, 20), QString(), 0, QDate(2027, 2, 20)});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).date, QDate(2027, 2, 28));
        QCOMPARE(rows.at(0).kind, TaskList::Kind::Birthday);
    }

    // A driver's expiry typed in any form the program reads a date in elsewhere is reminded of,
    // 19 days ahead, and as the day the maintenance values read the same text as.
    void expiriesInEveryFormTheProgramReads_data()
    {
        QTest::addColumn<QString>("typed");
        // All ten spell the same day, 5 January 2027. In "1/5" the month comes first, so a
        // day-first reading would give 1 May. The text also serves as the name of its data row.
        for (const char* form : {"1/5/2027", "01/05/2027", "1-5-27", "1/5/27", "Jan 5, 2027", "January 5 2027",
                                 "5-Jan-2027", "5 Jan 2027", "2027/1/5", "2027-01-05"})
            QTest::newRow(form) << QString::fromLatin1(form);
    }
    void expiriesInEveryFormTheProgramReads()
    {
        QFETCH(QString, typed);
        Fixture f;
        // From 12/17/2026 to 01/05/2027 is 14 days to the year's end plus 5, so the reminder has
        // to look into the next year.
        const QDateTime now(QDate(2026, 12, 17), QTime(9, 0));
        f.clock().set(now);
        f.loginAs("pat", "User", {"Task List"});
        Driver d;
        d.Name = QStringLiteral("Dale");
        d.DriversLicenseExpiration = typed;
        d.PassportExpiration = typed;
        d.MedicalExpiration = typed;
        // Stored through the driver's own save and not as a raw row, so the list reads the typed
        // text in whatever form that save leaves it.
        QCOMPARE(d.save(f.db(), "pat", now, {}, QDir::tempPath()), Fleet::SaveResult::Added);
        const auto rows = TaskList::rows(f.db(), {now.date(), now.date().addDays(28), QString(), 0, now.date()});
        QStringList reminders;
        for (const TaskList::Row& r : rows)
            if (r.kind == TaskList::Kind::DriverReminder && r.date == QDate(2027, 1, 5))
                reminders << r.action;
        QCOMPARE(reminders, (QStringList{"Drivers License Expiration", "Passport Expiration", "Medical Card Expiration"}));
        // The maintenance reader must agree with the list on the same text, so a change to one
        // date parser has to keep the other in step.
        QCOMPARE(BusMaintenance::dateValue(typed), std::optional<QDate>(QDate(2027, 1, 5)));
    }

    // A double-click opens the record of its row's kind, for a user with that window's right; the
    // header row does nothing.
    void doubleClickOpens()
    {
        Fixture f;
        const Office o = seed(f);
        // "Task Entry" is held back for now, so that the general task can first be refused and
        // later opened.
        f.grant(o.me, {"Tour Entry/Edit"});
        // Carries the same category text as the rows made from employee tasks. Opening it
        // correctly needs the row's kind, since the text cannot tell the two apart.
        const qint64 general = f.add("Tasks", {{"Category", "Employee"}, {"TaskAction", "Order"},
                                               {"TaskDate", QDate(2026, 3, 13)}, {"Description", "Filed as Employee"}});
        MDI& frame = MDI::instance();
        auto* w = frame.load<frmTaskNavigator>();
        FlexGrid* g = w->vsfgSched;
        // Looks the row up afresh at each call, as a reload can move rows. It gives the first
        // match on the action column, or -1 if there is none.
        auto rowOf = [g](const QString& action) {
            for (int r = 1; r < g->rows(); ++r)
                if (g->textMatrix(r, 1) == action)
                    return r;
            return -1;
        };
        w->OpenRow(0);
        // The one window is the list itself, so the heading opened nothing.
        QCOMPARE(frame.area()->subWindowList().size(), 1);

        // An invoice row opens its tour.
        w->OpenRow(rowOf("Invoice Due"));
        auto* tour = frame.child<frmRentalEntry>();
        QVERIFY(tour);
        // The row's hidden ID is the tour's, which is why an invoice line can lead straight to the
        // tour window.
        QCOMPARE(tour->txtID->text(), QString::number(o.tour));

        // The own task, in the task edit window.
        w->OpenRow(rowOf("Open"));
        auto* edit = frame.child<frmEmployeeTaskEdit>();
        QVERIFY(edit);
        QCOMPARE(edit->txtTaskID->text(), QString::number(o.task));

        // A general task filed under "Employee" is still a general task; without "Task Entry" it
        // is refused.
        w->OpenRow(rowOf("Order"));
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        // The right is tested before the window is made, so a refusal leaves no empty task window
        // behind.
        QVERIFY(!frame.child<frmTaskEntry>());
        f.grant(o.me, {"Task Entry"});
        w->OpenRow(rowOf("Order"));
        auto* entry = frame.child<frmTaskEntry>();
        QVERIFY(entry);
        QCOMPARE(entry->txtID->text(), QString::number(general));
        QCOMPARE(entry->txtDesc->text(), QStringLiteral("Filed as Employee"));

        // A reminder never reaches the task window: a driver's opens the driver window, if allowed.
        f.ui().clear();
        w->OpenRow(rowOf("Drivers License Expiration"));
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        // The task window is still open from before and must keep its task. If the reminder's ID
        // had been loaded into it, txtID would have changed.
        QCOMPARE(entry->txtID->text(), QString::number(general));

        // The tour window's Save rebuilds the open list.
        Employees::ConnectEmployeeMenuCommands();
        // Dated within the range and added behind the open list's back, so the grid cannot show it
        // before a reload.
        f.add("Tasks", {{"Category", "General"}, {"TaskAction", "New"}, {"TaskDate", QDate(2026, 3, 13)},
                        {"Description", "d"}});
        const int before = g->rows();
        Tours::ReloadTaskList();
        QCOMPARE(g->rows(), before + 1);
        MainMod::resetRun();
    }

    // A user who may write only his own time double-clicks a colleague's vacation: the entry is
    // not opened for him, and his Save and Delete leave it as it was; a time manager opens it.
    void colleaguesTimeOffStaysTheirs()
    {
        Fixture f;
        const Office o = seed(f);
        f.grant(o.me, {"Employee Time Entry/Edit"});
        Employees::ConnectTimeCommands();
        // Reads the time entries as joined text, ordered by ID so that two readings compare row by
        // row. A changed owner, day, type or hours, or a missing row, makes them differ.
        const auto stored = [&f] {
            QStringList rows;
            for (const QSqlRecord& r : f.db().rows("SELECT ID, EmployeeID, TranDate, TranType, Hours FROM EmployeeTime ORDER BY ID"))
                rows << QStringList{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                    r.value(3).toString(), QString::number(r.value(4).toDouble())}
                            .join('|');
            return rows;
        };
        const QStringList before = stored();
        const qint64 vacation = f.db().scalar("SELECT ID FROM EmployeeTime WHERE TranType = 'Vacation'").toLongLong();
        MDI& frame = MDI::instance();
        auto* w = frame.load<frmTaskNavigator>();
        FlexGrid* g = w->vsfgSched;
        // Searches the description, because the Vacation and Personal rows share the action
        // "Employee Time Off". The loop stops at the first hit.
        int row = -1;
        for (int r = 1; r < g->rows() && row < 0; ++r)
            if (g->textMatrix(r, 3).contains("Vacation"))
                row = r;
        QVERIFY(row > 0);
        w->OpenRow(row);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));
        auto* entry = frame.child<frmEmployeeTimeEntry>();
        QVERIFY(entry);
        // The time window does open, but with no entry in it, so neither Save nor Delete has the
        // colleague's ID to work on.
        QCOMPARE(entry->txtID->text(), QString());
        entry->txtHours->setText("2");
        entry->btnSave->click();
        // The Yes is queued before the click, so a confirmation question would be accepted. The
        // entry must survive on the missing right and not on a declined question.
        f.ui().answers = {Ui::Answer::Yes};
        entry->btnDelete->click();
        QCOMPARE(stored(), before);

        // With the manager's right the same row now loads into the time window already open, which
        // is why the earlier pointer can be used again.
        f.grant(o.me, {"Employee Time Manager"});
        w->OpenRow(row);
        QCOMPARE(entry->txtID->text(), QString::number(vacation));
        frame.area()->closeAllSubWindows();
        MainMod::resetRun();
    }

    void screenshot()
    {
        // Skipped unless the environment variable is set, since a picture needs a window that
        // really reaches the screen.
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        seed(f);
        frmTaskNavigator w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(WindowChecks::shoot(w, "frmTaskNavigator"));
    }
};

// Provides main() and runs the private slots one after another. The moc code is included below
// because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(tst_frmtasknavigator)
#include "tst_frmtasknavigator.moc"
