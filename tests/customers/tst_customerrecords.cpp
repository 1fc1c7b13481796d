/*
 * Saves customers and referral companies through their own save() and reads them back, by load()
 * for the fields and by SQL counts where NULL and empty text must be told apart. The tests that
 * need a database make a Fixture of their own, and their expected counts rely on its tables
 * holding just the rows they add. Users and times are passed to save() by the test, so the audit
 * values can be compared exactly. The rules for apostrophes and required names need no database
 * and run from tables of data rows.
 */
#include "TestDb.h"
#include "customers/Customer.h"
#include "customers/EntryRules.h"
#include "customers/ReferralCompany.h"
#include "core/DbValue.h"

#include <QtTest>

using EntryRules::SaveResult;

// The customer and referral company records and their rules, without windows.
class tst_customerrecords : public QObject
{
    Q_OBJECT

    static QStringList names(const QList<EntryRules::NamedId>& list)
    {
        // Keeps the order and the duplicates of the list, so comparing the result checks sorting
        // as well as content.
        QStringList result;
        for (const auto& entry : list)
            result << entry.name;
        return result;
    }

    // A customer with every field filled with a text of its own.
    static Customer fullCustomer()
    {
        Customer c;
        // The padding is there for save(), which trims the name in the object itself;
        // customerAddedThenChanged looks for the trimmed form.
        c.Name = QStringLiteral("  The Midnight Ramblers  ");
        c.LegalName = QStringLiteral("Ramblers Touring LLC");
        c.Address1 = QStringLiteral("12 Main St");
        c.Address2 = QStringLiteral("Suite 4");
        c.City = QStringLiteral("Nashville");
        c.State = QStringLiteral("TN");
        c.Zip = QStringLiteral("37203");
        c.Website = QStringLiteral("ramblers.example");
        c.Contact1 = QStringLiteral("Ann Lee");
        c.Phone1 = QStringLiteral("615-555-0101 x2");
        c.Fax1 = QStringLiteral("615-555-0102");
        c.Email1 = QStringLiteral("ann@ramblers.example");
        c.Contact2 = QStringLiteral("Bo Diaz");
        c.Phone2 = QStringLiteral("615-555-0103");
        c.Fax2 = QStringLiteral("615-555-0104");
        c.Email2 = QStringLiteral("bo@ramblers.example");
        c.DOT = QStringLiteral("DOT 998877");
        c.Inactive = true;
        // The role number goes into the texts so that a mix-up of two roles or two columns shows
        // up in a comparison: role 4 gets "Company 4", "4 Side St" and zip "90004". The same
        // number ends the column names, as in State4.
        for (int b = Customer::FirstRole; b <= Customer::LastRole; ++b) {
            const QString n = QString::number(b);
            CustomerRole& r = c.role(b);
            r.Name = QStringLiteral("Company ") + n;
            r.Contact = QStringLiteral("Person ") + n;
            r.Address = n + QStringLiteral(" Side St");
            r.City = QStringLiteral("City ") + n;
            // Left unset for role 4, as the fax is for role 6, so that saving has to turn an unset
            // text into '' in State4 and Fax6.
            r.State = b == 4 ? QString() : QStringLiteral("CA");
            r.Zip = QStringLiteral("9000") + n;
            r.Phone = QStringLiteral("(555) 100-000") + n;
            r.Cell = QStringLiteral("(555) 200-000") + n;
            r.Fax = b == 6 ? QString() : QStringLiteral("(555) 300-000") + n;
            r.Email = QStringLiteral("role") + n + QStringLiteral("@example.com");
            r.Website = QStringLiteral("role") + n + QStringLiteral(".example");
        }
        c.Notes = QStringLiteral("Line one\nLine two, with \"quotes\" and 'apostrophes'");
        return c;
    }

