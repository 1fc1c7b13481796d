/*
 * Pushes rich text through its round trip: RTF bytes go through RtfReader into a QTextDocument,
 * are edited by hand or by KeywordMerge, and leave again through RtfWriter or RichTextPrinter. The
 * static helpers turn a document into comparable strings, so a test can set the document that was
 * read beside the one that was saved. Results are also checked from outside by two programs that
 * have to be installed, unrtf for saved files and pdftotext for printed ones. The tests share no
 * document, so they can run alone or in any order.
 */
#include "widgets/KeywordMerge.h"
#include "widgets/RichTextPrinter.h"
#include "widgets/RtfReader.h"
#include "widgets/RtfWriter.h"

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

// The rich-text core: reading templates that word processors wrote, writing what reads back the
// same (here and in Debian's unrtf), the keyword merge and the page-by-page printing.
class tst_richtext : public QObject
{
    Q_OBJECT

    static QTextDocument* load(const QByteArray& rtf, QTextDocument* doc)
    {
        // A failed read only prints the reader's message and the test goes on, so the comparisons
        // that follow are what make it fail. The same pointer comes back for use in an expression.
        QString error;
        if (!RtfReader::read(rtf, doc, &error))
            qWarning() << error;
        return doc;
    }
    // The block that holds the text, and the character format at the text's first letter.
    static QTextBlock blockOf(const QTextDocument& doc, const QString& text)
    {
        // A text that isn't found gives a null cursor and so an invalid block, whose empty text
        // and default format fail the caller's comparison instead of crashing.
        return doc.find(text).block();
    }
    // Looks up the first match in the document, without regard to case, so the text passed in must
    // be distinctive enough not to occur earlier.
    static QTextCharFormat formatAt(const QTextDocument& doc, const QString& text)
    {
        QTextCursor c = doc.find(text);
        if (c.isNull())
            return {};
        // A cursor reports the format of the character before it. At the start of the match that
        // would be the preceding run, or the paragraph mark, so the cursor goes one position in:
        // for a match at 10 it stands at 11 and reports character 10.
        c.setPosition(c.selectionStart() + 1);
        return c.charFormat();
    }
    // The extra options go in front of the file name, and the final "-" sends the text to standard
    // output. If the program can't be started the result is an empty string, which then fails the
    // comparison in the test.
    static QString pdfText(const QString& pdf, const QStringList& extra = {})
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), extra + QStringList{QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static int pdfPages(const QString& pdf)
    {
        // pdftotext ends each page with a form feed, the last one too, so the number of form feeds
        // is the number of pages and a blank page still counts.
        return int(pdfText(pdf).count(QChar('\f')));
    }

    // What a reader sees of a character format: font, size, bold, italic, underline, colour.
    static QString looks(const QTextCharFormat& f, const QTextDocument& doc)
    {
        // A format may leave the font or the size unset. Both are filled in from the document's
        // default font, so text that inherits the default and text that names it explicitly
        // compare as equal.
        const QStringList families = f.fontFamilies().toStringList();
        QTextCharFormat::UnderlineStyle underline = f.underlineStyle();
        if (underline == QTextCharFormat::SpellCheckUnderline || underline == QTextCharFormat::WaveUnderline)
            underline = QTextCharFormat::NoUnderline;   // spelling marks are not saved
        // A bold 16 point title with no colour of its own reads "Liberation Serif 16pt bold ul0
        // auto". Weights from DemiBold up count as bold, and a missing brush is "auto", which
        // keeps it apart from text explicitly set to black.
        return QStringLiteral("%1 %2pt%3%4 ul%5 %6")
            .arg(families.isEmpty() ? doc.defaultFont().family() : families.first())
            .arg(f.fontPointSize() > 0 ? f.fontPointSize() : doc.defaultFont().pointSizeF())
            .arg(f.fontWeight() >= QFont::DemiBold ? QStringLiteral(" bold") : QString())
            .arg(f.fontItalic() ? QStringLiteral(" italic") : QString())
            .arg(int(underline))
            .arg(f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush
                     ? f.foreground().color().name()
                     : QStringLiteral("auto"));
    }
    // Paragraph by paragraph: the paragraph mark's format, then each run of text in one format.
    static QStringList runsOf(const QTextDocument& doc)
    {
        QStringList out;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            // The paragraph mark has a format of its own even when the paragraph is empty, so an
            // empty paragraph still gives one line and can't vanish from the comparison unnoticed.
            out << QStringLiteral("mark: ") + looks(block.charFormat(), doc);
            QString text, format;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QString f = looks(it.fragment().charFormat(), doc);
                // Qt splits fragments on any difference in format, also on ones that looks()
                // leaves out. Neighbours that look alike are therefore joined, and a run is put
                // out only when the look changes: fragments "ab" and "c" of one look followed by a
                // bold "d" give two lines, "abc" and "d".
                if (f != format && !text.isEmpty()) {
                    out << text + QStringLiteral(" | ") + format;
                    text.clear();
                }
                format = f;
                text += it.fragment().text();
            }
            // The loop puts a run out only when the next one begins, so the last run of the
            // paragraph is still waiting here.
            if (!text.isEmpty())
                out << text + QStringLiteral(" | ") + format;
        }
        return out;
    }
    // The bold words of a document, in order.
    static QStringList boldWords(const QTextDocument& doc)
    {
        // Text that isn't bold turns into a blank, while bold fragments that touch are joined
        // without one. A bold word split over two fragments thus stays one word, and two bold
        // words with plain text between them stay two.
        QString bold;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                bold += it.fragment().charFormat().fontWeight() >= QFont::DemiBold ? it.fragment().text() : QStringLiteral(" ");
            bold += QChar(' ');
        }
        // The Unicode option lets \s match fixed spaces and line separators as well. Without it a
        // tab that came back as fixed spaces would glue two bold words together.
        static const QRegularExpression space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
        return bold.split(space, Qt::SkipEmptyParts);
    }
    static QByteArray fixture(const char* name)
    {
        QFile file(QFINDTESTDATA(QStringLiteral("data/") + QLatin1String(name)));
        // A file that can't be opened gives an empty array, which leaves the document empty. Tests
        // that only compare two documents must check for that first, as two empty ones would be
        // equal.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The lease template in the agreement's text box, changed as a user changes it there: lines
    // typed behind a bold title and behind a red line, a paragraph emptied, words given bold and a
    // colour, rich text pasted.
    static void editTheLease(QTextEdit& edit)
    {
        load(fixture("lease_template.rtf"), edit.document());
        // The found text comes back selected, and clearing the selection leaves the cursor at its
        // end. Without that step the next key would overwrite the text instead of continuing after
        // it.
        auto placeAfter = [&](const QString& text) {
            QTextCursor c = edit.document()->find(text);
            c.clearSelection();
            edit.setTextCursor(c);
        };
        placeAfter(QStringLiteral("AGREEMENT"));
        // Real key events run the widget's own handling, so the new paragraph and the typed
        // letters take their formats just as they would for a user. Inserting through a cursor
        // with a given format would bypass that.
        QTest::keyClick(&edit, Qt::Key_Return);
        QTest::keyClicks(&edit, QStringLiteral("for the spring tour"));
        placeAfter(QStringLiteral("[COACH_DESCRIPTION]"));
        QTest::keyClick(&edit, Qt::Key_Return);
        QTest::keyClicks(&edit, QStringLiteral("Extra coach"));
        // Only the text is selected, not the paragraph mark, so Delete leaves an empty paragraph
        // behind.
        edit.setTextCursor(edit.document()->find(QStringLiteral("Payments: [PAYMENT_SCHEDULE]")));
        QTest::keyClick(&edit, Qt::Key_Delete);
        // The cursor keeps its selection here, so the weight and the colour that follow both apply
        // to these words and not just to what is typed next.
        edit.setTextCursor(edit.document()->find(QStringLiteral("between the company")));
        edit.setFontWeight(QFont::Bold);
        edit.setTextColor(QColor(0, 0, 255));
        placeAfter(QStringLiteral("Signed:"));
        edit.insertHtml(QStringLiteral("<b>Initials</b> <i>here</i> <span style=\"color:#008000\">green</span> "));
    }

private Q_SLOTS:
    void aTemplateFromAWordProcessorKeepsItsFormats()
    {
        QFile file(QFINDTESTDATA("data/lease_template.rtf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument doc;
        load(file.readAll(), &doc);
        QVERIFY(doc.toPlainText().startsWith(QStringLiteral("TOUR BUS LEASE AGREEMENT\n")));

        const QTextCharFormat title = formatAt(doc, QStringLiteral("TOUR BUS"));
        QCOMPARE(title.fontWeight(), int(QFont::Bold));
        QCOMPARE(title.fontPointSize(), 16.0);
        QCOMPARE(title.fontFamilies().toStringList().value(0), QStringLiteral("Liberation Serif"));
        // The mask drops the vertical alignment bits, which may be set along with the horizontal
        // ones and would upset an exact comparison.
        QCOMPARE(blockOf(doc, QStringLiteral("TOUR BUS")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);

        QCOMPARE(formatAt(doc, QStringLiteral("[CLIENT]")).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatAt(doc, QStringLiteral("between")).fontWeight(), int(QFont::Normal));
        QCOMPARE(formatAt(doc, QStringLiteral("between")).fontPointSize(), 11.0);
        QVERIFY(formatAt(doc, QStringLiteral("Term:")).fontItalic());
        QCOMPARE(formatAt(doc, QStringLiteral("[TOTAL_DAYS]")).underlineStyle(), QTextCharFormat::SingleUnderline);
        QCOMPARE(formatAt(doc, QStringLiteral("Coaches")).foreground().color(), QColor(0xc0, 0, 0));
        // Half an inch of indent is 48 pixels of 1/96 inch; the <br> is a line break in the paragraph.
        const QTextBlock lessee = blockOf(doc, QStringLiteral("Lessee:"));
        QCOMPARE(lessee.blockFormat().leftMargin(), 48.0);
        // The comparison covers the whole paragraph, so a line break read as a new paragraph would
        // fail here by cutting the text off after "Lessee:".
        QCOMPARE(lessee.text(), QStringLiteral("Lessee:") + QChar(QChar::LineSeparator) + QStringLiteral("[NAME_AND_ADDRESS]"));
        // Letters beyond ASCII through \u with their code-page fallback read once.
        QVERIFY(doc.toPlainText().contains(QString::fromUtf8("Café crème, Müller & Søn — €100 “quoted” price.")));
        // The last paragraph starts a new page; no paragraph before it does.
        const QTextBlock signedBlock = blockOf(doc, QStringLiteral("Signed:"));
        // The policy is a set of flags that can also hold a break after the paragraph, so one bit
        // is tested and not the whole value.
        QVERIFY(signedBlock.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        QVERIFY(!(lessee.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore));
        // Nothing of the style sheet, the information group or the generator came in as text.
        QVERIFY(!doc.toPlainText().contains(QStringLiteral("Normal;")));
        QVERIFY(!doc.toPlainText().contains(QStringLiteral("LibreOffice")));
    }

    void aTableIsReadAsParagraphs()
    {
        QFile file(QFINDTESTDATA("data/purchase_template.rtf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument doc;
        load(file.readAll(), &doc);
        // Each cell must stand alone on its line. Cells run together by tabs or blanks would not
        // be found, since contains() on a list compares whole entries.
        const QStringList lines = doc.toPlainText().split(QChar('\n'));
        for (const char* cell : {"Seller", "Buyer", "A", "B"})
            QVERIFY2(lines.contains(QLatin1String(cell)), cell);
        // Cells have to come in reading order. The loop above has shown that both are there, so
        // neither index is -1.
        QVERIFY(lines.indexOf(QStringLiteral("Seller")) < lines.indexOf(QStringLiteral("B")));
        QCOMPARE(blockOf(doc, QStringLiteral("Page end")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        QCOMPARE(formatAt(doc, QStringLiteral("[BUS_NAME]")).fontWeight(), int(QFont::Bold));
    }

    void textOfTheRichText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        // The head sets no code page, so the rows that use it and hold \' bytes expect the Western
        // one, 1252. Font 0 is the default and nothing else is set before the text.
        const QByteArray head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}";
        // In code page 1252 the byte 80 is the euro sign and 93 and 94 are the curly quotes. Read
        // as Latin-1 they would be control characters. As in most rows, the closing \par ends the
        // last paragraph without opening an empty one after it.
        QTest::newRow("code page 1252") << head + "na\\'efve caf\\'e9 \\'80 \\'93q\\'94\\par}" << QString::fromUtf8("naïve café € “q”");
        QTest::newRow("code page 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par}")
                                        << QString::fromUtf8("Привет");
        // The charset of the current font decides what a byte means: b9 is "ą" under charset 238
        // and "¹" once \f0 brings back charset 0.
        QTest::newRow("font charset") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset238 Arial CE;}}"
                                                    "\\f1 \\'b9\\'e6\\f0 \\'b9\\par}")
                                      << QString::fromUtf8("ąć¹");
        QTest::newRow("unicode and fallback") << head + "\\u8364?\\u-3913?x\\uc2\\u8212\\'97\\'97y\\par}"
                                              << QString::fromUtf8("€\uF0B7x—y");
        // The blank after a control word belongs to the word and is dropped, which is why no blank
        // appears in the expected text. \~ becomes a fixed space.
        QTest::newRow("symbols") << head + "a\\emdash b\\endash c\\bullet\\lquote d\\rquote\\ldblquote e\\rdblquote\\~f\\par}"
                                 << QString::fromUtf8("a—b–c•‘d’“e”\u00A0f");
        QTest::newRow("escaped braces") << head + "\\{x\\} \\\\ y\\par}" << QStringLiteral("{x} \\ y");
        // An unknown group marked with \* is dropped whole, as are the information, style sheet,
        // picture and header groups. A field keeps only its result, so "link" stays and the
        // instruction goes.
        QTest::newRow("ignorable and skipped groups")
            << head + "{\\*\\unknown hidden}{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}A{\\pict\\pngblip 89504e47}B"
                      "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}{\\header head}\\par}"
            << QStringLiteral("ABlink");
        QTest::newRow("tabs, lines and paragraphs") << head + "a\\tab b\\line c\\par d\\par\\par e}" << QStringLiteral("a\tb\u2028c\nd\n\ne");
        // The three bytes after \bin3 and its blank are data, even though they are braces. Only
        // the fourth brace closes the group; counting the others would end the document before
        // "b".
        QTest::newRow("binary data") << head + "a{\\*\\blob\\bin3 }}}}b}" << QStringLiteral("ab");
        QTest::newRow("no final paragraph mark") << head + "last}" << QStringLiteral("last");
        // The input ends inside the outermost group, with bold still on. What was read up to there
        // is kept and the read doesn't fail.
        QTest::newRow("truncated file") << head + "cut off \\b bold" << QStringLiteral("cut off bold");
        // \uN is a signed 16-bit number: what lies beyond names no character.
        QTest::newRow("unicode beyond 16 bits")
            << head + "a\\u70000?b\\u4294967296?c\\u12345678901234567890?d\\u-32769?e\\u-4064?f\\u-10179?\\u-8704?g\\par}"
            << QString::fromUtf8("a\uFFFDb\uFFFDc\uFFFDd\uFFFDe\uF020f\U0001F600g");
        QTest::newRow("control characters") << head + "a\\'00b\\u0?c\\'07d\\u27?e\x01" "f\\'0dg\\u9?h\\par}"
                                            << QStringLiteral("abcdefg\th");
        // An escape with fewer than two hex digits disappears without taking what follows: the
        // \par after \'4 still ends the paragraph, and in \'4g the "g" stays. Both letter cases of
        // a hex digit are accepted.
        QTest::newRow("malformed hex escape") << head + "x\\'4\\par y\\'\\par z\\'4g\\'e9\\'E9\\par}"
                                              << QString::fromUtf8("x\ny\nzgéé");
    }
    void textOfTheRichText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QTextDocument doc;
        load(rtf, &doc);
        // The raw text keeps fixed spaces and line breaks apart from blanks and paragraphs.
        QCOMPARE(doc.toRawText().replace(QChar(QChar::ParagraphSeparator), QChar('\n')), text);
    }

    void paragraphFormatsAndBreaks()
    {
        QTextDocument doc;
        // Lengths are in twips, 1440 to the inch, and the document counts 96 pixels to the inch,
        // so 15 twips make one pixel: 720 gives 48, -360 gives -24 and 144 gives 9.6.
        load("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}"
             "\\pard\\li720\\fi-360\\ri144\\sb120\\sa240\\sl360\\slmult1\\tqr\\tx5760\\tx1440 one\\par"
             "\\pard\\qj\\sl-300 two\\page three\\par"
             "\\pard four\\par}",
             &doc);
        // \page splits a paragraph in two, so "two" and "three" are separate blocks although no
        // \par stands between them.
        QCOMPARE(doc.blockCount(), 4);
        const QTextBlockFormat one = doc.begin().blockFormat();
        QCOMPARE(one.leftMargin(), 48.0);
        QCOMPARE(one.textIndent(), -24.0);
        QCOMPARE(one.rightMargin(), 9.6);
        QCOMPARE(one.topMargin(), 8.0);
        QCOMPARE(one.bottomMargin(), 16.0);
        // With \slmult1 the spacing is a multiple of 240, the single line, so 360 is 150 percent.
        // A negative \sl, as in the next paragraph, is an exact height instead.
        QCOMPARE(one.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
        QCOMPARE(one.lineHeight(), 150.0);
        QCOMPARE(one.tabPositions().size(), 2);
        // \tqr applies to the next stop only, so the second one is a left tab again. The stops
        // keep the order of the file and aren't sorted: 5760 / 15 = 384 stands before 1440 / 15 =
        // 96.
        QCOMPARE(one.tabPositions().at(0).type, QTextOption::RightTab);
        QCOMPARE(one.tabPositions().at(0).position, 384.0);
        QCOMPARE(one.tabPositions().at(1).type, QTextOption::LeftTab);
        const QTextBlock two = doc.begin().next();
        QCOMPARE(two.text(), QStringLiteral("two"));
        QCOMPARE(two.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
        QCOMPARE(two.blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
        const QTextBlock three = two.next();
        QCOMPARE(three.text(), QStringLiteral("three"));
        QVERIFY(three.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        // \pard resets what the paragraphs before set.
        QCOMPARE(three.next().blockFormat().leftMargin(), 0.0);
        QCOMPARE(three.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }

    void notRichTextLeavesTheDocumentAlone()
    {
        QTextDocument doc(QStringLiteral("kept"));
        QString error;
        // The document must be untouched after a refusal, so the reader may not clear it before it
        // knows that the input is rich text.
        QVERIFY(!RtfReader::read("plain words", &doc, &error));
        QCOMPARE(doc.toPlainText(), QStringLiteral("kept"));
        QVERIFY(!RtfReader::readFile(QStringLiteral("/nonexistent/Std.rtf"), &doc, &error));
        QVERIFY2(error.contains(QStringLiteral("/nonexistent/Std.rtf")), qPrintable(error));
        QCOMPARE(doc.toPlainText(), QStringLiteral("kept"));
    }

    // Every group starts with the state of the group around it, tab stops included; a file of
    // deeply nested groups that each add a stop must not multiply them.
    void deepGroupsAndManyTabStops()
    {
        // Deep enough that copying a growing list of stops for each group would cost time and
        // memory with the square of the depth, and that reading groups by recursion would put the
        // stack under strain.
        constexpr int Depth = 20000;
        QByteArray same = "{\\rtf1\\ansi ";
        QByteArray apart = same;
        for (int i = 1; i <= Depth; ++i) {
            same += "{\\tx100";
            apart += "{\\tx" + QByteArray::number(i * 15);
        }
        // The text sits in the innermost group and ends its paragraph there. "after" follows once
        // the nested groups have closed, back in the outermost group, where no stop was set.
        for (QByteArray* rtf : {&same, &apart})
            *rtf += " deep\\par" + QByteArray(Depth, '}') + "after\\par}";
        QTextDocument doc;
        load(same, &doc);
        QCOMPARE(doc.toPlainText(), QStringLiteral("deep\nafter"));
        // One stop, however often it is set; none left when the groups have closed.
        QCOMPARE(doc.begin().blockFormat().tabPositions().size(), 1);
        QCOMPARE(doc.begin().blockFormat().tabPositions().at(0).position, 100 / 15.0);
        QVERIFY(doc.lastBlock().blockFormat().tabPositions().isEmpty());

        // The same document is read into again. The comparison below also shows that a read
        // replaces the old content and doesn't add to it.
        load(apart, &doc);
        QCOMPARE(doc.toPlainText(), QStringLiteral("deep\nafter"));
        const QList<QTextOption::Tab> tabs = doc.begin().blockFormat().tabPositions();
        QCOMPARE(tabs.size(), 64);   // the first 64 stops, one a pixel apart
        QCOMPARE(tabs.first().position, 1.0);
        QCOMPARE(tabs.last().position, 64.0);

        // Stops added paragraph after paragraph, with no \pard between.
        QByteArray growing = "{\\rtf1\\ansi ";
        // Without \pard each paragraph inherits the stops before it and adds one: the tenth, block
        // number 9, has ten, and from the 64th on the number stays at 64.
        for (int i = 1; i <= Depth; ++i)
            growing += "\\tx" + QByteArray::number(i * 15) + " p\\par";
        load(growing + "}", &doc);
        QCOMPARE(doc.blockCount(), Depth);
        QCOMPARE(doc.findBlockByNumber(9).blockFormat().tabPositions().size(), 10);
        QCOMPARE(doc.lastBlock().blockFormat().tabPositions().size(), 64);
    }

    void whatIsWrittenReadsBackTheSame()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        QTextBlockFormat centred;
        // The lengths used here are whole pixels and so whole numbers of twips, for instance 48
        // pixels are 720. Nothing is rounded on the way out, and the comparisons below can be
        // exact.
        centred.setAlignment(Qt::AlignHCenter);
        centred.setTopMargin(8);
        centred.setBottomMargin(4);
        c.setBlockFormat(centred);
        QTextCharFormat title;
        title.setFontFamilies({QStringLiteral("Liberation Serif")});
        title.setFontPointSize(18);
        title.setFontWeight(QFont::Bold);
        c.insertText(QStringLiteral("Agreement {1} \\ ok"), title);
        QTextBlockFormat indented;
        indented.setLeftMargin(48);
        indented.setTextIndent(-24);
        indented.setTabPositions({QTextOption::Tab(96, QTextOption::LeftTab), QTextOption::Tab(480, QTextOption::RightTab)});
        indented.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
        QTextCharFormat plain;
        plain.setFontFamilies({QStringLiteral("Liberation Sans")});
        plain.setFontPointSize(11);
        c.insertBlock(indented, plain);
        // Mixes letters inside code page 1252 with Greek and Japanese ones outside it, and puts a
        // tab right before a change of format.
        c.insertText(QString::fromUtf8("Müller\tCafé €5 — Ωmega 日本\t"), plain);
        QTextCharFormat red = plain;
        red.setForeground(QColor(200, 10, 20));
        red.setFontItalic(true);
        red.setFontUnderline(true);
        c.insertText(QStringLiteral("red"), red);
        c.insertText(QStringLiteral(" line") + QChar(QChar::LineSeparator) + QStringLiteral("next"), plain);
        QTextBlockFormat newPage;
        newPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        newPage.setAlignment(Qt::AlignRight);
        c.insertBlock(newPage, plain);
        c.insertText(QStringLiteral("second page"), plain);
        // An empty last paragraph is easily lost, because a closing \par alone doesn't open a new
        // one on reading. The block counts compared below would then differ by one.
        c.insertBlock(QTextBlockFormat(), plain);   // an empty last paragraph

        const QByteArray rtf = RtfWriter::write(doc);
        // The cast matters where char is signed: a byte such as E9 would be negative there and
        // pass the test against 80.
        for (char ch : rtf)
            QVERIFY2(static_cast<unsigned char>(ch) < 0x80, "the file is plain ASCII");
        QTextDocument back;
        load(rtf, &back);
        QCOMPARE(back.toPlainText(), doc.toPlainText());
        QCOMPARE(back.blockCount(), doc.blockCount());
        // The equal block counts checked above keep b valid for as long as a is.
        for (QTextBlock a = doc.begin(), b = back.begin(); a.isValid(); a = a.next(), b = b.next()) {
            const QTextBlockFormat fa = a.blockFormat(), fb = b.blockFormat();
            QCOMPARE(fb.alignment() & Qt::AlignHorizontal_Mask, fa.alignment() & Qt::AlignHorizontal_Mask);
            QCOMPARE(fb.leftMargin(), fa.leftMargin());
            QCOMPARE(fb.textIndent(), fa.textIndent());
            QCOMPARE(fb.topMargin(), fa.topMargin());
            QCOMPARE(fb.bottomMargin(), fa.bottomMargin());
            QCOMPARE(fb.lineHeightType(), fa.lineHeightType());
            QCOMPARE(fb.lineHeight(), fa.lineHeight());
            QCOMPARE(fb.tabPositions().size(), fa.tabPositions().size());
            for (int i = 0; i < fa.tabPositions().size(); ++i) {
                QCOMPARE(fb.tabPositions().at(i).position, fa.tabPositions().at(i).position);
                QCOMPARE(fb.tabPositions().at(i).type, fa.tabPositions().at(i).type);
            }
            QCOMPARE(bool(fb.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore),
                     bool(fa.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore));
        }
        for (const QString& word : {QStringLiteral("Agreement"), QStringLiteral("Müller"), QStringLiteral("red"),
                                    QStringLiteral("second")}) {
            const QTextCharFormat fa = formatAt(doc, word), fb = formatAt(back, word);
            QCOMPARE(fb.fontFamilies(), fa.fontFamilies());
            QCOMPARE(fb.fontPointSize(), fa.fontPointSize());
            QCOMPARE(fb.fontWeight() >= QFont::DemiBold, fa.fontWeight() >= QFont::DemiBold);
            QCOMPARE(fb.fontItalic(), fa.fontItalic());
            QCOMPARE(fb.fontUnderline(), fa.fontUnderline());
            // Text without a colour of its own has nothing to compare, so the value is set against
            // itself and passes. The coloured word is checked by its exact colour after the loop.
            QCOMPARE(fb.foreground().color().rgb(), fa.hasProperty(QTextFormat::ForegroundBrush)
                                                        ? fa.foreground().color().rgb()
                                                        : fb.foreground().color().rgb());
        }
        QCOMPARE(formatAt(back, QStringLiteral("red")).foreground().color(), QColor(200, 10, 20));

        // An independent reader finds the same words, letters and tabs.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("round.rtf"));
        QString error;
        QVERIFY2(RtfWriter::writeFile(doc, path, &error), qPrintable(error));
        // Its HTML output names every letter beyond ASCII (its text output knows only Latin-1)
        // and writes a tab as fixed spaces.
        QProcess unrtf;
        unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), QStringLiteral("--nopict"), path});
        QVERIFY(unrtf.waitForFinished(30000));
        QTextDocument html;
        html.setHtml(QString::fromUtf8(unrtf.readAllStandardOutput()));
        const QString seen = html.toPlainText();
        QVERIFY2(seen.contains(QStringLiteral("Agreement {1} \\ ok")), qPrintable(seen));
        // The plain text of a document turns fixed spaces into ordinary ones, so \s needs no
        // Unicode option here. Asking for three or more tells a tab from a single blank.
        static const QRegularExpression tabbed(QString::fromUtf8("Müller\\s{3,}Café €5 — Ωmega 日本\\s{3,}red line"));
        QVERIFY2(seen.contains(tabbed), qPrintable(seen));
        QVERIFY2(seen.contains(QStringLiteral("second page")), qPrintable(seen));
    }

    // A saved document reads back with every run and paragraph mark in its own format, and a save
    // of what was read is the same file again: nothing spreads from one save to the next. Debian's
    // unrtf shows bold where the document has it and nowhere else.
    void aSavedDocumentReadsBackRunByRun_data()
    {
        QTest::addColumn<QString>("source");
        // The row's name doubles as the value that the test branches on, so the strings here and
        // in the test must stay the same.
        for (const char* row : {"lease template", "purchase template", "purchase agreement", "lease edited in the window"})
            QTest::newRow(row) << QString::fromLatin1(row);
    }
    void aSavedDocumentReadsBackRunByRun()
    {
        QFETCH(QString, source);
        QTextEdit edit;
        // The document belongs to the text box, which lets the edited row type into it while the
        // other rows just load it.
        QTextDocument& doc = *edit.document();
        if (source == QLatin1String("lease template")) {
            load(fixture("lease_template.rtf"), &doc);
        } else if (source == QLatin1String("lease edited in the window")) {
            editTheLease(edit);
            // Proves that the edits took effect. Without these checks a selection that missed
            // would leave the template as it was, and the round trip would pass without having
            // tested any edit.
            QCOMPARE(formatAt(doc, QStringLiteral("between")).foreground().color(), QColor(0, 0, 255));
            QVERIFY(doc.toPlainText().contains(QStringLiteral("AGREEMENT\nfor the spring tour\n")));
            QVERIFY(doc.toPlainText().contains(QStringLiteral("Extra coach\n\n")));
        } else {
            load(fixture("purchase_template.rtf"), &doc);
            if (source == QLatin1String("purchase agreement")) {
                const QList<std::pair<QString, QString>> values{
                    {QStringLiteral("[DATE]"), QStringLiteral("2/29/2024")},
                    {QStringLiteral("[BUS_NAME]"), QStringLiteral("Coach A")},
                    {QStringLiteral("[BUS_YEAR_MODEL]"), QStringLiteral("2008 Bus")},
                    {QStringLiteral("[BUS_OWNER_ADDRESS]"), QStringLiteral("12 Main St\r\nSuite 4, Nashville, TN 37201")}};
                // Each keyword occurs once in the template. The address holds a line break, so
                // this row also saves a paragraph that the merge has split.
                for (const auto& [keyword, value] : values)
                    QCOMPARE(KeywordMerge::replaceAll(&doc, keyword, value, Qt::CaseInsensitive), 1);
            }
        }
        QVERIFY(!doc.isEmpty());

        const QByteArray rtf = RtfWriter::write(doc);
        QTextDocument back;
        load(rtf, &back);
        QCOMPARE(runsOf(back), runsOf(doc));
        // The bytes are compared, not just the look: a format that crept in on reading, or a table
        // that grew, would show here even if it changed nothing visible.
        QCOMPARE(RtfWriter::write(back), rtf);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("saved.rtf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(rtf) == rtf.size());
        // Closing flushes the buffered bytes to disk; unrtf is a separate process and might
        // otherwise find the file short.
        file.close();
        QProcess unrtf;
        unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), QStringLiteral("--nopict"), path});
        QVERIFY(unrtf.waitForFinished(30000));
        QTextDocument html;
        html.setHtml(QString::fromUtf8(unrtf.readAllStandardOutput()));
        // Two empty lists would compare equal, so the document must hold some bold text for the
        // next check to mean anything.
        QVERIFY(!boldWords(doc).isEmpty());
        QCOMPARE(boldWords(html), boldWords(doc));
    }

    void keywordsAreReplacedInTheirOwnFormat()
    {
        QTextDocument doc;
        load("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\qc{\\b [client]} signs [CLIENT]x[Client].\\par}", &doc);
        // Without a fourth argument the search ignores case, so all three spellings count. Each
        // value takes the format of the keyword it replaces: bold for the first, plain for the
        // other two.
        QCOMPARE(KeywordMerge::replaceAll(&doc, QStringLiteral("[CLIENT]"), QStringLiteral("Blue Notes LLC")), 3);
        QCOMPARE(doc.toPlainText(), QStringLiteral("Blue Notes LLC signs Blue Notes LLCxBlue Notes LLC."));
        QCOMPARE(formatAt(doc, QStringLiteral("Blue")).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatAt(doc, QStringLiteral("signs")).fontWeight(), int(QFont::Normal));
        QCOMPARE(formatAt(doc, QStringLiteral("LLCx")).fontWeight(), int(QFont::Normal));

        // Line breaks start paragraphs of the keyword's paragraph format; tabs stay.
        KeywordMerge::replaceAll(&doc, QStringLiteral("x"), QStringLiteral("1\r\n2\t3\n4"));
        QCOMPARE(doc.blockCount(), 3);
        QCOMPARE(doc.toPlainText(), QStringLiteral("Blue Notes LLC signs Blue Notes LLC1\n2\t3\n4Blue Notes LLC."));
        QCOMPARE(doc.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

        // A keyword in a paragraph that starts a page: the value's further paragraphs do not.
        QTextDocument paged;
        // \page directly after \par marks the paragraph that is starting and makes no empty one,
        // so the keyword stands in block 1.
        load("{\\rtf1\\ansi one\\par\\page [BLOCK] end\\par}", &paged);
        KeywordMerge::replaceAll(&paged, QStringLiteral("[BLOCK]"), QStringLiteral("a\r\nb\r\nc"));
        QCOMPARE(paged.toPlainText(), QStringLiteral("one\na\nb\nc end"));
        QVERIFY(paged.findBlockByNumber(1).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        QCOMPARE(paged.findBlockByNumber(2).blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
        QCOMPARE(paged.findBlockByNumber(3).blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);

        // A value that holds its own keyword is put in once; an empty value removes the keyword.
        QTextDocument loop(QStringLiteral("[A] and [a]"));
        // The search has to go on behind the inserted value. Starting again from its beginning
        // would find the "[A]" inside "<[A]>" and never end.
        QCOMPARE(KeywordMerge::replaceAll(&loop, QStringLiteral("[A]"), QStringLiteral("<[A]>")), 2);
        QCOMPARE(loop.toPlainText(), QStringLiteral("<[A]> and <[A]>"));
        QCOMPARE(KeywordMerge::replaceAll(&loop, QStringLiteral("[A]"), QString()), 2);
        QCOMPARE(loop.toPlainText(), QStringLiteral("<> and <>"));
        QTextDocument cased(QStringLiteral("[NAME] [name]"));
        QCOMPARE(KeywordMerge::replaceAll(&cased, QStringLiteral("[NAME]"), QStringLiteral("X"), Qt::CaseSensitive), 1);
        QCOMPARE(cased.toPlainText(), QStringLiteral("X [name]"));
    }

    void printingInsideTheMargins()
    {
        QTemporaryDir dir;
        auto printTo = [&](const QTextDocument& doc, const QString& name) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setPageSize(QPageSize(QPageSize::Letter));
            printer.setOutputFileName(dir.filePath(name));
            QString error;
            // Returns the number of pages, with 0 for failure, so the error is shown only then.
            // The printer lives inside this lambda and is gone before the caller reads the PDF.
            const int pages = RichTextPrinter::print(doc, printer, RichTextPrinter::Layout{}, &error);
            if (pages == 0)
                qWarning() << error;
            return pages;
        };
        QTextDocument shortText;
        load("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24 Short agreement text.\\par}", &shortText);
        QCOMPARE(printTo(shortText, QStringLiteral("short.pdf")), 1);
        QCOMPARE(pdfPages(dir.filePath(QStringLiteral("short.pdf"))), 1);
        // pdftotext -bbox: every word starts at least one inch (72 points) from the left and top edges.
        const QString boxes = pdfText(dir.filePath(QStringLiteral("short.pdf")), {QStringLiteral("-bbox")});
        static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\""));
        int words = 0;
        for (auto m = word.globalMatch(boxes); m.hasNext();) {
            const auto match = m.next();
            // Half a point below 72 allows for rounding in the PDF and in the reported boxes.
            QVERIFY2(match.captured(1).toDouble() >= 71.5, qPrintable(match.captured(0)));
            QVERIFY2(match.captured(2).toDouble() >= 71.5, qPrintable(match.captured(0)));
            ++words;
        }
        // The checks above run only for words that were matched. Counting the three words of the
        // text makes sure that the loop did not pass on empty output.
        QCOMPARE(words, 3);

        QTextDocument broken;
        load("{\\rtf1\\ansi one\\par\\page two\\par}", &broken);
        QCOMPARE(printTo(broken, QStringLiteral("broken.pdf")), 2);
        const QStringList pages = pdfText(dir.filePath(QStringLiteral("broken.pdf"))).split(QChar('\f'));
        // value() gives an empty string for a page that isn't there, so a missing page fails the
        // check and doesn't crash it.
        QVERIFY(pages.value(0).contains(QStringLiteral("one")) && !pages.value(0).contains(QStringLiteral("two")));
        QVERIFY(pages.value(1).contains(QStringLiteral("two")));

        QTextDocument empty;
        // An empty document still prints one blank page. A result of 0 is kept for failure.
        QCOMPARE(printTo(empty, QStringLiteral("empty.pdf")), 1);
        QCOMPARE(pdfPages(dir.filePath(QStringLiteral("empty.pdf"))), 1);

        QByteArray many = "{\\rtf1\\ansi ";
        // Each round ends with a page break, the last one too, yet 200 pages are expected and not
        // 201: a break with nothing after it adds no blank page.
        for (int i = 1; i <= 200; ++i)
            many += "Page " + QByteArray::number(i) + "\\par\\page ";
        many += "}";
        QTextDocument longDoc;
        load(many, &longDoc);
        QCOMPARE(printTo(longDoc, QStringLiteral("long.pdf")), 200);
        QCOMPARE(pdfPages(dir.filePath(QStringLiteral("long.pdf"))), 200);
    }
};

// In a build with Qt Widgets this makes a full QApplication, which the QTextEdit in these tests
// needs.
QTEST_MAIN(tst_richtext)
#include "tst_richtext.moc"
