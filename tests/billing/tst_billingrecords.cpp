/*
 * Checks how invoices, their lines and payments are stored and kept in step in the billing tables,
 * calling Invoice and Payment directly without a window. The helper functions write rows through
 * the same add and save calls the tests examine, and set the QBID columns by SQL. An invoice's
 * Paid is a running sum that payment shares move, so several tests save, edit or remove payments
 * and then read Paid back. Deletions must also leave a queue row when the record had a QBID, and
 * refused or failed ones must leave billingState() as it was.
 */
#include "TestDb.h"
#include "billing/Invoice.h"
#include "billing/Payment.h"
#include "core/DbError.h"
#include "core/DbValue.h"

#include <QSqlRecord>
#include <QtTest>

namespace {

// Two fixed moments, so a stored stamp tells which call wrote it: First for the original entry,
// Later for an edit or regeneration.
const QDateTime First(QDate(2024, 5, 1), QTime(9, 15));
const QDateTime Later(QDate(2024, 6, 2), QTime(14, 40));

// Adds an invoice without lines and returns its ID. Left-out marks are empty variants and are
// stored as NULL, which the deletion tests tell apart from an empty string.
qint64 addInvoice(Fixture& f, qint64 tour, double total, const QVariant& qbid = QVariant(),
                  const QVariant& gjqbid = QVariant())
{
    Invoice i;
    i.TourID = tour;
    i.CustomerID = 3;
    i.InvoiceDate = QDate(2024, 5, 1);
    i.DueDate = QDate(2024, 5, 1);
    i.SubTotal = total;
    i.InvoiceTotal = total;
    i.Type = InvoiceType::Daily;
    const qint64 id = i.add(f.db(), "anna", First);
    // Only the accounting link writes these.
    f.db().execute("UPDATE Invoice SET QBID = ?, GJQBID = ? WHERE ID = ?", {qbid, gjqbid, id});
    return id;
}

// Builds a line in memory only; replaceItems stores it. PriceExt is worked out here from the
// unrounded rate, so 2 at 10.125 gives 20.25 before any rounding to cents takes place.
InvoiceItem line(const QString& description, double qty, double rate)
{
    InvoiceItem l;
    l.TourID = 1;
    l.TourItemID = 1;
    l.Qty2 = qty;
    l.UoM = "Days";
    l.Description = description;
    l.Rate = rate;
    l.PriceExt = l.extension();
    l.Type = InvoiceType::Daily;
    return l;
}

// Reads the column itself, so a check does not depend on Invoice::load.
double paid(Fixture& f, qint64 invoice)
{
    return DbValue::toMoney(f.db().scalar("SELECT Paid FROM Invoice WHERE ID = ?", {invoice}));
}

// Saves a payment with shares given as pairs of invoice and amount. The shares need not add up to
// the amount: one test pays 50 with a share of -50. save fills in p.ID, so the QBID update and the
// return have to come after it.
qint64 pay(Fixture& f, double amount, const QList<QPair<qint64, double>>& shares, const QString& qbid = QString())
{
    Payment p;
    p.CustomerID = 3;
    p.PaymentDate = QDate(2024, 5, 10);
    p.Amount = amount;
    p.PaymentMethod = "Check";
    p.ReferenceNumber = "1001";
    QList<PaymentShare> list;
    for (const auto& [invoice, share] : shares)
        list << PaymentShare{0, 0, invoice, share};
    p.save(f.db(), list, "anna", First);
    if (!qbid.isEmpty())
        f.db().execute("UPDATE ReceivePayment SET QBID = ? WHERE ID = ?", {qbid, p.ID});
    return p.ID;
}

// Every row of the billing tables, as text, to compare a state before and after.
QStringList billingState(Fixture& f)
{
    QStringList out;
    // Each query has a fixed order, so two snapshots can be compared as plain lists. The column
    // lists contain no blanks because the table name is cut out below as the fourth word.
    for (const char* sql : {"SELECT ID,Paid,QBID,GJQBID FROM Invoice ORDER BY ID",
                            "SELECT InvoiceID,Row,Description FROM InvoiceItems ORDER BY InvoiceID,Row",
                            "SELECT ReceivePaymentID,InvoiceID,Amount FROM ReceivePaymentDetail ORDER BY ID",
                            "SELECT ID,Amount FROM ReceivePayment ORDER BY ID",
                            "SELECT InvoiceID,QBID,GJQBID FROM QBInvoicesToBeDeleted ORDER BY InvoiceID"}) {
        for (const QSqlRecord& r : f.db().rows(sql)) {
            QStringList cells;
            // NULL gets a word of its own; as plain text it would look the same as an empty
            // string.
            for (int c = 0; c < r.count(); ++c)
                cells << (r.isNull(c) ? QStringLiteral("NULL") : r.value(c).toString());
            // Counting from 0, word 3 of the statement is the table, so a line reads like
            // "InvoiceItems: 4|1|Fuel".
            out << QString::fromLatin1(sql).section(' ', 3, 3) + ": " + cells.join('|');
        }
    }
    return out;
}

} // namespace

