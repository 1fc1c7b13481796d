/*
 * Checks what Schema::ensure makes of a database: a new one, older ones, one made by a newer
 * program, and an empty one opened by two callers at once. The upgrade tests start from the
 * finished schema of a Fixture and take it back by hand: they drop or rebuild the objects
 * concerned, empty SchemaVersion and write the old number into it. Only then does ensure run, and
 * the tests read the catalogue, the version rows and the data that is left. The remaining tests
 * look at the seeded rows, the round trip of values and the unique keys. The same tests run on
 * PostgreSQL and SQLite, so the helpers ask each engine's own catalogue.
 */
#include "TestDb.h"
#include "core/DbValue.h"
#include "core/Schema.h"
#include "shell/HomeScreenFigures.h"

#include <QMutex>
#include <QSqlRecord>
#include <QtTest>

// The schema as created on a new database, on the engine of the run.
class tst_schema : public QObject
{
    Q_OBJECT

    static bool indexExists(Database& db, const QString& name)
    {
        // PostgreSQL folds unquoted names to lower case when an index is created, so
        // IX_Tour_Status is listed as ix_tour_status and the name asked for must be lowered too.
        // SQLite keeps the name as it was written, so there the spelling has to match exactly.
        if (db.isPostgres())
            return db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = lower(?)"), {name}).toInt() > 0;
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"), {name}).toInt() > 0;
    }

    // Reads the recorded versions in ascending order, so that a test can compare the whole list. A
    // number recorded twice shows up as an extra entry, which a look at the highest version alone
    // would miss.
    static QList<int> versions(Database& db)
    {
        QList<int> result;
        for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT Version FROM SchemaVersion ORDER BY Version")))
            result << r.value(0).toInt();
        return result;
    }

    // What a database of version 5 held for its stored home-screen figures and still holds: the
    // table of figures, their change count, the function that advanced it and the triggers.
    static QStringList storedFigureObjects(Database& db)
    {
        // Triggers are not filtered by name on either engine: a trigger of any other purpose would
        // also appear in this list and fail the tests that expect it empty. On PostgreSQL
        // tgisinternal leaves out the triggers the server makes itself for foreign keys. pg_class
        // lists sequences as well as tables, so it finds homefiguregen, which is a sequence there
        // and a table on SQLite.
        const QString sql = db.isPostgres()
            ? QStringLiteral("SELECT 'trigger ' || tgname FROM pg_trigger WHERE NOT tgisinternal UNION ALL "
                             "SELECT 'function ' || proname FROM pg_proc WHERE proname = 'home_figures_changed' UNION ALL "
                             "SELECT 'relation ' || relname FROM pg_class WHERE relname IN ('homefigures', 'homefiguregen')")
            : QStringLiteral("SELECT type || ' ' || name FROM sqlite_master "
                             "WHERE type = 'trigger' OR lower(name) IN ('homefigures', 'homefiguregen')");
        QStringList names;
        for (const QSqlRecord& r : db.rows(sql))
            names << r.value(0).toString();
        // The parts of a UNION ALL come in no promised order, so the names are sorted here.
        names.sort();
        return names;
    }

