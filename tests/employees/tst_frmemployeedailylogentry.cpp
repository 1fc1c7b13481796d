/*
 * Qt Test program that drives the daily-log entry window through its refusals, a save, the clash
 * with a stored note and an edit of that note. Each test has its own Fixture, with the clock and
 * the login set before the window is built, since the window takes its date and its employee list
 * from them. Messages are not shown but recorded by f.ui(), which also supplies the answers; its
 * count grows over a test, so the checks compare running totals.
 */
#include "EmployeeRows.h"
#include "TestDb.h"
#include "WindowChecks.h"
#include "employees/frmEmployeeDailyLogEntry.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace EmployeeRows;

namespace {

// The second entry opens the list to other employees; opensAndRefuses() logs in without it.
const QStringList Manager{"Employee Daily Log Entry/Edit", "Employee Daily Log Manager"};

QDate mar(int day)
{
    return QDate(2008, 3, day);
}

} // namespace

// The daily-log entry window: one note a day for each employee, the window empty after Save.
class tst_frmemployeedailylogentry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void opensAndRefuses()
    {
        Fixture f;
        f.clock().set(QDateTime(mar(31), QTime(9, 0)));
        const qint64 me = f.loginAs("maria", "User", {"Employee Daily Log Entry/Edit"});
        // Ann exists only to be left out of the list of a user without the manager permission.
        employee(f, "Adams", "Ann");
        frmEmployeeDailyLogEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Employee Daily Log Entry/Edit"));
        QCOMPARE(w.cmbEmployee->count(), 1);   // the user alone without the manager permission
        QCOMPARE(w.cmbEmployee->idAt(0).toLongLong(), me);
        // A list of one is still not preselected, which is why the first Save below is refused.
        QVERIFY(!w.cmbEmployee->hasChoice());
        QCOMPARE(w.dtDate->date(), mar(31));
        QCOMPARE(w.txtNotes->maxLength(), 5000);
        // A doubled ampersand is how Qt shows a literal one in a button; a single one would mark a
        // shortcut key.
        QCOMPARE(w.btnSave->text(), QStringLiteral("Save && New"));
        w.txtNotes->setPlainText("called the shop");
        w.Save();
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You must select an Employee and enter notes before saving."));
        // Now the other half of the rule: an employee is chosen but the notes are empty. The
        // message total goes to 2 and the table stays empty.
        w.cmbEmployee->setCurrentIndex(0);
        w.txtNotes->clear();
        w.Save();
        QCOMPARE(f.ui().count(), 2);
        QCOMPARE(f.count("EmployeeDailyLog"), 0);
        // A note of blanks is a note.
        w.txtNotes->setPlainText("  ");
        w.Save();
        QCOMPARE(f.ui().count(), 2);
        // Both blanks must be in the row, so the text is neither trimmed before the check nor
        // before it is stored.
        QCOMPARE(f.count("EmployeeDailyLog", "EmployeeID = ? AND Notes = ?", {me, "  "}), 1);
    }

    // A second note for the same employee and day asks and writes nothing: No keeps the typed
    // note, Yes opens the stored one. After a Save the window is empty on today.
    void oneNoteADay()
    {
        Fixture f;
        f.clock().set(QDateTime(mar(31), QTime(9, 0)));
        f.loginAs("maria", "User", Manager);
        const qint64 ann = employee(f, "Adams", "Ann");
        frmEmployeeDailyLogEntry w;
        // The date arrives as month/day/year text; here without a leading zero, further down with
        // one, and both must give 10 March.
        w.NewDailyLog(QString::number(ann), "3/10/2008");
        QCOMPARE(w.cmbEmployee->currentId(), ann);
        QCOMPARE(w.dtDate->date(), mar(10));
        w.txtNotes->setPlainText("Drove the Eagle to the shop");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QVERIFY(!w.cmbEmployee->hasChoice());
        QVERIFY(w.txtNotes->toPlainText().isEmpty());
        // Back to today rather than staying on the 10th, so the next part has to preset employee
        // and day again.
        QCOMPARE(w.dtDate->date(), mar(31));
        // No WHERE is needed while the table holds exactly this one row.
        const qint64 stored = f.db().scalar("SELECT ID FROM EmployeeDailyLog").toLongLong();

        w.NewDailyLog(QString::number(ann), "03/10/2008");
        w.txtNotes->setPlainText("second thoughts");
        // One answer is queued and the next Save uses it up; the Save after that has none queued
        // and gets Yes.
        f.ui().answers = {Ui::Answer::No};
        w.Save();
        QCOMPARE(f.ui().last().title, QStringLiteral("Transaction Exists"));
        QCOMPARE(f.ui().last().text, QStringLiteral("This transaction cannot be saved because notes already exists for this "
                                                    "employee and date. Would you like to discard changes and open that "
                                                    "transaction?"));
        QCOMPARE(w.txtNotes->toPlainText(), QStringLiteral("second thoughts"));
        QCOMPARE(f.count("EmployeeDailyLog"), 1);
        // The refused note is still in the window, so the same clash comes up again. This time the
        // typed text is dropped for the stored row.
        w.Save();   // Yes
        QCOMPARE(w.txtID->text(), QString::number(stored));
        QCOMPARE(w.txtNotes->toPlainText(), QStringLiteral("Drove the Eagle to the shop"));
        QCOMPARE(w.lblEntered->text(), QStringLiteral("maria - 3/31/2008 9:00:00 AM"));
        // The stored note saved on its own day keeps who entered it.
        f.clock().set(QDateTime(mar(31), QTime(11, 0)));
        w.txtNotes->setPlainText("Drove the Eagle to the shop in Nashville");
        // The window now holds the stored row's ID, so that row must not count as a clash with
        // itself; otherwise the new text would not be written.
        w.Save();
        QCOMPARE(f.count("EmployeeDailyLog", "Notes = ? AND EnteredDate = ? AND EditedDate = ?",
                         {"Drove the Eagle to the shop in Nashville", QDateTime(mar(31), QTime(9, 0)),
                          QDateTime(mar(31), QTime(11, 0))}),
                 1);
        QVERIFY(w.txtID->text().isEmpty());
    }

    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.clock().set(QDateTime(mar(31), QTime(9, 0)));
        f.loginAs("maria", "User", Manager);
        const qint64 ann = employee(f, "Adams", "Ann");
        // Two lines, so the picture shows how the notes box handles a line break.
        const qint64 id = note(f, ann, mar(10), "Drove the Eagle to the shop in Nashville.\nOrdered two steer tires.");
        frmEmployeeDailyLogEntry w;
        w.show();
        // Loads by ID, so the picture shows a stored note instead of the empty window.
        w.LoadDailyLog(QString::number(id));
        QVERIFY(WindowChecks::shoot(w, "frmEmployeeDailyLogEntry"));
    }
};

QTEST_MAIN(tst_frmemployeedailylogentry)
#include "tst_frmemployeedailylogentry.moc"
