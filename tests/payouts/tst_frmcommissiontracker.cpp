/*
 * Runs the commission tracker window against a seeded database and a settable clock, and checks
 * what it lists, stores and refuses. Each test builds its own Fixture; most seed it with office(),
 * then construct the window, press its buttons and compare grid text, recorded messages and the
 * stored rows. The clock and the login must be set before the window is built, since its default
 * dates and its manager view come from them. The menu test and the screenshots go through the
 * shared MDI instance instead, which is why windows are closed after each test.
 */
#include "CommissionFixture.h"
#include "OpenWindows.h"
#include "WindowChecks.h"
#include "payouts/PayoutsMenu.h"
#include "payouts/frmCommissionTracker.h"
#include "payouts/frmCommissionTracker2.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace CommissionFixture;

// The commission tracker: who sees what, the ledger list, manual entries, and the dropped-tour
// commands from the window.
class tst_frmcommissiontracker : public QObject
{
    Q_OBJECT

    static QStringList column(const FlexGrid* g, int col)
    {
        // Starts below the fixed rows, so an expected list never includes the header; the text is
        // the stored cell text, not the formatted display.
        QStringList out;
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            out << g->textMatrix(r, col);
        return out;
    }
    // Finds a listed row by the EmployeeCommission ID kept as its row data. Gives -1 when the ID
    // is not listed, and row 0 is the header, so the tests take "> 0" to mean listed.
    static int rowOf(const FlexGrid* g, qint64 id)
    {
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            if (g->rowData(r).toLongLong() == id)
                return r;
        return -1;
    }
    // The user table's name is asked of the database object, so it is put into the statement as
    // text; the names and the ID are bound.
    static void name(Fixture& f, qint64 id, const QString& first, const QString& last)
    {
        f.db().execute(QStringLiteral("UPDATE %1 SET FirstName = ?, LastName = ? WHERE ID = ?").arg(f.db().userTable()),
                       {first, last, id});
    }

    // Today is 2024-05-10. Anna manages; Ella (inactive) and Zoe earn; a dropped tour of Acme
    // owes and carries Ella's and Zoe's commission.
    struct Office {
        // IDs of the seeded rows. Ella's commission row has its own field because manualEntry()
        // needs a posted row to double-click; the other two commission rows are checked through
        // their amounts.
        qint64 anna, ella, zoe, acme, spring, springInvoice, ellaRow;
    };
    // Logs Anna in with the given rights, so the same data serves the manager's view and the
    // restricted one.
    static Office office(Fixture& f, const QStringList& annaRights = {"Commission Manager"})
    {
        Office o;
        // Set before any window exists: the list's default range, 2024-04-10 to 2024-05-10, is
        // counted back from this day.
        f.clock().set(QDateTime(QDate(2024, 5, 10), QTime(8, 0)));
        o.anna = f.loginAs("anna", "User", annaRights);
        name(f, o.anna, "Anna", "Archer");
        o.ella = f.addUser("ella", "pw");
        name(f, o.ella, "Ella", "Baker");
        // Ella is inactive so that the tests prove such an employee stays in the pick lists and
        // still has her commission reversed.
        f.db().execute(QStringLiteral("UPDATE %1 SET Inactive = 1 WHERE ID = ?").arg(f.db().userTable()), {o.ella});
        o.zoe = f.addUser("zoe", "pw");
        name(f, o.zoe, "Zoe", "Young");
        o.acme = f.add("Customer", {{"Name", "Acme"}});
        o.spring = tour(f, o.acme, "Spring", QDate(2024, 4, 1), QDate(2024, 5, 1));
        // 2000 invoiced and 500 paid leave the 1500 shown as the tour's balance; a later payment
        // of 1500 settles it exactly.
        o.springInvoice = invoice(f, o.spring, o.acme, 2000);
        paid(f, o.springInvoice, 500);
        // The three rows add up to the tour's commission of 145 (100 + 40 + 5). Their dates test
        // the edges of the default range: its first day, its last day and the day before it.
        o.ellaRow = earned(f, o.ella, "Bus", o.springInvoice, 100, QDate(2024, 4, 10));   // one month ago: listed
        earned(f, o.zoe, "Driver", o.springInvoice, 40, QDate(2024, 5, 10));
        // Outside the navigator's default range, yet still part of the tour's 145 and of its
        // reversals, which do not depend on that range.
        earned(f, o.anna, "Bus", o.springInvoice, 5, QDate(2024, 4, 9));                 // too early
        return o;
    }

private Q_SLOTS:
    // Runs once, before the first test, so that MenuCommands::run() finds the payouts commands
    // connected.
    void initTestCase() { Payouts::ConnectMenuCommands(); }
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    // Qt Test calls this after a failed test too, so a window left in the shared MDI instance
    // cannot be found by the next test.
    void cleanup() { closeAllWindows(); }

