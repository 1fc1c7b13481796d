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
        QTest::newRow("not granted") << "User" << "Tour Entry/Edit" << false;
        QTest::newRow("suffix differs") << "User" << "Wrenchbay Ticket Entry/Edit" << false;
        QTest::newRow("unknown name") << "User" << "Tour View Plus" << false;
        QTest::newRow("admin in small letters is no admin") << "admin" << "Company Info" << false;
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
        f.grant(me, {QStringLiteral("Customer View")});
        QVERIFY(MainMod::HasPermission(QStringLiteral("Customer View")));
        f.db().execute(QStringLiteral("DELETE FROM UserPermission WHERE UserID = ?"), {me});
        QVERIFY(!MainMod::HasPermission(QStringLiteral("Customer View")));
    }

    void eitherOfTwoNames()
    {
        Fixture f;
        f.loginAs(QStringLiteral("clerk"), QStringLiteral("User"), {QStringLiteral("Tour View")});
        QVERIFY(MainMod::HasEitherPermission(QStringLiteral("Tour Entry/Edit"), QStringLiteral("Tour View")));
        QVERIFY(!MainMod::HasEitherPermission(QStringLiteral("Customer Entry/Edit"), QStringLiteral("Customer View")));
    }

    void nobodyLoggedInHoldsNothing()
    {
        Fixture f;
        QVERIFY(!MainMod::HasPermission(QStringLiteral("Company Info")));
    }
};

QTEST_GUILESS_MAIN(tst_permissions)
#include "tst_permissions.moc"
