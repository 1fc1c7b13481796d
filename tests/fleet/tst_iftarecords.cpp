/*
 * Exercises the fuel-tax records from typed text to stored row through Qt Test. A function ending
 * in _data fills a table of cases, and the test of the same name runs once for each row, so a new
 * case usually needs only a new row. The storage tests each build their own Fixture, save through
 * its database with a given user and time, and read the result back through the record's own
 * reader or plain SQL. No test relies on rows left by another.
 */
#include "TestDb.h"
#include "fleet/IFTA.h"
#include "fleet/IFTAMileage.h"
#include "fleet/IFTARates.h"
#include "fleet/IFTAReceipt.h"
#include "core/DbValue.h"

#include <QtTest>

namespace {

// Returns the new row's key, which the tests use as the BusID of readings and receipts.
qint64 addUnit(Fixture& f, const QString& name)
{
    return f.add("Bus", {{"Name", name}, {"Type", "Bus"}, {"Inactive", 0}});
}

// Builds a reading that is not stored yet. ID keeps its default, so save adds a row; a test that
// wants a change must copy in the ID of a stored reading.
IFTAMileage reading(qint64 bus, const QDate& date, const QString& state, int odometer)
{
    IFTAMileage m;
    m.BusID = bus;
    m.TranDate = date;
    m.State = state;
    m.Odometer = odometer;
    return m;
}

} // namespace

