#include "EmployeeRows.h"
#include "TestDb.h"
#include "WindowChecks.h"
#include "employees/frmEmployeeTimeEntry.h"
#include "employees/frmEmployeeTimeTracker.h"
#include "shell/MDI.h"
#include "widgets/CalendarGrid.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace EmployeeRows;

namespace {

const QStringList Entry{"Employee Time Entry/Edit"};
const QStringList Manager{"Employee Time Entry/Edit", "Employee Time Manager"};

QDate mar(int day)
{
    return QDate(2008, 3, day);
}

// Today is 31 March 2008; Ann, Bob and inactive Gil are employees, maria the user.
struct Office {
    qint64 ann, bob, gone, maria;
    Office(Fixture& f, const QStringList& permissions)
    {
        f.clock().set(QDateTime(mar(31), QTime(9, 30)));
        maria = f.loginAs("maria", "User", permissions);
        f.db().execute(QStringLiteral("UPDATE %1 SET LastName = 'Marsh', FirstName = 'Maria' WHERE ID = ?").arg(f.db().userTable()),
                       {maria});
        ann = employee(f, "Adams", "Ann", {{"VacationDays", 1}});
        bob = employee(f, "Baker", "Bob");
        gone = employee(f, "Gone", "Gil", {{"Inactive", 1}});
    }
};

void fill(frmEmployeeTimeEntry& w, qint64 employee, const QString& type, const QString& hours, const QDate& first,
          const QDate& last)
{
    w.dtDate->setDate(first);
    w.dtEnd->setDate(last);
    w.cmbEmployee->selectById(employee);
    w.cmbType->selectText(type);
    w.txtHours->setText(hours);
}

} // namespace

