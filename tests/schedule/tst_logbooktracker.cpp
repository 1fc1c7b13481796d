/*
 * Checks the driver log-book calendar at two levels. The LogBook functions are called directly to
 * test how items and log entries turn into text, colours and keys, and how many statements that
 * takes; the window is then driven with clicks to test rights, marking and opening tours. Both
 * rest on the same Office data, whose dates are chosen to fall on overlaps, travel days and the
 * edges of the calendar span. A few results depend on the whole set, such as the row order and the
 * count of five log entries, so adding to Office means going through those checks again.
 */
#include "BoardFixture.h"
#include "schedule/LogBook.h"
#include "schedule/NavigatorMenu.h"
#include "schedule/frmLogBookTracker.h"
#include "widgets/CalendarGrid.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/PopupMenus.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

using namespace BoardFixture;

namespace {

QDate apr(int day)
{
    return QDate(2008, 4, day);
}

// Today is 15 May 2008: the span runs from 1 April to 31 August 2008.
struct Office {
    qint64 joe, ann, gone, t1, t2, quote, closed;
    explicit Office(Fixture& f)
    {
        f.clock().set(QDateTime(QDate(2008, 5, 15), QTime(9, 30)));
        joe = driver(f, "Joe Smith");
        ann = driver(f, "Ann O'Neil");
        // Inactive but with an item and a log entry of his own, to prove that neither brings his
        // row back.
        gone = f.add("Driver", {{"Name", "Al Gone"}, {"Inactive", 1}});
        const qint64 bus = unit(f, "Coach 7");
        // One tour for each kind of status that matters here: the signed contract and "Other"
        // colour a driver's days, while an active and a closed quote must not.
        t1 = tour(f, "Acme", "Spring", "Contract - Signed");
        t2 = tour(f, "Bolt", "Fair", "Other");
        quote = tour(f, "Crest", "Maybe", "Quote - Active");
        closed = tour(f, "Dune", "Never", "Quote - Closed");
        // Joe drives item 1 under contract (with travel days, never coloured) and is the
        // additional driver without contract on an item of another tour that overlaps it.
        f.addRow("TourItems", {{"TourID", t1}, {"ID", 1}, {"BusID", bus}, {"StartDate", QDate(2008, 3, 28)},
                               {"EndDate", apr(6)}, {"TravelDaysIn", 2}, {"TravelDaysOut", 2},
                               {"DriverID", joe}, {"DriverContract", 1}, {"AddDriverID", ann}});
        // Booked 5 to 9 April, so it shares 5 and 6 April with the item above, and there Joe is
        // main driver on one and additional driver on the other. Its three travel days out reach
        // to 12 April. AddDriverContract is 0 here but left out above, so both forms of "no
        // contract" are covered.
        f.addRow("TourItems", {{"TourID", t2}, {"ID", 1}, {"BusID", bus}, {"StartDate", apr(5)}, {"EndDate", apr(9)},
                               {"TravelDaysOut", 3}, {"DriverID", ann}, {"DriverContract", 1}, {"AddDriverID", joe}, {"AddDriverContract", 0}});
        f.addRow("TourItems", {{"TourID", quote}, {"ID", 1}, {"BusID", bus}, {"StartDate", apr(20)}, {"EndDate", apr(22)},
                               {"DriverID", joe}});
        f.addRow("TourItems", {{"TourID", closed}, {"ID", 1}, {"BusID", bus}, {"StartDate", apr(24)}, {"EndDate", apr(25)},
                               {"DriverID", joe}});
        f.addRow("TourItems", {{"TourID", t2}, {"ID", 2}, {"BusID", bus}, {"StartDate", apr(1)}, {"EndDate", apr(3)},
                               {"DriverID", gone}});
        // Five entries, of which a read should return three: 31 March is one day before the span
        // and the entry of 2 April belongs to the inactive driver. 1 April and 31 August are the
        // first and the last day and must be kept.
        for (const auto& [id, day] : {std::pair(joe, apr(1)), std::pair(joe, apr(12)), std::pair(gone, apr(2)),
                                      std::pair(joe, QDate(2008, 3, 31)), std::pair(ann, QDate(2008, 8, 31))})
            f.addRow("DriverLogBook", {{"DriverID", id}, {"LogDate", day}, {"EnteredBy", "x"}});
    }
};

QString colorName(quint32 bgr)
{
    // Colours are numbers in blue-green-red order, written without leading zeros: pure red,
    // 0x0000FF, becomes "FF", and 80FFFF is a light yellow. The dash keeps "no colour" apart from
    // black, which would read "0".
    return bgr == LogBook::NoColor ? QStringLiteral("-") : QString::number(bgr, 16).toUpper();
}

} // namespace

