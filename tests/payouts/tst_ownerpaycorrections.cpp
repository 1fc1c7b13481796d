#include "OwnerPayWindows.h"
#include "billing/OwnerPaidDays.h"

using namespace OwnerPayFixture;
using namespace OwnerPayWindows;

namespace {

// What the checks paid for one day of the tour's first item.
double paidOn(Fixture& f, qint64 tour, QDate day)
{
    return DbValue::toMoney(
        f.db().scalar("SELECT COALESCE(SUM(Amount), 0) FROM OwnerCheckDetail WHERE TourID = ? AND TourItemID = 1 "
                      "AND TheDate = ?",
                      {tour, day}));
}

// The tour window's status changed and saved.
void setStatus(frmRentalEntry& w, const QString& status)
{
    w.cmbStatus->selectText(status);
    w.btnSave->click();
}

} // namespace

// Corrections of a tour after its customer and its unit's owner were paid, worked through the
// windows: what the owner-check list then asks and what the owner holds once it is paid.
class tst_ownerpaycorrections : public QObject
{
    Q_OBJECT

    // Unit 7 (Alpha: 250 a day, commission 37.50, so 212.50 a day) over the days, billed by the
    // run in bills of `days`, the bills paid, and the owner paid through the list, where the
    // office may change the due of one day; the tour's ID.
    static qint64 paidTour(Fixture& f, frmRentalEntry& w, const Office& o, QDate start, QDate end,
                           const QString& days = "7", QDate changedDay = {}, const QString& changedDue = {})
    {
        const qint64 tour = saveTour(w, o, [&] { enterItem(w, "Unit 7", "250", "37.5", start, end); });
        calculateDaily(f, w, start, days);
        payInvoices(f, tour, o.band);
        payOwners([&](frmCreateOwnerChecks& checks) {
            for (int row = 1; row < checks.vsfgNew->rows(); ++row)
                if (changedDay.isValid() && checks.vsfgNew->textMatrix(row, 1) == Format::isoDate(changedDay))
                    changeDue(checks, row, changedDue, "Deduction agreed");
        });
        return tour;
    }

private Q_SLOTS:
    void init() { connectTourWindow(); }
    void cleanup() { disconnectTourWindow(); }