// The time entry window as a user works it: its lists, refusals, the days of a range, the
// questions, a stored row alone, Delete, and the time tracker rebuilt while it is open.
class tst_frmemployeetimeentry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void opens()
    {
        Fixture f;
        Office o(f, Manager);
        frmEmployeeTimeEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Employee Time Entry/Edit"));
        QCOMPARE(WindowChecks::entries(w.cmbEmployee), (QStringList{"Adams, Ann", "Baker, Bob", "Marsh, Maria"}));
        QCOMPARE(WindowChecks::entries(w.cmbEmployeeID),
                 (QStringList{QString::number(o.ann), QString::number(o.bob), QString::number(o.maria)}));
        QVERIFY(!w.cmbEmployee->hasChoice());
        QCOMPARE(WindowChecks::entries(w.cmbType), (QStringList{"Work", "Vacation", "Personal", "Holiday", "Sick", "Other"}));
        QVERIFY(!w.cmbType->hasChoice());
        QCOMPARE(w.dtDate->date(), mar(31));
        QCOMPARE(w.dtEnd->date(), mar(31));
        QVERIFY(w.rangeMode());
        QVERIFY(!w.dtEnd->isHidden());
        QVERIFY(!w.txtID->isEnabled());
        QCOMPARE(w.txtNotes->maxLength(), 500);
        QCOMPARE(w.btnSave->text(), QStringLiteral("Save && New"));
        // Changing the first day moves the last day with it.
        w.dtDate->setDate(mar(3));
        QCOMPARE(w.dtEnd->date(), mar(3));
        // Without the manager permission: the user alone, still to be chosen.
        Fixture g;
        Office p(g, Entry);
        frmEmployeeTimeEntry own;
        QCOMPARE(WindowChecks::entries(own.cmbEmployee), QStringList{"Marsh, Maria"});
        QVERIFY(!own.cmbEmployee->hasChoice());
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("employee");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("message");   // title|text
        QTest::newRow("no permission") << QStringList{"Employee Time Tracker"} << true << "Work" << "8"
                                       << "Invalid Permission|You do not have permission to save this record.";
        QTest::newRow("no employee") << Manager << false << "Work" << "8"
                                     << "Required Fields|You must select an Employee, Type, and enter hours before saving.";
        QTest::newRow("no type") << Manager << true << "" << "8"
                                 << "Required Fields|You must select an Employee, Type, and enter hours before saving.";
        QTest::newRow("hours of letters") << Manager << true << "Work" << "eight"
                                          << "Invalid Entry|Hours must be a number between -999,999,999,999,999 and 999,999,999,999,999.";
        QTest::newRow("hours too large") << Manager << true << "Work" << "1e20"
                                         << "Invalid Entry|Hours must be a number between -999,999,999,999,999 and 999,999,999,999,999.";
    }
    void refusals()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, employee);
        QFETCH(QString, type);
        QFETCH(QString, hours);
        QFETCH(QString, message);
        Fixture f;
        Office o(f, permissions);
        frmEmployeeTimeEntry w;
        fill(w, employee ? o.maria : 0, type, hours, mar(3), mar(4));
        w.Save();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title + "|" + f.ui().last().text, message);
        QCOMPARE(f.count("EmployeeTime"), 0);
        QCOMPARE(w.txtHours->text(), hours);   // what was typed stays
    }

    // A range of three days: 7.5 hours on each, who entered them, the window empty after.
    // An empty hours box is no hours. The last day before the first writes nothing and asks nothing.
    void savesARange()
    {
        Fixture f;
        Office o(f, Manager);
        frmEmployeeTimeEntry w;
        fill(w, o.bob, "Work", "7.5", mar(3), mar(5));
        w.txtNotes->setPlainText("inventory");
        w.Save();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("EmployeeTime", "EmployeeID = ? AND Hours = ? AND Notes = ? AND EnteredBy = ? AND EditedBy = ?",
                         {o.bob, 7.5, "inventory", "maria", "maria"}),
                 3);
        QVERIFY(!w.cmbEmployee->hasChoice());
        QCOMPARE(w.dtDate->date(), mar(31));
        QVERIFY(w.txtHours->text().isEmpty());
        fill(w, o.bob, "Other", "", mar(6), mar(6));
        w.Save();
        QCOMPARE(f.db().scalar("SELECT Hours FROM EmployeeTime WHERE TranDate = ?", {mar(6)}).toDouble(), 0.0);
        fill(w, o.bob, "Work", "8", mar(20), mar(10));
        w.Save();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("EmployeeTime"), 4);
        QVERIFY(!w.cmbEmployee->hasChoice());
        QCOMPARE(w.dtDate->date(), mar(31));
        QCOMPARE(w.dtEnd->date(), mar(31));
    }

    // Day 2 of 3 is taken: day 1 is written, then the question; No keeps the window as it was,
    // Yes opens the row that is there.
    void stopsAtATakenDay()
    {
        Fixture f;
        Office o(f, Manager);
        const qint64 taken = time(f, o.ann, mar(4), "Sick");
        frmEmployeeTimeEntry w;
        fill(w, o.ann, "Work", "8", mar(3), mar(5));
        f.ui().answers = {Ui::Answer::No};
        w.Save();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Transaction Exists"));
        QCOMPARE(f.ui().last().text, QStringLiteral("This transaction cannot be saved because time already exists for this "
                                                    "employee and date. Would you like to discard changes and open that "
                                                    "transaction?"));
        QCOMPARE(int(f.ui().last().buttons), int(Ui::Buttons::YesNo));
        QCOMPARE(f.count("EmployeeTime"), 2);
        QCOMPARE(w.dtDate->date(), mar(3));
        QCOMPARE(w.dtEnd->date(), mar(5));
        QCOMPARE(w.cmbEmployee->currentId(), o.ann);
        QCOMPARE(w.txtHours->text(), QStringLiteral("8"));
        // Again: it stops at the first day, which now holds the row written before; Yes opens it.
        f.ui().answers = {Ui::Answer::Yes};
        w.Save();
        const qint64 first = f.db().scalar("SELECT ID FROM EmployeeTime WHERE TranDate = ?", {mar(3)}).toLongLong();
        QCOMPARE(w.txtID->text(), QString::number(first));
        QVERIFY(!w.rangeMode());
        QVERIFY(w.dtEnd->isHidden());
        QVERIFY(w.lblTo->isHidden());
        Q_UNUSED(taken);
    }

    // The allowance question, with its title and text; Work never asks.
    void asksAboutTheAllowance()
    {
        Fixture f;
        Office o(f, Manager);
        time(f, o.ann, mar(1), "Vacation");
        frmEmployeeTimeEntry w;
        fill(w, o.ann, "Vacation", "8", mar(3), mar(4));
        f.ui().answers = {Ui::Answer::No, Ui::Answer::Yes};
        w.Save();
        QCOMPARE(f.ui().count(), 2);
        QCOMPARE(f.ui().last().title, QStringLiteral("Days Used"));
        QCOMPARE(f.ui().last().text, QStringLiteral("This employee has used all of his/her Vacation days for the current year. Continue?"));
        QCOMPARE(int(f.ui().last().icon), int(Ui::Icon::None));
        QCOMPARE(f.count("EmployeeTime", "TranType = ?", {"Vacation"}), 2);   // the 4th, not the 3rd
        QCOMPARE(f.count("EmployeeTime", "TranDate = ?", {mar(4)}), 1);
        f.ui().clear();
        fill(w, o.ann, "Work", "8", mar(10), mar(12));
        w.Save();
        QCOMPARE(f.ui().count(), 0);
    }

    // A stored row: loaded alone, saved on its own day it keeps who entered it; the window goes
    // back to ranges only after a completed Save. NewTime presets the employee and day.
    void storedRow()
    {
        Fixture f;
        Office o(f, Manager);
        const qint64 id = time(f, o.gone, mar(7), "Personal", 4);
        f.db().execute("UPDATE EmployeeTime SET Notes = ?, EnteredDate = ? WHERE ID = ?",
                       {"dentist", QDateTime(mar(1), QTime(8, 5)), id});
        frmEmployeeTimeEntry w;
        w.LoadTime(QString());
        QVERIFY(w.rangeMode());
        w.LoadTime(QString::number(id));
        QVERIFY(!w.rangeMode());
        QCOMPARE(w.txtID->text(), QString::number(id));
        QCOMPARE(w.dtDate->date(), mar(7));
        QCOMPARE(w.cmbEmployee->currentName(), QStringLiteral("Gone, Gil"));   // inactive, still shown
        QCOMPARE(w.cmbEmployeeID->currentText(), QString::number(o.gone));
        QCOMPARE(w.cmbType->currentName(), QStringLiteral("Personal"));
        QCOMPARE(w.txtHours->text(), QStringLiteral("4"));
        QCOMPARE(w.txtNotes->toPlainText(), QStringLiteral("dentist"));
        QCOMPARE(w.lblEntered->text(), QStringLiteral("seed - 3/1/2008 8:05:00 AM"));
        w.txtHours->setText("5");
        w.Save();
        QCOMPARE(f.ui().count(), 1);   // the personal allowance of 0 is used up
        QCOMPARE(f.ui().last().title, QStringLiteral("Days Used"));
        QVERIFY(w.rangeMode());
        const auto row = f.db().row("SELECT Hours, EnteredBy, EnteredDate, EditedBy, EmployeeID FROM EmployeeTime WHERE ID = ?", {id});
        QCOMPARE(row->value(0).toDouble(), 5.0);
        QCOMPARE(row->value(1).toString(), QStringLiteral("seed"));
        QCOMPARE(row->value(3).toString(), QStringLiteral("maria"));
        QCOMPARE(row->value(4).toLongLong(), o.gone);
        QCOMPARE(f.count("EmployeeTime"), 1);
        // An unknown ID leaves the window cleared; NewTime keeps the mode and presets the day.
        w.LoadTime(QString::number(id));
        w.LoadTime("999999");
        QVERIFY(w.txtID->text().isEmpty());
        QVERIFY(!w.rangeMode());
        w.NewTime(QString::number(o.bob), "03/09/2008");
        QCOMPARE(w.cmbEmployee->currentId(), o.bob);
        QCOMPARE(w.dtDate->date(), mar(9));
        QCOMPARE(w.dtEnd->date(), mar(9));
        QVERIFY(!w.rangeMode());
    }

    void deletes()
    {
        Fixture f;
        Office o(f, Manager);
        const qint64 id = time(f, o.bob, mar(7), "Work");
        frmEmployeeTimeEntry w;
        w.LoadTime(QString::number(id));
        f.ui().answers = {Ui::Answer::No};
        w.btnDelete->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Delete Confirmation"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Are you sure you want to delete the selected transaction?"));
        QCOMPARE(f.count("EmployeeTime"), 1);
        QCOMPARE(w.txtID->text(), QString::number(id));
        w.btnDelete->click();   // Yes
        QCOMPARE(f.count("EmployeeTime"), 0);
        QVERIFY(w.txtID->text().isEmpty());
        QVERIFY(!w.rangeMode());   // the mode stays until a completed Save
        // With no row: still the question, and Yes only clears.
        w.cmbEmployee->selectById(o.bob);
        w.btnDelete->click();
        QCOMPARE(f.ui().count(), 3);
        QVERIFY(!w.cmbEmployee->hasChoice());
    }

    // With the tracker open a 3-day save rebuilds it after each day, and a delete once; closed,
    // nothing rebuilds or opens it.
    void rebuildsTheOpenTracker()
    {
        Fixture f;
        Office o(f, Manager);
        auto* tracker = MDI::instance().load<frmEmployeeTimeTracker>();
        QVERIFY(MainMod::run().EmployeeTimeTrackerOpen);
        int rebuilds = 0;
        connect(tracker->vsfgSched, &CalendarGrid::rebuilt, this, [&] { ++rebuilds; });
        auto* w = MDI::instance().load<frmEmployeeTimeEntry>();
        fill(*w, o.bob, "Work", "8", mar(3), mar(5));
        w->Save();
        QCOMPARE(rebuilds, 3);
        const int row = 3 + 1;   // Adams, Baker, Marsh
        QCOMPARE(tracker->vsfgSched->textMatrix(row, tracker->vsfgSched->dayCol(mar(5))), QStringLiteral("8"));
        w->LoadTime(tracker->vsfgSched->layerText(DayTrackerWindow::LayerId, row, tracker->vsfgSched->dayCol(mar(4))));
        w->Delete();
        QCOMPARE(rebuilds, 4);
        QVERIFY(tracker->vsfgSched->textMatrix(row, tracker->vsfgSched->dayCol(mar(4))).isEmpty());
        MDI::frameOf(tracker)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!MainMod::run().EmployeeTimeTrackerOpen);
        fill(*w, o.bob, "Work", "8", mar(10), mar(12));
        w->Save();
        QCOMPARE(rebuilds, 4);
        QVERIFY(!MDI::instance().child<frmEmployeeTimeTracker>());
        QCOMPARE(f.count("EmployeeTime"), 5);
    }

    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        Office o(f, Manager);
        const qint64 id = time(f, o.ann, mar(7), "Vacation", 8);
        f.db().execute("UPDATE EmployeeTime SET Notes = ?, EditedBy = ?, EditedDate = ?, EnteredDate = ? WHERE ID = ?",
                       {"Family trip to Knoxville", "maria", QDateTime(mar(2), QTime(14, 2)), QDateTime(mar(1), QTime(8, 5)), id});
        frmEmployeeTimeEntry w;
        w.show();
        QVERIFY(WindowChecks::shoot(w, "frmEmployeeTimeEntry-new"));
        w.LoadTime(QString::number(id));
        QVERIFY(WindowChecks::shoot(w, "frmEmployeeTimeEntry-stored"));
    }
};

QTEST_MAIN(tst_frmemployeetimeentry)
#include "tst_frmemployeetimeentry.moc"
