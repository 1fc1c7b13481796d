#include "OwnerPayFixture.h"
#include "core/DbValue.h"
#include "billing/Invoice.h"
#include "payouts/OwnerCheck.h"
#include "payouts/OwnerDue.h"

#include <QtTest>
#include <functional>

using namespace OwnerPayFixture;

// The owner-due list over invoices, payments and checks, and the owner checks written from it.
class tst_ownerdue : public QObject
{
    Q_OBJECT

    static QList<OwnerDueRow> march(Fixture& f)
    {
        return OwnerDueRow::query(f.db(), QDate(2024, 3, 1), QDate(2024, 3, 31));
    }
    static QList<double> dues(const QList<OwnerDueRow>& rows)
    {
        QList<double> result;
        for (const OwnerDueRow& r : rows)
            result << r.Due;
        return result;
    }

    // One owner's bus on a contract tour, billed daily 3/1-3/9 at 250 a day.
    struct Daily {
        qint64 owner, bus, customer, invoice;
        Item item;
    };
    static Daily daily(Fixture& f)
    {
        Daily d;
        d.owner = owner(f, "Ann Owner");
        d.bus = unit(f, "Coach 1", d.owner);
        d.customer = customer(f, "The Band");
        d.item = tour(f, d.customer, d.bus, "Per Day", 250, 37.5);
        d.invoice = invoice(f, d.item, d.customer, d.bus, QDate(2024, 3, 1), QDate(2024, 3, 9), 2250, 9);
        return d;
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // The worked examples: per-day rows first, each block by owner, unit, customer and day; the
    // per-month line spread over its 17 days.
    void workedExamples()
    {
        Fixture f;
        const Daily d = daily(f);
        // A second item at 300 with a commission of 100: ratio 0.3333, due 200.01.
        const qint64 bus2 = unit(f, "Coach 2", d.owner);
        const Item item2 = tour(f, d.customer, bus2, "Per Day", 300, 100, "Contract - Verbal", "Second Leg");
        const qint64 inv2 = invoice(f, item2, d.customer, bus2, QDate(2024, 3, 10), QDate(2024, 3, 10), 300, 1);
        // A per-month item at ratio 0.15 billed 3/15-3/31 for 1,000.00, of an owner sorting first.
        const qint64 early = owner(f, "Abe Early");
        const qint64 trailer = unit(f, "Trailer 9", early, "Trailer");
        const Item monthly = tour(f, d.customer, trailer, "Per Month", 4000, 600, "Contract - Committed");
        const qint64 inv3 = invoice(f, monthly, d.customer, trailer, QDate(2024, 3, 15), QDate(2024, 3, 31), 1000, 1,
                                    "Monthly", "Trailer");

        f.db().resetStatementCount();
        const QList<OwnerDueRow> rows = march(f);
        QCOMPARE(f.db().statementCount(), quint64(2));
        QCOMPARE(rows.size(), 9 + 1 + 17);
        for (int i = 0; i < 9; ++i) {
            const OwnerDueRow& r = rows.at(i);
            QCOMPARE(r.TheDate, QDate(2024, 3, 1 + i));
            QCOMPARE(r.BusRate, 250.0);
            QCOMPARE(r.Due, 212.5);
            QCOMPARE(r.rateType(), QStringLiteral("Daily"));
            QCOMPARE(r.BusName, QStringLiteral("Coach 1"));
            QCOMPARE(r.InvoiceID, d.invoice);
            QCOMPARE(r.InvoiceTotal, std::optional<double>(2250));
            QCOMPARE(r.InvoiceType, QStringLiteral("Daily"));
            QCOMPARE(r.CustomerName, QStringLiteral("The Band"));
            QCOMPARE(r.TourName, QStringLiteral("World Tour"));
            QCOMPARE(r.BilledStart, QDate(2024, 3, 1));
            QCOMPARE(r.BilledEnd, QDate(2024, 3, 9));
            QVERIFY(!r.AmountPaid && !r.LastPaymentDate.isValid());
        }
        QCOMPARE(rows.at(9).Due, 200.01);
        QCOMPARE(rows.at(9).InvoiceID, inv2);
        QCOMPARE(rows.at(9).BusName, QStringLiteral("Coach 2"));
        // The monthly block comes after every daily row, though its owner sorts first.
        for (int i = 10; i < rows.size(); ++i) {
            const OwnerDueRow& r = rows.at(i);
            QCOMPARE(r.TheDate, QDate(2024, 3, 15 + i - 10));
            QCOMPARE(r.OwnerName, QStringLiteral("Abe Early"));
            QCOMPARE(r.OwnerID, early);
            QCOMPARE(r.BusRate, 58.82);
            QCOMPARE(r.Due, 50.0);
            QCOMPARE(r.rateType(), QStringLiteral("Monthly"));
            QCOMPARE(r.InvoiceType, QStringLiteral("Monthly"));
            QCOMPARE(r.InvoiceID, inv3);
            QCOMPARE(r.daysInSpan(), 17);
        }
    }

    // The rule of a day's due, in the program's rounding (halves to even) over the database's
    // rounding of the ratio and the line rate.
    void dueArithmetic_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("commission");
        QTest::addColumn<double>("busRate");
        QTest::addColumn<double>("due");
        QTest::newRow("15%") << 250.0 << 37.5 << 250.0 << 212.5;
        QTest::newRow("a third") << 300.0 << 100.0 << 300.0 << 200.01;
        QTest::newRow("ratio 1") << 300.0 << 300.0 << 300.0 << 0.0;
        QTest::newRow("credit line") << -250.0 << 37.5 << 250.0 << -212.5;
        // 0.125 * 0.5 ... a half cent goes to the even cent.
        QTest::newRow("half cent") << 0.25 << 0.5 << 1.0 << 0.12;
    }
    void dueArithmetic()
    {
        QFETCH(double, rate);
        QFETCH(double, commission);
        QFETCH(double, busRate);
        QFETCH(double, due);
        const auto ratio = OwnerDueRow::commissionRatio(commission, busRate);
        QVERIFY(ratio);
        QCOMPARE(OwnerDueRow::dailyDue(rate, *ratio), due);
        QVERIFY(!OwnerDueRow::commissionRatio(std::nullopt, 250));
        QVERIFY(!OwnerDueRow::commissionRatio(10, 0));
        QCOMPARE(OwnerDueRow::monthlyShare(1000, 17), 58.82);
        QCOMPARE(OwnerDueRow::monthlyDue(58.82, 0.15), 50.0);
    }