    // A paid week whose line comes to owe the owner nothing, or next to nothing, after he was
    // paid. Edit Invoice cannot price a paid day at 0 (nothing would bill it any more): it says
    // so and changes nothing, and the credit memo it names brings the line-days to 0 net. The
    // list then takes back what the checks paid beyond the owner's share of what the lines bill,
    // and once that is paid he holds that share, whatever Calculate does after.
    void lineOwingNothingAfterTheOwnerWasPaid_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<double>("dayDue");     // each day's row on the list
        QTest::addColumn<int>("days");
        QTest::addColumn<double>("held");       // what the owner holds at the end
        QTest::newRow("week given free: refused, then credited") << "free" << -212.5 << 7 << 0.0;
        QTest::newRow("control: week billed at 1.00 a day") << "rate 1" << -211.65 << 7 << 5.95;
        QTest::newRow("extra day given free: refused, then credited") << "extra day free" << -212.5 << 1 << 1487.5;
        QTest::newRow("commission raised to the rate") << "commission" << -212.5 << 7 << 0.0;
    }
    void lineOwingNothingAfterTheOwnerWasPaid()
    {
        QFETCH(QString, change);
        QFETCH(double, dayDue);
        QFETCH(int, days);
        QFETCH(double, held);
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        const qint64 tour = paidTour(f, w, o, d(3, 1), d(3, 7));
        const qint64 bill = DbValue::toId(f.db().scalar("SELECT MAX(ID) FROM Invoice WHERE TourID = ?", {tour}));
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 1487.5}}));
        f.ui().clear();
        // Priced 0 by Edit Invoice: refused with the way; the way taken.
        auto givenFree = [&](qint64 invoice, QDate first, QDate last, const QString& qty) {
            const QString total = DbValue::toText(f.db().scalar("SELECT InvoiceTotal FROM Invoice WHERE ID = ?", {invoice}));
            QCOMPARE(repriceLine(f, w, invoice, frmManualInvoices::ColTourItemID, "1", "0"), 1);
            QCOMPARE(f.ui().last().title, OwnerPaidDays::Title);
            QVERIFY2(f.ui().last().text.contains("credit them with a Manual Invoice (a credit memo)"),
                     qPrintable(f.ui().last().text));
            QCOMPARE(DbValue::toText(f.db().scalar("SELECT InvoiceTotal FROM Invoice WHERE ID = ?", {invoice})), total);
            const qint64 credit = manualInvoice(f, tour, qty, "-250", first, last);
            QVERIFY(credit);
            QVERIFY(receivePayment(f, o.band, {{credit, -250.0 * qty.toInt()}}));
        };
        if (change == "free") {
            givenFree(bill, d(3, 1), d(3, 7), "7");
        } else if (change == "rate 1") {
            QCOMPARE(repriceLine(f, w, bill, frmManualInvoices::ColTourItemID, "1", "1"), 0);
            QVERIFY(receivePayment(f, o.band, {{bill, -1743.0}}));
        } else if (change == "extra day free") {
            const qint64 extra = manualInvoice(f, tour, "1", "250", d(3, 8), d(3, 8));
            QVERIFY(receivePayment(f, o.band, {{extra, 250}}));
            payOwners();
            QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 1700}}));
            givenFree(extra, d(3, 8), d(3, 8), "1");
        } else {
            pick(w, 1);
            w.txtCommission->setPlainText("250");
            w.btnUpdate->click();
            w.btnSave->click();
            QCOMPARE(f.ui().count(), 0);
        }
        const QList<OwnerDueRow> rows = due(f);
        QCOMPARE(rows.size(), days);
        for (const OwnerDueRow& r : rows)
            QCOMPARE(r.Due, dayDue);
        payOwners();
        QCOMPARE(qRound64(paid(f).value("Alpha") * 100), qRound64(held * 100));
        QCOMPARE(unsettled(f), QStringList());
        QVERIFY(due(f).isEmpty());
        // Calculate again changes nothing of it (the edited rate of the control is the office's
        // own edit of a run's bill, which the run writes again from the item).
        if (change == "rate 1")
            return;
        calculateDaily(f, w, d(3, 1));
        payOwners();
        QCOMPARE(qRound64(paid(f).value("Alpha") * 100), qRound64(held * 100));
        QCOMPARE(unsettled(f), QStringList());
        QVERIFY(due(f).isEmpty());
    }

    // The office pays one day less than its due on purpose; the tour then starts a day earlier
    // and the run calculated again moves that day to another bill: the day stays paid as the
    // office paid it, and only the new day is listed. Control: a day that stays on its bill.
    void changedDueStandsWhenTheDayMovesToAnotherBill_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QDate>("changedDay");
        QTest::addColumn<qint64>("billsBefore");   // the bill of the changed day before and after
        QTest::addColumn<qint64>("billsAfter");
        QTest::newRow("bills of 7 days, 3/7 moves") << "7" << d(3, 7) << qint64(1) << qint64(2);
        QTest::newRow("bills of 10 days, 3/10 moves") << "10" << d(3, 10) << qint64(1) << qint64(2);
        QTest::newRow("control: 3/3 stays") << "7" << d(3, 3) << qint64(1) << qint64(1);
    }
    void changedDueStandsWhenTheDayMovesToAnotherBill()
    {
        QFETCH(QString, days);
        QFETCH(QDate, changedDay);
        QFETCH(qint64, billsBefore);
        QFETCH(qint64, billsAfter);
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        const qint64 tour = paidTour(f, w, o, d(3, 1), d(3, 14), days, changedDay, "150");
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 2975 - 62.5}}));
        auto billOf = [&](QDate day) {
            const qint64 first = DbValue::toId(f.db().scalar("SELECT MIN(ID) FROM Invoice WHERE TourID = ?", {tour}));
            return DbValue::toId(f.db().scalar("SELECT InvoiceID FROM InvoiceItems WHERE TourID = ? AND BusType = 'Bus' "
                                               "AND StartDate <= ? AND EndDate >= ?",
                                               {tour, day, day}))
                   - first + 1;
        };
        QCOMPARE(billOf(changedDay), billsBefore);
        QVERIFY(due(f).isEmpty());

        pick(w, 1);
        w.dtStart->setDate(d(2, 29));
        w.btnUpdate->click();
        w.btnSave->click();
        calculateDaily(f, w, d(2, 29), days);
        QCOMPARE(billOf(changedDay), billsAfter);
        const QList<OwnerDueRow> rows = due(f);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().TheDate, d(2, 29));
        QCOMPARE(rows.first().Due, 212.5);

        payInvoices(f, tour, o.band);
        payOwners();
        QCOMPARE(paidOn(f, tour, changedDay), 150.0);
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 3187.5 - 62.5}}));
        QVERIFY(due(f).isEmpty());
    }

    // The customer drops a tour after its owner was paid: the week credited and refunded, and
    // the status set to "Quote - Closed" before or after the credit memo. The take-back is
    // listed whatever the status, while a day of the closed tour that was never paid to the
    // owner is not. Control: the owner run between the refund and the status change.
    void droppedTourTakesTheOwnersPayBack_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("closed, then credited") << "close first";
        QTest::newRow("credited, then closed") << "credit first";
        QTest::newRow("control: owner run before closing") << "owner run first";
    }
    void droppedTourTakesTheOwnersPayBack()
    {
        QFETCH(QString, order);
        Fixture f;
        f.loginAs("anna", "Admin");
        const Office o = office(f);
        frmRentalEntry w;
        const qint64 tour = paidTour(f, w, o, d(3, 1), d(3, 7));
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", 1487.5}}));
        // An extra day billed and paid by the customer, not yet paid to the owner.
        const qint64 extra = manualInvoice(f, tour, "1", "250", d(3, 8), d(3, 8));
        QVERIFY(receivePayment(f, o.band, {{extra, 250}}));
        f.ui().clear();
        if (order == "close first")
            setStatus(w, "Quote - Closed");
        const qint64 credit = manualInvoice(f, tour, "7", "-250", d(3, 1), d(3, 7));
        QVERIFY(credit);
        QVERIFY(receivePayment(f, o.band, {{credit, -1750}}));
        if (order == "owner run first")
            payOwners();
        if (order != "close first")
            setStatus(w, "Quote - Closed");
        QCOMPARE(DbValue::toText(f.db().scalar("SELECT Status FROM Tour WHERE ID = ?", {tour})),
                 QStringLiteral("Quote - Closed"));

        const QList<OwnerDueRow> rows = due(f);
        if (order == "owner run first") {
            QVERIFY(rows.isEmpty());
        } else {
            QCOMPARE(rows.size(), 7);
            for (const OwnerDueRow& r : rows) {
                QVERIFY(r.TheDate <= d(3, 7));
                QCOMPARE(r.Due, -212.5);
                QCOMPARE(r.InvoiceID, credit);
            }
        }
        payOwners();
        QCOMPARE(paid(f), (QMap<QString, double>{{"Alpha", order == "owner run first" ? 212.5 : 0.0}}));
        for (QDate day = d(3, 1); day <= d(3, 7); day = day.addDays(1))
            QCOMPARE(paidOn(f, tour, day), 0.0);
        QVERIFY(due(f).isEmpty());
    }
};

QTEST_MAIN(tst_ownerpaycorrections)
#include "tst_ownerpaycorrections.moc"
