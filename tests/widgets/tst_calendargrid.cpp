/*
 * Drives a CalendarGrid as its windows would and checks the columns, texts and pages that result.
 * A test first sets the fixed columns, layers and, where rows are needed, a filler; jumpTo or
 * showRange then works out the days, builds the header rows and calls the filler to add the data
 * rows. Because of this, the filler has to be set before the jump, and day columns can be asked
 * for only afterwards. Printing is checked by reading the text back out of the PDF files.
 */
#include "widgets/CalendarGrid.h"
#include "PdfFiles.h"
#include "core/Services.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

// The five-month day grid: its span arithmetic, header rows, moving through time, placing day
// ranges, rows that move with their hidden layers, and printing.
class tst_calendargrid : public QObject
{
    Q_OBJECT

    static void setUpBoard(CalendarGrid& g)
    {
        // Four fixed columns put the first day at column 4, the base of the column numbers
        // expected below. The hidden ID column still counts. Layers are numbered from 0, so two
        // layers are 0 and 1.
        g.setFixedColumns({"Status", "Type", "ID", "Bus/Trailer"});
        g.setColHidden(2, true);
        g.setLayerCount(2);
    }

private Q_SLOTS:
    void span_data()
    {
        QTest::addColumn<QDate>("chosen");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("chosenCol");
        QTest::addColumn<QString>("firstTitle");
        QTest::addColumn<QString>("lastTitle");
        // The span runs from the first of the month before the chosen day to the end of the third
        // month after it. Here that is 31 + 31 + 29 + 31 + 30 = 152 days, and 15 January stands at
        // 4 + 31 + 14 = 49.
        QTest::newRow("across a year end") << QDate(2008, 1, 15) << "12/1/2007" << "4/30/2008" << 152 << 49
                                           << "December 2007" << "April 2008";
        QTest::newRow("leap February first") << QDate(2008, 3, 1) << "2/1/2008" << "6/30/2008" << 151 << 33
                                             << "February 2008" << "June 2008";
        QTest::newRow("into the next year") << QDate(2008, 11, 10) << "10/1/2008" << "2/28/2009" << 151 << 44
                                            << "October 2008" << "February 2009";
        // 2100 is divisible by 100 but not by 400, so February has 28 days: 31 March stands at 4 +
        // 28 + 30 = 62. In 2000, a leap year, the same day is one column further.
        QTest::newRow("February 2100 is short") << QDate(2100, 3, 31) << "2/1/2100" << "6/30/2100" << 150 << 62
                                                << "February 2100" << "June 2100";
        QTest::newRow("February 2000 is long") << QDate(2000, 3, 31) << "2/1/2000" << "6/30/2000" << 151 << 63
                                               << "February 2000" << "June 2000";
        QTest::newRow("longest span") << QDate(2009, 8, 1) << "7/1/2009" << "11/30/2009" << 153 << 35
                                      << "July 2009" << "November 2009";
    }
    void span()
    {
        QFETCH(QDate, chosen);
        CalendarGrid g;
        setUpBoard(g);
        const int col = g.jumpTo(chosen);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QCOMPARE(g.span().firstText(), first);
        QCOMPARE(g.span().lastText(), last);
        QFETCH(int, days);
        QCOMPARE(g.span().dayCount(), days);
        QCOMPARE(g.cols(), 4 + days);
        QFETCH(int, chosenCol);
        QCOMPARE(col, chosenCol);
        // dateOfCol and dayCol must undo each other, or clicks and bars would land on different
        // days.
        QCOMPARE(g.dateOfCol(col), chosen);
        QCOMPARE(g.dayCol(chosen), chosenCol);
        QCOMPARE(g.leftCol(), chosenCol);  // the chosen day stands right of the fixed columns
        QFETCH(QString, firstTitle);
        QFETCH(QString, lastTitle);
        QCOMPARE(g.textMatrix(0, 4), firstTitle);
        QCOMPARE(g.textMatrix(0, g.cols() - 1), lastTitle);
        // Without a filler there are just the three header rows, so the first data row is row 3.
        QCOMPARE(g.rows(), 3);
    }