// The log-book tracker: colours, keys and marks of a fixture read in a fixed number of statements;
// Update Mode and its permission; marking and unmarking; opening a tour; the menu command.
class tst_logbooktracker : public QObject
{
    Q_OBJECT

    QStringList m_opened;

private Q_SLOTS:
    void init()
    {
        m_opened.clear();
        PopupMenus::setTarget("OpenTour", [this](const QString& id) { m_opened << id; });
    }
    void cleanup() { PopupMenus::setTarget("OpenTour", {}); }

    // Qt Test pairs this with the function of the same name without "_data" and runs that once per
    // row, with a new fixture each time.
    void colorsAndMarks_data()
    {
        QTest::addColumn<QString>("driverName");
        QTest::addColumn<QDate>("day");
        // The tour ids do not exist yet when these rows are built, so the placeholders are filled
        // in by the test after it has seeded the data.
        QTest::addColumn<QString>("expected");   // text|back|fore|key (%1 t1, %2 t2)
        // The item began on 28 March, outside the span, and still has to colour the first day
        // shown. The day is also logged, so the red X sits on top of the contract colour and the
        // key stays.
        QTest::newRow("contract item from before the span") << "Joe Smith" << apr(1) << "X|C0FFC0|FF|%1:1";
        QTest::newRow("contract item") << "Joe Smith" << apr(4) << "|C0FFC0|-|%1:1";
        // On 5 April Joe is under contract for the first tour and additional driver without
        // contract on the second. The second decides both colour and key, so the tour that a
        // double-click opens agrees with the colour seen.
        QTest::newRow("additional driver wins the shared day") << "Joe Smith" << apr(5) << "|80FFFF|-|%2:1";
        QTest::newRow("travel days are never coloured") << "Joe Smith" << apr(10) << "|-|-|";
        // 12 April is also the third travel day after the item that ended on the 9th, which leaves
        // the day without colour or key; only the mark shows.
        QTest::newRow("mark on a free day") << "Joe Smith" << apr(12) << "X|-|FF|";
        QTest::newRow("active quote not shown") << "Joe Smith" << apr(21) << "|-|-|";
        QTest::newRow("closed quote not shown") << "Joe Smith" << apr(24) << "|-|-|";
        QTest::newRow("driver's own contract") << "Ann O'Neil" << apr(8) << "|C0FFC0|-|%2:1";
        // Ann is additional driver on the first tour and her contract flag was not set, which has
        // to look the same as a flag of 0.
        QTest::newRow("additional driver, empty flag") << "Ann O'Neil" << apr(2) << "|80FFFF|-|%1:1";
        QTest::newRow("mark on the last day") << "Ann O'Neil" << QDate(2008, 8, 31) << "X|-|FF|";
    }
    void colorsAndMarks()
    {
        QFETCH(QString, driverName);
        QFETCH(QDate, day);
        QFETCH(QString, expected);
        Fixture f;
        Office o(f);
        const CalendarSpan span(QDate(2008, 5, 15));
        const auto rows = LogBook::layOut(LogBook::read(f.db(), span), span);
        QStringList names;
        for (const auto& row : rows)
            names << row.driver.name;
        // The drivers come sorted by name, not in the order they were added, which was Joe first.
        // A failed check leaves the test here, so the lookup by name below cannot run with an
        // index of -1.
        QCOMPARE(names, QStringList({"Ann O'Neil", "Joe Smith"}));   // the inactive driver has no row
        const auto& row = rows.at(int(names.indexOf(driverName)));
        const size_t d = size_t(span.dayIndex(day));
        // Joins the four values of one day into a single string, so that a failure shows all of
        // them at once.
        const QString got = QStringList{row.text[d], colorName(row.back[d]), colorName(row.fore[d]), row.key[d]}.join('|');
        QCOMPARE(got, QString(expected).replace("%1", QString::number(o.t1)).replace("%2", QString::number(o.t2)));
    }

