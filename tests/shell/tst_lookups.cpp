/*
 * Checks the small lookups of MainMod that take a record's ID and give back one value, by calling
 * them without a window on a database with known rows. The rows are written by build, which also
 * returns their IDs under short names. A table of cases refers to those names, resolve puts the
 * real IDs in, and lookups calls the function named by the case. It compares the result as text
 * and also the number of statements sent, so a lookup that asks the database more often than
 * planned fails even when its answer is right.
 */
#include "TestDb.h"
#include "shell/Lookups.h"
#include "core/Numbers.h"

#include <QtTest>

// The lookups by record ID on the engine the run uses: values, the markers of missing rows,
// and one statement at most whatever the data.
class tst_lookups : public QObject
{
    Q_OBJECT

    // The records every case reads, by a name the cases use ("$busA" stands for its ID).
    static QHash<QString, qint64> build(Fixture& f)
    {
        // IDs are given out by the database, so they are kept under names for the cases to refer
        // to.
        QHash<QString, qint64> ids;
        ids["joe"] = f.add(QStringLiteral("Driver"), {{"Name", "Joe Smith"}, {"Inactive", 0}});
        ids["ann"] = f.add(QStringLiteral("Driver"), {{"Name", "Ann O'Neil"}, {"Inactive", 1}});
        ids["nameless"] = f.add(QStringLiteral("Driver"), {{"Name", QVariant()}});
        ids["busA"] = f.add(QStringLiteral("Bus"), {{"Name", "Bus 101"}, {"Type", "Bus"}, {"MinDailyRate", 1000.0},
                                                    {"MinMonthlyRate", QVariant()}, {"DefaultDriver", ids["joe"]}});
        // The two buses are mirror images: a value that busA has is empty in busB and the other
        // way round. A field can so be tried filled and empty with the same rows.
        ids["busB"] = f.add(QStringLiteral("Bus"), {{"Name", "Trailer 7"}, {"Type", QVariant()}, {"MinDailyRate", QVariant()},
                                                    {"MinMonthlyRate", 25000.5}, {"DefaultAddDriver", ids["ann"]}});
        // No Tour row is added for 500 or 501. The lookups tried here go by the TourID in
        // TourItems and TourRoute alone.
        const qint64 tour = 500;
        auto item = [&](int id, const QVariant& driver, const QVariant& add) {
            f.addRow(QStringLiteral("TourItems"), {{"TourID", tour}, {"ID", id}, {"DriverID", driver}, {"AddDriverID", add}});
        };
        item(1, ids["joe"], ids["ann"]);
        item(2, ids["joe"], QVariant());
        item(3, QVariant(), ids["ann"]);
        item(4, ids["joe"], ids["nameless"]);
        auto leg = [&](qint64 tourId, qint64 bus, int row, const QVariant& total) {
            f.addRow(QStringLiteral("TourRoute"), {{"TourID", tourId}, {"BusID", bus}, {"Row", row}, {"TotalMileage", total}});
        };
        // Two legs of one route carry the same total. The case expects 812 and not 1624, so the
        // total is read from a leg and not summed up over them.
        leg(tour, ids["busA"], 2, 812);
        leg(tour, ids["busA"], 1, 812);
        // A leg without a total, for which the lookup must answer -1, just as for no route at all.
        leg(501, ids["busA"], 1, QVariant());
        ids["emp"] = f.addUser(QStringLiteral("maria"), QStringLiteral("pw"));
        ids["other"] = f.addUser(QStringLiteral("tom"), QStringLiteral("pw"));
        // The table's name is put into the text because a name cannot be bound as a parameter; the
        // values are bound.
        f.db().execute(QStringLiteral("UPDATE %1 SET VacationDays = ?, PersonalDays = ?, SickDays = ?, HolidayDays = ? WHERE ID = ?")
                           .arg(f.db().userTable()),
                       {10, QVariant(), 3, 6, ids["emp"]});
        auto time = [&](qint64 emp, const QDate& d, const char* type) {
            f.add(QStringLiteral("EmployeeTime"), {{"EmployeeID", emp}, {"TranDate", d}, {"TranType", type}});
        };
        // The clock stands in 2024.
        time(ids["emp"], QDate(2024, 1, 3), "Vacation");
        // The year's last day counts, while the last day of 2023 and the first of 2025 below do
        // not. Together with January 3 that makes 2 days of vacation used.
        time(ids["emp"], QDate(2024, 12, 31), "Vacation");
        time(ids["emp"], QDate(2023, 12, 31), "Vacation");
        time(ids["emp"], QDate(2025, 1, 1), "Vacation");
        time(ids["emp"], QDate(2024, 2, 2), "Sick");
        // A day of another employee in the same year, which must not be counted for maria.
        time(ids["other"], QDate(2024, 5, 5), "Vacation");
        return ids;
    }

