#pragma once
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Test support: a real SMTP server on 127.0.0.1 (Debian's python3-aiosmtpd) on a free port,
// started by the object and stopped when it goes. Each message it takes is kept and can be read
// back decoded, as a mail program would show it.
//
//   TestSmtp server;                        // or TestSmtp server(TestSmtp::Mode::RefuseData)
//   QVERIFY2(server.started(), qPrintable(server.error()));
//   MainMod::run().CompanySettings.EmailServer = server.address();   // "127.0.0.1:PORT"
//   ... send ...
//   QList<TestSmtp::Mail> got = server.mails();
class TestSmtp
{
public:
    enum class Mode {
        Accept,       // takes every message
        RefuseData,   // answers the message itself with 554
    };

    struct Mail {
        QString envelopeFrom;
        QStringList envelopeTo;
        QString from;       // the From header, decoded
        QString to;
        QString subject;    // decoded
        QString body;       // decoded, lines separated by "\n"
        QString raw;        // as it came over the wire
    };

    explicit TestSmtp(Mode mode = Mode::Accept);
    ~TestSmtp();
    TestSmtp(const TestSmtp&) = delete;
    TestSmtp& operator=(const TestSmtp&) = delete;

    bool started() const { return m_port > 0; }
    QString error() const { return m_error; }
    int port() const { return m_port; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    // The messages taken so far, in the order they came.
    QList<Mail> mails() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};