class tst_BillingRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so the log names the
    // database engine beside the results.
    void init() { qInfo() << "engine:" << TestDb::engineName(); }

    void balanceAndOpen_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("balance");
        QTest::addColumn<bool>("open");
        QTest::newRow("unpaid") << 500.0 << 0.0 << 500.0 << true;
        QTest::newRow("part paid") << 500.0 << 300.0 << 200.0 << true;
        QTest::newRow("paid in full") << 500.0 << 500.0 << 0.0 << false;
        // In binary 0.1 + 0.2 is slightly more than 0.3, so a plain subtraction would leave a tiny
        // rest and keep the invoice open. The balance has to come out as exactly 0.
        QTest::newRow("paid in tenths") << 0.3 << (0.1 + 0.2) << 0.0 << false;
        // Open means that the balance is not zero, whichever its sign, so over-paid invoices and
        // credits count as open too.
        QTest::newRow("over paid") << 100.0 << 120.5 << -20.5 << true;
        QTest::newRow("credit") << -50.0 << 0.0 << -50.0 << true;
    }
    void balanceAndOpen()
    {
        QFETCH(double, total);
        QFETCH(double, paid);
        QFETCH(double, balance);
        QFETCH(bool, open);
        Invoice i;
        i.InvoiceTotal = total;
        i.Paid = paid;
        QCOMPARE(i.balance(), balance);
        QCOMPARE(i.isOpen(), open);
    }

    void addThenRewriteKeepsPaidAndAccountingMarks()
    {
        Fixture f;
        const qint64 id = addInvoice(f, 7, 500, "QB-1", "GJ-1");
        QVERIFY(id > 0);
        Invoice stored = *Invoice::load(f.db(), id);
        QCOMPARE(stored.Paid, 0.0);
        QVERIFY(stored.NeedsUpdated.isEmpty());
        QCOMPARE(stored.EnteredBy, QStringLiteral("anna"));
        QCOMPARE(stored.EnteredDate, First);
        // Moves Paid without a payment, to have an amount that the rewrites below could lose.
        Payment::movePaid(f.db(), id, 125.5);

        // A manual edit: new values, NeedsUpdated, the entry stamp kept.
        stored.Notes = "It's re-billed";
        stored.InvoiceTotal = 550;
        stored.Paid = 0;   // never written back by a rewrite
        QVERIFY(stored.rewrite(f.db()));
        Invoice again = *Invoice::load(f.db(), id);
        QCOMPARE(again.Notes, QStringLiteral("It's re-billed"));
        QCOMPARE(again.InvoiceTotal, 550.0);
        // The object carried 0 into the rewrite, yet the column kept its 125.5.
        QCOMPARE(again.Paid, 125.5);
        QCOMPARE(again.NeedsUpdated, QStringLiteral("YES"));
        QCOMPARE(again.QBID, QStringLiteral("QB-1"));
        QCOMPARE(again.GJQBID, QStringLiteral("GJ-1"));
        QCOMPARE(again.EnteredBy, QStringLiteral("anna"));

        // A regeneration writes the entry stamp again.
        QVERIFY(again.rewrite(f.db(), "bob", Later));
        again = *Invoice::load(f.db(), id);
        QCOMPARE(again.EnteredBy, QStringLiteral("bob"));
        QCOMPARE(again.EnteredDate, Later);
        QCOMPARE(again.Paid, 125.5);

        Invoice gone;
        // No row has this ID. The rewrite reports false and does not add the invoice.
        gone.ID = id + 100;
        QVERIFY(!gone.rewrite(f.db()));
    }

    void linesAreReplacedWholeAndNumbered()
    {
        Fixture f;
        const qint64 id = addInvoice(f, 1, 100);
        InvoiceItem unit = line("Coach 7 - O'Neil's run", 2, 10.125);
        unit.Acct = "Bus";
        unit.BusType = "Bus";
        unit.BusID = 12;
        unit.StartDate = QDate(2024, 5, 1);
        unit.EndDate = QDate(2024, 5, 3);
        unit.Taxable = true;
        // These two lines are there to be replaced; if the next call only added, four lines would
        // be read back.
        Invoice::replaceItems(f.db(), id, {line("old", 1, 1), line("older", 1, 2)});
        Invoice::replaceItems(f.db(), id, {unit, line("Fuel", 1, 0.125)});
        const QList<InvoiceItem> lines = Invoice::items(f.db(), id);
        QCOMPARE(lines.size(), 2);
        // Row comes from the position in the list given, counted from 1.
        QCOMPARE(lines[0].Row, 1);
        QCOMPARE(lines[0].InvoiceID, id);
        QCOMPARE(lines[0].Description, QStringLiteral("Coach 7 - O'Neil's run"));
        // 10.125 lies exactly between two cents and goes to the even one, 10.12; likewise 0.125
        // below becomes 0.12.
        QCOMPARE(lines[0].Rate, 10.12);        // to the cent, halves to even
        // Computed from the stored rate it would be 2 x 10.12 = 20.24.
        QCOMPARE(lines[0].PriceExt, 20.25);    // from the unrounded rate
        QCOMPARE(lines[0].StartDate, QDate(2024, 5, 1));
        QCOMPARE(lines[0].EndDate, QDate(2024, 5, 3));
        QCOMPARE(lines[0].Taxable, true);
        QCOMPARE(lines[0].BusID, qint64(12));
        QCOMPARE(lines[1].Row, 2);
        QCOMPARE(lines[1].Rate, 0.12);
        QVERIFY(!lines[1].StartDate.isValid());
        // A date that was not set is stored as NULL, not as some placeholder date, and loads as an
        // invalid QDate.
        QVERIFY(f.db().scalar("SELECT EndDate FROM InvoiceItems WHERE InvoiceID = ? AND Row = 2", {id}).isNull());
    }

    // A payment of 500 with shares of 300 and 200: each invoice's Paid moves by its share, an edit
    // by the change of the share, a deletion takes every share off.
    void paymentsMovePaidByTheirShares()
    {
        Fixture f;
        const qint64 a = addInvoice(f, 1, 500);
        const qint64 b = addInvoice(f, 1, 200);
        Payment::movePaid(f.db(), a, 50);   // an earlier payment's share
        Payment p;
        p.CustomerID = 3;
        p.PaymentDate = QDate(2024, 5, 10);
        p.Amount = 500;
        p.PaymentMethod = "Visa";
        p.ReferenceNumber = "X1";
        // p has no ID yet, so this adds the payment. Invoice a goes from 50 to 350 and b from 0 to
        // 200, its full total, which closes it.
        auto moved = p.save(f.db(), {{0, 0, a, 300}, {0, 0, b, 200}}, "anna", First);
        QVERIFY(moved);
        QCOMPARE(moved->size(), 2);
        QCOMPARE(paid(f, a), 350.0);
        QCOMPARE(paid(f, b), 200.0);
        QCOMPARE(Invoice::load(f.db(), b)->isOpen(), false);
        QCOMPARE(Payment::shares(f.db(), p.ID).size(), 2);
        Payment stored = *Payment::load(f.db(), p.ID);
        QCOMPARE(stored.EnteredBy, QStringLiteral("anna"));
        // The first save writes the entry stamp and the edit stamp alike; later saves change only
        // the edit stamp.
        QCOMPARE(stored.EditedBy, QStringLiteral("anna"));
        QCOMPARE(stored.EditedDate, First);
        // Set behind the payment's back: p does not know this mark, and the edit must still keep
        // it.
        f.db().execute("UPDATE ReceivePayment SET QBID = 'QBP' WHERE ID = ?", {p.ID});

        // Edited: a, in two shares of 100 and 150; b's share set to 0 (its former amount comes off).
        p.Amount = 250;
        // The new shares of a add up to 250 against 300 before, so its Paid drops by 50 to 300.
        // For b the change is 0 - 200, which brings it to 0.
        moved = p.save(f.db(), {{0, 0, a, 100}, {0, 0, a, 150}, {0, 0, b, 0}}, "bob", Later);
        QVERIFY(moved);
        QCOMPARE(paid(f, a), 300.0);
        QCOMPARE(paid(f, b), 0.0);
        // Three shares were passed, but the one of 0 is not stored.
        QCOMPARE(Payment::shares(f.db(), p.ID).size(), 2);
        stored = *Payment::load(f.db(), p.ID);
        QCOMPARE(stored.EnteredBy, QStringLiteral("anna"));
        QCOMPARE(stored.EnteredDate, First);
        QCOMPARE(stored.EditedBy, QStringLiteral("bob"));
        QCOMPARE(stored.QBID, QStringLiteral("QBP"));
        QCOMPARE(stored.Amount, 250.0);

        QVERIFY(Payment::remove(f.db(), p.ID));
        // Removing takes off a's 250 and leaves the 50 that did not come from this payment.
        QCOMPARE(paid(f, a), 50.0);
        QCOMPARE(paid(f, b), 0.0);
        QCOMPARE(f.count("ReceivePayment"), 0);
        QCOMPARE(f.count("ReceivePaymentDetail"), 0);
        QCOMPARE(f.count("QBPaymentsToBeDeleted", "PaymentID = ? AND QBID = 'QBP'", {p.ID}), 1);

        // A stored payment that is gone is not written again.
        QVERIFY(!p.save(f.db(), {{0, 0, a, 10}}, "bob", Later));
        // The refused save moved no Paid either.
        QCOMPARE(paid(f, a), 50.0);
    }

    // An empty QBID counts like NULL: the accounting side does not know the payment, so there is
    // nothing to queue for deletion there.
    void paymentQueuedOnlyWithQbid_data()
    {
        QTest::addColumn<QVariant>("qbid");
        QTest::addColumn<int>("queued");
        QTest::newRow("NULL") << QVariant() << 0;
        QTest::newRow("empty") << QVariant(QString("")) << 0;
        QTest::newRow("sent") << QVariant(QString("80000-1")) << 1;
    }
    void paymentQueuedOnlyWithQbid()
    {
        QFETCH(QVariant, qbid);
        QFETCH(int, queued);
        Fixture f;
        const qint64 id = pay(f, 10, {{addInvoice(f, 1, 10), 10}});
        // Written here and not through pay(), which skips an empty text and so could not tell the
        // NULL and empty cases apart.
        f.db().execute("UPDATE ReceivePayment SET QBID = ? WHERE ID = ?", {qbid, id});
        QVERIFY(Payment::remove(f.db(), id));
        QCOMPARE(f.count("QBPaymentsToBeDeleted"), queued);
    }

    // An invoice that payments are applied to is not deleted, by the tour window or by a run:
    // whether its Paid or a share alone says so (two shares that cancel leave Paid at 0; a Paid
    // with no share is what older rows may hold). Nothing is written. Once its payments are moved
    // to another invoice or deleted, it goes, and the payments keep their amounts and QBID.
    void paidInvoiceIsNotDeleted_data()
    {
        QTest::addColumn<QString>("applied");
        QTest::newRow("two payments") << "two payments";
        QTest::newRow("shares that cancel") << "shares that cancel";
        QTest::newRow("Paid without a share") << "Paid without a share";
    }
    void paidInvoiceIsNotDeleted()
    {
        QFETCH(QString, applied);
        Fixture f;
        const qint64 x = addInvoice(f, 1, 500, "QB-X");
        const qint64 y = addInvoice(f, 1, 400);
        Invoice::replaceItems(f.db(), x, {line("a", 1, 1), line("b", 1, 2)});
        Invoice::replaceItems(f.db(), y, {line("c", 1, 3)});
        QList<qint64> payments;
        if (applied == "two payments") {
            // x gets 200 + 100 = 300 and y gets 300. The second payment spans both invoices, which
            // the later move relies on.
            payments << pay(f, 200, {{x, 200}}, "QB-P1") << pay(f, 400, {{x, 100}, {y, 300}});
        } else if (applied == "shares that cancel") {
            // Paid is back at 0 while two share rows still point to x, so a check of Paid alone
            // would let the deletion through.
            payments << pay(f, 100, {{x, 100}}) << pay(f, -100, {{x, -100}});
            QCOMPARE(paid(f, x), 0.0);
        } else {
            f.db().execute("UPDATE Invoice SET Paid = 50 WHERE ID = ?", {x});
        }
        // Taken after the setup, so that only the deletion attempts can make a difference.
        const QStringList before = billingState(f);
        // Both ways of deleting must refuse alike. The state is compared after each, so the second
        // attempt starts from the same rows.
        for (bool unused : {false, true}) {
            try {
                unused ? Invoice::removeUnused(f.db(), x) : Invoice::remove(f.db(), x);
                // Reached only when nothing was thrown; it ends the test as failed.
                QFAIL("the invoice was deleted");
            } catch (const Invoice::HoldsPayments& refused) {
                // The exception names each invoice that blocked the deletion and its Paid, which
                // is 0 in the case of cancelling shares.
                QCOMPARE(refused.invoices.size(), 1);
                QCOMPARE(refused.invoices.first().id, x);
                QCOMPARE(refused.invoices.first().paid, paid(f, x));
            }
            QCOMPARE(billingState(f), before);
            // A refusal must not leave a transaction open, or later statements would run inside
            // it.
            QVERIFY(!f.db().inTransaction());
        }
        if (applied != "two payments")
            return;

        // The way the refusal names: one payment deleted, the other's share moved to y.
        QVERIFY(Payment::remove(f.db(), payments.at(0)));
        Payment moved = *Payment::load(f.db(), payments.at(1));
        // The list replaces the former shares of 100 on x and 300 on y. With the first payment's
        // 200 already gone, x falls from 100 to 0 and y rises from 300 to 400.
        QVERIFY(moved.save(f.db(), {PaymentShare{0, 0, y, 400}}, "anna", Later));
        QCOMPARE(paid(f, x), 0.0);
        QVERIFY(Invoice::remove(f.db(), x));
        QCOMPARE(f.count("Invoice", "ID = ?", {x}), 0);
        QCOMPARE(f.count("InvoiceItems", "InvoiceID = ?", {x}), 0);
        QCOMPARE(f.count("InvoiceItems", "InvoiceID = ?", {y}), 1);
        QCOMPARE(f.count("ReceivePaymentDetail", "InvoiceID = ?", {x}), 0);
        QCOMPARE(Payment::load(f.db(), payments.at(1))->Amount, 400.0);
        QCOMPARE(paid(f, y), 400.0);
        // Only x was deleted and had a QBID, so it is the one queue entry.
        const QList<QSqlRecord> queue = f.db().rows("SELECT InvoiceID,QBID,GJQBID FROM QBInvoicesToBeDeleted");
        QCOMPARE(queue.size(), 1);
        QCOMPARE(DbValue::toId(queue[0].value(0)), x);
        QCOMPARE(queue[0].value(1).toString(), QStringLiteral("QB-X"));
        QVERIFY(queue[0].value(2).isNull());   // copied as stored

        // Deleting an invoice that is already gone returns false and queues it no second time.
        QVERIFY(!Invoice::remove(f.db(), x));
        QCOMPARE(f.count("QBInvoicesToBeDeleted"), 1);
    }

    void invoiceQueuedOnlyWithQbid_data()
    {
        QTest::addColumn<QVariant>("qbid");
        QTest::addColumn<QVariant>("gjqbid");
        QTest::addColumn<bool>("unused");   // deleted by a regeneration rather than by the tour window
        QTest::addColumn<QString>("queued");  // "QBID|GJQBID", or empty for no row
        QTest::newRow("NULL") << QVariant() << QVariant() << false << QString();
        // QBID alone decides: a GJQBID beside an empty QBID does not queue the invoice.
        QTest::newRow("empty") << QVariant(QString("")) << QVariant(QString("GJ")) << false << QString();
        QTest::newRow("sent") << QVariant(QString("QB")) << QVariant(QString("GJ")) << false << QString("QB|GJ");
        QTest::newRow("sent, no journal") << QVariant(QString("QB")) << QVariant() << false << QString("QB|NULL");
        QTest::newRow("unused, NULL") << QVariant() << QVariant() << true << QString();
        // The two ways differ for a missing journal mark: removeUnused queues an empty text where
        // remove, in the row "sent, no journal", keeps the NULL.
        QTest::newRow("unused, no journal") << QVariant(QString("QB")) << QVariant() << true << QString("QB|");
    }
    void invoiceQueuedOnlyWithQbid()
    {
        QFETCH(QVariant, qbid);
        QFETCH(QVariant, gjqbid);
        QFETCH(bool, unused);
        QFETCH(QString, queued);
        Fixture f;
        const qint64 id = addInvoice(f, 1, 10, qbid, gjqbid);
        Invoice::replaceItems(f.db(), id, {line("a", 1, 10)});
        QVERIFY(unused ? Invoice::removeUnused(f.db(), id) : Invoice::remove(f.db(), id));
        QCOMPARE(f.count("Invoice"), 0);
        QCOMPARE(f.count("InvoiceItems"), 0);
        const auto row = f.db().row("SELECT QBID,GJQBID FROM QBInvoicesToBeDeleted WHERE InvoiceID = ?", {id});
        // The presence of the row is checked first, so the comparison of its values can be left
        // out where none is expected.
        QCOMPARE(row.has_value(), !queued.isEmpty());
        if (row)
            QCOMPARE(row->value(0).toString() + "|" + (row->isNull(1) ? QStringLiteral("NULL") : row->value(1).toString()),
                     queued);
    }

    void failedInvoiceDeletionChangesNothing()
    {
        Fixture f;
        // No payment is applied to x, so its deletion is not refused beforehand and gets as far as
        // the failing statement. The marks make it write a queue row too.
        const qint64 x = addInvoice(f, 1, 500, "QB-X", "GJ-X");
        const qint64 y = addInvoice(f, 1, 300);
        Invoice::replaceItems(f.db(), x, {line("a", 1, 1)});
        pay(f, 300, {{y, 300}});
        // The last statement (the lines) fails.
        if (TestDb::usingPostgres()) {
            // PostgreSQL needs a function for the trigger to call, whereas SQLite takes the RAISE
            // inside the trigger itself.
            f.db().exec("CREATE FUNCTION fail_line() RETURNS trigger AS $$ BEGIN "
                        "RAISE EXCEPTION 'line refused'; END $$ LANGUAGE plpgsql");
            f.db().exec("CREATE TRIGGER fail_line BEFORE DELETE ON InvoiceItems FOR EACH ROW "
                        "EXECUTE FUNCTION fail_line()");
        } else {
            f.db().exec("CREATE TRIGGER fail_line BEFORE DELETE ON InvoiceItems "
                        "BEGIN SELECT RAISE(ABORT, 'line refused'); END");
        }
        const QStringList before = billingState(f);
        try {
            Invoice::remove(f.db(), x);
            QFAIL("the deletion went through");
        } catch (const DbError& e) {
            // The trigger's own text shows that this is the planted failure and not some other
            // database error.
            QVERIFY(e.text().contains("line refused"));
        }
        // The invoice and its queue entry must be back as they were, which holds only if all
        // statements share one transaction that is rolled back.
        QCOMPARE(billingState(f), before);
        QVERIFY(!f.db().inTransaction());
    }

    void paymentListedOnceForEveryTourItCovers()
    {
        Fixture f;
        const qint64 a1 = addInvoice(f, 1, 100);
        const qint64 a2 = addInvoice(f, 1, 100);
        const qint64 b1 = addInvoice(f, 2, 100);
        // Two of the shares belong to tour 1, so a plain join over the shares would list this
        // payment twice there.
        const qint64 spread = pay(f, 300, {{a1, 100}, {a2, 100}, {b1, 100}});
        // The share is negative although the amount is positive; Paid of b1 goes from 100 to 50.
        const qint64 other = pay(f, 50, {{b1, -50}});
        const QList<Payment> first = Payment::ofTour(f.db(), 1);
        QCOMPARE(first.size(), 1);
        QCOMPARE(first[0].ID, spread);
        // The whole amount is given, not just the 200 that falls on tour 1.
        QCOMPARE(first[0].Amount, 300.0);
        const QList<Payment> second = Payment::ofTour(f.db(), 2);
        QCOMPARE(second.size(), 2);
        QCOMPARE(second[0].ID, spread);
        QCOMPARE(second[1].ID, other);
        QCOMPARE(paid(f, b1), 50.0);
        QVERIFY(Payment::ofTour(f.db(), 3).isEmpty());
    }

    void listsOfNames()
    {
        // The comparison covers the order of the names as well as their spelling.
        QCOMPARE(InvoiceType::all(), (QStringList{"Daily", "Monthly", "Manual"}));
        QCOMPARE(PaymentMethod::all(), (QStringList{"Cash", "Check", "Visa", "MC", "AmEx", "Disc", "Other"}));
    }
};

// Nothing here shows a window, so a main without a GUI application is enough and no display is
// needed.
QTEST_GUILESS_MAIN(tst_BillingRecords)
#include "tst_billingrecords.moc"
