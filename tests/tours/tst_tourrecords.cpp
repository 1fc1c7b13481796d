/*
 * Saves tours through TourRecords on a test database and reads the tables back, to pin down what a
 * save stores, replaces, refuses or undoes. Most tests build a header and item rows as text, as a
 * grid would hold them, pass both to saveTour with a user and a time, then query Tour, TourItems
 * and Referrals directly. The other tests cover loading rows, refusing numbers, listing schedule
 * conflicts and finding the stored numbers of edited rows. The tests run on PostgreSQL or a second
 * engine, so expected results must hold on both.
 */
#include "TestDb.h"
#include "tours/ItemColumns.h"
#include "tours/TourRecords.h"
#include "core/DbError.h"
#include "core/DbValue.h"

#include <QSqlRecord>
#include <QtTest>

using TourRecords::TourHeader;

namespace {

// Two different moments, so that a stamp of the first save cannot be mistaken for one of the
// second.
const QDateTime First(QDate(2024, 2, 1), QTime(10, 30));
const QDateTime Second(QDate(2024, 2, 3), QTime(16, 5));

// The amounts are text on purpose, as saveTour does the reading: "1500.5" is expected back as
// 1500.5 and "12abc" as 12. The id is left at its default, which makes a save create a new tour.
// The customer number need not exist in Customer; several tests pass 1 without adding that row.
TourHeader header(qint64 customer)
{
    TourHeader h;
    h.customerId = customer;
    h.tourName = "Spring Tour";
    h.status = "Quote - Active";
    h.city = "Nashville";
    h.totalTourBudget = "1500.5";
    h.includedInContract = "1000";
    h.clientResp = "12abc";
    h.allInclusive = true;
    return h;
}

// Builds one item row of ItemCol::Count cells, where the cells not set here stay empty. Dates are
// written month first: "3/4/2024" is read back as 4 March 2024. The referral amount is "0", so a
// row made here adds nothing to Referrals until a test changes it.
QStringList itemRow(int number, const QString& unitId)
{
    QStringList row(ItemCol::Count);
    row[ItemCol::Number] = QString::number(number);
    row[ItemCol::BusID] = unitId;
    row[ItemCol::StartDate] = "3/4/2024";
    row[ItemCol::EndDate] = "3/10/2024";
    row[ItemCol::DriverID] = "7";
    row[ItemCol::TourDays] = "7";
    row[ItemCol::BilledDays] = "8.5";
    row[ItemCol::BusRate] = "450";
    row[ItemCol::BusRateType] = "Per Day";
    row[ItemCol::BusTotal] = "3150";
    row[ItemCol::Budget] = "3150";
    // With all charges paid by "Contract", a test needs to change just the payment cells it is
    // about; the rest must come back with the contract flag alone.
    for (const auto& cols : ItemCol::Charges)
        row[cols.pmt] = "Contract";
    row[ItemCol::PickupLocation] = "Hotel Lobby";
    row[ItemCol::ReferralCompanyID] = "0";
    row[ItemCol::ReferralAmount] = "0";
    return row;
}

// The result of the query is dereferenced without a check, so the item must be stored. The key is
// the tour together with the item's number, as item numbers start again at 1 in another tour.
QSqlRecord item(Fixture& f, qint64 tour, int id)
{
    return *f.db().row("SELECT * FROM TourItems WHERE TourID = ? AND ID = ?", {tour, id});
}

} // namespace

