/*
 * Tests the odometer rule for maintenance tickets against a unit's stored field-30 value. Rows are
 * planted directly in BusWrenchbay where a test needs a value that normal saving would not
 * produce, and written through SetCurrentMiles where saving itself is tested. ValidateMiles
 * answers yes or no, milesRefusal gives the message for the same question, and SetCurrentMiles
 * stores the miles that later checks compare against. Units are passed to all three as text.
 */
#include "TestDb.h"
#include "core/DbError.h"
#include "core/DbValue.h"
#include "maintenance/CurrentMiles.h"

#include <QtTest>

// A unit's current miles (maintenance field 30): the check of a ticket's miles and the update.
class tst_currentmiles : public QObject
{
    Q_OBJECT

    static void storeMiles(Fixture& f, qint64 bus, const QVariant& value)
    {
        // Writes the row without SetCurrentMiles, so a test can store NULL, an empty text or
        // words.
        f.add(QStringLiteral("BusWrenchbay"), {{"BusID", bus}, {"BusWrenchbayFieldID", 30}, {"FieldValue", value}});
    }
    static QVariant milesOf(Fixture& f, qint64 bus)
    {
        return f.db().scalar(QStringLiteral("SELECT FieldValue FROM BusWrenchbay WHERE BusID = ? AND BusWrenchbayFieldID = 30"),
                             {bus});
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // stored: the unit's field-30 value ("-" for no row, "NULL" for a NULL value).
    void theTicketsMilesAgainstTheCurrentMiles_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("miles");
        QTest::addColumn<bool>("passes");
        QTest::newRow("blank, no row") << "-" << "" << true;
        QTest::newRow("blank, miles stored") << "15000" << "" << true;
        QTest::newRow("blanks only") << "15000" << "   " << true;
        QTest::newRow("any number, no row") << "-" << "12" << true;
        // The text must be a number even when there is nothing to compare it with.
        QTest::newRow("not a number, no row") << "-" << "12k" << false;
        QTest::newRow("not a number, miles stored") << "15000" << "abc" << false;
        QTest::newRow("equal") << "15000" << "15000" << true;
        QTest::newRow("one mile less") << "15000" << "14999" << false;
        QTest::newRow("more") << "15000" << "15000.5" << true;
        // As texts, 10000 sorts before 9000 because 1 comes before 9, and the ticket would be
        // refused. As numbers it is larger and passes.
        QTest::newRow("compared as numbers, not texts") << "9000" << "10000" << true;
        QTest::newRow("thousands separators typed") << "15000" << "15,001" << true;
        // The stored text may hold separators as well: 15,000 is read as 15000, so 14999 is too
        // low.
        QTest::newRow("thousands separators stored") << "15,000" << "14999" << false;
        QTest::newRow("NULL counts as 0") << "NULL" << "0" << true;
        // An empty stored value is read as 0, and -1 lies below it. The row above shows the same
        // for NULL, where 0 equals 0 and passes.
        QTest::newRow("empty value counts as 0") << "" << "-1" << false;
    }
    void theTicketsMilesAgainstTheCurrentMiles()
    {
        QFETCH(QString, stored);
        QFETCH(QString, miles);
        QFETCH(bool, passes);
        Fixture f;
        const qint64 bus = f.add(QStringLiteral("Bus"), {{"Name", "Coach 7"}});
        const qint64 other = f.add(QStringLiteral("Bus"), {{"Name", "Coach 8"}});
        // The value is higher than any miles in the table, so a query that forgot the unit would
        // refuse rows that must pass.
        storeMiles(f, other, QStringLiteral("99999999"));   // another unit's miles do not count
        // An invalid QVariant is stored as NULL. With "-" neither branch runs and the unit has no
        // row, while an empty stored text still adds one.
        if (stored == QLatin1String("NULL"))
            storeMiles(f, bus, QVariant());
        else if (stored != QLatin1String("-"))
            storeMiles(f, bus, stored);
        const QString id = QString::number(bus);
        QCOMPARE(Maintenance::ValidateMiles(f.db(), id, miles), passes);
        const auto refusal = Maintenance::milesRefusal(f.db(), id, miles);
        // Both functions must agree on every row: a refusal exists exactly when ValidateMiles
        // returns false.
        QCOMPARE(refusal.has_value(), !passes);
        if (refusal) {
            QCOMPARE(refusal->title, QStringLiteral("Invalid Miles"));
            QCOMPARE(refusal->text, QStringLiteral("Invalid Mileage. Mileage must be blank or greater than current miles."));
        }
    }

    // Stored miles that are no number cannot be compared: the save is stopped with a message that
    // says what is stored, instead of a failed conversion in the database.
    void storedMilesThatAreNoNumber()
    {
        Fixture f;
        const qint64 bus = f.add(QStringLiteral("Bus"), {{"Name", "Coach 7"}});
        storeMiles(f, bus, QStringLiteral("about 15000"));
        try {
            Maintenance::ValidateMiles(f.db(), QString::number(bus), QStringLiteral("16000"));
            QFAIL("no error");
        } catch (const DbError& error) {
            // The stored text must appear in quotes within the message, so the user can find the
            // value to correct.
            QVERIFY(error.text().contains(QStringLiteral("\"about 15000\"")));
        }
        // Blank miles pass before the stored value is converted, so a ticket without miles can
        // still be saved for this unit.
        QVERIFY(Maintenance::ValidateMiles(f.db(), QString::number(bus), QString()));
    }

