#include "widgets/PickList.h"
#include "shell/MainMod.h"
#include "widgets/TypeAhead.h"

#include <QSignalSpy>
#include <QtTest>

// Type-ahead in pick lists, with the clock set by the test.
class tst_typeahead : public QObject
{
    Q_OBJECT

    std::shared_ptr<FixedClock> m_clock;

    // Counts the key presses that reach the list itself.
    struct KeySpy : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress)
                ++keys;
            return false;
        }
    };

    void advance(int ms) { m_clock->advanceMs(ms); }

    static void fill(PickList& list, const QStringList& names)
    {
        qint64 id = 1;
        for (const QString& n : names)
            list.addEntry(n, id++);
    }

private Q_SLOTS:
    void init()
    {
        m_clock = std::make_shared<FixedClock>(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
        MainMod::run().clock = m_clock;
    }
    void cleanup() { MainMod::resetRun(); }

    void typedPrefixes()
    {
        QWidget window;
        auto* cmbCustomer = new PickList(&window);
        auto* cmbState = new PickList(&window);
        fill(*cmbCustomer, {"Alpha", "bobcat", "Bus 1", "BUSINESS Class", "Sam", "Zed"});
        fill(*cmbState, {"AK", "TX", "ZZ"});
        KeySpy reached;
        cmbCustomer->installEventFilter(&reached);  // before the type-ahead, so it would see the keys after it
        TypeAhead::EnableTypeAhead(cmbCustomer);
        TypeAhead::EnableTypeAhead(cmbState);
        TypeAhead::EnableTypeAhead(cmbState);  // twice is once
        QVERIFY(TypeAhead::HasTypeAhead(cmbCustomer));
        QSignalSpy loaded(cmbCustomer, &PickList::choiceChanged);
        window.show();

        // "B", "U", "S" within the delay: the first entry beginning "BUS" in any case.
        QTest::keyClick(cmbCustomer, 'B');
        QCOMPARE(cmbCustomer->currentName(), QStringLiteral("bobcat"));
        advance(400);
        QTest::keyClick(cmbCustomer, 'U');
        QCOMPARE(cmbCustomer->currentName(), QStringLiteral("Bus 1"));
        advance(999);
        QTest::keyClick(cmbCustomer, 'S');
        QCOMPARE(cmbCustomer->currentName(), QStringLiteral("Bus 1"));
        QCOMPARE(TypeAhead::state().text, QStringLiteral("BUS"));
        // The record loads once per choice found: bobcat, then Bus 1.
        QCOMPARE(loaded.count(), 2);
        QCOMPARE(reached.keys, 0);

        // After the delay (exactly the delay counts as passed) "S" starts again.
        advance(1000);
        QTest::keyClick(cmbCustomer, Qt::Key_S);
        QCOMPARE(cmbCustomer->currentName(), QStringLiteral("Sam"));
        QCOMPARE(loaded.count(), 3);

        // No match keeps the choice, and later keys within the delay extend the unmatched prefix.
        advance(100);
        QTest::keyClick(cmbCustomer, Qt::Key_X);
        advance(100);
        QTest::keyClick(cmbCustomer, Qt::Key_A);
        QCOMPARE(cmbCustomer->currentName(), QStringLiteral("Sam"));
        QCOMPARE(TypeAhead::state().text, QStringLiteral("sxa"));
        QCOMPARE(loaded.count(), 3);

        // A key in another list starts a prefix there; back in the first list within the delay,
        // a new prefix starts again.
        advance(100);
        QTest::keyClick(cmbState, Qt::Key_Z);
        QCOMPARE(cmbState->currentName(), QStringLiteral("ZZ"));
        advance(100);
        QTest::keyClick(cmbCustomer, Qt::Key_A);
        QCOMPARE(cmbCustomer->currentName(), QStringLiteral("Alpha"));
        QCOMPARE(loaded.count(), 4);

        // Backspace within the delay is one more character, not a deletion.
        advance(100);
        QTest::keyClick(cmbCustomer, Qt::Key_Backspace);
        QCOMPARE(TypeAhead::state().text, QStringLiteral("a\b"));
        QCOMPARE(cmbCustomer->currentName(), QStringLiteral("Alpha"));

        // Keys that type nothing keep their usual meaning: the arrow moves the choice.
        QTest::keyClick(cmbCustomer, Qt::Key_Down);
        QCOMPARE(cmbCustomer->currentName(), QStringLiteral("bobcat"));
        QCOMPARE(reached.keys, 1);
        QCOMPARE(loaded.count(), 5);
    }

    void delayFromTheCompanySettings()
    {
        PickList list;
        fill(list, {"Bus 7", "Busby", "Sam"});
        MainMod::run().CompanySettings.KeyPressDelay = 1.5;
        QCOMPARE(MainMod::KeyPressDelaySeconds(), 1.5);
        int key = 'b';
        TypeAhead::ComboTypeAhead(&list, key);
        advance(1400);
        key = 'u';
        TypeAhead::ComboTypeAhead(&list, key);
        QCOMPARE(TypeAhead::state().text, QStringLiteral("bu"));
        advance(1500);
        key = 's';
        TypeAhead::ComboTypeAhead(&list, key);
        QCOMPARE(TypeAhead::state().text, QStringLiteral("s"));
        QCOMPARE(list.currentName(), QStringLiteral("Sam"));
        // No delay set: one second.
        MainMod::run().CompanySettings.KeyPressDelay = 0;
        QCOMPARE(MainMod::KeyPressDelaySeconds(), 1.0);
    }

    void theKeyIsUsedUp()
    {
        PickList list;
        fill(list, {"Able", "Baker"});
        int key = 'b';
        TypeAhead::ComboTypeAhead(&list, key);
        QCOMPARE(key, 0);
        QCOMPARE(list.currentName(), QStringLiteral("Baker"));
    }

    // Typing in the open drop-down moves its highlight to the entry found, and Enter there takes
    // that entry and closes the list.
    void inTheOpenDropDown()
    {
        QWidget window;
        auto* list = new PickList(&window);
        fill(*list, {"Beta Band", "Mango", "The Midnight Ramblers"});
        TypeAhead::EnableTypeAhead(list);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        list->showPopup();
        QTRY_VERIFY(list->view()->isVisible());
        QSignalSpy loaded(list, &PickList::choiceChanged);
        for (char c : {'t', 'h', 'e'})
            QTest::keyClick(list->view(), c);
        QCOMPARE(list->currentName(), QStringLiteral("The Midnight Ramblers"));
        QCOMPARE(list->view()->currentIndex().row(), 2);
        QTest::keyClick(list->view(), Qt::Key_Return);
        QTRY_VERIFY(!list->view()->isVisible());
        QCOMPARE(list->currentName(), QStringLiteral("The Midnight Ramblers"));
        QCOMPARE(loaded.count(), 1);
    }

    void aroundMidnight()
    {
        PickList list;
        fill(list, {"Bus 7", "Busby", "Sam"});
        m_clock->set(QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59, 800)));
        int key = 'b';
        TypeAhead::ComboTypeAhead(&list, key);
        // 0.4 seconds later, on the next day: still within the delay.
        m_clock->set(QDateTime(QDate(2024, 3, 2), QTime(0, 0, 0, 200)));
        key = 'u';
        TypeAhead::ComboTypeAhead(&list, key);
        QCOMPARE(TypeAhead::state().text, QStringLiteral("bu"));
        // A clock set back starts a new prefix.
        m_clock->set(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        key = 's';
        TypeAhead::ComboTypeAhead(&list, key);
        QCOMPARE(TypeAhead::state().text, QStringLiteral("s"));
        QCOMPARE(list.currentName(), QStringLiteral("Sam"));
    }
};

QTEST_MAIN(tst_typeahead)
#include "tst_typeahead.moc"
