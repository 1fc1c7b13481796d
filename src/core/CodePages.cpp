/*
 * Turns bytes in a numbered code page into Unicode text, and single characters back into
 * Windows-1252 bytes. A caller maps a font's character set to a code page with ofCharset and hands
 * the result to decode, which picks the built-in table, Qt's UTF-8 reader or iconv. Windows-1252
 * is also the fallback for a page iconv does not know and for unmarked text that is not valid
 * UTF-8.
 */
#include "core/CodePages.h"

#include <QStringDecoder>

#include <iconv.h>

namespace {

// Windows-1252 where it differs from Latin-1 (0x80 to 0x9F).
constexpr char16_t HighRow[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString windows1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Where char is signed, a byte such as 0x80 would be negative and miss the table; as
        // unsigned it takes index 0, the euro sign.
        const auto b = static_cast<unsigned char>(ch);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(HighRow[b - 0x80]) : QChar(b));
    }
    return out;
}

QString throughIconv(const QByteArray& bytes, const char* from)
{
    // Naming the byte order keeps iconv from putting a byte-order mark before the text.
    iconv_t cd = iconv_open("UTF-16LE", from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return windows1252(bytes);
    QByteArray in = bytes;
    // Four bytes for each input byte and 8 spare, so 10 bytes get 48: the loop takes every failure
    // for an unreadable byte, so running out of room must not be one.
    QByteArray out(bytes.size() * 4 + 8, '\0');
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    QString text;
    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1))
            break;
        // A byte the code page cannot read: one replacement character, then go on behind it.
        text += QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData()),
                                   (out.size() - qsizetype(outLeft)) / 2);
        text += QChar(QChar::ReplacementCharacter);
        outPtr = out.data();
        outLeft = size_t(out.size());
        ++inPtr;
        --inLeft;
    }
    iconv_close(cd);
    // Adds what was converted since the last unreadable byte; when that was the final byte,
    // outLeft is the full size and this adds nothing.
    text += QString::fromUtf16(reinterpret_cast<const char16_t*>(out.constData()), (out.size() - qsizetype(outLeft)) / 2);
    return text;
}

} // namespace

namespace CodePages {

QString decode(const QByteArray& bytes, int codePage)
{
    switch (codePage) {
    case 0:
    case 1252: return windows1252(bytes);
    case 65001: return QString::fromUtf8(bytes);
    case 10000: return throughIconv(bytes, "MACINTOSH");
    case 42: {   // the symbol character set: its bullet, else as Latin-1
        QString out = QString::fromLatin1(bytes);
        out.replace(QChar(0xB7), QChar(0x2022));
        return out;
    }
    default: return throughIconv(bytes, QByteArray("CP" + QByteArray::number(codePage)).constData());
    }
}

QString decodeTextFile(const QByteArray& bytes)
{
    struct Mark {
        QByteArrayView bytes;
        QStringDecoder::Encoding encoding;
    };
    static const Mark marks[] = {{"\xEF\xBB\xBF", QStringDecoder::Utf8},
                                 {"\xFF\xFE", QStringDecoder::Utf16LE},
                                 {"\xFE\xFF", QStringDecoder::Utf16BE}};
    for (const Mark& m : marks)
        if (bytes.startsWith(m.bytes)) {
            // A broken unit (an odd last byte) becomes U+FFFD, as any unreadable byte does.
            QStringDecoder decoder(m.encoding, QStringDecoder::Flag::Stateless);
            return decoder.decode(QByteArrayView(bytes).sliced(m.bytes.size()));
        }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Must be a QString, not auto: decode returns a lazy object, and hasError knows of a bad byte
    // only once the conversion has run.
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? windows1252(bytes) : text;
}

// The results are meant for decode: 238 gives 1250, which iconv opens as CP1250, while 42 and 0
// have cases of their own there.
int ofCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return 42;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
    }
}

char toWindows1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xA0 && u <= 0xFF)
        return char(u);
    for (int i = 0; i < 32; ++i)
        if (HighRow[i] == u && u > 0xFF)
            return char(0x80 + i);
    return 0;
}

} // namespace CodePages
