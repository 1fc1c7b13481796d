/*
 * Checks how agreement templates, kept as RTF files, are filled with the data of a tour or a unit,
 * and how the results are edited, saved and printed. Some tests call AgreementMerge directly for
 * its keyword and value pairs; others work the windows, where LoadLease picks the record and reads
 * its saved file, Recreate merges the chosen template into the text box and Save to DB writes the
 * box to a file named after the record. One temporary folder serves the whole run, so files
 * written by one test are still there for the next. Tests that read or write agreements therefore
 * point the global AgreementFolder at it first and use their own file names or overwrite what they
 * find.
 */
#include "TestDb.h"
#include "PdfFiles.h"
#include "WindowChecks.h"
#include "documents/AgreementMerge.h"
#include "documents/DocumentsMenu.h"
#include "fleet/FleetMenu.h"
#include "fleet/frmBusEntry.h"
#include "shell/MDI.h"
#include "tours/frmRentalEntry.h"
#include "documents/LeaseTemplate.h"
#include "documents/frmBusPurchaseAgreement.h"
#include "documents/frmLeaseAgreement.h"
#include "documents/frmLeaseTemplateEntry.h"
#include "billing/Invoice.h"
#include "core/DbValue.h"
#include "widgets/Printers.h"
#include "widgets/PickList.h"
#include "widgets/TypeAhead.h"
#include "widgets/RtfReader.h"
#include "widgets/RtfWriter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

