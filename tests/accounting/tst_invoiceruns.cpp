#include "LinkTestRows.h"
#include "accounting/InvoiceMapping.h"
#include "accounting/InvoiceRuns.h"
#include "accounting/LinkStore.h"
#include "core/Schema.h"

using namespace Accounting;
using namespace LinkTest;

// Sending new invoices and credit memos with their owners' journal entries, and updating them.
class tst_invoiceruns : public QObject
{
    Q_OBJECT

    static RunSummary send(FlexGrid& grid, LinkControls& c)
    {
        return runRows(grid, LinkTab::NewInvoices, c, SendNewInvoice);
    }
    static RunSummary update(FlexGrid& grid, LinkControls& c)
    {
        return runRows(grid, LinkTab::UpdateInvoices, c, UpdateExistingInvoice);
    }
    static QList<RowKeys> keys(const QList<qint64>& ids)
    {
        QList<RowKeys> k;
        for (qint64 id : ids)
            k << RowKeys{id, QString(), QString()};
        return k;
    }
    static const InvoiceRecord& only(const SimulatedBook& book, RecordKind kind)
    {
        return book.invoices(kind).begin()->second;
    }

private Q_SLOTS:
    // The header and lines as the book gets them: the purchase order number cut to 25 characters,
    // quantities as settings rounded to 5 decimals, rates in cents rounded half to even, classes and
    // tax codes; the identifiers stored and the changed mark cleared.
    void invoiceMappedLineByLine()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        const qint64 subLease = f.add(QStringLiteral("Bus"), {{"Name", "Hired Coach"}, {"Type", "Sub-Lease Bus"}});
        const qint64 id = b.invoice(2000);
        f.db().execute(QStringLiteral("UPDATE Invoice SET NeedsUpdated = 'YES' WHERE ID = ?"), {id});
        b.line(id, 1, QStringLiteral("Bus"), 7, 250, QStringLiteral("Weeks"), true);
        b.line(id, 2, QStringLiteral("Driver"), 11.0 / 31, 0.125);
        b.line(id, 3, QStringLiteral("Sub-Lease Bus"), 1, 0.375, QStringLiteral("Weeks"), false, subLease);
        b.line(id, 4, QStringLiteral("Bus"), 1, 10.29, QStringLiteral("Weeks"), false, 0);   // no unit: no class

        FlexGrid grid;
        fillGrid(grid, InvoiceCols::Count, keys({id}));
        LinkControls c;
        send(grid, c);

