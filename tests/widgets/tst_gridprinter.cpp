#include "widgets/FlexGrid.h"
#include "widgets/GridPrinter.h"
#include "shell/SharedProcedures.h"
#include "shell/MainMod.h"

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Printing a grid: what is shown is printed, the header rows on every page, nothing without
// the user's go-ahead.
class tst_gridprinter : public QObject
{
    Q_OBJECT

    std::shared_ptr<RecordingUi> m_ui;

    static QString pdfText(const QString& file, int page = 0)
    {
        QStringList args {QStringLiteral("-layout")};
        if (page > 0)
            args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), args << file << QStringLiteral("-"));
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static void fill(FlexGrid& g, int rows)
    {
        g.setCols(4);
        g.addItem(QStringLiteral("Ticket\tUnit\tAmount\tSecret"));
        g.setFixedRows(1);
        for (int i = 1; i <= rows; ++i)
            g.addItem(QStringLiteral("T%1\tBus %2\t%3\thidden%1").arg(i, 3, 10, QLatin1Char('0')).arg(i % 7).arg(i * 100));
        g.setColFormat(2, QStringLiteral("$#,##0.00;($#,##0.00)"));
        g.setColHidden(3, true);
        g.setColWidth(0, 1200);
        g.setColWidth(1, 1500);
        g.setColWidth(2, 1500);
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_shared<RecordingUi>();
        MainMod::run().ui = m_ui;
    }
    void cleanup() { MainMod::resetRun(); }

    void printsWhatIsShownOnEveryPage()
    {
        QTemporaryDir dir;
        FlexGrid g;
        fill(g, 120);
        g.setRowHidden(5, true);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("grid.pdf")));
        QVERIFY(MainMod::PrintGrid(g, printer, {QStringLiteral("Tickets")}));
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
        QVERIFY(!page2.contains(QStringLiteral("T001")));
    }

    void cancelledPrintsNothing()
    {
        QTemporaryDir dir;
        FlexGrid g;
        fill(g, 3);
        m_ui->printerChosen = false;
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("none.pdf")));
        QVERIFY(!MainMod::PrintGrid(g, printer));
        QVERIFY(!QFile::exists(printer.outputFileName()));
        QCOMPARE(m_ui->count(), 0);
        // A printer that cannot be opened is told, not taken for printed.
        m_ui->printerChosen = true;
        printer.setOutputFileName(dir.filePath(QStringLiteral("no such folder/none.pdf")));
        QVERIFY(!MainMod::PrintGrid(g, printer));
        QCOMPARE(m_ui->count(), 1);
        QCOMPARE(m_ui->last().text, QStringLiteral("The printer could not be opened, so nothing was printed."));
    }

    void outlinesAndMergesPrint()
    {
        QTemporaryDir dir;
        FlexGrid g;
        g.setCols(3);
        g.addItem(QStringLiteral("\tMarch 2024\tMarch 2024"));
        g.setFixedRows(1);
        g.addItem(QStringLiteral("Insurance"));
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
        device = &printer;
        QCOMPARE(GridPrinter::print(g, *device), 1);
        const QString text = pdfText(printer.outputFileName());
        QCOMPARE(text.count(QStringLiteral("March 2024")), 1);  // merged: written once
        QVERIFY(text.contains(QStringLiteral("Policy")));
        QVERIFY(!text.contains(QStringLiteral("Folded")));
    }
};

QTEST_MAIN(tst_gridprinter)
#include "tst_gridprinter.moc"
