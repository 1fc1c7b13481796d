#include "../payouts/OwnerPayFixture.h"
#include "accounting/SimulatedBook.h"
#include "accounting/frmQBSync.h"
#include "core/Schema.h"
#include "payouts/frmCreateOwnerChecks.h"
#include "widgets/FlexGrid.h"

#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

using namespace OwnerPayFixture;
using namespace Accounting;

// Owner checks from the owner-check window to the accounting book: the checks the window writes
// are listed on "Send New Checks" and sent; checks stored with a NULL QBID by an older program
// are listed once the database is brought up to date.
class tst_checkstolink : public QObject
{
    Q_OBJECT

    static QList<qint64> listedChecks(const FlexGrid* g)
    {
        QList<qint64> ids;
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            ids << rowKeys(*g, r).id;
        return ids;
    }

    // Ann's and Bob's coaches billed two days each in March; the checks made for them in the
    // owner-check window, dated 5/1/2024.
    static QList<qint64> checksMadeInTheWindow(Fixture& f)
    {
        const qint64 band = customer(f, "The Band");
        for (const QString& name : {QStringLiteral("Ann"), QStringLiteral("Bob")}) {
            const qint64 o = owner(f, name);
            const qint64 bus = unit(f, "Coach " + name, o);
            const Item item = tour(f, band, bus, "Per Day", 250, 37.5);
            const qint64 inv = invoice(f, item, band, bus, QDate(2024, 3, 1), QDate(2024, 3, 2), 500, 2);
            payment(f, band, inv, 500, QDate(2024, 4, 2));
        }
        frmCreateOwnerChecks w;
        w.dtStartDate->setDate(QDate(2024, 3, 1));
        w.dtEndDate->setDate(QDate(2024, 3, 31));
        w.btnRefreshNew->click();
        w.dtCheckDate->setDate(QDate(2024, 5, 1));
        FlexGrid* g = w.vsfgNew;
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            g->model()->setData(g->model()->index(r, 0), Qt::Checked, Qt::CheckStateRole);
        w.btnSendNewInvoices->click();
        QList<qint64> ids;
        for (const QSqlRecord& r : f.db().rows(QStringLiteral("SELECT ID FROM OwnerChecks ORDER BY ID")))
            ids << r.value(0).toLongLong();
        return ids;
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void checksOfTheWindowAreSent()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Create Owner Checks", "QB Sync"});
        f.clock().set(QDateTime(QDate(2024, 5, 1), QTime(16, 45)));
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Operating Checking");
        const QList<qint64> made = checksMadeInTheWindow(f);
        QCOMPARE(made.size(), 2);
        QCOMPARE(f.count("OwnerChecks", "QBID = '' AND Memo = ''"), 2);

        auto book = std::make_shared<SimulatedBook>();
        Books::setCurrent(book);
        frmQBSync link;
        QCOMPARE(listedChecks(link.vsfgNewCheck), made);
        link.btnNewCheckSelectAll->click();
        link.btnNewCheckSentToQB->click();
        Books::setCurrent(nullptr);
        for (int r = 1; r <= 2; ++r)
            QCOMPARE(link.vsfgNewCheck->textMatrix(r, CheckCols::Result), QStringLiteral("Successful"));
        QCOMPARE(book->log(), (QStringList{"add Check", "add Check"}));
        QCOMPARE(book->checks().size(), size_t(2));
        const CheckRecord& ann = book->checks().begin()->second;
        QCOMPARE(ann.PayeeName, QStringLiteral("zz- Ann"));
        QCOMPARE(ann.Expenses.size(), 2);
        QCOMPARE(f.count("OwnerChecks", "QBID LIKE 'SIM-%'"), 2);
        link.btnNewCheckRefresh->click();
        QCOMPARE(link.vsfgNewCheck->rows(), 1);
    }

    // A database whose checks hold a NULL QBID and memo: the upgrade makes them empty text, and
    // the list takes a NULL as empty all the same.
    void nullMarksOfAnOlderDatabase()
    {
        Fixture f;
        f.loginAs("anna", "User", {"Create Owner Checks", "QB Sync"});
        f.clock().set(QDateTime(QDate(2024, 5, 1), QTime(16, 45)));
        const QList<qint64> made = checksMadeInTheWindow(f);
        Database& db = f.db();
        db.execute(QStringLiteral("UPDATE OwnerChecks SET QBID = NULL, Memo = NULL"));
        {
            frmQBSync link;
            QCOMPARE(listedChecks(link.vsfgNewCheck), made);
        }
        db.exec(QStringLiteral("DELETE FROM SchemaVersion"));
        db.insertRow(QStringLiteral("SchemaVersion"), {QStringLiteral("Version")}, {22});
        Schema::ensure(db);
        QCOMPARE(f.count("OwnerChecks", "QBID = '' AND Memo = ''"), 2);
        frmQBSync link;
        QCOMPARE(listedChecks(link.vsfgNewCheck), made);
    }
};

QTEST_MAIN(tst_checkstolink)
#include "tst_checkstolink.moc"