// The fuel-tax records: the numeric test of typed numbers, readings, receipts and the rates.
class tst_iftarecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before each test and again for each data row, so the engine's name stands
    // beside every result in the log.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void numeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "125000" << true << 125000.0;
        QTest::newRow("blanks around") << " 12.5 " << true << 12.5;
        // Separators are accepted only where they group by thousands: 1,234,567.5 reads as
        // 1234567.5, while 12,34 further down is no number.
        QTest::newRow("thousands") << "1,234,567.5" << true << 1234567.5;
        QTest::newRow("money") << "$3.10" << true << 3.1;
        // Parentheses are the accounting form of a minus, so ($5.00) gives -5. They cannot be
        // combined with a sign: (-5) is refused below.
        QTest::newRow("negative money") << "($5.00)" << true << -5.0;
        QTest::newRow("minus") << "-7" << true << -7.0;
        QTest::newRow("point first") << ".5" << true << 0.5;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        // In the rows marked false the value is only a filler, because numeric() compares it for
        // numbers alone.
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blanks") << "   " << false << 0.0;
        QTest::newRow("number then words") << "12 miles" << false << 0.0;
        QTest::newRow("percent") << "25%" << false << 0.0;
        QTest::newRow("misplaced separator") << "12,34" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("point alone") << "." << false << 0.0;
        QTest::newRow("sign in parentheses") << "(-5)" << false << 0.0;
        // Well formed, but beyond the largest double (about 1.8e308), so it must count as no
        // number instead of becoming infinity.
        QTest::newRow("too large") << "1e400" << false << 0.0;
    }
    void numeric()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const auto read = IFTA::numeric(text);
        // A failed QCOMPARE leaves the function, so the dereference below is reached only when
        // read holds a value.
        QCOMPARE(read.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*read, value);
    }

    // The grids' "Entered" and "Edited" cells write the date month first, whatever the machine's
    // regional settings.
    void auditText_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("text");
        QTest::newRow("morning") << "anna" << QDateTime(QDate(2024, 1, 15), QTime(9, 5)) << "anna - 1/15/2024 9:05:00 AM";
        QTest::newRow("afternoon") << "ben" << QDateTime(QDate(2024, 11, 3), QTime(17, 30, 12))
                                   << "ben - 11/3/2024 5:30:12 PM";
        // At exactly midnight the time is left out and the date stands alone.
        QTest::newRow("midnight") << "anna" << QDateTime(QDate(2024, 2, 29), QTime(0, 0)) << "anna - 2/29/2024";
        // An invalid date leaves the separator in place, with its trailing blank; the same holds
        // when the user is empty too.
        QTest::newRow("no date") << "anna" << QDateTime() << "anna - ";
        QTest::newRow("nothing") << "" << QDateTime() << " - ";
    }
    void auditText()
    {
        QFETCH(QString, user);
        QFETCH(QDateTime, when);
        // QTEST fetches the expected value itself from the column named "text" of the current row.
        QTEST(IFTA::auditText(user, when), "text");
    }

    void mileageCheck_data()
    {
        QTest::addColumn<bool>("unit");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("odometer");
        QTest::addColumn<QString>("toll");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stored");
        // The order of the checks decides which message appears. A missing unit, state or odometer
        // gives the first; empty toll miles are not among the required entries and fall through to
        // the numeric message.
        const QString required = "You must select a Bus, State, and enter miles before saving.";
        const QString numeric = "Odometer and Toll Miles must be numeric.";
        const QString range = "Odometer and Toll Miles must be whole numbers from -2,147,483,648 to 2,147,483,647.";
        QTest::newRow("no unit") << false << "TN" << "10" << "0" << required << 0;
        QTest::newRow("no state") << true << "" << "10" << "0" << required << 0;
        QTest::newRow("no odometer") << true << "TN" << "" << "0" << required << 0;
        QTest::newRow("toll miles empty") << true << "TN" << "10" << "" << numeric << 0;
        QTest::newRow("odometer words") << true << "TN" << "ten" << "0" << numeric << 0;
        // Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. Rounding halves up
        // would give 13 here, so this row tells the two rules apart.
        QTest::newRow("half down to even") << true << "TN" << "12.5" << "0" << QString() << 12;
        QTest::newRow("half up to even") << true << "TN" << "13.5" << "0" << QString() << 14;
        QTest::newRow("thousands") << true << "TN" << "125,000.4" << "0" << QString() << 125000;
        QTest::newRow("largest") << true << "TN" << "2147483647" << "0" << QString() << 2147483647;
        // One more than the largest signed 32-bit integer, which the row above still accepts.
        QTest::newRow("beyond the column") << true << "TN" << "2147483648" << "0" << range << 0;
        // The exponent form passes the numeric test, so it is the range check that stops 1e12.
        QTest::newRow("toll beyond") << true << "TN" << "5" << "1e12" << range << 0;
    }
    void mileageCheck()
    {
        QFETCH(bool, unit);
        QFETCH(QString, state);
        QFETCH(QString, odometer);
        QFETCH(QString, toll);
        QFETCH(QString, message);
        QFETCH(int, stored);
        const auto refusal = IFTAMileage::check(unit, state, odometer, toll);
        // No refusal is compared as an empty text, which is what the accepted rows hold as their
        // message. The title below is the same for all three messages.
        QCOMPARE(refusal ? refusal->text : QString(), message);
        if (refusal)
            QCOMPARE(refusal->title, QStringLiteral("Required Fields"));
        else
            QCOMPARE(*IFTAMileage::wholeMiles(odometer), stored);
    }

    void readingsListedByUnitAndRange()
    {
        Fixture f;
        const qint64 a = addUnit(f, "Alpha");
        const qint64 b = addUnit(f, "Bravo");
        const QDate d(2024, 3, 10);
        // The odometers 1 to 6 serve as labels for the rows. Listing Alpha from March 10 to 11
        // must drop 4 (the day before), 5 (the day after) and 6 (the other unit). The loop takes
        // copies because the list's elements are const and save writes the new key into the
        // reading.
        for (auto m : {reading(a, d, "TX", 1), reading(a, d, "AL", 2), reading(a, d.addDays(1), "TN", 3),
                       reading(a, d.addDays(-1), "GA", 4), reading(a, d.addDays(2), "GA", 5), reading(b, d, "TN", 6)})
            QCOMPARE(m.save(f.db(), "anna", f.clock().now()), IFTA::SaveResult::Added);

        // Without the reset the six saves would be counted too. The list must come from a single
        // statement, however many rows it returns.
        f.db().resetStatementCount();
        const auto listed = IFTAMileage::list(f.db(), a, d, d.addDays(1));
        QCOMPARE(f.db().statementCount(), quint64(1));
        QStringList seen;
        for (const IFTAMileage& m : listed)
            seen << m.State + QString::number(m.Odometer);
        QCOMPARE(seen, (QStringList{"TN3", "AL2", "TX1"}));  // newest first, then by state; both ends count
        QCOMPARE(listed.first().EnteredBy, QStringLiteral("anna"));
        // Holds only while the fixture's clock stands still between the save and this comparison.
        QCOMPARE(listed.first().EditedDate, f.clock().now());
    }

    void readingChangedKeepsWhoEnteredIt()
    {
        Fixture f;
        const qint64 a = addUnit(f, "Alpha");
        IFTAMileage m = reading(a, QDate(2024, 3, 10), "TN", 100);
        m.save(f.db(), "anna", f.clock().now());
        const QDateTime later = f.clock().now().addDays(1);
        IFTAMileage changed = reading(a, QDate(2024, 3, 11), "GA", 250);
        // The key alone makes this a change of the stored row. The new object carries no entry
        // stamp, so the checks below show that save leaves the stored EnteredBy and EnteredDate
        // alone instead of writing its own blanks over them.
        changed.ID = m.ID;
        changed.Notes = "fixed";
        QCOMPARE(changed.save(f.db(), "ben", later), IFTA::SaveResult::Changed);
        QCOMPARE(f.count("IFTABusMileage"), 1);
        const auto row = f.db().row("SELECT * FROM IFTABusMileage");
        QCOMPARE(DbValue::toText(row->value("EnteredBy")), QStringLiteral("anna"));
        QCOMPARE(DbValue::toDateTime(row->value("EnteredDate")), f.clock().now());
        QCOMPARE(DbValue::toText(row->value("EditedBy")), QStringLiteral("ben"));
        QCOMPARE(DbValue::toDateTime(row->value("EditedDate")), later);
        QCOMPARE(DbValue::toDate(row->value("TranDate")), QDate(2024, 3, 11));
        QCOMPARE(DbValue::toText(row->value("Notes")), QStringLiteral("fixed"));

        // The row vanishes while the object still holds its key. Save must report Gone and must
        // not add the reading again.
        f.db().execute("DELETE FROM IFTABusMileage");
        QCOMPARE(changed.save(f.db(), "ben", later), IFTA::SaveResult::Gone);
        QCOMPARE(f.count("IFTABusMileage"), 0);
    }

    void receiptCheckAndPriceExt_data()
    {
        QTest::addColumn<QString>("gallons");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("ext");   // empty: no price ext
        const QString required = "You must select a Bus, State, and enter gallons and price each before saving.";
        const QString numeric = "Gallons and Price Each Miles must be numeric.";
        QTest::newRow("plain") << "12.5" << "3.1" << QString() << "38.75";
        // The amounts are parsed like other typed numbers: 1,200.00 times $3.10 is 1200 * 3.1 =
        // 3720.
        QTest::newRow("as the boxes show them") << "1,200.00" << "$3.10" << QString() << "3720";
        // A missing amount gives the required message and one that is no number the numeric
        // message; neither has an extended price.
        QTest::newRow("no gallons") << "" << "3.1" << required << "";
        QTest::newRow("no price") << "12" << "" << required << "";
        QTest::newRow("gallons words") << "lots" << "3.1" << numeric << "";
    }
    void receiptCheckAndPriceExt()
    {
        QFETCH(QString, gallons);
        QFETCH(QString, price);
        QFETCH(QString, message);
        QFETCH(QString, ext);
        const auto refusal = IFTAReceipt::check(true, "TN", gallons, price);
        QCOMPARE(refusal ? refusal->text : QString(), message);
        const auto computed = IFTAReceipt::priceExt(gallons, price);
        // QString::number writes six significant digits by default, so a tiny binary rounding
        // error in the product does not show in the text.
        QCOMPARE(computed ? QString::number(*computed) : QString(), ext);
        // A missing unit and a missing state share one message.
        QCOMPARE(IFTAReceipt::check(false, "TN", "1", "1")->text, IFTAReceipt::check(true, "", "1", "1")->text);
    }

    void receiptSavedWithoutItsExtendedPrice()
    {
        Fixture f;
        const qint64 a = addUnit(f, "Alpha");
        IFTAReceipt r;
        r.BusID = a;
        r.TranDate = QDate(2024, 3, 10);
        r.State = "TN";
        r.Gallons = 12.5;
        r.PriceEach = 3.1;
        QCOMPARE(r.save(f.db(), "anna", f.clock().now()), IFTA::SaveResult::Added);
        // The same day as start and end still finds the receipt, so both ends of the range count.
        const auto listed = IFTAReceipt::list(f.db(), a, r.TranDate, r.TranDate);
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().Gallons, 12.5);
        QCOMPARE(listed.first().PriceEach, 3.1);
        QCOMPARE(listed.first().priceExt(), 38.75);
        QCOMPARE(listed.first().RefNumber, QString());
        // The price is worked out on reading, 12.5 * 3.1 = 38.75. The column count guards this: a
        // column added to the table means raising the 11 here.
        QCOMPARE(f.db().row("SELECT * FROM IFTABusReceipt")->count(), 11);  // no column for it
    }

    void ratesSavedOncePerState()
    {
        Fixture f;
        const int states = f.count("State");
        auto rows = IFTARates::load(f.db());
        QCOMPARE(rows.size(), states);
        // Every state is listed even before a rate exists for it; ID 0 marks an entry without a
        // stored row.
        QCOMPARE(rows.first().ID, qint64(0));

        QList<IFTARates::Entry> entries;
        // TN gets a real rate, GA a text that is no number, and the other states stay empty. All
        // of them are stored, GA with a rate of 0.
        for (const auto& r : rows)
            entries.append({r.State, r.State == "TN" ? "0.25" : r.State == "GA" ? "abc" : ""});
        f.db().resetStatementCount();
        IFTARates::save(f.db(), entries, "anna", f.clock().now());
        QCOMPARE(f.count("IFTARates"), states);
        QCOMPARE(f.db().scalar("SELECT Rate FROM IFTARates WHERE State = ?", {"TN"}).toDouble(), 0.25);
        QCOMPARE(f.db().scalar("SELECT Rate FROM IFTARates WHERE State = ?", {"GA"}).toDouble(), 0.0);

        const QDateTime later = f.clock().now().addSecs(3600);
        // Changes the first state only. The last check reads rows.first(), so load must keep
        // returning the states in the same order.
        entries[0].RateText = "0.1";
        IFTARates::save(f.db(), entries, "ben", later);
        // The second save must update the rows of the first, not add a second set.
        QCOMPARE(f.count("IFTARates"), states);
        rows = IFTARates::load(f.db());
        for (const auto& r : rows) {
            QVERIFY(r.ID != 0);
            QCOMPARE(r.EnteredBy, QStringLiteral("anna"));
            QCOMPARE(r.EditedBy, QStringLiteral("ben"));  // every state, changed or not
            QCOMPARE(r.EditedDate, later);
        }
        QCOMPARE(rows.first().Rate, 0.1);
    }
};

// Runs under QCoreApplication, so no display is needed. The moc include must stay, because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_iftarecords)
#include "tst_iftarecords.moc"
