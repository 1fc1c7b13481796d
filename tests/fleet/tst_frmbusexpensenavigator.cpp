/*
 * Runs the bus expense list against a test database and checks what it shows, filters, prints and
 * opens. The list tests insert their rows through the static helpers before they construct the
 * window, because the list is filled while the window opens. Tests that open an expense from the
 * list or watch ExpenseNavigatorOpen load the window through MDI::instance(), a frame shared by
 * all tests, so windows have to be closed between them. What the user would have been told is read
 * from f.ui() by count, title and text.
 */
#include "TestDb.h"
#include "PdfFiles.h"
#include "OpenWindows.h"
#include "WindowChecks.h"
#include "fleet/FleetMenu.h"
#include "fleet/frmBusExpenseEntry.h"
#include "fleet/frmBusExpenseNavigator.h"
#include "fleet/frmBusStyleEntry.h"
#include "fleet/frmOwnerEntry.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

// The expense list with the expense window it opens, and the menu commands of the owner, bus
// style and expense windows.
class tst_frmbusexpensenavigator : public QObject
{
    Q_OBJECT

    static QStringList column(const FlexGrid* grid, int col, bool shown = false)
    {
        QStringList result;
        // Starting at fixedRows() leaves the header out, so a list without expenses gives an empty
        // result. With shown set the cell comes as formatted, such as "-$20." for an amount of
        // -20.
        for (int r = grid->fixedRows(); r < grid->rows(); ++r)
            result << (shown ? grid->textDisplay(r, col) : grid->textMatrix(r, col));
        return result;
    }
    // Relies on categories the fixture's database already holds, such as Fuel, Tires, Parts and
    // Cleaning; no test here inserts those.
    static qint64 category(Fixture& f, const char* name)
    {
        return f.db().scalar("SELECT ID FROM ExpenseCategory WHERE Name = ?", {QString::fromUtf8(name)}).toLongLong();
    }
    // Writes the row straight into the table, past the expense window and its rights test, so a
    // user who may only see the list can still have expenses in it.
    static qint64 expense(Fixture& f, qint64 bus, qint64 cat, const char* desc, QDate date, double amount, int billable)
    {
        return f.add("BusExpense", {{"BusID", bus}, {"CategoryID", cat}, {"Description", desc},
                                    {"ExpenseDate", date}, {"Amount", amount}, {"Billable", billable}});
    }

private Q_SLOTS:
    // Runs once, before the first test. MenuCommands::run in menuCommandsTestTheirRights depends
    // on it.
    void initTestCase() { Fleet::ConnectMenuCommands(); }
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    // QtTest calls this after each test and each data row, also when a failed check has ended the
    // test early. A window left open would upset the next count of subwindows.
    void cleanup() { closeAllWindows(); }

