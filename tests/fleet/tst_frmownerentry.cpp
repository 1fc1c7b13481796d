/*
 * Works the owner window through its widgets and checks the Owner table behind it. Choosing an
 * entry in cmbDriver loads that row into the boxes and puts its ID into txtID; New empties them.
 * Save updates the loaded row, or adds one when nothing is loaded. Stored owners are inserted
 * before the window is constructed, so that its list has them from the start. After a refused save
 * the typed text has to stay, while after a successful one the editor is empty and the list is
 * filled again.
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "fleet/frmOwnerEntry.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using WindowChecks::entries;

// The owner window as a user works it.
class tst_frmownerentry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // Compares the form row by row as pairs of caption and object name, so a changed order,
    // caption or widget name fails here. The check box comes last and has no row caption.
    void controlsAndCaptions()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        frmOwnerEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Owner Entry/Edit"));
        // This hidden list runs parallel to cmbDriver and holds the IDs: entry 0 here is the ID of
        // owner 0 there.
        QVERIFY(w.findChild<QComboBox*>("cmbDriverID")->isHidden());
        auto* frame = w.findChild<QGroupBox*>();
        QCOMPARE(frame->title(), QStringLiteral("Contact Info"));
        auto* form = qobject_cast<QFormLayout*>(frame->layout());
        const QList<QPair<QString, QString>> fields{
            {"ID", "txtID"},           {"Name", "txtName"},       {"Address 1", "txtAddress1"},
            {"Address 2", "txtAddress2"}, {"City", "txtCity"},    {"State", "cmbState"},
            {"Zip", "txtZip"},         {"Phone 1", "txtPhone1"},  {"Phone 2", "txtPhone2"},
            {"Phone 3", "txtPhone3"},  {"Notes", "txtNote"},      {"", "chkInactive"}};
        QCOMPARE(WindowChecks::formRows(form), fields);
        QVERIFY(!w.txtID->isEnabled());
        // The limit is TextBox's own and not QLineEdit's maxLength, which would also cut text set
        // by code. Stored texts above the limit have to load whole.
        QCOMPARE(qobject_cast<TextBox*>(w.txtName)->limit(), 100);
        QCOMPARE(qobject_cast<TextBox*>(w.txtZip)->limit(), 50);
        QCOMPARE(w.txtNote->maxLength(), 500);
        QVERIFY(!w.chkInactive->isChecked());
    }

    // The title, text and icon columns describe the expected message. The first two rows have the
    // right to save and fail on the name; the last has a good name, so the missing right is the
    // one reason for its refusal.
    void saveRefusals_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        const QString required = QStringLiteral("Owner Name is required before saving.");
        QTest::newRow("no name") << QStringList{"Owner Entry/Edit"} << "" << "Required Fields" << required
                                 << int(Ui::Icon::None);
        // Three blanks must be treated like an empty name, so testing for an empty string without
        // trimming is not enough.
        QTest::newRow("name of blanks") << QStringList{"Owner Entry/Edit"} << "   " << "Required Fields" << required
                                        << int(Ui::Icon::None);
        QTest::newRow("view right only") << QStringList{"Owner View"} << "Pat" << "Invalid Permission"
                                         << "You do not have permission to save this record." << int(Ui::Icon::Warning);
    }
    void saveRefusals()
    {
        // Just the inputs are fetched here; QTEST looks up the expected columns by their names.
        QFETCH(QStringList, permissions);
        QFETCH(QString, name);
        Fixture f;
        f.loginAs("anna", "User", permissions);
        frmOwnerEntry w;
        w.txtName->setText(name);
        // The city has nothing to do with the refusal. It is filled in to show that the editor
        // keeps its contents.
        w.txtCity->setText(QStringLiteral("Austin"));
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QTEST(f.ui().last().title, "title");
        QTEST(f.ui().last().text, "text");
        QTEST(int(f.ui().last().icon), "icon");
        QCOMPARE(f.count("Owner"), 0);
        QCOMPARE(w.txtCity->text(), QStringLiteral("Austin"));
    }

    // Texts longer than their boxes take (written by other means) load whole and a Save without
    // a change writes them back as they were.
    void longStoredTextsKeptWhole()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Owner Entry/Edit"});
        // 34 characters four times, less the last blank, make 135, and the address below comes to
        // 59. Both exceed their limits of 100 and 50, so cutting on load or on save would change
        // the row.
        const QString name = QString("Cumberland Coach Leasing Partners ").repeated(4).trimmed();   // limit 100
        const QString address = QString("Building C, 2200 Lebanon Pike ").repeated(2).trimmed();      // limit 50
        const qint64 id = f.add("Owner", {{"Name", name}, {"Address1", address}});
        frmOwnerEntry w;
        QVERIFY(w.cmbDriver->selectById(id));
        QCOMPARE(w.txtName->text(), name);
        QCOMPARE(w.txtAddress1->text(), address);
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("Owner", "ID = ? AND Name = ? AND Address1 = ?", {id, name, address}), 1);
    }

    // Added with a quote in the name, then renamed by another user: who entered it stays.
    void addedThenRenamed()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Owner Entry/Edit"});
        f.add("Owner", {{"Name", "Zed Leasing"}});
        // A fixed time lets DateEntered be compared exactly.
        const QDateTime entered(QDate(2024, 2, 29), QTime(16, 45, 0));
        f.clock().set(entered);
        frmOwnerEntry w;
        // The name loses its outer blanks on saving, while the address below keeps its leading
        // one. The apostrophe here and the quotes in the notes have to arrive in the table
        // unchanged.
        w.txtName->setText(QStringLiteral("  O'Brien Coaches  "));
        w.txtAddress1->setText(QStringLiteral(" 9 Music Row"));
        w.cmbState->selectText(QStringLiteral("TN"));
        w.txtPhone3->setText(QStringLiteral("615.555.0123 ext 4"));
        w.txtNote->setPlainText(QStringLiteral("Pays net 30; \"prefers\" mail"));
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        // Boxes left empty are stored as empty text and not as NULL, which a comparison with ''
        // would not match.
        QCOMPARE(f.count("Owner", "Name = ? AND Address1 = ' 9 Music Row' AND Address2 = '' AND State = 'TN' "
                                  "AND Phone3 = ? AND Notes = ? AND Inactive = 0 AND EnteredBy = 'anna' AND DateEntered = ?",
                         {QStringLiteral("O'Brien Coaches"), QStringLiteral("615.555.0123 ext 4"),
                          QStringLiteral("Pays net 30; \"prefers\" mail"), entered}),
                 1);
        QVERIFY(!w.cmbDriver->hasChoice());
        QCOMPARE(w.txtName->text(), QString());
        QCOMPARE(entries(w.cmbDriver), QStringList({"O'Brien Coaches", "Zed Leasing"}));

        // The window stays open while the login changes. The clock moves 30 days on, so a save
        // that wrote the entry fields again would store another user and date, and the last search
        // would find nothing.
        f.loginAs("bert", "Admin");
        f.clock().set(entered.addDays(30));
        // Index 0 is O'Brien Coaches because the list is sorted by name, although Zed Leasing was
        // added first.
        w.cmbDriver->setCurrentIndex(0);
        QCOMPARE(w.txtID->text(), entries(w.cmbDriverID).at(0));
        QCOMPARE(w.txtName->text(), QStringLiteral("O'Brien Coaches"));
        w.txtName->setText(QStringLiteral("O'Brien & Sons"));
        w.cmbState->selectNone();
        w.chkInactive->setChecked(true);
        w.btnSave->click();
        QCOMPARE(f.count("Owner", "Name = ? AND State = '' AND Inactive = 1 AND EnteredBy = 'anna' AND DateEntered = ?",
                         {QStringLiteral("O'Brien & Sons"), entered}),
                 1);
        QCOMPARE(f.count("Owner"), 2);
    }

    // Inactive owners stay listed and load; a missing state loads as none; New after a load adds.
    void inactiveOwnerLoadedAndNewAdds()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Owner Entry/Edit"});
        const qint64 id = f.add("Owner", {{"Name", "Sleepy Owner"}, {"Inactive", 1}, {"City", "Macon"}});
        frmOwnerEntry w;
        // Shown because the focus check at the end needs a window that can become active.
        w.show();
        QVERIFY(w.cmbDriver->selectById(id));
        QCOMPARE(w.txtID->text(), QString::number(id));
        QVERIFY(w.chkInactive->isChecked());
        QVERIFY(!w.cmbState->hasChoice());
        QCOMPARE(w.txtPhone1->text(), QString());

        w.btnNew->click();
        QCOMPARE(w.txtID->text(), QString());
        QCOMPARE(w.txtCity->text(), QString());
        QCOMPARE(w.focusWidget(), w.txtName);
        // The same name is accepted twice. New has cleared the ID, so Save adds a second row, and
        // the first keeps its city and its inactive mark.
        w.txtName->setText(QStringLiteral("Sleepy Owner"));
        w.btnSave->click();
        QCOMPARE(f.count("Owner", "Name = 'Sleepy Owner'"), 2);
        QCOMPARE(f.count("Owner", "ID = ? AND City = 'Macon' AND Inactive = 1", {id}), 1);

        // The boxes select their whole text when they get the focus; the notes do not.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.txtPhone2->setText(QStringLiteral("555-0100"));
        // A plain QLineEdit selects its text when the focus comes by Tab but not when it comes by
        // mouse, so the mouse reason shows that the box does this itself. The check is retried
        // because the selection may follow later in the event loop.
        w.txtPhone2->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(w.txtPhone2->selectedText(), QStringLiteral("555-0100"));
    }

    void ownerFoundByTypeAhead()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        f.add("Owner", {{"Name", "Northern Lines"}, {"Phone1", "111"}});
        f.add("Owner", {{"Name", "north star leasing"}, {"Phone1", "222"}});
        frmOwnerEntry w;
        w.show();
        w.cmbDriver->setFocus();
        // Case does not matter. Both names match up to NORTH, and the E decides, since the other
        // name has a blank there. The x that follows matches neither, and the loaded owner stays.
        QTest::keyClicks(w.cmbDriver, "NORTHE");
        QCOMPARE(w.txtPhone1->text(), QStringLiteral("111"));
        QTest::keyClicks(w.cmbDriver, "x");
        QCOMPARE(w.txtName->text(), QStringLiteral("Northern Lines"));
    }

    void savingOwnerDeletedMeanwhile()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 id = f.add("Owner", {{"Name", "Ghost Owner"}});
        frmOwnerEntry w;
        w.cmbDriver->setCurrentIndex(0);
        w.txtCity->setText(QStringLiteral("Boise"));
        // The row goes away after it was loaded. Save has to report that and must not add the
        // owner anew, which would make the count 1.
        f.db().execute(QStringLiteral("DELETE FROM Owner WHERE ID = ?"), {id});
        w.btnSave->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Record Not Found"));
        QCOMPARE(f.count("Owner"), 0);
        QCOMPARE(w.txtCity->text(), QStringLiteral("Boise"));
    }

    // A picture of the window with a realistic owner loaded, for looking at it by eye.
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        // The phone numbers differ in format and the notes have two lines, so the picture shows
        // how such texts fit.
        const qint64 id = f.add("Owner", {{"Name", "Blue Ridge Coach Leasing, LLC"}, {"Address1", "2200 Briley Pkwy"},
                                          {"Address2", "Suite 410"}, {"City", "Nashville"}, {"State", "TN"},
                                          {"Zip", "37217-3301"}, {"Phone1", "(615) 555-0188"},
                                          {"Phone2", "615-555-0189"}, {"Phone3", "6155550190"},
                                          {"Notes", "Owner checks go out on the 15th.\nAsk for Martha in billing."},
                                          {"Inactive", 0}});
        f.add("Owner", {{"Name", "Zeta Leasing"}, {"Inactive", 1}});
        frmOwnerEntry w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.cmbDriver->selectById(id));
            QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmOwnerEntry")));
    }
};

QTEST_MAIN(tst_frmownerentry)
#include "tst_frmownerentry.moc"
