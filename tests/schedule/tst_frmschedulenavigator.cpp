/*
 * Drives the schedule board against a seeded database and checks what it shows, opens, saves and
 * prints for users with different rights. Each test builds its own Fixture, seeds it and logs a
 * user in before the window is created, because the board takes its starting day and its view from
 * them. Messages to the user are read back through f.ui(), and tours the board asks to open land
 * in m_opened through a target installed before each test. Cells are addressed by a fixed row and
 * by dayCol() of a date, so the row numbers in the checks depend on how many units were seeded.
 */
#include "BoardFixture.h"
#include "PdfFiles.h"
#include "schedule/ScheduleBoard.h"
#include "schedule/ScheduleMenu.h"
#include "schedule/frmScheduleNavigator.h"
#include "widgets/CalendarGrid.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/PopupMenus.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace BoardFixture;

namespace {

// Rights handed to loginAs. Full and Redacted decide which view of the board a user gets, Report
// is needed for printing and TourView for opening a tour; the spelling has to match what the
// application looks up.
const QString Full = QStringLiteral("Schedule Navigator");
const QString Redacted = QStringLiteral("Schedule Navigator Redacted");
const QString Report = QStringLiteral("Schedule Navigator Report");
const QString TourView = QStringLiteral("Tour View");

QDate mar(int day)
{
    return QDate(2008, 3, day);
}

// Three buses with a contract each, routes and drivers; today is 15 March 2008.
struct Office {
    // Kept so that tests can work out expected keys and opened ids, which the database only
    // assigns on insert. The drivers need no member, as the checks see them by name.
    qint64 b1, b2, b3, t1, t2, t3;
    explicit Office(Fixture& f)
    {
        // Set before a window exists, since the board starts at this clock's day and not at the
        // machine's.
        f.clock().set(QDateTime(mar(15), QTime(9, 0)));
        b1 = unit(f, "Bus 01");
        b2 = unit(f, "Bus 02");
        b3 = unit(f, "Bus 03");
        const qint64 joe = driver(f, "Joe Smith");
        const qint64 ann = driver(f, "Ann O'Neil");
        t1 = tour(f, "Acme", "Spring", "Contract - Signed");
        t2 = tour(f, "Bolt", "Summer", "Contract - Verbal");
        t3 = tour(f, "Crest", "Fall", "Quote - Active");
        // The three items differ on purpose: the first has two drivers and a travel day on either
        // side (9 and 21 March), the second has one driver and no travel days, the third is a
        // quote without a driver. All three overlap on 14 to 16 March.
        item(f, t1, 1, b1, mar(10), mar(20), 1, 1, joe, ann);
        item(f, t2, 1, b2, mar(12), mar(18), 0, 0, ann);
        item(f, t3, 1, b3, mar(14), mar(16));
        // The two legs meet without a gap, 10 to 14 and 15 to 20 March, and cover the booked days
        // only. The travel days 9 and 21 March therefore have drivers but no city.
        leg(f, t1, b1, 1, "Austin, TX", mar(10), mar(14));
        leg(f, t1, b1, 2, "Dallas, TX", mar(15), mar(20));
    }
};

} // namespace

// The schedule board window: its views, the pointer display, opening a tour, moving and saving
// the unit order, printing and the reload by the tour window.
class tst_frmschedulenavigator : public QObject
{
    Q_OBJECT

    QStringList m_opened;

private Q_SLOTS:
    void init()
    {
        m_opened.clear();
        // Stands in for the tour window: an opened tour only adds its id to the list, so a test
        // can check both which tour was asked for and how often.
        PopupMenus::setTarget("OpenTour", [this](const QString& id) { m_opened << id; });
    }
    // The target holds a pointer to this object, so it is replaced by an empty one after each test
    // and does not outlast it.
    void cleanup() { PopupMenus::setTarget("OpenTour", {}); }

