/*
 * Drives the attachment panel inside a real host widget and checks the result in its fields,
 * outline and viewer, in the database rows and in the stored files. Each test makes a Fixture,
 * points DocumentFolder at the temporary folder m_docs, and only then builds a TestHost, whose
 * constructor fills the category lists and the outline. Categories and documents a test needs are
 * therefore added before the host exists, and load() then chooses the record. User actions are row
 * changes, button clicks and emitted signals, while the Fixture's ui() supplies the answers to
 * dialogs and records the messages shown.
 */
#include "TestDb.h"
#include "widgets/DocumentViewer.h"
#include "widgets/PickList.h"
#include "core/DbValue.h"
#include "attachments/DocumentFiles.h"
#include "attachments/DocumentPanel.h"
#include "widgets/FlexGrid.h"
#include "widgets/TypeAhead.h"

#include <QtTest>

namespace {

// A small window that carries the panel the way the record windows do.
class TestHost : public QWidget, public DocumentHost
{
public:
    // The record member is already 0 when this body runs, so the first fill happens with no record
    // chosen and leaves the outline without rows. Calls to documentRecordId() made from here reach
    // this class's override, because its bases and members are complete by now.
    explicit TestHost(const DocumentPanelSettings& settings)
    {
        // The panel gets the host twice, as the DocumentHost it asks for the record and as its Qt
        // parent. The parent owns it, so a host on the stack takes the panel with it.
        panel = new DocumentPanel(*this, settings, this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(panel);
        resize(660, 680);
        panel->FillCategoryLists();
        panel->ClearDocumentFields();
        panel->FillDocumentTree();
    }
    qint64 documentRecordId() const override { return record; }
    void load(qint64 id)
    {
        // The new ID has to be in place before the outline is filled, since FillDocumentTree()
        // takes no argument and the panel learns the record from its host.
        record = id;
        panel->ClearDocumentFields();
        panel->FillDocumentTree();
    }

    // Zero means that no record is selected; Update must refuse to save in that state.
    qint64 record = 0;
    DocumentPanel* panel;
};

// The three settings differ in what the tests below observe. The fourth value is the word used in
// the refusal text, so a ticket window asks for "a Ticket" and the employee window for "a Bus".
const DocumentPanelSettings ticket{DocumentRecords::TicketMap, QStringLiteral("Documents"), false,
                                   QStringLiteral("Ticket"), true, true, true, true};
const DocumentPanelSettings employee{DocumentRecords::EmployeeMap, QStringLiteral("Employee Documents"), true,
                                     QStringLiteral("Bus"), false, true, false, false};
const DocumentPanelSettings driver{DocumentRecords::DriverMap, QStringLiteral("Driver Documents"), true,
                                   QStringLiteral("Bus"), true, false, true, false};

// The whole sentence is spelled out instead of being built from the settings, so a change of
// wording or of the inserted word makes the comparison fail.
const QString ticketRefusal =
    QStringLiteral("You must select a Ticket, File, Enter a File Name, and select a category before saving.");

// Catches what the panel hands to the desktop's "open".
class OpenCatcher : public QObject
{
    Q_OBJECT
public:
    // Local paths in the order in which they were opened, ready to be compared with what stored()
    // returns.
    QStringList opened;
public Q_SLOTS:
    // QDesktopServices finds this slot by its name, given as the string "open" to setUrlHandler(),
    // so a rename here must be made there as well.
    void open(const QUrl& url) { opened << url.toLocalFile(); }
};

} // namespace

// The attachment panel in a host window: its fields, outline, viewer and commands.
class tst_documentpanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_docs;
    // Holds the files a user would choose. It is separate from m_docs so that a test can count or
    // delete stored copies without touching the sources.
    std::unique_ptr<QTemporaryDir> m_chosen;

