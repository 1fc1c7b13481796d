#include "accounting/LinkGrid.h"
#include "accounting/SimulatedBook.h"
#include "core/DbError.h"
#include "widgets/FlexGrid.h"

#include <QtTest>

using namespace Accounting;

class tst_simulatedbook : public QObject
{
    Q_OBJECT

    // A book of its own for every case, reached the way the runs reach theirs.
    std::shared_ptr<SimulatedBook> book;

    // Gives 0 when the call goes through, so a missing error shows up as a mismatch with the
    // expected number. Exceptions other than LinkError pass on and fail the case.
    static int errorNumber(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const LinkError& e) {
            return e.number();
        }
        return 0;
    }

    // A list of five rows: Transfer, Name, Result; keys 101..105.
    static void fillFive(FlexGrid& grid)
    {
        // The order matters: the heading is added to an empty grid and becomes row 0, and then it
        // is made the fixed row. Data rows are therefore 1 to 5, and row 1 has the key 101.
        grid.setCols(3);
        grid.setRows(0);
        grid.addItem(QStringLiteral("Transfer\tName\tResult"));
        grid.setFixedRows(1);
        for (int i = 1; i <= 5; ++i) {
            const int r = grid.addRow({QStringLiteral("True"), QStringLiteral("Row %1").arg(i), QString()});
            // The keys belong to the row number that addRow returned, so they are set after the
            // row exists.
            setRowKeys(grid, r, RowKeys{100 + i, QString(), QString()});
        }
    }

    // A stand-in for a sending run's row work: one new check per row, its memo the row's key.
    static RowOutcome sendCheck(RunRow& row)
    {
        // The same control serves each row in turn, so Reset has to clear the previous row's check
        // first. A refusal by the book leaves Add as an exception and is not caught here; turning
        // it into the row's Result is the run's part.
        CheckControl& check = row.controls().Check1;
        check.Reset();
        check.PayeeName = QStringLiteral("Owner");
        check.setExpenseCount(1);
        check.Expenses[0].ExpenseMemo = QString::number(row.keys().id);
        check.Add();
        return RowOutcome::successful();
    }

