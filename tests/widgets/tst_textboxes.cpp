/*
 * Drives the single-line, phone, notes and date boxes with key presses, pastes and values set in
 * code, then compares the text or date each one gives back. Most checks are tables: a method
 * ending in _data fills named columns, and Qt Test runs the method of the same name once for each
 * row, fetching by those column names. The date tests show a real window and wait until it is
 * active, because focus decides where typing starts and ends. dateRetyped also swaps a reporter
 * shared by the whole DateBox class and puts it back when it leaves.
 */
#include "DateTyping.h"
#include "widgets/Controls.h"
#include "widgets/DateBox.h"
#include "widgets/FormattedBox.h"
#include "widgets/MaskedPhoneBox.h"
#include "widgets/NotesBox.h"
#include "widgets/TextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

// The length-limited text box, the masked phone box of the customer's role blocks, the
// length-limited notes box and the date box.
class tst_textboxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phoneTyped_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("stored");
        // An untouched mask reads back as an empty string, not as a mask of underscores.
        QTest::newRow("nothing") << "" << "";
        QTest::newRow("full number") << "6155550101" << "(615) 555-0101";
        // The letters take no place in the mask, so 6, 1 and 5 still fill the area code.
        QTest::newRow("letters refused") << "6a1b5" << "(615) ___-____";
        // Unfilled places stay as underscores, which keeps each digit typed at its position in the
        // stored text.
        QTest::newRow("part of a number") << "61555" << "(615) 55_-____";
        // Twelve digits are sent for ten places; the last two are dropped and overwrite nothing.
        QTest::newRow("more digits than places") << "615555010199" << "(615) 555-0101";
    }
    void phoneTyped()
    {
        QFETCH(QString, keys);
        MaskedPhoneBox box;
        box.show();
        box.setFocus();
        // Starts at the first place of the mask with nothing selected, so the digits fill it from
        // the left.
        box.home(false);
        QTest::keyClicks(&box, keys);
        QTEST(box.phoneText(), "stored");
        // 14 is the length of a complete "(615) 555-0101".
        QVERIFY(box.phoneText().size() <= 14);
    }

    void phoneLoaded_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("masked");
        // What phoneText() returns with no edit in between. It equals the loaded text, except that
        // an empty mask becomes an empty string.
        QTest::addColumn<QString>("savedAgain");
        QTest::newRow("empty") << "" << true << "";
        QTest::newRow("full number") << "(615) 555-0101" << true << "(615) 555-0101";
        QTest::newRow("part of a number") << "(615) 55_-____" << true << "(615) 55_-____";
        QTest::newRow("empty mask of old rows") << "(___) ___-____" << true << "";
        // Text that does not fit the mask switches the mask off, since forcing it in would lose
        // characters such as "x2".
        QTest::newRow("free form kept whole") << "615-555-0101 x2" << false << "615-555-0101 x2";
        QTest::newRow("foreign number kept") << "+44 20 7946 0958" << false << "+44 20 7946 0958";
        // 62 characters: the limit on free-form text applies to typing, not to what is loaded.
        const QString longOld = QStringLiteral("office 615-555-0101, ask for Dee; evenings 615-555-0199 (home)");
        QTest::newRow("free form over the limit kept whole") << longOld << false << longOld;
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
        // Matters most for the free-form rows, which reach this point with the mask off.
        QVERIFY(box.masked());
        QCOMPARE(box.phoneText(), QString());
        // The user sees the empty mask while phoneText() reports nothing stored.
        QCOMPARE(box.displayText(), QStringLiteral("(___) ___-____"));
    }

    // An edit on a box holding `stored` (put in by the program), with the cursor at `at`:
    // `put` is inserted as a paste or a typed key inserts it.
    void textBoxEdits_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("stored");
        // Zero or more is a cursor position; a negative number selects that many characters at the
        // end of the text.
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("put");
        QTest::addColumn<QString>("result");
        const QString nul(QChar(u'\0'));
        // One character on screen but two QChars, so it uses up two places of the limit.
        const QString emoji = QStringLiteral("\U0001F600");
        // Two code points, four QChars, shown as a single flag.
        const QString flag = QStringLiteral("\U0001F1FA\U0001F1F8");
        // A plain "e" followed by a combining accent: two QChars that make one letter.
        const QString accented = QStringLiteral("e\u0301");
        QTest::newRow("typed within the limit") << 5 << "abc" << 3 << "d" << "abcd";
        QTest::newRow("typed at the limit") << 3 << "abc" << 3 << "d" << "abc";
        // Two places are free, so only "de" goes in.
        QTest::newRow("paste cut at the limit") << 5 << "abc" << 3 << "defgh" << "abcde";
        // Six of ten places are taken, so "1234" is inserted and "56" is lost; "def" is not pushed
        // out.
        QTest::newRow("paste in the middle keeps the text after it")
            << 10 << "abcdef" << 3 << "123456" << "abc1234def";
        QTest::newRow("emoji that fits") << 6 << "abcd" << 4 << emoji << QString("abcd" + emoji);
        // "x" takes the fifth place; the one left is too small for the emoji's two QChars, so the
        // whole emoji is left out.
        QTest::newRow("emoji not split at the limit") << 6 << "abcd" << 4 << QString("x" + emoji) << "abcdx";
        // The two free places could hold the first half of the flag, which would show as something
        // else, so nothing is inserted.
        QTest::newRow("flag not split") << 5 << "abc" << 3 << flag << "abc";
        // After "x" there is room for the bare "e" but not its accent; both are dropped, so the
        // letter does not change.
        QTest::newRow("letter kept with its accent") << 5 << "abc" << 3 << QString("x" + accented) << "abcx";
        QTest::newRow("accented letter that fits") << 6 << "abc" << 3 << QString("x" + accented) << QString("abcx" + accented);
        QTest::newRow("NUL dropped") << 10 << "ab" << 2 << QString("c" + nul + "d") << "abcd";
        // NULs go before the room is measured: "c" and "d" fill the two free places exactly.
        QTest::newRow("NUL not counted") << 4 << "ab" << 2 << QString("c" + nul + "d" + nul) << "abcd";
        QTest::newRow("only NUL") << 4 << "ab" << 1 << nul << "ab";
        // With 8 characters held against a limit of 5 there is no room at all, yet the stored text
        // is not cut.
        QTest::newRow("longer stored text does not grow") << 5 << "abcdefgh" << 8 << "xyz" << "abcdefgh";
        // Selecting "gh" leaves 6 characters. The bound here is the stored length of 8, not the
        // limit of 5, so "wx" fits and "yz" does not.
        QTest::newRow("stored text: a selection replaced up to its length")
            << 5 << "abcdefgh" << -2 << "wxyz" << "abcdefwx";
    }
    void textBoxEdits()
    {
        QFETCH(int, limit);
        QFETCH(QString, stored);
        QFETCH(int, at);
        QFETCH(QString, put);
        TextBox box(limit);
        box.setText(stored);
        QCOMPARE(box.text(), stored);   // whatever its length
        // A negative length makes QLineEdit select leftwards from the start given: 8 and -2 select
        // "gh".
        if (at >= 0)
            box.setCursorPosition(at);
        else
            box.setSelection(int(stored.size()), at);   // the last -at characters
        // Created after the text and cursor are set, so it records only what the insertion emits.
        QSignalSpy changed(&box, &QLineEdit::textChanged);
        box.insert(put);
        QTEST(box.text(), "result");
        // A refused edit may emit nothing. If there are signals, the last must carry the final
        // text, or a listener would be left holding a text the box has already cut.
        if (!changed.isEmpty())
            QCOMPARE(changed.last().at(0).toString(), box.text());
    }

    void textBoxKeepsStoredTexts()
    {
        TextBox box(5);
        box.show();
        box.setFocus();
        QTest::keyClicks(&box, QStringLiteral("abcdefg"));
        QCOMPARE(box.text(), QStringLiteral("abcde"));

        // A stored text is shown and read back whole; typing cannot lengthen it, deleting
        // shortens it, and it stays over the limit until the user deletes down to it.
        const QString stored = QStringLiteral("Stored longer than five");
        box.setText(stored);
        QCOMPARE(box.text(), stored);
        QTest::keyClick(&box, Qt::Key_End);
        QTest::keyClicks(&box, QStringLiteral("!"));
        QCOMPARE(box.text(), stored);
        // Two deletions bring 23 characters down to 21. The bound shrinks with the text, so the
        // places just freed cannot be typed into again while it is over the limit.
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClicks(&box, QStringLiteral("XYZ"));
        QCOMPARE(box.text(), stored.chopped(2));
        // The length runs past the end and is clamped, so everything after "Store" is selected.
        // Deleting it leaves exactly 5 characters, and the box is full.
        box.setSelection(5, 100);
        QTest::keyClick(&box, Qt::Key_Delete);
        QTest::keyClicks(&box, QStringLiteral("XYZ"));
        QCOMPARE(box.text(), QStringLiteral("Store"));
        // "X" replaces the selected "re", giving "StoX"; "Y" fills the fifth place and "Z" is
        // refused.
        box.setSelection(3, 2);
        QTest::keyClicks(&box, QStringLiteral("XYZ"));
        QCOMPARE(box.text(), QStringLiteral("StoXY"));

        // Pasted from the clipboard: what fits, without the NUL.
        box.setText(QStringLiteral("ab"));
        box.end(false);
        // Three places are free and the NUL takes none of them, so "cde" is pasted.
        QGuiApplication::clipboard()->setText(QString("c" + QString(QChar(u'\0')) + "defgh"));
        box.paste();
        QCOMPARE(box.text(), QStringLiteral("abcde"));
    }

    // A text the program puts in a box the user is not in shows from its beginning, whatever its
    // length (QLineEdit alone shows the end of a text longer than the box); a box the user is in
    // keeps the cursor after the text, and typing in a box is not moved.
    void storedTextsShowFromTheirBeginning()
    {
        QWidget window;
        auto* text = new TextBox(&window);
        auto* money = new FormattedBox(FormattedBox::Money, &window);
        auto* other = new TextBox(&window);
        window.show();
        // Focus goes to a third box, so the two filled next are boxes the user is not in.
        other->setFocus();
        text->setText(QStringLiteral("Seasonal, spring tours only, with a long note after it"));
        QCOMPARE(text->cursorPosition(), 0);
        money->setPlainText(QStringLiteral("1234567.5"));
        QCOMPARE(money->cursorPosition(), 0);
        // The keys are sent straight to the box and land at position 0. The cursor must then move
        // on to 2: going back to the beginning is for texts set by the program only.
        QTest::keyClicks(text, QStringLiteral("ab"));
        QCOMPARE(text->text().left(2), QStringLiteral("ab"));
        QCOMPARE(text->cursorPosition(), 2);
    }

    void formattedAndPhoneBoxesKeepStoredTexts()
    {
        FormattedBox money(FormattedBox::Money);
        // The limit of 5 is shorter than the 9 characters set next, which must still come back
        // whole.
        money.setLimit(5);
        money.setPlainText(QStringLiteral("1234567.5"));
        QCOMPARE(money.plainText(), QStringLiteral("1234567.5"));
        // text() is the formatted display, while plainText() above returns the value as it was
        // set.
        QCOMPARE(money.text(), QStringLiteral("$1,234,567.50"));

        MaskedPhoneBox phone;
        phone.setPhoneText(QStringLiteral("615-555-0101 x2"));
        phone.show();
        phone.setFocus();
        phone.end(false);
        // Forty digits follow a stored text of 15 characters, so the box reaches its limit only
        // while FreeFormLimit is at most 55.
        QTest::keyClicks(&phone, QString(40, QLatin1Char('9')));
        QCOMPARE(phone.phoneText().size(), qsizetype(MaskedPhoneBox::FreeFormLimit));
    }

    void notesKeepTheirLimit()
    {
        NotesBox box(10);
        box.show();
        box.setFocus();
        // Twelve keys against a limit of ten: "K" and "L" are refused.
        QTest::keyClicks(&box, QStringLiteral("abcdefghijKL"));
        QCOMPARE(box.toPlainText(), QStringLiteral("abcdefghij"));

        // A paste in the middle keeps what fits of it and the text after it.
        box.setPlainText(QStringLiteral("abcdef"));
        // textCursor() returns a copy, so moving it has no effect on the box until setTextCursor()
        // hands it back.
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(3);
        box.setTextCursor(cursor);
        // Four places are free, so "1234" goes in before "def".
        box.insertPlainText(QStringLiteral("123456"));
        QCOMPARE(box.toPlainText(), QStringLiteral("abc1234def"));

        // An old longer text is shown whole; typing cannot lengthen it, deleting shortens it.
        const QString old(15, QLatin1Char('x'));
        box.setPlainText(old);
        QCOMPARE(box.toPlainText(), old);
        // setPlainText() leaves the cursor at the start, so it has to be moved before typing at
        // the end.
        box.moveCursor(QTextCursor::End);
        QTest::keyClicks(&box, QStringLiteral("y"));
        QCOMPARE(box.toPlainText(), old);
        // 14 characters are still over the limit of 10, so the "y" that follows is refused and the
        // size stays 14.
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClicks(&box, QStringLiteral("y"));
        QCOMPARE(box.toPlainText().size(), 14);

        // A paste that goes over never cuts a character in two, and loses its NUL characters.
        box.setPlainText(QStringLiteral("abcdefgh"));
        box.moveCursor(QTextCursor::End);
        // Two places are free: "x" takes one, and the emoji needs two, so it is dropped whole.
        box.insertPlainText(QStringLiteral("x\U0001F600"));
        QCOMPARE(box.toPlainText(), QStringLiteral("abcdefghx"));
        box.setPlainText(QStringLiteral("ab"));
        box.moveCursor(QTextCursor::End);
        box.insertPlainText(QString("c" + QString(QChar(u'\0')) + "d"));
        QCOMPARE(box.toPlainText(), QStringLiteral("abcd"));
    }
    void dateTyped_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDate>("held");
        QTest::addColumn<int>("start");   // where the typing begins: 0 Tab, 1 all selected, 2 the day, 3 the year
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("kept");
        const QString twoDigit = QStringLiteral("MM/dd/yyyy"), oneDigit = QStringLiteral("M/d/yyyy");
        const QDate dec15(2026, 12, 15);
        // Every row runs in both formats, as what is typed must not depend on whether the box
        // shows leading zeros.
        for (const QString& format : {twoDigit, oneDigit}) {
            const QString f = format == twoDigit ? QStringLiteral("MM/dd") : QStringLiteral("M/d");
            QTest::addRow("%s zeros over a later month", qPrintable(f)) << format << dec15 << 0 << "11/01/2026" << QDate(2026, 11, 1);
            QTest::addRow("%s no zeros", qPrintable(f)) << format << dec15 << 0 << "11/1/2026" << QDate(2026, 11, 1);
            // "1" could also begin 10, 11 or 12; the slash settles it as January.
            QTest::addRow("%s one-digit month and day", qPrintable(f)) << format << QDate(2024, 3, 9) << 0 << "1/5/2026" << QDate(2026, 1, 5);
            QTest::addRow("%s zeros, earlier date held", qPrintable(f)) << format << QDate(2024, 3, 9) << 0 << "01/05/2026" << QDate(2026, 1, 5);
            QTest::addRow("%s all selected", qPrintable(f)) << format << dec15 << 1 << "11/01/2026" << QDate(2026, 11, 1);
            // Typing starts in the day part, yet a full date is still read month first.
            QTest::addRow("%s typed from the day", qPrintable(f)) << format << dec15 << 2 << "11/01/2026" << QDate(2026, 11, 1);
            // The held year 2026 has no February 29, so the day can be judged only once 2028 has
            // been typed.
            QTest::addRow("%s typed from the year", qPrintable(f)) << format << dec15 << 3 << "2/29/2028" << QDate(2028, 2, 29);
            // A lone number changes just the part the cursor is in; the month and year held stay.
            QTest::addRow("%s the day alone", qPrintable(f)) << format << dec15 << 2 << "3" << QDate(2026, 12, 3);
            QTest::addRow("%s the year alone", qPrintable(f)) << format << dec15 << 3 << "2031" << QDate(2031, 12, 15);
            // A date that does not exist leaves the held one, rather than moving to the nearest
            // valid day.
            QTest::addRow("%s no such day", qPrintable(f)) << format << QDate(2024, 3, 9) << 1 << "2/30/2026" << QDate(2024, 3, 9);
            QTest::addRow("%s no such month", qPrintable(f)) << format << QDate(2024, 3, 9) << 0 << "13/01/2026" << QDate(2024, 3, 9);
        }
    }
    // A date typed in full is the date the box keeps, however the box's parts took the keys.
    void dateTyped()
    {
        QFETCH(QString, format);
        QFETCH(QDate, held);
        QFETCH(int, start);
        QFETCH(QString, keys);
        QWidget window;
        // Something to Tab from, so that the box is entered by the keyboard. It is created first
        // because the default tab order follows creation.
        auto* before = new QLineEdit(&window);
        QDateEdit* box = Controls::datePicker("dtStart", &window, format);
        // datePicker() returns a plain QDateEdit pointer; this confirms that the box behind it is
        // the DateBox under test.
        QVERIFY(qobject_cast<DateBox*>(box));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(box);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setDate(held);
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        // Accepts focus on the box itself or on the widget it passes focus to.
        QCOMPARE(QApplication::focusWidget(), box->focusProxy() ? box->focusProxy() : box);
        if (start == 1)
            box->selectAll();
        else if (start == 2)
            box->setCurrentSection(QDateTimeEdit::DaySection);
        else if (start == 3)
            box->setCurrentSection(QDateTimeEdit::YearSection);
        QTest::keyClicks(box, keys);
        // Leaving the box ends the typing, so the date is compared only after this key.
        QTest::keyClick(box, Qt::Key_Tab);
        QTEST(box->date(), "kept");
    }

    void dateRetyped_data()
    {
        using DateTyping::Way;
        QTest::addColumn<QString>("format");
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QDate>("kept");
        QTest::addColumn<bool>("refused");
        // Must be the same date that dateRetyped() types first, since refused rows expect it back.
        // On the 31st, a new month such as 2 makes no valid date until the day is typed too.
        const QDate held(2026, 12, 31);
        for (const QString& format : {QStringLiteral("MM/dd/yyyy"), QStringLiteral("M/d/yyyy")}) {
            const char* f = format.startsWith(QLatin1String("MM")) ? "MM/dd" : "M/d";
            for (Way way : DateTyping::ways()) {
                const char* w = DateTyping::name(way);
                QTest::addRow("%s, %s, a date", f, w) << format << way << "1/5/2027" << QDate(2027, 1, 5) << false;
                QTest::addRow("%s, %s, with zeros", f, w) << format << way << "12/20/2026" << QDate(2026, 12, 20) << false;
                // Without separators the digits split two, two and four, even where the format
                // shows one-digit parts.
                QTest::addRow("%s, %s, eight digits", f, w) << format << way << "01052027" << QDate(2027, 1, 5) << false;
                QTest::addRow("%s, %s, a two-digit year", f, w) << format << way << "1/5/27" << QDate(2027, 1, 5) << false;
                QTest::addRow("%s, %s, a two-digit year 20", f, w) << format << way << "1/5/20" << QDate(2020, 1, 5) << false;
                // 75 is refused, not taken as 1975 or 2075.
                QTest::addRow("%s, %s, a two-digit year past the calendar", f, w)
                    << format << way << "1/5/75" << held << true;
                QTest::addRow("%s, %s, a year of three digits", f, w) << format << way << "1/5/202" << held << true;
                QTest::addRow("%s, %s, no such day", f, w) << format << way << "2/30/2027" << held << true;
                // Once a second part is typed the year is needed too; the held 2026 is not filled
                // in.
                QTest::addRow("%s, %s, month and day alone", f, w) << format << way << "1/5" << held << true;
                // The backspace takes away the 8 of 2028, and 7 completes 2027.
                QTest::addRow("%s, %s, a slip taken back", f, w) << format << way << "1/5/2028\b7" << QDate(2027, 1, 5) << false;
                // "^" stands for Shift, Ctrl, Alt and Meta pressed alone, as on the way to a key.
                QTest::addRow("%s, %s, modifier keys alone", f, w) << format << way << "1^/^5/2^02^7" << QDate(2027, 1, 5) << false;
                if (way == Way::ClickMonth || way == Way::SelectAll || way == Way::Home) {
                    // Tab goes on to the next part, as "/"; from the year it leaves the box.
                    QTest::addRow("%s, %s, Tab between the parts", f, w) << format << way << "1\t5\t2027" << QDate(2027, 1, 5) << false;
                    QTest::addRow("%s, %s, Tab before the year", f, w) << format << way << "12/20\t2026" << QDate(2026, 12, 20) << false;
                    QTest::addRow("%s, %s, Tab before a two-digit year", f, w) << format << way << "1\t5\t27" << QDate(2027, 1, 5) << false;
                }
            }
            // Unlike "1/5" above, one part typed alone is accepted, and the other two come from
            // the date held.
            QTest::addRow("%s, the day alone", f) << format << Way::ClickDay << "15" << QDate(2026, 12, 15) << false;
            QTest::addRow("%s, the year alone", f) << format << Way::ClickYear << "2027" << QDate(2027, 12, 31) << false;
        }
    }
    // A date typed over one typed before, in the box that kept the focus: whatever the box held
    // and wherever the user put the cursor, a date typed in full is the date kept, one that is
    // no date leaves the date held, shown as soon as the typing ends and said, and part of a
    // date typed never mixes with the rest.
    void dateRetyped()
    {
        QFETCH(QString, format);
        QFETCH(DateTyping::Way, way);
        QFETCH(QString, keys);
        QFETCH(QDate, kept);
        QFETCH(bool, refused);
        QList<QPair<QString, QString>> said;
        // The reporter belongs to the class, not to one box, so refusals are collected here for
        // the checks at the end.
        DateBox::setRefusalReporter([&said](const QString& title, const QString& text) { said.append({title, text}); });
        // Declared after the list the reporter writes to, so it runs before that list is
        // destroyed, also when a check returns early.
        const auto quiet = qScopeGuard([] { DateBox::setRefusalReporter({}); });
        QWidget window;
        QDateEdit* box = Controls::datePicker("dtStart", &window, format);
        auto* after = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(after);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // A date unlike both the one typed next and those in the rows, so a part left over from it
        // would show in the result.
        box->setDate(QDate(2024, 3, 9));
        DateTyping::clickAt(box, 0);
        QVERIFY(box->hasFocus());
        DateTyping::type(QStringLiteral("12/31/2026"));
        QCOMPARE(box->date(), QDate(2026, 12, 31));
        DateTyping::begin(box, way);
        for (const QChar c : keys) {
            if (c != QLatin1Char('^')) {
                DateTyping::type(QString(c));
                continue;
            }
            for (Qt::Key k : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta})
                DateTyping::key(k);
        }
        // Ends the typing by moving the focus with the mouse, where dateTyped() uses Tab.
        QTest::mouseClick(after, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), after);
        QCOMPARE(box->date(), kept);
        // The text shown is checked as well as the date, because a refused entry must not stay
        // visible over the date kept.
        QCOMPARE(DateTyping::editor(box)->text(), kept.toString(format));
        if (!refused) {
            QCOMPARE(said.size(), 0);
            return;
        }
        // One report for the whole entry, not one for each key or part refused.
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.at(0).first, QStringLiteral("Invalid Entry"));
        // The message has to name the date that was kept, in the box's own format.
        QVERIFY2(said.at(0).second.contains(kept.toString(format)), qPrintable(said.at(0).second));
    }

    // The arrow keys still step the part the cursor is in.
    void dateStepped()
    {
        QWidget window;
        QDateEdit* box = Controls::datePicker("dtStart", &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setDate(QDate(2026, 12, 15));
        box->setFocus();
        box->setCurrentSection(QDateTimeEdit::DaySection);
        // Two steps take the day from 15 to 17 and leave the month and year alone.
        QTest::keyClick(box, Qt::Key_Up);
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(box->date(), QDate(2026, 12, 17));
        QTest::keyClicks(box, "4");   // typing after the arrows replaces the part
        // The date has already changed here, with the focus still in the box.
        QCOMPARE(box->date(), QDate(2026, 12, 4));
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_textboxes)
#include "tst_textboxes.moc"
