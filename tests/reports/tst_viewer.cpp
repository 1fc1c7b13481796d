#include "TestDb.h"
#include "OpenWindows.h"
#include "WindowChecks.h"
#include "reports/Output.h"
#include "reports/Paginator.h"
#include "reports/Reports.h"
#include "reports/Viewer.h"
#include "shell/MDI.h"
#include "shell/MainMod.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include "FullDisk.h"
#include <QPrinter>
#include <QtTest>

using namespace Reports;
using namespace Reports::Types;

// The report viewer: one window, each preview in place of the last, prints that leave it alone,
// a failed run that leaves it as it was.
class tst_viewer : public QObject
{
    Q_OBJECT

    static const Contract& fields()
    {
        static const Contract c{{"ID", Num}, {"Name", Txt, 100}};
        return c;
    }
    static std::shared_ptr<const Report> listing(const QString& title, int rows)
    {
        auto l = std::make_shared<Layout>(QStringLiteral("crptListing"), fields());
        l->pageHeader = Band(24).label({0, 0, 400, 18}, title, Style::title());
        l->detail = Band(14).field({0, 0, 60, 14}, QStringLiteral("ID")).field({70, 0, 300, 14}, QStringLiteral("Name"));
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        QList<QVariantList> values;
        for (int i = 1; i <= rows; ++i)
            values.append({i, QStringLiteral("Row %1").arg(i)});
        return std::make_shared<Report>(l, RowSet::fromValues(fields(), values));
    }
    static int viewers()
    {
        int n = 0;
        for (QMdiSubWindow* sub : MDI::instance().area()->subWindowList())
            n += qobject_cast<Viewer*>(sub->widget()) ? 1 : 0;
        return n;
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        closeAllWindows();
        setPrintSink({});
        forgetLastReport();
    }

    void previewsReplaceEachOther()
    {
        Fixture f;
        auto first = listing(QStringLiteral("First"), 3);
        auto second = listing(QStringLiteral("Second"), 3);
        preview(first);
        Viewer* viewer = Viewer::existing();
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Report Viewer"));
        QMdiSubWindow* frame = MDI::frameOf(viewer);
        frame->move(200, 100);
        preview(second);
        QCOMPARE(viewers(), 1);
        QCOMPARE(Viewer::existing(), viewer);
        QCOMPARE(viewer->report(), second);
        QCOMPARE(frame->pos(), QPoint(200, 100));  // reused in place

        // A print goes to the printer and leaves the viewer as it is.
        QList<std::pair<std::shared_ptr<const Report>, int>> printed;
        setPrintSink([&](std::shared_ptr<const Report> r, int copies) { printed.append({r, copies}); });
        output(first, false, 3);
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed[0].first, first);
        QCOMPARE(printed[0].second, 3);
        QCOMPARE(viewer->report(), second);

