/*
 * Drives the expense window through its widgets, its buttons and the Save and FillForm calls, then
 * checks the stored BusExpense rows and the messages the user would have seen. Each test builds
 * its own Fixture, which holds the database, the signed-in user, the clock and the recorded
 * messages. The order is fixed: sign in and add buses first, then construct the window, because
 * the bus list is expected to be filled as soon as it opens. To load a record, a test writes its
 * ID into txtID and calls FillForm.
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "fleet/frmBusExpenseEntry.h"
#include "widgets/FormattedBox.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The expense window as a user works it.
class tst_frmbusexpenseentry : public QObject
{
    Q_OBJECT

    static constexpr const char* Edit = "Bus Expense Entry/Edit";

    // The tests add no categories themselves, so the names passed here must already be in the
    // Fixture's database. Looking the ID up by name keeps the tests free of fixed ID numbers.
    static qint64 category(Fixture& f, const char* name)
    {
        return f.db().scalar("SELECT ID FROM ExpenseCategory WHERE Name = ?", {QString::fromUtf8(name)}).toLongLong();
    }

private Q_SLOTS:
    // Qt Test runs this before every test function and again before every data row, so each result
    // in the log follows the engine it ran on.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void opensEmptyWithBillableUnticked()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        // An inactive bus must still be offered, hence the count of 2 below. The mixed case tests
        // the sorting: by character code "Zeta" would come before "alpha", but the list must
        // ignore case.
        f.add("Bus", {{"Name", "Zeta"}, {"Inactive", 1}});
        f.add("Bus", {{"Name", "alpha"}});
        frmBusExpenseEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Bus Expense Entry/Edit"));
        QCOMPARE(w.cmbBus->count(), 2);
        QCOMPARE(w.cmbBus->itemText(0), QStringLiteral("alpha"));
        QCOMPARE(w.cmbCategory->itemText(0), QStringLiteral("Cleaning"));
        QVERIFY(!w.cmbBus->hasChoice());
        // The window is never shown in this test, so isVisible() would be false for every widget.
        // isHidden() is true only when the widget itself was hidden.
        QVERIFY(w.cmbBusID->isHidden());
        QCOMPARE(w.dtDate->date(), f.clock().today());
        QVERIFY(!w.chkBillable->isChecked());
        QVERIFY(!w.txtID->isEnabled());
        QCOMPARE(w.txtDesc->maxLength(), 500);
        // The Tab key goes through the buttons from the left, Delete first.
        QStringList buttons;
        // The focus chain is a ring. With fewer than four buttons the walk would come round and
        // collect a name twice, and the comparison would then fail.
        for (QWidget* x = w.chkBillable->nextInFocusChain(); buttons.size() < 4; x = x->nextInFocusChain())
            if (qobject_cast<QPushButton*>(x))
                buttons << x->objectName();
        QCOMPARE(buttons, (QStringList{"btnDelete", "btnNew", "btnSave", "btnExit"}));
        // Opening and New differ on purpose: Billable starts unticked, but New ticks it.
        w.btnNew->click();
        QVERIFY(w.chkBillable->isChecked());
    }

    // Each row spoils one thing and leaves the rest valid, so the expected message can have only
    // one cause.
    void saveRefusals_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("withUnit");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("navigator right only") << QStringList{"Bus Expense Navigator"} << true << "5"
                                              << "Invalid Permission" << "You do not have permission to save this record.";
        QTest::newRow("no unit") << QStringList{Edit} << false << "5" << "Required Fields"
                                 << "Bus, Category, and Description fields are required before saving.";
        QTest::newRow("no amount") << QStringList{Edit} << true << "" << "Required Fields"
                                   << "Amount is required before saving.";
        QTest::newRow("amount not a number") << QStringList{Edit} << true << "5 dollars" << "Invalid Entry"
                                             << "Amount must be a number.";
        // Qt's text-to-double conversion accepts "nan" and "inf", so a check that only asks
        // whether the text converts would let this row and the next through.
        QTest::newRow("amount not a finite number") << QStringList{Edit} << true << "NaN" << "Invalid Entry"
                                                    << "Amount must be a number.";
        QTest::newRow("amount infinite") << QStringList{Edit} << true << "inf" << "Invalid Entry"
                                         << "Amount must be a number.";
        // 1e20 is a finite number, so this row needs a limit on size as well as the check for
        // finiteness.
        QTest::newRow("amount past what is stored") << QStringList{Edit} << true << "1e20" << "Invalid Entry"
                                                    << "Amount must be a number.";
    }
    void saveRefusals()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, withUnit);
        QFETCH(QString, amount);
        Fixture f;
        f.loginAs("anna", "User", permissions);
        f.add("Bus", {{"Name", "Coach 1"}});
        frmBusExpenseEntry w;
        if (withUnit)
            w.cmbBus->setCurrentIndex(0);
        w.cmbCategory->selectText("Fuel");
        w.txtDesc->setPlainText("diesel");
        w.txtAmount->setPlainText(amount);
        QVERIFY(!w.Save());
        // Exactly one message may appear: a refused save stops at its first complaint.
        QCOMPARE(f.ui().count(), 1);
        // QTEST compares with the named column of the current data row, which is why title and
        // text are not fetched above.
        QTEST(f.ui().last().title, "title");
        QTEST(f.ui().last().text, "text");
        QCOMPARE(f.count("BusExpense"), 0);
        // A refusal must leave the user's input as typed, so it can be corrected and saved again.
        QCOMPARE(w.txtDesc->toPlainText(), QStringLiteral("diesel"));
        QCOMPARE(w.txtAmount->plainText(), amount);
    }

    // Added, loaded by ID, changed by another user: who entered it stays, the window ends empty.
    void addedLoadedChanged()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        const qint64 first = f.add("Bus", {{"Name", "Twin"}});
        // Two buses share one name, so only the ID tells them apart. Code that went back to the
        // name could pick the first one.
        const qint64 second = f.add("Bus", {{"Name", "Twin"}});
        const QDateTime entered(QDate(2024, 2, 29), QTime(16, 45, 0));
        // The clock is set before the window is built, because the date box and DateEntered both
        // follow it.
        f.clock().set(entered);
        frmBusExpenseEntry w;
        // This date must not survive New. The row saved later is expected to carry 29 February,
        // the clock's day, not the 20th.
        w.dtDate->setDate(QDate(2024, 2, 20));
        QVERIFY(w.cmbBus->selectById(second));
        w.cmbCategory->selectText("Tires");
        w.txtDesc->setPlainText("  ");
        w.txtAmount->setPlainText("-12.75");
        w.btnNew->click();   // New empties the window ...
        QVERIFY(!w.cmbBus->hasChoice());
        QVERIFY(w.cmbBus->selectById(second));   // ... and the user fills it again
        w.cmbCategory->selectText("Tires");
        // Two spaces count as a description and are stored untrimmed, as the query below checks.
        w.txtDesc->setPlainText("  ");
        w.txtAmount->setPlainText("-12.75");
        // New has just ticked the box, so it must be unticked for the row to store Billable = 0.
        w.chkBillable->setChecked(false);
        QVERIFY(w.Save());
        const qint64 id = f.db().scalar("SELECT MAX(ID) FROM BusExpense").toLongLong();
        QCOMPARE(f.count("BusExpense", "ID = ? AND BusID = ? AND CategoryID = ? AND Description = '  ' AND Amount = -12.75 "
                                       "AND Billable = 0 AND ExpenseDate = ? AND EnteredBy = 'anna' AND DateEntered = ?",
                         {id, second, category(f, "Tires"), QDate(2024, 2, 29), entered}),
                 1);
        QCOMPARE(w.txtID->text(), QString());
        QVERIFY(w.chkBillable->isChecked());
        QCOMPARE(w.dtDate->date(), entered.date());

        // Loaded as the expense list loads it.
        w.txtID->setText(QString::number(id));
        w.FillForm();
        // The second twin sits at index 1; index 0 would mean the bus had been matched by name.
        QCOMPARE(w.cmbBus->currentIndex(), 1);
        QCOMPARE(w.cmbBusID->currentText(), QString::number(second));
        QCOMPARE(w.cmbCategory->currentName(), QStringLiteral("Tires"));
        // A negative amount is shown in accounting style: -12.75 becomes ($12.75).
        QCOMPARE(w.txtAmount->text(), QStringLiteral("($12.75)"));
        QVERIFY(!w.chkBillable->isChecked());
        QCOMPARE(w.lblEnteredBy->text(), QStringLiteral("anna"));
        QCOMPARE(w.lblEnteredDate->text(), QStringLiteral("02/29/2024 4:45:00 PM"));

        f.loginAs("bert", "Admin");
        // The clock moves to 3 March 2024 and the user changes, so a save that rewrote EnteredBy
        // or DateEntered would fail the query below.
        f.clock().set(entered.addDays(3));
        // The dollar sign and thousands comma are accepted, and 1200.5 is stored.
        w.txtAmount->setPlainText("$1,200.50");
        w.dtDate->setDate(QDate(2024, 3, 1));
        QVERIFY(w.Save());
        QCOMPARE(f.count("BusExpense"), 1);
        QCOMPARE(f.count("BusExpense", "BusID = ? AND Amount = 1200.5 AND ExpenseDate = ? AND EnteredBy = 'anna' "
                                       "AND DateEntered = ?",
                         {second, QDate(2024, 3, 1), entered}),
                 1);
        QCOMPARE(w.lblEnteredBy->text(), QString());
        // The first twin only has to exist; its ID is never compared.
        Q_UNUSED(first);

        // An ID that names no expense empties the window.
        w.txtID->setText("424242");
        w.FillForm();
        QCOMPARE(w.txtID->text(), QString());
        QVERIFY(w.chkBillable->isChecked());
    }

    void deleteAsksAndTestsTheRight_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("deleted");
        const QString question = "Delete Confirmation|Are you sure you want to permanently delete the selected Bus Expense?";
        // Expected messages are written as title|text, the form in which the test joins the
        // recorded ones. The answer is passed as an int, to match its column.
        QTest::newRow("yes") << QStringList{Edit} << int(Ui::Answer::Yes) << QStringList{question} << true;
        QTest::newRow("no") << QStringList{Edit} << int(Ui::Answer::No) << QStringList{question} << false;
        // The answer is Yes, yet only the refusal is expected: the right is tested before the
        // question is asked.
        QTest::newRow("navigator right only")
            << QStringList{"Bus Expense Navigator"} << int(Ui::Answer::Yes)
            << QStringList{"Invalid Permission|You do not have permission to delete this record."} << false;
    }
    void deleteAsksAndTestsTheRight()
    {
        QFETCH(QStringList, permissions);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        Fixture f;
        f.loginAs("anna", "User", permissions);
        const qint64 bus = f.add("Bus", {{"Name", "Coach"}});
        const qint64 id = f.add("BusExpense", {{"BusID", bus}, {"CategoryID", category(f, "Fuel")},
                                               {"Description", "diesel"}, {"Amount", 80}, {"Billable", 0}});
        frmBusExpenseEntry w;
        // This holds in every row, even without the right to delete: with no record loaded, not
        // even the permission message appears.
        w.btnDelete->click();   // nothing shown: nothing happens
        QCOMPARE(f.ui().count(), 0);
        w.txtID->setText(QString::number(id));
        w.FillForm();
        // The answer has to be in place before the click, since the question is asked and answered
        // within it.
        f.ui().answers = {Ui::Answer(answer)};
        w.btnDelete->click();
        QStringList shown;
        for (const auto& m : f.ui().shown)
            shown << m.title + "|" + m.text;
        QTEST(shown, "messages");
        QCOMPARE(f.count("BusExpense") == 0, deleted);
        QCOMPARE(w.txtID->text().isEmpty(), deleted);
        // The loaded expense had Billable = 0, so a ticked box shows that the window was reset as
        // New does it.
        if (deleted)
            QVERIFY(w.chkBillable->isChecked());
    }

    void savingExpenseDeletedMeanwhile()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 bus = f.add("Bus", {{"Name", "Coach"}});
        const qint64 id = f.add("BusExpense", {{"BusID", bus}, {"CategoryID", category(f, "Fuel")},
                                               {"Description", "diesel"}, {"Amount", 80}});
        frmBusExpenseEntry w;
        w.txtID->setText(QString::number(id));
        w.FillForm();
        // Deleting straight from the database leaves the window holding an ID that no longer
        // exists, as if another user had removed the row.
        f.db().execute("DELETE FROM BusExpense WHERE ID = ?", {id});
        w.txtDesc->setPlainText("diesel, 80 gal");
        QVERIFY(!w.Save());
        QCOMPARE(f.ui().last().title, QStringLiteral("Record Not Found"));
        // The save must not bring the row back as a new expense, and the edited text stays in the
        // window.
        QCOMPARE(f.count("BusExpense"), 0);
        QCOMPARE(w.txtDesc->toPlainText(), QStringLiteral("diesel, 80 gal"));
    }

    // A picture of the window with a realistic expense loaded, for looking at it by eye.
    void screenshot()
    {
        // An empty value skips the test just as an unset one does, so ordinary runs open no window
        // here.
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 bus = f.add("Bus", {{"Name", "Coach 12 - Silver Eagle"}});
        const qint64 id = f.add("BusExpense", {{"BusID", bus}, {"CategoryID", category(f, "Tires")},
                                               {"Description", "Two steer tires replaced at Love's, Amarillo TX.\n"
                                                               "Invoice 55-10231."},
                                               {"ExpenseDate", QDate(2024, 3, 14)}, {"Amount", 1234.56},
                                               {"Billable", 1}, {"EnteredBy", "anna"},
                                               {"DateEntered", QDateTime(QDate(2024, 3, 15), QTime(9, 41, 7))}});
        frmBusExpenseEntry w;
        w.show();
        // Waits until the window is really on screen, so the picture is not taken before it can
        // paint.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.txtID->setText(QString::number(id));
        w.FillForm();
            QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmBusExpenseEntry")));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_frmbusexpenseentry)
#include "tst_frmbusexpenseentry.moc"
