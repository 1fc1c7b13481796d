/*
 * Drives the preventive-maintenance window from menu command to closing, against a test database
 * and, where mail matters, a test SMTP server. Most tests follow one path: a Fixture supplies the
 * database, the logged-in user and a recording user interface, addUnit() stores units whose miles
 * or dates make services due, and RunPreventiveMaintenance() is called on the window. The outcome
 * is then read from four places that must agree: the grid, the WrenchbayTicket table, the recorded
 * messages and the received mails. Company settings and the MDI shell are reached through global
 * accessors, so a test sets the mail settings it needs and cleanup() closes the shell's windows.
 */
#include "TestDb.h"
#include "TestSmtp.h"
#include "WindowChecks.h"
#include "maintenance/MaintenanceMenu.h"
#include "maintenance/TicketMail.h"
#include "maintenance/frmWrenchbayPM.h"
#include "widgets/FlexGrid.h"
#include "shell/MDI.h"
#include "shell/MenuCommands.h"

#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

// The preventive-maintenance window: the menu command, the question, the grid of the tickets of
// every run since the window opened, the notices mailed to a real SMTP server, and the messages
// about values and mail that went wrong.
class tst_frmwrenchbaypm : public QObject
{
    Q_OBJECT

    static qint64 addUnit(Fixture& f, const QString& name, const QMap<int, QString>& values)
    {
        // A unit is one Bus row plus one BusWrenchbay row for each map entry, keyed by field ID.
        // Values are stored as text, which lets a test enter something unreadable such as "20k"
        // where the run expects a number.
        const qint64 bus = f.add("Bus", {{"Name", name}, {"Type", "Bus"}, {"Inactive", 0}});
        for (auto it = values.begin(); it != values.end(); ++it)
            f.add("BusWrenchbay", {{"BusID", bus}, {"BusWrenchbayFieldID", it.key()}, {"FieldValue", it.value()}});
        return bus;
    }
    static void companyMail(const QString& server, const QString& maintenance = QStringLiteral("shop@example.com"))
    {
        // The record is changed through a reference, so the settings outlast this call. The tests
        // call this after loginAs() and before the run that reads the settings.
        CompanyRecord& c = MainMod::run().CompanySettings;
        c.EmailServer = server;
        c.MaintenanceEmail = maintenance;
        c.EmailFromAddress = QStringLiteral("wrenchbay@example.com");
        c.EmailFromName = QStringLiteral("Wrenchbay");
    }
    static QList<QStringList> gridRows(const FlexGrid* g)
    {
        // The header is included as the first row, so a grid with n tickets gives n + 1 entries.
        QList<QStringList> rows;
        for (int r = 0; r < g->rows(); ++r)
            rows << QStringList{g->textMatrix(r, 0), g->textMatrix(r, 1), g->textMatrix(r, 2)};
        return rows;
    }
    static QList<qint64> ticketIds(Fixture& f)
    {
        // Sorted by ID, the list follows the order in which tickets were opened, so after a first
        // run ids[0] belongs to grid row 1, just below the header.
        QList<qint64> ids;
        for (const QSqlRecord& r : f.db().rows("SELECT ID FROM WrenchbayTicket ORDER BY ID"))
            ids << r.value(0).toLongLong();
        return ids;
    }
    static QString id(qint64 v) { return QString::number(v); }

private Q_SLOTS:
    // The commands must be connected before menuCommand() can run one by its name; once is enough
    // for the whole test run.
    void initTestCase() { Maintenance::ConnectMenuCommands(); }
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        // This runs after the test function has returned, so a window opened through the shell
        // outlives that test's Fixture and is closed here.
        MDI::instance().area()->closeAllSubWindows();
        // Deferred deletions normally wait for the event loop. Sending them now destroys windows
        // that were closed with a pending deletion, so child() in a later test does not find them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void menuCommand_data()
    {
        // The column names and types must match the QFETCH lines in menuCommand(), because Qt
        // looks the values up by name while the test runs.
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Wrenchbay PM") << QStringList{"Wrenchbay PM"} << true;
        QTest::newRow("navigator only") << QStringList{"Wrenchbay Navigator"} << false;
    }
    void menuCommand()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, opens);
        Fixture f;
        f.loginAs("anna", "User", permissions);
        // The command's return value has to agree with the presence of the window, which the next
        // check looks up independently.
        QCOMPARE(MenuCommands::run("WrenchbayPM"), opens);
        auto* w = MDI::instance().child<frmWrenchbayPM>();
        QCOMPARE(w != nullptr, opens);
        if (!opens) {
            // Without the right there is no window to inspect, so the test checks the single
            // refusal and returns before w, which is null here, would be used.
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
            QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to view this screen."));
            return;
        }
        QCOMPARE(w->windowTitle(), QStringLiteral("Wrenchbay PM"));
        QCOMPARE(w->dtDate->date(), f.clock().today());
        // The parentheses around the expected list are needed because QCOMPARE is a macro: commas
        // inside braces alone would split it into extra arguments.
        QCOMPARE(gridRows(w->vsfgTickets), (QList<QStringList>{{"Bus Name", "Action", "Ticket ID"}}));
        QCOMPARE(w->vsfgTickets->fixedRows(), 1);
        QCOMPARE(w->btnExecute->text(), QStringLiteral("Create Tickets"));
        // The maximize flag is read from the frame that the shell puts around the window, not from
        // the window itself.
        QVERIFY(!(MDI::frameOf(w)->windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    // No at the question writes nothing; so does a right withdrawn since the window opened.
    void nothingWithoutYesOrRight()
    {
        Fixture f;
        const qint64 user = f.loginAs("anna", "User", {"Wrenchbay PM"});
        // The unit is due for a service, 20000 miles against an interval of 10000, so the zero
        // tickets at the end come from the refusals and not from a lack of work.
        addUnit(f, "Coach 7", {{30, "20000"}, {9, "10000"}});
        frmWrenchbayPM w;
        f.ui().answers = {Ui::Answer::No};
        w.btnExecute->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Confirmation"));
        QCOMPARE(f.ui().last().text, QStringLiteral("This will generate Wrenchbay Tickets for each bus that needs "
                                                    "maintenance. Are you sure you want to continue?"));
        QCOMPARE(f.ui().last().buttons, Ui::Buttons::YesNo);
        QCOMPARE(f.ui().last().icon, Ui::Icon::None);
        // The window is already open when the right is removed, so the refusal must come from a
        // check made by the run itself. The message count rises only from 1 to 2, which shows that
        // the right is checked before the question is asked.
        f.db().execute("DELETE FROM UserPermission WHERE UserID = ?", {user});
        w.RunPreventiveMaintenance();
        QCOMPARE(f.ui().count(), 2);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
        QCOMPARE(f.count("WrenchbayTicket"), 0);
        QCOMPARE(w.vsfgTickets->rows(), 1);
    }

    // Each ticket is listed and its notice mailed to the maintenance address; a second run adds
    // its rows below those of the first. No closing message.
    void runsListTicketsAndMailThem()
    {
        TestSmtp server;
        QVERIFY2(server.started(), qPrintable(server.error()));
        Fixture f;
        f.loginAs("anna", "Admin");
        companyMail(server.address());
        // Two services are due here: the engine service by miles, 20000 against an interval of
        // 10000, and the DOT inspection by its past date. The trailer's 300 miles open nothing
        // because it has no mileage interval; only its date counts.
        const qint64 coach = addUnit(f, "Coach 7", {{30, "20000"}, {9, "10000"}, {23, "1/15/2024"}});
        addUnit(f, "Box Trailer", {{30, "300"}, {22, "1/1/2024"}});
        frmWrenchbayPM w;
        w.RunPreventiveMaintenance();
        QCOMPARE(f.ui().count(), 1);   // the question alone
        QList<qint64> ids = ticketIds(f);
        QCOMPARE(ids.size(), 3);
        // Box Trailer was added second but is expected first, so the units are handled by name and
        // not in the order they were stored.
        QCOMPARE(gridRows(w.vsfgTickets), (QList<QStringList>{{"Bus Name", "Action", "Ticket ID"},
                                                              {"Box Trailer", "IFTA Sticker Service", id(ids[0])},
                                                              {"Coach 7", "Engine Service", id(ids[1])},
                                                              {"Coach 7", "DOT Inspection Service", id(ids[2])}}));
        const QList<TestSmtp::Mail> mails = server.mails();
        QCOMPARE(mails.size(), 3);
        QCOMPARE(mails[0].subject, QStringLiteral("New Wrenchbay Ticket - Box Trailer"));
        QCOMPARE(mails[1].subject, QStringLiteral("New Wrenchbay Ticket - Coach 7"));
        QCOMPARE(mails[1].envelopeTo, QStringList{"shop@example.com"});
        // The ticket ID in the body ties this mail to the matching grid row. The unit has no
        // earlier engine service on record, hence the 0 in the last line.
        QVERIFY(mails[1].body.startsWith("Ticket ID: " + id(ids[1]) + "\r\nBus: Coach 7\r\n"));
        QVERIFY(mails[1].body.endsWith("Engine Service scheduled by Wrenchbay PM\r\nLast Engine Service Miles: 0\r\n"));

        // The first run opened the engine ticket at 20000 miles. At 31000 another 11000 have
        // passed, more than the interval of 10000, so that service is due again, while the
        // inspection and the sticker must not be opened a second time.
        f.db().execute("UPDATE BusWrenchbay SET FieldValue = '31000' WHERE BusID = ? AND BusWrenchbayFieldID = 30", {coach});
        w.RunPreventiveMaintenance();
        ids = ticketIds(f);
        QCOMPARE(ids.size(), 4);
        // The header, three rows from the first run and one from the second make five.
        QCOMPARE(w.vsfgTickets->rows(), 5);
        QCOMPARE(gridRows(w.vsfgTickets).last(), (QStringList{"Coach 7", "Engine Service", id(ids[3])}));
        QCOMPARE(server.mails().size(), 4);
    }

    // A server that refuses: the tickets are all opened, the server is tried once, and one message
    // names the failure and the tickets whose notices did not go out.
    void refusedMailIsReportedOnce()
    {
        TestSmtp server(TestSmtp::Mode::RefuseData);
        QVERIFY2(server.started(), qPrintable(server.error()));
        Fixture f;
        f.loginAs("anna", "Admin");
        companyMail(server.address());
        // Three intervals of 10000 are all exceeded at 20000 miles, which gives three tickets and
        // so one failed notice followed by two that are never sent.
        addUnit(f, "Coach 7", {{30, "20000"}, {9, "10000"}, {10, "10000"}, {11, "10000"}});
        frmWrenchbayPM w;
        w.RunPreventiveMaintenance();
        const QList<qint64> ids = ticketIds(f);
        QCOMPARE(ids.size(), 3);
        QCOMPARE(w.vsfgTickets->rows(), 4);
        // The question and one mail message, not one message per ticket.
        QCOMPARE(f.ui().count(), 2);
        QCOMPARE(f.ui().last().title, Maintenance::TicketMailTitle);
        QCOMPARE(f.ui().last().icon, Ui::Icon::Critical);
        const QString text = f.ui().last().text;
        QVERIFY2(text.startsWith(QStringLiteral("The notice of ticket %1 could not be sent to shop@example.com.").arg(ids[0])),
                 qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("The notices of the tickets opened after it were not sent: %1, %2.")
                                   .arg(ids[1]).arg(ids[2])),
                 qPrintable(text));
    }

    // Values the run cannot read are named in one warning; the readable services still open.
    // Without a maintenance address the notices go nowhere, said once.
    void unreadableValuesAndNoAddress()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        companyMail(QStringLiteral("127.0.0.1:1"), QString());
        // Only field 10 can open a ticket for this unit, since 20000 miles exceed 5000; the other
        // two values are unreadable and are reported instead. Coach 8 gets none because its miles
        // cannot be read, and Coach 9 gets one, 200 miles against 100.
        addUnit(f, "Coach 7", {{30, "20000"}, {9, "ten thousand"}, {10, "5000"}, {21, "next spring"}});
        addUnit(f, "Coach 8", {{30, "20k"}, {9, "10"}});
        addUnit(f, "Coach 9", {{30, "200"}, {11, "100"}});
        frmWrenchbayPM w;
        w.RunPreventiveMaintenance();
        QCOMPARE(w.vsfgTickets->rows(), 3);
        QCOMPARE(f.ui().count(), 3);
        // The order of the messages is fixed: the question is entry 0, the warning about values
        // entry 1 and the mail message entry 2.
        QCOMPARE(f.ui().shown[1].title, QStringLiteral("Wrenchbay PM"));
        QCOMPARE(f.ui().shown[1].icon, Ui::Icon::Warning);
        QVERIFY(f.ui().shown[1].text.endsWith(
            "Coach 7: The engine service interval \"ten thousand\" is not a number.\n"
            "Coach 7: The tag due date \"next spring\" is not a date.\n"
            "Coach 8: The current miles \"20k\" are not a number."));
        const QList<qint64> ids = ticketIds(f);
        QCOMPARE(f.ui().shown[2].title, Maintenance::TicketMailTitle);
        QVERIFY2(f.ui().shown[2].text.contains(QStringLiteral("notice of ticket %1 went to no maintenance address").arg(ids[0])),
                 qPrintable(f.ui().shown[2].text));
        QVERIFY(f.ui().shown[2].text.endsWith(QStringLiteral("The same holds for the notices of tickets %1.").arg(ids[1])));
    }

    // A database failure is shown with the database's text; the tickets opened before it stay
    // listed.
    void databaseFailureKeepsEarlierRows()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        companyMail(QStringLiteral("127.0.0.1:1"), QString());
        addUnit(f, "A Coach", {{30, "20000"}, {9, "10000"}});
        addUnit(f, "B Coach", {{30, "20000"}, {9, "10000"}});
        frmWrenchbayPM w;
        int tickets = 0;
        // The observer sees each statement's SQL and throws at the second ticket insert, so A
        // Coach gets its ticket and B Coach fails. The counter rises only for ticket inserts,
        // because && skips the increment for other statements.
        f.db().setObserver([&](const QString& sql, const QVariantList&) {
            if (sql.startsWith("INSERT INTO WrenchbayTicket") && ++tickets == 2)
                throw DbError("the disk is full", sql);
        });
        w.RunPreventiveMaintenance();
        // The observer holds a reference to the local counter, which is destroyed before the
        // Fixture, so it must be removed before the test ends.
        f.db().setObserver({});
        QCOMPARE(w.vsfgTickets->rows(), 2);
        QCOMPARE(w.vsfgTickets->textMatrix(1, 0), QStringLiteral("A Coach"));
        // All messages are searched instead of the last one, because the ticket of A Coach can
        // also bring up a message about the missing maintenance address.
        QVERIFY(std::any_of(f.ui().shown.begin(), f.ui().shown.end(),
                            [](const RecordingUi::Shown& s) { return s.text.contains("the disk is full"); }));
        QCOMPARE(f.count("WrenchbayTicket"), 1);
        w.RunPreventiveMaintenance();
        // The repeated run picks up only what failed: A Coach already has its ticket and is not
        // due again at unchanged miles, so the count goes from 1 to 2 and B Coach lands in row 2.
        QCOMPARE(f.count("WrenchbayTicket"), 2);
        QCOMPARE(w.vsfgTickets->textMatrix(2, 0), QStringLiteral("B Coach"));
    }

    // Exit discards the rows: the next opening starts with the header alone.
    void exitDiscardsTheRows()
    {
        Fixture f;
        f.loginAs("anna", "Admin");
        companyMail(QStringLiteral("127.0.0.1:1"), QString());
        addUnit(f, "Coach 7", {{30, "20000"}, {9, "10000"}});
        MDI::instance().show();
        // The window is loaded through the shell, not built on the stack as in other tests,
        // because closing it must remove it from the shell's children.
        auto* w = MDI::instance().load<frmWrenchbayPM>();
        w->RunPreventiveMaintenance();
        QCOMPARE(w->vsfgTickets->rows(), 2);
        w->btnExit->click();
        // Closing may finish only once events are processed, so the check is repeated while the
        // event loop runs. From the click on, w may point to a deleted window and must not be
        // used.
        QTRY_VERIFY(!MDI::instance().child<frmWrenchbayPM>());
        QCOMPARE(MDI::instance().load<frmWrenchbayPM>()->vsfgTickets->rows(), 1);
    }

    // Produces a picture and checks only that it could be taken. It is skipped unless the
    // environment variable names a target, so ordinary runs do not depend on it.
    void screenshot()
    {
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        f.loginAs("anna", "Admin");
        companyMail(QStringLiteral("127.0.0.1:1"), QString());
        addUnit(f, "Coach 7", {{30, "20000"}, {9, "10000"}, {10, "10000"}, {21, "1/1/2024"}});
        addUnit(f, "Prevost H3-45 VIP Entertainer", {{30, "150000"}, {11, "100000"}, {23, "1/1/2024"}});
        addUnit(f, "Box Trailer", {{30, "300"}, {22, "1/1/2024"}});
        frmWrenchbayPM w;
        w.resize(w.sizeHint());
        w.show();
        // The run starts only after the window system has exposed the window, so that there is a
        // painted window to capture.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.RunPreventiveMaintenance();
        QVERIFY(WindowChecks::shoot(w, QStringLiteral("frmWrenchbayPM")));
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs the private slots as
// tests. The .moc include after it is required because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(tst_frmwrenchbaypm)
#include "tst_frmwrenchbaypm.moc"
