/*
 * Drives the login window and the window for the first administrator inside the real main frame,
 * on a database that each test gets from its own Fixture. A test fills the user table or leaves it
 * empty, shows the frame with its menus shut, opens the window, types and clicks. It then looks in
 * three places: the messages recorded by f.ui(), the run state in MainMod::run() and the rows
 * stored. The frame and the run state are shared by the whole program, so the frame is shut again
 * before a window opens. The lookup and the adding of the first administrator are also called
 * without a window, the latter from two threads at once.
 */
#include "TestDb.h"
#include "WindowChecks.h"
#include "shell/MDI.h"
#include "shell/frmFirstAdmin.h"
#include "shell/frmLogin.h"
#include "shell/Login.h"
#include "attachments/DocumentMenu.h"
#include "customers/CustomerMenu.h"
#include "schedule/RouteMenu.h"
#include "schedule/SearchMenu.h"
#include "tours/ToursMenu.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMutex>
#include <QRegularExpression>

#include <QtTest>

// The login window and the first administrator of a new database.
class tst_login : public QObject
{
    Q_OBJECT

    static bool showFrame()
    {
        // The one frame serves all tests, so what an earlier login enabled has to be disabled
        // again here; the checks that CompanyInfo or About is off depend on it. Waiting for
        // activation matters too, since Qt reports a focus widget only in an active window and
        // several tests check where the focus went.
        MDI& frame = MDI::instance();
        frame.show();
        frame.DisableAllButExit();
        return QTest::qWaitForWindowActive(&frame);
    }

