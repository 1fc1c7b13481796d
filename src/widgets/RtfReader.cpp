/*
 * Turns RTF bytes into the blocks and formats of a QTextDocument in one pass. The parser keeps a
 * stack of groups: an opening brace copies the current state, a closing one drops the copy, and
 * formatting words change the top one alone. Text bytes wait in a buffer until a control word, a
 * brace or the end has them decoded, since their code page depends on the font in force. A
 * paragraph gets its format when it ends, and the next block is made once something needs it.
 * Parsing expects an empty document, so read() clears it first.
 */
#include "widgets/RtfReader.h"
#include "core/CodePages.h"

#include <QColor>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <vector>

namespace {

// Lengths in rich text are twips; the document counts in pixels of 1/96 inch.
constexpr double TwipsPerPixel = 15.0;
// More tab stops than any paragraph needs; further ones are dropped, so that a paragraph's format
// (copied into every group and every paragraph that follows) stays small whatever the file says.
constexpr int MaxTabStops = 64;
// Numeric parameters are held within this; a longer number counts as this large.
constexpr qint64 MaxParameter = 1000000000;

// Where a group's bytes and words go. A nested group starts with its parent's value, so what lies
// inside a skipped group is skipped too.
enum class Dest { Text, Skip, FontTable, ColorTable };

struct CharState {
    int font = -1;
    double size = 12;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
    int color = 0;
    int background = 0;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
};

// Lengths other than tab positions stay in twips until applyBlockFormat() converts them. \pard
// goes back to these defaults, tab stops included.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0, right = 0, first = 0, before = 0, after = 0;
    // The raw \sl number; its sign and the \slmult flag, which may come after it, decide the
    // meaning.
    int spacing = 0;
    bool multiple = false;
    bool pageBefore = false;
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
};

struct Group {
    CharState chr;
    ParaState para;
    int uc = 1;
    Dest dest = Dest::Text;
};

struct Font {
    QString name;
    // 0 means no code page of its own: the document's is used.
    int codePage = 0;
};

// The groups that hold no text of the document.
const QSet<QByteArray>& skippedDestinations()
{
    static const QSet<QByteArray> set{
        "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "footnote", "annotation", "fldinst", "xe", "tc", "listtable",
        "listoverridetable", "revtbl", "rsidtbl", "generator", "themedata", "colorschememapping",
        "latentstyles", "datastore", "filetbl", "nonshppict", "shp", "shpinst", "userprops", "docvar",
        "template", "atnid", "atnauthor", "pn", "xmlnstbl", "mmathPr", "pgdsctbl", "bkmkstart", "bkmkend"};
    return set;
}

