/*
 * Works the bus style window by filling its name box, saving and choosing from its list, then
 * compares the BusStyle table with what the window shows. Whether Save adds or renames depends on
 * whether a style is chosen: an empty ID adds a row, a loaded one is updated. After a save the
 * window is empty again, so the tests choose a style anew before each rename.
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "fleet/frmBusStyleEntry.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using WindowChecks::entries;

// The bus style window as a user works it.
class tst_frmbusstyleentry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void nameRequired_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        // Blanks count as no name, although the refused save leaves them in the box as typed.
        QTest::newRow("blanks") << "   ";
    }
    void nameRequired()
    {
        QFETCH(QString, name);
        Fixture f;
        f.loginAs("anna", "User");
        frmBusStyleEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Bus Style Entry/Edit"));
        QCOMPARE(qobject_cast<TextBox*>(w.txtName)->limit(), 100);
        QVERIFY(!w.txtID->isEnabled());
        w.txtName->setText(name);
        QVERIFY(!w.Save());
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Name is required before saving."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        QCOMPARE(f.count("BusStyle"), 0);
        QCOMPARE(w.txtName->text(), name);
    }

    // A user without any right adds styles (the menu tests the rights) and renames one: the units
    // of that style follow the new name.
    void addedAndRenamed()
    {
        Fixture f;
        f.loginAs("anna", "User");
        const qint64 prevost = f.add("BusStyle", {{"Name", "Prevost H3-45"}});
        const qint64 bus = f.add("Bus", {{"Name", "Coach 1"}, {"StyleID", prevost}});
        frmBusStyleEntry w;
        // The blanks around the name are dropped when it is stored; the apostrophe must survive.
        w.txtName->setText(QStringLiteral("  Entertainer's Coach "));
        QVERIFY(w.Save());
        // Names need not be unique: this one differs from an existing style only in case and still
        // becomes a third row.
        w.txtName->setText(QStringLiteral("prevost h3-45"));
        QVERIFY(w.Save());
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("BusStyle", "Name = ?", {QStringLiteral("Entertainer's Coach")}), 1);
        QCOMPARE(entries(w.cmbDriver).size(), 3);
        // The list is in name order, so the style added second comes first.
        QCOMPARE(entries(w.cmbDriver).at(0), QStringLiteral("Entertainer's Coach"));
        QVERIFY(!w.cmbDriver->hasChoice());
        QCOMPARE(w.txtName->text(), QString());

        QVERIFY(w.cmbDriver->selectById(prevost));
        QCOMPARE(w.txtID->text(), QString::number(prevost));
        QCOMPARE(w.txtName->text(), QStringLiteral("Prevost H3-45"));
        // cmbDriverID runs parallel to cmbDriver: the same index gives the ID of the style named
        // there.
        QCOMPARE(entries(w.cmbDriverID).at(w.cmbDriver->currentIndex()), QString::number(prevost));
        w.txtName->setText(QStringLiteral("Prevost X3-45"));
        QVERIFY(w.Save());
        // Still three rows, so the save with a style chosen updated it instead of adding one.
        QCOMPARE(f.count("BusStyle"), 3);
        // The unit stores only the StyleID, which is why the join finds the new name without a
        // change to Bus.
        QCOMPARE(f.db().scalar("SELECT BusStyle.Name FROM Bus JOIN BusStyle ON Bus.StyleID = BusStyle.ID WHERE Bus.ID = ?",
                               {bus}).toString(),
                 QStringLiteral("Prevost X3-45"));

        // New drops the choice: the next save adds.
        w.cmbDriver->selectById(prevost);
        // Had the choice survived New, the save below would update the same row and the count
        // would stay at 1.
        w.btnNew->click();
        QCOMPARE(w.txtID->text(), QString());
        w.txtName->setText(QStringLiteral("Prevost X3-45"));
        QVERIFY(w.Save());
        QCOMPARE(f.count("BusStyle", "Name = 'Prevost X3-45'"), 2);
    }

    // A picture of the window with a style loaded, for looking at it by eye.
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        f.add("BusStyle", {{"Name", "Prevost H3-45 VIP Entertainer, 12 bunks, rear lounge"}});
        const qint64 id = f.add("BusStyle", {{"Name", "Prevost X3-45 Entertainer"}});
        frmBusStyleEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The style is chosen after the window is up, so that the picture shows it loaded.
        QVERIFY(w.cmbDriver->selectById(id));
            QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmBusStyleEntry")));
    }
};

QTEST_MAIN(tst_frmbusstyleentry)
#include "tst_frmbusstyleentry.moc"
