#pragma once
#include <QByteArray>
#include <QString>

// The single- and double-byte code pages of rich text: Windows code page numbers (1252, 1250,
// 932, ...) to and from Unicode, through the C library's iconv; 1252 is built in.
namespace CodePages {

// The text of the bytes in the code page; bytes the code page cannot read become U+FFFD.
QString decode(const QByteArray& bytes, int codePage);
// The text of a plain text file, in the encoding it was written in: UTF-8, UTF-16 LE or BE by
// their byte-order marks (the mark dropped), otherwise UTF-8 when the bytes are valid UTF-8,
// otherwise the Windows code page (1252), as Windows' editors save it.
QString decodeTextFile(const QByteArray& bytes);
// The code page of a font's character set (\fcharset), 0 when the set names none.
int ofCharset(int charset);
// The one byte that stands for the character in Windows-1252, or 0 when it has none.
char toWindows1252(QChar c);

} // namespace CodePages
