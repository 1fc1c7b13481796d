#include "TestDb.h"
#include "WindowChecks.h"
#include "attachments/DocumentPanel.h"
#include "core/DbError.h"
#include "core/DbValue.h"
#include "maintenance/TicketHooks.h"
#include "maintenance/MaintenanceMenu.h"
#include "maintenance/TicketMenu.h"
#include "maintenance/TicketQBFrame.h"
#include "maintenance/frmWrenchbayCategoryEntry.h"
#include "maintenance/frmWrenchbayNavigator.h"
#include "maintenance/frmWrenchbayTicketEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/PopupMenus.h"
#include "widgets/FlexGrid.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using WindowChecks::entries;

namespace {

// Edit and ActionEdit are permission names as loginAs takes them. A ticket and its action are
// permitted separately, which is why many tests grant the one without the other.
const QString Edit = QStringLiteral("Wrenchbay Ticket Entry/Edit");
const QString ActionEdit = QStringLiteral("Wrenchbay Action Entry/Edit");
// Compared letter for letter with the message shown, so a change of wording in the window has to
// be made here too.
const QString Required = QStringLiteral(
    "You must select a bus, enter a valid number of miles, category, priority, status, and description before saving.");
const QString QBText = QStringLiteral(
    "For QB Sync you must specify Action, Vendor, Account, Ref. No., Amount, Billable, Bill To, and Billable Amount.");

// A small fleet: two units of two owners, drivers (one inactive), a tour, categories, a sync
// target with a vendor and an account, and another target with neither.
struct Fleet {
    // The IDs of the inserted rows, kept so that tests can choose by ID and compare stored foreign
    // keys without relying on the numbers the database hands out.
    qint64 coach = 0, trailer = 0, owner = 0, otherOwner = 0, dale = 0, joe = 0, retired = 0, tour = 0;
    qint64 brakes = 0, tires = 0, sync = 0, emptySync = 0, vendor = 0, otherVendor = 0, account = 0;

    // Rows are inserted before the rows that refer to them: owners before units, the customer
    // before the tour, the sync targets before vendors and accounts. Run it before the window is
    // created, or the window's lists would lack these rows.
    explicit Fleet(Fixture& f)
    {
        owner = f.add("Owner", {{"Name", "Hank Owner"}, {"Inactive", 0}});
        otherOwner = f.add("Owner", {{"Name", "Ivy Investor"}, {"Inactive", 0}});
        // Its ID is not kept, as no test chooses this owner. It is there to be absent: the
        // "Investor" list of the frame must show the two active owners and not this one.
        f.add("Owner", {{"Name", "Old Owner"}, {"Inactive", 1}});
        coach = f.add("Bus", {{"Name", "Coach 7"}, {"Type", "Bus"}, {"OwnerID", owner}, {"Inactive", 0}});
        // Inactive, and still expected in the ticket's unit list, unlike an inactive driver. It
        // belongs to the second owner, so an "Owner" user tied to the first one must not see it.
        trailer = f.add("Bus", {{"Name", "Trailer 2"}, {"Type", "Trailer"}, {"OwnerID", otherOwner}, {"Inactive", 1}});
        dale = f.add("Driver", {{"Name", "Dale Whitfield"}, {"Inactive", 0}});
        joe = f.add("Driver", {{"Name", "Joe Smith"}, {"Inactive", 0}});
        retired = f.add("Driver", {{"Name", "Ray Retired"}, {"Inactive", 1}});
        const qint64 customer = f.add("Customer", {{"Name", "The Rockets"}});
        tour = f.add("Tour", {{"TourName", "Spring Run"}, {"CustomerID", customer}, {"Status", "Quote - Closed"}});
        brakes = f.add("WrenchbayCategory", {{"Name", "Brakes"}});
        tires = f.add("WrenchbayCategory", {{"Name", "Tires"}});
        // Looked up and not added, because the test database already holds this target. The tests
        // rely on that row: with an ID of 0 here fillFrame could not choose a proper target.
        sync = DbValue::toId(f.db().scalar("SELECT ID FROM WrenchbayQBSync WHERE Name = 'QuickBooks'"));
        emptySync = f.add("WrenchbayQBSync", {{"Name", "Gnu Books"}});
        vendor = f.add("WrenchbayVendor", {{"Name", "Diesel Depot"}, {"WrenchbayQBSyncID", sync}});
        // Tied to emptySync + 100, an ID that no target inserted here has. The vendor must
        // therefore turn up neither under "QuickBooks" nor under "Gnu Books"; with emptySync
        // itself the second target would no longer be empty.
        otherVendor = f.add("WrenchbayVendor", {{"Name", "Elsewhere Parts"}, {"WrenchbayQBSyncID", emptySync + 100}});
        account = f.add("WrenchbayQBAccount", {{"Name", "Repairs"}, {"WrenchbayQBSyncID", sync}});
    }
};

void storeMiles(Fixture& f, qint64 bus, const QString& miles)
{
    // Adds a row and does not replace one, so call it once for a unit; a later change has to be an
    // UPDATE, as in storedTicketKeepsItsMiles. The reading is kept as text, under the same field
    // number that milesOf reads.
    f.add("BusWrenchbay", {{"BusID", bus}, {"BusWrenchbayFieldID", 30}, {"FieldValue", miles}});
}

QString milesOf(Fixture& f, qint64 bus)
{
    // Returns the text as stored, without turning it into a number, so tests can see that a typed
    // "15,250" keeps its comma.
    return DbValue::toText(
        f.db().scalar("SELECT FieldValue FROM BusWrenchbay WHERE BusID = ? AND BusWrenchbayFieldID = 30", {bus}));
}

// Fills the required fields of a ticket on the unit.
void fillTicket(frmWrenchbayTicketEntry& w, qint64 bus, qint64 category, const QString& problem = "Brakes squeal")
{
    // A failing QVERIFY inside a helper is recorded as a failure of the test but leaves only the
    // helper, so the calling test runs on with a half-filled ticket. The first message in the log
    // is then the one to look at.
    QVERIFY(w.cmbBus->selectById(bus));
    QVERIFY(w.cmbCategory->selectById(category));
    w.cmbPriority->selectText("High");
    // Sets the label directly and not through the status buttons, so the helper also works for
    // users who may not change a status.
    w.lblStatus->setText("Open");
    w.txtDescription->setPlainText(problem);
}

// A complete "QB Data" frame for the sync target.
void fillFrame(frmWrenchbayTicketEntry& w, const Fleet& fleet)
{
    // The order matters. The target comes first, since choosing it fills the vendor and account
    // lists, and Billable comes before Bill To, whose entries depend on it. "Investor" lists
    // owners, which is why the owner's ID can be chosen there.
    TicketQBFrame* q = w.fraQBData;
    QVERIFY(q->cmbQBSync->selectById(fleet.sync));
    QVERIFY(q->cmbVendor->selectById(fleet.vendor));
    QVERIFY(q->cmbAccount->selectById(fleet.account));
    q->txtRefNumber->setText("INV-88");
    // Typed with currency sign and thousands separator on purpose: the window has to accept this
    // form, and savesTheTicketWithItsFirstAction expects 1250.5 in the action's row.
    q->txtAmount->setText("$1,250.50");
    q->cmbBillable->selectText("Investor");
    QVERIFY(q->cmbBillTo->selectById(fleet.owner));
    q->txtBillableAmount->setText("600");
}

} // namespace

// The maintenance ticket window as the office works it: its lists, loading, the checks and
// writing of Save with the ticket's first action and the unit's miles, the "QB Data" frame, the
// status buttons, Print, "Save && New", its documents and how other windows open it.
class tst_frmwrenchbayticketentry : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folders;

    static void checkShown(Fixture& f, const QString& title, const QString& text, Ui::Icon icon = Ui::Icon::None)
    {
        // Guards the last() calls below, which need at least one message. Only the latest message
        // is looked at, so a test that must rule out further ones compares the count as well.
        QVERIFY(f.ui().count() > 0);
        QCOMPARE(f.ui().last().title, title);
        QCOMPARE(f.ui().last().text, text);
        QCOMPARE(f.ui().last().icon, icon);
    }

