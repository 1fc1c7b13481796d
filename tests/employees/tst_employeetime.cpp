#include "EmployeeRows.h"
#include "TestDb.h"
#include "employees/EmployeeDailyLog.h"
#include "employees/EmployeeTime.h"
#include "employees/EmployeeTimeRoster.h"
#include "employees/TrackerRows.h"
#include "core/Schema.h"
#include "shell/Lookups.h"

#include <QtTest>
#include <atomic>
#include <mutex>

using namespace EmployeeRows;

// The time entry's days, allowances and one row a day; the daily log's one note a day; what
// the trackers read and lay out.
class tst_employeetime : public QObject
{
    Q_OBJECT

    static QDate jan(int day) { return QDate(2008, 1, day); }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // Today is in 2008. The allowance of 10 days with `used` taken this year: a range of `days`
    // vacation days asks for the days past the allowance, and `answers` decides them.
    void allowance_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("used");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("answers");   // Y or N per question asked
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("written");
        QTest::newRow("2 of 10 used: no question") << "Vacation" << 2 << 1 << "" << 0 << 1;
        QTest::newRow("8 of 10 used, four days: asks the last two") << "Vacation" << 8 << 4 << "YY" << 2 << 4;
        QTest::newRow("No on the third still asks the fourth") << "Vacation" << 8 << 4 << "NY" << 2 << 3;
        QTest::newRow("all used, No skips every day") << "Vacation" << 10 << 2 << "NN" << 2 << 0;
        QTest::newRow("work never asks") << "Work" << 10 << 3 << "" << 0 << 3;
        QTest::newRow("other never asks") << "Other" << 10 << 3 << "" << 0 << 3;
        QTest::newRow("holiday: 2 allowed") << "Holiday" << 1 << 3 << "YN" << 2 << 2;
        QTest::newRow("personal without an allowance asks every day") << "Personal" << 0 << 2 << "YY" << 2 << 2;
    }
    void allowance()
    {
        QFETCH(QString, type);
        QFETCH(int, used);
        QFETCH(int, days);
        QFETCH(QString, answers);
        QFETCH(int, asked);
        QFETCH(int, written);
        Fixture f;
        f.clock().set(QDateTime(QDate(2008, 6, 2), QTime(9, 0)));
        const qint64 ann = employee(f, "Adams", "Ann", {{"VacationDays", 10}, {"HolidayDays", 2}, {"SickDays", 3}});
        for (int i = 0; i < used; ++i)
            time(f, ann, jan(1 + i), type);
        time(f, ann, QDate(2007, 12, 1), type);   // last year's day does not count
        EmployeeTime entry;
        entry.EmployeeID = ann;
        entry.TranType = type;
        QStringList asks;
        int afterDays = 0;
        TimeSave::Questions q;
        q.continueWhenUsed = [&](const QString& t) {
            asks << t;
            return answers.at(asks.size() - 1) == QLatin1Char('Y');
        };
        q.afterDay = [&] { ++afterDays; };
        const auto outcome = TimeSave::saveRange(f.db(), entry, QDate(2008, 6, 2), QDate(2008, 6, 1 + days), "maria",
                                                 f.clock().now(), q);
        QCOMPARE(int(outcome.end), int(TimeSave::End::Done));
        QCOMPARE(asks.size(), asked);
        QCOMPARE(outcome.written, written);
        QCOMPARE(f.count("EmployeeTime", "TranDate >= ?", {QDate(2008, 6, 1)}), written);
        QCOMPARE(afterDays, days);   // written or skipped, every day
        QCOMPARE(TimeSave::daysUsedText(type),
                 "This employee has used all of his/her " + type + " days for the current year. Continue?");
    }

    // A vacation day for next January counts against this year; a loaded row counts itself.
    void countsThisYearAndTheLoadedRow()
    {
        Fixture f;
        f.clock().set(QDateTime(QDate(2008, 12, 20), QTime(9, 0)));
        const qint64 ann = employee(f, "Adams", "Ann", {{"VacationDays", 1}});
        EmployeeTime entry;
        entry.EmployeeID = ann;
        entry.TranType = "Vacation";
        int asked = 0;
        TimeSave::Questions q{[&](const QString&) { ++asked; return true; }, {}};
        TimeSave::saveRange(f.db(), entry, QDate(2009, 1, 5), QDate(2009, 1, 5), "maria", f.clock().now(), q);
        QCOMPARE(asked, 0);
        TimeSave::saveRange(f.db(), entry, QDate(2009, 1, 6), QDate(2009, 1, 6), "maria", f.clock().now(), q);
        QCOMPARE(asked, 0);   // the January days are counted in January's year, not in this one
        TimeSave::saveRange(f.db(), entry, QDate(2008, 12, 22), QDate(2008, 12, 22), "maria", f.clock().now(), q);
        QCOMPARE(asked, 0);
        // Editing this year's only vacation day (the allowance used exactly) asks.
        entry.ID = f.db().scalar("SELECT ID FROM EmployeeTime WHERE TranDate = ?", {QDate(2008, 12, 22)}).toLongLong();
        TimeSave::saveRange(f.db(), entry, QDate(2008, 12, 23), QDate(2008, 12, 23), "maria", f.clock().now(), q);
        QCOMPARE(asked, 1);
        QCOMPARE(f.count("EmployeeTime"), 3);
    }

    // A 3-day range whose second day is taken writes the first day and stops there; a second
    // save stops at the first day. The end before the start writes nothing.
    void stopsAtTheTakenDay()
    {
        Fixture f;
        const qint64 ann = employee(f, "Adams", "Ann");
        const qint64 taken = time(f, ann, jan(2), "Sick");
        EmployeeTime entry;
        entry.EmployeeID = ann;
        entry.TranType = "Work";
        entry.Hours = 7.5;
        int afterDays = 0;
        const TimeSave::Questions q{{}, [&] { ++afterDays; }};
        auto outcome = TimeSave::saveRange(f.db(), entry, jan(1), jan(3), "maria", f.clock().now(), q);
        QCOMPARE(int(outcome.end), int(TimeSave::End::Exists));
        QCOMPARE(outcome.existingId, taken);
        QCOMPARE(outcome.written, 1);
        QCOMPARE(afterDays, 1);   // not for the day that stopped it
        QCOMPARE(f.count("EmployeeTime"), 2);
        QCOMPARE(f.db().scalar("SELECT Hours FROM EmployeeTime WHERE TranDate = ?", {jan(1)}).toDouble(), 7.5);
        outcome = TimeSave::saveRange(f.db(), entry, jan(1), jan(3), "maria", f.clock().now(), q);
        QCOMPARE(int(outcome.end), int(TimeSave::End::Exists));
        QCOMPARE(outcome.written, 0);
        outcome = TimeSave::saveRange(f.db(), entry, jan(10), jan(9), "maria", f.clock().now(), q);
        QCOMPARE(int(outcome.end), int(TimeSave::End::Done));
        QCOMPARE(f.count("EmployeeTime"), 2);
        // Another employee's day is free.
        entry.EmployeeID = employee(f, "Baker", "Bob");
        QCOMPARE(int(TimeSave::saveRange(f.db(), entry, jan(2), jan(2), "maria", f.clock().now(), q).end),
                 int(TimeSave::End::Done));
    }

    // A loaded row saved on its own day keeps who entered it; moved onto a taken day it is
    // refused; deleted meanwhile it is Gone and nothing is written.
    void loadedRow()
    {
        Fixture f;
        const qint64 ann = employee(f, "Adams", "Ann");
        const qint64 id = time(f, ann, jan(3), "Work");
        time(f, ann, jan(4), "Work");
        auto entry = EmployeeTime::load(f.db(), id);
        QVERIFY(entry);
        QCOMPARE(entry->EmployeeName, QStringLiteral("Adams, Ann"));
        entry->Notes = "late start";
        f.clock().set(QDateTime(QDate(2008, 2, 1), QTime(10, 15)));
        auto outcome = TimeSave::saveRange(f.db(), *entry, jan(3), jan(3), "maria", f.clock().now(), {});
        QCOMPARE(int(outcome.end), int(TimeSave::End::Done));
        auto again = EmployeeTime::load(f.db(), id);
        QCOMPARE(again->EnteredBy, QStringLiteral("seed"));
        QCOMPARE(again->EditedBy, QStringLiteral("maria"));
        QCOMPARE(again->EditedDate, f.clock().now());
        QCOMPARE(again->Notes, QStringLiteral("late start"));
        outcome = TimeSave::saveRange(f.db(), *entry, jan(4), jan(4), "maria", f.clock().now(), {});
        QCOMPARE(int(outcome.end), int(TimeSave::End::Exists));
        // A stored row is one day, even when a longer range reaches the records.
        outcome = TimeSave::saveRange(f.db(), *entry, jan(6), jan(9), "maria", f.clock().now(), {});
        QCOMPARE(outcome.written, 1);
        QCOMPARE(f.count("EmployeeTime"), 2);
        TimeSave::remove(f.db(), id);
        outcome = TimeSave::saveRange(f.db(), *entry, jan(6), jan(6), "maria", f.clock().now(), {});
        QCOMPARE(int(outcome.end), int(TimeSave::End::Gone));
        QCOMPARE(f.count("EmployeeTime"), 1);
    }

    // Two users saving the same employee's days at once, over and over: one row a day, and
    // every save either wrote its day or found the other's, never a database error.
    void twoSavesAtOnce()
    {
        Fixture f;
        const qint64 ann = employee(f, "Adams", "Ann");
        const QString where = MainMod::run().ConnectionString;
        std::atomic<int> written{0}, found{0}, failures{0};
        QString failure;
        std::mutex failureLock;
        TestDb::atOnce(2, [&](int machine) {
            try {
                auto db = Database::connect(where, QStringLiteral("time-%1").arg(machine));
                EmployeeTime entry;
                entry.EmployeeID = ann;
                entry.TranType = machine == 0 ? "Work" : "Sick";
                for (int i = 0; i < 40; ++i) {
                    const QDate day = jan(1).addDays(i);
                    EmployeeDailyLog log;
                    log.EmployeeID = ann;
                    log.TranDate = day;
                    log.Notes = entry.TranType;
                    const auto t = TimeSave::writeDay(*db, entry, day, "u", QDateTime(day, QTime(9, 0)));
                    const auto l = DailyLogSave::save(*db, log, "u", QDateTime(day, QTime(9, 0)));
                    (t == TimeSave::Written::Added ? written : found)++;
                    (l == DailyLogSave::Written::Added ? written : found)++;
                }
            } catch (const DbError& error) {
                ++failures;
                std::lock_guard<std::mutex> hold(failureLock);
                failure = error.text();
            }
        });
        QVERIFY2(failures == 0, qPrintable(failure));
        QCOMPARE(written.load(), 80);
        QCOMPARE(found.load(), 80);
        QCOMPARE(f.count("EmployeeTime"), 40);
        QCOMPARE(f.count("EmployeeDailyLog"), 40);
    }

    // The trackers over 29 February to 31 March 2008: every active employee for a manager (by
    // last, first and middle name), the user alone otherwise, never an inactive one; marks,
    // colours and IDs; two statements whatever the number of employees and entries.
    void trackerRows()
    {
        Fixture f;
        const qint64 zed = employee(f, "Zorn", "Zed");
        const qint64 ann2 = employee(f, "Adams", "Ann", {{"MiddleName", "B"}});
        const qint64 ann1 = employee(f, "adams", "Ann", {{"MiddleName", "A"}});
        const qint64 gone = employee(f, "Gone", "Gil", {{"Inactive", 1}});
        const auto span = CalendarSpan::range(QDate(2008, 2, 29), QDate(2008, 3, 31));
        QCOMPARE(span.dayCount(), 32);
        QCOMPARE(span.months().size(), 2);
        QCOMPARE(span.months().at(0).days, 1);
        QCOMPARE(span.months().at(1).title, QStringLiteral("March 2008"));
        const QDate mar3(2008, 3, 3);
        const qint64 work = time(f, zed, QDate(2008, 2, 29), "Work", 8);
        time(f, zed, mar3, "Sick");
        time(f, zed, mar3.addDays(1), "Vacation");
        time(f, zed, mar3.addDays(2), "Holiday");
        time(f, zed, mar3.addDays(3), "Personal");
        time(f, zed, mar3.addDays(4), "Other");
        time(f, zed, QDate(2008, 3, 31), "Work", 7.5);
        time(f, zed, QDate(2008, 4, 1), "Work");   // after the range
        time(f, gone, mar3, "Work");

        f.db().resetStatementCount();
        auto rows = TrackerRows::readTime(f.db(), span, true, zed);
        QCOMPARE(int(f.db().statementCount()), 2);
        QStringList names;
        for (const auto& r : rows)
            names << r.employee.name;
        QCOMPARE(names, (QStringList{"adams, Ann", "Adams, Ann", "Zorn, Zed"}));
        QCOMPARE(rows.at(0).employee.id, ann1);
        QCOMPARE(rows.at(1).employee.id, ann2);
        const auto& z = rows.at(2);
        QStringList marks;
        QStringList colors;
        for (int d = 0; d < span.dayCount(); ++d)
            if (!z.text[size_t(d)].isEmpty()) {
                marks << z.text[size_t(d)];
                colors << (z.back[size_t(d)] == TrackerRows::NoColor ? QStringLiteral("-")
                                                                      : QString::number(z.back[size_t(d)], 16).toUpper());
            }
        QCOMPARE(marks, (QStringList{"8", "S", "V", "H", "P", "O", "7.5"}));
        QCOMPARE(colors, (QStringList{"-", "C0C0FF", "C0FFC0", "C0FFC0", "C0FFC0", "C0FFFF", "-"}));
        QCOMPARE(z.ids[0], QString::number(work));

        rows = TrackerRows::readTime(f.db(), span, false, zed);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).text[size_t(span.dayIndex(mar3))], QStringLiteral("S"));
        QCOMPARE(TrackerRows::readTime(f.db(), span, false, gone).size(), 0);

        // Many more employees and entries: still two statements.
        for (int i = 0; i < 20; ++i) {
            const qint64 e = employee(f, QString("Extra%1").arg(i), "X");
            time(f, e, mar3, "Work");
            note(f, e, mar3, "x");
        }
        f.db().resetStatementCount();
        QCOMPARE(TrackerRows::readTime(f.db(), span, true, zed).size(), 23);
        QCOMPARE(TrackerRows::readDailyLog(f.db(), span, "", true, zed).size(), 23);
        QCOMPARE(int(f.db().statementCount()), 4);
        // An end before the start: the names, no day.
        const auto none = TrackerRows::readTime(f.db(), CalendarSpan::range(mar3, mar3.addDays(-2)), true, zed);
        QCOMPARE(none.size(), 23);
        QVERIFY(none.at(0).text.empty());
    }

    // The daily-log search: the text anywhere in the note, case aside; % and _ as patterns;
    // quotes and backslashes as typed; an empty search marks every note.
    void dailyLogSearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("marked");   // the notes marked, by their day of March
        QTest::newRow("empty marks every note") << "" << "3 4 5 6 7";
        QTest::newRow("a quote") << "O'Brien" << "3";
        QTest::newRow("case aside") << "o'brien" << "3";
        QTest::newRow("percent marks every note") << "%" << "3 4 5 6 7";
        QTest::newRow("underscore is any one character") << "b_s" << "4";
        QTest::newRow("a backslash as typed") << "C:\\logs" << "5";
        QTest::newRow("nothing matches") << "zebra" << "";
    }
    void dailyLogSearch()
    {
        QFETCH(QString, search);
        QFETCH(QString, marked);
        Fixture f;
        const qint64 ann = employee(f, "Adams", "Ann");
        note(f, ann, QDate(2008, 3, 3), "Called Mr. O'Brien about the tour");
        note(f, ann, QDate(2008, 3, 4), "Washed the bus");
        note(f, ann, QDate(2008, 3, 5), "Files in C:\\logs");
        note(f, ann, QDate(2008, 3, 6), "   ");
        note(f, ann, QDate(2008, 3, 7), "100% done");
        const auto span = CalendarSpan::range(QDate(2008, 3, 1), QDate(2008, 3, 31));
        const auto rows = TrackerRows::readDailyLog(f.db(), span, search, true, ann);
        QCOMPARE(rows.size(), 1);
        QStringList days;
        for (int d = 0; d < span.dayCount(); ++d)
            if (rows.at(0).text[size_t(d)] == TrackerRows::LogMark) {
                days << QString::number(d + 1);
                QVERIFY(!rows.at(0).ids[size_t(d)].isEmpty());
            }
        QCOMPARE(days.join(' '), marked);
        if (!marked.isEmpty())
            QCOMPARE(rows.at(0).notes[size_t(marked.section(' ', 0, 0).toInt() - 1)].isEmpty(), false);
    }

    // A database made before the holiday allowance gets its column, empty, and keeps its rows.
    void olderDatabaseGetsTheHolidayAllowance()
    {
        Fixture f;
        const qint64 ann = employee(f, "Adams", "Ann", {{"VacationDays", 4}});
        f.db().exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN HolidayDays").arg(f.db().userTable()));
        f.db().exec(QStringLiteral("DROP INDEX IX_EmployeeTime_TranDate"));
        f.db().exec(QStringLiteral("UPDATE SchemaVersion SET Version = 25"));
        Schema::ensure(f.db());
        QCOMPARE(MainMod::GetDaysAllowed(ann, "Holiday"), QStringLiteral("0"));
        QCOMPARE(MainMod::GetDaysAllowed(ann, "Vacation"), QStringLiteral("4"));
        f.db().execute(QStringLiteral("UPDATE %1 SET HolidayDays = 3 WHERE ID = ?").arg(f.db().userTable()), {ann});
        QCOMPARE(MainMod::GetDaysAllowed(ann, "Holiday"), QStringLiteral("3"));
        QCOMPARE(Schema::versionOf(f.db()), Schema::currentVersion());
    }

    void dailyLog()
    {
        Fixture f;
        const qint64 ann = employee(f, "Adams", "Ann");
        const qint64 bob = employee(f, "Baker", "Bob");
        EmployeeDailyLog log;
        log.EmployeeID = ann;
        log.TranDate = jan(5);
        log.Notes = "   ";
        QCOMPARE(int(DailyLogSave::save(f.db(), log, "maria", f.clock().now())), int(DailyLogSave::Written::Added));
        qint64 existing = 0;
        log.Notes = "second";
        QCOMPARE(int(DailyLogSave::save(f.db(), log, "maria", f.clock().now(), &existing)), int(DailyLogSave::Written::Exists));
        QCOMPARE(f.count("EmployeeDailyLog"), 1);
        QCOMPARE(f.db().scalar("SELECT Notes FROM EmployeeDailyLog WHERE ID = ?", {existing}).toString(), QStringLiteral("   "));
        log.EmployeeID = bob;
        QCOMPARE(int(DailyLogSave::save(f.db(), log, "maria", f.clock().now())), int(DailyLogSave::Written::Added));
        // Moving Bob's note onto Ann's day is refused; on its own day it is saved.
        auto loaded = EmployeeDailyLog::load(f.db(), f.db().scalar("SELECT ID FROM EmployeeDailyLog WHERE EmployeeID = ?", {bob}).toLongLong());
        QVERIFY(loaded);
        loaded->Notes = "changed";
        QCOMPARE(int(DailyLogSave::save(f.db(), *loaded, "tom", f.clock().now())), int(DailyLogSave::Written::Changed));
        loaded->EmployeeID = ann;
        QCOMPARE(int(DailyLogSave::save(f.db(), *loaded, "tom", f.clock().now())), int(DailyLogSave::Written::Exists));
        const auto kept = EmployeeDailyLog::load(f.db(), loaded->ID);
        QCOMPARE(kept->EnteredBy, QStringLiteral("maria"));
        QCOMPARE(kept->EditedBy, QStringLiteral("tom"));
        QCOMPARE(kept->EmployeeID, bob);
    }
};

QTEST_GUILESS_MAIN(tst_employeetime)
#include "tst_employeetime.moc"
