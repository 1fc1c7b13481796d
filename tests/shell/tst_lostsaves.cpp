/*
 * Puts a relay between the program and the database server, holds back the answer to a save's
 * COMMIT and checks what the window makes of it once the record turns out to be stored. The
 * windows are described as entries of one table, with functions to open, fill, change and save
 * each of them, and one routine takes any entry through the same course. That course is: save,
 * silence, server goes on, some next step of the user, then the stored rows are compared with
 * those expected. The rows are read past the relay, over a connection of their own. A last test
 * repeats the course with the real start-up and real message boxes.
 */
#include "RealProgram.h"
#include "ServerRelay.h"
#include "TestDb.h"
#include "billing/BillingHooks.h"
#include "billing/ManualInvoiceMenu.h"
#include "billing/Invoice.h"
#include "billing/frmManualInvoices.h"
#include "billing/frmReceivePayment2.h"
#include "core/DbValue.h"
#include "attachments/frmDocumentCategoryEntry.h"
#include "documents/frmCompanyDocManager.h"
#include "employees/frmEmployeeDailyLogEntry.h"
#include "employees/frmEmployeeTimeEntry.h"
#include "employees/frmUserEntry.h"
#include "attachments/DocumentPanel.h"
#include "fleet/BusPicturePanel.h"
#include "fleet/frmBusEntry.h"
#include "fleet/frmDriverEntry.h"
#include "fleet/frmIFTA.h"
#include "fleet/frmOwnerEntry.h"
#include "maintenance/frmWrenchbayCategoryEntry.h"
#include "maintenance/frmWrenchbayTicketEntry.h"
#include "tours/frmRentalEntry.h"
#include "tours/frmTourContacts.h"
#include "maintenance/frmWrenchbayActionEntry.h"
#include "payouts/frmCommissionTracker.h"
#include "shell/Company.h"
#include "shell/MDI.h"
#include "shell/QtUi.h"
#include "shell/Startup.h"
#include "shell/frmLogin.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/SpellEditor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QtTest>

// Windows whose save's COMMIT the server did not answer in time (silent at the COMMIT, refusing
// new connections meanwhile, so that the lookup cannot tell, then on again): the save is found
// stored after all by a later command, and the window goes on as the user has it. Whatever comes
// next (the Save made again, New and a second record, a command in another window, the window
// closed, a list it shows filled again, a save in its other part), each record is stored once,
// none is overwritten, and a second record typed is stored as its own. Messages wait in an event loop of their own, as the real
// message box does, so that what is queued meanwhile runs while they are shown.
class tst_lostsaves : public QObject
{
    Q_OBJECT

    // The office the windows work in.
    struct Office {
        // The IDs are filled in by office() and handed to the functions of each kind, which choose
        // customers, units and employees by them.
        qint64 zoe = 0, acme = 0, tour = 0, unit = 0, category = 0, ticket = 0, driver = 0;
        qint64 documentCategory = 0, libraryCategory = 0;
    };

    // Where the windows' files are chosen from and stored, for the whole run.
    static QTemporaryDir& scratch()
    {
        // Created at the first call and removed when the test program ends, so files chosen in one
        // case are still there for the next.
        static QTemporaryDir dir;
        return dir;
    }
    static QString pictureFile(const char* name)
    {
        // Chosen files lie in a folder of their own, apart from the folders the program stores its
        // copies in.
        const QString path = scratch().filePath(QStringLiteral("chosen/%1").arg(QLatin1String(name)));
        // QImage::save does not create folders, so the folder has to exist first. The format
        // follows from the suffix of the name.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path);
        return path;
    }
    static QString libraryFolder()
    {
        // The closing slash is part of the setting, so that a file name can be put straight after
        // it.
        const QString folder = scratch().filePath(QStringLiteral("library")) + QLatin1Char('/');
        QDir().mkpath(folder);
        return folder;
    }
    // The company library, on screen before anything is typed: the outline chooses its first row
    // (emptying the fields) when it first takes the focus.
    static QWidget* library()
    {
        // The folder is set before the window is made, so the window already finds it when it
        // starts.
        MainMod::run().CompanyDocumentFolder = libraryFolder();
        auto* w = new frmCompanyDocManager;
        w->show();
        // A failure is a warning here because QVERIFY returns without a value and cannot be used
        // in a function that returns a widget.
        if (!QTest::qWaitForWindowActive(w))
            qWarning("The library window was not made active");
        return w;
    }
    // Chooses the outline's row of this name, as a click on it does.
    static void chooseRow(FlexGrid* tree, const char* name)
    {
        // Looks at all rows and does not stop at a match: with two rows of one name the last stays
        // chosen, and with none the row does not change.
        for (int row = 0; row < tree->rows(); ++row)
            if (tree->textMatrix(row, 0) == QLatin1String(name))
                tree->setRow(row);
    }
    // The cast is not checked, so this may be used only while MainMod's Ui is a RecordingUi. The
    // kinds use it to lay down the file that a Browse button will be given next.
    static RecordingUi& recorder() { return static_cast<RecordingUi&>(MainMod::ui()); }

    // The order counts: table() takes everything up to ClosedFirst for a kind that names no steps
    // of its own. The two after it need a list or another part in the window and have to be asked
    // for.
    enum Next { SavedAgain, NewRecord, OtherWindowFirst, ClosedFirst, ListRefilledFirst, OtherPartFirst };

    // One window that saves through the lost-answer guard, driven as a user drives it.
    struct Kind {
        // Used in two ways: in the query for the newest ID, and in capitals in the relay's
        // command, where it must match the table in the INSERT or UPDATE whose COMMIT is held.
        QString table;        // its records
        // Each row is read back as its values joined by a bar, so an owner without a city is "Ada
        // Lane|". The ORDER BY is needed, since the result is compared as a list.
        QString records;      // its records as the user tells them apart, in the order stored
        std::function<QWidget*(const Office&)> open;
        // Types record 1 or 2 of a new window (or one emptied by New).
        std::function<void(QWidget*, const Office&, int)> type;
        // Null for a window in which no second record is begun. Such a kind must list its steps
        // and leave out NewRecord and OtherWindowFirst, because calling an empty std::function
        // throws.
        std::function<void(QWidget*, const Office&)> startNew;   // New, or a new record begun
        // Windows that show their records in a grid ignore the ID and choose the first one, which
        // is the only one at that point.
        std::function<void(QWidget*, const Office&, qint64)> load;   // opens a stored record
        std::function<void(QWidget*)> change;                     // the edit typed
        std::function<void(QWidget*)> save;
        // The edit keeps what it does not change, so edited differs from one only in the fields
        // that change() types. two stays empty for a kind without a second record.
        QString one, edited, two;   // the records as read back: the first, the first changed, the second
        // What comes after the lost save, for a new record and for an edit: every sequence where
        // empty. A window whose step does what another's does is run through Save again alone.
        QList<int> afterNew{}, afterEdit{};
        // A window of several records: another one typed in its other part and saved there.
        std::function<void(QWidget*, const Office&)> otherPart{};
    };

