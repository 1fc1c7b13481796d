#pragma once
#include <QByteArray>
#include <QString>

class QTextDocument;

// Writes a QTextDocument as rich text (RTF) that word processors and RtfReader read back with the
// same text and formats: fonts, sizes, bold, italic, underline, strike-out, super- and subscript,
// text and background colours, alignment, indents, space before and after, line spacing, tab
// stops, line and page breaks. The file is plain ASCII: letters beyond it are written as \uN with
// their Windows-1252 byte (or "?") for readers that know no Unicode.
class RtfWriter
{
public:
    static QByteArray write(const QTextDocument& document);
    // Writes the file whole or not at all (a temporary file renamed into place); the error names
    // the file and the reason.
    static bool writeFile(const QTextDocument& document, const QString& path, QString* error = nullptr);
};
