/*
 * Sends one plain-text mail through an SMTP server with libcurl. send() first checks the server,
 * both addresses and the header texts; then compose() builds the whole message in memory, and
 * libcurl pulls it through readUpload() while keepServerReply() notes what the server says. The
 * checks must come before compose(), which does not test the addresses it writes into the headers.
 * send() blocks until the transfer ends or times out, and puts the reason of a failure into the
 * Result.
 */
#include "platform/SmtpMail.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>
#include <mutex>

namespace SmtpMail {

namespace {

void initCurlOnce()
{
    static std::once_flag once;
    // curl_global_init sets up state for the whole process, so threads that send at the same time
    // must not each run it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool printableAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// RFC 2047 encoded words for a header text beyond plain ASCII, each short enough for a header
// line, split between characters; folded onto continuation lines.
QByteArray encodedWords(const QString& text)
{
    QList<QByteArray> words;
    QByteArray chunk;
    for (int i = 0; i < text.size(); ++i) {
        // A character and its low surrogate stay together.
        int length = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        i += length - 1;
        // 39 bytes become 52 base64 characters, 64 with the 12 of the frame, within RFC 2047's
        // limit of 75. As 39 is a multiple of 3, a full chunk needs no padding.
        if (chunk.size() + bytes.size() > 39) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        words << chunk;
    QByteArray out;
    for (const QByteArray& word : words) {
        // Mail readers drop the folding blank between two encoded words, so a split text is shown
        // without a gap.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + word.toBase64() + "?=";
    }
    return out;
}

QByteArray headerText(const QString& text)
{
    return printableAscii(text) ? text.toLatin1() : encodedWords(text);
}

QByteArray fromHeader(const Message& m)
{
    const QByteArray address = "<" + m.fromAddress.toLatin1() + ">";
    if (m.fromName.isEmpty())
        return address;
    // An encoded word is not decoded inside quotes, so this form is written without them.
    if (!printableAscii(m.fromName))
        return encodedWords(m.fromName) + " " + address;
    QString quoted = m.fromName;
    // Backslashes are doubled first; in the other order, the ones added before quotes would be
    // doubled too.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return "\"" + quoted.toLatin1() + "\" " + address;
}

// One line of the body in quoted-printable, soft-broken so that no encoded line passes 76
// characters. Blanks at the end of the line and a full stop at its start are encoded, so that
// no server or relay can strip or take them.
void appendQuotedPrintable(QByteArray& out, const QByteArray& line)
{
    static const char hex[] = "0123456789ABCDEF";
    int column = 0;
    for (int i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line.at(i));
        const bool last = i == line.size() - 1;
        QByteArray piece;
        // For example "é" (bytes C3 A9) is written "=C3=A9", a blank at the end "=20", a full stop
        // at the start "=2E" and an equals sign "=3D".
        const bool plain = (c >= 33 && c <= 126 && c != '=' && !(c == '.' && i == 0))
            || ((c == ' ' || c == '\t') && !last);
        if (plain)
            piece = QByteArray(1, char(c));
        else
            piece = QByteArray("=") + hex[c >> 4] + hex[c & 0x0F];
        // Room for a soft break ("=") at the end of the encoded line.
        if (column + piece.size() > 75) {
            out += "=\r\n";
            column = 0;
        }
        out += piece;
        column += piece.size();
    }
    out += "\r\n";
}

QByteArray dateHeader(const QDateTime& at)
{
    // An invalid date stands for now. The C locale gives English day and month names whatever the
    // user's language, and the conversion to UTC makes the fixed +0000 true.
    const QDateTime utc = (at.isValid() ? at : QDateTime::currentDateTimeUtc()).toUTC();
    return QLocale::c().toString(utc, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() + " +0000";
}

struct Upload {
    QByteArray data;
    qsizetype offset = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* userdata)
{
    auto* upload = static_cast<Upload*>(userdata);
    const qsizetype room = qsizetype(size * count);
    const qsizetype left = upload->data.size() - upload->offset;
    // A message larger than libcurl's buffer goes out over several calls, with offset keeping the
    // place; the 0 returned at the end tells libcurl that the upload is complete.
    const qsizetype n = std::min(room, left);
    if (n > 0) {
        memcpy(buffer, upload->data.constData() + upload->offset, size_t(n));
        upload->offset += n;
    }
    return size_t(n);
}

// Keeps the last line the server sent, for the reason of a refusal.
int keepServerReply(CURL*, curl_infotype type, char* data, size_t size, void* userdata)
{
    if (type == CURLINFO_HEADER_IN) {
        const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
        if (!line.isEmpty())
            *static_cast<QString*>(userdata) = line;
    }
    return 0;
}

} // namespace

bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

bool isPlainAddress(const QString& address)
{
    static const QRegularExpression local(QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*$"));
    static const QRegularExpression domain(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // Turns down a text without "@" (-1), with nothing before it (0) or with more than one.
    if (at <= 0 || at != address.lastIndexOf(QLatin1Char('@')))
        return false;
    const QString localPart = address.left(at);
    const QString domainPart = address.mid(at + 1);
    // Dots must stand between other characters, so "a..b" fails as a local part; a domain of a
    // single label, such as "localhost", passes.
    return localPart.size() <= 64 && domainPart.size() <= 253 && local.match(localPart).hasMatch()
        && domain.match(domainPart).hasMatch();
}

QString serverUrl(const QString& server)
{
    const QString text = server.trimmed();
    if (text.isEmpty())
        return {};
    for (QChar c : text)
        if (c.isSpace() || c.unicode() < 0x20 || c.unicode() > 0x7E)
            return {};
    const QString lower = text.toLower();
    QString url;
    if (lower.startsWith(QLatin1String("smtp://")) || lower.startsWith(QLatin1String("smtps://")))
        url = text;
    else if (text.contains(QLatin1String("://")) || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('@')))
        return {};
    else
        url = QStringLiteral("smtp://") + text;
    // By now a bare "mailhost:587" has the smtp scheme in front. A URL without a host or with a
    // login in it is refused, which send() sees as an empty string.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty() || !parsed.userInfo().isEmpty())
        return {};
    return url;
}

QByteArray compose(const Message& m)
{
    QByteArray out;
    const QString domain = m.fromAddress.mid(m.fromAddress.indexOf(QLatin1Char('@')) + 1);
    out += "Date: " + dateHeader(m.date) + "\r\n";
    out += "From: " + fromHeader(m) + "\r\n";
    out += "To: <" + m.to.toLatin1() + ">\r\n";
    out += "Subject: " + headerText(m.subject) + "\r\n";
    out += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@"
        + domain.toLatin1() + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: quoted-printable\r\n";
    out += "\r\n";
    // The pair comes first in the pattern, so "\r\n" is one break and not two. Whatever the break
    // was, lines leave with CRLF: "a\nb" becomes "a\r\nb\r\n".
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = m.body.split(lineBreak);
    for (const QString& line : lines)
        appendQuotedPrintable(out, line.toUtf8());
    return out;
}

Result send(const QString& server, const Message& m, int timeoutSeconds)
{
    Result result;
    const QString url = serverUrl(server);
    if (url.isEmpty()) {
        result.error = server.trimmed().isEmpty() ? QStringLiteral("No mail server is set.")
                                                  : QStringLiteral("The mail server \"%1\" is not a server name or address.").arg(server.trimmed());
        return result;
    }
    if (!isPlainAddress(m.fromAddress)) {
        result.error = QStringLiteral("The sender address \"%1\" is not a valid e-mail address.").arg(m.fromAddress);
        return result;
    }
    if (!isPlainAddress(m.to)) {
        result.error = QStringLiteral("The recipient \"%1\" is not a valid e-mail address.").arg(m.to);
        return result;
    }
    if (hasLineBreak(m.fromName) || hasLineBreak(m.subject)) {
        result.error = QStringLiteral("The sender name or the subject holds a line break.");
        return result;
    }

    initCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("The mail component could not be started.");
        return result;
    }
    // libcurl is given pointers to upload, errorText and lastReply, not copies, so they must
    // outlive the handle.
    Upload upload{compose(m), 0};
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = url.toLatin1();
    const QByteArray from = "<" + m.fromAddress.toLatin1() + ">";
    const QByteArray to = "<" + m.to.toLatin1() + ">";
    curl_slist* recipients = curl_slist_append(nullptr, to.constData());

    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(timeoutSeconds));
    // A total limit of 30 seconds allows 10 for connecting; one of 5 allows 5.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(std::min(timeoutSeconds, 10)));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    QString lastReply;
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, keepServerReply);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &lastReply);
    // libcurl calls the debug callback only while this is on; with the callback set, the trace
    // does not go to stderr.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);

    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        result.sent = true;
    } else {
        // errorText can stay empty on a failure, so the general text for the code stands in. A
        // last line such as "550 No such user" is then put in front; one starting with 2 or 3 was
        // no refusal and is left out.
        result.error = errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(code));
        // A refusal: the server's own words (a 4xx or 5xx reply) say why.
        if (!lastReply.isEmpty() && (lastReply.startsWith(QLatin1Char('4')) || lastReply.startsWith(QLatin1Char('5'))))
            result.error = QStringLiteral("The mail server answered: %1 (%2)").arg(lastReply, result.error);
    }
    // The list stays the caller's to free, and libcurl reads it during the transfer, so it is
    // released only now.
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    return result;
}

} // namespace SmtpMail
