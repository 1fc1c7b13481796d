#include "widgets/OwnerLock.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>

namespace {

// A dependent window that may refuse to close, as one asking to save would.
class Dependent : public QWidget
{
public:
    Dependent() : lock(new OwnerLock(this)) {}
    OwnerLock* lock;
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (refuse)
            event->ignore();
        else
            QWidget::closeEvent(event);
    }
};

} // namespace

// The owner window is disabled while its dependent is open and enabled however the dependent
// goes.
class tst_OwnerLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ownerEnabledHoweverTheDependentCloses_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("its own close") << 0;
        QTest::newRow("the frame's close box") << 1;
        QTest::newRow("deleted with the frame") << 2;
        QTest::newRow("never shown, closed") << 3;
    }

    void ownerEnabledHoweverTheDependentCloses()
    {
        QFETCH(int, way);
        QMdiArea area;
        QWidget owner;
        QPointer<Dependent> dependent = new Dependent;
        QMdiSubWindow* sub = area.addSubWindow(dependent);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        if (way != 3) {
            area.show();
            sub->show();
            QVERIFY(QTest::qWaitForWindowExposed(&area));
        }
        dependent->lock->lock(&owner);
        QVERIFY(!owner.isEnabled());
        // Minimised, it is still open: the owner stays locked.
        if (way == 0) {
            sub->showMinimized();
            QApplication::processEvents();
            QVERIFY(!owner.isEnabled());
            sub->showNormal();
        }
        switch (way) {
        case 0:
        case 3:
            dependent->close();
            break;
        case 1:
            sub->close();
            break;
        case 2:
            delete sub;
            break;
        }
        QVERIFY(owner.isEnabled());
        QApplication::processEvents();
        QVERIFY(owner.isEnabled());
    }

    // A dependent that refuses to close keeps its owner locked; one that then closes frees it.
    void refusedCloseKeepsTheOwnerLocked()
    {
        QWidget owner;
        Dependent dependent;
        dependent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dependent));
        dependent.lock->lock(&owner);
        dependent.refuse = true;
        dependent.close();
        QTRY_VERIFY(!owner.isEnabled());
        QVERIFY(dependent.isVisible());
        dependent.refuse = false;
        dependent.close();
        QVERIFY(owner.isEnabled());
        QApplication::processEvents();
        QVERIFY(owner.isEnabled());
    }

    // Taken over by another owner, the first is enabled at once; an owner the opener left
    // usable stays usable.
    void anotherOwnerFreesTheFirst()
    {
        QWidget first;
        QWidget second;
        Dependent dependent;
        dependent.lock->lock(&first);
        dependent.lock->lock(&second, false);
        QVERIFY(first.isEnabled());
        QVERIFY(second.isEnabled());
        QCOMPARE(dependent.lock->owner(), &second);
        second.setEnabled(false);   // as an opener does before opening its dependent
        dependent.lock->release();
        QVERIFY(second.isEnabled());
        QVERIFY(!dependent.lock->owner());
    }
};

QTEST_MAIN(tst_OwnerLock)
#include "tst_ownerlock.moc"
