/*
 * Feeds DocumentViewer files that the tests write themselves and reads back the page image, the
 * page count and the printed output. The files go into one temporary directory shared by the whole
 * class, so the names differ between tests. The tests that need PDF pages skip when canShowPdf()
 * says no, and reading printed files back also needs QUILLORY_HAVE_QTPDF at build time. Colours
 * carry the proof: pages and pictures are filled with known ones, so one sampled pixel tells which
 * page is shown or was printed.
 */
#include "widgets/DocumentViewer.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QtTest>
#ifdef QUILLORY_HAVE_QTPDF
#include <QPdfDocument>
#endif

// The document viewer: pictures, PDF pages, paging, printing, and a file dropped on it.
class tst_documentviewer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The directory lives as long as the test object, so files written by a data function are
    // still there when its rows run.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    static QImage sample(const QColor& color, const QSize& size = QSize(120, 80))
    {
        QImage image(size, QImage::Format_RGB32);
        // A QImage made from a size alone holds undefined pixels, so it is filled before use.
        image.fill(color);
        return image;
    }

    // A PDF with one coloured page per colour.
    QString makePdf(const QString& name, const QList<QColor>& colors)
    {
        const QString file = path(name);
        QPdfWriter writer(file);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        // At 72 dots per inch a painter unit is one point, so the 400 by 500 rectangle below
        // covers a large part of a 612 by 792 Letter page.
        writer.setResolution(72);
        QPainter p(&writer);
        for (int i = 0; i < colors.size(); ++i) {
            // The writer starts with a page already open; asking for one before the first colour
            // would leave a blank page in front.
            if (i > 0)
                writer.newPage();
            p.fillRect(QRect(0, 0, 400, 500), colors.at(i));
        }
        // Ending the painter completes the PDF, so the file can be loaded as soon as its path is
        // returned.
        p.end();
        return file;
    }

    static void drop(QWidget* target, QMimeData* data)
    {
        // Straight to the widget, as the drag-and-drop machinery would deliver it.
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        // QWidget::event() is protected while QObject::event() is public; the call through the
        // base is virtual and still reaches the widget's own handler.
        static_cast<QObject*>(target)->event(&event);
    }

