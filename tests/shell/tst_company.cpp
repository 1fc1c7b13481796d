/*
 * Checks the company row on both of its ways out of the database: back through Company::readRow,
 * and through MainMod::LoadCompanySettings into the settings record that MainMod::run() holds.
 * Each test builds its own Fixture and, except for the empty-table test, saves the numbered row
 * first. LoadCompanySettings takes no arguments and leaves its result in that shared record, so
 * the row must be stored before the call and the settings read after it. Changes that saveRow is
 * not given are made by plain SQL in between.
 */
#include "TestDb.h"
#include "shell/Company.h"
#include "shell/MDI.h"
#include "shell/frmCompanyInfo.h"

#include <QtTest>

// The company row and the settings the program holds from it.
class tst_company : public QObject
{
    Q_OBJECT

    // A row whose every number tells where it came from: a charge's rate is 100 + its number,
    // its expense side 200 + its number.
    static Company::Row numberedRow()
    {
        Company::Row r;
        // The apostrophe would end an SQL literal early if the name were pasted into a statement
        // unescaped, so the name comparisons cover that too.
        r.Name = QStringLiteral("O'Brien Coaches, Inc.");
        r.Address1 = QStringLiteral("1 Depot Rd");
        r.Address2 = QStringLiteral("Suite 2");
        r.City = QStringLiteral("Nashville");
        r.State = QStringLiteral("TN");
        r.Zip = QStringLiteral("37201");
        r.Phone = QStringLiteral("6155550100");
        r.Fax = QStringLiteral("6155550101");
        r.Website = QStringLiteral("example.com");
        r.Email = QStringLiteral("office@example.com");
        r.KeyPressDelay = 1.5;
        r.TaxRate = 8.25;
        r.MaintenanceEmail = QStringLiteral("shop@example.com");
        r.EmailFromAddress = QStringLiteral("quillory@example.com");
        r.EmailFromName = QStringLiteral("Quillory");
        r.EmailServer = QStringLiteral("mail.example.com");
        r.CheckingAccountName = QStringLiteral("Operating");
        for (int c = 0; c < Company::ChargeCount; ++c) {
            // A charge without a rate column has nowhere to keep a number; one set here would not
            // survive the round trip, and comparing the whole rate array would fail.
            if (Company::charges().at(size_t(c)).rateColumn) {
                r.rate[size_t(c)] = 100 + c;
                r.expense[size_t(c)] = 200 + c;
            }
            // The three texts repeat by charge number: 0 gives Contract, 1 DriverCollect, 2
            // ClientResp, 3 Contract again. Neighbouring charges therefore differ, and a shift by
            // one shows up.
            r.responsibility[size_t(c)] = c % 3 == 0 ? Company::Contract
                                          : c % 3 == 1 ? Company::DriverCollect
                                                       : Company::ClientResp;
            // Odd charges are taxable, even ones are not.
            r.taxable[size_t(c)] = c % 2 == 1;
        }
        return r;
    }

private Q_SLOTS:
    void saveIntoEmptyTableAddsOneRowThenChangesIt()
    {
        Fixture f;
        Company::Row r = numberedRow();
        Company::saveRow(f.db(), r);
        QCOMPARE(f.count(QStringLiteral("Company")), 1);
        r.Name = QStringLiteral("Second Name");
        // The same row goes in again with only its name changed, so the save itself has to find
        // the stored row; the count would be 2 if it inserted.
        Company::saveRow(f.db(), r);
        QCOMPARE(f.count(QStringLiteral("Company")), 1);
        QCOMPARE(Company::readRow(f.db())->Name, QStringLiteral("Second Name"));
    }

    void rowRoundTrip()
    {
        Fixture f;
        const Company::Row r = numberedRow();
        Company::saveRow(f.db(), r);
        // Dereferenced without a check, which relies on the save just above having left a row.
        const Company::Row back = *Company::readRow(f.db());
        QCOMPARE(back.Name, r.Name);
        QCOMPARE(back.Phone, r.Phone);
        QCOMPARE(back.CheckingAccountName, r.CheckingAccountName);
        QCOMPARE(*back.KeyPressDelay, 1.5);
        QCOMPARE(*back.TaxRate, 8.25);
        QCOMPARE(back.rate, r.rate);
        QCOMPARE(back.expense, r.expense);
        QCOMPARE(back.responsibility, r.responsibility);
        QCOMPARE(back.taxable, r.taxable);
        // The columns by their own names: "Tax" + 1 is the drivers, "Tax" + 10 the fuel.
        const auto rec = f.db().row(QStringLiteral("SELECT Tax1, Tax10, Tax16, DOTRate, DOTRateE, AdminContract FROM Company"));
        // A round trip alone would still pass if saving and reading mixed up two columns in the
        // same way, so the stored columns are read directly. Charge 1 is odd and gives 1, charges
        // 10 and 16 give 0, and the DOT columns carry charge 2's 102 and 202.
        QCOMPARE(rec->value(0).toInt(), 1);
        QCOMPARE(rec->value(1).toInt(), 0);
        QCOMPARE(rec->value(2).toInt(), 0);
        QCOMPARE(rec->value(3).toDouble(), 102.0);
        QCOMPARE(rec->value(4).toDouble(), 202.0);
        QCOMPARE(rec->value(5).toString(), Company::ClientResp);
    }

