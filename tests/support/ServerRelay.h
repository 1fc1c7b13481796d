#pragma once
#include "TestDb.h"

#include <QProcess>
#include <QUrl>
#include <QtTest>

// The link tests' relay (tests/accounting/drop_relay.py) between the program and the PostgreSQL
// server, for the tests of a server that stops answering: "hold WORDS" stops one connection at
// the statement that holds the words, both ways, as a server that stopped answering ("hold every
// WORDS": every connection from then on, as a whole server); "mute WORDS" passes the statement
// on and drops what the server answers, as an answer lost on its way back; "go" lets the held
// connections on. "WORDS after OTHER" counts only statements after the first holding OTHER.
class ServerRelay
{
public:
    explicit ServerRelay(const QUrl& server)
    {
        m_relay.start(QStringLiteral("python3"), {QStringLiteral("-I"), QFINDTESTDATA("../accounting/drop_relay.py"),
                                                  server.host(), QString::number(server.port(5432)), QStringLiteral("1")});
        if (!m_relay.waitForStarted() || !m_relay.waitForReadyRead(30000))
            qFatal("The relay did not start");
        m_port = m_relay.readLine().trimmed().split(' ').value(1).toInt();
    }
    ~ServerRelay()
    {
        m_relay.kill();
        m_relay.waitForFinished();
    }
    int port() const { return m_port; }
    void say(const QByteArray& line, const QByteArray& answer)
    {
        m_relay.write(line + '\n');
        m_relay.waitForBytesWritten();
        while (!m_said.contains(answer) && m_relay.waitForReadyRead(10000))
            m_said += m_relay.readAll();
        QVERIFY2(m_said.contains(answer), m_said.constData());
        m_said.clear();
    }
    // Whether the armed hold (or mute) fell.
    bool held()
    {
        m_relay.waitForReadyRead(100);
        m_said += m_relay.readAll();
        return m_said.contains("held: ") || m_said.contains("muted: ");
    }

private:
    QProcess m_relay;
    QByteArray m_said;
    int m_port = 0;
};

// The program's connection through the relay for the fixture's database, for one test, with a
// short wait for the server's answers.
struct RelayedConnection
{
    Fixture& f;
    ServerRelay relay;
    std::unique_ptr<Database> own;
    explicit RelayedConnection(Fixture& fixture) : f(fixture), relay(QUrl(fixture.connectionString()))
    {
        QUrl url(f.connectionString());
        url.setPort(relay.port());
        own = std::move(MainMod::run().DbConnection);
        MainMod::run().DbConnection = Database::connect(url.toString(), QStringLiteral("relayed"));
        // Short for the test, once the fixture's database is made.
        Database::setAnswerWait(5000);
    }
    ~RelayedConnection()
    {
        Database::setAnswerWait(Database::DefaultAnswerWait);
        relay.say("go", "going");
        MainMod::run().DbConnection->close();
        MainMod::run().DbConnection = std::move(own);
    }
};