    // The stored figures as version 5 made them: every write of a tour item, a tour or a unit
    // advances the change count.
    static void makeStoredFigures(Database& db)
    {
        db.exec(QStringLiteral("CREATE TABLE HomeFigures (FigureDate DATE NOT NULL, UnitType TEXT NOT NULL, "
                               "Places INTEGER NOT NULL, Booked INTEGER NOT NULL, RateSum REAL NOT NULL, "
                               "Gen BIGINT NOT NULL, PRIMARY KEY (FigureDate, UnitType))"));
        // Each entry holds the table, the trigger name and the event, in that order. The
        // statements below need them as name, event, table, hence arg(t[1], t[2], t[0]).
        const QList<QStringList> triggers{
            {"TourItems", "TR_TourItems_Figures_Ins", "INSERT"}, {"TourItems", "TR_TourItems_Figures_Del", "DELETE"},
            {"TourItems", "TR_TourItems_Figures_Upd", "UPDATE"}, {"Tour", "TR_Tour_Figures_Del", "DELETE"},
            {"Tour", "TR_Tour_Figures_Upd", "UPDATE OF Status"}, {"Bus", "TR_Bus_Figures_Ins", "INSERT"},
            {"Bus", "TR_Bus_Figures_Del", "DELETE"}, {"Bus", "TR_Bus_Figures_Upd", "UPDATE OF Type, Inactive"}};
        if (!db.isPostgres()) {
            db.exec(QStringLiteral("CREATE TABLE HomeFigureGen (Gen BIGINT NOT NULL)"));
            // The triggers only update this row. Without it their UPDATE would match nothing and
            // the count would never move from its start.
            db.exec(QStringLiteral("INSERT INTO HomeFigureGen (Gen) VALUES (0)"));
            for (const QStringList& t : triggers)
                db.exec(QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW "
                                       "BEGIN UPDATE HomeFigureGen SET Gen = Gen + 1; END")
                            .arg(t[1], t[2], t[0]));
            return;
        }
        db.exec(QStringLiteral("CREATE SEQUENCE HomeFigureGen"));
        // The function serves AFTER triggers, whose return value PostgreSQL ignores, so NULL is
        // enough. The advisory lock is a shared one, so writers do not block each other, and it is
        // held until their transaction ends.
        db.exec(QStringLiteral("CREATE FUNCTION home_figures_changed() RETURNS trigger LANGUAGE plpgsql AS $f$ "
                               "BEGIN PERFORM pg_advisory_xact_lock_shared(22893246414585858); "
                               "PERFORM nextval('homefiguregen'); RETURN NULL; END $f$"));
        for (const QStringList& t : triggers)
            db.exec(QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW EXECUTE FUNCTION home_figures_changed()")
                        .arg(t[1], t[2], t[0]));
        // Row triggers do not fire on TRUNCATE in PostgreSQL, so each of the three tables needs a
        // statement trigger as well. SQLite has no TRUNCATE statement, which is why its branch
        // returns before this.
        for (const QString& table : {QStringLiteral("TourItems"), QStringLiteral("Tour"), QStringLiteral("Bus")})
            db.exec(QStringLiteral("CREATE TRIGGER TR_%1_Figures_Trunc AFTER TRUNCATE ON %1 FOR EACH STATEMENT "
                                   "EXECUTE FUNCTION home_figures_changed()")
                        .arg(table));
    }