    // Four statements whatever the number of drivers, items and days.
    void fixedStatements()
    {
        Fixture f;
        Office o(f);
        const CalendarSpan span(QDate(2008, 5, 15));
        // The count is reset after the seeding, which runs statements of its own.
        f.db().resetStatementCount();
        const auto before = LogBook::read(f.db(), span);
        QCOMPARE(int(f.db().statementCount()), 4);
        QCOMPARE(before.logs.size(), 3);   // 31 March lies outside the span, Al is inactive
        const qint64 bus = unit(f, "Coach 9");
        for (int i = 0; i < 10; ++i) {
            const qint64 d = driver(f, QString("Extra %1").arg(i));
            // Ids from 10 up stay clear of items 1 and 2 that this tour already has. Each new item
            // names two active drivers, the new one and Joe.
            f.addRow("TourItems", {{"TourID", o.t2}, {"ID", 10 + i}, {"BusID", bus}, {"StartDate", apr(1 + i)},
                                   {"EndDate", apr(2 + i)}, {"DriverID", d}, {"AddDriverID", o.joe}});
            f.addRow("DriverLogBook", {{"DriverID", d}, {"LogDate", apr(1 + i)}});
        }
        f.db().resetStatementCount();
        const auto after = LogBook::read(f.db(), span);
        QCOMPARE(int(f.db().statementCount()), 4);
        QCOMPARE(after.drivers.size(), before.drivers.size() + 10);
        // An item is returned once for each of its drivers, so ten new rows in the table make
        // twenty here. The unchanged statement count above shows that none of this is looked up
        // driver by driver.
        QCOMPARE(after.items.size(), before.items.size() + 20);
        QCOMPARE(after.logs.size(), before.logs.size() + 10);
    }

    // Marking twice leaves one row, unmarking removes it, twice removes nothing more.
    void markAndUnmark()
    {
        Fixture f;
        Office o(f);
        const QDateTime now(QDate(2008, 5, 15), QTime(9, 30));
        LogBook::mark(f.db(), o.ann, apr(3), "ann", now);
        // The second mark by another user is dropped and does not overwrite the first: the row
        // left still says "ann".
        LogBook::mark(f.db(), o.ann, apr(3), "bob", now);
        QCOMPARE(f.count("DriverLogBook", "DriverID = ? AND LogDate = ?", {o.ann, apr(3)}), 1);
        QCOMPARE(f.count("DriverLogBook", "DriverID = ? AND LogDate = ? AND EnteredBy = 'ann'", {o.ann, apr(3)}), 1);
        LogBook::unmark(f.db(), o.ann, apr(3));
        LogBook::unmark(f.db(), o.ann, apr(3));
        QCOMPARE(f.count("DriverLogBook", "DriverID = ? AND LogDate = ?", {o.ann, apr(3)}), 0);
        // The five seeded entries are all still there, so unmarking touched only the driver and
        // day it was given.
        QCOMPARE(f.count("DriverLogBook"), 5);
    }