    // Replaces "$busA" and the like with the ID, also inside a longer text such as " $busA ". The
    // hash has no fixed order, so no name may be the beginning of another: with "bus" and "busA"
    // side by side the result would depend on which came first. Text without a known name, such as
    // 999999, passes unchanged.
    static QString resolve(QString arg, const QHash<QString, qint64>& ids)
    {
        for (auto it = ids.begin(); it != ids.end(); ++it)
            arg.replace(QLatin1Char('$') + it.key(), QString::number(it.value()));
        return arg;
    }

private Q_SLOTS:
    // The arguments a and b and the result are all text, so one table fits lookups of different
    // types. The last column is the number of statements allowed.
    void lookups_data()
    {
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("statements");

        QTest::newRow("bus type") << "GetBusType" << "$busA" << "" << "Bus" << 1;
        // A unit without a type gives an empty text, while a unit that does not exist gives "?";
        // the callers can tell the two apart.
        QTest::newRow("bus type empty") << "GetBusType" << "$busB" << "" << "" << 1;
        QTest::newRow("bus type no unit") << "GetBusType" << "999999" << "" << "?" << 1;
        // Taken into the SQL as it stands, this text would match all units. It must find none,
        // like any other ID that is not a number.
        QTest::newRow("bus type not a number") << "GetBusType" << "1 OR 1=1" << "" << "?" << 1;
        QTest::newRow("bus type from a grid cell") << "GetBusType" << " $busA " << "" << "Bus" << 1;
        QTest::newRow("minimum per day") << "GetMinimumRate" << "$busA" << "Per Day" << "1000" << 1;
        // The kind of rate is compared with case, so "per day" is not recognised and gives 0
        // although busA has a minimum of 1000.
        QTest::newRow("minimum per day in other case") << "GetMinimumRate" << "$busA" << "per day" << "0" << 1;
        QTest::newRow("minimum per month") << "GetMinimumRate" << "$busB" << "Per Month" << "25000.5" << 1;
        QTest::newRow("minimum empty") << "GetMinimumRate" << "$busB" << "Per Day" << "0" << 1;
        QTest::newRow("minimum no unit") << "GetMinimumRate" << "999999" << "Per Day" << "0" << 1;
        QTest::newRow("default driver") << "GetDefaultDriver" << "$busA" << "" << "$joe" << 1;
        // -1 marks a missing driver, both for a unit without one and for an unknown unit.
        QTest::newRow("default driver empty") << "GetDefaultDriver" << "$busB" << "" << "-1" << 1;
        QTest::newRow("default driver no unit") << "GetDefaultDriver" << "999999" << "" << "-1" << 1;
        QTest::newRow("default add driver") << "GetDefaultAddDriver" << "$busB" << "" << "$ann" << 1;
        QTest::newRow("default add driver empty") << "GetDefaultAddDriver" << "$busA" << "" << "-1" << 1;
        QTest::newRow("driver name") << "GetDriverName" << "$ann" << "" << "Ann O'Neil" << 1;
        QTest::newRow("driver name empty") << "GetDriverName" << "$nameless" << "" << "" << 1;
        QTest::newRow("driver name no driver") << "GetDriverName" << "999999" << "" << "" << 1;
        QTest::newRow("route mileage") << "GetRouteMileage" << "500" << "$busA" << "812" << 1;
        QTest::newRow("route mileage no route") << "GetRouteMileage" << "500" << "$busB" << "-1" << 1;
        QTest::newRow("route mileage no total") << "GetRouteMileage" << "501" << "$busA" << "-1" << 1;
        QTest::newRow("item drivers both") << "GetTourItemDrivers" << "500" << "1" << "Joe Smith / Ann O'Neil" << 1;
        QTest::newRow("item driver alone") << "GetTourItemDrivers" << "500" << "2" << "Joe Smith" << 1;
        // The separator stays in front when there is no first driver. In the next case, where the
        // additional driver has no name, it is dropped.
        QTest::newRow("item additional alone") << "GetTourItemDrivers" << "500" << "3" << " / Ann O'Neil" << 1;
        QTest::newRow("item additional without name") << "GetTourItemDrivers" << "500" << "4" << "Joe Smith" << 1;
        QTest::newRow("item no item") << "GetTourItemDrivers" << "500" << "9" << "" << 1;
        QTest::newRow("days used this year") << "GetDaysUsed" << "$emp" << "Vacation" << "2" << 1;
        QTest::newRow("days used sick") << "GetDaysUsed" << "$emp" << "Sick" << "1" << 1;
        QTest::newRow("days used none") << "GetDaysUsed" << "$emp" << "Personal" << "0" << 1;
        // Work uses up no allowance, so the answer is 0 without asking the database at all.
        QTest::newRow("days used work") << "GetDaysUsed" << "$emp" << "Work" << "0" << 0;
        QTest::newRow("days used no employee") << "GetDaysUsed" << "999999" << "Vacation" << "0" << 1;
        QTest::newRow("days allowed vacation") << "GetDaysAllowed" << "$emp" << "Vacation" << "10" << 1;
        QTest::newRow("days allowed sick") << "GetDaysAllowed" << "$emp" << "Sick" << "3" << 1;
        QTest::newRow("days allowed empty") << "GetDaysAllowed" << "$emp" << "Personal" << "0" << 1;
        QTest::newRow("days allowed no employee") << "GetDaysAllowed" << "999999" << "Vacation" << "0" << 1;
        QTest::newRow("days allowed other") << "GetDaysAllowed" << "$emp" << "Other" << "0" << 0;
        QTest::newRow("days allowed work") << "GetDaysAllowed" << "$emp" << "Work" << "0" << 0;
        QTest::newRow("days allowed holiday") << "GetDaysAllowed" << "$emp" << "Holiday" << "6" << 1;
    }

