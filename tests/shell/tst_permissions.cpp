/*
 * Checks who holds a permission and what the user is shown when one is lacking. HasPermission and
 * HasEitherPermission only answer, while the permitted functions also turn a refusal or a database
 * failure into messages, which the tests read from f.ui(). Each test builds its own Fixture, and
 * grants are rows in the UserPermission table tied to the logged-in user's id.
 */
#include "TestDb.h"
#include "shell/Permissions.h"

#include <QtTest>

class tst_permissions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void adminHoldsEveryNameWithoutTheDatabase()
    {
        Fixture f;
        f.loginAs(QStringLiteral("boss"), QStringLiteral("Admin"));
        // Taken after the login, whose own statements must not count. An unchanged count then
        // shows that both answers came without a query, even for a name that does not exist.
        const quint64 before = f.db().statementCount();
        QVERIFY(MainMod::HasPermission(QStringLiteral("Company Info")));
        QVERIFY(MainMod::HasPermission(QStringLiteral("No Such Permission")));
        QCOMPARE(f.db().statementCount(), before);
    }

    void userHoldsExactlyHisGrants_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("holds");
        QTest::newRow("granted") << "User" << "Tour View" << true;
        // The other employee added in the test does hold this one, so a lookup that ignored the
        // user would wrongly answer true.
        QTest::newRow("not granted") << "User" << "Tour Entry/Edit" << false;
        // The user holds "Wrenchbay Ticket Entry". The longer name must not match by its
        // beginning, and neither must "Tour View Plus" in the next row.
        QTest::newRow("suffix differs") << "User" << "Wrenchbay Ticket Entry/Edit" << false;
        QTest::newRow("unknown name") << "User" << "Tour View Plus" << false;
        // The user type is compared with its case: "admin" gets no blanket access and is judged by
        // its grants, which lack "Company Info".
        QTest::newRow("admin in small letters is no admin") << "admin" << "Company Info" << false;
        // A type other than Admin is judged by its grants too, and this one was granted.
        QTest::newRow("owner") << "Owner" << "Wrenchbay Ticket Entry" << true;
    }
    void userHoldsExactlyHisGrants()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(bool, holds);
        Fixture f;
        f.loginAs(QStringLiteral("clerk"), type, {QStringLiteral("Tour View"), QStringLiteral("Wrenchbay Ticket Entry")});
        // Another employee's grants count for nothing.
        f.addUser(QStringLiteral("other"), QStringLiteral("pw"), QStringLiteral("User"),
                  {QStringLiteral("Tour Entry/Edit"), QStringLiteral("Company Info")});
        QCOMPARE(MainMod::HasPermission(name), holds);
    }

    void aGrantDuringTheRunCountsAtOnce()
    {
        Fixture f;
        const qint64 me = f.loginAs(QStringLiteral("clerk"));
        QVERIFY(!MainMod::HasPermission(QStringLiteral("Customer View")));
        // The grant and the later DELETE change the table behind a login that stays as it is.
        // Answers remembered from the login or from the previous call would fail here.
        f.grant(me, {QStringLiteral("Customer View")});
        QVERIFY(MainMod::HasPermission(QStringLiteral("Customer View")));
        f.db().execute(QStringLiteral("DELETE FROM UserPermission WHERE UserID = ?"), {me});
        QVERIFY(!MainMod::HasPermission(QStringLiteral("Customer View")));
    }

    void eitherOfTwoNames()
    {
        Fixture f;
        f.loginAs(QStringLiteral("clerk"), QStringLiteral("User"), {QStringLiteral("Tour View")});
        // Only the second name is held, so the test must go on after the first one fails.
        QVERIFY(MainMod::HasEitherPermission(QStringLiteral("Tour Entry/Edit"), QStringLiteral("Tour View")));
        QVERIFY(!MainMod::HasEitherPermission(QStringLiteral("Customer Entry/Edit"), QStringLiteral("Customer View")));
    }

    // The one test every window's command makes: a refusal is one warning, with the window's
    // own text or the record refusal; a database failure is shown once and refuses.
    void permittedShowsTheRefusal_data()
    {
        QTest::addColumn<QStringList>("grants");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("holds");
        QTest::addColumn<QString>("shown");
        const QString record = QStringLiteral("You do not have permission to view this record.");
        const QString save = QStringLiteral("You do not have permission to save this record.");
        QTest::newRow("granted") << QStringList{"Route Entry/Edit"} << save << true << QString();
        QTest::newRow("own text") << QStringList{} << save << false << save;
        // An empty refusal text selects the standard record message.
        QTest::newRow("record refusal") << QStringList{} << QString() << false << record;
    }
    void permittedShowsTheRefusal()
    {
        QFETCH(QStringList, grants);
        QFETCH(QString, refusal);
        QFETCH(bool, holds);
        QFETCH(QString, shown);
        Fixture f;
        f.loginAs(QStringLiteral("clerk"), QStringLiteral("User"), grants);
        QCOMPARE(MainMod::permitted(QStringLiteral("Route Entry/Edit"), refusal), holds);
        QCOMPARE(f.ui().count(), shown.isEmpty() ? 0 : 1);
        if (!shown.isEmpty()) {
            QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Permission"));
            QCOMPARE(f.ui().last().text, shown);
            QCOMPARE(f.ui().last().icon, Ui::Icon::Warning);
        }
        // Clears the warning a refused row has just produced, so the count below belongs to the
        // silent call alone.
        f.ui().clear();
        QCOMPARE(MainMod::permittedSilently(QStringLiteral("Route Entry/Edit")), holds);
        QCOMPARE(f.ui().count(), 0);
    }

    void permittedEitherOfTwo()
    {
        Fixture f;
        f.loginAs(QStringLiteral("clerk"), QStringLiteral("User"), {QStringLiteral("Tour View")});
        QVERIFY(MainMod::permittedEither(QStringLiteral("Tour Entry/Edit"), QStringLiteral("Tour View")));
        // The first name is not held, but the second is, so no refusal may be shown for the first.
        QCOMPARE(f.ui().count(), 0);
        QVERIFY(!MainMod::permittedEither(QStringLiteral("Customer Entry/Edit"), QStringLiteral("Customer View"),
                                          QStringLiteral("You do not have permission to modify the status of a Ticket.")));
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().text, QStringLiteral("You do not have permission to modify the status of a Ticket."));
    }

    void aDatabaseFailureIsShownAndRefuses()
    {
        Fixture f;
        f.loginAs(QStringLiteral("clerk"), QStringLiteral("User"), {QStringLiteral("Tour View")});
        // The table goes only after the login, which has to store the grant. Since "Tour View" was
        // granted, the refusals below come from the failed query and not from a missing
        // permission.
        f.db().exec(QStringLiteral("DROP TABLE UserPermission"));
        QVERIFY(!MainMod::permitted(QStringLiteral("Tour View")));
        QVERIFY(!MainMod::permittedEither(QStringLiteral("Tour View"), QStringLiteral("Tour Entry/Edit")));
        QVERIFY(!MainMod::permittedSilently(QStringLiteral("Tour View")));
        // One message for each of the three calls: permittedEither reports the failure once
        // although it is given two names, and permittedSilently keeps quiet about refusals but not
        // about database errors.
        QCOMPARE(f.ui().count(), 3);
        for (const auto& shown : f.ui().shown)
            QCOMPARE(shown.title, QStringLiteral("Database Error"));
    }

    void nobodyLoggedInHoldsNothing()
    {
        Fixture f;
        // The Fixture alone logs nobody in, and without a user the answer must be no.
        QVERIFY(!MainMod::HasPermission(QStringLiteral("Company Info")));
    }
};

// No widgets are created here, so a QCoreApplication without a GUI is enough.
QTEST_GUILESS_MAIN(tst_permissions)
#include "tst_permissions.moc"
