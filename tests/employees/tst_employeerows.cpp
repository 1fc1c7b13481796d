/*
 * Drives the employee window frmUserEntry through its widgets and checks what reaches the
 * EmployeeCommissionRate, EmployeeWorkNotes and EmployeeTask tables. A typical test builds a
 * Fixture, logs in, adds an employee, opens the window and picks that employee in cmbName, which
 * fills the grids; it then sets cells or fields and clicks a button. Results are read in three
 * places: the messages gathered by f.ui(), the text and colours in the grids, and the rows in the
 * database. Rows seeded straight through the Fixture have to be stored before the employee is
 * picked, or the grids do not show them. The concurrency test skips the window and calls
 * EmployeeCommission::save on two connections.
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "core/DbValue.h"
#include "employees/EmployeeCommission.h"
#include "employees/EmployeeTask.h"
#include "employees/frmEmployeeTaskEdit.h"
#include "shell/MDI.h"
#include "employees/frmUserEntry.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// Returns the new row's ID, which the tests pass to cmbName->selectById and store as EmployeeID.
qint64 addEmployee(Fixture& f, const QString& first, const QString& last)
{
    return f.add(f.db().userTable(), {{"FirstName", first}, {"LastName", last}, {"Type", "User"}, {"Inactive", 0}});
}

// Two commission types of their own, in place of the ones installed with the database.
QPair<qint64, qint64> twoTypes(Fixture& f)
{
    // Emptying the table first fixes the size of the commission grid: a header and two types make
    // 3 rows. The tests count on Bus being grid row 1 and Driver grid row 2.
    f.db().execute("DELETE FROM CommissionTypes");
    const qint64 bus = f.add("CommissionTypes", {{"Name", "Bus"}, {"OrderBy", 1}});
    const qint64 driver = f.add("CommissionTypes", {{"Name", "Driver"}, {"OrderBy", 2}});
    return {bus, driver};
}

// Reads the displayed text, not the stored value, so a rate comes back as "0.00%". Hidden columns
// are included, which lets a test check the ID and RateTypeID cells too; row 0 gives the headings.
QStringList gridRow(const FlexGrid* grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid->cols(); ++c)
        cells << grid->textDisplay(row, c);
    return cells;
}

} // namespace

// The employee window's commission rates, work notes and tasks.
class tst_employeerows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before each test function, so the log names the database engine beside
    // every result.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // Rates: none stored shows 0.00% and "-"; Save writes only what is typed or stored; 0.1 is
    // 10.00%, 5 is 500.00%; an unchanged save restamps the rows; 0 keeps its row.
    void commissionRates()
    {
        Fixture f;
        f.loginAs("boss", "Admin");
        const auto [bus, driver] = twoTypes(f);
        const qint64 pat = addEmployee(f, "Pat", "Day");
        // The clock is set before anything is saved, so the stamps compared below have an exact
        // value.
        f.clock().set(QDateTime(QDate(2026, 3, 10), QTime(9, 5, 0)));
        frmUserEntry w;
        QVERIFY(w.cmbName->selectById(pat));
        FlexGrid* g = w.vsfgCommission;
        QCOMPARE(g->rows(), 3);
        QCOMPARE(gridRow(g, 0), (QStringList{"ID", "Type", "Rate", "Entered", "Edited", "RateTypeID"}));
        QCOMPARE(gridRow(g, 1), (QStringList{"0", "Bus", "0.00%", "-", "-", QString::number(bus)}));
        QCOMPARE(gridRow(g, 2), (QStringList{"0", "Driver", "0.00%", "-", "-", QString::number(driver)}));
        QVERIFY(g->colHidden(0) && g->colHidden(5) && !g->colHidden(2));
        // Nothing was typed and nothing is stored, so the 0.00% on screen must not turn into rows.
        w.btnSaveCommissoin->click();
        QCOMPARE(f.count("EmployeeCommissionRate"), 0);

        // The cell takes a fraction, not a percentage: 0.1 is stored as 0.1 and shown as 10.00%.
        g->setTextMatrix(1, 2, "0.1");
        w.btnSaveCommissoin->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("EmployeeCommissionRate", "EmployeeID = ? AND TypeID = ? AND Rate = 0.1 AND EnteredBy = 'boss' "
                                                   "AND EditedBy = 'boss'",
                         {pat, bus}),
                 1);
        QCOMPARE(f.count("EmployeeCommissionRate"), 1);
        QCOMPARE(g->textDisplay(1, 2), QStringLiteral("10.00%"));
        QCOMPARE(g->textMatrix(1, 3), QStringLiteral("boss - 3/10/2026 9:05:00 AM"));
        QCOMPARE(g->textMatrix(1, 4), QStringLiteral("boss - 3/10/2026 9:05:00 AM"));

        // Unchanged: still one row, stamped anew.
        f.clock().set(QDateTime(QDate(2026, 3, 11), QTime(16, 0, 0)));
        // The grid is untouched, but the Bus rate is stored now, so this save writes it again. The
        // edited stamp moves to 11 March 16:00 while the entered stamp stays at 10 March 9:05.
        w.btnSaveCommissoin->click();
        QCOMPARE(f.count("EmployeeCommissionRate"), 1);
        QCOMPARE(DbValue::toDateTime(f.db().scalar("SELECT EditedDate FROM EmployeeCommissionRate")),
                 QDateTime(QDate(2026, 3, 11), QTime(16, 0, 0)));
        QCOMPARE(DbValue::toDateTime(f.db().scalar("SELECT EnteredDate FROM EmployeeCommissionRate")),
                 QDateTime(QDate(2026, 3, 10), QTime(9, 5, 0)));

        g->setTextMatrix(2, 2, "5");
        // Unlike the first save, this 0 belongs to a type with a stored rate. It has to be written
        // as 0, neither skipped nor turned into a delete.
        g->setTextMatrix(1, 2, "0");
        w.btnSaveCommissoin->click();
        QCOMPARE(g->textDisplay(2, 2), QStringLiteral("500.00%"));
        QCOMPARE(f.count("EmployeeCommissionRate", "TypeID = ? AND Rate = 5", {driver}), 1);
        QCOMPARE(f.count("EmployeeCommissionRate", "TypeID = ? AND Rate = 0", {bus}), 1);

        // A rate that is no plain number of 0 or more is refused, naming its type, and nothing is
        // written.
        for (const char* typed : {"ten", "-0.05", "(0.05)", "1e20"}) {
            g->setTextMatrix(1, 2, typed);
            // Clearing the messages inside the loop makes the count of 1 belong to this input
            // alone.
            f.ui().clear();
            w.btnSaveCommissoin->click();
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Entry"));
            QCOMPARE(f.ui().last().text, QStringLiteral("The rate of Bus must be a number between 0 and 999,999,999,999,999."));
            // The save before the loop left Bus at 0, so finding that row again shows that the
            // refused value did not replace it.
            QCOMPARE(f.count("EmployeeCommissionRate", "TypeID = ? AND Rate = 0", {bus}), 1);
        }
        // The rate column keeps even the smallest rate as typed, on both engines.
        g->setTextMatrix(1, 2, "1e-300");
        f.ui().clear();
        w.btnSaveCommissoin->click();
        QCOMPARE(f.ui().count(), 0);
        // QCOMPARE allows doubles a relative tolerance only, so a rate rounded down to 0 by the
        // column would still fail here.
        QCOMPARE(DbValue::toDouble(f.db().scalar("SELECT Rate FROM EmployeeCommissionRate WHERE TypeID = ?", {bus})), 1e-300);
    }

    // Only the rate cells can be edited.
    void onlyRatesEditable()
    {
        Fixture f;
        f.loginAs("boss", "Admin");
        twoTypes(f);
        const qint64 pat = addEmployee(f, "Pat", "Day");
        frmUserEntry w;
        QVERIFY(w.cmbName->selectById(pat));
        const auto* model = w.vsfgCommission->model();
        // The header is row 0 of the model itself, so it could be edited like any other row unless
        // its flags forbid it; both rows are checked for all six columns. Column 2 is the rate.
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(bool(model->flags(model->index(1, c)) & Qt::ItemIsEditable), c == 2);
            QVERIFY(!(model->flags(model->index(0, c)) & Qt::ItemIsEditable));
        }
    }

    // Two users saving the same new rate at once leave one row.
    void sameRateAtOnce()
    {
        Fixture f;
        const auto [bus, driver] = twoTypes(f);
        Q_UNUSED(driver);
        const qint64 pat = addEmployee(f, "Pat", "Day");
        // The connection string is read before the workers start; each worker then opens a
        // connection of its own, as two machines would.
        const QString connection = MainMod::run().ConnectionString;
        QString errors;
        // Guards errors, since both workers may fail and append to it at the same time.
        QMutex lock;
        TestDb::atOnce(2, [&](int i) {
            try {
                auto db = Database::connect(connection);
                // Worker 0 saves 0.05 as u0 and worker 1 saves 0.1 as u1. Which rate wins is left
                // open; the test asks only that neither save raises a database error and that one
                // row results.
                EmployeeCommission::save(*db, pat, {{bus, false, 0.05 * (i + 1)}}, QStringLiteral("u%1").arg(i),
                                         QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
            } catch (const DbError& e) {
                QMutexLocker locked(&lock);
                errors += e.text();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        QCOMPARE(f.count("EmployeeCommissionRate", "EmployeeID = ? AND TypeID = ?", {pat, bus}), 1);
    }

    // Notes: required fields, colours by grade, newest first; change, delete at once; quotes and
    // backslashes as typed. The grid fills in one statement however many notes there are.
    void workNotes()
    {
        Fixture f;
        f.loginAs("boss", "Admin");
        const qint64 pat = addEmployee(f, "Pat", "Day");
        frmUserEntry w;
        // No employee, type or text is set yet, so this save must be refused. Its message is the
        // single one counted after the three good saves below.
        w.btnSaveWorkNote->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You must select an employee, Note Type, and enter a note before saving."));
        QVERIFY(w.cmbName->selectById(pat));
        // Listed oldest first, while the grid shows newest first: Ok lands on row 1, Bad on row 2
        // and Good on row 3.
        const struct {
            QDate date;
            const char* type;
            const char* note;
        } notes[] = {{QDate(2026, 1, 5), "Good", "On time, O'Hare run"},
                     {QDate(2026, 2, 5), "Bad", "Late \\ twice"},
                     {QDate(2026, 3, 5), "Ok", "Fine"}};
        for (const auto& n : notes) {
            w.dtWorkNoteDate->setDate(n.date);
            QVERIFY(w.cmbWorkNoteType->selectText(n.type));
            w.txtWorkNote->setPlainText(n.note);
            w.btnSaveWorkNote->click();
        }
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.count("EmployeeWorkNotes", "EmployeeID = ? AND EnteredBy = 'boss'", {pat}), 3);
        // The text is bound as a parameter, so the comparison is with exactly what was typed, with
        // no quoting of its own to get wrong.
        QCOMPARE(f.count("EmployeeWorkNotes", "Note = ?", {QStringLiteral("On time, O'Hare run")}), 1);
        QCOMPARE(f.count("EmployeeWorkNotes", "Note = ?", {QStringLiteral("Late \\ twice")}), 1);
        // After Save: today, no type, empty.
        QCOMPARE(w.dtWorkNoteDate->date(), f.clock().today());
        QVERIFY(!w.cmbWorkNoteType->hasChoice());
        FlexGrid* g = w.vsfgWorkNote;
        QCOMPARE(g->rows(), 4);
        QCOMPARE(g->textDisplay(1, 1), QStringLiteral("03/05/2026"));
        QCOMPARE(g->textMatrix(1, 3), QStringLiteral("Fine"));
        // The numbers are in blue, green, red order: 0x80FFFF is a light yellow for Ok, 0xC0C0FF a
        // light red for Bad and 0xC0FFC0 a light green for Good.
        QCOMPARE(g->cellBackColor(1, 3), FlexGrid::colorFromBgr(0x80FFFF));
        QCOMPARE(g->cellBackColor(2, 3), FlexGrid::colorFromBgr(0xC0C0FF));
        QCOMPARE(g->cellBackColor(3, 3), FlexGrid::colorFromBgr(0xC0FFC0));
        QVERIFY(g->colHidden(0) && g->colHidden(2));

        // Chosen: its fields; changed: the entered stamp stays.
        g->setRow(2);
        // Setting the grid's row is enough to load the note into the fields; row 2 is the Bad note
        // of 5 February.
        QCOMPARE(w.txtWorkNote->toPlainText(), QStringLiteral("Late \\ twice"));
        QCOMPARE(w.cmbWorkNoteType->currentName(), QStringLiteral("Bad"));
        QCOMPARE(w.dtWorkNoteDate->date(), QDate(2026, 2, 5));
        // The user changes while the window is open, so the EnteredBy check can tell a kept stamp
        // from one written again by the save.
        MainMod::run().CurrentUserName = "other";
        w.cmbWorkNoteType->selectText("Ok");
        w.btnSaveWorkNote->click();
        QCOMPARE(f.count("EmployeeWorkNotes", "Note = ? AND NoteType = 'Ok' AND EnteredBy = 'boss'",
                         {QStringLiteral("Late \\ twice")}),
                 1);
        // Row 1 is the newest note, "Fine". Two notes left after the delete also show that the
        // save above changed its row and did not add a fourth.
        g->setRow(1);
        w.btnDeleteWorkNote->click();
        QCOMPARE(f.count("EmployeeWorkNotes"), 2);
        QCOMPARE(g->rows(), 3);
        // The window must let go of the deleted note's ID, or a later save would still point at a
        // row that is gone.
        QCOMPARE(w.txtWorkNoteID->text(), QString());

        // Many notes, one statement to list them.
        for (int i = 0; i < 30; ++i)
            f.add("EmployeeWorkNotes", {{"EmployeeID", pat}, {"NoteDate", QDate(2025, 1, 1).addDays(i)},
                                        {"NoteType", "Good"}, {"Note", "n"}});
        // Choosing nobody first makes the next selectById a real change, so the window loads the
        // employee again and the statements can be counted.
        w.cmbName->selectNone();
        f.db().resetStatementCount();
        w.cmbName->selectById(pat);
        // This counts all statements run by picking the employee, not just the one for notes. With
        // 32 notes stored (2 left and 30 added) it must equal the count with none, so no statement
        // may run per note.
        const quint64 many = f.db().statementCount();
        f.db().execute("DELETE FROM EmployeeWorkNotes");
        w.cmbName->selectNone();
        f.db().resetStatementCount();
        w.cmbName->selectById(pat);
        QCOMPARE(f.db().statementCount(), many);
    }

    // Tasks: required fields; the overdue colour against the clock; a change keeps the response.
    void tasks()
    {
        Fixture f;
        f.loginAs("boss", "Admin");
        f.clock().set(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        const qint64 pat = addEmployee(f, "Pat", "Day");
        // Against a clock at 10 March 9:00, a task due that same day is already overdue, and one
        // due on the 11th is not. Complete and Void tasks are never red here, however old their
        // due date.
        const struct {
            QDate due;
            const char* status;
            bool red;
        } rows[] = {{QDate(2026, 3, 11), "Open", false},
                    {QDate(2026, 3, 10), "Open", true},
                    {QDate(2026, 3, 9), "In Process", true},
                    {QDate(2026, 3, 8), "Complete", false},
                    {QDate(2026, 3, 7), "Void", false}};
        for (const auto& r : rows)
            f.add("EmployeeTask", {{"EmployeeID", pat}, {"TaskDue", r.due}, {"Priority", "Low"}, {"Status", r.status},
                                   {"Task", "t"}, {"TaskResponse", "done'it"}, {"EnteredBy", "x"},
                                   {"EnteredDate", QDateTime(QDate(2026, 1, 2), QTime(8, 0))}});
        frmUserEntry w;
        QVERIFY(w.cmbName->selectById(pat));
        FlexGrid* g = w.vsfgTask;
        QCOMPARE(g->rows(), 6);
        // The rows are listed with the latest due date first, the order the grid shows, so entry i
        // is compared with grid row i + 1.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(g->textMatrix(i + 1, 4), QString::fromLatin1(rows[i].status));
            QCOMPARE(g->cellBackColor(i + 1, 5) == FlexGrid::colorFromBgr(EmployeeTask::OverdueColor), rows[i].red);
        }
        QCOMPARE(g->textDisplay(1, 1), QStringLiteral("01/02/2026"));
        QCOMPARE(g->textDisplay(1, 2), QStringLiteral("03/11/2026"));
        QVERIFY(g->colHidden(0) && g->colHidden(6));

        // Changed: the response stays, and stays in its box after the save.
        g->setRow(2);
        QCOMPARE(w.txtTaskResponse->toPlainText(), QStringLiteral("done'it"));
        // The response can be read but not typed in this window; frmEmployeeTaskEdit is where a
        // later test enters one.
        QVERIFY(!w.txtTaskResponse->isEnabled());
        w.cmbTaskStatus->selectText("Complete");
        w.txtTask->setPlainText("Call O'Hare \\ ops");
        w.btnSaveTask->click();
        QCOMPARE(f.ui().count(), 0);
        // The tasks were seeded with EnteredBy 'x' and boss is logged in, so 'x' still being there
        // shows that a change keeps the entered name.
        QCOMPARE(f.count("EmployeeTask", "Status = 'Complete' AND Task = ? AND TaskResponse = ? AND EnteredBy = 'x'",
                         {QStringLiteral("Call O'Hare \\ ops"), QStringLiteral("done'it")}),
                 1);
        QCOMPARE(w.txtTaskResponse->toPlainText(), QStringLiteral("done'it"));
        QVERIFY(!w.cmbTaskStatus->hasChoice());
        QCOMPARE(w.dtTaskDueDate->date(), QDate(2026, 3, 10));

        // New: required fields, then a task without a response.
        w.btnSaveTask->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You must select an employee, Priority, Status, and enter a task before saving."));
        w.cmbTaskPriority->selectText("High");
        w.cmbTaskStatus->selectText("Open");
        w.txtTask->setPlainText("New one");
        w.btnSaveTask->click();
        // The response box still showed the old task's text after the earlier save. NULL here
        // shows that this text is not carried into the new task.
        QCOMPARE(f.count("EmployeeTask", "Task = 'New one' AND TaskResponse IS NULL AND EnteredBy = 'boss'"), 1);
        g->setRow(1);
        w.btnDeleteTask->click();
        // Five seeded, one added and one deleted leave five.
        QCOMPARE(f.count("EmployeeTask"), 5);
    }

    // A task, a work note and a task's answer saved after another user deleted their row: the
    // record is said to be gone, nothing is written, and what was typed stays in the window.
    void savedAfterAnotherUserDeleted()
    {
        Fixture f;
        const qint64 me = f.loginAs("boss", "Admin");
        const qint64 pat = addEmployee(f, "Pat", "Day");
        const qint64 task = f.add("EmployeeTask", {{"EmployeeID", pat}, {"TaskDue", QDate(2026, 3, 9)}, {"Priority", "High"},
                                                   {"Status", "Open"}, {"Task", "Renew permits"}, {"EnteredBy", "boss"}});
        f.add("EmployeeWorkNotes", {{"EmployeeID", pat}, {"NoteDate", QDate(2026, 3, 1)}, {"NoteType", "Good"},
                                    {"Note", "On time"}});
        const QString goneTitle = QStringLiteral("Record Not Found");
        // The window words the message alike for each kind of record; only the noun put in for %1
        // differs.
        auto goneText = [](const char* what) {
            return QStringLiteral("This %1 no longer exists: another user has deleted it. Nothing was saved.")
                .arg(QLatin1String(what));
        };
        frmUserEntry w;
        QVERIFY(w.cmbName->selectById(pat));
        // Both rows are chosen while they still exist, so the window holds their IDs when the
        // other connection deletes them.
        w.vsfgTask->setRow(1);
        w.vsfgWorkNote->setRow(1);
        auto other = Database::connect(f.connectionString(), QStringLiteral("another user"));
        other->execute("DELETE FROM EmployeeTask");
        other->execute("DELETE FROM EmployeeWorkNotes");

        w.txtTask->setPlainText("Renew permits and plates");
        w.btnSaveTask->click();
        QCOMPARE(f.ui().last().title, goneTitle);
        QCOMPARE(f.ui().last().text, goneText("task"));
        QCOMPARE(w.txtTask->toPlainText(), QStringLiteral("Renew permits and plates"));
        // The ID stays with the typed text, so the window does not quietly become a new, unsaved
        // task.
        QCOMPARE(w.txtTaskID->text(), QString::number(task));
        w.txtWorkNote->setPlainText("On time, every day");
        w.btnSaveWorkNote->click();
        QCOMPARE(f.ui().last().title, goneTitle);
        QCOMPARE(f.ui().last().text, goneText("work note"));
        QCOMPARE(w.txtWorkNote->toPlainText(), QStringLiteral("On time, every day"));
        QCOMPARE(f.ui().count(), 2);
        // The sum is 0 only if both tables are empty, so neither save put its deleted row back as
        // a new one.
        QCOMPARE(f.count("EmployeeTask") + f.count("EmployeeWorkNotes"), 0);

        // The task edit window: the response stays, and the window with it.
        const qint64 mine = f.add("EmployeeTask", {{"EmployeeID", me}, {"Priority", "Low"}, {"Status", "Open"},
                                                   {"Task", "Sweep"}, {"EnteredBy", "boss"}});
        // A QPointer turns null when its window is destroyed, which is how the test notices a
        // window that closed itself.
        QPointer<frmEmployeeTaskEdit> edit = MDI::instance().load<frmEmployeeTaskEdit>();
        edit->Loadtask(QString::number(mine));
        other->execute("DELETE FROM EmployeeTask WHERE ID = ?", {mine});
        edit->txtTaskResponse->setPlainText("Swept the yard");
        edit->btnSave->click();
        // Runs pending deleteLater calls now, since no event loop is running here. Without it, a
        // window already marked for deletion would still pass the check that it is open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.ui().last().title, goneTitle);
        QCOMPARE(f.ui().last().text, goneText("task"));
        QVERIFY(edit);
        QCOMPARE(edit->txtTaskResponse->toPlainText(), QStringLiteral("Swept the yard"));
        QCOMPARE(f.count("EmployeeTask"), 0);
        // MDI::instance() is shared by the tests in this program, so the edit window is closed
        // here and does not stay open into the next one.
        MDI::instance().area()->closeAllSubWindows();
    }

    // A user without the window's permission changes no rows.
    void rowsNeedTheRight()
    {
        Fixture f;
        const qint64 me = f.loginAs("clerk", "User", {"Employee Entry/Edit"});
        const qint64 pat = addEmployee(f, "Pat", "Day");
        frmUserEntry w;
        QVERIFY(w.cmbName->selectById(pat));
        // The right is taken away after the window is open and the employee picked, so the refusal
        // shows that the save checks it afresh.
        f.db().execute("DELETE FROM UserPermission WHERE UserID = ?", {me});
        // All required fields are filled, so that the save is refused for the permission and not
        // for a missing entry.
        w.cmbTaskPriority->selectText("High");
        w.cmbTaskStatus->selectText("Open");
        w.txtTask->setPlainText("x");
        w.btnSaveTask->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to save this record."));
        QCOMPARE(f.count("EmployeeTask"), 0);
    }

    // Takes pictures of the notes, commission and tasks tabs with sample rows.
    void screenshot()
    {
        // An unset variable and an empty one both skip the test. QSKIP returns from the function,
        // so no database or window is made.
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("boss", "Admin");
        f.clock().set(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        const qint64 pat = addEmployee(f, "Pat", "Day");
        f.add("EmployeeWorkNotes", {{"EmployeeID", pat}, {"NoteDate", QDate(2026, 3, 1)}, {"NoteType", "Good"},
                                    {"Note", "Handled the Acme Band changeover well."}});
        f.add("EmployeeWorkNotes", {{"EmployeeID", pat}, {"NoteDate", QDate(2026, 2, 1)}, {"NoteType", "Bad"},
                                    {"Note", "Missed the Friday fuel report."}});
        // Due one day before the clock's 10 March and still open, so it appears in the overdue
        // colour; the next task, due on the 20th, does not.
        f.add("EmployeeTask", {{"EmployeeID", pat}, {"TaskDue", QDate(2026, 3, 9)}, {"Priority", "High"}, {"Status", "Open"},
                               {"Task", "Renew the DOT permits"}, {"EnteredDate", QDateTime(QDate(2026, 3, 1), QTime(9, 0))}});
        f.add("EmployeeTask", {{"EmployeeID", pat}, {"TaskDue", QDate(2026, 3, 20)}, {"Priority", "Low"}, {"Status", "Open"},
                               {"Task", "Clean the shop"}, {"EnteredDate", QDateTime(QDate(2026, 3, 2), QTime(9, 0))}});
        // twoTypes is not called here, so TypeID 1 refers to the commission types installed with
        // the database.
        f.add("EmployeeCommissionRate", {{"EmployeeID", pat}, {"TypeID", 1}, {"Rate", 0.05}, {"EnteredBy", "boss"},
                                         {"EnteredDate", QDateTime(QDate(2026, 3, 1), QTime(9, 0))}, {"EditedBy", "boss"},
                                         {"EditedDate", QDateTime(QDate(2026, 3, 1), QTime(9, 0))}});
        frmUserEntry w;
        w.show();
        // Waits until the window is really on screen, so that the pictures are not taken before it
        // can be drawn.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.cmbName->selectById(pat));
        w.ssMain->setCurrentWidget(w.payrollTab);
        w.ssPayroll->setCurrentIndex(0);
        QVERIFY(WindowChecks::shoot(w, "frmUserEntry-notes"));
        w.ssPayroll->setCurrentIndex(4);
        QVERIFY(WindowChecks::shoot(w, "frmUserEntry-commission"));
        w.ssMain->setCurrentWidget(w.tasksTab);
        QVERIFY(WindowChecks::shoot(w, "frmUserEntry-tasks"));
    }
};

// The tests use real widgets, so they need the QApplication that QTEST_MAIN creates. The .moc file
// is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_employeerows)
#include "tst_employeerows.moc"