    // Builds the rows, turns the names into IDs, calls the lookup and turns its result into text
    // for the comparison.
    void lookups()
    {
        QFETCH(QString, lookup);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        QFETCH(int, statements);
        Fixture f;
        const auto ids = build(f);
        a = resolve(a, ids);
        b = resolve(b, ids);
        expected = resolve(expected, ids);

        // Read after the rows are built, so that the difference below counts the lookup's own
        // statements only.
        const quint64 before = f.db().statementCount();
        QString got;
        if (lookup == "GetBusType")
            got = MainMod::GetBusType(a);
        else if (lookup == "GetMinimumRate")
            got = Numbers::write(MainMod::GetMinimumRate(a, b));
        else if (lookup == "GetDefaultDriver")
            got = QString::number(MainMod::GetDefaultDriver(a));
        else if (lookup == "GetDefaultAddDriver")
            got = QString::number(MainMod::GetDefaultAddDriver(a));
        else if (lookup == "GetDriverName")
            got = MainMod::GetDriverName(a);
        else if (lookup == "GetRouteMileage")
            got = QString::number(MainMod::GetRouteMileage(a, b));
        else if (lookup == "GetTourItemDrivers")
            got = MainMod::GetTourItemDrivers(a, b);
        else if (lookup == "GetDaysUsed")
            got = MainMod::GetDaysUsed(a, b);
        else if (lookup == "GetDaysAllowed")
            got = MainMod::GetDaysAllowed(a, b);
        else
            QFAIL("unknown lookup");
        QCOMPARE(got, expected);
        QCOMPARE(int(f.db().statementCount() - before), statements);
    }

    // The lookups take an ID as a number too, here from a qint64 and an int, and give the same
    // answers as for text.
    void numericIdsWork()
    {
        Fixture f;
        const auto ids = build(f);
        QCOMPARE(MainMod::GetBusType(ids["busA"]), QStringLiteral("Bus"));
        QCOMPARE(MainMod::GetDriverName(ids["joe"]), QStringLiteral("Joe Smith"));
        QCOMPARE(MainMod::GetTourItemDrivers(500, 2), QStringLiteral("Joe Smith"));
    }
};

// No widgets are used, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(tst_lookups)
#include "tst_lookups.moc"