    // Any range of days (the employee trackers): its months cut to the range, rows filled and
    // scrolled to its first day, and no day at all when the end lies before the start.
    void range_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QString>("texts");    // first text, last text
        QTest::addColumn<QString>("months");   // title:days of each month
        QTest::newRow("leap day to month end") << QDate(2008, 2, 29) << QDate(2008, 3, 31) << "2/29/2008 3/31/2008"
                                               << "February 2008:1 March 2008:31";
        QTest::newRow("one day") << QDate(2008, 3, 4) << QDate(2008, 3, 4) << "3/4/2008 3/4/2008" << "March 2008:1";
        QTest::newRow("across a year end") << QDate(2007, 12, 30) << QDate(2008, 1, 2) << "12/30/2007 1/2/2008"
                                           << "December 2007:2 January 2008:2";
        // The last day becomes the day before the first, 3/3/2008, whatever earlier end was asked
        // for. This gives a span of zero days rather than a negative count.
        QTest::newRow("end before start") << QDate(2008, 3, 4) << QDate(2008, 3, 2) << "3/4/2008 3/3/2008" << "";
    }
    void range()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QString, texts);
        QFETCH(QString, months);
        CalendarGrid g;
        g.setFixedColumns({"ID", "Employee"});
        g.setLayerCount(1);
        // A twip is 1/1440 inch, so 480 twips make 32 pixels at 96 pixels to the inch, the width
        // checked below.
        g.setDayWidthTwips(480);
        int filled = 0;
        // The filler runs once for a build, even when the range has no days. It then still adds
        // its row, and the text it writes to the first day column must simply leave nothing
        // behind.
        g.setFiller([&](CalendarGrid& grid) {
            ++filled;
            const int r = grid.addRow({"7", "Adams, Ann"});
            grid.setLayerText(0, r, grid.firstDayCol(), "41");
        });
        g.showRange(first, last);
        QCOMPARE(filled, 1);
        QCOMPARE(g.span().firstText() + " " + g.span().lastText(), texts);
        QStringList got;
        for (const auto& m : g.span().months())
            got << m.title + ":" + QString::number(m.days);
        QCOMPARE(got.join(' '), months);
        // From 4 to 2 March daysTo gives -2, plus one is -1, and the maximum makes it 0. For a
        // single day it gives 0 + 1 = 1.
        const int days = std::max(0, int(first.daysTo(last)) + 1);
        QCOMPARE(g.cols(), 2 + days);
        // Three header rows and the one row the filler adds.
        QCOMPARE(g.rows(), 4);
        QCOMPARE(g.colWidthPixels(2), days ? 32 : 0);
        QCOMPARE(g.dateOfCol(2), days ? first : QDate());
        // With two fixed columns the last day is the last column; in a range without days dayCol
        // gives -1, and dateOfCol a null date.
        QCOMPARE(g.dayCol(last), days ? g.cols() - 1 : -1);
        QCOMPARE(g.layerText(0, 3, 2), days ? QString("41") : QString());
        QCOMPARE(g.leftCol(), 2);
        QCOMPARE(g.currentDate(), first);
    }

    void headerRows()
    {
        CalendarGrid g;
        setUpBoard(g);
        g.jumpTo(QDate(2008, 1, 15));
        // The titles of the fixed columns stand in row 2, next to the day numbers. Rows 0 and 1
        // stay empty above them, as they hold the month titles and the weekdays.
        QCOMPARE(g.textMatrix(2, 0), QString("Status"));
        QCOMPARE(g.textMatrix(2, 3), QString("Bus/Trailer"));
        QCOMPARE(g.textMatrix(0, 0), QString());
        QCOMPARE(g.textMatrix(1, 3), QString());
        // Every day of a month carries its title; the weekday and the day of the month below.
        const int jan1 = g.dayCol(QDate(2008, 1, 1));
        // December 2007 fills the 31 columns from 4 on, so 1 January is at 35, and 30 columns
        // further is 31 January.
        QCOMPARE(jan1, 4 + 31);
        QCOMPARE(g.textMatrix(0, jan1 - 1), QString("December 2007"));
        QCOMPARE(g.textMatrix(0, jan1), QString("January 2008"));
        QCOMPARE(g.textMatrix(0, jan1 + 30), QString("January 2008"));
        QCOMPARE(g.textMatrix(1, g.dayCol(QDate(2008, 1, 6))), QString("Su"));
        QCOMPARE(g.textMatrix(1, g.dayCol(QDate(2008, 1, 7))), QString("M"));
        QCOMPARE(g.textMatrix(1, g.dayCol(QDate(2008, 1, 10))), QString("Th"));
        QCOMPARE(g.textMatrix(2, g.dayCol(QDate(2008, 2, 29))), QString("29"));
        QCOMPARE(g.textMatrix(2, g.dayCol(QDate(2008, 3, 1))), QString("1"));
    }

    void moving_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("steps");   // > forward, < back
        QTest::addColumn<QDate>("expected");
        QTest::newRow("end of January forward") << QDate(2008, 1, 31) << ">" << QDate(2008, 2, 29);
        // A step starts from the day now shown, not from the day first chosen: 31 January becomes
        // 29 February, and that becomes 29 March. The lost days are not restored.
        QTest::newRow("twice forward keeps the shortened day") << QDate(2008, 1, 31) << ">>" << QDate(2008, 3, 29);
        QTest::newRow("back into a short February") << QDate(2009, 3, 31) << "<" << QDate(2009, 2, 28);
        QTest::newRow("back across a year end") << QDate(2009, 1, 15) << "<" << QDate(2008, 12, 15);
        QTest::newRow("forward across a year end") << QDate(2008, 12, 31) << ">" << QDate(2009, 1, 31);
        // 31 May back gives 30 April, and forward from there 30 May, so going there and back can
        // end on another day.
        QTest::newRow("there and back") << QDate(2008, 5, 31) << "<>" << QDate(2008, 5, 30);
    }
    void moving()
    {
        QFETCH(QDate, start);
        QFETCH(QString, steps);
        QFETCH(QDate, expected);
        CalendarGrid g;
        setUpBoard(g);
        int builds = 0;
        g.setFiller([&](CalendarGrid&) { ++builds; });
        g.jumpTo(start);
        for (QChar step : steps)
            step == QLatin1Char('>') ? g.forward() : g.back();
        QCOMPARE(g.currentDate(), expected);
        QCOMPARE(g.span().chosen(), expected);
        // The jump builds the grid once and each step once more. A higher count would mean that a
        // move fills the rows twice.
        QCOMPARE(builds, 1 + int(steps.size()));
    }

    void placing_data()
    {
        QTest::addColumn<QDate>("a");
        QTest::addColumn<QDate>("b");
        QTest::addColumn<int>("first");  // -1: not placed
        QTest::addColumn<int>("last");
        // The span of 15 January 2008: 12/1/2007 (column 4) to 4/30/2008 (column 155).
        QTest::newRow("inside") << QDate(2008, 1, 3) << QDate(2008, 1, 5) << 4 + 33 << 4 + 35;
        // A range that reaches past both ends is cut to the span, so its bar fills the columns
        // from 4 to 155.
        QTest::newRow("before and after the span") << QDate(2007, 10, 1) << QDate(2008, 6, 1) << 4 << 155;
        QTest::newRow("ends on the first day") << QDate(2007, 11, 20) << QDate(2007, 12, 1) << 4 << 4;
        QTest::newRow("starts on the last day") << QDate(2008, 4, 30) << QDate(2008, 5, 9) << 155 << 155;
        QTest::newRow("across the year end") << QDate(2007, 12, 30) << QDate(2008, 1, 2) << 4 + 29 << 4 + 32;
        QTest::newRow("ends before the span") << QDate(2007, 11, 1) << QDate(2007, 11, 30) << -1 << -1;
        QTest::newRow("starts after the span") << QDate(2008, 5, 1) << QDate(2008, 5, 3) << -1 << -1;
        // The two missing dates are not treated alike. A null start is taken as before the span,
        // so the bar begins at column 4; a null end means the range is not placed at all.
        QTest::newRow("no start counts as before") << QDate() << QDate(2007, 12, 2) << 4 << 5;
        QTest::newRow("no end is not placed") << QDate(2008, 1, 1) << QDate() << -1 << -1;
    }
    void placing()
    {
        QFETCH(QDate, a);
        QFETCH(QDate, b);
        QFETCH(int, first);
        QFETCH(int, last);
        CalendarGrid g;
        setUpBoard(g);
        g.jumpTo(QDate(2008, 1, 15));
        // The columns are read only when placeRange returns true; its result decides whether they
        // mean anything.
        int f = -1, l = -1;
        const bool placed = g.placeRange(a, b, &f, &l);
        QCOMPARE(placed, first >= 0);
        if (placed) {
            QCOMPARE(f, first);
            QCOMPARE(l, last);
        }
    }

    // A row keeps its text, colours and layers together when moved, and only within its band;
    // the right button drags the row selected before the press, and nothing scrolls.
    void rowsMoveWithTheirLayers()
    {
        CalendarGrid g;
        setUpBoard(g);
        g.resize(900, 400);
        // Two bands of three rows: Contracts in rows 3 to 5 and Quotes in rows 6 to 8. Texts,
        // colours and layers all carry the row's own number, so anything left behind by a move
        // shows up.
        g.setFiller([](CalendarGrid& grid) {
            for (int band = 0; band < 2; ++band)
                for (int i = 1; i <= 3; ++i) {
                    const int r = grid.addRow({band ? "Quotes" : "Contracts", "Bus", QString::number(i), "Bus " + QString::number(i)}, band);
                    const int c = grid.dayCol(QDate(2008, 1, 16));
                    grid.setDayText(r, c, c + 2, "Tour " + QString::number(i));
                    grid.setCellBackColor(r, c, c + 2, 0xC0FFC0);
                    grid.setLayerText(0, r, c, c + 2, QString::number(i) + ":1");
                    grid.setLayerText(1, r, c, "City " + QString::number(i));
                }
        });
        // The grid has to be on screen before the mouse steps, as cellRect and the viewport need a
        // real layout for the clicks to hit the right cells.
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.jumpTo(QDate(2008, 1, 15));
        const int c = g.dayCol(QDate(2008, 1, 16));
        // Rows 3 and 6 are in different bands, so the move is refused and row 3 stays as it was.
        QVERIFY(!g.moveRow(3, 6));  // into the other band
        QCOMPARE(g.textMatrix(3, 3), QString("Bus 1"));

        // Select row 3 with the left button, drag it with the right one onto row 5.
        QWidget* vp = g.viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, g.cellRect(3, c).center());
        QCOMPARE(g.row(), 3);
        const int top = g.topRow(), left = g.leftCol();
        // The press is over row 4 while row 3 is selected. The drag must take row 3; if the press
        // selected a row, Bus 2 would move instead.
        QTest::mousePress(vp, Qt::RightButton, {}, g.cellRect(4, c).center());
        // The event is built by hand so that it says the right button is held: NoButton is the
        // button that changed, RightButton the one still down.
        QMouseEvent move(QEvent::MouseMove, QPointF(g.cellRect(5, c).center()), vp->mapToGlobal(QPointF(g.cellRect(5, c).center())),
                         Qt::NoButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::RightButton, {}, g.cellRect(5, c).center());
        QCOMPARE(g.topRow(), top);
        QCOMPARE(g.leftCol(), left);
        // Row 3 goes to row 5 and the rows between move up by one: Bus 1, 2, 3 become Bus 2, 3, 1.
        QCOMPARE(g.textMatrix(3, 3), QString("Bus 2"));
        QCOMPARE(g.textMatrix(5, 3), QString("Bus 1"));
        QCOMPARE(g.textMatrix(5, c), QString("Tour 1"));
        // Read at the last of the bar's three days, which shows that the layer moved over its
        // whole width and not just at its first column.
        QCOMPARE(g.layerText(0, 5, c + 2), QString("1:1"));
        QCOMPARE(g.layerText(1, 5, c), QString("City 1"));
        QCOMPARE(g.cellBackBgr(5, c), quint32(0xC0FFC0));
        QCOMPARE(g.row(), 5);  // the moved row stays selected

        // A drag over the Quotes band leaves the rows as they are.
        QTest::mousePress(vp, Qt::RightButton, {}, g.cellRect(5, c).center());
        QTest::mouseRelease(vp, Qt::RightButton, {}, g.cellRect(7, c).center());
        QCOMPARE(g.textMatrix(5, 3), QString("Bus 1"));
        QCOMPARE(g.textMatrix(7, 3), QString("Bus 2"));

        // A rebuild brings back the filler's order.
        g.jumpTo(g.currentDate());
        QCOMPARE(g.textMatrix(3, 3), QString("Bus 1"));
    }

    // The printout holds the header rows on every page and the bars' texts, landscape.
    void printsEveryMonthWithTheHeaders()
    {
        QTemporaryDir dir;
        CalendarGrid g;
        setUpBoard(g);
        g.setFiller([](CalendarGrid& grid) {
            // The bars start on 1 to 20 February and end seven days later, on the 27th at the
            // latest, so the dates are valid in any year. Sixty rows are meant to need more than
            // one page down.
            for (int i = 1; i <= 60; ++i) {
                const int r = grid.addRow({"Contracts", "Bus", QString::number(i), QString("Unit %1").arg(i, 2, 10, QChar('0'))});
                // Both are left unset until placeRange returns true, so they may be used only
                // inside the condition.
                int f, l;
                if (grid.placeRange(QDate(2008, 2, 1 + i % 20), QDate(2008, 2, 8 + i % 20), &f, &l))
                    grid.setDayText(r, f, l, "Roadrunners - Spring " + QString::number(i));
            }
        });
        g.jumpTo(QDate(2008, 1, 15));
        RecordingUi ui;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("board.pdf"));
        QVERIFY(g.printWithDialog(printer, ui));
        // The test set neither the landscape page nor the quarter-inch margin; both come from
        // printWithDialog.
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(printer.pageLayout().margins(QPageLayout::Inch).left(), 0.25);
        const QString text = PdfFiles::text(dir.filePath("board.pdf"));
        // A form feed ends a page in the extracted text, so splitting there gives one entry for a
        // page. With five months there must be at least five.
        const QStringList pages = text.split(QChar('\f'), Qt::SkipEmptyParts);
        QVERIFY(pages.size() >= 5);
        for (const QString& page : pages)
            QVERIFY(page.contains("Bus/Trailer"));
        QVERIFY(text.contains("December 2007"));
        QVERIFY(text.contains("April 2008"));
        // The last of the sixty rows, so no row was cut off at a page's lower edge.
        QVERIFY(text.contains("Unit 60"));
        QVERIFY(text.contains("Roadrunners"));

        // A dialog that is cancelled prints nothing and shows no message, as the user chose it. A
        // file that cannot be opened also returns false, but must tell the user, so the count goes
        // to 1.
        ui.printerChosen = false;
        QVERIFY(!g.printWithDialog(printer, ui));
        QCOMPARE(ui.count(), 0);
        ui.printerChosen = true;
        printer.setOutputFileName(dir.filePath("no such folder/board.pdf"));
        QVERIFY(!g.printWithDialog(printer, ui));
        QCOMPARE(ui.count(), 1);
    }
    // A grid without data rows still prints every month under its headers.
    void printsEveryMonthWithoutRows()
    {
        QTemporaryDir dir;
        CalendarGrid g;
        setUpBoard(g);
        g.jumpTo(QDate(2008, 3, 15));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("empty.pdf"));
        // Calling print directly leaves the page layout to the caller, so landscape is set here.
        printer.setPageOrientation(QPageLayout::Landscape);
        QVERIFY(g.print(printer) > 1);
        const QString text = PdfFiles::text(dir.filePath("empty.pdf"));
        // 15 March gives the span from February to June; a missing month is named in the failure.
        for (const char* month : {"February 2008", "March 2008", "April 2008", "May 2008", "June 2008"})
            QVERIFY2(text.contains(month), month);
    }

    // The page chosen in the print dialog alone goes to the paper: here the second months.
    void printsThePageChosen()
    {
        QTemporaryDir dir;
        CalendarGrid g;
        setUpBoard(g);
        g.setFiller([](CalendarGrid& grid) { grid.addRow({"Contracts", "Bus", "1", "Unit 1"}); });
        g.jumpTo(QDate(2008, 3, 15));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("second.pdf"));
        printer.setPageOrientation(QPageLayout::Landscape);
        // Both settings are needed: the range mode makes the printer's from and to pages count,
        // and 2 to 2 picks a single page.
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 2);
        // The number returned is above 2 though the file holds one page, so it is not the number
        // of pages sent to the paper.
        QVERIFY(g.print(printer) > 2);
        const QString text = PdfFiles::text(dir.filePath("second.pdf"));
        QCOMPARE(text.split(QChar('\f'), Qt::SkipEmptyParts).size(), 1);
        QVERIFY(text.contains("Unit 1"));
        // Page 2 has neither the first nor the last month of the span, while the fixed columns
        // with "Unit 1" are repeated on it.
        QVERIFY(!text.contains("February 2008"));
        QVERIFY(!text.contains("June 2008"));
    }

    // A printout to look at (QUILLORY_SHOT_DIR set): a long board of two bands over five months,
    // with bars that run over the month and page edges.
    void printout()
    {
        // Skipped unless the variable names a folder, so ordinary runs write no file. The folder
        // is created if it is not there.
        const QString dir = qEnvironmentVariable("QUILLORY_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        QDir().mkpath(dir);
        CalendarGrid g;
        setUpBoard(g);
        g.setMergeDown(0, true);
        g.setMergeDown(1, true);
        const QStringList who{"Blue Ridge Ramblers", "Kacey Lane", "The Midnight Owls", "Jonah Pike Band"};
        g.setFiller([&](CalendarGrid& grid) {
            for (int band = 0; band < 2; ++band)
                for (int i = 1; i <= 45; ++i) {
                    // Each band has 38 buses followed by 7 trailers, so the cells merged down in
                    // the first two columns form long blocks that must also split well at a page's
                    // end.
                    const int r = grid.addRow({band ? "Quotes" : "Contracts", i <= 38 ? "Bus" : "Trailer",
                                               QString::number(i), QString("Prevost Coach %1").arg(100 + i)}, band);
                    // Spreads the first bars over the weeks: in band 0, row 1 starts 5 days after
                    // 1 February, on the 6th; in band 1 nine days later, on the 15th.
                    QDate start = QDate(2008, 2, 1).addDays((i * 5) % 27 + band * 9);
                    for (int k = 0; k < 4; ++k) {
                        // A bar covers 7 to 31 days. For row 1 in band 0 the first runs from 6 to
                        // 13 February, and the next starts three days after that, on the 16th.
                        const QDate end = start.addDays(6 + (i + k) % 25);
                        int f, l;
                        if (grid.placeRange(start, end, &f, &l)) {
                            grid.setDayText(r, f, l, who.at((i + k) % who.size()) + " - Summer Festival Run");
                            grid.setCellBackColor(r, f, l, (i + k) % 2 ? 0xC0FFC0 : 0x80FFFF);
                        }
                        // The step of 2 to 5 days leaves at least one free day between two bars in
                        // a row, so they never overlap. Bars that reach past June are cut or left
                        // out by placeRange.
                        start = end.addDays(2 + i % 4);
                    }
                }
        });
        g.jumpTo(QDate(2008, 3, 15));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir + "/calendar-long.pdf");
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
        // Checks little more than that several pages came out; the layout itself is for the eye.
        QVERIFY(g.print(printer) > 3);
    }
};

// Widgets need a full QApplication, unlike the database tests. The moc file below belongs to the
// Q_OBJECT class defined in this source file.
QTEST_MAIN(tst_calendargrid)
#include "tst_calendargrid.moc"
