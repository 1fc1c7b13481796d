#include "TestDb.h"
#include "core/DbValue.h"
#include "maintenance/PreventiveMaintenance.h"
#include "employees/TaskList.h"
#include "fleet/BusMaintenance.h"

#include <QMutex>
#include <QtTest>

using namespace Maintenance;

// The preventive-maintenance run without its window: which services are due, the tickets and
// moved-on values it writes, and that a failure or a second run never opens a service twice.
class tst_preventivemaintenance : public QObject
{
    Q_OBJECT

    static inline const QDate Today{2024, 1, 15};
    static inline const QDateTime Now{QDate(2024, 1, 15), QTime(9, 30)};

    using Values = QMap<int, QString>;   // field ID -> stored text

    static UnitValues unit(const Values& v)
    {
        UnitValues u;
        u.busId = 1;
        u.busName = QStringLiteral("Coach 1");
        u.currentMiles = v.value(30);
        for (int i = 0; i < 3; ++i) {
            u.interval[i] = v.value(9 + i);
            u.lastMiles[i] = v.value(12 + i);
            u.dueDate[i] = v.value(21 + i);
        }
        return u;
    }
    static qint64 addUnit(Fixture& f, const QString& name, const Values& values, int inactive = 0)
    {
        const qint64 bus = f.add("Bus", {{"Name", name}, {"Type", "Bus"}, {"Inactive", inactive}});
        for (auto it = values.begin(); it != values.end(); ++it)
            f.add("BusWrenchbay", {{"BusID", bus}, {"BusWrenchbayFieldID", it.key()}, {"FieldValue", it.value()},
                                   {"EnteredBy", "office"}, {"EnteredDate", QDateTime(QDate(2023, 1, 2), QTime(8, 0))}});
        return bus;
    }
    // Everything due on Today: 1,000 miles past each interval, each due date passed.
    static Values allDue()
    {
        return {{30, "101000"}, {9, "25000"}, {10, "50000"}, {11, "100000"}, {12, "76000"}, {13, "1000"},
                {21, "1/15/2024"}, {22, "2/29/2020"}, {23, "12/31/2023"}};
    }
    static QString value(Fixture& f, qint64 bus, int field)
    {
        return f.db().scalar("SELECT FieldValue FROM BusWrenchbay WHERE BusID = ? AND BusWrenchbayFieldID = ?",
                             {bus, field}).toString();
    }
    static PMRunResult runOnce(Fixture& f, const std::function<void(const Opened&)>& after = {})
    {
        PMRunResult r;
        runPreventiveMaintenance(f.db(), Today, Now, QStringLiteral("anna"), r, after);
        return r;
    }
    static QList<Service> servicesOf(const QList<Opened>& opened)
    {
        QList<Service> list;
        for (const Opened& o : opened)
            list << o.service;
        return list;
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void dueRules_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<QList<int>>("due");   // Service values, in order
        QTest::addColumn<int>("problems");
        const QList<int> none;
        QTest::newRow("no current miles: not even a past date") << Values{{21, "1/1/2020"}, {9, "10"}} << none << 0;
        QTest::newRow("current miles 0") << Values{{30, "0"}, {9, "10"}, {21, "1/1/2020"}} << none << 0;
        QTest::newRow("interval missing or 0") << Values{{30, "5000"}, {10, "0"}} << none << 0;
        QTest::newRow("exactly the interval") << Values{{30, "15000"}, {12, "10000"}, {9, "5000"}} << QList<int>{0} << 0;
        QTest::newRow("one mile short") << Values{{30, "14999"}, {12, "10000"}, {9, "5000"}} << none << 0;
        QTest::newRow("last reading above current") << Values{{30, "9000"}, {13, "10000"}, {10, "500"}} << none << 0;
        QTest::newRow("never serviced") << Values{{30, "8000.5"}, {11, "8000"}} << QList<int>{2} << 0;
        QTest::newRow("due today, tomorrow, empty")
            << Values{{30, "1"}, {21, "1/15/2024"}, {22, "1/16/2024"}, {23, ""}} << QList<int>{3} << 0;
        QTest::newRow("dates the office types")
            << Values{{30, "1,500"}, {9, "1,000"}, {22, "Jan 14, 2024"}, {23, "2024-01-15"}} << QList<int>{0, 4, 5} << 0;
        QTest::newRow("all six, in order") << allDue() << QList<int>{0, 1, 2, 3, 4, 5} << 0;
        QTest::newRow("unreadable current miles skip the unit") << Values{{30, "12k"}, {21, "1/1/2020"}} << none << 1;
        QTest::newRow("unreadable values skip their service")
            << Values{{30, "20000"}, {9, "lots"}, {10, "5000"}, {14, "x"}, {11, "100"}, {21, "soon"}, {22, "1/1/2024"}}
            << QList<int>{1, 4} << 3;
    }
    void dueRules()
    {
        QFETCH(Values, values);
        QFETCH(QList<int>, due);
        QFETCH(int, problems);
        QList<Problem> found;
        QList<int> got;
        for (const Due& d : dueServices(unit(values), Today, &found))
            got << int(d.service);
        QCOMPARE(got, due);
        QCOMPARE(found.size(), problems);
    }

