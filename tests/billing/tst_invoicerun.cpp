/*
 * Tests, against a real database, what an invoicing run writes, reuses, deletes and refuses, along
 * with the texts and tour dates that go with it. The usual path is to add a tour and existing
 * invoices through a Fixture, build bills by hand or with MonthlyBills, pass them to
 * InvoiceRun::Write and compare the returned ids with the rows then in the tables. Tests that
 * expect no change take a text snapshot of the tables and compare it again afterwards. Statement
 * observers on the database inject a failure or a competing payment at a chosen SQL statement, and
 * have to be set after the starting rows are in. A fixed clock value keeps dates and notes exact.
 */
#include "ItemRows.h"
#include "TestDb.h"
#include "billing/InvoiceLines.h"
#include "billing/Invoice.h"
#include "billing/InvoiceRun.h"
#include "billing/Payment.h"
#include "core/DbValue.h"

#include <QMutex>
#include <QtTest>

using namespace Billing;
using namespace ItemCol;

namespace {

// Month and day come first, so d(3, 10) is 10 March 2024. The default year is a leap year, which
// the due date of 29 February in the monthly example depends on.
QDate d(int m, int day, int y = 2024)
{
    return QDate(y, m, day);
}

// Passed to each run as its time, so EnteredDate and the recreation note can be compared exactly.
// The afternoon hour shows the 12-hour form: 14:05:09 has to come out as 2:05:09 PM.
const QDateTime Now(QDate(2024, 4, 2), QTime(14, 5, 9));

// Every row of the tables a run writes, as text, in a fixed order: two snapshots are equal when
// the run changed nothing.
QStringList snapshot(Database& db)
{
    QStringList out;
    // SELECT * brings a column added later into the comparison without a change here. The ORDER BY
    // is needed because SQL promises no row order without it, and equal tables could then give
    // unequal lists.
    for (const char* sql : {"SELECT * FROM Invoice ORDER BY ID", "SELECT * FROM InvoiceItems ORDER BY InvoiceID, Row",
                            "SELECT * FROM QBInvoicesToBeDeleted ORDER BY InvoiceID",
                            "SELECT * FROM ReceivePaymentDetail ORDER BY ID"}) {
        for (const QSqlRecord& r : db.rows(QString::fromLatin1(sql))) {
            QStringList cells;
            // NULL and empty text both become an empty cell, so a test that cares about the
            // difference has to check isNull() on the record itself.
            for (int c = 0; c < r.count(); ++c)
                cells << r.value(c).toString();
            out << cells.join('|');
        }
    }
    return out;
}

// The invoices 3, 4 and 20 (other types, another tour) with their lines.
QStringList othersOf(Database& db)
{
    QStringList out;
    // The ids are fixed here and have to match those given to addInvoice in reuseInOrder. An
    // invoice added there under another id would not be watched.
    for (const char* sql : {"SELECT * FROM Invoice WHERE ID IN (3, 4, 20) ORDER BY ID",
                            "SELECT * FROM InvoiceItems WHERE InvoiceID IN (3, 4, 20) ORDER BY ID"}) {
        for (const QSqlRecord& r : db.rows(QString::fromLatin1(sql))) {
            QStringList cells;
            for (int c = 0; c < r.count(); ++c)
                cells << r.value(c).toString();
            out << cells.join('|');
        }
    }
    return out;
}

struct Tour {
    qint64 id = 0;
    qint64 customer = 0;
};

// The customer goes in first because the tour row stores its id. The two names are the ones
// loadTour expects to read back.
Tour addTour(Fixture& f)
{
    Tour t;
    t.customer = f.add("Customer", {{"Name", "Acme"}});
    t.id = f.add("Tour", {{"TourName", "Spring Run"}, {"CustomerID", t.customer}});
    return t;
}

// Adds an invoice with one line, as if an earlier run had left it. Entries in more replace a
// default of the same name or add a column, so {"Paid", 250} overrides the 0 and {"QBID", ...}
// adds a value that is otherwise not set. The note 'first' and the line description 'old' are
// markers: a test can tell from them whether a run replaced the note and the lines.
qint64 addInvoice(Fixture& f, qint64 id, qint64 tour, const QString& type, const QVariantMap& more = {})
{
    QVariantMap row{{"ID", id},           {"TourID", tour},  {"CustomerID", 1},         {"Type", type},
                    {"InvoiceDate", d(1, 5)}, {"DueDate", d(1, 5)}, {"SubTotal", 1234.5}, {"Tax", 0},
                    {"InvoiceTotal", 1234.5}, {"Paid", 0},     {"Notes", "first"}};
    for (auto it = more.begin(); it != more.end(); ++it)
        row[it.key()] = it.value();
    f.add("Invoice", row);
    f.db().execute("INSERT INTO InvoiceItems (InvoiceID, Row, TourID, Type, Description, PriceExt) VALUES (?, 1, ?, ?, 'old', 1)",
                   {id, tour, type});
    return id;
}

// A bill of one line, due on the given day.
Bill bill(int k, const QDate& due, double amount, bool withLine = true)
{
    Bill b;
    b.number = k;
    b.periodStart = due;
    b.periodEnd = due.addDays(6);
    b.dueDate = due;
    if (withLine) {
        InvoiceItem l;
        l.TourItemID = 1;
        l.Qty2 = 1;
        l.UoM = "Each";
        l.Description = QStringLiteral("%1/x of Fuel").arg(k);
        l.Rate = amount;
        l.PriceExt = amount;
        l.BusID = 7;
        l.Other = "Unit 7 - Fuel";
        l.Acct = "Fuel";
        l.OrderField = 14;
        b.lines << l;
    }
    return b;
}

// The tax rate is a percentage, 8.25 and not 0.0825. User and time are the same for each request,
// so the tests can expect 'anna' and Now in the stored rows.
InvoiceRun::Request request(const Tour& t, const QString& type, QList<Bill> bills)
{
    return InvoiceRun::Request{t.id, t.customer, type, std::move(bills), 8.25, "anna", Now};
}

// Sorted by id, which need not be the order in which a run returns its ids; callers sort the
// returned list before they compare.
QList<qint64> invoiceIds(Fixture& f, qint64 tour, const QString& type)
{
    QList<qint64> ids;
    for (const QSqlRecord& r : f.db().rows("SELECT ID FROM Invoice WHERE TourID = ? AND Type = ? ORDER BY ID", {tour, type}))
        ids << r.value(0).toLongLong();
    return ids;
}

} // namespace