    // The name may contain folders, as in "tool.pdf/run.sh", which are created first. The bytes
    // need not suit the extension: many tests need only a file of a certain type, not one that can
    // be displayed.
    QString choose(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_chosen->filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Writes a real image, for tests in which the viewer has to load it. QImage::save() takes the
    // format from the extension, so the same helper makes PNG and JPEG files.
    QString picture(const QString& name, const QColor& color)
    {
        const QString path = m_chosen->filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(color);
        image.save(path);
        return path;
    }
    // Writes a one-page PDF. Ending the painter completes the document, so the path returned names
    // a finished file.
    QString pdf(const QString& name)
    {
        const QString path = m_chosen->filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QPdfWriter writer(path);
        QPainter p(&writer);
        p.drawText(QPointF(100, 100), QStringLiteral("Lease"));
        p.end();
        return path;
    }
    // Stored copies are named by document ID and type, not by the chosen name: document 3 of type
    // png is expected at "3.png" in this folder.
    QString stored(const QString& name) const { return m_docs->filePath(name); }
    // A file that cannot be opened gives an empty array, so comparing with content that is not
    // empty also fails when the file is missing.
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A stored document linked to a record, as an earlier Update left it.
    qint64 attach(const QString& file, qint64 category, const QString& mapType, qint64 record)
    {
        // Name and type come from the path, so "own.pdf" is saved as "own" with type "pdf".
        const auto c = DocumentFiles::fromPath(file);
        // No documentId is set, so each call adds a new document, even for a file attached before.
        // To link an existing document to a second record, set documentId, as remove() does.
        DocumentRecords::Save s;
        s.name = c.name;
        s.categoryId = category;
        s.fileType = c.type;
        s.chosenFile = file;
        s.mapType = mapType;
        s.recordId = record;
        return DocumentRecords::save(s);
    }

    // Compares the whole text of the first column and returns the first match, or -1. Where a
    // category and a document share a name, the category row above would be found, so tests give
    // them different names.
    static int rowOf(FlexGrid* grid, const QString& text)
    {
        for (int r = 0; r < grid->rows(); ++r)
            if (grid->textMatrix(r, 0) == text)
                return r;
        return -1;
    }
    // Moves the current row, which is what makes the panel load a document. Choosing the row that
    // is already current is no change, so tests go by way of another row or emit clicked(). On a
    // missing row QVERIFY2 records the failure and leaves only this helper; the calling test runs
    // on.
    static void pick(DocumentPanel* panel, const QString& rowText)
    {
        const int row = rowOf(panel->fgTree, rowText);
        QVERIFY2(row >= 0, qPrintable(rowText));
        panel->fgTree->setRow(row);
    }
    // The four fields that tell the panel's state.
    static QStringList fields(DocumentPanel* p)
    {
        // The order is ID, chosen file, name, type. An ID alone means a stored document, a file
        // alone a new one, both together a replacement, and neither the empty state.
        return {p->txtDocID->text(), p->txtDoc_FileName->text(), p->txtDoc_Name->text(), p->txtDoc_FileType->text()};
    }

    // Shows the panel with a picture, a PDF page and its second page; saves each picture in
    // `folder` when it is not empty.
    void lookAt(const QString& folder)
    {
        Fixture f;
        MainMod::run().DocumentFolder = m_docs->path();
        const qint64 photos = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Photos"}});
        const qint64 leases = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Leases"}});
        const QString photo = m_chosen->filePath(QStringLiteral("Front view.png"));
        QImage image(640, 420, QImage::Format_RGB32);
        {
            // The inner block ends the painter before the image is saved below.
            QPainter p(&image);
            QLinearGradient sky(0, 0, 0, 420);
            sky.setColorAt(0, QColor(120, 170, 230));
            sky.setColorAt(1, QColor(230, 240, 250));
            p.fillRect(image.rect(), sky);
            p.fillRect(QRect(0, 330, 640, 90), QColor(90, 90, 90));
            p.setBrush(QColor(200, 30, 40));
            p.drawRoundedRect(QRect(60, 150, 520, 180), 24, 24);
            p.setBrush(QColor(40, 60, 90));
            // Draws six windows, at x = 90, 170, 250, 330, 410 and 490. The last ends at 550,
            // inside the body, which reaches to 580.
            for (int x = 90; x < 520; x += 80)
                p.drawRect(QRect(x, 175, 60, 50));
            p.setBrush(Qt::black);
            p.drawEllipse(QPoint(160, 330), 34, 34);
            p.drawEllipse(QPoint(480, 330), 34, 34);
            p.setPen(Qt::white);
            p.setFont(QFont(QStringLiteral("DejaVu Sans"), 28, QFont::Bold));
            p.drawText(QRect(60, 240, 520, 60), Qt::AlignCenter, QStringLiteral("Unit 12"));
        }
        QVERIFY(image.save(photo));
        const QString lease = m_chosen->filePath(QStringLiteral("Lease 2024.pdf"));
        {
            // The block closes painter and writer before attach() reads the file; until then the
            // PDF is not complete.
            QPdfWriter writer(lease);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            // At 72 dots per inch one painter unit is one point, so the coordinates below can be
            // read as points on a Letter page.
            writer.setResolution(72);
            QPainter p(&writer);
            for (int page = 1; page <= 2; ++page) {
                // A writer starts with its first page open, so a call for page 1 would put a blank
                // page in front.
                if (page > 1)
                    writer.newPage();
                p.setFont(QFont(QStringLiteral("DejaVu Serif"), 22, QFont::Bold));
                p.drawText(QRect(50, 50, 500, 40), Qt::AlignCenter, QStringLiteral("Bus Lease Agreement"));
                p.setFont(QFont(QStringLiteral("DejaVu Serif"), 11));
                // The baselines run from 130 to 130 + 23 * 22 = 636, which leaves room for the
                // page line at 700.
                for (int line = 0; line < 24; ++line)
                    p.drawText(QPointF(60, 130 + line * 22),
                               QStringLiteral("%1.%2  The lessee takes the unit with its driver for the dates of the tour.")
                                   .arg(page).arg(line + 1));
                p.drawText(QPointF(60, 700), QStringLiteral("Page %1 of 2").arg(page));
            }
        }
        attach(photo, photos, DocumentRecords::BusMap, 12);
        attach(lease, leases, DocumentRecords::BusMap, 12);
        // One byte is no readable TIFF. The row only fills out the outline and is not chosen here.
        attach(choose(QStringLiteral("Registration.tif"), "x"), leases, DocumentRecords::BusMap, 12);
        // The remaining settings are left at their defaults, unlike in the three sets at the top.
        TestHost host({DocumentRecords::BusMap, QStringLiteral("Bus Documents"), true, QStringLiteral("Bus")});
        host.setWindowTitle(QStringLiteral("Documents"));
        host.load(12);
        host.show();
        // The window must be on screen before it is grabbed, so that layout and first paint have
        // taken place.
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        if (!folder.isEmpty())
            QDir().mkpath(folder);
        // The short wait lets the event loop deliver pending layout and paint events. The picture
        // is grabbed and checked even when no folder is given, so the drawing code is run in
        // either case. A failed check leaves only the lambda.
        auto shot = [&](const QString& name) {
            QTest::qWait(50);
            const QPixmap pixmap = host.grab();
            QVERIFY(!pixmap.isNull());
            if (!folder.isEmpty())
                QVERIFY(pixmap.save(QDir(folder).filePath(name)));
        };
        pick(host.panel, QStringLiteral("Front view"));
        QCOMPARE(host.panel->gdViewer->content(), DocumentViewer::Content::Picture);
        shot(QStringLiteral("panel-picture.png"));
        pick(host.panel, QStringLiteral("Lease 2024"));
        QCOMPARE(host.panel->gdViewer->content(), DocumentViewer::Content::Pdf);
        shot(QStringLiteral("panel-pdf.png"));
        // Command1 turns one page forward, here from the first page of the lease to the second.
        host.panel->Command1->click();
        shot(QStringLiteral("panel-pdf-page2.png"));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function, and before each data row of a data-driven one,
    // so IDs and files of one case cannot be met by the next.
    void init()
    {
        m_docs = std::make_unique<QTemporaryDir>();
        m_chosen = std::make_unique<QTemporaryDir>();
    }
    // Called after a failed test too. The Fixture and the host are locals of the test and are gone
    // by now, so the folders can be deleted with their contents.
    void cleanup()
    {
        m_docs.reset();
        m_chosen.reset();
    }

    void theFourFieldStates()
    {
        Fixture f;
        MainMod::run().DocumentFolder = m_docs->path();
        const qint64 cat = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Repairs"}});
        // Linked to ticket 7, so it stays out of the outline until load(7).
        const qint64 doc = attach(picture(QStringLiteral("invoice.png"), Qt::blue), cat, DocumentRecords::TicketMap, 7);
        TestHost host(ticket);
        DocumentPanel* p = host.panel;
        QCOMPARE(p->fgTree->rows(), 0);
        QCOMPARE(p->fgTree->cols(), 0);
        QVERIFY(TypeAhead::HasTypeAhead(p->cmbDoc_Category));

        host.load(7);
        // Three rows: the root, the one category, and the document under it.
        QCOMPARE(p->fgTree->rows(), 3);
        QCOMPARE(p->fgTree->textMatrix(0, 0), QStringLiteral("Documents"));
        QVERIFY(p->fgTree->isNode(1));
        QVERIFY(p->fgTree->cellBold(1, 0));
        // The cells are name, type, document ID and category ID. Choosing a row depends on columns
        // 2 and 3, which are hidden from the user along with column 4, checked below.
        QCOMPARE(p->fgTree->rowText(2).split(QLatin1Char('\t')).mid(0, 4),
                 (QStringList{"invoice", "png", QString::number(doc), QString::number(cat)}));
        QVERIFY(p->fgTree->colHidden(2) && p->fgTree->colHidden(3) && p->fgTree->colHidden(4));

        // Stored document: ID set, no file.
        pick(p, QStringLiteral("invoice"));
        QCOMPARE(fields(p), (QStringList{QString::number(doc), QString(), "invoice", "png"}));
        QCOMPARE(p->cmbDoc_Category->currentId(), cat);
        QCOMPARE(p->gdViewer->file(), stored(QStringLiteral("%1.png").arg(doc)));

        // Empty: choosing a category row.
        pick(p, QStringLiteral("Repairs"));
        // A category row has no document ID, so choosing it clears what the previous row had
        // filled in.
        QCOMPARE(fields(p), (QStringList{QString(), QString(), QString(), QString()}));
        QVERIFY(!p->cmbDoc_Category->hasChoice());
        QCOMPARE(p->gdViewer->content(), DocumentViewer::Content::Empty);

        // New file: Browse, from a folder with a dot in its name.
        const QString lease = pdf(QStringLiteral("My.Scans/lease.pdf"));
        // One entry answers one Browse. The list is used up by the click below, so the next click
        // without a new entry acts as a cancelled dialog.
        f.ui().filesToOpen = {lease};
        p->btnBrowse->click();
        QCOMPARE(fields(p), (QStringList{QString(), lease, "lease", "pdf"}));
        // What is expected depends on whether the viewer can display PDFs; the fields must be
        // filled either way.
        QCOMPARE(p->gdViewer->content(), DocumentViewer::canShowPdf() ? DocumentViewer::Content::Pdf
                                                                      : DocumentViewer::Content::Empty);

        // Browse cancelled: empty again.
        p->btnBrowse->click();
        QCOMPARE(fields(p), (QStringList{QString(), QString(), QString(), QString()}));
        QCOMPARE(p->gdViewer->content(), DocumentViewer::Content::Empty);

        // Replacement by a drop on a shown document: its ID and category stay.
        pick(p, QStringLiteral("invoice"));
        // Two dots in the name: the document name ends at the first and the type starts after the
        // last, giving "scan" and "jpg".
        const QString scan = picture(QStringLiteral("scan.2.jpg"), Qt::red);
        // Emitting the viewer's signal takes the place of a real drag and drop.
        Q_EMIT p->gdViewer->fileDropped(scan);
        QCOMPARE(fields(p), (QStringList{QString::number(doc), scan, "scan", "jpg"}));
        QCOMPARE(p->cmbDoc_Category->currentId(), cat);
        QCOMPARE(p->gdViewer->file(), scan);

        // Replacement by a row chosen after Browse: the chosen file keeps its own type.
        pick(p, QStringLiteral("Documents"));
        // The root row was chosen first to drop the pending replacement, so this Browse starts as
        // a new file without an ID.
        f.ui().filesToOpen = {lease};
        p->btnBrowse->click();
        pick(p, QStringLiteral("invoice"));
        // ID and name come from the row, but path and type stay with the chosen file. Taking "png"
        // from the row would label a PDF as a picture.
        QCOMPARE(fields(p), (QStringList{QString::number(doc), lease, "invoice", "pdf"}));
        QCOMPARE(p->gdViewer->content(), DocumentViewer::Content::Pdf);
        // The same, by a click on the row that was already current when Browse ran.
        f.ui().filesToOpen = {scan};
        // Browse clears the ID but leaves the current row where it is. Setting the same row again
        // would be no change, so the click signal has to bring the document back.
        p->btnBrowse->click();
        QCOMPARE(p->txtDocID->text(), QString());
        Q_EMIT p->fgTree->clicked(p->fgTree->row(), 0);
        QCOMPARE(fields(p), (QStringList{QString::number(doc), scan, "invoice", "jpg"}));
        QCOMPARE(f.ui().count(), 0);
    }

    void updateAddsOneDocumentAndLinkThenNothing()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"));
        // The trailing slash shows that the folder setting works with one as well as without, as
        // in the other tests.
        MainMod::run().DocumentFolder = m_docs->path() + QLatin1Char('/');
        const qint64 cat = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Permits"}});
        TestHost host(ticket);
        DocumentPanel* p = host.panel;
        host.load(12);
        QByteArray content;
        // As 7 and 256 share no factor, i * 7 runs through all 256 byte values, 16 times in 4096
        // bytes. Zero bytes and line ends are among them, so a copy made as text would show.
        for (int i = 0; i < 4096; ++i)
            content.append(char((i * 7) % 256));
        const QString file = choose(QStringLiteral("permit.tif"), content);
        f.ui().filesToOpen = {file};
        p->btnBrowse->click();
        // Category and name are set after Browse, because Browse fills the fields anew and would
        // replace a name typed earlier.
        p->cmbDoc_Category->selectById(cat);
        p->txtDoc_Name->setText(QStringLiteral("Permit 2024"));
        p->btnUpdateDocument->click();

        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count(QStringLiteral("Documents")), 1);
        // The map type is written out here instead of using the constant, which pins the value
        // kept in the database: changing it would cut existing links off from their tickets.
        QCOMPARE(f.count(QStringLiteral("DocumentMap"), QStringLiteral("MapType = ? AND MapID = ?"),
                         {QStringLiteral("WB Ticket"), 12}),
                 1);
        const qint64 id = DbValue::toId(f.db().scalar(QStringLiteral("SELECT ID FROM Documents")));
        QCOMPARE(bytes(stored(QStringLiteral("%1.tif").arg(id))), content);
        QCOMPARE(fields(p), (QStringList{QString(), QString(), QString(), QString()}));
        // Row 0 is the root, so a document must be found further down; -1 would mean the outline
        // was not refilled after saving.
        QVERIFY(rowOf(p->fgTree, QStringLiteral("Permit 2024")) > 0);

        // Again, from the outline, without a new file.
        pick(p, QStringLiteral("Permit 2024"));
        // With an ID and no chosen file, Update changes the existing row. It must not add a
        // document or a second link, nor touch the stored bytes.
        p->btnUpdateDocument->click();
        QCOMPARE(f.count(QStringLiteral("Documents")), 1);
        QCOMPARE(f.count(QStringLiteral("DocumentMap")), 1);
        QCOMPARE(bytes(stored(QStringLiteral("%1.tif").arg(id))), content);
        // Hidden files are counted too, so a temporary copy left behind by saving would make this
        // more than one.
        QCOMPARE(QDir(m_docs->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void updateRefusesWhatIsMissing_data()
    {
        QTest::addColumn<qint64>("record");
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("category");
        QTest::addColumn<QString>("name");
        // Each row leaves out exactly one of the four requirements, so a refusal can be put down
        // to that one alone.
        QTest::newRow("no record") << qint64(0) << true << true << "a";
        QTest::newRow("no file, no document") << qint64(5) << false << true << "a";
        QTest::newRow("no category") << qint64(5) << true << false << "a";
        QTest::newRow("no name") << qint64(5) << true << true << "";
    }
    void updateRefusesWhatIsMissing()
    {
        QFETCH(qint64, record);
        QFETCH(bool, file);
        QFETCH(bool, category);
        QFETCH(QString, name);
        Fixture f;
        MainMod::run().DocumentFolder = m_docs->path();
        const qint64 cat = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Permits"}});
        TestHost host(ticket);
        DocumentPanel* p = host.panel;
        host.load(record);
        if (file) {
            f.ui().filesToOpen = {choose(QStringLiteral("a.png"), "x")};
            p->btnBrowse->click();
        }
        if (category)
            p->cmbDoc_Category->selectById(cat);
        // Set after Browse, which has already put "a" into the field; the empty name of the last
        // row must overwrite it.
        p->txtDoc_Name->setText(name);
        p->btnUpdateDocument->click();
        // One message, however the data row fails, and the checks that follow make sure nothing
        // was written before the refusal.
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Not Enough Information"));
        QCOMPARE(f.ui().last().text, ticketRefusal);
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        QCOMPARE(f.count(QStringLiteral("Documents")), 0);
        QCOMPARE(f.count(QStringLiteral("DocumentMap")), 0);
        QCOMPARE(p->txtDoc_Name->text(), name);   // the window keeps what was typed
    }

    void aFileOfATypeNotOfferedIsRefused()
    {
        Fixture f;
        MainMod::run().DocumentFolder = m_docs->path();
        TestHost host(employee);
        host.load(3);
        // The folder is called "tool.pdf" but the file is a .sh. The type must be read from the
        // file's own name, or this would pass as a PDF.
        f.ui().filesToOpen = {choose(QStringLiteral("tool.pdf/run.sh"), "#!/bin/sh")};
        host.panel->btnBrowse->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Not Enough Information"));
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("You must select a Bus, File, Enter a File Name, and select a category before saving."));
        QCOMPARE(fields(host.panel), (QStringList{QString(), QString(), QString(), QString()}));
    }

    void remove()
    {
        Fixture f;
        MainMod::run().DocumentFolder = m_docs->path();
        const qint64 user = f.loginAs(QStringLiteral("anna"));
        const qint64 cat = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Photos"}});
        // This document ends up with two links: ticket 4 from here, and unit 9 from the save
        // further down.
        const qint64 shared = attach(picture(QStringLiteral("shared.png"), Qt::green), cat, DocumentRecords::TicketMap, 4);
        attach(picture(QStringLiteral("shared.png"), Qt::green), cat, DocumentRecords::BusMap, 9);
        // Saving with an existing documentId and no chosen file adds a link to that document. The
        // attach() above does not do this; it made a separate document that merely has the same
        // name.
        DocumentRecords::Save bus;
        bus.documentId = shared;
        bus.name = QStringLiteral("shared");
        bus.categoryId = cat;
        bus.fileType = QStringLiteral("png");
        bus.mapType = DocumentRecords::BusMap;
        bus.recordId = 9;
        DocumentRecords::save(bus);
        const qint64 own = attach(pdf(QStringLiteral("own.pdf")), cat, DocumentRecords::TicketMap, 4);
        TestHost host(ticket);
        DocumentPanel* p = host.panel;
        host.load(4);

        // Without "Document Removal": refused, the fields stay.
        pick(p, QStringLiteral("own"));
        // The refusal comes before any question and leaves the fields alone, so the selection is
        // still there afterwards.
        p->btnRemoveDocument->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Permission Denied"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You don't have permission to remove documents."));
        QCOMPARE(p->txtDocID->text(), QString::number(own));
        QCOMPARE(f.count(QStringLiteral("Documents"), QStringLiteral("ID = ?"), {own}), 1);

        f.grant(user, {QStringLiteral("Document Removal")});
        // Linked to a unit as well: refused after the question, nothing deleted.
        f.ui().clear();
        pick(p, QStringLiteral("shared"));
        // No answer is queued, and the question then counts as answered with Yes; otherwise the
        // second message would not appear.
        p->btnRemoveDocument->click();
        QCOMPARE(f.ui().count(), 2);
        QCOMPARE(f.ui().shown.at(0).title, QStringLiteral("Delete Confirmation"));
        QCOMPARE(f.ui().shown.at(0).text, QStringLiteral("Are you sure you want to permanently delete the selected Document?"));
        QCOMPARE(f.ui().shown.at(0).buttons, Ui::Buttons::YesNo);
        QCOMPARE(f.ui().last().title, QStringLiteral("Cannot Delete"));
        QCOMPARE(f.ui().last().text, QStringLiteral("This Document has been used somewhere else. It cannot be deleted."));
        // Both links survive. Removing only the ticket's link before noticing the other one would
        // leave 1 here.
        QCOMPARE(f.count(QStringLiteral("DocumentMap"), QStringLiteral("ImageID = ?"), {shared}), 2);
        QCOMPARE(fields(p), (QStringList{QString(), QString(), QString(), QString()}));

        // No: nothing deleted, the fields cleared.
        pick(p, QStringLiteral("Photos"));
        pick(p, QStringLiteral("own"));
        // This answer serves one question; the removal further down gets Yes again.
        f.ui().answers = {Ui::Answer::No};
        p->btnRemoveDocument->click();
        QCOMPARE(f.count(QStringLiteral("Documents"), QStringLiteral("ID = ?"), {own}), 1);
        QCOMPARE(p->txtDocID->text(), QString());

        // Yes: links, row and file go, and the outline follows.
        pick(p, QStringLiteral("Photos"));
        pick(p, QStringLiteral("own"));
        p->btnRemoveDocument->click();
        QCOMPARE(f.count(QStringLiteral("Documents"), QStringLiteral("ID = ?"), {own}), 0);
        QCOMPARE(f.count(QStringLiteral("DocumentMap"), QStringLiteral("ImageID = ?"), {own}), 0);
        // The file is checked apart from the rows, since deleting the rows does not by itself
        // remove anything from the folder.
        QVERIFY(!QFile::exists(stored(QStringLiteral("%1.pdf").arg(own))));
        QCOMPARE(rowOf(p->fgTree, QStringLiteral("own")), -1);
        QVERIFY(rowOf(p->fgTree, QStringLiteral("shared")) > 0);
    }