    // A test row carries the position in this list as its "kind", and the list is built again on
    // each call. The order must therefore be the same each time, which a fixed list ensures.
    static QList<std::pair<const char*, Kind>> kinds()
    {
        return {
            {"commission entry",
             {"EmployeeCommission",
              "SELECT Description, CAST(ROUND(Amount * 100) AS INTEGER) FROM EmployeeCommission "
              "WHERE TranType = 'Manual' ORDER BY ID",
              [](const Office&) -> QWidget* {
                  // Manual entries are made on the second tab, so it is brought to the front
                  // before New is clicked.
                  auto* w = new frmCommissionTracker;
                  w->SSTab1->setCurrentIndex(1);
                  w->btnNew->click();
                  return w;
              },
              [](QWidget* window, const Office& o, int n) {
                  auto* w = static_cast<frmCommissionTracker*>(window);
                  w->cmbEmployee2->selectById(o.zoe);
                  w->cmbAcct->selectText("Driver");
                  w->txtDescription->setPlainText(n == 1 ? "March advance" : "April advance");
                  // The query reads the amount in whole cents, so 100 comes back as 10000. The
                  // comparison then does not depend on how the database writes a decimal number.
                  w->txtAmount->setPlainText(n == 1 ? "100" : "200");
              },
              [](QWidget* w, const Office&) { static_cast<frmCommissionTracker*>(w)->btnNew->click(); },
              [](QWidget* w, const Office&, qint64 id) { static_cast<frmCommissionTracker*>(w)->LoadEntry(id); },
              [](QWidget* window) {
                  auto* w = static_cast<frmCommissionTracker*>(window);
                  w->txtDescription->setPlainText("March advance and fuel");
                  w->txtAmount->setPlainText("150");
              },
              [](QWidget* w) { static_cast<frmCommissionTracker*>(w)->btnSave->click(); },
              "March advance|10000", "March advance and fuel|15000", "April advance|20000"}},
            {"manual invoice",
             {"Invoice",
              "SELECT i.Description, CAST(ROUND(i.PriceExt * 100) AS INTEGER) FROM InvoiceItems i "
              "JOIN Invoice v ON v.ID = i.InvoiceID ORDER BY v.ID, i.ID",
              [](const Office& o) -> QWidget* {
                  auto* w = new frmManualInvoices;
                  w->LoadTour(o.tour);
                  return w;
              },
              [](QWidget* window, const Office&, int n) {
                  auto* w = static_cast<frmManualInvoices*>(window);
                  // The fields describe one line of the invoice. The click on Add moves it into
                  // the grid, and Save stores the grid; without that click there would be no line
                  // to save.
                  w->txtQty->setText("1");
                  w->cmbUoM->setEditText("Each");
                  w->txtDescription->setText(n == 1 ? "Diesel" : "Tolls");
                  w->txtRate->setPlainText(n == 1 ? "100" : "200");
                  w->cmbAcct->selectText("Fuel");
                  w->cmbBus->setCurrentIndex(0);
                  w->btnAdd->click();
              },
              [](QWidget* window, const Office& o) {
                  // A tour whose reading was the command that looked the save up (and said so)
                  // is chosen again, as the user would.
                  auto* w = static_cast<frmManualInvoices*>(window);
                  // An empty list of units is the sign that the reading was cut off. One repeat is
                  // enough, as the lost save is reported once.
                  w->LoadTour(o.tour);
                  if (w->cmbBus->count() == 0)
                      w->LoadTour(o.tour);
              },
              [](QWidget* window, const Office&, qint64 id) {
                  auto* w = static_cast<frmManualInvoices*>(window);
                  w->SetupGrid();
                  w->LoadInvoice(id);
              },
              [](QWidget* window) {
                  auto* w = static_cast<frmManualInvoices*>(window);
                  // With the first line chosen, Add writes the fields back into that line. The
                  // expected result is still a single line, now at 15000 cents.
                  w->vsfgInvoiceItems->setRow(1);
                  w->txtRate->setPlainText("150");
                  w->btnAdd->click();
              },
              [](QWidget* w) { static_cast<frmManualInvoices*>(w)->btnSave->click(); },
              "Diesel|10000", "Diesel|15000", "Tolls|20000"}},
            {"maintenance action",
             {"WrenchbayAction", "SELECT Description FROM WrenchbayAction ORDER BY ID",
              [](const Office& o) -> QWidget* {
                  auto* w = new frmWrenchbayActionEntry;
                  // The action belongs to a ticket, so the window is given the ticket's ID before
                  // anything is typed.
                  w->SetTicketID(QString::number(o.ticket));
                  return w;
              },
              [](QWidget* w, const Office&, int n) {
                  static_cast<frmWrenchbayActionEntry*>(w)->txtDescription->setPlainText(n == 1 ? "Replaced pads" : "Rotated tires");
              },
              [](QWidget* window, const Office& o) {
                  auto* w = static_cast<frmWrenchbayActionEntry*>(window);
                  // An empty ID begins a new action. The ticket is then set again, just as when
                  // the window was opened.
                  w->LoadAction(QString());
                  w->SetTicketID(QString::number(o.ticket));
              },
              [](QWidget* w, const Office&, qint64 id) { static_cast<frmWrenchbayActionEntry*>(w)->LoadAction(QString::number(id)); },
              [](QWidget* w) { static_cast<frmWrenchbayActionEntry*>(w)->txtDescription->setPlainText("Replaced pads and rotors"); },
              [](QWidget* w) { static_cast<frmWrenchbayActionEntry*>(w)->btnSave->click(); },
              "Replaced pads", "Replaced pads and rotors", "Rotated tires"}},
            {"owner",
             {"Owner", "SELECT Name, City FROM Owner ORDER BY ID",
              [](const Office&) -> QWidget* { return new frmOwnerEntry; },
              [](QWidget* window, const Office&, int n) {
                  auto* w = static_cast<frmOwnerEntry*>(window);
                  // No city is typed for either owner, so the edit that adds Memphis shows up in
                  // the second column.
                  w->txtName->setText(n == 1 ? "Ada Lane" : "Bo Reed");
                  w->cmbState->selectText("TN");
              },
              [](QWidget* w, const Office&) { static_cast<frmOwnerEntry*>(w)->btnNew->click(); },
              [](QWidget* w, const Office&, qint64 id) { static_cast<frmOwnerEntry*>(w)->cmbDriver->selectById(id); },
              [](QWidget* w) { static_cast<frmOwnerEntry*>(w)->txtCity->setText("Memphis"); },
              [](QWidget* w) { static_cast<frmOwnerEntry*>(w)->btnSave->click(); },
              "Ada Lane|", "Ada Lane|Memphis", "Bo Reed|"}},
            {"tour",
             {"Tour",
              "SELECT t.TourName, (SELECT COUNT(*) FROM TourItems i WHERE i.TourID = t.ID) FROM Tour t "
              "WHERE t.TourName <> 'Spring Run' ORDER BY t.ID",
              [](const Office&) -> QWidget* { return new frmRentalEntry; },
              [](QWidget* window, const Office& o, int n) {
                  // The tour gets one unit with its dates, which Update puts into the list before
                  // the tour is saved. The query counts these items, so "|1" shows that the tour
                  // came with its unit and that the unit was not stored twice.
                  auto* w = static_cast<frmRentalEntry*>(window);
                  w->cmbCustomer->selectById(o.acme);
                  w->txtTour->setText(n == 1 ? "Fall Run" : "Winter Run");
                  w->cmbStatus->selectText("Quote - Active");
                  w->cmbBus->selectText("Coach A");
                  w->txtBusRate->setPlainText("450");
                  // The first tour runs in June and the second in August, so both can have Coach A
                  // without overlapping.
                  w->dtStart->setDate(QDate(2025, n == 1 ? 6 : 8, 2));
                  w->dtEnd->setDate(QDate(2025, n == 1 ? 6 : 8, 6));
                  w->btnUpdate->click();
              },
              [](QWidget* w, const Office&) { static_cast<frmRentalEntry*>(w)->btnNew->click(); },
              [](QWidget* w, const Office&, qint64 id) { static_cast<frmRentalEntry*>(w)->cmbTour->selectById(id); },
              [](QWidget* w) { static_cast<frmRentalEntry*>(w)->txtTour->setText("Fall Run Extended"); },
              [](QWidget* w) { static_cast<frmRentalEntry*>(w)->btnSave->click(); },
              "Fall Run|1", "Fall Run Extended|1", "Winter Run|1", {}, {SavedAgain, NewRecord}}},
            {"ticket entry",
             {"WrenchbayTicket",
              "SELECT t.Description, (SELECT COUNT(*) FROM WrenchbayAction a WHERE a.TicketID = t.ID) "
              "FROM WrenchbayTicket t WHERE t.Description <> 'Brakes squeal' ORDER BY t.ID",
              [](const Office&) -> QWidget* { return new frmWrenchbayTicketEntry; },
              [](QWidget* window, const Office& o, int) {
                  // The record number is not used, as this window has no second record. The text
                  // of the action becomes a row of its own, and the query counts it: a ticket
                  // stored again, or its action stored again, would both be seen.
                  auto* w = static_cast<frmWrenchbayTicketEntry*>(window);
                  w->cmbBus->selectById(o.unit);
                  w->cmbCategory->selectById(o.category);
                  w->cmbPriority->selectText("High");
                  w->lblStatus->setText("Open");
                  w->txtDescription->setPlainText("Flat tire");
                  w->txtAction->setPlainText("Patched");
              },
              nullptr,
              [](QWidget* w, const Office&, qint64 id) { static_cast<frmWrenchbayTicketEntry*>(w)->LoadTicket(QString::number(id)); },
              [](QWidget* w) { static_cast<frmWrenchbayTicketEntry*>(w)->txtDescription->setPlainText("Flat tire, rear"); },
              [](QWidget* w) { static_cast<frmWrenchbayTicketEntry*>(w)->btnSave->click(); },
              "Flat tire|1", "Flat tire, rear|1", QString(), {SavedAgain, ClosedFirst, ListRefilledFirst}, {SavedAgain}}},
            {"tour contact",
             {"TourContacts", "SELECT ContactType, Contact FROM TourContacts ORDER BY ID",
              [](const Office& o) -> QWidget* {
                  // Contacts belong to the tour, so it is loaded first; the query then reads all
                  // contacts, as office() adds none.
                  auto* w = new frmTourContacts;
                  w->LoadContacts(QString::number(o.tour));
                  return w;
              },
              [](QWidget* window, const Office&, int n) {
                  auto* w = static_cast<frmTourContacts*>(window);
                  w->cmbType->setEditText("Promoter");
                  // The name holds a quote, so the save and the later search for what it stored
                  // both have to cope with one.
                  w->txtContact->setText(n == 1 ? "Sam O'Neil" : "Ann Lee");
              },
              [](QWidget*, const Office&) {},   // no New: the fields are typed over
              [](QWidget* w, const Office&, qint64) { static_cast<frmTourContacts*>(w)->vsfgContacts->setRow(1); },
              [](QWidget* w) { static_cast<frmTourContacts*>(w)->txtContact->setText("Sam O'Neil Jr"); },
              [](QWidget* w) { static_cast<frmTourContacts*>(w)->btnUpdate->click(); },
              "Promoter|Sam O'Neil", "Promoter|Sam O'Neil Jr", "Promoter|Ann Lee", {SavedAgain}, {SavedAgain}}},
            {"unit",
             {"Bus", "SELECT Name, Model FROM Bus WHERE Name LIKE 'Trailer%' ORDER BY ID",
              [](const Office&) -> QWidget* {
                  // The query takes names that begin with Trailer, which leaves out the office's
                  // own Unit 7 and Coach A.
                  auto* w = new frmBusEntry;
                  w->btnNew->click();
                  return w;
              },
              [](QWidget* window, const Office&, int n) {
                  auto* w = static_cast<frmBusEntry*>(window);
                  w->txtName->setText(n == 1 ? "Trailer 8" : "Trailer 9");
                  w->cmbType->selectText("Trailer");
                  w->txtModel->setText("53ft");
                  // VIN and tag differ between the two records, as they would for two real units,
                  // while model and type stay the same.
                  w->txtVIN->setText(n == 1 ? "1GR1P0623" : "1GR1P0624");
                  w->txtTag->setText(n == 1 ? "TRL-8" : "TRL-9");
                  w->txtBunks->setText("0");
              },
              [](QWidget* w, const Office&) { static_cast<frmBusEntry*>(w)->btnNew->click(); },
              [](QWidget* w, const Office&, qint64 id) { static_cast<frmBusEntry*>(w)->cmbBus->selectById(id); },
              [](QWidget* w) { static_cast<frmBusEntry*>(w)->txtModel->setText("48ft"); },
              [](QWidget* w) { static_cast<frmBusEntry*>(w)->btnSave->click(); },
              "Trailer 8|53ft", "Trailer 8|48ft", "Trailer 9|53ft", {SavedAgain, NewRecord}, {SavedAgain}}},
            {"driver",
             {"Driver", "SELECT Name, City FROM Driver WHERE Name <> 'Sam Porter' ORDER BY ID",
              [](const Office&) -> QWidget* {
                  auto* w = new frmDriverEntry;
                  w->btnNew->click();
                  return w;
              },
              [](QWidget* window, const Office&, int n) {
                  // Name, SSN, licence and e-mail tell the two drivers apart. The rest is the same
                  // for both, and the edit changes nothing but the city.
                  auto* w = static_cast<frmDriverEntry*>(window);
                  w->txtName->setText(n == 1 ? "Dale Whitfield" : "Joe Smith");
                  w->txtPhone1->setText("615-555-0100");
                  w->txtAddress1->setText("12 Depot Rd");
                  w->txtCity->setText("Memphis");
                  w->cmbState->selectText("TN");
                  w->txtZip->setText("38103");
                  w->txtSSN->setText(n == 1 ? "123-45-6789" : "123-45-6780");
                  w->txtDriversLicenseNo->setText(n == 1 ? "TN-55" : "TN-56");
                  w->txtEmail->setText(n == 1 ? "dale@example.com" : "joe@example.com");
              },
              [](QWidget* w, const Office&) { static_cast<frmDriverEntry*>(w)->btnNew->click(); },
              [](QWidget* w, const Office&, qint64 id) { static_cast<frmDriverEntry*>(w)->cmbDriver->selectById(id); },
              [](QWidget* w) { static_cast<frmDriverEntry*>(w)->txtCity->setText("Nashville"); },
              [](QWidget* w) { static_cast<frmDriverEntry*>(w)->btnSave->click(); },
              "Dale Whitfield|Memphis", "Dale Whitfield|Nashville", "Joe Smith|Memphis", {SavedAgain}, {SavedAgain}}},
            {"document category",
             {"DocumentCategory", "SELECT Name FROM DocumentCategory WHERE Name LIKE 'Permit%' ORDER BY ID",
              [](const Office&) -> QWidget* { return new frmDocumentCategoryEntry; },
              [](QWidget* w, const Office&, int n) {
                  // Both names, and the edited one too, begin with Permit. The query selects by
                  // that, so the category Licences from office() is not counted.
                  static_cast<frmDocumentCategoryEntry*>(w)->txtName->setText(n == 1 ? "Permits" : "Permit renewals");
              },
              [](QWidget* w, const Office&) { static_cast<frmDocumentCategoryEntry*>(w)->btnNew->click(); },
              [](QWidget* w, const Office&, qint64 id) { static_cast<frmDocumentCategoryEntry*>(w)->cmbCategory->selectById(id); },
              [](QWidget* w) { static_cast<frmDocumentCategoryEntry*>(w)->txtName->setText("Permits and passes"); },
              [](QWidget* w) { static_cast<frmDocumentCategoryEntry*>(w)->btnSave->click(); },
              "Permits", "Permits and passes", "Permit renewals", {SavedAgain}, {SavedAgain}}},
            {"fuel tax mileage",
             {"IFTABusMileage", "SELECT State, Odometer FROM IFTABusMileage ORDER BY ID",
              [](const Office&) -> QWidget* { return new frmIFTA; },
              [](QWidget* window, const Office& o, int n) {
                  auto* w = static_cast<frmIFTA*>(window);
                  // cmbBus2 belongs to the editor, while cmbBus, used when a record is loaded,
                  // chooses whose mileage the list shows.
                  w->cmbBus2->selectById(o.unit);
                  w->cmbState->selectText(n == 1 ? "TN" : "KY");
                  w->txtOdometer->setText(n == 1 ? "1000" : "2000");
                  w->txtTollMiles->setText("0");
              },
              [](QWidget*, const Office&) {},   // no New: the editor is typed over
              [](QWidget* window, const Office& o, qint64) {
                  auto* w = static_cast<frmIFTA*>(window);
                  // The list is filled by Refresh for the chosen unit, so a row can be picked only
                  // after that.
                  w->cmbBus->selectById(o.unit);
                  w->btnRefresh->click();
                  w->vsfgMiles->setRow(1);
              },
              [](QWidget* w) { static_cast<frmIFTA*>(w)->txtOdometer->setText("1500"); },
              [](QWidget* w) { static_cast<frmIFTA*>(w)->btnUpdate->click(); },
              "TN|1000", "TN|1500", "KY|2000", {SavedAgain, NewRecord, OtherPartFirst}, {SavedAgain},
              [](QWidget* window, const Office& o) {
                  // Fuel receipts are the other part of this window and are not read by the kind's
                  // query. The expected mileage therefore stays as it was, whatever is saved here.
                  auto* w = static_cast<frmIFTA*>(window);
                  w->cmbReceiptBus->selectById(o.unit);
                  w->cmbReceiptState->selectText("TN");
                  w->txtGallons->setPlainText("100");
                  w->txtPriceEach->setPlainText("3.5");
                  // The first click may be turned back because its command found the lost save;
                  // the fields then still hold the receipt and the click is repeated. An emptied
                  // field means that it was stored. Two tries are the limit, so a save that keeps
                  // failing does not loop for ever.
                  for (int again = 0; again < 2 && !w->txtGallons->plainText().isEmpty(); ++again)
                      w->btnUpdateReceipt->click();
              }}},
            {"work note",
             {"EmployeeWorkNotes", "SELECT NoteType, Note FROM EmployeeWorkNotes ORDER BY ID",
              [](const Office& o) -> QWidget* {
                  auto* w = new frmUserEntry;
                  // Notes are kept per employee, so the employee is chosen before the note is
                  // typed.
                  w->cmbName->selectById(o.zoe);
                  return w;
              },
              [](QWidget* window, const Office&, int n) {
                  auto* w = static_cast<frmUserEntry*>(window);
                  w->dtWorkNoteDate->setDate(QDate(2026, 1, n == 1 ? 5 : 6));
                  w->cmbWorkNoteType->selectText(n == 1 ? "Good" : "Bad");
                  w->txtWorkNote->setPlainText(n == 1 ? "On time" : "Late");
              },
              [](QWidget*, const Office&) {},   // no New: the note's fields are typed over
              [](QWidget* w, const Office&, qint64) { static_cast<frmUserEntry*>(w)->vsfgWorkNote->setRow(1); },
              [](QWidget* w) { static_cast<frmUserEntry*>(w)->txtWorkNote->setPlainText("On time, twice"); },
              [](QWidget* w) { static_cast<frmUserEntry*>(w)->btnSaveWorkNote->click(); },
              "Good|On time", "Good|On time, twice", "Bad|Late", {SavedAgain, NewRecord, OtherPartFirst}, {SavedAgain},
              [](QWidget* window, const Office&) {
                  // Tasks are the other part for a work note. They go into EmployeeTask, which the
                  // query for notes does not read.
                  auto* w = static_cast<frmUserEntry*>(window);
                  w->cmbTaskPriority->selectText("High");
                  w->cmbTaskStatus->selectText("Complete");
                  w->txtTask->setPlainText("Renew the permits");
                  // The same two tries as for the fuel receipt: the text is still there when the
                  // click was turned back and gone when the task was stored.
                  for (int again = 0; again < 2 && !w->txtTask->toPlainText().isEmpty(); ++again)
                      w->btnSaveTask->click();
              }}},
            {"task",
             {"EmployeeTask", "SELECT Status, Task FROM EmployeeTask ORDER BY ID",
              [](const Office& o) -> QWidget* {
                  // The same window as for the work note, but the task is saved by its own button
                  // into its own table and so is a kind of its own.
                  auto* w = new frmUserEntry;
                  w->cmbName->selectById(o.zoe);
                  return w;
              },
              [](QWidget* window, const Office&, int n) {
                  auto* w = static_cast<frmUserEntry*>(window);
                  w->dtTaskDueDate->setDate(QDate(2026, 2, 1));
                  w->cmbTaskPriority->selectText("High");
                  w->cmbTaskStatus->selectText("Complete");
                  w->txtTask->setPlainText(n == 1 ? "Renew the permits" : "Book the hotel");
              },
              [](QWidget*, const Office&) {},
              [](QWidget* w, const Office&, qint64) { static_cast<frmUserEntry*>(w)->vsfgTask->setRow(1); },
              [](QWidget* w) { static_cast<frmUserEntry*>(w)->txtTask->setPlainText("Renew the permits and tags"); },
              [](QWidget* w) { static_cast<frmUserEntry*>(w)->btnSaveTask->click(); },
              "Complete|Renew the permits", "Complete|Renew the permits and tags", "Complete|Book the hotel",
              {SavedAgain}, {SavedAgain}}},
            // Saves that copy a file beside their rows.
            {"driver document",
             {"Documents",
              "SELECT d.Name, (SELECT COUNT(*) FROM DocumentMap m WHERE m.ImageID = d.ID) FROM Documents d ORDER BY d.ID",
              [](const Office& o) -> QWidget* {
                  // The folder for copies is set before the window is opened, and it ends in a
                  // slash like the library's.
                  MainMod::run().DocumentFolder = scratch().path() + QLatin1Char('/');
                  auto* w = new frmDriverEntry;
                  w->cmbDriver->selectById(o.driver);
                  // The documents are on the last tab, so its position is taken from the count and
                  // not written as a number.
                  w->SSTab1->setCurrentIndex(w->SSTab1->count() - 1);
                  return w;
              },
              [](QWidget* window, const Office& o, int n) {
                  DocumentPanel* p = static_cast<frmDriverEntry*>(window)->documents;
                  // The file has to be laid down before the click, because Browse asks the
                  // recorder for a file while the click is handled.
                  recorder().filesToOpen = {pictureFile(n == 1 ? "permit.png" : "card.png")};
                  p->btnBrowse->click();
                  p->cmbDoc_Category->selectById(o.documentCategory);
                  p->txtDoc_Name->setText(n == 1 ? "Permit 2024" : "Insurance card");
              },
              [](QWidget*, const Office&) {},   // another file chosen over the first
              [](QWidget* w, const Office&, qint64) { chooseRow(static_cast<frmDriverEntry*>(w)->documents->fgTree, "Permit 2024"); },
              [](QWidget* w) { static_cast<frmDriverEntry*>(w)->documents->txtDoc_Name->setText("Permit 2025"); },
              [](QWidget* w) { static_cast<frmDriverEntry*>(w)->documents->btnUpdateDocument->click(); },
              "Permit 2024|1", "Permit 2025|1", "Insurance card|1", {SavedAgain, NewRecord}, {SavedAgain}}},
            {"unit picture",
             {"BusImages", "SELECT ImageName FROM BusImages ORDER BY ID",
              [](const Office& o) -> QWidget* {
                  // Pictures are stored in this folder, which is set before the window is opened.
                  MainMod::run().ImageFolder = scratch().path();
                  auto* w = new frmBusEntry;
                  w->cmbBus->selectById(o.unit);
                  return w;
              },
              [](QWidget* window, const Office&, int n) {
                  BusPicturePanel* p = static_cast<frmBusEntry*>(window)->pictures;
                  // A picture file is made for the record and laid down before Load is clicked, as
                  // for the driver's documents.
                  recorder().filesToOpen = {pictureFile(n == 1 ? "front.png" : "rear.png")};
                  p->btnLoadPic->click();
                  p->txtImageName->setText(n == 1 ? "Front" : "Rear");
              },
              [](QWidget*, const Office&) {},   // another picture loaded over the first
              [](QWidget* w, const Office&, qint64) { static_cast<frmBusEntry*>(w)->pictures->lstImages->setCurrentRow(0); },
              [](QWidget* w) { static_cast<frmBusEntry*>(w)->pictures->txtImageName->setText("Front Left"); },
              [](QWidget* w) { static_cast<frmBusEntry*>(w)->pictures->btnAddImage->click(); },
              "Front", "Front Left", "Rear", {SavedAgain, NewRecord}, {SavedAgain}}},
            {"company template",
             {"PolicyBook", "SELECT Name FROM PolicyBook WHERE FileType = 'doc' ORDER BY ID",
              [](const Office&) -> QWidget* { return library(); },
              [](QWidget* window, const Office& o, int n) {
                  // Templates and documents share the table PolicyBook; the query for templates
                  // takes the file type doc and the one for documents takes the others. So each
                  // kind sees only its own half of the window.
                  auto* w = static_cast<frmCompanyDocManager*>(window);
                  w->txtTXTName->setText(n == 1 ? "Welcome" : "Reminder");
                  w->cmbTxtCategory->selectById(o.libraryCategory);
                  w->seMain->editor()->setPlainText(n == 1 ? "Dear [NAME], welcome aboard." : "Dear [NAME], a reminder.");
              },
              [](QWidget* w, const Office&) { static_cast<frmCompanyDocManager*>(w)->btnTXTNew->click(); },
              [](QWidget* w, const Office&, qint64) { chooseRow(static_cast<frmCompanyDocManager*>(w)->fgTree, "Welcome"); },
              [](QWidget* w) { static_cast<frmCompanyDocManager*>(w)->txtTXTName->setText("Welcome aboard"); },
              [](QWidget* w) { static_cast<frmCompanyDocManager*>(w)->btnTXTUpdate->click(); },
              "Welcome", "Welcome aboard", "Reminder", {SavedAgain, NewRecord, OtherPartFirst}, {SavedAgain},
              [](QWidget* window, const Office& o) {
                  auto* w = static_cast<frmCompanyDocManager*>(window);
                  // A document is saved as the other part of a template. It lands in the same
                  // table, but the template's query leaves it out, and the expected list stays
                  // with the template alone.
                  recorder().filesToOpen = {pictureFile("plan.png")};
                  w->btnBrowse->click();
                  w->cmbDoc_Category->selectById(o.libraryCategory);
                  w->txtDoc_Name->setText("Yard plan");
                  for (int again = 0; again < 2 && !w->txtDoc_Name->text().isEmpty(); ++again)
                      w->btnUpdateDocument->click();
              }}},
            {"company document",
             {"PolicyBook", "SELECT Name FROM PolicyBook WHERE FileType <> 'doc' ORDER BY ID",
              [](const Office&) -> QWidget* { return library(); },
              [](QWidget* window, const Office& o, int n) {
                  // This window is the one used for templates, with the fields of its document
                  // part filled in.
                  auto* w = static_cast<frmCompanyDocManager*>(window);
                  recorder().filesToOpen = {pictureFile(n == 1 ? "plan.png" : "map.png")};
                  w->btnBrowse->click();
                  w->cmbDoc_Category->selectById(o.libraryCategory);
                  w->txtDoc_Name->setText(n == 1 ? "Yard plan" : "Route map");
              },
              nullptr,
              [](QWidget* w, const Office&, qint64) { chooseRow(static_cast<frmCompanyDocManager*>(w)->fgTree, "Yard plan"); },
              [](QWidget* w) { static_cast<frmCompanyDocManager*>(w)->txtDoc_Name->setText("Yard plan 2"); },
              [](QWidget* w) { static_cast<frmCompanyDocManager*>(w)->btnUpdateDocument->click(); },
              "Yard plan", "Yard plan 2", QString(), {SavedAgain}, {SavedAgain}}},
            // The saves that refuse a second one by themselves, with no step of the window's.
            {"receive payment",
             {"ReceivePayment",
              "SELECT p.ReferenceNumber, p.Note, CAST(ROUND(p.Amount * 100) AS INTEGER), "
              "(SELECT COUNT(*) FROM ReceivePaymentDetail d WHERE d.ReceivePaymentID = p.ID) FROM ReceivePayment p ORDER BY p.ID",
              [](const Office& o) -> QWidget* {
                  auto* w = new frmReceivePayment2;
                  // The payment is begun for the customer, which lists that customer's open
                  // invoices.
                  w->NewPaymentFor(o.acme);
                  return w;
              },
              [](QWidget* window, const Office&, int n) {
                  auto* w = static_cast<frmReceivePayment2*>(window);
                  const QString amount = n == 1 ? QStringLiteral("200") : QStringLiteral("100");
                  w->txtPaymentAmount->setPlainText(amount);
                  w->cmbPaymentMethod->selectText("Check");
                  w->txtCheckNumber->setText(n == 1 ? "1001" : "1002");
                  // Row 0 is the heading, so the open invoice is in row 1, and the amount is
                  // applied to it through the model, as an edit in the cell would do. The invoice
                  // is over 500: after 200 there are 300 open, and after another 100 still 200, so
                  // both payments find it listed. Without a listed invoice nothing is applied.
                  auto* m = w->vsfgInvoices->model();
                  if (w->vsfgInvoices->rows() > 1)
                      m->setData(m->index(1, frmReceivePayment2::ColApplied), amount, Qt::EditRole);
              },
              [](QWidget* window, const Office& o) {
                  // Listed again where the lookup that ran first (and said so) cut the listing off.
                  auto* w = static_cast<frmReceivePayment2*>(window);
                  // Fewer than two rows means a heading and no invoice, the sign of a listing that
                  // was cut off.
                  w->NewPaymentFor(o.acme);
                  if (w->vsfgInvoices->rows() < 2)
                      w->NewPaymentFor(o.acme);
              },
              [](QWidget* w, const Office&, qint64 id) { static_cast<frmReceivePayment2*>(w)->LoadPayment(id); },
              [](QWidget* w) { static_cast<frmReceivePayment2*>(w)->txtMemo->setText("Deposit"); },
              [](QWidget* w) { static_cast<frmReceivePayment2*>(w)->btnSave->click(); },
              "1001||20000|1", "1001|Deposit|20000|1", "1002||10000|1", {SavedAgain, NewRecord}, {SavedAgain}}},
            {"daily log",
             {"EmployeeDailyLog", "SELECT Notes FROM EmployeeDailyLog ORDER BY ID",
              [](const Office&) -> QWidget* { return new frmEmployeeDailyLogEntry; },
              [](QWidget* window, const Office& o, int n) {
                  auto* w = static_cast<frmEmployeeDailyLogEntry*>(window);
                  // The record number is the day, so record 1 is dated March 1, 2026.
                  w->dtDate->setDate(QDate(2026, 3, n));
                  w->cmbEmployee->selectById(o.zoe);
                  w->txtNotes->setPlainText(n == 1 ? "Washed the coach" : "Drove to Memphis");
              },
              nullptr,
              [](QWidget* w, const Office&, qint64 id) { static_cast<frmEmployeeDailyLogEntry*>(w)->LoadDailyLog(QString::number(id)); },
              [](QWidget* w) { static_cast<frmEmployeeDailyLogEntry*>(w)->txtNotes->setPlainText("Washed and fueled the coach"); },
              [](QWidget* w) { static_cast<frmEmployeeDailyLogEntry*>(w)->btnSave->click(); },
              "Washed the coach", "Washed and fueled the coach", QString(), {SavedAgain}, {SavedAgain}}},
            {"time entry",
             {"EmployeeTime", "SELECT TranType, Notes FROM EmployeeTime ORDER BY ID",
              [](const Office&) -> QWidget* { return new frmEmployeeTimeEntry; },
              [](QWidget* window, const Office& o, int) {
                  auto* w = static_cast<frmEmployeeTimeEntry*>(window);
                  // Start and end are the same day, so the window stores one row and not one for
                  // each day of a span.
                  w->dtDate->setDate(QDate(2026, 3, 2));
                  w->dtEnd->setDate(QDate(2026, 3, 2));
                  w->cmbEmployee->selectById(o.zoe);
                  w->cmbType->selectText("Work");
                  w->txtHours->setText("7.5");
                  w->txtNotes->setPlainText("Yard day");
              },
              nullptr,
              [](QWidget* w, const Office&, qint64 id) { static_cast<frmEmployeeTimeEntry*>(w)->LoadTime(QString::number(id)); },
              [](QWidget* w) { static_cast<frmEmployeeTimeEntry*>(w)->txtNotes->setPlainText("Yard day, late"); },
              [](QWidget* w) { static_cast<frmEmployeeTimeEntry*>(w)->btnSave->click(); },
              "Work|Yard day", "Work|Yard day, late", QString(), {SavedAgain}, {SavedAgain}}},
        };
    }