        // Closed by the user, the next preview opens a new viewer.
        frame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(viewers(), 0);
        preview(first);
        QCOMPARE(viewers(), 1);
        QCOMPARE(Viewer::existing()->report(), first);
    }

    // A run that fails shows why and leaves the viewer with the report it had.
    void failedRunKeepsTheViewer()
    {
        Fixture f;
        auto shown = listing(QStringLiteral("Shown"), 2);
        preview(shown);
        const bool ran = run([&] {
            RowSet::read(f.db(), fields(), QStringLiteral("SELECT Name, ID FROM Bus"));
            preview(listing(QStringLiteral("Never"), 1));
        });
        QVERIFY(!ran);
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Report"));
        QVERIFY(f.ui().last().text.contains(QStringLiteral("\"ID\"")));
        QCOMPARE(Viewer::existing()->report(), shown);
        QVERIFY(!QGuiApplication::overrideCursor());

        QVERIFY(!run([&] { f.db().exec(QStringLiteral("SELECT Nothing FROM NoSuchTable")); }));
        QCOMPARE(f.ui().count(), 2);
    }

    // The first page shows before the rest is laid out; paging and the count follow.
    void pagesLazily()
    {
        Fixture f;
        preview(listing(QStringLiteral("Long"), 2000));
        Viewer* viewer = Viewer::existing();
        QCOMPARE(viewer->pagesKnown(), 1);
        QVERIFY(!viewer->allPagesKnown());
        QVERIFY(viewer->lblPage->text().startsWith(QStringLiteral("Page 1 of 1+")));
        QVERIFY(!viewer->btnPrevious->isEnabled());
        viewer->btnNext->click();
        QCOMPARE(viewer->currentPage(), 1);
        QTRY_VERIFY(viewer->allPagesKnown());
        const int pages = viewer->pagesKnown();
        QVERIFY(pages > 30);
        viewer->btnLast->click();
        QCOMPARE(viewer->currentPage(), pages - 1);
        QVERIFY(!viewer->btnNext->isEnabled());
        QCOMPARE(viewer->lblPage->text(), QStringLiteral("Page %1 of %1").arg(pages));
        viewer->btnFirst->click();
        QCOMPARE(viewer->currentPage(), 0);
    }

    // Each preview brings the viewer to the front with its report, whichever window is in front
    // and whether the viewer was open behind it or not.
    void previewComesToTheFront()
    {
        Fixture f;
        MDI& frame = MDI::instance();
        frame.resize(1366, 698);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        auto* other = new QWidget;
        other->setObjectName(QStringLiteral("frmOther"));
        auto* box = new QLineEdit(other);
        new QVBoxLayout(other);
        other->layout()->addWidget(box);
        frame.addChild(other, false)->show();
        auto inFront = [&](QWidget* window) {
            QMdiSubWindow* sub = MDI::frameOf(window);
            const QList<QMdiSubWindow*> stacking = frame.area()->subWindowList(QMdiArea::StackingOrder);
            QWidget* focus = QApplication::focusWidget();
            return frame.area()->activeSubWindow() == sub && stacking.last() == sub && focus && window->isAncestorOf(focus);
        };
        for (int round = 0; round < 3; ++round) {
            MDI::bringForward(other);
            box->setFocus();
            QApplication::processEvents();
            QVERIFY(inFront(other));
            auto report = listing(QStringLiteral("Round %1").arg(round), 3);
            preview(report);
            QApplication::processEvents();
            Viewer* viewer = Viewer::existing();
            QVERIFY2(inFront(viewer), qPrintable(QStringLiteral("round %1").arg(round)));
            QCOMPARE(viewer->report(), report);
            if (round == 1)
                MDI::frameOf(viewer)->close();   // the next preview opens a new viewer
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QCOMPARE(viewers(), 1);
    }

    // Save as PDF offers the user's documents folder and the report's title and subject, and
    // writes the report to the file the user names.
    void savesAsPdf()
    {
        Fixture f;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        // Keeps what the dialog was asked to offer.
        struct OfferingUi : RecordingUi {
            QString offered;
            QString saveFile(const QString& title, const QString& filter, const QString& suggested) override
            {
                offered = suggested;
                return RecordingUi::saveFile(title, filter, suggested);
            }
        };
        // The user's documents folder, as the desktop names it.
        const QString documents = dir.filePath(QStringLiteral("My Documents"));
        QDir().mkpath(documents);
        QDir().mkpath(dir.filePath(QStringLiteral("config")));
        QFile dirs(dir.filePath(QStringLiteral("config/user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write(QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\n").arg(documents).toUtf8());
        dirs.close();
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        const auto restore = qScopeGuard([&] {
            if (configHome.isEmpty())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", configHome);
        });
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);
        auto ui = std::make_shared<OfferingUi>();
        ui->filesToSave << file;
        MainMod::run().ui = ui;
        auto l = std::make_shared<Layout>(QStringLiteral("crptEmployeeTimeReport"), fields());
        l->pageHeader = Band(24).label({0, 0, 400, 18}, QStringLiteral("Employee Time Report"), Style::title());
        l->detail = Band(14).field({0, 0, 60, 14}, QStringLiteral("ID"));
        auto report = std::make_shared<Report>(l, RowSet::fromValues(fields(), {{1, QStringLiteral("Ann")}}));
        report->setText(QStringLiteral("DateRange"), QStringLiteral("06/01/2024 - 06/30/2024"));
        preview(report);
        Viewer::existing()->btnExport->click();
        QCOMPARE(ui->offered, QDir(documents).filePath(QStringLiteral("Employee Time Report 06-01-2024 - 06-30-2024.pdf")));
        QVERIFY(QFileInfo(file).size() > 0);
        QCOMPARE(ui->count(), 0);
    }

    // "Save as PDF..." and "Print..." to a PDF file on a full disk, or on one with room for a part
    // of the report: the user is told the disk is full, and no file of the report is left, nor
    // an earlier file of that name harmed; with room, the file is written whole.
    void aFullDiskIsTold_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addColumn<qint64>("room");
        QTest::newRow("Save as PDF, no room") << false << qint64(0);
        QTest::newRow("Save as PDF, room for a part") << false << qint64(12288);
        QTest::newRow("Print to a file, no room") << true << qint64(0);
        QTest::newRow("Print to a file, room for a part") << true << qint64(12288);
    }
    void aFullDiskIsTold()
    {
        QFETCH(bool, print);
        QFETCH(qint64, room);
        // The print dialog's "Print to file", as the user fills it in.
        struct FileUi : RecordingUi {
            QString file;
            bool choosePrinter(QPrinter& printer) override
            {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(file);
                return true;
            }
        };
        FullDisk disk(room);
        if (!disk.ok())
            QSKIP("a full disk is made as a small memory disk, which needs the administrator's rights");
        Fixture f;
        auto ui = std::make_shared<FileUi>();
        MainMod::run().ui = ui;
        const QString file = disk.filePath(QStringLiteral("Listing.pdf"));
        ui->file = file;
        ui->filesToSave << file;
        // Four pages and more, of far more than the room.
        preview(listing(QStringLiteral("Driver Listing"), 200));
        (print ? Viewer::existing()->btnPrint : Viewer::existing()->btnExport)->click();
        QCOMPARE(ui->count(), 1);
        QCOMPARE(ui->last().title, print ? QStringLiteral("Print") : QStringLiteral("Save Report"));
        QVERIFY2(ui->last().text.contains(QStringLiteral(": The disk is full. Nothing was saved.")), qPrintable(ui->last().text));
        QCOMPARE(disk.files(), QStringList());

        // An earlier file of that name keeps what it held.
        QFile earlier(file);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        const bool fits = earlier.write("%PDF-1.4 earlier") > 0 && earlier.flush();
        earlier.close();
        if (fits) {
            ui->filesToSave << file;
            (print ? Viewer::existing()->btnPrint : Viewer::existing()->btnExport)->click();
            QCOMPARE(ui->count(), 2);
            QFile kept(file);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("%PDF-1.4 earlier"));
            QCOMPARE(disk.files(), QStringList{QStringLiteral("Listing.pdf")});
        }
    }

    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("no QUILLORY_SHOT_DIR");
        Fixture f;
        MDI::instance().resize(1200, 900);
        MDI::instance().show();
        preview(listing(QStringLiteral("Driver Listing"), 120));
        Viewer* viewer = Viewer::existing();
        QTest::qWait(100);
        QVERIFY(WindowChecks::shoot(MDI::instance(), QStringLiteral("viewer-in-frame")));
        viewer->cmbZoom->setCurrentIndex(1);
        QTest::qWait(50);
        QVERIFY(WindowChecks::shoot(*viewer, QStringLiteral("viewer-whole-page")));
    }
};

QTEST_MAIN(tst_viewer)
#include "tst_viewer.moc"