private Q_SLOTS:
    // QtTest calls this before each test function and each data row, so identifiers, log and
    // planned failures do not carry over from one case to the next.
    void init()
    {
        book = std::make_shared<SimulatedBook>();
        Books::setCurrent(book);
    }
    // Lets go of the last book once the cases are done; until then Books shares it with the test
    // object.
    void cleanupTestCase() { Books::setCurrent(nullptr); }

    void recordsKeptByKindUnderIssuedIds()
    {
        LinkControls c;
        c.Invoice1.Reset();
        c.Invoice1.RefNumber = QStringLiteral("17");
        c.Invoice1.CustomerName = QStringLiteral("O'Neil Touring");
        // The lines must exist before they are filled. A count of 2 makes indexes 0 and 1 valid,
        // and Config below then reaches the second line by its text path.
        c.Invoice1.setItemCount(2);
        c.Invoice1.Items[0].ItemName = QStringLiteral("Bus");
        c.Invoice1.Items[0].ItemRate = 125000;
        // The quantity is kept as text, so 0.35484 comes back digit for digit and is not rounded
        // like a number.
        c.Invoice1.Config(QStringLiteral("Items[1].Quantity=0.35484"));
        c.Invoice1.Add();
        const QString invoiceId = c.Invoice1.RefId();
        QVERIFY(!invoiceId.isEmpty());

        c.CreditMemo1.Reset();
        c.CreditMemo1.RefNumber = QStringLiteral("18");
        c.CreditMemo1.Add();
        // Identifiers do not repeat across kinds, so one issued for an invoice cannot be taken for
        // a credit memo.
        QVERIFY(c.CreditMemo1.RefId() != invoiceId);

        // Read back as sent; the id of one kind is not found as another kind.
        c.Invoice1.Reset();
        c.Invoice1.Get(invoiceId);
        QCOMPARE(c.Invoice1.CustomerName, QStringLiteral("O'Neil Touring"));
        QCOMPARE(c.Invoice1.ItemCount(), 2);
        QCOMPARE(c.Invoice1.Items[0].ItemRate, 125000);
        QCOMPARE(c.Invoice1.Items[1].Quantity, QStringLiteral("0.35484"));
        QCOMPARE(errorNumber([&] { c.CreditMemo1.Get(invoiceId); }), int(ErrNotFound));

        // A changed invoice keeps its identifier.
        c.Invoice1.DueDate = QStringLiteral("01/31/2027");
        // Update works on the record that Get loaded above, and the book is then read directly to
        // see that the change arrived there and not just in the control.
        c.Invoice1.Update();
        QCOMPARE(c.Invoice1.RefId(), invoiceId);
        QCOMPARE(book->invoices(RecordKind::Invoice).at(invoiceId).DueDate, QStringLiteral("01/31/2027"));

        // Removal, then 20703 for the removed id, for Get and Delete alike.
        c.Invoice1.Reset();
        c.Invoice1.Get(invoiceId);
        c.Invoice1.Delete();
        QCOMPARE(errorNumber([&] { c.Invoice1.Get(invoiceId); }), int(ErrNotFound));
        QCOMPARE(errorNumber([&] { book->deleteRecord(RecordKind::Invoice, invoiceId); }), int(ErrNotFound));
        // The one record left is the credit memo: removing the invoice touches its own kind alone.
        QCOMPARE(book->recordCount(), 1);
        // Failed calls are logged as well, with "failed" at the end. Looking into the book through
        // invoices() leaves no entry, so the checks in between do not disturb the log.
        QCOMPARE(book->log(), QStringList({"add Invoice", "add Credit Memo", "get Invoice", "get Credit Memo failed",
                                           "update Invoice", "get Invoice", "delete Invoice", "get Invoice failed",
                                           "delete Invoice failed"}));
    }

    void controlsKeepTheCallingOrders()
    {
        LinkControls c;
        // Update or Delete with nothing fetched is refused, as is updating a credit memo.
        QCOMPARE(errorNumber([&] { c.Invoice1.Update(); }), int(ErrNoRecordLoaded));
        QCOMPARE(errorNumber([&] { c.Check1.Delete(); }), int(ErrNoRecordLoaded));
        // Nothing is loaded here either, yet the error is ErrInvalidValue and not
        // ErrNoRecordLoaded: that the kind cannot be updated is settled first.
        QCOMPARE(errorNumber([&] { c.CreditMemo1.Update(); }), int(ErrInvalidValue));
        // A setting the control does not know, or a line it does not have.
        c.Invoice1.setItemCount(1);
        // One line was set up, so index 0 is the last valid one and index 1 is refused, not added.
        QCOMPARE(errorNumber([&] { c.Invoice1.Config(QStringLiteral("Items[1].Rate=2")); }), int(ErrInvalidValue));
        // The whole text after the equals sign has to be a valid value. The 2 is not picked out of
        // "2;drop" with the rest ignored.
        QCOMPARE(errorNumber([&] { c.Invoice1.Config(QStringLiteral("Items[0].Rate=2;drop")); }), int(ErrInvalidValue));
        QCOMPARE(c.Invoice1.Config(QStringLiteral("Items[0].Rate=12.5")), QStringLiteral("12.5"));
        // The refusals above came from the controls themselves; none of them reached the book, not
        // even as a failed call.
        QVERIFY(book->calls().isEmpty());

        // Journal entry, payment and check: added, read back whole, deleted.
        c.JournalEntry1.Reset();
        c.JournalEntry1.RefNumber = QStringLiteral("IN:17");
        c.JournalEntry1.setCreditLineCount(1);
        c.JournalEntry1.setDebitLineCount(1);
        // Credit and debit carry the same 4550, so the entry balances.
        c.JournalEntry1.CreditLines[0] = {QStringLiteral("Comm Due Owner"), 4550, QStringLiteral("Bus"), QStringLiteral("Unit 7")};
        c.JournalEntry1.DebitLines[0] = {QStringLiteral("Owner Expense"), 4550, QStringLiteral("Bus"), QStringLiteral("Unit 7")};
        c.JournalEntry1.Add();
        c.ReceivePayment1.Reset();
        // The largest value a 32-bit int holds; it has to come back unchanged, without passing
        // through a smaller or less exact type.
        c.ReceivePayment1.Amount = 2147483647;
        c.ReceivePayment1.Add();
        c.Check1.Reset();
        c.Check1.setExpenseCount(2);
        // A negative amount on the second line, with the first left as it is, shows that neither
        // sign nor position is lost.
        c.Check1.Expenses[1].ExpenseAmount = -1;
        c.Check1.Add();
        // Copies the record part out of the control before Reset wipes it. The comparison further
        // down casts the control to the same record type for that reason.
        const JournalEntryRecord sentEntry = c.JournalEntry1;
        c.JournalEntry1.Reset();
        c.JournalEntry1.Get(book->journalEntries().begin()->first);
        QCOMPARE(static_cast<const JournalEntryRecord&>(c.JournalEntry1), sentEntry);
        QCOMPARE(book->getPayment(c.ReceivePayment1.RefId()).Amount, 2147483647);
        QCOMPARE(book->getCheck(c.Check1.RefId()).Expenses.at(1).ExpenseAmount, -1);
        // The check was added and not fetched again. Add has already tied the control to the new
        // record, so Delete is allowed.
        c.Check1.Delete();
        QCOMPARE(book->checks().size(), std::size_t(0));
    }

    void failsTheNthCallOfAKind()
    {
        // Without an operation name, calls of that kind are counted whatever they do; the next
        // line counts deletes of checks alone.
        book->failCall(RecordKind::Payment, 2, 1234, QStringLiteral("Refused"));
        book->failCall(RecordKind::Check, QStringLiteral("delete"), 1, 3170, QStringLiteral("In use"));
        PaymentRecord p;
        QVERIFY(!book->addPayment(p).isEmpty());
        try {
            book->addPayment(p);
            // Reached when no exception came. QFAIL ends the case at once, so the numbers below
            // are not compared against a book in the wrong state.
            QFAIL("the second payment call must fail");
        } catch (const LinkError& e) {
            QCOMPARE(e.number(), 1234);
            QCOMPARE(e.description(), QStringLiteral("Refused"));
        }
        QVERIFY(!book->addPayment(p).isEmpty());  // once only
        QCOMPARE(book->payments().size(), std::size_t(2));
        // Counting by operation: the add of a check passes, its first delete fails and keeps it.
        const QString check = book->addCheck(CheckRecord{});
        // The failure comes before anything is removed, which is why the same identifier can be
        // deleted on the next line.
        QCOMPARE(errorNumber([&] { book->deleteRecord(RecordKind::Check, check); }), 3170);
        book->deleteRecord(RecordKind::Check, check);
        QCOMPARE(book->log(), QStringList({"add Payment", "add Payment failed", "add Payment", "add Check",
                                           "delete Check failed", "delete Check"}));
    }

    void noBookSetUp()
    {
        // Both ways to a book are closed, the current one and the factory. The factory stays empty
        // afterwards, which does no harm to later cases because init gives them a current book.
        Books::setCurrent(nullptr);
        Books::setFactory({});
        LinkControls c;
        QCOMPARE(errorNumber([&] { c.ReceivePayment1.Add(); }), int(ErrBookUnavailable));
    }

    // The run conventions, with a stand-in row work.
    void sendingRunStopsAtTheFirstError()
    {
        FlexGrid grid;
        fillFive(grid);
        LinkControls controls;
        // Each row makes one check call, so the third call is row 3 with the key 103.
        book->failCall(RecordKind::Check, 3, 1234, QStringLiteral("Refused"));
        // The 2 in braces is the column for the Result. The removing case gives a second number,
        // the column that receives the identifier.
        RunSummary s = runRows(grid, RunKind::Sending, {2}, controls, sendCheck);
        // The failing row counts as worked: two sent and one refused make 3, and rows 4 and 5 are
        // not touched.
        QCOMPARE(s.worked, 3);
        QVERIFY(s.stopped);
        const QStringList first = {"Successful", "Successful", "Error 1234: Refused", "", ""};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(grid.textMatrix(i + 1, 2), first.at(i));
        QCOMPARE(book->checks().size(), std::size_t(2));

        // A second click passes over the successful rows and sends the rest, the failed row first.
        book->clearLog();
        // The planned failure was used up in the first run, so row 3 gets through this time. Rows
        // 3, 4 and 5 make up the 3 worked rows.
        s = runRows(grid, RunKind::Sending, {2}, controls, sendCheck);
        QCOMPARE(s.worked, 3);
        QVERIFY(!s.stopped);
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(grid.textMatrix(i, 2), QStringLiteral("Successful"));
        QStringList memos;
        for (const auto& [id, check] : book->checks())
            memos << check.Expenses.at(0).ExpenseMemo;
        // Each key appears once: the rows sent in the first run were not sent again, and the
        // refused row left no half-made check behind.
        QCOMPARE(memos, QStringList({"101", "102", "103", "104", "105"}));
        QCOMPARE(book->log(), QStringList({"add Check", "add Check", "add Check"}));
    }

    void removingRunGoesOnAndRowsAreChosenByTickAndResult()
    {
        FlexGrid grid;
        fillFive(grid);
        grid.setTextMatrix(2, 0, QStringLiteral("False"));
        // The text "Successful" is what makes a run pass over a row; another text, such as an old
        // error or this one, does not.
        grid.setTextMatrix(4, 2, QStringLiteral("Removed"));   // worked again
        grid.setTextMatrix(5, 2, QStringLiteral("Successful")); // passed over
        grid.setTextMatrix(5, 1, QStringLiteral("keep"));
        LinkControls controls;
        QList<qint64> seen;
        // Two kinds of exception are thrown on purpose, one as from the book and one as from the
        // database. Both have to end in the Result of their own row, and the run has to reach row
        // 4 after them.
        const RunSummary s = runRows(grid, RunKind::Removing, {2, 1}, controls, [&](RunRow& row) {
            seen << row.keys().id;
            if (row.keys().id == 101)
                throw LinkError(ErrNotFound, QStringLiteral("Not there"));
            if (row.keys().id == 103)
                throw DbError(QStringLiteral("disk full"));
            row.noteRefId(QStringLiteral("done"));
            return RowOutcome::successful();
        });
        // Row 2 is missing because it is not ticked, row 5 because it already succeeded.
        QCOMPARE(seen, QList<qint64>({101, 103, 104}));
        QCOMPARE(s.failed, 2);
        QVERIFY(!s.stopped);
        QCOMPARE(grid.textMatrix(1, 2), QStringLiteral("Error 20703: Not there"));
        QCOMPARE(grid.textMatrix(2, 2), QString());
        QCOMPARE(grid.textMatrix(3, 2), QStringLiteral("Error -2147467259: disk full"));
        QCOMPARE(grid.textMatrix(4, 2), QStringLiteral("Successful"));
        // What noteRefId was given lands in column 1, in place of the name. Row 5 was passed over
        // and keeps its text.
        QCOMPARE(grid.textMatrix(4, 1), QStringLiteral("done"));
        QCOMPARE(grid.textMatrix(5, 1), QStringLiteral("keep"));
    }

    void rowOutcomesOfTheirOwn()
    {
        FlexGrid grid;
        fillFive(grid);
        LinkControls controls;
        // The outcome, not the wording, decides whether the run goes on: row 1 shows an error text
        // with Next::Go and row 2 is still worked, while row 3 stops the run without an exception.
        const RunSummary s = runRows(grid, RunKind::Sending, {2}, controls, [&](RunRow& row) {
            switch (row.keys().id) {
            case 101: return RowOutcome::withResult(QStringLiteral("Error with invoice in Quillory."), RowOutcome::Next::Go);
            // Leaves the Result cell as it was, here empty, so the row would be picked again by a
            // later run.
            case 102: return RowOutcome::unchanged();
            default: return RowOutcome::withResult(QStringLiteral("Not Found In QB"), RowOutcome::Next::Stop);
            }
        });
        QVERIFY(s.stopped);
        QCOMPARE(grid.textMatrix(1, 2), QStringLiteral("Error with invoice in Quillory."));
        QCOMPARE(grid.textMatrix(2, 2), QString());
        QCOMPARE(grid.textMatrix(3, 2), QStringLiteral("Not Found In QB"));
        // Row 4 stays empty: Next::Stop ends the run just as an error does in a sending run.
        QCOMPARE(grid.textMatrix(4, 2), QString());
    }

    void ticks_data()
    {
        // The column names and types have to match the QFETCH lines in ticks(), which runs once
        // for each row below.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("True") << "True" << true;
        QTest::newRow("true") << "true" << true;
        QTest::newRow("one") << "1" << true;
        QTest::newRow("minus one") << "-1" << true;
        QTest::newRow("False") << "False" << false;
        QTest::newRow("zero") << "0" << false;
        // An empty cell counts as not ticked, so a row whose tick was never filled in is left
        // alone by a run.
        QTest::newRow("empty") << "" << false;
    }
    void ticks()
    {
        QFETCH(QString, cell);
        QFETCH(bool, ticked);
        QCOMPARE(isTicked(cell), ticked);
    }
};

// Supplies main() for this one class, so each of the test classes here is built as a program of
// its own.
QTEST_MAIN(tst_simulatedbook)
#include "tst_simulatedbook.moc"