    // Anna and O'Neil can log in. The other four rows are people the login must turn away, each
    // for a reason of its own: inactive, Inactive not filled in, no user name, no password.
    static void addEmployees(Fixture& f)
    {
        f.addUser(QStringLiteral("Anna"), QStringLiteral("Secret1"), QStringLiteral("Admin"));
        f.addUser(QStringLiteral("O'Neil"), QStringLiteral("it's mine"), QStringLiteral("User"));
        // The tests log in with this row's right password, so a refusal can come from Inactive
        // alone.
        f.add(f.db().userTable(), {{QStringLiteral("Username"), QStringLiteral("gone")},
                                   {QStringLiteral("Password"), QStringLiteral("pw")},
                                   {QStringLiteral("Type"), QStringLiteral("User")},
                                   {QStringLiteral("Inactive"), 1}});
        // Inactive is left out here and not written as 0. The row "inactive not set" expects such
        // an employee to be refused, while the two rows below do write 0, so that their refusal
        // can come only from the empty name or password.
        f.add(f.db().userTable(), {{QStringLiteral("Username"), QStringLiteral("unset")},
                                   {QStringLiteral("Password"), QStringLiteral("pw")},
                                   {QStringLiteral("Type"), QStringLiteral("User")}});
        // Employees kept without a login, and one with a login name but no password yet.
        for (const char* name : {"", "nopw"})
            f.add(f.db().userTable(), {{QStringLiteral("Username"), QLatin1String(name)},
                                       {QStringLiteral("Password"), QString(QLatin1String(""))},
                                       {QStringLiteral("Type"), QStringLiteral("Admin")},
                                       {QStringLiteral("Inactive"), 0}});
    }

private Q_SLOTS:
    // A row holds what is typed, the message expected and the state of the window afterwards.
    // Input refused for its form (empty, blank, too long) stays in the boxes with the focus on the
    // box at fault. Input of good form that matches nobody empties both boxes and puts the focus
    // back on the name.
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<QString>("passwordAfter");
        QTest::addColumn<QString>("focus");
        // QTest checks a streamed value against the type of its column. The columns are QString,
        // so the window's constants are held as QString before they go into the rows.
        const QString invalid = frmLogin::InvalidText;
        const QString invalidTitle = frmLogin::InvalidTitle;
        QTest::newRow("empty name") << "" << "Secret1" << "Invalid Username" << "You must enter a username"
                                    << "" << "Secret1" << "txtUsername";
        QTest::newRow("empty password") << "Anna" << "" << "Invalid Password" << "You must enter a password"
                                        << "Anna" << "" << "txtPassword";
        // With both boxes empty the name is reported and the password is not: the test allows one
        // message, so the checks must stop at the first failure.
        QTest::newRow("empty both") << "" << "" << "Invalid Username" << "You must enter a username"
                                    << "" << "" << "txtUsername";
        // Blanks alone are no name and no password: an employee kept without a login has none.
        QTest::newRow("name of spaces only") << "   " << "Secret1" << "Invalid Username" << "You must enter a username"
                                             << "   " << "Secret1" << "txtUsername";
        QTest::newRow("password of spaces only") << "Anna" << "  " << "Invalid Password" << "You must enter a password"
                                                 << "Anna" << "  " << "txtPassword";
        QTest::newRow("blank in each box") << " " << " " << "Invalid Username" << "You must enter a username"
                                           << " " << " " << "txtUsername";
        // 51 characters are one more than the limit of 50. The text stays in the box, so the user
        // can shorten it and need not type it again.
        QTest::newRow("password over the limit")
            << "Anna" << QString(51, 'x') << "Invalid Password" << "A password can hold at most 50 characters."
            << "Anna" << QString(51, 'x') << "txtPassword";
        // The stored password is Secret1, so this differs in the case of one letter. Passwords are
        // compared with case, while names are not, as the success rows show.
        QTest::newRow("wrong password") << "Anna" << "secret1" << invalidTitle << invalid << "" << "" << "txtUsername";
        // Pasted into the SQL text, the quote would end the name and the OR would be true for all
        // rows. Handled as a plain value it is just a name that nobody has.
        QTest::newRow("quote in the name") << "Anna' OR '1'='1" << "x" << invalidTitle << invalid << "" << ""
                                           << "txtUsername";
        // The same with the quote in the password, which goes through its own comparison and so
        // needs its own row.
        QTest::newRow("quote in the password") << "Anna" << "' OR '1'='1" << invalidTitle << invalid << "" << ""
                                               << "txtUsername";
        // Name and password are right here, yet title and text are those of a wrong password, so
        // the message does not tell which of the reasons applied.
        QTest::newRow("inactive") << "gone" << "pw" << invalidTitle << invalid << "" << "" << "txtUsername";
        QTest::newRow("inactive not set") << "unset" << "pw" << invalidTitle << invalid << "" << "" << "txtUsername";
    }
    // Types one row's input into a fresh login window, clicks Login and checks that the refusal
    // left no trace: one warning, nobody logged in, no log entry and the menus still shut.
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, nameAfter);
        QFETCH(QString, passwordAfter);
        QFETCH(QString, focus);
        // The database and its employees come before the window, because the click looks the name
        // up in them.
        Fixture f;
        addEmployees(f);
        QVERIFY(showFrame());
        frmLogin* w = MDI::instance().load<frmLogin>();
        w->txtUsername->setText(name);
        w->txtPassword->setText(password);
        w->btnLogin->click();
        // Exactly one message: a second would mean that the login went on to another check after
        // the first refusal.
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, title);
        QCOMPARE(f.ui().last().text, text);
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        QCOMPARE(w->txtUsername->text(), nameAfter);
        QCOMPARE(w->txtPassword->text(), passwordAfter);
        // focusWidget() is null when no widget has the focus. The empty string used then makes the
        // comparison fail with a readable text where a null pointer would crash the test.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        // 0 stands for nobody logged in; the success test expects an ID above 0.
        QCOMPARE(MainMod::run().CurrentUserID, 0);
        QCOMPARE(f.count(QStringLiteral("LogInOff")), 0);
        // showFrame disabled this item, so it is still off unless the refused login opened the
        // menus.
        QVERIFY(!MDI::instance().item(QStringLiteral("CompanyInfo"))->isEnabled());
    }

    // The lookup itself finds nobody for a name or a password that is empty once trimmed, whatever
    // rows hold empty ones.
    void noLoginWithoutANameAndAPassword()
    {
        // The pair nopw with an empty password equals a stored row exactly, so comparing the
        // columns alone would find it. The last pair has a password that Anna does use, but a
        // blank name. Login::find must refuse by itself, without counting on the window's checks.
        Fixture f;
        addEmployees(f);
        for (const auto& [name, password] : {std::pair{"", ""}, std::pair{" ", " "}, std::pair{"nopw", ""},
                                             std::pair{"nopw", "  "}, std::pair{" ", "Secret1"}})
            QVERIFY2(!Login::find(f.db(), QLatin1String(name), QLatin1String(password)), name);
        // The same lookup on the same rows does find Anna; without this line a lookup that finds
        // nobody at all would pass.
        QVERIFY(Login::find(f.db(), QStringLiteral("Anna"), QStringLiteral("Secret1")));
    }

    // The columns stored and type are what the run state must hold after the login, whatever
    // spelling was typed.
    void success_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("type");
        QTest::newRow("as stored") << "Anna" << "Secret1" << "Anna" << "Admin";
        // Both boxes are trimmed, and the name matches without regard to case. The run state takes
        // the name as the database has it, so "  aNNA " becomes "Anna".
        QTest::newRow("other case, spaces around") << "  aNNA " << " Secret1" << "Anna" << "Admin";
        QTest::newRow("quotes in both") << "O'Neil" << "it's mine" << "O'Neil" << "User";
    }
    // Logs in and checks what follows from it: the run state, one entry in the log, the window
    // gone and the frame opened.
    void success()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, stored);
        QFETCH(QString, type);
        Fixture f;
        addEmployees(f);
        QVERIFY(showFrame());
        frmLogin* w = MDI::instance().load<frmLogin>();
        w->txtUsername->setText(name);
        w->txtPassword->setText(password);
        // Return in the password box has to work like a click on Login, which the other tests use.
        QTest::keyClick(w->txtPassword, Qt::Key_Return);
        QVERIFY(f.ui().shown.isEmpty());
        const MainMod::RunState& run = MainMod::run();
        QVERIFY(run.CurrentUserID > 0);
        QCOMPARE(run.CurrentUserName, stored);
        QCOMPARE(run.CurrentUserType, type);
        // Exactly one login entry for this user: a second would mean that Return logged in twice.
        QCOMPARE(f.count(QStringLiteral("LogInOff"), QStringLiteral("UserID = ? AND LogAction = ?"),
                         {run.CurrentUserID, Database::LogInText}),
                 1);
        // The window may leave only once the event loop runs, so this polls for it and does not
        // check just once.
        QTRY_VERIFY(!MDI::instance().child<frmLogin>());
        MDI& frame = MDI::instance();
        // The item's name is passed to QVERIFY2, as a failure in the loop would not otherwise tell
        // which item was disabled.
        for (const char* item : {"CompanyInfo", "About", "Exit", "ScheduleNavigator", "mnuReferralReport"})
            QVERIFY2(frame.item(QString::fromLatin1(item))->isEnabled(), item);
        QVERIFY(frame.menu(QStringLiteral("Reports"))->menuAction()->isEnabled());
        // This menu is hidden and not merely disabled, for the Admin rows as well as for the User
        // row.
        QVERIFY(!frame.menu(QStringLiteral("BusExpenses"))->menuAction()->isVisible());
        QVERIFY(frame.statusBar()->isEnabled());
    }

    // The Close button of the login window ends the program and writes a logoff entry under user
    // 0, as nobody has logged in.
    void closeEndsTheProgramWithALogOffOfNobody()
    {
        Fixture f;
        addEmployees(f);
        // Replacing endProgram with a counter keeps the test process alive and shows that the
        // program was ended once and not twice.
        int ended = 0;
        MainMod::run().endProgram = [&ended] { ++ended; };
        QVERIFY(showFrame());
        frmLogin* w = MDI::instance().load<frmLogin>();
        w->btnCancel->click();
        QCOMPARE(ended, 1);
        QVERIFY(!f.db().handle().isOpen());
        // Ending the program closed the fixture's connection, so f.count cannot be used any more.
        // The log is read through a new connection to the same database.
        auto check = Database::connect(MainMod::run().ConnectionString);
        QCOMPARE(check->scalar(QStringLiteral("SELECT COUNT(*) FROM LogInOff WHERE UserID = 0 AND LogAction = ?"),
                               {Database::LogOffText})
                     .toInt(),
                 1);
    }

    // Closing the window by its title bar differs from the Close button: no log entry is written
    // and the frame stays, with Exit as the way out.
    void closeBoxLeavesOnlyExit()
    {
        Fixture f;
        addEmployees(f);
        QVERIFY(showFrame());
        frmLogin* w = MDI::instance().load<frmLogin>();
        // frameOf gives the subwindow around the login form; closing that is what the user's click
        // on the close box does.
        MDI::frameOf(w)->close();
        QVERIFY(!MDI::instance().child<frmLogin>());
        QCOMPARE(f.count(QStringLiteral("LogInOff")), 0);
        QVERIFY(MDI::instance().item(QStringLiteral("Exit"))->isEnabled());
        QVERIFY(!MDI::instance().item(QStringLiteral("About"))->isEnabled());
    }

    // Takes an empty database all the way to a logged-in administrator: missing names refused,
    // then two different passwords, then the record stored, then a login with it.
    void firstAdministrator()
    {
        // No employees are added. The empty user table is what makes Start open the first
        // administrator's window in place of the login.
        Fixture f;
        QVERIFY(showFrame());
        frmLogin::Start();
        QVERIFY(!MDI::instance().child<frmLogin>());
        frmFirstAdmin* w = MDI::instance().child<frmFirstAdmin>();
        QVERIFY(w);

        // The first and the last name are both needed.
        w->txtUsername->setText(QStringLiteral(" Anna "));
        // User name and passwords are already good here, so that in the loop below nothing but the
        // missing name can be refused.
        w->txtPassword->setText(QStringLiteral("Secret1"));
        w->txtConfirm->setText(QStringLiteral("Secret1"));
        // The first pair lacks the first name; the second has a last name of one blank, which
        // counts as missing as well.
        for (const auto& [first, last] : {std::pair{"", "Berg"}, std::pair{"Anna", " "}}) {
            w->txtFirstName->setText(QLatin1String(first));
            w->txtLastName->setText(QLatin1String(last));
            // Cleared before each click, so that the count of 1 belongs to this click and not to
            // the pair before.
            f.ui().clear();
            w->btnCreate->click();
            QCOMPARE(f.ui().count(), 1);
            QCOMPARE(f.ui().last().title, frmFirstAdmin::Title);
            QCOMPARE(f.ui().last().text, frmFirstAdmin::NoNameText);
            QCOMPARE(f.count(f.db().userTable()), 0);
        }
        f.ui().clear();
        w->txtFirstName->setText(QStringLiteral(" Anna "));
        w->txtLastName->setText(QStringLiteral("Berg"));
        w->txtConfirm->setText(QStringLiteral("Secret2"));
        w->btnCreate->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Password"));
        QCOMPARE(f.ui().last().text, frmFirstAdmin::MismatchText);
        QCOMPARE(f.count(f.db().userTable()), 0);
        // The mismatch empties the password box, which is why both passwords are entered again
        // below.
        QVERIFY(w->txtPassword->text().isEmpty());

        w->txtPassword->setText(QStringLiteral("Secret1"));
        w->txtConfirm->setText(QStringLiteral("Secret1"));
        w->btnCreate->click();
        // The one message is still that of the mismatch, as it was not cleared: creating the
        // record says nothing.
        QCOMPARE(f.ui().count(), 1);
        // " Anna " was entered as user name and first name, and both must be stored trimmed.
        // Inactive has to be written as 0, because an employee with Inactive not filled in cannot
        // log in.
        QCOMPARE(f.count(f.db().userTable(),
                         QStringLiteral("Username = ? AND Type = ? AND Inactive = 0 AND FirstName = ? AND LastName = ?"),
                         {QStringLiteral("Anna"), QStringLiteral("Admin"), QStringLiteral("Anna"), QStringLiteral("Berg")}),
                 1);
        // The administrator is stored without rows of permissions.
        QCOMPARE(f.count(QStringLiteral("UserPermission")), 0);
        // Creating the record logs nobody in; that happens through the login window that follows.
        QCOMPARE(MainMod::run().CurrentUserID, 0);
        QTRY_VERIFY(!MDI::instance().child<frmFirstAdmin>());

        frmLogin* login = MDI::instance().child<frmLogin>();
        QVERIFY(login);
        // The new name is already filled in, so the password is all that is left to type.
        QCOMPARE(login->txtUsername->text(), QStringLiteral("Anna"));
        login->txtPassword->setText(QStringLiteral("Secret1"));
        login->btnLogin->click();
        QCOMPARE(MainMod::run().CurrentUserName, QStringLiteral("Anna"));
        QCOMPARE(MainMod::run().CurrentUserType, QStringLiteral("Admin"));
    }

    // A passphrase longer than a password can be is refused before anything is stored, the limit
    // named; never stored cut, which would lock the new office out. One at the limit logs in.
    void firstAdministratorPasswordLimit()
    {
        Fixture f;
        QVERIFY(showFrame());
        frmLogin::Start();
        frmFirstAdmin* w = MDI::instance().child<frmFirstAdmin>();
        QVERIFY(w);
        w->txtFirstName->setText(QStringLiteral("Anna"));
        w->txtLastName->setText(QStringLiteral("Berg"));
        w->txtUsername->setText(QStringLiteral("Anna"));
        // 55 characters, five more than the limit.
        const QString phrase = QStringLiteral("correct horse battery staple on the tour bus to Memphis");
        QCOMPARE(phrase.size(), 55);
        // The phrase is typed key by key and then read back. A box with a shorter maximum length
        // would silently cut it, and the check of the limit would never see the long text.
        QTest::keyClicks(w->txtPassword, phrase);
        QTest::keyClicks(w->txtConfirm, phrase);
        QCOMPARE(w->txtPassword->text(), phrase);
        QCOMPARE(w->txtConfirm->text(), phrase);
        w->btnCreate->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Password"));
        QCOMPARE(f.ui().last().text, QStringLiteral("A password can hold at most 50 characters."));
        QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        QCOMPARE(f.count(f.db().userTable()), 0);
        // The same window is still open with the focus on the password, so the user can go on from
        // there.
        QCOMPARE(MDI::instance().child<frmFirstAdmin>(), w);
        QVERIFY(w->txtPassword->hasFocus());

        // Cut to exactly 50 characters, the longest password that is accepted.
        const QString fifty = phrase.left(50);
        w->txtPassword->setText(fifty);
        w->txtConfirm->setText(fifty);
        w->btnCreate->click();
        QCOMPARE(f.ui().count(), 1);
        // Looking the row up by all 50 characters shows that the password was stored whole.
        QCOMPARE(f.count(f.db().userTable(), QStringLiteral("Password = ?"), {fifty}), 1);
        frmLogin* login = MDI::instance().child<frmLogin>();
        QVERIFY(login);
        // Typed again by keys, since the login's box must take 50 characters too. The name is
        // already there.
        QTest::keyClicks(login->txtPassword, fifty);
        login->btnLogin->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(MainMod::run().CurrentUserName, QStringLiteral("Anna"));
    }

    // The user table is empty when the window opens but no longer when Create is clicked, so the
    // click has to check again and must not rely on what Start found.
    void firstAdministratorAddedElsewhereMeanwhile()
    {
        Fixture f;
        QVERIFY(showFrame());
        frmLogin::Start();
        frmFirstAdmin* w = MDI::instance().child<frmFirstAdmin>();
        QVERIFY(w);
        // Added behind the open window's back, this row plays the part of another machine.
        f.addUser(QStringLiteral("Bert"), QStringLiteral("pw"), QStringLiteral("Admin"));
        w->txtFirstName->setText(QStringLiteral("Anna"));
        w->txtLastName->setText(QStringLiteral("Berg"));
        w->txtUsername->setText(QStringLiteral("Anna"));
        w->txtPassword->setText(QStringLiteral("Secret1"));
        w->txtConfirm->setText(QStringLiteral("Secret1"));
        w->btnCreate->click();
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().text, frmFirstAdmin::TakenText);
        // The one row is Bert's; Anna was not stored.
        QCOMPARE(f.count(f.db().userTable()), 1);
        // The login window takes over, as there is now an administrator to log in with.
        QVERIFY(MDI::instance().child<frmLogin>());
    }

    // Two machines adding the first administrator at the same moment: at most one is ever
    // added, and the other is told so. Repeated, as the race did not show every time.
    void twoFirstAdministratorsAtOnce()
    {
        Fixture f;
        // Both threads connect with the string of the fixture's own database, so they compete for
        // the same table.
        const QString connection = MainMod::run().ConnectionString;
        for (int round = 0; round < 25; ++round) {
            // A round starts from an empty table, otherwise the administrator of the round before
            // would turn both threads away.
            f.db().execute(QStringLiteral("DELETE FROM ") + f.db().userTable());
            // Each thread writes its own element, so the array needs no lock. The error text is
            // shared and does.
            bool added[2] = {false, false};
            QString errors;
            QMutex lock;
            TestDb::atOnce(2, [&](int i) {
                try {
                    // Each thread opens its own connection, because Qt allows a database
                    // connection to be used only in the thread that created it.
                    auto db = Database::connect(connection);
                    // The names are Admin0 and Admin1. As they differ, a clash of user names
                    // cannot be what keeps the second one out.
                    added[i] = Login::addFirstAdministrator(
                        *db, {QStringLiteral("Anna"), QStringLiteral("Berg"), QStringLiteral("Admin%1").arg(i), QStringLiteral("pw")},
                        QDate(2024, 5, 1));
                } catch (const DbError& error) {
                    QMutexLocker locked(&lock);
                    errors += error.text();
                }
            });
            // The loser has to be told by a result of false; a database error in either thread
            // fails the round.
            QVERIFY2(errors.isEmpty(), qPrintable(errors));
            QCOMPARE(int(added[0]) + int(added[1]), 1);
            QCOMPARE(f.count(f.db().userTable()), 1);
        }
    }
    // Pictures of the frame with the login window, after a login with the figures, each menu
    // open and the About box, when QUILLORY_SHOT_DIR names a folder.
    void screenshot()
    {
        // Writing pictures is asked for by the environment variable; without it the test is
        // skipped and a normal run leaves no files.
        if (qEnvironmentVariable("QUILLORY_SHOT_DIR").isEmpty())
            QSKIP("QUILLORY_SHOT_DIR is not set");
        Fixture f;
        addEmployees(f);
        // The fixture's clock decides what today is. Tours from two days before it to three days
        // after it are therefore under way whenever the test runs.
        const QDate today = f.clock().today();
        QList<qint64> units;
        // Six units, Coach 101 to Coach 106: the first four are buses and the last two trailers.
        for (int i = 0; i < 6; ++i)
            units << f.add("Bus", {{"Name", QStringLiteral("Coach %1").arg(101 + i)}, {"Type", i < 4 ? "Bus" : "Trailer"},
                                   {"Inactive", 0}, {"OwnerID", 0}});
        const QList<double> rates{1450.0, 36500.0, 0.0, 325.0};
        // Indexes 0 and 1 put tours on Coach 101 and 102. Index 2 is skipped, and index 3 takes
        // unit 4, the trailer Coach 105. Units with and without a tour, and a daily beside a
        // monthly rate, thus all go into the figures.
        for (int i = 0; i < 4; ++i) {
            if (i == 2)
                continue;
            const qint64 tour = f.add("Tour", {{"TourName", QStringLiteral("Tour %1").arg(i)}, {"Status", "Contract - Signed"}});
            f.addRow("TourItems", {{"ID", 1}, {"TourID", tour}, {"BusID", units.at(i == 3 ? 4 : i)},
                                   {"StartDate", today.addDays(-2)}, {"EndDate", today.addDays(3)},
                                   {"TravelDaysIn", 0}, {"TravelDaysOut", 0}, {"BusRate", rates.at(i)},
                                   {"BusRateType", i == 1 ? "Per Month" : "Per Day"}});
        }
        MDI& frame = MDI::instance();
        frame.show();
        frame.DisableAllButExit();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frmLogin* w = frame.load<frmLogin>();
        // The waits in this test let the event loop paint the window before it is captured.
        QTest::qWait(50);
        QVERIFY(WindowChecks::shoot(frame, QStringLiteral("shell-0-login")));
        QVERIFY(WindowChecks::shoot(*w, QStringLiteral("shell-1-loginwindow")));
        qInfo().noquote() << "tab order:" << WindowChecks::tabOrder(*w).join(QStringLiteral(", "));
        w->txtUsername->setText(QStringLiteral("Anna"));
        w->txtPassword->setText(QStringLiteral("Secret1"));
        w->btnLogin->click();
        QTRY_VERIFY(!frame.child<frmLogin>());
        QTest::qWait(50);
        QVERIFY(WindowChecks::shoot(frame, QStringLiteral("shell-2-frame")));
        int n = 0;
        for (QAction* top : frame.menuBar()->actions()) {
            QMenu* menu = top->menu();
            if (!menu || !top->isVisible())
                continue;
            // popup() shows the menu and returns, whereas exec() would block the test until the
            // menu is closed.
            menu->popup(frame.mapToGlobal(QPoint(10, 30)));
            QTest::qWait(30);
            QVERIFY(WindowChecks::shoot(*menu, QStringLiteral("shell-3-menu%1").arg(++n)));
            // Submenus are captured without being opened. The file name comes from the menu text:
            // the ampersand is dropped and a run of other characters becomes one underscore, so
            // "&Tour List" would give "Tour_List".
            for (QAction* sub : menu->actions()) {
                if (sub->menu() && sub->isVisible()) {
                    QVERIFY(WindowChecks::shoot(*sub->menu(), QStringLiteral("shell-3-menu%1-%2").arg(n).arg(sub->text().remove('&').replace(QRegularExpression("[^A-Za-z0-9]+"), "_"))));
                }
            }
            menu->hide();
        }
        frame.ShowAbout();
        QTest::qWait(50);
        QVERIFY(WindowChecks::shoot(frame, QStringLiteral("shell-4-about")));
        frame.area()->closeAllSubWindows();

        // The office's windows as they open in the frame, each from its menu item.
        DocumentAttachments::ConnectMenuCommands();
        Customers::ConnectMenuCommands();
        Schedule::ConnectSearchCommands();
        Schedule::ConnectRouteCommands();
        Tours::ConnectMenuCommands();
        // The menu items act through the commands connected just above, so those calls must come
        // before the first trigger.
        for (const char* item : {"CompanyInfo", "CustomerEntry", "ReferralCompanyEntry", "DocumentCategoryEntry",
                                 "ContactNavigator", "RouteEntry", "LeaseEntry"}) {
            frame.item(QString::fromLatin1(item))->trigger();
            QTest::qWait(50);
            // Of the office's windows here only the company settings have no minimise button.
            const QList<QMdiSubWindow*> subs = frame.area()->subWindowList(QMdiArea::CreationOrder);
            QVERIFY(!subs.isEmpty());
            // The list is in order of creation, so the last subwindow is the one this item has
            // just opened.
            QMdiSubWindow* sub = subs.last();
            if (qstrcmp(item, "LeaseEntry") != 0)
                QVERIFY2(bool(sub->windowFlags() & Qt::WindowMinimizeButtonHint) == (qstrcmp(item, "CompanyInfo") != 0),
                         item);
            QVERIFY(WindowChecks::shoot(frame, QStringLiteral("shell-5-%1").arg(QString::fromLatin1(item))));
            // All windows are closed before the next item, so each picture shows one office window
            // alone.
            frame.area()->closeAllSubWindows();
            QTest::qWait(20);
        }
    }
};

// The windows need a full QApplication, which this macro provides. The moc file is included
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(tst_login)
#include "tst_login.moc"
