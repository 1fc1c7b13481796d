/*
 * Works the field definition window against BusWrenchbayFields, a table that already holds 22
 * definitions in a fresh Fixture; the counts in the tests start from there. The inputs are filled
 * by fill() or by choosing a definition in cmbField, then Save or Delete is called and the table,
 * the lists and the recorded messages are compared. A choice in cmbField makes Save change that
 * row, and no choice makes it add one. Definitions 29 and 30 serve as the unused and the used one,
 * and 30 is also the number that new IDs must exceed.
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "core/DbValue.h"
#include "maintenance/MaintenanceMenu.h"
#include "maintenance/frmWrenchbayFieldEntry.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"
#include "widgets/TypeAhead.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using WindowChecks::entries;

// The maintenance field definition window as the office works it.
class tst_frmwrenchbayfieldentry : public QObject
{
    Q_OBJECT

    static const inline QString Edit = QStringLiteral("Wrenchbay Field Entry/Edit");

    // Sets the three inputs that a save requires. The category is free text, while the type has to
    // come from the list, so a wrong type name fails here; that failure leaves this helper but not
    // the calling test.
    static void fill(frmWrenchbayFieldEntry& w, const QString& name, const QString& category, const QString& type)
    {
        w.txtName->setText(name);
        w.cmbCategory->setEditText(category);
        // An empty type stands for no choice, which selectText could not express as the list has
        // no empty entry.
        if (type.isEmpty())
            w.cmbType->selectNone();
        else
            QVERIFY(w.cmbType->selectText(type));
    }
    // Looks at the latest message alone; tests that expect a question before it check the earlier
    // one themselves.
    static void checkShown(Fixture& f, const QString& title, const QString& text, Ui::Icon icon = Ui::Icon::None)
    {
        QVERIFY(f.ui().count() > 0);
        QCOMPARE(f.ui().last().title, title);
        QCOMPARE(f.ui().last().text, text);
        QCOMPARE(f.ui().last().icon, icon);
    }

private Q_SLOTS:
    // Names the database engine in the log before each test and data row.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // The fixed rows are listed and edited like any other; a new definition is numbered after them
    // and its texts are kept as typed, so a group with a trailing blank is a group of its own.
    void fixedRowsAndNewDefinitions()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {Edit});
        frmWrenchbayFieldEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Wrenchbay Field Entry"));
        QCOMPARE(w.cmbField->objectName(), QStringLiteral("cmbField"));
        QCOMPARE(w.cmbFieldID->objectName(), QStringLiteral("cmbFieldID"));
        QVERIFY(TypeAhead::HasTypeAhead(w.cmbField));
        QVERIFY(TypeAhead::HasTypeAhead(w.cmbType));
        QCOMPARE(qobject_cast<TextBox*>(w.txtName)->limit(), 100);
        // These 22 come with the database. The numbers go up to 30 all the same, so an ID says
        // nothing about a definition's place in the list.
        QCOMPARE(entries(w.cmbField).size(), 22);
        QCOMPARE(entries(w.cmbType), (QStringList{"Date", "Number", "String"}));
        QVERIFY(entries(w.cmbCategory).contains(QStringLiteral("Odometer")));
        QCOMPARE(w.cmbCategory->currentText(), QString());
        // The window opens with no type chosen, so a type cannot be saved by oversight.
        QVERIFY(!w.cmbType->hasChoice());

        // The blank at the end of the category is meant: it has to survive the save and the
        // reloading of the lists.
        fill(w, QStringLiteral("Coolant Flush Interval"), QStringLiteral("Engine Service "), QStringLiteral("Number"));
        QVERIFY(w.Save());
        QCOMPARE(f.ui().count(), 0);
        const auto row = f.db().row(QStringLiteral("SELECT ID, FieldType, Category FROM BusWrenchbayFields "
                                                   "WHERE Name = 'Coolant Flush Interval'"));
        QVERIFY(row);
        const qint64 id = DbValue::toId(row->value(0));
        // New numbers start above the fixed rows, which reach up to 30.
        QVERIFY(id > 30);
        QCOMPARE(DbValue::toText(row->value(1)), QStringLiteral("Number"));
        QCOMPARE(DbValue::toText(row->value(2)), QStringLiteral("Engine Service "));
        // The 22 definitions from before and the new one.
        QCOMPARE(entries(w.cmbField).size(), 23);
        QVERIFY(!w.cmbField->hasChoice());
        QCOMPARE(w.txtName->text(), QString());
        QCOMPARE(w.cmbCategory->currentText(), QString());
        QVERIFY(!w.cmbType->hasChoice());
        // The category list tells texts apart to the last character: "Engine Service" and "Engine
        // Service " each appear once. A save that trimmed the text would leave the second one out.
        QCOMPARE(entries(w.cmbCategory).count(QStringLiteral("Engine Service")), 1);
        QCOMPARE(entries(w.cmbCategory).count(QStringLiteral("Engine Service ")), 1);

        // Field 30 is renamed, regrouped and retyped in place.
        QVERIFY(w.cmbField->selectById(30));
        // cmbFieldID runs parallel to cmbField, so the index of the chosen name leads to its ID.
        QCOMPARE(entries(w.cmbFieldID).at(w.cmbField->currentIndex()), QStringLiteral("30"));
        QCOMPARE(w.txtID->text(), QStringLiteral("30"));
        QCOMPARE(w.txtName->text(), QStringLiteral("Current Miles"));
        QCOMPARE(w.cmbCategory->currentText(), QStringLiteral("Odometer"));
        QCOMPARE(w.cmbType->currentName(), QStringLiteral("Number"));
        // The category differs from "Odometer" by its case alone, so the stored text shows whether
        // the typed spelling wins over the one already in the list.
        fill(w, QStringLiteral("Odometer Reading"), QStringLiteral("odometer"), QStringLiteral("String"));
        QVERIFY(w.Save());
        const auto fixed = f.db().row(QStringLiteral("SELECT Name, FieldType, Category FROM BusWrenchbayFields WHERE ID = 30"));
        QCOMPARE(DbValue::toText(fixed->value(0)), QStringLiteral("Odometer Reading"));
        QCOMPARE(DbValue::toText(fixed->value(1)), QStringLiteral("String"));
        QCOMPARE(DbValue::toText(fixed->value(2)), QStringLiteral("odometer"));
        // Still 23: the row was changed in place, not added again under its new name.
        QCOMPARE(f.count(QStringLiteral("BusWrenchbayFields")), 23);
    }

    // A type the list does not offer, written by another program, is shown and saved back.
    void aStoredTypeOutsideTheListIsKept()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        // "Yes/No" is none of Date, Number and String, the types that the list offers.
        const qint64 id = f.add(QStringLiteral("BusWrenchbayFields"),
                                {{"Name", "Fire Extinguisher"}, {"FieldType", "Yes/No"}, {"Category", "Safety"}});
        frmWrenchbayFieldEntry w;
        QVERIFY(w.cmbField->selectById(id));
        QCOMPARE(w.cmbType->currentName(), QStringLiteral("Yes/No"));
        // The name alone is changed, so the type has to travel from the row to the control and
        // back untouched.
        w.txtName->setText(QStringLiteral("Fire Extinguishers"));
        QVERIFY(w.Save());
        QCOMPARE(DbValue::toText(f.db().scalar(QStringLiteral("SELECT FieldType FROM BusWrenchbayFields WHERE ID = ?"), {id})),
                 QStringLiteral("Yes/No"));
        // Showing the odd type does not make it a lasting entry: after the save the list offers
        // its three types again.
        QCOMPARE(entries(w.cmbType), (QStringList{"Date", "Number", "String"}));
    }

    // Each row breaks one condition and satisfies the rest, so the message can be put down to that
    // condition.
    void saveRefusals_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        const QString required = QStringLiteral("Field Name, Category, and Type are required before saving.");
        // All three inputs are filled here, which leaves the missing right as the cause.
        QTest::newRow("no permission") << QStringList{"Wrenchbay Navigator"} << "Tire Depth" << "Tires" << "Number"
                                       << "Invalid Permission" << "You do not have permission to save this record."
                                       << int(Ui::Icon::Warning);
        QTest::newRow("empty name") << QStringList{Edit} << "" << "Tires" << "Number" << "Required Fields" << required
                                    << int(Ui::Icon::None);
        // Blanks alone do not make a name, although a blank at the end of a category is kept when
        // stored.
        QTest::newRow("name of blanks") << QStringList{Edit} << "  " << "Tires" << "Number" << "Required Fields"
                                        << required << int(Ui::Icon::None);
        QTest::newRow("no category") << QStringList{Edit} << "Tire Depth" << "" << "Number" << "Required Fields"
                                     << required << int(Ui::Icon::None);
        // The empty type makes fill() drop the choice in cmbType.
        QTest::newRow("no type") << QStringList{Edit} << "Tire Depth" << "Tires" << "" << "Required Fields" << required
                                 << int(Ui::Icon::None);
    }
    void saveRefusals()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(QString, type);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, icon);
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), permissions);
        frmWrenchbayFieldEntry w;
        fill(w, name, category, type);
        QVERIFY(!w.Save());
        QCOMPARE(f.ui().count(), 1);
        checkShown(f, title, text, Ui::Icon(icon));
        // The 22 definitions from the start, with none added.
        QCOMPARE(f.count(QStringLiteral("BusWrenchbayFields")), 22);
        QCOMPARE(w.txtName->text(), name);
        // The refused input stays in place, so the user can complete it without typing it again.
        QCOMPARE(w.cmbCategory->currentText(), category);
    }

    // A definition that a unit holds a value of stays; a fixed one that none holds goes, and its
    // number is not given again.
    void deleting()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {QStringLiteral("Wrenchbay Navigator")});
        const qint64 bus = f.add(QStringLiteral("Bus"), {{"Name", "Coach 7"}});
        // One unit holds a value for field 30. Field 29 has none, which makes it the definition
        // that may be deleted.
        f.add(QStringLiteral("BusWrenchbay"), {{"BusID", bus}, {"BusWrenchbayFieldID", 30}, {"FieldValue", "15000"}});
        frmWrenchbayFieldEntry w;

        // With nothing chosen the click is silent, even for a user without the right: the choice
        // is tested before the permission.
        w.btnDelete->click();
        QCOMPARE(f.ui().count(), 0);

        QVERIFY(w.cmbField->selectById(29));
        w.btnDelete->click();
        QCOMPARE(f.ui().count(), 1);
        checkShown(f, QStringLiteral("Invalid Permission"), QStringLiteral("You do not have permission to delete this record."),
                   Ui::Icon::Warning);

        // The same window serves the next user, so the right must be looked up at each deletion.
        f.loginAs(QStringLiteral("bob"), QStringLiteral("User"), {Edit});
        f.ui().clear();
        QVERIFY(w.cmbField->selectById(30));
        w.btnDelete->click();
        // The question, which goes through as Yes when no answer is queued, and then the refusal
        // because of the unit's value.
        QCOMPARE(f.ui().count(), 2);
        QCOMPARE(f.ui().shown.at(0).title, QStringLiteral("Delete Confirmation"));
        QCOMPARE(f.ui().shown.at(0).text, QStringLiteral("Are you sure you want to permanently delete the selected Wrenchbay Field?"));
        checkShown(f, QStringLiteral("Cannot Delete"),
                   QStringLiteral("This Wrenchbay Field has been used on atleast one Bus/Trailer. It cannot be deleted."));
        QCOMPARE(f.count(QStringLiteral("BusWrenchbayFields"), QStringLiteral("ID = 30")), 1);

        f.ui().clear();
        QVERIFY(w.cmbField->selectById(29));
        // Answers the first click alone; the second finds the queue empty and proceeds as for Yes.
        f.ui().answers = {Ui::Answer::No};
        w.btnDelete->click();
        QCOMPARE(f.count(QStringLiteral("BusWrenchbayFields"), QStringLiteral("ID = 29")), 1);
        w.btnDelete->click();
        // Two questions, one for each click, and no further message for the deletion that
        // succeeded.
        QCOMPARE(f.ui().count(), 2);
        QCOMPARE(f.count(QStringLiteral("BusWrenchbayFields"), QStringLiteral("ID = 29")), 0);
        // 22 less the deleted one.
        QCOMPARE(entries(w.cmbField).size(), 21);
        QVERIFY(!w.cmbField->hasChoice());
        QCOMPARE(w.txtID->text(), QString());

        // Adds a definition right after 29 became free. Its number has to be above 30, so neither
        // the gap nor the count of rows may supply it.
        fill(w, QStringLiteral("Last DOT Inspection Ticket Date"), QStringLiteral("DOT Inspection"), QStringLiteral("Date"));
        QVERIFY(w.Save());
        QVERIFY(f.db().scalar(QStringLiteral("SELECT ID FROM BusWrenchbayFields WHERE Name = 'Last DOT Inspection Ticket Date'"))
                    .toLongLong() > 30);
    }

    void theMenuOpensItWithItsPermission()
    {
        Maintenance::ConnectMenuCommands();
        {
            Fixture f;
            // The right for editing categories does not open the field window.
            f.loginAs(QStringLiteral("bob"), QStringLiteral("User"), {QStringLiteral("Wrenchbay Category Entry/Edit")});
            QVERIFY(!MenuCommands::run(QStringLiteral("WrenchbayFieldEntry")));
            QVERIFY(!MDI::instance().child<frmWrenchbayFieldEntry>());
            // The texts are compared word for word: this refusal says "report" where the category
            // window's says "record".
            checkShown(f, QStringLiteral("Invalid Permission"), QStringLiteral("You do not have permission to view this report."),
                       Ui::Icon::Warning);
        }
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("User"), {Edit});
        MDI::instance().show();
        QVERIFY(MenuCommands::run(QStringLiteral("WrenchbayFieldEntry")));
        auto* w = MDI::instance().child<frmWrenchbayFieldEntry>();
        QVERIFY(w);
        QCOMPARE(MDI::frameOf(w)->pos(), QPoint(0, 0));
        // Marks the open window. The second menu command has to bring back the same object with
        // this text in it, not a fresh window that would lose the user's input.
        w->txtName->setText(QStringLiteral("typed"));
        QVERIFY(MenuCommands::run(QStringLiteral("WrenchbayFieldEntry")));
        QCOMPARE(MDI::instance().child<frmWrenchbayFieldEntry>(), w);
        QCOMPARE(w->txtName->text(), QStringLiteral("typed"));
        w->btnExit->click();
        // The window may go only once events are processed, so the check is repeated until it has
        // gone.
        QTRY_VERIFY(!MDI::instance().child<frmWrenchbayFieldEntry>());
    }

    // A picture of the window with a definition loaded, for looking at it by eye.
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        frmWrenchbayFieldEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Field 11 comes with the database; this test adds no definition of its own.
        QVERIFY(w.cmbField->selectById(11));
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmWrenchbayFieldEntry")));
    }
};

// Creates main() for the test class; the moc output follows because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(tst_frmwrenchbayfieldentry)
#include "tst_frmwrenchbayfieldentry.moc"