    // Update Mode needs its permission; then a click on a driver's day toggles its log book, and
    // nothing else writes.
    void updateMode()
    {
        Fixture f;
        Office o(f);
        f.loginAs("ann", "User", {"Log Book Tracker"});
        frmLogBookTracker w;
        w.resize(1400, 300);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        CalendarGrid* g = w.vsfgSched;
        QWidget* vp = g->viewport();
        // The calendar starts at 1 April while today is 15 May; the early April days must be in
        // view for the clicks below to hit their cells.
        g->setLeftCol(g->dayCol(apr(1)));
        QCOMPARE(w.windowTitle(), QString("Log Book Tracker"));
        QVERIFY(!w.chkUpdateMode->isChecked());
        // Rows 0 to 2 are headers, so Ann is in row 3 and Joe in row 4, with the names in column
        // 1.
        QCOMPARE(g->textMatrix(4, 1), QString("Joe Smith"));
        QCOMPARE(g->textMatrix(4, g->dayCol(apr(1))), QString("X"));
        QCOMPARE(g->cellForeBgr(4, g->dayCol(apr(1))), LogBook::MarkColor);
        // 3 April is a day on which Joe drives but has no entry, so the first click that counts
        // has to add one.
        const int c = g->dayCol(apr(3));
        const int rows = f.count("DriverLogBook");

        QTest::mouseClick(vp, Qt::LeftButton, {}, g->cellRect(4, c).center());   // unticked: nothing
        QCOMPARE(f.count("DriverLogBook"), rows);
        QTest::mouseClick(w.chkUpdateMode, Qt::LeftButton);
        // The box must jump back after the refusal; the click that follows confirms that it is not
        // only the tick that is missing but that writing is still off.
        QVERIFY(!w.chkUpdateMode->isChecked());
        QCOMPARE(f.ui().last().title, QString("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QString("You do not have permission edit the Driver Logs."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        QTest::mouseClick(vp, Qt::LeftButton, {}, g->cellRect(4, c).center());
        QCOMPARE(f.count("DriverLogBook"), rows);

        f.ui().clear();
        // Another user logs in while the window stays open, so the right is looked up at the
        // moment the box is clicked and not remembered from when the window was made.
        f.loginAs("bob", "User", {"Log Book Tracker", "Log Book Tracker Update", "Tour View"});
        QTest::mouseClick(w.chkUpdateMode, Qt::LeftButton);
        QVERIFY(w.chkUpdateMode->isChecked());
        QTest::mouseClick(vp, Qt::LeftButton, {}, g->cellRect(4, c).center());
        // The grid is checked as well as the table: the cell has to show the mark at once, without
        // a reload by the test.
        QCOMPARE(g->textMatrix(4, c), QString("X"));
        QCOMPARE(g->cellForeBgr(4, c), LogBook::MarkColor);
        QCOMPARE(f.count("DriverLogBook", "DriverID = ? AND LogDate = ? AND EnteredBy = 'bob' AND EnteredDate IS NOT NULL",
                         {o.joe, apr(3)}), 1);
        // The same click on a marked day takes the entry away again, and the row count is back at
        // its starting value for the checks below.
        QTest::mouseClick(vp, Qt::LeftButton, {}, g->cellRect(4, c).center());
        QCOMPARE(g->textMatrix(4, c), QString());
        QCOMPARE(f.count("DriverLogBook", "DriverID = ? AND LogDate = ?", {o.joe, apr(3)}), 0);
        // Header cells and the driver names write nothing.
        QTest::mouseClick(vp, Qt::LeftButton, {}, g->cellRect(2, c).center());
        QTest::mouseClick(vp, Qt::LeftButton, {}, g->cellRect(0, c).center());
        QTest::mouseClick(vp, Qt::LeftButton, {}, g->cellRect(4, 1).center());
        QCOMPARE(f.count("DriverLogBook"), rows);
        // A double-click opens the tour and records nothing.
        QTest::mouseDClick(vp, Qt::LeftButton, {}, g->cellRect(3, g->dayCol(apr(8))).center());
        // Update Mode is still ticked, so the unchanged count after this shows that the presses
        // making up a double-click leave the log book as it was. The cell is Ann's 8 April, inside
        // the second tour's item of 5 to 9 April.
        QCOMPARE(m_opened, QStringList{QString::number(o.t2)});
        QCOMPARE(f.count("DriverLogBook"), rows);
        QCOMPARE(f.ui().count(), 0);
    }

    // A double-click on a coloured day opens the tour of the item that coloured it, under the
    // tour rights; an uncoloured day opens nothing.
    void doubleClickOpensTheTour()
    {
        Fixture f;
        Office o(f);
        f.loginAs("ann", "User", {"Log Book Tracker"});
        frmLogBookTracker w;
        CalendarGrid* g = w.vsfgSched;
        // The day shared by two items: the first tour covers it too, but the second one coloured
        // it, so that is the id expected.
        const int c = g->dayCol(apr(5));
        g->setCurrentCell(4, c);
        Q_EMIT g->doubleClicked(4, c);
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(f.ui().last().title, QString("Invalid Permission"));
        f.ui().clear();
        f.loginAs("bob", "User", {"Log Book Tracker", "Tour View"});
        // Same window and same cell, now with the tour right: the right is checked on each
        // double-click.
        Q_EMIT g->doubleClicked(4, c);
        QCOMPARE(m_opened, QStringList{QString::number(o.t2)});
        // The current cell is still 5 April, so opening nothing here also shows that the handler
        // goes by the row and column in the signal. 12 April has a mark but no item key.
        Q_EMIT g->doubleClicked(4, g->dayCol(apr(12)));
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(f.ui().count(), 0);
    }

    // The menu command refuses with the "screen" wording and opens the window once.
    void opensFromTheMenu()
    {
        Fixture f;
        Office o(f);
        Schedule::ConnectNavigatorCommands();
        f.loginAs("nobody");
        QVERIFY(!MenuCommands::run("LogBookTracker"));
        QCOMPARE(f.ui().last().text, QString("You do not have permission to view this screen."));
        QVERIFY(!MDI::instance().child<frmLogBookTracker>());
        f.loginAs("ann", "User", {"Log Book Tracker"});
        QVERIFY(MenuCommands::run("LogBookTracker"));
        frmLogBookTracker* w = MDI::instance().child<frmLogBookTracker>();
        QVERIFY(w);
        // Succeeds again but must bring up the window that is already there.
        QVERIFY(MenuCommands::run("LogBookTracker"));
        QCOMPARE(MDI::instance().child<frmLogBookTracker>(), w);
        MDI::instance().area()->closeAllSubWindows();
        // Delivers the deferred delete by hand, as no event loop runs here; otherwise the closed
        // window could outlive the fixture it was opened on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A picture of the window (QUILLORY_SHOT_DIR set; run under Xvfb).
    void screenshot()
    {
        const QString dir = qEnvironmentVariable("QUILLORY_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        Office o(f);
        f.loginAs("ann", "Admin");
        frmLogBookTracker w;
        w.resize(1200, 320);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        CalendarGrid* g = w.vsfgSched;
        // All the coloured days of the fixture lie in early April, so the grid is scrolled there
        // from today's date in May.
        g->setLeftCol(g->dayCol(QDate(2008, 4, 1)));
        QVERIFY(shoot(w, "frmLogBookTracker"));
    }
    // The printout of 50 drivers with their tour days and log books (QUILLORY_SHOT_DIR set).
    void printout()
    {
        const QString dir = qEnvironmentVariable("QUILLORY_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        // The printer does not create missing folders, so the target has to exist before printing.
        QDir().mkpath(dir);
        Fixture f;
        f.clock().set(QDateTime(QDate(2008, 5, 15), QTime(9, 30)));
        const qint64 bus = unit(f, "Coach 7");
        const qint64 t = tour(f, "Acme", "Spring", "Contract - Signed");
        // All items belong to one tour, so the id has to count on across the drivers to stay
        // unique.
        int itemId = 0;
        for (int i = 1; i <= 50; ++i) {
            // The two-digit number, "01" to "50", makes the order by name the same as the order by
            // number.
            const qint64 d = driver(f, QString("Driver %1 Longfellow-Hargreaves").arg(i, 2, 10, QChar('0')));
            // Spreads the first start over 1 to 17 April; driver 4 begins on the 4th, since 20 %
            // 17 = 3.
            QDate start = QDate(2008, 4, 1).addDays((i * 5) % 17);
            for (int k = 0; k < 5; ++k) {
                const QDate end = start.addDays(4 + (i + k) % 11);
                // Whether the driver is under contract alternates from item to item, so both
                // colours appear in each driver's row.
                f.addRow("TourItems", {{"TourID", t}, {"ID", ++itemId}, {"BusID", bus}, {"StartDate", start},
                                       {"EndDate", end}, {"DriverID", d}, {"DriverContract", (i + k) % 2}});
                // Entries stop before today, 15 May. Even k logs each day of the item and odd k
                // every second one, which leaves gaps in the marks.
                for (QDate day = start; day <= end && day < QDate(2008, 5, 15); day = day.addDays(1 + k % 2))
                    f.addRow("DriverLogBook", {{"DriverID", d}, {"LogDate", day}, {"EnteredBy", "x"}});
                // The next item starts 3 to 9 days after the last one ended, so a driver's items
                // do not overlap and no day is logged twice. Driver 1 goes from 6 to 11 April and
                // starts again on the 15th.
                start = end.addDays(3 + i % 7);
            }
        }
        f.loginAs("ann", "Admin");
        frmLogBookTracker w;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir + "/logbooks.pdf");
        w.PrintGrid(&printer);
        // Only the existence of the file is checked; the pages themselves are meant to be looked
        // at.
        QVERIFY(QFile::exists(dir + "/logbooks.pdf"));
    }
};

QTEST_MAIN(tst_logbooktracker)
#include "tst_logbooktracker.moc"
