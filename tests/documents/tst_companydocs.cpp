/*
 * Tests the company document library through its real windows: a typical slot builds a fresh
 * database (Fixture) and temporary folders (Library), fills boxes, clicks buttons, then compares
 * the PolicyBook rows with the files named after their IDs. The tests of interrupted saves start
 * this same program again; main() then hands control to saveAndStop(), which stores one entry and
 * ends at a given step, after which the parent opens a window and checks what its load leaves
 * behind. The document folder is a global setting, so a Library must exist before a window is
 * built. Messages are recorded by the fixture and compared.
 */
#include "TestDb.h"
#include "PdfFiles.h"
#include "OpenWindows.h"
#include "StoppedSaves.h"
#include "WindowChecks.h"
#include "core/DbValue.h"
#include "documents/DocumentsMenu.h"
#include "documents/PolicyBook.h"
#include "documents/frmCompanyDocManager.h"
#include "documents/frmPolicyBookCategoryEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "widgets/DocumentViewer.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"
#include "widgets/SpellChecker.h"
#include "widgets/SpellEditor.h"
#include "widgets/SpellHighlighter.h"
#include "widgets/SpellingDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// --save-and-stop CONNECTION FOLDER ID NAME FILE STEP: stores FILE as the library entry ID (0 for a
// new one; a file ending in ".rtf" as a text template, any other as a document), the program
// ending on the spot (kill -9) at STEP ("copied", "placed" or "committed"); at "pause" it says
// "placed" once the file is in place and waits a while before it commits.
int saveAndStop(const QStringList& args)
{
    // The child works on the parent's database through the connection string. args still holds the
    // program's name at 0 and the flag at 1, so the list given by startSaveAndStop() begins at 2.
    MainMod::run().DbConnection = Database::connect(args.at(2));
    const QString folder = args.at(3);
    const qint64 id = args.at(4).toLongLong();
    const QString name = args.at(5), file = args.at(6), step = args.at(7);
    // Set before the store call, because the process has to end in the middle of that call.
    StoppedSaves::stopAt(step);
    // The category is not passed in: the lowest ID is taken. The tests that start this child add
    // one category, "Forms", so it is the one found; with no category at all the ID would be 0.
    const qint64 category = MainMod::db().scalar(QStringLiteral("SELECT MIN(ID) FROM PolicyBookCategory")).toLongLong();
    const QDateTime now(QDate(2024, 5, 1), QTime(10, 0));
    if (file.endsWith(QLatin1String(".rtf"))) {
        // The callback writes the template's file and reports by text: an empty string means that
        // it was written, any other text is the reason why it was not.
        PolicyBook::storeTemplate(MainMod::db(), folder, id, name, category, QStringLiteral("Employee"),
                                  [&](const QString& path) {
                                      QFile in(file), out(path);
                                      // Both files must open and the write must succeed. write()
                                      // gives -1 on failure, so an empty source, which writes 0
                                      // bytes, still counts as written.
                                      return in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)
                                                     && out.write(in.readAll()) >= 0
                                                 ? QString()
                                                 : QStringLiteral("not written");
                                  },
                                  QStringLiteral("ben"), now);
    } else {
        // suffix() keeps the case of the letters, so second.PNG is stored with the type "PNG",
        // which the parent compares exactly.
        PolicyBook::storeDocument(MainMod::db(), folder, id, name, category, QFileInfo(file).suffix(), file,
                                  QStringLiteral("ben"), now);
    }
    // Reached only if nothing ended the process on the way. 3 marks a stop that did not happen;
    // the parent sees a normal exit where it expects a crash and fails. Only "pause" is meant to
    // run to the end, and gives 0.
    return step == QLatin1String("pause") ? 0 : 3;
}

} // namespace

// The company document library: its outline, the pictures and PDF files of the "Images/PDF" tab,
// the categories, and the spell-checking editor.
class tst_companydocs : public QObject
{
    Q_OBJECT

    // A PDF of some pages in the folder.
    static QString makePdf(const QString& path, int pages)
    {
        // Creates the folder too, so callers can name a file under scans() before that folder
        // exists.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QPdfWriter writer(path);
        // Declared after the writer, so it is destroyed first: that ends the painting, and the PDF
        // is complete by the time the caller gets the path back.
        QPainter painter(&writer);
        for (int i = 0; i < pages; ++i) {
            // The writer starts with a page of its own, so a new one is needed only from the
            // second on: 3 pages take two newPage() calls.
            if (i > 0)
                writer.newPage();
            painter.drawText(200, 200, QStringLiteral("Page %1").arg(i + 1));
        }
        return path;
    }
    // An uncompressed grey TIFF of two frames (Qt writes TIFFs of one frame only).
    static QString makeTwoFrameTiff(const QString& path)
    {
        // The file is laid out by hand: an 8-byte header, then for each frame a directory followed
        // directly by its pixels. The length 4 is given because the text holds a NUL, at which a
        // plain C string would end.
        QByteArray out("II*\0", 4);
        // Both helpers write the low byte first, as the "II" at the start of the file announces.
        auto u16 = [&](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
        auto u32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xff)); };
        const quint16 w = 8, h = 6;
        // Offset of the first directory: right behind the header, 4 bytes of mark and the 4 of
        // this number.
        u32(8);
        for (int frame = 0; frame < 2; ++frame) {
            const quint32 ifd = quint32(out.size());
            const quint32 entries = 9;
            // The pixels start after the directory: a 2-byte count, 9 entries of 12 bytes and the
            // 4-byte offset of the next directory, 114 bytes in all. The first frame has its
            // directory at 8 and its pixels at 122; the second has them at 170 and 284.
            const quint32 pixels = ifd + 2 + entries * 12 + 4;
            // The directories form a chain that ends with 0. The first points just past its own 48
            // pixels, 122 + 48 = 170, which is where out.size() puts the second directory on the
            // next turn.
            const quint32 next = frame == 0 ? pixels + w * h : 0;
            u16(entries);
            // Writes 2 + 2 + 4 + 4 = 12 bytes, the size that the pixels offset counts with. A
            // 16-bit value written as 32 bits, low byte first, has its two bytes at the front of
            // the field, where TIFF expects them.
            auto entry = [&](quint16 tag, quint16 type, quint32 value) { u16(tag); u16(type); u32(1); u32(value); };
            // TIFF wants the entries in rising order of their tags. They describe 8 x 6 pixels of
            // 8 bits in a single strip of 48 bytes. An entry added or removed here must be counted
            // in entries as well, or the offsets no longer match what is written.
            entry(256, 3, w);
            entry(257, 3, h);
            entry(258, 3, 8);
            entry(259, 3, 1);
            entry(262, 3, 1);
            entry(273, 4, pixels);
            entry(277, 3, 1);
            entry(278, 3, h);
            entry(279, 4, w * h);
            u32(next);
            // One byte for each pixel, 40 in the first frame and 220 in the second, so the two
            // frames differ to the eye.
            out.append(QByteArray(w * h, char(frame == 0 ? 40 : 220)));
        }
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(out);
        return path;
    }
    // Gives the first row whose first column equals the text, or -1 when there is none. Row 0
    // holds the title "Company Documents", so tests that look for an entry check for a result
    // above 0.
    static int rowOf(const FlexGrid& grid, const QString& text)
    {
        for (int r = 0; r < grid.rows(); ++r)
            if (grid.textMatrix(r, 0) == text)
                return r;
        return -1;
    }
    // From here on every commit that has written a PolicyBook row fails, as a deferred constraint
    // that only the commit checks makes it fail.
    static void refuseCommits(Fixture& f)
    {
        if (TestDb::usingPostgres()) {
            // The trigger raises its error from a deferred constraint, so PostgreSQL lets the
            // INSERT or UPDATE through and runs the function only at COMMIT. That is the moment
            // the tests need: the row has been written and the save has still to be undone.
            f.db().exec("CREATE FUNCTION refused() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN RAISE EXCEPTION 'refused at commit'; END $$");
            f.db().exec("CREATE CONSTRAINT TRIGGER refused AFTER INSERT OR UPDATE ON PolicyBook "
                        "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refused()");
        } else {
            f.db().execute("PRAGMA foreign_keys = ON");
            f.db().execute("CREATE TABLE Refused (Ref INTEGER REFERENCES PolicyBookCategory(ID) DEFERRABLE INITIALLY DEFERRED)");
            // No category has the ID -1, so each row written to PolicyBook leaves behind a
            // reference that cannot be met. As the reference is deferred, the statement itself
            // succeeds and the COMMIT fails.
            f.db().execute("CREATE TRIGGER RefusedAdd AFTER INSERT ON PolicyBook BEGIN INSERT INTO Refused VALUES (-1); END");
            f.db().execute("CREATE TRIGGER RefusedChange AFTER UPDATE ON PolicyBook BEGIN INSERT INTO Refused VALUES (-1); END");
        }
    }
    // A file that is missing or cannot be read gives the same empty result as an empty file, so a
    // comparison of two results proves something only when one of them is known to hold bytes.
    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Sorted by name, so the result can be compared with a list written in that order. Folders and
    // hidden files are not in it.
    static QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    // Keeps the nine permission bits and drops the file type, so the result compares directly with
    // an octal number such as 0644. -1, for a file that cannot be looked up, equals no mode.
    static int modeOf(const QString& path)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }
    // Creates the folders above the file as well, and replaces a file that is already there. The
    // path comes back so that the call can stand as an argument of another one.
    static QString writeFile(const QString& path, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }
    // This test program again, storing a library entry and stopping where it is told.
    static void startSaveAndStop(QProcess& child, Fixture& f, const QString& folder, qint64 id, const QString& name,
                                 const QString& file, const QString& step)
    {
        // The order must match what saveAndStop() reads: the connection string here becomes its
        // args.at(2), the step its args.at(7).
        StoppedSaves::start(child, {f.connectionString(), folder, QString::number(id), name, file, step});
    }
    // The folders of one test: the library's own and one for files still to be brought in. Both go
    // with the QTemporaryDir when the test ends. Tests declare it before their windows, so the
    // windows are destroyed first, while the files still exist.
    struct Library {
        QTemporaryDir dir;
        // Ends with a slash because the tests append file names to it directly.
        QString folder() const { return dir.path() + QStringLiteral("/docs/"); }
        QString scans() const { return dir.path() + QStringLiteral("/scans/"); }
        // Makes the library folder and puts it into the global run settings. The scans folder is
        // not made here: makePdf() and writeFile() create it when needed, and other writers must
        // do so themselves.
        Library() { QDir().mkpath(folder()); MainMod::run().CompanyDocumentFolder = folder(); }
    };

