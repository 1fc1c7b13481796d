/*
 * Runs the row work for sending payments and owner checks, and for removing invoices, payments and
 * checks, then compares what it leaves in three places: the grid's Result column, the database
 * tables and the log of calls to the book. Each case builds a Fixture, a Booking on top of it and
 * a BookInPlace, stores its rows, puts their keys in a FlexGrid and hands the grid to runRows with
 * the row work under test. The Fixture has to come first, because the Booking and the inserts work
 * on it. Where the set-up calls the book itself, clearLog must follow before the run, or those
 * calls would appear in the compared log.
 */
#include "LinkTestRows.h"
#include "accounting/InvoiceRuns.h"
#include "accounting/LinkStore.h"
#include "accounting/PaymentRuns.h"
#include "accounting/RemovalRuns.h"

using namespace Accounting;
using namespace LinkTest;

// Sending payments and owner checks, and the three removal runs.
class tst_paymentruns : public QObject
{
    Q_OBJECT

    static RunSummary run(LinkTab tab, FlexGrid& grid, LinkControls& c, const RowWork& work)
    {
        // The tab decides how a run treats a failing row: the New tabs stop there, as
        // checkDayWithoutUnitStops shows, while the Delete tabs go on to the next row, as the
        // removal cases show.
        return runRows(grid, tab, c, work);
    }
    static QList<RowKeys> keys(const QList<qint64>& ids)
    {
        // Both identifiers stay empty, so row work started from these keys knows its record by ID
        // alone. The invoice and payment removals need the book's identifiers too and build their
        // RowKeys themselves.
        QList<RowKeys> k;
        for (qint64 id : ids)
            k << RowKeys{id, QString(), QString()};
        return k;
    }
    static qint64 payment(Fixture& f, qint64 customer, double amount, const QString& qbid = QString())
    {
        // Returns the ID of the new row, which the cases use as row key, in the memo they expect
        // and in their queries. Without a qbid the payment counts as not yet sent.
        return f.add(QStringLiteral("ReceivePayment"), {{"CustomerID", customer}, {"PaymentDate", QDate(2026, 3, 9)},
                                                        {"Amount", amount}, {"ReferenceNumber", "CHK 5521"},
                                                        {"PaymentMethod", "Check"}, {"QBID", qbid}});
    }

private Q_SLOTS:
    // 10.29 goes as 1029 cents; a payment of nothing is not sent and is marked "Negative Balance".
    void paymentsSent()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        // 10.29 has no exact double form, so the expected 1029 cents also guards the conversion:
        // losing a fraction on the way would give 1028.
        const qint64 paid = payment(f, b.customer, 10.29);
        const qint64 nothing = payment(f, b.customer, 0);
        FlexGrid grid;
        fillGrid(grid, PaymentCols::Count, keys({paid, nothing}));
        LinkControls c;
        run(LinkTab::NewPayments, grid, c, SendPayment);

        QCOMPARE(column(grid, PaymentCols::Result), (QStringList{"Successful", "Successful"}));
        // A single entry for two rows: the zero payment ends as "Successful" too, but without a
        // call to the book.
        QCOMPARE(book->log(), QStringList{"add Payment"});
        // The book's payments are keyed by identifier. Taking begin() is enough here because one
        // payment was added.
        const PaymentRecord& sent = book->payments().begin()->second;
        // The date goes as text without leading zeros, 9 March 2026 as 3/9/2026, and the memo ends
        // in the payment's own ID, which ties the book's record back to its row.
        QCOMPARE(sent, (PaymentRecord{"O'Neil Touring", "3/9/2026", 1029, "CHK 5521", 0, "Quillory payment " + QString::number(paid)}));
        const QString qbid = book->payments().begin()->first;
        // The marker takes the place of an identifier both in the grid and, two lines further on,
        // in the table. paymentRemovals relies on that same text to remove such a payment without
        // asking the book.
        QCOMPARE(column(grid, PaymentCols::QBRefNumber), (QStringList{qbid, "Negative Balance"}));
        QCOMPARE(b.text("SELECT QBID FROM ReceivePayment WHERE ID = ?", {paid}), qbid);
        QCOMPARE(b.text("SELECT QBID FROM ReceivePayment WHERE ID = ?", {nothing}), QStringLiteral("Negative Balance"));

