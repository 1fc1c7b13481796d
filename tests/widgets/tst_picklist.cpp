#include "widgets/PickList.h"
#include "widgets/Controls.h"

#include <QSignalSpy>
#include <QtTest>

// The pick list: names and record IDs at the same positions, and one signal per change of choice.
class tst_picklist : public QObject
{
    Q_OBJECT

    static void fill(PickList& list)
    {
        list.clear();
        list.addEntry(QStringLiteral("Alpha Tours"), qint64(7));
        list.addEntry(QStringLiteral("bus stop"), qint64(12));
        list.addEntry(QStringLiteral("Bus Stop"), qint64(30));
        list.addEntry(QStringLiteral("Zephyr"), qint64(4'000'000'000LL));
    }

private Q_SLOTS:
    void fillingChoosesNothingAndFiresNothing()
    {
        PickList list;
        QSignalSpy spy(&list, &PickList::choiceChanged);
        fill(list);
        QCOMPARE(list.count(), 4);
        QCOMPARE(list.currentIndex(), -1);
        QVERIFY(!list.hasChoice());
        QCOMPARE(list.currentId(), 0);
        QCOMPARE(list.currentName(), QString());
        QCOMPARE(spy.count(), 0);
        QVERIFY(!list.isEditable());

        // A record list in one call, alone or after an empty first entry: the same.
        for (const bool blankFirst : {false, true}) {
            PickList records;
            QSignalSpy recordSpy(&records, &PickList::choiceChanged);
            if (blankFirst)
                records.addEntry(QString());
            records.addEntries(QList<Records::NamedId>{{7, QStringLiteral("Alpha Tours")},
                                                       {4'000'000'000LL, QStringLiteral("Zephyr")}});
            const int first = blankFirst ? 1 : 0;
            QCOMPARE(records.count(), first + 2);
            QCOMPARE(records.currentIndex(), -1);
            QCOMPARE(recordSpy.count(), 0);
            QCOMPARE(records.itemText(first + 1), QStringLiteral("Zephyr"));
            QVERIFY(records.selectById(qint64(4'000'000'000LL)));
            QCOMPARE(records.currentIndex(), first + 1);
            QCOMPARE(records.currentId(), 4'000'000'000LL);
        }
    }

    void choiceInCodeFiresOnce()
    {
        PickList list;
        fill(list);
        QSignalSpy spy(&list, &PickList::choiceChanged);

        // Another window opens record 30 through the ID list (the ID may come as text).
        QVERIFY(list.selectById(QStringLiteral("30")));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 2);
        QCOMPARE(list.currentId(), 30);
        QCOMPARE(list.currentName(), QStringLiteral("Bus Stop"));

        // Choosing the entry already chosen is no change.
        list.selectById(qint64(30));
        list.setCurrentIndex(2);
        QCOMPARE(spy.count(), 1);

        // IDs beyond 32 bits.
        QVERIFY(list.selectById(qint64(4'000'000'000LL)));
        QCOMPARE(list.currentId(), 4'000'000'000LL);
        QCOMPARE(spy.count(), 2);

        // An ID not in the list chooses nothing, once.
        QVERIFY(!list.selectById(qint64(99)));
        QCOMPARE(list.currentIndex(), -1);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.last().at(0).toInt(), -1);

        // Emptying and refilling fire nothing.
        list.selectById(qint64(7));
        spy.clear();
        fill(list);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(list.currentIndex(), -1);
    }

    void choiceByKeysFiresOncePerChange()
    {
        PickList list;
        fill(list);
        list.show();
        QSignalSpy spy(&list, &PickList::choiceChanged);
        list.setCurrentIndex(0);
        QTest::keyClick(&list, Qt::Key_Down);
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.currentIndex(), 2);
        QCOMPARE(spy.count(), 3);
    }

    void namesAloneByText()
    {
        PickList list;
        list.addEntries({QStringLiteral("AK"), QStringLiteral("AL"), QStringLiteral("TX")});
        QSignalSpy spy(&list, &PickList::choiceChanged);
        QVERIFY(list.selectText(QStringLiteral("tx")));  // case left aside when no exact match
        QCOMPARE(list.currentName(), QStringLiteral("TX"));
        QCOMPARE(list.currentId(), 0);
        QVERIFY(!list.selectText(QStringLiteral("ZZ")));
        QCOMPARE(list.currentIndex(), -1);
        QCOMPARE(spy.count(), 2);
    }

    // A stored name the list lacks is kept as one extra entry, which the next stored name (of
    // another record, or none) and clear() take away again; a name the list holds adds nothing.
    void storedNamesOutsideTheList()
    {
        PickList list;
        list.addEntries({QStringLiteral("AK"), QStringLiteral("TX")});
        QSignalSpy spy(&list, &PickList::choiceChanged);
        list.selectStored(QStringLiteral("ON"));
        QCOMPARE(list.currentName(), QStringLiteral("ON"));
        QCOMPARE(list.count(), 3);
        list.selectStored(QStringLiteral("QC"));
        QCOMPARE(list.currentName(), QStringLiteral("QC"));
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.findText(QStringLiteral("ON")), -1);
        list.selectStored(QStringLiteral("tx"));
        QCOMPARE(list.currentName(), QStringLiteral("TX"));
        QCOMPARE(list.count(), 2);
        list.selectStored(QStringLiteral("BC"));
        list.selectStored(QString());
        QVERIFY(!list.hasChoice());
        QCOMPARE(list.count(), 2);
        // ON, QC, TX, BC, none: one signal for each change of choice.
        QCOMPARE(spy.count(), 5);
        list.selectStored(QStringLiteral("on"));
        list.selectStored(QStringLiteral("ON"));   // the stored text as it is, case and all
        QCOMPARE(list.currentName(), QStringLiteral("ON"));
        QCOMPARE(list.count(), 3);
        list.clear();
        list.addEntries({QStringLiteral("AK"), QStringLiteral("BC")});
        list.selectStored(QString());   // BC is now the table's own entry: it stays
        QCOMPARE(list.count(), 2);
    }

    // A second list on idModel() shows the IDs at the same positions, through every refill, and
    // finds an entry by its ID's text.
    void idListFollowsTheEntries()
    {
        PickList list;
        QComboBox ids;
        ids.setModel(list.idModel());
        fill(list);
        QStringList shown;
        for (int i = 0; i < ids.count(); ++i)
            shown << ids.itemText(i);
        QCOMPARE(shown, QStringList({"7", "12", "30", "4000000000"}));
        ids.setCurrentText(QStringLiteral("30"));
        QCOMPARE(ids.currentIndex(), 2);
        QCOMPARE(list.idAt(ids.currentIndex()).toLongLong(), 30);

        list.clear();
        QCOMPARE(ids.count(), 0);
        list.addEntry(QStringLiteral("Only"), qint64(99));
        list.addEntry(QStringLiteral("No ID"));
        QCOMPARE(ids.count(), 2);
        QCOMPARE(ids.itemText(0), QStringLiteral("99"));
        QCOMPARE(ids.itemText(1), QString());
        QCOMPARE(list.itemText(0), QStringLiteral("Only"));   // the names are untouched
        QVERIFY(!list.hasChoice());
    }

    // A list read again after another window changed it: the chosen record stays chosen without
    // a signal, under its new name and at its new place, and the hidden ID list made with
    // Controls::idList stays beside it; a record that went takes the choice with it (one signal);
    // a name kept by selectStored that the list still lacks stays.
    void refilledKeepsTheChoice_data()
    {
        QTest::addColumn<qint64>("chosen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("fired");
        QTest::newRow("renamed, moved up") << qint64(30) << QStringLiteral("Aardvark Coaches") << 0;
        QTest::newRow("unchanged") << qint64(7) << QStringLiteral("Alpha Tours") << 0;
        QTest::newRow("deleted") << qint64(12) << QString() << 1;
    }
    void refilledKeepsTheChoice()
    {
        QFETCH(qint64, chosen);
        QFETCH(QString, name);
        QFETCH(int, fired);
        QWidget window;
        auto* list = new PickList(&window);
        QComboBox* ids = Controls::idList("ids", list, &window);
        fill(*list);
        QVERIFY(list->selectById(chosen));
        QSignalSpy spy(list, &PickList::choiceChanged);
        list->refill(QList<Records::NamedId>{{30, QStringLiteral("Aardvark Coaches")}, {7, QStringLiteral("Alpha Tours")},
                                             {4'000'000'000LL, QStringLiteral("Zephyr")}, {55, QStringLiteral("New Line")}});
        QCOMPARE(spy.count(), fired);
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->currentName(), name);
        QCOMPARE(ids->currentText(), name.isEmpty() ? QString() : QString::number(chosen));
        QCOMPARE(ids->currentIndex(), list->currentIndex());

        // Names alone: a stored name outside the list stays until the list offers it.
        PickList types;
        types.addEntries(QStringList{QStringLiteral("Call"), QStringLiteral("Visit")});
        types.selectStored(QStringLiteral("Fax"));
        types.refill(QStringList{QStringLiteral("Call"), QStringLiteral("Email"), QStringLiteral("Visit")});
        QCOMPARE(types.currentName(), QStringLiteral("Fax"));
        types.refill(QStringList{QStringLiteral("Call"), QStringLiteral("Fax"), QStringLiteral("Visit")});
        QCOMPARE(types.currentIndex(), 1);
        QCOMPARE(types.count(), 3);
    }

    // A long list read when first needed: an opened record shows its own entry without reading
    // the list; the drop-down, a key or a choice by ID of another entry reads it once, keeping
    // the choice without a signal; a saved entry takes its place by key alone.
    void listReadWhenFirstNeeded()
    {
        PickList list;
        int reads = 0;
        list.setLoader([&reads] {
            ++reads;
            return QList<PickList::Entry>{{"Acme - Fall", qint64(3), QString("Acme\x1f" "Fall")},
                                          {"Acme - Spring", qint64(1), QString("Acme\x1f" "Spring")},
                                          {"Zed - Winter", qint64(2), QString("Zed\x1f" "Winter")}};
        });
        QSignalSpy spy(&list, &PickList::choiceChanged);
        QVERIFY(!list.isFilled());
        QVERIFY(list.selectEntry("Acme - Spring", qint64(1)));
        QCOMPARE(reads, 0);
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.currentName(), QString("Acme - Spring"));
        QCOMPARE(spy.count(), 1);

        list.showPopup();
        list.hidePopup();
        QCOMPARE(reads, 1);
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.currentIndex(), 1);
        QCOMPARE(list.currentId(), 1);
        QCOMPARE(spy.count(), 1);   // the same record: no signal
        list.ensureFilled();
        QVERIFY(list.selectById(qint64(2)));
        QCOMPARE(reads, 1);

        // Saved: renamed "Acme - Autumn", it moves before "Acme - Fall"; nothing is chosen until
        // the window chooses it again, which fires once.
        QVERIFY(list.selectById(qint64(1)));
        spy.clear();
        list.replaceEntry("Acme - Autumn", qint64(1), QString("Acme\x1f" "Autumn"));
        QCOMPARE(spy.count(), 0);
        QVERIFY(!list.hasChoice());
        QCOMPARE(list.itemText(0), QString("Acme - Autumn"));
        QCOMPARE(list.count(), 3);
        QVERIFY(list.selectById(qint64(1)));
        QCOMPARE(spy.count(), 1);
        // A new record after the entries of an equal key.
        list.replaceEntry("Zed - Winter", qint64(9), QString("Zed\x1f" "Winter"));
        QCOMPARE(list.itemData(3, Qt::UserRole).toLongLong(), 9);
        QCOMPARE(list.currentId(), 1);
        QCOMPARE(reads, 1);

        // Not yet read: a choice by ID of an entry it lacks reads the list first.
        PickList other;
        other.setLoader([&reads] {
            ++reads;
            return QList<PickList::Entry>{{"Acme", qint64(5), QString()}, {"Zed", qint64(6), QString()}};
        });
        QVERIFY(other.selectById(qint64(6)));
        QCOMPARE(other.currentName(), QString("Zed"));
        QCOMPARE(reads, 2);
    }
};

QTEST_MAIN(tst_picklist)
#include "tst_picklist.moc"