    // A failing QCOMPARE normally returns from this helper alone: the test is marked as failed,
    // but the caller goes on. EnteredBy and the entry date are left out, because callers check
    // them against the user and time of the first save.
    static void compareCustomers(const Customer& a, const Customer& b)
    {
        QCOMPARE(a.ID, b.ID);
        QCOMPARE(a.Name, b.Name);
        QCOMPARE(a.LegalName, b.LegalName);
        QCOMPARE(a.Address1, b.Address1);
        QCOMPARE(a.Address2, b.Address2);
        QCOMPARE(a.City, b.City);
        QCOMPARE(a.State, b.State);
        QCOMPARE(a.Zip, b.Zip);
        QCOMPARE(a.Website, b.Website);
        QCOMPARE(a.Contact1, b.Contact1);
        QCOMPARE(a.Phone1, b.Phone1);
        QCOMPARE(a.Fax1, b.Fax1);
        QCOMPARE(a.Email1, b.Email1);
        QCOMPARE(a.Contact2, b.Contact2);
        QCOMPARE(a.Phone2, b.Phone2);
        QCOMPARE(a.Fax2, b.Fax2);
        QCOMPARE(a.Email2, b.Email2);
        QCOMPARE(a.DOT, b.DOT);
        QCOMPARE(a.Inactive, b.Inactive);
        for (int block = Customer::FirstRole; block <= Customer::LastRole; ++block) {
            const CustomerRole& x = a.role(block);
            const CustomerRole& y = b.role(block);
            // Putting the eleven texts into lists lets one comparison cover a role, and a failure
            // gives the index of the first text that differs. Both lists must keep the same order
            // of fields.
            QCOMPARE(QStringList({x.Name, x.Contact, x.Address, x.City, x.State, x.Zip, x.Phone, x.Cell,
                                  x.Fax, x.Email, x.Website}),
                     QStringList({y.Name, y.Contact, y.Address, y.City, y.State, y.Zip, y.Phone, y.Cell,
                                  y.Fax, y.Email, y.Website}));
        }
        QCOMPARE(a.Notes, b.Notes);
    }

private Q_SLOTS:
    // QtTest runs this before each test and each data row. It finds tests among the private slots,
    // which is why the static helpers above stand outside that section.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // The cursor must move back by the number of apostrophes that stood before it. In "A''B" with
    // the cursor at 3 two are before it, giving 1; in "X'Y'Z" with the cursor at 1 none is, so it
    // stays at 1.
    void apostrophesRemoved_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("cursorAfter");
        QTest::addColumn<bool>("changed");
        QTest::newRow("none") << "Guns N Roses" << 3 << "Guns N Roses" << 3 << false;
        QTest::newRow("typed one") << "O'" << 2 << "O" << 1 << true;
        QTest::newRow("pasted two") << "A''B" << 3 << "AB" << 1 << true;
        QTest::newRow("cursor before") << "X'Y'Z" << 1 << "XYZ" << 1 << true;
        QTest::newRow("only apostrophes") << "'''" << 3 << "" << 0 << true;
        // The double quotes and the typographic apostrophe are other characters than the straight
        // one, so nothing changes and the cursor stays.
        QTest::newRow("other quotes stay") << "\"Weird\" Al ’s" << 0 << "\"Weird\" Al ’s" << 0 << false;
    }
    // The first two columns go in; QTEST compares the three results with the columns named in its
    // second argument.
    void apostrophesRemoved()
    {
        QFETCH(QString, typed);
        QFETCH(int, cursor);
        const auto fix = EntryRules::removeApostrophes(typed, cursor);
        QTEST(fix.text, "kept");
        QTEST(fix.cursor, "cursorAfter");
        QTEST(fix.changed, "changed");
    }

    // A name made of blanks or tabs counts as missing, while blanks around real text do no harm.
    void requiredNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("legalName");
        QTest::addColumn<bool>("refused");
        QTest::newRow("both") << "Ramblers" << "Ramblers LLC" << false;
        QTest::newRow("no legal name") << "Ramblers" << "" << true;
        QTest::newRow("no name") << "" << "Ramblers LLC" << true;
        QTest::newRow("name of blanks") << "   " << "Ramblers LLC" << true;
        QTest::newRow("legal name of blanks and tab") << "Ramblers" << " \t " << true;
        QTest::newRow("padded names") << "  R  " << " L " << false;
    }
    void requiredNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, legalName);
        QFETCH(bool, refused);
        Customer c;
        c.Name = name;
        c.LegalName = legalName;
        const auto refusal = c.checkRequired();
        // The refusal tests as false when nothing is missing, and has a title and a text to read
        // just when it tests as true.
        QCOMPARE(bool(refusal), refused);
        if (refusal) {
            QCOMPARE(refusal->title, QStringLiteral("Required Fields"));
            QCOMPARE(refusal->text, QStringLiteral("Customer Name and Legal Name is required before saving."));
        }
        // A referral company has no legal name to check, so the expected answer comes from
        // isMissing(name) and not from the "refused" column. In the row "no legal name" the
        // customer is refused and the company accepted.
        ReferralCompany r;
        r.Name = name;
        const auto companyRefusal = r.checkRequired();
        QCOMPARE(bool(companyRefusal), EntryRules::isMissing(name));
        if (companyRefusal) {
            QCOMPARE(companyRefusal->title, QStringLiteral("Required Fields"));
            QCOMPARE(companyRefusal->text, QStringLiteral("Referral Company Name is required before saving."));
        }
    }

    void customerAddedThenChanged()
    {
        Fixture f;
        Customer c = fullCustomer();
        const QDateTime entered(QDate(2024, 3, 1), QTime(10, 30, 15));
        // save() reports Added for an object without a row and puts the new row's ID into it. The
        // load below and the later save go by that ID.
        QCOMPARE(c.save(f.db(), QStringLiteral("anna"), entered), SaveResult::Added);
        QVERIFY(c.ID > 0);
        QCOMPARE(c.Name, QStringLiteral("The Midnight Ramblers"));

        auto loaded = Customer::load(f.db(), c.ID);
        QVERIFY(loaded);
        // This works although c began with a padded name, because save() had already trimmed it in
        // c.
        compareCustomers(*loaded, c);
        QCOMPARE(loaded->EnteredBy, QStringLiteral("anna"));
        QCOMPARE(loaded->DateEntered, entered);
        // An unchosen state is empty text, not NULL.
        QCOMPARE(f.count("Customer", "State4 = '' AND Fax6 = ''"), 1);

        // A later save by someone else writes every field and no audit column.
        loaded->LegalName = QStringLiteral("Ramblers Holdings");
        loaded->role(5).Phone = QStringLiteral("(555) 999-0000");
        loaded->Inactive = false;
        loaded->Notes.clear();
        // Another user and a date nine days later are passed in, so an overwritten audit column
        // would show as "bert" or 10 March.
        QCOMPARE(loaded->save(f.db(), QStringLiteral("bert"), entered.addDays(9)), SaveResult::Changed);
        const auto again = Customer::load(f.db(), c.ID);
        compareCustomers(*again, *loaded);
        QCOMPARE(again->EnteredBy, QStringLiteral("anna"));
        QCOMPARE(again->DateEntered, entered);
        QCOMPARE(f.count("Customer"), 1);
        // Cleared notes must overwrite the old text with '' and not be skipped or stored as NULL.
        QCOMPARE(f.count("Customer", "Notes = ''"), 1);
    }

    void customerListInNameOrder()
    {
        Fixture f;
        // Saved in this order, "Alpha" gets a lower ID than "ALPHA", which decides their order in
        // the list.
        for (const char* name : {"beta", "Alpha", "charlie", "ALPHA", "Bravo"}) {
            Customer c;
            c.Name = QLatin1String(name);
            c.LegalName = QStringLiteral("Legal");
            c.Inactive = QLatin1String(name) == QLatin1String("Bravo");
            c.save(f.db(), QStringLiteral("anna"), f.clock().now());
        }
        const auto list = Customer::list(f.db());
        // Case is ignored; names that compare equal stay apart by their IDs; inactive ones too.
        QCOMPARE(names(list), QStringList({"Alpha", "ALPHA", "beta", "Bravo", "charlie"}));
        QVERIFY(list.at(0).id < list.at(1).id);
        // Index 3 is "Bravo", the one customer saved as inactive above.
        QCOMPARE(Customer::load(f.db(), list.at(3).id)->Inactive, true);
    }

    void oldCustomerWithNullColumns()
    {
        Fixture f;
        // Gives a value for Name alone, so that the other columns checked below are NULL.
        const qint64 id = f.add("Customer", {{"Name", "Old Timer"}});
        auto c = Customer::load(f.db(), id);
        QVERIFY(c);
        // A null and an empty QString compare equal, so these lines accept either; what matters is
        // that a NULL column loads as no text.
        QCOMPARE(c->LegalName, QString());
        QCOMPARE(c->role(3).Phone, QString());
        QCOMPARE(c->role(6).State, QString());
        QCOMPARE(c->Notes, QString());
        QCOMPARE(c->Inactive, false);
        QCOMPARE(c->EnteredBy, QString());
        QVERIFY(!c->DateEntered.isValid());
        // The row just added is the newest, so the next ID belongs to no customer and load()
        // returns nothing.
        QVERIFY(!Customer::load(f.db(), id + 1));

        c->LegalName = QStringLiteral("Old Timer Inc");
        QCOMPARE(c->save(f.db(), QStringLiteral("anna"), f.clock().now()), SaveResult::Changed);
        // One save replaces the NULLs of these columns with empty text or 0, including those the
        // test did not touch.
        QCOMPARE(f.count("Customer", "DOT = '' AND Notes = '' AND Cell5 = '' AND Inactive = 0"), 1);
        // Who entered it stays unknown: a later save writes no audit column.
        QCOMPARE(f.count("Customer", "EnteredBy IS NULL AND DateEntered IS NULL"), 1);
    }

    void savingDeletedRecordWritesNothing()
    {
        Fixture f;
        Customer c = fullCustomer();
        c.save(f.db(), QStringLiteral("anna"), f.clock().now());
        ReferralCompany r;
        r.Name = QStringLiteral("Acme Referrals");
        r.save(f.db(), QStringLiteral("anna"), f.clock().now());
        f.db().execute(QStringLiteral("DELETE FROM Customer"));
        f.db().execute(QStringLiteral("DELETE FROM ReferralCompany"));

        // Both objects still hold the IDs of their first save. Finding no row for them must give
        // Gone and must not fall back to adding the record again, which the counts below would
        // show.
        QCOMPARE(c.save(f.db(), QStringLiteral("bert"), f.clock().now()), SaveResult::Gone);
        QCOMPARE(r.save(f.db(), QStringLiteral("bert"), f.clock().now()), SaveResult::Gone);
        QCOMPARE(f.count("Customer"), 0);
        QCOMPARE(f.count("ReferralCompany"), 0);
    }

    void referralCompanyAddedThenChanged()
    {
        Fixture f;
        ReferralCompany r;
        r.Name = QStringLiteral("  Stage Door Agency ");
        r.Address1 = QStringLiteral("1 Broadway");
        r.City = QStringLiteral("New York");
        r.State = QStringLiteral("NY");
        r.Zip = QStringLiteral("10004");
        // An apostrophe in a contact is allowed and must come back unchanged.
        r.Contact = QStringLiteral("Dee O'Neil");
        r.Phone1 = QStringLiteral("212 555 0100");
        r.Phone3 = QStringLiteral("cell: 917-555-0199");
        r.Notes = QStringLiteral("Pays quarterly.\nCall first.");
        r.Inactive = true;
        const QDateTime entered(QDate(2024, 5, 2), QTime(8, 0, 1));
        QCOMPARE(r.save(f.db(), QStringLiteral("anna"), entered), SaveResult::Added);
        QCOMPARE(r.Name, QStringLiteral("Stage Door Agency"));

        auto loaded = ReferralCompany::load(f.db(), r.ID);
        QVERIFY(loaded);
        // Address2 and Phone2 were left unset and are expected as empty text; the count below
        // shows they are stored as '' and not as NULL.
        QCOMPARE(QStringList({loaded->Name, loaded->Address1, loaded->Address2, loaded->City, loaded->State,
                              loaded->Zip, loaded->Contact, loaded->Phone1, loaded->Phone2, loaded->Phone3,
                              loaded->Notes}),
                 QStringList({r.Name, r.Address1, QString(), r.City, r.State, r.Zip, r.Contact, r.Phone1,
                              QString(), r.Phone3, r.Notes}));
        QCOMPARE(loaded->Inactive, true);
        QCOMPARE(loaded->EnteredBy, QStringLiteral("anna"));
        // The date is called EnteredDate here and DateEntered in Customer.
        QCOMPARE(loaded->EnteredDate, entered);
        QCOMPARE(f.count("ReferralCompany", "Address2 = '' AND Phone2 = ''"), 1);

        loaded->Inactive = false;
        loaded->State.clear();
        QCOMPARE(loaded->save(f.db(), QStringLiteral("bert"), entered.addDays(1)), SaveResult::Changed);
        const auto again = ReferralCompany::load(f.db(), r.ID);
        QCOMPARE(again->Inactive, false);
        QCOMPARE(again->State, QString());
        QCOMPARE(again->EnteredBy, QStringLiteral("anna"));
        QCOMPARE(again->EnteredDate, entered);
        QCOMPARE(f.count("ReferralCompany", "State = ''"), 1);
    }

    void referralCompaniesListedInNameOrder()
    {
        Fixture f;
        // This row is added first and so has the lowest ID, yet must come last: the list goes by
        // name, and inactive companies stay in it.
        const qint64 old = f.add("ReferralCompany", {{"Name", "zulu bookings"}, {"Inactive", 1}});
        for (const char* name : {"Mike Agency", "alpha talent", "Mike Agency"}) {
            ReferralCompany r;
            r.Name = QLatin1String(name);
            r.save(f.db(), QStringLiteral("anna"), f.clock().now());
        }
        const auto list = ReferralCompany::list(f.db());
        QCOMPARE(names(list), QStringList({"alpha talent", "Mike Agency", "Mike Agency", "zulu bookings"}));
        // Companies with the same name remain two entries with IDs of their own.
        QVERIFY(list.at(1).id != list.at(2).id);
        QCOMPARE(list.at(3).id, old);
        // An old row with NULLs loads as empty boxes.
        const auto loaded = ReferralCompany::load(f.db(), old);
        QCOMPARE(loaded->Inactive, true);
        QCOMPARE(loaded->Contact, QString());
        QCOMPARE(loaded->Notes, QString());
    }
};

// Starts a QCoreApplication without a GUI, so nothing here may create a widget. The .moc include
// is needed because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_customerrecords)
#include "tst_customerrecords.moc"