// The agreement templates, the tour lease and the unit purchase agreement: their merge, files and
// printing.
class tst_agreements : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Ends in a slash because file names are appended to it directly, here and in the checks of
    // message texts.
    QString folder() const { return m_dir.path() + QChar('/'); }
    // Also used to plant saved agreements such as 31.rtf. An existing file is replaced, and the
    // file is closed when the function returns, so a window can read it at once. A failing QVERIFY
    // here leaves only this helper: the test is marked as failed but runs on.
    void writeTemplate(const QString& name, const QByteArray& rtf)
    {
        QFile file(folder() + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(rtf);
    }
    // A cursor's charFormat() describes the character before it. The cursor is therefore set one
    // past the start of the match, which gives the format of the first matched character. At the
    // start itself it would report the character in front of the match.
    static QTextCharFormat formatAt(const QTextDocument& doc, const QString& text)
    {
        QTextCursor c = doc.find(text);
        c.setPosition(c.selectionStart() + 1);
        return c.charFormat();
    }
    // Tour 57 of "Blue Notes": two items (the first with travel days) and two invoices.
    static void addBlueNotes(Fixture& f)
    {
        // Name and legal name differ so that the merged text shows which of them each keyword
        // uses.
        const qint64 customer = f.add("Customer", {{"Name", "Blue Notes"}, {"LegalName", "Blue Notes LLC"}});
        f.add("Tour", {{"ID", 57}, {"CustomerID", customer}, {"TourName", "Spring Run"}, {"Address1", "12 Main St"},
                       {"Address2", ""}, {"City", "Nashville"}, {"State", "TN"}, {"Zip", "37201"}});
        const qint64 coach = f.add("Bus", {{"Name", "Coach 1"}, {"Bunks", "12"}, {"Type", "Bus"}});
        const qint64 trailer = f.add("Bus", {{"Name", "Trailer 7"}, {"Bunks", "0"}, {"Type", "Trailer"}});
        // Stored second but first by position: the lines follow the items' positions.
        f.addRow("TourItems", {{"TourID", 57}, {"ID", 2}, {"BusID", trailer}, {"StartDate", QDate(2024, 6, 5)},
                               {"EndDate", QDate(2024, 6, 20)}, {"TravelDaysIn", 0}, {"TravelDaysOut", 0}, {"BusRate", 800.5}});
        // The coach is item 1 but is stored after item 2. Merged text that lists the coach first
        // therefore follows the item IDs and not the order of storing. Its travel days widen the
        // span to 31 May through 12 June.
        f.addRow("TourItems", {{"TourID", 57}, {"ID", 1}, {"BusID", coach}, {"StartDate", QDate(2024, 6, 1)},
                               {"EndDate", QDate(2024, 6, 10)}, {"TravelDaysIn", 1}, {"TravelDaysOut", 2}, {"BusRate", 1250}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        Printers::useStandIns({QStringLiteral("Office Laser"), QStringLiteral("Front Desk")}, m_dir.path());
    }

    // Takes one lease through its whole life in a single window: no template chosen, first merge,
    // refused recreation, save, reopening, and a template file that has vanished. The steps build
    // on each other, so their order matters.
    void theLeaseOfTheWorkedExample()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        MainMod::run().AgreementFolder = folder();
        f.clock().set(QDateTime(QDate(2024, 3, 4), QTime(10, 0)));
        addBlueNotes(f);
        // The invoices as billing writes them.
        auto invoice = [&](const QDate& due, double total) {
            // The invoice is dated 30 days before it is due, for example 15 April for 15 May. The
            // returned ID is kept because the payment lines print it.
            Invoice i;
            i.TourID = 57;
            i.InvoiceDate = due.addDays(-30);
            i.DueDate = due;
            i.SubTotal = total;
            i.InvoiceTotal = total;
            i.Type = QStringLiteral("Manual");
            return i.add(f.db(), QStringLiteral("anna"), f.clock().now());
        };
        const qint64 inv1 = invoice(QDate(2024, 5, 15), 5000);
        const qint64 inv2 = invoice(QDate(2024, 6, 15), 12345.6);
        f.add("LeaseTemplate", {{"Name", "Standard"}, {"LeaseFileName", "Std.rtf"}});
        // The bold group closes right behind [client], so the inserted name must take the format
        // of its keyword while the following words stay plain. [PAYMENT_SCHEDULE] follows
        // [COACH_DESCRIPTION] without a gap, so the line breaks between them must come from the
        // values.
        writeTemplate(QStringLiteral("Std.rtf"),
                      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\b [client]} signs. [NAME_AND_ADDRESS] | "
                      "[START_DATE]-[END_DATE] ([TOTAL_DAYS]) [COACH_DESCRIPTION][PAYMENT_SCHEDULE]\\par}");

        frmLeaseAgreement w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Lease Agreement"));
        QCOMPARE(w.cmbPrinter->count(), 2);
        QCOMPARE(w.cmbPrinter->currentText(), QStringLiteral("Office Laser"));
        QVERIFY(TypeAhead::HasTypeAhead(w.cmbLeaseTemplate) && TypeAhead::HasTypeAhead(w.cmbPrinter));
        QVERIFY(!w.cmbLeaseTemplate->hasChoice());
        // No 57.rtf has been written yet, so the box must stay empty. This counts on no earlier
        // test having saved tour 57.
        w.LoadLease(57, false);
        QCOMPARE(w.txtID->text(), QStringLiteral("57"));
        QVERIFY(w.rtbLease->document()->isEmpty());

        // No template chosen.
        w.btnRecreate->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("No Lease Selected"));
        QCOMPARE(f.ui().last().text, QStringLiteral("No Lease Template selected."));
        QVERIFY(w.rtbLease->document()->isEmpty());

        w.cmbLeaseTemplate->selectById(f.db().scalar("SELECT ID FROM LeaseTemplate").toLongLong());
        QCOMPARE(w.cmbLeaseFileName->currentText(), QStringLiteral("Std.rtf"));
        // Drops the message about the missing choice, so that the count below covers this merge
        // alone.
        f.ui().clear();
        w.btnRecreate->click();
        QCOMPARE(f.ui().count(), 0);   // an empty box is filled without a question
        // The span runs from 31 May (1 June less one travel day) to 20 June, the end of the
        // trailer's item. Both ends count: 1 day in May and 20 in June make 21. The empty second
        // address line leaves no blank line, and amounts get thousands separators and two
        // decimals, so 12345.6 becomes $12,345.60. Dates in the span have no leading zeros, while
        // due dates do.
        const QString expected = QStringLiteral("Blue Notes LLC signs. Blue Notes\nBlue Notes LLC\n12 Main St\nNashville, TN 37201 | "
                                                "5/31/2024-6/20/2024 (21) Coach 1 (12 bunks) @ $1,250.00\n"
                                                "Trailer 7 (0 bunks) @ $800.50\n"
                                                "Invoice %1\t\tDue: 05/15/2024\t\t$5,000.00\n"
                                                "Invoice %2\t\tDue: 06/15/2024\t\t$12,345.60\n")
                                     .arg(inv1)
                                     .arg(inv2);
        QCOMPARE(w.rtbLease->toPlainText(), expected);
        QCOMPARE(formatAt(*w.rtbLease->document(), QStringLiteral("Blue Notes LLC signs")).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatAt(*w.rtbLease->document(), QStringLiteral(" signs")).fontWeight(), int(QFont::Normal));
        QCOMPARE(w.rtbLease->textCursor().position(), 1);

        // Recreating asks first; No changes nothing.
        w.rtbLease->append(QStringLiteral("my own words"));
        f.ui().answers = {Ui::Answer::No};
        w.btnRecreate->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Confirmation"));
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("Are you sure you want to recreate this lease agreement, previous changes will be lost?"));
        QCOMPARE(f.ui().last().buttons, Ui::Buttons::YesNo);
        QVERIFY(w.rtbLease->toPlainText().endsWith(QStringLiteral("my own words")));

        // Save to DB, then the next opening shows the same text and formats.
        w.btnSave->click();
        // The file is named after the tour ID alone.
        QVERIFY(QFile::exists(folder() + QStringLiteral("57.rtf")));
        // A second window has no text of its own, so what it shows can only come from the saved
        // file.
        frmLeaseAgreement again;
        again.LoadLease(57, false);
        QCOMPARE(again.rtbLease->toPlainText(), w.rtbLease->toPlainText());
        QCOMPARE(formatAt(*again.rtbLease->document(), QStringLiteral("Blue Notes LLC signs")).fontWeight(), int(QFont::Bold));

        // A template file that is missing: named, and the box keeps its text.
        QFile::remove(folder() + QStringLiteral("Std.rtf"));
        // The user agrees to lose the changes, yet the template cannot be found. The old text must
        // survive, so the box may be replaced only after the template has been read.
        f.ui().answers = {Ui::Answer::Yes};
        w.btnRecreate->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("File Not Found"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Lease Template: Std.rtf could not be found."));
        QVERIFY(w.rtbLease->toPlainText().endsWith(QStringLiteral("my own words")));
    }

    // The first item runs from 1 to 10 June with 1 travel day before and 2 after: 31 May to 12
    // June, 13 days with both ends counted. The second item ends on 20 June without travel days,
    // which is later than 12 June, so the end moves and the count becomes 21.
    void leaseSpans_data()
    {
        QTest::addColumn<bool>("secondItem");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("days");
        QTest::newRow("one item with travel days") << false << "5/31/2024" << "6/12/2024" << "13";
        QTest::newRow("a later second item") << true << "5/31/2024" << "6/20/2024" << "21";
    }
    // Calls the merge without a window. The tour has no customer, its items have no unit and the
    // company record is empty, so the test also shows that such gaps do not stop the merge.
    void leaseSpans()
    {
        QFETCH(bool, secondItem);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, days);
        Fixture f;
        f.add("Tour", {{"ID", 8}, {"TourName", "T"}});
        f.addRow("TourItems", {{"TourID", 8}, {"ID", 1}, {"StartDate", QDate(2024, 6, 1)}, {"EndDate", QDate(2024, 6, 10)},
                               {"TravelDaysIn", 1}, {"TravelDaysOut", 2}, {"BusRate", 100}});
        if (secondItem)
            f.addRow("TourItems", {{"TourID", 8}, {"ID", 2}, {"StartDate", QDate(2024, 6, 5)}, {"EndDate", QDate(2024, 6, 20)},
                                   {"TravelDaysIn", 0}, {"TravelDaysOut", 0}, {"BusRate", 100}});
        const auto values = AgreementMerge::forTour(f.db(), 8, CompanyRecord{}, QDate(2024, 1, 1));
        // Looks a keyword up in the list of pairs. A keyword that is not there gives "?", which
        // keeps it apart from one whose value is empty.
        auto value = [&](const char* k) {
            for (const auto& [keyword, v] : values)
                if (keyword == QLatin1String(k))
                    return v;
            return QStringLiteral("?");
        };
        QCOMPARE(value("[START_DATE]"), start);
        QCOMPARE(value("[END_DATE]"), end);
        QCOMPARE(value("[TOTAL_DAYS]"), days);
        // An item without a unit: the fixed texts and the rate; no invoices: no payment lines.
        QVERIFY(value("[COACH_DESCRIPTION]").startsWith(QStringLiteral(" ( bunks) @ $100.00\r\n")));
        QCOMPARE(value("[PAYMENT_SCHEDULE]"), QString());
        // A tour that is not stored empties every value but the date.
        for (const auto& [keyword, v] : AgreementMerge::forTour(f.db(), 999, CompanyRecord{}, QDate(2024, 1, 1)))
            if (keyword != QLatin1String("[LEASE_DATE]") && keyword != QLatin1String("[COMP_CONTACT_INFO]"))
                QVERIFY2(v.isEmpty(), qPrintable(keyword));
    }

    // The address is the first line, then ", " and the second line if there is one, then "," and
    // the city, ", " and the state, a blank and the zip code. No blank follows the comma before
    // the city.
    void purchaseAgreementValues_data()
    {
        QTest::addColumn<QVariantMap>("owner");
        QTest::addColumn<QString>("address");
        QTest::newRow("second address line")
            << QVariantMap{{"Name", "Ann Oak"}, {"Address1", "9 Oak Ave"}, {"Address2", "Unit 2"}, {"City", "Austin"},
                           {"State", "TX"}, {"Zip", "78701"}}
            << "9 Oak Ave, Unit 2,Austin, TX 78701";
        QTest::newRow("no second line") << QVariantMap{{"Name", "Ann Oak"}, {"Address1", "9 Oak Ave"}, {"City", "Austin"},
                                                       {"State", "TX"}, {"Zip", "78701"}}
                                        << "9 Oak Ave,Austin, TX 78701";
        // With every part empty only the separators remain: "," before the city, ", " before the
        // state and " " before the zip code, which makes two commas and two blanks.
        QTest::newRow("no owner") << QVariantMap{} << ",,  ";
    }
    void purchaseAgreementValues()
    {
        QFETCH(QVariantMap, owner);
        QFETCH(QString, address);
        Fixture f;
        // An empty map means that no owner is stored, and the unit then gets the owner ID 0.
        const qint64 ownerId = owner.isEmpty() ? 0 : f.add("Owner", owner);
        const qint64 unit = f.add("Bus", {{"Name", "Coach 9"}, {"Model", "2008"}, {"Type", "Bus"}, {"VIN", "1XYZ"},
                                          {"OwnerID", ownerId}});
        const AgreementMerge::Keywords values = AgreementMerge::forUnit(f.db(), unit, QDate(2024, 2, 29));
        const AgreementMerge::Keywords expected{{"[DATE]", "2/29/2024"},
                                                {"[BUS_NAME]", "Coach 9"},
                                                {"[BUS_YEAR_MODEL]", "2008 Bus"},
                                                {"[BUS_VIN]", "1XYZ"},
                                                {"[BUS_MILES]", ""},
                                                {"[BUS_OWNER]", owner.value("Name").toString()},
                                                {"[BUS_OWNER_ADDRESS]", address}};
        // Compares the whole list, so the keywords, their order and their number are fixed along
        // with the values. No mileage is stored for the unit, and its keyword still appears with
        // an empty value.
        QCOMPARE(values, expected);
        // No unit has this ID. Each value must be empty exactly when its keyword is not [DATE], so
        // the date alone is filled.
        for (const auto& [keyword, value] : AgreementMerge::forUnit(f.db(), unit + 100, QDate(2024, 2, 29)))
            QCOMPARE(value.isEmpty(), keyword != QLatin1String("[DATE]"));
    }

    // The purchase window works like the lease window, but merges a unit's data and has its own
    // wording in the question. Two units are stored so that switching between their agreements can
    // be checked.
    void thePurchaseAgreementWindow()
    {
        Fixture f;
        MainMod::run().AgreementFolder = folder();
        f.clock().set(QDateTime(QDate(2024, 2, 29), QTime(9, 0)));
        const qint64 a = f.add("Bus", {{"Name", "Coach A"}, {"Model", "2008"}, {"Type", "Bus"}});
        const qint64 b = f.add("Bus", {{"Name", "Coach B"}, {"Model", "2010"}, {"Type", "Bus"}});
        f.add("LeaseTemplate", {{"Name", "Sale"}, {"LeaseFileName", "Sale.rtf"}});
        writeTemplate(QStringLiteral("Sale.rtf"), "{\\rtf1\\ansi [DATE] [BUS_NAME] [BUS_YEAR_MODEL] [BUS_MILES]!\\par}");
        frmBusPurchaseAgreement w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Bus Purchase Agreement"));
        w.LoadLease(a, true);
        w.cmbLeaseTemplate->setCurrentIndex(0);
        w.btnRecreate->click();
        // The missing mileage leaves only the blank in front of its keyword, hence the gap before
        // "!".
        QCOMPARE(w.rtbLease->toPlainText(), QStringLiteral("2/29/2024 Coach A 2008 Bus !"));
        f.ui().answers = {Ui::Answer::No};
        w.btnRecreate->click();
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("Are you sure you want to recreate this purchase agreement, previous changes will be lost?"));
        w.btnSave->click();
        // The prefix BUS_ keeps a unit's file apart from that of a tour with the same ID, as both
        // lie in one folder.
        QVERIFY(QFile::exists(folder() + QStringLiteral("BUS_%1.rtf").arg(a)));
        // Another unit without an agreement: an empty box, so its Save to DB stores nothing of unit A.
        w.LoadLease(b, true);
        QVERIFY(w.rtbLease->document()->isEmpty());
        // Unit A's text has left the box by now, so it can only come back from the saved file.
        w.LoadLease(a, true);
        QCOMPARE(w.rtbLease->toPlainText(), QStringLiteral("2/29/2024 Coach A 2008 Bus !"));
    }

    // Files that cannot be read or written are named with the reason; the text stays.
    void fileFailures()
    {
        Fixture f;
        MainMod::run().AgreementFolder = folder();
        f.add("LeaseTemplate", {{"Name", "Broken"}, {"LeaseFileName", "Broken.rtf"}});
        f.add("LeaseTemplate", {{"Name", "Escape"}, {"LeaseFileName", "../Std.rtf"}});
        // This file exists but is not RTF, which must be reported as "File Not Read". "File Not
        // Found" is for a template that cannot be located.
        writeTemplate(QStringLiteral("Broken.rtf"), "this is no rich text");
        frmLeaseAgreement w;
        w.LoadLease(8, false);
        w.rtbLease->setPlainText(QStringLiteral("kept words"));
        w.cmbLeaseTemplate->setCurrentIndex(0);
        // The box is not empty, so Recreate asks before it merges. No answer is queued, and the
        // test relies on the fixture's default letting it go on.
        w.btnRecreate->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("File Not Read"));
        QVERIFY(f.ui().last().text.contains(folder() + QStringLiteral("Broken.rtf")));
        QCOMPARE(w.rtbLease->toPlainText(), QStringLiteral("kept words"));
        // A stored name that leads out of the folder is not read.
        w.cmbLeaseTemplate->setCurrentIndex(1);
        w.btnRecreate->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("File Not Found"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Lease Template: ../Std.rtf could not be found."));

        // Saving fails because the folder does not exist, and the message must name the full path.
        // The setting is global, so later tests that use agreement files set it again.
        MainMod::run().AgreementFolder = m_dir.path() + QStringLiteral("/missing/folder/");
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("File Not Saved"));
        QVERIFY2(f.ui().last().text.contains(QStringLiteral("/missing/folder/8.rtf")), qPrintable(f.ui().last().text));
        QCOMPARE(w.rtbLease->toPlainText(), QStringLiteral("kept words"));

        // Save to File writes where the dialog says.
        f.ui().filesToSave = {folder() + QStringLiteral("copy.rtf")};
        w.btnSaveToFile->click();
        QTextDocument copy;
        // Reads the copy back without a window, so the check rests on the file's content alone.
        QVERIFY(RtfReader::readFile(folder() + QStringLiteral("copy.rtf"), &copy));
        QCOMPARE(copy.toPlainText(), QStringLiteral("kept words"));
    }

    // A record whose agreement file cannot be read shows an empty box, not the agreement shown
    // before it: Save to DB then stores nothing of the other record under this one's ID.
    void anUnreadableAgreementShowsNoOther_data()
    {
        QTest::addColumn<QByteArray>("content");
        // A file of zero bytes is as unreadable as one with plain words: both lack the RTF header.
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("no rich text") << QByteArray("Dear Blue Notes, plain words.");
    }
    void anUnreadableAgreementShowsNoOther()
    {
        QFETCH(QByteArray, content);
        Fixture f;
        MainMod::run().AgreementFolder = folder();
        writeTemplate(QStringLiteral("31.rtf"), "{\\rtf1\\ansi Lease of Blue Notes LLC at $1,250.00 a day\\par}");
        writeTemplate(QStringLiteral("32.rtf"), content);
        frmLeaseAgreement w;
        // Loads a readable agreement first, so that there is text which could wrongly stay behind
        // when the next record fails.
        w.LoadLease(31, false);
        QCOMPARE(w.rtbLease->toPlainText(), QStringLiteral("Lease of Blue Notes LLC at $1,250.00 a day"));
        f.ui().clear();
        w.LoadLease(32, false);
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("File Not Read"));
        QVERIFY2(f.ui().last().text.contains(folder() + QStringLiteral("32.rtf")), qPrintable(f.ui().last().text));
        // The window has moved on to record 32 although its file could not be read, so Save to DB
        // writes to 32.rtf. That is why the box must be empty by then.
        QCOMPARE(w.txtID->text(), QStringLiteral("32"));
        QVERIFY(w.rtbLease->document()->isEmpty());
        w.btnSave->click();
        QTextDocument saved;
        // The save replaced the unreadable content with a valid RTF document without text, so the
        // file can be read again.
        QVERIFY(RtfReader::readFile(folder() + QStringLiteral("32.rtf"), &saved));
        QCOMPARE(saved.toPlainText(), QString());
    }

    // Prints the text in the box; no record is loaded. The chosen printer must apply to this one
    // job and not change the current printer for the rest of the program.
    void printingOnTheChosenPrinter()
    {
        Fixture f;
        frmLeaseAgreement w;
        w.rtbLease->setPlainText(QStringLiteral("Lease text to print"));
        w.cmbPrinter->setCurrentIndex(w.cmbPrinter->findText(QStringLiteral("Front Desk")));
        w.btnPrint->click();
        QCOMPARE(f.ui().count(), 0);
        const QString pdf = Printers::lastOutput();
        QVERIFY2(QFileInfo(pdf).fileName().startsWith(QStringLiteral("Front Desk-")), qPrintable(pdf));
        QCOMPARE(Printers::current(), QStringLiteral("Office Laser"));   // the printer before is current again
        const QString text = PdfFiles::text(pdf, {});
        QVERIFY2(text.contains(QStringLiteral("Lease text to print")), qPrintable(text));
        QCOMPARE(text.count(QChar('\f')), 1);
    }

    void theTourWindowIsUsableAgainAfterTheLease()
    {
        Fixture f;
        QWidget tour;
        // Created on the heap so that it can be destroyed while the tour window still lives.
        // Setting the owner disables that window, and destroying the lease window must enable it
        // again; otherwise the user would be locked out of the tour.
        auto* w = new frmLeaseAgreement;
        w->setOwnerWindow(&tour);
        QVERIFY(!tour.isEnabled());
        delete w;
        QVERIFY(tour.isEnabled());
    }

    // The tour window's "Lease Agreement" opens the tour's agreement and takes no input until it
    // closes; the unit window's "Purchase Agreement" opens the unit's and stays usable.
    void openedFromTheTourAndUnitWindows()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        MainMod::run().AgreementFolder = folder();
        // Must run before the clicks below, which count on the document commands being connected.
        Documents::ConnectMenuCommands();
        addBlueNotes(f);
        MDI& frame = MDI::instance();
        auto* tour = frame.load<frmRentalEntry>();
        tour->FillForm(57);
        tour->btnLeaseAgreement->click();
        auto* lease = frame.child<frmLeaseAgreement>();
        QVERIFY(lease);
        QCOMPARE(lease->txtID->text(), QStringLiteral("57"));
        QVERIFY(!tour->isEnabled());
        // Closes the frame around the lease window. The window may disappear only once the event
        // loop runs, so its absence is polled for before the owner is checked.
        MDI::frameOf(lease)->close();
        QTRY_VERIFY(!frame.child<frmLeaseAgreement>());
        QVERIFY(tour->isEnabled());

        // addBlueNotes returns no IDs, so the coach is looked up by its name.
        const qint64 unit = f.db().scalar("SELECT ID FROM Bus WHERE Name = 'Coach 1'").toLongLong();
        frmBusEntry* bus = Fleet::OpenBus(QString::number(unit));
        bus->btnPurchaseAgreement->click();
        auto* purchase = frame.child<frmBusPurchaseAgreement>();
        QVERIFY(purchase);
        QCOMPARE(purchase->txtID->text(), QString::number(unit));
        QVERIFY(bus->isEnabled());
        // The main window is a single shared instance that outlives this test, so it is closed
        // here with what was opened in it.
        frame.close();
    }

    // Takes one template through refused saves, an insert, an edit and a deletion. The user holds
    // only the permission for this window.
    void theTemplateList()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {QStringLiteral("Lease Template Entry/Edit")});
        f.clock().set(QDateTime(QDate(2024, 1, 2), QTime(8, 30)));
        frmLeaseTemplateEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Lease Template Entry"));
        w.txtName->setText(QStringLiteral("  Standard "));
        // The file name is still empty, so the name alone is not enough to save.
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Lease Name and File Name are required before saving."));
        QCOMPARE(f.count("LeaseTemplate"), 0);

        // A file name that leads out of the folder or names a saved agreement is refused.
        for (const char* bad : {"../x.rtf", "/etc/passwd", "sub\\a.rtf", "57.rtf", "bus_12.RTF", ".."}) {
            // "57.rtf" and "bus_12.RTF" have the form in which tour and unit agreements are saved.
            // A template under such a name could be overwritten by an agreement, and the second
            // shows that case makes no difference. The others contain a path separator or are
            // "..", and would lead out of the folder or into a subfolder.
            f.ui().clear();
            w.txtFileName->setPlainText(QLatin1String(bad));
            w.btnSave->click();
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid File Name"));
        }
        QCOMPARE(f.count("LeaseTemplate"), 0);

        f.ui().clear();
        // The leading blank is intended: the file name is stored exactly as entered, while the
        // template's name is trimmed.
        w.txtFileName->setPlainText(QStringLiteral(" Standard Lease.rtf"));
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        const auto row = f.db().row("SELECT ID, Name, LeaseFileName, DateEntered, EnteredBy FROM LeaseTemplate");
        // Stops the test if no row was stored, before the pointer-like result is used below.
        QVERIFY(row);
        QCOMPARE(DbValue::toText(row->value(1)), QStringLiteral("Standard"));
        QCOMPARE(DbValue::toText(row->value(2)), QStringLiteral(" Standard Lease.rtf"));
        QCOMPARE(DbValue::toDateTime(row->value(3)), QDateTime(QDate(2024, 1, 2), QTime(8, 30)));
        QCOMPARE(DbValue::toText(row->value(4)), QStringLiteral("anna"));
        QVERIFY(!w.cmbDriver->hasChoice());
        QCOMPARE(w.txtName->text(), QString());

        // An edit keeps the ID and who entered it when.
        f.clock().set(QDateTime(QDate(2024, 5, 5), QTime(8, 30)));
        w.cmbDriver->setCurrentIndex(0);
        QCOMPARE(w.txtFileName->toPlainText(), QStringLiteral(" Standard Lease.rtf"));
        w.txtName->setText(QStringLiteral("Standard 2"));
        w.btnSave->click();
        const auto edited = f.db().row("SELECT ID, Name, DateEntered FROM LeaseTemplate");
        QCOMPARE(DbValue::toId(edited->value(0)), DbValue::toId(row->value(0)));
        QCOMPARE(DbValue::toText(edited->value(1)), QStringLiteral("Standard 2"));
        QCOMPARE(DbValue::toDateTime(edited->value(2)), QDateTime(QDate(2024, 1, 2), QTime(8, 30)));

        // Delete asks; No keeps it, Yes deletes it.
        w.cmbDriver->setCurrentIndex(0);
        f.ui().answers = {Ui::Answer::No};
        w.btnDelete->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Delete Confirmation"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Are you sure you want to permanently delete the selected Lease Template?"));
        QCOMPARE(f.count("LeaseTemplate"), 1);
        // The queued No was used up by the first question. This one gets the fixture's default
        // answer, and the deleted row shows that it counts as Yes.
        w.btnDelete->click();
        QCOMPARE(f.count("LeaseTemplate"), 0);
        QCOMPARE(w.cmbDriver->count(), 0);
    }

    // The merged lease of the worked example and the template window, when QUILLORY_SHOT_DIR
    // names a folder; the lease is printed there as a PDF too.
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        MainMod::run().AgreementFolder = folder();
        MainMod::run().CompanySettings.Name = QStringLiteral("Quillory Coaches");
        addBlueNotes(f);
        f.add("Invoice", {{"TourID", 57}, {"DueDate", QDate(2024, 5, 15)}, {"InvoiceTotal", 5000}});
        f.add("LeaseTemplate", {{"Name", "Tour Lease"}, {"LeaseFileName", "lease_template.rtf"}});
        // QFINDTESTDATA locates the template in the test data, and the copy leaves the original
        // untouched by the test.
        QFile::copy(QFINDTESTDATA("data/lease_template.rtf"), folder() + QStringLiteral("lease_template.rtf"));
        frmLeaseAgreement w;
        w.LoadLease(57, false);
        w.cmbLeaseTemplate->setCurrentIndex(0);
        w.btnRecreate->click();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmLeaseAgreement")));
        // Sends the printed lease to the picture folder. The two usual printers and the temporary
        // folder are put back right after the print, with no check in between that could leave the
        // test early, so later tests find them unchanged.
        Printers::useStandIns({QStringLiteral("Office Laser")}, qEnvironmentVariable("QUILLORY_SHOT_DIR"));
        w.btnPrint->click();
        Printers::useStandIns({QStringLiteral("Office Laser"), QStringLiteral("Front Desk")}, m_dir.path());
        frmLeaseTemplateEntry t;
        t.cmbDriver->setCurrentIndex(0);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QVERIFY(WindowChecks::shoot(t, QStringLiteral("frmLeaseTemplateEntry")));
    }

    // Both required fields are filled, so the missing permission is the only reason left to refuse
    // the save. The user is logged in without any permission.
    void savingTakesThePermission()
    {
        Fixture f;
        f.loginAs(QStringLiteral("bob"), QStringLiteral("User"));
        frmLeaseTemplateEntry w;
        w.txtName->setText(QStringLiteral("Standard"));
        w.txtFileName->setPlainText(QStringLiteral("Std.rtf"));
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to save this record."));
        QCOMPARE(f.count("LeaseTemplate"), 0);
    }
};

QTEST_MAIN(tst_agreements)
#include "tst_agreements.moc"
