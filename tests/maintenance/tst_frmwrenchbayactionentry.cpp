/*
 * Qt Test cases that drive the maintenance action window and compare its widgets, the messages it
 * shows and the rows it writes. A test usually builds a Fixture with a logged-in user and fixed
 * clock, adds the Shop rows, opens the window, fills it through the helpers, saves or loads, and
 * reads the row back as a Stored value. Order matters: the user, clock and rows have to be in
 * place before the window is built, and the QB target before its vendor and account. The navigator
 * test reaches the same window through the MDI singleton, so cleanup closes windows and resets the
 * run settings between tests.
 */
#include "TestDb.h"
#include "OpenWindows.h"
#include "WindowChecks.h"
#include "attachments/DocumentPanel.h"
#include "core/DbValue.h"
#include "maintenance/ActionHooks.h"
#include "maintenance/ActionMenu.h"
#include "maintenance/MaintenanceMenu.h"
#include "maintenance/TicketQBFrame.h"
#include "maintenance/frmWrenchbayActionEntry.h"
#include "maintenance/frmWrenchbayNavigator.h"
#include "shell/MDI.h"
#include "shell/PopupMenus.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using WindowChecks::entries;

namespace {

// The permission that SaveAction and changes to an action's documents depend on; tests grant it
// through loginAs and leave it out to provoke a refusal.
const QString ActionEdit = QStringLiteral("Wrenchbay Action Entry/Edit");
// Compared character by character with the message shown, so the two spaces before "description"
// are part of the expected text.
const QString Required = QStringLiteral("You must enter a ticket and  description before saving.");
// One text serves for whichever frame field is missing or is no number, as long as a target is
// chosen.
const QString QBText = QStringLiteral(
    "For QB Sync you must specify Action, Vendor, Account, Ref. No., Amount, Billable, Bill To, and Billable Amount.");

// Owners and drivers (one of each inactive), two tours (one whose customer is gone), a unit with a
// ticket, and two sync targets with their vendors and accounts.
struct Shop {
    // The IDs of the inserted rows. Tests select by these rather than by position, so they do not
    // depend on which IDs the database hands out.
    qint64 hank = 0, ivy = 0, oldOwner = 0, dale = 0, joe = 0, ray = 0, tour = 0, orphanTour = 0, coach = 0, ticket = 0;
    // The first line of vendors and accounts belongs to one of two targets: depot, acme, repairs
    // and tires to sync, gnuGarage and gnuRepairs to gnu. That split lets a test see whether a
    // list was filled for the right target.
    qint64 sync = 0, gnu = 0, depot = 0, acme = 0, gnuGarage = 0, repairs = 0, tires = 0, gnuRepairs = 0;

