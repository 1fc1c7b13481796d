/*
 * Checks three shell helpers: filling state lists, testing for a file and dropping scratch tables.
 * The list and table tests each make their own Fixture, whose statement counter and recorded
 * messages show side effects that a return value would not; the file test works in a temporary
 * folder instead.
 */
#include "TestDb.h"
#include "widgets/PickList.h"
#include "shell/SharedProcedures.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The state lists, the file test and dropping scratch tables, on the engine the run uses.
class tst_sharedprocedures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stateListsFillTogether()
    {
        Fixture f;
        PickList cmbState, cmbState3;
        // This old entry and its choice must be gone after the fill: 51 rows below, not 52, and no
        // choice left.
        cmbState.addEntry(QStringLiteral("old"));
        cmbState.setCurrentIndex(0);
        // The spy is attached after the setup has made its choice, so what it counts comes from
        // the fill alone.
        QSignalSpy spy(&cmbState, &PickList::choiceChanged);
        const quint64 before = f.db().statementCount();
        MainMod::FillStateLists({&cmbState, &cmbState3});
        // Two lists, one statement: the states are read once and shared out.
        QCOMPARE(int(f.db().statementCount() - before), 1);
        QCOMPARE(cmbState.count(), 51);
        QCOMPARE(cmbState3.count(), 51);
        QCOMPARE(cmbState.itemText(0), QStringLiteral("AK"));
        QCOMPARE(cmbState.itemText(50), QStringLiteral("WY"));
        QVERIFY(!cmbState.hasChoice());
        QCOMPARE(spy.count(), 0);
        QVERIFY(cmbState3.selectText(QStringLiteral("TN")));
    }

    void fileExists()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("7.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file stays at zero bytes, so an empty file counts as existing.
        file.close();
        QVERIFY(MainMod::FileExists(file.fileName()));
        QVERIFY(!MainMod::FileExists(dir.filePath(QStringLiteral("8.pdf"))));
        QVERIFY(!MainMod::FileExists(dir.path()));  // a folder is no file
        QVERIFY(!MainMod::FileExists(QString()));
        QVERIFY(!MainMod::FileExists(QStringLiteral("/no/such/share/7.pdf")));
    }

    void dropTableOnlyScratchTables()
    {
        Fixture f;
        Database& db = f.db();
        // Reads the table itself and takes a DbError as the answer "not there".
        auto exists = [&db]() {
            try {
                db.exec(QStringLiteral("SELECT COUNT(*) FROM tmpCommissionReport"));
                return true;
            } catch (const DbError&) {
                return false;
            }
        };
        db.exec(QStringLiteral("CREATE TEMPORARY TABLE tmpCommissionReport (ID INTEGER)"));
        QVERIFY(exists());
        MainMod::DropTable(QStringLiteral("tmpCommissionReport"));
        QVERIFY(!exists());
        // A missing table is no error.
        MainMod::DropTable(QStringLiteral("tmpCommissionReport"));
        QCOMPARE(f.ui().count(), 0);
        // Names that are not scratch tables, or not plain names, are left alone.
        const int customers = f.count(QStringLiteral("Customer"));
        MainMod::DropTable(QStringLiteral("Customer"));
        // Begins with the scratch prefix, so a test of the prefix alone would let the second
        // statement through.
        MainMod::DropTable(QStringLiteral("tmpX; DROP TABLE Customer"));
        MainMod::DropTable(QStringLiteral("tmp\"x\"; DROP TABLE Customer; --"));
        QVERIFY(db.tableExists(QStringLiteral("Customer")));
        QCOMPARE(f.count(QStringLiteral("Customer")), customers);
    }
};

QTEST_MAIN(tst_sharedprocedures)
#include "tst_sharedprocedures.moc"