    void theEmployeeWindowRemovesWithoutThePermission()
    {
        Fixture f;
        MainMod::run().DocumentFolder = m_docs->path();
        // The user is granted nothing, yet the removal below goes through: the permission check
        // depends on the window's settings.
        f.loginAs(QStringLiteral("bob"));
        const qint64 cat = f.add(QStringLiteral("DocumentCategory"), {{"Name", "W-4"}});
        const qint64 doc = attach(choose(QStringLiteral("w4.bmp"), "BM"), cat, DocumentRecords::EmployeeMap, 2);
        TestHost host(employee);
        host.load(2);
        QVERIFY(host.panel->fgTree->cellBold(0, 0));   // its root row is bold
        QVERIFY(!TypeAhead::HasTypeAhead(host.panel->cmbDoc_Category));
        pick(host.panel, QStringLiteral("w4"));
        host.panel->btnRemoveDocument->click();
        QCOMPARE(f.ui().count(), 1);   // only the question
        QCOMPARE(f.count(QStringLiteral("Documents"), QStringLiteral("ID = ?"), {doc}), 0);
    }

    void twoCategoriesOfOneNameAreOneNode()
    {
        Fixture f;
        MainMod::run().DocumentFolder = m_docs->path();
        const qint64 a = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Insurance"}});
        const qint64 b = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Insurance"}});
        const qint64 c = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Titles"}});
        // alpha uses the second category and beta the first. Sorting by category ID would put beta
        // before alpha, so the expected outline shows that the two are merged by name.
        attach(choose(QStringLiteral("alpha.pdf"), "x"), b, DocumentRecords::TicketMap, 1);
        attach(choose(QStringLiteral("beta.pdf"), "x"), a, DocumentRecords::TicketMap, 1);
        attach(choose(QStringLiteral("gamma.pdf"), "x"), c, DocumentRecords::TicketMap, 1);
        TestHost host(ticket);
        host.load(1);
        QStringList outline;
        // A plus sign marks node rows, so the comparison covers the levels as well as the texts
        // and their order.
        for (int r = 0; r < host.panel->fgTree->rows(); ++r)
            outline << (host.panel->fgTree->isNode(r) ? QStringLiteral("+") : QString()) + host.panel->fgTree->textMatrix(r, 0);
        QCOMPARE(outline, (QStringList{"+Documents", "+Insurance", "alpha", "beta", "+Titles", "gamma"}));
        // Each document row still carries its own category.
        pick(host.panel, QStringLiteral("alpha"));
        // The merged node stands for two IDs. Taking the category from the node instead of the
        // document's own row could select a here, and the next Update would move the document.
        QCOMPARE(host.panel->cmbDoc_Category->currentId(), b);
    }