    void settingsFollowTheEditorsOrder()
    {
        Fixture f;
        Company::saveRow(f.db(), numberedRow());
        // The numbered row does not set this date, so it is written by SQL; the settings hold it
        // as year-month-day text.
        f.db().execute(QStringLiteral("UPDATE Company SET CommissionInvoiceStartDate = ?"), {QDate(2011, 7, 1)});
        MainMod::LoadCompanySettings();
        const CompanyRecord& s = MainMod::run().CompanySettings;
        QCOMPARE(s.Name, QStringLiteral("O'Brien Coaches, Inc."));
        QCOMPARE(s.KeyPressDelay, 1.5);
        QCOMPARE(s.TaxRate, 8.25);
        QCOMPARE(s.CommissionInvoiceStartDate, QStringLiteral("2011-07-01"));
        // Satellite first, the flat totals, then DOT, the two fees; the unit and the drivers last.
        const int expected[16] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 2, 16, 17};
        // Each entry of expected is the charge whose rate belongs in that slot: slot 0 holds 103,
        // slot 13 holds 102 and slot 14 holds 116.
        for (int p = 0; p < 16; ++p)
            QCOMPARE(s.ItemRates[size_t(p)], double(100 + expected[p]));
        // Slot 0 gives Contract in either order, since 0 and 3 are both multiples of 3. The next
        // three tell the orders apart: slot 13 by charge number would be DriverCollect, not
        // ClientResp.
        QCOMPARE(s.ItemResponsibility[0], Company::Contract);       // satellite, charge 3
        QCOMPARE(s.ItemResponsibility[13], Company::ClientResp);    // DOT, charge 2
        QCOMPARE(s.ItemResponsibility[16], Company::Contract);      // the unit, charge 0
        QCOMPARE(s.ItemResponsibility[17], Company::DriverCollect); // the drivers, charge 1
        // The taxable flags keep the charge numbers: 2 is DOT, 3 the satellite.
        for (int c = 0; c < 18; ++c)
            QCOMPARE(s.ItemTaxable[size_t(c)], c % 2 == 1);
    }

    void settingsHoldStoredTextsAsTheyAre()
    {
        Fixture f;
        Company::saveRow(f.db(), numberedRow());
        // The lower-case text must come through unchanged rather than be matched to
        // Company::Contract, and the two NULLs must load as an empty text and as zero.
        f.db().execute(QStringLiteral("UPDATE Company SET SatelliteContract = ?, InternetContract = NULL, KeyPressDelay = NULL"),
                       {QStringLiteral("contract")});
        MainMod::LoadCompanySettings();
        const CompanyRecord& s = MainMod::run().CompanySettings;
        QCOMPARE(s.ItemResponsibility[0], QStringLiteral("contract"));
        QCOMPARE(s.ItemResponsibility[1], QString());
        QCOMPARE(s.KeyPressDelay, 0.0);
        QCOMPARE(s.CommissionInvoiceStartDate, QString());
    }

    // A commission start date written as the office writes a date is read as that day; a text
    // that is no date (SQLite keeps one) is said at the start.
    void commissionStartDateAsWritten()
    {
        Fixture f;
        Company::saveRow(f.db(), numberedRow());
        f.db().execute(QStringLiteral("UPDATE Company SET CommissionInvoiceStartDate = 'Jan 1 2024'"));
        MainMod::LoadCompanySettings();
        QCOMPARE(MainMod::run().CompanySettings.CommissionInvoiceStartDate, QStringLiteral("2024-01-01"));
        // No message so far, which ties the single message counted further down to the second
        // load.
        QCOMPARE(f.ui().count(), 0);
        if (f.db().isPostgres())
            return;   // the server refuses a text that is no date
        f.db().execute(QStringLiteral("UPDATE Company SET CommissionInvoiceStartDate = 'first of the year'"));
        MainMod::LoadCompanySettings();
        // The first load left 2024-01-01 in the same record, so an empty text here shows that the
        // old date is cleared and not kept.
        QCOMPARE(MainMod::run().CompanySettings.CommissionInvoiceStartDate, QString());
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Commission Start Date"));
        QVERIFY(f.ui().last().text.contains(QLatin1String("\"first of the year\", which is not a date")));
    }

    void emptyTableOpensTheWindowAndKeepsTheSettings()
    {
        Fixture f;
        // A marker that no stored row contains: if loading from the empty table overwrote the
        // settings, even with blanks, it would be gone.
        MainMod::run().CompanySettings.Name = QStringLiteral("untouched");
        MainMod::LoadCompanySettings();
        QCOMPARE(MainMod::run().CompanySettings.Name, QStringLiteral("untouched"));
        QVERIFY(MDI::instance().child<frmCompanyInfo>());
    }
};

// The company window is a widget, so the tests need the full application object that this macro
// creates.
QTEST_MAIN(tst_company)
#include "tst_company.moc"
