/*
 * Drives the vendor and account entry windows against a test database and checks both what they
 * show and what they store. Each case that touches data builds a Fixture, logs a user in with a
 * role or a set of permissions, adds rows, and then works the window through its public widgets.
 * Results are read back from the tables through the Fixture, and messages from its recorded UI.
 * Cases that run on both windows take the kind from a data table and use the shared base class.
 * The Fixture must be declared before the window, so that the window is destroyed first and the
 * database outlives it.
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "core/DbValue.h"
#include "maintenance/MaintenanceMenu.h"
#include "maintenance/TicketAccounting.h"
#include "maintenance/frmWrenchbayAccountEntry.h"
#include "maintenance/frmWrenchbayVendorEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"
#include "widgets/TypeAhead.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

using WindowChecks::entries;
using Kind = VendorOrAccount::Kind;

// The maintenance vendor window and its twin, the account window, as the office works them. Most
// cases run on both: they share everything but their texts, table and permission.
class tst_frmwrenchbayvendorentry : public QObject
{
    Q_OBJECT

    struct Twin {
        // Holds the rows that the window edits; the cases add to it and count in it directly,
        // without going through the window.
        QString table;
        // The one name tested both by Save and by the menu item that opens the window.
        QString permission;
    };
    // Maps a kind to what differs in the database and the login. The two tables have the same
    // columns, Name and WrenchbayQBSyncID, so one set of queries serves both once the table name
    // is put in.
    static Twin twin(Kind kind)
    {
        return kind == Kind::Vendor ? Twin{QStringLiteral("WrenchbayVendor"), QStringLiteral("Wrenchbay Vendor Entry/Edit")}
                                    : Twin{QStringLiteral("WrenchbayQBAccount"), QStringLiteral("Wrenchbay Account Entry/Edit")};
    }
    // Returns the base type so that a case can reach the shared widgets without knowing which
    // window it has. The caller owns the window, and it goes when the pointer leaves scope.
    static std::unique_ptr<VendorAccountEntry> make(Kind kind)
    {
        if (kind == Kind::Vendor)
            return std::make_unique<frmWrenchbayVendorEntry>();
        return std::make_unique<frmWrenchbayAccountEntry>();
    }
    // Gives a case two rows. The kind travels as an int, so the enum needs no registration as a
    // metatype; the cases cast it back with Kind(kind).
    static void bothTwins()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("vendor") << int(Kind::Vendor);
        QTest::newRow("account") << int(Kind::Account);
    }
    // The target installed with the database, and a second one.
    static qint64 quickBooks(Fixture& f)
    {
        // Looks the target up by name, so that no case depends on the ID the database gave it.
        return DbValue::toId(f.db().scalar(QStringLiteral("SELECT ID FROM WrenchbayQBSync WHERE Name = 'QuickBooks'")));
    }

    // Checks the latest message only; a case that cares how many there were compares the count
    // itself. The icon defaults to none, which is what the required-fields message carries.
    static void checkShown(Fixture& f, const QString& title, const QString& text, Ui::Icon icon = Ui::Icon::None)
    {
        // Must come first: last() has something to return only when a message was recorded. A
        // failed check leaves just this helper, and the calling case runs on although it is marked
        // as failed.
        QVERIFY(f.ui().count() > 0);
        QCOMPARE(f.ui().last().title, title);
        QCOMPARE(f.ui().last().text, text);
        QCOMPARE(f.ui().last().icon, icon);
    }
    // The state after opening, after a save and after New. Both visible lists and their hidden ID
    // lists have to be cleared together; an ID left behind would no longer agree with the name
    // shown.
    static void checkEmpty(VendorAccountEntry& w)
    {
        QVERIFY(!w.cmbItem->hasChoice());
        QCOMPARE(w.cmbItemID->currentIndex(), -1);
        QCOMPARE(w.lblID->text(), QString());
        QCOMPARE(w.txtName->text(), QString());
        QVERIFY(!w.cmbQBSync->hasChoice());
        QCOMPARE(w.cmbQBSyncID->currentIndex(), -1);
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row, so the log names
    // the database engine beside every result.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void texts()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        frmWrenchbayVendorEntry vendor;
        frmWrenchbayAccountEntry account;
        // The vendor title has two blanks before "Entry" and the account title has one; the
        // comparison is exact, so tidying the text in the window breaks this case.
        QCOMPARE(vendor.windowTitle(), QStringLiteral("Wrenchbay Vendor  Entry"));
        QCOMPARE(account.windowTitle(), QStringLiteral("Wrenchbay Account Entry"));
        QCOMPARE(vendor.Frame1->title(), QStringLiteral("Vendor Information"));
        QCOMPARE(account.Frame1->title(), QStringLiteral("Account Information"));
        // Collects the label texts in the order the labels hang under the window, so the expected
        // lists also fix that order. lblID is left out because it shows the record's ID and is no
        // caption.
        const auto captions = [](QWidget& w) {
            QStringList texts;
            for (const QLabel* label : w.findChildren<QLabel*>())
                if (label->objectName() != QStringLiteral("lblID"))
                    texts << label->text();
            return texts;
        };
        QCOMPARE(captions(vendor), (QStringList{"Select Vendor:", "ID", "Name", "QB"}));
        QCOMPARE(captions(account), (QStringList{"Select Account:", "ID", "Name", "QB"}));
        // The object name has to match the member name, since lookups by name depend on it.
        QCOMPARE(vendor.findChild<PickList*>(QStringLiteral("cmbItem")), vendor.cmbItem);
        // This case never shows the windows, so isVisible() would be false for every widget.
        // isVisibleTo() asks whether the list would appear if the window did, which proves that it
        // was hidden on purpose.
        QVERIFY(!vendor.cmbItemID->isVisibleTo(&vendor));
        QVERIFY(!vendor.cmbQBSyncID->isVisibleTo(&vendor));
        QCOMPARE(qobject_cast<TextBox*>(vendor.txtName)->limit(), int(TextBox::NoLimit));
        QVERIFY(vendor.lblID->frameShape() != QFrame::NoFrame);
        // Only the record list searches by typed letters; the target list keeps its ordinary key
        // handling.
        QVERIFY(TypeAhead::HasTypeAhead(vendor.cmbItem));
        QVERIFY(!TypeAhead::HasTypeAhead(vendor.cmbQBSync));
        QVERIFY(!vendor.findChild<QPushButton*>(QStringLiteral("btnDelete")));
    }

    // Added with the name trimmed, loaded, changed in place; names may repeat, also under one
    // target. After each save the window is empty and lists the rows by name.
    void addedLoadedAndChanged_data() { bothTwins(); }
    void addedLoadedAndChanged()
    {
        QFETCH(int, kind);
        const Twin t = twin(Kind(kind));
        Fixture f;
        // A plain user holding just this permission must get through the whole case, so nothing in
        // loading or saving may ask for another one.
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {t.permission});
        const qint64 qb = quickBooks(f);
        const qint64 sage = f.add(QStringLiteral("WrenchbayQBSync"), {{"Name", "Sage"}});
        const qint64 tires = f.add(t.table, {{"Name", "Tire Barn"}, {"WrenchbayQBSyncID", qb}});
        auto w = make(Kind(kind));
        w->show();
        // The focus checks further down need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        checkEmpty(*w);
        QCOMPARE(entries(w->cmbItem), QStringList{"Tire Barn"});
        QCOMPARE(entries(w->cmbQBSync), (QStringList{"QuickBooks", "Sage"}));
        // The hidden list holds the IDs in the same order as the names beside it: entry 0 is
        // QuickBooks and its ID, entry 1 is Sage and its ID.
        QCOMPARE(entries(w->cmbQBSyncID), (QStringList{QString::number(qb), QString::number(sage)}));

        w->txtName->setText(QStringLiteral("  Allied Diesel  "));
        QVERIFY(w->cmbQBSync->selectById(sage));
        // Choosing in the visible list has to move the hidden one along.
        QCOMPARE(w->cmbQBSyncID->currentText(), QString::number(sage));
        w->btnSave->click();
        // A successful save is silent; any message here would be an error.
        QCOMPARE(f.ui().count(), 0);
        const qint64 allied = DbValue::toId(
            f.db().scalar(QStringLiteral("SELECT ID FROM %1 WHERE Name = 'Allied Diesel'").arg(t.table)));
        QVERIFY(allied > 0);
        // Looks for the ID and the target together, so a row saved under the wrong target does not
        // count.
        QCOMPARE(f.count(t.table, QStringLiteral("ID = ? AND WrenchbayQBSyncID = ?"), {allied, sage}), 1);
        checkEmpty(*w);
        QCOMPARE(entries(w->cmbItem), (QStringList{"Allied Diesel", "Tire Barn"}));
        QCOMPARE(entries(w->cmbItemID), (QStringList{QString::number(allied), QString::number(tires)}));
        // After a save the focus returns to the record list, ready for the next record; after New
        // it goes to the name instead.
        QCOMPARE(QApplication::focusWidget(), w->cmbItem);

        // Loaded: its ID, name and target; changed and saved, the same row holds the new values.
        w->cmbItem->setCurrentIndex(1);
        // Index 1 is Tire Barn, because the reloaded list is sorted and Allied Diesel now stands
        // at 0.
        QCOMPARE(w->cmbItemID->currentText(), QString::number(tires));
        QCOMPARE(w->lblID->text(), QString::number(tires));
        QCOMPARE(w->txtName->text(), QStringLiteral("Tire Barn"));
        QCOMPARE(w->cmbQBSync->currentName(), QStringLiteral("QuickBooks"));
        QCOMPARE(w->cmbQBSyncID->currentText(), QString::number(qb));
        // The trailing blank is trimmed, so this name becomes equal to the other row's, and with
        // Sage chosen both rows agree in name and target. The save must accept that.
        w->txtName->setText(QStringLiteral("Allied Diesel "));
        QVERIFY(w->cmbQBSync->selectById(sage));
        QVERIFY(w->Save());
        checkEmpty(*w);
        // Still two rows, so the loaded record was updated and not added a second time.
        QCOMPARE(f.count(t.table), 2);
        QCOMPARE(f.count(t.table, QStringLiteral("ID = ? AND Name = 'Allied Diesel' AND WrenchbayQBSyncID = ?"),
                         {tires, sage}),
                 1);
        QCOMPARE(entries(w->cmbItem), (QStringList{"Allied Diesel", "Allied Diesel"}));

        // New drops the choice without a question: the next save adds a third row.
        QVERIFY(w->cmbItem->selectById(allied));
        // This text must be gone after New, and must reach neither the loaded row nor a new one.
        w->txtName->setText(QStringLiteral("typed, never saved"));
        w->btnNew->click();
        QCOMPARE(f.ui().count(), 0);
        checkEmpty(*w);
        QCOMPARE(QApplication::focusWidget(), w->txtName);
        w->txtName->setText(QStringLiteral("Allied Diesel"));
        w->cmbQBSync->selectById(sage);
        QVERIFY(w->Save());
        // The three are the row first added, the renamed Tire Barn row and the one just saved
        // after New. Had New kept the loaded ID, the save would have updated that row and the
        // count would stay at 2.
        QCOMPARE(f.count(t.table, QStringLiteral("Name = 'Allied Diesel' AND WrenchbayQBSyncID = ?"), {sage}), 3);
    }

    // The ticket and action windows offer a target's rows: a changed target moves the row there.
    void aChangedTargetMovesTheRow_data() { bothTwins(); }
    void aChangedTargetMovesTheRow()
    {
        QFETCH(int, kind);
        const Twin t = twin(Kind(kind));
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 qb = quickBooks(f);
        const qint64 sage = f.add(QStringLiteral("WrenchbayQBSync"), {{"Name", "Sage"}});
        const qint64 id = f.add(t.table, {{"Name", "Road Service"}, {"WrenchbayQBSyncID", qb}});
        // Asks the functions that list rows by target, not the table, so the case proves what a
        // reader of those lists gets. For the row here, offered(qb) goes from one name to none
        // while offered(sage) goes from none to one.
        const auto offered = [&](qint64 target) {
            QStringList names;
            const auto list = Kind(kind) == Kind::Vendor ? Maintenance::vendors(f.db(), target)
                                                         : Maintenance::accounts(f.db(), target);
            for (const Records::NamedId& e : list)
                names << e.name;
            return names;
        };
        QCOMPARE(offered(qb), QStringList{"Road Service"});
        auto w = make(Kind(kind));
        QVERIFY(w->cmbItem->selectById(id));
        QVERIFY(w->cmbQBSync->selectById(sage));
        QVERIFY(w->Save());
        QCOMPARE(offered(qb), QStringList());
        QCOMPARE(offered(sage), QStringList{"Road Service"});
    }

    // Save takes the window's own permission, a name that is more than blanks and a target; a
    // refusal writes nothing and keeps what was typed.
    void saveRefusals_data()
    {
        // Each row breaks a single condition and leaves the others in order, so the expected
        // message can come from that condition alone. For example, "no target" has the right
        // permission and the name Allied.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("otherTwinsPermission");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("target");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        // A missing permission is shown with a warning icon and its own title; missing fields
        // share one text, whichever of the two is absent.
        const QString permission = QStringLiteral("You do not have permission to save this record.");
        const QString required = QStringLiteral("Name and QB is Required.");
        const int none = int(Ui::Icon::None);
        const int warning = int(Ui::Icon::Warning);
        for (const Kind k : {Kind::Vendor, Kind::Account}) {
            const QByteArray prefix = k == Kind::Vendor ? "vendor: " : "account: ";
            QTest::newRow(prefix + "the other window's permission")
                << int(k) << true << "Allied" << true << "Invalid Permission" << permission << warning;
            QTest::newRow(prefix + "no name") << int(k) << false << "" << true << "Required Fields" << required << none;
            QTest::newRow(prefix + "no target")
                << int(k) << false << "Allied" << false << "Required Fields" << required << none;
        }
        // Three blanks count as no name, since the name is trimmed before it is tested.
        QTest::newRow("vendor: a name of blanks")
            << int(Kind::Vendor) << false << "   " << true << "Required Fields" << required << none;
    }
    void saveRefusals()
    {
        QFETCH(int, kind);
        QFETCH(bool, otherTwinsPermission);
        QFETCH(QString, name);
        QFETCH(bool, target);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, icon);
        const Kind other = Kind(kind) == Kind::Vendor ? Kind::Account : Kind::Vendor;
        const Twin t = twin(Kind(kind));
        Fixture f;
        // The user always holds exactly one permission. When the flag is set it is the twin's,
        // which must not open the way to saving here.
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {twin(otherTwinsPermission ? other : Kind(kind)).permission});
        auto w = make(Kind(kind));
        w->txtName->setText(name);
        if (target)
            QVERIFY(w->cmbQBSync->selectById(quickBooks(f)));
        QVERIFY(!w->Save());
        // One refusal gives one message; a save that went on to test the fields after refusing the
        // permission could show two.
        QCOMPARE(f.ui().count(), 1);
        checkShown(f, title, text, Ui::Icon(icon));
        QCOMPARE(f.count(t.table), 0);
        // Compared untrimmed: for the row of blanks the box must still hold all three, so the
        // refusal may not write the trimmed name back.
        QCOMPARE(w->txtName->text(), name);
        QCOMPARE(w->cmbQBSync->hasChoice(), target);
    }

    // Without any target nothing can be saved; a row whose target is gone loads without one and
    // is saved again only once a target is chosen.
    void targetsMissing()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        // No target has the ID 999, yet the row can be stored, so the window has to cope with such
        // a reference.
        const qint64 id = f.add(QStringLiteral("WrenchbayVendor"), {{"Name", "Orphan Parts"}, {"WrenchbayQBSyncID", 999}});
        frmWrenchbayVendorEntry w;
        QVERIFY(w.cmbItem->selectById(id));
        QCOMPARE(w.txtName->text(), QStringLiteral("Orphan Parts"));
        // The name loads and the target list stays without a choice; falling back to the first
        // target would move the row silently on the next save.
        QVERIFY(!w.cmbQBSync->hasChoice());
        QVERIFY(!w.Save());
        checkShown(f, QStringLiteral("Required Fields"), QStringLiteral("Name and QB is Required."));

        f.db().execute(QStringLiteral("DELETE FROM WrenchbayQBSync"));
        // New reads the targets again, which is how the open window learns that they are gone.
        w.btnNew->click();
        QCOMPARE(w.cmbQBSync->count(), 0);
        w.txtName->setText(QStringLiteral("Allied"));
        QVERIFY(!w.Save());
        checkShown(f, QStringLiteral("Required Fields"), QStringLiteral("Name and QB is Required."));
        QCOMPARE(f.count(QStringLiteral("WrenchbayVendor")), 1);
        // Neither refused save touched the row: it still carries its old target ID.
        QCOMPARE(f.count(QStringLiteral("WrenchbayVendor"), QStringLiteral("WrenchbayQBSyncID = 999")), 1);
    }

    // Enter saves wherever the focus is, the record list included; New reads rows that another
    // user added since the window opened.
    void enterSavesAndNewReloads()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 qb = quickBooks(f);
        frmWrenchbayAccountEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.txtName->setText(QStringLiteral("Repairs"));
        w.cmbQBSync->selectById(qb);
        // The key goes to the widget named in the call, and the focus is set to match what a user
        // would have.
        w.txtName->setFocus();
        QTest::keyClick(w.txtName, Qt::Key_Return);
        QCOMPARE(f.count(QStringLiteral("WrenchbayQBAccount"), QStringLiteral("Name = 'Repairs'")), 1);
        checkEmpty(w);

        QVERIFY(w.cmbItem->selectById(
            DbValue::toId(f.db().scalar(QStringLiteral("SELECT ID FROM WrenchbayQBAccount WHERE Name = 'Repairs'")))));
        w.txtName->setText(QStringLiteral("Repairs and Parts"));
        w.cmbItem->setFocus();
        // Key_Enter is the one on the number pad and Key_Return the main one; the case uses both.
        // In the record list the key must save the edited name and not merely confirm the choice.
        QTest::keyClick(w.cmbItem, Qt::Key_Enter);
        QCOMPARE(f.count(QStringLiteral("WrenchbayQBAccount"), QStringLiteral("Name = 'Repairs and Parts'")), 1);
        // Still one row, so Enter in the list saved over the loaded record.
        QCOMPARE(f.count(QStringLiteral("WrenchbayQBAccount")), 1);

        // The target list takes Enter for the window too.
        w.txtName->setText(QStringLiteral("Tolls"));
        w.cmbQBSync->selectById(qb);
        w.cmbQBSync->setFocus();
        QTest::keyClick(w.cmbQBSync, Qt::Key_Return);
        // The save before this emptied the window, so Tolls is a new record and the count rises
        // from 1 to 2.
        QCOMPARE(f.count(QStringLiteral("WrenchbayQBAccount")), 2);

        // Written straight to the tables, so the open window knows nothing of this row or of the
        // new target until New reloads both lists.
        f.add(QStringLiteral("WrenchbayQBAccount"), {{"Name", "Added elsewhere"}, {"WrenchbayQBSyncID", qb}});
        f.add(QStringLiteral("WrenchbayQBSync"), {{"Name", "Sage"}});
        w.btnNew->click();
        QCOMPARE(entries(w.cmbItem), (QStringList{"Added elsewhere", "Repairs and Parts", "Tolls"}));
        QCOMPARE(entries(w.cmbQBSync), (QStringList{"QuickBooks", "Sage"}));
        // Covers the whole case: three saves and one New without a message.
        QCOMPARE(f.ui().count(), 0);
    }

    // Letters typed in the record list choose and load the first row that begins with them; a
    // key that matches nothing keeps the row loaded.
    void typeAhead()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 qb = quickBooks(f);
        f.add(QStringLiteral("WrenchbayVendor"), {{"Name", "Northern Truck"}, {"WrenchbayQBSyncID", qb}});
        const qint64 northStar = f.add(QStringLiteral("WrenchbayVendor"), {{"Name", "north star tires"}, {"WrenchbayQBSyncID", qb}});
        frmWrenchbayVendorEntry w;
        w.show();
        w.cmbItem->setFocus();
        // "NORTH" fits both names whatever the case of the letters; the blank and the S leave only
        // "north star tires". The letters must therefore add up to one prefix, as S alone begins
        // neither name.
        QTest::keyClicks(w.cmbItem, "NORTH S");
        QCOMPARE(w.lblID->text(), QString::number(northStar));
        QCOMPARE(w.txtName->text(), QStringLiteral("north star tires"));
        // No name continues with x, so the choice and the loaded fields have to stay as they are.
        QTest::keyClicks(w.cmbItem, "x");
        QCOMPARE(w.cmbItem->currentName(), QStringLiteral("north star tires"));
        QCOMPARE(w.lblID->text(), QString::number(northStar));
    }

    // Opening the window reads its two lists in two statements, and a chosen row in one,
    // however many rows there are.
    void statements()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 qb = quickBooks(f);
        qint64 last = 0;
        // Gives Vendor 00 to Vendor 29, with last holding the ID of the final one. Thirty rows
        // make a query per row show up clearly in the counts below.
        for (int i = 0; i < 30; ++i)
            last = f.add(QStringLiteral("WrenchbayVendor"), {{"Name", QStringLiteral("Vendor %1").arg(i, 2, 10, QLatin1Char('0'))},
                                                             {"WrenchbayQBSyncID", qb}});
        // Must come after the rows are added and before the window is built, because the lists are
        // read in the constructor.
        f.db().resetStatementCount();
        frmWrenchbayVendorEntry w;
        QCOMPARE(f.db().statementCount(), 2u);
        // Starts again from zero so that the next count covers the choice of a row alone.
        f.db().resetStatementCount();
        QVERIFY(w.cmbItem->selectById(last));
        QCOMPARE(f.db().statementCount(), 1u);
        QCOMPARE(w.txtName->text(), QStringLiteral("Vendor 29"));
    }

    // Each menu item tests its own permission ("view this report") and opens its own window, at
    // the top left of the frame, once.
    void menuItems_data() { bothTwins(); }
    void menuItems()
    {
        QFETCH(int, kind);
        Maintenance::ConnectMenuCommands();
        const QString command = Kind(kind) == Kind::Vendor ? QStringLiteral("WBVendorEntry") : QStringLiteral("WBAccountEntry");
        const Kind other = Kind(kind) == Kind::Vendor ? Kind::Account : Kind::Vendor;
        // Gives null while no such window is open. The return type is spelled out because the two
        // branches return pointers to different classes.
        const auto open = [&]() -> VendorAccountEntry* {
            if (Kind(kind) == Kind::Vendor)
                return MDI::instance().child<frmWrenchbayVendorEntry>();
            return MDI::instance().child<frmWrenchbayAccountEntry>();
        };
        {
            // Has its own block so that this login and database are gone before the second Fixture
            // is made.
            Fixture f;
            f.loginAs(QStringLiteral("bob"), QStringLiteral("User"), {twin(other).permission});
            // The user holds only the twin's permission: the command must report failure and leave
            // no window behind.
            QVERIFY(!MenuCommands::run(command));
            QVERIFY(!open());
            checkShown(f, QStringLiteral("Invalid Permission"), QStringLiteral("You do not have permission to view this report."),
                       Ui::Icon::Warning);
        }
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {twin(Kind(kind)).permission});
        f.add(twin(Kind(kind)).table, {{"Name", "Engine Works"}, {"WrenchbayQBSyncID", quickBooks(f)}});
        MDI::instance().show();
        QVERIFY(MenuCommands::run(command));
        VendorAccountEntry* w = open();
        QVERIFY(w);
        QCOMPARE(w->kind(), Kind(kind));
        QCOMPARE(MDI::frameOf(w)->pos(), QPoint(0, 0));
        QCOMPARE(entries(w->cmbItem), QStringList{"Engine Works"});
        // Loads a row so that the second run can be told apart from a fresh window, which would
        // open empty.
        w->cmbItem->setCurrentIndex(0);
        QVERIFY(MenuCommands::run(command));
        // The same pointer and the same loaded name: the command brought back the open window and
        // did not rebuild or clear it.
        QCOMPARE(open(), w);
        QCOMPARE(w->txtName->text(), QStringLiteral("Engine Works"));
        w->btnExit->click();
        // Polls, because the window may be gone only after the event loop has run. From here on w
        // must not be used.
        QTRY_VERIFY(!open());
    }

    // Pictures of both windows with a row loaded, for looking at them by eye.
    void screenshot()
    {
        // An ordinary run has nowhere to put pictures, so the case is reported as skipped and not
        // as passed.
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const qint64 qb = quickBooks(f);
        f.add(QStringLiteral("WrenchbayQBSync"), {{"Name", "Sage 50"}});
        f.add(QStringLiteral("WrenchbayVendor"), {{"Name", "Allied Diesel"}, {"WrenchbayQBSyncID", qb}});
        const qint64 vendor = f.add(QStringLiteral("WrenchbayVendor"),
                                    {{"Name", "Interstate Truck & Trailer Repair"}, {"WrenchbayQBSyncID", qb}});
        const qint64 account = f.add(QStringLiteral("WrenchbayQBAccount"),
                                     {{"Name", "Repairs and Maintenance:Coach"}, {"WrenchbayQBSyncID", qb}});
        frmWrenchbayVendorEntry v;
        v.show();
        // Waits until the window is on screen before a row is chosen and the picture is taken.
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QVERIFY(v.cmbItem->selectById(vendor));
        QVERIFY(WindowChecks::shoot(v, QStringLiteral("frmWrenchbayVendorEntry")));
        frmWrenchbayAccountEntry a;
        a.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        QVERIFY(a.cmbItem->selectById(account));
        QVERIFY(WindowChecks::shoot(a, QStringLiteral("frmWrenchbayAccountEntry")));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_frmwrenchbayvendorentry)
#include "tst_frmwrenchbayvendorentry.moc"