    void aTabInANameStaysInItsCell()
    {
        // A file name may hold tabs, and so may the document name taken from it; the outline's
        // hidden IDs must stay where they are, or a choice would act on another document.
        Fixture f;
        f.loginAs(QStringLiteral("anna"));
        MainMod::run().DocumentFolder = m_docs->path();
        const qint64 cat = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Shop\t\tNotes"}});
        const qint64 other = attach(choose(QStringLiteral("other.png"), "o"), cat, DocumentRecords::TicketMap, 5);
        // Built to do harm if the row were split at tabs. With other = 1 the name is "scan", tab,
        // tab, "1", so the "1" would land in column 2, where the document ID is kept.
        const QString name = QStringLiteral("scan\t\t%1").arg(other);
        const qint64 doc = attach(choose(name + QStringLiteral(".pdf"), "x"), cat, DocumentRecords::TicketMap, 5);
        TestHost host(ticket);
        DocumentPanel* p = host.panel;
        host.load(5);
        QCOMPARE(rowOf(p->fgTree, QStringLiteral("Shop\t\tNotes")), 1);
        // If the category name were split, "Notes" would stand in this cell and the row would look
        // like a document.
        QVERIFY(p->fgTree->textMatrix(1, 2).isEmpty());   // a category row, not a document

        pick(p, name);
        QCOMPARE(fields(p), (QStringList{QString::number(doc), QString(), name, "pdf"}));
        QCOMPARE(p->cmbDoc_Category->currentId(), cat);
        p->txtDoc_Name->setText(QStringLiteral("renamed"));
        // Update acts on the ID taken from the row. Reading the wrong cell would rename the other
        // document, so both names are checked.
        p->btnUpdateDocument->click();
        QCOMPARE(DbValue::toText(f.db().scalar(QStringLiteral("SELECT Name FROM Documents WHERE ID = ?"), {other})),
                 QStringLiteral("other"));
        QCOMPARE(DbValue::toText(f.db().scalar(QStringLiteral("SELECT Name FROM Documents WHERE ID = ?"), {doc})),
                 QStringLiteral("renamed"));
    }