    // A unit with all six due gets six tickets in order, each with its values moved on: rows the
    // unit lacked are added with both audit pairs; inactive units and units without miles get
    // nothing.
    void runOpensTicketsAndMovesValues()
    {
        Fixture f;
        const qint64 coach = addUnit(f, "Coach 7", allDue());
        addUnit(f, "Old Coach", allDue(), 1);
        addUnit(f, "Trailer 2", {{21, "1/1/2020"}, {9, "10"}});
        const PMRunResult r = runOnce(f);
        QCOMPARE(servicesOf(r.opened), (QList<Service>{Service::Engine, Service::Rearend, Service::Transmission,
                                                       Service::Tag, Service::IFTA, Service::DOT}));
        QVERIFY(r.problems.isEmpty());
        QCOMPARE(f.count("WrenchbayTicket"), 6);

        const auto rows = f.db().rows(
            "SELECT ID, BusID, TicketDate, Miles, Location, Priority, Status, EmailMaintenance, AddNotifyEmail, "
            "AltReplyEmail, Description, EnteredBY, EnteredDate, EditedBY, EditedDate, DriverID, AddDriverID, "
            "CategoryID, TourID FROM WrenchbayTicket ORDER BY ID");
        const QStringList descriptions{
            "Engine Service scheduled by Wrenchbay PM\r\nLast Engine Service Miles: 76000",
            "Rearend Service scheduled by Wrenchbay PM\r\nLast Rearend Service Miles: 1000",
            "Transmission Service scheduled by Wrenchbay PM\r\nLast Transmission Service Miles: 0",
            "Tag service scheduled by Wrenchbay PM", "IFTA Sticker service scheduled by Wrenchbay PM",
            "DOT Inspection service scheduled by Wrenchbay PM"};
        for (int i = 0; i < 6; ++i) {
            const QSqlRecord& t = rows[i];
            QCOMPARE(t.value("ID").toLongLong(), r.opened[i].ticketId);
            QCOMPARE(t.value("BusID").toLongLong(), coach);
            QCOMPARE(DbValue::toDate(t.value("TicketDate")), Today);
            QCOMPARE(t.value("Miles").toDouble(), 101000.0);
            QCOMPARE(t.value("Location").toString(), QStringLiteral("Wrenchbay PM"));
            QCOMPARE(t.value("Priority").toString(), QStringLiteral("Medium"));
            QCOMPARE(t.value("Status").toString(), QStringLiteral("Open"));
            QVERIFY(DbValue::toFlag(t.value("EmailMaintenance")));
            QCOMPARE(t.value("AddNotifyEmail").toString(), QString());
            QVERIFY(!t.value("AddNotifyEmail").isNull());
            QCOMPARE(t.value("Description").toString(), descriptions[i]);
            QCOMPARE(t.value("EnteredBY").toString(), QStringLiteral("anna"));
            QCOMPARE(t.value("EditedBY").toString(), QStringLiteral("anna"));
            QCOMPARE(DbValue::toDateTime(t.value("EnteredDate")), Now);
            QCOMPARE(DbValue::toDateTime(t.value("EditedDate")), Now);
            for (const char* none : {"DriverID", "AddDriverID", "CategoryID", "TourID"})
                QVERIFY2(t.value(none).isNull(), none);
        }
        auto ticket = [&](int i) { return QString::number(r.opened[i].ticketId); };
        const QMap<int, QString> moved{
            {12, "101000"}, {15, "1/15/2024"}, {18, ticket(0)}, {13, "101000"}, {16, "1/15/2024"}, {19, ticket(1)},
            {14, "101000"}, {17, "1/15/2024"}, {20, ticket(2)}, {21, "1/15/2025"}, {25, "1/15/2024"}, {24, ticket(3)},
            {22, "2/28/2021"}, {27, "1/15/2024"}, {26, ticket(4)}, {23, "12/31/2024"}, {29, "1/15/2024"}, {28, ticket(5)}};
        for (auto it = moved.begin(); it != moved.end(); ++it)
            QCOMPARE(value(f, coach, it.key()), it.value());
        // A row the run added carries who entered it; a row it changed keeps its first entry.
        const auto added = f.db().row("SELECT EnteredBy, EnteredDate, EditedBy, EditedDate FROM BusWrenchbay "
                                      "WHERE BusID = ? AND BusWrenchbayFieldID = 18", {coach});
        QCOMPARE(added->value(0).toString(), QStringLiteral("anna"));
        QCOMPARE(DbValue::toDateTime(added->value(1)), Now);
        QCOMPARE(added->value(2).toString(), QStringLiteral("anna"));
        const auto changed = f.db().row("SELECT EnteredBy, EditedBy, EditedDate FROM BusWrenchbay "
                                        "WHERE BusID = ? AND BusWrenchbayFieldID = 12", {coach});
        QCOMPARE(changed->value(0).toString(), QStringLiteral("office"));
        QCOMPARE(changed->value(1).toString(), QStringLiteral("anna"));
        QCOMPARE(DbValue::toDateTime(changed->value(2)), Now);

        // Straight after, only the due date that was two years behind (moved on by one) is due.
        const PMRunResult again = runOnce(f);
        QCOMPARE(servicesOf(again.opened), QList<Service>{Service::IFTA});
        QCOMPARE(value(f, coach, 22), QStringLiteral("2/28/2022"));
    }