private Q_SLOTS:
    // Sends Qt's standard locations to test folders, away from the user's own settings and data. A
    // child started by startSaveAndStop() does not run this, as main() returns before the tests.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    // Follows one document through its life as seen from the window: stored, shown and paged
    // through, replaced by a file of another type, and removed. The steps build on each other
    // through the same window and the same ID.
    void storingADocument()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {QStringLiteral("Company Document Manager")});
        // The clock is fixed so that the entry date read back below can be compared exactly.
        f.clock().set(QDateTime(QDate(2024, 4, 2), QTime(11, 0)));
        const qint64 forms = f.add("PolicyBookCategory", {{"Name", "Forms"}});
        const QString plan = makePdf(lib.scans() + QStringLiteral("Plan.pdf"), 3);
        frmCompanyDocManager w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Company Document Manager"));
        // The category "Forms" is in the database already, yet only the title row shows: a
        // category without documents gets no row in the outline.
        QCOMPARE(w.fgTree->rows(), 1);
        QCOMPARE(w.fgTree->textMatrix(0, 0), QStringLiteral("Company Documents"));

        // The paths that the recorded file dialog gives back when Browse asks for a file.
        f.ui().filesToOpen = {plan};
        w.btnBrowse->click();
        // The name is taken from the file without its ending, and the ending goes to the type box.
        QCOMPARE(w.txtDoc_Name->text(), QStringLiteral("Plan"));
        QCOMPARE(w.txtDoc_FileType->text(), QStringLiteral("pdf"));
        QCOMPARE(w.gdViewer->content(), DocumentViewer::Content::Pdf);
        QCOMPARE(w.gdViewer->pageCount(), 3);
        // Without a category nothing is written.
        w.btnUpdateDocument->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Not Enough Information"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You must select a File, Enter a File Name, and select a category before saving."));
        QCOMPARE(f.count("PolicyBook"), 0);

        w.cmbDoc_Category->selectById(forms);
        f.ui().clear();
        w.btnUpdateDocument->click();
        QCOMPARE(f.ui().count(), 0);
        const auto row = f.db().row("SELECT ID, Name, CategoryID, FileType, EmployeeDoc, DriverDoc, CustomerDoc, OwnerDoc,"
                                    " BusDoc, Deleted, EnteredBy, EnteredDate, EditedBy, EditedDate, FileName FROM PolicyBook");
        QVERIFY(row);
        // The database gives out the ID, so it is read back here; the file's name in the library
        // is built from it.
        const qint64 id = DbValue::toId(row->value(0));
        QCOMPARE(DbValue::toText(row->value(1)), QStringLiteral("Plan"));
        QCOMPARE(DbValue::toId(row->value(2)), forms);
        QCOMPARE(DbValue::toText(row->value(3)), QStringLiteral("pdf"));
        // Columns 4 to 9 are the five "applies to" flags and Deleted; a document stored from this
        // tab has none of them set.
        for (int i = 4; i <= 9; ++i)
            QVERIFY(!DbValue::toFlag(row->value(i)));
        QCOMPARE(DbValue::toText(row->value(10)), QStringLiteral("anna"));
        QCOMPARE(DbValue::toDateTime(row->value(11)), QDateTime(QDate(2024, 4, 2), QTime(11, 0)));
        QCOMPARE(DbValue::toText(row->value(12)), QStringLiteral("anna"));
        // FileName stays empty. The stored file is found by the entry's ID and type, as in "1.pdf"
        // for ID 1.
        QCOMPARE(DbValue::toText(row->value(14)), QString());
        QVERIFY(QFile::exists(lib.folder() + QStringLiteral("%1.pdf").arg(id)));
        QCOMPARE(QDir(lib.folder()).entryList(QDir::Files).size(), 1);   // no temporary file left
        // After a successful save the tab is emptied, so the next file starts a new entry.
        QCOMPARE(w.txtDocID->text(), QString());
        QCOMPARE(w.txtDoc_Name->text(), QString());
        QCOMPARE(w.gdViewer->content(), DocumentViewer::Content::Empty);
        // Three rows now: the title, the category, which appears with its first document, and the
        // document itself.
        QCOMPARE(w.fgTree->rows(), 3);
        QCOMPARE(w.fgTree->textMatrix(1, 0), QStringLiteral("Forms"));
        QVERIFY(w.fgTree->isNode(1));
        QCOMPARE(w.fgTree->textMatrix(2, 0), QStringLiteral("Plan"));

        // Choosing it shows it on the documents tab, and pages through it.
        w.fgTree->setRow(2);
        QCOMPARE(w.SSTab1->currentIndex(), 1);
        QCOMPARE(w.txtDocID->text(), QString::number(id));
        QCOMPARE(w.cmbDoc_Category->currentId(), forms);
        QCOMPARE(w.gdViewer->pageCount(), 3);
        w.btnNextPage->click();
        w.btnNextPage->click();
        // Pages count from 0, so two steps forward from the first of 3 pages end on 2, the last.
        QCOMPARE(w.gdViewer->currentPage(), 2);
        w.btnPrevPage->click();
        QCOMPARE(w.gdViewer->currentPage(), 1);

        // A new file of another type replaces the old one, which goes.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(lib.scans() + QStringLiteral("Plan2.PNG")));
        // Raises the viewer's signal directly, which reaches the window as a real drop would.
        Q_EMIT w.gdViewer->fileDropped(lib.scans() + QStringLiteral("Plan2.PNG"));
        // Dropping a file on a chosen entry keeps its ID, so Update replaces that entry's file and
        // adds no second row.
        QCOMPARE(w.txtDocID->text(), QString::number(id));
        // Sets the name explicitly, so the stored name does not depend on what the drop put into
        // the box.
        w.txtDoc_Name->setText(QStringLiteral("Plan"));
        w.btnUpdateDocument->click();
        // The type keeps the capitals of the file's ending. The stored file must carry the same
        // letters, as file names may be case-sensitive.
        QCOMPARE(DbValue::toText(f.db().scalar("SELECT FileType FROM PolicyBook WHERE ID = ?", {id})), QStringLiteral("PNG"));
        QVERIFY(QFile::exists(lib.folder() + QStringLiteral("%1.PNG").arg(id)));
        QVERIFY(!QFile::exists(lib.folder() + QStringLiteral("%1.pdf").arg(id)));

        // Remove asks, then takes the row and the file.
        w.fgTree->setRow(2);
        // Answers the one question that the first click asks. The second removal further down
        // queues no answer and goes through, so the recorder's answer there counts as a yes.
        f.ui().answers = {Ui::Answer::No};
        w.btnRemoveDocument->click();
        QCOMPARE(f.ui().last().text, QStringLiteral("Are you sure you want to permanently delete the selected Document?"));
        QCOMPARE(f.count("PolicyBook"), 1);
        QCOMPARE(w.txtDocID->text(), QString());   // the tab is emptied whatever the answer
        // Row 0 comes first so that choosing row 2 is a change of row even if the grid still
        // stands on it; the emptied tab needs the entry loaded again.
        w.fgTree->setRow(0);
        w.fgTree->setRow(2);
        w.btnRemoveDocument->click();
        QCOMPARE(f.count("PolicyBook"), 0);
        QVERIFY(!QFile::exists(lib.folder() + QStringLiteral("%1.PNG").arg(id)));
        QCOMPARE(w.fgTree->rows(), 1);
    }

    // A commit that fails after the row was written leaves the row and the file as they were:
    // the replaced file comes back, and a new entry leaves no file behind.
    void aRefusedCommitKeepsTheDocument()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        f.clock().set(QDateTime(QDate(2024, 4, 2), QTime(11, 0)));
        const qint64 forms = f.add("PolicyBookCategory", {{"Name", "Forms"}});
        frmCompanyDocManager w;
        f.ui().filesToOpen = {makePdf(lib.scans() + QStringLiteral("Plan.pdf"), 3)};
        w.btnBrowse->click();
        w.cmbDoc_Category->selectById(forms);
        w.btnUpdateDocument->click();
        const qint64 id = f.db().scalar("SELECT ID FROM PolicyBook").toLongLong();
        const QString stored = lib.folder() + QStringLiteral("%1.pdf").arg(id);
        const QByteArray before = contentOf(stored);
        // Guards the comparison below: contentOf() is also empty for a missing file, and two empty
        // results would match.
        QVERIFY(!before.isEmpty());

        // Called only after the first save, which has to succeed so that there is a row and a file
        // to keep.
        refuseCommits(f);
        // The clock moves on a day, so an EditedDate still at April 2 proves that the UPDATE was
        // undone. With the same time on both saves the check could not tell.
        f.clock().set(QDateTime(QDate(2024, 4, 3), QTime(9, 0)));
        w.fgTree->setRow(rowOf(*w.fgTree, QStringLiteral("Plan")));
        Q_EMIT w.gdViewer->fileDropped(makePdf(lib.scans() + QStringLiteral("Other.pdf"), 1));
        w.txtDoc_Name->setText(QStringLiteral("Other plan"));
        f.ui().clear();
        w.btnUpdateDocument->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Database Error"));
        QCOMPARE(f.count("PolicyBook", "ID = ? AND Name = 'Plan' AND FileType = 'pdf'", {id}), 1);
        QCOMPARE(DbValue::toDateTime(f.db().scalar("SELECT EditedDate FROM PolicyBook WHERE ID = ?", {id})),
                 QDateTime(QDate(2024, 4, 2), QTime(11, 0)));
        // The file's bytes, not only its name, must be the old ones: both versions are PDFs and
        // share the name built from the ID.
        QCOMPARE(contentOf(stored), before);
        QCOMPARE(filesIn(lib.folder()), QStringList{QStringLiteral("%1.pdf").arg(id)});
        QCOMPARE(w.txtDoc_Name->text(), QStringLiteral("Other plan"));   // the window keeps what was typed

        // The file was made for the replacement above and is used a second time here, as a save
        // copies its source and leaves it in place.
        f.ui().filesToOpen = {lib.scans() + QStringLiteral("Other.pdf")};
        w.btnBrowse->click();
        w.cmbDoc_Category->selectById(forms);
        w.btnUpdateDocument->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Database Error"));
        QCOMPARE(f.count("PolicyBook"), 1);
        QCOMPARE(filesIn(lib.folder()), QStringList{QStringLiteral("%1.pdf").arg(id)});
    }

    // The same refusal for the template tab, whose file is written from the editor's text and not
    // copied: first a replaced template, then a new one. In both cases the folder must hold the
    // first template's file alone.
    void aRefusedCommitKeepsTheTemplate()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 letters = f.add("PolicyBookCategory", {{"Name", "Letters"}});
        frmCompanyDocManager w;
        w.txtTXTName->setText(QStringLiteral("Welcome"));
        w.cmbTxtCategory->selectById(letters);
        w.seMain->editor()->setPlainText(QStringLiteral("Dear [NAME], welcome aboard."));
        w.btnTXTUpdate->click();
        const qint64 id = f.db().scalar("SELECT ID FROM PolicyBook").toLongLong();
        // A template's file always ends in .rtf here, although its row carries the type "doc".
        const QString stored = lib.folder() + QStringLiteral("%1.rtf").arg(id);
        const QByteArray before = contentOf(stored);
        // The editor's plain words appear unbroken in the stored RTF, so the raw bytes can be
        // searched for them. It also shows that the old content is not empty before it is
        // compared.
        QVERIFY(before.contains("welcome aboard"));

        refuseCommits(f);
        w.fgTree->setRow(rowOf(*w.fgTree, QStringLiteral("Welcome")));
        QCOMPARE(w.txtTXTID->text(), QString::number(id));
        w.txtTXTName->setText(QStringLiteral("Farewell"));
        w.seMain->editor()->setPlainText(QStringLiteral("Dear [NAME], farewell."));
        f.ui().clear();
        w.btnTXTUpdate->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Database Error"));
        QCOMPARE(f.count("PolicyBook", "ID = ? AND Name = 'Welcome'", {id}), 1);
        QCOMPARE(contentOf(stored), before);
        QCOMPARE(filesIn(lib.folder()), QStringList{QStringLiteral("%1.rtf").arg(id)});
        // The editor keeps the text that could not be stored, so the user can try again without
        // typing it anew.
        QCOMPARE(w.seMain->Text(), QStringLiteral("Dear [NAME], farewell."));

        // Starts a new entry; without it Update would work on the chosen template once more.
        w.btnTXTNew->click();
        w.txtTXTName->setText(QStringLiteral("Reminder"));
        w.cmbTxtCategory->selectById(letters);
        w.seMain->editor()->setPlainText(QStringLiteral("Dear [NAME], a reminder."));
        w.btnTXTUpdate->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Database Error"));
        QCOMPARE(f.count("PolicyBook"), 1);
        QCOMPARE(filesIn(lib.folder()), QStringList{QStringLiteral("%1.rtf").arg(id)});
    }

    // The library's files are readable as the user's umask lets every file the program writes be,
    // not by their writer alone: a document and a template, new and replaced.
    void filesReadableAsTheUmaskLets_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("mode");
        // The expected mode is 0666 with the mask's bits taken away: 022 leaves 0644, 027 leaves
        // 0640 and 002 leaves 0664.
        QTest::newRow("022") << 022 << 0644;
        QTest::newRow("027") << 027 << 0640;
        QTest::newRow("002") << 002 << 0664;
    }
    // Runs once for each mask. The four writes use the same window: a document stored and
    // replaced, then a template stored and replaced, with the mode checked after each.
    void filesReadableAsTheUmaskLets()
    {
        QFETCH(int, mask);
        QFETCH(int, mode);
        const mode_t before = ::umask(mode_t(mask));
        // The umask belongs to the whole process. The guard puts it back even when a failed
        // comparison leaves the function early, so later tests are not affected.
        const auto restore = qScopeGuard([before] { ::umask(before); });
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 forms = f.add("PolicyBookCategory", {{"Name", "Forms"}});
        frmCompanyDocManager w;
        const QString plan = makePdf(lib.scans() + QStringLiteral("Plan.pdf"), 1);
        // The source is readable by its owner alone (0600). A stored copy that took over these
        // permissions would fail the check below for every mask.
        QVERIFY(QFile::setPermissions(plan, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        f.ui().filesToOpen = {plan};
        w.btnBrowse->click();
        w.cmbDoc_Category->selectById(forms);
        w.btnUpdateDocument->click();
        const qint64 doc = f.db().scalar("SELECT ID FROM PolicyBook").toLongLong();
        const QString docFile = lib.folder() + QStringLiteral("%1.pdf").arg(doc);
        QCOMPARE(modeOf(docFile), mode);
        w.fgTree->setRow(rowOf(*w.fgTree, QStringLiteral("Plan")));
        Q_EMIT w.gdViewer->fileDropped(makePdf(lib.scans() + QStringLiteral("Plan2.pdf"), 2));
        w.txtDoc_Name->setText(QStringLiteral("Plan"));
        w.btnUpdateDocument->click();
        // Shows that the file was really replaced; otherwise the mode checked next could be that
        // of the first save.
        QCOMPARE(contentOf(docFile), contentOf(lib.scans() + QStringLiteral("Plan2.pdf")));
        QCOMPARE(modeOf(docFile), mode);

        w.btnTXTNew->click();
        w.txtTXTName->setText(QStringLiteral("Welcome"));
        w.cmbTxtCategory->selectById(forms);
        w.seMain->editor()->setPlainText(QStringLiteral("Dear [NAME], welcome aboard."));
        w.btnTXTUpdate->click();
        // Two rows exist by now, and the type "doc" singles out the template.
        const qint64 letter = f.db().scalar("SELECT ID FROM PolicyBook WHERE FileType = 'doc'").toLongLong();
        const QString letterFile = lib.folder() + QStringLiteral("%1.rtf").arg(letter);
        QCOMPARE(modeOf(letterFile), mode);
        w.fgTree->setRow(rowOf(*w.fgTree, QStringLiteral("Welcome")));
        w.seMain->editor()->setPlainText(QStringLiteral("Dear [NAME], welcome back."));
        w.btnTXTUpdate->click();
        QVERIFY(contentOf(letterFile).contains("welcome back"));
        QCOMPARE(modeOf(letterFile), mode);
        QCOMPARE(f.ui().count(), 0);
    }

    // A save stopped outright (kill -9) after its file was put in place, before or after the
    // commit: the next library load finds each entry with its own file (the row and the file of
    // one save) and nothing left beside it.
    void aSaveStoppedHalfWayIsSetRight_data()
    {
        QTest::addColumn<QString>("type");   // of the new file: "pdf", "PNG" (another type), "rtf" (a template)
        QTest::addColumn<bool>("newEntry");
        QTest::addColumn<QString>("step");
        // Two steps with four kinds of save give eight rows. "placed" must end with the old entry,
        // "committed" with the new one.
        for (const char* step : {"placed", "committed"}) {
            QTest::addRow("document replaced, stopped %s", step) << "pdf" << false << step;
            QTest::addRow("document of another type, stopped %s", step) << "PNG" << false << step;
            QTest::addRow("new document, stopped %s", step) << "pdf" << true << step;
            QTest::addRow("template replaced, stopped %s", step) << "rtf" << false << step;
        }
    }
    // The parent stores a first version, a child process is killed while it stores the second, and
    // opening the window repairs the folder. The row decides: if it was committed the second file
    // belongs to it, if not the first one has to come back.
    void aSaveStoppedHalfWayIsSetRight()
    {
        QFETCH(QString, type);
        QFETCH(bool, newEntry);
        QFETCH(QString, step);
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 forms = f.add("PolicyBookCategory", {{"Name", "Forms"}});
        const bool isTemplate = type == QLatin1String("rtf");
        const QString oldType = isTemplate ? QStringLiteral("rtf") : QStringLiteral("pdf");
        const QString first = writeFile(lib.scans() + QStringLiteral("first.") + oldType, "first version");
        // Stored directly through PolicyBook, with 0 for a new entry, as the window plays its part
        // only after the interrupted save.
        const qint64 id =
            isTemplate ? PolicyBook::storeTemplate(f.db(), lib.folder(), 0, QStringLiteral("First"), forms, QStringLiteral("Employee"),
                                                   [&](const QString& path) { return QFile::remove(path) && QFile::copy(first, path) ? QString() : QStringLiteral("not written"); },
                                                   QStringLiteral("anna"), f.clock().now())
                       : PolicyBook::storeDocument(f.db(), lib.folder(), 0, QStringLiteral("First"), forms, oldType, first,
                                                  QStringLiteral("anna"), f.clock().now());
        // Built from the file's ending: "rtf" for a template, whose row says "doc".
        const QString firstFile = QStringLiteral("%1.%2").arg(id).arg(oldType);
        QCOMPARE(filesIn(lib.folder()), QStringList{firstFile});

        QProcess child;
        // 0 makes the child add an entry; the ID of the first makes it replace that one.
        startSaveAndStop(child, f, lib.folder(), newEntry ? 0 : id, QStringLiteral("Second"),
                         writeFile(lib.scans() + QStringLiteral("second.") + type, "second version"), step);
        QVERIFY(child.waitForFinished(60000));
        // A process ended by a signal counts as a crash. Had the child run through, its exit code
        // 3 would be a normal exit and the test would fail here.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // Makes sure that there is something to clean up; without this check the test could pass
        // on a save that left nothing to set right.
        if (!newEntry)
            QVERIFY(filesIn(lib.folder()).size() > 1);   // something left beside the entry's file

        // The next start: a fresh library load.
        frmCompanyDocManager w;
        const bool committed = step == QLatin1String("committed");
        if (newEntry) {
            // With no such row the result converts to 0, so a value other than 0 says that the
            // second entry was committed.
            const qint64 second = f.db().scalar("SELECT ID FROM PolicyBook WHERE Name = 'Second'").toLongLong();
            QCOMPARE(second != 0, committed);
            // The first entry stands first because it has the lower ID and filesIn() sorts by
            // name, as in "1.pdf", "2.pdf". Without the commit the second file must be gone.
            QStringList want{firstFile};
            if (committed)
                want << QStringLiteral("%1.pdf").arg(second);
            QCOMPARE(filesIn(lib.folder()), want);
            QCOMPARE(contentOf(lib.folder() + firstFile), QByteArray("first version"));
            if (committed)
                QCOMPARE(contentOf(lib.folder() + want.last()), QByteArray("second version"));
        } else {
            const auto row = f.db().row("SELECT Name, FileType FROM PolicyBook WHERE ID = ?", {id});
            QVERIFY(row);
            QCOMPARE(DbValue::toText(row->value(0)), committed ? QStringLiteral("Second") : QStringLiteral("First"));
            const QString storedType = DbValue::toText(row->value(1));
            // Templates are "doc" whatever happened. For a PNG that replaces a PDF the row says
            // "PNG" after the commit and still "pdf" before it, so the one file left must be
            // "1.PNG" or "1.pdf" for ID 1.
            QCOMPARE(storedType, isTemplate ? QStringLiteral("doc") : committed ? type : oldType);
            const QString file = QStringLiteral("%1.%2").arg(id).arg(isTemplate ? QStringLiteral("rtf") : storedType);
            QCOMPARE(filesIn(lib.folder()), QStringList{file});
            QCOMPARE(contentOf(lib.folder() + file), committed ? QByteArray("second version") : QByteArray("first version"));
        }
        QCOMPARE(f.count("PolicyBook"), newEntry && committed ? 2 : 1);
        // Above 0 means found: -1 stands for a missing row, and row 0 is the title.
        QVERIFY(rowOf(*w.fgTree, committed ? QStringLiteral("Second") : QStringLiteral("First")) > 0);
        // The repair is silent when it succeeds.
        QCOMPARE(f.ui().count(), 0);
    }

    // The copy of a save stopped before its transaction goes at the next load when it is clearly
    // a stopped save's: at once for a process of this machine that runs no more, after an hour
    // without a change for one of another machine or of an earlier version; a fresh one of another
    // machine, whose save may still run, stays.
    void copiesOfStoppedSavesGo()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        f.add("PolicyBookCategory", {{"Name", "Forms"}});
        QProcess child;
        // Stopped at "copied" the child leaves its copy in the folder but no row. The copy is only
        // moments old when the window loads, so it can go only because its process has ended, not
        // because of its age.
        startSaveAndStop(child, f, lib.folder(), 0, QStringLiteral("Second"),
                         writeFile(lib.scans() + QStringLiteral("second.pdf"), "second version"), QStringLiteral("copied"));
        // The child must be over before the load, since a copy whose process still runs is not one
        // to be removed.
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(filesIn(lib.folder()).filter(QStringLiteral("incoming-")).size(), 1);
        const QString earlier = writeFile(lib.folder() + QStringLiteral("incoming-Ab12Cd"), "an earlier version's copy");
        // Fresh, and named for another machine, where this one cannot tell whether the process
        // still runs. It is the only file that may stay.
        const QString elsewhere = QStringLiteral("incoming-4242-0123456789abcdef-another-machine");
        const QString longAgo = QStringLiteral("incoming-4243-fedcba9876543210-another-machine");
        writeFile(lib.folder() + elsewhere, "another machine's copy");
        writeFile(lib.folder() + longAgo, "another machine's old copy");
        for (const QString& path : {earlier, lib.folder() + longAgo}) {
            // setFileTime() needs an open file, and ReadWrite opens it without cutting its
            // content. 7200 seconds are two hours, well past the limit of one hour; the copy in
            // elsewhere keeps its present time.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
        }
        frmCompanyDocManager w;
        QCOMPARE(filesIn(lib.folder()), QStringList{elsewhere});
        QCOMPARE(f.count("PolicyBook"), 0);
    }

    // One machine's library load never undoes a save that another machine has in progress: it
    // waits for that save's commit, then finds the entry with its new file.
    void aSaveInProgressElsewhereIsLeftAlone()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 forms = f.add("PolicyBookCategory", {{"Name", "Forms"}});
        const qint64 id = PolicyBook::storeDocument(f.db(), lib.folder(), 0, QStringLiteral("First"), forms, QStringLiteral("pdf"),
                                                    writeFile(lib.scans() + QStringLiteral("first.pdf"), "first version"),
                                                    QStringLiteral("anna"), f.clock().now());
        QProcess child;
        // With "pause" the child reports "placed" with its transaction still open, then commits by
        // itself after a while.
        startSaveAndStop(child, f, lib.folder(), id, QStringLiteral("Second"),
                         writeFile(lib.scans() + QStringLiteral("second.pdf"), "second version"), QStringLiteral("pause"));
        // Waits for the child's word, so the window below opens while the save is really in
        // progress: the new file is in place and the row still says "First".
        QVERIFY(child.waitForReadyRead(60000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("placed"));
        {
            frmCompanyDocManager w;
            // The name "Second" can be read only after the child's commit, so finding it proves
            // that the load waited. A load that went ahead would show "First" and might take the
            // new file for a leftover.
            QVERIFY(rowOf(*w.fgTree, QStringLiteral("Second")) > 0);
        }
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        // 0 is what saveAndStop() gives for "pause"; an undisturbed save ends that way.
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(DbValue::toText(f.db().scalar("SELECT Name FROM PolicyBook WHERE ID = ?", {id})), QStringLiteral("Second"));
        QCOMPARE(filesIn(lib.folder()), QStringList{QStringLiteral("%1.pdf").arg(id)});
        QCOMPARE(contentOf(lib.folder() + QStringLiteral("%1.pdf").arg(id)), QByteArray("second version"));
    }

    // Another machine that holds the library (its save stopped in the middle, its network gone)
    // keeps a save and an opening that has something to set right waiting a while only: they end
    // with a message, and the next opening after it let go sets the folder right.
    void aHeldLibraryEndsWithAMessage()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 forms = f.add("PolicyBookCategory", {{"Name", "Forms"}});
        const qint64 id = PolicyBook::storeDocument(f.db(), lib.folder(), 0, QStringLiteral("First"), forms, QStringLiteral("pdf"),
                                                    writeFile(lib.scans() + QStringLiteral("first.pdf"), "first version"),
                                                    QStringLiteral("anna"), f.clock().now());
        // A stopped save's mark beside a file that it put where there was none.
        const QString placed = writeFile(lib.folder() + QStringLiteral("%1.png").arg(id), "placed, never committed");
        // The empty file marks the .png beside it as newly placed. The row has the type pdf, so
        // neither belongs to the entry, and the next load that gets the lock has to remove both.
        const QString mark = writeFile(placed + QStringLiteral(".new-0123456789abcdef"), "");
        // Read once, so that the save's error and the window's message are compared with the same
        // text.
        const QString busy = PolicyBook::room(lib.folder()).busyText;
        {
            // Holds the library's lock over a connection of its own, as another machine would,
            // until the end of this block.
            StoppedSaves::LockHolder elsewhere(f.connectionString(), PolicyBook::room(lib.folder()).lockKey);
            try {
                PolicyBook::storeDocument(f.db(), lib.folder(), id, QStringLiteral("Second"), forms, QStringLiteral("pdf"),
                                          writeFile(lib.scans() + QStringLiteral("second.pdf"), "second version"),
                                          QStringLiteral("anna"), f.clock().now());
                // Leaves the test if the save went through although the lock was held; only a
                // DbError is the expected way out.
                QFAIL("the save did not wait for the other machine");
            } catch (const DbError& error) {
                QCOMPARE(error.text(), busy);
            }
            f.ui().clear();
            frmCompanyDocManager w;
            // The load has leftovers to set right but cannot get the lock, so it gives up after
            // one message and still fills the outline.
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().text, busy);
            QVERIFY(rowOf(*w.fgTree, QStringLiteral("First")) > 0);   // the outline is there all the same
        }
        QCOMPARE(DbValue::toText(f.db().scalar("SELECT Name FROM PolicyBook WHERE ID = ?", {id})), QStringLiteral("First"));
        // The entry's PDF, the placed .png and its mark: the refused save left no copy of its own,
        // and the window that could not get the lock removed nothing.
        QCOMPARE(filesIn(lib.folder()).size(), 3);
        f.ui().clear();
        // The lock was released with the block above, so this opening can clean up. It does so
        // without a message and leaves only the entry's own file.
        frmCompanyDocManager w;
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(filesIn(lib.folder()), QStringList{QStringLiteral("%1.pdf").arg(id)});
        QVERIFY(!QFile::exists(mark));
    }

    // An opening that cannot set right what a stopped save left (the folder cannot be written
    // there: here a folder stands where the entry's file goes back, which stops root as well)
    // says so, and leaves it for the next opening that can.
    void aFolderThatCannotBeWrittenIsSaid()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 forms = f.add("PolicyBookCategory", {{"Name", "Forms"}});
        const qint64 id = PolicyBook::storeDocument(f.db(), lib.folder(), 0, QStringLiteral("First"), forms, QStringLiteral("pdf"),
                                                    writeFile(lib.scans() + QStringLiteral("first.pdf"), "first version"),
                                                    QStringLiteral("anna"), f.clock().now());
        const QString file = lib.folder() + QStringLiteral("%1.pdf").arg(id);
        // A save that never committed set the entry's file aside; in its place stands a folder.
        QVERIFY(QFile::rename(file, file + QStringLiteral(".old-0123456789abcdef")));
        // writeFile() makes the folders above its file, so this turns the entry's own file name
        // into a folder with something in it. A file cannot be renamed onto that, whatever the
        // user's rights.
        writeFile(file + QStringLiteral("/in the way"), "x");
        f.ui().clear();
        {
            frmCompanyDocManager w;
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Folder Not Writable"));
            QCOMPARE(f.ui().last().text, QStringLiteral("The company document folder %1 cannot be written. Some entries may "
                                                        "show the wrong file until it can.")
                                             .arg(QDir::toNativeSeparators(lib.folder())));
            // This is the only copy of the entry's content, so a repair that fails must not delete
            // it.
            QVERIFY(QFile::exists(file + QStringLiteral(".old-0123456789abcdef")));
        }
        // Clears the way, after which the next opening can rename the file back under its own
        // name.
        QVERIFY(QDir(file).removeRecursively());
        f.ui().clear();
        frmCompanyDocManager w;
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(filesIn(lib.folder()), QStringList{QStringLiteral("%1.pdf").arg(id)});
        QCOMPARE(contentOf(file), QByteArray("first version"));
    }

    // A copy that runs out of room says that the disk is full (the system's "No space left on
    // device", or Qt's "Unknown error", says less); /dev/full is a disk that is always full.
    void aFullDiskIsSaid()
    {
        QTemporaryDir dir;
        const QString source = writeFile(dir.filePath(QStringLiteral("Plan.pdf")), QByteArray(100000, 'x'));
        // Unbuffered, so that each write reaches the device at once and reports its failure there.
        // With a buffer a write as small as the "x" below would seem to succeed and fail only
        // later.
        QFile full(QStringLiteral("/dev/full"));
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("this system has no /dev/full");
        // copyInto() gives a whole sentence with the source's path, while writeAll() gives the
        // bare reason, without a full stop.
        QCOMPARE(StoredFiles::copyInto(source, full),
                 QStringLiteral("%1 could not be copied: The disk is full.").arg(QDir::toNativeSeparators(source)));
        QCOMPARE(StoredFiles::writeAll(full, "x"), QStringLiteral("The disk is full"));
    }

    // A name holding a NUL character is refused naming its box, on either tab; nothing is written.
    void aNameHoldingNulIsRefused()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 forms = f.add("PolicyBookCategory", {{"Name", "Forms"}});
        // The NUL stands in the middle, between "Pl" and "an", so cutting the name there would
        // store a different but plausible name, "Pl".
        const QString name = QStringLiteral("Pl") + QChar(u'\0') + QStringLiteral("an");
        const QString refusal = QStringLiteral("Name holds a NUL character (code 0), which cannot be stored. Remove it and try again.");
        frmCompanyDocManager w;
        f.ui().filesToOpen = {makePdf(lib.scans() + QStringLiteral("Plan.pdf"), 1)};
        w.btnBrowse->click();
        w.cmbDoc_Category->selectById(forms);
        w.txtDoc_Name->setText(name);
        // Cleared so that the two clicks below account for exactly two messages, one for each tab.
        f.ui().clear();
        w.btnUpdateDocument->click();
        w.txtTXTName->setText(name);
        w.cmbTxtCategory->selectById(forms);
        w.seMain->editor()->setPlainText(QStringLiteral("Dear [NAME]"));
        w.btnTXTUpdate->click();
        QCOMPARE(f.ui().count(), 2);
        for (const auto& shown : f.ui().shown) {
            QCOMPARE(shown.title, QStringLiteral("Invalid Entry"));
            QCOMPARE(shown.text, refusal);
        }
        QCOMPARE(f.count("PolicyBook"), 0);
        QCOMPARE(filesIn(lib.folder()), QStringList());
        // The refused name stays in the box, NUL included, for the user to correct.
        QCOMPARE(w.txtDoc_Name->text(), name);
    }

    // Shows that the frames of one picture file are treated as pages, both on the screen and on
    // paper. It uses the hand-made TIFF because Qt itself writes one frame only.
    void aPictureOfTwoFramesPagesAndPrints()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        // Needed here because makeTwoFrameTiff(), unlike makePdf(), does not create the folder.
        QDir().mkpath(lib.scans());
        const QString tiff = makeTwoFrameTiff(lib.scans() + QStringLiteral("Scan.TIF"));
        frmCompanyDocManager w;
        Q_EMIT w.gdViewer->fileDropped(tiff);
        QCOMPARE(w.txtDoc_FileType->text(), QStringLiteral("TIF"));
        QCOMPARE(w.gdViewer->content(), DocumentViewer::Content::Picture);
        QCOMPARE(w.gdViewer->pageCount(), 2);
        w.btnNextPage->click();
        // The second page, counted from 0. Printing starts from this state and must still give
        // both pages, not only the one in view.
        QCOMPARE(w.gdViewer->currentPage(), 1);
        QTemporaryDir out;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.filePath(QStringLiteral("scan.pdf")));
        w.gdViewer->print(printer);
        // pdfinfo reports the number of pages on a line of its own; the \b keeps a count such as
        // 20 from passing for 2.
        QVERIFY2(PdfFiles::about({QStringLiteral("pdfinfo")}, out.filePath(QStringLiteral("scan.pdf")))
                     .contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))),
                 "two pages printed");
    }

    // Three ways in which a file cannot be shown: its type is not accepted, its content is
    // damaged, or the stored file is missing. The first two give one message each, the third shows
    // a substitute picture.
    void refusedAndDamagedFiles()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        frmCompanyDocManager w;
        // None of these files exists, so the refusal rests on the name alone. "doc" is refused as
        // a document although it is the type of a template's row.
        for (const char* name : {"run.exe", "notes.doc", "start.desktop", "noextension"}) {
            f.ui().clear();
            Q_EMIT w.gdViewer->fileDropped(lib.scans() + QLatin1String(name));
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Unknown File Type"));
            QCOMPARE(w.txtDoc_FileName->text(), QString());
        }
        // A truncated PDF and a damaged picture are named; nothing crashes.
        const QString pdf = makePdf(lib.scans() + QStringLiteral("Cut.pdf"), 2);
        QFile cut(pdf);
        QVERIFY(cut.open(QIODevice::ReadWrite));
        // Keeps the first third. A PDF has its table of objects at the end, so the cut takes away
        // what a reader looks for first.
        cut.resize(cut.size() / 3);
        cut.close();
        QFile bad(lib.scans() + QStringLiteral("Bad.png"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The right signature followed by rubbish: the file passes for a PNG by name and by its
        // first bytes, and fails only when it is decoded.
        bad.write("\x89PNG\r\n\x1a\n broken");
        bad.close();
        for (const QString& path : {pdf, bad.fileName()}) {
            f.ui().clear();
            Q_EMIT w.gdViewer->fileDropped(path);
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Document Not Shown"));
            QVERIFY2(f.ui().last().text.contains(path), qPrintable(f.ui().last().text));
        }
        // A stored picture whose file is missing shows NotFound.bmp.
        QImage notFound(10, 10, QImage::Format_RGB32);
        notFound.fill(Qt::red);
        QVERIFY(notFound.save(lib.folder() + QStringLiteral("NotFound.bmp")));
        const qint64 cat = f.add("PolicyBookCategory", {{"Name", "Pictures"}});
        // A row without a file: nothing is written to the folder under this entry's ID.
        f.add("PolicyBook", {{"Name", "Gone"}, {"CategoryID", cat}, {"FileType", "jpg"}, {"Deleted", 0}});
        // The rows were added behind the window's back, so the outline has to be filled again
        // before "Gone" can be found in it.
        w.FillDocumentTree();
        w.fgTree->setRow(rowOf(*w.fgTree, QStringLiteral("Gone")));
        QCOMPARE(w.gdViewer->content(), DocumentViewer::Content::Picture);
        QCOMPARE(w.gdViewer->file(), lib.folder() + QStringLiteral("NotFound.bmp"));
    }

    // Checks the outline's order, columns and node rows from entries added out of order, and then
    // what the window allows to a user who may only view.
    void theOutlineAndTheTwoModes()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("vic"), QStringLiteral("User"), {QStringLiteral("Company Document Viewer")});
        const qint64 none = f.add("PolicyBookCategory", {{"Name", ""}});
        const qint64 forms = f.add("PolicyBookCategory", {{"Name", "Forms"}});
        f.add("PolicyBook", {{"Name", "Zeta"}, {"CategoryID", forms}, {"FileType", "pdf"}, {"Deleted", 0}});
        f.add("PolicyBook", {{"Name", "Alpha"}, {"CategoryID", forms}, {"FileType", "doc"}, {"Deleted", 0}, {"EmployeeDoc", 1}});
        f.add("PolicyBook", {{"Name", "Loose"}, {"CategoryID", none}, {"FileType", "png"}, {"Deleted", 0}});
        f.add("PolicyBook", {{"Name", "Hidden"}, {"CategoryID", forms}, {"FileType", "png"}, {"Deleted", 1}});
        // Counting starts here, so the login and the rows added above do not count against the
        // window.
        f.db().resetStatementCount();
        frmCompanyDocManager w;
        // The limit keeps the load from asking the database once for each category or document.
        QVERIFY2(f.db().statementCount() <= 4, qPrintable(QString::number(f.db().statementCount())));
        QStringList shown;
        // One line for each row: name, type and the hidden column 4, which holds the five flags as
        // digits.
        for (int r = 0; r < w.fgTree->rows(); ++r)
            shown << w.fgTree->textMatrix(r, 0) + QChar('|') + w.fgTree->textMatrix(r, 1) + QChar('|') + w.fgTree->textMatrix(r, 4);
        // "Alpha" comes before "Zeta" although it was added later, "Hidden" is left out because
        // its Deleted is 1, and "Loose" stands right under the title with no category row. Alpha's
        // EmployeeDoc gives the first digit of "10000".
        QCOMPARE(shown, (QStringList{"Company Documents||", "Loose|png|00000", "Forms||", "Alpha|doc|10000", "Zeta|pdf|00000"}));
        QVERIFY(w.fgTree->isNode(0) && w.fgTree->isNode(2) && !w.fgTree->isNode(1));
        QVERIFY(w.fgTree->colHidden(2) && w.fgTree->colHidden(3) && w.fgTree->colHidden(4));
        // With the viewer's right alone the buttons that change the library are off, while
        // printing, preview and the like stay on.
        for (QPushButton* b : {w.btnTXTBrowse, w.btnTXTNew, w.btnTXTUpdate, w.btnTXTRemove, w.btnBrowse,
                               w.btnUpdateDocument, w.btnRemoveDocument})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        for (QPushButton* b : {w.btnPrintImage, w.btnSpellCheck, w.btnPreview, w.btnPrint, w.btnPrintTemplate, w.btnAppliesToHelp})
            QVERIFY(b->isEnabled());
        QCOMPARE(w.cmbAppliesTo->currentText(), QStringLiteral("None"));
    }

    // Goes through the category window: a required name, saving with the blanks around the name
    // taken off, and a delete that is refused while an entry uses the category.
    void categories()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {QStringLiteral("Policy Book Category Entry/Edit")});
        frmPolicyBookCategoryEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Policy Book Category Entry"));
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Category Name is required before saving."));
        w.txtName->setText(QStringLiteral("  Forms "));
        w.btnSave->click();
        // The save before left no category chosen, so this one adds a second row and does not
        // rename "Forms"; the count of 2 below shows it.
        w.txtName->setText(QStringLiteral("   "));
        w.btnSave->click();   // blanks pass the test and are stored empty
        QCOMPARE(f.count("PolicyBookCategory"), 2);
        QCOMPARE(f.count("PolicyBookCategory", "Name = ?", {QStringLiteral("Forms")}), 1);
        QCOMPARE(f.count("PolicyBookCategory", "Name = ?", {QString(QLatin1String(""))}), 1);

        const qint64 forms = f.db().scalar("SELECT ID FROM PolicyBookCategory WHERE Name = 'Forms'").toLongLong();
        // The entry is marked as deleted and still counts as a use, as its row goes on pointing to
        // the category.
        f.add("PolicyBook", {{"Name", "Plan"}, {"CategoryID", forms}, {"FileType", "pdf"}, {"Deleted", 1}});
        w.cmbDriver->selectById(forms);
        f.ui().clear();
        w.btnDelete->click();
        // Two messages from one click: the question, which is answered with yes, and then the
        // refusal. The use is looked up only after the question.
        QCOMPARE(f.ui().count(), 2);
        QCOMPARE(f.ui().shown.at(0).text, QStringLiteral("Are you sure you want to permanently delete the selected Category?"));
        QCOMPARE(f.ui().last().title, QStringLiteral("Cannot Delete"));
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("This Category has been used in atleast one Policy Book Document. It cannot be deleted."));
        QCOMPARE(f.count("PolicyBookCategory"), 2);
        QCOMPARE(w.txtName->text(), QStringLiteral("Forms"));   // the window keeps its contents

        f.db().execute("DELETE FROM PolicyBook");
        w.btnDelete->click();
        QCOMPARE(f.count("PolicyBookCategory"), 1);
        QVERIFY(!w.cmbDriver->hasChoice());
    }

    // A template chosen in the outline shows its text at once, whichever tab was in front: the
    // editor's picture holds ink, not only its document.
    void aChosenTemplateIsShownAtOnce()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 letters = f.add("PolicyBookCategory", {{"Name", "Letters"}});
        // The row is added directly and its file put under the ID by hand, which is all that the
        // window needs to show an entry.
        const qint64 plan = f.add("PolicyBook", {{"Name", "Site Plan"}, {"CategoryID", letters}, {"FileType", "png"}, {"Deleted", 0}});
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QVERIFY(picture.save(lib.folder() + QStringLiteral("%1.png").arg(plan)));
        const qint64 letter = f.add("PolicyBook", {{"Name", "Welcome Letter"}, {"CategoryID", letters}, {"FileType", "doc"},
                                                   {"Deleted", 0}, {"DriverDoc", 1}});
        QVERIFY(QFile::copy(QFINDTESTDATA("data/lease_template.rtf"), lib.folder() + QStringLiteral("%1.rtf").arg(letter)));
        frmCompanyDocManager w;
        w.resize(1366 - 40, 768 - 120);
        w.show();
        // The window must be on the screen, since the test measures what is painted and not what
        // the document holds.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget* page = w.seMain->editor()->viewport();
        // The base for the measurements: an empty editor shows no ink, so what is found later
        // comes from the text.
        QCOMPARE(WindowChecks::inkShown(page), 0);

        w.fgTree->setRow(rowOf(*w.fgTree, QStringLiteral("Welcome Letter")));
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QVERIFY2(WindowChecks::inkShown(page) > 200, "the template's text is painted once it is chosen");

        // From the other tab, and from one template to the next.
        w.fgTree->setRow(rowOf(*w.fgTree, QStringLiteral("Site Plan")));
        QCOMPARE(w.SSTab1->currentIndex(), 1);
        w.fgTree->setRow(rowOf(*w.fgTree, QStringLiteral("Welcome Letter")));
        QVERIFY2(WindowChecks::inkShown(page) > 200, "the template's text is painted once it is chosen");

        // One typed, stored with Update, and chosen again, as an office makes its first template.
        w.btnTXTNew->click();
        w.txtTXTName->setText(QStringLiteral("Thank You Note"));
        w.cmbTxtCategory->setCurrentIndex(w.cmbTxtCategory->findText(QStringLiteral("Letters")));
        // The keys are sent to the editor itself. Its focus also explains the cursor that the
        // check after Update allows for.
        w.seMain->editor()->setFocus();
        QTest::keyClicks(w.seMain->editor(), QStringLiteral("Thank you for touring with us."));
        w.btnTXTUpdate->click();
        // Not 0 as at the start: the cursor may be drawn, so a little ink is accepted.
        QVERIFY2(WindowChecks::inkShown(page) < 40, "after Update the editor is empty, but for its cursor");
        w.fgTree->setRow(rowOf(*w.fgTree, QStringLiteral("Thank You Note")));
        QCOMPARE(w.seMain->Text(), QStringLiteral("Thank you for touring with us."));
        // The limit is lower than the 200 used above because this template is a single short line.
        QVERIFY2(WindowChecks::inkShown(page) > 100, "the stored template's text is painted once it is chosen");
    }

    // Categories added or renamed in their window while the library is open reach its two lists
    // and its outline at once; the template being typed keeps its name, text and choices.
    void categoriesChangedMeanwhile()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"),
                  {QStringLiteral("Company Document Manager"), QStringLiteral("Policy Book Category Entry/Edit")});
        const qint64 letters = f.add("PolicyBookCategory", {{"Name", "Letters"}});
        const qint64 welcome = f.add("PolicyBook", {{"Name", "Welcome Letter"}, {"CategoryID", letters}, {"FileType", "doc"},
                                                    {"Deleted", 0}, {"EmployeeDoc", 1}});
        writeFile(lib.folder() + QStringLiteral("%1.rtf").arg(welcome), "{\\rtf1\\ansi Dear [NAME],\\par welcome.\\par}");
        // Connects the menu commands to their windows, which has to happen before the first
        // MenuCommands::run().
        Documents::ConnectMenuCommands();
        QVERIFY(MenuCommands::run(QStringLiteral("DocumentMgr")));
        // The window is found through the main window and belongs to it, so it is used by pointer
        // here and closed by closeAllWindows() at the end.
        auto* w = MDI::instance().child<frmCompanyDocManager>();
        QVERIFY(w);

        w->btnTXTNew->click();
        w->txtTXTName->setText(QStringLiteral("Farewell Letter"));
        w->cmbAppliesTo->setCurrentText(QStringLiteral("Driver"));
        w->seMain->editor()->setPlainText(QStringLiteral("Dear [NAME], farewell."));
        // No category is chosen yet, so this is refused. It leaves the typed template in the
        // window, unsaved, while the categories change.
        w->btnTXTUpdate->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Not Enough Information"));

        QVERIFY(MenuCommands::run(QStringLiteral("PolicyBookCategoryEntry")));
        auto* c = MDI::instance().child<frmPolicyBookCategoryEntry>();
        QVERIFY(c);
        c->txtName->setText(QStringLiteral("Farewells"));
        QVERIFY(c->Save());
        c->btnExit->click();
        // Closing only schedules the deletion, and no event loop runs here to carry it out. Doing
        // it now keeps the next menu command from finding the closed window again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const qint64 farewells = f.db().scalar("SELECT ID FROM PolicyBookCategory WHERE Name = 'Farewells'").toLongLong();

        // The new category is sorted in by name, before "Letters". The list of IDs must follow the
        // same order, as its entries stand beside the names.
        QCOMPARE(WindowChecks::entries(w->cmbTxtCategory), (QStringList{"Farewells", "Letters"}));
        QCOMPARE(WindowChecks::entries(w->cmbDoc_Category), (QStringList{"Farewells", "Letters"}));
        QCOMPARE(WindowChecks::entries(w->cmbDoc_CategoryID), (QStringList{QString::number(farewells), QString::number(letters)}));
        QCOMPARE(w->txtTXTName->text(), QStringLiteral("Farewell Letter"));
        QCOMPARE(w->cmbAppliesTo->currentText(), QStringLiteral("Driver"));
        QCOMPARE(w->seMain->Text(), QStringLiteral("Dear [NAME], farewell."));
        QVERIFY(w->cmbTxtCategory->selectById(farewells));
        w->btnTXTUpdate->click();
        // The choice "Driver", made before the category existed, reaches the row as DriverDoc = 1.
        QCOMPARE(f.count("PolicyBook", "Name = 'Farewell Letter' AND CategoryID = ? AND DriverDoc = 1", {farewells}), 1);

        // A stored template being edited while its category is renamed: the outline shows the
        // new name with the template still chosen, and the edit is kept and stored.
        w->fgTree->setRow(rowOf(*w->fgTree, QStringLiteral("Welcome Letter")));
        // Not stored yet: the file still says "welcome.", so a reload of the chosen entry during
        // the rename would show up as lost text.
        w->seMain->editor()->setPlainText(QStringLiteral("Dear [NAME], welcome back."));
        QVERIFY(MenuCommands::run(QStringLiteral("PolicyBookCategoryEntry")));
        c = MDI::instance().child<frmPolicyBookCategoryEntry>();
        QVERIFY(c->cmbDriver->selectById(letters));
        c->txtName->setText(QStringLiteral("Greetings"));
        QVERIFY(c->Save());
        QStringList outline;
        for (int r = 0; r < w->fgTree->rows(); ++r)
            outline << w->fgTree->textMatrix(r, 0);
        // "Letters" has become "Greetings", and the order by name still holds, with each document
        // under its category.
        QCOMPARE(outline, (QStringList{"Company Documents", "Farewells", "Farewell Letter", "Greetings", "Welcome Letter"}));
        // The outline was filled anew, so the choice must be found again by its entry and not
        // merely left at an old row number.
        QCOMPARE(w->fgTree->row(), rowOf(*w->fgTree, QStringLiteral("Welcome Letter")));
        QCOMPARE(w->txtTXTID->text(), QString::number(welcome));
        QCOMPARE(w->cmbTxtCategory->currentName(), QStringLiteral("Greetings"));
        QCOMPARE(w->seMain->Text(), QStringLiteral("Dear [NAME], welcome back."));
        w->btnTXTUpdate->click();
        // The rename changes only the category's name; its ID, and so the template's link to it,
        // stays the same.
        QCOMPARE(f.count("PolicyBook", "ID = ? AND CategoryID = ?", {welcome, letters}), 1);
        QVERIFY(contentOf(lib.folder() + QStringLiteral("%1.rtf").arg(welcome)).contains("welcome back"));
        closeAllWindows();
    }

    // First the checker with the user's own word list, then the editor that uses it for
    // underlining and for corrections.
    void spelling()
    {
        QTemporaryDir dir;
        const QString words = dir.filePath(QStringLiteral("words.txt"));
        {
            // The block destroys this checker before the next one is made, so the added word can
            // reach that one only through the words file.
            SpellChecker spell(SpellChecker::defaultDictionary(), words);
            QVERIFY2(spell.isAvailable(), "the en_US dictionary is installed");
            QVERIFY(spell.isCorrect(QStringLiteral("receive")));
            QVERIFY(!spell.isCorrect(QStringLiteral("recieve")));
            QVERIFY(spell.suggestions(QStringLiteral("recieve")).contains(QStringLiteral("receive")));
            QVERIFY(!spell.isCorrect(QStringLiteral("Quillory")));
            QVERIFY(spell.addWord(QStringLiteral("Quillory")));
            QVERIFY(spell.isCorrect(QStringLiteral("Quillory")));
        }
        // After a restart the user's word still counts.
        SpellChecker again(SpellChecker::defaultDictionary(), words);
        QVERIFY(again.isCorrect(QStringLiteral("Quillory")));

        // The editor underlines what is misspelt, and the dialog's change keeps the word's format.
        RecordingUi ui;
        SpellEditor editor(ui, nullptr, &again);
        editor.editor()->setHtml(QStringLiteral("<p>We <b>recieve</b> the Quillory buses.</p>"));
        // Gives the editor the chance to do its pending marking before the formats are read.
        QCoreApplication::processEvents();
        const QTextBlock block = editor.editor()->document()->begin();
        bool marked = false;
        // In "We recieve the" the misspelt word starts at 3 and is 7 letters long. The underline
        // is looked for in the layout's formats, where a highlighter puts its marks without
        // changing the document itself.
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (range.start == 3 && range.length == 7 && range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                marked = true;
        QVERIFY(marked);
        QStringList asked;
        // Stands in for the dialog: it notes the word and takes the first suggestion as the
        // replacement.
        editor.askSpelling = [&](const QString& word, const QStringList& suggestions, QString* replacement) {
            asked << word;
            *replacement = suggestions.value(0);
            return int(SpellingDialog::Change);
        };
        editor.CheckSpellingNow();
        // Asked once only: "Quillory" is accepted because of the word list, and the rest is spelt
        // correctly.
        QCOMPARE(asked, QStringList{QStringLiteral("recieve")});
        QCOMPARE(editor.Text(), QStringLiteral("We receive the Quillory buses."));
        QTextCursor c(editor.editor()->document());
        // A cursor's format is that of the character before it, here the "e" at 4 in "receive". It
        // must still be bold after the replacement.
        c.setPosition(5);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    }

    // The library with a document and a template, when QUILLORY_SHOT_DIR names a folder.
    void screenshot()
    {
        // An unset variable and an empty one both skip the test.
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 forms = f.add("PolicyBookCategory", {{"Name", "Forms"}});
        const qint64 letters = f.add("PolicyBookCategory", {{"Name", "Letters"}});
        const qint64 plan = f.add("PolicyBook", {{"Name", "Site Plan"}, {"CategoryID", forms}, {"FileType", "pdf"}, {"Deleted", 0}});
        makePdf(lib.folder() + QStringLiteral("%1.pdf").arg(plan), 2);
        const qint64 letter = f.add("PolicyBook", {{"Name", "Welcome Letter"}, {"CategoryID", letters}, {"FileType", "doc"},
                                                   {"Deleted", 0}, {"DriverDoc", 1}});
        QFile rtf(lib.folder() + QStringLiteral("%1.rtf").arg(letter));
        QVERIFY(rtf.open(QIODevice::WriteOnly));
        rtf.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24 Dear [NAME],\\par We recieve you at [ADDRESS] on [DATE].\\par}");
        // Closing writes out what is still buffered, so the window reads a complete file.
        rtf.close();
        frmCompanyDocManager w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.fgTree->setRow(rowOf(*w.fgTree, QStringLiteral("Welcome Letter")));
        // Leaves time for events to be handled, painting included, before the picture is taken.
        QTest::qWait(50);
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmCompanyDocManager-text")));
        w.fgTree->setRow(rowOf(*w.fgTree, QStringLiteral("Site Plan")));
        QTest::qWait(50);
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmCompanyDocManager-pdf")));
        frmPolicyBookCategoryEntry c;
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QVERIFY(WindowChecks::shoot(c, QStringLiteral("frmPolicyBookCategoryEntry")));
    }
};

// Runs either the tests or, when the first argument is the flag, one interrupted save in place of
// them.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Looked at before the test framework sees the arguments, which does not know this flag. The
    // application exists by then, and app.arguments() gives the list with the program's name
    // first, as saveAndStop() expects.
    if (argc > 1 && qstrcmp(argv[1], StoppedSaves::Flag) == 0)
        return saveAndStop(app.arguments());
    tst_companydocs test;
    // Tells Qt Test where the source lies, so that QFINDTESTDATA can find data/lease_template.rtf.
    // QTEST_MAIN would do this, but this main() is written by hand.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_companydocs.moc"