private Q_SLOTS:
    // Each row carries a file path and whether the viewer should show it; the files are written
    // here, while the table is built.
    void picturesOfTheOfferedTypes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("shown");
        // Written by Qt's own writers, under the suffixes the open dialog offers.
        const QList<std::pair<const char*, const char*>> written{
            {"p.bmp", "bmp"}, {"p.jpg", "jpeg"}, {"p.JPEG", "jpeg"}, {"p.png", "png"},
            {"p.tif", "tiff"}, {"p.tiff", "tiff"}, {"p.wbmp", "wbmp"}, {"p.wbm", "wbmp"}};
        for (const auto& [name, format] : written) {
            const QString file = path(QString::fromLatin1(name));
            // The format is named outright, so the suffix has no say in the writing: p.wbm goes
            // through the wbmp writer. If Qt has no writer for a format, save() returns false and
            // the check fails here.
            QVERIFY(sample(Qt::darkGreen).save(file, format));
            QTest::newRow(name) << file << true;
        }
        // A one-pixel GIF (Qt reads GIF but does not write it).
        const QString gif = path(QStringLiteral("p.gif"));
        QFile g(gif);
        g.open(QIODevice::WriteOnly);
        g.write(QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7"));
        g.close();
        QTest::newRow("p.gif") << gif << true;
        // Formats no reader of this machine knows, and a broken file, leave the viewer empty.
        for (const char* name : {"p.pcx", "p.psd", "broken.png"}) {
            // The file closes at the end of each pass, which flushes the text before the row that
            // reads it runs.
            QFile f(path(QString::fromLatin1(name)));
            f.open(QIODevice::WriteOnly);
            f.write("not a picture at all");
            QTest::newRow(name) << f.fileName() << false;
        }
    }
    void picturesOfTheOfferedTypes()
    {
        QFETCH(QString, file);
        QFETCH(bool, shown);
        // Each row gets a new viewer, so an Empty result cannot be mixed up with what an earlier
        // row left behind.
        DocumentViewer viewer;
        viewer.resize(300, 300);
        QCOMPARE(viewer.showPicture(file), shown);
        QCOMPARE(viewer.content(), shown ? DocumentViewer::Content::Picture : DocumentViewer::Content::Empty);
        QCOMPARE(viewer.pageImage().isNull(), !shown);
        if (shown)
            QCOMPARE(viewer.pageCount(), 1);
    }

    void bigPicturesAreScaledToFitSmallOnesKeepTheirSize()
    {
        DocumentViewer viewer;
        viewer.resize(200, 200);
        const QString big = path(QStringLiteral("big.png"));
        sample(Qt::blue, QSize(1000, 500)).save(big);
        QVERIFY(viewer.showPicture(big));
        // The frame may take some of the 200 pixels, so the expected size comes from the contents
        // rectangle. The picture is twice as wide as it is high, so the width is the limit: 198
        // pixels inside would give 198 by 99.
        const QSize inside = viewer.contentsRect().size();
        QCOMPARE(viewer.pageImage().width(), inside.width());
        QCOMPARE(viewer.pageImage().height(), inside.width() / 2);
        const QString small = path(QStringLiteral("small.png"));
        sample(Qt::red, QSize(20, 10)).save(small);
        QVERIFY(viewer.showPicture(small));
        QCOMPARE(viewer.pageImage().size(), QSize(20, 10));
    }

    void pdfPagesAndPaging()
    {
        if (!DocumentViewer::canShowPdf())
            QSKIP("This build has no Qt PDF.");
        DocumentViewer viewer;
        viewer.resize(300, 400);
        QVERIFY(viewer.showPdf(makePdf(QStringLiteral("three.pdf"), {Qt::red, Qt::green, Qt::blue})));
        QCOMPARE(viewer.content(), DocumentViewer::Content::Pdf);
        QCOMPARE(viewer.pageCount(), 3);
        // Reads the pixel a quarter of the way in from the left and the top, which lies inside the
        // rectangle makePdf paints. The image is fetched on every call, so it follows the current
        // page.
        auto centre = [&] {
            const QImage image = viewer.pageImage();
            return QColor(image.pixel(image.width() / 4, image.height() / 4));
        };
        QCOMPARE(centre(), QColor(Qt::red));
        // Paging past either end returns false and leaves the page as it was. Pages count from 0,
        // so the last of three is page 2.
        QVERIFY(!viewer.previousPage());
        QVERIFY(viewer.nextPage());
        QCOMPARE(centre(), QColor(Qt::green));
        QVERIFY(viewer.nextPage());
        QVERIFY(!viewer.nextPage());
        QCOMPARE(viewer.currentPage(), 2);
        QCOMPARE(centre(), QColor(Qt::blue));
        QVERIFY(viewer.previousPage());
        QCOMPARE(viewer.currentPage(), 1);

        // Not a PDF: the viewer is empty and stays usable.
        QFile bad(path(QStringLiteral("bad.pdf")));
        // The file has a PDF's opening mark but no body. The viewer still holds three.pdf at this
        // point, so the failed load must also drop the earlier document.
        bad.open(QIODevice::WriteOnly);
        bad.write("%PDF-1.4 broken");
        bad.close();
        QVERIFY(!viewer.showPdf(bad.fileName()));
        QCOMPARE(viewer.content(), DocumentViewer::Content::Empty);
        QCOMPARE(viewer.pageCount(), 0);
        QVERIFY(!viewer.nextPage());
        // Clearing a viewer that is already empty is allowed.
        viewer.clear();
        QVERIFY(viewer.pageImage().isNull());
    }

    void printsEveryPage()
    {
        if (!DocumentViewer::canShowPdf())
            QSKIP("This build has no Qt PDF.");
        DocumentViewer viewer;
        QVERIFY(viewer.showPdf(makePdf(QStringLiteral("two.pdf"), {Qt::yellow, Qt::cyan})));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path(QStringLiteral("printed.pdf")));
        viewer.print(printer);
#ifdef QUILLORY_HAVE_QTPDF
        QPdfDocument printed;
        QCOMPARE(printed.load(printer.outputFileName()), QPdfDocument::Error::None);
        QCOMPARE(printed.pageCount(), 2);
        // Page 1 is the second page here. The size is Letter at 10 pixels an inch, so pixel (42,
        // 30) is about 4.2 inches across and 3 down, inside the painted area of about 5.6 by 6.9
        // inches.
        const QImage second = printed.render(1, QSize(85, 110));
        QCOMPARE(QColor(second.pixel(42, 30)), QColor(Qt::cyan));
#endif
        // Only the page chosen in the print dialog.
        printer.setOutputFileName(path(QStringLiteral("second.pdf")));
        printer.setPrintRange(QPrinter::PageRange);
        // QPrinter counts pages from 1, so 2 to 2 is the cyan page, which becomes page 0 of the
        // new file.
        printer.setFromTo(2, 2);
        viewer.print(printer);
        // The same printer prints the picture next, and a one-page picture has no page 2 for the
        // old range to select.
        printer.setPrintRange(QPrinter::AllPages);
#ifdef QUILLORY_HAVE_QTPDF
        QCOMPARE(printed.load(printer.outputFileName()), QPdfDocument::Error::None);
        QCOMPARE(printed.pageCount(), 1);
        QCOMPARE(QColor(printed.render(0, QSize(85, 110)).pixel(42, 30)), QColor(Qt::cyan));
