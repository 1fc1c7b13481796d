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
        if (db.isPostgres())
            return db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = lower(?)"), {name}).toInt() > 0;
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"), {name}).toInt() > 0;
    }

    static QList<int> versions(Database& db)
    {
        QList<int> result;
        for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT Version FROM SchemaVersion ORDER BY Version")))
            result << r.value(0).toInt();
        return result;
    }

private Q_SLOTS:
    void everyTableIsThere()
    {
        Fixture f;
        QStringList tables = Schema::tableNames();
        QVERIFY(tables.size() >= 60);
        QCOMPARE(tables.removeDuplicates(), 0);
        for (const QString& t : tables)
            QVERIFY2(f.db().tableExists(t), qPrintable(t));
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT MAX(Version) FROM SchemaVersion")).toInt(), Schema::currentVersion());
    }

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
        QTest::newRow("fixed maintenance fields") << "BusWrenchbayFields" << "ID BETWEEN 9 AND 30" << 22;
        QTest::newRow("task types") << "TaskType" << "TaskType IN ('Accounts Receivable', 'Employee', 'Tour Action')" << 3;
        QTest::newRow("calendar") << "DateRange" << "" << int(QDate(2000, 1, 1).daysTo(QDate(2060, 12, 31)) + 1);
        QTest::newRow("calendar leap day") << "DateRange" << "DateField = '2060-02-29'" << 1;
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
        QVERIFY(field > 30);
    }

    void valuesOfEveryKindRoundTrip()
    {
        Fixture f;
        const QString name = QStringLiteral("Ünïcødé O'Neil & Søn");
        const qint64 customer = f.add(QStringLiteral("Customer"),
                                      {{"Name", name}, {"DateEntered", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))}});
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
        const auto c = f.db().row(QStringLiteral("SELECT Name, DateEntered FROM Customer WHERE Name = ?"),
                                  {QStringLiteral("Ünïcødé o'NEIL & Søn")});
        QVERIFY2(c, "names compare without regard to case (of the letters A to Z)");
        QCOMPARE(DbValue::toText(c->value("Name")), name);
        QCOMPARE(DbValue::toDateTime(c->value("DateEntered")), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    }

    void passwordsCompareExactly()
    {
        Fixture f;
        f.addUser(QStringLiteral("Anna"), QStringLiteral("Tr0mb0ne"), QStringLiteral("Admin"));
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Username = ? AND Password = ?").arg(f.db().userTable());
        QCOMPARE(f.db().scalar(sql, {QStringLiteral("ANNA"), QStringLiteral("Tr0mb0ne")}).toInt(), 1);
        QCOMPARE(f.db().scalar(sql, {QStringLiteral("anna"), QStringLiteral("tr0mb0ne")}).toInt(), 0);
    }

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
        f.addRow(table, row);
        QVERIFY_THROWS_EXCEPTION(DbError, f.addRow(table, row));
        QCOMPARE(f.count(table), 1);
    }

    // A new database is made at the newest version, with its indexes, and no step runs on it.
    void newDatabaseIsAtTheNewestVersion()
    {
        Fixture f;
        QCOMPARE(versions(f.db()), QList<int>{Schema::currentVersion()});
        QVERIFY(indexExists(f.db(), "IX_TourItems_EndDate_StartDate"));
        QVERIFY(indexExists(f.db(), "IX_TourItems_Days"));
        Schema::ensure(f.db());
        QCOMPARE(versions(f.db()), QList<int>{Schema::currentVersion()});
    }

    // A database of the first version gets the indexes through the numbered steps, each once.
    void olderDatabaseIsUpgradedOnce()
    {
        Fixture f;
        Database& db = f.db();
        const QStringList indexes{"IX_TourItems_EndDate_StartDate", "IX_TourItems_BusID_StartDate", "IX_Tour_Status",
                                  "IX_DocumentMap_MapType_MapID", "IX_BusImages_BusID", "IX_WrenchbayTicket_BusID",
                                  "IX_WrenchbayAction_TicketID", "IX_Customer_Name", "IX_Bus_Name", "IX_Driver_Name",
                                  "IX_TourItems_Days", "IX_ReceivePaymentDetail_Invoice", "IX_ReceivePaymentDetail_Payment",
                                  "IX_InvoiceItems_EndDate_StartDate", "IX_OwnerCheckDetail_TheDate",
                                  "IX_OwnerCheckDetail_CheckID", "IX_OwnerChecks_CheckDate"};
        for (const QString& index : indexes)
            db.exec(QStringLiteral("DROP INDEX ") + index);
        // Without the stored home-screen figures, their change count and its triggers.
        db.exec(QStringLiteral("DROP TABLE HomeFigures"));
        if (db.isPostgres()) {
            db.exec(QStringLiteral("DROP FUNCTION home_figures_changed() CASCADE"));
            db.exec(QStringLiteral("DROP SEQUENCE HomeFigureGen"));
        } else {
            db.exec(QStringLiteral("DROP TABLE HomeFigureGen"));
            for (const QSqlRecord& r : db.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")))
                db.exec(QStringLiteral("DROP TRIGGER ") + r.value(0).toString());
        }
        db.exec(QStringLiteral("DELETE FROM SchemaVersion"));
        db.insertRow(QStringLiteral("SchemaVersion"), {QStringLiteral("Version")}, {1});
        f.add(QStringLiteral("Customer"), {{"Name", "Kept"}});

        Schema::ensure(db);
        for (const QString& index : indexes)
            QVERIFY2(indexExists(db, index), qPrintable(index));
        // The figures are stored again, and a new unit makes them out of date.
        const QDate day(2026, 3, 2);
        const QString places = QStringLiteral("SELECT Places FROM HomeFigures WHERE UnitType = 'bus'");
        HomeScreenFigures::panelTexts(db, day);
        QCOMPARE(db.scalar(places).toInt(), 0);
        f.add(QStringLiteral("Bus"), {{"Name", "Coach"}, {"Type", "Bus"}, {"Inactive", 0}});
        HomeScreenFigures::panelTexts(db, day);
        QCOMPARE(db.scalar(places).toInt(), 1);
        // Each step once, in order, up to the newest (the numbers of the steps may leave gaps).
        const QList<int> expected = versions(db);
        QCOMPARE(expected.first(), 1);
        QCOMPARE(expected.last(), Schema::currentVersion());
        for (int i = 1; i < expected.size(); ++i)
            QVERIFY(expected[i - 1] < expected[i]);
        QCOMPARE(f.count(QStringLiteral("Customer")), 1);
        Schema::ensure(db);
        QCOMPARE(versions(db), expected);
    }

    // An older log book may hold a driver's day twice: the upgrade keeps the first row and adds
    // the key, so that the day is never written twice again.
    void logBookDaysBecomeUnique()
    {
        Fixture f;
        Database& db = f.db();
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
        QCOMPARE(db.scalar(QStringLiteral("SELECT MIN(ID) FROM DriverLogBook")).toInt(), 1);
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("INSERT INTO DriverLogBook (ID, DriverID, LogDate) "
                                                                 "VALUES (4, 7, ?)"),
                                                  {QDate(2026, 1, 2)}));
    }

    void newerDatabaseIsRefused()
    {
        Fixture f;
        f.db().insertRow(QStringLiteral("SchemaVersion"), {QStringLiteral("Version")}, {Schema::currentVersion() + 1});
        QVERIFY_THROWS_EXCEPTION(DbError, Schema::ensure(f.db()));
    }

    // Two machines starting on an empty database at the same moment: one creates the tables,
    // the other waits for it and goes on; neither fails.
    void twoFirstStartsAtOnce()
    {
        for (int round = 0; round < 6; ++round) {
            TestDb::Empty empty;
            QStringList errors;
            QMutex lock;
            TestDb::atOnce(2, [&](int) {
                try {
                    auto db = Database::connect(empty.connectionString());
                    Schema::ensure(*db);
                } catch (const DbError& error) {
                    QMutexLocker locked(&lock);
                    errors << error.text();
                }
            });
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
            auto db = Database::connect(empty.connectionString());
            QCOMPARE(versions(*db), QList<int>{Schema::currentVersion()});
            QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM BusType")).toInt(), 3);
        }
    }

    void reopeningKeepsTheData()
    {
        Fixture f;
        f.add(QStringLiteral("Customer"), {{"Name", "Kept"}});
        Schema::ensure(f.db());  // already there: nothing is created again
        QCOMPARE(f.count(QStringLiteral("Customer")), 1);
    }
};

QTEST_GUILESS_MAIN(tst_schema)
#include "tst_schema.moc"
