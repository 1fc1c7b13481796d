/*
 * Drives three windows as a user would, filling boxes and clicking buttons, then compares the
 * message shown, the state of the window and the rows in the database. Each test builds its own
 * Fixture, which carries the database, the settable clock and the recorded messages, and logs a
 * user in before a window is made. MDI::instance() and MainMod::run() live outside the Fixture, so
 * the tests that work through them end with MainMod::resetRun(). Windows are opened through the
 * menu, through the MDI frame or directly on the stack, depending on what the test has to observe.
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "core/DbValue.h"
#include "employees/EmployeeMenu.h"
#include "employees/frmEmployeeTaskEdit.h"
#include "employees/frmTaskEntry.h"
#include "employees/frmTaskTypeEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using WindowChecks::entries;

// The general task window, the task type window and the window where an employee answers a task.
class tst_frmtaskentry : public QObject
{
    Q_OBJECT

    static QStringList comboEntries(const QComboBox* box)
    {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    }

private Q_SLOTS:
    // Qt Test calls init() before each test function, so the log names the database engine next to
    // each result.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // Opened from the menu: today, no category, empty boxes. Saved, loaded through txtID and
    // FillForm, changed: the entered stamp stays.
    void tasksAddedAndChanged()
    {
        Fixture f;
        Employees::ConnectEmployeeMenuCommands();
        f.loginAs("anna", "User", {"Task Entry"});
        // Set before the window opens, because both the preset date and the later DateEntered
        // stamp are taken from this clock: 03/10/2026, 9:30.
        f.clock().set(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        QVERIFY(MenuCommands::run("TaskEntry"));
        auto* w = MDI::instance().child<frmTaskEntry>();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Task Entry/Edit"));
        QCOMPARE(w->dtDate->date(), QDate(2026, 3, 10));
        QVERIFY(!w->cmbCategory->hasChoice());
        QCOMPARE(entries(w->cmbCategory), (QStringList{"Accounts Receivable", "Employee", "General", "Tour Action"}));
        QCOMPARE(w->txtAction->limit(), 50);
        QCOMPARE(w->txtDesc->limit(), 200);
        QVERIFY(!w->txtID->isEnabled());

        // Nothing is chosen or typed yet, so this Save must be refused with a message.
        w->btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, QStringLiteral("All fields are required before saving."));
        w->cmbCategory->selectText("General");
        w->txtAction->setText("  ");   // blanks pass, stored as typed
        w->txtDesc->setText("Order O'Hare fuel cards");
        w->dtDate->setDate(QDate(2026, 3, 12));
        w->btnSave->click();
        // The apostrophe in the description must come back unchanged. It is bound as a parameter
        // here because it would end a quoted SQL literal early.
        QCOMPARE(f.count("Tasks", "Category = 'General' AND TaskAction = '  ' AND Description = ? AND EnteredBy = 'anna'",
                         {QStringLiteral("Order O'Hare fuel cards")}),
                 1);
        // An empty txtID means the window has left the saved task, so another Save would add a row
        // and not change this one.
        QCOMPARE(w->txtID->text(), QString());
        // No WHERE is needed, as the table holds just the one task saved above.
        const qint64 id = DbValue::toId(f.db().scalar("SELECT ID FROM Tasks"));

        // The task list's way in.
        w->txtID->setText(QString::number(id));
        w->FillForm();
        QCOMPARE(w->cmbCategory->currentName(), QStringLiteral("General"));
        QCOMPARE(w->dtDate->date(), QDate(2026, 3, 12));
        QCOMPARE(w->txtDesc->text(), QStringLiteral("Order O'Hare fuel cards"));
        // User and clock both move on before the second Save. If a change rewrote the stamp,
        // EnteredBy would turn into bob and DateEntered into 04/01/2026, and the checks below
        // would fail.
        MainMod::run().CurrentUserName = "bob";
        f.clock().set(QDateTime(QDate(2026, 4, 1), QTime(8, 0)));
        w->txtAction->setText("Call");
        w->btnSave->click();
        // Still one row: with an ID in txtID, Save updates that task and adds none.
        QCOMPARE(f.count("Tasks"), 1);
        QCOMPARE(f.count("Tasks", "TaskAction = 'Call' AND EnteredBy = 'anna'"), 1);
        QCOMPARE(DbValue::toDateTime(f.db().scalar("SELECT DateEntered FROM Tasks")), QDateTime(QDate(2026, 3, 10), QTime(9, 30)));

        // A task that no longer exists: an empty window, whose Save adds a task.
        w->txtID->setText(QStringLiteral("999"));
        w->FillForm();
        QCOMPARE(w->txtID->text(), QString());
        // The date falls back to the clock's today, now 1 April, and does not keep the 12 March of
        // the task shown before.
        QCOMPARE(w->dtDate->date(), QDate(2026, 4, 1));

        // Save re-tests the permission.
        f.db().execute("DELETE FROM UserPermission");
        // The boxes are filled again so that the refusal can come from the missing right alone and
        // not from the required fields test.
        w->cmbCategory->selectText("General");
        w->txtAction->setText("a");
        w->txtDesc->setText("d");
        w->btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to save this record."));
        QCOMPARE(f.count("Tasks"), 1);
        // The user name was overwritten by hand in state that outlives this Fixture, so it is
        // reset before another test runs.
        MainMod::resetRun();
    }

    // Task types: trimmed, once whatever the case; Enter saves; the right is tested.
    void taskTypes()
    {
        Fixture f;
        const qint64 me = f.loginAs("anna", "User", {"Task Type Entry"});
        frmTaskTypeEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Task Type Entry"));
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Task Type is Required."));
        w.cmbCategory->setEditText(" Office ");
        w.btnSave->click();
        QCOMPARE(f.count("TaskType", "TaskType = 'Office'"), 1);
        // A successful Save empties the edit box, and the new type is in the drop-down at once,
        // without reopening the window.
        QCOMPARE(w.cmbCategory->currentText(), QString());
        QVERIFY(comboEntries(w.cmbCategory).contains("Office"));
        // Taken after " Office " was stored, so the three repeats below must leave this number as
        // it is.
        const int before = f.count("TaskType");
        // One repeat differs by a blank, one by case and one not at all. Each is taken as handled,
        // with the box emptied, though no row is added.
        for (const char* again : {" office", "OFFICE", "Office"}) {
            w.cmbCategory->setEditText(again);
            // The key goes to the combo box's inner line edit, which is what holds the keyboard
            // focus when a user types there.
            QTest::keyClick(w.cmbCategory->lineEdit(), Qt::Key_Return);
            QCOMPARE(w.cmbCategory->currentText(), QString());
        }
        QCOMPARE(f.count("TaskType"), before);
        // The one message is the "Required Fields" from the start, so a duplicate is dropped
        // silently.
        QCOMPARE(f.ui().count(), 1);
        w.cmbCategory->setEditText("Shop's list");
        w.btnSave->click();
        QCOMPARE(f.count("TaskType", "TaskType = ?", {QStringLiteral("Shop's list")}), 1);

        // The window stays open while the right is taken away, which shows that Save looks it up
        // afresh and does not rely on what held when the window was made.
        f.db().execute("DELETE FROM UserPermission WHERE UserID = ?", {me});
        w.cmbCategory->setEditText("Yard");
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to save this record."));
        QCOMPARE(f.count("TaskType", "TaskType = 'Yard'"), 0);
    }

    // The employee answers: status and response alone are stored, and the window closes.
    void taskAnswered()
    {
        Fixture f;
        // No right is listed for pat, and the answer is still stored further down.
        const qint64 me = f.loginAs("pat", "User");
        const qint64 task = f.add("EmployeeTask", {{"EmployeeID", me}, {"TaskDue", QDate(2026, 3, 9)}, {"Priority", "High"},
                                                   {"Status", "Open"}, {"Task", "Renew permits"}, {"EnteredBy", "boss"}});
        const qint64 other = f.add("EmployeeTask", {{"EmployeeID", me}, {"TaskDue", QDate(2026, 3, 1)}, {"Priority", "Low"},
                                                    {"Status", "Open"}, {"Task", "Sweep"}, {"EnteredBy", "boss"}});
        MDI& frame = MDI::instance();
        // Loaded through the frame and not built on the stack, because the test later asks the
        // frame whether the window is still open.
        auto* w = frame.load<frmEmployeeTaskEdit>();
        QCOMPARE(w->windowTitle(), QStringLiteral("Employee Task Edit"));
        QVERIFY(!w->cmbTaskPriority->isEnabled());
        // Qt reads a single & in a button text as a shortcut mark, so the doubled one is what
        // shows as "Save & Close".
        QCOMPARE(w->btnSave->text(), QStringLiteral("Save && Close"));

        // Save with no task shown says so and keeps the window.
        w->txtTaskResponse->setPlainText("x");
        w->btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("No Task"));
        QVERIFY(frame.child<frmEmployeeTaskEdit>());

        w->Loadtask(QString::number(other));
        w->Loadtask(QString::number(task));   // the same window, the second task
        // Asking the frame for this window again returns the open one and does not make a second.
        QCOMPARE(frame.load<frmEmployeeTaskEdit>(), w);
        QCOMPARE(w->txtTask->toPlainText(), QStringLiteral("Renew permits"));
        QCOMPARE(w->cmbTaskPriority->currentName(), QStringLiteral("High"));
        QCOMPARE(w->txtTaskResponse->toPlainText(), QString());
        w->Loadtask(QStringLiteral("999"));   // no such task: the window as it was
        QCOMPARE(w->txtTaskID->text(), QString::number(task));

        // The loaded task has no response yet and the "x" typed earlier is gone, so Save must
        // refuse and leave the window open.
        w->btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You must enter a response before saving."));
        QVERIFY(frame.child<frmEmployeeTaskEdit>());

        w->cmbTaskStatus->selectText("Complete");
        w->txtTaskResponse->setPlainText("Done, O'Hare");
        // Task text and due date are altered on screen on purpose. The row must keep "Renew
        // permits" and 03/09/2026, which shows that Save leaves those columns alone.
        w->txtTask->setPlainText("changed on screen");
        w->dtTaskDueDate->setDate(QDate(2027, 1, 1));
        w->btnSave->click();
        // Qt carries out deferred deletes from the event loop, which is not running here. Without
        // this call the closed window would still exist and the frame would still find it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frame.child<frmEmployeeTaskEdit>());
        QCOMPARE(f.count("EmployeeTask", "ID = ? AND Status = 'Complete' AND TaskResponse = ? AND Task = 'Renew permits' "
                                         "AND Priority = 'High'",
                         {task, QStringLiteral("Done, O'Hare")}),
                 1);
        QCOMPARE(DbValue::toDate(f.db().scalar("SELECT TaskDue FROM EmployeeTask WHERE ID = ?", {task})), QDate(2026, 3, 9));
        // The task loaded first must be untouched, its response still NULL and not an empty
        // string. An answer written to the wrong ID would show up here.
        QCOMPARE(f.count("EmployeeTask", "ID = ? AND Status = 'Open' AND TaskResponse IS NULL", {other}), 1);
        MainMod::resetRun();
    }

    void screenshot()
    {
        // Pictures are taken on request: without the environment variable the test is reported as
        // skipped, not as passed.
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        const qint64 me = f.loginAs("pat", "Admin");
        const qint64 task = f.add("EmployeeTask", {{"EmployeeID", me}, {"TaskDue", QDate(2026, 3, 9)}, {"Priority", "High"},
                                                   {"Status", "Open"}, {"Task", "Renew the DOT permits of coach 101"}});
        frmTaskEntry entry;
        entry.cmbCategory->selectText("General");
        entry.txtAction->setText("Call");
        entry.txtDesc->setText("Order fuel cards for the spring tours");
        entry.show();
        frmTaskTypeEntry types;
        types.show();
        frmEmployeeTaskEdit edit;
        edit.Loadtask(QString::number(task));
        edit.show();
        // Waits for the last window shown to reach the screen before the pictures are taken.
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QVERIFY(WindowChecks::shoot(entry, "frmTaskEntry"));
        QVERIFY(WindowChecks::shoot(types, "frmTaskTypeEntry"));
        QVERIFY(WindowChecks::shoot(edit, "frmEmployeeTaskEdit"));
    }
};

// Supplies main(), which creates the application and runs the private slots. The class is declared
// in a .cpp file, so its moc code has to be included below it.
QTEST_MAIN(tst_frmtaskentry)
#include "tst_frmtaskentry.moc"
