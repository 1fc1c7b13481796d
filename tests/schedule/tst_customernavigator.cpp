/*
 * Runs the customer search two ways: straight through CustomerSearch::run, and through the boxes,
 * buttons and grid of frmCustomerNavigator. The data-driven tests fill one box for each data row
 * and compare the sorted strings that found() makes of the result rows; the window tests click
 * Find and read the grid by column number. Most expected values rest on the rows seed() writes, so
 * one more tour or contact there changes counts in several tests. Each test makes its own Fixture
 * before it seeds or opens a window, and two tests share the one MDI frame.
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "schedule/CustomerSearch.h"
#include "schedule/frmCustomerNavigator.h"
#include "shell/MDI.h"
#include "widgets/FlexGrid.h"
#include "widgets/FormattedBox.h"
#include "widgets/PickList.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QtTest>

// The search navigator: what each box finds, the order of the results and the pop-up menu.
class tst_customernavigator : public QObject
{
    Q_OBJECT

    // Two customers with tours and contacts:
    //   Wanderers: tour "Spring Run" (contacts Venue/"O'Brien Hall", Catering/"Müller Foods"),
    //              tour "Fall Run" (no contacts; its own Contact1 is "Dana Fall")
    //   Drifters:  tour "Summer_Days" (contact Venue/"Red Rock"), a role block tour manager "Lee Ward"
    //   a tour without a customer: "Orphan Tour"
    struct Data {
        // The IDs the inserts returned. Tests compare with these rather than with fixed numbers,
        // so they don't depend on where the database starts counting.
        qint64 wanderers = 0, drifters = 0, spring = 0, fall = 0, summer = 0, orphan = 0;
    };
    static Data seed(Fixture& f)
    {
        // The order of the inserts matters: a tour needs its customer's ID and a contact its
        // tour's ID. Wanderers go in before Drifters, and spring before fall, because
        // everythingSorted expects ascending IDs to give that order.
        Data d;
        d.wanderers = f.add("Customer", {{"Name", "Wanderers"}, {"Contact1", "Jo Wander"}, {"City", "Austin"},
                                         {"State", "TX"}, {"Phone1", "5125550100"}});
        d.drifters = f.add("Customer", {{"Name", "Drifters"}, {"Contact5", "Lee Ward"}, {"Fax6", "6155550199"}});
        // A customer without a tour gives no result row, although its Contact1 is the same as that
        // of Wanderers. It still counts in the window's customer list, which is why
        // everythingSorted expects three entries there.
        f.add("Customer", {{"Name", "No Tours Inc"}, {"Contact1", "Jo Wander"}});
        d.spring = f.add("Tour", {{"TourName", "Spring Run"}, {"CustomerID", d.wanderers}});
        d.fall = f.add("Tour", {{"TourName", "Fall Run"}, {"CustomerID", d.wanderers}, {"Contact1", "Dana Fall"}});
        d.summer = f.add("Tour", {{"TourName", "Summer_Days"}, {"CustomerID", d.drifters}});
        // With no CustomerID, this tour's customer row has an empty company ("Customer|"), and its
        // key in the grid has an empty customer ID.
        d.orphan = f.add("Tour", {{"TourName", "Orphan Tour"}});
        f.add("TourContacts", {{"TourID", d.spring}, {"ContactType", "Venue"}, {"Name", "O'Brien Hall"},
                               {"City", "Nashville"}, {"State", "TN"}, {"Cell", "6155550123"}});
        // Added after the Venue contact on purpose of order: the grid must still show Catering
        // first, so the result can't simply follow the order of insertion.
        f.add("TourContacts", {{"TourID", d.spring}, {"ContactType", "Catering"}, {"Name", "Müller Foods"},
                               {"Notes", "vegan menu"}});
        f.add("TourContacts", {{"TourID", d.summer}, {"ContactType", "Venue"}, {"Name", "Red Rock"},
                               {"Address", "1 Canyon Rd"}, {"City", "Morrison"}, {"State", "CO"}, {"Zip", "80465"}});
        return d;
    }

    // "Type|Company" of each result row, in the order found.
    static QStringList found(Database& db, const CustomerSearch::Boxes& boxes)
    {
        QStringList result;
        for (const CustomerSearch::Row& row : CustomerSearch::run(db, boxes))
            result << row.type + QLatin1Char('|') + row.company;
        // Sorting here makes the comparison independent of the order in which the search returns
        // its rows; that order is checked in everythingSorted. Duplicates stay, so a customer with
        // two matching tours must appear twice.
        result.sort();
        return result;
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void boxes_data()
    {
        // The "box" column must hold one of the keys of the map in boxes(), since that name picks
        // the field to fill.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // The type box narrows the contact rows only. All four tours keep their customer row,
        // Wanderers twice for its two tours, while the Catering row and the rows of tours without
        // contacts drop out.
        QTest::newRow("type") << "type" << "ven" << QStringList{"Customer|", "Customer|Drifters", "Customer|Wanderers",
                                                              "Customer|Wanderers", "Venue|O'Brien Hall", "Venue|Red Rock"};
        QTest::newRow("company with a quote") << "company" << "o'brien" << QStringList{"Venue|O'Brien Hall"};
        QTest::newRow("company, non-ASCII") << "company" << "Müller" << QStringList{"Catering|Müller Foods"};
        QTest::newRow("company in the customer") << "company" << "drift" << QStringList{"Customer|Drifters"};
        // The match is in the fall tour's own Contact1. That tour has no TourContacts row, so its
        // result row has neither type nor company, which leaves just the separator.
        QTest::newRow("contact through the tour's own contact")
            << "contact" << "dana" << QStringList{"|"};
        // The name stands in Contact5, not in the first contact, yet the search gives one customer
        // row for the tour and not one for each block.
        QTest::newRow("contact of a role block shows the first block")
            << "contact" << "lee ward" << QStringList{"Customer|Drifters"};
        QTest::newRow("city") << "city" << "nash" << QStringList{"Venue|O'Brien Hall"};
        QTest::newRow("state") << "state" << "TX" << QStringList{"Customer|Wanderers", "Customer|Wanderers"};
        // The digits are part of Fax6 of Drifters, 6155550199. The cell 6155550123 has 555012 at
        // that place and the phone 5125550100 has 555010, so neither matches.
        QTest::newRow("phone in a cell or a fax")
            << "phone" << "555019" << QStringList{"Customer|Drifters"};
        QTest::newRow("phone in a contact's cell") << "phone" << "5550123" << QStringList{"Venue|O'Brien Hall"};
        QTest::newRow("tour") << "tour" << "spring"
                              << QStringList{"Catering|Müller Foods", "Customer|Wanderers", "Venue|O'Brien Hall"};
        // The underscore stands for the space in "Spring Run". "Fall Run" has an l before its
        // space, so it stays out.
        QTest::newRow("underscore is any one character")
            << "tour" << "g_run" << QStringList{"Catering|Müller Foods", "Customer|Wanderers", "Venue|O'Brien Hall"};
        QTest::newRow("percent is any run") << "tour" << "sum%days"
                                            << QStringList{"Customer|Drifters", "Venue|Red Rock"};
        QTest::newRow("notes") << "notes" << "VEGAN" << QStringList{"Catering|Müller Foods"};
        QTest::newRow("nothing found") << "company" << "zzz" << QStringList{};
        // The quotes must reach the database as part of the text. Were they read as SQL, the
        // condition after OR would hold for every row and the list would not be empty.
        QTest::newRow("a statement's quote is text") << "company" << "x' OR '1'='1" << QStringList{};
    }
    void boxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        Fixture f;
        seed(f);
        CustomerSearch::Boxes b;
        // Maps the name in the data row to a pointer to the matching member of Boxes, so one test
        // body serves every box.
        QMap<QString, QString CustomerSearch::Boxes::*> fields{
            {"type", &CustomerSearch::Boxes::type},   {"company", &CustomerSearch::Boxes::company},
            {"contact", &CustomerSearch::Boxes::contact}, {"city", &CustomerSearch::Boxes::city},
            {"state", &CustomerSearch::Boxes::state}, {"phone", &CustomerSearch::Boxes::phone},
            {"tour", &CustomerSearch::Boxes::tour},   {"notes", &CustomerSearch::Boxes::notes}};
        // A name that is not in the map would yield a null member pointer, and writing through
        // that is undefined; a new data row for another box needs an entry above first.
        b.*fields.value(box) = text;
        expected.sort();
        QCOMPARE(found(f.db(), b), expected);
    }

    // What is typed is searched for as it stands on either engine, whatever the server's locale:
    // a backslash is a backslash, '%' and '_' stay wildcards, and letters match without case
    // beyond ASCII too.
    void textAsTyped_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const QStringList elise{"Customer|Élise Roy", "Customer|Élise Roy"};   // one a tour
        const QStringList acdc{"Customer|Élise Roy", "Venue|Große Halle"};
        QTest::newRow("accented capital typed small") << "company" << "élise" << elise;
        QTest::newRow("accented small typed capital") << "company" << "ÉLISE ROY" << elise;
        QTest::newRow("another script") << "company" << "ΣΤΈΛΛΑ" << QStringList{"Catering|Στέλλα"};
        QTest::newRow("accents are no case") << "company" << "elise" << QStringList{};
        QTest::newRow("backslash") << "tour" << "ac\\dc" << acdc;
        // The C++ literal is c, one backslash, a percent sign and night. The backslash matches
        // itself and the percent sign takes "DC ", so AC\DC Night is found; if the backslash
        // escaped the wildcard, nothing would be.
        QTest::newRow("backslash then wildcard") << "tour" << "c\\%night" << acdc;
        QTest::newRow("two backslashes are two") << "tour" << "ac\\\\dc" << QStringList{};
        // A backslash followed by any one character: it matches the backslash and the D in AC\DC,
        // and nothing in "Plain".
        QTest::newRow("backslash before underscore") << "tour" << "\\_" << acdc;
        QTest::newRow("wildcards with letters beyond ASCII") << "company" << "gro_e%HALLE" << QStringList{"Venue|Große Halle"};
    }
    void textAsTyped()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        Fixture f;
        const qint64 elise = f.add("Customer", {{"Name", "Élise Roy"}});
        const qint64 tour = f.add("Tour", {{"TourName", "AC\\DC Night"}, {"CustomerID", elise}});
        f.add("TourContacts", {{"TourID", tour}, {"ContactType", "Venue"}, {"Name", "Große Halle"}});
        // The second tour of the same customer gives the second "Customer|Élise Roy" row when the
        // company box matches, and shows that the tour box leaves out a tour whose name doesn't
        // match.
        const qint64 other = f.add("Tour", {{"TourName", "Plain"}, {"CustomerID", elise}});
        f.add("TourContacts", {{"TourID", other}, {"ContactType", "Catering"}, {"Name", "Στέλλα"}});
        CustomerSearch::Boxes b;
        // The rows above use only these two boxes; any name other than "company" fills the tour
        // box.
        if (box == "company")
            b.company = text;
        else
            b.tour = text;
        expected.sort();
        QCOMPARE(found(f.db(), b), expected);
    }

    // Boxes together must all hold; the customer list narrows to that customer's tours.
    void combined()
    {
        Fixture f;
        const Data d = seed(f);
        CustomerSearch::Boxes b;
        b.customerId = d.wanderers;
        b.type = "venue";
        QCOMPARE(found(f.db(), b), (QStringList{"Customer|Wanderers", "Customer|Wanderers", "Venue|O'Brien Hall"}));
        // Spring now fails on its name. Fall has no Venue contact, so only its customer row is
        // left, which the type box doesn't remove.
        b.tour = "fall";
        QCOMPARE(found(f.db(), b), (QStringList{"Customer|Wanderers"}));
    }

    // With every box empty: each tour once per contact (once without), and once as a customer
    // row; sorted by customer ID, then tour ID, each tour's contacts before its customer row.
    void everythingSorted()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        const Data d = seed(f);
        frmCustomerNavigator w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Search Navigator"));
        QCOMPARE(w.vsfgContacts->rows(), 0);
        QCOMPARE(w.cmbCustomer->count(), 3);
        w.btnFind->click();
        // One header row, then five contact rows (two for spring, one for summer, and one each for
        // fall and the orphan, which have no contacts), then four customer rows, one a tour: ten
        // in all.
        QCOMPARE(w.vsfgContacts->rows(), 1 + 5 + 4);
        QCOMPARE(w.vsfgContacts->textMatrix(0, 3), QStringLiteral("Customer"));
        QVERIFY(w.vsfgContacts->colHidden(0) && w.vsfgContacts->colHidden(1) && w.vsfgContacts->colHidden(2));
        QCOMPARE(w.vsfgContacts->fixedCols(), 3);
        QList<QPair<QString, QString>> keys;
        // Columns 1 and 2 are hidden but hold the customer ID and the tour ID, the keys of the
        // sort. Row 0 is the header, so the data starts at 1.
        for (int r = 1; r < w.vsfgContacts->rows(); ++r)
            keys.append({w.vsfgContacts->textMatrix(r, 1), w.vsfgContacts->textMatrix(r, 2)});
        const QString wa = QString::number(d.wanderers), dr = QString::number(d.drifters);
        // The tour without a customer comes first, its customer ID being empty, then Wanderers
        // with the lower ID, then Drifters.
        const QList<QPair<QString, QString>> expected = {
            {"", QString::number(d.orphan)}, {"", QString::number(d.orphan)},
            {wa, QString::number(d.spring)}, {wa, QString::number(d.spring)}, {wa, QString::number(d.spring)},
            {wa, QString::number(d.fall)},   {wa, QString::number(d.fall)},
            {dr, QString::number(d.summer)}, {dr, QString::number(d.summer)}};
        QCOMPARE(keys, expected);
        // Within a tour its contacts by type come first, its customer row last.
        QStringList types;
        for (int r = 1; r < w.vsfgContacts->rows(); ++r)
            types << w.vsfgContacts->textMatrix(r, 5);
        QCOMPARE(types, (QStringList{"", "Customer", "Catering", "Venue", "Customer", "", "Customer", "Venue", "Customer"}));
        QCOMPARE(w.vsfgContacts->row(), 1);
        // The customer row of the summer tour: the customer's first block, no cell.
        for (int r = 1; r < w.vsfgContacts->rows(); ++r) {
            // Address, city, state and zip are joined into one cell in column 8. The check of the
            // types above makes sure such a row exists, so this comparison does run.
            if (w.vsfgContacts->textMatrix(r, 5) == QLatin1String("Venue") && w.vsfgContacts->textMatrix(r, 2) == QString::number(d.summer))
                QCOMPARE(w.vsfgContacts->textMatrix(r, 8), QStringLiteral("1 Canyon Rd, Morrison, CO 80465"));
            if (w.vsfgContacts->textMatrix(r, 5) == QLatin1String("Customer"))
                QVERIFY(w.vsfgContacts->textMatrix(r, 10).isEmpty());
        }

        w.btnClear->click();
        // Clearing takes the header row away too, back to the state before the first search.
        QCOMPARE(w.vsfgContacts->rows(), 0);
        QVERIFY(!w.cmbCustomer->hasChoice());
    }

    // Opened from the menu, the window has the size it gives itself (9705 by 10245 twips), and the
    // grid fills what the boxes above it leave.
    void openedInTheFrameAtItsOwnSize()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        MDI& frame = MDI::instance();
        // A frame with room for the whole window (a smaller one opens it at its client area).
        frame.resize(1366, 900);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto* w = frame.load<frmCustomerNavigator>();
        // At 15 twips to the pixel this is 647 by 683. The comparison is retried because the size
        // may settle only after further events.
        QTRY_COMPARE(w->size(), QSize(9705 / 15, 10245 / 15));
        QVERIFY(w->vsfgContacts->width() >= w->width() - 30);
        // The boxes take 3270 twips, or 218 pixels, and 30 more are allowed for margins, so the
        // grid must be at least 435 pixels high.
        QVERIFY(w->vsfgContacts->height() >= w->height() - 3270 / 15 - 30);
        // The frame outlives this test, so the window is closed here and not left open for the
        // tests that follow.
        MDI::frameOf(w)->close();
    }

    // Two statements a search, whatever the number of tours.
    void twoStatements()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        seed(f);
        frmCustomerNavigator w;
        w.txtTour->setText("run");
        // Resetting just before the click leaves the statements of the login, the seeding and the
        // window's own loading out of the count.
        f.db().resetStatementCount();
        w.btnFind->click();
        QCOMPARE(f.db().statementCount(), quint64(2));
        // Adds up to 20000 tours whose names start with "Run", so the text still in the tour box
        // matches them. A search that ran a statement for each tour would now show it in the
        // count.
        f.db().exec("INSERT INTO Tour (TourName, CustomerID) SELECT 'Run ' || DateField, 1 FROM DateRange "
                    "WHERE DateField >= '2000-01-01' LIMIT 20000");
        f.db().resetStatementCount();
        w.btnFind->click();
        QCOMPARE(f.db().statementCount(), quint64(2));
        QVERIFY(w.vsfgContacts->rows() > 20000);
    }

    // The menu shows on a right-button release over a data row, which becomes the current row;
    // not over the header, nor for the left button.
    void popupOnRelease()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        seed(f);
        MDI& frame = MDI::instance();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto* w = frame.load<frmCustomerNavigator>();
        w->btnFind->click();
        QMenu* menu = frame.menu(QStringLiteral("Popup"));
        QVERIFY(menu);
        auto release = [&](int row, Qt::MouseButton button) {
            // The grid may show a cell in one of several views, so the event goes to the viewport
            // of the view that holds this row, with the position given in that viewport's
            // coordinates.
            QAbstractItemView* v = w->vsfgContacts->viewFor(row, 3);
            const QPoint at = w->vsfgContacts->cellRect(row, 3).center();
            QMouseEvent e(QEvent::MouseButtonRelease, at, v->viewport()->mapToGlobal(at), button, Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(v->viewport(), &e);
        };
        release(0, Qt::RightButton);
        QVERIFY(!menu->isVisible());
        release(4, Qt::LeftButton);
        QVERIFY(!menu->isVisible());
        // The event is sent, not posted, so the grid has handled it when this returns and the
        // current row can be checked at once; the menu's showing is waited for.
        release(4, Qt::RightButton);
        QCOMPARE(w->vsfgContacts->row(), 4);
        QTRY_VERIFY(menu->isVisible());
        // The menu belongs to the shared frame and would otherwise stay open after this test.
        menu->hide();
    }
    // Pictures of the window before and after a search, when QUILLORY_SHOT_DIR names a folder.
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        seed(f);
        // Longer names and fuller addresses than seed() writes, so the pictures show how the
        // columns cope with them.
        const qint64 ramblers = f.add("Customer", {{"Name", "The Blue Ridge Ramblers"}, {"Contact1", "Dana Reed"},
                                                   {"Address1", "1200 Music Square West"}, {"City", "Nashville"},
                                                   {"State", "TN"}, {"Zip", "37203"}, {"Phone1", "6155550100"},
                                                   {"Fax1", "6155550101"}, {"Email1", "dana@blueridgeramblers.com"}});
        const qint64 tour = f.add("Tour", {{"TourName", "Spring Festival Run 2024"}, {"CustomerID", ramblers}});
        f.add("TourContacts", {{"TourID", tour}, {"ContactType", "Venue"}, {"Name", "Ryman Auditorium"},
                               {"Contact", "Front Desk"}, {"Address", "116 5th Ave N"}, {"City", "Nashville"},
                               {"State", "TN"}, {"Zip", "37219"}, {"Phone", "6158894151"}, {"Cell", "6155550123"},
                               {"Fax", "6155550124"}, {"Email", "events@ryman.com"}});
        f.add("TourContacts", {{"TourID", tour}, {"ContactType", "Hotel"}, {"Name", "Union Station Hotel"},
                               {"Contact", "Group Sales"}, {"Address", "1001 Broadway"}, {"City", "Nashville"},
                               {"State", "TN"}, {"Zip", "37203"}, {"Phone", "(615) 726-1001"}});
        frmCustomerNavigator w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        qInfo().noquote() << "tab order:" << WindowChecks::tabOrder(w).join(QStringLiteral(", "));
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmCustomerNavigator-0")));
        w.btnFind->click();
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmCustomerNavigator-1")));
        // Focus moves on from the phone box to the city box before the search, as when a user
        // fills in one box and goes to the next.
        w.txtPhone->setFocus();
        w.txtPhone->setText("615");
        w.txtCity->setFocus();
        w.cmbType->setCurrentText("Venue");
        w.btnFind->click();
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmCustomerNavigator-2")));
    }
};

QTEST_MAIN(tst_customernavigator)
#include "tst_customernavigator.moc"
