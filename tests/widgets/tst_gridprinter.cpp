/*
 * Prints grids to PDF files and reads the text back to judge what reached the paper. Some tests go
 * through MainMod::PrintGrid, which involves the user interface and reports failures there; others
 * call GridPrinter::print directly and use the page count it returns. A recording user interface
 * is put into the shared run state before each test and taken out afterwards, so messages can be
 * counted without a dialog. Page texts are then compared with the grid's rows, columns and
 * formats.
 */
#include "widgets/FlexGrid.h"
#include "PdfFiles.h"
#include "widgets/GridPrinter.h"
#include "shell/SharedProcedures.h"
#include "shell/MainMod.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "FullDisk.h"
#include <QtTest>

// Printing a grid: what is shown is printed, the header rows on every page, nothing without
// the user's go-ahead.
class tst_gridprinter : public QObject
{
    Q_OBJECT

    std::shared_ptr<RecordingUi> m_ui;

    // Pages count from 1; the default 0 asks for the text of the whole document.
    static QString pdfText(const QString& file, int page = 0)
    {
        return page > 0 ? PdfFiles::pageText(file, page) : PdfFiles::text(file);
    }

    // Expects an empty grid, since the first line added becomes the header, row 0. Data row i then
    // sits at grid row i. For i = 120 the cells are T120, Bus 1, 12000 and hidden120; both %1
    // marks are replaced by the same padded number.
    static void fill(FlexGrid& g, int rows)
    {
        g.setCols(4);
        g.addItem(QStringLiteral("Ticket\tUnit\tAmount\tSecret"));
        g.setFixedRows(1);
        for (int i = 1; i <= rows; ++i)
            g.addItem(QStringLiteral("T%1\tBus %2\t%3\thidden%1").arg(i, 3, 10, QLatin1Char('0')).arg(i % 7).arg(i * 100));
        // The part after the semicolon formats negative amounts, in parentheses. The raw 12000 of
        // row 120 therefore prints as $12,000.00.
        g.setColFormat(2, QStringLiteral("$#,##0.00;($#,##0.00)"));
        g.setColHidden(3, true);
        g.setColWidth(0, 1200);
        g.setColWidth(1, 1500);
        g.setColWidth(2, 1500);
    }

private Q_SLOTS:
    // A new recorder per test keeps the message counts from carrying over. The run shares
    // ownership with the test, which reads the recorder after printing.
    void init()
    {
        m_ui = std::make_shared<RecordingUi>();
        MainMod::run().ui = m_ui;
    }
    // The run state is global, so it is reset even after a failed test; otherwise the next one
    // would start with leftovers.
    void cleanup() { MainMod::resetRun(); }