private Q_SLOTS:
    void everyTableIsThere()
    {
        Fixture f;
        QStringList tables = Schema::tableNames();
        QVERIFY(tables.size() >= 60);
        // removeDuplicates returns how many entries it took out, so 0 means that no table is named
        // twice. It works on the local copy of the list.
        QCOMPARE(tables.removeDuplicates(), 0);
        for (const QString& t : tables)
            QVERIFY2(f.db().tableExists(t), qPrintable(t));
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT MAX(Version) FROM SchemaVersion")).toInt(), Schema::currentVersion());
    }

    // Each row gives a table, a condition and the number of rows expected. An empty condition
    // counts the whole table. Where a condition names the entries, the count proves that each of
    // them is there: three user types named and three found, for example.
    void seededTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("expected");
        QTest::newRow("a permission") << "Permission" << "Name = 'Home Screen Utilization'" << 1;
        QTest::newRow("states") << "State" << "" << 51;
        QTest::newRow("bus types") << "BusType" << "" << 3;
        QTest::newRow("user types") << "UserType" << "Name IN ('Admin', 'Owner', 'User')" << 3;
        QTest::newRow("contract statuses") << "TourStatus" << "Status LIKE 'Contract - %'" << 3;
        QTest::newRow("auto populate roles") << "TourContactType"
            << "Name IN ('Business Manager', 'Personal Manager', 'Tour Manager', 'Production Manager')" << 4;
        QTest::newRow("commission types") << "CommissionTypes" << "" << 29;
        QTest::newRow("sub-lease account") << "CommissionTypes" << "Name = 'Sub-Lease Bus'" << 1;
        // The range 9 to 30 includes both ends, 30 - 9 + 1 = 22, so a count of 22 means that no ID
        // between them is left out.
        QTest::newRow("fixed maintenance fields") << "BusWrenchbayFields" << "ID BETWEEN 9 AND 30" << 22;
        QTest::newRow("task types") << "TaskType" << "TaskType IN ('Accounts Receivable', 'Employee', 'Tour Action')" << 3;
        // daysTo gives the distance between two dates, one less than the number of days when both
        // ends count, hence the + 1. From 2000-01-01 to 2060-12-31 that is 22280 + 1 = 22281 rows.
        QTest::newRow("calendar") << "DateRange" << "" << int(QDate(2000, 1, 1).daysTo(QDate(2060, 12, 31)) + 1);
        QTest::newRow("calendar leap day") << "DateRange" << "DateField = '2060-02-29'" << 1;
        // USER is a reserved word in PostgreSQL, so the table name carries its own quotes into the
        // SQL.
        QTest::newRow("no employee yet") << "\"User\"" << "" << 0;
    }
    void seededTables()
    {
        QFETCH(QString, table);
        QFETCH(QString, where);
        QFETCH(int, expected);
        Fixture f;
        QCOMPARE(f.count(table, where), expected);
    }

    void identitiesStartAboveSeededRows()
    {
        Fixture f;
        const qint64 field = f.add(QStringLiteral("BusWrenchbayFields"),
                                   {{"Name", "Tire Rotation Due"}, {"FieldType", "Date"}, {"Category", "Tires"}});
        // The seeded rows bring their own IDs, up to 30. If the identity counter did not start
        // beyond them, an insert without an ID would be given a number already in use.
        QVERIFY(field > 30);
    }

    void valuesOfEveryKindRoundTrip()
    {
        Fixture f;
        const QString name = QStringLiteral("Ünïcødé O'Neil & Søn");
        const qint64 customer = f.add(QStringLiteral("Customer"),
                                      {{"Name", name}, {"DateEntered", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))}});
        // The ID is larger than 32 bits can hold (4294967295 at most), so a narrower column or a
        // conversion through int would lose it.
        const qint64 bigTour = 5'000'000'001LL;
        f.db().exec(QStringLiteral("INSERT INTO Tour (ID, CustomerID, TourName) VALUES (?, ?, ?)"),
                    {bigTour, customer, QStringLiteral("Farewell")});
        f.addRow(QStringLiteral("TourItems"), {{"TourID", bigTour}, {"ID", 1}, {"StartDate", QDate(2024, 6, 1)},
                                               {"BusRate", 1234.5678}, {"BusContract", 1}});
        const auto item = f.db().row(QStringLiteral("SELECT TourID, StartDate, BusRate, BusContract FROM TourItems WHERE TourID = ?"),
                                     {bigTour});
        QVERIFY(item);
        QCOMPARE(DbValue::toId(item->value("TourID")), bigTour);
        QCOMPARE(DbValue::toDate(item->value("StartDate")), QDate(2024, 6, 1));
        QCOMPARE(DbValue::toMoney(item->value("BusRate")), 1234.5678);
        QCOMPARE(DbValue::toFlag(item->value("BusContract")), true);
        // The name searched for differs from the stored one only in O'Neil against o'NEIL. The
        // accented letters keep their case, because the comparison promises nothing for letters
        // outside A to Z.
        const auto c = f.db().row(QStringLiteral("SELECT Name, DateEntered FROM Customer WHERE Name = ?"),
                                  {QStringLiteral("Ünïcødé o'NEIL & Søn")});
        QVERIFY2(c, "names compare without regard to case (of the letters A to Z)");
        QCOMPARE(DbValue::toText(c->value("Name")), name);
        QCOMPARE(DbValue::toDateTime(c->value("DateEntered")), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    }

    // The user name is compared without regard to case, the password with it. The second query
    // spells the name in a way that matches, so its 0 can only come from the password, which
    // differs in the case of one letter.
    void passwordsCompareExactly()
    {
        Fixture f;
        f.addUser(QStringLiteral("Anna"), QStringLiteral("Tr0mb0ne"), QStringLiteral("Admin"));
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Username = ? AND Password = ?").arg(f.db().userTable());
        QCOMPARE(f.db().scalar(sql, {QStringLiteral("ANNA"), QStringLiteral("Tr0mb0ne")}).toInt(), 1);
        QCOMPARE(f.db().scalar(sql, {QStringLiteral("anna"), QStringLiteral("tr0mb0ne")}).toInt(), 0);
    }

    // Each row is a table and one set of values that the table may hold only once. The test
    // inserts the same values twice, so a new unique key is covered by adding a row here.
    void guardsAgainstDuplicates_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariantMap>("row");
        QTest::newRow("one maintenance value per unit and field") << "BusWrenchbay"
            << QVariantMap{{"BusID", 1}, {"BusWrenchbayFieldID", 30}, {"FieldValue", "1000"}};
        QTest::newRow("one rate per employee and type") << "EmployeeCommissionRate"
            << QVariantMap{{"EmployeeID", 1}, {"TypeID", 2}, {"Rate", 0.05}};
        QTest::newRow("one link per document and record") << "DocumentMap"
            << QVariantMap{{"ImageID", 1}, {"MapType", "Bus"}, {"MapID", 3}};
        QTest::newRow("one grant per user and permission") << "UserPermission"
            << QVariantMap{{"UserID", 1}, {"PermissionID", 2}};
        QTest::newRow("one company row") << "Company" << QVariantMap{{"Name", "Coach Co"}};
    }
    void guardsAgainstDuplicates()
    {
        QFETCH(QString, table);
        QFETCH(QVariantMap, row);
        Fixture f;
        // The first insert stands outside the exception check, so a row refused for another reason
        // fails the test instead of passing as a duplicate.
        f.addRow(table, row);
        QVERIFY_THROWS_EXCEPTION(DbError, f.addRow(table, row));
        QCOMPARE(f.count(table), 1);
    }

    // A new database is made at the newest version, with its indexes, and no step runs on it.
    void newDatabaseIsAtTheNewestVersion()
    {
        Fixture f;
        // An upgraded database has a row for each step it went through. A single row with the
        // newest number shows that the tables were made directly in their final form.
        QCOMPARE(versions(f.db()), QList<int>{Schema::currentVersion()});
        QVERIFY(indexExists(f.db(), "IX_TourItems_EndDate_StartDate"));
        QVERIFY(indexExists(f.db(), "IX_TourItems_Days"));
        QCOMPARE(storedFigureObjects(f.db()), QStringList{});   // the figures are computed at each login
        // The database is already at the newest version, so this call must add no version row.
        Schema::ensure(f.db());
        QCOMPARE(versions(f.db()), QList<int>{Schema::currentVersion()});
    }

    // A database of the first version gets the indexes through the numbered steps, each once.
    void olderDatabaseIsUpgradedOnce()
    {
        Fixture f;
        Database& db = f.db();
        // The names serve twice: these indexes are dropped to imitate the old database and looked
        // for again after the upgrade. As DROP INDEX is used without IF EXISTS, a name that a new
        // database lacks already fails at the drop.
        const QStringList indexes{"IX_TourItems_EndDate_StartDate", "IX_TourItems_BusID_StartDate", "IX_Tour_Status",
                                  "IX_DocumentMap_MapType_MapID", "IX_BusImages_BusID", "IX_WrenchbayTicket_BusID",
                                  "IX_WrenchbayAction_TicketID", "IX_Customer_Name", "IX_Bus_Name", "IX_Driver_Name",
                                  "IX_TourItems_Days", "IX_ReceivePaymentDetail_Invoice", "IX_ReceivePaymentDetail_Payment",
                                  "IX_TourRoute_EndDate_StartDate", "IX_TourRoute_Days",
                                  "IX_WrenchbayTicket_CategoryID", "IX_BusWrenchbay_FieldID",
                                  "IX_InvoiceItems_EndDate_StartDate", "IX_OwnerCheckDetail_TheDate",
                                  "IX_OwnerCheckDetail_CheckID", "IX_OwnerChecks_CheckDate",
                                  "IX_EmployeeCommission_PaymentID", "IX_EmployeeCommission_TranDate",
                                  "IX_EmployeeCommission_InvoiceID", "IX_WrenchbayVendor_SyncID",
                                  "IX_WrenchbayQBAccount_SyncID", "IX_Bus_OwnerID", "IX_Invoice_QBID",
                                  "IX_Invoice_NeedsUpdated", "IX_ReceivePayment_QBID", "IX_OwnerChecks_QBID",
                                  "IX_OwnerChecks_ToDelete", "IX_WrenchbayTicket_DriverID",
                                  "IX_WrenchbayTicket_TicketDate", "IX_EmployeeTime_TranDate",
                                  "IX_EmployeeDailyLog_TranDate"};
        for (const QString& index : indexes)
            db.exec(QStringLiteral("DROP INDEX ") + index);
        db.exec(QStringLiteral("ALTER TABLE PolicyBook DROP COLUMN SaveToken"));
        db.exec(QStringLiteral("ALTER TABLE Documents DROP COLUMN SaveToken"));
        db.exec(QStringLiteral("ALTER TABLE Driver DROP COLUMN SaveToken"));
        // The version rows decide where the upgrade starts, so the history is replaced by a single
        // 1 after the objects have been dropped. The Customer row added next shows that the steps
        // keep existing data.
        db.exec(QStringLiteral("DELETE FROM SchemaVersion"));
        db.insertRow(QStringLiteral("SchemaVersion"), {QStringLiteral("Version")}, {1});
        f.add(QStringLiteral("Customer"), {{"Name", "Kept"}});

        Schema::ensure(db);
        // The library's rows mark their saves.
        db.execute(QStringLiteral("INSERT INTO PolicyBook (Name, SaveToken) VALUES ('Plan', '0123456789abcdef')"));
        db.execute(QStringLiteral("INSERT INTO Documents (Name, SaveToken) VALUES ('Plan', '0123456789abcdef')"));
        // This needs no driver in the table: a statement that names an unknown column fails even
        // if it would change no row.
        db.execute(QStringLiteral("UPDATE Driver SET SaveToken = '0123456789abcdef'"));
        for (const QString& index : indexes)
            QVERIFY2(indexExists(db, index), qPrintable(index));
        // This database never had stored figures, so the step that drops them must also get
        // through when there is nothing to drop.
        QCOMPARE(storedFigureObjects(db), QStringList{});
        // Each step once, in order, up to the newest (the numbers of the steps may leave gaps).
        const QList<int> expected = QList<int>{1} + Schema::stepVersions();
        // The starting version stays as the first row, followed by one row per step. With steps 2,
        // 3 and 5, say, the list would be 1, 2, 3, 5.
        QCOMPARE(versions(db), expected);
        QCOMPARE(f.count(QStringLiteral("Customer")), 1);
        Schema::ensure(db);
        QCOMPARE(versions(db), expected);
    }

    // A database of version 5 keeps its home-screen figures up to date through triggers on every
    // write of a booking, a tour or a unit. The upgrade drops the triggers, the change count, the
    // function and the figures, and the bookings are written and counted as before.
    void storedFiguresAreDroppedByTheUpgrade()
    {
        Fixture f;
        Database& db = f.db();
        // The triggers must exist before the unit is added, because that insert is the write which
        // moves the count from 0 to 1 below.
        makeStoredFigures(db);
        db.exec(QStringLiteral("DELETE FROM SchemaVersion"));
        db.insertRow(QStringLiteral("SchemaVersion"), {QStringLiteral("Version")}, {5});
        const qint64 coach = f.add(QStringLiteral("Bus"), {{"Name", "Coach"}, {"Type", "Bus"}, {"Inactive", 0}});
        const QStringList before = storedFigureObjects(db);
        // On PostgreSQL 14 is eight row triggers, three TRUNCATE triggers, the function, the table
        // and the sequence. On SQLite 10 is the eight triggers and two tables.
        QCOMPARE(before.size(), db.isPostgres() ? 14 : 10);
        if (!db.isPostgres())
            QCOMPARE(db.scalar(QStringLiteral("SELECT Gen FROM HomeFigureGen")).toInt(), 1);   // the unit above

        Schema::ensure(db);
        QCOMPARE(storedFigureObjects(db), QStringList{});
        QCOMPARE(versions(db).mid(0, 2), (QList<int>{5, 6}));   // and any later steps after them

        const QDate day(2026, 3, 2);
        const qint64 tour = f.add(QStringLiteral("Tour"), {{"TourName", "Spring"}, {"Status", "Contract - Signed"}});
        f.addRow(QStringLiteral("TourItems"), {{"ID", 1}, {"TourID", tour}, {"BusID", coach}, {"StartDate", day},
                                               {"EndDate", day}, {"TravelDaysIn", 0}, {"TravelDaysOut", 0},
                                               {"BusRate", 300.0}, {"BusRateType", "Per Day"}});
        // These updates write the columns that the old triggers watched. A trigger left behind
        // would fail here, since the count it advances is gone.
        db.execute(QStringLiteral("UPDATE Bus SET Inactive = 0, Type = 'Bus'"));
        db.execute(QStringLiteral("UPDATE Tour SET Status = 'Contract - Verbal'"));
        // The only bus is booked on the day asked for, which gives 100.0%, and its rate of 300.0
        // per day gives $300.00. No trailer was added, so the other two panels show zero instead
        // of failing on an empty set.
        const QStringList panels{"Bus Utilization: 100.0%", "Avg Rate: $300.00", "Trlr Utilization: 0.0%", "Avg Rate: $0.00"};
        QCOMPARE(HomeScreenFigures::panelTexts(db, day), panels);
        db.execute(QStringLiteral("DELETE FROM TourItems"));
        QCOMPARE(f.count(QStringLiteral("TourItems")), 0);
    }

    // An older log book may hold a driver's day twice: the upgrade keeps the first row and adds
    // the key, so that the day is never written twice again.
    void logBookDaysBecomeUnique()
    {
        Fixture f;
        Database& db = f.db();
        // The finished table already has the key that refuses a second row for a day, so it is
        // replaced by a plain one that accepts the duplicates.
        db.exec(QStringLiteral("DROP TABLE DriverLogBook"));
        db.exec(QStringLiteral("CREATE TABLE DriverLogBook (ID BIGINT, DriverID BIGINT, LogDate DATE, "
                               "EnteredDate TEXT, EnteredBy TEXT)"));
        for (const auto& [id, day] : {std::pair{1, "2026-01-02"}, {2, "2026-01-02"}, {3, "2026-01-03"}})
            db.exec(QStringLiteral("INSERT INTO DriverLogBook (ID, DriverID, LogDate) VALUES (?, 7, ?)"),
                    {id, QDate::fromString(QString::fromLatin1(day), Qt::ISODate)});
        db.exec(QStringLiteral("DELETE FROM SchemaVersion"));
        db.insertRow(QStringLiteral("SchemaVersion"), {QStringLiteral("Version")}, {2});

        Schema::ensure(db);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM DriverLogBook")).toInt(), 2);
        // Rows 1 and 2 share driver 7 and 2026-01-02, and row 3 is another day. Two rows left with
        // 1 as the lowest ID means that row 2 was removed; had row 2 been kept, the lowest would
        // be 2.
        QCOMPARE(db.scalar(QStringLiteral("SELECT MIN(ID) FROM DriverLogBook")).toInt(), 1);
        // The ID 4 is new, so only the pair of driver and day can be the reason for the refusal.
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("INSERT INTO DriverLogBook (ID, DriverID, LogDate) "
                                                                 "VALUES (4, 7, ?)"),
                                                  {QDate(2026, 1, 2)}));
    }

    void newerDatabaseIsRefused()
    {
        Fixture f;
        // The row of the current version stays beside the new one, so ensure has to go by the
        // highest number and not by finding its own version in the table.
        f.db().insertRow(QStringLiteral("SchemaVersion"), {QStringLiteral("Version")}, {Schema::currentVersion() + 1});
        QVERIFY_THROWS_EXCEPTION(DbError, Schema::ensure(f.db()));
    }

    // Two machines starting on an empty database at the same moment: one creates the tables,
    // the other waits for it and goes on; neither fails.
    void twoFirstStartsAtOnce()
    {
        // Whether the two starts really overlap depends on timing, so the race is run six times,
        // each on an empty database of its own.
        for (int round = 0; round < 6; ++round) {
            TestDb::Empty empty;
            QStringList errors;
            QMutex lock;
            TestDb::atOnce(2, [&](int) {
                try {
                    // Each caller opens its own connection, as two machines would, so they meet
                    // only in the database.
                    auto db = Database::connect(empty.connectionString());
                    Schema::ensure(*db);
                } catch (const DbError& error) {
                    // Both callers may fail at the same moment, so the list is changed under the
                    // lock. The errors are collected as text and checked after atOnce, where a
                    // failed check can end the test method itself.
                    QMutexLocker locked(&lock);
                    errors << error.text();
                }
            });
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
            auto db = Database::connect(empty.connectionString());
            // One version row and three bus types show that the tables were created and seeded
            // once. A second seeding that went through would leave six types.
            QCOMPARE(versions(*db), QList<int>{Schema::currentVersion()});
            QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM BusType")).toInt(), 3);
        }
    }

    // Calls ensure on a database that is already complete and holds a row of its own. The count of
    // 1 shows that the table was neither emptied nor made anew.
    void reopeningKeepsTheData()
    {
        Fixture f;
        f.add(QStringLiteral("Customer"), {{"Name", "Kept"}});
        Schema::ensure(f.db());  // already there: nothing is created again
        QCOMPARE(f.count(QStringLiteral("Customer")), 1);
    }
};

// No test here opens a window, and the panels are compared as plain text, so the run needs no GUI
// application.
QTEST_GUILESS_MAIN(tst_schema)
#include "tst_schema.moc"