    // The first reading adds the unit's row with both stamps; a later one changes the value and the
    // edit stamp only, the text as typed; blank miles change nothing.
    void savedMilesBecomeTheCurrentMiles()
    {
        Fixture f;
        const qint64 bus = f.add(QStringLiteral("Bus"), {{"Name", "Coach 7"}});
        const QString id = QString::number(bus);
        const QDateTime first(QDate(2026, 3, 2), QTime(9, 30));
        // User and time are arguments, not read from the system, so the stamps below can be
        // compared exactly.
        Maintenance::SetCurrentMiles(f.db(), id, QStringLiteral("15,000"), QStringLiteral("anna"), first);
        const QString row = QStringLiteral(
            "SELECT FieldValue, EnteredBy, EnteredDate, EditedBy, EditedDate, Notes FROM BusWrenchbay "
            "WHERE BusID = ? AND BusWrenchbayFieldID = 30");
        auto r = f.db().row(row, {bus});
        QVERIFY(r);
        // The value is kept as typed, comma included; turning it into a number is left to the
        // check.
        QCOMPARE(DbValue::toText(r->value(0)), QStringLiteral("15,000"));
        QCOMPARE(DbValue::toText(r->value(1)), QStringLiteral("anna"));
        QCOMPARE(DbValue::toDateTime(r->value(2)), first);
        QCOMPARE(DbValue::toText(r->value(3)), QStringLiteral("anna"));
        QCOMPARE(DbValue::toDateTime(r->value(4)), first);

        // Plants a note that the next save does not know of, to show that the update leaves other
        // columns alone.
        f.db().execute(QStringLiteral("UPDATE BusWrenchbay SET Notes = 'checked at the yard' WHERE BusID = ?"), {bus});
        const QDateTime later(QDate(2026, 4, 1), QTime(16, 0));
        // Equal to the stored 15,000 once both are read as numbers, so it passes.
        QVERIFY(Maintenance::ValidateMiles(f.db(), id, QStringLiteral("15000")));
        Maintenance::SetCurrentMiles(f.db(), id, QStringLiteral("15000"), QStringLiteral("bob"), later);
        // Comes a day later under another name. If blank miles touched the row, the edit stamp
        // would show carl instead of bob.
        Maintenance::SetCurrentMiles(f.db(), id, QString(), QStringLiteral("carl"), later.addDays(1));
        r = f.db().row(row, {bus});
        QCOMPARE(DbValue::toText(r->value(0)), QStringLiteral("15000"));
        QCOMPARE(DbValue::toText(r->value(1)), QStringLiteral("anna"));
        QCOMPARE(DbValue::toDateTime(r->value(2)), first);
        QCOMPARE(DbValue::toText(r->value(3)), QStringLiteral("bob"));
        QCOMPARE(DbValue::toDateTime(r->value(4)), later);
        QCOMPARE(DbValue::toText(r->value(5)), QStringLiteral("checked at the yard"));
        // The second save must reuse the unit's row instead of adding another.
        QCOMPARE(f.count(QStringLiteral("BusWrenchbay")), 1);
        // The check now works against the value just saved: 14999 is one below 15000.
        QVERIFY(!Maintenance::ValidateMiles(f.db(), id, QStringLiteral("14999")));
    }

    // A shop purchase order belongs to no unit: its miles are never checked nor stored, even where
    // an older database holds a row for unit 0.
    void shopPurchaseOrdersHaveNoOdometer()
    {
        Fixture f;
        const QDateTime now(QDate(2026, 3, 2), QTime(9, 30));
        Maintenance::SetCurrentMiles(f.db(), QStringLiteral("0"), QStringLiteral("500"), QStringLiteral("anna"), now);
        QCOMPARE(f.count(QStringLiteral("BusWrenchbay")), 0);
        // Planted directly, since the call above has just shown that SetCurrentMiles adds no row
        // for unit 0.
        storeMiles(f, 0, QStringLiteral("500"));
        // For a real unit 100 would be refused against a stored 500. Unit 0 skips the comparison,
        // but the miles must still be a number, as the next line shows.
        QVERIFY(Maintenance::ValidateMiles(f.db(), QStringLiteral("0"), QStringLiteral("100")));
        QVERIFY(!Maintenance::ValidateMiles(f.db(), QStringLiteral("0"), QStringLiteral("a lot")));
        Maintenance::SetCurrentMiles(f.db(), QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("anna"), now);
        // The existing row is not updated either: it keeps 500 after the attempt to store 100.
        QCOMPARE(milesOf(f, 0).toString(), QStringLiteral("500"));
    }
};

// Creates the application object that fits the Qt modules linked in, and then runs the private
// slots as tests.
QTEST_MAIN(tst_currentmiles)
#include "tst_currentmiles.moc"
