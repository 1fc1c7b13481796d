/*
 * Drives the unit window frmBusEntry the way a user would and checks what reaches the database,
 * the disk and the message boxes. A test makes a Fixture, logs a user in with named rights and
 * adds rows, and only then creates the window, because its lists are filled at that moment.
 * Choosing an entry in cmbBus loads the unit into the boxes and into the pictures, wrenchbay and
 * documents parts. Buttons are clicked in code, and f.ui() records the messages, so a test
 * compares both the last text and the number shown. Some tests need real focus or layout and show
 * the window first.
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "fleet/BusPicturePanel.h"
#include "fleet/BusPictures.h"
#include "fleet/FleetMenu.h"
#include "fleet/BusWrenchbayTab.h"
#include "fleet/frmBusEntry.h"
#include "widgets/PickList.h"
#include "core/DbValue.h"
#include "attachments/DocumentPanel.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "shell/SharedProcedures.h"
#include "widgets/TypeAhead.h"

#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Names of rights as handed to loginAs(). Edit allows saving a unit; Override only enables the two
// minimum rate boxes, so tests that type into them log in with both.
const QString Edit = QStringLiteral("Bus/Trailer Entry/Edit");
const QString Override = QStringLiteral("Minimum Bus Rate Override");

// A unit as the unit window saves it, written straight into the table.
qint64 addUnit(Fixture& f, const QString& name, const QVariantMap& more = {})
{
    // Zero in OwnerID and StyleID stands for none. The default driver columns are left out, so a
    // unit has no drivers unless the caller passes them.
    QVariantMap row{{"Name", name},   {"Type", "Bus"},  {"Model", "H3"},      {"VIN", "V-" + name},
                    {"Tag", "T1"},    {"State", "TN"},  {"OwnerID", 0},       {"Bunks", "12"},
                    {"Lease", 0},     {"CommPercent", 0}, {"CommAmount", 0},  {"Satellite", 0},
                    {"Internet", 0},  {"Inactive", 0},  {"MinDailyRate", 0},  {"MinMonthlyRate", 0},
                    {"StyleID", 0}};
    // Entries in more replace a default under the same key or add a further column. With
    // {{"State", "ON"}} the unit is stored with ON in place of TN.
    for (auto it = more.begin(); it != more.end(); ++it)
        row[it.key()] = it.value();
    return f.add("Bus", row);
}

void fillRequired(frmBusEntry& w, const QString& name)
{
    // The owner is required too but is not set here. Callers click New first, which chooses "N/A",
    // or leave the owner open to provoke the refusal. Bunks "0" counts as filled.
    w.txtName->setText(name);
    w.cmbType->selectText("Trailer");
    w.txtModel->setText("53ft");
    w.txtVIN->setText("1GR1P0623");
    w.txtTag->setText("TRL-9");
    w.txtBunks->setText("0");
}

QStringList entries(const PickList* list)
{
    // Writes each entry as text=ID so that order, names and IDs are compared in one step. An ID of
    // 0 shows as "N/A=0", a null one as "N/A=".
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i) + "=" + list->idAt(i).toString();
    return out;
}

} // namespace

// The unit window: its lists, loading and saving a unit, the rules of its boxes, its pictures,
// its maintenance grid and its documents outline.
class tst_frmbusentry : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folders;

    void useFolders()
    {
        // These settings are global and have to be in place before a picture or document is loaded
        // or stored. The temporary folder lives as long as the test object, so files left by one
        // test are still there for the next; stored pictures are named by row ID.
        MainMod::run().ImageFolder = m_folders.filePath("pictures");
        MainMod::run().DocumentFolder = m_folders.filePath("documents");
        QDir().mkpath(MainMod::run().ImageFolder);
        QDir().mkpath(MainMod::run().DocumentFolder);
    }

private Q_SLOTS:
    // Runs before each test function and each data row, which puts the engine's name next to every
    // result in the log.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void opensEmptyWithItsLists()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        // The owner is inactive and is still expected in the owner list below, unlike the inactive
        // driver, who is left out of both driver lists.
        f.add("Owner", {{"Name", "Zeta Leasing"}, {"Inactive", 1}});
        f.add("Driver", {{"Name", "Dale"}, {"Inactive", 0}});
        f.add("Driver", {{"Name", "Gone Gus"}, {"Inactive", 1}});
        addUnit(f, "Retired Coach", {{"Inactive", 1}});
        frmBusEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Bus/Trailer  Entry/Edit"));
        QCOMPARE(w.SSTab1->tabText(0), QStringLiteral("Bus Info"));
        QCOMPARE(w.SSTab1->tabText(1), QStringLiteral("Documents"));
        QCOMPARE(w.SSTab1->tabText(2), QStringLiteral("Wrenchbay"));
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QCOMPARE(entries(w.cmbBus).size(), 1);  // inactive units too
        // The owner's ID is taken from the list itself, so this line checks the order and the
        // names, with "N/A" first under ID 0, but not that the ID is the row's.
        QCOMPARE(entries(w.cmbOwner), (QStringList{"N/A=0", QStringLiteral("Zeta Leasing=%1").arg(w.cmbOwner->idAt(1).toLongLong())}));
        QCOMPARE(w.cmbDriver->count(), 2);      // "N/A" and the active driver
        QCOMPARE(entries(w.cmbDriver), entries(w.cmbAddDriver));
        QCOMPARE(w.cmbType->count(), 3);
        // Nothing is chosen in a window just opened, not even "N/A"; New is what chooses that for
        // the owner.
        for (PickList* list : {w.cmbBus, w.cmbOwner, w.cmbDriver, w.cmbType, w.cmbState, w.cmbStyle})
            QVERIFY2(!list->hasChoice(), qPrintable(list->objectName()));
        QVERIFY(!w.txtMinDaily->isEnabled());
        QVERIFY(!w.txtMinMonthly->isEnabled());
        QCOMPARE(w.documents->fgTree->rows(), 0);
        // The one row is the heading. The maintenance fields appear only when a unit is loaded.
        QCOMPARE(w.wrenchbay->vsfgWrenchbay->rows(), 1);

        // In the window just opened no owner is chosen, so Save asks for it.
        fillRequired(w, "New Trailer");
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Bus/Trailer Name, Owner, VIN, Tag, Model, Bunks, and Type are "
                                                    "required before saving."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        // The single row is the retired unit added at the start, so the refused save wrote
        // nothing.
        QCOMPARE(f.count("Bus"), 1);
    }

    void newUnitSavedWithNoneAsZeroAndNull()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        frmBusEntry w;
        // New is needed before Save here: it sets the owner to "N/A", which counts as an answer,
        // whereas an untouched owner list is refused.
        w.btnNew->click();
        QCOMPARE(w.cmbOwner->currentName(), QStringLiteral("N/A"));
        fillRequired(w, "  Trailer 7  ");
        // The "N/A" driver entry carries a null ID, so it is stored as NULL. The second driver
        // list is left without a choice and must give NULL as well, while the owner's "N/A" is
        // stored as 0.
        w.cmbDriver->setCurrentIndex(0);  // "N/A"
        w.txtLease->setPlainText("1,500");
        w.txtCommAmount->setPlainText("$25.00");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);

        const auto row = f.db().row("SELECT * FROM Bus");
        QVERIFY(row);
        QCOMPARE(DbValue::toText(row->value("Name")), QStringLiteral("Trailer 7"));
        QCOMPARE(DbValue::toText(row->value("EnteredBy")), QStringLiteral("anna"));
        // The time comes from the fixture's clock and not from the system, which allows an exact
        // comparison.
        QCOMPARE(DbValue::toDateTime(row->value("DateEntered")), f.clock().now());
        QCOMPARE(DbValue::toId(row->value("OwnerID")), qint64(0));
        QVERIFY(row->value("DefaultDriver").isNull());
        QVERIFY(row->value("DefaultAddDriver").isNull());
        QCOMPARE(DbValue::toMoney(row->value("Lease")), 1500.0);  // as the box shows it
        QCOMPARE(DbValue::toMoney(row->value("CommAmount")), 25.0);
        QCOMPARE(DbValue::toMoney(row->value("MinDailyRate")), 0.0);
        QCOMPARE(DbValue::toId(row->value("StyleID")), qint64(0));

        // The window is empty again and lists the new unit, not chosen.
        QCOMPARE(w.txtID->text(), QString());
        QCOMPARE(w.txtName->text(), QString());
        QVERIFY(!w.cmbBus->hasChoice());
        QCOMPARE(w.cmbBus->count(), 1);

        // Chosen and loaded: "N/A" owner, no drivers, "0" minimum rates.
        w.cmbBus->setCurrentIndex(0);
        // Choosing the entry is all it takes to load the unit; txtID then holds the row's ID, and
        // the next Save changes that row.
        QCOMPARE(w.txtID->text(), QString::number(DbValue::toId(row->value("ID"))));
        QCOMPARE(w.cmbOwner->currentName(), QStringLiteral("N/A"));
        // A stored NULL loads as no choice. "N/A" is not selected again, although both are saved
        // the same way.
        QVERIFY(!w.cmbDriver->hasChoice());
        QVERIFY(!w.cmbStyle->hasChoice());
        QCOMPARE(w.txtMinDaily->plainText(), QStringLiteral("0"));
        // plainText() is the bare value for editing and text() the formatted display. The "1,500"
        // typed earlier comes back as 1500 in the first and $1,500.00 in the second.
        QCOMPARE(w.txtLease->plainText(), QStringLiteral("1500"));
        QCOMPARE(w.txtLease->text(), QStringLiteral("$1,500.00"));

        // Saved again: the same row, still entered by anna.
        f.clock().set(f.clock().now().addDays(2));
        // Only the name of the current user changes; there is no new login, so the edit right
        // stays and the save goes through under another name.
        MainMod::run().CurrentUserName = "ben";
        w.txtModel->setText("48ft");
        w.btnSave->click();
        QCOMPARE(f.count("Bus"), 1);
        QCOMPARE(f.db().scalar("SELECT Model FROM Bus").toString(), QStringLiteral("48ft"));
        QCOMPARE(f.db().scalar("SELECT EnteredBy FROM Bus").toString(), QStringLiteral("anna"));
    }

    void loadShowsEveryColumn()
    {
        Fixture f;
        // With the override right the minimum boxes are enabled, which is checked before a unit is
        // loaded: it depends on the user and not on the unit.
        f.loginAs("anna", "User", {Edit, Override});
        const qint64 owner = f.add("Owner", {{"Name", "Blue Ridge"}});
        const qint64 style = f.add("BusStyle", {{"Name", "Entertainer"}});
        const qint64 driver = f.add("Driver", {{"Name", "Dale"}, {"Inactive", 0}});
        const qint64 bus = addUnit(f, "Coach 12", {{"OwnerID", owner}, {"StyleID", style}, {"DefaultDriver", driver},
                                                   {"CommPercent", 0.15}, {"Notes", "line 1\nline 2"},
                                                   {"MinDailyRate", 650}, {"Inactive", 1}, {"DriverXMID", "XM"}});
        frmBusEntry w;
        QVERIFY(w.txtMinDaily->isEnabled());
        QVERIFY(w.cmbBus->selectById(bus));  // as another window opens a unit
        QCOMPARE(w.txtName->text(), QStringLiteral("Coach 12"));
        QCOMPARE(w.cmbType->currentName(), QStringLiteral("Bus"));
        QCOMPARE(w.cmbState->currentName(), QStringLiteral("TN"));
        QCOMPARE(w.cmbOwner->currentId(), owner);
        QCOMPARE(w.cmbStyle->currentId(), style);
        QCOMPARE(w.cmbDriver->currentId(), driver);
        // addUnit() stored no second driver, so this list must stay without a choice while the
        // first one shows its driver.
        QVERIFY(!w.cmbAddDriver->hasChoice());
        // The column holds the fraction 0.15, and the box shows it multiplied by 100 with one
        // decimal.
        QCOMPARE(w.txtCommPercent->text(), QStringLiteral("15.0%"));
        QCOMPARE(w.txtNotes->toPlainText(), QStringLiteral("line 1\nline 2"));
        QCOMPARE(w.txtMinDaily->plainText(), QStringLiteral("650"));
        QVERIFY(w.chkInactive->isChecked());
        QCOMPARE(w.txtDriverXMID->text(), QStringLiteral("XM"));

        // A unit that is gone when it is chosen clears the window.
        f.db().execute("DELETE FROM Bus WHERE ID = ?", {bus});
        // The deleted unit is still the current entry of a list that was not reloaded. Moving to
        // -1 first makes the second call a real change; setting index 0 again directly would
        // signal nothing and load nothing.
        w.cmbBus->setCurrentIndex(-1);
        w.cmbBus->setCurrentIndex(0);
        QCOMPARE(w.txtID->text(), QString());
        QCOMPARE(w.txtName->text(), QString());
    }

    // Texts longer than their boxes take (written by other means) load whole and a Save without
    // a change writes them back as they were.
    void longStoredTextsKeptWhole()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit, Override});
        // One sample has 32 characters, so four make 128, or 127 once trimmed, against the limit
        // of 100. It is trimmed because a save trims the name and would otherwise change it.
        const QString name = QString("Prevost H3-45 Entertainer Coach ").repeated(4).trimmed();   // limit 100
        const QString vin = QString("2PCH33491XC710123-REBUILT-").repeated(3);                    // limit 50
        const QString card = QString("XM-RADIO-CARD-0001-").repeated(6);                          // limit 100
        // 66 characters ten times make 660. The text ends in a line break, which has to survive
        // the save too, so the notes may not be trimmed as the name is.
        const QString notes = QString("Serviced at the yard in Nashville; ask Dale about the rear slide.\n").repeated(10);   // limit 500
        const qint64 bus = addUnit(f, name, {{"VIN", vin}, {"DriverXMID", card}, {"Notes", notes}});
        frmBusEntry w;
        QVERIFY(w.cmbBus->selectById(bus));
        QCOMPARE(w.txtName->text(), name);
        QCOMPARE(w.txtVIN->text(), vin);
        QCOMPARE(w.txtNotes->toPlainText(), notes);
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        // The whole texts are part of the condition, so a single character cut or added in any of
        // the four columns makes the count 0.
        QCOMPARE(f.count("Bus", "ID = ? AND Name = ? AND VIN = ? AND DriverXMID = ? AND Notes = ?", {bus, name, vin, card, notes}), 1);
    }

    // A stored state that table State does not hold, and a style that another user added after
    // the lists were filled, are shown and written back by a Save, not emptied.
    void storedChoicesOutsideTheListsKept()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        const qint64 ontario = addUnit(f, "Coach 40", {{"State", "ON"}});
        const qint64 styled = addUnit(f, "Coach 41");
        frmBusEntry w;
        // Remembers the size of the state list before any unit adds its own entry; later checks
        // compare with it to see that the entry is taken out again.
        const int states = w.cmbState->count();
        // The style is added after the window filled its lists, so cmbStyle does not know it when
        // the unit is chosen and has to obtain the name while loading.
        const qint64 style = f.add("BusStyle", {{"Name", "Sleeper"}});
        f.db().execute("UPDATE Bus SET StyleID = ? WHERE ID = ?", {style, styled});

        QVERIFY(w.cmbBus->selectById(styled));
        QCOMPARE(w.cmbStyle->currentName(), QStringLiteral("Sleeper"));
        // Saving with no change is the real test: a list that showed no choice for an unknown
        // value would write the column back as none.
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(DbValue::toId(f.db().scalar("SELECT StyleID FROM Bus WHERE ID = ?", {styled})), style);

        QVERIFY(w.cmbBus->selectById(ontario));
        QCOMPARE(w.cmbState->currentName(), QStringLiteral("ON"));
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.db().scalar("SELECT State FROM Bus WHERE ID = ?", {ontario}).toString(), QStringLiteral("ON"));

        // The kept state is offered for its own unit only.
        QVERIFY(w.cmbBus->selectById(ontario));
        // Moving from the ON unit straight to the TN one has to drop the extra entry. Otherwise
        // the list would grow with each such unit and offer ON for units that never had it.
        QVERIFY(w.cmbBus->selectById(styled));
        QCOMPARE(w.cmbState->currentName(), QStringLiteral("TN"));
        QCOMPARE(w.cmbState->count(), states);
        QVERIFY(w.cmbBus->selectById(ontario));
        // New leaves the ON unit by another route than choosing a unit, so the list must shrink
        // here as well.
        w.btnNew->click();
        QCOMPARE(w.cmbState->count(), states);
    }

    // Typing in the unit list chooses and loads a unit; only the unit, owner and state lists search.
    void typeAheadInTheUnitList()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        addUnit(f, "Astro");
        const qint64 coach = addUnit(f, "Coach 12");
        addUnit(f, "Cruiser");
        frmBusEntry w;
        // Two names start with C, Coach 12 and Cruiser, so the second letter is what settles the
        // choice. The box for the name shows that the typed choice also loaded the unit.
        QTest::keyClicks(w.cmbBus, "co");
        QCOMPARE(w.cmbBus->currentId(), coach);
        QCOMPARE(w.txtName->text(), QStringLiteral("Coach 12"));
        for (PickList* list : {w.cmbBus, w.cmbOwner, w.cmbState})
            QVERIFY(TypeAhead::HasTypeAhead(list));
        for (PickList* list : {w.cmbType, w.cmbDriver, w.cmbAddDriver, w.cmbStyle})
            QVERIFY(!TypeAhead::HasTypeAhead(list));
    }

    // The menu opens the window once, for a user who may edit or only view units; another
    // window opens a unit in it by its ID.
    void openedFromTheMenuAndByOtherWindows()
    {
        // Registers the commands that MenuCommands::run() looks up by name, so it comes before the
        // first run.
        Fleet::ConnectMenuCommands();
        {
            // The inner block ends this fixture and its login before the second one is made. The
            // right given here concerns documents only, so neither viewing nor editing units is
            // allowed.
            Fixture f;
            f.loginAs("bob", "User", {"Document Removal"});
            QVERIFY(!MenuCommands::run("BusEntry"));
            QVERIFY(!MDI::instance().child<frmBusEntry>());
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
            QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this record."));
        }
        Fixture f;
        f.loginAs("viewer", "User", {"Bus/Trailer View"});
        const qint64 bus = addUnit(f, "Coach 12", {{"Inactive", 1}});
        MDI::instance().show();
        QVERIFY(MenuCommands::run("BusEntry"));
        frmBusEntry* w = MDI::instance().child<frmBusEntry>();
        QVERIFY(w);
        QCOMPARE(MDI::frameOf(w)->pos(), QPoint(0, 0));
        QCOMPARE(MDI::frameOf(w)->windowTitle(), QStringLiteral("Bus/Trailer  Entry/Edit"));
        // The typed name serves as a mark: if the second menu command made a new window or
        // reloaded this one, the text would be gone.
        w->txtName->setText("typed");
        QVERIFY(MenuCommands::run("BusEntry"));
        QCOMPARE(MDI::instance().child<frmBusEntry>(), w);
        QCOMPARE(w->txtName->text(), QStringLiteral("typed"));

        // OpenBus() takes the ID as text and returns the window that is already open. The typed
        // name is replaced by the unit's, and an inactive unit can be opened as well.
        QCOMPARE(Fleet::OpenBus(QString::number(bus)), w);
        QCOMPARE(w->txtID->text(), QString::number(bus));
        QCOMPARE(w->txtName->text(), QStringLiteral("Coach 12"));
        QVERIFY(w->chkInactive->isChecked());
        // An ID that no unit has must not leave the earlier unit on show, since a Save would then
        // go to a unit nobody asked for.
        Fleet::OpenBus("9999");
        QVERIFY(!w->cmbBus->hasChoice());
        QCOMPARE(w->txtName->text(), QString());
        w->btnExit->click();
        // Polls while events are processed, so the window may also disappear some time after the
        // click.
        QTRY_VERIFY(!MDI::instance().child<frmBusEntry>());
    }

    void inactiveDefaultDriversAreAddedOnce()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        f.add("Driver", {{"Name", "Active Amy"}, {"Inactive", 0}});
        const qint64 ray = f.add("Driver", {{"Name", "Retired Ray"}, {"Inactive", 1}});
        const qint64 al = f.add("Driver", {{"Name", "Away Al"}, {"Inactive", 1}});
        // Two different inactive drivers, one in each column. Both are expected in both lists, so
        // loading extends the two lists alike.
        const qint64 one = addUnit(f, "One", {{"DefaultDriver", ray}, {"DefaultAddDriver", al}});
        const qint64 two = addUnit(f, "Two", {{"DefaultDriver", ray}});
        frmBusEntry w;
        // Ray is needed three times and Al twice in this sequence. Adding without looking for an
        // existing entry would show in the list as doubles.
        w.cmbBus->selectById(one);
        w.cmbBus->selectById(two);
        w.cmbBus->selectById(one);
        // The active driver's entry is copied from the list, since only the added ones are in
        // question. They follow it in the order of the columns, Ray before Al.
        const QStringList expected{"N/A=", w.cmbDriver->itemText(1) + "=" + w.cmbDriver->idAt(1).toString(),
                                   QStringLiteral("Retired Ray=%1").arg(ray), QStringLiteral("Away Al=%1").arg(al)};
        QCOMPARE(entries(w.cmbDriver), expected);
        QCOMPARE(entries(w.cmbAddDriver), expected);
        QCOMPARE(w.cmbDriver->currentName(), QStringLiteral("Retired Ray"));
        QCOMPARE(w.cmbAddDriver->currentName(), QStringLiteral("Away Al"));

        // Saved, the unit keeps both drivers; the lists reload without them.
        w.btnSave->click();
        QCOMPARE(f.db().scalar("SELECT DefaultDriver FROM Bus WHERE ID = ?", {one}).toLongLong(), ray);
        QCOMPARE(f.db().scalar("SELECT DefaultAddDriver FROM Bus WHERE ID = ?", {one}).toLongLong(), al);
        // What remains is "N/A" and Active Amy. The inactive drivers are offered only while a unit
        // that needs them is loaded.
        QCOMPARE(w.cmbDriver->count(), 2);
        QCOMPARE(w.cmbAddDriver->count(), 2);
    }

    void saveNeedsTheEditRight()
    {
        Fixture f;
        f.loginAs("viewer", "User", {"Bus/Trailer View"});
        const qint64 bus = addUnit(f, "Coach");
        frmBusEntry w;
        // The view right is enough to load a unit; the right to edit is asked for only when Save
        // is clicked.
        w.cmbBus->selectById(bus);
        w.txtModel->setText("changed");
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to save this record."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        QCOMPARE(f.db().scalar("SELECT Model FROM Bus").toString(), QStringLiteral("H3"));
        // A refusal leaves the typed text in the window, whereas a successful save empties it.
        QCOMPARE(w.txtModel->text(), QStringLiteral("changed"));
    }

    // Without the override right the boxes are disabled and the loaded rates go back unchanged.
    void minimumRatesWithoutTheOverride()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        // 650.5 has a fraction so that a rate rounded to whole dollars on its way through the
        // disabled box would show up in the stored row.
        const qint64 bus = addUnit(f, "Coach", {{"MinDailyRate", 650.5}, {"MinMonthlyRate", 17500}});
        frmBusEntry w;
        QVERIFY(!w.txtMinDaily->isEnabled());
        w.cmbBus->selectById(bus);
        QCOMPARE(w.txtMinDaily->text(), QStringLiteral("$650.50"));
        w.txtName->setText("Coach Renamed");
        w.btnSave->click();
        // The columns are read by position below, so their order in this statement matters.
        const auto row = f.db().row("SELECT Name, MinDailyRate, MinMonthlyRate FROM Bus");
        QCOMPARE(DbValue::toText(row->value(0)), QStringLiteral("Coach Renamed"));
        QCOMPARE(DbValue::toMoney(row->value(1)), 650.5);
        QCOMPARE(DbValue::toMoney(row->value(2)), 17500.0);

        // A new unit stores 0 for both.
        w.btnNew->click();
        fillRequired(w, "Trailer 1");
        w.btnSave->click();
        QCOMPARE(f.db().scalar("SELECT MinDailyRate FROM Bus WHERE Name = 'Trailer 1'").toDouble(), 0.0);
    }

    void minimumRateThatIsNoNumberIsRefused()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit, Override});
        frmBusEntry w;
        w.btnNew->click();
        fillRequired(w, "Trailer 1");
        // A disabled box would not be a fair trial, so the user has the override right here; the
        // text itself is what gets refused.
        w.txtMinMonthly->setPlainText("lots");
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Entry"));
        QCOMPARE(f.count("Bus"), 0);
        // The same window is corrected and saved again, which shows that the refusal kept the
        // other boxes as they were filled. The dollar sign and the comma are accepted.
        w.txtMinMonthly->setPlainText("$1,200.00");
        w.btnSave->click();
        QCOMPARE(f.db().scalar("SELECT MinMonthlyRate FROM Bus").toDouble(), 1200.0);
    }

    // A number the money columns cannot hold is refused, naming its box, before anything is written.
    void amountsTheColumnsCannotHoldAreRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        // Both minimum boxes share one message that names them together, while the other amounts
        // are named singly and with their range.
        QTest::newRow("minimum not a number") << "txtMinDaily" << "NaN" << "Min. Per Day / Month must be an amount.";
        QTest::newRow("minimum infinite") << "txtMinMonthly" << "inf" << "Min. Per Day / Month must be an amount.";
        QTest::newRow("minimum past 15 digits") << "txtMinDaily" << "1e20" << "Min. Per Day / Month must be an amount.";
        // 1e20 has 21 digits, and the largest amount accepted is 999,999,999,999,999 with 15.
        QTest::newRow("lease past 15 digits")
            << "txtLease" << "1e20" << "Lease Amt. must be a number between -999,999,999,999,999 and 999,999,999,999,999.";
        QTest::newRow("internet past a double")
            << "txtInternet" << "-1e308" << "Internet Amt must be a number between -999,999,999,999,999 and 999,999,999,999,999.";
    }
    void amountsTheColumnsCannotHoldAreRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        Fixture f;
        f.loginAs("anna", "User", {Edit, Override});
        frmBusEntry w;
        w.btnNew->click();
        fillRequired(w, "Coach 9");
        // Boxes are found by object name, so each name in the table has to equal the object name
        // set in the window; with a wrong one findChild() returns null and this line would crash.
        w.findChild<FormattedBox*>(box)->setPlainText(typed);
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Entry"));
        // QTEST compares with the column "text" of the current data row, so that column needs no
        // QFETCH.
        QTEST(f.ui().last().text, "text");
        QCOMPARE(f.count("Bus"), 0);
    }

    // Comm. % takes a fraction (0.2 for 20 %, or "20%" as the box shows it): one below 0 or above 1
    // is refused, naming the box, and nothing is written, for a new unit and a stored one alike.
    void commissionPercentOutsideNothingToAllIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<double>("stored");
        // The number 20 would mean 2000 %, so it is refused and not quietly divided by 100. With
        // the percent sign, "20%" is read as 0.2 and accepted further down.
        QTest::newRow("20 meant as 20 %") << "20" << true << 0.0;
        QTest::newRow("just above all") << "1.01" << true << 0.0;
        QTest::newRow("150%") << "150%" << true << 0.0;
        QTest::newRow("below nothing") << "-0.1" << true << 0.0;
        QTest::newRow("a fifth") << "0.2" << false << 0.2;
        QTest::newRow("20% as shown") << "20%" << false << 0.2;
        QTest::newRow("all of it") << "1" << false << 1.0;
        QTest::newRow("none") << "0" << false << 0.0;
        // Text that is no number in full is refused the same way, not stored as 0 or as its
        // leading number.
        QTest::newRow("nan") << "nan" << true << 0.0;
        QTest::newRow("inf") << "inf" << true << 0.0;
        // 0x1 would be 1 and so within the range; it is refused for its notation. The row shows
        // that a range check after a generous conversion is not enough.
        QTest::newRow("hexadecimal") << "0x1" << true << 0.0;
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0660.\u0662") << true << 0.0;
        QTest::newRow("trailing letters") << "0.2abc" << true << 0.0;
        QTest::newRow("a dollar sign") << "$0.5" << true << 0.0;
    }
    void commissionPercentOutsideNothingToAllIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(double, stored);
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        // A second unit with a commission of its own, used in the second half to try the same text
        // on a row that already exists.
        const qint64 kept = addUnit(f, "Coach 1", {{"CommPercent", 0.15}});
        frmBusEntry w;
        w.btnNew->click();
        fillRequired(w, "Coach 9");
        w.txtCommPercent->setPlainText(typed);
        w.btnSave->click();
        // Accepted texts end here, after the stored fraction is compared. The rest of the function
        // deals with refusals only.
        if (!refused) {
            QCOMPARE(f.ui().count(), 0);
            QCOMPARE(f.db().scalar("SELECT CommPercent FROM Bus WHERE Name = 'Coach 9'").toDouble(), stored);
            return;
        }
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Entry"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Comm. % must be from 0 to 100 %, typed as a fraction: 0.2 means 20 %."));
        QCOMPARE(f.count("Bus"), 1);
        QCOMPARE(w.txtName->text(), QStringLiteral("Coach 9"));   // the window keeps what was typed

        // A stored unit keeps its commission.
        w.cmbBus->selectById(kept);
        w.txtCommPercent->setPlainText(typed);
        w.txtModel->setText("H4");
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 2);
        QCOMPARE(f.ui().last().text, QStringLiteral("Comm. % must be from 0 to 100 %, typed as a fraction: 0.2 means 20 %."));
        QCOMPARE(f.db().scalar("SELECT CommPercent FROM Bus WHERE ID = ?", {kept}).toDouble(), 0.15);
        // The model was changed together with the commission. That it is still H3 shows the save
        // was refused as a whole and not only for the one column.
        QCOMPARE(f.db().scalar("SELECT Model FROM Bus WHERE ID = ?", {kept}).toString(), QStringLiteral("H3"));
    }

    void commissionRuleOnLeavingABox()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        frmBusEntry w;
        w.show();
        // The rule runs when a box loses the focus, and focus moves only in an active window, so
        // the test has to wait for that before going on.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Text set in code triggers nothing by itself. Typing into the amount box and then leaving
        // it is what sets off the check.
        w.txtCommPercent->setPlainText("0.1");
        w.txtCommAmount->setFocus();
        QTest::keyClicks(w.txtCommAmount, "50");
        w.txtName->setFocus();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Entry"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You can not enter a commission amount if there is a commission "
                                                    "percent already entered."));
        QCOMPARE(w.txtCommAmount->plainText(), QString());
        // The refused box is emptied and gets the focus back. The keys typed next go to it, so the
        // test waits here until that has happened.
        QTRY_VERIFY(w.txtCommAmount->hasFocus());

        // 0 is always accepted.
        QTest::keyClicks(w.txtCommAmount, "0");
        // The percent is still 0.1 at this point, yet leaving the box with 0 brings no message: 0
        // stands for no commission amount.
        w.txtName->setFocus();
        QCOMPARE(f.ui().count(), 1);

        // The percent box the other way round.
        w.txtCommAmount->setPlainText("50");
        // Both boxes now hold a value. The one being left is the one refused, so this time the
        // percent is emptied and the message names it.
        w.txtCommPercent->setPlainText("0.2");
        w.txtCommPercent->setFocus();
        w.txtName->setFocus();
        QCOMPARE(f.ui().last().text, QStringLiteral("You can not enter a commission percent if there is a commission "
                                                    "amount already entered."));
        QCOMPARE(w.txtCommPercent->plainText(), QString());
        QTRY_VERIFY(w.txtCommPercent->hasFocus());
    }

    void textBoxesSelectOnFocus()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        frmBusEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.txtVIN->setText("2PCH334");
        w.txtVIN->setFocus();
        // Polled, because the selection may be made only after the focus event has been handled.
        QTRY_COMPARE(w.txtVIN->selectedText(), QStringLiteral("2PCH334"));
        w.txtLease->setPlainText("1500");
        w.txtLease->setFocus();
        QTRY_COMPARE(w.txtLease->selectedText(), QStringLiteral("1500"));
        w.txtInternet->setPlainText("20");
        w.txtInternet->setFocus();
        // The satisfied case here is that nothing happens, so polling would pass at once. The
        // short wait gives a late selection time to appear before the check.
        QTest::qWait(20);
        QCOMPARE(w.txtInternet->selectedText(), QString());
    }

    // The tabs, the document viewer and the outline grow with the window.
    void resizing()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        frmBusEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // 10155 / 15 = 677 and 9360 / 15 = 624, the size in pixels at which the window opens.
        QCOMPARE(w.size(), QSize(10155 / 15, 9360 / 15));
        // The Documents page is brought to the front before measuring, so that the viewer and the
        // outline have been laid out at their real size.
        w.SSTab1->setCurrentIndex(1);
        QWidget* viewer = w.documents->findChild<QWidget*>("gdViewer");
        const QSize tabs = w.SSTab1->size();
        const QSize view = viewer->size();
        const int tree = w.documents->fgTree->height();
        const int nameBox = w.documents->txtDoc_Name->width();
        const QSize grid = w.wrenchbay->vsfgWrenchbay->size();
        const QSize nameField = w.txtName->size();
        const QSize unitList = w.cmbBus->size();
        const QSize pictureList = w.pictures->lstImages->size();
        // The two steps differ, 200 across and 100 down, so a width that followed the height, or
        // the reverse, would be noticed.
        w.resize(w.width() + 200, w.height() + 100);
        // The new layout arrives with later events, so the first size is polled; the others are
        // part of the same layout and are compared directly.
        QTRY_COMPARE(w.SSTab1->width(), tabs.width() + 200);
        QCOMPARE(w.SSTab1->height(), tabs.height() + 100);
        QCOMPARE(viewer->width(), view.width() + 200);
        QCOMPARE(viewer->height(), view.height() + 100);
        QCOMPARE(w.documents->fgTree->height(), tree + 100);
        // Nothing else changes size: the document fields and the maintenance grid stay as they were.
        QCOMPARE(w.documents->txtDoc_Name->width(), nameBox);
        QCOMPARE(w.wrenchbay->vsfgWrenchbay->size(), grid);
        QCOMPARE(w.txtName->size(), nameField);
        QCOMPARE(w.cmbBus->size(), unitList);
        QCOMPARE(w.pictures->lstImages->size(), pictureList);
    }

    void picturesOfAUnit()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        useFolders();
        QTemporaryDir source;
        // Two dots in the name show how it is split: the suggested name ends at the first dot,
        // "coach", and the type begins after the last, "png".
        const QString file = source.filePath("coach.front.png");
        QImage portrait(600, 800, QImage::Format_RGB32);
        portrait.fill(Qt::darkBlue);
        QVERIFY(portrait.save(file));
        const qint64 bus = addUnit(f, "Coach");
        frmBusEntry w;
        BusPicturePanel* p = w.pictures;

        // No saved unit loaded.
        f.ui().filesToOpen << file;
        p->btnLoadPic->click();
        // The picture is scaled as soon as it is loaded and keeps its shape: 247 × 600 / 800 =
        // 185.25, so 185 by 247.
        QCOMPARE(p->picture().size(), QSize(185, 247));
        QCOMPARE(p->txtImageName->text(), QStringLiteral("coach"));
        QCOMPARE(p->txtFileType->text(), QStringLiteral("png"));
        // A picture row needs a unit's ID, so Add is refused until a saved unit is loaded.
        p->btnAddImage->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("No Bus Selected"));
        QCOMPARE(f.count("BusImages"), 0);

        w.cmbBus->selectById(bus);
        f.ui().filesToOpen << file;
        p->btnLoadPic->click();
        // Remove on a picture not stored yet deletes nothing and says nothing.
        const int shown = f.ui().count();
        p->btnRemove->click();
        QCOMPARE(f.ui().count(), shown);
        QCOMPARE(p->lstImages->count(), 0);

        f.ui().filesToOpen << file;
        p->btnLoadPic->click();
        p->txtImageName->setText("Front");
        p->btnAddImage->click();
        QCOMPARE(f.ui().count(), shown);
        QCOMPARE(p->lstImages->count(), 1);
        // A stored picture leaves the group empty, ready for the next one; it is shown again only
        // when chosen from the list.
        QVERIFY(p->picture().isNull());
        const qint64 id = f.db().scalar("SELECT ID FROM BusImages").toLongLong();
        const QString stored = QDir(MainMod::run().ImageFolder).filePath(QStringLiteral("%1.png").arg(id));
        // The file is named by the row's ID and holds the reduced picture, not the 600 by 800
        // original. QImageReader reads the size from the file itself.
        QCOMPARE(QImageReader(stored).size(), QSize(185, 247));

        // Chosen from the list, renamed: the same row and file.
        p->lstImages->setCurrentRow(0);
        QCOMPARE(p->txtImageID->text(), QString::number(id));
        QCOMPARE(p->picture().size(), QSize(185, 247));
        // A cancelled Load Picture empties the group; a click on the same entry shows it again.
        p->btnLoadPic->click();
        QVERIFY(p->picture().isNull());
        // The entry is still the current one, so setting the current row again would signal
        // nothing. The click signal is sent by hand to take the place of the user's click.
        Q_EMIT p->lstImages->itemClicked(p->lstImages->item(0));
        QCOMPARE(p->txtImageID->text(), QString::number(id));
        QCOMPARE(p->picture().size(), QSize(185, 247));
        p->txtImageName->setText("Front Left");
        p->btnAddImage->click();
        // txtImageID holds an ID this time, so the same button changes that row and does not add a
        // second one.
        QCOMPARE(f.count("BusImages"), 1);
        QCOMPARE(p->lstImages->item(0)->text(), QStringLiteral("Front Left"));

        // Removed: the row goes, the file stays.
        p->lstImages->setCurrentRow(0);
        p->btnRemove->click();
        QCOMPARE(f.count("BusImages"), 0);
        // Only the row is deleted. A file without a row is therefore normal in the picture folder.
        QVERIFY(QFile::exists(stored));
        QCOMPARE(p->lstImages->count(), 0);

        // Remove with nothing shown.
        p->btnRemove->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("No Image Name"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You must select an Image name before removing."));
    }

    void aPictureWhoseFileIsGone()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        useFolders();
        const qint64 bus = addUnit(f, "Coach");
        const qint64 front = f.add("BusImages", {{"BusID", bus}, {"ImageName", "Front"}, {"FileType", "png"}});
        const qint64 rear = f.add("BusImages", {{"BusID", bus}, {"ImageName", "Rear"}, {"FileType", "png"}});
        // Built by the same function the checks below use, so the file lies where the window looks
        // for the front picture. None is made for the rear one.
        const QString frontFile = BusPictures::filePath(MainMod::run().ImageFolder, front, "png");
        QImage saved(40, 30, QImage::Format_RGB32);
        saved.fill(Qt::darkGreen);
        QVERIFY(saved.save(frontFile));
        frmBusEntry w;
        w.cmbBus->selectById(bus);
        BusPicturePanel* p = w.pictures;
        QCOMPARE(p->lstImages->count(), 2);

        // The rear picture's file was never there: it is chosen all the same, showing the
        // missing picture.
        p->lstImages->setCurrentRow(1);
        QCOMPARE(p->txtImageID->text(), QString::number(rear));
        QCOMPARE(p->txtImageName->text(), QStringLiteral("Rear"));
        QCOMPARE(p->txtFileType->text(), QStringLiteral("png"));
        // picture() stays null while the label shows a substitute. This difference is what keeps
        // the substitute from being written to disk as if it were the unit's picture.
        QVERIFY(p->picture().isNull());
        // QImage compares formats as well as pixels, and a pixmap may hand back another format, so
        // both sides are converted first.
        QCOMPARE(p->imgPic->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                 BusPictures::missingPicture().convertToFormat(QImage::Format_RGB32));

        // Renamed: the row changes and no file is written for it.
        p->txtImageName->setText("Rear Door");
        p->btnAddImage->click();
        QCOMPARE(f.db().scalar("SELECT ImageName FROM BusImages WHERE ID = ?", {rear}).toString(),
                 QStringLiteral("Rear Door"));
        QVERIFY(!QFile::exists(BusPictures::filePath(MainMod::run().ImageFolder, rear, "png")));

        // Removed without a question; the other picture and its file stay.
        const int shown = f.ui().count();
        // The entry is looked up by its new text because the rename may have changed its place in
        // the list.
        p->lstImages->setCurrentRow(p->lstImages->row(p->lstImages->findItems("Rear Door", Qt::MatchExactly).at(0)));
        p->btnRemove->click();
        QCOMPARE(f.ui().count(), shown);
        QCOMPARE(f.count("BusImages"), 1);
        QCOMPARE(p->lstImages->count(), 1);
        p->lstImages->setCurrentRow(0);
        QCOMPARE(p->txtImageID->text(), QString::number(front));
        // 40 by 30 comes back unchanged: a small stored picture is not enlarged.
        QCOMPARE(p->picture().size(), QSize(40, 30));
        QVERIFY(QFile::exists(frontFile));
    }

    void picturesNeedTheEditRight()
    {
        Fixture f;
        f.loginAs("viewer", "User", {"Bus/Trailer View"});
        useFolders();
        const qint64 bus = addUnit(f, "Coach");
        f.add("BusImages", {{"BusID", bus}, {"ImageName", "Rear"}, {"FileType", "png"}});
        frmBusEntry w;
        w.cmbBus->selectById(bus);
        QCOMPARE(w.pictures->lstImages->count(), 1);
        // The boxes are filled by hand as if a stored picture were shown, which rules out the "No
        // Image Name" refusal and leaves the user's right as the reason.
        w.pictures->txtImageID->setText("1");
        w.pictures->txtImageName->setText("Rear");
        w.pictures->txtFileType->setText("png");
        w.pictures->btnRemove->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.count("BusImages"), 1);
    }

    void wrenchbayGrid()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        const qint64 bus = addUnit(f, "Coach");
        frmBusEntry w;
        w.cmbBus->selectById(bus);
        FlexGrid* g = w.wrenchbay->vsfgWrenchbay;
        // The number of fields is read from the table, so the test does not depend on how many
        // there are. The extra grid row is the heading.
        const int fields = f.count("BusWrenchbayFields");
        QCOMPARE(g->rows(), fields + 1);
        QCOMPARE(g->fixedCols(), 5);
        QVERIFY(g->colHidden(0) && g->colHidden(1) && g->colHidden(2));
        QCOMPARE(g->textMatrix(0, 5), QStringLiteral("Value"));

        // Bad values in rows 3 and 7: only row 3 is reported, and it becomes current.
        int dateRow = 0;
        // Column 1 holds a field's type. The loop stops at the first date field; row 0 is the
        // heading, so 0 can stand for not found.
        for (int r = 1; r < g->rows() && !dateRow; ++r)
            if (g->textMatrix(r, 1) == "Date")
                dateRow = r;
        int numberRow = 0;
        // The search begins below the date row, because the save reports the first bad row from
        // the top. A number field above it would be reported instead.
        for (int r = dateRow + 1; r < g->rows() && !numberRow; ++r)
            if (g->textMatrix(r, 1) == "Number")
                numberRow = r;
        // There is no month 13 and no day 45, so the text is no date in either order of day and
        // month.
        g->setTextMatrix(dateRow, 5, "13/45/2024");
        g->setTextMatrix(numberRow, 5, "many");
        w.wrenchbay->btnSaveWrenchbay->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Data"));
        // Columns 3 and 4 hold the two texts that tell the user which field is meant.
        QCOMPARE(f.ui().last().text, QStringLiteral("Value for item %1:%2 must be a valid date.")
                                         .arg(g->textMatrix(dateRow, 3), g->textMatrix(dateRow, 4)));
        QCOMPARE(g->row(), dateRow);
        // The rows are checked before any is written: one bad value holds back the whole grid.
        QCOMPARE(f.count("BusWrenchbay"), 0);
        QCOMPARE(g->textMatrix(numberRow, 5), QStringLiteral("many"));  // the edits stay

        g->setTextMatrix(dateRow, 5, "3/15/2024");
        g->setTextMatrix(numberRow, 5, "125000");
        g->setTextMatrix(numberRow, 6, "at the yard");
        w.wrenchbay->btnSaveWrenchbay->click();
        QCOMPARE(f.ui().count(), 1);
        // Only the two changed rows are written.
        QCOMPARE(f.count("BusWrenchbay", "BusID = ? AND EnteredBy = 'anna' AND EditedBy = 'anna'", {bus}), 2);
        QCOMPARE(f.count("BusWrenchbay"), 2);
        QCOMPARE(f.count("BusWrenchbay", "FieldValue = '125000' AND Notes = 'at the yard'"), 1);
        // Column 2 holds the ID of the stored row and is empty until there is one. Because it is
        // filled again after a save, the next save changes the row and the table stays at two
        // rows.
        QVERIFY(!g->textMatrix(numberRow, 2).isEmpty());  // refilled with the rows' IDs
        QCOMPARE(g->rows(), fields + 1);

        // One changed row of many: the right, one write and the refill, however many fields
        // there are.
        g->setTextMatrix(numberRow, 6, "at the depot");
        f.db().resetStatementCount();
        w.wrenchbay->btnSaveWrenchbay->click();
        // Read before the next f.count(), so that the test's own queries cannot be mistaken for
        // statements of the save.
        QCOMPARE(f.db().statementCount(), quint64(3));
        QCOMPARE(f.count("BusWrenchbay", "Notes = 'at the depot'"), 1);
        // Nothing changed: nothing is written.
        f.db().resetStatementCount();
        w.wrenchbay->btnSaveWrenchbay->click();
        // With nothing to write, the question about the right and the refill remain: 3 - 1 = 2.
        QCOMPARE(f.db().statementCount(), quint64(2));
        QCOMPARE(f.count("BusWrenchbay"), 2);
    }

    // The maintenance tab's printout with values and long notes (QUILLORY_SHOT_DIR set).
    void wrenchbayPrintout()
    {
        const QString dir = qEnvironmentVariable("QUILLORY_SHOT_DIR");
        // Skips on ordinary runs, since the result is a PDF to be looked at and not compared.
        if (dir.isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        QDir().mkpath(dir);
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        const qint64 bus = addUnit(f, "Prevost H3-45 Entertainer");
        frmBusEntry w;
        w.resize(1100, 800);
        w.show();
        w.cmbBus->selectById(bus);
        FlexGrid* g = w.wrenchbay->vsfgWrenchbay;
        for (int r = 1; r < g->rows(); ++r) {
            const QString type = g->textMatrix(r, 1);
            // Each value has to suit its field's type, or the save below would be refused. In a
            // number field in row 4 this gives 4 × 12500 = 50000.
            g->setTextMatrix(r, 5, type == "Date" ? "3/15/2024" : type == "Number" ? QString::number(r * 12500) : "Goodyear G399");
            // r % 4 is 0 in rows 4, 8 and so on, which get the long note twice over; the others
            // get one short line. Rows of different height then meet on the same page.
            g->setTextMatrix(r, 6, r % 4 ? QString("checked at the Nashville yard, row %1").arg(r)
                                         : QString("Front axle alignment was off by a quarter inch after the Memphis "
                                                   "run; the shop asks us to check it again at the next service and to "
                                                   "keep the invoice with the unit's papers. ").repeated(2));
        }
        w.wrenchbay->btnSaveWrenchbay->click();
        QCOMPARE(f.ui().count(), 0);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir + "/wrenchbay.pdf");
        QVERIFY(MainMod::PrintGrid(*g, printer, {QStringLiteral("Wrenchbay")}));
    }

    void wrenchbaySaveNeedsTheEditRight()
    {
        Fixture f;
        f.loginAs("viewer", "User", {"Bus/Trailer View"});
        const qint64 bus = addUnit(f, "Coach");
        frmBusEntry w;
        w.wrenchbay->btnSaveWrenchbay->click();   // no unit chosen: nothing happens, nothing is said
        QCOMPARE(f.ui().count(), 0);
        w.cmbBus->selectById(bus);
        // The unit is chosen now, so the same click gets as far as the question about the right
        // and is refused there.
        w.wrenchbay->btnSaveWrenchbay->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.count("BusWrenchbay"), 0);
    }

    void documentsInThreeSections()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit});
        useFolders();
        const qint64 bus = addUnit(f, "Coach");
        const qint64 otherBus = addUnit(f, "Other");
        const qint64 ticket = f.add("WrenchbayTicket", {{"BusID", bus}});
        // A ticket of another unit, whose document "Not ours" must not turn up in the outline.
        const qint64 otherTicket = f.add("WrenchbayTicket", {{"BusID", otherBus}});
        const qint64 quiet = f.add("WrenchbayTicket", {{"BusID", bus}});
        // This ticket has no document of its own, only its action has one. The action section must
        // therefore go through the ticket to the unit and not depend on ticket documents.
        const qint64 action = f.add("WrenchbayAction", {{"TicketID", quiet}});
        const qint64 manuals = f.add("DocumentCategory", {{"Name", "Manuals"}});
        const qint64 photos = f.add("DocumentCategory", {{"Name", "Photos"}});
        auto attach = [&](const QString& name, qint64 category, const QString& type, qint64 record) {
            // A document is attached in two steps: its own row, then a link that names the kind of
            // record and that record's ID. The kind decides in which section it appears.
            const qint64 doc = f.add("Documents", {{"Name", name}, {"CategoryID", category}, {"FileType", "pdf"}});
            f.add("DocumentMap", {{"ImageID", doc}, {"MapType", type}, {"MapID", record}});
        };
        attach("Title", manuals, "Bus", bus);
        attach("Engine manual", manuals, "WB Ticket", ticket);
        attach("Not ours", manuals, "WB Ticket", otherTicket);
        attach("Broken mirror", photos, "WB Action", action);
        const qint64 empty = addUnit(f, "Empty");

        frmBusEntry w;
        w.cmbBus->selectById(bus);
        FlexGrid* tree = w.documents->fgTree;
        QStringList outline;
        // Turns each row into text: one blank per level, the row's own text, and a star if it is
        // bold. Roots are at level 0, categories at 1, and documents, which are no nodes, are set
        // at 2. A bold category thus reads " Manuals*".
        for (int r = 0; r < tree->rows(); ++r)
            outline << QString(tree->isNode(r) ? tree->rowOutlineLevel(r) : 2, ' ') + tree->textMatrix(r, 0)
                           + (tree->cellBold(r, 0) ? "*" : "");
        QCOMPARE(outline, (QStringList{"Bus Documents*", " Manuals*", "  Title", "Wrenchbay Tickets*", " Manuals*",
                                       "  Engine manual", "Wrenchbay Actions*", " Photos*", "  Broken mirror"}));

        // A unit with nothing shows the three root rows alone.
        w.cmbBus->selectById(empty);
        // The three roots stay even when they hold nothing, so an empty outline has 3 rows after a
        // unit is chosen and 0 before.
        QCOMPARE(tree->rows(), 3);
        QCOMPARE(tree->textMatrix(2, 0), QStringLiteral("Wrenchbay Actions"));
    }

    // Update on a ticket's document from the unit's tab links it to the unit once; Remove there
    // is refused while the ticket's link remains.
    // A user who may only view units can neither attach a document to one nor remove one.
    void documentsNeedTheRightToChangeUnits()
    {
        Fixture f;
        // The right to remove documents is granted on purpose: the refusal below then shows that
        // it does not replace the right to edit units.
        f.loginAs("vic", "User", {"Bus/Trailer View", "Document Removal"});
        useFolders();
        const qint64 bus = addUnit(f, "Coach");
        const qint64 repairs = f.add("DocumentCategory", {{"Name", "Repairs"}});
        const qint64 doc = f.add("Documents", {{"Name", "Mirror"}, {"CategoryID", repairs}, {"FileType", "pdf"}});
        f.add("DocumentMap", {{"ImageID", doc}, {"MapType", "Bus"}, {"MapID", bus}});
        frmBusEntry w;
        w.cmbBus->selectById(bus);
        DocumentPanel* p = w.documents;
        for (int r = 0; r < p->fgTree->rows(); ++r)
            if (p->fgTree->textMatrix(r, 0) == "Mirror")
                p->fgTree->setRow(r);
        // The messages are cleared before each click, so the count of 1 applies to that button
        // alone and a second message would be noticed.
        for (QPushButton* button : {p->btnUpdateDocument, p->btnRemoveDocument}) {
            f.ui().clear();
            button->click();
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        }
        QCOMPARE(f.count("Documents"), 1);
        QCOMPARE(f.count("DocumentMap"), 1);
    }

    void aTicketsDocumentFromTheUnitsTab()
    {
        Fixture f;
        f.loginAs("anna", "User", {Edit, "Document Removal"});
        useFolders();
        const qint64 bus = addUnit(f, "Coach");
        const qint64 ticket = f.add("WrenchbayTicket", {{"BusID", bus}});
        const qint64 repairs = f.add("DocumentCategory", {{"Name", "Repairs"}});
        const qint64 doc = f.add("Documents", {{"Name", "Mirror"}, {"CategoryID", repairs}, {"FileType", "pdf"}});
        f.add("DocumentMap", {{"ImageID", doc}, {"MapType", "WB Ticket"}, {"MapID", ticket}});
        frmBusEntry w;
        DocumentPanel* p = w.documents;
        // Makes the first row named "Mirror" current, as a user would by clicking it, and reports
        // whether there was one. It is called again before each action because the outline may
        // have been refilled.
        auto pickDocument = [&] {
            for (int r = 0; r < p->fgTree->rows(); ++r)
                if (p->fgTree->textMatrix(r, 0) == "Mirror") {
                    p->fgTree->setRow(r);
                    return true;
                }
            return false;
        };
        auto sectionsHolding = [&] {
            QStringList out;
            QString section;
            for (int r = 0; r < p->fgTree->rows(); ++r) {
                // A row at level 0 starts a section, and its name is remembered until the next
                // one. Each "Mirror" row below adds that name, so a document linked twice yields
                // two entries.
                if (p->fgTree->isNode(r) && p->fgTree->rowOutlineLevel(r) == 0)
                    section = p->fgTree->textMatrix(r, 0);
                else if (p->fgTree->textMatrix(r, 0) == "Mirror")
                    out << section;
            }
            return out;
        };

        // No unit chosen: the unit's wording of the refusal.
        p->btnUpdateDocument->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Not Enough Information"));
        QCOMPARE(f.ui().last().text, QStringLiteral("You must select a Bus, File, Enter a File Name, and select a "
                                                    "category before saving."));

        w.cmbBus->selectById(bus);
        QCOMPARE(sectionsHolding(), QStringList{"Wrenchbay Tickets"});
        // The second round is there for the link: updating a document that is already linked to
        // the unit must not add another.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(pickDocument());
            p->btnUpdateDocument->click();
        }
        QCOMPARE(f.count("DocumentMap", "ImageID = ? AND MapType = 'Bus' AND MapID = ?", {doc, bus}), 1);
        // One link is the ticket's own and one the unit's, so updating from this tab adds to the
        // ticket's link and does not move it.
        QCOMPARE(f.count("DocumentMap", "ImageID = ?", {doc}), 2);
        QCOMPARE(sectionsHolding(), (QStringList{"Bus Documents", "Wrenchbay Tickets"}));

        const int before = f.ui().count();
        QVERIFY(pickDocument());
        p->btnRemoveDocument->click();
        // Two messages appear on the way, and the refusal is the last of them.
        QCOMPARE(f.ui().count(), before + 2);
        QCOMPARE(f.ui().last().title, QStringLiteral("Cannot Delete"));
        QCOMPARE(f.ui().last().text, QStringLiteral("This Document has been used somewhere else. It cannot be deleted."));
        QCOMPARE(f.count("Documents", "ID = ?", {doc}), 1);
        // The refusal comes before anything is deleted: even the unit's own link is still there.
        QCOMPARE(f.count("DocumentMap", "ImageID = ?", {doc}), 2);
    }

    // Opening the window and loading a unit take the same number of statements however many
    // units, drivers, owners, fields, pictures and documents there are.
    void fixedStatementCounts()
    {
        auto measure = [](int n) {
            Fixture f;
            f.loginAs("anna", "User", {Edit});
            // The ticket, pictures and documents refer to unit 1 before it exists. This works
            // because "Unit 0" is the first unit added below and receives ID 1, so no other unit
            // may be added ahead of it.
            const qint64 ticket = f.add("WrenchbayTicket", {{"BusID", 1}});
            for (int i = 0; i < n; ++i) {
                f.add("Driver", {{"Name", QStringLiteral("Driver %1").arg(i)}, {"Inactive", 0}});
                f.add("Owner", {{"Name", QStringLiteral("Owner %1").arg(i)}});
                f.add("BusWrenchbayFields", {{"Name", QStringLiteral("Field %1").arg(i)}, {"FieldType", "String"}});
                f.add("BusImages", {{"BusID", 1}, {"ImageName", QStringLiteral("Pic %1").arg(i)}, {"FileType", "png"}});
                const qint64 doc = f.add("Documents", {{"Name", QStringLiteral("Doc %1").arg(i)}, {"FileType", "pdf"}});
                // Odd numbers go to the unit and even ones to its ticket. Two rounds, i = 0 and i
                // = 1, are therefore enough to fill both sections.
                f.add("DocumentMap", {{"ImageID", doc}, {"MapType", i % 2 ? "Bus" : "WB Ticket"},
                                      {"MapID", i % 2 ? 1 : ticket}});
            }
            const qint64 inactive = f.add("Driver", {{"Name", "Old"}, {"Inactive", 1}});
            // The inactive default driver is not in the list when the window opens, so loading
            // this unit includes adding an entry. The fixed count shows that this costs no
            // statement of its own.
            addUnit(f, "Unit 0", {{"DefaultDriver", inactive}});
            for (int i = 1; i < n; ++i)
                addUnit(f, QStringLiteral("Unit %1").arg(i));
            Database& db = f.db();
            // Reset after all the rows are in, so that only the window's own statements are
            // counted; the second reset separates loading from opening.
            db.resetStatementCount();
            frmBusEntry w;
            const quint64 opening = db.statementCount();
            db.resetStatementCount();
            w.cmbBus->selectById(1);
            const quint64 loading = db.statementCount();
            return std::pair{opening, loading};
        };
        const auto few = measure(2);
        const auto many = measure(25);
        // Equal counts for 2 and 25 show that no query runs once per row. The exact numbers below
        // catch a statement added for both sizes.
        QCOMPARE(many.first, few.first);
        QCOMPARE(many.second, few.second);
        qInfo() << "opening:" << few.first << "loading:" << few.second;
        QCOMPARE(few.first, quint64(8));   // six lists, the categories, the override right
        QCOMPARE(few.second, quint64(6));  // the unit, its pictures, three outline sections, the grid
    }

    // Pictures of every tab with a realistic unit loaded, for looking at the window by eye.
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        useFolders();
        const qint64 owner = f.add("Owner", {{"Name", "Blue Ridge Coach Leasing"}});
        const qint64 style = f.add("BusStyle", {{"Name", "Prevost H3-45 Entertainer"}});
        const qint64 dale = f.add("Driver", {{"Name", "Dale Whitfield"}, {"Inactive", 0}});
        const qint64 joe = f.add("Driver", {{"Name", "Joe Smith"}, {"Inactive", 0}});
        const qint64 bus = addUnit(f, "Coach 12 - Silver Eagle",
                                   {{"Model", "H3-45 VIP"}, {"VIN", "2PCH33491XC712345"}, {"Tag", "TN-4821"},
                                    {"OwnerID", owner}, {"StyleID", style}, {"DefaultDriver", dale},
                                    {"DefaultAddDriver", joe}, {"Lease", 1250}, {"CommPercent", 0.15},
                                    {"Satellite", 89.95}, {"Internet", 59.99}, {"MinDailyRate", 650},
                                    {"MinMonthlyRate", 18500},
                                    {"Notes", "Front lounge re-upholstered 2024.\nSpare keys in the office safe."},
                                    {"FrontSatAccessCard", "R1234-5678-90"}, {"RearSatAccessCard", "R9876-5432-10"},
                                    {"InternetCard", "VZ-55501234"}, {"DriverXMID", "XM-0012-3345"}});
        addUnit(f, "Coach 14 - Star Liner");
        auto picture = [&](const QString& name, const QColor& colour, const QSize& size) {
            const qint64 id = f.add("BusImages", {{"BusID", bus}, {"ImageName", name}, {"FileType", "png"}});
            QImage image(size, QImage::Format_RGB32);
            image.fill(colour);
            // The row gives the ID and the file is named after it, as the picture panel does when
            // it stores one; without the file the missing picture would be shown.
            image.save(QDir(MainMod::run().ImageFolder).filePath(QStringLiteral("%1.png").arg(id)));
        };
        picture("Front", Qt::darkCyan, QSize(247, 185));
        picture("Rear lounge", Qt::darkRed, QSize(185, 247));
        const qint64 titles = f.add("DocumentCategory", {{"Name", "Titles"}});
        const qint64 photos = f.add("DocumentCategory", {{"Name", "Photos"}});
        auto attach = [&](const QString& name, qint64 category, const QString& type, qint64 record) {
            const qint64 doc = f.add("Documents", {{"Name", name}, {"CategoryID", category}, {"FileType", "png"}});
            f.add("DocumentMap", {{"ImageID", doc}, {"MapType", type}, {"MapID", record}});
            QImage image(600, 400, QImage::Format_RGB32);
            image.fill(Qt::lightGray);
            image.save(QDir(MainMod::run().DocumentFolder).filePath(QStringLiteral("%1.png").arg(doc)));
        };
        attach("Certificate of title", titles, "Bus", bus);
        attach("Registration 2024", titles, "Bus", bus);
        const qint64 ticket = f.add("WrenchbayTicket", {{"BusID", bus}});
        attach("Cracked windshield", photos, "WB Ticket", ticket);
        const QList<std::pair<QString, QString>> values{{"Engine Service Interval (Miles)", "15000"},
                                                        {"Current Miles", "412587"}};
        for (const auto& [field, value] : values) {
            // The field is looked up by name, and a value whose field is not in the table is left
            // out, so a changed set of fields only makes the picture plainer.
            const QVariant fieldId = f.db().scalar("SELECT ID FROM BusWrenchbayFields WHERE Name = ?", {field});
            if (fieldId.isValid())
                f.add("BusWrenchbay", {{"BusID", bus}, {"BusWrenchbayFieldID", fieldId}, {"FieldValue", value},
                                       {"Notes", "checked at the yard"}});
        }

        frmBusEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.cmbBus->selectById(bus));
        // Chooses a picture, and below it a document, so that those parts are filled when their
        // tab is taken.
        w.pictures->lstImages->setCurrentRow(0);
        for (int r = 0; r < w.documents->fgTree->rows(); ++r)
            if (w.documents->fgTree->textMatrix(r, 0) == "Certificate of title")
                w.documents->fgTree->setRow(r);
        for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
            // Each page has to be current before it is shot. The tab's number goes into the file
            // name, so the pictures do not overwrite one another.
            w.SSTab1->setCurrentIndex(tab);
            QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmBusEntry-%1").arg(tab)));
        }
    }
};

// Supplies main() with an application object, which the windows need; the moc file follows because
// the test class is declared in this source file.
QTEST_MAIN(tst_frmbusentry)
#include "tst_frmbusentry.moc"
