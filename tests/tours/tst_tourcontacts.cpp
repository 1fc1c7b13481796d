#include "TestDb.h"
#include "WindowChecks.h"
#include "tours/TourContacts.h"
#include "tours/TourContactsMenu.h"
#include "tours/frmTourContacts.h"
#include "shell/MDI.h"
#include "shell/PopupMenus.h"
#include "tours/ToursMenu.h"
#include "tours/frmRentalEntry.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/NotesBox.h"
#include "widgets/PickList.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

// The contacts of a tour: the rules of a contact, and the window as a user works it.
class tst_tourcontacts : public QObject
{
    Q_OBJECT

    static qint64 addTour(Fixture& f, qint64 customerId, const QString& name = QStringLiteral("Spring Run"))
    {
        return f.add("Tour", {{"TourName", name}, {"CustomerID", customerId}});
    }

    // A customer whose business manager has a company, whose personal manager has only an
    // address, whose tour manager has only a contact person and whose production manager is empty.
    static qint64 addCustomer(Fixture& f)
    {
        return f.add("Customer", {{"Name", "The Wanderers"},
                                  {"Name3", "O'Brien & Co"}, {"Contact3", "Pat O'Brien"}, {"City3", "Nashville"},
                                  {"State3", "TN"}, {"Phone3", "6155550100"}, {"Website3", "obrien.example"},
                                  {"Address4", "1 Side St"},
                                  {"Contact5", "Zoë Lindqvist"}});
    }

