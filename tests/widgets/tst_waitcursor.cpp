/*
 * Checks that WaitCursor scopes leave the application-wide override cursor as they found it,
 * reading QGuiApplication::overrideCursor(), which is null when none is set.
 */
#include "widgets/WaitCursor.h"

#include <QGuiApplication>
#include <QtTest>
#include <stdexcept>

// The wait pointer is taken back however its scope ends, and nests.
class tst_waitcursor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takenBackOnEveryExit()
    {
        QVERIFY(!QGuiApplication::overrideCursor());
        {
            WaitCursor outer;
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            {
                WaitCursor inner;
            }
            // The inner scope has ended, so a non-null cursor here shows that only the outermost
            // end clears it.
            QVERIFY(QGuiApplication::overrideCursor());
        }
        QVERIFY(!QGuiApplication::overrideCursor());
        try {
            WaitCursor wait;
            // Unwinding destroys the local before the handler runs, so the check after the catch
            // sees its effect.
            throw std::runtime_error("the database went away");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!QGuiApplication::overrideCursor());
        {
            WaitCursor off(false);
            QVERIFY(!QGuiApplication::overrideCursor());
        }
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(tst_waitcursor)
#include "tst_waitcursor.moc"