// The tests share no data: each builds its own Fixture, and a test with a _data slot does so again
// for each data row. That is what lets some of them count whole tables and expect 0.
class tst_TourRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before each test and each data row, so the engine's name stands in the
    // log next to any failure.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void newThenEditedAuditColumns()
    {
        Fixture f;
        const qint64 customer = f.add("Customer", {{"Name", "Acme"}});
        // The result is tested before it is dereferenced: saveTour returns no id when there was no
        // tour to write to, as deletedTourWritesNothing shows.
        const auto id = TourRecords::saveTour(f.db(), header(customer), {itemRow(1, "5")}, "anna", First);
        QVERIFY(id && *id > 0);
        auto tour = *f.db().row("SELECT * FROM Tour WHERE ID = ?", {*id});
        QCOMPARE(tour.value("EnteredBy").toString(), QStringLiteral("anna"));
        QCOMPARE(DbValue::toDateTime(tour.value("DateEntered")), First);
        // A first save leaves both edit columns NULL, which is how a tour never edited is told
        // from one that was.
        QVERIFY(tour.value("EditedBy").isNull());
        QVERIFY(tour.value("DateEdited").isNull());
        QCOMPARE(DbValue::toDouble(tour.value("TotalTourBudget")), 1500.5);
        // The header's text was "12abc": the number at its start counts and the rest is dropped.
        QCOMPARE(DbValue::toDouble(tour.value("ClientResp")), 12.0);
        QCOMPARE(DbValue::toFlag(tour.value("AllInclusive")), true);

        TourHeader again = header(customer);
        // Setting the id turns the save into an update of that tour. It must return the same id,
        // keep who entered the tour and when, and fill in the edit columns with "bob" and the
        // second time.
        again.id = *id;
        again.tourName = "Spring Tour II";
        QCOMPARE(TourRecords::saveTour(f.db(), again, {}, "bob", Second), id);
        tour = *f.db().row("SELECT * FROM Tour WHERE ID = ?", {*id});
        QCOMPARE(tour.value("EnteredBy").toString(), QStringLiteral("anna"));
        QCOMPARE(DbValue::toDateTime(tour.value("DateEntered")), First);
        QCOMPARE(tour.value("EditedBy").toString(), QStringLiteral("bob"));
        QCOMPARE(DbValue::toDateTime(tour.value("DateEdited")), Second);
        QCOMPARE(tour.value("TourName").toString(), QStringLiteral("Spring Tour II"));
        // Zero items delete the tour's items.
        QCOMPARE(f.count("TourItems", "TourID = ?", {*id}), 0);
    }

    void itemColumnsAndFlags()
    {
        Fixture f;
        QStringList row = itemRow(1, "5");
        row[ItemCol::DriverPmt] = "Driver Collect";
        row[ItemCol::SatellitePmt] = "Client Resp";
        row[ItemCol::InternetPmt] = "Client Resp.";   // not one of the three texts
        row[ItemCol::FuelPmt] = "";
        // A blank before the number and words after it do not matter: 1200 is stored. The "abc"
        // below has no number at its start and is stored as 0.
        row[ItemCol::TotalMiles] = " 1200 miles";
        row[ItemCol::DiscountDays] = "abc";
        const qint64 id = *TourRecords::saveTour(f.db(), header(1), {row}, "anna", First);
        const QSqlRecord r = item(f, id, 1);
        // Joins the three payer flags of one charge into three digits in the order contract,
        // driver, client. "010" therefore means the driver flag alone, and "000" that the payment
        // text matched none of the known ones.
        auto flags = [&](const QString& p) {
            return QString::number(DbValue::toFlag(r.value(p + "Contract"))) + QString::number(DbValue::toFlag(r.value(p + "Driver")))
                   + QString::number(DbValue::toFlag(r.value(p + "Client")));
        };
        QCOMPARE(flags("Bus"), QStringLiteral("100"));
        QCOMPARE(flags("Driver"), QStringLiteral("010"));
        QCOMPARE(flags("Satellite"), QStringLiteral("001"));
        QCOMPARE(flags("Internet"), QStringLiteral("000"));
        QCOMPARE(flags("Fuel"), QStringLiteral("000"));
        QCOMPARE(DbValue::toId(r.value("DriverID")), qint64(7));
        // An empty driver cell is stored as NULL and not as 0, unlike the number cells, so "no
        // driver" stays apart from a driver number.
        QVERIFY(r.value("AddDriverID").isNull());
        QCOMPARE(DbValue::toDouble(r.value("TotalMileage")), 1200.0);
        QCOMPARE(DbValue::toDouble(r.value("DiscountedDays")), 0.0);
        QCOMPARE(DbValue::toDouble(r.value("BilledDays")), 8.5);
        QCOMPARE(DbValue::toDate(r.value("StartDate")), QDate(2024, 3, 4));
        QCOMPARE(r.value("BusRateType").toString(), QStringLiteral("Per Day"));
        QCOMPARE(r.value("PickupLocation").toString(), QStringLiteral("Hotel Lobby"));
        QCOMPARE(DbValue::toDouble(r.value("BusTotal")), 3150.0);
    }

    void referralRows()
    {
        Fixture f;
        QList<QStringList> rows;
        // Items 1 to 5 get the buses 11 to 15, so a referral row's BusID tells which item it came
        // from. The list index is one below the item number: rows[2] is item 3 with bus 13.
        for (int n = 1; n <= 5; ++n)
            rows << itemRow(n, QString::number(10 + n));
        rows[0][ItemCol::ReferralAmount] = "0";
        rows[0][ItemCol::ReferralCompanyID] = "4";     // amount 0: no row
        rows[1][ItemCol::ReferralAmount] = "";
        rows[2][ItemCol::ReferralAmount] = "-50";
        rows[2][ItemCol::ReferralCompanyID] = "4";
        rows[3][ItemCol::ReferralAmount] = "25";
        rows[3][ItemCol::ReferralCompanyID] = "";      // no company: 0
        rows[4][ItemCol::ReferralAmount] = "30";
        rows[4][ItemCol::ReferralCompanyID] = "0";
        const qint64 id = *TourRecords::saveTour(f.db(), header(1), rows, "anna", First);
        const auto refs = f.db().rows("SELECT TourItemID,BusID,Rate,ReferralCompanyID FROM Referrals WHERE TourID = ? "
                                      "ORDER BY TourItemID", {id});
        // Items 1 and 2, with the amounts "0" and "", leave no row. Items 3, 4 and 5 do, as a
        // negative amount counts too. A company cell that is empty or "0" is stored as 0.
        QCOMPARE(refs.size(), 3);
        QCOMPARE(DbValue::toId(refs[0].value(0)), qint64(3));
        QCOMPARE(DbValue::toId(refs[0].value(1)), qint64(13));
        QCOMPARE(DbValue::toDouble(refs[0].value(2)), -50.0);
        QCOMPARE(DbValue::toId(refs[0].value(3)), qint64(4));
        QCOMPARE(DbValue::toId(refs[1].value(3)), qint64(0));
        QCOMPARE(DbValue::toId(refs[2].value(3)), qint64(0));

        // Moved items are stored under their new numbers, with their referral rows.
        TourHeader again = header(1);
        again.id = id;
        // Old item 4 (bus 14, referral 25) becomes number 1 and old item 3 (bus 13, referral -50)
        // number 2. The save replaces the whole set, so five items shrink to two and the referrals
        // must follow the new numbers.
        QList<QStringList> moved{rows[3], rows[2]};
        moved[0][ItemCol::Number] = "1";
        moved[1][ItemCol::Number] = "2";
        TourRecords::saveTour(f.db(), again, moved, "anna", Second);
        QCOMPARE(f.count("TourItems", "TourID = ?", {id}), 2);
        QCOMPARE(DbValue::toId(item(f, id, 1).value("BusID")), qint64(14));
        const auto after = f.db().rows("SELECT TourItemID,Rate FROM Referrals WHERE TourID = ? ORDER BY TourItemID", {id});
        QCOMPARE(after.size(), 2);
        QCOMPARE(DbValue::toDouble(after[0].value(1)), 25.0);
        QCOMPARE(DbValue::toDouble(after[1].value(1)), -50.0);
    }

    void faultLeavesTheStoredTourAsItWas()
    {
        Fixture f;
        QList<QStringList> rows{itemRow(1, "5"), itemRow(2, "6")};
        // Only the second item has a referral, so exactly one Referrals row must still be there
        // after the failed save.
        rows[1][ItemCol::ReferralAmount] = "40";
        const qint64 id = *TourRecords::saveTour(f.db(), header(1), rows, "anna", First);
        // The second item's insert fails.
        if (TestDb::usingPostgres()) {
            // The trigger is created after the first save, which must succeed. PostgreSQL needs a
            // function for it to call; the other engine takes the whole body in the trigger. Both
            // refuse item number 2.
            f.db().exec("CREATE FUNCTION fail_item() RETURNS trigger AS $$ BEGIN "
                        "IF NEW.ID = 2 THEN RAISE EXCEPTION 'item refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
            f.db().exec("CREATE TRIGGER fail_item BEFORE INSERT ON TourItems FOR EACH ROW EXECUTE FUNCTION fail_item()");
        } else {
            f.db().exec("CREATE TRIGGER fail_item BEFORE INSERT ON TourItems WHEN NEW.ID = 2 "
                        "BEGIN SELECT RAISE(ABORT, 'item refused'); END");
        }
        TourHeader again = header(1);
        again.id = id;
        again.tourName = "Changed";
        QList<QStringList> changed{itemRow(1, "8"), itemRow(2, "9")};
        QVERIFY_THROWS_EXCEPTION(DbError, TourRecords::saveTour(f.db(), again, changed, "bob", Second));
        // The save must be undone as a whole. The header still has its old name and no editor,
        // item 1 has bus 5 rather than 8, and the referral of the first save is back in place. A
        // save that wrote in separate transactions would fail one of these checks.
        QCOMPARE(f.db().scalar("SELECT TourName FROM Tour WHERE ID = ?", {id}).toString(), QStringLiteral("Spring Tour"));
        QVERIFY(f.db().scalar("SELECT EditedBy FROM Tour WHERE ID = ?", {id}).isNull());
        QCOMPARE(f.count("TourItems", "TourID = ?", {id}), 2);
        QCOMPARE(DbValue::toId(item(f, id, 1).value("BusID")), qint64(5));
        QCOMPARE(f.count("Referrals", "TourID = ?", {id}), 1);
    }

    void saveThenLoadGivesTheSameCells()
    {
        Fixture f;
        const qint64 unit = f.add("Bus", {{"Name", "Coach 7"}, {"Inactive", 0}});
        // The driver is marked inactive, and the name "Al" is still expected in the loaded row:
        // old tours must go on showing who drove.
        const qint64 driver = f.add("Driver", {{"Name", "Al"}, {"Inactive", 1}});
        QList<QStringList> rows{itemRow(1, QString::number(unit)), itemRow(2, QString::number(unit))};
        rows[0][ItemCol::Unit] = "Coach 7";
        rows[0][ItemCol::DriverID] = QString::number(driver);
        rows[0][ItemCol::Driver] = "Al";
        // Neither 0.23 nor 26.77 has an exact binary form, so these cells show whether a stored
        // number turns back into the same text without stray digits.
        rows[0][ItemCol::BilledMonths] = "0.23";
        rows[0][ItemCol::PayrollFeeTotal] = "26.77";
        rows[0][ItemCol::DriverPmt] = "Client Resp";
        rows[0][ItemCol::Commission] = "45";
        rows[0][ItemCol::ReferralAmount] = "12.5";
        rows[0][ItemCol::ReferralCompanyID] = "3";
        // The quote marks show that the text reaches the database as a value and comes back
        // unchanged.
        rows[0][ItemCol::PickupNotes] = "Gate 'B'";
        rows[1][ItemCol::Unit] = "Coach 7";
        rows[1][ItemCol::DriverID] = "";
        rows[1][ItemCol::BusRateType] = "Per Month";
        const qint64 id = *TourRecords::saveTour(f.db(), header(1), rows, "anna", First);
        // Reset after the inserts and the save, so that the counter holds the statements of the
        // load alone. Both items with their names must come from a single query; one query for
        // each item would already make it 2.
        f.db().resetStatementCount();
        const QList<QStringList> loaded = TourRecords::loadItemRows(f.db(), id);
        QCOMPARE(f.db().statementCount(), quint64(1));
        QCOMPARE(loaded.size(), 2);
        for (int r = 0; r < 2; ++r) {
            // Compares the cells before ItemCol::Stored; the cell at that index is made by the
            // load and is checked after the loop.
            for (int c = 0; c < ItemCol::Stored; ++c) {
                QString expected = rows[r][c];
                // Empty number cells come back as 0; the tour days are whole.
                if (expected.isEmpty() && c != ItemCol::DriverID && c != ItemCol::AddDriverID && c != ItemCol::Driver
                    && c != ItemCol::AddDriver && !(c >= ItemCol::PickupFirst && c <= ItemCol::PickupLast)
                    && c != ItemCol::PriceNotes && c != ItemCol::MiscDesc && c != ItemCol::DOTRateType
                    && c != ItemCol::SatelliteRateType && c != ItemCol::InternetRateType && c != ItemCol::ReferralCompany && c != 102)
                    expected = "0";
                // The column number is put before both texts, so a failure shows which cell
                // differs.
                QCOMPARE(QString::number(c) + "=" + loaded[r][c], QString::number(c) + "=" + expected);
            }
        }
        // The last cell names the item as stored: its number, unit and dates.
        QCOMPARE(loaded[1][ItemCol::Stored].section('|', 0, 0), QStringLiteral("2"));
        QCOMPARE(loaded[1][ItemCol::Stored].section('|', 1, 1), rows[1][ItemCol::BusID]);
    }

    // A number the database cannot hold ("NaN", infinities, past 15 digits, a whole-number
    // column past its size) is refused, naming the field, and nothing is written.
    void numbersTheColumnsCannotHoldAreRefused_data()
    {
        // The field is "budget" or "client" for the header, or else the number of an item column
        // as text, which the test turns back with toInt.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        const QString range = QStringLiteral(" must be a number between -999,999,999,999,999 and 999,999,999,999,999.");
        QTest::newRow("tour budget NaN") << "budget" << "NaN" << "Total Tour Budget" + range;
        QTest::newRow("client total inf") << "client" << "-inf" << "Client Resp." + range;
        QTest::newRow("bus rate 1e20") << QString::number(ItemCol::BusRate) << "1e20" << "Item 2: Bus Rate" + range;
        QTest::newRow("bus total 1e308") << QString::number(ItemCol::BusTotal) << "1e308" << "Item 2: Bus Total" + range;
        QTest::newRow("travel days NaN") << QString::number(ItemCol::TravelIn) << "nan" << "Item 2: Travel In Days" + range;
        // 1e15 is 1,000,000,000,000,000, one more than the largest amount allowed, so this row
        // tests the limit itself.
        QTest::newRow("referral past 15 digits")
            << QString::number(ItemCol::ReferralAmount) << "1e15" << "Item 2: Referral Amount" + range;
        // 3e9 has far fewer than 15 digits but is above 2,147,483,647. Whole-number columns have a
        // narrower range and a message of their own.
        QTest::newRow("tour days past an INTEGER")
            << QString::number(ItemCol::TourDays) << "3e9"
            << "Item 2: Tour Days must be a number between -2,147,483,647 and 2,147,483,647.";
    }
    void numbersTheColumnsCannotHoldAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        Fixture f;
        TourHeader h = header(1);
        // The bad text goes into the second row, so the refusal must say "Item 2". A check that
        // looked at the first item alone would miss it.
        QList<QStringList> rows{itemRow(1, "5"), itemRow(2, "5")};
        if (field == "budget")
            h.totalTourBudget = text;
        else if (field == "client")
            h.clientResp = text;
        else
            rows[1][field.toInt()] = text;
        // The check on its own and the save must give the same text, so that a caller who asks
        // first sees what a save would have said.
        QCOMPARE(TourRecords::unstorableNumber(h, rows).value_or(QString()), refusal);
        // A plain try block is used because the error's text is compared, not just its type. QFAIL
        // returns from the test, so the counts below are reached only after the refusal.
        try {
            TourRecords::saveTour(f.db(), h, rows, "anna", First);
            QFAIL("saved");
        } catch (const DbError& error) {
            QCOMPARE(error.text(), refusal);
        }
        QCOMPARE(f.count("Tour"), 0);
        QCOMPARE(f.count("TourItems"), 0);
        QCOMPARE(f.count("Referrals"), 0);
        // The largest amounts held are stored as they are.
        rows = {itemRow(1, "5")};
        // The limits themselves are inside the range, on the positive and the negative side.
        rows[0][ItemCol::BusRate] = "999999999999999";
        rows[0][ItemCol::BusTotal] = "-999999999999999";
        const qint64 id = *TourRecords::saveTour(f.db(), header(1), rows, "anna", First);
        QCOMPARE(DbValue::toDouble(item(f, id, 1).value("BusRate")), 999999999999999.0);
        QCOMPARE(DbValue::toDouble(item(f, id, 1).value("BusTotal")), -999999999999999.0);
    }

    // The conflict list names a tour whose customer row is gone before the named customers,
    // the same on both engines.
    void conflictsOrderToursWithoutCustomerFirst()
    {
        Fixture f;
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        // Adds the Tour row directly and takes QVariants, so a customer can be missing or NULL,
        // which a TourHeader with its plain number could not express.
        auto tour = [&](const QVariant& customer, const QVariant& name) {
            return f.add("Tour", {{"CustomerID", customer}, {"TourName", name}, {"Status", "Booked"}});
        };
        auto item = [&](qint64 t, int n) {
            f.addRow("TourItems", {{"ID", n}, {"TourID", t}, {"BusID", 5}, {"StartDate", QDate(2024, 3, 1)},
                                   {"EndDate", QDate(2024, 3, 2)}});
        };
        item(tour(acme, "Spring"), 1);
        item(tour(999, "Zed"), 1);                  // the customer row is gone
        // A null QVariant that still has its type, so the column gets NULL rather than an empty
        // text.
        item(tour(acme, QVariant(QMetaType::fromType<QString>())), 1);   // no tour name
        item(tour(QVariant(QMetaType::fromType<qint64>()), "Alone"), 1);
        // The query asks for 1 March alone, and items running from 1 to 2 March overlap it.
        // "Alone" and "Zed" have no customer name and come first, in tour name order; then come
        // Acme's tours, the one without a name before "Spring". PostgreSQL sorts NULL last by
        // default and SQLite first, so the order has to be fixed by the code.
        QCOMPARE(TourRecords::scheduleConflicts(f.db(), 5, QDate(2024, 3, 1), QDate(2024, 3, 1), 0),
                 (QStringList{"      - Alone - 3/1/2024-3/2/2024", "      - Zed - 3/1/2024-3/2/2024",
                              "     Acme -  - 3/1/2024-3/2/2024", "     Acme - Spring - 3/1/2024-3/2/2024"}));
    }

    // The numbers that lines billed from the grid's rows before the tour is saved must name:
    // the stored ones of loaded rows wherever they stand now; nothing when a line would name
    // another item than the one stored under its number.
    void storedNumbersOfTheRows_data()
    {
        QTest::addColumn<QList<int>>("loaded");   // the stored item each row was loaded from; 0: added
        QTest::addColumn<bool>("changedElsewhere");
        QTest::addColumn<QList<qint64>>("numbers");   // empty: none
        QTest::newRow("as loaded") << QList<int>{1, 2, 3} << false << QList<qint64>{1, 2, 3};
        QTest::newRow("moved") << QList<int>{2, 1, 3} << false << QList<qint64>{2, 1, 3};
        QTest::newRow("first removed") << QList<int>{2, 3} << false << QList<qint64>{2, 3};
        QTest::newRow("last removed") << QList<int>{1, 2} << false << QList<qint64>{1, 2};
        // The added row stands at place 4, past the three stored items, so its coming number 4
        // cannot clash with one of them.
        QTest::newRow("one added") << QList<int>{1, 2, 3, 0} << false << QList<qint64>{1, 2, 3, 4};
        // The added row now stands at place 3, but item 3 is still stored as a different item, so
        // a line naming 3 would point to the wrong one. One such row is enough for no numbers at
        // all to be given.
        QTest::newRow("added after a removal") << QList<int>{2, 3, 0} << false << QList<qint64>{};
        QTest::newRow("added in a removed item's place") << QList<int>{1, 2, 0} << false << QList<qint64>{};
        QTest::newRow("changed on another machine") << QList<int>{1, 2, 3} << true << QList<qint64>{};
    }
    void storedNumbersOfTheRows()
    {
        QFETCH(QList<int>, loaded);
        QFETCH(bool, changedElsewhere);
        QFETCH(QList<qint64>, numbers);
        Fixture f;
        const qint64 customer = f.add("Customer", {{"Name", "Acme"}});
        const qint64 tour = *TourRecords::saveTour(f.db(), header(customer),
                                                   {itemRow(1, "5"), itemRow(2, "6"), itemRow(3, "7")}, "anna", First);
        const QList<QStringList> stored = TourRecords::loadItemRows(f.db(), tour);
        QList<QStringList> rows;
        for (int was : loaded) {
            QStringList row = was ? stored.at(was - 1) : itemRow(0, "8");
            // Rows are renumbered by their place, as after moving or removing. For "moved" the
            // first row now says 1 though it was stored as 2, so the answer cannot come from this
            // cell.
            row[ItemCol::Number] = QString::number(rows.size() + 1);
            rows << row;
        }
        // Changes the bus of item 2 behind the loaded rows, which still hold bus 6.
        if (changedElsewhere)
            f.db().execute("UPDATE TourItems SET BusID = 9 WHERE TourID = ? AND ID = 2", {tour});
        const auto got = TourRecords::storedNumbers(f.db(), tour, rows);
        // An empty list and no result look the same after value_or, so the next check tells them
        // apart.
        QCOMPARE(got.value_or(QList<qint64>{}), numbers);
        QCOMPARE(got.has_value(), !numbers.isEmpty());
    }

    void deletedTourWritesNothing()
    {
        Fixture f;
        TourHeader gone = header(1);
        // No Tour row has this id. The save must return nothing, store no item, and not bring the
        // tour back as a new one.
        gone.id = 999;
        QVERIFY(!TourRecords::saveTour(f.db(), gone, {itemRow(1, "5")}, "anna", First));
        QCOMPARE(f.count("TourItems"), 0);
        QCOMPARE(f.count("Tour"), 0);
    }
};

// Runs under QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_TourRecords)
#include "tst_tourrecords.moc"
