/*
 * Turns a QTextDocument into RTF that RtfReader can read back, as plain ASCII bytes. The body is
 * built first, paragraph by paragraph, because each run may add a font or colour to the lists; the
 * header with both tables is put in front afterwards. Numbers in the body are positions in those
 * lists, so the lists grow at the end and are not reordered. A file is written through
 * StoredFiles::WholeFile, and its failure text becomes part of the error.
 */
#include "widgets/RtfWriter.h"
#include "core/StoredFiles.h"
#include "core/CodePages.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace {

constexpr double TwipsPerPixel = 15.0;

// Pixels of 1/96 inch to the nearest twip: 48 gives 720.
int twips(double pixels)
{
    return qRound(pixels * TwipsPerPixel);
}

class Writer
{
public:
    explicit Writer(const QTextDocument& doc) : m_doc(doc)
    {
        // Font 0 is the document's default, which \deff0 in the header names.
        m_fonts.append(doc.defaultFont().family());
        m_colors.append(QColor());   // index 0: the automatic colour
    }

    QByteArray run()
    {
        QByteArray body;
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next())
            body += paragraph(block);
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + escape(m_fonts.at(i)) + ";}";
        // The bare semicolon is entry 0, the automatic colour, so the loop starts at 1.
        out += "}\n{\\colortbl;";
        for (int i = 1; i < m_colors.size(); ++i) {
            const QColor& c = m_colors.at(i);
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                   + QByteArray::number(c.blue()) + ";";
        }
        out += "}\n{\\*\\generator Quillory;}\\viewkind4\n";
        out += body;
        out += "}\n";
        return out;
    }