        QCOMPARE(column(grid, InvoiceCols::Result), QStringList{"Successful"});
        QCOMPARE(book->log(), QStringList{"add Invoice"});   // weekly unit lines: no journal entry
        const InvoiceRecord& sent = only(*book, RecordKind::Invoice);
        QCOMPARE(sent.RefNumber, QString::number(id));
        QCOMPARE(sent.CustomerName, QStringLiteral("O'Neil Touring"));
        QCOMPARE(sent.PONumber, QStringLiteral("The Long Goodbye World To"));
        QCOMPARE(sent.TransactionDate, QStringLiteral("3/2/2026"));
        QCOMPARE(sent.DueDate, QStringLiteral("4/1/2026"));
        QVERIFY(sent.IsToBePrinted);
        const QList<InvoiceLine> lines{
            {"Bus", "Bus line 1", 25000, "Coach 7", "TAX", "7", ""},
            {"Driver", "Driver line 2", 12, "", "", "0.35484", ""},
            {"Sub-Lease Bus", "Sub-Lease Bus line 3", 38, "Sublease", "", "1", ""},
            {"Bus", "Bus line 4", 1029, "", "", "1", ""},
        };
        QCOMPARE(sent.Items, lines);
        const QString qbid = book->calls().first().refId;
        QCOMPARE(grid.textMatrix(1, InvoiceCols::QBRefNumber), qbid);
        QCOMPARE(b.text("SELECT QBID FROM Invoice WHERE ID = ?", {id}), qbid);
        QVERIFY(f.db().scalar(QStringLiteral("SELECT NeedsUpdated FROM Invoice WHERE ID = ?"), {id}).isNull());
        QCOMPARE(sentKind(f.db(), qbid), RecordKind::Invoice);
    }

    void tourNameOfExactly25GoesWhole()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        f.db().execute(QStringLiteral("UPDATE Tour SET TourName = 'Twenty-Five Characters!!'"));
        f.db().execute(QStringLiteral("UPDATE Tour SET TourName = TourName || 'x'"));
        const qint64 id = b.invoice(0);   // a total of 0 is an invoice
        b.line(id, 1, QStringLiteral("Misc."), 1, 0);
        FlexGrid grid;
        fillGrid(grid, InvoiceCols::Count, keys({id}));
        LinkControls c;
        send(grid, c);
        QCOMPARE(book->invoices(RecordKind::Invoice).size(), size_t(1));
        QCOMPARE(only(*book, RecordKind::Invoice).PONumber, QStringLiteral("Twenty-Five Characters!!x"));
    }

    // The owners' shares of the unit lines as one journal entry, a credit and a debit per share.
    void journalEntries_data()
    {
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("uom");
        QTest::addColumn<double>("commission");
        QTest::addColumn<bool>("withOwner");
        QTest::addColumn<QString>("credit");   // account of the credit line; empty: no entry
        QTest::addColumn<QString>("debit");
        QTest::addColumn<int>("cents");
        QTest::newRow("10 days at 500, 100 commission") << 10.0 << 500.0 << "Days" << 100.0 << true
                                                         << "Comm Due Hank Miller" << "Lease Expense" << 400000;
        QTest::newRow("credit memo: 2 days at -500") << 2.0 << -500.0 << "Day" << 100.0 << true
                                                     << "Lease Expense" << "Comm Due Hank Miller" << 80000;
        QTest::newRow("unit without owner") << 10.0 << 500.0 << "Days" << 100.0 << false
                                            << "Comm Due Unknown Owner" << "Lease Expense" << 400000;
        QTest::newRow("commission over the rate: the owner pays") << 1.0 << 500.0 << "Days" << 600.0 << true
                                                                  << "Lease Expense" << "Comm Due Hank Miller" << 10000;
        QTest::newRow("commission 0.004") << 10.0 << 500.0 << "Days" << 0.004 << true << "" << "" << 0;
        QTest::newRow("weekly line") << 10.0 << 500.0 << "Weeks" << 100.0 << true << "" << "" << 0;
        QTest::newRow("days in lower case") << 10.0 << 500.0 << "days" << 100.0 << true << "" << "" << 0;
    }
    void journalEntries()
    {
        QFETCH(double, qty);
        QFETCH(double, rate);
        QFETCH(QString, uom);
        QFETCH(double, commission);
        QFETCH(bool, withOwner);
        QFETCH(QString, credit);
        QFETCH(QString, debit);
        QFETCH(int, cents);
        Fixture f;
        Booking b(f);
        BookInPlace book;
        f.db().execute(QStringLiteral("UPDATE TourItems SET Commission = ?"), {commission});
        if (!withOwner)
            f.db().execute(QStringLiteral("UPDATE Bus SET OwnerID = NULL"));
        const qint64 id = b.invoice(qty * rate);
        b.line(id, 1, QStringLiteral("Driver"), qty, 250);
        b.line(id, 2, QStringLiteral("Bus"), qty, rate, uom);
        FlexGrid grid;
        fillGrid(grid, InvoiceCols::Count, keys({id}));
        LinkControls c;
        send(grid, c);
        QCOMPARE(column(grid, InvoiceCols::Result), QStringList{"Successful"});
        const RecordKind kind = qty * rate < 0 ? RecordKind::CreditMemo : RecordKind::Invoice;
        if (credit.isEmpty()) {
            QCOMPARE(book->log(), QStringList{"add " + kindName(kind)});
            QCOMPARE(b.text("SELECT COALESCE(GJQBID, '') FROM Invoice WHERE ID = ?", {id}), QString());
            return;
        }
        QCOMPARE(book->log(), (QStringList{"add " + kindName(kind), "add Journal Entry"}));
        const JournalEntryRecord& je = book->journalEntries().begin()->second;
        QCOMPARE(je.RefNumber, "IN:" + QString::number(id));
        QCOMPARE(je.TransactionDate, QStringLiteral("3/2/2026"));
        const QString memo = QStringLiteral("Bus line 2");
        QCOMPARE(je.CreditLines, (QList<JournalLine>{{credit, cents, memo, "Coach 7"}}));
        QCOMPARE(je.DebitLines, (QList<JournalLine>{{debit, cents, memo, "Coach 7"}}));
        QCOMPARE(b.text("SELECT GJQBID FROM Invoice WHERE ID = ?", {id}), book->journalEntries().begin()->first);
        QVERIFY(f.db().scalar(QStringLiteral("SELECT NeedsUpdated FROM Invoice WHERE ID = ?"), {id}).isNull());
    }

    // A credit memo goes at minus each line's rate with the quantity unchanged, so its total is
    // minus the invoice's, whatever the signs of its lines; the kind is kept with the identifier.
    void creditMemoWithMixedSignLines()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        f.db().execute(QStringLiteral("UPDATE Tour SET TourName = 'Short'"));
        const qint64 id = b.invoice(-850);
        b.line(id, 1, QStringLiteral("Bus"), 2, -500, QStringLiteral("Weeks"));
        b.line(id, 2, QStringLiteral("Fuel"), 1.5, 100);
        FlexGrid grid;
        fillGrid(grid, InvoiceCols::Count, keys({id}));
        LinkControls c;
        send(grid, c);
        QCOMPARE(book->log(), QStringList{"add Credit Memo"});
        const InvoiceRecord& memo = only(*book, RecordKind::CreditMemo);
        QCOMPARE(memo.Items[0].ItemRate, 50000);
        QCOMPARE(memo.Items[0].Quantity, QStringLiteral("2"));
        QCOMPARE(memo.Items[1].ItemRate, -10000);
        QCOMPARE(memo.Items[1].Quantity, QStringLiteral("1.5"));
        double total = 0;
        for (const InvoiceLine& l : memo.Items)
            total += l.Quantity.toDouble() * l.ItemRate;
        QCOMPARE(total, 85000.0);
        QCOMPARE(memo.PONumber, QStringLiteral("Short"));
        QCOMPARE(sentKind(f.db(), book->calls().first().refId), RecordKind::CreditMemo);
    }

    // An invoice without lines is the row's own fault and the run goes on; the first refusal of
    // the book ends the run, leaving later rows untouched.
    void runGoesOnAfterAnEmptyInvoiceAndStopsAtARefusal()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        QList<qint64> ids;
        for (int i = 0; i < 4; ++i) {
            ids << b.invoice(100);
            if (i != 0)
                b.line(ids.last(), 1, QStringLiteral("Misc."), 1, 100);
        }
        book->failCall(RecordKind::Invoice, 2, 1234, QStringLiteral("Refused"));
        FlexGrid grid;
        fillGrid(grid, InvoiceCols::Count, keys(ids));
        LinkControls c;
        const RunSummary s = send(grid, c);
        QVERIFY(s.stopped);
        QCOMPARE(column(grid, InvoiceCols::Result),
                 (QStringList{"Error with invoice in Quillory.", "Successful", "Error 1234: Refused", ""}));
        QCOMPARE(f.count(QStringLiteral("Invoice"), QStringLiteral("QBID <> ''")), 1);
        QCOMPARE(book->invoices(RecordKind::Invoice).size(), size_t(1));
    }

    // A fault after the book took the invoice never leads to a second invoice over two runs: a
    // refused journal entry leaves the invoice with its identifier and marked changed; a failed
    // store takes the invoice out of the book again.
    void faultAfterAddNeverAddsTwice_data()
    {
        QTest::addColumn<bool>("storeFails");
        QTest::newRow("journal entry refused") << false;
        QTest::newRow("storing the identifier fails") << true;
    }
    void faultAfterAddNeverAddsTwice()
    {
        QFETCH(bool, storeFails);
        Fixture f;
        Booking b(f);
        BookInPlace book;
        const qint64 id = b.invoice(5000);
        b.line(id, 1, QStringLiteral("Bus"), 10, 500);
        if (storeFails)
            refuseUpdates(f.db(), QStringLiteral("Invoice"), true);
        else
            book->failCall(RecordKind::JournalEntry, 1, 4321, QStringLiteral("Unbalanced"));
        FlexGrid grid;
        fillGrid(grid, InvoiceCols::Count, keys({id}));
        LinkControls c;
        send(grid, c);
        const QString result = grid.textMatrix(1, InvoiceCols::Result);
        if (storeFails) {
            QVERIFY2(result.startsWith(QLatin1String("Error -2147467259: ")), qPrintable(result));
            QCOMPARE(book->log(), (QStringList{"add Invoice", "delete Invoice"}));
            QCOMPARE(book->recordCount(), 0);
            QCOMPARE(b.text("SELECT COALESCE(QBID, '') FROM Invoice WHERE ID = ?", {id}), QString());
            refuseUpdates(f.db(), QStringLiteral("Invoice"), false);
        } else {
            QCOMPARE(result, QStringLiteral("Error 4321: Unbalanced"));
            QCOMPARE(b.text("SELECT QBID FROM Invoice WHERE ID = ?", {id}), QStringLiteral("SIM-1"));
            QCOMPARE(b.text("SELECT NeedsUpdated FROM Invoice WHERE ID = ?", {id}), QStringLiteral("YES"));
        }
        // The same list, run again.
        send(grid, c);
        QCOMPARE(column(grid, InvoiceCols::Result), QStringList{"Successful"});
        QCOMPARE(book->invoices(RecordKind::Invoice).size(), size_t(1));
        QCOMPARE(book->journalEntries().size(), size_t(1));
        QCOMPARE(b.text("SELECT QBID FROM Invoice WHERE ID = ?", {id}), book->invoices(RecordKind::Invoice).begin()->first);
        QCOMPARE(b.text("SELECT GJQBID FROM Invoice WHERE ID = ?", {id}), book->journalEntries().begin()->first);
        QVERIFY(f.db().scalar(QStringLiteral("SELECT NeedsUpdated FROM Invoice WHERE ID = ?"), {id}).isNull());
    }

    // A send that stopped between the book's add and storing the identifier: the next run takes
    // the record it finds under the invoice's key only when it is whole (posted, with the lines
    // that would be sent); a record left half made is taken out and the invoice sent again, and
    // the row's "Result" says so.
    void stoppedSendTakesOnlyAWholeRecord_data()
    {
        QTest::addColumn<QStringList>("inBook");   // what the stopped runs left, oldest first
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("whole") << QStringList{"whole"} << QString() << QStringList{"find Invoice", "get Invoice", "get Invoice", "get Invoice"};
        QTest::newRow("half made") << QStringList{"half"}
                                   << "The accounting book held invoice %1 unfinished (a run had stopped): Quillory took it out "
                                      "and sent it again."
                                   << QStringList{"find Invoice", "get Invoice", "get Invoice", "get Invoice", "delete Invoice", "add Invoice"};
        QTest::newRow("other lines") << QStringList{"short"}
                                     << "The accounting book held invoice %1 unfinished (a run had stopped): Quillory took it out "
                                        "and sent it again."
                                     << QStringList{"find Invoice", "get Invoice", "get Invoice", "get Invoice", "delete Invoice", "add Invoice"};
        QTest::newRow("half made, then whole") << QStringList{"half", "whole"}
                                               << "The accounting book held invoice %1 more than once (a run had stopped): Quillory "
                                                  "kept the finished one and took out the others."
                                               << QStringList{"find Invoice", "get Invoice", "get Invoice", "get Invoice", "delete Invoice",
                                                              "get Invoice", "get Invoice", "get Invoice"};
    }
    void stoppedSendTakesOnlyAWholeRecord()
    {
        QFETCH(QStringList, inBook);
        QFETCH(QString, note);
        QFETCH(QStringList, log);
        Fixture f;
        Booking b(f);
        BookInPlace book;
        f.db().execute(QStringLiteral("UPDATE TourItems SET Commission = 0"));
        const qint64 id = b.invoice(5500);
        b.line(id, 1, QStringLiteral("Bus"), 10, 500);
        b.line(id, 2, QStringLiteral("Fuel"), 1, 500);
        const InvoiceRecord record = buildInvoice(*readInvoiceHead(f.db(), id), readInvoiceLines(f.db(), id)).record;
        markSending(f.db(), RecordKind::Invoice, id);
        QString whole;
        for (const QString& left : inBook) {
            InvoiceRecord r = record;
            if (left == QLatin1String("short"))
                r.Items.removeLast();
            if (left == QLatin1String("half"))
                book->addHalfMade(RecordKind::Invoice, r);
            else if (left == QLatin1String("whole"))
                whole = book->addInvoice(RecordKind::Invoice, r);
            else
                book->addInvoice(RecordKind::Invoice, r);
        }
        book->clearLog();
        FlexGrid grid;
        fillGrid(grid, InvoiceCols::Count, keys({id}));
        LinkControls c;
        send(grid, c);
        QCOMPARE(grid.textMatrix(1, InvoiceCols::Result),
                 note.isEmpty() ? ResultSuccessful : ResultSuccessful + QLatin1Char('\n') + note.arg(id));
        QCOMPARE(book->log(), log);
        QCOMPARE(book->invoices(RecordKind::Invoice).size(), size_t(1));
        const QString kept = book->invoices(RecordKind::Invoice).begin()->first;
        QCOMPARE(book->invoices(RecordKind::Invoice).begin()->second, record);
        if (!whole.isEmpty())
            QCOMPARE(kept, whole);
        QCOMPARE(b.text("SELECT QBID FROM Invoice WHERE ID = ?", {id}), kept);
        QVERIFY(!isMarkedSending(f.db(), RecordKind::Invoice, id));
    }

    // The half-made record is taken out and the add that follows fails (the book's database went
    // away): the row says only what happened, and the next run sends the invoice once.
    void stoppedSendWhoseNewAddFails()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        f.db().execute(QStringLiteral("UPDATE TourItems SET Commission = 0"));
        const qint64 id = b.invoice(5000);
        b.line(id, 1, QStringLiteral("Bus"), 10, 500);
        markSending(f.db(), RecordKind::Invoice, id);
        book->addHalfMade(RecordKind::Invoice, buildInvoice(*readInvoiceHead(f.db(), id), readInvoiceLines(f.db(), id)).record);
        const QString lost = QStringLiteral("The connection to the accounting book's server was lost.");
        book->failCall(RecordKind::Invoice, QStringLiteral("add"), 1, ErrBookUnavailable, lost);
        FlexGrid grid;
        fillGrid(grid, InvoiceCols::Count, keys({id}));
        LinkControls c;
        send(grid, c);
        QCOMPARE(grid.textMatrix(1, InvoiceCols::Result),
                 QStringLiteral("Error 20130: ") + lost
                     + QStringLiteral("\nThe accounting book held invoice %1 unfinished (a run had stopped): Quillory took it out.").arg(id));
        QCOMPARE(book->invoices(RecordKind::Invoice).size(), size_t(0));
        QVERIFY(isMarkedSending(f.db(), RecordKind::Invoice, id));

        send(grid, c);
        QCOMPARE(column(grid, InvoiceCols::Result), QStringList{ResultSuccessful});
        QCOMPARE(book->invoices(RecordKind::Invoice).size(), size_t(1));
        QCOMPARE(b.text("SELECT QBID FROM Invoice WHERE ID = ?", {id}), book->invoices(RecordKind::Invoice).begin()->first);
    }

    // An update fetches the invoice, sets its dates and lines (quantity and rate as settings) and
    // keeps its reference, customer and purchase order number; a journal entry missing from the
    // book counts as deleted and the new one is added.
    void invoiceUpdatedInPlace()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        const qint64 id = b.invoice(5000);
        b.line(id, 1, QStringLiteral("Bus"), 10, 500);
        FlexGrid grid;
        fillGrid(grid, InvoiceCols::Count, keys({id}));
        LinkControls c;
        send(grid, c);
        const QString qbid = b.text("SELECT QBID FROM Invoice WHERE ID = ?", {id});
        const QString oldJe = b.text("SELECT GJQBID FROM Invoice WHERE ID = ?", {id});
        book->deleteRecord(RecordKind::JournalEntry, oldJe);

        // Changed since: the coach's line moves down, a driver line comes first, new names.
        f.db().execute(QStringLiteral("DELETE FROM InvoiceItems WHERE InvoiceID = ?"), {id});
        b.line(id, 7, QStringLiteral("Bus"), 4, 500);
        b.line(id, 3, QStringLiteral("Driver"), 11.0 / 31, 12.345);
        f.db().execute(QStringLiteral("UPDATE Invoice SET NeedsUpdated = 'YES', InvoiceDate = ?, InvoiceTotal = 2004"),
                       {QDate(2026, 3, 5)});
        f.db().execute(QStringLiteral("UPDATE Tour SET TourName = 'Renamed'"));
        book->clearLog();
        FlexGrid list;
        fillGrid(list, InvoiceCols::Count, keys({id}));
        update(list, c);

        QCOMPARE(column(list, InvoiceCols::Result), QStringList{"Successful"});
        QCOMPARE(book->log(), (QStringList{"get Invoice", "update Invoice", "get Journal Entry failed", "add Journal Entry"}));
        const InvoiceRecord& inv = book->invoices(RecordKind::Invoice).at(qbid);
        QCOMPARE(inv.PONumber, QStringLiteral("The Long Goodbye World To"));
        QCOMPARE(inv.TransactionDate, QStringLiteral("3/5/2026"));
        QCOMPARE(inv.Items.size(), 2);
        QCOMPARE(inv.Items[0].ItemName, QStringLiteral("Driver"));
        QCOMPARE(inv.Items[0].ItemClassName, QString());   // not the coach's class the line had before
        QCOMPARE(inv.Items[0].Quantity, QStringLiteral("0.35484"));
        QCOMPARE(inv.Items[0].Rate, QStringLiteral("12.345"));
        QCOMPARE(inv.Items[1].Rate, QStringLiteral("500"));
        QCOMPARE(inv.Items[1].ItemClassName, QStringLiteral("Coach 7"));
        const QString newJe = book->journalEntries().begin()->first;
        QCOMPARE(book->journalEntries().begin()->second.CreditLines.first().Amount, 160000);
        QCOMPARE(b.text("SELECT GJQBID FROM Invoice WHERE ID = ?", {id}), newJe);
        QCOMPARE(list.textMatrix(1, InvoiceCols::QBGJRefNumber), newJe);
        QVERIFY(f.db().scalar(QStringLiteral("SELECT NeedsUpdated FROM Invoice WHERE ID = ?"), {id}).isNull());
    }

    // Not found in the book: "Not Found In QB", the invoice's identifier cleared, the run stops
    // there; a second run passes the rows done and stops there again. The journal entry's
    // identifier is kept, so that sending the invoice again replaces that entry: the book keeps
    // one "IN:N".
    void notFoundClearsTheIdentifiersAndStops()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        QList<qint64> ids;
        for (int i = 0; i < 4; ++i) {
            ids << b.invoice(5000);
            b.line(ids.last(), 1, QStringLiteral("Bus"), 10, 500);
        }
        FlexGrid grid;
        fillGrid(grid, InvoiceCols::Count, keys(ids));
        LinkControls c;
        send(grid, c);
        f.db().execute(QStringLiteral("UPDATE Invoice SET NeedsUpdated = 'YES'"));
        book->deleteRecord(RecordKind::Invoice, b.text("SELECT QBID FROM Invoice WHERE ID = ?", {ids[2]}));
        const QString entry = b.text("SELECT GJQBID FROM Invoice WHERE ID = ?", {ids[2]});
        const QString fourth = b.text("SELECT QBID FROM Invoice WHERE ID = ?", {ids[3]});
        book->clearLog();

        FlexGrid list;
        fillGrid(list, InvoiceCols::Count, keys(ids));
        update(list, c);
        QCOMPARE(column(list, InvoiceCols::Result), (QStringList{"Successful", "Successful", "Not Found In QB", ""}));
        QCOMPARE(b.text("SELECT COALESCE(QBID, 'null') || '|' || COALESCE(GJQBID, 'null') FROM Invoice WHERE ID = ?", {ids[2]}),
                 QStringLiteral("|") + entry);
        QVERIFY(f.db().scalar(QStringLiteral("SELECT NeedsUpdated FROM Invoice WHERE ID = ?"), {ids[2]}).isNull());
        QCOMPARE(b.text("SELECT QBID FROM Invoice WHERE ID = ?", {ids[3]}), fourth);
        QCOMPARE(b.text("SELECT NeedsUpdated FROM Invoice WHERE ID = ?", {ids[3]}), QStringLiteral("YES"));

        const int calls = book->calls().size();
        update(list, c);
        QCOMPARE(column(list, InvoiceCols::Result), (QStringList{"Successful", "Successful", "Not Found In QB", ""}));
        QCOMPARE(book->calls().size(), calls);   // the cleared invoice is not looked up again

        FlexGrid again;
        fillGrid(again, InvoiceCols::Count, keys({ids[2]}));
        send(again, c);
        QCOMPARE(column(again, InvoiceCols::Result), QStringList{"Successful"});
        QCOMPARE(book->findByKey(RecordKind::JournalEntry, QStringLiteral("IN:%1").arg(ids[2])),
                 QStringList{b.text("SELECT GJQBID FROM Invoice WHERE ID = ?", {ids[2]})});
        QVERIFY(!book->journalEntries().count(entry));
    }

    // A credit memo is replaced whole: the old one fetched and deleted, the new one added under a
    // new identifier, which is stored with its kind; the journal entry likewise.
    void creditMemoReplaced()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        const qint64 id = b.invoice(-1000);
        b.line(id, 1, QStringLiteral("Bus"), 2, -500);
        FlexGrid grid;
        fillGrid(grid, InvoiceCols::Count, keys({id}));
        LinkControls c;
        send(grid, c);
        const QString old = b.text("SELECT QBID FROM Invoice WHERE ID = ?", {id});
        f.db().execute(QStringLiteral("UPDATE InvoiceItems SET Qty2 = 3, PriceExt = -1500"));
        f.db().execute(QStringLiteral("UPDATE Invoice SET NeedsUpdated = 'YES', InvoiceTotal = -1500"));
        book->clearLog();
        FlexGrid list;
        fillGrid(list, InvoiceCols::Count, keys({id}));
        update(list, c);
        QCOMPARE(column(list, InvoiceCols::Result), QStringList{"Successful"});
        QCOMPARE(book->log(), (QStringList{"get Credit Memo", "delete Credit Memo", "add Credit Memo", "get Journal Entry",
                                           "delete Journal Entry", "add Journal Entry"}));
        const QString now = b.text("SELECT QBID FROM Invoice WHERE ID = ?", {id});
        QVERIFY(now != old);
        QCOMPARE(list.textMatrix(1, InvoiceCols::QBRefNumber), now);
        QCOMPARE(book->invoices(RecordKind::CreditMemo).size(), size_t(1));
        QCOMPARE(book->invoices(RecordKind::CreditMemo).at(now).Items.first().Quantity, QStringLiteral("3"));
        QCOMPARE(book->invoices(RecordKind::CreditMemo).at(now).Items.first().ItemRate, 50000);
        QCOMPARE(sentKind(f.db(), now), RecordKind::CreditMemo);
        QCOMPARE(f.count(QStringLiteral("QBInvoiceKind")), 1);
        QCOMPARE(book->journalEntries().begin()->second.DebitLines.first().Amount, 120000);
    }

    // When the replacement is refused, the old credit memo is put back and its new identifier
    // stored; the invoice stays marked changed.
    void refusedReplacementPutsTheOldOneBack()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        f.db().execute(QStringLiteral("UPDATE TourItems SET Commission = 0"));
        const qint64 id = b.invoice(-1000);
        b.line(id, 1, QStringLiteral("Bus"), 2, -500);
        FlexGrid grid;
        fillGrid(grid, InvoiceCols::Count, keys({id}));
        LinkControls c;
        send(grid, c);
        const InvoiceRecord before = only(*book, RecordKind::CreditMemo);
        f.db().execute(QStringLiteral("UPDATE InvoiceItems SET Qty2 = 3"));
        f.db().execute(QStringLiteral("UPDATE Invoice SET NeedsUpdated = 'YES'"));
        book->failCall(RecordKind::CreditMemo, QStringLiteral("add"), 1, 3140, QStringLiteral("No such customer"));
        FlexGrid list;
        fillGrid(list, InvoiceCols::Count, keys({id}));
        update(list, c);
        QCOMPARE(column(list, InvoiceCols::Result), QStringList{"Error 3140: No such customer"});
        QCOMPARE(book->invoices(RecordKind::CreditMemo).size(), size_t(1));
        QCOMPARE(only(*book, RecordKind::CreditMemo), before);
        const QString back = book->invoices(RecordKind::CreditMemo).begin()->first;
        QCOMPARE(b.text("SELECT QBID FROM Invoice WHERE ID = ?", {id}), back);
        QCOMPARE(b.text("SELECT NeedsUpdated FROM Invoice WHERE ID = ?", {id}), QStringLiteral("YES"));
        QCOMPARE(sentKind(f.db(), back), RecordKind::CreditMemo);
    }

    // A record put back after its replacement was refused is added under its sending mark, like
    // any add, and the mark goes once its new identifier is stored: a run ended in between finds
    // it by its key next time instead of adding it again.
    void putBackUnderItsSendingMark_data()
    {
        QTest::addColumn<bool>("creditMemo");
        QTest::newRow("credit memo put back") << true;
        QTest::newRow("journal entry put back") << false;
    }
    void putBackUnderItsSendingMark()
    {
        QFETCH(bool, creditMemo);
        Fixture f;
        Booking b(f);
        // Notes, at every add, whether the invoice's record of that kind was marked as being sent.
        struct MarkWatchingBook : SimulatedBook {
            qint64 invoiceId = 0;
            QList<bool> marked;
            QString addInvoice(RecordKind kind, const InvoiceRecord& record) override
            {
                marked << isMarkedSending(MainMod::db(), kind, invoiceId);
                return SimulatedBook::addInvoice(kind, record);
            }
            QString addJournalEntry(const JournalEntryRecord& record) override
            {
                marked << isMarkedSending(MainMod::db(), RecordKind::JournalEntry, invoiceId);
                return SimulatedBook::addJournalEntry(record);
            }
        };
        auto book = std::make_shared<MarkWatchingBook>();
        Books::setCurrent(book);
        if (creditMemo)
            f.db().execute(QStringLiteral("UPDATE TourItems SET Commission = 0"));
        const qint64 id = b.invoice(creditMemo ? -1000 : 1000);
        b.line(id, 1, QStringLiteral("Bus"), 2, creditMemo ? -500 : 500);
        book->invoiceId = id;
        FlexGrid grid;
        fillGrid(grid, InvoiceCols::Count, keys({id}));
        LinkControls c;
        send(grid, c);
        f.db().execute(QStringLiteral("UPDATE InvoiceItems SET Qty2 = 3"));
        f.db().execute(QStringLiteral("UPDATE Invoice SET NeedsUpdated = 'YES'"));
        const RecordKind kind = creditMemo ? RecordKind::CreditMemo : RecordKind::JournalEntry;
        book->failCall(kind, QStringLiteral("add"), 1, 3140, QStringLiteral("Refused"));
        book->marked.clear();
        book->clearLog();
        FlexGrid list;
        fillGrid(list, InvoiceCols::Count, keys({id}));
        update(list, c);
        Books::setCurrent(nullptr);

        QCOMPARE(column(list, InvoiceCols::Result), QStringList{"Error 3140: Refused"});
        const QString what = creditMemo ? QStringLiteral("Credit Memo") : QStringLiteral("Journal Entry");
        QCOMPARE(book->log().mid(book->log().size() - 2),
                 (QStringList{"add " + what + " failed", "add " + what}));
        QCOMPARE(book->marked.last(), true);
        QVERIFY(!isMarkedSending(f.db(), kind, id));
        const QString back = book->calls().last().refId;
        QCOMPARE(b.text(creditMemo ? "SELECT QBID FROM Invoice WHERE ID = ?" : "SELECT GJQBID FROM Invoice WHERE ID = ?", {id}),
                 back);
        QCOMPARE(creditMemo ? book->invoices(kind).size() : book->journalEntries().size(), size_t(1));
    }

    // An invoice whose total crossed zero goes out as a credit memo in place of the invoice.
    void invoiceTurnedCreditMemo()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        const qint64 id = b.invoice(100);
        b.line(id, 1, QStringLiteral("Misc."), 1, 100);
        FlexGrid grid;
        fillGrid(grid, InvoiceCols::Count, keys({id}));
        LinkControls c;
        send(grid, c);
        f.db().execute(QStringLiteral("UPDATE InvoiceItems SET Rate = -100, PriceExt = -100"));
        f.db().execute(QStringLiteral("UPDATE Invoice SET NeedsUpdated = 'YES', InvoiceTotal = -100"));
        book->clearLog();
        FlexGrid list;
        fillGrid(list, InvoiceCols::Count, keys({id}));
        update(list, c);
        QCOMPARE(book->log(), (QStringList{"get Invoice", "delete Invoice", "add Credit Memo"}));
        QCOMPARE(book->invoices(RecordKind::Invoice).size(), size_t(0));
        QCOMPARE(sentKind(f.db(), b.text("SELECT QBID FROM Invoice WHERE ID = ?", {id})), RecordKind::CreditMemo);
    }

    // An update of an invoice without lines sends nothing and deletes nothing.
    void updateOfAnInvoiceWithoutLines()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        const qint64 id = b.invoice(-10, QStringLiteral("SIM-9"));
        f.db().execute(QStringLiteral("UPDATE Invoice SET NeedsUpdated = 'YES'"));
        FlexGrid list;
        fillGrid(list, InvoiceCols::Count, keys({id}));
        LinkControls c;
        update(list, c);
        QCOMPARE(column(list, InvoiceCols::Result), QStringList{"Error with invoice in Quillory."});
        QCOMPARE(book->log(), QStringList{});
    }


    // A run needs no list: the invoice is sent by its key, and the outcome names the
    // identifiers stored.
    void sentByItsKeyAlone()
    {
        Fixture f;
        Booking b(f);
        BookInPlace book;
        const qint64 id = b.invoice(5000);
        b.line(id, 1, QStringLiteral("Bus"), 10, 500);
        LinkControls c;
        const RecordOutcome out = runRecord(RunKind::Sending, RowKeys{id, QString(), QString()}, c, SendNewInvoice);
        QCOMPARE(out.result, std::optional<QString>(ResultSuccessful));
        QVERIFY(!out.failed && !out.stop);
        QCOMPARE(book->log(), (QStringList{"add Invoice", "add Journal Entry"}));
        QCOMPARE(out.refId, std::optional<QString>(b.text("SELECT QBID FROM Invoice WHERE ID = ?", {id})));
        QCOMPARE(out.journalRefId, std::optional<QString>(b.text("SELECT GJQBID FROM Invoice WHERE ID = ?", {id})));
    }

    // A database made before the kinds were kept gets their table by the upgrade, and what was
    // sent before counts as invoices.
    void kindTableReachesAnOlderDatabase()
    {
        Fixture f;
        Database& db = f.db();
        db.exec(QStringLiteral("DROP TABLE QBInvoiceKind"));
        db.exec(QStringLiteral("DELETE FROM SchemaVersion"));
        db.insertRow(QStringLiteral("SchemaVersion"), {QStringLiteral("Version")}, {17});
        Schema::ensure(db);
        QVERIFY(db.tableExists(QStringLiteral("QBInvoiceKind")));
        QCOMPARE(sentKind(db, QStringLiteral("SIM-1")), RecordKind::Invoice);
        noteSentKind(db, QStringLiteral("SIM-1"), RecordKind::CreditMemo);
        QCOMPARE(sentKind(db, QStringLiteral("SIM-1")), RecordKind::CreditMemo);
    }
};

QTEST_MAIN(tst_invoiceruns)
#include "tst_invoiceruns.moc"