    // Fills a new database with what the windows need to choose from, and returns the IDs. Rows
    // that others refer to come first: the customer before the tour, the tour and the unit before
    // the tour item.
    static Office office(Fixture& f)
    {
        Office o;
        f.loginAs("anna", "Admin");
        o.zoe = f.addUser("zoe", "pw");
        // The user is added with a login name only; first and last name are written afterwards.
        f.db().execute(QStringLiteral("UPDATE %1 SET FirstName = 'Zoe', LastName = 'Young' WHERE ID = ?").arg(f.db().userTable()),
                       {o.zoe});
        o.acme = f.add("Customer", {{"Name", "Acme"}});
        // The query of the kind "tour" leaves this tour out by its name, so the name must not be
        // changed here alone. The same goes for the ticket Brakes squeal and the driver Sam
        // Porter.
        o.tour = f.add("Tour", {{"TourName", "Spring Run"}, {"CustomerID", o.acme}, {"Status", "Contract - Signed"}});
        o.unit = f.add("Bus", {{"Name", "Unit 7"}, {"Type", "Bus"}, {"Inactive", 0}});
        // Coach A has its lease and its commission and minimum rates filled in, since the kind
        // "tour" books it; Unit 7 serves the windows that need just a unit.
        f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}, {"Lease", 450}, {"CommPercent", 0.1}, {"CommAmount", 0},
                      {"Inactive", 0}, {"MinDailyRate", 0}, {"MinMonthlyRate", 0}});
        f.addRow("TourItems", {{"ID", 1}, {"TourID", o.tour}, {"BusID", o.unit}});
        o.category = f.add("WrenchbayCategory", {{"Name", "Tires"}});
        o.driver = f.add("Driver", {{"Name", "Sam Porter"}, {"Inactive", 0}});
        o.documentCategory = f.add("DocumentCategory", {{"Name", "Licences"}});
        o.libraryCategory = f.add("PolicyBookCategory", {{"Name", "Letters"}});
        // An open invoice of the customer's, to receive payments against.
        Invoice bill;
        // The invoice has a total but is given no lines. The query of the kind "manual invoice"
        // joins invoices with their lines, so this one does not appear among its records.
        bill.TourID = o.tour;
        bill.CustomerID = o.acme;
        bill.InvoiceDate = QDate(2024, 4, 1);
        bill.DueDate = QDate(2024, 5, 1);
        bill.SubTotal = 500;
        bill.InvoiceTotal = 500;
        bill.Type = InvoiceType::Manual;
        bill.add(f.db(), "anna", QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
        o.ticket = f.add("WrenchbayTicket", {{"BusID", o.unit}, {"TicketDate", QDate(2024, 1, 2)}, {"Priority", "High"},
                                             {"Status", "Open"}, {"Description", "Brakes squeal"}});
        return o;
    }

    // The records as another connection reads them.
    static QStringList records(Fixture& f, const QString& sql)
    {
        // A connection of its own sees only what has been committed, and it goes straight to the
        // server. It can therefore tell that the save is stored while the program's own connection
        // still waits for the answer.
        auto reader = Database::connect(f.connectionString());
        QStringList all;
        for (const QSqlRecord& row : reader->rows(sql)) {
            QStringList values;
            for (int i = 0; i < row.count(); ++i)
                values << DbValue::toText(row.value(i));
            all << values.join(QLatin1Char('|'));
        }
        return all;
    }

    // Looks at the last message alone, and answers false when there is none.
    static bool saidStoredAfterAll(Fixture& f)
    {
        return f.ui().count() > 0 && f.ui().last().text.contains(QStringLiteral("was stored after all"));
    }

    // Deletes what was closed, as the event loop would.
    static void settleDeletes()
    {
        // A window closed with delete-on-close is deleted by a posted event, which a test function
        // that never returns to its event loop would not get to. Sending these events now makes a
        // QPointer to such a window null at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The windows named, a new record and an edit each, through the sequences their kinds take.
    static void table(const QStringList& names)
    {
        // Writes the rows of one test function. A name that is not in kinds() adds nothing, so the
        // spelling has to match.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<int>("next");
        const QList<std::pair<const char*, Kind>> all = kinds();
        // The texts for the names of the rows, beside the step each one stands for.
        const std::pair<const char*, Next> nexts[] = {{"saved again", SavedAgain},
                                                      {"New and a second record", NewRecord},
                                                      {"another window's command first", OtherWindowFirst},
                                                      {"the window closed first", ClosedFirst},
                                                      {"a list it shows filled again first", ListRefilledFirst},
                                                      {"a record of its other part saved first", OtherPartFirst}};
        for (int k = 0; k < all.size(); ++k) {
            if (!names.contains(QLatin1String(all.at(k).first)))
                continue;
            for (const bool edit : {false, true}) {
                const QList<int>& chosen = edit ? all.at(k).second.afterEdit : all.at(k).second.afterNew;
                // Without a list of its own a kind gets the first four steps; with one it gets
                // exactly those listed. The owner names none and so has four rows for a new record
                // and four for an edit. The unit names two and one and has three rows.
                for (const auto& [name, next] : nexts) {
                    if (chosen.isEmpty() ? next <= ClosedFirst : chosen.contains(next))
                        QTest::addRow("%s, %s: %s", all.at(k).first, edit ? "an edit" : "a new record", name) << k << edit << int(next);
                }
            }
        }
    }

    // The course all kinds go through: save with the COMMIT held back, let the server finish, do
    // the next step, then compare the stored rows with the list expected. A row too many means a
    // record was stored twice; a row missing or changed means one was lost or written over.
    void aSaveFoundStoredLater()
    {
        QFETCH(int, kind);
        QFETCH(bool, edit);
        QFETCH(int, next);
        const Kind k = kinds().at(kind).second;
        Fixture f;
        const Office o = office(f);
        // Set before any message can come, since the messages of the first save are to wait in a
        // loop as well.
        f.ui().waitsInALoop = true;
        QPointer<QWidget> w;
        if (edit) {
            // Stored as any save is, then opened again in a window of its own and changed.
            QPointer<QWidget> made = k.open(o);
            k.type(made, o, 1);
            k.save(made);
            // This save is not disturbed and must say nothing; if it does, the message is shown as
            // the reason for the failure.
            QVERIFY2(f.ui().count() == 0, f.ui().count() ? qPrintable(f.ui().last().text) : "");
            delete made;
            settleDeletes();
            QCOMPARE(records(f, k.records), QStringList{k.one});
            // The record just stored has the highest ID of its table, also where office() put rows
            // into it before.
            const qint64 id = DbValue::toId(f.db().scalar(QStringLiteral("SELECT MAX(ID) FROM %1").arg(k.table)));
            w = k.open(o);
            k.load(w, o, id);
            k.change(w);
        } else {
            w = k.open(o);
            k.type(w, o, 1);
        }
        // With this a window that closes, by the user or after its save, is really deleted, and w
        // turns null. The checks of w below rely on that.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        const QString first = edit ? k.edited : k.one;

        // Put in place only now, so that the preparations above run undisturbed. It has to live to
        // the end of the test, as the program's connection runs through it from here on.
        RelayedConnection r(f);
        const QString location = MainMod::db().location();
        // For a new ticket the command reads "hold down COMMIT after INSERT INTO WRENCHBAYTICKET".
        // Only a COMMIT that follows this statement is held, so other transactions the window
        // makes on its way pass. It must be armed before the save.
        r.relay.say(QByteArray("hold down COMMIT after ") + (edit ? "UPDATE " : "INSERT INTO ") + k.table.toUpper().toUtf8(),
                    "armed");
        f.ui().clear();
        k.save(w);
        // Shows that a COMMIT really was held; otherwise the rest would pass without an answer
        // ever being lost.
        QVERIFY(r.relay.held());
        // The window must not close on a save whose outcome is unknown, or what was typed would be
        // gone.
        QVERIFY(w);
        QCOMPARE(f.ui().last().text, Database::unsettledSaveText(location));
        // Here the window is closed while the server is still silent, so the lost save has to be
        // remembered outside the window.
        if (next == ClosedFirst) {
            w->close();
            settleDeletes();
            QVERIFY(!w);
        }
        r.relay.say("go", "going");
        // Stored by the server once it goes on.
        for (int i = 0; i < 200 && records(f, k.records) != QStringList{first}; ++i)
            QTest::qWait(50);
        // The loop above gives up after 200 waits of 50 ms, about 10 seconds; this comparison then
        // fails and shows what was stored.
        QCOMPARE(records(f, k.records), QStringList{first});

        // Emptied here so that the first message in the list is the one of the lookup, which is
        // checked at the end.
        f.ui().clear();
        // Whatever command comes first looks the save up and names what it stored; the window
        // goes on with what it holds.
        const auto otherCommand = [] {
            MainMod::guarded([] { MainMod::db().scalar(QStringLiteral("SELECT COUNT(*) FROM Customer")); });
        };
        // A Save that this command's lookup turned back is made again, as the message asks.
        const auto saveSecond = [&] {
            // Only messages that this save adds count. In the step with the other window the
            // lookup has already spoken before, and then the save must not be made twice on the
            // strength of that old message.
            const int before = f.ui().count();
            k.save(w);
            if (f.ui().count() > before && saidStoredAfterAll(f)) {
                // In a lambda QVERIFY leaves only the lambda; the failure is recorded, but the
                // test function goes on after the call.
                QVERIFY(w);
                k.save(w);
            }
        };
        // The lost save counts once in all steps. Only the two steps with a second record add to
        // the list.
        QStringList expected{first};
        switch (Next(next)) {
        case SavedAgain:
            // This first Save is also the first command after the silence, so it is the one that
            // looks the lost save up.
            k.save(w);
            // The window took the record (or closed on it, as a save does): the Saves made again
            // store nothing new.
            for (int again = 0; again < 2 && w && w->isVisible(); ++again)
                k.save(w);
            break;
        case NewRecord:
            // Starting anew may itself send a command, as loading a tour does, and then the lookup
            // happens here and not in the save. saveSecond copes with both orders.
            k.startNew(w, o);
            k.type(w, o, 2);
            QVERIFY(w);
            saveSecond();
            expected << k.two;
            break;
        case OtherWindowFirst:
            k.startNew(w, o);
            k.type(w, o, 2);
            // The second record is typed but not saved when another command finds the first one
            // stored. The window must then not take the typed text for an edit of the first
            // record.
            otherCommand();
            QVERIFY(w);
            saveSecond();
            expected << k.two;
            break;
        case ClosedFirst:
            // The window is gone, so there is nothing to finish; the message still has to come,
            // with the first command made anywhere.
            otherCommand();
            break;
        case OtherPartFirst:
            // Saved again once its lookup told of the lost save; the first part's Save, made
            // after it, finishes that save and stores nothing.
            k.otherPart(w, o);
            // Saving the other part must neither close the window nor use up what it remembers of
            // the first part's save.
            QVERIFY(w);
            k.save(w);
            k.save(w);
            break;
        case ListRefilledFirst: {
            // A category saved in another window (saved again once its lookup told of this
            // save) fills the window's list of categories again, the chosen one now further down.
            frmWrenchbayCategoryEntry other;
            // Brakes sorts before the chosen Tires, which moves Tires from the first place to the
            // second. A window that kept the position and not the category would now see a changed
            // ticket.
            other.txtName->setText(QStringLiteral("Brakes"));
            // The first try may be turned back by the lookup; the second has nothing left to find
            // and must succeed.
            if (!other.Save())
                QVERIFY(other.Save());
            QVERIFY(w);
            k.save(w);
            k.save(w);
            break;
        }
        }
        QVERIFY(f.ui().count() > 0);
        // The first message has to be the one about the lost save, whatever command brought it up.
        QVERIFY2(f.ui().shown.first().text.contains(QStringLiteral("was stored after all")), qPrintable(f.ui().shown.first().text));
        settleDeletes();
        // All messages go into the text of a failure, since the rows alone do not show at which
        // step a save was turned back.
        QStringList said;
        for (const auto& shown : f.ui().shown)
            said << shown.text;
        QVERIFY2(records(f, k.records) == expected,
                 qPrintable(records(f, k.records).join(QLatin1String(" / ")) + QLatin1String("; said: ") + said.join(QLatin1String(" / "))));
        // Deleting a null pointer does nothing, so this also fits the steps in which the window
        // has already closed.
        delete w;
        settleDeletes();
    }

private Q_SLOTS:
    // QtTest calls init before each row of a test, and a skip here skips that row.
    void init()
    {
        if (!TestDb::usingPostgres())
            QSKIP("PostgreSQL only: the embedded database answers every statement or fails it.");
    }

    // The table is run in parts, each a test of its own for the suite, so that they wait out the
    // server's silence beside each other.
    void commissionAndInvoice_data() { table({"commission entry", "manual invoice"}); }
    // QtTest finds the rows by name: this slot gets those of the function with the same name and
    // the ending _data. Renaming one of the two without the other would leave the test without its
    // rows.
    void commissionAndInvoice() { aSaveFoundStoredLater(); }
    // A kind added to kinds() runs only once its name stands in one of these lists; at present
    // each kind stands in exactly one.
    void actionAndOwner_data() { table({"maintenance action", "owner"}); }
    void actionAndOwner() { aSaveFoundStoredLater(); }
    void tourWindows_data() { table({"tour", "ticket entry", "tour contact"}); }
    void tourWindows() { aSaveFoundStoredLater(); }
    void recordWindows_data() { table({"unit", "driver", "document category", "fuel tax mileage", "work note", "task"}); }
    void recordWindows() { aSaveFoundStoredLater(); }
    void fileWindows_data() { table({"driver document", "unit picture", "company template", "company document"}); }
    void fileWindows() { aSaveFoundStoredLater(); }
    void selfRefusingSaves_data() { table({"receive payment", "daily log", "time entry"}); }
    void selfRefusingSaves() { aSaveFoundStoredLater(); }

    // The real program (its start-up, its message boxes) on the server through the relay:
    // Create Manual Invoice, then Edit Invoice, each saved with the COMMIT unanswered, then Saved
    // again once the server stored it. The window finishes the save and closes as a save does,
    // after the message box; the program goes on.
    void manualInvoiceInTheRealProgram()
    {
        Fixture f;
        RealProgram::addOffice(f);
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        const qint64 tour = f.add("Tour", {{"TourName", "Spring Run"}, {"CustomerID", acme}, {"Status", "Contract - Signed"}});
        const qint64 unit = f.add("Bus", {{"Name", "Unit 7"}, {"Type", "Bus"}, {"Inactive", 0}});
        f.addRow("TourItems", {{"ID", 1}, {"TourID", tour}, {"BusID", unit}});
        // This string leads straight to the server. The test reads the stored rows with it, while
        // the program gets the relay's address below.
        const QString direct = f.connectionString();

        ServerRelay relay{QUrl(direct)};
        QUrl relayed(direct);
        // The port is all that differs between the two addresses; database and login stay the
        // same, so both ways lead to the same rows.
        relayed.setPort(relay.port());
        QTemporaryDir dir;
        const QString config = RealProgram::writeConfig(dir, relayed.toString());
        // Connected before the program starts, because the test later opens the window through the
        // two commands this provides.
        Billing::ConnectManualInvoices();
        // The process ID makes the name unique, so that two runs at the same time do not get in
        // each other's way.
        QVERIFY(RealProgram::startAndLogIn(config, QStringLiteral("quillory-lostsaves-%1").arg(QCoreApplication::applicationPid())));
        // Runs also when a failed check leaves the test early. The wait for answers is a setting
        // of the whole process and would otherwise stay changed for what follows.
        auto ended = qScopeGuard([] {
            Database::setAnswerWait(Database::DefaultAnswerWait);
            MainMod::ExitApplication();
        });
        // Set after the start-up and the login, so the changed wait applies to the saves tested
        // below.
        Database::setAnswerWait(5000);

        // The boxes are read and closed as a user would, from their own event loop.
        RealProgram::Boxes boxes(false);
        // A reference to the list that the boxes go on filling, so it can be read and cleared
        // between the clicks.
        QStringList& said = boxes.said;
        // A click of the user, made from the program's event loop.
        const auto click = [](QPointer<frmManualInvoices> w) {
            // A window that is already gone is recorded as a failure and not clicked; the check
            // leaves the lambda but not the test.
            QVERIFY(w);
            RealProgram::click(w->btnSave);
        };
        // The number of invoices comes first and then one text for each line, so a new invoice
        // over 100 reads "1" and "Diesel|100". The number shows a second invoice even if it had no
        // lines.
        const auto lines = [&direct] {
            auto reader = Database::connect(direct);
            QStringList all;
            all << QString::number(reader->scalar(QStringLiteral("SELECT COUNT(*) FROM Invoice")).toInt());
            for (const QSqlRecord& row : reader->rows(QStringLiteral("SELECT Description, PriceExt FROM InvoiceItems ORDER BY ID")))
                all << QStringLiteral("%1|%2").arg(DbValue::toText(row.value(0))).arg(DbValue::toMoney(row.value(1)));
            return all;
        };
        // Waits up to about 10 seconds and reports nothing itself; the comparison after the call
        // does that.
        const auto waitFor = [&lines](const QStringList& rows) {
            for (int i = 0; i < 200 && lines() != rows; ++i)
                QTest::qWait(50);
        };

        // The order matters: the second round edits the invoice that the first one created.
        for (const bool edit : {false, true}) {
            const qint64 id = edit ? DbValue::toId(f.db().scalar(QStringLiteral("SELECT MAX(ID) FROM Invoice"))) : 0;
            if (edit)
                Billing::editInvoice()(id);
            else
                Billing::manualInvoice()(tour);
            // The command does not return the window, so it is looked up in the frame. The
            // QPointer later shows that it was deleted.
            QPointer<frmManualInvoices> w = MDI::instance().child<frmManualInvoices>();
            QVERIFY(w);
            if (edit) {
                w->vsfgInvoiceItems->setRow(1);
                w->txtRate->setPlainText("150");
            } else {
                w->txtQty->setText("1");
                w->cmbUoM->setEditText("Each");
                w->txtDescription->setText("Diesel");
                w->txtRate->setPlainText("100");
                w->cmbAcct->selectText("Fuel");
                w->cmbBus->setCurrentIndex(0);
            }
            // Add puts the line into the grid in both rounds: a new line in the first, the changed
            // rate of the chosen line in the second.
            w->btnAdd->click();
            // Armed only after the window has been opened and filled, just before the click whose
            // COMMIT is to be held.
            relay.say(edit ? "hold every COMMIT after UPDATE INVOICE" : "hold every COMMIT after INSERT INTO INVOICE", "armed");
            said.clear();
            click(w);
            QVERIFY(relay.held());
            // One message and no more: the save ends with the notice that its outcome is not known
            // yet.
            QCOMPARE(said.size(), 1);
            QVERIFY2(said.last().contains(QStringLiteral("cannot be told yet")), qPrintable(said.last()));
            relay.say("go", "going");
            // Still one invoice in the second round, now with its line at 150, as an edit must not
            // create another.
            const QStringList stored{QStringLiteral("1"), QStringLiteral("Diesel|%1").arg(edit ? 150 : 100)};
            waitFor(stored);
            QCOMPARE(lines(), stored);
            // Saved again: told, finished and closed as a save closes it.
            click(w);
            // The list was not cleared after the first click, so the second message is the one
            // this click brought.
            QCOMPARE(said.size(), 2);
            QVERIFY2(said.last().contains(QStringLiteral("was stored after all")), qPrintable(said.last()));
            // The window closes after the box and is deleted by the event loop, so this waits for
            // the pointer to become null.
            QTRY_VERIFY(!w);
            // The same rows as before the second click: finishing the save wrote nothing twice.
            QCOMPARE(lines(), stored);
        }
    }
};

// The windows need a full QApplication, and the moc file is included because the class with
// Q_OBJECT is declared in this source file.
QTEST_MAIN(tst_lostsaves)
#include "tst_lostsaves.moc"