    void printsWhatIsShownOnEveryPage()
    {
        QTemporaryDir dir;
        FlexGrid g;
        fill(g, 120);
        // Grid row 5 is the ticket T005, because the header takes row 0. The fixed three digits
        // keep that text from matching inside another ticket number.
        g.setRowHidden(5, true);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("grid.pdf")));
        QVERIFY(MainMod::PrintGrid(g, printer, {QStringLiteral("Tickets")}));
        // The test never sets an orientation, so the landscape layout must come from PrintGrid.
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);

        const QString all = pdfText(printer.outputFileName());
        QVERIFY(all.contains(QStringLiteral("T001")));
        QVERIFY(all.contains(QStringLiteral("T120")));
        QVERIFY(all.contains(QStringLiteral("$12,000.00")));
        QVERIFY(!all.contains(QStringLiteral("T005")));      // a hidden row
        QVERIFY(!all.contains(QStringLiteral("hidden")));    // a hidden column
        // 120 rows take several landscape pages, each under the header row.
        const QString page2 = pdfText(printer.outputFileName(), 2);
        QVERIFY(!page2.isEmpty());
        QVERIFY(page2.contains(QStringLiteral("Ticket")));
        // The first ticket belongs to page 1. Its absence here shows that the page carries on with
        // later rows instead of repeating the first ones.
        QVERIFY(!page2.contains(QStringLiteral("T001")));
    }

    void cancelledPrintsNothing()
    {
        QTemporaryDir dir;
        FlexGrid g;
        fill(g, 3);
        // Stands for the user turning down the printer choice: PrintGrid must return false, leave
        // no file and show no message.
        m_ui->printerChosen = false;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("none.pdf")));
        QVERIFY(!MainMod::PrintGrid(g, printer));
        QVERIFY(!QFile::exists(printer.outputFileName()));
        QCOMPARE(m_ui->count(), 0);
        // A printer that cannot be opened is told, not taken for printed.
        m_ui->printerChosen = true;
        // The folder does not exist, so the PDF cannot be created. Unlike the cancelled case
        // above, this one must produce one message.
        printer.setOutputFileName(dir.filePath(QStringLiteral("no such folder/none.pdf")));
        QVERIFY(!MainMod::PrintGrid(g, printer));
        QCOMPARE(m_ui->count(), 1);
        QCOMPARE(m_ui->last().text, QStringLiteral("The printer could not be opened, so nothing was printed."));
    }

    // A grid printed to a PDF file on a full disk, or on one with room for a part of it: the
    // user is told the disk is full, and no file is left that claims to be the printout.
    void aFullDiskIsTold_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::newRow("no room") << qint64(0);
        QTest::newRow("room for a part") << qint64(12288);
    }
    void aFullDiskIsTold()
    {
        QFETCH(qint64, room);
        FullDisk disk(room);
        // Without the small disk there is nothing to fill up, so the test is skipped rather than
        // passed.
        if (!disk.ok())
            QSKIP("a full disk is made as a small memory disk, which needs the administrator's rights");
        FlexGrid g;
        fill(g, 400);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(disk.filePath(QStringLiteral("grid.pdf")));
        // Enough rows to make a PDF larger than the room on the disk in both data rows. Failure
        // may thus come at the start or after part of the output was written, and both must end
        // the same way.
        QVERIFY(!MainMod::PrintGrid(g, printer, {QStringLiteral("Tickets")}));
        QCOMPARE(m_ui->count(), 1);
        QCOMPARE(m_ui->last().title, QStringLiteral("Print"));
        QVERIFY2(m_ui->last().text.contains(QStringLiteral(": The disk is full. Nothing was saved.")), qPrintable(m_ui->last().text));
        // The whole disk is listed, not just the expected name, so a partial file left under
        // another name would be caught too.
        QCOMPARE(disk.files(), QStringList());
        // The printer must come back with the file name the caller gave it, so that it can be used
        // again.
        QCOMPARE(printer.outputFileName(), disk.filePath(QStringLiteral("grid.pdf")));
    }

    // A column wider than the page goes on over the next pages across, under the fixed column,
    // so the end of a long note is printed too.
    void columnWiderThanThePageGoesOn()
    {
        QTemporaryDir dir;
        FlexGrid g;
        g.setCols(3);
        g.addItem(QStringLiteral("Field\tNotes\tValue"));
        g.setFixedRows(1);
        g.setFixedCols(1);
        QStringList words;
        // Numbered words w001 to w160 make the start and the end of the note recognisable in the
        // printed text. Joined with blanks they come to 799 characters in one cell.
        for (int i = 1; i <= 160; ++i)
            words << QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0'));
        g.addItem(QStringLiteral("Oil change\t%1\t12000").arg(words.join(QLatin1Char(' '))));
        g.addItem(QStringLiteral("Tires\tshort\t8000"));
        // Sizing the columns to their content is what makes the notes column wider than a page.
        g.autoSize(0, 2);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("notes.pdf")));
        // GridPrinter::print is called directly here, so the test sets the page layout itself.
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
        const int pages = GridPrinter::print(g, printer);
        // Column widths are kept in twips; dividing by Twips gives pixels at 96 to the inch. Two
        // pages counted at 10 inches each make 1920 pixels, the least width for which the test
        // means anything.
        QVERIFY(g.colWidth(1) / Twips > 2 * 10 * 96);  // over two pages wide
        QVERIFY(pages >= 3);  // the notes on three pages or more, the value beside their end
        const QString all = pdfText(printer.outputFileName());
        QVERIFY(all.contains(QStringLiteral("w001")));
        QVERIFY2(all.contains(QStringLiteral("w160")), qPrintable(all));
        // Both the fixed column and the header of the notes column have to be repeated on all the
        // pages across, or a continued page could not be matched to its row.
        for (int page = 1; page <= pages; ++page) {
            const QString text = pdfText(printer.outputFileName(), page);
            QVERIFY(text.contains(QStringLiteral("Tires")));  // the fixed column
            QVERIFY2(text.contains(QStringLiteral("Notes")), qPrintable(QString::number(page)));  // its header
        }
        // The value column follows directly after the end of the notes: the last page holds both
        // w160 and 12000, and the page before it does not yet hold the value.
        QVERIFY(pdfText(printer.outputFileName(), pages).contains(QStringLiteral("12000")));
        QVERIFY(pdfText(printer.outputFileName(), pages).contains(QStringLiteral("w160")));
        QVERIFY(!pdfText(printer.outputFileName(), pages - 1).contains(QStringLiteral("12000")));
    }

    // The text is printed at the size the grid measured its columns with, whatever the screen's
    // resolution or the font's unit: not smaller, and not so large that it is cut in its cell.
    void textAtTheGridsOwnSize_data()
    {
        QTest::addColumn<QFont>("font");
        QFont pixels;
        // A QFont sized in pixels reports a point size of -1, and one sized in points reports a
        // pixel size of -1. Code that reads just one of the two would go wrong on one of these
        // rows.
        pixels.setPixelSize(22);
        QTest::newRow("pixel font") << pixels;
        QFont points;
        points.setPointSizeF(15);
        QTest::newRow("point font") << points;
    }
    void textAtTheGridsOwnSize()
    {
        QFETCH(QFont, font);
        QTemporaryDir dir;
        FlexGrid g;
        g.setFont(font);
        g.setCols(2);
        g.addItem(QStringLiteral("Unit\tAmount"));
        g.setFixedRows(1);
        g.addItem(QStringLiteral("Wolfgang\t1234.5"));
        g.setColFormat(1, QStringLiteral("$#,##0.00"));
        g.autoSize(0, 1);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("size.pdf")));
        // The return value is the number of pages; this small grid has to fit on one.
        QCOMPARE(GridPrinter::print(g, printer), 1);
        // The word's width on paper (points) against its width in the grid (pixels of 1/96 inch).
        const QString html = PdfFiles::text(printer.outputFileName(), {QStringLiteral("-bbox")});
        // The [^>]* parts cannot run past the end of a tag, so both numbers captured belong to the
        // box around Wolfgang and not to another word.
        const QRegularExpression word(QStringLiteral("xMin=\"([0-9.]+)\"[^>]*xMax=\"([0-9.]+)\"[^>]*>Wolfgang<"));
        const QRegularExpressionMatch m = word.match(html);
        QVERIFY2(m.hasMatch(), qPrintable(html));
        // Paper has 72 points to the inch and the grid 96 pixels, so a word 54 points wide counts
        // as 72 pixels.
        const double printed = (m.captured(2).toDouble() - m.captured(1).toDouble()) * 96.0 / 72.0;
        const double shown = QFontMetrics(g.font()).horizontalAdvance(QStringLiteral("Wolfgang"));
        // Fifteen percent either way leaves room for differences between screen and printer font
        // metrics, while still catching text scaled for a wrong resolution.
        QVERIFY2(printed > shown * 0.85 && printed < shown * 1.15,
                 qPrintable(QStringLiteral("printed %1 px, shown %2 px").arg(printed).arg(shown)));
        // The whole formatted amount must be found, so the column was not too narrow for the
        // printed text.
        QVERIFY(pdfText(printer.outputFileName()).contains(QStringLiteral("$1,234.50")));
    }

    // Pages 2 to 3 chosen in the print dialog: only those two go to the paper.
    void printsThePagesChosen()
    {
        QTemporaryDir dir;
        FlexGrid g;
        fill(g, 200);
        QPrinter all(QPrinter::HighResolution);
        all.setOutputFormat(QPrinter::PdfFormat);
        all.setOutputFileName(dir.filePath(QStringLiteral("all.pdf")));
        const int pages = GridPrinter::print(g, all);
        // With at least four pages, the range 2 to 3 leaves something out at both ends.
        QVERIFY(pages >= 4);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("some.pdf")));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        // The count returned is that of the whole grid, not of the two pages printed.
        QCOMPARE(GridPrinter::print(g, printer), pages);
        const QString printed = pdfText(printer.outputFileName());
        // The extracted text ends each page with a form feed. Skipping empty parts drops the piece
        // after the last one, which would otherwise count as a third page.
        QCOMPARE(printed.split(QLatin1Char('\f'), Qt::SkipEmptyParts).size(), 2);
        // The chosen pages are numbered afresh in the new file: its page 1 must equal page 2 of
        // the full printout, and its page 2 the full one's page 3.
        QCOMPARE(pdfText(printer.outputFileName(), 1), pdfText(all.outputFileName(), 2));
        QCOMPARE(pdfText(printer.outputFileName(), 2), pdfText(all.outputFileName(), 3));
    }

    void outlinesAndMergesPrint()
    {
        QTemporaryDir dir;
        FlexGrid g;
        g.setCols(3);
        // Two neighbouring header cells carry the same text, which is what lets them be merged.
        g.addItem(QStringLiteral("\tMarch 2024\tMarch 2024"));
        g.setFixedRows(1);
        g.addItem(QStringLiteral("Insurance"));
        // Rows 1 and 3 are outline nodes of level 0. Row 2 belongs to the first, which stays open,
        // and row 4 to the second, which is collapsed, so row 4 must not print.
        g.setIsNode(1, true, 0);
        g.addItem(QStringLiteral("Policy\tpdf"));
        g.addItem(QStringLiteral("Closed"));
        g.setIsNode(3, true, 0);
        g.addItem(QStringLiteral("Folded away"));
        g.setCollapsed(3, true);
        g.setOutlineCol(0);
        g.setMergeCells(true);
        g.setMergeRow(0, true);
        QPagedPaintDevice* device = nullptr;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("tree.pdf")));
        // The printer is passed as a QPagedPaintDevice, the base class it shares with other paged
        // devices, so printing must work without the caller handing over a QPrinter.
        device = &printer;
        QCOMPARE(GridPrinter::print(g, *device), 1);
        const QString text = pdfText(printer.outputFileName());
        QCOMPARE(text.count(QStringLiteral("March 2024")), 1);  // merged: written once
        QVERIFY(text.contains(QStringLiteral("Policy")));
        QVERIFY(!text.contains(QStringLiteral("Folded")));
    }
    // Printouts to look at (QUILLORY_SHOT_DIR set): a long list with money, dates and a long
    // notes column, and a list wider than a page.
    void printouts()
    {
        // An ordinary run has no such variable and skips the test. When it is set, the PDFs stay
        // in that folder, whereas the other tests use temporary ones.
        const QString dir = qEnvironmentVariable("QUILLORY_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        QDir().mkpath(dir);
        const QStringList units{"Coach 101", "Coach 102", "Trailer 7", "Prevost H3-45 Entertainer", "Coach 110"};
        const QStringList cats{"Tires", "Fuel", "Repairs", "Insurance", "Detailing"};
        FlexGrid g;
        g.setCols(7);
        g.addItem(QStringLiteral("ID\tDate\tBus\tCategory\tDescription\tAmount\tBillable"));
        g.setFixedRows(1);
        // Mixes the cases worth looking at: rows divisible by 9 get the long description, and
        // those divisible by 13 a negative amount, such as -162.5 for row 13, which the format
        // shows in parentheses. Dates advance two days a row, starting with 3 January 2024.
        for (int i = 1; i <= 140; ++i) {
            QString desc = QStringLiteral("Expense number %1").arg(i);
            if (i % 9 == 0)
                desc = QStringLiteral("Replaced both front steer tires after the blow-out near Amarillo; tow, road service call "
                                      "and a night in the shop at the customer's request, billed back on the next invoice");
            g.addItem(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7")
                          .arg(1000 + i)
                          .arg(QDate(2024, 1, 1).addDays(i * 2).toString(QStringLiteral("M/d/yyyy")))
                          .arg(units.at(i % units.size()), cats.at(i % cats.size()), desc)
                          .arg(i % 13 == 0 ? -i * 12.5 : i * 1234.56)
                          .arg(i % 2 ? QStringLiteral("Yes") : QStringLiteral("No")));
        }
        g.setColFormat(1, QStringLiteral("mm/dd/yyyy"));
        g.setColFormat(5, QStringLiteral("$#,##0.00;($#,##0.00)"));
        g.setColAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        // Runs after the formats are set, so the widths can be measured on the text as it is
        // shown.
        g.autoSize(0, 6);
        // The same grid is printed in both orientations, with a new printer and file name for each
        // turn.
        for (const auto& [name, orientation] : {std::pair{QStringLiteral("grid-long-portrait"), QPageLayout::Portrait},
                                                 std::pair{QStringLiteral("grid-long-landscape"), QPageLayout::Landscape}}) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir + QLatin1Char('/') + name + QStringLiteral(".pdf"));
            printer.setPageOrientation(orientation);
            printer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
            // A long list has to break over several pages in either orientation. The rest is left
            // to the eye.
            QVERIFY(GridPrinter::print(g, printer) > 1);
        }

        // Eighteen month columns beside two fixed ones: pages run down, then across.
        FlexGrid wide;
        wide.setCols(20);
        QStringList head{QStringLiteral("Unit"), QStringLiteral("Owner")};
        // The first month is added with an offset of 0, so the headings run from January 2024 to
        // June 2025.
        for (int m = 1; m <= 18; ++m)
            head << QDate(2024, 1, 1).addMonths(m - 1).toString(QStringLiteral("MMMM yyyy"));
        wide.addRow(head);
        wide.setFixedRows(1);
        // Unit and Owner are the fixed columns, which tell the reader whose amounts are on a page
        // further across.
        wide.setFixedCols(2);
        for (int r = 1; r <= 60; ++r) {
            QStringList cells{QStringLiteral("Coach %1").arg(100 + r), QStringLiteral("Owner %1").arg(r % 7)};
            // Eighteen amounts after the two fixed cells fill the 20 columns set above. The first
            // is 97.5 + 13.25 = 110.75; since both row and month enter the sum, a shifted row or
            // column can be noticed on paper.
            for (int m = 1; m <= 18; ++m)
                cells << QString::number(r * 97.5 + m * 13.25, 'f', 2);
            wide.addRow(cells);
        }
        // Starts at 2 to leave the two text columns without a money format.
        for (int c = 2; c < 20; ++c)
            wide.setColFormat(c, QStringLiteral("$#,##0.00"));
        wide.autoSize(0, 19);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir + QStringLiteral("/grid-wide.pdf"));
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
        QVERIFY(GridPrinter::print(wide, printer) > 1);
    }
};

QTEST_MAIN(tst_gridprinter)
#include "tst_gridprinter.moc"
