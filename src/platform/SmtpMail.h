#pragma once
#include <QDateTime>
#include <QString>

// Plain-text mail through an SMTP server (libcurl). One message goes to one recipient; the
// server's answer is checked, and a refusal, a time-out or an unreachable server comes back as a
// failure with its reason, never as sent.
//
//   SmtpMail::Message m;
//   m.fromAddress = "shop@example.com"; m.fromName = "Shop";
//   m.to = "mechanic@example.com"; m.subject = "..."; m.body = "line 1\r\nline 2";
//   SmtpMail::Result r = SmtpMail::send("mail.example.com", m);   // or "host:587", "smtps://host"
//   if (!r.sent) show(r.error);
//
// Header fields are checked before anything is sent: an address must be one plain address
// (local part, "@", domain; no blanks, no angle brackets, commas or semicolons), and no header
// field (addresses, sender name, subject) may hold a carriage return or a line feed, so that no
// header can be added through a field. The body goes as UTF-8 in quoted-printable, so any line
// length and trailing blanks arrive as written.
namespace SmtpMail {

struct Message {
    QString fromAddress;
    QString fromName;
    QString to;
    QString subject;
    QString body;      // lines separated by CR LF (a lone CR or LF is taken as a line break too)
    QDateTime date;    // the Date header; now when not set
};

struct Result {
    bool sent = false;
    QString error;     // why it was not sent; empty when sent
};

// Seconds a send may take, connecting included, before it counts as failed.
inline constexpr int TimeoutSeconds = 30;

// Sends the message through the server: a host name or address, optionally with ":port" (25
// when none), or an "smtp://" or "smtps://" address. Encryption is used when the server offers
// it (STARTTLS); "smtps://" requires it. No password is sent.
Result send(const QString& server, const Message& message, int timeoutSeconds = TimeoutSeconds);

// The checks send() makes, for callers that refuse a field before they compose.
bool isPlainAddress(const QString& address);
bool hasLineBreak(const QString& text);

// The server address libcurl is given ("smtp://host:25"); empty when the text names no server.
QString serverUrl(const QString& server);
// The whole message as it goes to the server (headers, blank line, encoded body), lines ending
// in CR LF. The fields must have passed the checks.
QByteArray compose(const Message& message);

} // namespace SmtpMail
