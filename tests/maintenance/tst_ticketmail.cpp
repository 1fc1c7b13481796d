#include "TestDb.h"
#include "TestSmtp.h"
#include "maintenance/TicketMail.h"
#include "platform/SmtpMail.h"

#include <QtTest>

// The mail notice of a new ticket, sent to a real SMTP server on 127.0.0.1, and the mail layer's
// checks of what it sends.
class tst_ticketmail : public QObject
{
    Q_OBJECT

    static void companyMail(const QString& server, const QString& maintenance = QStringLiteral("shop@example.com"))
    {
        CompanyRecord& c = MainMod::run().CompanySettings;
        c.EmailServer = server;
        c.MaintenanceEmail = maintenance;
        c.EmailFromAddress = QStringLiteral("wrenchbay@example.com");
        c.EmailFromName = QStringLiteral("Wrenchbay \"PM\"");
    }

    // A ticket the preventive-maintenance run would store: no drivers, no category.
    static qint64 pmTicket(Fixture& f, qint64 bus, const QString& notify = QString())
    {
        return f.add("WrenchbayTicket", {{"BusID", bus}, {"TicketDate", QDate(2024, 3, 7)}, {"Miles", 152000.5},
                                         {"Location", "Wrenchbay PM"}, {"Priority", "Medium"}, {"Status", "Open"},
                                         {"EmailMaintenance", 1}, {"AddNotifyEmail", notify}, {"AltReplyEmail", ""},
                                         {"Description", "Engine service due.\r\nLast service at 100000 miles."},
                                         {"EnteredBY", "pm-run"},
                                         {"EnteredDate", QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9))}});
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // A ticket with no drivers and a further address: two identical messages, the maintenance
    // address first, with the subject and the thirteen lines exactly (the blanks after the
    // further address included).
    void noticeGoesToBothAddresses()
    {
        TestSmtp server;
        QVERIFY2(server.started(), qPrintable(server.error()));
        Fixture f;
        companyMail(server.address());
        const qint64 bus = f.add("Bus", {{"Name", "Coach 7"}});
        const qint64 id = pmTicket(f, bus, QStringLiteral("owner@example.org"));

        f.db().resetStatementCount();
        const Maintenance::TicketMailOutcome outcome = Maintenance::EmailNewTicket(id, true);
        QCOMPARE(f.db().statementCount(), 1u);
        QVERIFY(outcome.ticketFound);
        QVERIFY2(!outcome.failed(), qPrintable(outcome.failureText()));
        QCOMPARE(outcome.sentCount(), 2);
        QVERIFY(outcome.warnings.isEmpty());

        const QList<TestSmtp::Mail> mails = server.mails();
        QCOMPARE(mails.size(), 2);
        const QString body = QStringList{
            QStringLiteral("Ticket ID: %1").arg(id),
            "Bus: Coach 7",
            "Driver: ",
            "Add Driver: ",
            "Ticket Date: 3/7/2024",
            "Miles: 152000.5",
            "Location: Wrenchbay PM",
            "Priority: Medium",
            "Add. Notify Email: owner@example.org   ",
            "Entered: pm-run - 3/7/2024 2:05:09 PM",
            "Description:",
            "",
            "Engine service due.",
            "Last service at 100000 miles.",
        }.join("\r\n");
        const QStringList recipients{"shop@example.com", "owner@example.org"};
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(mails[i].envelopeTo, QStringList{recipients[i]});
            QCOMPARE(mails[i].to, recipients[i]);
            QCOMPARE(mails[i].envelopeFrom, QStringLiteral("wrenchbay@example.com"));
            QCOMPARE(mails[i].from, QStringLiteral("\"Wrenchbay \\\"PM\\\"\" <wrenchbay@example.com>"));
            QCOMPARE(mails[i].subject, QStringLiteral("New Wrenchbay Ticket - Coach 7"));
            // The lines end in CR LF; the last goes without a line break of its own, and the mail's
            // body ends in one.
            QCOMPARE(mails[i].body, body + "\r\n");
        }
    }

    // The recipients a notice has: no further address, one message; an empty maintenance address
    // is left out with a warning; no ticket or sending not asked for, nothing.
    void recipients_data()
    {
        QTest::addColumn<QString>("maintenance");
        QTest::addColumn<QString>("notify");
        QTest::addColumn<bool>("ticket");
        QTest::addColumn<bool>("send");
        QTest::addColumn<QStringList>("sentTo");
        QTest::addColumn<int>("warnings");
        QTest::newRow("no further address") << "shop@example.com" << "" << true << true << QStringList{"shop@example.com"} << 0;
        QTest::newRow("blank further address") << "shop@example.com" << "  " << true << true << QStringList{"shop@example.com"} << 0;
        QTest::newRow("no maintenance address")
            << "" << "owner@example.org" << true << true << QStringList{"owner@example.org"} << 1;
        QTest::newRow("no address at all") << " " << "" << true << true << QStringList{} << 1;
        QTest::newRow("no such ticket") << "shop@example.com" << "owner@example.org" << false << true << QStringList{} << 0;
        QTest::newRow("sending not asked for") << "shop@example.com" << "owner@example.org" << true << false << QStringList{} << 0;
    }
    void recipients()
    {
        QFETCH(QString, maintenance);
        QFETCH(QString, notify);
        QFETCH(bool, ticket);
        QFETCH(bool, send);
        QFETCH(QStringList, sentTo);
        QFETCH(int, warnings);
        TestSmtp server;
        QVERIFY2(server.started(), qPrintable(server.error()));
        Fixture f;
        companyMail(server.address(), maintenance);
        const qint64 id = pmTicket(f, f.add("Bus", {{"Name", "Coach 7"}}), notify);
        const Maintenance::TicketMailOutcome outcome = Maintenance::EmailNewTicket(ticket ? id : id + 1000, send);
        QVERIFY(!outcome.failed());
        QCOMPARE(outcome.warnings.size(), warnings);
        QStringList got;
        for (const TestSmtp::Mail& m : server.mails())
            got << m.envelopeTo;
        QCOMPARE(got, sentTo);
        Maintenance::ShowTicketMailOutcome(outcome);
        QCOMPARE(f.ui().count(), warnings);
        if (warnings) {
            QCOMPARE(f.ui().last().title, QStringLiteral("Wrenchbay Ticket Mail"));
            QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        }
    }

    // A server that refuses the message: the failure comes back with the server's answer, is
    // shown, counts as not sent, and the second message is not tried.
    void refusedMessageIsAFailure()
    {
        TestSmtp server(TestSmtp::Mode::RefuseData);
        QVERIFY2(server.started(), qPrintable(server.error()));
        Fixture f;
        companyMail(server.address());
        const qint64 id = pmTicket(f, f.add("Bus", {{"Name", "Coach 7"}}), QStringLiteral("owner@example.org"));
        const Maintenance::TicketMailOutcome outcome = Maintenance::EmailNewTicket(id, true);
        QVERIFY(outcome.failed());
        QCOMPARE(outcome.sentCount(), 0);
        QCOMPARE(outcome.attempts.size(), 1);
        QVERIFY2(outcome.attempts[0].result.error.contains(QStringLiteral("554")), qPrintable(outcome.attempts[0].result.error));
        Maintenance::ShowTicketMailOutcome(outcome);
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Wrenchbay Ticket Mail"));
        QCOMPARE(f.ui().last().icon, Ui::Icon::Critical);
        QVERIFY(f.ui().last().text.startsWith(
            QStringLiteral("The notice of ticket %1 could not be sent to shop@example.com.").arg(id)));
        QVERIFY(server.mails().isEmpty());
        // The ticket stays.
        QCOMPARE(f.count("WrenchbayTicket"), 1);
    }

    // Nothing listening, no server set, or a header field that would carry a line: a failure with
    // its reason, and nothing reaches a server.
    void unsendableMessages_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no server set") << "" << "shop@example.com" << "s" << "No mail server is set.";
        QTest::newRow("not a server") << "mail server" << "shop@example.com" << "s" << "is not a server name or address";
        QTest::newRow("line break in the recipient")
            << "LIVE" << "shop@example.com\r\nBcc: spy@example.net" << "s" << "is not a valid e-mail address";
        QTest::newRow("two addresses as one") << "LIVE" << "a@example.com; b@example.com" << "s" << "is not a valid e-mail address";
        QTest::newRow("angle brackets") << "LIVE" << "<a@example.com>" << "s" << "is not a valid e-mail address";
        QTest::newRow("line break in the subject")
            << "LIVE" << "shop@example.com" << "New Wrenchbay Ticket - X\nBcc: spy@example.net" << "holds a line break";
        QTest::newRow("nothing listening") << "DEAD" << "shop@example.com" << "s" << "";
    }
    void unsendableMessages()
    {
        QFETCH(QString, server);
        QFETCH(QString, to);
        QFETCH(QString, subject);
        QFETCH(QString, reason);
        TestSmtp live;
        QVERIFY2(live.started(), qPrintable(live.error()));
        QString address = server;
        if (server == "LIVE")
            address = live.address();
        if (server == "DEAD") {
            TestSmtp gone;   // a port that was free a moment ago and is closed again
            QVERIFY(gone.started());
            address = gone.address();
        }
        SmtpMail::Message m;
        m.fromAddress = QStringLiteral("wrenchbay@example.com");
        m.to = to;
        m.subject = subject;
        m.body = QStringLiteral("b");
        const SmtpMail::Result r = SmtpMail::send(address, m, 10);
        QVERIFY(!r.sent);
        QVERIFY(!r.error.isEmpty());
        QVERIFY2(r.error.contains(reason), qPrintable(r.error));
        QVERIFY(live.mails().isEmpty());
    }

    // What the body and headers become on the wire, read back by a mail program: long lines,
    // trailing blanks, a full stop alone on a line, non-ASCII subjects and names.
    void encodingRoundTrips()
    {
        TestSmtp server;
        QVERIFY2(server.started(), qPrintable(server.error()));
        SmtpMail::Message m;
        m.fromAddress = QStringLiteral("wrenchbay@example.com");
        m.fromName = QStringLiteral("Werkstatt Müller");
        m.to = QStringLiteral("shop@example.com");
        m.subject = QStringLiteral("New Wrenchbay Ticket - Bühne Ü ") + QString(60, QChar(0x00E9));
        const QString longLine = QString(3000, QLatin1Char('x')) + QStringLiteral(" = 100% ");
        m.body = QStringLiteral(".\r\nline with blanks   \r\n") + longLine + QStringLiteral("\r\n\tTab\r\n..two\r\nnaïve");
        const SmtpMail::Result r = SmtpMail::send(server.address(), m);
        QVERIFY2(r.sent, qPrintable(r.error));
        const QList<TestSmtp::Mail> mails = server.mails();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails[0].subject, m.subject);
        QCOMPARE(mails[0].from, QStringLiteral("Werkstatt Müller <wrenchbay@example.com>"));
        QCOMPARE(mails[0].body, m.body + "\r\n");
        for (const QString& line : mails[0].raw.split(QStringLiteral("\r\n")))
            QVERIFY2(line.size() <= 78, qPrintable(line));
    }
};

QTEST_MAIN(tst_ticketmail)
#include "tst_ticketmail.moc"
