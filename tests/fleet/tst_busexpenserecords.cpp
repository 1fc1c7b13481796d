/*
 * Data-driven Qt tests that run the expense list query against a database fixture and call the
 * static checks on typed input directly. The list tests share one set of six expenses, inserted
 * out of list order, with two of them pointing at a unit or category that has no row. Filter rows
 * are written as short words which the test turns into an ExpenseFilter, and the results are
 * compared by description. The save and amount tests need no database, since they only pass values
 * in and compare what comes back.
 */
#include "TestDb.h"
#include "fleet/BusExpense.h"

#include <QtTest>

// The expense records without a window: the list's filters and order, the checks before a save.
class tst_busexpenserecords : public QObject
{
    Q_OBJECT

    struct Data {
        // Row ids for building filters. After addExpenses returns, gone no longer matches a
        // category row.
        qint64 coach = 0, trailer = 0, fuel = 0, tires = 0, gone = 0;
    };
    static Data addExpenses(Fixture& f)
    {
        Data d;
        d.coach = f.add("Bus", {{"Name", "Coach 1"}});
        // In plain byte order "Coach 1" would come before "another trailer", so this lower-case
        // name shows whether sorting ignores case. The unit is inactive, yet its expense is still
        // expected in the list.
        d.trailer = f.add("Bus", {{"Name", "another trailer"}, {"Inactive", 1}});
        // Fuel and Tires are looked up, not added, so the fixture's database must already hold
        // them.
        d.fuel = f.db().scalar("SELECT ID FROM ExpenseCategory WHERE Name = 'Fuel'").toLongLong();
        d.tires = f.db().scalar("SELECT ID FROM ExpenseCategory WHERE Name = 'Tires'").toLongLong();
        d.gone = f.add("ExpenseCategory", {{"Name", "Tolls"}});
        auto expense = [&](const char* desc, qint64 bus, qint64 category, QDate date) {
            f.add("BusExpense", {{"Description", desc}, {"BusID", bus}, {"CategoryID", category},
                                 {"ExpenseDate", date}, {"Amount", 10.5}, {"Billable", 1}});
        };
        // The dates sit on the edges of the filter ranges: for 03/01-03/31, February 29 and April
        // 1 fall just outside, while March 1 and 31 must be included.
        expense("coach tires", d.coach, d.tires, QDate(2024, 3, 31));
        expense("coach fuel late", d.coach, d.fuel, QDate(2024, 3, 31));
        expense("coach fuel early", d.coach, d.fuel, QDate(2024, 3, 1));
        expense("trailer fuel", d.trailer, d.fuel, QDate(2024, 2, 29));
        expense("coach tolls", d.coach, d.gone, QDate(2024, 3, 15));
        // 9999 must not be the id of any Bus row, as this expense stands for one whose unit is
        // missing.
        expense("no unit", 9999, d.fuel, QDate(2024, 4, 1));
        // Deleted only after "coach tolls" was stored with this id, which leaves that expense with
        // a category that can't be found.
        f.db().execute("DELETE FROM ExpenseCategory WHERE ID = ?", {d.gone});
        return d;
    }
    static QStringList descriptions(const QList<ExpenseListRow>& rows)
    {
        QStringList result;
        for (const auto& r : rows)
            result << r.Description;
        return result;
    }

private Q_SLOTS:
    // QtTest calls init before every data row, so the engine name is logged next to each result.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void listFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // Missing names first, then by unit name, category name and date (case ignored).
        QTest::newRow("none") << "" << QStringList{"no unit", "trailer fuel", "coach tolls", "coach fuel early",
                                                   "coach fuel late", "coach tires"};
        QTest::newRow("unit") << "coach" << QStringList{"coach tolls", "coach fuel early", "coach fuel late", "coach tires"};
        QTest::newRow("category") << "fuel" << QStringList{"no unit", "trailer fuel", "coach fuel early", "coach fuel late"};
        QTest::newRow("unit and category") << "coach fuel" << QStringList{"coach fuel early", "coach fuel late"};
        QTest::newRow("both end days") << "03/01-03/31" << QStringList{"coach tolls", "coach fuel early",
                                                                       "coach fuel late", "coach tires"};
        QTest::newRow("one day") << "03/31-03/31" << QStringList{"coach fuel late", "coach tires"};
        // A reversed range matches nothing; the two dates are not swapped.
        QTest::newRow("start after end") << "03/31-03/01" << QStringList{};
        QTest::newRow("dates and category") << "fuel 02/29-03/01" << QStringList{"trailer fuel", "coach fuel early"};
    }
    void listFilters()
    {
        QFETCH(QString, filter);
        Fixture f;
        const Data d = addExpenses(f);
        ExpenseFilter ef;
        // Words combine, so "coach fuel" sets both ids and a row must match both. Any other word
        // has to be a MM/dd-MM/dd range, because days.at(1) needs the dash; the year is fixed at
        // 2024, which makes 02/29 valid.
        for (const QString& word : filter.split(' ', Qt::SkipEmptyParts)) {
            if (word == "coach")
                ef.busId = d.coach;
            else if (word == "fuel")
                ef.categoryId = d.fuel;
            else {
                const QStringList days = word.split('-');
                ef.from = QDate::fromString("2024/" + days.at(0), "yyyy/MM/dd");
                ef.to = QDate::fromString("2024/" + days.at(1), "yyyy/MM/dd");
            }
        }
        // Reset after the inserts so that only the list query is counted. It must fetch unit and
        // category names in one statement, not one lookup per row.
        f.db().resetStatementCount();
        const auto rows = ExpenseListRow::query(f.db(), ef);
        QCOMPARE(f.db().statementCount(), quint64(1));
        QTEST(descriptions(rows), "expected");
    }

    void listRowValues()
    {
        Fixture f;
        addExpenses(f);
        const auto rows = ExpenseListRow::query(f.db(), {});
        // With an empty filter, row 0 is "no unit" and row 2 is "coach tolls". A missing unit or
        // category gives an empty name and the expense stays listed.
        QCOMPARE(rows.at(0).BusName, QString());
        QCOMPARE(rows.at(0).CategoryName, QStringLiteral("Fuel"));
        QCOMPARE(rows.at(2).BusName, QStringLiteral("Coach 1"));
        QCOMPARE(rows.at(2).CategoryName, QString());
        QCOMPARE(rows.at(2).ExpenseDate, QDate(2024, 3, 15));
        QCOMPARE(rows.at(2).Amount, 10.5);
        QVERIFY(rows.at(2).Billable);
    }

    void checksBeforeSaving_data()
    {
        QTest::addColumn<bool>("unit");
        QTest::addColumn<bool>("category");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal");
        // Expected refusals are written as title|text, and an empty string means the save is
        // allowed.
        const QString required = "Required Fields|Bus, Category, and Description fields are required before saving.";
        QTest::newRow("no unit") << false << true << "oil" << "5" << required;
        QTest::newRow("no category") << true << false << "oil" << "5" << required;
        QTest::newRow("no description") << true << true << "" << "5" << required;
        // Spaces alone pass as a description, whereas the next row expects an amount of one space
        // to count as missing.
        QTest::newRow("blank description") << true << true << "  " << "5" << "";
        QTest::newRow("no amount") << true << true << "oil" << " " << "Required Fields|Amount is required before saving.";
        QTest::newRow("not a number") << true << true << "oil" << "12abc" << "Invalid Entry|Amount must be a number.";
        QTest::newRow("words") << true << true << "oil" << "ten" << "Invalid Entry|Amount must be a number.";
        QTest::newRow("negative") << true << true << "refund" << "-12.75" << "";
        QTest::newRow("as shown") << true << true << "refund" << "($1,234.50)" << "";
    }
    void checksBeforeSaving()
    {
        QFETCH(bool, unit);
        QFETCH(bool, category);
        QFETCH(QString, description);
        QFETCH(QString, amount);
        const auto refusal = BusExpense::checkRequired(unit, category, description, amount);
        QTEST(refusal ? refusal->title + "|" + refusal->text : QString(), "refusal");
    }

    void amountsRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "1500" << 1500.0;
        QTest::newRow("shown") << "$1,234.50" << 1234.5;
        QTest::newRow("negative shown") << "($5.25)" << -5.25;
        QTest::newRow("negative") << "-0.1" << -0.1;
    }
    void amountsRead()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // If no amount could be read, -999 takes its place; no row expects that value, so the
        // comparison fails.
        QCOMPARE(BusExpense::readAmount(text).value_or(-999), value);
    }
};

QTEST_MAIN(tst_busexpenserecords)
#include "tst_busexpenserecords.moc"