    static int dataRows(const frmTourContacts& w) { return w.vsfgContacts->rows() - 1; }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void required_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<bool>("refused");
        QTest::newRow("type and contact") << "Promoter" << "" << "Sam" << false;
        QTest::newRow("type and company") << "Promoter" << "Acme" << "" << false;
        QTest::newRow("type alone") << "Promoter" << "" << "" << true;
        QTest::newRow("no type") << "" << "Acme" << "Sam" << true;
        QTest::newRow("blanks count as filled") << " " << " " << "" << false;
    }
    void required()
    {
        QFETCH(QString, type);
        QFETCH(QString, company);
        QFETCH(QString, contact);
        QFETCH(bool, refused);
        TourContact c;
        c.ContactType = type;
        c.Name = company;
        c.Contact = contact;
        const auto refusal = TourContacts::checkRequired(c);
        QCOMPARE(bool(refusal), refused);
        if (refusal) {
            QCOMPARE(refusal->title, QStringLiteral("Required Fields"));
            QCOMPARE(refusal->text, QStringLiteral("Contact Type and Company or Contact is required before saving."));
        }
    }

    // Update adds a contact with who entered it; a contact loaded from the list and saved again
    // keeps that, and the fields are empty after each save.
    void updateAddsThenChanges()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Tour Entry/Edit"});
        f.clock().set(QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
        const qint64 tour = addTour(f, 0);
        frmTourContacts w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Tour Contacts"));
        QVERIFY(w.cmbType->findText("Tour Manager") >= 0);
        w.LoadContacts(QString::number(tour));
        QCOMPARE(w.vsfgContacts->rows(), 1);
        QCOMPARE(w.vsfgContacts->textMatrix(0, 15), QStringLiteral("Entered"));

        w.cmbType->setEditText("Promoter");
        w.txtContact->setText("Sam O'Neil");
        w.cmbState->selectText("TX");
        w.txtPhone->setPlainText("5125550111");
        w.txtNotes->setPlainText("Two lines\nof notes");
        w.btnUpdate->click();
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(dataRows(w), 1);
        QVERIFY(w.txtContactID->text().isEmpty());
        QVERIFY(w.txtContact->text().isEmpty());
        const auto stored = f.db().row("SELECT * FROM TourContacts");
        QCOMPARE(stored->value("Contact").toString(), QStringLiteral("Sam O'Neil"));
        QCOMPARE(stored->value("TourID").toLongLong(), tour);
        QCOMPARE(stored->value("EnteredBy").toString(), QStringLiteral("anna"));
        QCOMPARE(w.vsfgContacts->textMatrix(1, 15), QStringLiteral("anna - 3/2/2026 9:30:00 AM"));

        // Another user changes it later: the audit columns stay.
        f.loginAs("bob", "User", {"Tour Entry/Edit"});
        f.clock().set(QDateTime(QDate(2026, 4, 1), QTime(12, 0)));
        w.vsfgContacts->setRow(1);
        QCOMPARE(w.txtContact->text(), QStringLiteral("Sam O'Neil"));
        QCOMPARE(w.cmbState->currentName(), QStringLiteral("TX"));
        QCOMPARE(w.txtNotes->toPlainText(), QStringLiteral("Two lines\nof notes"));
        w.txtName->setText("Lone Star Promotions");
        w.btnUpdate->click();
        QCOMPARE(f.count("TourContacts"), 1);
        const auto changed = f.db().row("SELECT * FROM TourContacts");
        QCOMPARE(changed->value("Name").toString(), QStringLiteral("Lone Star Promotions"));
        QCOMPARE(changed->value("Notes").toString(), QStringLiteral("Two lines\nof notes"));
        QCOMPARE(changed->value("EnteredBy").toString(), QStringLiteral("anna"));
        QVERIFY(w.txtContactID->text().isEmpty());
    }

    // Loading a row without a state leaves the State list without a choice, also after a row
    // with one; the header row clears the fields.
    void loadingRows()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 tour = addTour(f, 0);
        f.add("TourContacts", {{"TourID", tour}, {"ContactType", "A"}, {"Name", "First"}, {"State", "TN"}});
        f.add("TourContacts", {{"TourID", tour}, {"ContactType", "B"}, {"Name", "Second"}});
        frmTourContacts w;
        w.LoadContacts(QString::number(tour));
        QCOMPARE(dataRows(w), 2);
        w.vsfgContacts->setRow(1);
        QCOMPARE(w.cmbState->currentName(), QStringLiteral("TN"));
        w.vsfgContacts->setRow(2);
        QCOMPARE(w.txtName->text(), QStringLiteral("Second"));
        QCOMPARE(w.txtName->cursorPosition(), 0);   // a long company would show its beginning
        QVERIFY(!w.cmbState->hasChoice());
        w.vsfgContacts->setRow(0);
        QVERIFY(w.txtName->text().isEmpty());
        QVERIFY(w.txtContactID->text().isEmpty());
    }

    // A stored text holding a tab is shown in its own cell and loads into its field as stored,
    // so that Update without a change writes it back unchanged.
    void storedTabsKeptThroughLoadAndUpdate()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 tour = addTour(f, 0);
        f.add("TourContacts", {{"TourID", tour}, {"ContactType", "Promoter"}, {"Name", "Acme\tWest"},
                               {"Contact", "Sam"}, {"City", "Austin"}});
        frmTourContacts w;
        w.LoadContacts(QString::number(tour));
        QCOMPARE(w.vsfgContacts->textMatrix(1, 3), QStringLiteral("Acme\tWest"));
        QCOMPARE(w.vsfgContacts->textMatrix(1, 4), QStringLiteral("Sam"));
        w.vsfgContacts->setRow(1);
        QCOMPARE(w.txtName->text(), QStringLiteral("Acme\tWest"));
        QCOMPARE(w.txtContact->text(), QStringLiteral("Sam"));
        w.btnUpdate->click();
        QCOMPARE(f.count("TourContacts", "Name = ? AND Contact = ? AND City = ?", {"Acme\tWest", "Sam", "Austin"}), 1);
    }

    // View-only users are refused Update, Delete and Auto Populate, and nothing is written.
    void refusals()
    {
        Fixture f;
        f.loginAs("vic", "User", {"Tour View"});
        const qint64 customer = addCustomer(f);
        const qint64 tour = addTour(f, customer);
        const qint64 contact = f.add("TourContacts", {{"TourID", tour}, {"ContactType", "A"}, {"Name", "Kept"}});
        frmTourContacts w;
        w.LoadContacts(QString::number(tour));
        w.vsfgContacts->setRow(1);
        w.txtName->setText("Changed");
        for (QPushButton* b : {w.btnUpdate, w.btnDelete, w.btnAutoFill}) {
            f.ui().clear();
            b->click();
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
            QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to save this record."));
            QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        }
        QCOMPARE(f.count("TourContacts"), 1);
        QCOMPARE(f.db().scalar("SELECT Name FROM TourContacts WHERE ID = ?", {contact}).toString(),
                 QStringLiteral("Kept"));
    }

    void deleteAsksFirst()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Tour Entry/Edit"});
        const qint64 tour = addTour(f, 0);
        f.add("TourContacts", {{"TourID", tour}, {"ContactType", "A"}, {"Name", "Gone soon"}});
        frmTourContacts w;
        w.LoadContacts(QString::number(tour));
        w.btnDelete->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Required Fields"));
        QCOMPARE(f.ui().last().text, QStringLiteral("No Contact Selected."));

        w.vsfgContacts->setRow(1);
        f.ui().clear();
        f.ui().answers = {Ui::Answer::No};
        w.btnDelete->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Delete Confirmation"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Are you sure you want to delete the selected contact?"));
        QCOMPARE(f.ui().last().buttons, Ui::Buttons::YesNo);
        QCOMPARE(f.count("TourContacts"), 1);
        f.ui().answers = {Ui::Answer::Yes};
        w.btnDelete->click();
        QCOMPARE(f.count("TourContacts"), 0);
        QCOMPARE(dataRows(w), 0);
        QVERIFY(w.txtName->text().isEmpty());
    }

    // A contact that another user deleted meanwhile is not written again.
    void updateOfDeletedContact()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 tour = addTour(f, 0);
        const qint64 id = f.add("TourContacts", {{"TourID", tour}, {"ContactType", "A"}, {"Name", "Old"}});
        frmTourContacts w;
        w.LoadContacts(QString::number(tour));
        w.vsfgContacts->setRow(1);
        f.db().execute("DELETE FROM TourContacts WHERE ID = ?", {id});
        w.txtName->setText("New name");
        w.btnUpdate->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Record Not Found"));
        QCOMPARE(f.count("TourContacts"), 0);
        QCOMPARE(w.txtName->text(), QStringLiteral("New name"));
    }

    // Auto Populate copies the role blocks with a company or a contact, as typed, twice when run
    // twice; a quote in a name is stored as it is.
    void autoPopulate()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        f.clock().set(QDateTime(QDate(2026, 5, 1), QTime(8, 0)));
        const qint64 customer = addCustomer(f);
        const qint64 tour = addTour(f, customer);
        frmTourContacts w;
        w.LoadContacts(QString::number(tour));
        w.btnAutoFill->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Autopopulate Confirmation"));
        QCOMPARE(f.ui().last().text,
                 QStringLiteral("Are you sure you want to automatically pull contacts for the Tour Customer?"));
        const auto rows = f.db().rows("SELECT * FROM TourContacts ORDER BY ID");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value("ContactType").toString(), QStringLiteral("Business Manager"));
        QCOMPARE(rows[0].value("Name").toString(), QStringLiteral("O'Brien & Co"));
        QCOMPARE(rows[0].value("Contact").toString(), QStringLiteral("Pat O'Brien"));
        QCOMPARE(rows[0].value("Website").toString(), QStringLiteral("obrien.example"));
        QCOMPARE(rows[0].value("Address").toString(), QString());  // a NULL column copies as empty text
        QVERIFY(!rows[0].value("Address").isNull());
        QCOMPARE(rows[0].value("Notes").toString(), QStringLiteral("Auto Populate"));
        QCOMPARE(rows[0].value("EnteredBy").toString(), QStringLiteral("anna"));
        QCOMPARE(rows[1].value("ContactType").toString(), QStringLiteral("Tour Manager"));
        QCOMPARE(rows[1].value("Contact").toString(), QStringLiteral("Zoë Lindqvist"));
        QCOMPARE(dataRows(w), 2);

        w.btnAutoFill->click();
        QCOMPARE(f.count("TourContacts"), 4);
        QCOMPARE(dataRows(w), 4);

        // The tour window's choice of customer counts over the stored one.
        f.ui().clear();
        w.setCustomerSource([] { return qint64(0); });
        w.btnAutoFill->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("No Customer Selected"));
        QCOMPARE(f.ui().last().text, QStringLiteral("Tour does not have a customer selected."));
        QCOMPARE(f.count("TourContacts"), 4);
    }

    // A failure on the second insert leaves no contact of the run behind.
    void autoPopulateIsAllOrNothing()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 customer = addCustomer(f);
        const qint64 tour = addTour(f, customer);
        if (TestDb::usingPostgres()) {
            f.db().exec("CREATE FUNCTION refuse_tm() RETURNS trigger AS $$ BEGIN "
                        "IF NEW.ContactType = 'Tour Manager' THEN RAISE EXCEPTION 'refused'; END IF; "
                        "RETURN NEW; END $$ LANGUAGE plpgsql");
            f.db().exec("CREATE TRIGGER refuse_tm BEFORE INSERT ON TourContacts "
                        "FOR EACH ROW EXECUTE FUNCTION refuse_tm()");
        } else {
            f.db().exec("CREATE TRIGGER refuse_tm BEFORE INSERT ON TourContacts "
                        "WHEN NEW.ContactType = 'Tour Manager' BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        frmTourContacts w;
        w.LoadContacts(QString::number(tour));
        w.btnAutoFill->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Database Error"));
        QCOMPARE(f.count("TourContacts"), 0);
    }

    // Without a saved tour nothing is written; another tour empties the fields first.
    void tourOfTheWindow()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 first = addTour(f, 0, "First");
        const qint64 second = addTour(f, 0, "Second");
        f.add("TourContacts", {{"TourID", first}, {"ContactType", "A"}, {"Name", "Of the first"}});
        frmTourContacts w;
        w.LoadContacts(QString());
        w.cmbType->setEditText("Promoter");
        w.txtName->setText("Acme");
        w.btnUpdate->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("Tour Not Saved"));
        QCOMPARE(f.count("TourContacts"), 1);

        w.LoadContacts(QString::number(first));
        w.vsfgContacts->setRow(1);
        QVERIFY(!w.txtContactID->text().isEmpty());
        w.LoadContacts(QString::number(second));
        QVERIFY(w.txtContactID->text().isEmpty());
        QVERIFY(w.txtName->text().isEmpty());
        QCOMPARE(dataRows(w), 0);
        w.btnUpdate->click();  // refused: no type
        QCOMPARE(f.count("TourContacts", "TourID = ?", {second}), 0);
    }

    // The window that opened the contacts is disabled while they are open, enabled however
    // they close; the list is ordered by type, company and contact.
    // Opened in the frame, the window has the size it gives itself (9735 by 8385 twips), the grid
    // fills what the fields above it leave, and the frame has no minimise button.
    void openedInTheFrameAtItsOwnSize()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        MDI& frame = MDI::instance();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto* w = frame.load<frmTourContacts>();
        QTRY_COMPARE(w->size(), QSize(9735 / 15, 8385 / 15));
        QVERIFY(w->vsfgContacts->width() >= w->width() - 30);
        QVERIFY(w->vsfgContacts->height() >= w->height() - 4500 / 15 - 30);
        // It can be resized and maximised, but not minimised.
        QMdiSubWindow* sub = MDI::frameOf(w);
        QVERIFY(!(sub->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(sub->windowFlags() & Qt::WindowCloseButtonHint);
        sub->close();
    }

    void openedFromAnotherWindow()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 tour = addTour(f, 0);
        f.add("TourContacts", {{"TourID", tour}, {"ContactType", "Venue"}, {"Name", "B"}});
        f.add("TourContacts", {{"TourID", tour}, {"ContactType", "catering"}, {"Name", "Z"}});
        f.add("TourContacts", {{"TourID", tour}, {"ContactType", "Venue"}, {"Name", "a"}});
        QWidget owner;
        frmTourContacts* w = Tours::ShowTourContacts(QString::number(tour), &owner);
        QVERIFY(!owner.isEnabled());
        QCOMPARE(w->vsfgContacts->textMatrix(1, 3), QStringLiteral("Z"));
        QCOMPARE(w->vsfgContacts->textMatrix(2, 3), QStringLiteral("a"));
        QCOMPARE(w->vsfgContacts->textMatrix(3, 3), QStringLiteral("B"));
        QVERIFY(w->vsfgContacts->colHidden(0));
        QCOMPARE(w->vsfgContacts->fixedCols(), 3);
        QVERIFY(MDI::frameOf(w)->close());
        QTRY_VERIFY(owner.isEnabled());
    }

    // Over the search navigator, "Open Tour Contacts" loads the tour into the tour window and
    // opens its contacts; the tour window is disabled until they close. Auto Populate then takes
    // the customer chosen in the tour window.
    void openedThroughTheTourWindow()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 customer = addCustomer(f);
        const qint64 tour = addTour(f, customer);
        Tours::ConnectMenuCommands();
        Tours::ConnectContactCommands();
        QVERIFY(PopupMenus::open(QStringLiteral("OpenTourContacts"), QString::number(tour)));
        auto* tourWindow = MDI::instance().child<frmRentalEntry>();
        auto* contacts = MDI::instance().child<frmTourContacts>();
        QVERIFY(tourWindow && contacts);
        QCOMPARE(tourWindow->txtID->text(), QString::number(tour));
        QCOMPARE(contacts->txtTourID->text(), QString::number(tour));
        QVERIFY(!tourWindow->isEnabled());
        tourWindow->cmbCustomer->selectNone();
        contacts->btnAutoFill->click();
        QCOMPARE(f.ui().last().title, QStringLiteral("No Customer Selected"));
        tourWindow->cmbCustomer->selectById(customer);
        contacts->btnAutoFill->click();
        QCOMPARE(f.count("TourContacts"), 2);
        contacts->btnExit->click();
        QTRY_VERIFY(tourWindow->isEnabled());
    }

    // The tour window closed by its frame's close box while its contacts stay open: Auto Populate
    // no longer asks the closed window for the customer, and takes the one stored with the tour.
    void autoPopulateAfterTheTourWindowClosed()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        MDI::instance().area()->closeAllSubWindows();
        const qint64 customer = addCustomer(f);
        const qint64 tour = addTour(f, customer);
        Tours::ConnectMenuCommands();
        Tours::ConnectContactCommands();
        QVERIFY(PopupMenus::open(QStringLiteral("OpenTourContacts"), QString::number(tour)));
        QPointer<frmRentalEntry> tourWindow = MDI::instance().child<frmRentalEntry>();
        QPointer<frmTourContacts> contacts = MDI::instance().child<frmTourContacts>();
        QVERIFY(tourWindow && contacts);
        QVERIFY(MDI::frameOf(tourWindow)->close());
        QTRY_VERIFY(!tourWindow);
        contacts->btnAutoFill->click();
        QCOMPARE(f.count("TourContacts", "TourID = ?", {tour}), 2);
        contacts->btnExit->click();
        QTRY_VERIFY(!contacts);
    }
    // The tour window moves on to another tour (the search navigator's "Open Tour") while the
    // contacts of the first stay open: Auto Populate fills the first tour from its own customer.
    void autoPopulateAfterAnotherTourOpened()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        MDI::instance().area()->closeAllSubWindows();
        const qint64 customer = addCustomer(f);
        const qint64 tour = addTour(f, customer);
        const qint64 otherCustomer = f.add("Customer", {{"Name", "Night Owls"}, {"Name3", "Owl Money LLC"},
                                                        {"Contact3", "Ida Owl"}, {"Contact5", "Max Hoot"}});
        const qint64 otherTour = addTour(f, otherCustomer, QStringLiteral("Night Run"));
        Tours::ConnectMenuCommands();
        Tours::ConnectContactCommands();
        QVERIFY(PopupMenus::open(QStringLiteral("OpenTourContacts"), QString::number(tour)));
        QPointer<frmRentalEntry> tourWindow = MDI::instance().child<frmRentalEntry>();
        QPointer<frmTourContacts> contacts = MDI::instance().child<frmTourContacts>();
        QVERIFY(tourWindow && contacts);
        QVERIFY(PopupMenus::open(QStringLiteral("OpenTour"), QString::number(otherTour)));
        QCOMPARE(tourWindow->txtID->text(), QString::number(otherTour));
        QCOMPARE(contacts->txtTourID->text(), QString::number(tour));
        f.ui().answers = {Ui::Answer::Yes};
        contacts->btnAutoFill->click();
        QCOMPARE(f.count("TourContacts", "TourID = ?", {otherTour}), 0);
        QStringList names;
        for (const QSqlRecord& r : f.db().rows("SELECT Name, Contact FROM TourContacts WHERE TourID = ? ORDER BY ID", {tour}))
            names << r.value(0).toString() + "/" + r.value(1).toString();
        QCOMPARE(names, QStringList({"O'Brien & Co/Pat O'Brien", "/Zoë Lindqvist"}));
        contacts->btnExit->click();
        QTRY_VERIFY(!contacts);
        MDI::instance().area()->closeAllSubWindows();
    }

    // Pictures of a tour's contacts with one chosen, when QUILLORY_SHOT_DIR names a folder.
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        const qint64 tour = addTour(f, addCustomer(f), QStringLiteral("Spring Festival Run 2024"));
        f.add("TourContacts", {{"TourID", tour}, {"ContactType", "Venue"}, {"Name", "Ryman Auditorium"},
                               {"Contact", "Front Desk"}, {"Address", "116 5th Ave N"}, {"City", "Nashville"},
                               {"State", "TN"}, {"Zip", "37219"}, {"Phone", "6158894151"}, {"Cell", "6155550123"},
                               {"Fax", "6155550124"}, {"Email", "events@ryman.com"}, {"Website", "www.ryman.com"},
                               {"Notes", "Load-in at the back dock, 2 pm.\nShore power on the north side."},
                               {"EnteredBy", "anna"}, {"EnteredDate", QDateTime(QDate(2024, 3, 4), QTime(14, 5))}});
        f.add("TourContacts", {{"TourID", tour}, {"ContactType", "Hotel"}, {"Name", "Union Station Hotel"},
                               {"Contact", "Group Sales"}, {"Address", "1001 Broadway"}, {"City", "Nashville"},
                               {"State", "TN"}, {"Zip", "37203"}, {"Phone", "6157261001"},
                               {"Email", "groups@unionstationhotel.com"}});
        f.add("TourContacts", {{"TourID", tour}, {"ContactType", "Promoter"}, {"Name", "Live Nation Southeast"},
                               {"Contact", "Marcy Vance"}, {"City", "Atlanta"}, {"State", "GA"},
                               {"Phone", "4045550199"}, {"Cell", "4045550198"}});
        frmTourContacts w;
        w.LoadContacts(QString::number(tour));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        qInfo().noquote() << "tab order:" << WindowChecks::tabOrder(w).join(QStringLiteral(", "));
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmTourContacts-0")));
        w.vsfgContacts->setRow(3);
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmTourContacts-1")));
        w.vsfgContacts->setCol(15);
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmTourContacts-2")));

        // As the office opens it, over the tour window in the main frame.
        MDI& frame = MDI::instance();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        Tours::ConnectMenuCommands();
        Tours::ConnectContactCommands();
        QVERIFY(PopupMenus::open(QStringLiteral("OpenTourContacts"), QString::number(tour)));
        QTest::qWait(50);
        QVERIFY(WindowChecks::shoot(frame, QStringLiteral("frmTourContacts-frame")));
        frame.area()->closeAllSubWindows();
    }
};

QTEST_MAIN(tst_tourcontacts)
#include "tst_tourcontacts.moc"