    void menuCommandsTestTheirRights_data()
    {
        // The user of a row holds only the right named there. Each window is tried with a right
        // that opens it and with a neighbouring one that must not.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("opens");
        QTest::newRow("owner, edit") << "OwnerEntry" << QStringList{"Owner Entry/Edit"} << true;
        QTest::newRow("owner, view") << "OwnerEntry" << QStringList{"Owner View"} << true;
        QTest::newRow("owner, unit rights") << "OwnerEntry" << QStringList{"Bus/Trailer Entry/Edit"} << false;
        QTest::newRow("style, unit view") << "mnuBusStyleEntry" << QStringList{"Bus/Trailer View"} << true;
        QTest::newRow("style, owner rights") << "mnuBusStyleEntry" << QStringList{"Owner Entry/Edit"} << false;
        QTest::newRow("list") << "ExpenseNavigator" << QStringList{"Bus Expense Navigator"} << true;
        QTest::newRow("list, entry right") << "ExpenseNavigator" << QStringList{"Bus Expense Entry/Edit"} << false;
        QTest::newRow("entry") << "ExpenseEntry" << QStringList{"Bus Expense Entry/Edit"} << true;
        // The list right and the entry right do not imply each other: this row and "list, entry
        // right" try both directions.
        QTest::newRow("entry, list right") << "ExpenseEntry" << QStringList{"Bus Expense Navigator"} << false;
    }
    void menuCommandsTestTheirRights()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, permissions);
        QFETCH(bool, opens);
        Fixture f;
        f.loginAs("anna", "User", permissions);
        QCOMPARE(MenuCommands::run(item), opens);
        auto isOpen = [&] {
            MDI& frame = MDI::instance();
            if (item == "OwnerEntry")
                return frame.child<frmOwnerEntry>() != nullptr;
            if (item == "mnuBusStyleEntry")
                return frame.child<frmBusStyleEntry>() != nullptr;
            if (item == "ExpenseNavigator")
                return frame.child<frmBusExpenseNavigator>() != nullptr;
            // An item not named above ends up here, so a data row for another window needs its own
            // branch first.
            return frame.child<frmBusExpenseEntry>() != nullptr;
        };
        QCOMPARE(isOpen(), opens);
        // A refusal shows exactly one message, and a successful opening shows none.
        QCOMPARE(f.ui().count(), opens ? 0 : 1);
        if (!opens)
            QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));
        // Counting the subwindows also catches a window of some other class that the command might
        // have opened.
        QCOMPARE(MDI::instance().area()->subWindowList().size(), opens ? 1 : 0);
        // The menu's "Bus Expenses" stays hidden.
        QVERIFY(!MDI::instance().menu("BusExpenses")->menuAction()->isVisible());
    }

    // On opening: every expense whatever its date, in unit, category and date order, formatted.
    void listsEveryExpenseOnOpening()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Bus Expense Navigator"});
        // Fixes today's date, from which the window derives the first values of its date boxes.
        f.clock().set(QDateTime(QDate(2024, 6, 10), QTime(8, 0)));
        const qint64 coach = f.add("Bus", {{"Name", "Coach"}});
        // One date lies years before the clock and the other years after it, so a date filter
        // active on opening would drop both.
        expense(f, coach, category(f, "Tires"), "tires", QDate(2020, 1, 5), 1234.5, 1);
        expense(f, coach, category(f, "Fuel"), "fuel", QDate(2030, 12, 31), -20, 0);
        auto* w = MDI::instance().load<frmBusExpenseNavigator>();
        QVERIFY(MainMod::run().ExpenseNavigatorOpen);
        QCOMPARE(w->windowTitle(), QStringLiteral("Bus Expense Navigator"));
        QVERIFY(!w->chkDate->isChecked());
        QCOMPARE(w->dtStart->date(), QDate(2024, 6, 10));
        // Four weeks after the start: 10 June plus 28 days is 8 July.
        QCOMPARE(w->dtEnd->date(), QDate(2024, 7, 8));
        QCOMPARE(w->cmbBus->itemText(0), QString());
        QCOMPARE(w->cmbBus->itemText(1), QStringLiteral("Coach"));
        // The empty entry and eight categories.
        QCOMPARE(w->cmbCategory->count(), 9);
        FlexGrid* g = w->vsfgSched;
        QCOMPARE(g->cols(), 7);
        QCOMPARE(g->fixedRows(), 1);
        QCOMPARE(g->fixedCols(), 0);
        QCOMPARE(g->rowText(0), QStringLiteral("ID\tDate\tBus\tCategory\tDescription\tAmount\tBillable"));
        // "tires" was inserted first and is the older one, yet Fuel sorts before Tires: the
        // category decides before the date does.
        QCOMPARE(column(g, 4), QStringList({"fuel", "tires"}));
        QCOMPARE(column(g, 1, true), QStringList({"12/31/2030", "01/05/2020"}));
        // The format groups thousands, puts the minus before the dollar sign and does not pad
        // decimals, so 1234.5 ends in ".5" and -20 keeps a bare point.
        QCOMPARE(column(g, 5, true), QStringList({"-$20.", "$1,234.5"}));
        QCOMPARE(column(g, 6), QStringList({"No", "Yes"}));
        QVERIFY(!g->colHidden(0));

        // Printed portrait under the window's name, the list as shown.
        const QString pdf = QDir::temp().filePath(QStringLiteral("expenses-%1.pdf").arg(QCoreApplication::applicationPid()));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The process ID in the name keeps test programs running at the same time from writing to
        // the same file.
        printer.setOutputFileName(pdf);
        w->Print(printer);
        // The test sets no document name itself, so this one comes from Print.
        QCOMPARE(printer.docName(), QStringLiteral("Bus Expense Navigator"));
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        // Text read back from the PDF has to hold the formatted amount and date, not the raw
        // values.
        const QString printed = PdfFiles::text(pdf);
        QVERIFY2(printed.contains(QStringLiteral("$1,234.5")) && printed.contains(QStringLiteral("12/31/2030")),
                 qPrintable(printed));
        // Reached only when the checks above passed, since a failed check returns from the test.
        QFile::remove(pdf);

        MDI::frameOf(w)->close();
        // Closing may finish only in the event loop, so the flag is polled instead of read once.
        QTRY_VERIFY(!MainMod::run().ExpenseNavigatorOpen);
    }

    // The filters take effect at Refresh; the start and end days are both listed.
    void filtersAtRefresh()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Bus Expense Navigator"});
        const qint64 coach = f.add("Bus", {{"Name", "Coach"}});
        const qint64 other = f.add("Bus", {{"Name", "Other"}});
        // Each of the last three expenses fails exactly one filter: "parts" the category, "after"
        // the end day by one day, "other unit" the bus. A filter that did nothing would therefore
        // show up as one extra row.
        expense(f, coach, category(f, "Fuel"), "first day", QDate(2024, 3, 1), 1, 1);
        expense(f, coach, category(f, "Fuel"), "last day", QDate(2024, 3, 31), 1, 1);
        expense(f, coach, category(f, "Parts"), "parts", QDate(2024, 3, 10), 1, 1);
        expense(f, coach, category(f, "Fuel"), "after", QDate(2024, 4, 1), 1, 1);
        expense(f, other, category(f, "Fuel"), "other unit", QDate(2024, 3, 10), 1, 1);
        frmBusExpenseNavigator w;
        QCOMPARE(column(w.vsfgSched, 4).size(), 5);
        w.cmbBus->selectText("Coach");
        w.cmbCategory->selectText("Fuel");
        w.chkDate->setChecked(true);
        w.dtStart->setDate(QDate(2024, 3, 1));
        w.dtEnd->setDate(QDate(2024, 3, 31));
        QCOMPARE(column(w.vsfgSched, 4).size(), 5);   // not yet
        // Counts from here, so that only the statements of Refresh are measured.
        f.db().resetStatementCount();
        w.btnRefresh->click();
        // All filters go into one query, and Refresh does not read the bus and category lists
        // again.
        QCOMPARE(f.db().statementCount(), quint64(1));
        QCOMPARE(column(w.vsfgSched, 4), QStringList({"first day", "last day"}));
        w.cmbCategory->setCurrentIndex(0);   // the empty entry: no category filter
        w.btnRefresh->click();
        // "parts" is dated 10 March but comes after 31 March, because Fuel sorts before Parts.
        QCOMPARE(column(w.vsfgSched, 4), QStringList({"first day", "last day", "parts"}));
        // The start now lies one day after the end. Such a range gives an empty list with only the
        // header row, and no message.
        w.dtStart->setDate(QDate(2024, 4, 1));
        w.btnRefresh->click();
        QCOMPARE(w.vsfgSched->rows(), 1);
        QCOMPARE(f.ui().count(), 0);
    }

    // A double-click opens the expense in the expense window; closing that window reloads the
    // list with the filters shown, changed or not.
    void doubleClickOpensAndClosingReloads()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Bus Expense Navigator", "Bus Expense Entry/Edit"});
        const qint64 coach = f.add("Bus", {{"Name", "Coach"}});
        const qint64 gone = f.add("ExpenseCategory", {{"Name", "Old Category"}});
        expense(f, coach, category(f, "Fuel"), "diesel", QDate(2024, 3, 1), 80, 1);
        const qint64 old = expense(f, coach, gone, "old", QDate(2024, 3, 2), 5, 0);
        // Deleted only after the expense was stored with it, which leaves an expense whose
        // CategoryID matches no category. The list must still show that expense.
        f.db().execute("DELETE FROM ExpenseCategory WHERE ID = ?", {gone});
        MDI::instance().show();
        auto* w = MDI::instance().load<frmBusExpenseNavigator>();
        // A deleted category sorts first with an empty cell.
        QCOMPARE(column(w->vsfgSched, 4), QStringList({"old", "diesel"}));
        QCOMPARE(column(w->vsfgSched, 3), QStringList({"", "Fuel"}));

        w->OpenExpense(0);   // the header row opens nothing
        QVERIFY(!MDI::instance().child<frmBusExpenseEntry>());
        // Row 1 is "old" and row 2 is "diesel", in the order checked above.
        w->OpenExpense(1);
        auto* entry = MDI::instance().child<frmBusExpenseEntry>();
        QVERIFY(entry);
        QCOMPARE(entry->txtID->text(), QString::number(old));
        // With its category gone the expense still loads, but the category box has nothing to
        // choose.
        QVERIFY(!entry->cmbCategory->hasChoice());
        QCOMPARE(MDI::instance().area()->activeSubWindow(), MDI::frameOf(entry));

        // Typed into, then replaced by another double-click without a question.
        entry->txtDesc->setPlainText("unsaved");
        // Minimized on purpose: opening the next expense has to bring the same window back up.
        MDI::frameOf(entry)->showMinimized();
        w->OpenExpense(2);
        QCOMPARE(MDI::instance().child<frmBusExpenseEntry>(), entry);
        QCOMPARE(entry->txtDesc->toPlainText(), QStringLiteral("diesel"));
        QVERIFY(!MDI::frameOf(entry)->isMinimized());
        QCOMPARE(f.ui().count(), 0);

        // Saved: the list stays as it was until the expense window closes.
        entry->txtAmount->setPlainText("95");
        QVERIFY(entry->Save());
        // The amount of 80 is already 95 in the table; the list has not read it yet.
        QCOMPARE(column(w->vsfgSched, 5), QStringList({"5", "80"}));
        w->cmbCategory->selectText("Fuel");   // changed without Refresh
        entry->btnExit->click();
        QTRY_VERIFY(!MDI::instance().child<frmBusExpenseEntry>());
        // Two things show here: 95 proves the reload, and the missing 5 proves that it used the
        // category now in the box, not the one last refreshed with.
        QCOMPARE(column(w->vsfgSched, 5), QStringList({"95"}));
    }

    // A user who may only see the list cannot open an expense from it, nor delete one.
    void navigatorRightAloneCannotDelete()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Bus Expense Navigator"});
        const qint64 coach = f.add("Bus", {{"Name", "Coach"}});
        const qint64 id = expense(f, coach, category(f, "Fuel"), "diesel", QDate(2024, 3, 1), 80, 1);
        auto* w = MDI::instance().load<frmBusExpenseNavigator>();
        // Row 1 is a real expense, so only the missing right can keep the window from opening.
        w->OpenExpense(1);
        QVERIFY(!MDI::instance().child<frmBusExpenseEntry>());
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));

        // Even with the expense window open (by a user who then lost the right).
        frmBusExpenseEntry entry;
        entry.txtID->setText(QString::number(id));
        entry.FillForm();
        entry.btnDelete->click();
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to delete this record."));
        QCOMPARE(f.count("BusExpense"), 1);
    }

    // A picture of the list with some expenses, for looking at it by eye.
    void screenshot()
    {
        // Without the variable an ordinary run skips this test and writes no picture.
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 coach = f.add("Bus", {{"Name", "Coach 12 - Silver Eagle"}});
        const qint64 trailer = f.add("Bus", {{"Name", "Trailer 3"}});
        expense(f, coach, category(f, "Tires"), "Two steer tires replaced at Love's, Amarillo TX", QDate(2024, 3, 14),
                1234.56, 1);
        expense(f, coach, category(f, "Fuel"), "Diesel, Flying J", QDate(2024, 3, 2), 812.4, 0);
        expense(f, coach, category(f, "Fuel"), "Refund of a double charge", QDate(2024, 3, 9), -45, 0);
        expense(f, trailer, category(f, "Cleaning"), "Wash", QDate(2024, 4, 1), 60, 1);
        expense(f, trailer, category(f, "Cleaning"), "Detail, inside and out", QDate(2024, 4, 20), 12500, 1);
        frmBusExpenseNavigator w;
        w.show();
        // The picture is taken only after the window system has really put the window on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmBusExpenseNavigator")));
    }

    // The printout of a long list with a long description (QUILLORY_SHOT_DIR set).
    void printout()
    {
        const QString dir = qEnvironmentVariable("QUILLORY_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        QDir().mkpath(dir);
        Fixture f;
        f.loginAs("anna", "User", {"Bus Expense Navigator"});
        f.clock().set(QDateTime(QDate(2024, 6, 10), QTime(8, 0)));
        QList<qint64> units;
        for (const char* name : {"Coach 101", "Coach 102", "Prevost H3-45 Entertainer", "Trailer 7"})
            units << f.add("Bus", {{"Name", name}});
        const QList<qint64> cats{category(f, "Tires"), category(f, "Fuel")};
        // Of the 130 expenses every 11th has the long description (11 rows) and every 13th a
        // negative amount, such as -42.25 for number 13. The dates run from 2 January to 10 May
        // 2024.
        for (int i = 1; i <= 130; ++i) {
            const QByteArray desc = i % 11 == 0
                ? QByteArray("Replaced both front steer tires after the blow-out near Amarillo; tow, road service call "
                             "and a night in the shop at the customer's request, billed back on the next invoice")
                : QByteArray("Expense ") + QByteArray::number(i);
            // The remainders spread the rows: number 1 goes to "Coach 102" with Fuel and is
            // billable, number 2 to the Prevost with Tires and is not.
            expense(f, units.at(i % units.size()), cats.at(i % 2), desc.constData(), QDate(2024, 1, 1).addDays(i),
                    i % 13 == 0 ? -i * 3.25 : i * 1234.56, i % 2);
        }
        auto* w = MDI::instance().load<frmBusExpenseNavigator>();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir + "/expenses.pdf");
        w->Print(printer);
        // Only the existence of the file is tested; line breaks and page breaks are left to the
        // eye.
        QVERIFY(QFile::exists(dir + "/expenses.pdf"));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its generated moc code has to be included
// after it.
QTEST_MAIN(tst_frmbusexpensenavigator)
#include "tst_frmbusexpensenavigator.moc"
