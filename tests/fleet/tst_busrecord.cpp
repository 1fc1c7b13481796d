/*
 * Tests the unit record against a fresh Fixture: what Bus::save writes, what Bus::load reads back,
 * and which rows BusLists::load offers. A unit without an ID is added and gets one; a unit with an
 * ID changes its row, or reports Gone when there is none. Other tests call the static checks for
 * required fields, commission and minimum rates, which need no database. Where NULL and 0 or an
 * empty text must be told apart, the tests read the table row directly, since a loaded Bus no
 * longer shows the difference.
 */
#include "TestDb.h"
#include "fleet/Bus.h"
#include "core/DbValue.h"

#include <QtTest>

namespace {

// A unit with its text boxes and most amounts filled in, but no ID, owner, style or drivers; a
// test adds those it needs.
Bus sampleBus()
{
    Bus b;
    // The blanks at both ends must be gone after a save, and the apostrophe must get through the
    // SQL unharmed.
    b.Name = QStringLiteral("  O'Neil Coach 12  ");
    b.Type = QStringLiteral("Bus");
    b.Model = QStringLiteral("H3-45");
    b.VIN = QStringLiteral("2PCH33492XC711111");
    b.Tag = QStringLiteral("TN 4411");
    b.State = QStringLiteral("TN");
    b.Bunks = QStringLiteral("12");
    b.Lease = 1500;
    b.CommPercent = 0.15;
    b.Satellite = 49.99;
    b.Internet = 20;
    // The line break must come back from the database as it was.
    b.Notes = QStringLiteral("Front lounge\nRear lounge");
    b.FrontSatAccessCard = QStringLiteral("F-1");
    b.RearSatAccessCard = QStringLiteral("R-2");
    b.InternetCard = QStringLiteral("I-3");
    b.DriverXMID = QStringLiteral("XM-4");
    b.MinDailyRate = 650;
    b.MinMonthlyRate = 17500.5;
    return b;
}

} // namespace