private Q_SLOTS:
    // Runs before each test function and each data row, so the log tells which database engine a
    // result belongs to.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    // Runs after each test function and data row, also when it failed or was skipped, so that the
    // run's global state is reset before the next one begins.
    void cleanup() { MainMod::resetRun(); }

    // A new window: its lists and the three defaults of a new ticket, which a cleared ticket has
    // not; a cleared window is refused as incomplete until status and priority are chosen.
    void opensWithItsListsAndDefaults()
    {
        // Declared before the window here and in the other tests: locals are destroyed in reverse
        // order, so the window goes while its database and clock still exist.
        Fixture f;
        f.loginAs("anna", "User", {Edit, "Wrenchbay Ticket Status Change"});
        const Fleet fleet(f);
        // Set before the window is created, because a new ticket takes its date from this clock at
        // that moment; the date is compared further down.
        f.clock().set(QDateTime(QDate(2026, 4, 3), QTime(8, 30)));
        frmWrenchbayTicketEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Wrenchbay Ticket Entry"));
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QCOMPARE(w.SSTab1->tabText(0), QStringLiteral("Ticket Info"));
        QCOMPARE(w.SSTab1->tabText(1), QStringLiteral("Documents"));
        QCOMPARE(w.btnNew->text(), QStringLiteral("Save && New"));
        // Units come sorted by name, followed by the entry for shop purchase orders, which is no
        // row of the Bus table and has the ID 0. cmbBusID holds the ID for the same position in
        // cmbBus, so the two lists must keep the same order and length.
        QCOMPARE(entries(w.cmbBus), (QStringList{"Coach 7", "Trailer 2", "Shop Purchase Order"}));
        QCOMPARE(entries(w.cmbBusID), (QStringList{QString::number(fleet.coach), QString::number(fleet.trailer), "0"}));
        // "Ray Retired" is missing because he is inactive. A loaded ticket that names him brings
        // him back into the list, which loadingTickets checks.
        QCOMPARE(entries(w.cmbDriver), (QStringList{"Dale Whitfield", "Joe Smith"}));
        QCOMPARE(entries(w.cmbAddDriver), entries(w.cmbDriver));
        QCOMPARE(entries(w.cmbTour), QStringList{"The Rockets - Spring Run"});
        QVERIFY(w.cmbTour->isEnabled());
        QCOMPARE(entries(w.cmbCategory), (QStringList{"Brakes", "Tires"}));
        QCOMPARE(entries(w.cmbPriority), (QStringList{"Low", "Medium", "High"}));
        QCOMPARE(entries(w.fraQBData->cmbQBSync), (QStringList{"Gnu Books", "QuickBooks"}));
        QCOMPARE(entries(w.fraQBData->cmbBillable), (QStringList{"Company", "Driver", "Investor", "Tour"}));
        // Both lists stay empty until another choice fills them: vendors follow the sync target,
        // and Bill To follows Billable.
        QCOMPARE(w.fraQBData->cmbVendor->count(), 0);
        QCOMPARE(w.fraQBData->cmbBillTo->count(), 0);
        QCOMPARE(w.cmbPriority->currentName(), QStringLiteral("Medium"));
        QCOMPARE(w.lblStatus->text(), QStringLiteral("Open"));
        QVERIFY(w.chkEmailNotification->isChecked());
        QCOMPARE(w.dtDate->date(), QDate(2026, 4, 3));
        QCOMPARE(w.lblID->text(), QString());
        QCOMPARE(w.documents->fgTree->rows(), 0);

        // An empty ID clears the window for a blank ticket instead of looking one up. This path
        // does not set priority, status and the e-mail tick, in contrast to a newly created
        // window.
        w.LoadTicket(QString());
        QCOMPARE(w.cmbPriority->currentName(), QString());
        QCOMPARE(w.lblStatus->text(), QString());
        QVERIFY(!w.chkEmailNotification->isChecked());
        fillTicket(w, fleet.coach, fleet.brakes);
        // fillTicket has just set status and priority, so both are taken away again. They are then
        // given back one at a time: with the status alone Save still refuses, and with the
        // priority too it succeeds.
        w.lblStatus->clear();
        w.cmbPriority->selectNone();
        QVERIFY(!w.SaveTicket());
        checkShown(f, "Required Fields", Required);
        // Works because the login above includes the status permission; without it the label would
        // stay empty and the final Save would be refused.
        w.btnOpenTicket->click();
        QVERIFY(!w.SaveTicket());
        w.cmbPriority->selectText("Low");
        QVERIFY(w.SaveTicket());
        QCOMPARE(f.count("WrenchbayTicket"), 1);
    }

    // Each check refuses with its own message, in the order of Save, and writes nothing.
    void saveRefusals_data()
    {
        QTest::addColumn<QStringList>("permissions");
        // A small code that saveRefusals acts on: a field's name empties that field, "miles:" is
        // followed by the text to type, "sync:" fills the whole frame and then spoils one part,
        // and an empty string changes nothing.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warning");
        const QString perm = "You do not have permission to save this record.";
        // The user holds the status and the action permission, so the row also shows that neither
        // stands in for the ticket permission. It is the one case that expects the warning icon.
        QTest::newRow("no ticket permission") << QStringList{"Wrenchbay Ticket Status Change", ActionEdit} << ""
                                              << "Invalid Permission" << perm << true;
        // In this and the next rows the user lacks the action permission although an action is
        // typed. The missing field is what gets reported, so the required fields are tested before
        // that permission is.
        QTest::newRow("no unit") << QStringList{Edit} << "unit" << "Required Fields" << Required << false;
        QTest::newRow("no category") << QStringList{Edit} << "category" << "Required Fields" << Required << false;
        QTest::newRow("no priority") << QStringList{Edit} << "priority" << "Required Fields" << Required << false;
        QTest::newRow("no status") << QStringList{Edit} << "status" << "Required Fields" << Required << false;
        QTest::newRow("no problem") << QStringList{Edit} << "problem" << "Required Fields" << Required << false;
        const QString miles = "Invalid Mileage. Mileage must be blank or greater than current miles.";
        // One below the stored 15000, the nearest whole number that must be refused. The other
        // side of the limit, exactly 15000, is accepted in savesTheTicketWithItsFirstAction.
        QTest::newRow("a mile below the current miles") << QStringList{Edit} << "miles:14999" << "Invalid Miles" << miles << false;
        QTest::newRow("miles no number") << QStringList{Edit} << "miles:lots" << "Invalid Miles" << miles << false;
        // The frame's rows grant the action permission too, so that its absence cannot be the
        // cause of a refusal.
        QTest::newRow("sync target, empty Action box") << QStringList{Edit, ActionEdit} << "sync:noaction"
                                                       << "Invalid QB Data" << QBText << false;
        QTest::newRow("sync target, no vendor") << QStringList{Edit, ActionEdit} << "sync:novendor" << "Invalid QB Data"
                                                << QBText << false;
        QTest::newRow("sync target, amount no number") << QStringList{Edit, ActionEdit} << "sync:badamount"
                                                       << "Invalid QB Data" << QBText << false;
        // This target has neither vendors nor accounts, so the required choices cannot be made at
        // all, and the ticket is refused just as if they had been forgotten.
        QTest::newRow("sync target without vendors") << QStringList{Edit, ActionEdit} << "sync:empty"
                                                     << "Invalid QB Data" << QBText << false;
        // Without a target the frame's fields may stay empty, but a typed amount still has to be a
        // number, and this check has a message of its own.
        QTest::newRow("no sync target, amount no number")
            << QStringList{Edit, ActionEdit} << "amount" << "Invalid Amount"
            << "Amount and Billable Amount must be blank or a number before the action can be saved." << false;
    }
    void saveRefusals()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QString, change);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, warning);
        Fixture f;
        f.loginAs("anna", "User", permissions);
        const Fleet fleet(f);
        // The unit stands at 15000 and the ticket types 15500, a valid advance. A Save that wrote
        // the miles before refusing would therefore show up in the comparison with 15000 at the
        // end.
        storeMiles(f, fleet.coach, "15000");
        frmWrenchbayTicketEntry w;
        fillTicket(w, fleet.coach, fleet.brakes);
        w.txtMiles->setText("15500");
        // An action is typed in every row, so the test can also tell that a refused Save neither
        // writes it nor empties its box.
        w.txtAction->setPlainText("Replaced pads");
        if (change == "unit")
            w.cmbBus->selectNone();
        else if (change == "category")
            w.cmbCategory->selectNone();
        else if (change == "priority")
            w.cmbPriority->selectNone();
        else if (change == "status")
            w.lblStatus->clear();
        else if (change == "problem")
            w.txtDescription->clear();
        else if (change.startsWith("miles:"))
            w.txtMiles->setText(change.mid(6));
        else if (change.startsWith("sync:")) {
            // Starts from a complete frame so that the one field spoiled below is the sole reason
            // for the refusal.
            fillFrame(w, fleet);
            if (change == "sync:noaction")
                w.txtAction->clear();
            else if (change == "sync:novendor")
                w.fraQBData->cmbVendor->selectNone();
            else if (change == "sync:badamount")
                w.fraQBData->txtAmount->setText("twelve");
            else if (change == "sync:empty") {
                // Switching from the full target replaces its lists with those of the new one, and
                // the vendor and account chosen before are gone with them.
                QVERIFY(w.fraQBData->cmbQBSync->selectById(fleet.emptySync));
                QCOMPARE(w.fraQBData->cmbVendor->count(), 0);
                QCOMPARE(w.fraQBData->cmbAccount->count(), 0);
            }
        } else if (change == "amount")
            w.fraQBData->txtAmount->setText("twelve");

        QVERIFY(!w.SaveTicket());
        // Exactly one message: Save stops at the first check that fails and does not go on to
        // report others.
        QCOMPARE(f.ui().count(), 1);
        checkShown(f, title, text, warning ? Ui::Icon::Warning : Ui::Icon::None);
        QCOMPARE(f.count("WrenchbayTicket"), 0);
        QCOMPARE(f.count("WrenchbayAction"), 0);
        QCOMPARE(milesOf(f, fleet.coach), QStringLiteral("15000"));
        QCOMPARE(w.lblID->text(), QString());
        QCOMPARE(w.txtAction->toPlainText(), change == "sync:noaction" ? QString() : QStringLiteral("Replaced pads"));
    }

    // Save writes the ticket, the unit's current miles and the first action together; the ticket
    // stays with its number, and the action is written once however often Save is clicked.
    void savesTheTicketWithItsFirstAction()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit, ActionEdit});
        const Fleet fleet(f);
        storeMiles(f, fleet.coach, "15000");
        // The seconds are set on purpose, since the labels show them: 14:05:09 has to come out as
        // "2:05:09 PM".
        const QDateTime now(QDate(2026, 4, 3), QTime(14, 5, 9));
        f.clock().set(now);
        frmWrenchbayTicketEntry w;
        fillTicket(w, fleet.coach, fleet.brakes, "Brakes squeal\nat low speed");
        QVERIFY(w.cmbTour->selectById(fleet.tour));
        QVERIFY(w.cmbDriver->selectById(fleet.dale));
        QVERIFY(w.cmbAddDriver->selectById(fleet.joe));
        // Choosing a driver by name moves the list of IDs to the same entry, as with the units.
        QCOMPARE(w.cmbDriverID->currentText(), QString::number(fleet.dale));
        // Two days before the clock's date. This separates the ticket date from the time of entry:
        // the action must be dated April 1 like its ticket, while EnteredDate and EditedDate carry
        // April 3.
        w.dtDate->setDate(QDate(2026, 4, 1));
        w.txtMiles->setText("15000");   // equal to the current miles: accepted
        w.txtLocation->setText("Nashville yard, bay 3");
        w.chkEmailNotification->setChecked(false);
        w.txtAddEmailNotify->setText("shop@example.com");
        w.txtAltReplyEmail->setText("dispatch@example.com");
        // Copies the problem with its line break into the Action box. The text is then replaced,
        // so that the descriptions of ticket and action differ and a mix-up between the two rows
        // would be noticed.
        w.btnCopyProblem->click();
        QCOMPARE(w.txtAction->toPlainText(), QStringLiteral("Brakes squeal\nat low speed"));
        w.txtAction->setPlainText("Replaced front pads");
        fillFrame(w, fleet);

        // Counting starts here so that the statements that filled the lists are left out. The
        // limit of 12 covers the whole click, including checks and any reading back, and is there
        // to catch a Save that begins to query field by field.
        f.db().resetStatementCount();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QVERIFY(f.db().statementCount() <= 12);
        QCOMPARE(f.count("WrenchbayTicket"), 1);
        // No condition is needed, as the count above has just shown that there is a single ticket.
        const qint64 id = DbValue::toId(f.db().scalar("SELECT ID FROM WrenchbayTicket"));
        QCOMPARE(w.lblID->text(), QString::number(id));
        // The values below are compared by position, so a column added or moved here shifts the
        // numbers in the lines that follow.
        const auto t = f.db().row(
            "SELECT BusID, DriverID, AddDriverID, TourID, CategoryID, TicketDate, Miles, Location, Priority, Status, "
            "EmailMaintenance, AddNotifyEmail, AltReplyEmail, Description, EnteredBY, EnteredDate, EditedBY, EditedDate "
            "FROM WrenchbayTicket WHERE ID = ?",
            {id});
        QCOMPARE(DbValue::toId(t->value(0)), fleet.coach);
        QCOMPARE(DbValue::toId(t->value(1)), fleet.dale);
        QCOMPARE(DbValue::toId(t->value(2)), fleet.joe);
        QCOMPARE(DbValue::toId(t->value(3)), fleet.tour);
        QCOMPARE(DbValue::toId(t->value(4)), fleet.brakes);
        QCOMPARE(DbValue::toDate(t->value(5)), QDate(2026, 4, 1));
        QCOMPARE(DbValue::toDouble(t->value(6)), 15000.0);
        QCOMPARE(DbValue::toText(t->value(7)), QStringLiteral("Nashville yard, bay 3"));
        QCOMPARE(DbValue::toText(t->value(8)), QStringLiteral("High"));
        QCOMPARE(DbValue::toText(t->value(9)), QStringLiteral("Open"));
        QCOMPARE(DbValue::toFlag(t->value(10)), false);
        QCOMPARE(DbValue::toText(t->value(11)), QStringLiteral("shop@example.com"));
        QCOMPARE(DbValue::toText(t->value(12)), QStringLiteral("dispatch@example.com"));
        QCOMPARE(DbValue::toText(t->value(13)), QStringLiteral("Brakes squeal\nat low speed"));
        QCOMPARE(DbValue::toText(t->value(14)), QStringLiteral("anna"));
        QCOMPARE(DbValue::toDateTime(t->value(15)), now);
        // A first Save fills the "edited" columns as well, with the same user and time as the
        // "entered" ones.
        QCOMPARE(DbValue::toText(t->value(16)), QStringLiteral("anna"));
        QCOMPARE(DbValue::toDateTime(t->value(17)), now);
        QCOMPARE(w.lblEntered->text(), QStringLiteral("anna - 4/3/2026 2:05:09 PM"));
        QCOMPARE(w.lblEdited->text(), QStringLiteral("anna - 4/3/2026 2:05:09 PM"));

        const auto a = f.db().row(
            "SELECT TicketID, ActionDate, Description, EmailDriver, AddNotifyEmail, QBSync, VendorID, AccountID, "
            "RefNumber, Amount, Billable, BillToID, BillableAmount, EnteredBy, EnteredDate, EditedBy, EditedDate "
            "FROM WrenchbayAction");
        QVERIFY(a);
        QCOMPARE(DbValue::toId(a->value(0)), id);
        QCOMPARE(DbValue::toDate(a->value(1)), QDate(2026, 4, 1));
        QCOMPARE(DbValue::toText(a->value(2)), QStringLiteral("Replaced front pads"));
        QCOMPARE(DbValue::toFlag(a->value(3)), false);
        // Asks for a stored 0 and not merely for a missing value.
        QVERIFY(!a->value(3).isNull());
        QCOMPARE(DbValue::toText(a->value(4)), QString());
        QCOMPARE(DbValue::toId(a->value(5)), fleet.sync);
        QCOMPARE(DbValue::toId(a->value(6)), fleet.vendor);
        QCOMPARE(DbValue::toId(a->value(7)), fleet.account);
        QCOMPARE(DbValue::toText(a->value(8)), QStringLiteral("INV-88"));
        QCOMPARE(DbValue::toMoney(a->value(9)), 1250.5);
        QCOMPARE(DbValue::toText(a->value(10)), QStringLiteral("Investor"));
        QCOMPARE(DbValue::toId(a->value(11)), fleet.owner);
        QCOMPARE(DbValue::toMoney(a->value(12)), 600.0);
        QCOMPARE(DbValue::toText(a->value(13)), QStringLiteral("anna"));
        QCOMPARE(DbValue::toDateTime(a->value(14)), now);
        QCOMPARE(DbValue::toText(a->value(15)), QStringLiteral("anna"));
        QCOMPARE(DbValue::toDateTime(a->value(16)), now);
        QCOMPARE(milesOf(f, fleet.coach), QStringLiteral("15000"));

        // The written action leaves the Action box and the frame; the ticket stays.
        QCOMPARE(w.txtAction->toPlainText(), QString());
        // Emptying the Action box and the frame is what prevents a second row: the next Save finds
        // no action text and writes the ticket alone.
        QVERIFY(!w.fraQBData->cmbQBSync->hasChoice());
        QVERIFY(!w.fraQBData->cmbVendor->hasChoice());
        QCOMPARE(w.fraQBData->txtAmount->text(), QString());
        QCOMPARE(w.txtDescription->toPlainText(), QStringLiteral("Brakes squeal\nat low speed"));
        QCOMPARE(w.cmbBus->currentId(), fleet.coach);

        // Saved again by another user with new miles: the same row, one action still.
        f.loginAs("bob", "User", {"Wrenchbay Ticket View"});
        // A day later, so that the new edit time can be told from the time of entry, which must
        // stay as it was.
        f.clock().set(now.addDays(1));
        // The comma is accepted and handled in two ways: the ticket stores the number 15250, while
        // the unit's field keeps the text "15,250" as typed.
        w.txtMiles->setText("15,250");
        QVERIFY(w.SaveTicket());
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("WrenchbayTicket"), 1);
        QCOMPARE(f.count("WrenchbayAction"), 1);
        QCOMPARE(milesOf(f, fleet.coach), QStringLiteral("15,250"));
        const auto again = f.db().row("SELECT EnteredBY, EditedBY, EditedDate, Miles FROM WrenchbayTicket WHERE ID = ?", {id});
        QCOMPARE(DbValue::toText(again->value(0)), QStringLiteral("anna"));
        QCOMPARE(DbValue::toText(again->value(1)), QStringLiteral("bob"));
        QCOMPARE(DbValue::toDateTime(again->value(2)), now.addDays(1));
        QCOMPARE(w.lblEntered->text(), QStringLiteral("anna - 4/3/2026 2:05:09 PM"));
        QCOMPARE(w.lblEdited->text(), QStringLiteral("bob - 4/4/2026 2:05:09 PM"));
        QCOMPARE(DbValue::toDouble(again->value(3)), 15250.0);

        // Empty miles store none and leave the current miles alone.
        w.txtMiles->clear();
        QVERIFY(w.SaveTicket());
        QVERIFY(f.db().scalar("SELECT Miles FROM WrenchbayTicket WHERE ID = ?", {id}).isNull());
        QCOMPARE(milesOf(f, fleet.coach), QStringLiteral("15,250"));
    }

    // Without the action permission the ticket is saved, then the action is refused; the Action
    // box keeps its text. "Save && New" then starts the next ticket all the same.
    void actionWithoutItsPermission()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        const Fleet fleet(f);
        frmWrenchbayTicketEntry w;
        fillTicket(w, fleet.coach, fleet.tires);
        w.txtAction->setPlainText("Rotated tires");
        // Save returns true although a message appears: the result speaks for the ticket, which is
        // stored, and not for the action, which is refused.
        QVERIFY(w.SaveTicket());
        QCOMPARE(f.ui().count(), 1);
        checkShown(f, "Invalid Permission", "You do not have permission to save this record.", Ui::Icon::Warning);
        QCOMPARE(f.count("WrenchbayTicket"), 1);
        QCOMPARE(f.count("WrenchbayAction"), 0);
        QVERIFY(!w.lblID->text().isEmpty());
        QCOMPARE(w.txtAction->toPlainText(), QStringLiteral("Rotated tires"));

        // The ticket already has its number, so this click updates the same row and the count
        // stays at 1. The action is refused again, and its text is then dropped with the rest of
        // the ticket.
        w.btnNew->click();
        QCOMPARE(f.count("WrenchbayTicket"), 1);
        QCOMPARE(f.count("WrenchbayAction"), 0);
        QCOMPARE(w.lblID->text(), QString());
        QCOMPARE(w.txtAction->toPlainText(), QString());
        QCOMPARE(w.txtDescription->toPlainText(), QString());
        // The unit is carried over to the next ticket, so several tickets for one unit can be
        // entered in a row.
        QCOMPARE(w.cmbBus->currentId(), fleet.coach);
    }

    // A failure while writing undoes the whole Save: no ticket, no action, and the unit's miles
    // do not advance; the window keeps what was typed.
    void aFailedSaveWritesNothing()
    {
        Fixture f;
        // "Admin" is given no permission list and still gets to write both ticket and action.
        f.loginAs("anna", "Admin");
        const Fleet fleet(f);
        storeMiles(f, fleet.coach, "15000");
        frmWrenchbayTicketEntry w;
        fillTicket(w, fleet.coach, fleet.brakes);
        w.txtMiles->setText("16000");
        w.txtAction->setPlainText("Replaced pads");
        // Makes the insert of the action fail at the database layer. It recognises the statement
        // by its opening words, so if that SQL is reworded the error is never raised and the test
        // fails at the next check.
        f.db().setObserver([](const QString& sql, const QVariantList&) {
            if (sql.startsWith("INSERT INTO WrenchbayAction"))
                throw DbError("the disk is full", sql);
        });
        QVERIFY(!w.SaveTicket());
        // Removed so that the retry further down can write the action.
        f.db().setObserver({});
        QCOMPARE(f.ui().count(), 1);
        QVERIFY(f.ui().last().text.contains("the disk is full"));
        QCOMPARE(f.count("WrenchbayTicket"), 0);
        QCOMPARE(f.count("WrenchbayAction"), 0);
        QCOMPARE(milesOf(f, fleet.coach), QStringLiteral("15000"));
        QCOMPARE(w.lblID->text(), QString());
        QCOMPARE(w.txtAction->toPlainText(), QStringLiteral("Replaced pads"));
        // The same window saves without anything being typed again. That works only if the failed
        // attempt left no number behind; with one, this Save would try to update a ticket that
        // does not exist.
        QVERIFY(w.SaveTicket());
        QCOMPARE(f.count("WrenchbayAction"), 1);
        QCOMPARE(milesOf(f, fleet.coach), QStringLiteral("16000"));
    }

    // Loading shows the ticket in a fixed number of statements, drops another ticket's Action box
    // and frame, shows no driver, tour or category where the ticket has none, and keeps a driver
    // made inactive since so that Save writes him back. An unknown ID changes nothing.
    void loadingTickets()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit, ActionEdit});
        const Fleet fleet(f);
        // Every field differs from the defaults of a new ticket where that is possible, for
        // example "Low" and "Closed", so a field that loading skipped would be seen. The driver is
        // the inactive one, who is not in the list when the window opens.
        const qint64 full = f.add("WrenchbayTicket", {{"BusID", fleet.coach}, {"DriverID", fleet.retired},
                                                      {"AddDriverID", fleet.joe}, {"TourID", fleet.tour},
                                                      {"CategoryID", fleet.tires}, {"TicketDate", QDate(2026, 2, 9)},
                                                      {"Miles", 15250.0}, {"Location", "Yard"}, {"Priority", "Low"},
                                                      {"Status", "Closed"}, {"EmailMaintenance", 1},
                                                      {"AddNotifyEmail", "a@example.com"}, {"AltReplyEmail", QVariant()},
                                                      {"Description", "Flat tire"}, {"EnteredBY", "anna"},
                                                      {"EnteredDate", QDateTime(QDate(2026, 2, 9), QTime(13, 4, 5))},
                                                      {"EditedBY", "bob"},
                                                      {"EditedDate", QDateTime(QDate(2026, 2, 10), QTime(9, 0))}});
        // Leaves out drivers, tour, category, miles and both sets of user and time. It is loaded
        // second, so values left standing from the full ticket would show.
        const qint64 pm = f.add("WrenchbayTicket", {{"BusID", fleet.trailer}, {"TicketDate", QDate(2026, 3, 1)},
                                                    {"Location", "Wrenchbay PM"}, {"Priority", "Medium"},
                                                    {"Status", "Open"}, {"EmailMaintenance", 1},
                                                    {"Description", "Engine service due"}});
        frmWrenchbayTicketEntry w;
        // Left over from work on another ticket. If loading did not remove it, the next Save would
        // attach this action to the ticket just loaded.
        w.txtAction->setPlainText("Typed for another ticket");
        w.fraQBData->cmbQBSync->selectById(fleet.sync);

        // Reset after the window has filled its lists, so that the limit of 3 concerns loading
        // alone.
        f.db().resetStatementCount();
        w.LoadTicket(QString::number(full));
        QVERIFY(f.db().statementCount() <= 3);
        QCOMPARE(w.lblID->text(), QString::number(full));
        QCOMPARE(w.cmbBus->currentName(), QStringLiteral("Coach 7"));
        QCOMPARE(w.cmbDriver->currentName(), QStringLiteral("Ray Retired"));
        // Looks up the ID at the position of the chosen name, which shows that the inactive driver
        // was added to both lists at the same place.
        QCOMPARE(w.cmbDriverID->itemText(w.cmbDriver->currentIndex()), QString::number(fleet.retired));
        QCOMPARE(w.cmbAddDriver->currentName(), QStringLiteral("Joe Smith"));
        QCOMPARE(w.cmbTour->currentName(), QStringLiteral("The Rockets - Spring Run"));
        QCOMPARE(w.cmbCategory->currentName(), QStringLiteral("Tires"));
        QCOMPARE(w.dtDate->date(), QDate(2026, 2, 9));
        // The stored 15250.0 appears without decimals.
        QCOMPARE(w.txtMiles->text(), QStringLiteral("15250"));
        QCOMPARE(w.txtLocation->text(), QStringLiteral("Yard"));
        QCOMPARE(w.cmbPriority->currentName(), QStringLiteral("Low"));
        QCOMPARE(w.lblStatus->text(), QStringLiteral("Closed"));
        QVERIFY(w.chkEmailNotification->isChecked());
        QCOMPARE(w.txtAddEmailNotify->text(), QStringLiteral("a@example.com"));
        QCOMPARE(w.txtAltReplyEmail->text(), QString());
        QCOMPARE(w.txtDescription->toPlainText(), QStringLiteral("Flat tire"));
        QCOMPARE(w.lblEntered->text(), QStringLiteral("anna - 2/9/2026 1:04:05 PM"));
        QCOMPARE(w.lblEdited->text(), QStringLiteral("bob - 2/10/2026 9:00:00 AM"));
        QCOMPARE(w.txtAction->toPlainText(), QString());
        QVERIFY(!w.fraQBData->cmbQBSync->hasChoice());

        QVERIFY(w.SaveTicket());
        // Had the inactive driver not been put back into the list, there would have been no choice
        // to write, and saving would have lost him from the ticket.
        QCOMPARE(DbValue::toId(f.db().scalar("SELECT DriverID FROM WrenchbayTicket WHERE ID = ?", {full})), fleet.retired);
        QCOMPARE(f.count("WrenchbayAction"), 0);

        // A ticket of the preventive-maintenance run: no driver, tour or category; saving it
        // asks for a category.
        w.LoadTicket(QString::number(pm));
        QCOMPARE(w.cmbBus->currentName(), QStringLiteral("Trailer 2"));
        QVERIFY(!w.cmbDriver->hasChoice());
        QVERIFY(!w.cmbAddDriver->hasChoice());
        QVERIFY(!w.cmbTour->hasChoice());
        QVERIFY(!w.cmbCategory->hasChoice());
        QCOMPARE(w.txtMiles->text(), QString());
        // With neither user nor time stored, what remains is the separator between them.
        QCOMPARE(w.lblEntered->text(), QStringLiteral(" - "));
        QCOMPARE(entries(w.cmbDriver), (QStringList{"Dale Whitfield", "Joe Smith"}));   // the inactive one gone again
        QVERIFY(!w.SaveTicket());
        checkShown(f, "Required Fields", Required);
        w.cmbCategory->selectById(fleet.brakes);
        QVERIFY(w.SaveTicket());
        const auto saved = f.db().row("SELECT DriverID, AddDriverID, TourID, CategoryID FROM WrenchbayTicket WHERE ID = ?", {pm});
        // No choice is written as null and not as 0. For a unit 0 is a real value, as
        // ownerScopeAndShopPurchaseOrders shows.
        QVERIFY(saved->value(0).isNull());
        QVERIFY(saved->value(1).isNull());
        QVERIFY(saved->value(2).isNull());
        QCOMPARE(DbValue::toId(saved->value(3)), fleet.brakes);

        // An ID that names no ticket leaves everything as it is.
        w.txtAction->setPlainText("kept");
        // The window still shows the previous ticket, number and typed action included, so a
        // following Save would go to that one.
        w.LoadTicket("999999");
        QCOMPARE(w.lblID->text(), QString::number(pm));
        QCOMPARE(w.txtAction->toPlainText(), QStringLiteral("kept"));
    }

    // The frame: a target fills its vendors and accounts; "Company" copies the amount of that
    // moment; "Driver" and "Tour" take over the ticket's; without a target an amount is saved as
    // it stands; "Save && New" keeps the target with its lists.
    void theQBDataFrame()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit, ActionEdit});
        const Fleet fleet(f);
        frmWrenchbayTicketEntry w;
        TicketQBFrame* q = w.fraQBData;
        QVERIFY(q->cmbQBSync->selectById(fleet.sync));
        QCOMPARE(entries(q->cmbVendor), QStringList{"Diesel Depot"});
        QCOMPARE(entries(q->cmbAccount), QStringList{"Repairs"});
        // The lists are filled but nothing is chosen for the user, even when there is a single
        // entry.
        QVERIFY(!q->cmbVendor->hasChoice());
        // Backspace takes the target away and keeps the lists.
        QTest::keyRelease(q->cmbQBSync, Qt::Key_Backspace);
        QVERIFY(!q->cmbQBSync->hasChoice());
        QCOMPARE(entries(q->cmbVendor), QStringList{"Diesel Depot"});

        // "Company" copies 125.5 into the billable amount when it is chosen. The later change to
        // 130 is not passed on, so an amount corrected by hand would not be overwritten either.
        q->txtAmount->setText("125.5");
        q->cmbBillable->selectText("Company");
        QCOMPARE(entries(q->cmbBillTo), QStringList{"Company"});
        QCOMPARE(q->cmbBillTo->currentName(), QStringLiteral("Company"));
        QCOMPARE(q->txtBillableAmount->text(), QStringLiteral("125.5"));
        q->txtAmount->setText("130");
        QCOMPARE(q->txtBillableAmount->text(), QStringLiteral("125.5"));

        // The ticket has no driver yet, so the list is filled without a choice. Choosing Joe on
        // the ticket afterwards does not reach the frame, because the driver is taken over only at
        // the moment Billable changes.
        q->cmbBillable->selectText("Driver");
        QCOMPARE(entries(q->cmbBillTo), (QStringList{"Dale Whitfield", "Joe Smith"}));
        QVERIFY(!q->cmbBillTo->hasChoice());
        w.cmbDriver->selectById(fleet.joe);
        QVERIFY(!q->cmbBillTo->hasChoice());
        // Going to "Investor" and back makes Billable change once more, and this time "Driver"
        // finds Joe on the ticket and chooses him.
        q->cmbBillable->selectText("Investor");
        QCOMPARE(entries(q->cmbBillTo), (QStringList{"Hank Owner", "Ivy Investor"}));
        q->cmbBillable->selectText("Driver");
        QCOMPARE(q->cmbBillTo->currentName(), QStringLiteral("Joe Smith"));
        QCOMPARE(q->cmbBillToID->currentText(), QString::number(fleet.joe));
        w.cmbTour->selectById(fleet.tour);
        q->cmbBillable->selectText("Tour");
        QCOMPARE(q->cmbBillTo->currentName(), QStringLiteral("The Rockets - Spring Run"));

        // No target: nothing of the frame is tested, the amounts are stored as typed.
        fillTicket(w, fleet.coach, fleet.brakes);
        // Typed amounts at this point are 130 and, after this line, an empty billable amount,
        // which reads back as 0 from the stored action.
        q->txtBillableAmount->clear();
        w.txtAction->setPlainText("Parts");
        QVERIFY(w.SaveTicket());
        const auto a = f.db().row("SELECT QBSync, VendorID, AccountID, Amount, Billable, BillToID, BillableAmount "
                                  "FROM WrenchbayAction");
        QCOMPARE(DbValue::toId(a->value(0)), 0);
        // Vendor and target both read back as 0, since the target was taken away with Backspace
        // and no vendor was ever chosen.
        QCOMPARE(DbValue::toId(a->value(1)), 0);
        QCOMPARE(DbValue::toMoney(a->value(3)), 130.0);
        QCOMPARE(DbValue::toText(a->value(4)), QStringLiteral("Tour"));
        QCOMPARE(DbValue::toId(a->value(5)), fleet.tour);
        QCOMPARE(DbValue::toMoney(a->value(6)), 0.0);

        // "Save && New" with a complete frame: the target stays with its lists.
        fillFrame(w, fleet);
        w.txtAction->setPlainText("More parts");
        // The ticket keeps its number from the Save above, so this adds a second action to the
        // same ticket, which explains two actions but one ticket in the counts. Only after that is
        // the window cleared.
        w.SaveAndNew();
        QCOMPARE(f.count("WrenchbayAction"), 2);
        QCOMPARE(f.count("WrenchbayTicket"), 1);
        QCOMPARE(q->cmbQBSync->currentId(), fleet.sync);
        QCOMPARE(entries(q->cmbVendor), QStringList{"Diesel Depot"});
        QVERIFY(!q->cmbVendor->hasChoice());
        QVERIFY(!q->cmbAccount->hasChoice());
        QVERIFY(!q->cmbBillable->hasChoice());
        // Bill To loses its entries because they depend on Billable, which has just been cleared.
        // Vendors stay listed because their target stays chosen.
        QCOMPARE(q->cmbBillTo->count(), 0);
        QCOMPARE(q->txtRefNumber->text(), QString());
        // The next ticket begins with the status of a new one, unlike the window after LoadTicket
        // with an empty ID.
        QCOMPARE(w.lblStatus->text(), QStringLiteral("Open"));
        QCOMPARE(w.lblID->text(), QString());
        QCOMPARE(w.cmbCategory->currentId(), fleet.brakes);
    }

    // The status buttons and Print keep their permissions; Print goes through the reports' hook
    // with the saved ticket and does nothing for one not saved yet.
    void statusButtonsAndPrint()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        const Fleet fleet(f);
        QList<qint64> printed;
        // The hook is global and the lambda refers to a local list, so it has to be taken out
        // again before this function ends.
        Maintenance::setPrintTicket([&printed](qint64 id) { printed << id; });
        frmWrenchbayTicketEntry w;
        // The user may edit tickets, but not change their status or print them, so both buttons
        // must refuse and leave the label at the default "Open".
        w.btnCloseTicket->click();
        checkShown(f, "Invalid Permission", "You do not have permission to modify the status of a Ticket.", Ui::Icon::Warning);
        QCOMPARE(w.lblStatus->text(), QStringLiteral("Open"));
        w.btnPrint->click();
        checkShown(f, "Invalid Permission", "You do not have permission to view this record.", Ui::Icon::Warning);

        // Either of the two permissions is enough for the status buttons, so each is tried without
        // the other. The login is repeated while the window stays open, which means the buttons go
        // by the current user at the time of the click.
        for (const QString& permission : {QStringLiteral("Customer View"), QStringLiteral("Wrenchbay Ticket Status Change")}) {
            f.loginAs("anna", "User", {Edit, permission, "Wrenchbay Reports"});
            f.ui().clear();
            // Starts with "Void" because the label already reads "Open"; in this order each click
            // has to change the text to pass.
            w.btnVoidTicket->click();
            QCOMPARE(w.lblStatus->text(), QStringLiteral("Void"));
            w.btnCloseTicket->click();
            QCOMPARE(w.lblStatus->text(), QStringLiteral("Closed"));
            w.btnOpenTicket->click();
            QCOMPARE(w.lblStatus->text(), QStringLiteral("Open"));
            QCOMPARE(f.ui().count(), 0);
        }
        // Permission is there by now, but the ticket has no number, so the hook is not called.
        w.btnPrint->click();
        QCOMPARE(printed, QList<qint64>{});
        fillTicket(w, fleet.coach, fleet.brakes);
        // The button changes only the label. The status reaches the table with the Save that
        // follows.
        w.btnCloseTicket->click();
        QVERIFY(w.SaveTicket());
        QCOMPARE(DbValue::toText(f.db().scalar("SELECT Status FROM WrenchbayTicket")), QStringLiteral("Closed"));
        w.btnPrint->click();
        QCOMPARE(printed, QList<qint64>{w.lblID->text().toLongLong()});
        Maintenance::setPrintTicket({});
    }

    // An "Owner" user picks only the units of his owners (and the shop purchase order) and
    // cannot change the tour; a shop purchase order stores unit 0.
    void ownerScopeAndShopPurchaseOrders()
    {
        Fixture f;
        // The user's ID is needed to tie him to an owner. That row must exist before the window is
        // created, since the unit list is limited while it is being filled.
        const qint64 user = f.loginAs("hank", "Owner", {Edit});
        const Fleet fleet(f);
        f.addRow("UserOwner", {{"UserID", user}, {"OwnerID", fleet.owner}});
        frmWrenchbayTicketEntry w;
        QCOMPARE(entries(w.cmbBus), (QStringList{"Coach 7", "Shop Purchase Order"}));
        QVERIFY(!w.cmbTour->isEnabled());
        fillTicket(w, 0, fleet.brakes);
        QCOMPARE(w.cmbBus->currentName(), QStringLiteral("Shop Purchase Order"));
        QCOMPARE(w.cmbBusID->currentText(), QStringLiteral("0"));
        // A shop purchase order has no unit with current miles, and miles typed on it do not get
        // in the way of saving.
        w.txtMiles->setText("100");
        QVERIFY(w.SaveTicket());
        QCOMPARE(DbValue::toId(f.db().scalar("SELECT BusID FROM WrenchbayTicket")), 0);
        // Checked in addition to the 0 above, to make sure the column really holds 0 and not null.
        QVERIFY(!f.db().scalar("SELECT BusID FROM WrenchbayTicket").isNull());
    }

    // The menu, the maintenance pop-up and the ticket hook open the one window; the hook and the
    // pop-up load the ticket. A document attached to the saved ticket is linked as "WB Ticket".
    void openedFromOtherWindowsWithItsDocuments()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit, "Wrenchbay Ticket View"});
        // The attached file needs an existing folder to go to. It lies in the temporary directory
        // shared by the tests of this class, which is deleted together with the test object.
        MainMod::run().DocumentFolder = m_folders.filePath("documents");
        QDir().mkpath(MainMod::run().DocumentFolder);
        const Fleet fleet(f);
        const qint64 category = f.add("DocumentCategory", {{"Name", "Invoices"}});
        const qint64 ticket = f.add("WrenchbayTicket", {{"BusID", fleet.coach}, {"TicketDate", QDate(2026, 2, 9)},
                                                        {"Location", ""}, {"Priority", "Low"}, {"Status", "Open"},
                                                        {"Description", "Flat tire"}, {"CategoryID", fleet.tires}});
        Maintenance::ConnectMenuCommands();   // the pop-up item, which opens tickets through the hook
        Maintenance::ConnectTicketWindow();
        QVERIFY(MenuCommands::run("TicketEntry"));
        // The main window keeps at most the one ticket window the test looks for, and the test
        // only borrows the pointer. The comparison after the hook's call proves that the open
        // window was used again.
        auto* w = MDI::instance().child<frmWrenchbayTicketEntry>();
        QVERIFY(w);
        QCOMPARE(w->lblID->text(), QString());
        // Typed so that the hook's call finds a window in use.
        w->txtLocation->setText("typed");
        Maintenance::openTicketHook()(ticket);
        QCOMPARE(MDI::instance().child<frmWrenchbayTicketEntry>(), w);
        QCOMPARE(w->lblID->text(), QString::number(ticket));
        QCOMPARE(w->txtDescription->toPlainText(), QStringLiteral("Flat tire"));
        // Cleared first; otherwise the ticket loaded by the hook would still be shown and the
        // pop-up's own loading would prove nothing.
        w->LoadTicket(QString());
        QVERIFY(PopupMenus::open("OpenTicket", QString::number(ticket)));
        QCOMPARE(w->lblID->text(), QString::number(ticket));

        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString file = m_folders.filePath("receipt.png");
        picture.save(file);
        // Prepares the answer to the file dialog, which the Browse button takes at once, so no
        // real dialog waits for a user. It has to be queued before the click.
        f.ui().filesToOpen << file;
        w->documents->btnBrowse->click();
        QVERIFY(w->documents->cmbDoc_Category->selectById(category));
        w->documents->btnUpdateDocument->click();
        QCOMPARE(f.count("DocumentMap", "MapType = 'WB Ticket' AND MapID = ?", {ticket}), 1);
        // An empty window had no rows at all. Now row 0 is the heading, and the attached document
        // adds its rows below it.
        QVERIFY(w->documents->fgTree->rows() >= 3);
        QCOMPARE(w->documents->fgTree->textMatrix(0, 0), QStringLiteral("Documents"));
    }

    // Save refuses a ticket without a category; the user opens the category window, adds the
    // one he needs, closes it and is back at the half-typed ticket, whose list now offers it. A
    // category renamed there keeps its place as the ticket's choice; the navigator's search list
    // follows too.
    void aCategoryAddedMeanwhileJoinsTheList()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit, "Wrenchbay Category Entry/Edit", "Expense Category Entry/Edit",
                                   "Wrenchbay Ticket View", "Wrenchbay Navigator"});
        const Fleet fleet(f);
        Maintenance::ConnectMenuCommands();
        Maintenance::ConnectTicketWindow();
        QVERIFY(MenuCommands::run("TicketEntry"));
        auto* ticket = MDI::instance().child<frmWrenchbayTicketEntry>();
        QVERIFY(ticket);
        QVERIFY(MenuCommands::run("WrenchbayNavigator"));
        auto* navigator = MDI::instance().child<frmWrenchbayNavigator>();
        QVERIFY(navigator);
        QVERIFY(ticket->cmbBus->selectById(fleet.coach));
        QVERIFY(ticket->cmbDriver->selectById(fleet.dale));
        ticket->txtLocation->setText("Nashville lot");
        ticket->txtDescription->setPlainText("Wipers smear");
        ticket->txtAction->setPlainText("Ordered blades");
        // Drops messages from opening the windows, so that the one checked next comes from Save.
        f.ui().clear();
        QVERIFY(!ticket->SaveTicket());
        checkShown(f, "Required Fields", Required);

        QVERIFY(MenuCommands::run("ExpenseCategoryEntry"));
        auto* categories = MDI::instance().child<frmWrenchbayCategoryEntry>();
        QVERIFY(categories);
        categories->txtName->setText("Wipers");
        QVERIFY(categories->Save());
        // Closing only schedules the window's deletion, and no event loop runs in the test to
        // carry it out. The next line does that by hand, so that the later menu command opens a
        // new window and the old one is not found.
        categories->btnExit->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(entries(ticket->cmbCategory), (QStringList{"Brakes", "Tires", "Wipers"}));
        QCOMPARE(entries(navigator->cmbCategory), (QStringList{"Brakes", "Tires", "Wipers"}));
        // Refilling the category list must not touch the rest of the half-typed ticket, so its
        // other entries are compared one by one.
        QCOMPARE(ticket->cmbBus->currentId(), fleet.coach);
        QCOMPARE(ticket->cmbDriver->currentId(), fleet.dale);
        QCOMPARE(ticket->txtLocation->text(), QStringLiteral("Nashville lot"));
        QCOMPARE(ticket->txtDescription->toPlainText(), QStringLiteral("Wipers smear"));
        QCOMPARE(ticket->txtAction->toPlainText(), QStringLiteral("Ordered blades"));
        const qint64 wipers = DbValue::toId(f.db().scalar("SELECT ID FROM WrenchbayCategory WHERE Name = 'Wipers'"));
        QVERIFY(ticket->cmbCategory->selectById(wipers));
        QCOMPARE(ticket->cmbCategoryID->currentText(), QString::number(wipers));

        // Renamed so that it sorts first: still the ticket's choice, its hidden ID beside it.
        QVERIFY(MenuCommands::run("ExpenseCategoryEntry"));
        // The earlier pointer refers to a deleted window, so it has to be fetched again.
        categories = MDI::instance().child<frmWrenchbayCategoryEntry>();
        // In the category window cmbDriver is the list of categories, despite its name: it is
        // chosen by a category's ID.
        QVERIFY(categories->cmbDriver->selectById(wipers));
        categories->txtName->setText("Arms and wipers");
        QVERIFY(categories->Save());
        // The entry moves from third to first place. A choice kept by position would now point to
        // "Tires", so the list must restore it by ID, in the hidden list as well.
        QCOMPARE(entries(ticket->cmbCategory), (QStringList{"Arms and wipers", "Brakes", "Tires"}));
        QCOMPARE(ticket->cmbCategory->currentName(), QStringLiteral("Arms and wipers"));
        QCOMPARE(ticket->cmbCategoryID->currentText(), QString::number(wipers));

        // A category deleted meanwhile goes from the lists; the navigator's choice with it.
        QVERIFY(navigator->cmbCategory->selectById(fleet.tires));
        QVERIFY(categories->cmbDriver->selectById(fleet.tires));
        // Answers the question Delete asks. Queue it before the call.
        f.ui().answers << Ui::Answer::Yes;
        categories->Delete();
        QCOMPARE(entries(ticket->cmbCategory), (QStringList{"Arms and wipers", "Brakes"}));
        // The navigator had chosen the deleted category and must end with no choice instead of
        // slipping to a neighbour. The ticket's choice is another category and stays.
        QVERIFY(!navigator->cmbCategory->hasChoice());

        // Priority and status were never set here; they come from the defaults of a new window.
        // The user has no action permission, but that refuses only the action and not the ticket.
        QVERIFY(ticket->SaveTicket());
        QCOMPARE(f.count("WrenchbayTicket", "CategoryID = ? AND Location = 'Nashville lot' AND DriverID = ?",
                         {wipers, fleet.dale}), 1);
    }

    // A stored ticket saved again with its own unit and miles neither checks them against the
    // unit's current miles nor writes them there: an earlier ticket closes after a later one, and
    // an older reading never goes over the odometer set on the unit's tab. Changed miles are
    // checked as before.
    void storedTicketKeepsItsMiles()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        const Fleet fleet(f);
        storeMiles(f, fleet.coach, "150400");
        // Its 150000 miles are below the unit's 150400, so the same reading on a new ticket would
        // be refused. It has no category, which the test must choose before Save accepts it.
        const qint64 early = f.add("WrenchbayTicket", {{"BusID", fleet.coach}, {"TicketDate", QDate(2026, 3, 1)},
                                                       {"Miles", 150000.0}, {"Location", "Wrenchbay PM"},
                                                       {"Priority", "Medium"}, {"Status", "Open"},
                                                       {"Description", "Engine service due"}});
        const qint64 later = f.add("WrenchbayTicket", {{"BusID", fleet.coach}, {"TicketDate", QDate(2026, 3, 5)},
                                                       {"Miles", 150400.0}, {"CategoryID", fleet.brakes},
                                                       {"Priority", "High"}, {"Status", "Open"},
                                                       {"Description", "Brakes"}});
        frmWrenchbayTicketEntry w;
        w.LoadTicket(QString::number(early));
        QVERIFY(w.cmbCategory->selectById(fleet.tires));
        w.lblStatus->setText("Closed");
        QVERIFY(w.SaveTicket());
        QCOMPARE(f.ui().count(), 0);
        // Both sides are checked: the ticket keeps its 150000 and the unit keeps its 150400.
        QCOMPARE(f.db().scalar("SELECT Miles FROM WrenchbayTicket WHERE ID = ?", {early}).toDouble(), 150000.0);
        QCOMPARE(f.count("WrenchbayTicket", "ID = ? AND Status = 'Closed' AND CategoryID = ?", {early, fleet.tires}), 1);
        QCOMPARE(milesOf(f, fleet.coach), QStringLiteral("150400"));

        // A new odometer: the later ticket closed afterwards leaves the unit's miles as set.
        f.db().execute("UPDATE BusWrenchbay SET FieldValue = '1200' WHERE BusID = ? AND BusWrenchbayFieldID = 30",
                       {fleet.coach});
        // The ticket's stored 150400 is far above the new 1200. Writing it back because it is
        // higher would undo the new odometer, so Save has to notice that unit and miles are
        // unchanged.
        w.LoadTicket(QString::number(later));
        w.lblStatus->setText("Closed");
        QVERIFY(w.SaveTicket());
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(milesOf(f, fleet.coach), QStringLiteral("1200"));

        // Miles changed on a stored ticket are a new reading: refused below the unit's, written above.
        w.LoadTicket(QString::number(early));
        // The unit's 1200 is the measure, not the ticket's former 150000: 1100 is refused and
        // leaves the row alone, and 1300 is written to the unit although it is lower than the
        // ticket's old value.
        w.txtMiles->setText("1100");
        QVERIFY(!w.SaveTicket());
        checkShown(f, "Invalid Miles", "Invalid Mileage. Mileage must be blank or greater than current miles.");
        QCOMPARE(f.db().scalar("SELECT Miles FROM WrenchbayTicket WHERE ID = ?", {early}).toDouble(), 150000.0);
        w.txtMiles->setText("1300");
        QVERIFY(w.SaveTicket());
        QCOMPARE(milesOf(f, fleet.coach), QStringLiteral("1300"));
    }

    // Produces pictures of the window for people to look at, and is skipped unless the environment
    // variable names a folder. Its content is made up to fill both tabs; beyond that it checks
    // only that showing, shooting and saving work.
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        MainMod::run().DocumentFolder = m_folders.filePath("documents");
        QDir().mkpath(MainMod::run().DocumentFolder);
        const Fleet fleet(f);
        storeMiles(f, fleet.coach, "15000");
        const qint64 category = f.add("DocumentCategory", {{"Name", "Invoices"}});
        frmWrenchbayTicketEntry w;
        w.show();
        // Waits until the window system has really put the window on screen, since a picture taken
        // earlier could be blank.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        fillTicket(w, fleet.coach, fleet.brakes, "Brakes squeal at low speed; driver reports a pull to the left.");
        w.cmbTour->selectById(fleet.tour);
        w.cmbDriver->selectById(fleet.dale);
        w.txtMiles->setText("15420");
        w.txtLocation->setText("Nashville yard, bay 3");
        w.txtAddEmailNotify->setText("shop@example.com");
        w.btnCopyProblem->click();
        w.txtAction->setPlainText("Replaced front pads and rotors.");
        fillFrame(w, fleet);
        QVERIFY(WindowChecks::shoot(w, "frmWrenchbayTicketEntry-0"));
        // Saved before the document is attached, because a document is linked by the ticket's
        // number. The first picture is taken before this, as Save empties the Action box and the
        // frame.
        QVERIFY(w.SaveTicket());
        QImage picture(600, 380, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString file = m_folders.filePath("receipt.png");
        picture.save(file);
        f.ui().filesToOpen << file;
        w.documents->btnBrowse->click();
        w.documents->cmbDoc_Category->selectById(category);
        w.documents->txtDoc_Name->setText("Parts receipt");
        w.documents->btnUpdateDocument->click();
        // Selects a row below the headings, so the second picture shows the Documents tab with an
        // entry selected.
        w.documents->fgTree->setRow(2);
        w.SSTab1->setCurrentIndex(1);
        QVERIFY(WindowChecks::shoot(w, "frmWrenchbayTicketEntry-1"));
        w.SSTab1->setCurrentIndex(0);
        QVERIFY(WindowChecks::shoot(w, "frmWrenchbayTicketEntry-2"));
    }
};

// Supplies main() with an application object and runs the private slots above. The .moc file has
// to be included after the class, because a Q_OBJECT class defined in a .cpp file gets its
// generated code that way.
QTEST_MAIN(tst_frmwrenchbayticketentry)
#include "tst_frmwrenchbayticketentry.moc"