    void aMissingPictureShowsNotFound()
    {
        Fixture f;
        MainMod::run().DocumentFolder = m_docs->path();
        const qint64 cat = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Photos"}});
        const qint64 lost = attach(picture(QStringLiteral("lost.png"), Qt::red), cat, DocumentRecords::TicketMap, 1);
        const qint64 gone = attach(pdf(QStringLiteral("gone.pdf")), cat, DocumentRecords::TicketMap, 1);
        const qint64 here = attach(picture(QStringLiteral("here.png"), Qt::blue), cat, DocumentRecords::TicketMap, 1);
        // Only the stored copies are deleted; the database rows remain, so the outline still lists
        // both documents.
        QFile::remove(stored(QStringLiteral("%1.png").arg(lost)));
        QFile::remove(stored(QStringLiteral("%1.pdf").arg(gone)));
        TestHost host(ticket);
        DocumentPanel* p = host.panel;
        host.load(1);

        // Without NotFound.bmp the viewer keeps what it showed.
        pick(p, QStringLiteral("here"));
        pick(p, QStringLiteral("lost"));
        QCOMPARE(p->gdViewer->file(), stored(QStringLiteral("%1.png").arg(here)));

        QImage notFound(32, 32, QImage::Format_RGB32);
        notFound.fill(Qt::gray);
        notFound.save(stored(QStringLiteral("NotFound.bmp")));
        // Going back to the existing picture first makes the choice of the missing one a real row
        // change.
        pick(p, QStringLiteral("here"));
        pick(p, QStringLiteral("lost"));
        QCOMPARE(p->gdViewer->file(), stored(QStringLiteral("NotFound.bmp")));
        QCOMPARE(p->gdViewer->content(), DocumentViewer::Content::Picture);
        // A missing PDF gets no stand-in.
        pick(p, QStringLiteral("gone"));
        QCOMPARE(p->gdViewer->file(), stored(QStringLiteral("NotFound.bmp")));
        // Double-clicking a missing file does nothing either.
        OpenCatcher catcher;
        // Takes over file URLs for the process, so a wrong "open" is recorded here and no desktop
        // program starts.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        Q_EMIT p->fgTree->doubleClicked(rowOf(p->fgTree, QStringLiteral("gone")), 0);
        QVERIFY(catcher.opened.isEmpty());
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }

    void printPagesAndOpen()
    {
        Fixture f;
        MainMod::run().DocumentFolder = m_docs->path();
        const qint64 cat = f.add(QStringLiteral("DocumentCategory"), {{"Name", "Leases"}});
        const QString two = m_chosen->filePath(QStringLiteral("two.pdf"));
        {
            // Starting the painter opens page one and newPage() adds the second. Both stay blank,
            // since only the page count matters.
            QPdfWriter writer(two);
            QPainter painter(&writer);
            writer.newPage();
        }
        const qint64 doc = attach(two, cat, DocumentRecords::TicketMap, 1);
        TestHost host(ticket);
        DocumentPanel* p = host.panel;
        host.load(1);

        p->btnPrintImage->click();   // nothing shown: nothing to print, no dialog
        QCOMPARE(f.ui().count(), 0);

        pick(p, QStringLiteral("two"));
        QCOMPARE(p->gdViewer->pageCount(), 2);
        p->Command1->click();
        // Pages are counted from 0, so 1 is the second page.
        QCOMPARE(p->gdViewer->currentPage(), 1);
        p->Command2->click();
        QCOMPARE(p->gdViewer->currentPage(), 0);

        const QString out = m_chosen->filePath(QStringLiteral("printed.pdf"));
        // Sends the output to a PDF file, so the test needs no real printer and can tell from the
        // file whether something was printed.
        p->printer().setOutputFormat(QPrinter::PdfFormat);
        p->printer().setOutputFileName(out);
        // Stands for a cancelled printer dialog, after which no output file may appear.
        f.ui().printerChosen = false;
        p->btnPrintImage->click();
        QVERIFY(!QFile::exists(out));
        f.ui().printerChosen = true;
        p->btnPrintImage->click();
        QVERIFY(QFileInfo(out).size() > 0);

        OpenCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        // A double click on a category row must open nothing. The list compared below would
        // otherwise hold more than the one document.
        Q_EMIT p->fgTree->doubleClicked(rowOf(p->fgTree, QStringLiteral("Leases")), 0);
        Q_EMIT p->fgTree->doubleClicked(rowOf(p->fgTree, QStringLiteral("two")), 0);
        // The handler is removed before the comparison, because a failing QCOMPARE returns at once
        // and would leave it registered for later tests.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.opened, QStringList{stored(QStringLiteral("%1.pdf").arg(doc))});
    }

