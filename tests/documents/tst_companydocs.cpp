#include "TestDb.h"
#include "PdfFiles.h"
#include "WindowChecks.h"
#include "core/DbValue.h"
#include "documents/PolicyBook.h"
#include "documents/frmCompanyDocManager.h"
#include "documents/frmPolicyBookCategoryEntry.h"
#include "widgets/DocumentViewer.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"
#include "widgets/SpellChecker.h"
#include "widgets/SpellEditor.h"
#include "widgets/SpellHighlighter.h"
#include "widgets/SpellingDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>

// The company document library: its outline, the pictures and PDF files of the "Images/PDF" tab,
// the categories, and the spell-checking editor.
class tst_companydocs : public QObject
{
    Q_OBJECT

    // A PDF of some pages in the folder.
    static QString makePdf(const QString& path, int pages)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QPdfWriter writer(path);
        QPainter painter(&writer);
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            painter.drawText(200, 200, QStringLiteral("Page %1").arg(i + 1));
        }
        return path;
    }
    // An uncompressed grey TIFF of two frames (Qt writes TIFFs of one frame only).
    static QString makeTwoFrameTiff(const QString& path)
    {
        QByteArray out("II*\0", 4);
        auto u16 = [&](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
        auto u32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xff)); };
        const quint16 w = 8, h = 6;
        u32(8);
        for (int frame = 0; frame < 2; ++frame) {
            const quint32 ifd = quint32(out.size());
            const quint32 entries = 9;
            const quint32 pixels = ifd + 2 + entries * 12 + 4;
            const quint32 next = frame == 0 ? pixels + w * h : 0;
            u16(entries);
            auto entry = [&](quint16 tag, quint16 type, quint32 value) { u16(tag); u16(type); u32(1); u32(value); };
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
            out.append(QByteArray(w * h, char(frame == 0 ? 40 : 220)));
        }
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(out);
        return path;
    }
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
            f.db().exec("CREATE FUNCTION refused() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN RAISE EXCEPTION 'refused at commit'; END $$");
            f.db().exec("CREATE CONSTRAINT TRIGGER refused AFTER INSERT OR UPDATE ON PolicyBook "
                        "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refused()");
        } else {
            f.db().execute("PRAGMA foreign_keys = ON");
            f.db().execute("CREATE TABLE Refused (Ref INTEGER REFERENCES PolicyBookCategory(ID) DEFERRABLE INITIALLY DEFERRED)");
            f.db().execute("CREATE TRIGGER RefusedAdd AFTER INSERT ON PolicyBook BEGIN INSERT INTO Refused VALUES (-1); END");
            f.db().execute("CREATE TRIGGER RefusedChange AFTER UPDATE ON PolicyBook BEGIN INSERT INTO Refused VALUES (-1); END");
        }
    }
    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
    struct Library {
        QTemporaryDir dir;
        QString folder() const { return dir.path() + QStringLiteral("/docs/"); }
        QString scans() const { return dir.path() + QStringLiteral("/scans/"); }
        Library() { QDir().mkpath(folder()); MainMod::run().CompanyDocumentFolder = folder(); }
    };

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    void storingADocument()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {QStringLiteral("Company Document Manager")});
        f.clock().set(QDateTime(QDate(2024, 4, 2), QTime(11, 0)));
        const qint64 forms = f.add("PolicyBookCategory", {{"Name", "Forms"}});
        const QString plan = makePdf(lib.scans() + QStringLiteral("Plan.pdf"), 3);
        frmCompanyDocManager w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Company Document Manager"));
        QCOMPARE(w.fgTree->rows(), 1);
        QCOMPARE(w.fgTree->textMatrix(0, 0), QStringLiteral("Company Documents"));

        f.ui().filesToOpen = {plan};
        w.btnBrowse->click();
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
        const qint64 id = DbValue::toId(row->value(0));
        QCOMPARE(DbValue::toText(row->value(1)), QStringLiteral("Plan"));
        QCOMPARE(DbValue::toId(row->value(2)), forms);
        QCOMPARE(DbValue::toText(row->value(3)), QStringLiteral("pdf"));
        for (int i = 4; i <= 9; ++i)
            QVERIFY(!DbValue::toFlag(row->value(i)));
        QCOMPARE(DbValue::toText(row->value(10)), QStringLiteral("anna"));
        QCOMPARE(DbValue::toDateTime(row->value(11)), QDateTime(QDate(2024, 4, 2), QTime(11, 0)));
        QCOMPARE(DbValue::toText(row->value(12)), QStringLiteral("anna"));
        QCOMPARE(DbValue::toText(row->value(14)), QString());
        QVERIFY(QFile::exists(lib.folder() + QStringLiteral("%1.pdf").arg(id)));
        QCOMPARE(QDir(lib.folder()).entryList(QDir::Files).size(), 1);   // no temporary file left
        QCOMPARE(w.txtDocID->text(), QString());
        QCOMPARE(w.txtDoc_Name->text(), QString());
        QCOMPARE(w.gdViewer->content(), DocumentViewer::Content::Empty);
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
        QCOMPARE(w.gdViewer->currentPage(), 2);
        w.btnPrevPage->click();
        QCOMPARE(w.gdViewer->currentPage(), 1);

        // A new file of another type replaces the old one, which goes.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(lib.scans() + QStringLiteral("Plan2.PNG")));
        Q_EMIT w.gdViewer->fileDropped(lib.scans() + QStringLiteral("Plan2.PNG"));
        QCOMPARE(w.txtDocID->text(), QString::number(id));
        w.txtDoc_Name->setText(QStringLiteral("Plan"));
        w.btnUpdateDocument->click();
        QCOMPARE(DbValue::toText(f.db().scalar("SELECT FileType FROM PolicyBook WHERE ID = ?", {id})), QStringLiteral("PNG"));
        QVERIFY(QFile::exists(lib.folder() + QStringLiteral("%1.PNG").arg(id)));
        QVERIFY(!QFile::exists(lib.folder() + QStringLiteral("%1.pdf").arg(id)));

        // Remove asks, then takes the row and the file.
        w.fgTree->setRow(2);
        f.ui().answers = {Ui::Answer::No};
        w.btnRemoveDocument->click();
        QCOMPARE(f.ui().last().text, QStringLiteral("Are you sure you want to permanently delete the selected Document?"));
        QCOMPARE(f.count("PolicyBook"), 1);
        QCOMPARE(w.txtDocID->text(), QString());   // the tab is emptied whatever the answer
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
        QVERIFY(!before.isEmpty());

        refuseCommits(f);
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
        QCOMPARE(contentOf(stored), before);
        QCOMPARE(filesIn(lib.folder()), QStringList{QStringLiteral("%1.pdf").arg(id)});
        QCOMPARE(w.txtDoc_Name->text(), QStringLiteral("Other plan"));   // the window keeps what was typed

        f.ui().filesToOpen = {lib.scans() + QStringLiteral("Other.pdf")};
        w.btnBrowse->click();
        w.cmbDoc_Category->selectById(forms);
        w.btnUpdateDocument->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Database Error"));
        QCOMPARE(f.count("PolicyBook"), 1);
        QCOMPARE(filesIn(lib.folder()), QStringList{QStringLiteral("%1.pdf").arg(id)});
    }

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
        const QString stored = lib.folder() + QStringLiteral("%1.rtf").arg(id);
        const QByteArray before = contentOf(stored);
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
        QCOMPARE(w.seMain->Text(), QStringLiteral("Dear [NAME], farewell."));

        w.btnTXTNew->click();
        w.txtTXTName->setText(QStringLiteral("Reminder"));
        w.cmbTxtCategory->selectById(letters);
        w.seMain->editor()->setPlainText(QStringLiteral("Dear [NAME], a reminder."));
        w.btnTXTUpdate->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Database Error"));
        QCOMPARE(f.count("PolicyBook"), 1);
        QCOMPARE(filesIn(lib.folder()), QStringList{QStringLiteral("%1.rtf").arg(id)});
    }

    // A name holding a NUL character is refused naming its box, on either tab; nothing is written.
    void aNameHoldingNulIsRefused()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 forms = f.add("PolicyBookCategory", {{"Name", "Forms"}});
        const QString name = QStringLiteral("Pl") + QChar(u'\0') + QStringLiteral("an");
        const QString refusal = QStringLiteral("Name holds a NUL character (code 0), which cannot be stored. Remove it and try again.");
        frmCompanyDocManager w;
        f.ui().filesToOpen = {makePdf(lib.scans() + QStringLiteral("Plan.pdf"), 1)};
        w.btnBrowse->click();
        w.cmbDoc_Category->selectById(forms);
        w.txtDoc_Name->setText(name);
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
        QCOMPARE(w.txtDoc_Name->text(), name);
    }

    void aPictureOfTwoFramesPagesAndPrints()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        QDir().mkpath(lib.scans());
        const QString tiff = makeTwoFrameTiff(lib.scans() + QStringLiteral("Scan.TIF"));
        frmCompanyDocManager w;
        Q_EMIT w.gdViewer->fileDropped(tiff);
        QCOMPARE(w.txtDoc_FileType->text(), QStringLiteral("TIF"));
        QCOMPARE(w.gdViewer->content(), DocumentViewer::Content::Picture);
        QCOMPARE(w.gdViewer->pageCount(), 2);
        w.btnNextPage->click();
        QCOMPARE(w.gdViewer->currentPage(), 1);
        QTemporaryDir out;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.filePath(QStringLiteral("scan.pdf")));
        w.gdViewer->print(printer);
        QVERIFY2(PdfFiles::about({QStringLiteral("pdfinfo")}, out.filePath(QStringLiteral("scan.pdf")))
                     .contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))),
                 "two pages printed");
    }

    void refusedAndDamagedFiles()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        frmCompanyDocManager w;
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
        cut.resize(cut.size() / 3);
        cut.close();
        QFile bad(lib.scans() + QStringLiteral("Bad.png"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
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
        f.add("PolicyBook", {{"Name", "Gone"}, {"CategoryID", cat}, {"FileType", "jpg"}, {"Deleted", 0}});
        w.FillDocumentTree();
        w.fgTree->setRow(rowOf(*w.fgTree, QStringLiteral("Gone")));
        QCOMPARE(w.gdViewer->content(), DocumentViewer::Content::Picture);
        QCOMPARE(w.gdViewer->file(), lib.folder() + QStringLiteral("NotFound.bmp"));
    }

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
        f.db().resetStatementCount();
        frmCompanyDocManager w;
        QVERIFY2(f.db().statementCount() <= 4, qPrintable(QString::number(f.db().statementCount())));
        QStringList shown;
        for (int r = 0; r < w.fgTree->rows(); ++r)
            shown << w.fgTree->textMatrix(r, 0) + QChar('|') + w.fgTree->textMatrix(r, 1) + QChar('|') + w.fgTree->textMatrix(r, 4);
        QCOMPARE(shown, (QStringList{"Company Documents||", "Loose|png|00000", "Forms||", "Alpha|doc|10000", "Zeta|pdf|00000"}));
        QVERIFY(w.fgTree->isNode(0) && w.fgTree->isNode(2) && !w.fgTree->isNode(1));
        QVERIFY(w.fgTree->colHidden(2) && w.fgTree->colHidden(3) && w.fgTree->colHidden(4));
        for (QPushButton* b : {w.btnTXTBrowse, w.btnTXTNew, w.btnTXTUpdate, w.btnTXTRemove, w.btnBrowse,
                               w.btnUpdateDocument, w.btnRemoveDocument})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        for (QPushButton* b : {w.btnPrintImage, w.btnSpellCheck, w.btnPreview, w.btnPrint, w.btnPrintTemplate, w.btnAppliesToHelp})
            QVERIFY(b->isEnabled());
        QCOMPARE(w.cmbAppliesTo->currentText(), QStringLiteral("None"));
    }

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
        w.txtName->setText(QStringLiteral("   "));
        w.btnSave->click();   // blanks pass the test and are stored empty
        QCOMPARE(f.count("PolicyBookCategory"), 2);
        QCOMPARE(f.count("PolicyBookCategory", "Name = ?", {QStringLiteral("Forms")}), 1);
        QCOMPARE(f.count("PolicyBookCategory", "Name = ?", {QString(QLatin1String(""))}), 1);

        const qint64 forms = f.db().scalar("SELECT ID FROM PolicyBookCategory WHERE Name = 'Forms'").toLongLong();
        f.add("PolicyBook", {{"Name", "Plan"}, {"CategoryID", forms}, {"FileType", "pdf"}, {"Deleted", 1}});
        w.cmbDriver->selectById(forms);
        f.ui().clear();
        w.btnDelete->click();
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

    void spelling()
    {
        QTemporaryDir dir;
        const QString words = dir.filePath(QStringLiteral("words.txt"));
        {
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
        QCoreApplication::processEvents();
        const QTextBlock block = editor.editor()->document()->begin();
        bool marked = false;
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (range.start == 3 && range.length == 7 && range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                marked = true;
        QVERIFY(marked);
        QStringList asked;
        editor.askSpelling = [&](const QString& word, const QStringList& suggestions, QString* replacement) {
            asked << word;
            *replacement = suggestions.value(0);
            return int(SpellingDialog::Change);
        };
        editor.CheckSpellingNow();
        QCOMPARE(asked, QStringList{QStringLiteral("recieve")});
        QCOMPARE(editor.Text(), QStringLiteral("We receive the Quillory buses."));
        QTextCursor c(editor.editor()->document());
        c.setPosition(5);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
    }

    // The library with a document and a template, when QUILLORY_SHOT_DIR names a folder.
    void screenshot()
    {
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
        rtf.close();
        frmCompanyDocManager w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.fgTree->setRow(rowOf(*w.fgTree, QStringLiteral("Welcome Letter")));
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

QTEST_MAIN(tst_companydocs)
#include "tst_companydocs.moc"