// Qt Test calls the private slots, and a slot named with _data supplies the rows for the test of
// the same name. The tests that use the database each create their own Fixture inside the slot, so
// none relies on rows another has left.
class tst_InvoiceRun : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    // The monthly tour of 15 January to 10 March at 3000 with DOT 100, written: three invoices
    // with their lines as stored.
    void monthlyExampleWritten()
    {
        Fixture f;
        const Tour t = addTour(f);
        f.add("Bus", {{"ID", 12}, {"Name", "Unit 12"}, {"Type", "Bus"}});
        ItemRow r;
        r.unit("Unit 12", 12).dates(d(1, 15), d(3, 10)).set(BusRateType, "Per Month");
        r.contract(BusRate, "3000", BusPmt).contract(DOTRate, "100", DOTPmt);
        RunInputs in;
        in.items = rowsOf({r});
        // Makes the DOT charge taxable and leaves the bus rate untaxed, as the Taxable checks on
        // the two stored lines show.
        in.taxable[2] = true;
        // The types are looked up from the Bus rows, so the bus has to be added before this call.
        // The result is keyed by bus id and ends up in the BusType of the unit's line.
        in.busTypes = InvoiceRun::BusTypes(f.db(), in.items);
        QCOMPARE(in.busTypes.value(12), QStringLiteral("Bus"));
        // The three dates are the first day, the last day and the first due date. The due dates
        // then step by a month: 31 January, 29 February, and 29 March rather than 31 March, as the
        // day stays at the one February cut it to.
        const Computed c = MonthlyBills(in, {d(1, 15), d(3, 10), d(1, 31)});
        const InvoiceRun::Result result = InvoiceRun::Write(f.db(), request(t, MonthlyType, c.bills));
        QCOMPARE(result.written.size(), 3);
        QVERIFY(result.deleted.isEmpty());

        const auto invoices = f.db().rows("SELECT ID, CustomerID, InvoiceDate, DueDate, SubTotal, Tax, InvoiceTotal, Paid, "
                                          "Type, Notes, NeedsUpdated, EnteredBy, EnteredDate FROM Invoice ORDER BY ID");
        QCOMPARE(invoices.size(), 3);
        const QList<QDate> dues{d(1, 31), d(2, 29), d(3, 29)};
        // Tax of 8.25 % on the DOT lines only: 54.84, 100 and 32.26.
        const QList<double> subtotals{1700.01, 3100, 1000}, taxes{4.52, 8.25, 2.66};
        for (int k = 0; k < 3; ++k) {
            const QSqlRecord& i = invoices.at(k);
            QCOMPARE(DbValue::toId(i.value("CustomerID")), t.customer);
            QCOMPARE(DbValue::toDate(i.value("InvoiceDate")), dues.at(k));
            QCOMPARE(DbValue::toDate(i.value("DueDate")), dues.at(k));
            QCOMPARE(DbValue::toMoney(i.value("SubTotal")), subtotals.at(k));
            QCOMPARE(DbValue::toMoney(i.value("Tax")), taxes.at(k));
            QCOMPARE(DbValue::toMoney(i.value("InvoiceTotal")), subtotals.at(k) + taxes.at(k));
            QCOMPARE(DbValue::toMoney(i.value("Paid")), 0.0);
            QCOMPARE(DbValue::toText(i.value("Type")), QStringLiteral("Monthly"));
            QVERIFY(i.value("Notes").isNull() && i.value("NeedsUpdated").isNull());
            QCOMPARE(DbValue::toText(i.value("EnteredBy")), QStringLiteral("anna"));
            QCOMPARE(DbValue::toDateTime(i.value("EnteredDate")), Now);
        }
        const auto lines = f.db().rows("SELECT Row, TourID, TourItemID, Qty1, Qty2, UoM, Description, Rate, PriceExt, BusID, "
                                       "Other, BusType, Acct, OrderField, Type, Taxable, StartDate, EndDate "
                                       "FROM InvoiceItems WHERE InvoiceID = ? ORDER BY Row",
                                       {result.written.at(0)});
        QCOMPARE(lines.size(), 2);
        const QSqlRecord& unit = lines.at(0);
        QCOMPARE(unit.value("Row").toInt(), 1);
        QCOMPARE(DbValue::toId(unit.value("TourID")), t.id);
        QCOMPARE(unit.value("TourItemID").toInt(), 1);
        QCOMPARE(DbValue::toDouble(unit.value("Qty1")), 1.0);
        // January has 17 billed days of 31, or 0.548387..., rounded to five decimals for the bus
        // line. The price follows from the rounded figure: 3000 x 0.54839 = 1645.17, where the
        // full fraction would give 1645.16.
        QCOMPARE(DbValue::toDouble(unit.value("Qty2")), 0.54839);
        QCOMPARE(DbValue::toText(unit.value("UoM")), QStringLiteral("Months"));
        QCOMPARE(DbValue::toText(unit.value("Description")), QStringLiteral("Unit 12 (1/15/2024 - 1/31/2024)"));
        QCOMPARE(DbValue::toMoney(unit.value("Rate")), 3000.0);
        QCOMPARE(DbValue::toMoney(unit.value("PriceExt")), 1645.17);
        QCOMPARE(DbValue::toId(unit.value("BusID")), qint64(12));
        QCOMPARE(DbValue::toText(unit.value("Other")), QStringLiteral("Unit 12"));
        QCOMPARE(DbValue::toText(unit.value("BusType")), QStringLiteral("Bus"));
        QCOMPARE(DbValue::toText(unit.value("Acct")), QStringLiteral("Bus"));
        QCOMPARE(unit.value("OrderField").toInt(), 1);
        QCOMPARE(DbValue::toText(unit.value("Type")), QStringLiteral("Monthly"));
        QVERIFY(!DbValue::toFlag(unit.value("Taxable")));
        QCOMPARE(DbValue::toDate(unit.value("StartDate")), d(1, 15));
        QCOMPARE(DbValue::toDate(unit.value("EndDate")), d(1, 31));
        const QSqlRecord& dot = lines.at(1);
        QCOMPARE(dot.value("Row").toInt(), 2);
        // Unlike the bus line, the DOT line keeps the unrounded fraction. QCOMPARE allows doubles
        // only a tiny relative difference, so 0.54839 would fail here. The price is 100 x 17 / 31
        // = 54.84.
        QCOMPARE(DbValue::toDouble(dot.value("Qty2")), 17.0 / 31);
        QCOMPARE(DbValue::toMoney(dot.value("PriceExt")), 54.84);
        QCOMPARE(DbValue::toText(dot.value("BusType")), QString());
        QCOMPARE(DbValue::toText(dot.value("Description")), QStringLiteral("DOT Fee (Unit 12)"));
        QVERIFY(DbValue::toFlag(dot.value("Taxable")));
        // Only the unit's line carries the period; the fee line has to store NULL in both columns,
        // not a copy of the dates.
        QVERIFY(dot.value("StartDate").isNull() && dot.value("EndDate").isNull());
    }

    // Invoices 5, 9 and 12 of the type: the bills with lines take them in order, the ones left
    // are deleted (queued when sent), and more bills get new numbers.
    void reuseInOrder_data()
    {
        // One flag per bill, in bill order. The other columns give the ids expected to be reused,
        // the number of invoices to be added, the ids to be deleted, and the amount already paid
        // on invoice 5.
        QTest::addColumn<QList<bool>>("billHasLines");
        QTest::addColumn<QList<qint64>>("reused");
        QTest::addColumn<int>("newOnes");
        QTest::addColumn<QList<qint64>>("deleted");
        QTest::addColumn<double>("paid5");
        QTest::newRow("two bills") << QList<bool>{true, true} << QList<qint64>{5, 9} << 0 << QList<qint64>{12} << 500.0;
        QTest::newRow("five bills") << QList<bool>{true, true, true, true, true} << QList<qint64>{5, 9, 12} << 2
                                    << QList<qint64>{} << 500.0;
        // The empty bill uses up no invoice: bill 1 takes number 5 and bill 3 takes number 9, so
        // 12 is left over just as with two bills.
        QTest::newRow("bill 2 without lines") << QList<bool>{true, false, true} << QList<qint64>{5, 9} << 0
                                              << QList<qint64>{12} << 500.0;
        // Here invoice 5 is deleted too, so it must have nothing paid on it. With 500 paid the run
        // would refuse and write nothing.
        QTest::newRow("no bill with lines") << QList<bool>{false} << QList<qint64>{} << 0 << QList<qint64>{5, 9, 12}
                                            << 0.0;
    }
    void reuseInOrder()
    {
        QFETCH(QList<bool>, billHasLines);
        QFETCH(QList<qint64>, reused);
        QFETCH(int, newOnes);
        QFETCH(QList<qint64>, deleted);
        QFETCH(double, paid5);
        Fixture f;
        const Tour t = addTour(f);
        addInvoice(f, 5, t.id, "Daily", {{"Paid", paid5}, {"QBID", "QB-5"}, {"GJQBID", "GJ-5"}, {"Notes2", "keep"}});
        addInvoice(f, 9, t.id, "Daily");
        // Has a QBID but no GJQBID, to show what the deletion queue stores for the missing one.
        // Invoice 9 has neither and must not be queued when it is deleted.
        addInvoice(f, 12, t.id, "Daily", {{"QBID", "QB-12"}, {"InvoiceDate", d(2, 9)}, {"InvoiceTotal", 1234.5}});
        // Invoices of the tour of other types, and the same type of another tour, stay as they are.
        addInvoice(f, 3, t.id, "Manual");
        addInvoice(f, 20, t.id, "Monthly");
        const qint64 other = f.add("Tour", {{"TourName", "Other"}});
        addInvoice(f, 4, other, "Daily");
        const QStringList untouched = othersOf(f.db());

        QList<Bill> bills;
        for (int k = 0; k < billHasLines.size(); ++k)
            bills << bill(k + 1, d(3, 1).addDays(7 * k), 100 * (k + 1), billHasLines.at(k));
        const InvoiceRun::Result result = InvoiceRun::Write(f.db(), request(t, DailyType, bills));

        // The result lists the reused invoices first, in id order, and the added ones after them.
        // The checks on new invoices below rely on this when they take the rest of the list.
        QCOMPARE(result.written.mid(0, reused.size()), reused);
        QCOMPARE(result.written.size(), reused.size() + newOnes);
        QList<qint64> gone;
        for (const auto& i : result.deleted)
            gone << i.id;
        QCOMPARE(gone, deleted);
        // The ids are sorted before comparing, so the test does not depend on new numbers being
        // higher than the existing ones. Invoices of this type that the run neither wrote nor
        // deleted would show up as extra ids.
        QCOMPARE(invoiceIds(f, t.id, "Daily"), [&] {
            QList<qint64> ids = result.written;
            std::sort(ids.begin(), ids.end());
            return ids;
        }());
        QCOMPARE(othersOf(f.db()), untouched);

        // A reused invoice is marked changed and keeps what payments and the accounting link wrote.
        if (reused.contains(5)) {
            // In each data row that reuses invoice 5 it goes to bill 1, hence the subtotal of 100
            // and the due date of 1 March. The note 'first' is replaced, while Notes2 stays.
            const auto i = f.db().row("SELECT Paid, QBID, GJQBID, Notes, Notes2, NeedsUpdated, SubTotal, DueDate "
                                      "FROM Invoice WHERE ID = 5");
            QCOMPARE(DbValue::toMoney(i->value("Paid")), 500.0);
            QCOMPARE(DbValue::toText(i->value("QBID")), QStringLiteral("QB-5"));
            QCOMPARE(DbValue::toText(i->value("GJQBID")), QStringLiteral("GJ-5"));
            QCOMPARE(DbValue::toText(i->value("Notes")), QStringLiteral("Invoice Recreated: 4/2/2024 2:05:09 PM"));
            QCOMPARE(DbValue::toText(i->value("Notes2")), QStringLiteral("keep"));
            QCOMPARE(DbValue::toText(i->value("NeedsUpdated")), QStringLiteral("YES"));
            // Paid 500 against a new total of 100: the balance goes below zero.
            QCOMPARE(DbValue::toMoney(i->value("SubTotal")), 100.0);
            QCOMPARE(DbValue::toDate(i->value("DueDate")), d(3, 1));
        }
        for (qint64 id : result.written.mid(reused.size())) {
            const auto i = f.db().row("SELECT Paid, Notes, NeedsUpdated, QBID FROM Invoice WHERE ID = ?", {id});
            QCOMPARE(DbValue::toMoney(i->value("Paid")), 0.0);
            QVERIFY(i->value("Notes").isNull() && i->value("NeedsUpdated").isNull() && i->value("QBID").isNull());
        }
        // Only the lines of the new run are left: one per written bill.
        QCOMPARE(f.count("InvoiceItems", "TourID = ? AND Type = 'Daily'", {t.id}), int(result.written.size()));
        // Reused invoices must lose their earlier line as well. The count above alone could not
        // tell an old line from a new one.
        QCOMPARE(f.count("InvoiceItems", "Description = 'old' AND Type = 'Daily' AND TourID = ?", {t.id}), 0);
        // Deleted: gone with their lines; queued only with a QBID, an empty GJQBID for none.
        for (qint64 id : deleted)
            QCOMPARE(f.count("Invoice", "ID = ?", {id}) + f.count("InvoiceItems", "InvoiceID = ?", {id}), 0);
        const auto queue = f.db().rows("SELECT InvoiceID, QBID, GJQBID FROM QBInvoicesToBeDeleted ORDER BY InvoiceID");
        QStringList queued;
        for (const QSqlRecord& q : queue)
            queued << QStringLiteral("%1 %2 [%3]").arg(q.value(0).toString(), q.value(1).toString(),
                                                        q.value(2).toString());
        QStringList expectedQueue;
        if (deleted.contains(5))
            expectedQueue << "5 QB-5 [GJ-5]";
        if (deleted.contains(12))
            expectedQueue << "12 QB-12 []";
        QCOMPARE(queued, expectedQueue);
        // The text built above shows NULL and empty alike, so this checks the stored value. In
        // each case with a filled queue the last row is invoice 12, the one without a GJQBID.
        QVERIFY(queue.isEmpty() || !queue.last().value(2).isNull());
    }

    void deletedMessage()
    {
        InvoiceRun::ListedInvoice a, b;
        a.id = 12;
        a.invoiceDate = d(2, 9);
        a.invoiceTotal = 1234.5;
        b.id = 31;
        b.invoiceDate = d(11, 30, 2023);
        b.invoiceTotal = 0;
        // Dates are padded to two digits here, unlike the 1/15/2024 style in line descriptions,
        // and amounts have a thousands separator. The invoices appear in the order given, and an
        // empty list gives an empty text without the heading.
        QCOMPARE(InvoiceRun::deletedText({a, b}),
                 QStringLiteral("The following invoices will be deleted from Quillory and marked to be removed from QB:\n"
                                "\t12\t02/09/2024\t$1,234.50\n\t31\t11/30/2023\t$0.00\n"));
        QCOMPARE(InvoiceRun::deletedText({}), QString());
    }

    // Tax per taxable line, each rounded to cents: 0.83325 and 1.67475 give 2.50, not 2.51.
    void taxRounding()
    {
        Fixture f;
        const Tour t = addTour(f);
        Bill b = bill(1, d(3, 1), 10.10);
        b.lines << b.lines.first();
        // The second line starts as a copy of the first and gets its own price. At 8.25 % the
        // lines give 0.83 and 1.67, together 2.50; taxing the subtotal of 30.40 in one step would
        // give 2.508, and so 2.51.
        b.lines[1].PriceExt = b.lines[1].Rate = 20.30;
        b.lines[0].Taxable = b.lines[1].Taxable = true;
        const InvoiceRun::Result result = InvoiceRun::Write(f.db(), request(t, DailyType, {b}));
        const auto i = f.db().row("SELECT SubTotal, Tax, InvoiceTotal FROM Invoice WHERE ID = ?", {result.written.at(0)});
        QCOMPARE(DbValue::toMoney(i->value(0)), 30.40);
        QCOMPARE(DbValue::toMoney(i->value(1)), 2.50);
        QCOMPARE(DbValue::toMoney(i->value(2)), 32.90);
        QCOMPARE(f.db().scalar("SELECT MAX(Row) FROM InvoiceItems").toInt(), 2);
    }

    // A run that would delete an invoice holding payments lists it and writes nothing.
    void refusesToDeletePaidInvoices_data()
    {
        QTest::addColumn<bool>("paidAmount");
        QTest::addColumn<bool>("paymentDetail");
        // Either sign of a payment is enough by itself: an amount in Paid, or a detail row that
        // points to the invoice. The second case uses a detail amount of 0, so it is the row that
        // counts and not its value.
        QTest::newRow("paid amount") << true << false;
        QTest::newRow("payment detail") << false << true;
    }
    void refusesToDeletePaidInvoices()
    {
        QFETCH(bool, paidAmount);
        QFETCH(bool, paymentDetail);
        Fixture f;
        const Tour t = addTour(f);
        addInvoice(f, 5, t.id, "Monthly");
        // The run has a single bill, which takes invoice 5, so 9 is the one it would have to
        // delete.
        addInvoice(f, 9, t.id, "Monthly", {{"Paid", paidAmount ? 250 : 0}, {"InvoiceDate", d(2, 1)}});
        if (paymentDetail)
            f.add("ReceivePaymentDetail", {{"ReceivePaymentID", 1}, {"InvoiceID", 9}, {"Amount", 0}});
        const QStringList before = snapshot(f.db());
        const InvoiceRun::Result result = InvoiceRun::Write(f.db(), request(t, MonthlyType, {bill(1, d(3, 1), 50)}));
        QCOMPARE(result.holdingPayments.size(), 1);
        QCOMPARE(result.holdingPayments.first().id, qint64(9));
        QVERIFY(result.written.isEmpty() && result.deleted.isEmpty());
        QCOMPARE(snapshot(f.db()), before);
        QCOMPARE(InvoiceRun::paymentsText(result.holdingPayments),
                 QStringLiteral("This run would delete the following invoices, but payments are applied to them:\n"
                                "\t9\t02/01/2024\tPaid $%1\nTo take their days off the bills, credit them with a "
                                "Manual Invoice (a credit memo). To let the run delete them, first move their payments to "
                                "other invoices in Receive Payment, or delete those payments. No invoice was changed.")
                     .arg(paidAmount ? "250.00" : "0.00"));
        // A reused invoice may hold payments: with two bills nothing is deleted and the run goes on.
        const InvoiceRun::Result two =
            InvoiceRun::Write(f.db(), request(t, MonthlyType, {bill(1, d(3, 1), 50), bill(2, d(4, 1), 60)}));
        QCOMPARE(two.written, QList<qint64>({5, 9}));
    }

    // A payment another user applies while the deletion runs, just before the invoice's row
    // goes: the rows as they are then decide, not what the run or the tour window read before.
    // Nothing is written, and the payment stands. (SQLite lets no other writer in while the
    // deletion's transaction is open.)
    void paymentAppliedMeanwhileIsSeen_data()
    {
        QTest::addColumn<bool>("run");
        QTest::newRow("Delete Invoice") << false;
        QTest::newRow("a run") << true;
    }
    void paymentAppliedMeanwhileIsSeen()
    {
        QFETCH(bool, run);
        // On SQLite the payment could not be saved from inside the observer, so the situation
        // cannot be set up there.
        if (!TestDb::usingPostgres())
            QSKIP("SQLite serializes writers: no payment can be saved while the deletion's transaction is open");
        Fixture f;
        const Tour t = addTour(f);
        addInvoice(f, 5, t.id, "Monthly");
        addInvoice(f, 9, t.id, "Monthly", {{"InvoiceDate", d(2, 1)}});
        // A second connection has its own transaction, so the payment is committed independently
        // of the deletion that is still open on f.db().
        auto other = Database::connect(f.connectionString(), QStringLiteral("another machine"));
        QStringList expected;
        // Steps in when the first matching DELETE reaches the observer. The space after Invoice
        // keeps statements on InvoiceItems from matching, and expected, once filled, stops the
        // payment from being applied twice.
        f.db().setObserver([&](const QString& sql, const QVariantList&) {
            if (!expected.isEmpty() || !sql.startsWith(QStringLiteral("DELETE FROM Invoice ")))
                return;
            Payment theirs;
            theirs.CustomerID = t.customer;
            theirs.PaymentDate = d(4, 2);
            theirs.Amount = 250;
            theirs.PaymentMethod = "Cash";
            // The payment puts 250 on invoice 9. A failing QVERIFY only leaves this lambda and not
            // the test; expected then stays empty, which the check after the run catches.
            QVERIFY(theirs.save(*other, {PaymentShare{0, 0, 9, 250}}, "ben", Now));
            expected = snapshot(*other);   // committed; this run's own writes are not seen there
        });
        if (run) {
            const InvoiceRun::Result result = InvoiceRun::Write(f.db(), request(t, MonthlyType, {bill(1, d(3, 1), 50)}));
            QCOMPARE(result.holdingPayments.size(), 1);
            QCOMPARE(result.holdingPayments.first().id, qint64(9));
            // The amount has to be the one just committed by the other connection. The invoice had
            // 0 paid when the run began.
            QCOMPARE(result.holdingPayments.first().paid, 250.0);
            QVERIFY(result.written.isEmpty() && result.deleted.isEmpty());
        } else {
            QVERIFY_THROWS_EXCEPTION(Invoice::HoldsPayments, Invoice::remove(f.db(), 9));
        }
        // The observer holds references to locals that are destroyed before f is, so it must not
        // stay attached to the database.
        f.db().setObserver({});
        // Shows that the observer was reached and the payment saved. Without this the test could
        // pass or fail for reasons unrelated to the overlap.
        QVERIFY(!expected.isEmpty());
        QVERIFY(!f.db().inTransaction());
        QCOMPARE(snapshot(f.db()), expected);
        QCOMPARE(f.count("ReceivePaymentDetail", "InvoiceID = 9"), 1);
    }

    // A failure in the middle of a run leaves every table as it was.
    void failureLeavesTablesAsTheyWere_data()
    {
        // The start of the statement that is to fail. The space at the end of 'INSERT INTO Invoice
        // ' and 'DELETE FROM Invoice ' keeps them from matching InvoiceItems.
        QTest::addColumn<QString>("failAt");
        QTest::newRow("adding the lines") << "INSERT INTO InvoiceItems";
        QTest::newRow("adding an invoice") << "INSERT INTO Invoice ";
        QTest::newRow("queueing a deletion") << "INSERT INTO QBInvoicesToBeDeleted";
        QTest::newRow("deleting the unused") << "DELETE FROM Invoice ";
    }
    void failureLeavesTablesAsTheyWere()
    {
        QFETCH(QString, failAt);
        Fixture f;
        const Tour t = addTour(f);
        addInvoice(f, 5, t.id, "Daily");
        // The QBID makes deleting this invoice write to the queue; without it the case that fails
        // while queueing would never meet its statement.
        addInvoice(f, 9, t.id, "Daily", {{"QBID", "QB-9"}});
        // One bill for two invoices: 5 is reused and 9 deleted, so the run gets to the line, queue
        // and delete statements.
        QList<Bill> bills{bill(1, d(3, 1), 10)};
        const QStringList before = snapshot(f.db());
        // Fails where a second invoice would be added, or else after the first lines went in.
        f.db().setObserver([&](const QString& sql, const QVariantList&) {
            if (sql.startsWith(failAt))
                throw DbError("disk full", sql);
        });
        // With two existing invoices only a third bill needs a new one. Without these extra bills
        // no invoice would be inserted and nothing would fail.
        if (failAt.startsWith("INSERT INTO Invoice "))
            bills << bill(2, d(3, 8), 20) << bill(3, d(3, 15), 30);
        QVERIFY_THROWS_EXCEPTION(DbError, InvoiceRun::Write(f.db(), request(t, DailyType, bills)));
        // The observer comes off first, so that the later run with the same bills can get past the
        // statement that failed.
        f.db().setObserver({});
        QVERIFY(!f.db().inTransaction());
        QCOMPARE(snapshot(f.db()), before);
        // The next run completes.
        QCOMPARE(InvoiceRun::Write(f.db(), request(t, DailyType, bills)).written.first(), qint64(5));
    }

    // The statements of a run do not grow with the lines of a bill.
    void statementsDoNotGrowWithLines()
    {
        Fixture f;
        const Tour t = addTour(f);
        // Runs three bills with the given number of lines and returns how many statements that
        // took. The counter is reset just before the run, so earlier work is not included.
        auto statements = [&](int linesPerBill) {
            QList<Bill> bills;
            for (int k = 1; k <= 3; ++k) {
                Bill b = bill(k, d(3, 1).addDays(7 * (k - 1)), 10);
                while (b.lines.size() < linesPerBill)
                    b.lines << b.lines.first();
                bills << b;
            }
            f.db().resetStatementCount();
            InvoiceRun::Write(f.db(), request(t, DailyType, bills));
            return f.db().statementCount();
        };
        statements(1);   // the invoices exist from here on: both runs below reuse them
        // The comparison is 6 lines in all against 120. One statement per line would make the
        // counts differ.
        QCOMPARE(statements(40), statements(2));
    }

    void loadTour()
    {
        Fixture f;
        const Tour t = addTour(f);
        auto item = [&](int n, const QString& type, QDate start, QDate end, double in, double out) {
            f.addRow("TourItems", {{"ID", n}, {"TourID", t.id}, {"BusRateType", type}, {"StartDate", start},
                                   {"EndDate", end}, {"TravelDaysIn", in}, {"TravelDaysOut", out}});
        };
        // Travel days widen an item's dates. Item 1 starts on 3 March less 2 days, so the first
        // daily day is 1 March; item 2 ends on 2 April plus 1 day, so the last is 3 April.
        item(1, "Per Day", d(3, 3), d(3, 26), 2, 2);
        item(2, "Per Day", d(3, 10), d(4, 2), 0, 1);
        item(3, "Per Month", d(1, 15), d(3, 10), 3, 0);
        // An item with a blank rate type counts towards the second pair of dates, with the monthly
        // ones. Item 3 sets the start, 15 January less 3 days = 12 January, and this one the end,
        // 12 March.
        item(4, "", d(1, 20), d(3, 12), 0, 0);
        auto info = InvoiceRun::LoadTour(f.db(), t.id);
        QVERIFY(info);
        QCOMPARE(info->customerName, QStringLiteral("Acme"));
        QCOMPARE(info->tourName, QStringLiteral("Spring Run"));
        QCOMPARE(info->customerId, t.customer);
        QVERIFY(!info->invoicesExist);
        QCOMPARE(info->firstDay, d(3, 1));
        QCOMPARE(info->lastDay, d(4, 3));
        QCOMPARE(info->firstDay2, d(1, 12));
        QCOMPARE(info->lastDay2, d(3, 12));
        // A manual invoice counts as an invoice of the tour.
        addInvoice(f, 40, t.id, "Manual");
        QVERIFY(InvoiceRun::LoadTour(f.db(), t.id)->invoicesExist);
        // An unknown tour gives no result at all, while a tour without items gives a result whose
        // dates are invalid. Callers have to check for both.
        QVERIFY(!InvoiceRun::LoadTour(f.db(), t.id + 100));
        const auto empty = InvoiceRun::LoadTour(f.db(), f.add("Tour", {{"TourName", "Empty"}}));
        QVERIFY(empty && !empty->firstDay.isValid() && !empty->firstDay2.isValid());
    }

    // A "Per Month" item whose driver, weekly or fixed charges the daily run bills widens the
    // daily days of lease over its own; one with only monthly charges, or with those charges not
    // on the contract or at 0, does not. A tour of such items alone gets daily days of lease.
    void loadTourDailyDaysOverMonthlyItems_data()
    {
        // Columns added to the monthly item. A charge widens the daily dates only when its
        // contract flag is set and its total is not 0; the rows marked false each break one of
        // these conditions or have only monthly charges.
        QTest::addColumn<QVariantMap>("charges");
        QTest::addColumn<bool>("widens");
        QTest::newRow("contract driver") << QVariantMap{{"DriverContract", 1}, {"DriverTotal", 18300}} << true;
        QTest::newRow("contract fuel") << QVariantMap{{"FuelContract", 1}, {"FuelTotal", 400}} << true;
        QTest::newRow("contract admin fee") << QVariantMap{{"AdminContract", 1}, {"AdminTotal", 40}} << true;
        QTest::newRow("driver collect") << QVariantMap{{"DriverDriver", 1}, {"DriverContract", 0}, {"DriverTotal", 18300}}
                                        << false;
        QTest::newRow("contract driver at 0") << QVariantMap{{"DriverContract", 1}, {"DriverTotal", 0}} << false;
        QTest::newRow("monthly charges only") << QVariantMap{{"BusContract", 1}, {"BusTotal", 6000}, {"DOTContract", 1},
                                                             {"DOTTotal", 200}, {"SatelliteContract", 1},
                                                             {"SatelliteTotal", 100}}
                                              << false;
    }
    void loadTourDailyDaysOverMonthlyItems()
    {
        QFETCH(QVariantMap, charges);
        QFETCH(bool, widens);
        Fixture f;
        const Tour t = addTour(f);
        QVariantMap monthly{{"ID", 2}, {"TourID", t.id}, {"BusRateType", "Per Month"}, {"StartDate", d(2, 25)},
                            {"EndDate", d(4, 30)}, {"TravelDaysIn", 1}, {"TravelDaysOut", 2}};
        monthly.insert(charges);
        f.addRow("TourItems", monthly);
        // Alone, then beside a "Per Day" item.
        auto info = InvoiceRun::LoadTour(f.db(), t.id);
        // With travel days the item runs from 25 February less 1 day to 30 April plus 2 days, so
        // 24 February to 2 May. If the charge does not count, the tour has no daily days and both
        // dates are invalid.
        QCOMPARE(info->firstDay, widens ? d(2, 24) : QDate());
        QCOMPARE(info->lastDay, widens ? d(5, 2) : QDate());
        f.addRow("TourItems", {{"ID", 1}, {"TourID", t.id}, {"BusRateType", "Per Day"}, {"StartDate", d(3, 3)},
                               {"EndDate", d(3, 26)}, {"TravelDaysIn", 2}, {"TravelDaysOut", 2}});
        info = InvoiceRun::LoadTour(f.db(), t.id);
        // The 'Per Day' item alone covers 1 to 28 March. A widening monthly item reaches past it
        // on both sides, so its own dates win.
        QCOMPARE(info->firstDay, widens ? d(2, 24) : d(3, 1));
        QCOMPARE(info->lastDay, widens ? d(5, 2) : d(3, 28));
        QCOMPARE(info->firstDay2, d(2, 24));
        QCOMPARE(info->lastDay2, d(5, 2));
    }

    // What the generation window says is still to bill, to the cent; more billed than the
    // contract shows in parentheses.
    void stillToBillText_data()
    {
        QTest::addColumn<double>("contract");
        QTest::addColumn<double>("invoiced");
        QTest::addColumn<QString>("text");
        QTest::newRow("a run to make") << 31300.0 << 25300.0
                                       << "Included in Contract: $31,300.00\nInvoiced before tax: $25,300.00\n"
                                          "Still to Bill: $6,000.00";
        // The contract is 0.004 above what was invoiced, and a difference below half a cent has to
        // read as $0.00.
        QTest::newRow("all billed") << 4640.004 << 4640.0
                                    << "Included in Contract: $4,640.00\nInvoiced before tax: $4,640.00\n"
                                       "Still to Bill: $0.00";
        QTest::newRow("billed beyond") << 500.0 << 600.0
                                       << "Included in Contract: $500.00\nInvoiced before tax: $600.00\n"
                                          "Still to Bill: ($100.00)";
    }
    void stillToBillText()
    {
        QFETCH(double, contract);
        QFETCH(double, invoiced);
        QFETCH(QString, text);
        QCOMPARE(InvoiceRun::stillToBillText(contract, invoiced), text);
    }

    // Two users running one tour at once: each run waits for the other, no number is handed out
    // twice, and the tour ends with one set of invoices.
    void concurrentRunsOfOneTour()
    {
        Fixture f;
        const Tour t = addTour(f);
        addInvoice(f, 5, t.id, "Daily");
        addInvoice(f, 9, t.id, "Daily");
        const QString connection = MainMod::run().ConnectionString;
        QMutex lock;
        QStringList errors;
        // Each task writes only to its own element, so this array needs no lock. The error list is
        // shared by both tasks and is guarded by the mutex.
        QList<qint64> written[2];
        TestDb::atOnce(2, [&](int i) {
            try {
                auto db = Database::connect(connection, QStringLiteral("run%1").arg(i));
                QList<Bill> bills;
                // The first run has 3 bills and the second 4, so the final invoices show which run
                // came last and a mix of the two would stand out.
                for (int k = 1; k <= 3 + i; ++k)
                    bills << bill(k, d(3, 1).addDays(7 * (k - 1)), 10 * k);
                written[i] = InvoiceRun::Write(*db, request(t, DailyType, bills)).written;
            } catch (const DbError& error) {
                QMutexLocker locked(&lock);
                errors << error.text();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        // Whichever ran last decides the tour's invoices, each number once.
        const QList<qint64> ids = invoiceIds(f, t.id, "Daily");
        auto sorted = [](QList<qint64> list) {
            std::sort(list.begin(), list.end());
            return list;
        };
        // The order of the runs is not fixed, so either result is accepted, but it has to match
        // one run completely.
        QVERIFY(ids == sorted(written[0]) || ids == sorted(written[1]));
        QCOMPARE(QSet<qint64>(ids.begin(), ids.end()).size(), ids.size());
        // Each bill has one line, so the line count equals the invoice count only if the later run
        // removed the lines of the earlier one. The next check finds lines whose invoice no longer
        // exists.
        QCOMPARE(f.count("InvoiceItems", "TourID = ?", {t.id}), int(ids.size()));
        QCOMPARE(f.db().scalar("SELECT COUNT(*) FROM InvoiceItems WHERE InvoiceID NOT IN (SELECT ID FROM Invoice)").toInt(), 0);
    }
};

// Runs the tests with a core application, without a GUI. The moc file has to be included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_InvoiceRun)
#include "tst_invoicerun.moc"