    // Rows go in parents first, because later rows store the IDs returned by earlier ones: the
    // customer before its tour, the owner before the coach, the coach before the ticket, the
    // targets before their vendors and accounts.
    explicit Shop(Fixture& f)
    {
        hank = f.add("Owner", {{"Name", "Hank Owner"}, {"Inactive", 0}});
        ivy = f.add("Owner", {{"Name", "Ivy Investor"}, {"Inactive", 0}});
        // The inactive owner must not be offered in "Bill To", but must still appear when a stored
        // action already names him.
        oldOwner = f.add("Owner", {{"Name", "Old Owner"}, {"Inactive", 1}});
        dale = f.add("Driver", {{"Name", "Dale Whitfield"}, {"Inactive", 0}});
        joe = f.add("Driver", {{"Name", "Joe Smith"}, {"Inactive", 0}});
        // The inactive driver plays the same part for the "Driver" kind.
        ray = f.add("Driver", {{"Name", "Ray Retired"}, {"Inactive", 1}});
        const qint64 rockets = f.add("Customer", {{"Name", "The Rockets"}});
        tour = f.add("Tour", {{"TourName", "Spring Run"}, {"CustomerID", rockets}, {"Status", "Quote - Closed"}});
        // The customer ID is 1000 above the only customer added here, so it matches no row. The
        // tour must still be listed, with an empty customer part: " - Club Dates".
        orphanTour = f.add("Tour", {{"TourName", "Club Dates"}, {"CustomerID", rockets + 1000}, {"Status", "Contract - Signed"}});
        coach = f.add("Bus", {{"Name", "Coach 7"}, {"Type", "Bus"}, {"OwnerID", hank}, {"Inactive", 0}});
        ticket = f.add("WrenchbayTicket", {{"BusID", coach}, {"TicketDate", QDate(2026, 3, 2)}, {"Priority", "High"},
                                           {"Status", "Open"}, {"Description", "Brakes squeal"}});
        // This target is looked up, not added, so the fixture's database has to contain it
        // already. The other target is inserted below.
        sync = DbValue::toId(f.db().scalar("SELECT ID FROM WrenchbayQBSync WHERE Name = 'QuickBooks'"));
        gnu = f.add("WrenchbayQBSync", {{"Name", "Gnu Books"}});
        // Inserted before the vendor that comes first by name, so a list in insertion order would
        // fail the tests that expect "Acme Parts" first.
        depot = f.add("WrenchbayVendor", {{"Name", "Diesel Depot"}, {"WrenchbayQBSyncID", sync}});
        acme = f.add("WrenchbayVendor", {{"Name", "Acme Parts"}, {"WrenchbayQBSyncID", sync}});
        gnuGarage = f.add("WrenchbayVendor", {{"Name", "Gnu Garage"}, {"WrenchbayQBSyncID", gnu}});
        repairs = f.add("WrenchbayQBAccount", {{"Name", "Repairs"}, {"WrenchbayQBSyncID", sync}});
        tires = f.add("WrenchbayQBAccount", {{"Name", "Tires"}, {"WrenchbayQBSyncID", sync}});
        gnuRepairs = f.add("WrenchbayQBAccount", {{"Name", "Gnu Repairs"}, {"WrenchbayQBSyncID", gnu}});
    }
};

// What the user types into a money box (or a plain one).
void type(TextBox* box, const QString& text)
{
    // The cast is null for a plain TextBox, which then takes the text directly. A money box gets
    // it through setPlainText, the counterpart of the plainText that typed() reads.
    if (auto* money = qobject_cast<FormattedBox*>(box))
        money->setPlainText(text);
    else
        box->setText(text);
}

// Reads back the unformatted content. For a money box, text() may be the formatted amount instead,
// such as "$1,234.50" where the entry was "1234.5".
QString typed(const TextBox* box)
{
    // The const version of the cast used in type(); null means the box has no separate unformatted
    // text.
    const auto* money = qobject_cast<const FormattedBox*>(box);
    return money ? money->plainText() : box->text();
}

// A complete "QB Data" frame on the QuickBooks target, billed to an owner.
void fillFrame(frmWrenchbayActionEntry& w, const Shop& shop)
{
    // The QVERIFY macros return only from this helper. A failure here marks the test as failed,
    // but the caller carries on with a partly filled frame, so the first failure reported is the
    // one to look at.
    TicketQBFrame* q = w.fraQBData;
    // The target goes first because choosing it fills the vendor and account lists; before that
    // both are empty and selectById would find nothing.
    QVERIFY(q->cmbQBSync->selectById(shop.sync));
    QVERIFY(q->cmbVendor->selectById(shop.depot));
    QVERIFY(q->cmbAccount->selectById(shop.repairs));
    q->txtRefNumber->setText("INV-88");
    // Currency sign and thousands separator are accepted as input; the amount is stored as 1234.5.
    type(q->txtAmount, "$1,234.50");
    // The kind has to be chosen before the bill-to, since it decides which records "Bill To"
    // lists. "Investor" lists the active owners.
    QVERIFY(q->cmbBillable->selectText("Investor"));
    QVERIFY(q->cmbBillTo->selectById(shop.ivy));
    // Parentheses mean a negative amount, so this is stored as -12.0.
    type(q->txtBillableAmount, "($12.00)");
}

// A WrenchbayAction row converted to plain types, so that tests can compare field by field.
struct Stored {
    qint64 ticket = 0, qbSync = 0, vendor = 0, account = 0, billTo = 0;
    QDate date;
    bool emailDriver = false;
    QString notify, description, refNumber, billable, enteredBy, editedBy;
    QDateTime entered, edited;
    // Kept as QVariant so that NULL, an invalid QVariant here, can be told from a stored amount of
    // 0.
    QVariant amount, billableAmount;
};

// Reads the row straight from the database, without going through the window, so a test checks
// what was really written.
Stored stored(Fixture& f, qint64 id)
{
    // The values below are taken by position: a column added or moved in this list shifts the
    // indexes 0 to 16 used after it.
    const auto r = f.db().row(
        "SELECT TicketID, ActionDate, EmailDriver, AddNotifyEmail, Description, QBSync, VendorID, AccountID, RefNumber, "
        "Amount, Billable, BillToID, BillableAmount, EnteredBy, EnteredDate, EditedBy, EditedDate "
        "FROM WrenchbayAction WHERE ID = ?",
        {id});
    Stored s;
    // Without such a row the defaults come back, with ticket 0 and invalid amounts, so a
    // comparison with real values fails instead of the test crashing.
    if (!r)
        return s;
    s.ticket = DbValue::toId(r->value(0));
    s.date = DbValue::toDate(r->value(1));
    s.emailDriver = DbValue::toFlag(r->value(2));
    s.notify = DbValue::toText(r->value(3));
    s.description = DbValue::toText(r->value(4));
    s.qbSync = DbValue::toId(r->value(5));
    s.vendor = DbValue::toId(r->value(6));
    s.account = DbValue::toId(r->value(7));
    s.refNumber = DbValue::toText(r->value(8));
    // The NULL test has to come before toMoney, because the converted number could no longer show
    // that the column was empty.
    s.amount = r->value(9).isNull() ? QVariant() : QVariant(DbValue::toMoney(r->value(9)));
    s.billable = DbValue::toText(r->value(10));
    s.billTo = DbValue::toId(r->value(11));
    s.billableAmount = r->value(12).isNull() ? QVariant() : QVariant(DbValue::toMoney(r->value(12)));
    s.enteredBy = DbValue::toText(r->value(13));
    s.entered = DbValue::toDateTime(r->value(14));
    s.editedBy = DbValue::toText(r->value(15));
    s.edited = DbValue::toDateTime(r->value(16));
    return s;
}

// Takes the highest ID. With one row that is the only action; after a second one is inserted it is
// the newer, which the "Save && New" test relies on.
qint64 onlyAction(Fixture& f)
{
    return DbValue::toId(f.db().scalar("SELECT MAX(ID) FROM WrenchbayAction"));
}

} // namespace

