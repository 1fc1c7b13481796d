/*
 * Checks how typed text becomes a number and how numbers, dates and phone values become text
 * again, by running tables of inputs through Numbers and Format. Qt Test pairs slots by name:
 * before running a test such as reader it calls reader_data, which declares typed columns and adds
 * named rows, and then it runs reader once per row. The test body fetches the row's columns, calls
 * the function under test and compares the result. The tests share no fields, so one can be run
 * alone or moved without affecting the others.
 */
#include "core/Format.h"
#include "core/Numbers.h"

#include <QtTest>

// Qt Test finds the private slots through the meta-object that Q_OBJECT provides, so a new test
// needs no registration, only a slot here. An argument-free helper added to this section would be
// run as a test too.
class tst_numbers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The lenient reader takes the number at the front of the text and stops at the first
    // character that cannot continue it, giving 0 when no number was found. So "12.5x" gives 12.5,
    // "1,500" gives 1 because the comma ends it, and "$5" gives 0 because the dollar comes first.
    // Leading blanks are skipped.
    void reader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "1500" << 1500.0;
        QTest::newRow("trailing letters") << "12.5x" << 12.5;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("leading blanks") << "  42" << 42.0;
        QTest::newRow("negative") << "-3.25" << -3.25;
        QTest::newRow("comma stops") << "1,500" << 1.0;
        QTest::newRow("dollar is not a number") << "$5" << 0.0;
        QTest::newRow("lone point") << "." << 0.0;
        QTest::newRow("fraction only") << ".5" << 0.5;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        // An e belongs to the number only when digits follow it: "1e3" is 1000, while "2e" keeps
        // the 2 and drops the rest.
        QTest::newRow("e without digits") << "2e" << 2.0;
    }
    void reader()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // QCOMPARE lets doubles differ by about one part in 10^12, which absorbs binary noise.
        // Against an expected 0.0 that tolerance shrinks to nothing, so the rows that expect 0
        // need an exact zero.
        QCOMPARE(Numbers::read(text), value);
    }

    // What is about to be stored: a finite number that a money column holds, or nothing.
    void storableReader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("held");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "1500.25" << false << true << 1500.25;
        QTest::newRow("words read as 0") << "abc" << false << true << 0.0;
        // The text starts with "inf" but is an ordinary word, so it reads as 0 and is held. A
        // reader that matched only the first letters would refuse it like the " inf " row below.
        QTest::newRow("words beginning like a special") << "information" << false << true << 0.0;
        QTest::newRow("largest held") << "999999999999999" << false << true << 999999999999999.0;
        // The fraction does not count against the limit: this value has 15 digits before the point
        // and is held, while 1e15, with 16, is refused.
        QTest::newRow("smallest held") << "-999999999999999.5" << false << true << -999999999999999.5;
        QTest::newRow("NaN") << "NaN" << false << false << 0.0;
        QTest::newRow("inf") << " inf " << false << false << 0.0;
        QTest::newRow("signed infinity") << "-Infinity" << false << false << 0.0;
        QTest::newRow("16 digits") << "1e15" << false << false << 0.0;
        QTest::newRow("1e20") << "1e20" << false << false << 0.0;
        QTest::newRow("1e308") << "1e308" << false << false << 0.0;
        QTest::newRow("past a double") << "-1e400" << false << false << 0.0;
        // With whole set, the range is that of a signed 32-bit integer. 2147483647 is held and
        // 2147483648 is not, though the second is far inside the limit for money.
        QTest::newRow("whole within") << "2147483647" << true << true << 2147483647.0;
        QTest::newRow("whole past an INTEGER") << "2147483648" << true << false << 0.0;
    }
    void storableReader()
    {
        QFETCH(QString, text);
        QFETCH(bool, whole);
        QFETCH(bool, held);
        QFETCH(double, value);
        const auto read = Numbers::readStorable(text, whole);
        // This comparison must come before the dereference. QCOMPARE leaves the function on a
        // mismatch, so the value is read only when there is one. In refused rows the value column
        // is just a filler 0.0 that is not compared.
        QCOMPARE(read.has_value(), held);
        if (held)
            QCOMPARE(*read, value);
    }

    // A typed amount and a strict number; the hostile numbers are refused by both.
    void amountAndStrictReaders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("amountHeld");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("strictHeld");
        QTest::addColumn<double>("strict");
        QTest::newRow("plain") << "1234.5" << true << 1234.5 << true << 1234.5;
        QTest::newRow("blanks around") << "  42 " << true << 42.0 << true << 42.0;
        QTest::newRow("negative") << "-3.25" << true << -3.25 << true << -3.25;
        QTest::newRow("fraction only") << ".5" << true << 0.5 << true << 0.5;
        // The amount reader accepts money as it is displayed, with dollar, separators and
        // parentheses for a negative, while the strict reader accepts the bare number alone.
        QTest::newRow("money as shown") << "$1,234.50" << true << 1234.5 << false << 0.0;
        QTest::newRow("separators") << "1,234,567" << true << 1234567.0 << false << 0.0;
        QTest::newRow("parentheses") << "(12.00)" << true << -12.0 << false << 0.0;
        QTest::newRow("negative shown") << "($1,234.50)" << true << -1234.5 << false << 0.0;
        QTest::newRow("sign before dollar") << "-$5" << true << -5.0 << false << 0.0;
        QTest::newRow("sign after dollar") << "$-5" << true << -5.0 << false << 0.0;
        // Empty or blank text is an amount of 0 but no strict number, so a caller of the strict
        // reader can tell missing input from a typed 0.
        QTest::newRow("empty") << "" << true << 0.0 << false << 0.0;
        QTest::newRow("blank") << "   " << true << 0.0 << false << 0.0;
        QTest::newRow("exponent") << "1e3" << true << 1000.0 << true << 1000.0;
        QTest::newRow("largest held") << "999999999999999" << true << 999999999999999.0 << true << 999999999999999.0;
        QTest::newRow("1e15") << "1e15" << false << 0.0 << false << 0.0;
        QTest::newRow("1e20") << "1e20" << false << 0.0 << false << 0.0;
        QTest::newRow("1e309") << "1e309" << false << 0.0 << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0 << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0 << false << 0.0;
        QTest::newRow("-inf") << "-inf" << false << 0.0 << false << 0.0;
        QTest::newRow("12abc") << "12abc" << false << 0.0 << false << 0.0;
        QTest::newRow("words") << "abc" << false << 0.0 << false << 0.0;
        QTest::newRow("dollar alone") << "$" << false << 0.0 << false << 0.0;
        // Parentheses already make the amount negative, as "(12.00)" gives -12, so a minus inside
        // them is refused rather than cancelled out.
        QTest::newRow("two signs") << "(-12)" << false << 0.0 << false << 0.0;
        // Separators must mark off groups of three digits before the point: "1,234,567" passes,
        // but "12,34" and "1.234,5" are refused.
        QTest::newRow("misplaced separator") << "12,34" << false << 0.0 << false << 0.0;
        QTest::newRow("separator after point") << "1.234,5" << false << 0.0 << false << 0.0;
        QTest::newRow("blank inside") << "1 2" << false << 0.0 << false << 0.0;
        QTest::newRow("exponent without digits") << "2e" << false << 0.0 << false << 0.0;
        QTest::newRow("hex") << "0x10" << false << 0.0 << false << 0.0;
    }
    void amountAndStrictReaders()
    {
        QFETCH(QString, text);
        QFETCH(bool, amountHeld);
        QFETCH(double, amount);
        QFETCH(bool, strictHeld);
        QFETCH(double, strict);
        const auto a = Numbers::readAmount(text);
        QCOMPARE(a.has_value(), amountHeld);
        if (amountHeld)
            QCOMPARE(*a, amount);
        const auto s = Numbers::readStrict(text);
        QCOMPARE(s.has_value(), strictHeld);
        if (strictHeld)
            QCOMPARE(*s, strict);
    }

    void strictWholeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("held");
        QTest::newRow("whole") << "12" << true;
        QTest::newRow("largest INTEGER") << "2147483647" << true;
        QTest::newRow("past an INTEGER") << "2147483648" << false;
        QTest::newRow("fraction") << "2.5" << false;
        // Wholeness is judged by the value and not by the spelling, so "3.0" passes where "2.5"
        // fails.
        QTest::newRow("whole with point") << "3.0" << true;
        QTest::newRow("negative") << "-7" << true;
    }
    void strictWholeNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, held);
        QCOMPARE(Numbers::readStrict(text, true).has_value(), held);
    }

    // Words typed for a number, which some windows take as 0 or as missing input.
    void wordsHoldNoNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("words");
        QTest::newRow("word") << "twelve" << true;
        QTest::newRow("empty") << "" << true;
        // A digit anywhere means the text is not mere words, whether it comes before or after
        // them. The special values NaN and infinity also answer false, even with blanks or a sign
        // in front, but empty text answers true.
        QTest::newRow("digits after words") << "about 12" << false;
        QTest::newRow("digits before words") << "12abc" << false;
        QTest::newRow("nan") << "NaN" << false;
        QTest::newRow("signed infinity") << " -inf" << false;
        QTest::newRow("a word beginning like one") << "information" << true;
    }
    void wordsHoldNoNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, words);
        QCOMPARE(Numbers::holdsNoNumber(text), words);
    }

    // Numbers are written with up to 15 significant digits, without trailing zeros and without an
    // exponent. Two thirds therefore ends in a rounded 7 after fourteen 6s, and 1e17 is written
    // out in full.
    void writer_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("float noise") << 0.1 * 30000 << "3000";
        QTest::newRow("integer") << 1500.0 << "1500";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative") << -12.5 << "-12.5";
        QTest::newRow("small") << 0.000125 << "0.000125";
        QTest::newRow("large") << 1e17 << "100000000000000000";
        QTest::newRow("two thirds") << 2.0 / 3 << "0.666666666666667";
    }
    void writer()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Numbers::write(value), text);
    }

    // The two roundings differ only on an exact half. 0.125 to 2 places lies between 0.12 and
    // 0.13: half-even picks 0.12 for its even last digit, half-away picks 0.13. For 0.375 both
    // give 0.38, since 8 is even. Away means away from zero, so -0.125 becomes -0.13.
    void rounding_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<double>("even");
        QTest::addColumn<double>("away");
        QTest::newRow("0.125") << 0.125 << 2 << 0.12 << 0.13;
        QTest::newRow("0.375") << 0.375 << 2 << 0.38 << 0.38;
        // As a double, 2.675 lies slightly below the half, yet both results are 2.68. The rounding
        // must therefore follow the decimal digits as written; working on the raw binary value
        // would give 2.67.
        QTest::newRow("2.675") << 2.675 << 2 << 2.68 << 2.68;
        QTest::newRow("12.625") << 12.625 << 2 << 12.62 << 12.63;
        QTest::newRow("negative half") << -0.125 << 2 << -0.12 << -0.13;
        QTest::newRow("not a half") << 0.1251 << 2 << 0.13 << 0.13;
        QTest::newRow("whole halves") << 2.5 << 0 << 2.0 << 3.0;
        QTest::newRow("odd whole half") << 3.5 << 0 << 4.0 << 4.0;
        QTest::newRow("below a half") << 0.4999 << 0 << 0.0 << 0.0;
        QTest::newRow("percent") << 0.6666666 << 3 << 0.667 << 0.667;
        QTest::newRow("carry") << 9.995 << 2 << 10.0 << 10.0;
    }
    void rounding()
    {
        QFETCH(double, value);
        QFETCH(int, places);
        QFETCH(double, even);
        QFETCH(double, away);
        QCOMPARE(Numbers::roundHalfEven(value, places), even);
        QCOMPARE(Numbers::roundHalfAway(value, places), away);
    }

    // A format may hold sections parted by semicolons, for positive, negative and zero values in
    // that order. With two sections, as in the money format, zero uses the first.
    void formatter_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        const QString money = QStringLiteral("$#,##0.00;($#,##0.00)");
        QTest::newRow("money") << QVariant(1234.5) << money << "$1,234.50";
        QTest::newRow("money negative") << QVariant(-5.0) << money << "($5.00)";
        QTest::newRow("money zero") << QVariant(0.0) << money << "$0.00";
        QTest::newRow("money million") << QVariant(1234567.891) << money << "$1,234,567.89";
        // Display rounds a half away from zero, so 0.125 shows as $0.13 where half-even would show
        // $0.12.
        QTest::newRow("money half cent") << QVariant(0.125) << money << "$0.13";
        // Without a negative section the minus goes in front of the whole text, before the dollar.
        QTest::newRow("money one section negative") << QVariant(-5.0) << "$#,##0.00" << "-$5.00";
        // A percent sign in the format multiplies the value by 100 before rounding, so 0.05 shows
        // as 5.00%.
        QTest::newRow("percent") << QVariant(0.05) << "0.00%" << "5.00%";
        QTest::newRow("percent one place") << QVariant(0.15) << "#,##0.0%" << "15.0%";
        QTest::newRow("percent two thirds") << QVariant(2.0 / 3) << "#,##0.0%" << "66.7%";
        // A # place shows nothing for an unneeded zero, but the point itself stays, which leaves
        // "$1,500." with a bare point.
        QTest::newRow("optional cents") << QVariant(1500.0) << "$#,###.##" << "$1,500.";
        QTest::newRow("date") << QVariant(QDate(2024, 3, 7)) << "mm/dd/yyyy" << "03/07/2024";
        QTest::newRow("stored date") << QVariant(QStringLiteral("2024-12-25")) << "mm/dd/yyyy" << "12/25/2024";
        QTest::newRow("phone") << QVariant(6155551234LL) << "(###) ###-####" << "(615) 555-1234";
        // Only the digits of a text value fill the places, so its own dashes do not appear twice.
        QTest::newRow("phone text") << QVariant(QStringLiteral("615-555-1234")) << "(###) ###-####" << "(615) 555-1234";
        QTest::newRow("phone empty") << QVariant(QString()) << "(###) ###-####" << "";
        QTest::newRow("null") << QVariant() << money << "";
        // Digits are written from the exact value, in full however large, and the format's
        // 0s and #s decide which are shown; each format is read once and kept.
        QTest::newRow("past 1e21") << QVariant(1e22) << "#,##0" << "10,000,000,000,000,000,000,000";
        QTest::newRow("leading zeros") << QVariant(12.5) << "000,000.000" << "000,012.500";
        QTest::newRow("no whole zero") << QVariant(0.25) << "#.##" << ".25";
        QTest::newRow("optional second place") << QVariant(1.5) << "0.0#" << "1.5";
        QTest::newRow("both places") << QVariant(1.255) << "0.0#" << "1.26";
        // The sign is decided after rounding: -0.004 becomes 0.00 at two places and must not show
        // as -0.00.
        QTest::newRow("rounds to zero, no sign") << QVariant(-0.004) << "0.00" << "0.00";
        QTest::newRow("zero section") << QVariant(0.0) << "#,##0.00;-#,##0.00;Zero" << "Zero";
        QTest::newRow("negative section") << QVariant(-1234.5) << "#,##0.00;-#,##0.00;Zero" << "-1,234.50";
        QTest::newRow("many places") << QVariant(0.5) << QStringLiteral("0.") + QString(70, QLatin1Char('0'))
                                     << QStringLiteral("0.5") + QString(69, QLatin1Char('0'));
    }
    void generalDate_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("text");
        QTest::newRow("morning") << QDateTime(QDate(2024, 1, 15), QTime(9, 5, 0)) << "1/15/2024 9:05:00 AM";
        QTest::newRow("noon") << QDateTime(QDate(2024, 12, 31), QTime(12, 0, 1)) << "12/31/2024 12:00:01 PM";
        QTest::newRow("after midnight") << QDateTime(QDate(2024, 12, 31), QTime(0, 0, 1)) << "12/31/2024 12:00:01 AM";
        QTest::newRow("evening") << QDateTime(QDate(2026, 7, 4), QTime(23, 59, 59)) << "7/4/2026 11:59:59 PM";
        // A time of exactly midnight is left out and the date stands alone, while one second later
        // the row above shows 12:00:01 AM. Month, day and hour have no leading zeros, but the year
        // is padded to four digits.
        QTest::newRow("midnight") << QDateTime(QDate(2026, 7, 4), QTime(0, 0)) << "7/4/2026";
        QTest::newRow("year 999") << QDateTime(QDate(999, 2, 3), QTime(13, 4, 5)) << "2/3/0999 1:04:05 PM";
        QTest::newRow("invalid") << QDateTime() << "";
    }
    void generalDate()
    {
        QFETCH(QDateTime, at);
        QFETCH(QString, text);
        QCOMPARE(Format::generalDate(at), text);
    }
    // Its table is formatter_data, above the generalDate pair; the name links them, not the
    // position, so renaming one slot means renaming the other.
    void formatter()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(Format::display(value, format), text);
    }
};

// The guiless main creates a core application, so the tests run without a display. The moc include
// after it is needed because the Q_OBJECT class is declared in a .cpp file and its generated code
// must see that declaration.
QTEST_GUILESS_MAIN(tst_numbers)
#include "tst_numbers.moc"
