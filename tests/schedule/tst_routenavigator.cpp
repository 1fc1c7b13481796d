/*
 * Tests the route navigator from its reading to its printout, on a database that Routes fills with
 * units, tours, items and legs chosen for their edge cases. Some tests call RouteNavigator::read
 * and layOut directly and compare city and key on a day; others drive the window by pointer,
 * buttons and signals, then look at the grid, the text box and the messages gathered by the
 * fixture. The clock is set before any window is built, since the window opens on the fixture's
 * date. The last two tests write a picture and a PDF if an environment variable names a folder.
 */
#include "BoardFixture.h"
#include "PdfFiles.h"
#include "schedule/NavigatorMenu.h"
#include "schedule/RouteNavigator.h"
#include "schedule/frmRouteEntry.h"
#include "schedule/frmRouteNavigator.h"
#include "widgets/CalendarGrid.h"
#include "widgets/PickList.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace BoardFixture;

namespace {

QDate apr(int day)
{
    return QDate(2008, 4, day);
}

// Today is 15 May 2008: the span runs from 1 April to 31 August 2008.
struct Routes {
    // Ids of the units and tours created below, kept so that a test can build the expected keys
    // and compare what the route window has selected.
    qint64 coach, trailer, spare, parked, signedTour, other, quote, closed;
    explicit Routes(Fixture& f)
    {
        // The navigator window takes its opening date from this clock, so it must be set before a
        // test creates one.
        f.clock().set(QDateTime(QDate(2008, 5, 15), QTime(9, 0)));
        coach = unit(f, "Coach 7");
        trailer = unit(f, "Trailer 1", "Trailer");
        spare = unit(f, "Coach 2");
        parked = unit(f, "Coach 0", "Bus", true);
        signedTour = tour(f, "Acme", "Spring", "Contract - Signed");
        other = tour(f, "Bolt", "Fair", "Other");
        quote = tour(f, "Crest", "Maybe", "Quote - Active");
        closed = tour(f, "Dune", "Never", "Quote - Closed");
        // This item begins before the span does and ends inside it, as does the first leg below.
        item(f, signedTour, 1, coach, QDate(2008, 3, 28), apr(10));
        item(f, signedTour, 2, coach, apr(1), apr(10));          // a second item on the same tour
        item(f, other, 1, coach, apr(20), apr(22));
        item(f, quote, 1, trailer, apr(1), apr(5));
        item(f, closed, 1, trailer, apr(6), apr(9));
        item(f, signedTour, 3, parked, apr(1), apr(5));
        // This booking and its leg cover the whole year on the same trailer as the two quotes. On
        // the quotes' days the trailer therefore still has a city to show, and a quote that
        // slipped through would compete with it.
        item(f, other, 2, trailer, QDate(2008, 1, 1), QDate(2008, 12, 31));
        leg(f, signedTour, coach, 1, "Austin, TX", QDate(2008, 3, 28), apr(3));
        leg(f, signedTour, coach, 2, "Dallas, TX", apr(3), apr(10));     // shares 3 April
        leg(f, other, coach, 1, "Tulsa, OK", apr(20), apr(22));
        leg(f, quote, trailer, 1, "Quote, TX", apr(1), apr(5));
        leg(f, closed, trailer, 1, "Closed, TX", apr(6), apr(9));
        leg(f, signedTour, parked, 1, "Parked, TX", apr(1), apr(5));
        leg(f, other, trailer, 1, "Everywhere, KS", QDate(2008, 1, 1), QDate(2008, 12, 31));
        leg(f, other, spare, 1, "Removed, TX", apr(20), apr(22));         // the unit is not on the tour
    }
};

} // namespace

