/*
 * Works the customer window through its own boxes, lists and buttons, then checks the widgets, the
 * messages recorded by the Fixture and the rows in its database. Each test makes the Fixture
 * first, logs a user in and then builds the window, so login and data are in place when the window
 * fills its lists. Being declared first, the Fixture also outlives the window. Rows are mostly
 * written straight to the table, past the window's rules, to stand for old data or the work of
 * other users. Messages do not stop a test; they are counted and read afterwards through f.ui().
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "widgets/MaskedPhoneBox.h"
#include "widgets/NotesBox.h"
#include "widgets/TextBox.h"
#include "customers/frmCustomerEntry2.h"
#include "shell/MDI.h"
#include "widgets/PickList.h"
#include "widgets/TypeAhead.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using WindowChecks::entries;

// The customer window as a user works it: fields filled, buttons clicked, rows and messages checked.
class tst_frmcustomerentry2 : public QObject
{
    Q_OBJECT

    static const inline QString ApostropheName = QStringLiteral("You cannot use apostrophe in Artist names.");
    // Both messages are compared letter for letter, down to the small "names" in one and the
    // capital "Names" in the other.
    static const inline QString ApostropheLegal = QStringLiteral("You cannot use apostrophe in Legal Names.");

    // Writes the row directly, so it can hold what the window would refuse, such as an apostrophe.
    // Values in "more" replace the defaults: "Echo Park" gets the legal name "Echo Park LLC" and
    // Inactive 0 unless the caller passes others. Returns the ID of the new row.
    static qint64 addCustomer(Fixture& f, const QString& name, const QVariantMap& more = {})
    {
        QVariantMap values{{"Name", name}, {"LegalName", name + QStringLiteral(" LLC")}, {"Inactive", 0}};
        for (auto it = more.begin(); it != more.end(); ++it)
            values.insert(it.key(), it.value());
        return f.add(QStringLiteral("Customer"), values);
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // The controls other windows and the office know by name, with the captions beside them.
    void controlsAndCaptions()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        frmCustomerEntry2 w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Customer Entry/Edit"));
        QStringList tabs;
        for (int i = 0; i < w.SSTab1->count(); ++i)
            tabs << w.SSTab1->tabText(i);
        QCOMPARE(tabs, QStringList({"Artist", "Business Manager", "Personal Manager", "Tour Manager",
                                    "Production Manager", "Notes"}));
        QCOMPARE(w.SSTab1->currentIndex(), 0);

        // Caption and control, top to bottom; every caption stands beside its own control.
        auto captionOf = [&w](const QString& name) -> QString {
            // Controls are found by object name, so renaming one in the window breaks this lookup
            // even where the code still compiles.
            auto* control = w.findChild<QWidget*>(name);
            if (!control)
                return QStringLiteral("<no control>");
            // The window has several forms. labelForField() gives null in a form that does not
            // hold the control, and the search goes on to the next. A control without a caption
            // ends in an empty string, distinct from "<no control>".
            for (QFormLayout* form : w.findChildren<QFormLayout*>()) {
                if (auto* label = qobject_cast<QLabel*>(form->labelForField(control)))
                    return label->text();
            }
            return QString();
        };
        const QList<QPair<QString, QString>> artist{
            {"ID", "txtID"},           {"Name", "txtName"},         {"Legal Name", "txtLegalName"},
            {"Address 1", "txtAddress1"}, {"Address 2", "txtAddress2"}, {"City", "txtCity"},
            {"State", "cmbState"},     {"Zip", "txtZip"},           {"Website", "txtWebsite"},
            {"Contact 1", "txtContact1"}, {"Phone", "txtPhone1"},   {"Fax", "txtFax1"},
            {"E-Mail", "txtEmail1"},   {"Contact 2", "txtContact2"}, {"Phone", "txtPhone2"},
            {"Fax", "txtFax2"},        {"E-Mail", "txtEmail2"},     {"DOT No.", "txtDOT"},
            {"Entered By:", "lblEnteredBy"}};
        // The lookup goes from control to caption, because captions such as "Phone" and "Fax"
        // occur more than once.
        for (const auto& [caption, name] : artist)
            QCOMPARE(captionOf(name), caption);
        QCOMPARE(w.findChild<QCheckBox*>("chkInactive")->text(), QStringLiteral("Inactive"));
        QVERIFY(!w.txtID->isEnabled());
        // This list and the next one run in parallel: the caption at an index belongs to the
        // control name at the same index, to which the block number is added, as in "txtCell4".
        const QStringList role{"Company", "Contact", "Address", "City", "State", "Zip",
                               "Phone",   "Cell",    "Fax",     "E-Mail", "Website"};
        const QStringList roleNames{"txtName", "txtContact", "txtAddress", "txtCity", "cmbState", "txtZip",
                                    "txtPhone", "txtCell",   "txtFax",     "txtEmail", "txtWebsite"};
        for (int block = 3; block <= 6; ++block) {
            for (qsizetype i = 0; i < role.size(); ++i)
                QCOMPARE(captionOf(roleNames.at(i) + QString::number(block)), role.at(i));
            for (const char* phone : {"txtPhone", "txtCell", "txtFax"}) {
                // Asking for a MaskedPhoneBox checks the class as well: an ordinary text box of
                // that name would give null.
                auto* box = w.findChild<MaskedPhoneBox*>(QLatin1String(phone) + QString::number(block));
                QVERIFY(box);
                // An empty masked box still displays its brackets, blanks and dash. Those 14
                // characters are also the length of a complete number such as (512) 555-0100.
                QCOMPARE(box->displayText(), QStringLiteral("(___) ___-____"));
                QCOMPARE(box->maxLength(), 14);
            }
        }
        // The most characters each box takes.
        const QList<QPair<QString, int>> limits{
            {"txtName", 100},   {"txtLegalName", 50}, {"txtAddress1", 50}, {"txtZip", 50},
            {"txtWebsite", 100}, {"txtContact1", 100}, {"txtPhone2", 50},  {"txtFax1", 50},
            {"txtEmail2", 100}, {"txtDOT", 100},      {"txtName4", 100},   {"txtContact5", 50},
            {"txtAddress6", 50}, {"txtCity3", 50},    {"txtEmail6", 100},  {"txtWebsite3", 100}};
        // limit() belongs to TextBox and restrains what is typed, not what is loaded:
        // longStoredTextsKeptWhole puts longer texts into such boxes.
        for (const auto& [name, limit] : limits)
            QCOMPARE(w.findChild<TextBox*>(name)->limit(), limit);
        QCOMPARE(w.findChild<NotesBox*>("txtNotes")->maxLength(), 5000);
        QVERIFY(w.findChild<QComboBox*>("cmbCustomerID")->isHidden());
        for (const char* button : {"btnNew", "btnSave", "btnExit"})
            QVERIFY(w.findChild<QPushButton*>(button));
        // The captions are compared without a "&", so an added shortcut mark would fail here.
        QCOMPARE(QStringList({w.btnNew->text(), w.btnSave->text(), w.btnExit->text()}),
                 QStringList({"New", "Save", "Exit"}));
    }

    void apostrophesRefusedInNames()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Customer Entry/Edit"});
        frmCustomerEntry2 w;
        w.show();

        w.txtName->setFocus();
        // The keys arrive one by one. The apostrophe is taken out as soon as it is typed, and the
        // cursor has to stay behind the "N" for " Roses" to land in the right place.
        QTest::keyClicks(w.txtName, "Guns N' Roses");
        QCOMPARE(w.txtName->text(), QStringLiteral("Guns N Roses"));
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Input"));
        QCOMPARE(f.ui().last().text, ApostropheName);
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        QCOMPARE(f.ui().last().buttons, Ui::Buttons::Ok);

        // A paste with two apostrophes: one message, both gone, the rest unchanged.
        f.ui().clear();
        // This replaces whatever the clipboard held.
        QApplication::clipboard()->setText(QStringLiteral("A''B"));
        w.txtLegalName->setFocus();
        w.txtLegalName->paste();
        QCOMPARE(w.txtLegalName->text(), QStringLiteral("AB"));
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().text, ApostropheLegal);

        // An old row whose name holds one: the message as it loads, the row unchanged until saved.
        f.ui().clear();
        // addCustomer() builds the legal name from the name, so both hold an apostrophe and
        // loading gives two messages, the one for the name first.
        const qint64 id = addCustomer(f, QStringLiteral("Rock 'n Roll Revue"));
        w.SelectCustomer(QString::number(id));
        QCOMPARE(w.txtName->text(), QStringLiteral("Rock n Roll Revue"));
        QCOMPARE(w.txtLegalName->text(), QStringLiteral("Rock n Roll Revue LLC"));
        QCOMPARE(f.ui().count(), 2);
        QCOMPARE(f.ui().shown.at(0).text, ApostropheName);
        QCOMPARE(f.ui().shown.at(1).text, ApostropheLegal);
        QCOMPARE(f.count("Customer", "Name = ?", {QStringLiteral("Rock 'n Roll Revue")}), 1);
        // The corrected names reach the table at this point, not while loading.
        w.btnSave->click();
        QCOMPARE(f.count("Customer", "ID = ? AND Name = ? AND LegalName = ?",
                         {id, QStringLiteral("Rock n Roll Revue"), QStringLiteral("Rock n Roll Revue LLC")}),
                 1);
    }

    // In each row just one thing stands in the way of saving, so exactly one message is expected.
    // The icon is carried as an int and cast the same way when compared.
    void saveRefusals_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("legalName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        const QString required = QStringLiteral("Customer Name and Legal Name is required before saving.");
        const QString permission = QStringLiteral("You do not have permission to save this record.");
        const int none = int(Ui::Icon::None);
        QTest::newRow("no legal name") << QStringList{"Customer Entry/Edit"} << "Ramblers" << ""
                                       << "Required Fields" << required << none;
        QTest::newRow("no name") << QStringList{"Customer Entry/Edit"} << "" << "Ramblers LLC"
                                 << "Required Fields" << required << none;
        QTest::newRow("name of blanks") << QStringList{"Customer Entry/Edit"} << "    " << "Ramblers LLC"
                                        << "Required Fields" << required << none;
        // Both names are filled in, leaving the permission as the sole reason to refuse. A user
        // logged in as "Admin" saves without a listed permission, as
        // changedCustomerKeepsWhoEnteredIt shows.
        QTest::newRow("view permission only") << QStringList{"Customer View"} << "Ramblers" << "Ramblers LLC"
                                              << "Invalid Permission" << permission << int(Ui::Icon::Warning);
    }
    void saveRefusals()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QString, name);
        QFETCH(QString, legalName);
        Fixture f;
        f.loginAs("anna", "User", permissions);
        frmCustomerEntry2 w;
        w.txtName->setText(name);
        w.txtLegalName->setText(legalName);
        // The city plays no part in the refusal; it shows afterwards that the window was not
        // cleared.
        w.txtCity->setText(QStringLiteral("Austin"));
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QTEST(f.ui().last().title, "title");
        QTEST(f.ui().last().text, "text");
        QTEST(int(f.ui().last().icon), "icon");
        QCOMPARE(f.ui().last().buttons, Ui::Buttons::Ok);
        QCOMPARE(f.count("Customer"), 0);
        // The window keeps what the user typed.
        QCOMPARE(w.txtName->text(), name);
        QCOMPARE(w.txtCity->text(), QStringLiteral("Austin"));
    }

    void newCustomerSavedTrimmedAndListed()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Customer Entry/Edit"});
        addCustomer(f, QStringLiteral("beta band"));
        addCustomer(f, QStringLiteral("Delta Dawn"));
        // The entry date of a new customer comes from the Fixture's clock and not from the
        // computer's, so the exact second can be looked up after the save.
        f.clock().set(QDateTime(QDate(2024, 6, 3), QTime(14, 5, 9)));
        frmCustomerEntry2 w;
        QCOMPARE(entries(w.cmbCustomer), QStringList({"beta band", "Delta Dawn"}));
        QVERIFY(!w.cmbCustomer->hasChoice());

        w.txtName->setText(QStringLiteral("   Charlie Horse  "));
        w.txtLegalName->setText(QStringLiteral(" Charlie Horse Touring "));
        w.cmbState->selectText(QStringLiteral("TX"));
        w.role(3).txtPhone->setFocus();
        // Puts the cursor at the first place of the mask without selecting. The ten digits then
        // skip the fixed characters: 5125550100 becomes (512) 555-0100.
        w.role(3).txtPhone->home(false);
        QTest::keyClicks(w.role(3).txtPhone, "5125550100");
        w.role(5).cmbState->selectText(QStringLiteral("OK"));
        w.txtNotes->setPlainText(QStringLiteral("Two buses, one trailer."));
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);

        // Finding the row by the bare name proves the trimming.
        const auto row = f.db().row(QStringLiteral("SELECT * FROM Customer WHERE Name = ?"), {"Charlie Horse"});
        QVERIFY(row);
        // The name alone is trimmed; the legal name keeps the blanks it was typed with.
        QCOMPARE(row->value("LegalName").toString(), QStringLiteral(" Charlie Horse Touring "));
        QCOMPARE(row->value("State").toString(), QStringLiteral("TX"));
        QCOMPARE(row->value("Phone3").toString(), QStringLiteral("(512) 555-0100"));
        // The untouched phone box must give empty text and not the bare mask.
        QCOMPARE(row->value("Cell3").toString(), QString());
        QCOMPARE(row->value("State4").toString(), QString());
        QCOMPARE(row->value("State5").toString(), QStringLiteral("OK"));
        QCOMPARE(row->value("EnteredBy").toString(), QStringLiteral("anna"));
        QCOMPARE(f.count("Customer", "DateEntered = ?", {QDateTime(QDate(2024, 6, 3), QTime(14, 5, 9))}), 1);
        // toString() gives empty text for NULL too, so the checks above cannot tell the two apart.
        // This count can.
        QCOMPARE(f.count("Customer", "Address1 = '' AND Phone6 = '' AND Inactive = 0"), 1);

        // The window is empty, nothing chosen, the new name in its place.
        QVERIFY(!w.cmbCustomer->hasChoice());
        QCOMPARE(w.txtID->text(), QString());
        QCOMPARE(w.txtName->text(), QString());
        QVERIFY(!w.cmbState->hasChoice());
        QCOMPARE(w.role(3).txtPhone->phoneText(), QString());
        // The lists are filled again after the save, and the new name goes between the others with
        // case ignored.
        QCOMPARE(entries(w.cmbCustomer), QStringList({"beta band", "Charlie Horse", "Delta Dawn"}));
        // The hidden list of IDs must grow with the visible one, because an index in one is used
        // as an index in the other.
        QCOMPARE(entries(w.cmbCustomerID).size(), 3);
    }

    void changedCustomerKeepsWhoEnteredIt()
    {
        Fixture f;
        const QDateTime entered(QDate(2023, 1, 2), QTime(3, 4, 5));
        // The extra values replace the default Inactive 0 and set a user other than the one who
        // logs in, so an overwritten EnteredBy would show.
        const qint64 id = addCustomer(f, QStringLiteral("Echo Park"),
                                      {{"EnteredBy", "zoe"}, {"DateEntered", entered}, {"Inactive", 1},
                                       {"State3", "NV"}, {"Fax4", "(702) 555-0199"}});
        f.loginAs("bert", "Admin");
        frmCustomerEntry2 w;
        w.SelectCustomer(QString::number(id));
        QCOMPARE(w.txtID->text(), QString::number(id));
        QVERIFY(w.chkInactive->isChecked());
        QCOMPARE(w.role(3).cmbState->currentName(), QStringLiteral("NV"));
        QCOMPARE(w.role(4).txtFax->phoneText(), QStringLiteral("(702) 555-0199"));
        // The date follows the computer's locale, so the expected text is built with the same
        // format instead of being written out.
        QCOMPARE(w.lblEnteredBy->text(),
                 QStringLiteral("zoe - ") + QLocale::system().toString(entered, QLocale::ShortFormat));

        w.chkInactive->setChecked(false);
        w.txtDOT->setText(QStringLiteral("US DOT 1234"));
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("Customer"), 1);
        QCOMPARE(f.count("Customer", "Inactive = 0 AND DOT = ? AND EnteredBy = 'zoe' AND DateEntered = ?",
                         {QStringLiteral("US DOT 1234"), entered}),
                 1);
        // A save writes the whole record, so fields the user did not touch must go back as they
        // were loaded.
        QCOMPARE(f.count("Customer", "State3 = 'NV' AND Fax4 = '(702) 555-0199'"), 1);
    }

    // Texts longer than their boxes take (written by other means) load whole and a Save without
    // a change writes them back as they were; they show from their beginning.
    void longStoredTextsKeptWhole()
    {
        // The texts are longer than their boxes' limits: the name has 129 characters for a box of
        // 100, the website 120 for 100, the role contact 80 for 50, and the phone 64 for 50. The
        // legal name is cut to 70, still above its 50.
        Fixture f;
        // Trimmed at the end because saving trims the name; with a trailing blank the stored row
        // would no longer equal this text.
        const QString name = QString("Grand Ole Touring Company ").repeated(5).trimmed();       // limit 100
        const QString website = QString("https://example.com/").repeated(6);                    // limit 100
        const QString contact = QString("Production Manager On Duty ").repeated(3).trimmed(); // limit 50 in a role
        const QString phone = QString("615-555-0101 ext 4, then ask for the night desk, or 615-555-0199");
        const qint64 id = addCustomer(f, name, {{"LegalName", name.left(70)}, {"Website", website},
                                                {"Contact3", contact}, {"Phone2", phone}});
        f.loginAs("bert", "Admin");
        frmCustomerEntry2 w;
        w.SelectCustomer(QString::number(id));
        QCOMPARE(w.txtName->text(), name);
        QCOMPARE(w.role(3).txtContact->text(), contact);
        QCOMPARE(w.txtPhone2->text(), phone);
        // Each box shows the beginning of its text, not only its end.
        for (QLineEdit* box : {w.txtName, w.txtLegalName, w.txtWebsite, w.role(3).txtContact, w.txtPhone2})
            QCOMPARE(box->cursorPosition(), 0);
        // Nothing was typed since the load, so a changed column below means that loading or saving
        // cut a text.
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("Customer", "ID = ? AND Name = ? AND LegalName = ? AND Website = ? AND Contact3 = ? AND Phone2 = ?",
                         {id, name, name.left(70), website, contact, phone}),
                 1);
    }

    void oldRowWithNullsLoadsEmpty()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Customer Entry/Edit"});
        const qint64 id = f.add("Customer", {{"Name", "Old Timer"}});
        frmCustomerEntry2 w;
        // Fill the boxes from another customer first, so that empty ones must really be emptied.
        const qint64 other = addCustomer(f, QStringLiteral("Full House"),
                                         {{"DOT", "77"}, {"Notes", "n"}, {"State", "CA"}, {"Phone6", "(555) 555-5555"}});
        // Loading the old row straight into a new window would prove little, since its boxes are
        // empty anyway.
        w.SelectCustomer(QString::number(other));
        QCOMPARE(w.txtDOT->text(), QStringLiteral("77"));

        w.SelectCustomer(QString::number(id));
        QCOMPARE(w.txtName->text(), QStringLiteral("Old Timer"));
        for (QLineEdit* box : {w.txtLegalName, w.txtDOT, w.role(4).txtName, w.role(6).txtEmail})
            QCOMPARE(box->text(), QString());
        QCOMPARE(w.role(6).txtPhone->phoneText(), QString());
        // A NULL state must clear the list's choice; otherwise "CA" of the customer before would
        // stay and be saved with this one.
        QVERIFY(!w.cmbState->hasChoice());
        QVERIFY(!w.chkInactive->isChecked());
        QCOMPARE(w.txtNotes->toPlainText(), QString());
        // Who entered it and when are not known: both parts show as nothing.
        QCOMPARE(w.lblEnteredBy->text(), QStringLiteral(" - "));

        w.txtLegalName->setText(QStringLiteral("Old Timer Inc"));
        w.btnSave->click();
        // Saving after the load turns the NULL columns into empty text, a state without a choice
        // included.
        QCOMPARE(f.count("Customer", "ID = ? AND DOT = '' AND Notes = '' AND Phone6 = '' AND State = ''", {id}), 1);
    }

    void openedByIdFromAnotherWindow()
    {
        Fixture f;
        // Viewing permission is enough to open and load customers; this test saves nothing.
        f.loginAs("anna", "User", {"Customer View"});
        addCustomer(f, QStringLiteral("Alpha"));
        const qint64 bravo = addCustomer(f, QStringLiteral("Bravo"), {{"City", "Tulsa"}});
        addCustomer(f, QStringLiteral("bravo"));
        frmCustomerEntry2 w;
        int loads = 0;
        // Each signal stands for one customer being loaded, so the counter shows both missing and
        // double loads.
        connect(w.cmbCustomer, &PickList::choiceChanged, this, [&loads] { ++loads; });

        // Taken after the window has filled its lists, so the difference counts the statements of
        // SelectCustomer alone. One is allowed: the customer's row is read and the lists are not
        // filled again.
        const quint64 before = f.db().statementCount();
        w.SelectCustomer(QString::number(bravo));
        QCOMPARE(loads, 1);
        QCOMPARE(f.db().statementCount() - before, quint64(1));
        // "Bravo" and "bravo" differ in case alone, so the exact spelling shows that the ID
        // decided and not a search by name.
        QCOMPARE(w.cmbCustomer->currentName(), QStringLiteral("Bravo"));
        QCOMPARE(w.cmbCustomerID->currentText(), QString::number(bravo));
        QCOMPARE(w.txtCity->text(), QStringLiteral("Tulsa"));

        // The hidden list's own way: its text chooses the entry, its index goes to the visible list.
        const qint64 alpha = w.cmbCustomerID->itemText(0).toLongLong();
        w.cmbCustomerID->setCurrentText(QString::number(alpha));
        w.cmbCustomer->setCurrentIndex(w.cmbCustomerID->currentIndex());
        QCOMPARE(loads, 2);
        QCOMPARE(w.txtName->text(), QStringLiteral("Alpha"));

        // After the user's own choice, the hidden list's way with an ID it does not hold loads no
        // other customer.
        w.cmbCustomer->setCurrentIndex(2);
        // Index 2 is "bravo". The hidden list must follow this choice: if it stayed at 0 from the
        // step before, passing its index on below would load "Alpha" again.
        QCOMPARE(loads, 3);
        w.cmbCustomerID->setCurrentText(QStringLiteral("999999"));
        w.cmbCustomer->setCurrentIndex(w.cmbCustomerID->currentIndex());
        QCOMPARE(loads, 3);
        QCOMPARE(w.txtName->text(), QStringLiteral("bravo"));

        // A customer added by another user since the lists were filled is found.
        const qint64 later = addCustomer(f, QStringLiteral("Zulu"));
        // The window's lists were filled before this customer existed, so searching them is not
        // enough to find the ID.
        w.SelectCustomer(QString::number(later));
        QCOMPARE(w.txtName->text(), QStringLiteral("Zulu"));
        QCOMPARE(w.txtID->text(), QString::number(later));

        // An ID that is no customer leaves the window empty rather than showing another one.
        w.SelectCustomer(QString::number(later + 100));
        // The choice of "Zulu" must be dropped too, or the list would name a customer whose data
        // is not shown.
        QVERIFY(!w.cmbCustomer->hasChoice());
        QCOMPARE(w.txtName->text(), QString());
    }

    void foundByTypeAhead()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Customer Entry/Edit"});
        addCustomer(f, QStringLiteral("Bravo Bus Tours"));
        addCustomer(f, QStringLiteral("Brass Monkeys"), {{"City", "Memphis"}});
        addCustomer(f, QStringLiteral("brass band"));
        frmCustomerEntry2 w;
        w.show();
        w.cmbCustomer->setFocus();
        // "B", "R", "A", "S" within the delay: the first name beginning "bras" in any case.
        QTest::keyClicks(w.cmbCustomer, "bras");
        // With case ignored "brass band" comes before "Brass Monkeys". An order that put capitals
        // first would have stopped at "Brass Monkeys".
        QCOMPARE(w.cmbCustomer->currentName(), QStringLiteral("brass band"));
        QCOMPARE(w.txtName->text(), QStringLiteral("brass band"));
        // Type-ahead reads the Fixture's clock, so five seconds pass without waiting. They end the
        // first search; otherwise the new letters would be added to "bras" and match nothing.
        f.clock().advanceMs(5000);
        QTest::keyClicks(w.cmbCustomer, "BRAV");
        QCOMPARE(w.txtName->text(), QStringLiteral("Bravo Bus Tours"));

        // The state lists of the last two role tabs keep the list's own keys.
        const QList<QComboBox*> with{w.cmbCustomer, w.cmbState, w.role(3).cmbState, w.role(4).cmbState};
        const QList<QComboBox*> without{w.role(5).cmbState, w.role(6).cmbState, w.cmbCustomerID};
        // The object name is given as the message because a failure inside the loop would not tell
        // which list it was.
        for (QComboBox* list : with)
            QVERIFY2(TypeAhead::HasTypeAhead(list), qPrintable(list->objectName()));
        for (QComboBox* list : without)
            QVERIFY2(!TypeAhead::HasTypeAhead(list), qPrintable(list->objectName()));
    }

    void savingCustomerDeletedMeanwhile()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Customer Entry/Edit"});
        const qint64 id = addCustomer(f, QStringLiteral("Gone Girls"));
        frmCustomerEntry2 w;
        w.SelectCustomer(QString::number(id));
        w.txtCity->setText(QStringLiteral("Reno"));
        // Deletes the row behind the window's back; the window still holds the ID and the edited
        // city.
        f.db().execute(QStringLiteral("DELETE FROM Customer WHERE ID = ?"), {id});
        w.btnSave->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Record Not Found"));
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("This customer no longer exists: another user has deleted it. Nothing was saved."));
        QCOMPARE(f.count("Customer"), 0);
        // The input stays on screen after the failed save, so the user's work is not lost.
        QCOMPARE(w.txtCity->text(), QStringLiteral("Reno"));
    }

    void stateOutsideTheListIsKept()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        // Two cases in one row: "ON" is not in the list and must be kept as it is, while "tx"
        // matches the entry "TX" apart from case and is saved in the list's spelling.
        const qint64 id = addCustomer(f, QStringLiteral("Maple Leafs"), {{"State", "ON"}, {"State6", "tx"}});
        frmCustomerEntry2 w;
        // Counted before the customer is loaded, because "ON" is added to the list as an extra
        // entry for as long as that customer is shown.
        const int states = w.cmbState->count();
        w.SelectCustomer(QString::number(id));
        QCOMPARE(w.cmbState->currentName(), QStringLiteral("ON"));
        w.btnSave->click();
        QCOMPARE(f.count("Customer", "State = 'ON' AND State6 = 'TX'"), 1);
        // The extra entry goes with the customer.
        QCOMPARE(w.cmbState->count(), states);
    }

    void newAndOtherChoicesDropEdits()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Customer Entry/Edit"});
        const qint64 a = addCustomer(f, QStringLiteral("Able"));
        addCustomer(f, QStringLiteral("Baker"));
        frmCustomerEntry2 w;
        w.show();
        w.SelectCustomer(QString::number(a));
        w.txtCity->setText(QStringLiteral("edited"));
        // Index 1 is "Baker", whose city is NULL, so an edit left over from "Able" would be seen
        // in the box.
        w.cmbCustomer->setCurrentIndex(1);
        QCOMPARE(w.txtName->text(), QStringLiteral("Baker"));
        QCOMPARE(w.txtCity->text(), QString());
        w.txtCity->setText(QStringLiteral("edited"));
        w.btnNew->click();
        QVERIFY(!w.cmbCustomer->hasChoice());
        QCOMPARE(w.txtName->text(), QString());
        QCOMPARE(w.txtCity->text(), QString());
        // Edits are dropped without a question: choosing another customer and clicking New show no
        // message.
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(f.count("Customer", "City = 'edited'"), 0);

        // No box selects its text when it gets the focus, by the Tab key either.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The box needs some text here, since an empty one can never have a selection.
        w.txtLegalName->setText(QStringLiteral("Baker Touring"));
        w.txtName->setFocus();
        QTest::keyClick(w.txtName, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.txtLegalName);
        // Runs the event loop for a moment, so that a selection made by a delayed call after the
        // focus change would be caught as well.
        QTest::qWait(20);
        QVERIFY(!w.txtLegalName->hasSelectedText());
    }
    // Pictures of every tab of a customer with its contacts, when QUILLORY_SHOT_DIR names a folder.
    void screenshot()
    {
        // Without a folder the test is reported as skipped, not as passed, and nothing below runs.
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        QVariantMap values{{"Address1", "1200 Music Square West"}, {"Address2", "Suite 400"},
                           {"City", "Nashville"}, {"State", "TN"}, {"Zip", "37203-3204"},
                           {"Website", "www.bluerideramblers.com"}, {"Contact1", "Dana Reed"},
                           {"Phone1", "(615) 555-0100"}, {"Fax1", "(615) 555-0101"},
                           {"Email1", "dana.reed@blueridgeramblers.com"}, {"Contact2", "Sam Ortiz"},
                           {"Phone2", "(615) 555-0177"}, {"Email2", "sam@blueridgeramblers.com"},
                           {"DOT", "1234567"}, {"DateEntered", QDateTime(QDate(2024, 3, 4), QTime(14, 5))},
                           {"EnteredBy", "anna"},
                           {"Notes", "Prefers the Prevost coaches.\nPays by wire; invoices to the business manager."}};
        const QStringList roles{"Whitfield & Crane CPAs", "Northstar Artist Mgmt", "Road Crew Inc", "Stageworks LLC"};
        for (int block = 3; block <= 6; ++block) {
            const QString n = QString::number(block);
            // The four lists of samples start at 0 and the blocks at 3, hence block - 3: block 3
            // gets "Whitfield & Crane CPAs". Both lists need four entries, or at() would go out of
            // range.
            values.insert("Name" + n, roles.at(block - 3));
            values.insert("Contact" + n, QStringList{"Harold Whitfield", "Meg Lantern", "Curtis Bell", "Rosa Delgado"}.at(block - 3));
            values.insert("Address" + n, QString("%1 Broadway, Floor 12").arg(block * 111));
            values.insert("City" + n, "Nashville");
            values.insert("State" + n, "TN");
            values.insert("Zip" + n, "37201");
            // The block number makes the last digits: block 3 gives (615) 555-0133 and block 6
            // gives (615) 555-0166, complete numbers that fill the mask.
            values.insert("Phone" + n, QString("(615) 555-01%1").arg(block * 11));
            values.insert("Cell" + n, QString("(615) 555-02%1").arg(block * 11));
            values.insert("Fax" + n, QString("(615) 555-03%1").arg(block * 11));
            values.insert("Email" + n, QString("office%1@example.com").arg(block));
            values.insert("Website" + n, QString("www.contact%1.example.com").arg(block));
        }
        addCustomer(f, QStringLiteral("Alpha Strings"));
        const qint64 id = addCustomer(f, QStringLiteral("The Blue Ridge Ramblers"), values);
        frmCustomerEntry2 w;
        w.SelectCustomer(QString::number(id));
        w.show();
        // A picture taken before the window is exposed could show it unpainted.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (int tab = 0; tab < w.SSTab1->count(); ++tab) {
            w.SSTab1->setCurrentIndex(tab);
            // The tab's index goes into the name, so each tab has a picture of its own.
            QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmCustomerEntry2-%1").arg(tab)));
            // The order is logged for a person to read; nothing compares it.
            qInfo().noquote() << "tab order:" << WindowChecks::tabOrder(w).join(QStringLiteral(", "));
        }
        // A new customer: the masked boxes empty, one of them half typed.
        w.btnNew->click();
        w.SSTab1->setCurrentIndex(1);
        w.role(3).txtPhone->setCursorPosition(0);
        // Six of the ten digits leave the box half filled, as (615) 555-____.
        QTest::keyClicks(w.role(3).txtPhone, QStringLiteral("615555"));
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmCustomerEntry2-new")));

        // In the main frame, with a name as long as the box takes.
        const QString longName = QStringLiteral("The Extraordinarily Long-Named Traveling Bluegrass and Gospel Revue of the "
                                                "Great Smoky Mountains");
        const qint64 revue = addCustomer(f, longName);
        // The frame comes from instance() and does not end with this function as w does, so the
        // windows opened in it are closed explicitly at the end.
        MDI& frame = MDI::instance();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto* inFrame = frame.load<frmCustomerEntry2>();
        inFrame->SelectCustomer(QString::number(revue));
        QTest::qWait(50);
        QVERIFY(WindowChecks::shoot(frame, QStringLiteral("frmCustomerEntry2-frame")));
        frame.area()->closeAllSubWindows();
    }
};

// Widgets need a QApplication, which this macro creates when the test is built with Qt Widgets;
// the guiless macro would not do here.
QTEST_MAIN(tst_frmcustomerentry2)
#include "tst_frmcustomerentry2.moc"