    // Either "Commission Manager" or "Commission Tracker" opens both windows.
    void menuCommandsTestTheirRights()
    {
        for (const QString& right : {QString("Commission Manager"), QString("Commission Tracker"), QString("QB Sync")}) {
            // A new Fixture for each right, so neither grants nor message counts carry over from
            // the round before.
            Fixture f;
            f.loginAs("anna", "User", {right});
            const bool granted = right != "QB Sync";
            // The command's own result must agree with what happened: true with a window open,
            // false with none.
            QCOMPARE(MenuCommands::run("CommTracker"), granted);
            QCOMPARE(MenuCommands::run("CommissionViewer"), granted);
            QCOMPARE(MDI::instance().child<frmCommissionTracker>() != nullptr, granted);
            QCOMPARE(MDI::instance().child<frmCommissionTracker2>() != nullptr, granted);
            if (!granted) {
                // Two messages, one refusal for each of the two commands.
                QCOMPARE(f.ui().count(), 2);
                QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
                QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));
            }
            // Needed inside the loop as well: the windows opened for "Commission Tracker" would
            // still be found in the "QB Sync" round, where none is expected.
            closeAllWindows();
        }
    }

    // A manager: every employee (inactive ones too) after "*** All Employees ***", every row
    // from one month ago to today by date, four tabs; the statements are fixed.
    void managerSeesEveryone()
    {
        Fixture f;
        const Office o = office(f);
        // Reset after the seeding, so that the limit below covers the window's construction alone.
        f.db().resetStatementCount();
        // Declared after the Fixture, so it is destroyed first and the database outlives it.
        frmCommissionTracker w;
        QVERIFY(f.db().statementCount() <= 6);
        QCOMPARE(w.windowTitle(), QStringLiteral("Commission Tracker"));
        QCOMPARE(WindowChecks::entries(w.cmbEmployee),
                 QStringList({"*** All Employees ***", "Archer, Anna", "Baker, Ella", "Young, Zoe"}));
        // The entry tab's list has no "all" line, since a manual entry belongs to one employee.
        QCOMPARE(WindowChecks::entries(w.cmbEmployee2), QStringList({"Archer, Anna", "Baker, Ella", "Young, Zoe"}));
        QCOMPARE(w.cmbEmployee->currentText(), QStringLiteral("*** All Employees ***"));
        QCOMPARE(w.cmbAcct->itemText(0), QStringLiteral("Bus"));
        // One calendar month before today; Ella's row of that very day is listed, so the start
        // date is included.
        QCOMPARE(w.dtStart->date(), QDate(2024, 4, 10));
        QCOMPARE(w.dtEnd->date(), QDate(2024, 5, 10));
        QCOMPARE(w.dtRemoveDate->date(), QDate(2024, 5, 10));
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QStringList tabs;
        for (int i = 0; i < w.SSTab1->count(); ++i) {
            tabs << w.SSTab1->tabText(i);
            QVERIFY(w.SSTab1->isTabEnabled(i));
        }
        QCOMPARE(tabs, QStringList({"Navigator", "Manual Entry/Edit", "Past Due Dropped Tours", "Paid Dropped Tours"}));
        const FlexGrid* g = w.vsfgNav;
        QCOMPARE(g->cols(), 13);
        // The text ends in a tab because the thirteenth column has an empty heading; that column
        // is one of the three hidden ones.
        QCOMPARE(g->rowText(0), QStringLiteral("ID\tEmployee ID\tDate\tEmployee\tType\tAcct\tDescription\tInvoice\tAmount\t"
                                               "Customer\tTour\tEntered\t"));
        QVERIFY(g->colHidden(0) && g->colHidden(1) && g->colHidden(12) && !g->colHidden(2));
        // By date, Ella's 10 April comes before Zoe's 10 May. Anna's row of 9 April is one day too
        // early.
        QCOMPARE(column(g, 3), QStringList({"Baker, Ella", "Young, Zoe"}));
        // textDisplay gives the formatted cell, textMatrix the stored text; dates and money are
        // compared as the user sees them.
        QCOMPARE(g->textDisplay(1, 2), QStringLiteral("04/10/2024"));
        QCOMPARE(g->textDisplay(1, 8), QStringLiteral("$100.00"));
        QCOMPARE(g->textMatrix(1, 9), QStringLiteral("Acme"));
        QCOMPARE(g->textMatrix(1, 10), QStringLiteral("Spring"));
        QCOMPARE(g->colWidth(6), 6000);
        // The dropped tour is past due with all it earned.
        QCOMPARE(w.vsfgInvoice->rowText(0),
                 QStringLiteral("\tTourID\tCustomer\tTour\tDrop Date\tTotal Invoiced\tTotal Paid\tBalance\tCommission Paid"));
        QCOMPARE(column(w.vsfgInvoice, 3), QStringList({"Spring"}));
        // 2000 invoiced less 500 paid.
        QCOMPARE(w.vsfgInvoice->textDisplay(1, 7), QStringLiteral("$1500.00"));
        QCOMPARE(w.vsfgInvoice->textDisplay(1, 8), QStringLiteral("$145.00"));
        QVERIFY(!w.vsfgInvoice->cellChecked(1, 0));
        // The tour still owes 1500, so it cannot be among the paid ones yet.
        QCOMPARE(w.vsfgInvoice2->rows(), 1);   // the header alone

        // One employee; the same day at both ends.
        w.cmbEmployee->selectById(o.zoe);
        // Start and end both fall on Zoe's date; her row is found, so the end date is included
        // too.
        w.dtStart->setDate(QDate(2024, 5, 10));
        w.btnRefresh->click();
        QCOMPARE(column(w.vsfgNav, 3), QStringList({"Young, Zoe"}));
    }

    // Anyone else: his own rows on the navigator alone, whatever the filter says.
    void othersSeeTheirOwnRows()
    {
        Fixture f;
        const Office o = office(f, {"Commission Tracker"});
        frmCommissionTracker w;
        // managerView() is false here because Anna holds "Commission Tracker" without "Commission
        // Manager".
        QVERIFY(!w.managerView());
        QCOMPARE(WindowChecks::entries(w.cmbEmployee), QStringList({"Archer, Anna"}));
        QCOMPARE(w.cmbEmployee->currentText(), QStringLiteral("Archer, Anna"));
        for (int i = 1; i < 4; ++i)
            QVERIFY(!w.SSTab1->isTabEnabled(i));
        // Widened to take in Anna's row of 9 April. Ella's and Zoe's rows lie in this range as
        // well, so their absence comes from the restriction to her own rows and not from the
        // dates.
        w.dtStart->setDate(QDate(2024, 1, 1));
        w.btnRefresh->click();
        QCOMPARE(column(w.vsfgNav, 3), QStringList({"Archer, Anna"}));
        // A double-click on a manual row opens nothing for him.
        f.add("EmployeeCommission", {{"TranDate", QDate(2024, 5, 1)}, {"EmployeeID", o.anna}, {"TranType", "Manual"},
                                     {"Amount", 1}});
        w.btnRefresh->click();
        // Ordered by date: the posted row of 9 April first, the manual one of 1 May second, which
        // makes the manual row number 2 for the double-click.
        QCOMPARE(column(w.vsfgNav, 4), QStringList({"Commission", "Manual"}));
        // The signal is emitted directly, so the test needs neither a shown window nor mouse
        // positions.
        Q_EMIT w.vsfgNav->doubleClicked(2, 4);
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QCOMPARE(w.entryId(), 0);
        // Save and Delete test the right themselves (their tab is out of his reach).
        QVERIFY(!w.btnSave->isEnabled());
        // Called directly because click() does nothing on a disabled button; this reaches the
        // check inside SaveEntry() itself.
        w.SaveEntry();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        // The one manual row is the one added above; the refused save has written none.
        QCOMPARE(f.count("EmployeeCommission", "TranType = 'Manual'"), 1);
    }

    // A manual entry: the negative display form is stored negative, a second Save updates the
    // row, the required fields are refused with nothing written, and a double-click reopens it.
    void manualEntry()
    {
        Fixture f;
        const Office o = office(f);
        frmCommissionTracker w;
        w.SSTab1->setCurrentIndex(1);
        // New puts the amount to 0 and the date to today, whatever the fields held before.
        w.btnNew->click();
        QCOMPARE(w.txtAmount->plainText(), QStringLiteral("0"));
        QCOMPARE(w.dtDate->date(), QDate(2024, 5, 10));

        // Required: employee, type, description and amount.
        w.cmbEmployee2->selectById(o.zoe);
        w.cmbAcct->selectText("Driver");
        // Parentheses mean a negative amount, and the dollar sign and comma are accepted: this
        // text is stored as -1234.5. The description is still empty, so the first Save is refused
        // for that alone.
        w.txtAmount->setPlainText("($1,234.50)");
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, QStringLiteral("All fields are required before saving."));
        QCOMPARE(f.count("EmployeeCommission", "TranType = 'Manual'"), 0);

        // The apostrophe checks that the text reaches the database and comes back unchanged.
        w.txtDescription->setPlainText("Advance on O'Hara's run");
        w.dtDate->setDate(QDate(2024, 5, 2));
        // Moved on from the 8:00 of office(), so the "Entered" stamp proves that the time is taken
        // at the save.
        f.clock().set(QDateTime(QDate(2024, 5, 10), QTime(9, 30)));
        // The message count before the save; an unchanged count afterwards shows that a good save
        // is silent.
        const int shown = f.ui().count();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), shown);
        QCOMPARE(f.count("EmployeeCommission", "TranType = 'Manual'"), 1);
        const auto stored = f.db().row("SELECT ID, Amount, EmployeeID, TranDate, Description, EnteredBy "
                                       "FROM EmployeeCommission WHERE TranType = 'Manual'");
        QCOMPARE(DbValue::toMoney(stored->value(1)), -1234.5);
        QCOMPARE(DbValue::toId(stored->value(2)), o.zoe);
        QCOMPARE(DbValue::toDate(stored->value(3)), QDate(2024, 5, 2));
        const qint64 id = DbValue::toId(stored->value(0));
        QCOMPARE(w.lblID->text(), QString::number(id));
        QCOMPARE(w.lblEntered->text(), QStringLiteral("anna - 5/10/2024 9:30:00 AM"));
        // Save refreshes the navigator by itself; the entry's date, 2 May, lies in the default
        // range, otherwise it would not be listed.
        QVERIFY(rowOf(w.vsfgNav, id) > 0);   // listed after the save
        QCOMPARE(w.vsfgNav->textDisplay(rowOf(w.vsfgNav, id), 8), QStringLiteral("-$1234.50"));

        // The tab still holds the saved entry's ID, so this Save updates that row; the count stays
        // at 1.
        w.txtAmount->setPlainText("$25.00");
        w.btnSave->click();
        QCOMPARE(f.count("EmployeeCommission", "TranType = 'Manual'"), 1);
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT Amount FROM EmployeeCommission WHERE ID = ?", {id})), 25.0);

        // A text that is no number is refused.
        w.txtAmount->setPlainText("lots");
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Amount"));
        // Still 25 from the save before: the refusal comes before anything is written.
        QCOMPARE(DbValue::toMoney(f.db().scalar("SELECT Amount FROM EmployeeCommission WHERE ID = ?", {id})), 25.0);

        // Reopened by a double-click, with its own employee (the last of the list) and type.
        w.btnNew->click();
        w.SSTab1->setCurrentIndex(0);
        Q_EMIT w.vsfgNav->doubleClicked(rowOf(w.vsfgNav, o.ellaRow), 3);   // a posted row: nothing
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        Q_EMIT w.vsfgNav->doubleClicked(rowOf(w.vsfgNav, id), 3);
        QCOMPARE(w.SSTab1->currentIndex(), 1);
        QCOMPARE(w.entryId(), id);
        QCOMPARE(w.cmbEmployee2->currentText(), QStringLiteral("Young, Zoe"));
        QCOMPARE(w.cmbAcct->currentText(), QStringLiteral("Driver"));
        QCOMPARE(w.txtDescription->toPlainText(), QStringLiteral("Advance on O'Hara's run"));
        QCOMPARE(w.txtAmount->value(), 25.0);

        // Delete asks; No keeps it, Yes deletes it and empties the tab; the list keeps the row.
        f.ui().answers = {Ui::Answer::No};
        w.btnDelete->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Delete Confirmation"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Are you sure you want to permanently removed the current entry?"));
        QCOMPARE(f.count("EmployeeCommission", "TranType = 'Manual'"), 1);
        w.btnDelete->click();
        QCOMPARE(f.count("EmployeeCommission", "TranType = 'Manual'"), 0);
        QCOMPARE(w.entryId(), 0);
        QVERIFY(w.lblID->text().isEmpty());
        // Delete does not refresh the navigator. The stale row left there is used below to reopen
        // an entry that no longer exists.
        QVERIFY(rowOf(w.vsfgNav, id) > 0);
        // Delete after New asks and deletes nothing; the posted rows stay.
        const int before = f.count("EmployeeCommission");
        w.btnDelete->click();
        QCOMPARE(f.count("EmployeeCommission"), before);
        // The row that is gone: reopening it fails softly.
        Q_EMIT w.vsfgNav->doubleClicked(rowOf(w.vsfgNav, id), 3);
        // The entry ID stays 0, so a later Save or Delete does not aim at the missing row.
        QCOMPARE(w.entryId(), 0);
    }

    // The dropped-tour commands from the window: the ticked tours, then the lists refreshed;
    // nothing ticked writes nothing; a right taken away meanwhile refuses.
    void removeAndAddBack()
    {
        Fixture f;
        const Office o = office(f);
        frmCommissionTracker w;
        // A day before today, so the reversals' date shows that the chosen date is used and not
        // the default.
        w.dtRemoveDate->setDate(QDate(2024, 5, 9));
        w.btnRemoveCommission->click();   // nothing ticked
        QCOMPARE(reversals(f, o.spring), QStringList());
        w.btnSelectAll->click();
        QVERIFY(w.vsfgInvoice->cellChecked(1, 0));
        w.btnSelectNone->click();
        QVERIFY(!w.vsfgInvoice->cellChecked(1, 0));
        // The tick is the text "True" in column 0, the same cell that Select All and Select None
        // change and cellChecked() reads.
        w.vsfgInvoice->setTextMatrix(1, 0, "True");
        w.btnRemoveCommission->click();
        const QString tail = QStringLiteral("|2024-05-09|(Commission Reversed) Acme - Spring");
        // Each commission row gets one reversal of the opposite amount with the same employee and
        // account, inactive Ella and Anna's early row included. An entry reads
        // employee|account|amount|date|description.
        QCOMPARE(reversals(f, o.spring), QStringList({QString::number(o.anna) + "|Bus|-5.00" + tail,
                                                      QString::number(o.ella) + "|Bus|-100.00" + tail,
                                                      QString::number(o.zoe) + "|Driver|-40.00" + tail}));
        // With its commission reversed the tour leaves the past due list, and just the header
        // remains.
        QCOMPARE(w.vsfgInvoice->rows(), 1);
        // The reversals are dated 9 May, inside the navigator's range, so its refresh shows them.
        QVERIFY(column(w.vsfgNav, 4).contains("Commission Reversed"));
        // The paid list changes only on its own refresh.
        paid(f, o.springInvoice, 1500);
        QCOMPARE(w.vsfgInvoice2->rows(), 1);
        w.btnRefresh2->click();
        QCOMPARE(column(w.vsfgInvoice2, 3), QStringList({"Spring"}));
        QCOMPARE(w.vsfgInvoice2->rowText(0).split('\t').last(), QStringLiteral("Commission Removed"));
        // The sum of the three reversals: -100, -40 and -5.
        QCOMPARE(w.vsfgInvoice2->textDisplay(1, 8), QStringLiteral("-$145.00"));

        // Taken away while the window is open: the command must look the right up again when
        // pressed, not rely on what held when the window was built.
        f.db().execute("DELETE FROM UserPermission");
        w.btnSelectAll2->click();
        w.btnAddCommission->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(reversals(f, o.spring).size(), 3);
        // The refused attempt left the tick in place, so once the right is back the same command
        // works without selecting again.
        f.grant(o.anna, {"Commission Manager"});
        w.dtAddBack->setDate(QDate(2024, 6, 1));
        w.btnAddCommission->click();
        // Three reversals and three rows adding the commission back. The reversals are kept as
        // history, not deleted.
        QCOMPARE(reversals(f, o.spring).size(), 6);
        // With the commission added back nothing is removed any more, so the tour leaves this list
        // too.
        QCOMPARE(w.vsfgInvoice2->rows(), 1);
    }

    // Takes pictures on request and is skipped unless the environment variable names a folder;
    // apart from the shots succeeding it checks nothing.
    void screenshot()
    {
        if (qEnvironmentVariableIsEmpty("QUILLORY_SHOT_DIR"))
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        office(f);
        MDI::instance().show();
        MDI::instance().resize(1366, 698);
        // Loaded into the MDI window, which keeps it; the pointer is not deleted here, and
        // cleanup() closes the window.
        auto* w = MDI::instance().load<frmCommissionTracker>();
        // Lets pending layout and paint events run first, or the picture could show a half-drawn
        // window.
        QCoreApplication::processEvents();
        QVERIFY(WindowChecks::shoot(MDI::instance(), "frmCommissionTracker"));
        // The first tab is in the picture above, so the numbered ones start at 1.
        for (int tab = 1; tab < 4; ++tab) {
            w->SSTab1->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            QVERIFY(WindowChecks::shoot(MDI::instance(), QStringLiteral("frmCommissionTracker-%1").arg(tab)));
        }
    }
};

// Supplies main(). The moc include after it is needed because a class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_MAIN(tst_frmcommissiontracker)
#include "tst_frmcommissiontracker.moc"
