/*
 * Drives the referral company window through its own boxes and buttons, then checks the messages
 * it raised and the rows left in the ReferralCompany table. The window tests follow one order: a
 * Fixture supplies the database, the clock and the recorded messages, a user logs in, the rows a
 * test needs are stored, and only then is the window built, so that its list already holds them.
 * Stored values are checked by counting the rows that match a condition, so a count of 1 proves
 * all the named columns at once. Picking a company in cmbDriver loads its record, and Save writes
 * the boxes back.
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "widgets/NotesBox.h"
#include "customers/frmReferralCompanyEntry.h"
#include "widgets/PickList.h"
#include "widgets/TextBox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using WindowChecks::entries;

// The referral company window as a user works it.
class tst_frmreferralcompanyentry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before every test function and every data row, so each result in the log
    // stands under the engine it was obtained with.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // The lists keep their names; the fields stand in the frame "Contact Info" with their captions.
    void controlsAndCaptions()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        frmReferralCompanyEntry w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Referral Company Entry/Edit"));
        QVERIFY(w.findChild<PickList*>("cmbDriver"));
        // isHidden() asks whether the box itself was hidden. The window is not shown yet, so
        // isVisible() would be false for every control and prove nothing.
        QVERIFY(w.findChild<QComboBox*>("cmbDriverID")->isHidden());
        auto* frame = w.findChild<QGroupBox*>();
        QVERIFY(frame);
        QCOMPARE(frame->title(), QStringLiteral("Contact Info"));
        auto* form = qobject_cast<QFormLayout*>(frame->layout());
        QVERIFY(form);
        // Pairs of caption and object name in row order. The lists are compared whole, so a row
        // that is added, missing or moved fails as well as a wrong caption. The check box has an
        // empty caption because it carries its text itself.
        const QList<QPair<QString, QString>> fields{
            {"ID", "txtID"},         {"Name", "txtName"},       {"Address 1", "txtAddress1"},
            {"Address 2", "txtAddress2"}, {"City", "txtCity"},  {"State", "cmbState"},
            {"Zip", "txtZip"},       {"Contact", "txtContact"}, {"Phone 1", "txtPhone1"},
            {"Phone 2", "txtPhone2"}, {"Phone 3", "txtPhone3"}, {"Notes", "txtNote"},
            {"", "chkInactive"}};
        QCOMPARE(WindowChecks::formRows(form), fields);
        QCOMPARE(w.chkInactive->text(), QStringLiteral("Inactive"));
        QVERIFY(!w.txtID->isEnabled());
        // These limits hold for typing. longStoredTextsKeptWhole relies on them when it builds
        // texts that are longer.
        QCOMPARE(qobject_cast<TextBox*>(w.txtName)->limit(), 100);
        QCOMPARE(qobject_cast<TextBox*>(w.txtPhone3)->limit(), 50);
        QCOMPARE(w.txtNote->maxLength(), 500);
        QCOMPARE(QStringList({w.btnNew->text(), w.btnSave->text(), w.btnExit->text()}),
                 QStringList({"New", "Save", "Exit"}));
    }

    // One row for each reason to refuse a save. The row without the permission has a valid name,
    // so only the permission can stop it. The icon travels as an int, a type that test columns
    // take without registration.
    void saveRefusals_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        const QString required = QStringLiteral("Referral Company Name is required before saving.");
        QTest::newRow("no name") << QStringList{"Referral Company Entry/Edit"} << "" << "Required Fields"
                                 << required << int(Ui::Icon::None);
        // Three blanks are not an empty string, so this row passes only if the name is trimmed
        // before it is tested.
        QTest::newRow("name of blanks") << QStringList{"Referral Company Entry/Edit"} << "   " << "Required Fields"
                                        << required << int(Ui::Icon::None);
        QTest::newRow("no permission") << QStringList{"Referral Report"} << "Acme" << "Invalid Permission"
                                       << "You do not have permission to save this record."
                                       << int(Ui::Icon::Warning);
    }
    // A refused save must raise exactly one message, store no row and leave the boxes as typed.
    // The contact "Dee" is there to show that the form was not cleared.
    void saveRefusals()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QString, name);
        Fixture f;
        f.loginAs("anna", "User", permissions);
        frmReferralCompanyEntry w;
        w.txtName->setText(name);
        w.txtContact->setText(QStringLiteral("Dee"));
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QTEST(f.ui().last().title, "title");
        QTEST(f.ui().last().text, "text");
        QTEST(int(f.ui().last().icon), "icon");
        QCOMPARE(f.count("ReferralCompany"), 0);
        QCOMPARE(w.txtContact->text(), QStringLiteral("Dee"));
    }

    // Follows one company through its insert and a later update by someone else. The row "middle
    // men" stands beside it to show the order of the list and that the update touches one row
    // only.
    void addedThenChanged()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Referral Company Entry/Edit"});
        f.add("ReferralCompany", {{"Name", "middle men"}});
        // The clock is set to a fixed moment so that EnteredDate can be compared exactly.
        const QDateTime entered(QDate(2024, 2, 29), QTime(16, 45, 0));
        f.clock().set(entered);
        frmReferralCompanyEntry w;

        // The blanks around the name must be gone in the table: the query below looks for 'Apex
        // Talent'.
        w.txtName->setText(QStringLiteral("  Apex Talent  "));
        w.txtAddress1->setText(QStringLiteral("9 Music Row"));
        w.txtCity->setText(QStringLiteral("Nashville"));
        w.cmbState->selectText(QStringLiteral("TN"));
        w.txtPhone2->setText(QStringLiteral("615.555.0123 ext 4"));
        w.txtNote->setPlainText(QStringLiteral("Net 30"));
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        // The address line left untouched must be stored as an empty string. With NULL the
        // comparison Address2 = '' would not hold and the count would be 0.
        QCOMPARE(f.count("ReferralCompany", "Name = 'Apex Talent' AND State = 'TN' AND Phone2 = ? AND Notes = 'Net 30' "
                                            "AND Address2 = '' AND Inactive = 0 AND EnteredBy = 'anna' AND EnteredDate = ?",
                         {QStringLiteral("615.555.0123 ext 4"), entered}),
                 1);
        // A successful save empties the form and refills the list. The new company comes before
        // the older one, so the list is ordered by name and not by ID.
        QVERIFY(!w.cmbDriver->hasChoice());
        QCOMPARE(w.txtName->text(), QString());
        QCOMPARE(entries(w.cmbDriver), QStringList({"Apex Talent", "middle men"}));

        // Another user changes it later: who entered it stays.
        f.loginAs("bert", "Admin");
        // Thirty days on is 30 March 2024. If the update wrote the entry fields again, the row
        // would carry bert and that date, and the count below would be 0.
        f.clock().set(entered.addDays(30));
        w.cmbDriver->setCurrentIndex(0);
        // cmbDriverID runs parallel to cmbDriver: the same index gives the ID of the listed name.
        QCOMPARE(w.txtID->text(), entries(w.cmbDriverID).at(0));
        w.cmbState->selectNone();
        w.chkInactive->setChecked(true);
        w.btnSave->click();
        QCOMPARE(f.count("ReferralCompany", "Name = 'Apex Talent' AND State = '' AND Inactive = 1 "
                                            "AND EnteredBy = 'anna' AND EnteredDate = ?",
                         {entered}),
                 1);
        // Still two rows: the second save changed the company and did not add a third.
        QCOMPARE(f.count("ReferralCompany"), 2);
    }

    // Texts longer than their boxes take (written by other means) load whole and a Save without
    // a change writes them back as they were.
    void longStoredTextsKeptWhole()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Referral Company Entry/Edit"});
        // 26 characters five times, less the trimmed last blank, make 129 against a limit of 100;
        // the address has 61 and the phone 54 against 50. The name must not end in a blank,
        // because saving trims it and the comparison would then fail.
        const QString name = QString("Music City Booking Agents ").repeated(5).trimmed();   // limit 100
        const QString address = QString("Suite 400, 1 Music Square West ").repeated(2).trimmed();   // limit 50
        const QString phone = QString("615-555-0101 ext 4, then ask for the night desk please");   // limit 50
        const qint64 id = f.add("ReferralCompany", {{"Name", name}, {"Address1", address}, {"Phone3", phone}});
        frmReferralCompanyEntry w;
        QVERIFY(w.cmbDriver->selectById(id));
        // A plain line edit cuts text that is set beyond its maximum length. The last 29
        // characters of the name would be lost here, and the Save below would make the loss
        // permanent.
        QCOMPARE(w.txtName->text(), name);
        QCOMPARE(w.txtAddress1->text(), address);
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("ReferralCompany", "ID = ? AND Name = ? AND Address1 = ? AND Phone3 = ?", {id, name, address, phone}),
                 1);
    }

    void inactiveCompanyListedAndLoaded()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Referral Company Entry/Edit"});
        const qint64 id = f.add("ReferralCompany", {{"Name", "Sleepy Agency"}, {"Inactive", 1}, {"State", "GA"}});
        // This twin differs only in case and in being active. The company is therefore picked by
        // ID below, and both must be listed.
        f.add("ReferralCompany", {{"Name", "sleepy agency"}, {"Inactive", 0}});
        frmReferralCompanyEntry w;
        QCOMPARE(entries(w.cmbDriver), QStringList({"Sleepy Agency", "sleepy agency"}));
        QVERIFY(w.cmbDriver->selectById(id));
        QCOMPARE(w.txtID->text(), QString::number(id));
        QVERIFY(w.chkInactive->isChecked());
        QCOMPARE(w.cmbState->currentName(), QStringLiteral("GA"));
        // NULL columns load as empty boxes.
        QCOMPARE(w.txtContact->text(), QString());
        QCOMPARE(w.txtNote->toPlainText(), QString());

        // Made active again.
        w.chkInactive->setChecked(false);
        w.btnSave->click();
        // Contact was never given a value, so it started as NULL. Saving the empty box turns it
        // into an empty string.
        QCOMPARE(f.count("ReferralCompany", "ID = ? AND Inactive = 0 AND Contact = ''", {id}), 1);
    }

    void companyFoundByTypeAhead()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        f.add("ReferralCompany", {{"Name", "Northern Lights Booking"}, {"Contact", "Nils"}});
        f.add("ReferralCompany", {{"Name", "north star agency"}, {"Contact", "Stella"}});
        frmReferralCompanyEntry w;
        w.show();
        w.cmbDriver->setFocus();
        // Both names begin with "north" if case is ignored. The sixth letter decides: "e" fits
        // "Northern", while the other name has a blank there. The contact shows that typing loads
        // the record and does not merely move the selection.
        QTest::keyClicks(w.cmbDriver, "NORTHE");
        QCOMPARE(w.txtName->text(), QStringLiteral("Northern Lights Booking"));
        QCOMPARE(w.txtContact->text(), QStringLiteral("Nils"));
        w.cmbState->setFocus();
        QTest::keyClicks(w.cmbState, "ny");
        QCOMPARE(w.cmbState->currentName(), QStringLiteral("NY"));
    }

    void savingCompanyDeletedMeanwhile()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 id = f.add("ReferralCompany", {{"Name", "Ghost Bookings"}});
        frmReferralCompanyEntry w;
        w.cmbDriver->setCurrentIndex(0);
        w.txtCity->setText(QStringLiteral("Boise"));
        // Deletes the row behind the window's back, while the form still holds its ID.
        f.db().execute(QStringLiteral("DELETE FROM ReferralCompany WHERE ID = ?"), {id});
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Record Not Found"));
        QCOMPARE(f.ui().last().text, QStringLiteral("This referral company no longer exists: another user has "
                                                    "deleted it. Nothing was saved."));
        // A save that finds no row must not insert the company again, and the typed city stays so
        // that the user can still copy it.
        QCOMPARE(f.count("ReferralCompany"), 0);
        QCOMPARE(w.txtCity->text(), QStringLiteral("Boise"));
    }

    void newDropsEdits()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        f.add("ReferralCompany", {{"Name", "Keep Me"}, {"City", "Dover"}});
        frmReferralCompanyEntry w;
        w.show();
        w.cmbDriver->setCurrentIndex(0);
        w.txtCity->setText(QStringLiteral("edited"));
        w.btnNew->click();
        QVERIFY(!w.cmbDriver->hasChoice());
        QCOMPARE(w.txtID->text(), QString());
        QCOMPARE(w.txtCity->text(), QString());
        // focusWidget() names the child that holds the window's focus even while the window is not
        // active, so this check needs no waiting.
        QCOMPARE(w.focusWidget(), w.txtName);
        QCOMPARE(f.count("ReferralCompany", "City = 'Dover'"), 1);

        // The boxes select their whole text when they get the focus; the notes do not.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.txtCity->setText(QStringLiteral("Dover"));
        w.txtCity->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(w.txtCity->selectedText(), QStringLiteral("Dover"));
    }
    // A picture of a stored company, when QUILLORY_SHOT_DIR names a folder.
    void screenshot()
    {
        // QSKIP leaves the function and reports it as skipped, so ordinary runs need no folder.
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        f.add("ReferralCompany", {{"Name", "Apex Talent Agency"}});
        const qint64 id = f.add("ReferralCompany",
                                {{"Name", "Southern Star Booking & Management"}, {"Address1", "1907 Division Street"},
                                 {"Address2", "Suite 210"}, {"City", "Nashville"}, {"State", "TN"}, {"Zip", "37203-2718"},
                                 {"Contact", "Marcy Vance"}, {"Phone1", "(615) 555-0123"}, {"Phone2", "615.555.0124 ext 4"},
                                 {"Phone3", "(615) 555-0199 cell"}, {"Notes", "Net 30. Fee 10% of the lease, paid quarterly."},
                                 {"Inactive", 0}, {"EnteredBy", "anna"}, {"EnteredDate", QDateTime(QDate(2024, 2, 29), QTime(16, 45))}});
        frmReferralCompanyEntry w;
        w.cmbDriver->selectById(id);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The tab order is only logged for reading; no check depends on it.
        qInfo().noquote() << "tab order:" << WindowChecks::tabOrder(w).join(QStringLiteral(", "));
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmReferralCompanyEntry")));
    }
};

// Supplies main() with an application object and runs the private slots. The .moc include after it
// is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_frmreferralcompanyentry)
#include "tst_frmreferralcompanyentry.moc"