const QHash<QByteArray, char16_t>& symbols()
{
    static const QHash<QByteArray, char16_t> map{
        {"emdash", 0x2014}, {"endash", 0x2013}, {"bullet", 0x2022}, {"lquote", 0x2018},
        {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
        {"enspace", 0x2002}, {"qmspace", 0x2005}, {"zwj", 0x200D}, {"zwnj", 0x200C},
        {"ltrmark", 0x200E}, {"rtlmark", 0x200F}, {"zwbo", 0x200B}};
    return map;
}

// One instance reads one text, as its position and tables are not reset. Damaged input raises no
// error: unknown words are passed over and reading goes on to the end.
class Parser
{
public:
    Parser(const QByteArray& rtf, QTextDocument* document) : m_data(rtf), m_doc(document), m_cursor(document) {}

    void run()
    {
        // The bottom group is there before the first brace and is never popped, so top() holds
        // even with too many closing braces.
        m_groups.push_back(Group{});
        const qsizetype n = m_data.size();
        while (m_pos < n) {
            const char c = m_data.at(m_pos);
            if (c == '{') {
                flush();
                m_groups.push_back(top());
                m_skip = 0;
                ++m_pos;
            } else if (c == '}') {
                // Decoded while the group is still on the stack, because its font and format apply
                // to these bytes.
                flush();
                if (m_groups.size() > 1)
                    m_groups.pop_back();
                m_skip = 0;
                ++m_pos;
            } else if (c == '\\') {
                control();
            } else if (c == '\r' || c == '\n') {
                ++m_pos;
            } else {
                byte(c);
                ++m_pos;
            }
        }
        // Bytes can still wait here if the data stops without a closing brace. The test below
        // leaves out a paragraph that a last \par asked for but nothing filled: "a\par b\par"
        // makes two blocks, not three.
        flush();
        if (!m_needBlock)
            applyBlockFormat();
    }

private:
    Group& top() { return m_groups.back(); }

    // Reads one control word or symbol and leaves m_pos behind it, along with its number and one
    // delimiting space. For \li-360 the word is "li" and the number -360.
    void control()
    {
        ++m_pos;   // the backslash
        if (m_pos >= m_data.size())
            return;
        const char c = m_data.at(m_pos);
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            symbol(c);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_data.size() && std::isalpha(static_cast<unsigned char>(m_data.at(m_pos))))
            ++m_pos;
        const QByteArray word = m_data.mid(start, m_pos - start);
        bool hasParam = false;
        int param = 0;
        // A minus sign counts only with a digit behind it; otherwise it stays in place and is read
        // as text.
        const bool negative = m_pos + 1 < m_data.size() && m_data.at(m_pos) == '-'
                              && std::isdigit(static_cast<unsigned char>(m_data.at(m_pos + 1)));
        if (negative)
            ++m_pos;
        qint64 value = 0;
        while (m_pos < m_data.size() && std::isdigit(static_cast<unsigned char>(m_data.at(m_pos)))) {
            hasParam = true;
            // The limit is applied at each digit, so the value neither overflows here nor when it
            // becomes an int below.
            value = qMin(value * 10 + (m_data.at(m_pos) - '0'), MaxParameter);
            ++m_pos;
        }
        if (hasParam)
            param = int(negative ? -value : value);
        if (m_pos < m_data.size() && m_data.at(m_pos) == ' ')
            ++m_pos;
        // Comes before the test for skipped groups: binary data inside a picture may hold braces,
        // which would otherwise open or close groups. The jump may pass the end of the data, which
        // the loop in run() allows for.
        if (word == "bin") {   // binary data: skipped whole
            m_pos += qMax(0, param);
            return;
        }
        if (top().dest == Dest::Skip)
            return;
        if (m_skip > 0) {   // a control word can stand as the fallback of \u
            --m_skip;
            return;
        }
        // The buffered text must go in before the word changes the font, format or paragraph it
        // belongs to.
        flush();
        keyword(word, hasParam, param);
    }

    void symbol(char c)
    {
        if (c == '\'') {
            // Two hex digits; a malformed escape stands for nothing and takes no more than its
            // digits, so that a control word behind it is still read as one.
            int value = 0;
            int digits = 0;
            while (digits < 2 && m_pos < m_data.size()) {
                const int d = hexDigit(m_data.at(m_pos));
                if (d < 0)
                    break;
                value = value * 16 + d;
                ++digits;
                ++m_pos;
            }
            // \'e9 gives 14 * 16 + 9 = 233. It joins the buffer undecoded, so that two such bytes
            // can form one character of a double-byte code page.
            if (digits == 2)
                byte(char(value));
            return;
        }
        if (top().dest == Dest::Skip)
            return;
        if (c == '*') {   // an ignorable destination: the whole group goes
            top().dest = Dest::Skip;
            return;
        }
        // A control symbol counts as one unit of the fallback, as a byte or a control word does.
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}': byte(c); return;
        case '\n':
        // A backslash at the end of a line means the same as \par; the text before it has to go in
        // first.
        case '\r': flush(); paragraph(); return;
        case '~': text(QString(QChar(0x00A0))); return;
        case '-': text(QString(QChar(0x00AD))); return;
        case '_': text(QString(QChar(0x2011))); return;
        default: return;
        }
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Applies one control word to the top group or to the document-wide settings; a word it does
    // not know changes nothing. The order of the tests matters: inside the font and colour tables
    // just their own words count, so \f there defines a font and does not select one.
    void keyword(const QByteArray& w, bool hasParam, int p)
    {
        // These references stay valid to the end, as nothing called from here pushes or pops a
        // group.
        Group& g = top();
        CharState& c = g.chr;
        ParaState& para = g.para;
        // \b and \b1 switch on, \b0 switches off.
        const bool on = !hasParam || p != 0;
        if (g.dest == Dest::FontTable) {
            if (w == "f")
                m_defining = p;
            else if (w == "fcharset")
                m_fonts[m_defining].codePage = CodePages::ofCharset(p);
            else if (w == "cpg")
                m_fonts[m_defining].codePage = p;
            return;
        }
        if (g.dest == Dest::ColorTable) {
            if (w == "red")
                m_color.setRed(qBound(0, p, 255)), m_colorSet = true;
            else if (w == "green")
                m_color.setGreen(qBound(0, p, 255)), m_colorSet = true;
            else if (w == "blue")
                m_color.setBlue(qBound(0, p, 255)), m_colorSet = true;
            return;
        }
        if (w == "fonttbl") { g.dest = Dest::FontTable; return; }
        // A later colour table replaces the first, so its indexes count from 0 again.
        if (w == "colortbl") { g.dest = Dest::ColorTable; m_colors.clear(); return; }
        if (skippedDestinations().contains(w)) { g.dest = Dest::Skip; return; }
        if (const auto s = symbols().find(w); s != symbols().end()) { text(QString(QChar(*s))); return; }

        if (w == "par" || w == "sect" || w == "cell" || w == "nestcell") { paragraph(); return; }
        if (w == "line") { text(QString(QChar(QChar::LineSeparator))); return; }
        if (w == "tab") { text(QStringLiteral("\t")); return; }
        if (w == "page") { pageBreak(); return; }
        if (w == "u") {
            // A signed 16-bit number: below 0 it counts from 65536 (\u-4064 is U+F020); a number
            // beyond those 16 bits names no character.
            char16_t code = QChar::ReplacementCharacter;
            if (p >= -32768 && p < 0)
                code = char16_t(p + 65536);
            else if (p >= 0 && p <= 0xFFFF)
                code = char16_t(p);
            text(QString(QChar(code)));
            m_skip = g.uc;
            return;
        }
        if (w == "uc") { g.uc = qMax(0, p); return; }
        if (w == "ansicpg") { m_ansiCodePage = p; return; }
        if (w == "mac") { m_ansiCodePage = 10000; return; }
        if (w == "pc") { m_ansiCodePage = 437; return; }
        if (w == "pca") { m_ansiCodePage = 850; return; }
        if (w == "deff") { m_defaultFont = p; return; }

        // Characters.
        if (w == "plain") { c = CharState{}; c.font = m_defaultFont; return; }
        if (w == "f") { c.font = p; return; }
        // Half points: \fs21 is 10.5. A missing, zero or negative number gives 12.
        if (w == "fs") { c.size = p > 0 ? p / 2.0 : 12; return; }
        if (w == "b") { c.bold = on; return; }
        if (w == "i") { c.italic = on; return; }
        if (w == "strike" || w == "striked") { c.strike = on; return; }
        if (w == "ul" || w == "ulw" || w == "ulth") { c.underline = on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline; return; }
        if (w == "uld" || w == "uldb") { c.underline = on ? QTextCharFormat::DotLine : QTextCharFormat::NoUnderline; return; }
        if (w == "uldash") { c.underline = on ? QTextCharFormat::DashUnderline : QTextCharFormat::NoUnderline; return; }
        if (w == "ulwave") { c.underline = on ? QTextCharFormat::WaveUnderline : QTextCharFormat::NoUnderline; return; }
        if (w == "ulnone") { c.underline = QTextCharFormat::NoUnderline; return; }
        if (w == "cf") { c.color = p; return; }
        if (w == "cb" || w == "highlight" || w == "chcbpat") { c.background = p; return; }
        if (w == "super") { c.vertical = QTextCharFormat::AlignSuperScript; return; }
        if (w == "sub") { c.vertical = QTextCharFormat::AlignSubScript; return; }
        if (w == "nosupersub") { c.vertical = QTextCharFormat::AlignNormal; return; }

        // Paragraphs.
        if (w == "pard") { para = ParaState{}; return; }
        if (w == "ql") { para.align = Qt::AlignLeft; return; }
        if (w == "qr") { para.align = Qt::AlignRight; return; }
        if (w == "qc") { para.align = Qt::AlignHCenter; return; }
        if (w == "qj") { para.align = Qt::AlignJustify; return; }
        if (w == "li") { para.left = p; return; }
        if (w == "ri") { para.right = p; return; }
        if (w == "fi") { para.first = p; return; }
        if (w == "sb") { para.before = p; return; }
        if (w == "sa") { para.after = p; return; }
        if (w == "sl") { para.spacing = p; return; }
        if (w == "slmult") { para.multiple = p != 0; return; }
        if (w == "pagebb") { para.pageBefore = on; return; }
        if (w == "tqr") { para.nextTabType = QTextOption::RightTab; return; }
        if (w == "tqc") { para.nextTabType = QTextOption::CenterTab; return; }
        if (w == "tqdec") { para.nextTabType = QTextOption::DelimiterTab; return; }
        // \tx1440 stands at 96 pixels. A decimal stop aligns at a full stop, whatever the language
        // of the text.
        if (w == "tx" || w == "tb") {
            const QTextOption::Tab tab(p / TwipsPerPixel, para.nextTabType,
                                       para.nextTabType == QTextOption::DelimiterTab ? QChar('.') : QChar());
            para.nextTabType = QTextOption::LeftTab;
            // A stop where one stands already takes its place.
            const auto same = std::find_if(para.tabs.cbegin(), para.tabs.cend(),
                                           [&](const QTextOption::Tab& t) { return t.position == tab.position; });
            if (same != para.tabs.cend()) {
                // The list is shared with the copies in other groups until it is written to, so an
                // identical stop is left alone.
                if (*same != tab)
                    para.tabs[same - para.tabs.cbegin()] = tab;
            } else if (para.tabs.size() < MaxTabStops) {
                para.tabs.append(tab);
            }
            return;
        }
    }

    void byte(char c)
    {
        if (top().dest == Dest::Skip)
            return;
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        if (top().dest == Dest::FontTable || top().dest == Dest::ColorTable) {
            if (c == ';') {
                flush();
                tableEntryEnds();
            } else {
                m_bytes.append(c);
            }
            return;
        }
        m_bytes.append(c);
    }

    // The font's own code page wins; a font without one, or missing from the table, leaves the
    // document's.
    int codePage() const
    {
        const auto f = m_fonts.find(m_groups.back().chr.font);
        if (f != m_fonts.end() && f->codePage != 0)
            return f->codePage;
        return m_ansiCodePage;
    }

    // Decodes the collected bytes as one piece. A group's font says nothing about the text of a
    // table, so font names are decoded in the document's code page.
    void flush()
    {
        if (m_bytes.isEmpty())
            return;
        const QString decoded = CodePages::decode(m_bytes, top().dest == Dest::Text ? codePage() : m_ansiCodePage);
        m_bytes.clear();
        text(decoded);
    }

    // For {\colortbl;\red255;} the first semicolon adds an invalid colour at index 0, meaning
    // automatic, and the second adds red at index 1.
    void tableEntryEnds()
    {
        if (top().dest == Dest::FontTable) {
            m_fonts[m_defining].name = m_name.trimmed();
            m_name.clear();
        } else {
            m_colors.append(m_colorSet ? m_color : QColor());
            m_color = QColor(0, 0, 0);
            m_colorSet = false;
        }
    }

    void text(QString t)
    {
        // Control characters (NUL and the like, from \'00 or \u0) are no text; a tab is.
        t.removeIf([](QChar ch) { return ch != u'\t' && ch.category() == QChar::Other_Control; });
        switch (top().dest) {
        case Dest::Skip:
        case Dest::ColorTable: return;
        case Dest::FontTable: m_name += t; return;
        case Dest::Text: break;
        }
        // Text that was all control characters must not open the pending paragraph.
        if (t.isEmpty())
            return;
        ensureBlock();
        m_cursor.insertText(t, charFormat());
        m_hasContent = true;
    }

    // Makes the block that the last \par asked for. The first paragraph needs none, as an empty
    // document has one block already.
    void ensureBlock()
    {
        if (!m_needBlock)
            return;
        m_cursor.insertBlock();
        m_needBlock = false;
        m_hasContent = false;
        m_blockPageBreak = m_pageBreakNext;
        m_pageBreakNext = false;
    }

    // Ends the current paragraph with the properties in force now, so \qc counts even when it
    // follows the text. Two \par in a row leave an empty paragraph, since the second makes its own
    // block first.
    void paragraph()
    {
        if (top().dest != Dest::Text)
            return;
        ensureBlock();
        applyBlockFormat();
        m_needBlock = true;
    }

    // Turns \page into a property of the paragraph that starts the new page. In "a\page b" the
    // paragraph "a" is ended and the break goes to "b"; after "a\par" the break just waits for the
    // next block, without an empty paragraph between.
    void pageBreak()
    {
        if (top().dest != Dest::Text)
            return;
        if (m_needBlock) {
            m_pageBreakNext = true;
        } else if (!m_hasContent) {
            m_blockPageBreak = true;   // the break stands before the paragraph's first text
        } else {
            paragraph();
            m_pageBreakNext = true;
        }
    }

    QTextCharFormat charFormat() const
    {
        const CharState& c = m_groups.back().chr;
        QTextCharFormat f;
        const auto font = m_fonts.find(c.font);
        if (font != m_fonts.end() && !font->name.isEmpty())
            f.setFontFamilies({font->name});
        f.setFontPointSize(c.size);
        f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(c.italic);
        f.setFontStrikeOut(c.strike);
        f.setUnderlineStyle(c.underline);
        // Index 0, an index past the table and an automatic entry leave the property unset, so
        // that no colour is forced on the text.
        if (c.color > 0 && c.color < m_colors.size() && m_colors.at(c.color).isValid())
            f.setForeground(m_colors.at(c.color));
        if (c.background > 0 && c.background < m_colors.size() && m_colors.at(c.background).isValid())
            f.setBackground(m_colors.at(c.background));
        f.setVerticalAlignment(c.vertical);
        return f;
    }

    void applyBlockFormat()
    {
        const ParaState& p = m_groups.back().para;
        QTextBlockFormat f;
        f.setAlignment(p.align);
        f.setLeftMargin(p.left / TwipsPerPixel);
        f.setRightMargin(p.right / TwipsPerPixel);
        f.setTextIndent(p.first / TwipsPerPixel);
        f.setTopMargin(p.before / TwipsPerPixel);
        f.setBottomMargin(p.after / TwipsPerPixel);
        // \sl-240 is a fixed 16 pixels, \sl360 with \slmult1 is 150 percent, \sl240 without it at
        // least 16 pixels; 0 leaves single spacing.
        if (p.spacing < 0)
            f.setLineHeight(-p.spacing / TwipsPerPixel, QTextBlockFormat::FixedHeight);
        else if (p.spacing > 0 && p.multiple)
            f.setLineHeight(p.spacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (p.spacing > 0)
            f.setLineHeight(p.spacing / TwipsPerPixel, QTextBlockFormat::MinimumHeight);
        if (!p.tabs.isEmpty())
            f.setTabPositions(p.tabs);
        if (p.pageBefore || m_blockPageBreak)
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        // Replaces the whole block format, including what the block took over from the one before
        // it.
        m_cursor.setBlockFormat(f);
        // The paragraph mark carries the character format in force at \par: an empty paragraph
        // keeps its size, and what is typed into it takes that format.
        m_cursor.setBlockCharFormat(charFormat());
    }

    // Held by reference: the bytes must outlive the parser.
    const QByteArray& m_data;
    QTextDocument* m_doc;
    QTextCursor m_cursor;
    qsizetype m_pos = 0;
    std::vector<Group> m_groups;
    QByteArray m_bytes;
    int m_skip = 0;
    int m_ansiCodePage = 1252;
    int m_defaultFont = -1;
    QHash<int, Font> m_fonts;
    int m_defining = 0;
    QString m_name;
    QList<QColor> m_colors;
    QColor m_color = QColor(0, 0, 0);
    bool m_colorSet = false;
    // A \par has ended the last block, and the next has not been made yet.
    bool m_needBlock = false;
    bool m_hasContent = false;
    // The current block begins a page; m_pageBreakNext says the same of the block still to be
    // made.
    bool m_blockPageBreak = false;
    bool m_pageBreakNext = false;
};

} // namespace

