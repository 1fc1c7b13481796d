/*
 * Runs a small Python SMTP server as a child process and reads back the messages it took. The
 * constructor hands the script a temporary folder and a mode, then waits for the one line it
 * prints, the port it was given by the system. The script writes an accepted message into that
 * folder as a numbered JSON file, and mails() reads the folder afresh on each call. When the start
 * fails, the port stays 0 or less and m_error tells why, so a test asks started() before it sends.
 */
#include "TestSmtp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The server: binds a free port of 127.0.0.1, prints it, and writes each message it takes as one
// JSON file (in arrival order) into the folder given.
const char* const serverScript = R"PY(
import asyncio, email, email.policy, json, os, sys
from aiosmtpd.smtp import SMTP

folder, mode = sys.argv[1], sys.argv[2]

class Handler:
    count = 0
    async def handle_DATA(self, server, session, envelope):
        if mode == 'refuse':
            return '554 5.7.1 Message refused by the test server'
        raw = envelope.original_content or envelope.content
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        Handler.count += 1
        record = {
            'envelopeFrom': envelope.mail_from,
            'envelopeTo': envelope.rcpt_tos,
            'from': str(msg['from'] or ''),
            'to': str(msg['to'] or ''),
            'subject': str(msg['subject'] or ''),
            'body': msg.get_content(),
            'raw': raw.decode('utf-8', 'replace'),
        }
        path = os.path.join(folder, '%06d.json' % Handler.count)
        with open(path + '.part', 'w', encoding='utf-8') as f:
            json.dump(record, f)
        os.replace(path + '.part', path)
        return '250 OK'

async def main():
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(Handler()), '127.0.0.1', 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()

asyncio.run(main())
)PY";

} // namespace

TestSmtp::TestSmtp(Mode mode)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // Debian's own interpreter, where python3-aiosmtpd lives, before any other on the PATH.
    const QString debianPython = QStringLiteral("/usr/bin/python3");
    m_process.setProgram(QFileInfo::exists(debianPython) ? debianPython : QStringLiteral("python3"));
    // The script reads the folder and the mode by their position after the script text, so their
    // order matters.
    m_process.setArguments({QStringLiteral("-c"), QString::fromUtf8(serverScript), m_dir.path(),
                            mode == Mode::RefuseData ? QStringLiteral("refuse") : QStringLiteral("accept")});
    // Keeps Python's warnings out of the line that carries the port, and leaves them to be read
    // separately when the start fails.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("python3 did not start: ") + m_process.errorString();
        return;
    }
    // Waits for a whole line, since part of one could give a cut port number. A script that ends
    // early, for example on a failed import, makes the wait fail, and its error output goes into
    // m_error.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(15000)) {
            m_error = QStringLiteral("the SMTP server did not start (is python3-aiosmtpd installed?): ")
                + QString::fromUtf8(m_process.readAllStandardError());
            m_process.kill();
            m_process.waitForFinished(5000);
            return;
        }
    }
    m_port = QString::fromLatin1(m_process.readLine()).trimmed().toInt();
    // Text that is no number reads as 0 and counts as a failure too.
    if (m_port <= 0)
        m_error = QStringLiteral("the SMTP server gave no port");
}

TestSmtp::~TestSmtp()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Asks first and kills after five seconds. The server has to be gone before the temporary
        // folder is removed, which happens when the members are destroyed.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QList<TestSmtp::Mail> TestSmtp::mails() const
{
    QList<Mail> list;
    // The numbers are padded to six digits, so the order by name is the order of arrival. A
    // message still being written ends in .part and is not matched.
    const QStringList files = QDir(m_dir.path()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(QDir(m_dir.path()).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        Mail mail;
        mail.envelopeFrom = o.value(QStringLiteral("envelopeFrom")).toString();
        for (const QJsonValue& v : o.value(QStringLiteral("envelopeTo")).toArray())
            mail.envelopeTo << v.toString();
        mail.from = o.value(QStringLiteral("from")).toString();
        mail.to = o.value(QStringLiteral("to")).toString();
        mail.subject = o.value(QStringLiteral("subject")).toString();
        mail.body = o.value(QStringLiteral("body")).toString();
        mail.raw = o.value(QStringLiteral("raw")).toString();
        list << mail;
    }
    return list;
}