#endif
        // A picture prints as one page.
        const QString pic = path(QStringLiteral("print.png"));
        sample(Qt::magenta).save(pic);
        QVERIFY(viewer.showPicture(pic));
        printer.setOutputFileName(path(QStringLiteral("picture.pdf")));
        viewer.print(printer);
        QVERIFY(QFileInfo(printer.outputFileName()).size() > 0);
    }

    // Printouts to look at (QUILLORY_SHOT_DIR set): a letter with a landscape page in it, and a
    // photo.
    void printouts()
    {
        // The results go to the caller's directory, not the temporary one, so they outlast the
        // run.
        const QString dir = qEnvironmentVariable("QUILLORY_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        if (!DocumentViewer::canShowPdf())
            QSKIP("This build has no Qt PDF.");
        QDir().mkpath(dir);
        const QString letter = path(QStringLiteral("letter.pdf"));
        {
            // The block closes the painter and then the writer, so the letter is complete before
            // the viewer opens it.
            QPdfWriter writer(letter);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            writer.setResolution(72);
            QPainter p(&writer);
            for (int page = 1; page <= 3; ++page) {
                if (page > 1) {
                    // The orientation applies to pages begun after it is set, so it goes before
                    // newPage(). Page 3 has to be turned back to portrait.
                    writer.setPageOrientation(page == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
                    writer.newPage();
                }
                // Read again for each page, because landscape swaps the width and the height.
                const QRect all(0, 0, writer.width(), writer.height());
                p.setPen(Qt::black);
                // drawRect() puts its right and bottom lines one unit beyond the rectangle's last
                // pixel, so -3 leaves the same 2-unit gap there as on the left and top.
                p.drawRect(all.adjusted(2, 2, -3, -3));
                p.setFont(QFont(QStringLiteral("Sans"), 14, QFont::Bold));
                p.drawText(all.adjusted(40, 30, -40, 0), Qt::AlignLeft | Qt::AlignTop,
                           QStringLiteral("Lease agreement, page %1").arg(page));
                p.setFont(QFont(QStringLiteral("Sans"), 10));
                p.drawText(all.adjusted(40, 70, -40, -40), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                           QStringLiteral("The lessee takes the coach with its driver for the dates of the tour. ").repeated(30));
                // Text in the far corner makes a clipped or wrongly scaled printout easy to see.
                p.drawText(all.adjusted(40, 0, -40, -20), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("bottom right corner"));
            }
        }
        DocumentViewer viewer;
        QVERIFY(viewer.showPdf(letter));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir + QStringLiteral("/viewer-letter.pdf"));
        viewer.print(printer);

        QImage photo(640, 480, QImage::Format_RGB32);
        photo.fill(QColor(0x88, 0xAA, 0xCC));
        {
            // The painter ends with this block, before the image is saved.
            QPainter p(&photo);
            p.fillRect(QRect(0, 300, 640, 180), QColor(0x55, 0x77, 0x44));
            p.setPen(Qt::black);
            p.drawRect(photo.rect().adjusted(0, 0, -1, -1));
            p.drawText(photo.rect(), Qt::AlignCenter, QStringLiteral("Coach 101, left side"));
        }
        const QString pic = path(QStringLiteral("coach.jpg"));
        QVERIFY(photo.save(pic));
        QVERIFY(viewer.showPicture(pic));
        printer.setOutputFileName(dir + QStringLiteral("/viewer-photo.pdf"));
        viewer.print(printer);
    }

    void aDroppedLocalFileIsReported()
    {
        DocumentViewer viewer;
        // One spy watches all three drops, so the single signal expected below also shows that the
        // web address and the plain text were ignored.
        QSignalSpy dropped(&viewer, &DocumentViewer::fileDropped);
        auto* local = new QMimeData;
        local->setUrls({QUrl::fromLocalFile(QStringLiteral("/home/anna/My.Scans/lease.pdf"))});
        drop(&viewer, local);
        auto* remote = new QMimeData;
        remote->setUrls({QUrl(QStringLiteral("https://example.invalid/a.pdf"))});
        drop(&viewer, remote);
        auto* text = new QMimeData;
        text->setText(QStringLiteral("/etc/passwd"));
        drop(&viewer, text);
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(dropped.at(0).at(0).toString(), QStringLiteral("/home/anna/My.Scans/lease.pdf"));
        // QDropEvent does not take over the data it is given, so the test frees it.
        delete local;
        delete remote;
        delete text;
    }
};

// Supplies main() with the application object that widgets need before they can be created.
QTEST_MAIN(tst_documentviewer)
#include "tst_documentviewer.moc"
