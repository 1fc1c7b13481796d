/*
 * Exercises the driver window from an empty form to a stored row and back, including refused
 * input, the photo file with its copy in the database, the documents tab and the ways other
 * windows open it. Tests seed rows with addDriver, fill the form with fillRequired, press btnSave,
 * and then read the Driver table and the messages collected in f.ui(). Those that touch files call
 * useFolders first, which points the program at folders of the test's own. The program also has a
 * second role: started with StoppedSaves::Flag, main runs saveAndStop instead of the tests, so
 * that a photo save can end midway in a process of its own while the test looks at what it left
 * behind.
 */
#include "TestDb.h"
#include "StoppedSaves.h"
#include "WindowChecks.h"
#include "attachments/DocumentPanel.h"
#include "core/DbValue.h"
#include "fleet/Driver.h"
#include "fleet/DriverPhoto.h"
#include "fleet/FleetMenu.h"
#include "fleet/frmDriverEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/PopupMenus.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/TypeAhead.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Edit = QStringLiteral("Driver Entry/Edit");
const QString View = QStringLiteral("Driver View");
// One text names all nine fields, whichever of them is missing.
const QString RequiredText = QStringLiteral(
    "Driver Name, Phone, Address, City, State, Zip, SSN, Drivers License, and Email are required before saving.");

// A driver as the window saves him, written straight into the table.
qint64 addDriver(Fixture& f, const QString& name, const QVariantMap& more = {})
{
    // "old hand" and the 2024 entry time match no user or clock set in these tests, so a save that
    // overwrote them would be noticed.
    QVariantMap row{{"Name", name},       {"Address1", "1 Main"}, {"City", "Nashville"}, {"State", "TN"},
                    {"Zip", "37201"},     {"Phone1", "555"},      {"Email", "d@x"},      {"SSN", "1"},
                    {"DriversLicenseNo", "D1"}, {"DefaultRate", 150}, {"Inactive", 0},   {"MedicalCard", 0},
                    {"WrenchbayEnabled", 0}, {"DateEntered", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))},
                    {"EnteredBy", "old hand"}};
    // Values in more win over the defaults above, so {"Inactive", 1} replaces the 0; columns not
    // listed above, such as Notes, are added.
    for (auto it = more.begin(); it != more.end(); ++it)
        row[it.key()] = it.value();
    return f.add("Driver", row);
}

// Fills exactly the nine required fields and leaves the optional ones alone, so a test can then
// break a single one.
void fillRequired(frmDriverEntry& w, const QString& name)
{
    w.txtName->setText(name);
    w.txtPhone1->setText("615-555-0100");
    w.txtAddress1->setText("12 Depot Rd");
    w.txtCity->setText("Memphis");
    w.cmbState->selectText("TN");
    w.txtZip->setText("38103");
    w.txtSSN->setText("123-45-6789");
    w.txtDriversLicenseNo->setText("TN-55");
    w.txtEmail->setText("new@example.com");
}

QString writePicture(const QString& path, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    // The suffix of path decides the file format. The folder must exist already, because
    // QImage::save does not create it.
    image.save(path);
    return path;
}

// StoppedSaves::Flag CONNECTION FOLDER ID NAME WIDTH STEP: stores a picture WIDTH pixels wide named
// NAME as the photo of driver ID, the program ending on the spot at STEP.
int saveAndStop(const QStringList& args)
{
    // args holds the program at 0 and the flag at 1, so the connection is 2, the folder 3, the ID
    // 4, the name 5, the width 6 and the step 7.
    StoppedSaves::startRun(args.at(2));
    MainMod::run().ImageFolder = args.at(3);
    // The stop has to be set before save is called, since it takes effect inside it.
    StoppedSaves::stopAt(args.at(7));
    std::optional<Driver> d = Driver::load(MainMod::db(), args.at(4).toLongLong());
    // Two exit codes tell the failures apart: 4 means that the driver was not found, 3 that the
    // save ran to its end without being stopped.
    if (!d)
        return 4;
    // The width marks this picture as the new one when the test later looks at what the window
    // shows.
    QImage picture(args.at(6).toInt(), 100, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    d->save(MainMod::db(), QStringLiteral("ben"), QDateTime(QDate(2024, 5, 1), QTime(10, 0)),
            Driver::Photo{Driver::Photo::Action::Store, picture, args.at(5)}, args.at(3));
    return 3;
}

} // namespace

