#include "widgets/MaskedPhoneBox.h"
#include "widgets/NotesBox.h"

#include <QtTest>

// The masked phone box of the customer's role blocks and the length-limited notes box.
class tst_textboxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phoneTyped_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");
        QTest::newRow("nothing") << "" << "";
        QTest::newRow("full number") << "6155550101" << "(615) 555-0101";
        QTest::newRow("letters refused") << "6a1b5" << "(615) ___-____";
        QTest::newRow("part of a number") << "61555" << "(615) 55_-____";
        QTest::newRow("more digits than places") << "615555010199" << "(615) 555-0101";
    }
    void phoneTyped()
    {
        QFETCH(QString, keys);
        MaskedPhoneBox box;
        box.show();
        box.setFocus();
        box.home(false);
        QTest::keyClicks(&box, keys);
        QTEST(box.phoneText(), "stored");
        QVERIFY(box.phoneText().size() <= 14);
    }

    void phoneLoaded_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("masked");
        QTest::addColumn<QString>("savedAgain");
        QTest::newRow("empty") << "" << true << "";
        QTest::newRow("full number") << "(615) 555-0101" << true << "(615) 555-0101";
        QTest::newRow("part of a number") << "(615) 55_-____" << true << "(615) 55_-____";
        QTest::newRow("empty mask of old rows") << "(___) ___-____" << true << "";
        QTest::newRow("free form kept whole") << "615-555-0101 x2" << false << "615-555-0101 x2";
        QTest::newRow("foreign number kept") << "+44 20 7946 0958" << false << "+44 20 7946 0958";
    }
    void phoneLoaded()
    {
        QFETCH(QString, stored);
        MaskedPhoneBox box;
        box.setPhoneText(stored);
        QTEST(box.masked(), "masked");
        QTEST(box.phoneText(), "savedAgain");
        // Clearing puts the mask back.
        box.clearPhone();
        QVERIFY(box.masked());
        QCOMPARE(box.phoneText(), QString());
        QCOMPARE(box.displayText(), QStringLiteral("(___) ___-____"));
    }

    void notesKeepTheirLimit()
    {
        NotesBox box(10);
        box.show();
        box.setFocus();
        QTest::keyClicks(&box, QStringLiteral("abcdefghijKL"));
        QCOMPARE(box.toPlainText(), QStringLiteral("abcdefghij"));

        // A paste in the middle keeps what fits of it and the text after it.
        box.setPlainText(QStringLiteral("abcdef"));
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(3);
        box.setTextCursor(cursor);
        box.insertPlainText(QStringLiteral("123456"));
        QCOMPARE(box.toPlainText(), QStringLiteral("abc1234def"));

        // An old longer text is shown whole; typing cannot lengthen it, deleting shortens it.
        const QString old(15, QLatin1Char('x'));
        box.setPlainText(old);
        QCOMPARE(box.toPlainText(), old);
        box.moveCursor(QTextCursor::End);
        QTest::keyClicks(&box, QStringLiteral("y"));
        QCOMPARE(box.toPlainText(), old);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClicks(&box, QStringLiteral("y"));
        QCOMPARE(box.toPlainText().size(), 14);
    }
};

QTEST_MAIN(tst_textboxes)
#include "tst_textboxes.moc"
