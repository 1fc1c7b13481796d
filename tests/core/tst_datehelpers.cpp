/*
 * Checks date comparison, date parsing, month lengths and weekday abbreviations with table-driven
 * Qt tests. Qt Test calls the slot ending in _data before the slot of the same name, then runs
 * that slot once for each row. QFETCH finds a value by column name and type, so the addColumn
 * calls, the row values and the fetches must change together. The slots share no state, so their
 * order does not matter.
 */
#include "core/DateHelpers.h"

#include <QtTest>

// Comparing dates by day, days in a month on the real calendar, weekday abbreviations.
class tst_datehelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected value is the sign of first against second. Text that gives no date ranks before
    // a real date, and two empty texts tie.
    void compareDates_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("expected");
        QTest::newRow("same day, times differ") << "3/5/2024 8:00:00 AM" << "03/05/2024 11:59:59 PM" << 0;
        QTest::newRow("new year after") << "1/1/2025" << "12/31/2024" << 1;
        QTest::newRow("new year before") << "12/31/2024" << "1/1/2025" << -1;
        // Two minutes apart still gives -1, because the calendar day decides and not the elapsed
        // time.
        QTest::newRow("minutes apart across midnight") << "12/31/2024 11:59 PM" << "1/1/2025 12:01 AM" << -1;
        QTest::newRow("stored form") << "2024-02-29" << "2/28/2024" << 1;
        QTest::newRow("two-digit year") << "1/2/24" << "1/2/2024" << 0;
        QTest::newRow("empty is earlier") << "" << "1/1/1990" << -1;
        QTest::newRow("unreadable is earlier") << "1/1/1990" << "soon" << 1;
        QTest::newRow("two empty") << "" << "" << 0;
        // February 30 counts as unreadable. Rolled over to March 1, 2024 it would rank after
        // 1/1/2000 and give 1.
        QTest::newRow("no such day") << "2/30/2024" << "1/1/2000" << -1;
    }

    void compareDates()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, expected);
        QCOMPARE(DateHelpers::CompareDates(first, second), expected);
        // Swapping the arguments must flip the sign, so each row tests both directions; a tie
        // stays 0.
        QCOMPARE(DateHelpers::CompareDates(second, first), -expected);
    }

    void compareDateValues()
    {
        // The names refer to the time of day: 23:59 falls on the earlier date, so comparing times
        // alone would give the wrong sign.
        const QDateTime late(QDate(2024, 12, 31), QTime(23, 59));
        const QDateTime early(QDate(2025, 1, 1), QTime(0, 1));
        QCOMPARE(DateHelpers::CompareDates(late, early), -1);
        QCOMPARE(DateHelpers::CompareDates(late, QDateTime(QDate(2024, 12, 31), QTime(0, 0))), 0);
        QCOMPARE(DateHelpers::CompareDates(QDate(2024, 6, 1), QDate()), 1);
    }

    // Every form the program reads a typed date in, and a two-digit year as 20yy in each.
    void textToDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        // Day and month differ, so a reading that swapped them would give May 1 and fail.
        const QDate jan5(2027, 1, 5);
        QTest::newRow("m/d/yyyy") << "1/5/2027" << jan5;
        QTest::newRow("mm/dd/yyyy with a time") << "01/05/2027 8:30:00 AM" << jan5;
        QTest::newRow("m-d-yy") << "1-5-27" << jan5;
        QTest::newRow("m.d.yyyy") << "1.5.2027" << jan5;
        QTest::newRow("Jan 5, 2027") << "Jan 5, 2027" << jan5;
        QTest::newRow("January 5 2027") << " January  5 2027 " << jan5;
        QTest::newRow("5-Jan-2027") << "5-Jan-2027" << jan5;
        QTest::newRow("5 Jan 27") << "5 Jan 27" << jan5;
        QTest::newRow("2027/1/5") << "2027/1/5" << jan5;
        QTest::newRow("stored") << "2027-01-05 13:30:00" << jan5;
        QTest::newRow("a five-year plate") << "6/30/31" << QDate(2031, 6, 30);
        QTest::newRow("late two-digit year") << "6/30/99" << QDate(2099, 6, 30);
        // Invalid QDate values compare equal, so a QDate() in this column means the text must be
        // refused.
        QTest::newRow("no such day") << "2/30/2027" << QDate();
        QTest::newRow("no such month name") << "Jux 5, 2027" << QDate();
        QTest::newRow("mixed separators") << "1/5-2027" << QDate();
        QTest::newRow("words") << "soon" << QDate();
        // The year must not be read by its value: 027 is refused, though 27 gives 2027.
        QTest::newRow("three-digit year") << "1/5/027" << QDate();
    }
    void textToDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QCOMPARE(DateHelpers::TextToDate(text), expected);
    }

    void daysInMonth_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("days");
        // Century years are leap years only when divisible by 400: 2100 and 1900 have 28 days in
        // February, 2000 has 29.
        QTest::newRow("February 2100") << QDate(2100, 2, 10) << 28;
        QTest::newRow("February 1900") << QDate(1900, 2, 1) << 28;
        QTest::newRow("February 2000") << QDate(2000, 2, 29) << 29;
        QTest::newRow("February 2024") << QDate(2024, 2, 1) << 29;
        QTest::newRow("February 2023") << QDate(2023, 2, 28) << 28;
        QTest::newRow("April") << QDate(2024, 4, 30) << 30;
        QTest::newRow("November") << QDate(2024, 11, 1) << 30;
        QTest::newRow("December") << QDate(2024, 12, 31) << 31;
        QTest::newRow("invalid") << QDate() << 0;
    }

    void daysInMonth()
    {
        QFETCH(QDate, date);
        QFETCH(int, days);
        QCOMPARE(DateHelpers::DaysInMonth(date), days);
    }

    void dayAbbreviation_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Sunday") << "3" << "3" << "2024" << "Su";
        QTest::newRow("Monday") << "3" << "4" << "2024" << "M";
        QTest::newRow("Tuesday") << "3" << "5" << "2024" << "Tu";
        QTest::newRow("Wednesday") << "3" << "6" << "2024" << "W";
        QTest::newRow("Thursday") << "2" << "29" << "2024" << "Th";
        QTest::newRow("Friday") << "3" << "8" << "2024" << "F";
        QTest::newRow("Saturday") << "12" << "31" << "2022" << "Sa";
        QTest::newRow("leading zeros") << "03" << "09" << "2024" << "Sa";
        QTest::newRow("no such day") << "2" << "30" << "2024" << "";
        QTest::newRow("not a date") << "x" << "1" << "2024" << "";
    }

    void dayAbbreviation()
    {
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(QString, year);
        QFETCH(QString, expected);
        QCOMPARE(DateHelpers::GetDayAbbreviation(month, day, year), expected);
        // The number overload is checked only for real dates, since toInt() turns "x" into 0 and
        // "03" into 3.
        if (!expected.isEmpty())
            QCOMPARE(DateHelpers::GetDayAbbreviation(month.toInt(), day.toInt(), year.toInt()), expected);
    }
};

// Starts a QCoreApplication without a GUI, so widgets cannot be used in these tests.
QTEST_GUILESS_MAIN(tst_datehelpers)
#include "tst_datehelpers.moc"