// The route navigator: the legs on their days, read in a fixed number of statements; the box and
// tip under the pointer and for the current cell; opening a leg; the menu command.
class tst_routenavigator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void legsOnTheirDays_data()
    {
        QTest::addColumn<QString>("unitName");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("key");   // %1 signed tour, %2 other tour, %3 unit
        // The Austin leg began on 28 March, outside the span, so its bar has to be cut to start on
        // 1 April, the span's first day.
        QTest::newRow("leg from before the span starts on day one") << "Coach 7" << apr(1) << "Austin, TX" << "%1:%3:1";
        // Austin ends and Dallas starts on 3 April. A day holds one city and one key, and both
        // must come from leg 2.
        QTest::newRow("shared day goes to the later leg") << "Coach 7" << apr(3) << "Dallas, TX" << "%1:%3:2";
        QTest::newRow("last day of a leg") << "Coach 7" << apr(10) << "Dallas, TX" << "%1:%3:2";
        QTest::newRow("no leg") << "Coach 7" << apr(11) << "" << "";
        QTest::newRow("status Other shows") << "Coach 7" << apr(21) << "Tulsa, OK" << "%2:%3:1";
        // The quote's own leg covers 2 April with "Quote, TX"; finding the year-long leg here
        // shows that the quote's leg was left out.
        QTest::newRow("active quote hidden") << "Trailer 1" << apr(2) << "Everywhere, KS" << "%2:%3:1";
        QTest::newRow("closed quote hidden") << "Trailer 1" << apr(7) << "Everywhere, KS" << "%2:%3:1";
        QTest::newRow("leg over the whole span: first") << "Trailer 1" << apr(1) << "Everywhere, KS" << "%2:%3:1";
        QTest::newRow("leg over the whole span: last") << "Trailer 1" << QDate(2008, 8, 31) << "Everywhere, KS" << "%2:%3:1";
        // Coach 2 has a leg stored for this tour on 21 April but no item, so its row exists and
        // the day stays empty.
        QTest::newRow("unit no longer on the tour") << "Coach 2" << apr(21) << "" << "";
    }
    void legsOnTheirDays()
    {
        QFETCH(QString, unitName);
        QFETCH(QDate, day);
        QFETCH(QString, city);
        QFETCH(QString, key);
        Fixture f;
        Routes r(f);
        const CalendarSpan span(QDate(2008, 5, 15));
        const auto rows = RouteNavigator::layOut(RouteNavigator::read(f.db(), span), span);
        QStringList names;
        for (const auto& row : rows)
            names << row.unit.name;
        // Every active unit, by type and name; the inactive one has no row.
        QCOMPARE(names, QStringList({"Coach 2", "Coach 7", "Trailer 1"}));
        // The row is looked up by name because its position depends on the sort order, which the
        // comparison above has just confirmed.
        const auto& row = rows.at(int(names.indexOf(unitName)));
        const int d = span.dayIndex(day);
        QCOMPARE(row.city.at(size_t(d)), city);
        // replace() is used instead of arg() because arg() fills the lowest number present: in
        // "%2:%3:1" the first call would put the signed tour where the other tour belongs. A
        // finished key reads tour, unit and leg number.
        const QString expected = key.isEmpty() ? QString()
            : QString(key)
                  .replace("%1", QString::number(r.signedTour))
                  .replace("%2", QString::number(r.other))
                  .replace("%3", QString::number(row.unit.busId));
        QCOMPARE(row.key.at(size_t(d)), expected);
    }

    // Two statements whatever the number of units and legs.
    void fixedStatements()
    {
        Fixture f;
        Routes r(f);
        const CalendarSpan span(QDate(2008, 5, 15));
        // The fixture's own inserts also go through the database, so the counter is cleared right
        // before the read that is measured.
        f.db().resetStatementCount();
        const auto before = RouteNavigator::read(f.db(), span);
        QCOMPARE(int(f.db().statementCount()), 2);
        for (int i = 0; i < 10; ++i) {
            const qint64 u = unit(f, QString("Extra %1").arg(i));
            // Item numbers start at 10 because the tour already has items 1 and 2.
            item(f, r.other, 10 + i, u, apr(1 + i), apr(2 + i));
            leg(f, r.other, u, 1, "Somewhere, KY", apr(1 + i), apr(2 + i));
        }
        f.db().resetStatementCount();
        const auto after = RouteNavigator::read(f.db(), span);
        QCOMPARE(int(f.db().statementCount()), 2);
        // The sizes prove that the second read really returned the added rows, so the unchanged
        // statement count is not due to missing data.
        QCOMPARE(after.units.size(), before.units.size() + 10);
        QCOMPARE(after.legs.size(), before.legs.size() + 10);
    }

    // The window: painted bars, the box and tip under the pointer, a click, the month buttons.
    void windowShowsThePlace()
    {
        Fixture f;
        Routes r(f);
        f.loginAs("ann", "User", {"Route Navigator"});
        frmRouteNavigator w;
        w.resize(1400, 400);
        w.show();
        // The hover and click positions below come from the cells' geometry, so the window has to
        // be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        CalendarGrid* g = w.vsfgSched;
        QCOMPARE(w.windowTitle(), QString("Route Navigator"));
        QCOMPARE(w.dtJumpTo->date(), QDate(2008, 5, 15));
        // The grid opens scrolled to today, not to the first day of its span.
        QCOMPARE(g->leftCol(), g->dayCol(QDate(2008, 5, 15)));
        // Units start at row 3 below the heading rows, sorted by type and name: Coach 2 is row 3,
        // Coach 7 row 4 and Trailer 1 row 5. Column 3 holds the name.
        QCOMPARE(g->textMatrix(4, 3), QString("Coach 7"));
        QVERIFY(g->colHidden(0) && g->colHidden(1) && g->colHidden(2) && !g->colHidden(3));
        const int c3 = g->dayCol(apr(3));
        QCOMPARE(g->cellBackBgr(4, c3), CalendarGrid::HighlightColor);
        QCOMPARE(g->cellBackBgr(4, g->dayCol(apr(11))), CalendarGrid::NoColor);
        QCOMPARE(g->textMatrix(4, c3), QString());   // the bar shows no text

        // The grid opened at 15 May, so the April cells must be scrolled into view before the
        // pointer can reach them.
        g->setLeftCol(g->dayCol(apr(1)));
        // 3 April is the day shared by two legs; box and tip must agree with the layout and name
        // the later one, Dallas.
        hover(w, 4, c3);
        QCOMPARE(w.txtCityState->text(), QString("Dallas, TX"));
        QCOMPARE(g->viewport()->toolTip(), QString("Dallas, TX"));
        hover(w, 2, c3);   // the day number counts
        QCOMPARE(w.txtCityState->text(), QString("3"));
        // The box still holds "3" from the row below, so this also checks that leaving a cell with
        // content clears the old text.
        hover(w, 1, c3);   // the weekday row does not
        QCOMPARE(w.txtCityState->text(), QString());
        QCOMPARE(g->viewport()->toolTip(), QString());
        hover(w, 4, 3);    // the unit's name
        QCOMPARE(w.txtCityState->text(), QString());
        hover(w, 4, g->dayCol(apr(11)));
        QCOMPARE(w.txtCityState->text(), QString());

        // A click puts the city into the box and never scrolls; nor does a right press move rows.
        const int left = g->leftCol();
        // 2 April belongs to Austin alone, and the box was empty before the click, so the new text
        // can come only from the click.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(4, g->dayCol(apr(2))).center());
        QCOMPARE(w.txtCityState->text(), QString("Austin, TX"));
        QCOMPARE(g->leftCol(), left);
        // Pressing on row 4 and releasing on row 5 is the gesture that would drag a unit to
        // another row; Coach 7 must still be in row 4 afterwards.
        QTest::mousePress(g->viewport(), Qt::RightButton, {}, g->cellRect(4, c3).center());
        QTest::mouseRelease(g->viewport(), Qt::RightButton, {}, g->cellRect(5, c3).center());
        QCOMPARE(g->textMatrix(4, 3), QString("Coach 7"));

        w.btnForward->click();
        QCOMPARE(g->currentDate(), QDate(2008, 6, 15));
        // With 15 June as its date the grid starts at 1 May, so 3 April has no column and dayCol()
        // gives -1.
        QCOMPARE(g->dayCol(apr(3)), -1);
        w.dtJumpTo->setDate(apr(1));
        w.btnJumpTo->click();
        // Jumping to 1 April moves the start of the span back to 1 March. The first day of the
        // Austin leg, cut off before, now has a column and must be painted.
        QCOMPARE(g->cellBackBgr(4, g->dayCol(QDate(2008, 3, 28))), CalendarGrid::HighlightColor);
        QCOMPARE(f.ui().count(), 0);
    }

    // A double-click on a leg opens its tour and unit in the route window, restored and in front,
    // for a user who may enter routes; others get the refusal; a free day does nothing.
    void doubleClickOpensTheRoute()
    {
        Fixture f;
        Routes r(f);
        // The menu command has to be connected before MenuCommands::run can reach the navigator.
        Schedule::ConnectNavigatorCommands();
        f.loginAs("nobody");
        // A refused command reports false, shows the message and must not leave a window behind.
        QVERIFY(!MenuCommands::run("RouteNavigator"));
        QCOMPARE(f.ui().last().text, QString("You do not have permission to view this record."));
        QVERIFY(!MDI::instance().child<frmRouteNavigator>());

        // Earlier messages are dropped so that the count of 1 further down belongs to the
        // double-click alone.
        f.ui().clear();
        f.loginAs("ann", "User", {"Route Navigator"});
        QVERIFY(MenuCommands::run("RouteNavigator"));
        frmRouteNavigator* w = MDI::instance().child<frmRouteNavigator>();
        QVERIFY(w);
        // Running the command again must bring back the window already open, not create a second
        // one.
        QVERIFY(MenuCommands::run("RouteNavigator"));
        QCOMPARE(MDI::instance().child<frmRouteNavigator>(), w);
        CalendarGrid* g = w->vsfgSched;
        const int c = g->dayCol(apr(21));
        g->setCurrentCell(4, c);
        // The signal is emitted by hand, so the current cell is set beforehand to match the row
        // and column it carries.
        Q_EMIT g->doubleClicked(4, c);
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QString("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QString("You do not have permission to view this record."));
        QVERIFY(!MDI::instance().child<frmRouteEntry>());

        f.ui().clear();
        // The window opened under ann stays in use. That rita can open the route from it shows
        // that the right is checked at the double-click, not when the window is built.
        f.loginAs("rita", "User", {"Route Navigator", "Route Entry/Edit"});
        g->setCurrentCell(4, g->dayCol(apr(11)));
        Q_EMIT g->doubleClicked(4, g->dayCol(apr(11)));
        QVERIFY(!MDI::instance().child<frmRouteEntry>());
        g->setCurrentCell(4, c);
        Q_EMIT g->doubleClicked(4, c);
        frmRouteEntry* route = MDI::instance().child<frmRouteEntry>();
        QVERIFY(route);
        // 21 April on Coach 7 is the Tulsa leg, so the route window must stand on the tour with
        // status Other and on that coach.
        QCOMPARE(route->TourCombo->currentId(), r.other);
        QCOMPARE(route->BusCombo->currentId(), r.coach);
        QMdiSubWindow* sub = MDI::instance().area()->activeSubWindow();
        QVERIFY(sub && sub->widget() == route);
        // Minimising first makes the second double-click prove that the existing window is
        // restored and activated.
        sub->showMinimized();
        Q_EMIT g->doubleClicked(4, c);
        QVERIFY(!sub->isMinimized());
        QCOMPARE(MDI::instance().area()->activeSubWindow(), sub);
        QCOMPARE(f.ui().count(), 0);
        // The MDI instance outlives this test, so its windows are closed here. Their deferred
        // deletes are then delivered by hand, because no event loop runs before the fixture goes
        // out of scope.
        MDI::instance().area()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Print sends the grid as shown, with no permission of its own.
    void prints()
    {
        Fixture f;
        Routes r(f);
        f.loginAs("ann", "User", {});
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("routes.pdf"));
        frmRouteNavigator w;
        // The window is never shown: printing must not depend on it being visible or on any
        // permission, as ann has none here.
        w.PrintGrid(&printer);
        const QString text = PdfFiles::text(dir.filePath("routes.pdf"));
        QVERIFY(text.contains("Coach 7"));
        QVERIFY(text.contains("April 2008"));
        QCOMPARE(f.ui().count(), 0);
    }
    // A picture of the window (QUILLORY_SHOT_DIR set; run under Xvfb).
    void screenshot()
    {
        const QString dir = qEnvironmentVariable("QUILLORY_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        Routes o(f);
        f.loginAs("ann", "Admin");
        frmRouteNavigator w;
        w.resize(1200, 320);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        CalendarGrid* g = w.vsfgSched;
        g->setLeftCol(g->dayCol(QDate(2008, 4, 1)));
        // 3 April on Coach 7 is made the current cell, a day with a leg on it.
        g->setCurrentCell(4, g->dayCol(apr(3)));
        QVERIFY(shoot(w, "frmRouteNavigator"));
    }
    // The printout of a fleet of 45 units over five months (QUILLORY_SHOT_DIR set).
    void printout()
    {
        const QString dir = qEnvironmentVariable("QUILLORY_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        // The folder may not exist yet, and the printer cannot write its file into a missing one.
        QDir().mkpath(dir);
        Fixture f;
        f.clock().set(QDateTime(QDate(2008, 5, 15), QTime(9, 0)));
        const QStringList cities{"Nashville, TN", "Memphis, TN", "Austin, TX", "Tulsa, OK", "Denver, CO"};
        for (int i = 1; i <= 45; ++i) {
            // Every ninth unit is a trailer, which gives 40 coaches and 5 trailers, numbered 101
            // to 145.
            const qint64 u = unit(f, QString("%1 %2").arg(i % 9 == 0 ? "Trailer" : "Coach").arg(100 + i),
                                  i % 9 == 0 ? "Trailer" : "Bus");
            const qint64 t = tour(f, "Acme", QString("Tour %1").arg(i), "Contract - Signed");
            item(f, t, 1, u, QDate(2008, 4, 1), QDate(2008, 8, 31));
            // The first legs are staggered over 20 days. Unit 1 starts at (1 * 7) % 20 = 7 days
            // after 1 April, on 8 April.
            QDate start = QDate(2008, 4, 1).addDays((i * 7) % 20);
            for (int k = 1; k <= 6; ++k) {
                // A leg ends 3 to 11 days after its start. For unit 1, leg 1 that is 3 + 2 = 5
                // days, so it runs from 8 to 13 April.
                const QDate end = start.addDays(3 + (i + k) % 9);
                leg(f, t, u, k, cities.at((i + k) % cities.size()), start, end);
                // At least one day is added, so legs never overlap. Unit 1 goes on 1 + 1 = 2 days
                // after 13 April, leaving the 14th free; where i * k divides by 6 the next leg
                // follows directly.
                start = end.addDays(1 + (i * k) % 6);
            }
        }
        f.loginAs("ann", "Admin");
        frmRouteNavigator w;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir + "/routes.pdf");
        w.PrintGrid(&printer);
        QVERIFY(QFile::exists(dir + "/routes.pdf"));
    }
};

// These tests build widgets, so they need the full application object and a display platform,
// unlike the tests that use the guiless main.
QTEST_MAIN(tst_routenavigator)
#include "tst_routenavigator.moc"
