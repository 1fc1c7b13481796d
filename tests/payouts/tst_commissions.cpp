/*
 * Checks the commission figures that the payouts code derives from buses, tours, invoices and
 * payments, comparing what it returns for freshly written rows with results worked by hand.
 * Helpers store the rows a case needs and turn results into short texts, so one list comparison
 * covers content, order and count. The dropped-tour cases build on their own earlier steps:
 * invoice, payment, earned commission, then removal and add-back. A reversal row keeps the tour's
 * number in InvoiceID, where a commission row keeps an invoice's, and two cases give a tour and an
 * unrelated invoice the same number to prove they stay apart.
 */
#include "CommissionFixture.h"
#include "core/Database.h"
#include "core/Format.h"
#include "core/Schema.h"
#include "payouts/BusCommission.h"
#include "payouts/CommissionLedger.h"
#include "payouts/DroppedTours.h"

#include <QtTest>

using namespace CommissionFixture;

// The commission records: the bus commission figures, the dropped-tour reversals and the
// ledger with its manual entries.
class tst_commissions : public QObject
{
    Q_OBJECT

    static qint64 bus(Fixture& f, const QString& name, const QString& type = "Bus", int inactive = 0)
    {
        // Type and Inactive are set on each bus because the viewer chooses the buses it lists by
        // them; the defaults give one that is listed.
        return f.add("Bus", {{"Name", name}, {"Type", type}, {"Inactive", inactive}});
    }
    // A bus invoice line of `amount` on an invoice of `total` of which `paid` is paid.
    static void sale(Fixture& f, qint64 busId, double amount, double total, double paid, QDate date,
                     const QString& acct = "Bus")
    {
        // The invoice belongs to no tour and no customer (both 0), so sales are found through the
        // line's BusID and the invoice's date. `amount` may be less than `total`: the line then
        // counts as paid in the invoice's proportion, 400 of 1000 with 250 paid giving 400 x 250 /
        // 1000 = 100.
        const qint64 inv = invoice(f, 0, 0, total, paid, date);
        f.add("InvoiceItems", {{"InvoiceID", inv}, {"Row", 1}, {"BusID", busId}, {"Acct", acct}, {"PriceExt", amount}});
    }
    // A new tour holding one item of the bus, so two calls for the same bus are two separate
    // leases. `in` is travel days before the start and `out` travel days after the end.
    static void lease(Fixture& f, qint64 busId, QDate start, QDate end, double in = 0, double out = 0,
                      const QString& status = "Contract - Signed")
    {
        // The tour gets null dates of its own; the days that count come from the item's dates and
        // travel days below.
        const qint64 t = tour(f, 0, "Lease", QDate(), QDate(), status);
        f.addRow("TourItems", {{"TourID", t}, {"ID", 1}, {"BusID", busId}, {"StartDate", start}, {"EndDate", end},
                               {"TravelDaysIn", in}, {"TravelDaysOut", out}});
    }
    // One bus as text: name, sales, paid, days used, utilization, owner's part, company's part.
    // Money is fixed to two decimals and the utilization fraction goes through Format::percent
    // (0.7 reads 70.00%), so rounding noise in the doubles can't fail a comparison.
    static QString row(const BusCommission::BusRow& r)
    {
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
            .arg(r.BusName)
            .arg(r.Sales, 0, 'f', 2)
            .arg(r.Paid, 0, 'f', 2)
            .arg(r.DaysUsed)
            .arg(Format::percent(r.Utilization))
            .arg(r.OwnerPaid, 0, 'f', 2)
            .arg(r.CompanyPaid, 0, 'f', 2);
    }
    // Keeps the order of the list, so a comparison with the result also checks how the query
    // sorts: by customer, then by tour name.
    static QStringList names(const QList<DroppedTours::Tour>& tours)
    {
        QStringList out;
        for (const DroppedTours::Tour& t : tours)
            out << t.CustomerName + " - " + t.TourName;
        return out;
    }
    // Adds up an employee's commission on one tour, net of reversals; 0 means that everything
    // earned has been taken back. The two kinds of row need different conditions: others reach the
    // tour through their invoice, while a reversal's InvoiceID is the tour's ID itself. Without
    // the test on TranType, a reversal could be credited to the tour of an invoice that happens to
    // have that number.
    static double sumFor(Fixture& f, qint64 employee, qint64 tourId)
    {
        // What the employee holds on the tour: the rows of its invoices and its reversal rows.
        return DbValue::toMoney(f.db().scalar(
            "SELECT SUM(Amount) FROM EmployeeCommission WHERE EmployeeID = ? AND "
            "((TranType <> ? AND InvoiceID IN (SELECT ID FROM Invoice WHERE TourID = ?)) OR (TranType = ? AND InvoiceID = ?))",
            {employee, CommissionTranType::Reversed, tourId, CommissionTranType::Reversed, tourId}));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function, and before each data row of the data-driven
    // ones, so the log shows which database engine a failure came from.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // The worked example: a 30-day range, two buses leased 21 and 24 days, 12,000.00 and
    // 8,000.00 collected. Two statements whatever the number of buses.
    void viewerExample()
    {
        // June has 30 days. Coach A is leased from the 1st to the 21st, both ends counted, which
        // is 21 days or 70%; Coach B from the 5th to the 28th, 24 days or 80%. Both invoices are
        // paid in full, so Paid equals Sales.
        Fixture f;
        const qint64 a = bus(f, "Coach A");
        const qint64 b = bus(f, "Coach B");
        sale(f, a, 12000, 12000, 12000, QDate(2024, 6, 15));
        sale(f, b, 8000, 8000, 8000, QDate(2024, 6, 30));
        lease(f, a, QDate(2024, 6, 1), QDate(2024, 6, 21));
        lease(f, b, QDate(2024, 6, 5), QDate(2024, 6, 28));
        // Reset after the set-up, whose own inserts would otherwise be counted with the statements
        // of the query.
        f.db().resetStatementCount();
        const auto rows = BusCommission::rows(f.db(), QDate(2024, 6, 1), QDate(2024, 6, 30));
        QCOMPARE(f.db().statementCount(), quint64(2));
        // A failed QCOMPARE leaves the test function, so checking the size first keeps rows[0] and
        // rows[1] from reading past the end of the list.
        QCOMPARE(rows.size(), 2);
        // The collected money is split 85 to 15 between owner and company: 12,000 gives 10,200 and
        // 1,800.
        QCOMPARE(row(rows[0]), QStringLiteral("Coach A|12000.00|12000.00|21|70.00%|10200.00|1800.00"));
        QCOMPARE(row(rows[1]), QStringLiteral("Coach B|8000.00|8000.00|24|80.00%|6800.00|1200.00"));
        // Utilization over all buses is days used over bus-days available: (21 + 24) / (2 x 30) =
        // 75%. The commission is then 20,000 x (0.75 - 0.5) x 1.5% = 75.
        const BusCommission::Totals t = BusCommission::totals(rows, 30);
        QCOMPARE(Format::percent(t.Utilization), QStringLiteral("75.00%"));
        QCOMPARE(t.Commission, 75.0);
        QCOMPARE(t.Paid, 20000.0);
        QCOMPARE(t.OwnerPaid, 17000.0);
        QCOMPARE(t.CompanyPaid, 3000.0);
    }

    // The rows fix a commission of 1.5% of the money collected for the part of utilization above
    // one half: 20,000 x (1.0 - 0.5) x 0.015 = 150. At or below half the result is 0, not a
    // negative amount. There is no cap at full use, since two leases on the same days can push
    // utilization past 1: at 1.25 the result is 20,000 x 0.75 x 0.015 = 225.
    void utilizationCommission_data()
    {
        QTest::addColumn<double>("collected");
        QTest::addColumn<double>("u");
        QTest::addColumn<double>("commission");
        QTest::newRow("half") << 20000.0 << 0.5 << 0.0;
        QTest::newRow("below half") << 20000.0 << 0.3 << 0.0;
        QTest::newRow("three quarters") << 20000.0 << 0.75 << 75.0;
        QTest::newRow("full: 0.75 %") << 20000.0 << 1.0 << 150.0;
        QTest::newRow("beyond full") << 20000.0 << 1.25 << 225.0;
        QTest::newRow("nothing collected") << 0.0 << 0.9 << 0.0;
    }
    // Calls the formula directly, without a database, once for each row of the data function
    // above.
    void utilizationCommission()
    {
        QFETCH(double, collected);
        QFETCH(double, u);
        QFETCH(double, commission);
        QCOMPARE(BusCommission::utilizationCommission(collected, u), commission);
    }

    // Days leased: travel days count, by calendar day inside the range; two items on one day
    // count it twice; only contracted tours; sales by invoice date, "Bus" lines alone, the paid
    // share of each line; sub-lease buses, trailers and inactive buses are not listed.
    void viewerCountsWhatTheOfficeCounts()
    {
        // Buses are created in the order Travel, Clipped, Twice, Sales, yet the result is expected
        // by name, so the comparison at the end also proves the sorting.
        Fixture f;
        const qint64 travel = bus(f, "Travel");
        // The item covers 10 days; two travel days before and one after make it July 3 to July 15,
        // 13 days, and 13 / 31 is 41.94%.
        lease(f, travel, QDate(2024, 7, 5), QDate(2024, 7, 14), 2, 1);   // 13 days with travel
        const qint64 clipped = bus(f, "Clipped");
        // The two leases that cross the edges of July leave 3 + 2 = 5 days inside it; the five
        // travel days after August 10 lie outside. The items with status Quote and Other would add
        // three days each if they were counted.
        lease(f, clipped, QDate(2024, 6, 20), QDate(2024, 7, 3));        // 3 days of July
        lease(f, clipped, QDate(2024, 7, 30), QDate(2024, 8, 10), 0, 5); // 2 days of July
        lease(f, clipped, QDate(2024, 7, 10), QDate(2024, 7, 12), 0, 0, "Quote");
        lease(f, clipped, QDate(2024, 7, 10), QDate(2024, 7, 12), 0, 0, "Other");
        const qint64 twice = bus(f, "Twice");
        // Both tours cover the whole month and both contract statuses count, so the bus has 62
        // days used out of 31, which is 200%.
        lease(f, twice, QDate(2024, 7, 1), QDate(2024, 7, 31));
        lease(f, twice, QDate(2024, 7, 1), QDate(2024, 7, 31), 0, 0, "Contract - Verbal");
        const qint64 sales = bus(f, "Sales");
        // Sales of this bus come to 400 + 300 + 50 = 750, of which 100 is paid. The line on an
        // invoice of 0 adds its 50 to the sales but nothing to the paid part, where a paid share
        // of 0 / 0 has no value.
        sale(f, sales, 400, 1000, 250, QDate(2024, 7, 31));       // a quarter paid: 100.00
        sale(f, sales, 300, 300, 0, QDate(2024, 7, 1));           // unpaid
        sale(f, sales, 50, 0, 0, QDate(2024, 7, 2));              // an invoice of 0
        sale(f, sales, 999, 999, 999, QDate(2024, 6, 30));        // before the range
        sale(f, sales, 777, 777, 777, QDate(2024, 7, 3), "Trailer");
        // The three travel days before August 1 are July 29 to 31, so a lease that starts after
        // the range still gives 3 days.
        lease(f, sales, QDate(2024, 8, 1), QDate(2024, 8, 9), 3); // travel days reach back into July
        const qint64 sub = bus(f, "Sub", "Sub-Lease Bus");
        // This lease, and the sale on the inactive bus below, give the excluded buses figures
        // inside the range, so their absence from the result comes from the bus itself and not
        // from a lack of rows.
        lease(f, sub, QDate(2024, 7, 1), QDate(2024, 7, 31));
        bus(f, "Trailer", "Trailer");
        const qint64 gone = bus(f, "Gone", "Bus", 1);
        sale(f, gone, 100, 100, 100, QDate(2024, 7, 3));

        QStringList got;
        // July has 31 days, the divisor of the percentages below.
        for (const auto& r : BusCommission::rows(f.db(), QDate(2024, 7, 1), QDate(2024, 7, 31)))
            got << row(r);
        QCOMPARE(got, QStringList({"Clipped|0.00|0.00|5|16.13%|0.00|0.00",
                                   "Sales|750.00|100.00|3|9.68%|85.00|15.00",
                                   "Travel|0.00|0.00|13|41.94%|0.00|0.00",
                                   "Twice|0.00|0.00|62|200.00%|0.00|0.00"}));
        // One day: the day count is 1; an end before the start lists nothing.
        QCOMPARE(BusCommission::daysOfRange(QDate(2024, 7, 1), QDate(2024, 7, 1)), 1);
        // A reversed range counts 0 days, which would be the divisor of the utilization; the
        // viewer returns no rows for it.
        QCOMPARE(BusCommission::daysOfRange(QDate(2024, 7, 2), QDate(2024, 7, 1)), 0);
        QVERIFY(BusCommission::rows(f.db(), QDate(2024, 7, 2), QDate(2024, 7, 1)).isEmpty());
    }

    // The totals are wide: 100 buses over a leap year hold 36,600 bus-days.
    void totalsOfManyBusesOverAYear()
    {
        // The rows are filled in by hand, as totals works on the list alone. 100 x 366 days used
        // over 100 x 366 days available is exactly 1, and the commission is 100,000 x 0.5 x 0.015
        // = 750.
        QList<BusCommission::BusRow> rows(100);
        for (auto& r : rows) {
            r.DaysUsed = 366;
            r.Paid = 1000;
        }
        const auto t = BusCommission::totals(rows, 366);
        QCOMPARE(t.Utilization, 1.0);
        QCOMPARE(t.Commission, 750.0);
        // With no buses there are no available days either, and the result must be 0 instead of 0
        // / 0, which would be NaN.
        QCOMPARE(BusCommission::totals({}, 30).Utilization, 0.0);
        QCOMPARE(BusCommission::totals({}, 30).Commission, 0.0);
    }

    // The printout's rows live in a scratch table of the connection: two users printing at the
    // same moment each get their own rows.
    void printoutRowsStayWithTheirConnection()
    {
        // A second connection to the same database stands for the other user; both fill a table of
        // the same name.
        TestDb::Fresh fresh;
        auto other = Database::connect(fresh.connectionString(), QStringLiteral("second-user"));
        BusCommission::BusRow a;
        a.BusID = 1;
        a.BusName = "Coach A";
        a.BusType = "Bus";
        a.Sales = 12000;
        a.Paid = 12000;
        a.DaysUsed = 21;
        a.Utilization = 0.7;
        a.OwnerPaid = 10200;
        a.CompanyPaid = 1800;
        BusCommission::BusRow b = a;
        b.BusName = "Coach B";
        // Two buses of 21 days each over 30 days give 42 / 60 = 0.7, with 24,000 collected and
        // 3,600 for the company.
        const auto totals = BusCommission::totals({a, b}, 30);
        BusCommission::fillReport(fresh.db(), QDate(2024, 6, 1), QDate(2024, 6, 30), {a, b}, totals);
        BusCommission::fillReport(*other, QDate(2024, 6, 1), QDate(2024, 6, 30), {b}, BusCommission::totals({b}, 30));
        // Filling again on the same connection must replace the earlier rows; if they were kept,
        // four would be read below instead of two.
        BusCommission::fillReport(fresh.db(), QDate(2024, 6, 1), QDate(2024, 6, 30), {a, b}, totals);   // again
        const auto mine = fresh.db().rows("SELECT BusName, Utilization, TotalUtilization, TotalCommission, "
                                          "TotalCompanyPaid, StartDate, DaysUsed FROM tmpCommissionReport ORDER BY ID");
        QCOMPARE(mine.size(), 2);
        QCOMPARE(DbValue::toText(mine[0].value(0)), QStringLiteral("Coach A"));
        QCOMPARE(DbValue::toText(mine[1].value(0)), QStringLiteral("Coach B"));
        // A bus's own Utilization is stored as the fraction 0.7, but TotalUtilization as the
        // percentage 70. The totals are read from the second row here because each row of the
        // report carries them.
        QCOMPARE(DbValue::toDouble(mine[0].value(1)), 0.7);
        QCOMPARE(DbValue::toDouble(mine[1].value(2)), 70.0);
        QCOMPARE(DbValue::toDouble(mine[1].value(3)), 72.0);   // 24,000 x 0.3 / 100
        QCOMPARE(DbValue::toDouble(mine[1].value(4)), 3600.0);
        QCOMPARE(DbValue::toDate(mine[0].value(5)), QDate(2024, 6, 1));
        QCOMPARE(DbValue::toDouble(mine[0].value(6)), 21.0);
        // The other connection still sees its single row, although the first has filled its own
        // table twice.
        QCOMPARE(other->scalar("SELECT COUNT(*) FROM tmpCommissionReport").toInt(), 1);
        // A scratch table is not part of the schema, so it must not appear among the declared
        // table names.
        QVERIFY(!Schema::tableNames().contains("tmpCommissionReport"));
    }

    // Past due: dropped before today, not fully paid, commission left net of reversals. A drop
    // date of today is not listed, yesterday is.
    void pastDueTours()
    {
        Fixture f;
        const QDate today(2024, 5, 10);
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        const qint64 e1 = f.addUser("ella", "pw");
        struct Case { const char* name; QDate end; double total; double paid; double commission; };
        // The first and the last case qualify; each of the four between them breaks one condition.
        // The drop date is the tour's end, so a tour without one has not been dropped. The quote
        // shows that status plays no part, and, with no payment at all, that missing payments
        // count as 0.
        const Case cases[] = {
            {"Dropped yesterday", today.addDays(-1), 1000, 300, 100},
            {"Dropped today", today, 1000, 300, 100},
            {"Paid exactly", today.addDays(-5), 1000, 1000, 100},
            {"No commission", today.addDays(-5), 1000, 300, 0},
            {"No items", QDate(), 1000, 300, 100},
            {"Quote dropped", today.addDays(-3), 500, 0, 20},
        };
        for (const Case& c : cases) {
            const qint64 t = tour(f, acme, c.name, QDate(2024, 4, 1), c.end,
                                  QString(c.name).startsWith("Quote") ? "Quote" : "Contract - Signed");
            // No paid amount is given to the invoice here; the tour's paid total comes from the
            // payment recorded below, and a case of 0 records none.
            const qint64 inv = invoice(f, t, acme, c.total);
            if (c.paid)
                paid(f, inv, c.paid);
            if (c.commission)
                earned(f, e1, "Bus", inv, c.commission);
        }
        // A tour with nothing invoiced and no commission has nothing to take back, however long
        // ago it was dropped.
        const qint64 none = tour(f, acme, "No invoices", QDate(2024, 4, 1), today.addDays(-9));
        Q_UNUSED(none);
        f.db().resetStatementCount();
        const auto due = DroppedTours::pastDue(f.db(), today);
        // One statement for seven tours: the sums are made in the query and not tour by tour.
        QCOMPARE(f.db().statementCount(), quint64(1));
        QCOMPARE(names(due), QStringList({"Acme - Dropped yesterday", "Acme - Quote dropped"}));
        QCOMPARE(due[0].DropDate, today.addDays(-1));
        QCOMPARE(due[0].TotalInvoiced, 1000.0);
        QCOMPARE(due[0].TotalPaid, 300.0);
        QCOMPARE(due[0].balance(), 700.0);
        QCOMPARE(due[0].TotalCommission, 100.0);
    }

    // A tour's figures are the sums over all its invoices: a paid invoice carrying the commission
    // and an unpaid one make the tour past due; an overpaid invoice can cover an unpaid one; two
    // payments on one invoice are both counted; commission on either invoice counts.
    void pastDueSumsEveryInvoiceOfTheTour()
    {
        Fixture f;
        const QDate today(2024, 5, 10);
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        const qint64 e1 = f.addUser("ella", "pw");
        auto dropped = [&](const char* name) { return tour(f, acme, name, QDate(2024, 4, 1), today.addDays(-2)); };

        // 1000 invoiced, 600 paid, commission 50 + 10 = 60. The commission hangs on the invoice
        // that is paid, so judging each invoice by itself would find nothing due on this tour.
        const qint64 twoInvoices = dropped("Two invoices");
        const qint64 paidOne = invoice(f, twoInvoices, acme, 600);
        paid(f, paidOne, 600);
        earned(f, e1, "Bus", paidOne, 50);
        earned(f, e1, "Driver", paidOne, 10);
        invoice(f, twoInvoices, acme, 400);

        // 500 + 400 invoiced against 900 paid leaves a balance of 0, so the tour stays off the
        // list although its second invoice has no payment.
        const qint64 covered = dropped("Covered by another invoice");
        const qint64 overpaid = invoice(f, covered, acme, 500);
        paid(f, overpaid, 900);
        earned(f, e1, "Bus", overpaid, 50);
        invoice(f, covered, acme, 400);

        const qint64 twoPayments = dropped("Two payments");
        const qint64 inv = invoice(f, twoPayments, acme, 1000);
        paid(f, inv, 300);
        paid(f, inv, 700);
        earned(f, e1, "Bus", inv, 80);

        // Two payments on one invoice show whether the sums are made separately. Joining invoices
        // to payments before adding would count the 1000 once per payment and give 2200 invoiced
        // instead of 1200; the paid sum is 250 + 250 + 100 = 600.
        const qint64 shortTwice = dropped("Short twice");
        const qint64 first = invoice(f, shortTwice, acme, 1000);
        paid(f, first, 250);
        paid(f, first, 250);
        const qint64 second = invoice(f, shortTwice, acme, 200);
        paid(f, second, 100);
        earned(f, e1, "Bus", second, 20);

        const auto due = DroppedTours::pastDue(f.db(), today);
        QCOMPARE(names(due), QStringList({"Acme - Short twice", "Acme - Two invoices"}));
        QCOMPARE(due[0].TotalInvoiced, 1200.0);
        QCOMPARE(due[0].TotalPaid, 600.0);
        QCOMPARE(due[0].TotalCommission, 20.0);
        QCOMPARE(due[1].TotalInvoiced, 1000.0);
        QCOMPARE(due[1].TotalPaid, 600.0);
        QCOMPARE(due[1].balance(), 400.0);
        QCOMPARE(due[1].TotalCommission, 60.0);
    }

    // The round trip: a removal writes -100.00 and -40.00 naming the tour; once paid the tour
    // is listed as paid and the add-back writes +100.00 and +40.00. The tour's number equals an
    // unrelated invoice's, whose rows are neither counted nor touched.
    void reversalRoundTrip()
    {
        Fixture f;
        const QDate today(2024, 5, 10);
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        const qint64 other = f.add("Customer", {{"Name", "Zed's"}});
        const qint64 e1 = f.addUser("ella", "pw1");
        const qint64 e2 = f.addUser("ed", "pw2");
        // The last argument fixes the tour's ID at 501, and Autumn's invoice below is given the
        // same number. Spring's reversals will hold 501 in InvoiceID, so a query that ignores
        // TranType would take 140 off Autumn's commission.
        const qint64 spring = tour(f, acme, "Spring", QDate(2024, 4, 1), QDate(2024, 5, 1), "Contract - Signed", 0, 501);
        const qint64 autumn = tour(f, other, "Autumn", QDate(2024, 4, 1), QDate(2024, 5, 2), "Contract - Signed", 0, 502);
        const qint64 autumnInvoice = invoice(f, autumn, other, 800, 100, QDate(2024, 4, 1), spring);   // same number
        const qint64 springInvoice = invoice(f, spring, acme, 2000, 500, QDate(2024, 4, 1), 900);
        // The 500 stored on the invoice and this payment of 500 are the same money, not two
        // amounts: the later payment of 1500 brings the balance of the 2000 to exactly 0.
        paid(f, springInvoice, 500);
        paid(f, autumnInvoice, 100);
        earned(f, e1, "Bus", springInvoice, 60);
        earned(f, e1, "Bus", springInvoice, 40);
        earned(f, e2, "Driver", springInvoice, 40);
        earned(f, e2, "Bus", autumnInvoice, 25);

        QCOMPARE(names(DroppedTours::pastDue(f.db(), today)), QStringList({"Acme - Spring", "Zed's - Autumn"}));
        // The posting's first date becomes the date of the reversal rows; the user and the time go
        // into their entry fields, as the audit check at the end shows.
        const DroppedTours::Posting removal{QDate(2024, 5, 9), "anna", QDateTime(today, QTime(10, 0))};
        // The count returned is of rows written, one for each employee and commission type: ella's
        // 60 and 40 become a single row of -100, and ed's 40 a second one.
        QCOMPARE(DroppedTours::removeCommissions(f.db(), {spring}, removal), 2);
        const QString e1Row = QStringLiteral("%1|Bus|-100.00|2024-05-09|(Commission Reversed) Acme - Spring").arg(e1);
        const QString e2Row = QStringLiteral("%1|Driver|-40.00|2024-05-09|(Commission Reversed) Acme - Spring").arg(e2);
        QCOMPARE(reversals(f, spring), QStringList({e1Row, e2Row}));
        // Zed's tour keeps its own commission, whatever names its invoice's number.
        const auto due = DroppedTours::pastDue(f.db(), today);
        // Spring is still unpaid but has left the list, because its commission net of reversals is
        // now 0.
        QCOMPARE(names(due), QStringList({"Zed's - Autumn"}));
        QCOMPARE(due[0].TotalCommission, 25.0);
        QCOMPARE(due[0].TotalCommissionReversed, 0.0);
        // Removed twice by mistake: nothing more is taken back.
        QCOMPARE(DroppedTours::removeCommissions(f.db(), {spring}, removal), 0);
        // Spring has reversals but still owes 1500; a tour needs both a settled balance and
        // commission still held back to be listed as paid.
        QVERIFY(DroppedTours::paid(f.db()).isEmpty());   // not paid yet

        paid(f, springInvoice, 1500);
        const auto paidTours = DroppedTours::paid(f.db());
        QCOMPARE(names(paidTours), QStringList({"Acme - Spring"}));
        QCOMPARE(paidTours[0].TotalCommissionReversed, -140.0);
        QCOMPARE(paidTours[0].balance(), 0.0);
        const DroppedTours::Posting addBack{QDate(2024, 6, 1), "anna", QDateTime(QDate(2024, 6, 1), QTime(9, 0))};
        QCOMPARE(DroppedTours::addBackCommissions(f.db(), {spring}, addBack), 2);
        // Skips the two removal rows. The add-back deletes nothing: it writes opposite rows of the
        // same type and description, dated by its own posting.
        QCOMPARE(reversals(f, spring).mid(2),
                 QStringList({QStringLiteral("%1|Bus|100.00|2024-06-01|(Commission Reversed) Acme - Spring").arg(e1),
                              QStringLiteral("%1|Driver|40.00|2024-06-01|(Commission Reversed) Acme - Spring").arg(e2)}));
        // The reversals now add up to 0, so the tour is no longer offered and can't be given its
        // commission twice.
        QVERIFY(DroppedTours::paid(f.db()).isEmpty());
        // Rows of type Reversed are left out because Spring's four also hold 501 in InvoiceID;
        // what remains is Autumn's one commission.
        QCOMPARE(f.count("EmployeeCommission", "InvoiceID = ? AND TranType <> ?",
                         {autumnInvoice, CommissionTranType::Reversed}), 1);
        // Reads the earliest reversal. No single payment gave rise to it, so its PaymentID is
        // null.
        const auto audit = f.db().row("SELECT EnteredBy, EditedBy, EnteredDate, PaymentID FROM EmployeeCommission "
                                      "WHERE TranType = ? ORDER BY ID", {CommissionTranType::Reversed});
        QCOMPARE(DbValue::toText(audit->value(0)), QStringLiteral("anna"));
        QCOMPARE(DbValue::toText(audit->value(1)), QStringLiteral("anna"));
        QCOMPARE(DbValue::toDateTime(audit->value(2)), QDateTime(today, QTime(10, 0)));
        QVERIFY(audit->value(3).isNull());
    }

    // Reverse, a later payment posts new commissions, reverse again: the second reversal takes
    // back only what is new, and the employee's balance on the tour is 0, not negative.
    void secondReversalTakesBackOnlyWhatIsNew()
    {
        Fixture f;
        const QDate today(2024, 5, 10);
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        const qint64 e1 = f.addUser("ella", "pw1");
        const qint64 e2 = f.addUser("ed", "pw2");
        const qint64 spring = tour(f, acme, "Spring", QDate(2024, 4, 1), QDate(2024, 5, 1));
        const qint64 inv = invoice(f, spring, acme, 2000);
        paid(f, inv, 500);
        earned(f, e1, "Bus", inv, 100);
        const DroppedTours::Posting first{QDate(2024, 5, 9), "anna", QDateTime(today, QTime(10, 0))};
        QCOMPARE(DroppedTours::removeCommissions(f.db(), {spring}, first), 1);
        // 1500 is still owed, but with the commission at 100 - 100 = 0 there is nothing left to
        // remove.
        QVERIFY(DroppedTours::pastDue(f.db(), today).isEmpty());

        paid(f, inv, 300);
        earned(f, e1, "Bus", inv, 30);
        earned(f, e2, "Driver", inv, 10);
        QCOMPARE(names(DroppedTours::pastDue(f.db(), today)), QStringList({"Acme - Spring"}));
        const DroppedTours::Posting second{QDate(2024, 5, 20), "anna", QDateTime(today, QTime(11, 0))};
        // Two rows: -30 for ella and -10 for ed. Taking back ella's full 130 again would leave her
        // at -100.
        QCOMPARE(DroppedTours::removeCommissions(f.db(), {spring}, second), 2);
        QCOMPARE(sumFor(f, e1, spring), 0.0);
        QCOMPARE(sumFor(f, e2, spring), 0.0);
        QCOMPARE(reversals(f, spring).size(), 3);
        QVERIFY(reversals(f, spring).at(1).contains("|Bus|-30.00|"));

        // Paid in full later: the add-back returns all three reversals at once.
        paid(f, inv, 1200);
        // Payments of 500 + 300 + 1200 settle the 2000. Ella's reversals of -100 and -30 come back
        // as one row of 130, so two rows are written for three reversals.
        QCOMPARE(DroppedTours::addBackCommissions(f.db(), {spring}, second), 2);
        QCOMPARE(sumFor(f, e1, spring), 130.0);
        QCOMPARE(sumFor(f, e2, spring), 10.0);
    }

    // The ledger list: by dates (both ends whole days) and employee; a reversal row shows its
    // own tour and customer, never those of an invoice of the same number.
    void ledgerList()
    {
        Fixture f;
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        const qint64 zed = f.add("Customer", {{"Name", "Zed"}});
        const qint64 e1 = f.addUser("ella", "pw1");
        const qint64 e2 = f.addUser("ed", "pw2");
        // The table's name is put into the text because SQL placeholders can stand for values but
        // not for names.
        f.db().execute(QStringLiteral("UPDATE %1 SET FirstName = ?, LastName = ? WHERE ID = ?").arg(f.db().userTable()),
                       {"Ella", "Baker", e1});
        f.db().execute(QStringLiteral("UPDATE %1 SET FirstName = ?, LastName = ? WHERE ID = ?").arg(f.db().userTable()),
                       {"Ed", "Adams", e2});
        const qint64 spring = tour(f, acme, "Spring", QDate(2024, 4, 1), QDate(2024, 5, 1), "Contract - Signed", 0, 601);
        const qint64 autumn = tour(f, zed, "Autumn", QDate(2024, 4, 1), QDate(2024, 5, 1), "Contract - Signed", 0, 602);
        // The invoice takes Spring's number, 601. The reversal of -100 below holds 601 as a tour,
        // the commission of 25 holds it as an invoice, and the list must resolve each by its type.
        const qint64 autumnInvoice = invoice(f, autumn, zed, 800, 0, QDate(2024, 4, 1), spring);
        earned(f, e1, "Bus", autumnInvoice, 25, QDate(2024, 5, 1));
        earned(f, e1, "Bus", spring, -100, QDate(2024, 5, 31), CommissionTranType::Reversed);
        earned(f, e2, "Driver", 0, 12.5, QDate(2024, 5, 31), CommissionTranType::Manual);
        earned(f, e2, "Driver", autumnInvoice, 7, QDate(2024, 6, 1));

        f.db().resetStatementCount();
        // An employee of 0 means everyone. The rows dated on the first and the last day are both
        // included, and that of June 1 is left out.
        const auto all = CommissionLedger::list(f.db(), QDate(2024, 5, 1), QDate(2024, 5, 31), 0);
        QCOMPARE(f.db().statementCount(), quint64(1));
        QStringList got;
        for (const auto& r : all)
            got << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(r.TranDate.toString(Qt::ISODate), r.EmployeeName, r.TranType,
                                                           r.CustomerName, r.TourName)
                       .arg(r.Amount);
        // Sorted by date and then by name, so Adams comes before Baker on May 31. The manual row
        // belongs to no invoice and shows an empty customer and tour.
        QCOMPARE(got, QStringList({"2024-05-01|Baker, Ella|Commission|Zed|Autumn|25",
                                   "2024-05-31|Adams, Ed|Manual|||12.5",
                                   "2024-05-31|Baker, Ella|Commission Reversed|Acme|Spring|-100"}));
        QCOMPARE(*all[2].InvoiceID, spring);
        // When each row was entered comes back as it was stored, on either engine.
        f.db().execute("UPDATE EmployeeCommission SET EnteredDate = ?, EnteredBy = ? WHERE ID = ?",
                       {QDateTime(QDate(2024, 5, 1), QTime(14, 5, 9)), "ella", all[0].ID});
        const auto again = CommissionLedger::list(f.db(), QDate(2024, 5, 1), QDate(2024, 5, 1), 0);
        QCOMPARE(again[0].EnteredDate, QDateTime(QDate(2024, 5, 1), QTime(14, 5, 9)));
        QCOMPARE(again[0].EnteredBy, QStringLiteral("ella"));
        QCOMPARE(CommissionLedger::list(f.db(), QDate(2024, 5, 31), QDate(2024, 5, 31), e2).size(), 1);
        // Moving both ends inward by one day leaves out every row, so the limits are exact.
        QCOMPARE(CommissionLedger::list(f.db(), QDate(2024, 5, 2), QDate(2024, 5, 30), 0).size(), 0);
    }

    // Manual entries: saved new, saved again (one row), only manual rows are loaded, changed or
    // deleted, and one that is gone is written anew.
    void manualEntries()
    {
        Fixture f;
        const qint64 e1 = f.addUser("ella", "pw1");
        CommissionLedger::ManualEntry e;
        e.TranDate = QDate(2024, 5, 3);
        e.EmployeeID = e1;
        e.CommissionTypeID = type(f, "Bus");
        // The apostrophe must come back unchanged from the database; the description is compared
        // after loading.
        e.Description = "Bonus for O'Hara's tour";
        e.Amount = -1234.5;
        e.save(f.db(), "anna", QDateTime(QDate(2024, 5, 3), QTime(9, 0)));
        QVERIFY(e.ID != 0);
        e.Amount = 10;
        // The first save has set the ID, so this one changes the stored row. The entry keeps anna
        // and her time as the one who entered it, and bob is recorded as the editor.
        e.save(f.db(), "bob", QDateTime(QDate(2024, 5, 4), QTime(9, 0)));
        QCOMPARE(f.count("EmployeeCommission"), 1);
        const auto loaded = CommissionLedger::ManualEntry::load(f.db(), e.ID);
        QVERIFY(loaded);
        QCOMPARE(loaded->Amount, 10.0);
        QCOMPARE(loaded->Description, e.Description);
        QCOMPARE(CommissionLedger::auditText(loaded->EnteredBy, loaded->EnteredDate), QStringLiteral("anna - 5/3/2024 9:00:00 AM"));
        QCOMPARE(CommissionLedger::auditText(loaded->EditedBy, loaded->EditedDate), QStringLiteral("bob - 5/4/2024 9:00:00 AM"));
        const auto stored = f.db().row("SELECT TranType, InvoiceID, PaymentID, PaymentDetailID FROM EmployeeCommission");
        QCOMPARE(DbValue::toText(stored->value(0)), QStringLiteral("Manual"));
        QVERIFY(stored->value(1).isNull() && stored->value(2).isNull() && stored->value(3).isNull());

        // A commission posted from an invoice has another TranType. Loading it gives nothing,
        // removing it returns false, and the row must still be there afterwards.
        const qint64 posted = earned(f, e1, "Bus", 42, 50);
        QVERIFY(!CommissionLedger::ManualEntry::load(f.db(), posted));
        QVERIFY(!CommissionLedger::ManualEntry::remove(f.db(), posted));
        QCOMPARE(f.count("EmployeeCommission", "ID = ? AND TranType = ?", {posted, CommissionTranType::Commission}), 1);

        QVERIFY(CommissionLedger::ManualEntry::remove(f.db(), e.ID));
        QVERIFY(!CommissionLedger::ManualEntry::load(f.db(), e.ID));
        // The object still has the ID of the row just removed. An update would match nothing and
        // lose the entry without notice, so saving must insert it again.
        e.save(f.db(), "anna", QDateTime(QDate(2024, 5, 5), QTime(9, 0)));   // deleted meanwhile
        QCOMPARE(f.count("EmployeeCommission", "TranType = ?", {CommissionTranType::Manual}), 1);
    }

    // Parentheses mean a negative amount, and the currency sign and thousands separators are
    // accepted, so a displayed amount can be read back. Empty text is refused while "0" is a valid
    // zero, and 1e20 is refused for its size although it is a number.
    void amountTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("amount");
        QTest::newRow("negative display form") << "($1,234.50)" << true << -1234.5;
        QTest::newRow("display form") << "$1,234.50" << true << 1234.5;
        QTest::newRow("plain") << "12.5" << true << 12.5;
        QTest::newRow("minus") << "-5" << true << -5.0;
        QTest::newRow("zero") << "0" << true << 0.0;
        QTest::newRow("words") << "abc" << false << 0.0;
        QTest::newRow("too large") << "1e20" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }
    void amountTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, amount);
        const auto read = CommissionLedger::readAmount(text);
        QCOMPARE(read.has_value(), valid);
        // A refused text has no value to compare, and reading an empty optional is undefined, so
        // the amount column matters just for the valid rows.
        if (valid)
            QCOMPARE(*read, amount);
    }
};

// Runs the tests on a QCoreApplication, with no GUI. The .moc file has to be included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_commissions)
#include "tst_commissions.moc"