// White space in front is passed over. Near the end mid() returns fewer bytes, so empty or short
// input simply does not match.
bool RtfReader::looksLikeRtf(const QByteArray& bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes.at(i))))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

// Checks the signature before touching the document; past that, whatever can be read is read and
// the result is true.
bool RtfReader::read(const QByteArray& rtf, QTextDocument* document, QString* error)
{
    if (!looksLikeRtf(rtf)) {
        if (error)
            *error = QStringLiteral("it is not a rich text (RTF) file");
        return false;
    }
    // Off while reading, so the load cannot be undone piece by piece; this also empties the undo
    // history.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    Parser(rtf, document).run();
    // Laid out again as a whole: after clear() and the inserts, the layout can keep a paragraph
    // without lines, which an editor then shows blank until the paragraph changes.
    document->markContentsDirty(0, document->characterCount());
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
    return true;
}

bool RtfReader::readFile(const QString& path, QTextDocument* document, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1 could not be read: %2").arg(path, file.errorString());
        return false;
    }
    QString reason;
    if (!read(file.readAll(), document, &reason)) {
        // One arg() call fills both places, so a "%2" inside the path is not replaced.
        if (error)
            *error = QStringLiteral("%1 could not be read: %2").arg(path, reason);
        return false;
    }
    return true;
}