// The driver window: its lists, loading and saving a driver, the type rule, the photo, the
// documents tab and how other windows open it.
class tst_frmdriverentry : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folders;

    // Call it before working with files. m_folders lives as long as the test object and is shared
    // by its tests, so the picture folder is emptied on each call, because several tests compare
    // its whole content. The document folder is only created and keeps what it has.
    QString useFolders()
    {
        MainMod::run().ImageFolder = m_folders.filePath("pictures");
        MainMod::run().DocumentFolder = m_folders.filePath("documents");
        QDir(MainMod::run().ImageFolder).removeRecursively();
        QDir().mkpath(MainMod::run().ImageFolder);
        QDir().mkpath(MainMod::run().DocumentFolder);
        return MainMod::run().ImageFolder;
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void opensEmptyWithItsLists()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        // Inserted in reverse name order, so that the list checked below must have been sorted.
        addDriver(f, "Zed");
        addDriver(f, "Al Retired", {{"Inactive", 1}});
        frmDriverEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Driver Entry/Edit"));
        QCOMPARE(w.SSTab1->count(), 2);
        QCOMPARE(w.SSTab1->tabText(0), QStringLiteral("Driver Info"));
        QCOMPARE(w.SSTab1->tabText(1), QStringLiteral("Documents"));
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QCOMPARE(w.cmbDriver->count(), 2);   // inactive drivers too, by name
        QCOMPARE(w.cmbDriver->itemText(0), QStringLiteral("Al Retired"));
        QCOMPARE(w.cmbType->count(), 4);
        QCOMPARE(w.cmbType->itemText(1), QStringLiteral("Full Time"));
        QVERIFY(w.cmbState->count() > 50);
        for (PickList* list : {w.cmbDriver, w.cmbState, w.cmbType})
            QVERIFY2(!list->hasChoice(), qPrintable(list->objectName()));
        // The type description can be typed only while the type is "Other", and no type is chosen
        // yet.
        QVERIFY(!w.txtType->isEnabled());
        QVERIFY(!w.txtID->isEnabled());
        QCOMPARE(w.txtPassword->echoMode(), QLineEdit::Password);
        // The document tree stays without rows and columns until a driver is chosen.
        QCOMPARE(w.documents->fgTree->rows(), 0);
        QCOMPARE(w.documents->fgTree->cols(), 0);
        QCOMPARE(w.txtName->maxLength(), 100);
        QCOMPARE(w.txtEmail->maxLength(), 50);
        QCOMPARE(w.txtNote->maxLength(), 500);
        QVERIFY(!w.findChild<QPushButton*>("btnDelete"));
        // isHidden() is true only for widgets hidden explicitly. The window itself is not shown
        // here, so isVisible() would be false for every box and prove nothing.
        QVERIFY(w.txtLoadedImage->isHidden() && w.txtSelectedImage->isHidden());
    }

    // Save refuses a driver that lacks any of the nine required texts; nothing is written and
    // the input stays.
    void requiredFieldsRefused_data()
    {
        // Each row carries the object name of a box, which requiredFieldsRefused uses to find the
        // widget to empty.
        QTest::addColumn<QString>("box");
        for (const char* box : {"txtName", "txtPhone1", "txtAddress1", "txtCity", "cmbState", "txtZip", "txtSSN",
                                "txtDriversLicenseNo", "txtEmail"})
            QTest::newRow(box) << QString::fromLatin1(box);
    }
    void requiredFieldsRefused()
    {
        QFETCH(QString, box);
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        frmDriverEntry w;
        fillRequired(w, "Newbie");
        // Only cmbState is a PickList. For the other names findChild gives null here, and the line
        // edit of that name is cleared instead.
        if (auto* list = w.findChild<PickList*>(box))
            list->selectNone();
        else
            w.findChild<QLineEdit*>(box)->clear();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, RequiredText);
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        QCOMPARE(f.count("Driver"), 0);
        // The SSN box stands for the rest of the input: it is empty in its own row and still
        // filled in the other eight.
        QCOMPARE(w.txtSSN->text().isEmpty(), box == "txtSSN");
    }

    // In the main frame, with every field typed and a photo chosen, a Save refused for a missing
    // field leaves the window open with all of it; Enter and Escape in a box close nothing. Once
    // the field is filled, the same window saves the driver with the photo.
    void refusedSaveKeepsTheWindowAndThePhoto()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        const QString pics = useFolders();
        const QString chosen = writePicture(m_folders.filePath("face.png"), QSize(300, 300));
        MDI& frame = MDI::instance();
        // Keyboard and mouse events are sent below, so the frame and the window have to be on the
        // screen first.
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frmDriverEntry* w = frame.load<frmDriverEntry>();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        fillRequired(*w, "Pat Quinn");
        QTest::keyClicks(w->txtAddress2, "Suite 4");
        QTest::keyClicks(w->txtPhone2, "615-555-0111");
        QTest::keyClicks(w->txtPassportNo, "P-77");
        QTest::keyClicks(w->txtUsername, "pquinn");
        QTest::keyClicks(w->txtPassword, "pw");
        QTest::keyClicks(w->txtNote, "Night runs only.");
        w->txtRate->setPlainText("225");
        w->chkMedicalCard->setChecked(true);
        w->cmbType->setCurrentIndex(1);
        // Queues the answer of the next file dialog; the click that follows takes it.
        f.ui().filesToOpen << chosen;
        w->btnLoadPic->click();
        // Emptied last, so that exactly one required field is missing while everything else is
        // filled.
        w->txtSSN->clear();

        // Takes every line edit, check box and combo box by object name, plus the notes, into one
        // list. Comparing two such lists covers the whole form, and a failure names the box that
        // changed.
        auto typed = [w] {
            QStringList values;
            for (QLineEdit* box : w->findChildren<QLineEdit*>())
                values << box->objectName() + "=" + box->text();
            for (QCheckBox* box : w->findChildren<QCheckBox*>())
                values << box->objectName() + "=" + QString::number(box->isChecked());
            for (QComboBox* list : w->findChildren<QComboBox*>())
                values << list->objectName() + "=" + list->currentText();
            values << "notes=" + w->txtNote->toPlainText();
            return values;
        };
        const QStringList before = typed();
        const QImage photo = w->picture();
        // Without this, the comparison of the photos further down could pass with two empty
        // pictures.
        QVERIFY(!photo.isNull());

        // In a QDialog Enter can press a default button and Escape closes the window, so both are
        // tried while the form is full.
        w->txtEmail->setFocus();
        QTest::keyClick(w->txtEmail, Qt::Key_Return);
        QTest::keyClick(w->txtEmail, Qt::Key_Escape);
        QTest::mouseClick(w->btnSave, Qt::LeftButton);
        // One message for the one mouse click. Had Enter pressed Save as well, there would be two.
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().text, RequiredText);
        // A close that was only posted would happen now, before the window is looked for.
        QApplication::processEvents();
        QCOMPARE(frame.child<frmDriverEntry>(), w);
        QVERIFY(MDI::frameOf(w)->isVisible());
        QCOMPARE(typed(), before);
        QCOMPARE(w->picture(), photo);
        QCOMPARE(w->txtSelectedImage->text(), chosen);
        QCOMPARE(f.count("Driver"), 0);
        // The refused save must not have put the photo into the picture folder either.
        QVERIFY(QDir(pics).isEmpty());

        QTest::keyClicks(w->txtSSN, "123-45-6789");
        QTest::mouseClick(w->btnSave, Qt::LeftButton);
        // Still the one message from the refusal, so this save added none.
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.count("Driver", "Name = 'Pat Quinn' AND PassportNo = 'P-77' AND Notes = 'Night runs only.'"), 1);
        const qint64 id = f.db().scalar("SELECT ID FROM Driver").toLongLong();
        // The file is named after the new row's ID and keeps the extension of the chosen picture,
        // face.png.
        QCOMPARE(f.count("Driver", "Image = ? AND ImageBlob IS NOT NULL", {QStringLiteral("Driver%1.png").arg(id)}), 1);
        QCOMPARE(frame.child<frmDriverEntry>(), w);
    }

    // A name of blanks is refused; surrounding blanks are not stored; an empty rate is 0; the
    // optional fields may stay empty. Save ends with an empty editor and the new driver in the list.
    void newDriverSaved()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        frmDriverEntry w;
        // All fields but the name are filled, so the blanks alone cause the refusal.
        fillRequired(w, "   ");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, RequiredText);
        QCOMPARE(f.count("Driver"), 0);
        f.ui().clear();
        w.txtName->setText("  Pat  ");
        w.txtRate->setPlainText("");
        // The quote mark would break a statement that was put together from text.
        w.txtPassword->setText("s3cret'");
        w.txtDriversLicenseExp->setText("when the snow melts");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        // Optional texts left empty are stored as empty strings, while a photo that was not chosen
        // is NULL.
        QCOMPARE(f.count("Driver", "Name = 'Pat' AND DefaultRate = 0 AND Password = ? AND EnteredBy = 'anna' "
                                   "AND DriversLicenseExpiration = 'when the snow melts' AND DriverType = '' "
                                   "AND DriverTypeText = '' AND PassportNo = '' AND Image IS NULL",
                         {"s3cret'"}),
                 1);
        // The first ten characters are the date, so only the day is compared with the test clock.
        QCOMPARE(f.db().scalar("SELECT DateEntered FROM Driver").toString().left(10),
                 f.clock().now().date().toString(Qt::ISODate));
        QCOMPARE(w.txtID->text(), QString());
        QCOMPARE(w.txtName->text(), QString());
        QVERIFY(!w.cmbDriver->hasChoice());
        // The driver list was read again after the save and holds the new driver, though none is
        // chosen.
        QCOMPARE(w.cmbDriver->count(), 1);
        QCOMPARE(w.documents->fgTree->rows(), 0);
        QCOMPARE(w.txtRate->plainText(), QStringLiteral("0"));
    }

    // Goes through the input errors one after another in the same window. Each refusal leaves the
    // form as it is, so only the offending box is corrected before the next try, and the last save
    // succeeds.
    void refusedBeforeWriting()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        frmDriverEntry w;
        fillRequired(w, "Dale");
        w.txtRate->setPlainText("a lot");
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Entry"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Default Rate must be an amount."));
        // Nor is what the rate column cannot hold.
        for (const char* typed : {"NaN", "inf", "1e20", "1e308"}) {
            // "NaN" and "inf" can pass as numbers in a plain conversion, and 1e20 is finite but
            // too large, so being a number is not enough. Clearing the messages makes the count of
            // 1 hold for each value by itself.
            f.ui().clear();
            w.txtRate->setPlainText(typed);
            w.btnSave->click();
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().text, QStringLiteral("Default Rate must be an amount."));
        }
        QCOMPARE(f.count("Driver"), 0);
        f.ui().clear();
        // The dollar sign and the thousands comma are accepted: this is stored as 1250.5, as the
        // last check shows.
        w.txtRate->setPlainText("$1,250.50");
        w.cmbType->selectText("Other");
        w.txtType->setText(QString(101, 'x'));
        w.btnSave->click();
        QCOMPARE(f.ui().last().text, QStringLiteral("The type description can hold at most 100 characters."));
        QCOMPARE(f.count("Driver"), 0);
        // 100 characters are the longest description accepted; 101 was refused just above.
        w.txtType->setText(QString(100, 'x'));
        // A web password longer than a password can be: refused where it was typed, never cut
        // behind the stars.
        QTest::keyClicks(w.txtPassword, QString(55, 'p'));
        // All 55 characters reached the box, so typing is not cut at a limit; the refusal comes at
        // Save.
        QCOMPARE(w.txtPassword->text(), QString(55, 'p'));
        f.ui().clear();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Password"));
        QCOMPARE(f.ui().last().text, QStringLiteral("A password can hold at most 50 characters."));
        QCOMPARE(f.count("Driver"), 0);
        w.txtPassword->setText(QString(50, 'p'));
        w.btnSave->click();
        // The one message is still the refusal of the long password; the save itself added none.
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.count("Driver", "DefaultRate = 1250.5 AND Password = ?", {QString(50, 'p')}), 1);
    }

    // Loading shows every column; saving again keeps who entered the driver and when; "Other"
    // with a description, then another type: the box is disabled but keeps the text, which is
    // stored, and is not shown on the next load.
    void loadEditAndTheTypeRule()
    {
        Fixture f;
        f.loginAs("bob", "User", {Edit});
        // Covers the awkward values in one row: no rate, an inactive driver, and notes and an
        // address longer than the window lets a user type.
        const qint64 id = addDriver(f, "Dale", {{"DefaultRate", QVariant()}, {"MedicalCard", 1},
                                                {"MedicalExpiration", "6/2027"}, {"Inactive", 1},
                                                {"WrenchbayEnabled", 1}, {"Username", "dale"},
                                                {"Password", "pw"}, {"DriverType", "Other"},
                                                {"DriverTypeText", "Summer help"}, {"Notes", QString(600, 'n')},
                                                {"Address2", QString(70, 'a')}});
        frmDriverEntry w;
        w.cmbDriver->selectById(id);
        QCOMPARE(w.txtID->text(), QString::number(id));
        QCOMPARE(w.txtName->text(), QStringLiteral("Dale"));
        QCOMPARE(w.cmbState->currentName(), QStringLiteral("TN"));
        QCOMPARE(w.txtRate->plainText(), QStringLiteral("0"));   // a missing rate
        QVERIFY(w.chkMedicalCard->isChecked() && w.chkInactive->isChecked() && w.chkWebAccess->isChecked());
        QCOMPARE(w.txtMedicalExp->text(), QStringLiteral("6/2027"));
        QCOMPARE(w.txtPassword->text(), QString());   // the stored password is never shown
        QCOMPARE(w.cmbType->currentName(), QStringLiteral("Other"));
        QVERIFY(w.txtType->isEnabled());
        QCOMPARE(w.txtType->text(), QStringLiteral("Summer help"));
        // Stored texts longer than their boxes are shown whole and saved back unchanged.
        QCOMPARE(w.txtNote->toPlainText().size(), 600);
        QCOMPARE(w.txtAddress2->text().size(), 70);
        QCOMPARE(w.txtAddress2->cursorPosition(), 0);   // shown from its beginning

        // The text is changed while the box can still be edited, and the type after it. The save
        // below then stores "Weekends" although the box is disabled.
        w.txtType->setText("Weekends");
        w.cmbType->selectText("Full Time");
        QVERIFY(!w.txtType->isEnabled());
        QCOMPARE(w.txtType->text(), QStringLiteral("Weekends"));
        w.chkInactive->setChecked(false);   // reactivated
        // A later clock and another user, "bob", so that a save rewriting the entry date or the
        // name could not go unnoticed.
        f.clock().set(QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
        QVERIFY(w.btnSave->isEnabled());
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("Driver", "DriverType = 'Full Time' AND DriverTypeText = 'Weekends' AND Inactive = 0 "
                                   "AND EnteredBy = 'old hand' AND DefaultRate = 0 AND Password = 'pw'"),
                 1);   // the empty password box kept the stored password
        QCOMPARE(f.count("Driver", "LENGTH(Notes) = 600 AND LENGTH(Address2) = 70"), 1);
        // Converted to a QDateTime first, so that the comparison is between times and not between
        // texts.
        QCOMPARE(DbValue::toDateTime(f.db().scalar("SELECT DateEntered FROM Driver")),
                 QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));

        // The save emptied the editor, so the driver is chosen again to see what a fresh load
        // shows.
        w.cmbDriver->selectById(id);
        QCOMPARE(w.cmbType->currentName(), QStringLiteral("Full Time"));
        // "Weekends" is still in the table, but it is shown only for the type "Other".
        QCOMPARE(w.txtType->text(), QString());

        // A driver deleted meanwhile empties the editor when chosen.
        f.db().execute("DELETE FROM Driver WHERE ID = ?", {id});
        // The driver is still the current choice, and a combo box reports only changes. Clearing
        // the choice first makes selecting the same ID load again.
        w.cmbDriver->selectNone();
        w.cmbDriver->selectById(id);
        QCOMPARE(w.txtID->text(), QString());
    }

    // A stored state that table State does not hold is shown and written back by a Save, not
    // refused as missing; the next driver's list holds the table's states only.
    void storedStateOutsideTheListKept()
    {
        Fixture f;
        f.loginAs("bob", "User", {Edit});
        const qint64 ontario = addDriver(f, "Marie", {{"State", "ON"}});
        const qint64 other = addDriver(f, "Dale");
        frmDriverEntry w;
        // The number of states before any driver is loaded, to compare with at the end.
        const int states = w.cmbState->count();
        w.cmbDriver->selectById(ontario);
        // Choosing Marie puts "ON" into the list, because otherwise there would be no entry to
        // show.
        QCOMPARE(w.cmbState->currentName(), QStringLiteral("ON"));
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.db().scalar("SELECT State FROM Driver WHERE ID = ?", {ontario}).toString(), QStringLiteral("ON"));

        w.cmbDriver->selectById(ontario);
        w.cmbDriver->selectById(other);
        QCOMPARE(w.cmbState->currentName(), QStringLiteral("TN"));
        // The added "ON" is gone again; if it stayed, the list would grow with each such driver.
        QCOMPARE(w.cmbState->count(), states);
    }

    // The view right lets a user load and even type, since the right to change is tested only when
    // a button is pressed. Each refused action must leave the tables as they were.
    void viewerMayBrowseButNotSave()
    {
        Fixture f;
        f.loginAs("viewer", "User", {View, "Document Removal"});
        useFolders();
        const qint64 id = addDriver(f, "Dale");
        f.add("DocumentCategory", {{"Name", "Licences"}});
        frmDriverEntry w;
        w.cmbDriver->selectById(id);
        QCOMPARE(w.txtName->text(), QStringLiteral("Dale"));
        w.txtName->setText("Changed");
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to save this record."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        // The refusal keeps what was typed, and the table keeps the old name.
        QCOMPARE(w.txtName->text(), QStringLiteral("Changed"));
        QCOMPARE(f.count("Driver", "Name = 'Dale'"), 1);

        // Attaching a document needs the same right.
        const QString file = writePicture(m_folders.filePath("licence.png"), QSize(20, 20));
        f.ui().filesToOpen << file;
        w.documents->btnBrowse->click();
        // The file, its name, the category and the driver are all given, so only the missing right
        // can cause the refusal.
        w.documents->cmbDoc_Category->setCurrentIndex(0);
        w.documents->btnUpdateDocument->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.count("Documents"), 0);
        // So does removing one, "Document Removal" held or not.
        f.ui().clear();
        // No document exists to be removed, yet the message is about permission: the right is
        // tested before the selection.
        w.documents->btnRemoveDocument->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
    }

    // A photo chosen for a new driver is stored under the ID the row receives; the editor then
    // shows it again from the picture folder, unscaled.
    void photoOfANewDriver()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        const QString pics = useFolders();
        // Larger than the window keeps: 1000 by 960 becomes 250 by 240, a quarter of each side.
        const QString chosen = writePicture(m_folders.filePath("big face.jpg"), QSize(1000, 960));
        frmDriverEntry w;
        fillRequired(w, "Pat");
        f.ui().filesToOpen << chosen;
        w.btnLoadPic->click();
        QCOMPARE(f.ui().count(), 0);
        // txtImage gets the bare file name and txtSelectedImage the full path. txtLoadedImage
        // stays empty, because this driver has no stored photo yet.
        QCOMPARE(w.txtImage->text(), QStringLiteral("big face.jpg"));
        QCOMPARE(w.txtSelectedImage->text(), chosen);
        QCOMPARE(w.txtLoadedImage->text(), QString());
        QCOMPARE(w.picture().size(), QSize(250, 240));
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        const qint64 id = f.db().scalar("SELECT ID FROM Driver").toLongLong();
        const QString name = QStringLiteral("Driver%1.jpg").arg(id);
        QCOMPARE(f.count("Driver", "Image = ?", {name}), 1);
        // QDir::Hidden is included so that a leftover temporary file with a leading dot would be
        // found too.
        QCOMPARE(QDir(pics).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        QCOMPARE(QImage(QDir(pics).filePath(name)).size(), QSize(250, 240));
        QImage blob;
        QVERIFY(blob.loadFromData(f.db().scalar("SELECT ImageBlob FROM Driver").toByteArray()));
        // The copy in the database is smaller than the file: 250 by 240 times 0.6 is 150 by 144.
        QCOMPARE(blob.size(), QSize(150, 144));
        QVERIFY(w.picture().isNull());   // the editor is empty after a save

        w.cmbDriver->selectById(id);
        // After a load all three boxes hold the stored name; a freshly chosen file differed from
        // that by its path and the empty loaded name.
        QCOMPARE(w.txtImage->text(), name);
        QCOMPARE(w.txtLoadedImage->text(), name);
        QCOMPARE(w.txtSelectedImage->text(), name);
        QCOMPARE(w.picture().size(), QSize(250, 240));

        // Saved again without a new picture: the photo columns stay as they are.
        w.txtPhone2->setText("second");
        w.btnSave->click();
        // Only the phone changed. The file name and the blob were neither cleared nor replaced by
        // a save without a new picture.
        QCOMPARE(f.count("Driver", "Image = ? AND ImageBlob IS NOT NULL AND Phone2 = 'second'", {name}), 1);
    }

    // A photo's save stopped outright (kill -9) after its file was put in place, before or after
    // the commit: the next opening of the window shows each driver with his own photo, and nothing
    // is left beside it (a photo of an earlier extension stays, as after any such save).
    void aPhotoSaveStoppedHalfWayIsSetRight_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("step");
        // "placed" ends the save before the commit, "committed" after it. With the same extension
        // the new file takes the old one's name; with another it lies beside it. Together these
        // give four rows.
        for (const char* step : {"placed", "committed"}) {
            QTest::addRow("replaced, stopped %s", step) << "face.png" << step;
            QTest::addRow("another extension, stopped %s", step) << "face.jpg" << step;
        }
    }
    void aPhotoSaveStoppedHalfWayIsSetRight()
    {
        QFETCH(QString, newName);
        QFETCH(QString, step);
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        const QString pics = useFolders();
        const qint64 id = addDriver(f, "Dale");
        const QString first = QStringLiteral("Driver%1.png").arg(id);
        f.db().execute("UPDATE Driver SET Image = ? WHERE ID = ?", {first, id});
        // The old photo is 120 pixels wide and the new one 200, so the width alone tells which of
        // them the window shows.
        writePicture(QDir(pics).filePath(first), QSize(120, 100));

        // The order of these values must match the positions that saveAndStop reads from its
        // arguments.
        StoppedSaves::runToTheStop({f.connectionString(), pics, QString::number(id), newName, QStringLiteral("200"), step});
        // A failed check inside the helper returns only from the helper, so the test has to stop
        // itself.
        if (QTest::currentTestFailed())
            return;
        // Makes sure that the stop really left something beside the one photo; otherwise there
        // would be nothing to set right.
        QVERIFY(StoppedSaves::filesIn(pics).size() > 1);

        // The next start opens the driver window.
        f.ui().clear();
        // Constructing the window is enough to set things right; no driver has been chosen yet
        // when the table and the folder are checked.
        frmDriverEntry w;
        QCOMPARE(f.ui().count(), 0);
        const bool committed = step == QLatin1String("committed");
        const QString second = QStringLiteral("Driver%1.%2").arg(id).arg(DriverPhoto::extensionOf(newName));
        // The commit decides: before it the old photo counts, after it the new one.
        const QString image = committed ? second : first;
        QCOMPARE(DbValue::toText(f.db().scalar("SELECT Image FROM Driver WHERE ID = ?", {id})), image);
        // The old file is expected in each case. Only a committed photo with another extension
        // adds a second one; with the same extension both names are equal and one file remains.
        QStringList want{first};
        if (committed && second != first)
            want << second;
        want.sort();
        QCOMPARE(StoppedSaves::filesIn(pics), want);
        w.cmbDriver->selectById(id);
        QCOMPARE(w.txtImage->text(), image);
        // For face.png stopped at "placed", the new picture already had the name of the old one,
        // so the 120 pixels show that the old file was put back.
        QCOMPARE(w.picture().width(), committed ? 200 : 120);
    }

    // A cancelled dialog empties the picture name only; saving then stores no photo and leaves
    // the file. A driver whose file is missing shows an empty box.
    void photoCancelledAndMissing()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        const QString pics = useFolders();
        // The file name is given here and does not follow from the driver's ID; the window goes by
        // the stored name.
        const qint64 id = addDriver(f, "Dale", {{"Image", "Driver1.png"}, {"ImageBlob", QByteArray("x")}});
        const qint64 other = addDriver(f, "Gone Photo", {{"Image", "Driver99.png"}});
        writePicture(QDir(pics).filePath("Driver1.png"), QSize(300, 310));
        frmDriverEntry w;
        w.cmbDriver->selectById(id);
        QCOMPARE(w.picture().size(), QSize(300, 310));   // stored pictures are shown unscaled
        w.cmbDriver->selectById(other);
        QVERIFY(w.picture().isNull());
        // The name remains although the file is missing, so the box is empty without the stored
        // name being lost.
        QCOMPARE(w.txtImage->text(), QStringLiteral("Driver99.png"));
        w.cmbDriver->selectById(id);

        // No file was queued in filesToOpen, which makes the dialog return as cancelled.
        w.btnLoadPic->click();   // cancelled
        QCOMPARE(w.txtImage->text(), QString());
        QVERIFY(!w.picture().isNull());
        w.btnSave->click();
        // Save goes by the emptied name, not by the picture still on view, and clears both photo
        // columns.
        QCOMPARE(f.count("Driver", "ID = ? AND Image IS NULL AND ImageBlob IS NULL", {id}), 1);
        QVERIFY(QFile::exists(QDir(pics).filePath("Driver1.png")));

        // A file that is no picture is refused and changes nothing.
        const QString text = m_folders.filePath("notes.png");
        QFile file(text);
        // The name ends in .png but the content is text, so the extension alone must not be
        // enough.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        w.cmbDriver->selectById(other);
        f.ui().filesToOpen << text;
        w.btnLoadPic->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Select Image"));
        // The refused file has not replaced the name of the photo that was loaded before.
        QCOMPARE(w.txtSelectedImage->text(), QStringLiteral("Driver99.png"));
    }

    // Typing in the selector loads each driver it finds.
    void typeAhead()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        addDriver(f, "Dale");
        const qint64 dot = addDriver(f, "Dot");
        addDriver(f, "Ed");
        frmDriverEntry w;
        // "d" alone fits Dale as well; the second letter has to move the choice on to Dot and load
        // him.
        QTest::keyClicks(w.cmbDriver, "do");
        QCOMPARE(w.cmbDriver->currentId(), dot);
        QCOMPARE(w.txtName->text(), QStringLiteral("Dot"));
        // The casts give the list one element type, since the boxes are of different pointer
        // types.
        for (QComboBox* list : {static_cast<QComboBox*>(w.cmbDriver), static_cast<QComboBox*>(w.cmbState),
                                static_cast<QComboBox*>(w.documents->cmbDoc_Category)})
            QVERIFY(TypeAhead::HasTypeAhead(list));
        QVERIFY(!TypeAhead::HasTypeAhead(w.cmbType));
    }

    // The city box selects its text when it gets the focus, while the SSN box does not.
    void textBoxesSelectOnFocus()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        frmDriverEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.txtCity->setText("Memphis");
        w.txtSSN->setText("123");
        w.txtCity->setFocus();
        QTRY_COMPARE(w.txtCity->selectedText(), QStringLiteral("Memphis"));
        w.txtSSN->setFocus();
        // That nothing gets selected cannot be polled for, so the test waits a moment and then
        // looks once.
        QTest::qWait(20);
        QCOMPARE(w.txtSSN->selectedText(), QString());
    }

    // The documents tab is the attachment panel for the driver chosen.
    void documentsOfADriver()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit, "Document Removal"});
        useFolders();
        const qint64 id = addDriver(f, "Dale");
        const qint64 cat = f.add("DocumentCategory", {{"Name", "Licences"}});
        const QString file = writePicture(m_folders.filePath("cdl.front.png"), QSize(20, 20));
        frmDriverEntry w;
        // With no driver chosen Update is refused.
        f.ui().filesToOpen << file;
        w.documents->btnBrowse->click();
        w.documents->cmbDoc_Category->selectById(cat);
        w.documents->btnUpdateDocument->click();
        // File, name and category are given and only the driver is missing, yet one message names
        // everything required.
        QCOMPARE(f.ui().last().title, QStringLiteral("Not Enough Information"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You must select a Driver, File, Enter a File Name, and select "
                                                    "a category before saving."));

        w.cmbDriver->selectById(id);
        // The first browse used up the queued file, so it is queued again.
        f.ui().filesToOpen << file;
        w.documents->btnBrowse->click();
        // The proposed name ends at the first dot: "cdl.front.png" gives "cdl", not "cdl.front".
        QCOMPARE(w.documents->txtDoc_Name->text(), QStringLiteral("cdl"));
        w.documents->cmbDoc_Category->selectById(cat);
        w.documents->btnUpdateDocument->click();
        QCOMPARE(f.count("DocumentMap", "MapType = 'Driver' AND MapID = ?", {id}), 1);
        FlexGrid* tree = w.documents->fgTree;
        // Three rows: the heading, the category and the document below it.
        QCOMPARE(tree->rows(), 3);
        QCOMPARE(tree->textMatrix(0, 0), QStringLiteral("Driver Documents"));
        QVERIFY(tree->cellBold(0, 0));
        QCOMPARE(tree->textMatrix(1, 0), QStringLiteral("Licences"));
        QCOMPARE(tree->textMatrix(2, 0), QStringLiteral("cdl"));

        // New empties the tab.
        w.btnNew->click();
        QCOMPARE(tree->rows(), 0);
    }

    // The menu opens the window once for a user who may edit or view drivers; the maintenance
    // navigator's "Open Driver" opens a driver by the ID in column 7.
    void openedFromTheMenuAndThePopup()
    {
        // Has to come before the first MenuCommands::run, as this class has no initTestCase that
        // would do it.
        Fleet::ConnectMenuCommands();
        {
            // A scope of its own, so that bob's fixture is gone before the next one is built.
            Fixture f;
            f.loginAs("bob", "User", {"Bus/Trailer View"});
            QVERIFY(!MenuCommands::run("DriverEntry"));
            QVERIFY(!MDI::instance().child<frmDriverEntry>());
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
            QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));
        }
        Fixture f;
        f.loginAs("viewer", "User", {View});
        const qint64 id = addDriver(f, "Retired Ray", {{"Inactive", 1}});
        MDI::instance().show();
        QVERIFY(MenuCommands::run("DriverEntry"));
        frmDriverEntry* w = MDI::instance().child<frmDriverEntry>();
        QVERIFY(w);
        QCOMPARE(MDI::frameOf(w)->pos(), QPoint(0, 0));
        // The typed text is a marker: if the second menu command made a new window or reloaded
        // this one, it would be lost.
        w->txtCity->setText("typed");
        QVERIFY(MenuCommands::run("DriverEntry"));
        QCOMPARE(MDI::instance().child<frmDriverEntry>(), w);
        QCOMPARE(w->txtCity->text(), QStringLiteral("typed"));

        // Builds a grid with the driver's ID in column 7, the last of eight. Row 0 is the header,
        // row 1 has the ID 0 and row 2 a real one.
        FlexGrid grid;
        grid.setCols(8);
        grid.setRows(0);
        grid.addItem("0\t1\t2\t3\t4\t5\t6\tDriver");
        grid.setFixedRows(1);
        grid.addItem("\t\t\t\t\t\t\t0");
        grid.addItem(QStringLiteral("\t\t\t\t\t\t\t%1").arg(id));
        grid.setRow(1);
        // An ID of 0 means that the row has no driver, so the command reports that and returns
        // false.
        QVERIFY(!PopupMenus::run("OpenDriver", grid));
        QCOMPARE(f.ui().last().title, QStringLiteral("No Customer"));
        QCOMPARE(f.ui().last().text, QStringLiteral("No Driver for this selection."));
        grid.setRow(2);
        QVERIFY(PopupMenus::run("OpenDriver", grid));
        // The driver is loaded into the window that was already open, replacing what was typed
        // there.
        QCOMPARE(w->txtName->text(), QStringLiteral("Retired Ray"));
        QCOMPARE(w->txtID->text(), QString::number(id));
        QCOMPARE(Fleet::OpenDriver("12345"), w);   // an ID not in the list empties the window
        QCOMPARE(w->txtID->text(), QString());
        w->btnExit->click();
        // The window goes away only once the event loop has run.
        QTRY_VERIFY(!MDI::instance().child<frmDriverEntry>());
    }

    // Opening, loading a driver and saving him take a fixed number of statements, whatever
    // the number of drivers and documents.
    void fixedStatementCounts()
    {
        // Returns the statements needed for opening, loading and saving with n drivers, n
        // categories and n documents. Each call has its own fixture, so the two runs do not add
        // up.
        auto measure = [](int n) {
            Fixture f;
            f.loginAs("anna", "User", {Edit});
            qint64 first = 0;
            for (int i = 0; i < n; ++i) {
                // The number is padded to two digits, so that name order is also the order of
                // insertion.
                const qint64 id = addDriver(f, QStringLiteral("Driver %1").arg(i, 2, 10, QLatin1Char('0')));
                first = first ? first : id;
                f.add("DocumentCategory", {{"Name", QStringLiteral("Cat %1").arg(i)}});
                const qint64 doc = f.add("Documents", {{"Name", QStringLiteral("Doc %1").arg(i)}, {"FileType", "pdf"}});
                // All n documents belong to the first driver, the one loaded below. A statement
                // per document would therefore show in the loading count.
                f.add("DocumentMap", {{"ImageID", doc}, {"MapType", "Driver"}, {"MapID", first}});
            }
            Database& db = f.db();
            // Forgets the statements that wrote the test rows.
            db.resetStatementCount();
            frmDriverEntry w;
            const quint64 opening = db.statementCount();
            db.resetStatementCount();
            w.cmbDriver->selectById(first);
            const quint64 loading = db.statementCount();
            db.resetStatementCount();
            w.btnSave->click();
            const quint64 saving = db.statementCount();
            return std::tuple{opening, loading, saving};
        };
        const auto few = measure(2);
        const auto many = measure(25);
        // The sizes 2 and 25 are compared first: one statement per row anywhere would make these
        // differ.
        QCOMPARE(many, few);
        qInfo() << "opening:" << std::get<0>(few) << "loading:" << std::get<1>(few) << "saving:" << std::get<2>(few);
        QCOMPARE(std::get<0>(few), quint64(3));   // drivers, states, categories
        QCOMPARE(std::get<1>(few), quint64(2));   // the driver and his documents
        QCOMPARE(std::get<2>(few), quint64(5));   // the right, the row, the three lists again
    }

    // Checks who gets the extra room: the tabs and the document viewer grow both ways, the tree
    // only in height, and the name box not at all.
    void resizing()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        frmDriverEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Integer division gives 677 by 620 pixels.
        QCOMPARE(w.size(), QSize(10155 / 15, 9300 / 15));
        QCOMPARE(w.SSTab1->width(), w.width() - 20);
        // The documents tab is brought to the front before its parts are measured, so that their
        // sizes are those of a laid-out page.
        w.SSTab1->setCurrentIndex(1);
        QWidget* viewer = w.documents->findChild<QWidget*>("gdViewer");
        const QSize tabs = w.SSTab1->size();
        const QSize view = viewer->size();
        const int tree = w.documents->fgTree->height();
        const QSize nameField = w.txtName->size();
        // The type list as wide as its longest type; the description beside it takes the rest.
        QVERIFY(w.cmbType->width() >= w.cmbType->sizeHint().width());
        QVERIFY(w.txtType->width() > w.cmbType->width());
        w.resize(w.width() + 200, w.height() + 100);
        // The layout follows the new size only when events are handled, so the first check polls;
        // after it the others can be read directly.
        QTRY_COMPARE(w.SSTab1->width(), tabs.width() + 200);
        QCOMPARE(w.SSTab1->height(), tabs.height() + 100);
        QCOMPARE(viewer->width(), view.width() + 200);
        QCOMPARE(viewer->height(), view.height() + 100);
        QCOMPARE(w.documents->fgTree->height(), tree + 100);
        QCOMPARE(w.txtName->size(), nameField);
    }

    // Pictures of both tabs with a realistic driver loaded, for looking at the window by eye.
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        useFolders();
        QDir().mkpath(MainMod::run().DocumentFolder);
        const qint64 id = addDriver(f, "Dale Whitfield",
                                    {{"Address1", "1407 Music Valley Dr."}, {"Address2", "Apt. 12B"},
                                     {"City", "Nashville"}, {"Zip", "37214-1102"}, {"Phone1", "(615) 555-0142"},
                                     {"Phone2", "615-555-0199"}, {"Phone3", "6155550123"},
                                     {"Email", "dale.whitfield@example.com"},
                                     {"Notes", "Prefers west-coast runs.\nCDL class A, passenger endorsement."},
                                     {"DefaultRate", 275.5}, {"SSN", "123-45-6789"}, {"DriversLicenseNo", "TN 0412 5587"},
                                     {"DriversLicenseExpiration", "08/31/2027"}, {"PassportNo", "512345678"},
                                     {"PassportExpiration", "2031-04"}, {"MedicalCard", 1},
                                     {"MedicalExpiration", "11/30/2025"}, {"WrenchbayEnabled", 1},
                                     {"Username", "dwhitfield"}, {"Password", "s3cret!"}, {"DriverType", "Other"},
                                     {"DriverTypeText", "Seasonal, spring tours only"}});
        addDriver(f, "Joe Smith");
        // The file name contains the ID, so the picture and the Image column can be written only
        // after the row exists.
        writePicture(QDir(MainMod::run().ImageFolder).filePath(QStringLiteral("Driver%1.png").arg(id)), QSize(180, 240));
        f.db().execute("UPDATE Driver SET Image = ? WHERE ID = ?", {QStringLiteral("Driver%1.png").arg(id), id});
        const qint64 licences = f.add("DocumentCategory", {{"Name", "Licences"}});
        for (const char* name : {"CDL front", "Medical card"}) {
            const qint64 doc = f.add("Documents", {{"Name", name}, {"CategoryID", licences}, {"FileType", "png"}});
            f.add("DocumentMap", {{"ImageID", doc}, {"MapType", "Driver"}, {"MapID", id}});
            // The document's file is named after its own ID and type, such as 1.png for document
            // 1.
            writePicture(QDir(MainMod::run().DocumentFolder).filePath(QStringLiteral("%1.png").arg(doc)), QSize(600, 380));
        }

        frmDriverEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.cmbDriver->selectById(id));
        // Row 0 is the heading and row 1 the category, so row 2 is the first document.
        w.documents->fgTree->setRow(2);
        // One picture per tab, with the tab index in its name.
        for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
            w.SSTab1->setCurrentIndex(tab);
            QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmDriverEntry-%1").arg(tab)));
        }
    }
};

// Written out instead of QTEST_MAIN because the flag has to be looked at before QtTest reads the
// arguments, which would not know it.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], StoppedSaves::Flag) == 0)
        return saveAndStop(app.arguments());
    tst_frmdriverentry test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_frmdriverentry.moc"
