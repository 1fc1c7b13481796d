/*
 * Tests how a unit's maintenance rows are loaded, checked and saved. The check needs no database:
 * firstInvalid gets hand-made rows and must answer with the first bad one and its message. load
 * returns a row for every field definition, with or without a stored value; the save tests edit
 * that list, pass it to save and then look into the BusWrenchbay table directly. Each database
 * test makes its own Fixture, and the statement count is reset just before the call it measures.
 */
#include "TestDb.h"
#include "fleet/BusMaintenance.h"
#include "core/DbValue.h"

#include <QtTest>

using BusMaintenance::Row;

namespace {

// Category and field are fixed because the messages name the item as category:field, here
// Tires:Front Left. The ids keep their defaults, as these rows go to firstInvalid only.
Row row(const QString& type, const QString& value, const QString& notes = {})
{
    Row r;
    r.fieldType = type;
    r.category = QStringLiteral("Tires");
    r.field = QStringLiteral("Front Left");
    r.value = value;
    r.notes = notes;
    return r;
}

} // namespace

// A unit's maintenance values: the rows of every field definition, the check before a save,
// and the save of every row.
class tst_busmaintenance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // An empty message means that the row must be accepted; any other text must match word for
    // word.
    void check_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("message");
        const QString tooLong = "Value or Note field for item Tires:Front Left is too long. Value field can only be "
                                "250 characters and notes field can only be 500 characters.";
        const QString badDate = "Value for item Tires:Front Left must be a valid date.";
        const QString badNumber = "Value for item Tires:Front Left must be a valid number.";
        QTest::newRow("value of 250") << "String" << QString(250, 'v') << QString() << QString();
        // The limit is inclusive: 250 characters pass, 251 do not. The String type keeps number
        // and date reading out of the result.
        QTest::newRow("value of 251") << "String" << QString(251, 'v') << QString() << tooLong;
        QTest::newRow("notes of 500") << "Number" << "12" << QString(500, 'n') << QString();
        // An empty date is accepted by itself, so this refusal can only come from the 501
        // characters of notes.
        QTest::newRow("notes of 501, empty value") << "Date" << "" << QString(501, 'n') << tooLong;
        // 251 nines are too long and also too large for a number. The length message must win, so
        // the length has to be checked first.
        QTest::newRow("long number is too long first") << "Number" << QString(251, '9') << "" << tooLong;
        QTest::newRow("empty date") << "Date" << "" << "" << QString();
        QTest::newRow("empty number") << "Number" << "" << "" << QString();
        QTest::newRow("office date") << "Date" << "3/15/2024" << "" << QString();
        QTest::newRow("short year") << "Date" << "3/15/24" << "" << QString();
        QTest::newRow("written month") << "Date" << "March 15, 2024" << "" << QString();
        // This has the shape of a date, but February 2024 ends on the 29th, so the day must be
        // checked against the calendar.
        QTest::newRow("no such day") << "Date" << "2/30/2024" << "" << badDate;
        QTest::newRow("words as a date") << "Date" << "soon" << "" << badDate;
        QTest::newRow("miles") << "Number" << "125,000" << "" << QString();
        QTest::newRow("decimal") << "Number" << " -12.5 " << "" << QString();
        QTest::newRow("money") << "Number" << "$1,200.00" << "" << QString();
        QTest::newRow("number then words") << "Number" << "12k" << "" << badNumber;
        // All digits and far below 250 characters, yet refused: a number has a size limit apart
        // from the length rule.
        QTest::newRow("23-digit miles") << "Number" << QString(23, '9') << "" << badNumber;
        QTest::newRow("day, month name, year") << "Date" << "5-Jan-2027" << "" << QString();
        QTest::newRow("year first") << "Date" << "2027/1/5" << "" << QString();
        QTest::newRow("words as a string") << "String" << "anything 12/99" << "" << QString();
    }

    void check()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, notes);
        QFETCH(QString, message);
        const auto invalid = BusMaintenance::firstInvalid({row(type, value, notes)});
        // No finding becomes an empty string, so accepted and refused rows go through the same
        // comparison.
        QCOMPARE(invalid ? invalid->refusal.text : QString(), message);
        if (invalid) {
            QCOMPARE(invalid->refusal.title, QStringLiteral("Invalid Data"));
            QCOMPARE(invalid->row, 0);
        }
    }

    void onlyTheFirstBadRowIsReported()
    {
        QList<Row> rows;
        // Rows 0 to 8 hold their own index, a valid number. Rows 3 and 7 are then spoiled, and row
        // 3 gets its own field name, so that both the index and the message tell which one was
        // reported.
        for (int i = 0; i < 9; ++i)
            rows << row("Number", QString::number(i));
        rows[3].value = "three";
        rows[3].field = "Third";
        rows[7].value = "seven";
        const auto invalid = BusMaintenance::firstInvalid(rows);
        QVERIFY(invalid);
        QCOMPARE(invalid->row, 3);
        QCOMPARE(invalid->refusal.text, QStringLiteral("Value for item Tires:Third must be a valid number."));
    }

    // Every field definition with the unit's value, by category and name, in one statement.
    void loadShowsEveryField()
    {
        Fixture f;
        // Counted before Awning is added, which is why the load must give one row more than this.
        const int fields = f.count("BusWrenchbayFields");
        const qint64 bus = f.add("Bus", {{"Name", "Coach"}});
        const qint64 other = f.add("Bus", {{"Name", "Other"}});
        const qint64 extra = f.add("BusWrenchbayFields", {{"Name", "Awning"}, {"FieldType", "String"}, {"Category", "Body"}});
        const qint64 value = f.add("BusWrenchbay", {{"BusID", bus}, {"BusWrenchbayFieldID", 30}, {"FieldValue", "412000"},
                                                    {"Notes", "read at the yard"}});
        // Another unit's value for the same field: neither its text nor a second Awning row may
        // turn up in this unit's list.
        f.add("BusWrenchbay", {{"BusID", other}, {"BusWrenchbayFieldID", extra}, {"FieldValue", "torn"}});
        f.db().resetStatementCount();
        const QList<Row> rows = BusMaintenance::load(f.db(), bus);
        QCOMPARE(f.db().statementCount(), quint64(1));
        QCOMPARE(rows.size(), fields + 1);
        QCOMPARE(rows.first().field, QStringLiteral("Awning"));  // category "Body" first
        QCOMPARE(rows.first().value, QString());
        // A valueId of 0 marks a field for which the unit has no stored row yet.
        QCOMPARE(rows.first().valueId, qint64(0));
        for (int i = 1; i < rows.size(); ++i) {
            QVERIFY(rows[i - 1].category.compare(rows[i].category, Qt::CaseInsensitive) <= 0);
        }
        // Looked up by field id, since the position in the list depends on the sort order.
        const auto miles = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.fieldId == 30; });
        QCOMPARE(miles->value, QStringLiteral("412000"));
        QCOMPARE(miles->notes, QStringLiteral("read at the yard"));
        QCOMPARE(miles->valueId, value);
    }

    void saveWritesTheChangedRowsWithWhoAndWhen()
    {
        Fixture f;
        const qint64 bus = f.add("Bus", {{"Name", "Coach"}});
        QList<Row> rows = BusMaintenance::load(f.db(), bus);
        const QDateTime first(QDate(2024, 1, 15), QTime(9, 0));
        // Nothing changed: no statement at all.
        f.db().resetStatementCount();
        BusMaintenance::save(f.db(), bus, rows, "anna", first);
        QCOMPARE(f.db().statementCount(), quint64(0));
        QCOMPARE(f.count("BusWrenchbay"), 0);

        // One row gets a value only and the other a note only: either change by itself must be
        // enough to have the row written.
        rows[0].value = "4000";
        rows[1].notes = "checked";
        BusMaintenance::save(f.db(), bus, rows, "anna", first);
        // A first save fills in both names. The count without a condition then shows that no
        // unchanged field got a row.
        QCOMPARE(f.count("BusWrenchbay", "BusID = ? AND EnteredBy = 'anna' AND EditedBy = 'anna'", {bus}), 2);
        QCOMPARE(f.count("BusWrenchbay"), 2);

        // Saved again by someone else with one row changed: that row alone, edited by them,
        // entered as before; one statement whatever the number of fields.
        rows = BusMaintenance::load(f.db(), bus);
        // rows[1] still carries its note from the first save. It is unchanged since this load, so
        // it must not be stamped with the new editor.
        rows[0].value = "5000";
        // A day later, so that the entered and the edited date cannot be mistaken for each other.
        const QDateTime second = first.addDays(1);
        f.db().resetStatementCount();
        BusMaintenance::save(f.db(), bus, rows, "ben", second);
        QCOMPARE(f.db().statementCount(), quint64(1));
        QCOMPARE(f.count("BusWrenchbay"), 2);
        const auto rec = f.db().row("SELECT * FROM BusWrenchbay WHERE BusID = ? AND BusWrenchbayFieldID = ?",
                                    {bus, rows[0].fieldId});
        QCOMPARE(DbValue::toText(rec->value("FieldValue")), QStringLiteral("5000"));
        QCOMPARE(DbValue::toText(rec->value("EnteredBy")), QStringLiteral("anna"));
        QCOMPARE(DbValue::toDateTime(rec->value("EnteredDate")), first);
        QCOMPARE(DbValue::toText(rec->value("EditedBy")), QStringLiteral("ben"));
        QCOMPARE(DbValue::toDateTime(rec->value("EditedDate")), second);
        QCOMPARE(f.count("BusWrenchbay", "EditedBy = 'ben'"), 1);
    }

    // A value that another writer added after the grid was read is updated, never doubled.
    void aRowAddedMeanwhileIsUpdated()
    {
        Fixture f;
        const qint64 bus = f.add("Bus", {{"Name", "Coach"}});
        QList<Row> rows = BusMaintenance::load(f.db(), bus);
        // Added after the load, so the list in hand still takes field 30 for one without a stored
        // row. A save that trusted the list and simply inserted would leave two rows.
        f.add("BusWrenchbay", {{"BusID", bus}, {"BusWrenchbayFieldID", 30}, {"FieldValue", "99"},
                               {"EnteredBy", "pm run"}});
        for (Row& r : rows)
            if (r.fieldId == 30)
                r.value = "100";
        BusMaintenance::save(f.db(), bus, rows, "anna", f.clock().now());
        QCOMPARE(f.count("BusWrenchbay", "BusWrenchbayFieldID = 30"), 1);
        QCOMPARE(f.db().scalar("SELECT FieldValue FROM BusWrenchbay WHERE BusWrenchbayFieldID = 30").toString(),
                 QStringLiteral("100"));
        // The update takes the new value but keeps the name of the writer who created the row.
        QCOMPARE(f.db().scalar("SELECT EnteredBy FROM BusWrenchbay WHERE BusWrenchbayFieldID = 30").toString(),
                 QStringLiteral("pm run"));
    }

    // A failure part-way writes nothing.
    void allOrNothing()
    {
        Fixture f;
        Database& db = f.db();
        const qint64 bus = f.add("Bus", {{"Name", "Coach"}});
        QList<Row> rows = BusMaintenance::load(db, bus);
        rows.first().value = "changed";
        // A copy of the changed row, so it counts as changed too and save tries to write it. Field
        // id 0 is what the trigger below refuses.
        Row broken = rows.first();
        broken.fieldId = 0;
        rows.append(broken);
        // The database itself raises the error, so the failure comes during the write. PostgreSQL
        // needs a function for the trigger to call, while the other engine takes the condition and
        // the error in the trigger itself.
        if (db.isPostgres()) {
            db.exec("CREATE FUNCTION refuse_field_zero() RETURNS trigger AS $$ BEGIN "
                    "IF NEW.BusWrenchbayFieldID = 0 THEN RAISE EXCEPTION 'no field 0'; END IF; RETURN NEW; END $$ "
                    "LANGUAGE plpgsql");
            db.exec("CREATE TRIGGER refuse BEFORE INSERT ON BusWrenchbay FOR EACH ROW EXECUTE FUNCTION refuse_field_zero()");
        } else {
            db.exec("CREATE TEMPORARY TRIGGER refuse BEFORE INSERT ON BusWrenchbay WHEN NEW.BusWrenchbayFieldID = 0 "
                    "BEGIN SELECT RAISE(ABORT, 'no field 0'); END");
        }
        QVERIFY_THROWS_EXCEPTION(DbError, BusMaintenance::save(db, bus, rows, "anna", f.clock().now()));
        // The first row was valid, but it must not stay behind without the broken one.
        QCOMPARE(f.count("BusWrenchbay"), 0);
    }
};

QTEST_GUILESS_MAIN(tst_busmaintenance)
#include "tst_busmaintenance.moc"
