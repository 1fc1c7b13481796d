/*
 * Takes the library's text templates from import to paper. A template is a PolicyBook row plus a
 * file named after the row's ID; it is offered under the kind of record it is flagged for, and its
 * keywords are replaced by one record's values before printing. The tests click the real windows
 * on a Fixture, which supplies the database, the login and the clock, and whose ui() records
 * messages and answers dialogs. Where files matter, a Library is made after the Fixture and before
 * the windows. Results are read back from the recorded messages, the rows, the files on disk and
 * the text of the printed PDFs.
 */
#include "TestDb.h"
#include "PdfFiles.h"
#include "WindowChecks.h"
#include "core/DbValue.h"
#include "documents/DocumentsMenu.h"
#include "documents/TemplateMerge.h"
#include "employees/frmUserEntry.h"
#include "documents/frmCompanyDocManager.h"
#include "documents/frmPolicyBookTemplatePrint.h"
#include "shell/MDI.h"
#include "widgets/FlexGrid.h"
#include "widgets/PickList.h"
#include "widgets/SpellEditor.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

// The library's text templates ("Text Docs") and their merge print for one record.
class tst_templateprint : public QObject
{
    Q_OBJECT

    struct Library {
        // The folder and its files go when the Library is destroyed, so declare the Library before
        // the windows that read from it: locals are destroyed in reverse order.
        QTemporaryDir dir;
        // The closing slash matters because callers append a bare file name, as in folder() +
        // "7.rtf".
        QString folder() const { return dir.path() + QChar('/'); }
        // Points the program's run settings at this folder. The destructor does not put the old
        // value back, so a test that touches template files makes its own Library instead of
        // relying on an earlier one.
        Library() { MainMod::run().CompanyDocumentFolder = folder(); }
        // The ID is the PolicyBook row's, so the row has to be added first: a row with ID 7 gets
        // 7.rtf.
        void writeTemplate(qint64 id, const QByteArray& rtf) const
        {
            QFile file(folder() + QStringLiteral("%1.rtf").arg(id));
            if (file.open(QIODevice::WriteOnly))
                file.write(rtf);
        }
    };
    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // contents.
    static QStringList entries(const PickList* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
    // Sends the editor's own printer to a PDF file. Call it before the click that prints; the file
    // then shows whether anything was printed and what.
    static void printTo(SpellEditor* editor, const QString& pdf)
    {
        editor->printer().setOutputFormat(QPrinter::PdfFormat);
        editor->printer().setOutputFileName(pdf);
    }
    // Looks for an exact match in the first column and returns the first one, or -1 if there is
    // none.
    static int rowOf(const FlexGrid& grid, const QString& text)
    {
        for (int r = 0; r < grid.rows(); ++r)
            if (grid.textMatrix(r, 0) == text)
                return r;
        return -1;
    }

private Q_SLOTS:
    // Runs once before the tests and moves Qt's standard paths to test locations, away from the
    // user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Checks what each kind of record supplies for the keywords, and which fallback stands in for
    // a missing value.
    void valuesOfTheRecords()
    {
        Fixture f;
        const qint64 jane = f.add(f.db().userTable(), {{"FirstName", "Jane"}, {"LastName", "Doe"}, {"Address1", "1 Elm St"},
                                                       {"City", "Springfield"}, {"State", "IL"}, {"Zip", "62701"}, {"Inactive", 0}});
        auto jv = TemplateMerge::valuesFor(f.db(), QStringLiteral("Employee"), jane);
        QVERIFY(jv);
        // The merged name has two spaces between first and last name, and the later merge test
        // expects the same two on the page.
        QCOMPARE(jv->name, QStringLiteral("Jane  Doe"));
        // Jane has no Address2, yet its line is kept: "1 Elm St", an empty line, then
        // "Springfield, IL 62701". The customer below has "Suite 9" in that place.
        QCOMPARE(jv->address, QStringLiteral("1 Elm St\r\n\r\nSpringfield, IL 62701"));
        QCOMPARE(jv->id, QStringLiteral("N/A"));
        const qint64 driver = f.add("Driver", {{"Name", "Sam Road"}, {"SSN", "123-45-6789"}, {"Inactive", 0}});
        // A driver is identified by the SSN column, not by the row's ID.
        QCOMPARE(TemplateMerge::valuesFor(f.db(), QStringLiteral("Driver"), driver)->id, QStringLiteral("123-45-6789"));
        f.add("Customer", {{"ID", 42}, {"Name", "Blue Notes"}, {"Address1", "5 Side Rd"}, {"Address2", "Suite 9"},
                           {"City", "Austin"}, {"State", "TX"}, {"Zip", "78701"}, {"Inactive", 0}});
        // The customer's ID is set by hand to 42 because here the row's ID is itself the value
        // merged, so the expected text is known beforehand.
        const auto customer = TemplateMerge::valuesFor(f.db(), QStringLiteral("Customer"), 42);
        QCOMPARE(customer->id, QStringLiteral("42"));
        QCOMPARE(customer->address, QStringLiteral("5 Side Rd\r\nSuite 9\r\nAustin, TX 78701"));
        const qint64 unit = f.add("Bus", {{"Name", "Coach 9"}, {"VIN", ""}, {"Inactive", 0}});
        // An empty VIN counts as missing and gives "N/A". A bus has no address, which gives an
        // empty string and not a block of bare line ends.
        const auto bus = TemplateMerge::valuesFor(f.db(), QStringLiteral("Bus"), unit);
        QCOMPARE(bus->name, QStringLiteral("Coach 9"));
        QCOMPARE(bus->address, QString());
        QCOMPARE(bus->id, QStringLiteral("N/A"));
        const qint64 owner = f.add("Owner", {{"Name", "Ann Oak"}, {"Inactive", 1}});
        // An inactive record gives no result at all, so a caller must test the result before using
        // its fields.
        QVERIFY(!TemplateMerge::valuesFor(f.db(), QStringLiteral("Owner"), owner));
        // Only active records are offered, employees by last and first name.
        f.add(f.db().userTable(), {{"FirstName", "Al"}, {"LastName", "Able"}, {"Inactive", 0}});
        f.add(f.db().userTable(), {{"FirstName", "Old"}, {"LastName", "Gone"}, {"Inactive", 1}});
        QStringList names;
        // The list form is "Last, First", unlike the "First  Last" of the merged name. Jane was
        // added before Al, so the expected order proves a sort and not the order of insertion.
        for (const auto& e : TemplateMerge::recordsFor(f.db(), QStringLiteral("Employee")))
            names << e.name;
        QCOMPARE(names, (QStringList{"Able, Al", "Doe, Jane"}));
        QVERIFY(TemplateMerge::recordsFor(f.db(), QStringLiteral("Owner")).isEmpty());
    }

    // A template may carry several kind flags and is listed under each of them; one with no flag
    // is not listed for the kinds tried here.
    void templatesOfferedByTheirKind()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 cat = f.add("PolicyBookCategory", {{"Name", "Letters"}});
        // The code holds one character for each flag, in the order of the flags list, and must be
        // at least five long. "01000" sets DriverDoc alone; "11000" sets EmployeeDoc and
        // DriverDoc.
        auto add = [&](const char* name, const char* code) {
            QVariantMap row{{"Name", name}, {"CategoryID", cat}, {"FileType", "doc"}, {"Deleted", 0}};
            const QStringList flags{"EmployeeDoc", "DriverDoc", "CustomerDoc", "OwnerDoc", "BusDoc"};
            for (int i = 0; i < 5; ++i)
                row.insert(flags.at(i), code[i] == '1' ? 1 : 0);
            return f.add("PolicyBook", row);
        };
        add("E only", "10000");
        add("D only", "01000");
        add("No kind", "00000");
        add("Both", "11000");
        frmPolicyBookTemplatePrint w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Policy Book Template Print"));
        QCOMPARE(entries(w.cmbDocumentType), (QStringList{"Bus", "Customer", "Driver", "Employee", "Owner"}));
        // No kind is chosen at the start, so the user has to pick one.
        QVERIFY(!w.cmbDocumentType->hasChoice());
        w.cmbDocumentType->selectText(QStringLiteral("Employee"));
        // "Both" was added last but comes first, so the documents are sorted by name.
        QCOMPARE(entries(w.cmbDocument), (QStringList{"Both", "E only"}));
        w.cmbDocumentType->selectText(QStringLiteral("Driver"));
        QCOMPARE(entries(w.cmbDocument), (QStringList{"Both", "D only"}));
        w.cmbDocumentType->selectText(QStringLiteral("Bus"));
        // No template has BusDoc set. The list must become empty and not keep the driver templates
        // of the choice before.
        QCOMPARE(entries(w.cmbDocument), QStringList{});

        // OK without a name.
        w.btnOK->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Selection"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You must select a Document and Name."));

        // The library shows "None" for no flag and for two flags.
        frmCompanyDocManager lib2;
        for (const auto& [name, shown] : QList<std::pair<QString, QString>>{
                 {"No kind", "None"}, {"Both", "None"}, {"E only", "Employee"}, {"D only", "Driver"}}) {
            // Going to row 0 first makes the next call a real change of row, so the kind shown
            // belongs to this template and is not left over from the last one.
            lib2.fgTree->setRow(0);
            lib2.fgTree->setRow(rowOf(*lib2.fgTree, name));
            QCOMPARE(lib2.cmbAppliesTo->currentText(), shown);
        }
    }

    // Follows one template through the whole merge: window opened for a record, keywords replaced,
    // page printed, file left alone, and a record refused once it is inactive.
    void theMergePrint()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        // Fixes the day that [DATE] prints, here 7/4/2024 with no leading zeros.
        f.clock().set(QDateTime(QDate(2024, 7, 4), QTime(9, 0)));
        const qint64 cat = f.add("PolicyBookCategory", {{"Name", "Letters"}});
        const qint64 letter = f.add("PolicyBook", {{"Name", "Welcome"}, {"CategoryID", cat}, {"FileType", "doc"},
                                                   {"Deleted", 0}, {"EmployeeDoc", 1}});
        // [NAME] stands in a bold group to show that formatting around a keyword does not hide it.
        // "[ NAME ]" has inner spaces, so it is no keyword and must come out as typed.
        const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}Dear {\\b [NAME]},\\par [ADDRESS]\\par "
                               "ID [ID] on [DATE]. [ NAME ] stays.\\par}";
        lib.writeTemplate(letter, rtf);
        const qint64 jane = f.add(f.db().userTable(), {{"FirstName", "Jane"}, {"LastName", "Doe"}, {"Address1", "1 Elm St"},
                                                       {"City", "Springfield"}, {"State", "IL"}, {"Zip", "62701"}, {"Inactive", 0}});
        frmPolicyBookTemplatePrint w;
        w.LoadValuesByName(QString(), QString::number(jane));   // an empty argument changes nothing
        QVERIFY(!w.cmbDocumentType->hasChoice());
        // The kind is given by name and the record by its ID as text. The kind decides which names
        // are listed, and the record is then selected among them.
        w.LoadValuesByName(QStringLiteral("Employee"), QString::number(jane));
        QCOMPARE(w.cmbDocumentType->currentName(), QStringLiteral("Employee"));
        QCOMPARE(w.cmbName->currentName(), QStringLiteral("Doe, Jane"));
        QCOMPARE(w.cmbNameID->currentText(), QString::number(jane));
        // Chosen after the kind, because a change of kind refills this list.
        w.cmbDocument->selectById(letter);
        QTemporaryDir out;
        printTo(w.seMain, out.filePath(QStringLiteral("merged.pdf")));
        w.btnOK->click();
        QCOMPARE(f.ui().count(), 0);
        // The address's CR LF pairs appear as single line feeds in the editor, and the empty
        // second address line survives. The closing \par adds no line at the end.
        QCOMPARE(w.seMain->Text(), QStringLiteral("Dear Jane  Doe,\n1 Elm St\n\nSpringfield, IL 62701\nID N/A on 7/4/2024. [ NAME ] stays."));
        const QString printed = PdfFiles::text(out.filePath(QStringLiteral("merged.pdf")));
        QVERIFY2(printed.contains(QStringLiteral("ID N/A on 7/4/2024. [ NAME ] stays.")), qPrintable(printed));
        QVERIFY(!printed.contains(QStringLiteral("Page 1")));   // no footer on the merge print
        // The template file is the same bytes as before.
        QFile file(lib.folder() + QStringLiteral("%1.rtf").arg(letter));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The merge changes only the text in the editor, so the same template still has its
        // keywords for the next record.
        QCOMPARE(file.readAll(), rtf);

        // A record that became inactive since the list was filled: said, nothing printed.
        f.db().execute(QStringLiteral("UPDATE %1 SET Inactive = 1 WHERE ID = ?").arg(f.db().userTable()), {jane});
        // The first print left this file behind. It has to go, or its presence would say nothing
        // about the second click.
        QFile::remove(out.filePath(QStringLiteral("merged.pdf")));
        w.btnOK->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Record Not Active"));
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("merged.pdf"))));
    }

    // Takes a template through its life in the library window: refused when incomplete, imported,
    // stored, chosen again, handed to the merge print and removed.
    void theTextTab()
    {
        Fixture f;
        Library lib;
        // A plain user with the manager right only; the print right is granted further down, just
        // before it is needed.
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {QStringLiteral("Company Document Manager")});
        const qint64 cat = f.add("PolicyBookCategory", {{"Name", "Letters"}});
        frmCompanyDocManager w;
        w.btnTXTUpdate->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Not Enough Information"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You must Enter a File Name, select a category, and Enter some text before saving."));

        // Import a plain text file, then store it as a driver template.
        QFile txt(lib.folder() + QStringLiteral("Welcome Note.txt"));
        QVERIFY(txt.open(QIODevice::WriteOnly));
        txt.write("Dear [NAME],\n\tWelcome aboard.\n");
        txt.close();
        // The answer to the file dialog that Browse will ask for, so it is set before the click.
        f.ui().filesToOpen = {txt.fileName()};
        w.btnTXTBrowse->click();
        QCOMPARE(w.txtTXTName->text(), QStringLiteral("Welcome Note"));
        // An empty ID marks a new document, so saving adds a row. The name comes from the file's
        // name without its suffix.
        QCOMPARE(w.txtTXTID->text(), QString());
        w.cmbTxtCategory->selectById(cat);
        w.cmbAppliesTo->setCurrentText(QStringLiteral("Driver"));
        f.ui().clear();
        w.btnTXTUpdate->click();
        QCOMPARE(f.ui().count(), 0);
        const auto row = f.db().row("SELECT ID, Name, FileType, EmployeeDoc, DriverDoc, CustomerDoc, OwnerDoc, BusDoc FROM PolicyBook");
        QVERIFY(row);
        const qint64 id = DbValue::toId(row->value(0));
        // The type is stored as "doc" although the file on disk ends in .rtf.
        QCOMPARE(DbValue::toText(row->value(2)), QStringLiteral("doc"));
        // The flags are read in the order of the SELECT, so the single true in second place is
        // DriverDoc.
        QCOMPARE(QList<bool>({DbValue::toFlag(row->value(3)), DbValue::toFlag(row->value(4)), DbValue::toFlag(row->value(5)),
                              DbValue::toFlag(row->value(6)), DbValue::toFlag(row->value(7))}),
                 (QList<bool>{false, true, false, false, false}));
        QVERIFY(QFile::exists(lib.folder() + QStringLiteral("%1.rtf").arg(id)));
        // Importing copies the text; the user's own file stays where it was.
        QVERIFY(txt.exists());
        // A successful save empties the form and sets the kind back to "None", ready for the next
        // document.
        QCOMPARE(w.txtTXTName->text(), QString());
        QCOMPARE(w.cmbAppliesTo->currentText(), QStringLiteral("None"));

        // Chosen again it shows its text; "P" with "None" does nothing; with the kind it opens the
        // merge print on the template.
        w.fgTree->setRow(rowOf(*w.fgTree, QStringLiteral("Welcome Note")));
        QCOMPARE(w.seMain->Text(), QStringLiteral("Dear [NAME],\n\tWelcome aboard.\n"));
        QCOMPARE(w.cmbAppliesTo->currentText(), QStringLiteral("Driver"));
        w.cmbAppliesTo->setCurrentText(QStringLiteral("None"));
        // Granted before the click with "None", so the silence that follows comes from the missing
        // kind and not from a refused permission.
        f.grant(MainMod::run().CurrentUserID, {QStringLiteral("Company Document Print")});
        f.ui().clear();
        w.btnPrintTemplate->click();
        QCOMPARE(f.ui().count(), 0);
        QVERIFY(!MDI::instance().child<frmPolicyBookTemplatePrint>());
        w.cmbAppliesTo->setCurrentText(QStringLiteral("Driver"));
        w.btnPrintTemplate->click();
        auto* print = MDI::instance().child<frmPolicyBookTemplatePrint>();
        QVERIFY(print);
        QCOMPARE(print->cmbDocumentType->currentName(), QStringLiteral("Driver"));
        QCOMPARE(print->cmbDocument->currentId(), id);

        // Remove asks, then takes the row and the file.
        w.btnTXTRemove->click();
        // The question is the last message, so nothing was reported after it, and the row and file
        // being gone show it was answered with yes.
        QCOMPARE(f.ui().last().text, QStringLiteral("Are you sure you want to permanently delete the selected Document?"));
        QCOMPARE(f.count("PolicyBook"), 0);
        QVERIFY(!QFile::exists(lib.folder() + QStringLiteral("%1.rtf").arg(id)));
        // The frame is shared by the whole program, so it is closed here while the fixture and the
        // library still exist.
        MDI::instance().close();
    }

    // A plain text file as Windows' editors save it, imported as a template, stored, chosen
    // again and merged for a customer: every character kept, whatever its encoding.
    void aWindowsTextFileKeepsEveryCharacter_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The text all five files must yield. In the byte version below, the literals are split
        // after \x80 and \x96 because a hex escape takes in every hex digit that follows: "\x80"
        // "250" is the euro byte and then 250, while "\x80250" would be one oversized escape.
        const QString text = QStringLiteral("Dear [NAME],\r\nWe don\u2019t charge a \u201Ckey fee\u201D \u2013 the deposit is "
                                            "\u20AC250\u2026\r\nCaf\u00E9 hours: 9\u20135.\r\n");
        // In the Windows code page, each of these a byte between 0x80 and 0x9F but for the é.
        QTest::newRow("Windows code page")
            << QByteArray("Dear [NAME],\r\nWe don\x92t charge a \x93key fee\x94 \x96 the deposit is \x80" "250\x85\r\n"
                          "Caf\xE9 hours: 9\x96" "5.\r\n");
        // The encoder writes no byte order mark by default, so it is put in front by hand: FF FE
        // for low byte first, FE FF for high byte first.
        QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(text));
        QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF") + QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(text));
        // The three bytes of the mark must be recognised and dropped, or they would appear before
        // "Dear".
        QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        // With no mark, only the bytes themselves tell this from the code page: é is C3 A9 here
        // but the single byte E9 there.
        QTest::newRow("UTF-8") << text.toUtf8();
    }
    // Runs once for each row of the data function above.
    void aWindowsTextFileKeepsEveryCharacter()
    {
        QFETCH(QByteArray, bytes);
        // Leaves out the first line, the only one the merge changes, so the same body serves for
        // the imported, the stored and the merged text. Line ends are single line feeds, as the
        // editor gives them.
        const QString body = QStringLiteral("We don\u2019t charge a \u201Ckey fee\u201D \u2013 the deposit is \u20AC250\u2026\n"
                                            "Caf\u00E9 hours: 9\u20135.\n");
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 cat = f.add("PolicyBookCategory", {{"Name", "Letters"}});
        f.add("Customer", {{"ID", 42}, {"Name", "Blue Notes"}, {"Inactive", 0}});
        QFile txt(lib.folder() + QStringLiteral("Deposit Note.txt"));
        // Opened without text mode, so the bytes reach the disk as given, with no line end
        // translated on any platform.
        QVERIFY(txt.open(QIODevice::WriteOnly));
        txt.write(bytes);
        txt.close();

        frmCompanyDocManager w;
        f.ui().filesToOpen = {txt.fileName()};
        w.btnTXTBrowse->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(w.seMain->Text(), QStringLiteral("Dear [NAME],\n") + body);
        w.cmbTxtCategory->selectById(cat);
        w.cmbAppliesTo->setCurrentText(QStringLiteral("Customer"));
        w.btnTXTUpdate->click();
        QCOMPARE(f.ui().count(), 0);
        const qint64 id = DbValue::toId(f.db().scalar("SELECT ID FROM PolicyBook WHERE Name = ?", {QStringLiteral("Deposit Note")}));
        // An ID above zero proves the row was found before the ID is used to select the template.
        QVERIFY(id > 0);

        // Chosen again, the stored file is read as it was typed.
        w.fgTree->setRow(rowOf(*w.fgTree, QStringLiteral("Deposit Note")));
        QCOMPARE(w.seMain->Text(), QStringLiteral("Dear [NAME],\n") + body);

        // Merged for the customer, on the screen and on paper.
        frmPolicyBookTemplatePrint print;
        print.LoadValuesByName(QStringLiteral("Customer"), QStringLiteral("42"));
        print.cmbDocument->selectById(id);
        QTemporaryDir out;
        printTo(print.seMain, out.filePath(QStringLiteral("merged.pdf")));
        print.btnOK->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(print.seMain->Text(), QStringLiteral("Dear Blue Notes,\n") + body);
        const QString printed = PdfFiles::text(out.filePath(QStringLiteral("merged.pdf")));
        // Compared line by line, so the PDF's own line ends need not match the editor's. Empty
        // parts are skipped because an empty string is contained in any text and would prove
        // nothing.
        for (const QString& line : body.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY2(printed.contains(line), qPrintable(printed));
    }

    // The employee window's "Policy Book Print" opens the window on "Employee" and the employee.
    void fromTheEmployeeWindow()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        Documents::ConnectMenuCommands();
        const qint64 jane = f.add(f.db().userTable(), {{"FirstName", "Jane"}, {"LastName", "Doe"}, {"Inactive", 0},
                                                       {"Type", "User"}, {"Username", "jdoe"}});
        MDI& frame = MDI::instance();
        auto* employee = frame.load<frmUserEntry>();
        QVERIFY(employee->cmbName->selectById(jane));
        employee->btnPolicyBook->click();
        auto* print = frame.child<frmPolicyBookTemplatePrint>();
        QVERIFY(print);
        QCOMPARE(print->cmbDocumentType->currentName(), QStringLiteral("Employee"));
        // Compared by ID, since the ID and not the shown name decides whose values are merged.
        QCOMPARE(print->cmbName->currentId(), jane);
        frame.close();
    }

    // The viewer right is enough for the window but not for its template print.
    void printTakesItsPermission()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("vic"), QStringLiteral("User"), {QStringLiteral("Company Document Viewer")});
        frmCompanyDocManager w;
        // Typed in directly, with no such template stored. With an ID and a kind both present, the
        // click gets past the quiet "None" case, and the refusal comes before any complaint about
        // the missing document.
        w.txtTXTID->setText(QStringLiteral("5"));
        w.cmbAppliesTo->setCurrentText(QStringLiteral("Bus"));
        w.btnPrintTemplate->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        // The help on keywords needs no print right.
        w.btnAppliesToHelp->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Key Words"));
        QVERIFY(f.ui().last().text.startsWith(QStringLiteral("Use the following keywords in the document:\r\n[NAME] = ")));
    }

    // The print window chosen for an employee, and the pages of a template printed with its
    // footer, when QUILLORY_SHOT_DIR names a folder.
    void screenshot()
    {
        // QSKIP leaves the function at once and reports the test as skipped, not as passed.
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 cat = f.add("PolicyBookCategory", {{"Name", "Letters"}});
        // No file is written for this template, because the window is only shown and never merged.
        const qint64 letter = f.add("PolicyBook", {{"Name", "Welcome"}, {"CategoryID", cat}, {"FileType", "doc"},
                                                   {"Deleted", 0}, {"EmployeeDoc", 1}});
        const qint64 jane = f.add(f.db().userTable(), {{"FirstName", "Jane"}, {"LastName", "Doe"}, {"Inactive", 0}});
        frmPolicyBookTemplatePrint w;
        w.LoadValuesByName(QStringLiteral("Employee"), QString::number(jane));
        w.cmbDocument->selectById(letter);
        w.show();
        // Waits until the window is on the screen; a picture taken earlier could miss its
        // contents.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmPolicyBookTemplatePrint")));
        frmCompanyDocManager doc;
        doc.seMain->editor()->setHtml(QStringLiteral("<h2>Welcome</h2><p>Dear [NAME], welcome aboard.</p>"));
        // setHtml leaves the cursor at the start, and the page break has to follow the greeting.
        doc.seMain->editor()->moveCursor(QTextCursor::End);
        doc.seMain->InsertPageBreak();
        doc.seMain->editor()->insertPlainText(QStringLiteral("Second page."));
        // Goes to the named folder and not to a temporary one, so the PDF is still there after the
        // run.
        printTo(doc.seMain, QDir(qEnvironmentVariable("QUILLORY_SHOT_DIR")).filePath(QStringLiteral("template-pages.pdf")));
        doc.btnPrint->click();
    }

    // The library's own Print adds a footer with page number and total, which the merge print
    // leaves out.
    void pagesOfAPrintedTemplate()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        frmCompanyDocManager w;
        w.seMain->editor()->setPlainText(QStringLiteral("one"));
        w.seMain->InsertPageBreak();
        w.seMain->editor()->insertPlainText(QStringLiteral("two"));
        w.seMain->InsertPageBreak();
        w.seMain->editor()->insertPlainText(QStringLiteral("three"));
        QTemporaryDir out;
        printTo(w.seMain, out.filePath(QStringLiteral("pages.pdf")));
        w.btnPrint->click();
        // The extracted text has a form feed between pages. Two page breaks make three pages;
        // skipping empty parts keeps a feed at the end from counting as a fourth.
        const QStringList pages = PdfFiles::text(out.filePath(QStringLiteral("pages.pdf"))).split(QChar('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(pages.at(i).contains(QStringLiteral("Page %1 of 3").arg(i + 1)), qPrintable(pages.at(i)));
    }

    // Setup, Preview and Print open the program's dialogs, not the editor's own: a refused print
    // dialog prints nothing, and the preview shows the pages the print would print.
    void theEditorAsksTheProgramsDialogs()
    {
        Fixture f;
        Library lib;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        frmCompanyDocManager w;
        w.seMain->editor()->setPlainText(QStringLiteral("one"));
        w.seMain->InsertPageBreak();
        w.seMain->editor()->insertPlainText(QStringLiteral("two"));
        QTemporaryDir out;
        printTo(w.seMain, out.filePath(QStringLiteral("printed.pdf")));

        // Makes the fixture answer the print dialog with a refusal. It stays so for the rest of
        // the test, so the preview below is shown to work without a chosen printer.
        f.ui().printerChosen = false;
        w.btnPageSetup->click();
        QCOMPARE(f.ui().pageSetups, 1);
        w.btnPrint->click();
        // Nothing was printed to this path before, so its absence proves the refused dialog
        // stopped the print. The refusal is also silent, with no message.
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("printed.pdf"))));
        QCOMPARE(f.ui().count(), 0);

        w.btnPreview->click();
        QCOMPARE(f.ui().previews, 1);
        // The fixture keeps the paint function handed to the preview dialog. It must be set before
        // the test calls it below.
        QVERIFY(f.ui().previewPaint);
        QPrinter shown(QPrinter::HighResolution);
        shown.setOutputFormat(QPrinter::PdfFormat);
        shown.setOutputFileName(out.filePath(QStringLiteral("preview.pdf")));
        // Paints the preview on the test's own PDF printer, so its pages can be read like a real
        // print. The window must still be alive here, as its editor supplies the pages.
        f.ui().previewPaint(shown);
        const QStringList pages = PdfFiles::text(out.filePath(QStringLiteral("preview.pdf"))).split(QChar('\f'), Qt::SkipEmptyParts);
        // Also guards the index below: on a mismatch the test returns here and never asks for a
        // second page that does not exist.
        QCOMPARE(pages.size(), 2);
        QVERIFY2(pages.at(1).contains(QStringLiteral("two")) && pages.at(1).contains(QStringLiteral("Page 2 of 2")),
                 qPrintable(pages.at(1)));
    }
};

// Supplies main() with the application object the windows need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_templateprint)
#include "tst_templateprint.moc"