    // What the unit window's maintenance tab keeps, the run reads as kept: miles beyond what the
    // program holds are refused on the tab, and a plate due in five years ("6/30/31") is not due,
    // run after run, the same year the task list reads in the text.
    void valuesKeptByTheUnitWindow()
    {
        Fixture f;
        const qint64 trailer = f.add("Bus", {{"Name", "Trailer 9"}, {"Type", "Trailer"}, {"Inactive", 0}});
        QList<BusMaintenance::Row> rows = BusMaintenance::load(f.db(), trailer);
        auto set = [&rows](int field, const QString& value) {
            for (BusMaintenance::Row& r : rows)
                if (r.fieldId == field)
                    r.value = value;
        };
        const int tagDue = serviceInfo(Service::Tag).dueDateField;
        set(CurrentMilesField, QString(23, QLatin1Char('9')));
        const auto refused = BusMaintenance::firstInvalid(rows);
        QVERIFY(refused);
        QVERIFY2(refused->refusal.text.endsWith(QLatin1String(" must be a valid number.")), qPrintable(refused->refusal.text));
        QCOMPARE(rows.at(refused->row).fieldId, qint64(CurrentMilesField));

        set(CurrentMilesField, "120,500");
        set(tagDue, "6/30/31");
        QVERIFY(!BusMaintenance::firstInvalid(rows));
        BusMaintenance::save(f.db(), trailer, rows, "anna", Now);
        const QDate today(2026, 12, 17);
        for (int run = 0; run < 3; ++run) {
            PMRunResult r;
            runPreventiveMaintenance(f.db(), today, QDateTime(today, QTime(8, 0)), QStringLiteral("anna"), r, {});
            QVERIFY(r.opened.isEmpty());
            QVERIFY(r.problems.isEmpty());
        }
        QCOMPARE(f.count("WrenchbayTicket"), 0);
        QCOMPARE(value(f, trailer, tagDue), QStringLiteral("6/30/31"));
        QCOMPARE(BusMaintenance::dateValue(value(f, trailer, tagDue)), std::optional<QDate>(QDate(2031, 6, 30)));
        QCOMPARE(TaskList::expirationDate(value(f, trailer, tagDue)), QDate(2031, 6, 30));
        // Due once the day comes: one ticket, and the date moves on a year.
        PMRunResult due;
        runPreventiveMaintenance(f.db(), QDate(2031, 6, 30), QDateTime(QDate(2031, 6, 30), QTime(8, 0)),
                                 QStringLiteral("anna"), due, {});
        QCOMPARE(servicesOf(due.opened), QList<Service>{Service::Tag});
        QCOMPARE(value(f, trailer, tagDue), QStringLiteral("6/30/2032"));
    }

    // Units come in name order; a run with nothing due reads once, whatever the number of units.
    void nameOrderAndOneRead()
    {
        Fixture f;
        addUnit(f, "b coach", {{30, "500"}, {9, "100"}});
        addUnit(f, "A Coach", {{30, "500"}, {10, "100"}});
        for (int i = 0; i < 30; ++i)
            addUnit(f, QStringLiteral("Idle %1").arg(i), {{30, "100"}, {9, "5000"}, {21, "12/1/2030"}});
        QList<QString> names;
        for (const UnitValues& u : readUnits(f.db()))
            names << u.busName;
        QCOMPARE(names.first(), QStringLiteral("A Coach"));
        QCOMPARE(names.at(1), QStringLiteral("b coach"));
        PMRunResult r = runOnce(f);
        QCOMPARE(r.opened.size(), 2);
        QCOMPARE(r.opened[0].busName, QStringLiteral("A Coach"));
        f.db().resetStatementCount();
        r = runOnce(f);
        QVERIFY(r.opened.isEmpty());
        QCOMPARE(f.db().statementCount(), 1u);
    }