// The maintenance action window as the office works it: a new action of a ticket, loading a
// stored one, the checks and writing of Save, the "QB Data" frame, "Save && New", its documents
// and how the maintenance navigator opens it.
class tst_frmwrenchbayactionentry : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folders;

    // Compares the most recent message only. Tests that care how many messages appeared check
    // f.ui().count() themselves.
    static void checkShown(Fixture& f, const QString& title, const QString& text, Ui::Icon icon = Ui::Icon::None)
    {
        // Tested first, so that last() is not asked for when no message was shown.
        QVERIFY(f.ui().count() > 0);
        QCOMPARE(f.ui().last().title, title);
        QCOMPARE(f.ui().last().text, text);
        QCOMPARE(f.ui().last().icon, icon);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and data row, so the log tells which database
    // engine a failure belongs to.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    // Runs after each test function and data row, also after a failed one. Without it, windows
    // loaded through the MDI singleton and settings such as DocumentFolder could leak into the
    // next test.
    void cleanup()
    {
        closeAllWindows();
        MainMod::resetRun();
    }

    // A new window: its lists, "Email Driver" ticked until a ticket's new action clears it, and
    // today's date; the vendor, account and bill-to lists wait for a choice.
    void opensWithItsLists()
    {
        Fixture f;
        f.loginAs("anna", "User", {ActionEdit});
        const Shop shop(f);
        // Added in reverse alphabetical order, so the check of the category list below also proves
        // that it is sorted.
        f.add("DocumentCategory", {{"Name", "Receipts"}});
        f.add("DocumentCategory", {{"Name", "Invoices"}});
        // The clock is set before the window is built, since the constructor takes the action's
        // date from it.
        f.clock().set(QDateTime(QDate(2026, 4, 3), QTime(8, 30)));
        // The lists checked below are already filled by the constructor; nothing else is called
        // before they are compared.
        frmWrenchbayActionEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Wrenchbay Action Entry"));
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QCOMPARE(w.SSTab1->tabText(0), QStringLiteral("Action Info"));
        QCOMPARE(w.SSTab1->tabText(1), QStringLiteral("Documents"));
        QCOMPARE(w.btnSaveNew->text(), QStringLiteral("Save && New"));
        QCOMPARE(w.fraQBData->title(), QStringLiteral("QB Data"));
        QCOMPARE(entries(w.fraQBData->cmbQBSync), (QStringList{"Gnu Books", "QuickBooks"}));
        // The ID list runs parallel to the name list: the same position in both means the same
        // target, so they have to be sorted alike.
        QCOMPARE(entries(w.fraQBData->cmbQBSyncID), (QStringList{QString::number(shop.gnu), QString::number(shop.sync)}));
        QCOMPARE(entries(w.fraQBData->cmbBillable), (QStringList{"Company", "Driver", "Investor", "Tour"}));
        // These three depend on a choice not made yet, the target for vendor and account and the
        // Billable kind for "Bill To".
        QCOMPARE(w.fraQBData->cmbVendor->count(), 0);
        QCOMPARE(w.fraQBData->cmbAccount->count(), 0);
        QCOMPARE(w.fraQBData->cmbBillTo->count(), 0);
        QCOMPARE(entries(w.documents->cmbDoc_Category), (QStringList{"Invoices", "Receipts"}));
        QCOMPARE(w.documents->fgTree->rows(), 0);
        QVERIFY(w.chkEmailNotification->isChecked());
        QCOMPARE(w.chkEmailNotification->text(), QStringLiteral("Email Driver"));
        QCOMPARE(w.dtDate->date(), QDate(2026, 4, 3));
        QCOMPARE(w.lblID->text(), QString());
        QCOMPARE(w.lblTicketID->text(), QString());

        // Starting a ticket's action sets the ticket and clears the tick, but the action ID stays
        // empty, so that the next Save inserts a row.
        w.SetTicketID(QString::number(shop.ticket));
        QCOMPARE(w.lblTicketID->text(), QString::number(shop.ticket));
        QVERIFY(!w.chkEmailNotification->isChecked());
        QCOMPARE(w.lblID->text(), QString());

        // A money box shows its amount formatted while it does not have the focus.
        type(w.fraQBData->txtAmount, "-1234.5");
        // The window is never shown here, so the box has no focus and "-1234.5" appears with
        // separators, two decimals and parentheses for the minus.
        QCOMPARE(w.fraQBData->txtAmount->text(), QStringLiteral("($1,234.50)"));
    }

    // Each check refuses with its own message, in the order of Save, and writes nothing.
    void saveRefusals_data()
    {
        QTest::addColumn<QStringList>("permissions");
        // Comma-separated steps that saveRefusals applies to a completely filled window. An empty
        // string changes nothing, which leaves the permission as the only reason to refuse.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warning");
        const QStringList edit{ActionEdit};
        // The user does hold a permission, but a different one, which shows that the ticket
        // permission does not cover actions. This is the only row that expects the warning icon.
        QTest::newRow("no permission") << QStringList{"Wrenchbay Ticket Entry/Edit"} << ""
                                       << "Invalid Permission" << "You do not have permission to save this record." << true;
        QTest::newRow("no ticket") << edit << "noticket" << "Required Fields" << Required << false;
        QTest::newRow("no description") << edit << "nodescription" << "Required Fields" << Required << false;
        // Breaks two rules at once. The required-fields message has to win, which fixes the order
        // of the checks.
        QTest::newRow("no description, incomplete frame") << edit << "nodescription,novendor" << "Required Fields"
                                                          << Required << false;
        // While a target is chosen, an amount that is no number counts as missing: "12 dollars"
        // gives the same message as an empty box.
        for (const char* missing : {"novendor", "noaccount", "noref", "noamount", "nobillable", "nobillto",
                                    "nobillableamount", "amount:12 dollars", "billableamount:twelve", "emptytarget"})
            QTest::newRow(missing) << edit << QString::fromLatin1(missing) << "Invalid QB Data" << QBText << false;
        // Without a target the frame need not be complete, but an amount that was typed must still
        // be a number, and this case has its own message.
        QTest::newRow("no target, amount no number")
            << edit << "notarget,amount:lots" << "Invalid Amount"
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
        const Shop shop(f);
        // A target to which no vendor or account belongs, used by the "emptytarget" step.
        const qint64 emptyTarget = f.add("WrenchbayQBSync", {{"Name", "Empty Books"}});
        frmWrenchbayActionEntry w;
        w.SetTicketID(QString::number(shop.ticket));
        w.txtDescription->setPlainText("Replaced pads");
        // The window is made valid first and then spoiled by the steps below, so the refusal can
        // only come from what the data row changed.
        fillFrame(w, shop);
        TicketQBFrame* q = w.fraQBData;
        // Steps with a value carry it after a colon: "amount:12 dollars" matches the prefix
        // "amount:", and mid(7) leaves "12 dollars" to be typed. For "billableamount:" the prefix
        // is 15 characters. A step that matches no branch is ignored, so a misspelt one changes
        // nothing.
        for (const QString& c : change.split(',', Qt::SkipEmptyParts)) {
            if (c == "noticket")
                w.lblTicketID->clear();
            else if (c == "nodescription")
                w.txtDescription->clear();
            else if (c == "novendor")
                q->cmbVendor->selectNone();
            else if (c == "noaccount")
                q->cmbAccount->selectNone();
            else if (c == "noref")
                q->txtRefNumber->clear();
            else if (c == "noamount")
                type(q->txtAmount, "");
            else if (c == "nobillable")
                q->cmbBillable->selectNone();
            else if (c == "nobillto")
                q->cmbBillTo->selectNone();
            else if (c == "nobillableamount")
                type(q->txtBillableAmount, "");
            else if (c.startsWith("amount:"))
                type(q->txtAmount, c.mid(7));
            else if (c.startsWith("billableamount:"))
                type(q->txtBillableAmount, c.mid(15));
            else if (c == "emptytarget") {
                // A target with no vendors or accounts of its own cannot be completed.
                QVERIFY(q->cmbQBSync->selectById(emptyTarget));
                // Choosing this target empties the vendor list that fillFrame had filled, and the
                // earlier choice goes with it.
                QCOMPARE(q->cmbVendor->count(), 0);
            } else if (c == "notarget")
                q->cmbQBSync->selectNone();
        }
        // Counting starts here, so the statements that set up the shop and filled the lists are
        // left out.
        f.db().resetStatementCount();
        QVERIFY(!w.SaveAction());
        // Exactly one message: a Save that went on to the next check after the first refusal would
        // show two.
        QCOMPARE(f.ui().count(), 1);
        checkShown(f, title, text, warning ? Ui::Icon::Warning : Ui::Icon::None);
        QVERIFY(f.db().statementCount() <= 2);   // the permission test alone
        QCOMPARE(f.count("WrenchbayAction"), 0);
        // The window must still count as holding a new action, or a later Save would try to update
        // a row that does not exist.
        QCOMPARE(w.lblID->text(), QString());
    }

    // A new action with a description alone; a second Save updates the same row; the audit
    // stamps keep who entered it and show who edited it last.
    void savesANewActionAndUpdatesIt()
    {
        Fixture f;
        f.loginAs("anna", "User", {ActionEdit});
        const Shop shop(f);
        const QDateTime now(QDate(2026, 4, 3), QTime(14, 5, 9));
        // The clock supplies the entered and edited stamps, so they can be compared to the second.
        f.clock().set(now);
        frmWrenchbayActionEntry w;
        w.SetTicketID(QString::number(shop.ticket));
        // Differs from the clock's date on purpose: the action date comes from the box, the audit
        // stamps from the clock.
        w.dtDate->setDate(QDate(2026, 4, 1));
        w.txtDescription->setPlainText("Adjusted brakes\nand test drove");

        // Clears the count of set-up statements; the click may then use three at most, so extra
        // queries added to Save make this test fail.
        f.db().resetStatementCount();
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QVERIFY(f.db().statementCount() <= 3);
        QCOMPARE(f.count("WrenchbayAction"), 1);
        const qint64 id = onlyAction(f);
        // The new row's ID is put into the window. That is what turns the second Save below into
        // an update.
        QCOMPARE(w.lblID->text(), QString::number(id));
        Stored s = stored(f, id);
        QCOMPARE(s.ticket, shop.ticket);
        QCOMPARE(s.date, QDate(2026, 4, 1));
        QCOMPARE(s.emailDriver, false);
        QCOMPARE(s.notify, QString());
        QCOMPARE(s.description, QStringLiteral("Adjusted brakes\nand test drove"));
        QCOMPARE(s.qbSync, 0);
        QCOMPARE(s.vendor, 0);
        QCOMPARE(s.account, 0);
        QCOMPARE(s.refNumber, QString());
        // An amount box left empty is stored as 0 and not as NULL; stored() would have returned an
        // invalid QVariant for NULL.
        QCOMPARE(s.amount, QVariant(0.0));
        QCOMPARE(s.billable, QString());
        QCOMPARE(s.billTo, 0);
        QCOMPARE(s.billableAmount, QVariant(0.0));
        QCOMPARE(s.enteredBy, QStringLiteral("anna"));
        QCOMPARE(s.entered, now);
        // A new row gets the same user and time in both pairs of stamps, so "edited" is filled
        // from the start.
        QCOMPARE(s.editedBy, QStringLiteral("anna"));
        QCOMPARE(s.edited, now);
        QCOMPARE(w.lblEntered->text(), QStringLiteral("anna - 4/3/2026 2:05:09 PM"));
        QCOMPARE(w.lblEdited->text(), QStringLiteral("anna - 4/3/2026 2:05:09 PM"));

        // Saved again by another user, now with the accounting data: the same row.
        f.loginAs("bob", "User", {ActionEdit});
        // One day later, so the new edit stamp can be told from the entry stamp that must stay.
        f.clock().set(now.addDays(1));
        w.chkEmailNotification->setChecked(true);
        w.txtAddEmailNotify->setText("shop@example.com");
        fillFrame(w, shop);
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        // Still one row, so the Save updated the action instead of inserting another.
        QCOMPARE(f.count("WrenchbayAction"), 1);
        s = stored(f, id);
        QCOMPARE(s.emailDriver, true);
        QCOMPARE(s.notify, QStringLiteral("shop@example.com"));
        QCOMPARE(s.qbSync, shop.sync);
        QCOMPARE(s.vendor, shop.depot);
        QCOMPARE(s.account, shop.repairs);
        QCOMPARE(s.refNumber, QStringLiteral("INV-88"));
        QCOMPARE(s.amount, QVariant(1234.5));
        QCOMPARE(s.billable, QStringLiteral("Investor"));
        QCOMPARE(s.billTo, shop.ivy);
        QCOMPARE(s.billableAmount, QVariant(-12.0));
        // The second user's Save must leave the entry stamp alone and replace the edit stamp only.
        QCOMPARE(s.enteredBy, QStringLiteral("anna"));
        QCOMPARE(s.entered, now);
        QCOMPARE(s.editedBy, QStringLiteral("bob"));
        QCOMPARE(s.edited, now.addDays(1));
        QCOMPARE(w.lblEntered->text(), QStringLiteral("anna - 4/3/2026 2:05:09 PM"));
        QCOMPARE(w.lblEdited->text(), QStringLiteral("bob - 4/4/2026 2:05:09 PM"));

        // "Company" bills no record.
        QVERIFY(w.fraQBData->cmbBillable->selectText("Company"));
        // The bill-to of the earlier Save has to be overwritten: the stored ID goes from the
        // owner's back to 0.
        QVERIFY(w.SaveAction());
        s = stored(f, id);
        QCOMPARE(s.billable, QStringLiteral("Company"));
        QCOMPARE(s.billTo, 0);

        // The row went meanwhile: nothing is written, and the window says so.
        f.db().execute("DELETE FROM WrenchbayAction WHERE ID = ?", {id});
        // The window still holds the deleted row's ID. Save must notice that its update found no
        // row, and must not insert the action afresh, hence the count of 0 below.
        QVERIFY(!w.SaveAction());
        checkShown(f, "Record Not Found", "This action no longer exists: another user has deleted it. Nothing was saved.");
        QCOMPARE(f.count("WrenchbayAction"), 0);
    }

    // A stored action is shown as it was saved, its target's lists filled; what the lists no
    // longer offer (an inactive owner, a vendor moved to another target) is shown and saved back.
    void loadsAStoredAction()
    {
        Fixture f;
        f.loginAs("anna", "User", {ActionEdit});
        const Shop shop(f);
        // Built to hold two awkward values: a bill-to owner who is inactive, and a billable amount
        // of NULL beside a real amount.
        const qint64 full = f.add(
            "WrenchbayAction",
            {{"TicketID", shop.ticket}, {"ActionDate", QDate(2026, 2, 9)}, {"EmailDriver", 1},
             {"AddNotifyEmail", "a@example.com"}, {"Description", "New rotors"}, {"QBSync", shop.sync},
             {"VendorID", shop.acme}, {"AccountID", shop.tires}, {"RefNumber", "R-77"}, {"Amount", 1234.5},
             {"Billable", "Investor"}, {"BillToID", shop.oldOwner}, {"BillableAmount", QVariant()},
             {"EnteredBy", "anna"}, {"EnteredDate", QDateTime(QDate(2026, 2, 9), QTime(13, 4, 5))},
             {"EditedBy", "bob"}, {"EditedDate", QDateTime(QDate(2026, 2, 10), QTime(9, 0))}});
        frmWrenchbayActionEntry w;
        // Gives the load something to replace, so that the later comparison proves the old text is
        // gone.
        w.txtDescription->setPlainText("typed before");

        // The limit allows one query for each thing loaded; a query per list entry would exceed
        // it.
        f.db().resetStatementCount();
        w.LoadAction(QString::number(full));
        QVERIFY(f.db().statementCount() <= 5);   // the action, vendors, accounts, owners, documents
        QCOMPARE(w.lblID->text(), QString::number(full));
        QCOMPARE(w.lblTicketID->text(), QString::number(shop.ticket));
        QCOMPARE(w.dtDate->date(), QDate(2026, 2, 9));
        QVERIFY(w.chkEmailNotification->isChecked());
        QCOMPARE(w.txtAddEmailNotify->text(), QStringLiteral("a@example.com"));
        QCOMPARE(w.txtDescription->toPlainText(), QStringLiteral("New rotors"));
        QCOMPARE(w.lblEntered->text(), QStringLiteral("anna - 2/9/2026 1:04:05 PM"));
        QCOMPARE(w.lblEdited->text(), QStringLiteral("bob - 2/10/2026 9:00:00 AM"));
        TicketQBFrame* q = w.fraQBData;
        QCOMPARE(q->cmbQBSync->currentName(), QStringLiteral("QuickBooks"));
        QCOMPARE(entries(q->cmbVendor), (QStringList{"Acme Parts", "Diesel Depot"}));
        QCOMPARE(q->cmbVendor->currentName(), QStringLiteral("Acme Parts"));
        QCOMPARE(q->cmbVendorID->currentText(), QString::number(shop.acme));
        QCOMPARE(q->cmbAccount->currentName(), QStringLiteral("Tires"));
        QCOMPARE(q->txtRefNumber->text(), QStringLiteral("R-77"));
        QCOMPARE(q->txtAmount->text(), QStringLiteral("$1,234.50"));
        // NULL in the billable amount is shown as zero, while NULL in Amount, tested further down,
        // leaves its box empty.
        QCOMPARE(typed(q->txtBillableAmount), QStringLiteral("0.00"));
        QCOMPARE(q->cmbBillable->currentName(), QStringLiteral("Investor"));
        // The owner list itself leaves out inactive owners, so this entry was added for the loaded
        // action.
        QCOMPARE(q->cmbBillTo->currentName(), QStringLiteral("Old Owner"));
        QCOMPARE(q->cmbBillToID->currentText(), QString::number(shop.oldOwner));
        QCOMPARE(w.documents->fgTree->textMatrix(0, 0), QStringLiteral("Documents"));

        // Saved unchanged, it keeps the inactive owner; the billable amount it lacked is now 0.
        QVERIFY(w.SaveAction());
        // Saving without touching anything must not lose a reference that the normal lists no
        // longer offer.
        Stored s = stored(f, full);
        QCOMPARE(s.billTo, shop.oldOwner);
        QCOMPARE(s.vendor, shop.acme);
        QCOMPARE(s.billableAmount, QVariant(0.0));

        // A vendor since moved to another target, and a driver made inactive.
        f.db().execute("UPDATE WrenchbayVendor SET WrenchbayQBSyncID = ? WHERE ID = ?", {shop.gnu, shop.acme});
        f.db().execute("UPDATE WrenchbayAction SET Billable = 'Driver', BillToID = ? WHERE ID = ?", {shop.ray, full});
        // The changes were made behind the window's back, so it has to load the action again to
        // meet them.
        w.LoadAction(QString::number(full));
        // The foreign vendor is added after the target's own list and not sorted into it, so it
        // comes last here despite its name.
        QCOMPARE(entries(q->cmbVendor), (QStringList{"Diesel Depot", "Acme Parts"}));
        QCOMPARE(q->cmbVendor->currentName(), QStringLiteral("Acme Parts"));
        QCOMPARE(entries(q->cmbBillTo), (QStringList{"Dale Whitfield", "Joe Smith", "Ray Retired"}));
        QCOMPARE(q->cmbBillTo->currentName(), QStringLiteral("Ray Retired"));
        QVERIFY(w.SaveAction());
        s = stored(f, full);
        QCOMPARE(s.vendor, shop.acme);
        QCOMPARE(s.billable, QStringLiteral("Driver"));
        QCOMPARE(s.billTo, shop.ray);
        // Those entries go when the window starts another action.
        w.SetTicketID(QString::number(shop.ticket));
        // Entries added for one action must not be offered for the next. The target stays chosen,
        // so its own vendor list remains.
        QCOMPARE(entries(q->cmbVendor), QStringList{"Diesel Depot"});
        QCOMPARE(q->cmbBillTo->count(), 0);

        // An action without a target and without a bill-to; Amount stored as NULL shows empty.
        const qint64 bare = f.add("WrenchbayAction", {{"TicketID", shop.ticket}, {"ActionDate", QDate(2026, 2, 11)},
                                                      {"Description", "Looked at it"}, {"QBSync", 0},
                                                      {"VendorID", shop.depot}, {"Billable", ""}, {"BillableAmount", 5}});
        // The row names a vendor but its target is 0. With no target there is no list to show the
        // vendor in, so none is chosen.
        w.LoadAction(QString::number(bare));
        QVERIFY(!q->cmbQBSync->hasChoice());
        QVERIFY(!q->cmbVendor->hasChoice());
        QVERIFY(!q->cmbAccount->hasChoice());
        QVERIFY(!q->cmbBillable->hasChoice());
        QCOMPARE(q->cmbBillTo->count(), 0);
        QCOMPARE(typed(q->txtAmount), QString());
        QCOMPARE(q->txtBillableAmount->text(), QStringLiteral("$5.00"));
        QVERIFY(!w.chkEmailNotification->isChecked());
        // The row has neither a user nor a time, and only the separator between the two is left.
        QCOMPARE(w.lblEntered->text(), QStringLiteral(" - "));

        // An ID that names no action leaves everything as it is; an empty one clears the window.
        w.LoadAction("999999");
        // The label still holds the earlier action, so a Save after the failed load would go to
        // that row and not to 999999.
        QCOMPARE(w.lblID->text(), QString::number(bare));
        QCOMPARE(w.txtDescription->toPlainText(), QStringLiteral("Looked at it"));
        w.LoadAction(QString());
        QCOMPARE(w.lblID->text(), QString());
        QCOMPARE(w.lblTicketID->text(), QString());
        QCOMPARE(w.txtDescription->toPlainText(), QString());
        // The cleared window has neither ticket nor description, so the required-fields check
        // stops the Save.
        QVERIFY(!w.SaveAction());
        checkShown(f, "Required Fields", Required);
    }

    // The frame on this window: a target fills its vendors and accounts; the Billable kinds fill
    // "Bill To" and touch no amount; Backspace takes the target away and keeps its lists.
    void theQBDataFrame()
    {
        Fixture f;
        f.loginAs("anna", "User", {ActionEdit});
        const Shop shop(f);
        frmWrenchbayActionEntry w;
        w.SetTicketID(QString::number(shop.ticket));
        TicketQBFrame* q = w.fraQBData;
        QVERIFY(q->cmbQBSync->selectById(shop.sync));
        QCOMPARE(entries(q->cmbVendor), (QStringList{"Acme Parts", "Diesel Depot"}));
        QCOMPARE(entries(q->cmbAccount), (QStringList{"Repairs", "Tires"}));
        QVERIFY(q->cmbVendor->selectById(shop.depot));
        // Changing the target replaces both lists. The vendor chosen before belongs to the other
        // target, so the choice must be dropped as well.
        QVERIFY(q->cmbQBSync->selectById(shop.gnu));
        QCOMPARE(entries(q->cmbVendor), QStringList{"Gnu Garage"});
        QVERIFY(!q->cmbVendor->hasChoice());

        // Typed before the Billable kind changes, so the checks below can show that choosing a
        // kind neither alters this amount nor copies it to the billable one.
        type(q->txtAmount, "125.5");
        QVERIFY(q->cmbBillable->selectText("Company"));
        // "Company" has a single entry, which is chosen at once. The other kinds wait for the user
        // to choose.
        QCOMPARE(entries(q->cmbBillTo), QStringList{"Company"});
        QCOMPARE(q->cmbBillTo->currentName(), QStringLiteral("Company"));
        QCOMPARE(typed(q->txtBillableAmount), QString());
        QVERIFY(q->cmbBillable->selectText("Driver"));
        // The inactive driver is not offered, since no loaded action names him.
        QCOMPARE(entries(q->cmbBillTo), (QStringList{"Dale Whitfield", "Joe Smith"}));
        QVERIFY(!q->cmbBillTo->hasChoice());
        QVERIFY(q->cmbBillable->selectText("Investor"));
        QCOMPARE(entries(q->cmbBillTo), (QStringList{"Hank Owner", "Ivy Investor"}));
        QVERIFY(q->cmbBillable->selectText("Tour"));
        // Entries read "customer - tour". The tour without a customer has an empty first part and
        // therefore sorts to the top. Both tours are listed although their statuses differ.
        QCOMPARE(entries(q->cmbBillTo), (QStringList{" - Club Dates", "The Rockets - Spring Run"}));
        QVERIFY(!q->cmbBillTo->hasChoice());
        QCOMPARE(typed(q->txtAmount), QStringLiteral("125.5"));

        // Backspace: no target, the lists and their choices stay; Save then tests nothing of the
        // frame and stores the vendor and account chosen.
        QVERIFY(q->cmbVendor->selectById(shop.gnuGarage));
        QVERIFY(q->cmbAccount->selectById(shop.gnuRepairs));
        // Only the release is sent, so the box has to react to the key going up, not down.
        QTest::keyRelease(q->cmbQBSync, Qt::Key_Backspace);
        QVERIFY(!q->cmbQBSync->hasChoice());
        QCOMPARE(q->cmbVendor->currentName(), QStringLiteral("Gnu Garage"));
        QCOMPARE(q->cmbAccount->currentName(), QStringLiteral("Gnu Repairs"));
        w.txtDescription->setPlainText("Parts");
        QVERIFY(w.SaveAction());
        const qint64 id = onlyAction(f);
        const Stored s = stored(f, id);
        // The target is stored as 0 while vendor and account keep their IDs: Save takes each
        // list's own choice and does not clear them for want of a target.
        QCOMPARE(s.qbSync, 0);
        QCOMPARE(s.vendor, shop.gnuGarage);
        QCOMPARE(s.account, shop.gnuRepairs);
        QCOMPARE(s.amount, QVariant(125.5));
        QCOMPARE(s.billable, QStringLiteral("Tour"));
        // "Tour" was chosen without a tour. That passes only because no target is set; with one,
        // Save would refuse the missing bill-to.
        QCOMPARE(s.billTo, 0);
        // Loaded again, it shows no vendor and no account.
        w.LoadAction(QString::number(id));
        // The two IDs are still in the row, but loading fills their lists by target, and this
        // action has none.
        QVERIFY(!q->cmbVendor->hasChoice());
        QVERIFY(!q->cmbAccount->hasChoice());
    }

    // "Save && New" after loading an action: a new action of the same ticket, with the same
    // date, target and mail settings; the rest is to be entered again.
    void saveAndNewKeepsTheTicketAndTarget()
    {
        Fixture f;
        f.loginAs("anna", "User", {ActionEdit});
        const Shop shop(f);
        // Holds a value for each field, so it shows which ones "Save && New" keeps and which it
        // empties.
        const qint64 first = f.add("WrenchbayAction",
                                   {{"TicketID", shop.ticket}, {"ActionDate", QDate(2026, 2, 9)}, {"EmailDriver", 1},
                                    {"AddNotifyEmail", "a@example.com"}, {"Description", "New rotors"},
                                    {"QBSync", shop.sync}, {"VendorID", shop.acme}, {"AccountID", shop.tires},
                                    {"RefNumber", "R-77"}, {"Amount", 300}, {"Billable", "Company"}, {"BillToID", 0},
                                    {"BillableAmount", 300}});
        frmWrenchbayActionEntry w;
        w.LoadAction(QString::number(first));
        TicketQBFrame* q = w.fraQBData;
        // "Company" is stored with a bill-to ID of 0, and loading still brings its entry back.
        QCOMPARE(q->cmbBillTo->currentName(), QStringLiteral("Company"));
        w.txtDescription->setPlainText("New rotors, both axles");
        w.btnSaveNew->click();
        QCOMPARE(f.ui().count(), 0);
        // The loaded action was updated first; the new one exists only in the window until it is
        // saved.
        QCOMPARE(f.count("WrenchbayAction"), 1);
        QCOMPARE(stored(f, first).description, QStringLiteral("New rotors, both axles"));

        // The empty ID is what makes the next Save insert a row instead of overwriting the first
        // action.
        QCOMPARE(w.lblID->text(), QString());
        QCOMPARE(w.lblTicketID->text(), QString::number(shop.ticket));
        QCOMPARE(w.dtDate->date(), QDate(2026, 2, 9));
        QVERIFY(w.chkEmailNotification->isChecked());
        QCOMPARE(w.txtAddEmailNotify->text(), QStringLiteral("a@example.com"));
        QCOMPARE(w.txtDescription->toPlainText(), QString());
        QCOMPARE(q->cmbQBSync->currentId(), shop.sync);
        // The target was kept, so its vendors stay available and need not be fetched by choosing
        // it again; only the choice is cleared.
        QCOMPARE(entries(q->cmbVendor), (QStringList{"Acme Parts", "Diesel Depot"}));
        QVERIFY(!q->cmbVendor->hasChoice());
        QVERIFY(!q->cmbAccount->hasChoice());
        QVERIFY(!q->cmbBillable->hasChoice());
        QCOMPARE(q->cmbBillTo->count(), 0);
        QCOMPARE(q->txtRefNumber->text(), QString());
        QCOMPARE(typed(q->txtAmount), QString());
        QCOMPARE(typed(q->txtBillableAmount), QString());

        // The next action must be completed for the target, then is a second row.
        w.txtDescription->setPlainText("Brake fluid");
        // Ticket and description are present, so this refusal comes from the target carried over:
        // it still demands a complete frame.
        QVERIFY(!w.SaveAction());
        checkShown(f, "Invalid QB Data", QBText);
        fillFrame(w, shop);
        w.btnSaveNew->click();
        QCOMPARE(f.count("WrenchbayAction"), 2);
        // Two rows exist now, and onlyAction returns the one with the higher ID, the action just
        // inserted.
        const Stored s = stored(f, onlyAction(f));
        QCOMPARE(s.ticket, shop.ticket);
        QCOMPARE(s.date, QDate(2026, 2, 9));
        QCOMPARE(s.emailDriver, true);
        QCOMPARE(s.notify, QStringLiteral("a@example.com"));
        QCOMPARE(s.description, QStringLiteral("Brake fluid"));
        QCOMPARE(s.qbSync, shop.sync);
        // A refused "Save && New" clears nothing.
        w.txtDescription->setPlainText("Wipers");
        type(q->txtAmount, "a lot");
        // Date, ticket and target are kept, but the frame was emptied and "a lot" is no number, so
        // Save refuses. The clearing must happen only after a successful Save.
        w.btnSaveNew->click();
        QCOMPARE(w.txtDescription->toPlainText(), QStringLiteral("Wipers"));
        QCOMPARE(f.count("WrenchbayAction"), 2);
    }

    // The navigator's pop-up item "New Action" and a double-click on its action list open the
    // one window; documents attach to the saved action as "WB Action", and only to a saved one.
    void openedFromTheNavigatorWithItsDocuments()
    {
        Fixture f;
        f.loginAs("anna", "User", {ActionEdit, "Wrenchbay Navigator", "Wrenchbay Ticket View"});
        // Documents go into the test's temporary folder, which is removed together with the test
        // object.
        MainMod::run().DocumentFolder = m_folders.filePath("documents");
        QDir().mkpath(MainMod::run().DocumentFolder);
        const Shop shop(f);
        const qint64 category = f.add("DocumentCategory", {{"Name", "Invoices"}});
        // From here to the end of the test this variable hides the function stored().
        const qint64 stored = f.add("WrenchbayAction", {{"TicketID", shop.ticket}, {"ActionDate", QDate(2026, 3, 3)},
                                                        {"Description", "Pads ordered"}, {"QBSync", 0}});
        // Both connections have to be made before the pop-up command and the double-click below,
        // which otherwise would have nothing to open the window.
        Maintenance::ConnectMenuCommands();
        Maintenance::ConnectActionWindow();
        auto* nav = MDI::instance().load<frmWrenchbayNavigator>();
        // Fills the ticket grid that is searched next.
        nav->UpdateGrids();
        FlexGrid* tickets = nav->vsfgTickets;
        // The row is found by the ID in column 0, starting after the header rows, so the test does
        // not rely on the grid's sorting. If the ticket is not listed, -1 remains and the check
        // below fails.
        int row = -1;
        for (int r = tickets->fixedRows(); r < tickets->rows(); ++r)
            if (tickets->textMatrix(r, 0) == QString::number(shop.ticket))
                row = r;
        QVERIFY(row > 0);
        tickets->setRow(row);
        // Fills the action grid for that ticket; its first data row is used further down.
        nav->ShowActions(row);

        // Runs the menu item by its name for this grid, without opening a menu. The ticket comes
        // from the grid's current row, which is why setRow comes first.
        QVERIFY(PopupMenus::run("NewAction", *tickets));
        auto* w = MDI::instance().child<frmWrenchbayActionEntry>();
        QVERIFY(w);
        QCOMPARE(w->lblTicketID->text(), QString::number(shop.ticket));
        QCOMPARE(w->lblID->text(), QString());

        // No action saved yet: no document can be attached.
        QImage picture(40, 30, QImage::Format_RGB32);
        // A real image file is written, so that browsing and attaching have something to read.
        picture.fill(Qt::darkCyan);
        const QString file = m_folders.filePath("receipt.png");
        QVERIFY(picture.save(file));
        // The fixture's user interface answers the file dialog from this list, so the name is
        // queued before the click. It is queued again for the second attempt.
        f.ui().filesToOpen << file;
        w->documents->btnBrowse->click();
        QVERIFY(w->documents->cmbDoc_Category->selectById(category));
        w->documents->btnUpdateDocument->click();
        // File and category are given, so what is missing is the saved action to attach the
        // document to.
        checkShown(f, "Not Enough Information",
                   "You must select a Ticket, File, Enter a File Name, and select a category before saving.");
        QCOMPARE(f.count("Documents"), 0);

        FlexGrid* actions = nav->vsfgActions;
        // Row 1 is the first action below the header, and column 0 holds its ID.
        QCOMPARE(actions->textMatrix(1, 0), QString::number(stored));
        // The signal is emitted directly, with row and column as arguments, so no mouse position
        // has to be worked out.
        Q_EMIT actions->doubleClicked(1, 2);
        // The same pointer as before: the double-click loads the action into the window already
        // open and does not create a second one.
        QCOMPARE(MDI::instance().child<frmWrenchbayActionEntry>(), w);
        QCOMPARE(w->lblID->text(), QString::number(stored));
        QCOMPARE(w->txtDescription->toPlainText(), QStringLiteral("Pads ordered"));

        f.ui().filesToOpen << file;
        w->documents->btnBrowse->click();
        QVERIFY(w->documents->cmbDoc_Category->selectById(category));
        w->documents->btnUpdateDocument->click();
        // The link row carries both the type and the action's ID; the type keeps it apart from
        // links of other records that happen to have the same ID.
        QCOMPARE(f.count("DocumentMap", "MapType = 'WB Action' AND MapID = ?", {stored}), 1);
        QCOMPARE(w->documents->fgTree->textMatrix(0, 0), QStringLiteral("Documents"));
        QCOMPARE(w->documents->fgTree->rows(), 3);

        // Without the action permission the documents stay as they are.
        f.loginAs("anna", "User", {"Wrenchbay Navigator", "Document Removal"});
        // Row 2 is the attached document. The user now holds "Document Removal" but not the action
        // permission, so the refusal shows that the first alone is not enough for an action's
        // documents.
        w->documents->fgTree->setRow(2);
        w->documents->btnRemoveDocument->click();
        checkShown(f, "Invalid Permission", "You do not have permission to save this record.", Ui::Icon::Warning);
        // The document's row is still there, so the refusal came before anything was deleted.
        QCOMPARE(f.count("Documents"), 1);
    }

    // Takes pictures of the window rather than testing rules. It is skipped unless the environment
    // variable names a folder, so ordinary runs do not need it.
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        // No permissions are listed for this user, yet the Save below has to succeed, so the
        // "Admin" level is enough by itself.
        f.loginAs("anna", "Admin");
        MainMod::run().DocumentFolder = m_folders.filePath("documents");
        QDir().mkpath(MainMod::run().DocumentFolder);
        const Shop shop(f);
        const qint64 category = f.add("DocumentCategory", {{"Name", "Invoices"}});
        f.clock().set(QDateTime(QDate(2026, 4, 3), QTime(14, 5, 9)));
        frmWrenchbayActionEntry w;
        w.show();
        // The window must really be on screen before it is photographed, or the picture could be
        // taken before it was painted.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.SetTicketID(QString::number(shop.ticket));
        w.chkEmailNotification->setChecked(true);
        w.txtAddEmailNotify->setText("shop@example.com");
        w.txtDescription->setPlainText("Replaced front pads and rotors.\nTest drove 12 miles, no pull.");
        fillFrame(w, shop);
        QVERIFY(WindowChecks::shoot(w, "frmWrenchbayActionEntry-0"));
        // Saved before the document is added, because documents attach only to a stored action.
        QVERIFY(w.SaveAction());
        QImage picture(600, 380, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString file = m_folders.filePath("receipt.png");
        picture.save(file);
        f.ui().filesToOpen << file;
        w.documents->btnBrowse->click();
        w.documents->cmbDoc_Category->selectById(category);
        w.documents->txtDoc_Name->setText("Parts receipt");
        w.documents->btnUpdateDocument->click();
        w.documents->fgTree->setRow(2);
        // The second picture shows the "Documents" tab with the new document selected; the third
        // returns to the first tab, now with the stamps of the Save.
        w.SSTab1->setCurrentIndex(1);
        QVERIFY(WindowChecks::shoot(w, "frmWrenchbayActionEntry-1"));
        w.SSTab1->setCurrentIndex(0);
        QVERIFY(WindowChecks::shoot(w, "frmWrenchbayActionEntry-2"));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_frmwrenchbayactionentry)
#include "tst_frmwrenchbayactionentry.moc"