        // Run again without refreshing: nothing goes twice.
        grid.setTextMatrix(1, PaymentCols::Result, QString());
        // Row 1 is picked again because its Result was cleared; row 2 still says "Successful" and
        // is passed over. It is therefore up to SendPayment, not the choice of rows, to see that
        // the payment already went, and the book must still hold one.
        run(LinkTab::NewPayments, grid, c, SendPayment);
        QCOMPARE(book->payments().size(), size_t(1));
    }

    // A payment or check whose identifier cannot be stored is taken out of the book again.
    void takenBackWhenNotStored()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        // The account a check is drawn on comes from this company setting, not from the check's
        // row; ownerCheckSent compares it in the sent record.
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Operating Checking");
        const qint64 pay = payment(f, b.customer, 25);
        // This check has no OwnerCheckDetail rows. It is still added to the book, as the log below
        // shows, so the failure comes at the storing step and not earlier.
        const qint64 check = f.add(QStringLiteral("OwnerChecks"), {{"OwnerID", b.owner}, {"CheckDate", QDate(2026, 3, 20)}, {"QBID", ""}});
        // Refusing updates hits the gap between the two systems: the row can be read and the add
        // succeeds, but the identifier that comes back cannot be written. Left like that, the book
        // would hold a record Quillory does not know of, and a later run would send it a second
        // time.
        refuseUpdates(f.db(), QStringLiteral("ReceivePayment"), true);
        refuseUpdates(f.db(), QStringLiteral("OwnerChecks"), true);
        FlexGrid payments, checks;
        fillGrid(payments, PaymentCols::Count, keys({pay}));
        fillGrid(checks, CheckCols::Count, keys({check}));
        LinkControls c;
        run(LinkTab::NewPayments, payments, c, SendPayment);
        run(LinkTab::NewChecks, checks, c, SendOwnerCheck);
        // Said in the office's words on either engine, without the database's context lines.
        QCOMPARE(payments.textMatrix(1, PaymentCols::Result),
                 QStringLiteral("Error -2147467259: The payment %1 went to the accounting book, but Quillory could not "
                                "store its identifier (ReceivePayment locked), so it was taken out of the book again.")
                     .arg(pay));
        // The check fails with the same number and wording as the payment; the kind of record, its
        // ID and the locked table are what differ.
        QCOMPARE(checks.textMatrix(1, CheckCols::Result),
                 QStringLiteral("Error -2147467259: The owner check %1 went to the accounting book, but Quillory could not "
                                "store its identifier (OwnerChecks locked), so it was taken out of the book again.")
                     .arg(check));
        // Each delete follows its own add with no "get" between them: the control still has the
        // record it just added, so it can be deleted without being fetched first. The removal runs
        // start from a stored identifier and do fetch.
        QCOMPARE(book->log(), (QStringList{"add Payment", "delete Payment", "add Check", "delete Check"}));
        QCOMPARE(book->recordCount(), 0);
        // With the book empty and no identifier in the table, both sides are back where they
        // started and the payment can be sent later.
        QCOMPARE(b.text("SELECT QBID FROM ReceivePayment WHERE ID = ?", {pay}), QString());
    }

    // One expense line per paid day, by unit, day and customer; the payee, the account and the memos.
    void ownerCheckSent()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        MainMod::run().CompanySettings.CheckingAccountName = QStringLiteral("Operating Checking");
        // A second unit of the same owner, so that the lines have a unit to be ordered by. "Bunk
        // Trailer" comes before "Coach 7", although its day is inserted last.
        const qint64 trailer = f.add(QStringLiteral("Bus"), {{"Name", "Bunk Trailer"}, {"Type", "Trailer"}, {"OwnerID", b.owner}});
        const qint64 other = f.add(QStringLiteral("Customer"), {{"Name", "Abbey Road Live"}});
        // The trailer gets a tour item of its own, number 2, and its rate of 850 turns up in the
        // memo of the trailer's line. The coach's days point to item 1 and show 500.
        f.addRow(QStringLiteral("TourItems"), {{"ID", 2}, {"TourID", b.tour}, {"BusID", trailer}, {"BusRate", 850.0},
                                               {"BusRateType", "Flat"}});
        const qint64 check = f.add(QStringLiteral("OwnerChecks"), {{"OwnerID", b.owner}, {"CheckDate", QDate(2008, 3, 20)},
                                                                   {"QBID", ""}, {"ToDelete", 0}});
        // Adds one paid day to the check, so the check's row has to exist before the first call.
        // An invoice of 0 stands for a day not yet billed and reads "INV: NA" in the line's memo.
        auto day = [&](qint64 unit, int item, const QDate& d, qint64 customer, qint64 invoice, double amount, const QString& memo) {
            f.add(QStringLiteral("OwnerCheckDetail"), {{"CheckID", check}, {"OwnerID", b.owner}, {"BusID", unit},
                                                       {"TourID", b.tour}, {"TourItemID", item}, {"TheDate", d},
                                                       {"CustomerID", customer}, {"InvoiceID", invoice},
                                                       {"Amount", amount}, {"Memo", memo}});
        };
        // The days go in out of order on purpose: the 15th before the 14th, the coach before the
        // trailer. The expected lines can then come out right only if SendOwnerCheck sorts them.
        day(b.coach, 1, QDate(2008, 3, 15), b.customer, 1520, 400, QString());
        // An amount with half a cent: 400.005 is expected as 40000 cents, not 40001.
        day(b.coach, 1, QDate(2008, 3, 14), b.customer, 1520, 400.005, QStringLiteral("Spring run"));
        // Same unit and same day as the row before, so the customer decides: "Abbey Road Live"
        // comes before "O'Neil Touring", and the 1029 line goes ahead of the 40000 one.
        day(b.coach, 1, QDate(2008, 3, 14), other, 0, 10.29, QString());
        day(trailer, 2, QDate(2008, 3, 14), b.customer, 1521, 80, QStringLiteral("Spring run"));

        FlexGrid grid;
        fillGrid(grid, CheckCols::Count, keys({check}));
        LinkControls c;
        run(LinkTab::NewChecks, grid, c, SendOwnerCheck);

        QCOMPARE(column(grid, CheckCols::Result), QStringList{"Successful"});
        QCOMPARE(book->log(), QStringList{"add Check"});
        const CheckRecord& sent = book->checks().begin()->second;
        // The owner's name is used in two forms: with "zz- " in front as the payee, and after
        // "Comm Due " as the account of the expense lines.
        QCOMPARE(sent.PayeeName, QStringLiteral("zz- Hank Miller"));
        QCOMPARE(sent.AccountName, QStringLiteral("Operating Checking"));
        QCOMPARE(sent.TransactionDate, QStringLiteral("3/20/2008"));
        QVERIFY(sent.IsToBePrinted);
        QCOMPARE(sent.Memo, QStringLiteral("Quillory owner check %1").arg(check));
        const QString due = QStringLiteral("Comm Due Hank Miller");
        // Four days give four lines. The two coach lines of 3/14 stay apart although unit and date
        // agree, and the 40000 of 3/15 is not added to the 40000 of 3/14. Together they come to
        // 89029 cents.
        const QList<CheckExpense> lines{
            {due, 8000, "Bunk Trailer", "Bunk Trailer - 3/14/2008 (INV: 1521 Memo: $850.00Spring run)"},
            {due, 1029, "Coach 7", "Coach 7 - 3/14/2008 (INV: NA Rate: $500.00 Memo: )"},
            {due, 40000, "Coach 7", "Coach 7 - 3/14/2008 (INV: 1520 Rate: $500.00 Memo: Spring run)"},
            {due, 40000, "Coach 7", "Coach 7 - 3/15/2008 (INV: 1520 Rate: $500.00 Memo: )"},
        };
        QCOMPARE(sent.Expenses, lines);
        const QString qbid = book->checks().begin()->first;
        // The identifier has to reach both the grid and the table: the grid shows it at once, and
        // the removal of the check later depends on the stored one.
        QCOMPARE(grid.textMatrix(1, CheckCols::QBID), qbid);
        QCOMPARE(b.text("SELECT QBID FROM OwnerChecks WHERE ID = ?", {check}), qbid);
    }

    // A day whose unit is gone stops the run at its check, before anything is sent.
    void checkDayWithoutUnitStops()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        const qint64 bad = f.add(QStringLiteral("OwnerChecks"), {{"OwnerID", b.owner}, {"CheckDate", QDate(2026, 3, 20)}, {"QBID", ""}});
        // No unit has the ID 999, so the lines of this check cannot be built. The second check is
        // sound and is there to show whether the run goes on.
        f.add(QStringLiteral("OwnerCheckDetail"), {{"CheckID", bad}, {"BusID", 999}, {"TheDate", QDate(2026, 3, 1)}, {"Amount", 5.0}});
        const qint64 good = f.add(QStringLiteral("OwnerChecks"), {{"OwnerID", b.owner}, {"CheckDate", QDate(2026, 3, 20)}, {"QBID", ""}});
        FlexGrid grid;
        fillGrid(grid, CheckCols::Count, keys({bad, good}));
        LinkControls c;
        run(LinkTab::NewChecks, grid, c, SendOwnerCheck);
        // The number is compared and the text after it is left open, so a change in wording does
        // not break the case.
        QVERIFY2(grid.textMatrix(1, CheckCols::Result).startsWith(QLatin1String("Error 3140: ")),
                 qPrintable(grid.textMatrix(1, CheckCols::Result)));
        // An empty Result means the second check was never worked, so a later run can still pick
        // it up.
        QCOMPARE(grid.textMatrix(2, CheckCols::Result), QString());
        // The empty log shows that the lines are gathered before the add; a failure at this point
        // leaves nothing in the book to take back.
        QCOMPARE(book->log(), QStringList{});
    }

    // Four queued invoices, the 2nd and 3rd refused: both show their error, the others are
    // removed; an empty journal identifier deletes the invoice alone; a credit memo goes through
    // its own kind; a record the book no longer holds counts as removed; a stamp is not looked up.
    void invoiceRemovalsGoOnAfterErrors()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        LinkControls c;
        // Sends one invoice through a run of its own, then puts it in the state of an invoice
        // deleted in Quillory: queued by its identifiers, its own rows gone. A negative total
        // makes it a credit memo, and a "Bus" line brings a journal entry, which "Misc." does not.
        auto sendOne = [&](double total, const QString& acct) {
            const qint64 id = b.invoice(total);
            b.line(id, 1, acct, 1, total);
            FlexGrid g;
            fillGrid(g, InvoiceCols::Count, keys({id}));
            runRows(g, LinkTab::NewInvoices, c, SendNewInvoice);
            // The identifiers must be read, and copied to the queue in the next statement, while
            // the Invoice row is still there. COALESCE turns a missing journal identifier into an
            // empty text, which the removal takes as no journal entry.
            const auto r = f.db().row(QStringLiteral("SELECT QBID, COALESCE(GJQBID, '') AS GJ FROM Invoice WHERE ID = ?"), {id});
            f.db().execute(QStringLiteral("INSERT INTO QBInvoicesToBeDeleted (InvoiceID, QBID, GJQBID) SELECT ID, QBID, "
                                          "COALESCE(GJQBID, '') FROM Invoice WHERE ID = ?"), {id});
            f.db().execute(QStringLiteral("DELETE FROM InvoiceItems WHERE InvoiceID = ?"), {id});
            f.db().execute(QStringLiteral("DELETE FROM Invoice WHERE ID = ?"), {id});
            return RowKeys{id, r->value("QBID").toString(), r->value("GJ").toString()};
        };
        const RowKeys first = sendOne(500, QStringLiteral("Bus"));        // with a journal entry
        const RowKeys second = sendOne(100, QStringLiteral("Misc."));
        const RowKeys third = sendOne(-100, QStringLiteral("Misc."));     // a credit memo
        const RowKeys fourth = sendOne(-500, QStringLiteral("Bus"));      // a credit memo with its journal entry
        const RowKeys gone = sendOne(100, QStringLiteral("Misc."));
        // The queued text is a user and a time, not an identifier from the book. The ID after the
        // last invoice keeps this row clear of the others in the queue.
        const RowKeys stamped{gone.id + 1, QStringLiteral("anna - 3/2/2026 9:00:00 AM"), QString()};
        f.addRow(QStringLiteral("QBInvoicesToBeDeleted"), {{"InvoiceID", stamped.id}, {"QBID", stamped.qbid}, {"GJQBID", ""}});
        QVERIFY(!first.gjqbid.isEmpty() && second.gjqbid.isEmpty() && !fourth.gjqbid.isEmpty());
        // Taken out behind the run's back, so the run's lookup of this invoice fails. The log is
        // cleared next, since the sending and this delete are not part of what is compared.
        book->deleteRecord(RecordKind::Invoice, gone.qbid);
        book->clearLog();
        // Counting starts afresh here; the delete of the gone invoice just before does not count.
        // The first row uses up delete number 1 and the second row meets the failure.
        book->failCall(RecordKind::Invoice, QStringLiteral("delete"), 2, 3200, QStringLiteral("The invoice is in a closed period"));
        // The third row makes the first credit memo lookup and fails before any delete; the fourth
        // makes the second lookup and gets through.
        book->failCall(RecordKind::CreditMemo, QStringLiteral("get"), 1, 3170, QStringLiteral("Busy"));

        FlexGrid grid;
        fillGrid(grid, DeleteInvoiceCols::Count, {first, second, third, fourth, gone, stamped});
        run(LinkTab::DeleteInvoices, grid, c, RemoveOldInvoice);

        QCOMPARE(column(grid, DeleteInvoiceCols::Result),
                 (QStringList{"Successful", "Error 3200: The invoice is in a closed period", "Error 3170: Busy",
                              "Successful", "Successful", "Successful"}));
        // By row this is 4, 2, 1, 4, 1 and 0 calls. The invoice or credit memo goes before its
        // journal entry, and the stamped row, though "Successful", leaves no trace here.
        QCOMPARE(book->log(), (QStringList{"get Invoice", "delete Invoice", "get Journal Entry", "delete Journal Entry",
                                           "get Invoice", "delete Invoice failed", "get Credit Memo failed",
                                           "get Credit Memo", "delete Credit Memo", "get Journal Entry",
                                           "delete Journal Entry", "get Invoice failed"}));
        // The two refused rows stay queued so that a later run can try them again; the four
        // successful ones have left the queue.
        QCOMPARE(f.count(QStringLiteral("QBInvoicesToBeDeleted")), 2);
        QCOMPARE(f.count(QStringLiteral("QBInvoicesToBeDeleted"), QStringLiteral("InvoiceID IN (?, ?)"), {second.id, third.id}), 2);
        // The kind is needed to ask the book for the right sort of record. Dropping it before the
        // removal succeeds would leave the next try looking for a credit memo among the invoices.
        QCOMPARE(sentKind(f.db(), third.qbid), RecordKind::CreditMemo);   // kept while queued
        QCOMPARE(f.count(QStringLiteral("QBInvoiceKind"), QStringLiteral("QBID = ?"), {fourth.qbid}), 0);
    }

    // Payments: a refusal is the row's alone; "Negative Balance" is removed without a request.
    void paymentRemovals()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        LinkControls c;
        QList<RowKeys> rows;
        // These payments go straight into the book, with 100, 200 and 300 as amounts, and get no
        // ReceivePayment row. The removal therefore has to work from the queue and the row keys.
        for (int i = 0; i < 3; ++i) {
            c.ReceivePayment1.Reset();
            c.ReceivePayment1.Amount = 100 * (i + 1);
            c.ReceivePayment1.Add();
            rows << RowKeys{100 + i, c.ReceivePayment1.RefId(), QString()};
        }
        rows << RowKeys{200, QStringLiteral("Negative Balance"), QString()};
        for (const RowKeys& k : rows)
            f.addRow(QStringLiteral("QBPaymentsToBeDeleted"), {{"PaymentID", k.id}, {"QBID", k.qbid}});
        book->clearLog();
        book->failCall(RecordKind::Payment, QStringLiteral("delete"), 1, 3175, QStringLiteral("Deposited"));
        FlexGrid grid;
        fillGrid(grid, DeletePaymentCols::Count, rows);
        run(LinkTab::DeletePayments, grid, c, RemoveOldPayment);
        QCOMPARE(column(grid, DeletePaymentCols::Result),
                 (QStringList{"Error 3175: Deposited", "Successful", "Successful", "Successful"}));
        // Three pairs of calls for four rows: the "Negative Balance" row makes none.
        QCOMPARE(book->log(), (QStringList{"get Payment", "delete Payment failed", "get Payment", "delete Payment",
                                           "get Payment", "delete Payment"}));
        // The refused payment is left on both sides, once in the queue and once in the book, so
        // the two still agree.
        QCOMPARE(f.count(QStringLiteral("QBPaymentsToBeDeleted")), 1);
        QCOMPARE(book->payments().size(), size_t(1));
    }

    // Checks marked for deletion: a sent one is deleted in the book, an unsent one (empty QBID)
    // is removed without a request and its "Result" left empty; the details go with the check.
    void checkRemovals()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        LinkControls c;
        c.Check1.Reset();
        c.Check1.PayeeName = QStringLiteral("zz- Hank Miller");
        c.Check1.Add();
        const QString sent = c.Check1.RefId();
        // Checks have no queue table. A check to be removed stays in OwnerChecks with ToDelete
        // set, and its details stay with it until the removal.
        auto markedCheck = [&](const QString& qbid) {
            const qint64 id = f.add(QStringLiteral("OwnerChecks"), {{"OwnerID", b.owner}, {"CheckDate", QDate(2026, 3, 20)},
                                                                    {"QBID", qbid}, {"ToDelete", 1}});
            f.add(QStringLiteral("OwnerCheckDetail"), {{"CheckID", id}, {"BusID", b.coach}, {"Amount", 5.0}});
            return id;
        };
        const qint64 inBook = markedCheck(sent);
        const qint64 unsent = markedCheck(QString());
        const qint64 refused = markedCheck(QStringLiteral("SIM-77"));
        book->clearLog();
        // The second lookup belongs to the third row, since the unsent check makes none. The
        // failure is set up because SIM-77 was not issued by this book, and a plain "not found"
        // would not test a refusal.
        book->failCall(RecordKind::Check, QStringLiteral("get"), 2, 3180, QStringLiteral("Locked"));
        FlexGrid grid;
        // The keys carry no identifier, so RemoveOldCheck has to find each check's QBID by its ID.
        fillGrid(grid, CheckCols::Count, keys({inBook, unsent, refused}));
        run(LinkTab::DeleteChecks, grid, c, RemoveOldCheck);
        QCOMPARE(column(grid, CheckCols::Result), (QStringList{"Successful", "", "Error 3180: Locked"}));
        QCOMPARE(book->log(), (QStringList{"get Check", "delete Check", "get Check failed"}));
        // One check and one detail remain, both of the refused row: a failed removal must not take
        // the details away from a check that stays.
        QCOMPARE(f.count(QStringLiteral("OwnerChecks")), 1);
        QCOMPARE(f.count(QStringLiteral("OwnerCheckDetail")), 1);
        QCOMPARE(f.count(QStringLiteral("OwnerChecks"), QStringLiteral("ID = ?"), {refused}), 1);
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so its generated
// code has to be included at the end, after the class is complete.
QTEST_MAIN(tst_paymentruns)
#include "tst_paymentruns.moc"