    // What is listed and what is left out.
    void filters_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("listed");
        QTest::newRow("as made") << "" << 9;
        QTest::newRow("Contract - Verbal") << "UPDATE Tour SET Status = 'Contract - Verbal'" << 9;
        QTest::newRow("Contract - Committed") << "UPDATE Tour SET Status = 'Contract - Committed'" << 9;
        QTest::newRow("Quote - Active") << "UPDATE Tour SET Status = 'Quote - Active'" << 0;
        QTest::newRow("Quote - Closed") << "UPDATE Tour SET Status = 'Quote - Closed'" << 0;
        QTest::newRow("Other") << "UPDATE Tour SET Status = 'Other'" << 0;
        QTest::newRow("no owner") << "UPDATE Bus SET OwnerID = NULL" << 0;
        QTest::newRow("dangling owner") << "UPDATE Bus SET OwnerID = 9999" << 0;
        QTest::newRow("ratio 1") << "UPDATE TourItems SET Commission = 250" << 0;
        QTest::newRow("no commission: the whole rate") << "UPDATE TourItems SET Commission = NULL" << 9;
        QTest::newRow("trailer line") << "UPDATE InvoiceItems SET BusType = 'Trailer'" << 9;
        QTest::newRow("sub-lease line") << "UPDATE InvoiceItems SET BusType = 'Sub-Lease Bus'" << 9;
        QTest::newRow("line of no unit type") << "UPDATE InvoiceItems SET BusType = '?'" << 0;
        QTest::newRow("no days billed") << "UPDATE InvoiceItems SET Qty2 = 0" << 0;
        QTest::newRow("line without dates") << "UPDATE InvoiceItems SET StartDate = NULL" << 0;
        QTest::newRow("item now per month") << "UPDATE TourItems SET BusRateType = 'Per Month', CommissionPerMonth = 0" << 9;
        QTest::newRow("customer gone") << "DELETE FROM Customer" << 9;
    }
    void filters()
    {
        QFETCH(QString, change);
        QFETCH(int, listed);
        Fixture f;
        daily(f);
        if (!change.isEmpty())
            f.db().execute(change);
        const QList<OwnerDueRow> rows = march(f);
        QCOMPARE(rows.size(), listed);
        if (QByteArray(QTest::currentDataTag()) == "item now per month") {
            // The item's rate type decides, not the invoice's type: the 2,250 line over 9 days.
            QCOMPARE(rows.first().rateType(), QStringLiteral("Monthly"));
            QCOMPARE(rows.first().InvoiceType, QStringLiteral("Daily"));
            QCOMPARE(rows.first().Due, 250.0);
        }
        if (QByteArray(QTest::currentDataTag()) == "no commission: the whole rate")
            QCOMPARE(rows.first().Due, 250.0);
        if (QByteArray(QTest::currentDataTag()) == "customer gone")
            QCOMPARE(rows.first().CustomerName, QString());
    }

    // A day on a check is not listed; back when the check is marked for deletion; never listed
    // again while a live check holds it, nor twice for two deleted checks; held by the tour item
    // and the day, whatever invoice now bills it.
    void daysOnChecks()
    {
        Fixture f;
        const Daily d = daily(f);
        const QDate day2(2024, 3, 2), day3(2024, 3, 3);
        const qint64 sent = check(f, d.owner, {day2}, d.bus, d.item, d.customer, d.invoice, "QB-1");
        check(f, d.owner, {day3}, d.bus, d.item, d.customer, d.invoice, "QB-2", 1);
        check(f, d.owner, {day3}, d.bus, d.item, d.customer, d.invoice, "QB-3", 1);
        auto listedDays = [&] {
            QList<QDate> days;
            for (const OwnerDueRow& r : march(f))
                days << r.TheDate;
            return days;
        };
        QList<QDate> days = listedDays();
        QCOMPARE(days.size(), 8);
        QVERIFY(!days.contains(day2));
        QCOMPARE(days.count(day3), 1);
        f.db().execute("UPDATE OwnerChecks SET ToDelete = 1 WHERE ID = ?", {sent});
        QCOMPARE(listedDays().count(day2), 1);
        // Paid again on a new check: gone again, though the old check still stands marked.
        check(f, d.owner, {day2}, d.bus, d.item, d.customer, d.invoice);
        QCOMPARE(listedDays().count(day2), 0);
        // A day of the item paid its due under another invoice number (the bills calculated again)
        // stays paid, whatever unit or customer the check names; another item's check does not
        // hold it.
        const qint64 other = invoice(f, d.item, d.customer, d.bus, QDate(2024, 3, 20), QDate(2024, 3, 20), 250, 1);
        check(f, d.owner, {QDate(2024, 3, 4)}, d.bus + 100, d.item, d.customer + 100, other, QString(), 0,
              212.5);
        QCOMPARE(listedDays().count(QDate(2024, 3, 4)), 0);
        check(f, d.owner, {QDate(2024, 3, 5)}, d.bus, Item{d.item.tourId, 2}, d.customer, d.invoice);
        QCOMPARE(listedDays().count(QDate(2024, 3, 5)), 1);
    }

    // Bills of one day (3/1, 250 a day, commission 37.50) corrected after the day was paid: the
    // owner ends up paid for the day as many times as lines bill it net of credit lines, each
    // line at its own amount. Each step writes or deletes bills, then pays what is listed.
    void correctionsAfterTheDayWasPaid_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<double>("paid");
        // "+N"/"-N": a bill or credit of N for the day; "+N-M": one invoice billing N and taking
        // back M; "xK": the K-th invoice deleted; "pay": the owner paid what is listed, "pay-N" N
        // less on each row (the office's edit).
        QTest::newRow("credit memo and rebill") << QStringList{"+250", "pay", "-250", "+300", "pay"} << 255.0;
        QTest::newRow("credit and rebill on one invoice") << QStringList{"+250", "pay", "+300-250", "pay"} << 255.0;
        QTest::newRow("credit memo paid, then deleted") << QStringList{"+250", "pay", "-250", "pay", "x2", "pay"} << 212.5;
        // The bill of a paid day goes only while another line bills the day.
        QTest::newRow("bill renumbered") << QStringList{"+250", "pay", "+250", "x1", "pay"} << 212.5;
        QTest::newRow("bill renumbered, credit memo deleted")
            << QStringList{"+250", "pay", "-250", "pay", "x1", "x2", "+250", "pay"} << 212.5;
        QTest::newRow("credited twice, billed again once")
            << QStringList{"+250", "pay", "-250", "pay", "+250", "pay", "-250", "pay"} << 0.0;
        QTest::newRow("two bills, one paid before the other") << QStringList{"+250", "pay", "+250", "pay"} << 425.0;
        // What the office paid a line-day stands; only the credit's own amount comes back.
        QTest::newRow("paid less by the office, then a credit deleted")
            << QStringList{"+250", "pay-12.5", "-50", "pay", "x2", "pay", "pay"} << 200.0;
    }
    void correctionsAfterTheDayWasPaid()
    {
        QFETCH(QStringList, steps);
        QFETCH(double, paid);
        Fixture f;
        const qint64 o = owner(f, "Ann Owner");
        const qint64 bus = unit(f, "Coach 1", o);
        const qint64 c = customer(f, "The Band");
        const Item item = tour(f, c, bus, "Per Day", 250, 37.5);
        const QDate day(2024, 3, 1);
        QList<qint64> invoices;
        for (const QString& step : steps) {
            if (step.startsWith("pay")) {
                const double less = step.mid(4).toDouble();
                QList<OwnerCheck::PayDay> days;
                for (const OwnerDueRow& r : march(f))
                    days << OwnerCheck::PayDay{r, r.Due - less, QString()};
                const OwnerCheck::Created created = OwnerCheck::create(f.db(), days, QDate(2024, 4, 30), "anna", QDateTime());
                QCOMPARE(created.alreadyPaid, 0);
                QVERIFY(created.noLongerPaid.isEmpty());
                QVERIFY(march(f).isEmpty());
            } else if (step.startsWith('x')) {
                QVERIFY(Invoice::remove(f.db(), invoices.at(step.mid(1).toInt() - 1)));
            } else {
                const qsizetype split = step.indexOf('-', 1);
                const double amount = step.left(split).toDouble();
                const qint64 id = invoice(f, item, c, bus, day, day, amount, 1);
                if (split > 0) {
                    // The same invoice takes the day back on a second line.
                    QList<InvoiceItem> lines = Invoice::items(f.db(), id);
                    InvoiceItem back = lines.first();
                    back.PriceExt = -step.mid(split + 1).toDouble();
                    back.Rate = back.PriceExt;
                    lines << back;
                    Invoice::replaceItems(f.db(), id, lines);
                }
                invoices << id;
            }
        }
        const double total = DbValue::toMoney(f.db().scalar("SELECT SUM(Amount) FROM OwnerCheckDetail"));
        QCOMPARE(qRound64(total * 100), qRound64(paid * 100));
    }

    // Payments on the invoice: the sum of all and the latest date, on every row of it.
    void payments()
    {
        Fixture f;
        const Daily d = daily(f);
        payment(f, d.customer, d.invoice, 1000, QDate(2024, 4, 20));
        payment(f, d.customer, d.invoice, 1250, QDate(2024, 4, 10));
        for (const OwnerDueRow& r : march(f)) {
            QCOMPARE(r.AmountPaid, std::optional<double>(2250));
            QCOMPARE(r.LastPaymentDate, QDate(2024, 4, 20));
        }
    }

    // The range clips the lines' days; a start after the end lists nothing and asks nothing.
    void dateRange()
    {
        Fixture f;
        daily(f);
        QCOMPARE(OwnerDueRow::query(f.db(), QDate(2024, 3, 9), QDate(2024, 3, 20)).size(), 1);
        QCOMPARE(OwnerDueRow::query(f.db(), QDate(2024, 2, 1), QDate(2024, 3, 1)).size(), 1);
        QCOMPARE(OwnerDueRow::query(f.db(), QDate(2024, 3, 10), QDate(2024, 3, 31)).size(), 0);
        f.db().resetStatementCount();
        QCOMPARE(OwnerDueRow::query(f.db(), QDate(2024, 3, 31), QDate(2024, 3, 1)).size(), 0);
        QCOMPARE(f.db().statementCount(), quint64(0));
    }

    // Owners of one name stay apart, by ID, and each gets his own check.
    void sameNamedOwners()
    {
        Fixture f;
        const qint64 c = customer(f, "The Band");
        const qint64 first = owner(f, "Sam Same");
        const qint64 second = owner(f, "Sam Same");
        const qint64 busB = unit(f, "A Coach", second);
        const qint64 busA = unit(f, "B Coach", first);
        const Item itemB = tour(f, c, busB, "Per Day", 100, 0);
        const Item itemA = tour(f, c, busA, "Per Day", 100, 0);
        invoice(f, itemB, c, busB, QDate(2024, 3, 1), QDate(2024, 3, 2), 200, 2);
        invoice(f, itemA, c, busA, QDate(2024, 3, 1), QDate(2024, 3, 2), 200, 2);
        const QList<OwnerDueRow> rows = march(f);
        QCOMPARE(rows.size(), 4);
        QList<qint64> owners;
        QList<OwnerCheck::PayDay> days;
        for (const OwnerDueRow& r : rows) {
            owners << r.OwnerID;
            days << OwnerCheck::PayDay{r, r.Due, QString()};
        }
        QCOMPARE(owners, QList<qint64>({first, first, second, second}));
        const OwnerCheck::Created created = OwnerCheck::create(f.db(), days, QDate(2024, 4, 30), "anna", QDateTime());
        QCOMPARE(created.checkIds.size(), 2);
        QCOMPARE(f.db().scalar("SELECT OwnerID FROM OwnerChecks WHERE ID = ?", {created.checkIds.at(1)}).toLongLong(),
                 second);
    }

    // Days of owners A, A, B in the daily block and A in the monthly block make three checks in
    // one transaction; the days drop out of the list.
    void createChecks()
    {
        Fixture f;
        const qint64 c = customer(f, "The Band");
        const qint64 a = owner(f, "Owner A");
        const qint64 b = owner(f, "Owner B");
        const qint64 busA = unit(f, "Coach A", a);
        const qint64 busB = unit(f, "Coach B", b);
        const qint64 trailerA = unit(f, "Trailer A", a, "Trailer");
        const Item itemA = tour(f, c, busA, "Per Day", 250, 37.5);
        const Item itemB = tour(f, c, busB, "Per Day", 250, 37.5);
        const Item itemM = tour(f, c, trailerA, "Per Month", 1000, 150);
        invoice(f, itemA, c, busA, QDate(2024, 3, 1), QDate(2024, 3, 2), 500, 2);
        invoice(f, itemB, c, busB, QDate(2024, 3, 1), QDate(2024, 3, 1), 250, 1);
        invoice(f, itemM, c, trailerA, QDate(2024, 3, 15), QDate(2024, 3, 31), 1000, 1, "Monthly", "Trailer");
        const QList<OwnerDueRow> rows = march(f);
        QCOMPARE(rows.size(), 2 + 1 + 17);
        QList<OwnerCheck::PayDay> days{{rows.at(0), 100, "first"}, {rows.at(1), rows.at(1).Due, QString()},
                                       {rows.at(2), rows.at(2).Due, QString()}, {rows.at(3), rows.at(3).Due, "m"}};
        const QDateTime now(QDate(2024, 4, 30), QTime(10, 30));
        f.db().resetStatementCount();
        const OwnerCheck::Created created = OwnerCheck::create(f.db(), days, QDate(2024, 5, 1), "anna", now);
        QCOMPARE(created.checkIds.size(), 3);
        QCOMPARE(created.alreadyPaid, 0);
        QCOMPARE(f.count("OwnerChecks"), 3);
        QList<int> perCheck;
        for (qint64 id : created.checkIds)
            perCheck << f.count("OwnerCheckDetail", "CheckID = ?", {id});
        QCOMPARE(perCheck, QList<int>({2, 1, 1}));
        const auto first = f.db().row("SELECT OwnerID, CheckDate, Memo, QBID, ToDelete, EnteredDate, EnteredBy "
                                      "FROM OwnerChecks WHERE ID = ?", {created.checkIds.at(0)});
        QCOMPARE(first->value(0).toLongLong(), a);
        QCOMPARE(DbValue::toDate(first->value(1)), QDate(2024, 5, 1));
        QCOMPARE(first->value(2).toString(), QString());
        QCOMPARE(first->value(3).toString(), QString());
        QCOMPARE(first->value(4).toInt(), 0);
        QCOMPARE(DbValue::toDateTime(first->value(5)), now);
        QCOMPARE(first->value(6).toString(), QStringLiteral("anna"));
        const auto detail = f.db().row("SELECT TheDate, OwnerID, BusID, TourID, TourItemID, CustomerID, InvoiceID, "
                                       "Amount, Memo, DaysInMonth FROM OwnerCheckDetail WHERE CheckID = ? ORDER BY TheDate",
                                       {created.checkIds.at(0)});
        QCOMPARE(DbValue::toDate(detail->value(0)), QDate(2024, 3, 1));
        QCOMPARE(detail->value(2).toLongLong(), busA);
        QCOMPARE(detail->value(3).toLongLong(), itemA.tourId);
        QCOMPARE(detail->value(5).toLongLong(), c);
        QCOMPARE(DbValue::toMoney(detail->value(7)), 100.0);
        QCOMPARE(detail->value(8).toString(), QStringLiteral("first"));
        QCOMPARE(detail->value(9).toInt(), 2);
        const auto monthly = f.db().row("SELECT DaysInMonth, Amount, OwnerID FROM OwnerCheckDetail WHERE CheckID = ?",
                                        {created.checkIds.at(2)});
        QCOMPARE(monthly->value(0).toInt(), 17);
        QCOMPARE(DbValue::toMoney(monthly->value(1)), 50.0);
        QCOMPARE(monthly->value(2).toLongLong(), a);
        QCOMPARE(march(f).size(), 16);

        // The same days again (a list filled before these checks): nothing is paid twice.
        const OwnerCheck::Created again = OwnerCheck::create(f.db(), days, QDate(2024, 5, 1), "bert", now);
        QCOMPARE(again.checkIds.size(), 0);
        QCOMPARE(again.alreadyPaid, 4);
        QCOMPARE(f.count("OwnerCheckDetail"), 4);
        // No days, no statements.
        f.db().resetStatementCount();
        QVERIFY(OwnerCheck::create(f.db(), {}, QDate(2024, 5, 1), "anna", now).checkIds.isEmpty());
        QCOMPARE(f.db().statementCount(), quint64(0));
    }

    // A failure part way writes nothing.
    void createIsAllOrNothing()
    {
        Fixture f;
        const Daily d = daily(f);
        const QList<OwnerDueRow> rows = march(f);
        QList<OwnerCheck::PayDay> days{{rows.at(0), 1, QString()}, {rows.at(1), 1, QString(QChar(0))}};
        QVERIFY_THROWS_EXCEPTION(DbError, OwnerCheck::create(f.db(), days, QDate(2024, 5, 1), "anna", QDateTime()));
        QCOMPARE(f.count("OwnerChecks"), 0);
        QCOMPARE(f.count("OwnerCheckDetail"), 0);
        QCOMPARE(march(f).size(), 9);
        Q_UNUSED(d);
    }

    // Deleting: an unsent check goes with its days; a sent one (an identifier or the link's
    // "Remove From List" stamp) is only marked, again and again; a missing one is gone.
    void deleteCheck_data()
    {
        QTest::addColumn<QString>("qbid");
        QTest::addColumn<int>("outcome");
        QTest::newRow("never sent") << QString() << int(OwnerCheck::Deleted::Removed);
        QTest::newRow("sent") << "80000012-1700000000" << int(OwnerCheck::Deleted::MarkedToDelete);
        QTest::newRow("removed from list") << "anna 4/30/2024 10:30:00 AM" << int(OwnerCheck::Deleted::MarkedToDelete);
    }
    void deleteCheck()
    {
        QFETCH(QString, qbid);
        QFETCH(int, outcome);
        Fixture f;
        const Daily d = daily(f);
        const qint64 id = check(f, d.owner, {QDate(2024, 3, 1), QDate(2024, 3, 2)}, d.bus, d.item, d.customer,
                                d.invoice, qbid);
        const qint64 kept = check(f, d.owner, {QDate(2024, 3, 3)}, d.bus, d.item, d.customer, d.invoice);
        QCOMPARE(int(OwnerCheck::remove(f.db(), id)), outcome);
        const bool removed = outcome == int(OwnerCheck::Deleted::Removed);
        QCOMPARE(f.count("OwnerChecks", "ID = ?", {id}), removed ? 0 : 1);
        QCOMPARE(f.count("OwnerCheckDetail", "CheckID = ?", {id}), removed ? 0 : 2);
        QCOMPARE(f.count("OwnerCheckDetail", "CheckID = ?", {kept}), 1);
        if (!removed) {
            QCOMPARE(f.db().scalar("SELECT ToDelete FROM OwnerChecks WHERE ID = ?", {id}).toInt(), 1);
            QCOMPARE(int(OwnerCheck::remove(f.db(), id)), outcome);
        }
        // Either way its days are owed again.
        QCOMPARE(march(f).size(), 8);
        QCOMPARE(int(OwnerCheck::remove(f.db(), 9999)), int(OwnerCheck::Deleted::Gone));
    }

    // The existing checks of a range of check dates, with their totals.
    void listChecks()
    {
        Fixture f;
        const Daily d = daily(f);
        const qint64 later = f.add("OwnerChecks", {{"OwnerID", d.owner}, {"CheckDate", QDate(2024, 4, 20)},
                                                   {"QBID", "QB-9"}, {"ToDelete", 1}, {"EnteredBy", "bert"},
                                                   {"EnteredDate", QDateTime(QDate(2024, 4, 20), QTime(9, 5))}});
        const qint64 earlier = check(f, d.owner, {QDate(2024, 3, 1), QDate(2024, 3, 2)}, d.bus, d.item, d.customer,
                                     d.invoice);
        f.add("OwnerChecks", {{"OwnerID", d.owner}, {"CheckDate", QDate(2024, 5, 1)}});
        f.db().resetStatementCount();
        const QList<OwnerCheck::Listed> checks = OwnerCheck::list(f.db(), QDate(2024, 4, 1), QDate(2024, 4, 30));
        QCOMPARE(f.db().statementCount(), quint64(1));
        QCOMPARE(checks.size(), 2);
        QCOMPARE(checks.at(0).ID, earlier);
        QCOMPARE(checks.at(0).Total, std::optional<double>(2));
        QCOMPARE(checks.at(0).OwnerName, QStringLiteral("Ann Owner"));
        QCOMPARE(checks.at(1).ID, later);
        QVERIFY(!checks.at(1).Total);
        QVERIFY(checks.at(1).ToDelete);
        QCOMPARE(checks.at(1).QBID, QStringLiteral("QB-9"));
        QCOMPARE(checks.at(1).EnteredBy, QStringLiteral("bert"));
    }
};

QTEST_MAIN(tst_ownerdue)
#include "tst_ownerdue.moc"