private:
    // Finds the run's first family in the list or adds it; a run without one gets the document's
    // default.
    int fontIndex(const QTextCharFormat& f)
    {
        const QStringList families = f.fontFamilies().toStringList();
        const QString name = families.isEmpty() ? m_doc.defaultFont().family() : families.first();
        int i = int(m_fonts.indexOf(name));
        if (i < 0) {
            m_fonts.append(name);
            i = int(m_fonts.size() - 1);
        }
        return i;
    }

    int colorIndex(const QColor& c)
    {
        // Starts at 1: the invalid colour at 0 reads as black in rgb(), and black text would come
        // out as automatic. rgb() leaves out transparency, so colours differing just in that share
        // an entry.
        for (int i = 1; i < m_colors.size(); ++i)
            if (m_colors.at(i).rgb() == c.rgb())
                return i;
        m_colors.append(c);
        return int(m_colors.size() - 1);
    }

    // \pard sets the paragraph properties back, so one that is not written stands at its default.
    QByteArray paragraph(const QTextBlock& block)
    {
        const QTextBlockFormat f = block.blockFormat();
        QByteArray out = "\\pard";
        if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            out += "\\pagebb";
        switch (f.alignment() & Qt::AlignHorizontal_Mask) {
        case Qt::AlignRight: out += "\\qr"; break;
        case Qt::AlignHCenter: out += "\\qc"; break;
        case Qt::AlignJustify: out += "\\qj"; break;
        default: out += "\\ql"; break;
        }
        // Zero is left out, as \pard has set it already; a negative length stays, so an indent of
        // -24 pixels gives \fi-360.
        auto length = [&out](const char* word, double pixels) {
            if (const int t = twips(pixels))
                out += QByteArray(word) + QByteArray::number(t);
        };
        length("\\li", f.leftMargin());
        length("\\ri", f.rightMargin());
        length("\\fi", f.textIndent());
        length("\\sb", f.topMargin());
        length("\\sa", f.bottomMargin());
        // 150 percent becomes \sl360\slmult1, a fixed 16 pixels \sl-240 and a minimum of 16
        // \sl240; other types write nothing.
        switch (f.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            out += "\\sl" + QByteArray::number(qRound(f.lineHeight() * 240 / 100)) + "\\slmult1";
            break;
        case QTextBlockFormat::FixedHeight: out += "\\sl-" + QByteArray::number(twips(f.lineHeight())) + "\\slmult0"; break;
        case QTextBlockFormat::MinimumHeight: out += "\\sl" + QByteArray::number(twips(f.lineHeight())) + "\\slmult0"; break;
        default: break;
        }
        // The word for the type has to stand before its \tx; a left stop needs none.
        for (const QTextOption::Tab& tab : f.tabPositions()) {
            if (tab.type == QTextOption::RightTab)
                out += "\\tqr";
            else if (tab.type == QTextOption::CenterTab)
                out += "\\tqc";
            else if (tab.type == QTextOption::DelimiterTab)
                out += "\\tqdec";
            out += "\\tx" + QByteArray::number(twips(tab.position));
        }
        // Each run is a group over the plain format, so that it carries its own format and nothing
        // of the run or the paragraph mark before it. The mark's format is the one in force at
        // \par, as word processors read it.
        out += "\\plain\n";
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The space ends the last control word: without it the text "5" behind \fs24 would be
            // read as \fs245. The reader drops that one space, so spaces of the text survive.
            if (fragment.isValid())
                out += "{" + characterWords(fragment.charFormat()) + " " + escape(fragment.text()) + "}";
        }
        return out + "\\plain" + characterWords(block.charFormat()) + "\\par\n";
    }

    // The caller has written \plain just before or at the start of the runs, so a feature that is
    // off needs no word.
    QByteArray characterWords(const QTextCharFormat& f)
    {
        QByteArray out = "\\f" + QByteArray::number(fontIndex(f));
        const double size = f.fontPointSize() > 0 ? f.fontPointSize() : m_doc.defaultFont().pointSizeF();
        // \fs counts half points: 10.5 gives \fs21.
        out += "\\fs" + QByteArray::number(qRound(size * 2));
        // Bold is only on or off here: DemiBold and heavier is written as bold, lighter weights
        // are not.
        if (f.fontWeight() >= QFont::DemiBold)
            out += "\\b";
        if (f.fontItalic())
            out += "\\i";
        if (f.fontStrikeOut())
            out += "\\strike";
        switch (f.underlineStyle()) {
        case QTextCharFormat::NoUnderline: break;
        case QTextCharFormat::DotLine: out += "\\uld"; break;
        case QTextCharFormat::DashUnderline: out += "\\uldash"; break;
        case QTextCharFormat::WaveUnderline:
        case QTextCharFormat::SpellCheckUnderline: break;   // the spelling marks are not the text's
        default: out += "\\ul"; break;
        }
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            out += "\\super";
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            out += "\\sub";
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            out += "\\cf" + QByteArray::number(colorIndex(f.foreground().color()));
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            out += "\\highlight" + QByteArray::number(colorIndex(f.background().color()));
        return out;
    }

public:
    static QByteArray escape(const QString& text)
    {
        QByteArray out;
        out.reserve(text.size());
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                out += '\\';
                out += char(u);
            } else if (u == '\t') {
                out += "\\tab ";
            } else if (u == QChar::LineSeparator || u == '\n' || u == QChar::ParagraphSeparator) {
                out += "\\line ";
            } else if (u == 0x00A0) {
                out += "\\~";
            } else if (u >= 0x20 && u < 0x80) {
                out += char(u);
            } else if (u < 0x20) {
                continue;
            } else {
                const int code = u > 32767 ? int(u) - 65536 : int(u);
                out += "\\u" + QByteArray::number(code);
                if (const char b = CodePages::toWindows1252(c))
                    out += "\\'" + QByteArray::number(static_cast<unsigned char>(b), 16).rightJustified(2, '0');
                else
                    out += "\\'3f";   // "?" as a code-page byte: some readers skip the rest of a plain word
            }
        }
        return out;
    }

private:
    const QTextDocument& m_doc;
    QStringList m_fonts;
    QList<QColor> m_colors;
};

} // namespace

QByteArray RtfWriter::write(const QTextDocument& document)
{
    return Writer(document).run();
}

bool RtfWriter::writeFile(const QTextDocument& document, const QString& path, QString* error)
{
    // Whole or not at all, as every file the program writes.
    const QString failed = StoredFiles::WholeFile(path).write(write(document));
    // An empty string means the file was written.
    if (!failed.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 could not be written: %2").arg(path, failed);
        return false;
    }
    return true;
}