    // The panel as a user sees it, with a picture and with a PDF page. The pictures are written
    // to the folder QUILLORY_SHOTS names, when it is set (run under Xvfb to look at them).
    void howItLooks() { lookAt(qEnvironmentVariable("QUILLORY_SHOTS")); }

    // The same pictures, when QUILLORY_SHOT_DIR names a folder.
    void screenshot()
    {
        // Skipping, instead of passing, shows in the test report that no pictures were made.
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        lookAt(qEnvironmentVariable("QUILLORY_SHOT_DIR"));
    }

    void theDriverWindowTakesNoDrops()
    {
        Fixture f;
        MainMod::run().DocumentFolder = m_docs->path();
        TestHost host(driver);
        host.load(5);
        QVERIFY(!host.panel->gdViewer->acceptDrops());
        // The viewer already declines drops, but the signal is emitted all the same: the panel
        // itself must also ignore a dropped file in this window.
        Q_EMIT host.panel->gdViewer->fileDropped(choose(QStringLiteral("a.png"), "x"));
        QCOMPARE(host.panel->txtDoc_FileName->text(), QString());
    }
};

// Widgets need a QApplication, which this macro creates before running the tests. The moc file is
// included last because it needs the full definitions of the Q_OBJECT classes declared in this
// source file.
QTEST_MAIN(tst_documentpanel)
#include "tst_documentpanel.moc"
