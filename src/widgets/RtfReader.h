#pragma once
#include <QByteArray>
#include <QString>

class QTextDocument;

// Reads rich text (RTF) into a QTextDocument: what word processors put into agreement and letter
// templates. Kept: the font table, font sizes, bold, italic, underline, strike-out, super- and
// subscript, text colours; alignment, left, right and first-line indents, space before and after,
// line spacing, tab stops (up to 64 to a paragraph); paragraph (\par), line (\line) and page (\page)
// breaks, tabs; text in the document's or the font's code page (\'hh) and Unicode (\uN with its
// fallback skipped; a number beyond 16 bits is U+FFFD); the named symbols (dashes, quotes, bullets,
// fixed spaces). Control characters other than the tab are no text and are dropped. Skipped: the
// style sheet, document information, headers and footers, footnotes, pictures, embedded objects
// and every ignorable group ({\*...}). A table is read as plain paragraphs, one per cell.
//
//   QTextDocument doc;
//   QString error;
//   if (!RtfReader::readFile(path, &doc, &error))
//       MainMod::ui().warn(title, error);   // "...could not be read: <reason>"; doc unchanged
class RtfReader
{
public:
    // Replaces the document's content by the rich text; false (and the document unchanged) when
    // the text is not rich text.
    static bool read(const QByteArray& rtf, QTextDocument* document, QString* error = nullptr);
    // The same from a file; the error names the file and the reason.
    static bool readFile(const QString& path, QTextDocument* document, QString* error = nullptr);
    // Whether the bytes begin as rich text does ("{\rtf").
    static bool looksLikeRtf(const QByteArray& bytes);
};
