/*
 * Drives the category window through its own controls and Save(), then checks the outcome in three
 * places: the fields, the messages the Fixture recorded, and the WrenchbayCategory rows read back
 * by SQL. A test makes its Fixture and logs a user in with chosen permissions before the window is
 * built, so a local window is destroyed ahead of the Fixture it works on. The choice in cmbDriver
 * steers the window: without one Save adds a row, with one it changes that row, and Delete acts on
 * it. The menu test opens the window through the MDI frame instead.
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "core/DbValue.h"
#include "maintenance/MaintenanceMenu.h"
#include "maintenance/frmWrenchbayCategoryEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using WindowChecks::entries;

// The maintenance category window as the office works it.
class tst_frmwrenchbaycategoryentry : public QObject
{
    Q_OBJECT

    static const inline QString Edit = QStringLiteral("Expense Category Entry/Edit");

    // Compares the latest message shown. A failing check returns from this helper alone, so the
    // calling test still runs on after it.
    static void checkShown(Fixture& f, const QString& title, const QString& text, Ui::Icon icon = Ui::Icon::None)
    {
        // Ends the helper before last() is asked of an empty record.
        QVERIFY(f.ui().count() > 0);
        QCOMPARE(f.ui().last().title, title);
        QCOMPARE(f.ui().last().text, text);
        QCOMPARE(f.ui().last().icon, icon);
    }

private Q_SLOTS:
    // Runs before each test and each data row, so the log ties a failure to the database engine in
    // use.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // Added with its notes and the entry stamp, the name trimmed; loaded and changed, the stamp stays.
    void addedLoadedAndChanged()
    {
        Fixture f;
        // The right that saving asks for carries the expense category's name; "Wrenchbay Category
        // Entry/Edit" is not enough for it, as saveRefusals shows.
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {Edit});
        const QDateTime entered(QDate(2026, 3, 2), QTime(10, 15));
        // The clock is fixed so that the stored DateEntered can be compared to the second.
        f.clock().set(entered);
        // A category from before the save, so that the list has an order to show: Brakes is added
        // second but must be listed first.
        f.add(QStringLiteral("WrenchbayCategory"), {{"Name", "Tires"}});
        frmWrenchbayCategoryEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Wrenchbay Category Entry"));
        QCOMPARE(qobject_cast<TextBox*>(w.txtName)->limit(), 100);
        QVERIFY(!w.txtID->isEnabled());
        QVERIFY(!w.cmbDriver->hasChoice());

        w.txtName->setText(QStringLiteral("  Brakes  "));
        w.txtNote->setPlainText(QStringLiteral("Pads, rotors\nand drums"));
        // Nothing is chosen in cmbDriver, so this save inserts a row.
        QVERIFY(w.Save());
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(entries(w.cmbDriver), (QStringList{"Brakes", "Tires"}));
        // The window is blank again after the save; a choice left standing would turn the next
        // save into a change of Brakes.
        QVERIFY(!w.cmbDriver->hasChoice());
        QCOMPARE(w.txtName->text(), QString());
        QCOMPARE(w.txtNote->toPlainText(), QString());
        // Finding the row by the bare name also proves the trimming, since the text typed began
        // with two blanks.
        const auto row = f.db().row(QStringLiteral("SELECT ID, Notes, DateEntered, EnteredBy FROM WrenchbayCategory "
                                                   "WHERE Name = 'Brakes'"));
        QVERIFY(row);
        const qint64 id = DbValue::toId(row->value(0));
        QCOMPARE(DbValue::toText(row->value(1)), QStringLiteral("Pads, rotors\nand drums"));
        QCOMPARE(DbValue::toDateTime(row->value(2)), entered);
        QCOMPARE(DbValue::toText(row->value(3)), QStringLiteral("anna"));

        // Another user, five days later: had the change renewed the stamp, the row would now read
        // bob and 7 March instead of anna and 2 March.
        f.loginAs(QStringLiteral("bob"), QStringLiteral("User"), {Edit});
        f.clock().set(entered.addDays(5));
        QVERIFY(w.cmbDriver->selectById(id));
        // cmbDriverID runs parallel to cmbDriver: the same index gives the ID in one and the name
        // in the other.
        QCOMPARE(entries(w.cmbDriverID).at(w.cmbDriver->currentIndex()), QString::number(id));
        QCOMPARE(w.txtID->text(), QString::number(id));
        QCOMPARE(w.txtName->text(), QStringLiteral("Brakes"));
        QCOMPARE(w.txtNote->toPlainText(), QStringLiteral("Pads, rotors\nand drums"));
        w.txtName->setText(QStringLiteral("Brakes and Air"));
        // Emptied notes have to overwrite the stored text, not be passed over as unchanged.
        w.txtNote->clear();
        QVERIFY(w.Save());
        const auto changed = f.db().row(QStringLiteral("SELECT Name, Notes, DateEntered, EnteredBy FROM WrenchbayCategory "
                                                       "WHERE ID = ?"), {id});
        QCOMPARE(DbValue::toText(changed->value(0)), QStringLiteral("Brakes and Air"));
        QCOMPARE(DbValue::toText(changed->value(1)), QString());
        QCOMPARE(DbValue::toDateTime(changed->value(2)), entered);
        QCOMPARE(DbValue::toText(changed->value(3)), QStringLiteral("anna"));
        // Tires and the renamed row make 2; a count of 3 would mean that the change was saved as a
        // new row.
        QCOMPARE(f.count(QStringLiteral("WrenchbayCategory")), 2);

        // New drops the choice: the next save adds another category of the same name.
        w.cmbDriver->selectById(id);
        w.btnNew->click();
        QCOMPARE(w.txtID->text(), QString());
        w.txtName->setText(QStringLiteral("Brakes and Air"));
        QVERIFY(w.Save());
        // The renamed row and the new one make 2, so a name need not be unique. A count of 1 would
        // mean that New had kept the choice and the save had changed the old row again.
        QCOMPARE(f.count(QStringLiteral("WrenchbayCategory"), QStringLiteral("Name = 'Brakes and Air'")), 2);
    }

    // Opening the window takes either of two permissions; saving takes the edit permission alone.
    void saveRefusals_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        const QString permission = QStringLiteral("You do not have permission to save this record.");
        const QString required = QStringLiteral("Category Name is required before saving.");
        // The name is valid here, so the missing edit right is the one reason left to refuse.
        QTest::newRow("opening permissions only")
            << QStringList{"Wrenchbay Category Entry/Edit", "Expense Category View"} << "Brakes" << "Invalid Permission"
            << permission << int(Ui::Icon::Warning);
        QTest::newRow("empty name") << QStringList{Edit} << "" << "Required Fields" << required << int(Ui::Icon::None);
        // The name is judged after trimming: three blanks count as no name.
        QTest::newRow("name of blanks") << QStringList{Edit} << "   " << "Required Fields" << required << int(Ui::Icon::None);
    }
    void saveRefusals()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, icon);
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), permissions);
        frmWrenchbayCategoryEntry w;
        w.txtName->setText(name);
        w.txtNote->setPlainText(QStringLiteral("kept"));
        QVERIFY(!w.Save());
        // Exactly one message: the first failing check ends the save.
        QCOMPARE(f.ui().count(), 1);
        checkShown(f, title, text, Ui::Icon(icon));
        QCOMPARE(f.count(QStringLiteral("WrenchbayCategory")), 0);
        // The field keeps what was typed, so the three blanks are still three blanks; a refused
        // save does not tidy the input.
        QCOMPARE(w.txtName->text(), name);
        QCOMPARE(w.txtNote->toPlainText(), QStringLiteral("kept"));
    }

    // A category that any ticket carries stays; one that none carries goes after Yes. Delete acts
    // on the category chosen in the list, asks first, and takes the edit permission.
    void deleting()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {"Wrenchbay Category Entry/Edit"});
        QList<qint64> used;
        // One ticket for each status, because a closed or void ticket must hold its category just
        // as an open one does.
        for (const QString& status : {QStringLiteral("Open"), QStringLiteral("Closed"), QStringLiteral("Void")}) {
            used << f.add(QStringLiteral("WrenchbayCategory"), {{"Name", status + QStringLiteral(" work")}});
            f.add(QStringLiteral("WrenchbayTicket"), {{"BusID", 1}, {"CategoryID", used.last()}, {"Status", status}});
        }
        const qint64 spare = f.add(QStringLiteral("WrenchbayCategory"), {{"Name", "Spare"}});
        frmWrenchbayCategoryEntry w;

        // Nothing chosen: nothing happens, nothing is shown.
        w.btnDelete->click();
        // This user may not delete either, so the silence shows that the empty choice is noticed
        // before the permission is looked at.
        QCOMPARE(f.ui().count(), 0);

        // Without the edit permission: refused before the question.
        QVERIFY(w.cmbDriver->selectById(spare));
        w.btnDelete->click();
        QCOMPARE(f.ui().count(), 1);
        checkShown(f, QStringLiteral("Invalid Permission"), QStringLiteral("You do not have permission to delete this record."),
                   Ui::Icon::Warning);
        // Three used categories and the spare one make 4.
        QCOMPARE(f.count(QStringLiteral("WrenchbayCategory")), 4);

        // The window stays open while the user changes, so the permission has to be read at the
        // click and not remembered from when the window was built.
        f.loginAs(QStringLiteral("bob"), QStringLiteral("User"), {Edit});
        for (qint64 id : used) {
            // Starts the record afresh, so that the count and the first message belong to this
            // category.
            f.ui().clear();
            QVERIFY(w.cmbDriver->selectById(id));
            w.btnDelete->click();
            // With no answer queued the question is taken as answered Yes, so the refusal follows
            // as a second message. The search for tickets thus comes after the question.
            QCOMPARE(f.ui().count(), 2);
            QCOMPARE(f.ui().shown.at(0).title, QStringLiteral("Delete Confirmation"));
            QCOMPARE(f.ui().shown.at(0).text,
                     QStringLiteral("Are you sure you want to permanently delete the selected Wrenchbay Category?"));
            QCOMPARE(f.ui().shown.at(0).buttons, Ui::Buttons::YesNo);
            checkShown(f, QStringLiteral("Cannot Delete"),
                       QStringLiteral("This Category has been used in atleast one Wrenchbay Ticket. It cannot be deleted."));
        }
        QCOMPARE(f.count(QStringLiteral("WrenchbayCategory")), 4);

        // No keeps it; Yes deletes the chosen category even when the fields show another text.
        f.ui().clear();
        QVERIFY(w.cmbDriver->selectById(spare));
        // The one queued No is used up by the next click; the click after that goes through as
        // Yes.
        f.ui().answers = {Ui::Answer::No};
        w.btnDelete->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.count(QStringLiteral("WrenchbayCategory")), 4);
        w.txtName->setText(QStringLiteral("typed over"));
        w.btnDelete->click();
        // The record was not cleared in between: one question answered No and one answered Yes. A
        // deletion that succeeds adds no message.
        QCOMPARE(f.ui().count(), 2);
        QCOMPARE(f.count(QStringLiteral("WrenchbayCategory"), QStringLiteral("ID = ?"), {spare}), 0);
        QCOMPARE(entries(w.cmbDriver).size(), 3);
        QVERIFY(!w.cmbDriver->hasChoice());
        QCOMPARE(w.txtName->text(), QString());
    }

    // The edit right alone does not open the window from the menu, although saving asks for it;
    // the view right alone does.
    void theMenuOpensItForEitherPermission()
    {
        Maintenance::ConnectMenuCommands();
        {
            // The inner block ends this Fixture and its login before the second one is made.
            Fixture f;
            f.loginAs(QStringLiteral("bob"), QStringLiteral("User"), {Edit});
            QVERIFY(!MenuCommands::run(QStringLiteral("ExpenseCategoryEntry")));
            QVERIFY(!MDI::instance().child<frmWrenchbayCategoryEntry>());
            checkShown(f, QStringLiteral("Invalid Permission"), QStringLiteral("You do not have permission to view this record."),
                       Ui::Icon::Warning);
        }
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {QStringLiteral("Expense Category View")});
        f.add(QStringLiteral("WrenchbayCategory"), {{"Name", "Engine"}});
        MDI::instance().show();
        QVERIFY(MenuCommands::run(QStringLiteral("ExpenseCategoryEntry")));
        auto* w = MDI::instance().child<frmWrenchbayCategoryEntry>();
        QVERIFY(w);
        QCOMPARE(MDI::frameOf(w)->pos(), QPoint(0, 0));
        QCOMPARE(entries(w->cmbDriver), QStringList{"Engine"});
        w->btnExit->click();
        // Closing may finish only in the event loop, so this polls until the frame no longer has
        // the window.
        QTRY_VERIFY(!MDI::instance().child<frmWrenchbayCategoryEntry>());
    }

    // A picture of the window with a category loaded, for looking at it by eye.
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        // An Admin is given no permission list.
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        f.add(QStringLiteral("WrenchbayCategory"), {{"Name", "Brakes"}});
        const qint64 id = f.add(QStringLiteral("WrenchbayCategory"),
                                {{"Name", "Engine and Cooling"}, {"Notes", "Oil, filters, belts, hoses, radiator and fan clutch."}});
        frmWrenchbayCategoryEntry w;
        w.show();
        // Waits until the window is on the screen before its picture is taken.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.cmbDriver->selectById(id));
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmWrenchbayCategoryEntry")));
    }
};

// Supplies main() with a QApplication. The class stands in a .cpp file, so its moc output has to
// be included below it, or the link fails for want of the meta-object.
QTEST_MAIN(tst_frmwrenchbaycategoryentry)
#include "tst_frmwrenchbaycategoryentry.moc"