// The unit record: what a save writes and a load reads back.
class tst_busrecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void newUnitIsAddedThenChangedInPlace()
    {
        Fixture f;
        const qint64 owner = f.add("Owner", {{"Name", "Blue Ridge Leasing"}});
        const qint64 driver = f.add("Driver", {{"Name", "Dale"}, {"Inactive", 0}});
        const qint64 style = f.add("BusStyle", {{"Name", "Entertainer"}});
        Bus b = sampleBus();
        b.OwnerID = owner;
        b.DefaultDriver = driver;
        b.StyleID = style;
        // The odd seconds show that the time is stored to the second and not cut to the minute.
        const QDateTime entered(QDate(2024, 1, 15), QTime(9, 30, 5));
        QCOMPARE(b.save(f.db(), "anna", entered), Fleet::SaveResult::Added);
        QVERIFY(b.ID > 0);
        // save trims the name in the object as well, so the caller holds what was stored.
        QCOMPARE(b.Name, QStringLiteral("O'Neil Coach 12"));

        auto loaded = Bus::load(f.db(), b.ID);
        QVERIFY(loaded);
        QCOMPARE(loaded->Name, QStringLiteral("O'Neil Coach 12"));
        QCOMPARE(loaded->EnteredBy, QStringLiteral("anna"));
        QCOMPARE(loaded->DateEntered, entered);
        QCOMPARE(loaded->OwnerID, owner);
        // -1 is no driver's ID, so a missing driver fails the comparison instead of reading an
        // empty optional.
        QCOMPARE(loaded->DefaultDriver.value_or(-1), driver);
        // The name was not set on the unit before the save; load finds it through the driver's ID.
        QCOMPARE(loaded->DefaultDriverName, QStringLiteral("Dale"));
        QVERIFY(!loaded->DefaultAddDriver);
        QCOMPARE(loaded->StyleID, style);
        QCOMPARE(loaded->Lease, 1500.0);
        QCOMPARE(loaded->CommPercent, 0.15);
        QCOMPARE(loaded->Satellite, 49.99);
        QCOMPARE(loaded->Notes, QStringLiteral("Front lounge\nRear lounge"));
        QCOMPARE(loaded->MinMonthlyRate, 17500.5);
        QCOMPARE(loaded->DriverXMID, QStringLiteral("XM-4"));

        // A later save by someone else changes the row and leaves who entered it.
        loaded->Model = QStringLiteral("XLII");
        loaded->Inactive = true;
        // The loaded record carries its ID, which makes this save a change of the same row; the
        // count below stays at 1.
        QCOMPARE(loaded->save(f.db(), "ben", entered.addDays(3)), Fleet::SaveResult::Changed);
        QCOMPARE(f.count("Bus"), 1);
        const auto again = Bus::load(f.db(), b.ID);
        QCOMPARE(again->Model, QStringLiteral("XLII"));
        QCOMPARE(again->Inactive, true);
        QCOMPARE(again->EnteredBy, QStringLiteral("anna"));
        QCOMPARE(again->DateEntered, entered);
    }

    // "N/A" owner and drivers, no style and no amounts: 0 where the row says none by 0, NULL for
    // the drivers, and never NULL for an amount.
    void noneIsStoredAsZeroOrNull()
    {
        Fixture f;
        Bus b;
        b.Name = "Trailer 3";
        b.Type = "Trailer";
        // These boxes only need some text. State is left unset on purpose, for the check at the
        // end.
        b.Model = b.VIN = b.Tag = b.Bunks = "-";
        b.save(f.db(), "anna", f.clock().now());
        const auto row = f.db().row("SELECT * FROM Bus WHERE ID = ?", {b.ID});
        QCOMPARE(DbValue::toId(row->value("OwnerID")), qint64(0));
        // Checked apart from the value, because a NULL may read as 0 as well.
        QVERIFY(!row->value("OwnerID").isNull());
        QVERIFY(row->value("DefaultDriver").isNull());
        QVERIFY(row->value("DefaultAddDriver").isNull());
        for (const char* column : {"StyleID", "Lease", "CommPercent", "CommAmount", "Satellite", "Internet",
                                   "MinDailyRate", "MinMonthlyRate", "Inactive"}) {
            // A NULL variant also converts to 0.0, so the comparison below would pass without this
            // check.
            QVERIFY2(!row->value(column).isNull(), column);
            QCOMPARE(row->value(column).toDouble(), 0.0);
        }
        QCOMPARE(row->value("State").toString(), QString());
        // The same for text: a NULL gives an empty string too, so only isNull shows that an empty
        // text was stored.
        QVERIFY(!row->value("State").isNull());
    }

    // A row written elsewhere with NULLs loads as empty boxes, no drivers and 0 rates.
    void nullsLoadAsNothing()
    {
        Fixture f;
        // Columns left out here are the ones that must load as nothing, such as Model, StyleID and
        // DefaultDriver.
        const qint64 id = f.add("Bus", {{"Name", "Old Coach"}, {"Type", "Bus"}, {"OwnerID", 0},
                                        {"CommPercent", 0}, {"CommAmount", 0}});
        const auto b = Bus::load(f.db(), id);
        QVERIFY(b);
        QCOMPARE(b->Model, QString());
        QCOMPARE(b->MinDailyRate, 0.0);
        QCOMPARE(b->StyleID, qint64(0));
        QVERIFY(!b->DefaultDriver);
        QCOMPARE(b->Inactive, false);
        // This unit is the only one in the table, so the higher ID has no row and load gives an
        // empty result.
        QVERIFY(!Bus::load(f.db(), id + 100));
    }

    void inactiveDefaultDriversKeepTheirNames()
    {
        // The driver list leaves out inactive drivers, so the names must come with the unit
        // itself. Two different drivers are used so that a mix-up of the first and the additional
        // one would show.
        Fixture f;
        const qint64 gone = f.add("Driver", {{"Name", "Retired Ray"}, {"Inactive", 1}});
        const qint64 away = f.add("Driver", {{"Name", "Away Al"}, {"Inactive", 1}});
        Bus b = sampleBus();
        b.DefaultDriver = gone;
        b.DefaultAddDriver = away;
        b.save(f.db(), "anna", f.clock().now());
        const auto loaded = Bus::load(f.db(), b.ID);
        QCOMPARE(loaded->DefaultDriverName, QStringLiteral("Retired Ray"));
        QCOMPARE(loaded->DefaultAddDriverName, QStringLiteral("Away Al"));
        QCOMPARE(loaded->DefaultAddDriver.value_or(-1), away);
    }

    void savingAUnitThatIsGoneWritesNothing()
    {
        Fixture f;
        Bus b = sampleBus();
        // An ID without a row stands for a unit deleted while someone had it open. The save must
        // answer Gone and not add it again as a new unit.
        b.ID = 4242;
        QCOMPARE(b.save(f.db(), "anna", f.clock().now()), Fleet::SaveResult::Gone);
        QCOMPARE(f.count("Bus"), 0);
    }

    void requiredFields_data()
    {
        QTest::addColumn<QStringList>("texts");  // name, type, owner, VIN, tag, model, bunks
        QTest::addColumn<bool>("refused");
        // In the order of checkRequired's parameters. The owner N/A is a choice like any other and
        // counts as filled in.
        const QStringList all{"Coach", "Bus", "N/A", "VIN", "Tag", "Model", "10"};
        QTest::newRow("all there, owner N/A") << all << false;
        // One case for each of the seven texts, "field 0 empty" to "field 6 empty", with the other
        // six left in place.
        for (int i = 0; i < all.size(); ++i) {
            QStringList missing = all;
            missing[i].clear();
            QTest::newRow(qPrintable(QStringLiteral("field %1 empty").arg(i))) << missing << true;
        }
        QStringList blankName = all;
        blankName[0] = "   ";
        QTest::newRow("name of blanks only") << blankName << true;
        // Unlike the name, the VIN is not trimmed before the check, so a single blank passes.
        QStringList blankVin = all;
        blankVin[3] = " ";
        QTest::newRow("VIN of a blank is as typed") << blankVin << false;
    }

    void requiredFields()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, refused);
        const auto refusal = Bus::checkRequired(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6]);
        QCOMPARE(bool(refusal), refused);
        if (refusal) {
            QCOMPARE(refusal->title, QStringLiteral("Required Fields"));
            QCOMPARE(refusal->text, QStringLiteral("Bus/Trailer Name, Owner, VIN, Tag, Model, Bunks, and Type are "
                                                   "required before saving."));
        }
    }

    // leavingAmount tells which of the two boxes the user is leaving, and so which message applies
    // when both hold an entry.
    void commissionRule_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("leavingAmount");
        QTest::addColumn<QString>("message");
        const QString amountMsg = "You can not enter a commission amount if there is a commission percent already entered.";
        const QString percentMsg = "You can not enter a commission percent if there is a commission amount already entered.";
        QTest::newRow("amount after a percent") << 0.1 << 50.0 << true << amountMsg;
        QTest::newRow("percent after an amount") << 0.1 << 50.0 << false << percentMsg;
        // An amount below zero is an entry too, so the rule has to test for not 0 and not for
        // greater than 0.
        QTest::newRow("negative amount") << 0.1 << -5.0 << true << amountMsg;
        QTest::newRow("amount 0 is accepted") << 0.1 << 0.0 << true << QString();
        QTest::newRow("percent 0 is accepted") << 0.0 << 50.0 << false << QString();
    }

    void commissionRule()
    {
        QFETCH(double, percent);
        QFETCH(double, amount);
        QFETCH(bool, leavingAmount);
        QFETCH(QString, message);
        const auto refusal = Bus::commissionRefusal(percent, amount, leavingAmount);
        QCOMPARE(refusal ? refusal->text : QString(), message);
        if (refusal)
            QCOMPARE(refusal->title, QStringLiteral("Invalid Entry"));
    }

    void minimumRates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        // An empty box is a valid rate of 0, unlike text that cannot be read.
        QTest::newRow("empty") << "" << true << 0.0;
        QTest::newRow("plain") << "1500" << true << 1500.0;
        QTest::newRow("money format") << "$1,500.00" << true << 1500.0;
        QTest::newRow("thousands") << "1,500" << true << 1500.0;
        QTest::newRow("cents") << " 99.95 " << true << 99.95;
        QTest::newRow("negative in brackets") << "($5.00)" << true << -5.0;
        QTest::newRow("words") << "abc" << false << 0.0;
        QTest::newRow("number then words") << "12abc" << false << 0.0;
        // What a money column cannot hold is no amount.
        QTest::newRow("not a number") << "NaN" << false << 0.0;
        QTest::newRow("infinite") << "-inf" << false << 0.0;
        // 1e20 has 21 digits before the decimal point, six more than the limit of 15.
        QTest::newRow("over 15 digits") << "1e20" << false << 0.0;
        QTest::newRow("past a double") << "1e308" << false << 0.0;
        // Fifteen nines, the last value before a sixteenth digit. A double still holds it exactly,
        // so comparing for equality is sound.
        QTest::newRow("largest held") << "999,999,999,999,999" << true << 999999999999999.0;
    }

    void minimumRates()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const auto read = Bus::readMinimumRate(text);
        // An empty result means no number, which keeps it apart from a rate of 0. The value column
        // is not looked at for refused texts.
        QCOMPARE(bool(read), isNumber);
        if (read)
            QCOMPARE(*read, value);
    }

    // The lists: active drivers only, every unit and owner, in name order; six statements
    // however many rows there are.
    void listsInSixStatements()
    {
        Fixture f;
        // Added in reverse name order, so that the list comes out right only if it is sorted.
        f.add("Driver", {{"Name", "zed"}, {"Inactive", 0}});
        f.add("Driver", {{"Name", "Amy"}, {"Inactive", 0}});
        f.add("Driver", {{"Name", "Gone"}, {"Inactive", 1}});
        for (int i = 0; i < 30; ++i)
            f.add("Bus", {{"Name", QStringLiteral("Unit %1").arg(i, 2, 10, QLatin1Char('0'))}, {"Inactive", i % 2}});
        // Unlike an inactive driver, an inactive owner stays in the list.
        f.add("Owner", {{"Name", "old owner"}, {"Inactive", 1}});
        f.add("Owner", {{"Name", "Ace"}, {"Inactive", 0}});
        f.db().resetStatementCount();
        const BusLists lists = BusLists::load(f.db());
        // With 30 units in the table, a query for each unit would go far beyond six.
        QCOMPARE(f.db().statementCount(), quint64(6));
        QCOMPARE(lists.drivers.size(), 2);
        QCOMPARE(lists.drivers[0].name, QStringLiteral("Amy"));
        QCOMPARE(lists.drivers[1].name, QStringLiteral("zed"));
        QCOMPARE(lists.units.size(), 30);
        QCOMPARE(lists.owners.size(), 2);
        QCOMPARE(lists.owners[0].name, QStringLiteral("Ace"));
        QCOMPARE(lists.types, (QStringList{"Bus", "Sub-Lease Bus", "Trailer"}));
        QVERIFY(lists.states.contains("TN"));
    }
};

QTEST_GUILESS_MAIN(tst_busrecord)
#include "tst_busrecord.moc"