    // The menu command opens the board for either permission, once; the flag follows the window.
    void opensFromTheMenu()
    {
        Fixture f;
        Office office(f);
        Schedule::ConnectMenuCommands();
        f.loginAs("nobody");
        // With no rights the command reports failure, shows the message and must leave no window
        // behind, hence the null check on OpenBoard().
        QVERIFY(!MenuCommands::run("ScheduleNavigator"));
        QCOMPARE(f.ui().last().title, QString("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QString("You do not have permission to view this record."));
        QVERIFY(!Schedule::OpenBoard());

        f.loginAs("viewer", "User", {Redacted});
        QVERIFY(MenuCommands::run("ScheduleNavigator"));
        frmScheduleNavigator* board = Schedule::OpenBoard();
        QVERIFY(board);
        QVERIFY(MainMod::run().ScheduleNavigatorOpen);
        QVERIFY(board->redacted());
        QCOMPARE(board->windowTitle(), QString("Schedule Navigator"));
        QCOMPARE(board->dtJumpTo->date(), mar(15));
        // Scrolled to today rather than to the first column of the calendar.
        QCOMPARE(board->vsfgSched->leftCol(), board->vsfgSched->dayCol(mar(15)));
        // Rows 0 to 2 are headers and column 3 holds the unit name, so with three buses the
        // contracts take rows 3 to 5 and the quotes rows 6 to 8. The other tests count on this
        // layout.
        QCOMPARE(board->vsfgSched->textMatrix(3, 3), QString("Bus 01"));
        // The redacted view shows a booked day as a bare "TOUR"; the full view would read "Acme -
        // Spring" here.
        QCOMPARE(board->vsfgSched->textMatrix(3, board->vsfgSched->dayCol(mar(12))), QString("TOUR"));
        // A second run still succeeds but has to find the window already open; the unchanged
        // pointer proves that no second board was made.
        QVERIFY(MenuCommands::run("ScheduleNavigator"));
        QCOMPARE(Schedule::OpenBoard(), board);
        MDI::instance().area()->closeAllSubWindows();
        // Deferred deletes wait for an event loop, which does not run inside a test function.
        // Without this call the closed board would still exist and the two checks below would
        // fail.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!MainMod::run().ScheduleNavigatorOpen);
        QVERIFY(!Schedule::OpenBoard());
    }

    // Drivers and route city under the pointer; nothing over headers and fixed columns.
    void showsWhatIsUnderThePointer()
    {
        Fixture f;
        Office office(f);
        f.loginAs("ann", "User", {Redacted});
        frmScheduleNavigator w;
        w.resize(1400, 500);
        w.show();
        // Pointer positions come from cell rectangles, which are dependable only once the window
        // has been laid out and is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        CalendarGrid* g = w.vsfgSched;
        // The board opens at 15 March, so it is scrolled back to bring the earlier days under test
        // into view.
        g->setLeftCol(g->dayCol(mar(1)));
        hover(w, 3, g->dayCol(mar(12)));
        QCOMPARE(w.txtDriver->text(), QString("Joe Smith / Ann O'Neil"));
        QCOMPARE(w.txtCityState->text(), QString("Austin, TX"));
        QCOMPARE(g->viewport()->toolTip(), QString("Austin, TX"));
        hover(w, 3, g->dayCol(mar(9)));  // the travel day in
        QCOMPARE(w.txtDriver->text(), QString("Joe Smith / Ann O'Neil"));
        QCOMPARE(w.txtCityState->text(), QString());
        // Bus 02 has a single driver, so the name stands alone, without the " / " that joins two.
        hover(w, 4, g->dayCol(mar(13)));
        QCOMPARE(w.txtDriver->text(), QString("Ann O'Neil"));
        hover(w, 8, g->dayCol(mar(15)));  // Quotes row of Bus 03
        QCOMPARE(g->textMatrix(8, 3), QString("Bus 03"));
        QCOMPARE(w.txtDriver->text(), QString());
        // The key layer holds "tour:item" for a booked cell. The Quotes row of Bus 03 must carry
        // the third tour and its item 1, even though neither a driver nor a city can be shown for
        // it.
        QCOMPARE(g->layerText(frmScheduleNavigator::LayerKey, 8, g->dayCol(mar(15))), QString("%1:1").arg(office.t3));
        hover(w, 2, g->dayCol(mar(15)));  // a header row
        QCOMPARE(w.txtDriver->text(), QString());
        QCOMPARE(w.txtCityState->text(), QString());
        QCOMPARE(g->viewport()->toolTip(), QString());
    }

    // After a drag, the pointer, the double-click and Save speak of the row the user sees.
    void dragThenHoverOpenAndSave()
    {
        Fixture f;
        Office office(f);
        f.loginAs("ann", "User", {Full, TourView});
        frmScheduleNavigator w;
        w.resize(1400, 500);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        CalendarGrid* g = w.vsfgSched;
        QWidget* vp = g->viewport();
        g->setLeftCol(g->dayCol(mar(1)));
        // 13 March is booked for Bus 01 (10 to 20) and Bus 02 (12 to 18) but free for Bus 03 (14
        // to 16), so one column is enough to tell which unit a row stands for.
        const int c = g->dayCol(mar(13));
        QTest::mouseClick(vp, Qt::LeftButton, {}, g->cellRect(3, c).center());
        QCOMPARE(w.txtDriver->text(), QString("Joe Smith / Ann O'Neil"));
        // A row is dragged with the right button. Dropping row 3 on row 5 moves Bus 01 to the end
        // and the other two up by one, giving Bus 02, Bus 03, Bus 01.
        QTest::mousePress(vp, Qt::RightButton, {}, g->cellRect(3, c).center());
        QTest::mouseRelease(vp, Qt::RightButton, {}, g->cellRect(5, c).center());
        QCOMPARE(g->textMatrix(5, 3), QString("Bus 01"));
        QCOMPARE(g->textMatrix(3, 3), QString("Bus 02"));
        hover(w, 5, c);
        QCOMPARE(w.txtDriver->text(), QString("Joe Smith / Ann O'Neil"));
        QCOMPARE(w.txtCityState->text(), QString("Austin, TX"));
        QTest::mouseDClick(vp, Qt::LeftButton, {}, g->cellRect(5, c).center());
        QCOMPARE(m_opened, QStringList{QString::number(office.t1)});
        // Row 3 now belongs to Bus 02, so its own tour must open and not the one that stood there
        // before the drag.
        QTest::mouseDClick(vp, Qt::LeftButton, {}, g->cellRect(3, c).center());
        QCOMPARE(m_opened.last(), QString::number(office.t2));
        // The last id opened was the second tour, so reading the first one here proves that this
        // double-click opened it again. A travel day leads to the tour it belongs to.
        QTest::mouseDClick(vp, Qt::LeftButton, {}, g->cellRect(5, g->dayCol(mar(9))).center());  // travel day
        QCOMPARE(m_opened.last(), QString::number(office.t1));
        // The list is compared by size, since its last entry would look the same whether nothing
        // was opened or the same tour once more.
        const int before = int(m_opened.size());
        QTest::mouseDClick(vp, Qt::LeftButton, {}, g->cellRect(4, g->dayCol(mar(1))).center());  // a free day
        QCOMPARE(int(m_opened.size()), before);

        // Save writes the order shown, in one go, and the board keeps it after the reload.
        w.btnSave->click();
        // One row per unit for this user. BusOrder holds the grid row, so Bus 01, dropped on row
        // 5, is stored with 5.
        QCOMPARE(f.count("ScheduleNavigatorOrder", "UserName = ?", {"ann"}), 3);
        QCOMPARE(f.count("ScheduleNavigatorOrder", "UserName = ? AND BusID = ? AND BusOrder = 5", {"ann", office.b1}), 1);
        QCOMPARE(g->textMatrix(5, 3), QString("Bus 01"));
        // The reload has to lay out the items in the saved order too: the key must follow its unit
        // to row 5, or the name and the bookings of a row would no longer agree.
        QCOMPARE(g->layerText(frmScheduleNavigator::LayerKey, 5, c), QString("%1:1").arg(office.t1));
        QCOMPARE(g->textMatrix(6, 3), QString("Bus 01"));  // the Quotes band keeps its order
        QCOMPARE(f.ui().count(), 0);
    }

    // Opening a tour asks for a tour right; the redacted view opens nothing.
    void openingATourNeedsItsRight()
    {
        Fixture f;
        Office office(f);
        f.loginAs("ann", "User", {Full});
        {
            frmScheduleNavigator w;
            // Here the signal is emitted directly, so the window need not be shown. The current
            // cell is set first so that it and the signal name the same day.
            const int c = w.vsfgSched->dayCol(mar(12));
            w.vsfgSched->setCurrentCell(3, c);
            Q_EMIT w.vsfgSched->doubleClicked(3, c);
            QVERIFY(m_opened.isEmpty());
            QCOMPARE(f.ui().last().title, QString("Invalid Permission"));
            QCOMPARE(f.ui().last().text, QString("You do not have permission to view this record."));
        }
        // Messages pile up in the fixture, so they are cleared for the count of zero at the end to
        // speak of the second user alone.
        f.ui().clear();
        // This user does hold the tour right, so it is the redacted view itself that keeps the
        // tour shut, and it does so without a message.
        f.loginAs("bob", "User", {Redacted, TourView});
        frmScheduleNavigator w;
        const int c = w.vsfgSched->dayCol(mar(12));
        w.vsfgSched->setCurrentCell(3, c);
        Q_EMIT w.vsfgSched->doubleClicked(3, c);
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(f.ui().count(), 0);
    }

    // The tour window's Save rebuilds an open board at the picker's date, and only an open one.
    void reloadsWhenOpen()
    {
        Fixture f;
        Office office(f);
        f.loginAs("ann", "Admin");
        Schedule::ConnectMenuCommands();
        Schedule::ReloadBoardIfOpen();  // nothing open: nothing happens
        QVERIFY(MenuCommands::run("ScheduleNavigator"));
        frmScheduleNavigator* board = Schedule::OpenBoard();
        // Setting the picker does not move the grid. Forward steps one month from the date the
        // grid stands on, 15 March to 15 April, and ignores the 4 July in the picker.
        board->dtJumpTo->setDate(QDate(2008, 7, 4));  // picked, not confirmed
        board->btnForward->click();
        QCOMPARE(board->vsfgSched->currentDate(), QDate(2008, 4, 15));
        // Set again after the step so that picker and grid differ, 4 July against 15 April, and
        // the check after the reload can tell which one it followed.
        board->dtJumpTo->setDate(QDate(2008, 7, 4));
        const qint64 t = tour(f, "Delta", "Late", "Contract - Committed");
        item(f, t, 1, office.b3, QDate(2008, 7, 1), QDate(2008, 7, 9));
        // Reset after the inserts, so that only the reload is counted: four statements for the
        // whole board.
        f.db().resetStatementCount();
        Schedule::ReloadBoardIfOpen();
        QCOMPARE(int(f.db().statementCount()), 4);
        QCOMPARE(board->vsfgSched->currentDate(), QDate(2008, 7, 4));
        // Row 5 is Bus 03 in the contracts, and 2 July lies inside the new item of 1 to 9 July.
        // The item was added while the board was open, so it can only appear through the reload.
        const int c = board->vsfgSched->dayCol(QDate(2008, 7, 2));
        QCOMPARE(board->vsfgSched->textMatrix(5, c), QString("Delta - Late"));
        QCOMPARE(board->vsfgSched->cellBackBgr(5, c), ScheduleBoard::CommittedColor);
        // Back goes one month from 4 July to 4 June and takes the picker along. That is why the
        // jump below stays on 4 June; a picker still at 4 July would pull the grid back there.
        board->btnBack->click();
        QCOMPARE(board->vsfgSched->currentDate(), QDate(2008, 6, 4));
        board->btnJumpTo->click();
        QCOMPARE(board->vsfgSched->currentDate(), QDate(2008, 6, 4));
    }

    // Print needs its own right; with it the board goes to the printer as shown.
    void printsUnderItsPermission()
    {
        Fixture f;
        Office office(f);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The printer is declared after the temporary folder and so is destroyed first, before the
        // folder and the PDF in it are removed.
        printer.setOutputFileName(dir.filePath("board.pdf"));
        f.loginAs("ann", "User", {Full});
        {
            frmScheduleNavigator w;
            w.PrintBoard(&printer);
            QCOMPARE(f.ui().last().title, QString("Invalid Permission"));
            QCOMPARE(f.ui().last().text, QString("You do not have permission to view this record."));
            // The refusal must come before painting starts, as starting to paint would already
            // create the file.
            QVERIFY(!QFile::exists(dir.filePath("board.pdf")));
        }
        f.ui().clear();
        f.loginAs("bob", "User", {Full, Report});
        frmScheduleNavigator w;
        w.PrintBoard(&printer);
        QCOMPARE(f.ui().count(), 0);
        const QString text = PdfFiles::text(dir.filePath("board.pdf"));
        QVERIFY(text.contains("Acme - Spring"));
        // February comes before the day the board opens at, so the printout is not cut down to the
        // days from today onward.
        QVERIFY(text.contains("February 2008"));
        QVERIFY(text.contains("Contracts"));
    }

    // Pictures of the board as the office sees it (QUILLORY_SHOT_DIR set; run under Xvfb):
    // a realistic office, the redacted view, and the printout as a PDF.
    void screenshot()
    {
        const QString dir = qEnvironmentVariable("QUILLORY_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.clock().set(QDateTime(mar(15), QTime(9, 0)));
        const QStringList customers{"Blue Ridge Ramblers", "Kacey Lane", "The Midnight Owls", "Sierra Bell",
                                    "Copper Kettle", "Jonah Pike Band", "Lucky Seven", "Marla Voss"};
        const QStringList names{"Spring Tour", "Summer Run", "Fair Dates", "Radio Tour", "Festival Leg", "Club Dates"};
        const QStringList statuses{"Contract - Signed", "Contract - Signed", "Contract - Committed",
                                   "Contract - Verbal", "Quote - Active", "Other"};
        const QStringList cities{"Nashville, TN", "Memphis, TN", "Austin, TX", "Tulsa, OK", "Denver, CO", "Atlanta, GA"};
        const qint64 joe = driver(f, "Joe Smith"), ann = driver(f, "Ann O'Neil"), ray = driver(f, "Ray Diaz");
        QList<qint64> units;
        // Eighteen units, numbered 101 to 118; every sixth one is a trailer: 106, 112 and 118.
        for (int i = 1; i <= 18; ++i)
            units << unit(f, QString("%1 %2").arg(i % 6 == 0 ? "Trailer" : "Coach").arg(100 + i),
                          i % 6 == 0 ? "Trailer" : "Bus");
        int n = 0;
        for (int u = 0; u < units.size(); ++u) {
            // Staggers the first booking of the units within 1 to 23 February: unit 0 starts on
            // the 1st, unit 1 on the 8th, unit 4 on the 6th (28 % 23 = 5).
            QDate start = QDate(2008, 2, 1).addDays((u * 7) % 23);
            // n runs on across the units, 90 tours in all, so names, lengths and drivers do not
            // repeat in step with the rows. A booking ends 5 to 23 days after it starts; n = 4
            // gives 5 + 20 % 19 = 6.
            for (int k = 0; k < 5; ++k, ++n) {
                const QDate end = start.addDays(5 + (n * 5) % 19);
                const QString status = statuses.at((u + k) % statuses.size());
                const qint64 t = tour(f, customers.at(n % customers.size()), names.at(n % names.size()), status);
                item(f, t, 1, units[u], start, end, n % 3, (n + 1) % 3, n % 2 ? joe : ray, n % 4 == 0 ? ann : 0);
                // Quotes and "Other" tours get no route, so the picture also contains bookings
                // without a city.
                if (status.startsWith("Contract"))
                    leg(f, t, units[u], 1, cities.at(n % cities.size()), start, end);
                start = end.addDays(3 + n % 6);
            }
        }
        // An overlap, so that a travel day falls on a booked day.
        const qint64 t = tour(f, "Kacey Lane", "Encore", "Contract - Signed");
        // The third booking of this unit runs from 23 February to 9 March, so the extra item lies
        // wholly inside it and its two travel days fall on booked days as well.
        item(f, t, 1, units[0], QDate(2008, 3, 1), QDate(2008, 3, 4), 2, 0, joe);

        f.loginAs("ann", "User", {Full, Report});
        {
            frmScheduleNavigator w;
            w.resize(1300, 640);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // Current cell and pointer are put on the same day, so the picture shows a selected
            // cell together with the driver and city fields for it.
            w.vsfgSched->setCurrentCell(4, w.vsfgSched->dayCol(mar(17)));
            hover(w, 4, w.vsfgSched->dayCol(mar(17)));
            QVERIFY(shoot(w, "board"));
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir + "/board.pdf");
            w.PrintBoard(&printer);
        }
        f.loginAs("bob", "User", {Redacted});
        frmScheduleNavigator w;
        w.resize(1300, 640);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(shoot(w, "board-redacted"));
    }
};

// Supplies a main() with a QApplication, which the widgets need. The moc file is included below
// because the test class is declared in this source file and not in a header.
QTEST_MAIN(tst_frmschedulenavigator)
#include "tst_frmschedulenavigator.moc"
