/*
 * Drives a formatted line edit through three surfaces: the text it displays, the plain text it
 * keeps, and the number it gives back. Two table-driven tests build an unshown box per row, feed
 * it plain text and compare the results. The last test needs a real active window, because display
 * and plain text part ways depending on keyboard focus. It moves focus between two boxes and
 * counts change signals, so its steps build on one another and their order matters.
 */
#include "widgets/FormattedBox.h"

#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

// Money, percentage and phone boxes: the format shows only while the box has no focus, and the
// box gives back the plain text and the number it shows.
class tst_formattedbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs showsAndReads once per row here, matching the two by the _data suffix. The
    // column names must equal the names and types fetched there.
    void showsAndReads_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");
        const QString money = FormattedBox::Money;
        QTest::newRow("money plain") << money << "1500" << "$1,500.00" << 1500.0;
        QTest::newRow("money as shown") << money << "$1,500.00" << "$1,500.00" << 1500.0;
        QTest::newRow("money grouped") << money << "1,500" << "$1,500.00" << 1500.0;
        QTest::newRow("money negative") << money << "-5" << "($5.00)" << -5.0;
        QTest::newRow("money parentheses") << money << "(5.00)" << "($5.00)" << -5.0;
        // Rounding touches the display alone: 0.125 is shown as $0.13 while the value stays 0.125.
        QTest::newRow("money cents") << money << "0.125" << "$0.13" << 0.125;
        QTest::newRow("money empty") << money << "" << "" << 0.0;
        QTest::newRow("money no number") << money << "n/a" << "n/a" << 0.0;
        // The leading number is formatted and the words vanish from the display, yet plainText()
        // must still return "12.5 per day" in full.
        QTest::newRow("money trailing text") << money << "12.5 per day" << "$12.50" << 12.5;
        QTest::newRow("percent") << FormattedBox::Percent << "0.15" << "15.00%" << 0.15;
        // A typed percent sign divides by 100, so "15%" and "0.15" both read as 0.15 and display
        // alike.
        QTest::newRow("percent typed with sign") << FormattedBox::Percent << "15%" << "15.00%" << 0.15;
        QTest::newRow("percent one place") << FormattedBox::PercentOne << "0.15" << "15.0%" << 0.15;
        // 12.345 is a fraction: times 100 it is 1,234.5 percent, which also shows that the
        // thousands are grouped.
        QTest::newRow("percent thousands") << FormattedBox::PercentOne << "12.345" << "1,234.5%" << 12.345;
        QTest::newRow("phone digits") << FormattedBox::Phone << "5551234567" << "(555) 123-4567" << 5551234567.0;
        QTest::newRow("phone as shown") << FormattedBox::Phone << "(555) 123-4567" << "(555) 123-4567" << 0.0;
        QTest::newRow("phone words") << FormattedBox::Phone << "ask office" << "ask office" << 0.0;
    }

    void showsAndReads()
    {
        QFETCH(QString, format);
        QFETCH(QString, plain);
        QFETCH(QString, shown);
        QFETCH(double, value);
        FormattedBox box(format);
        // The box is never shown or focused, so text() gives the formatted form straight away.
        box.setPlainText(plain);
        QCOMPARE(box.text(), shown);
        QCOMPARE(box.plainText(), plain);
        // The value column of the phone rows is filler to complete the row; it is not compared.
        if (format != FormattedBox::Phone)
            QCOMPARE(box.value(), value);
    }

    // The amount to store: the shown forms in full, nothing for text around a number or a
    // number no column holds, while the shown value keeps reading the leading number.
    void amountToStore_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<bool>("held");
        QTest::addColumn<double>("amount");
        const QString money = FormattedBox::Money, percent = FormattedBox::PercentOne;
        const QString arabicIndic = QStringLiteral("\u0660.\u0662");   // "0.2" in Arabic-Indic digits
        QTest::newRow("as shown") << money << "$1,500.00" << true << 1500.0;
        QTest::newRow("parentheses") << money << "($5.00)" << true << -5.0;
        // A money box accepts a percent sign and stores the fraction, 0.15. The reverse fails: the
        // last row has a percentage box refuse "$0.5".
        QTest::newRow("percent") << money << "15%" << true << 0.15;
        QTest::newRow("negative percent") << money << "(15.0%)" << true << -0.15;
        QTest::newRow("empty") << money << "" << true << 0.0;
        // showsAndReads reads this same text as 12.5. For storing, the whole text must be a
        // number, so no amount comes back.
        QTest::newRow("trailing text") << money << "12.5 per day" << false << 0.0;
        QTest::newRow("past the columns") << money << "1e20" << false << 0.0;
        QTest::newRow("not a number") << money << "NaN" << false << 0.0;
        QTest::newRow("money: a dollar sign") << money << "$0.5" << true << 0.5;
        QTest::newRow("percentage: a fraction") << percent << "0.2" << true << 0.2;
        QTest::newRow("percentage: as shown") << percent << "20.0%" << true << 0.2;
        QTest::newRow("percentage: blanks around") << percent << " 0.15 " << true << 0.15;
        QTest::newRow("percentage: nan") << percent << "nan" << false << 0.0;
        QTest::newRow("percentage: inf") << percent << "inf" << false << 0.0;
        QTest::newRow("percentage: -infinity") << percent << "-infinity" << false << 0.0;
        QTest::newRow("percentage: hexadecimal") << percent << "0x1" << false << 0.0;
        QTest::newRow("percentage: Arabic-Indic digits") << percent << arabicIndic << false << 0.0;
        QTest::newRow("percentage: trailing letters") << percent << "0.2abc" << false << 0.0;
        QTest::newRow("percentage: a dollar sign") << percent << "$0.5" << false << 0.0;
    }
    void amountToStore()
    {
        QFETCH(QString, format);
        QFETCH(QString, plain);
        QFETCH(bool, held);
        QFETCH(double, amount);
        FormattedBox box(format);
        box.setPlainText(plain);
        // An empty optional means "cannot be stored", which differs from a held 0.0, the result
        // for an empty box. It is dereferenced only when a value is expected.
        QCOMPARE(box.amount().has_value(), held);
        if (held)
            QCOMPARE(*box.amount(), amount);
    }

    void formatOnlyWithoutFocus()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* txtLease = new FormattedBox(FormattedBox::Money);
        auto* txtOther = new FormattedBox(FormattedBox::Money);
        layout->addWidget(txtLease);
        layout->addWidget(txtOther);
        window.show();
        window.activateWindow();
        // A widget gains keyboard focus only in an active window, so the focus checks below would
        // fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        txtOther->setFocus();
        QTRY_VERIFY(txtOther->hasFocus());
        // The spies start once the focus rests on the other box, so the counts below begin at
        // zero.
        QSignalSpy changed(txtLease, &FormattedBox::plainTextChanged);
        QSignalSpy rawChanged(txtLease, &QLineEdit::textChanged);

        txtLease->setPlainText(QStringLiteral("1500"));
        QCOMPARE(txtLease->text(), QStringLiteral("$1,500.00"));
        QCOMPARE(changed.count(), 1);

        // Entering the box shows the plain text to edit; no change is signalled.
        txtLease->setFocus();
        QTRY_VERIFY(txtLease->hasFocus());
        QCOMPARE(txtLease->text(), QStringLiteral("1500"));
        QCOMPARE(changed.count(), 1);
        const int rawBefore = int(rawChanged.count());

        // Typing changes the plain text.
        QTest::keyClick(txtLease, Qt::Key_Backspace);
        QTest::keyClicks(txtLease, QStringLiteral("9.5"));
        QCOMPARE(txtLease->plainText(), QStringLiteral("1509.5"));
        // One signal from setPlainText plus four keystrokes: Backspace makes "150", then "9", "."
        // and "5" make "1509.5".
        QCOMPARE(changed.count(), 5);
        QVERIFY(rawChanged.count() > rawBefore);

        // Leaving it formats again; the value stays the typed one.
        txtOther->setFocus();
        QTRY_VERIFY(txtOther->hasFocus());
        QCOMPARE(txtLease->text(), QStringLiteral("$1,509.50"));
        QCOMPARE(txtLease->plainText(), QStringLiteral("1509.5"));
        QCOMPARE(txtLease->value(), 1509.5);
        QCOMPARE(changed.count(), 5);

        // A text put in through the line edit's own setter is taken as plain text too.
        txtLease->QLineEdit::setText(QStringLiteral("20"));
        // The qualified call goes through the base class, and the box has no focus, so the new
        // text is both kept as plain and formatted at once.
        QCOMPARE(txtLease->plainText(), QStringLiteral("20"));
        QCOMPARE(txtLease->text(), QStringLiteral("$20.00"));

        txtLease->clear();
        QCOMPARE(txtLease->text(), QString());
        QCOMPARE(txtLease->value(), 0.0);
    }
};

// Makes the QApplication that widgets need before they are built, then runs the slots. The moc
// output is included below because the Q_OBJECT class lives in this source file.
QTEST_MAIN(tst_formattedbox)
#include "tst_formattedbox.moc"