    // A failure while a ticket's values are written undoes that ticket and its values, keeps the
    // tickets before it, and the next run opens the failed service once and the others not again.
    // The notice is sent only for committed tickets.
    void failureMidRunThenRunAgain()
    {
        Fixture f;
        const qint64 a = addUnit(f, "A Coach", {{30, "20000"}, {9, "10000"}, {21, "1/1/2024"}});
        const qint64 b = addUnit(f, "B Coach", {{30, "20000"}, {10, "10000"}});
        int valueWrites = 0;
        f.db().setObserver([&](const QString& sql, const QVariantList&) {
            // The fifth value is the tag ticket's second: its ticket row is already in.
            if (sql.startsWith("INSERT INTO BusWrenchbay") && ++valueWrites == 5)
                throw DbError("the disk is full", sql);
        });
        QList<qint64> committed;
        PMRunResult r;
        QVERIFY_THROWS_EXCEPTION(DbError, runPreventiveMaintenance(f.db(), Today, Now, "anna", r, [&](const Opened& o) {
            QVERIFY(!f.db().inTransaction());
            committed << o.ticketId;
        }));
        f.db().setObserver({});
        QVERIFY(!f.db().inTransaction());
        QCOMPARE(committed.size(), 1);
        QCOMPARE(servicesOf(r.opened), QList<Service>{Service::Engine});
        QCOMPARE(f.count("WrenchbayTicket"), 1);
        QCOMPARE(value(f, a, 18), QString::number(committed[0]));
        QCOMPARE(value(f, a, 21), QStringLiteral("1/1/2024"));
        QCOMPARE(f.count("BusWrenchbay", "BusID = ? AND BusWrenchbayFieldID IN (24, 25)", {a}), 0);

        const PMRunResult again = runOnce(f);
        QCOMPARE(servicesOf(again.opened), (QList<Service>{Service::Tag, Service::Rearend}));
        QCOMPARE(again.opened[1].busId, b);
        QCOMPARE(f.count("WrenchbayTicket"), 3);
        QCOMPARE(f.count("WrenchbayTicket", "Description LIKE 'Engine%'"), 1);
        QCOMPARE(value(f, a, 21), QStringLiteral("1/1/2025"));
        QVERIFY(runOnce(f).opened.isEmpty());
    }

    // Values read before another run opened the service no longer open it: the ticket is not
    // doubled and the due date not moved on twice.
    void staleValuesOpenNothing()
    {
        Fixture f;
        const qint64 bus = addUnit(f, "Coach 7", {{30, "20000"}, {9, "10000"}, {21, "1/1/2024"}});
        const UnitValues before = readUnits(f.db()).first();
        QCOMPARE(runOnce(f).opened.size(), 2);
        f.db().resetStatementCount();
        QVERIFY(!openDueTicket(f.db(), before, Service::Engine, Today, Now, "bob"));
        QVERIFY(!openDueTicket(f.db(), before, Service::Tag, Today, Now, "bob"));
        QCOMPARE(f.count("WrenchbayTicket"), 2);
        QCOMPARE(value(f, bus, 21), QStringLiteral("1/1/2025"));
        QVERIFY(!f.db().inTransaction());
    }

    // Two users who run it at the same moment: each service is opened once, by one of them, and
    // each due date moves on by one year only.
    void twoRunsAtOnce()
    {
        Fixture f;
        QList<qint64> units;
        for (int i = 0; i < 8; ++i)
            units << addUnit(f, QStringLiteral("Coach %1").arg(i), {{30, "20000"}, {9, "10000"}, {11, "500"}, {21, "1/15/2024"}});
        const QString connection = MainMod::run().ConnectionString;
        QMutex lock;
        QStringList errors;
        int opened[2] = {0, 0};
        TestDb::atOnce(2, [&](int i) {
            try {
                auto db = Database::connect(connection, QStringLiteral("pm%1").arg(i));
                PMRunResult r;
                runPreventiveMaintenance(*db, Today, Now, QStringLiteral("user%1").arg(i), r);
                opened[i] = int(r.opened.size());
            } catch (const DbError& error) {
                QMutexLocker locked(&lock);
                errors << error.text();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QCOMPARE(opened[0] + opened[1], 24);
        QCOMPARE(f.count("WrenchbayTicket"), 24);
        for (qint64 bus : units) {
            QCOMPARE(f.count("WrenchbayTicket", "BusID = ?", {bus}), 3);
            QCOMPARE(value(f, bus, 21), QStringLiteral("1/15/2025"));
        }
    }
};

QTEST_MAIN(tst_preventivemaintenance)
#include "tst_preventivemaintenance.moc"
