/*
 * Checks which invoices and payments the open invoices report and the customer statements pick up,
 * and the balances they carry. book() writes a fixed set of customers, tours, invoices and
 * payments through invoice() and pay(); the tests print a report and read it back through rows()
 * and column(). The expected figures rest on how the dates in book() lie around June 1 and June
 * 15, so a change there shifts several tests at once. Further tests cover customers or tours that
 * share a name, a second database connection, the dialog and the PDF text.
 */
#include "TestDb.h"
#include "PdfFiles.h"
#include "OpenWindows.h"
#include "billing/ManualInvoice.h"
#include "billing/Payment.h"
#include "reports/Output.h"
#include "reports/Paginator.h"
#include "widgets/PickList.h"
#include <QDateEdit>
#include "reports/ReportDialog.h"
#include "reports/Reports.h"
#include "reports/Viewer.h"
#include "shell/MDI.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Reports;

// The open invoices report and the customer statements, on invoices and payments written by
// the billing records.
class tst_receivablesreports : public QObject
{
    Q_OBJECT

    static inline const QDateTime Now{QDate(2024, 7, 1), QTime(9, 0)};

    // The field of each row as display text, in row order. A value that is not there comes out as
    // an empty string and not as "0", which toursOfOneName() relies on.
    static QStringList column(const RowSet& rows, const QString& field)
    {
        QStringList v;
        for (int r = 0; r < rows.size(); ++r)
            v << displayText(rows.value(r, field));
        return v;
    }
    // Saves an invoice of one line and returns its ID. It falls due 30 days after its date, so
    // June 10 gives the July 10 that statementRows() expects. It is saved at Now, later than the
    // periods asked for, yet the reports must go by the invoice date.
    static qint64 invoice(Fixture& f, qint64 customer, qint64 tour, const QDate& date, double total, const QString& notes = {})
    {
        Invoice inv;
        inv.CustomerID = customer;
        inv.TourID = tour;
        inv.InvoiceDate = date;
        inv.DueDate = date.addDays(30);
        inv.SubTotal = inv.InvoiceTotal = total;
        inv.Type = InvoiceType::Manual;
        inv.Notes = notes;
        InvoiceItem line;
        line.Qty2 = 1;
        line.Rate = line.PriceExt = total;
        line.Description = QStringLiteral("Charge");
        line.Acct = QStringLiteral("Bus");
        ManualInvoice::save(f.db(), inv, {line}, QStringLiteral("anna"), Now);
        return inv.ID;
    }
    // Saves a payment that goes in full to one invoice. QVERIFY returns from this function only:
    // after a failed save the test counts as failed, but its remaining lines still run.
    static void pay(Fixture& f, qint64 customer, const QDate& date, const QString& method, const QString& reference,
                    qint64 invoiceId, double amount)
    {
        Payment p;
        p.CustomerID = customer;
        p.PaymentDate = date;
        p.Amount = amount;
        p.PaymentMethod = method;
        p.ReferenceNumber = reference;
        QVERIFY(p.save(f.db(), {{0, 0, invoiceId, amount}}, QStringLiteral("anna"), Now));
    }

    // x, y and z are Acme's invoices. Those of the other customers have no field, because the
    // tests find them by customer.
    struct Book {
        qint64 acme = 0, cora = 0, ohara = 0, twin1 = 0, twin2 = 0;
        qint64 x = 0, y = 0, z = 0;
    };
    // Acme's tour "Summer Run": X of 05/01 (1000; 400 paid 05/15, 200 on 06/12, 400 on 06/20),
    // Y of 06/10 (500, unpaid), Z of 06/16. Cora: paid up inside June. O'Hara: one invoice. Two
    // customers named "Twin" on one tour, each with a balance brought forward of its own.
    static Book book(Fixture& f)
    {
        Book b;
        b.acme = f.add("Customer", {{"Name", "Acme"}});
        b.cora = f.add("Customer", {{"Name", "Cora"}});
        b.ohara = f.add("Customer", {{"Name", "O'Hara"}});
        b.twin1 = f.add("Customer", {{"Name", "Twin"}});
        b.twin2 = f.add("Customer", {{"Name", "Twin"}});
        const qint64 summer = f.add("Tour", {{"TourName", "Summer Run"}, {"CustomerID", b.acme}, {"Address1", "1 Stage Rd"},
                                             {"City", "Austin"}, {"State", "TX"}, {"Zip", "78701"}, {"Contact1", "Jo"},
                                             {"Phone1", "512-555-0101"}, {"Contact2", "Max"}});
        const qint64 coraTour = f.add("Tour", {{"TourName", "Cora Tour"}, {"CustomerID", b.cora}});
        const qint64 oharaTour = f.add("Tour", {{"TourName", "Irish Run"}, {"CustomerID", b.ohara}});
        const qint64 shared = f.add("Tour", {{"TourName", "Shared"}, {"CustomerID", b.twin1}});
        b.x = invoice(f, b.acme, summer, QDate(2024, 5, 1), 1000, QStringLiteral("Deposit"));
        b.y = invoice(f, b.acme, summer, QDate(2024, 6, 10), 500);
        b.z = invoice(f, b.acme, summer, QDate(2024, 6, 16), 50);
        // The three payments on X fall before June 1, inside the first half of June and after it.
        // For that period 400 is brought forward, 200 is a row of its own, and the last 400 must
        // not count.
        pay(f, b.acme, QDate(2024, 5, 15), QStringLiteral("Check"), QStringLiteral("1001"), b.x, 400);
        pay(f, b.acme, QDate(2024, 6, 12), QStringLiteral("Visa"), QStringLiteral("A9"), b.x, 200);
        pay(f, b.acme, QDate(2024, 6, 20), QStringLiteral("Check"), QStringLiteral("1002"), b.x, 400);
        const qint64 c = invoice(f, b.cora, coraTour, QDate(2024, 6, 5), 100);
        pay(f, b.cora, QDate(2024, 6, 6), QStringLiteral("Cash"), QStringLiteral("-"), c, 100);
        invoice(f, b.ohara, oharaTour, QDate(2024, 6, 7), 300);
        // The April invoices become balances brought forward of 100 and 50, and the June ones give
        // each twin a row that carries its balance. They share one tour, so a balance kept by tour
        // alone would mix them up.
        invoice(f, b.twin1, shared, QDate(2024, 4, 1), 100);
        invoice(f, b.twin2, shared, QDate(2024, 4, 2), 50);
        invoice(f, b.twin1, shared, QDate(2024, 6, 3), 10);
        invoice(f, b.twin2, shared, QDate(2024, 6, 4), 20);
        return b;
    }
    // Refers into the last report, so one must have been printed. Do not hold the reference over
    // the next print or forgetLastReport(), which can release the report behind it.
    static const RowSet& rows() { return lastReport()->rows(); }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        closeAllWindows();
        forgetLastReport();
    }

    // Every invoice dated up to the day, with what was paid by that day; the as-of text as passed.
    void openInvoices()
    {
        Fixture f;
        const Book b = book(f);
        PrintOpenInvoicesReport(QStringLiteral("06/15/2024"));
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(lastReport()->layout().name, QStringLiteral("crptOpenInvoices"));
        QCOMPARE(lastReport()->text(QStringLiteral("AsOf")), QStringLiteral("06/15/2024"));
        const QStringList ids = column(rows(), "ID");
        // Z is dated 06/16, one day too late.
        QVERIFY(!ids.contains(QString::number(b.z)));
        const int x = int(ids.indexOf(QString::number(b.x))), y = int(ids.indexOf(QString::number(b.y)));
        QVERIFY(x >= 0 && y == x + 1);  // by customer, then date
        // 400 of 05/15 plus 200 of 06/12. The 400 of 06/20 comes after the day asked for.
        QCOMPARE(rows().value(x, "Paid").toDouble(), 600.0);
        // An invoice without payments has null here and not 0, whereas missing notes, checked
        // below, come as an empty string and not as null.
        QVERIFY(rows().value(y, "Paid").isNull());
        QCOMPARE(rows().value(x, "Notes").toString(), QStringLiteral("Deposit"));
        QCOMPARE(rows().value(y, "Notes"), QVariant(QString()));
        QVERIFY(!rows().value(y, "Notes").isNull());
        QCOMPARE(rows().value(x, "ReportDate").toString(), QStringLiteral("06/15/2024"));
        QCOMPARE(rows().value(x, "Contact1").toString(), QStringLiteral("Jo"));
        QCOMPARE(rows().value(x, "Contact2").toString(), QStringLiteral("Max"));
        // Two of Acme's, one each of Cora's and O'Hara's, and four of the twins'. Cora's is fully
        // paid by then and is listed all the same.
        QCOMPARE(ids.size(), 8);
        // The two customers named "Twin" stay apart: each its own rows, in its own group.
        QStringList twins;
        for (int r = 0; r < rows().size(); ++r)
            if (rows().value(r, "Name").toString() == QLatin1String("Twin"))
                twins << rows().value(r, "CustomerID").toString();
        QCOMPARE(twins, QStringList({QString::number(b.twin1), QString::number(b.twin1), QString::number(b.twin2),
                                     QString::number(b.twin2)}));

        // An unreadable day runs nothing.
        f.ui().clear();
        // The messages were cleared first, so the count below is this call's own. The text starts
        // like a date and then goes on: the whole entry has to be a date, not just its beginning.
        PrintOpenInvoicesReport(QStringLiteral("6/15/2024' OR 1=1 --"));
        QCOMPARE(f.ui().count(), 1);
    }

    void statements_data()
    {
        // A key into the ids map of statements(), because the customers' IDs are not known until
        // book() has run.
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("zero");
        QTest::addColumn<QStringList>("customers");  // the rows' customers in order
        // Acme's two rows are Y and the payment of 06/12. Cora's 100 invoiced and 100 paid end at
        // zero, which drops both of her rows unless zero balances are asked for.
        QTest::newRow("all, zero balances left out") << "all" << false
                                                     << QStringList{"Acme", "Acme", "O'Hara", "Twin", "Twin"};
        QTest::newRow("all, zero balances printed") << "all" << true
                                                    << QStringList{"Acme", "Acme", "Cora", "Cora", "O'Hara", "Twin", "Twin"};
        QTest::newRow("Cora unticked") << "cora" << false << QStringList{};
        QTest::newRow("Cora ticked") << "cora" << true << QStringList{"Cora", "Cora"};
        QTest::newRow("O'Hara") << "ohara" << false << QStringList{"O'Hara"};
    }
    void statements()
    {
        QFETCH(QString, who);
        QFETCH(bool, zero);
        QFETCH(QStringList, customers);
        Fixture f;
        const Book b = book(f);
        const QMap<QString, QString> ids{{"all", "**All Customers**"}, {"cora", QString::number(b.cora)},
                                         {"ohara", QString::number(b.ohara)}};
        PrintCustomerStatements(ids.value(who), QStringLiteral("06/01/2024"), QStringLiteral("06/15/2024"), zero);
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(lastReport()->layout().name, QStringLiteral("crptCustomerStatements"));
        QCOMPARE(column(rows(), "Customer"), customers);
        QCOMPARE(lastReport()->text(QStringLiteral("DateRange")), QStringLiteral("06/01/2024 - 06/15/2024"));
    }

    // Acme's statement: Y, then the payment on X, each carrying the tour's balance brought
    // forward; the twins keep their own balances.
    void statementRows()
    {
        Fixture f;
        const Book b = book(f);
        PrintCustomerStatements(QString::number(b.acme), QStringLiteral("06/01/2024"), QStringLiteral("06/15/2024"), false);
        QCOMPARE(rows().size(), 2);
        QCOMPARE(rows().value(0, "ID").toString(), QString::number(b.y));
        // What the tour had before June 1: X at 1,000 with 400 paid, so 600 was still owed. The
        // rows repeat these two figures as the opening balance; they are not amounts of the row
        // itself.
        QCOMPARE(rows().value(0, "BeginInvoiced").toDouble(), 1000.0);
        QCOMPARE(rows().value(0, "BeginPaid").toDouble(), 400.0);
        QCOMPARE(rows().value(0, "Total").toDouble(), 500.0);
        QCOMPARE(rows().value(0, "Memo").toString(), QStringLiteral("Summer Run"));
        // Y's date plus 30 days, as a date and time at midnight; a bare QDate would be a different
        // type of value.
        QCOMPARE(rows().value(0, "Due"), QVariant(QDateTime(QDate(2024, 7, 10), QTime(0, 0))));
        // A payment has no invoice ID in its row and counts as a negative amount. The invoice it
        // went to is named only in the memo, after the method and the reference.
        QVERIFY(rows().value(1, "ID").toString().isEmpty());
        QCOMPARE(rows().value(1, "Total").toDouble(), -200.0);
        QCOMPARE(rows().value(1, "Memo").toString(), QStringLiteral("Visa A9(Invoice: %1)").arg(b.x));
        QCOMPARE(rows().value(1, "BeginInvoiced").toDouble(), 1000.0);
        QCOMPARE(rows().value(1, "Address1").toString(), QStringLiteral("1 Stage Rd"));

        PrintCustomerStatements(QStringLiteral("**All Customers**"), QStringLiteral("06/01/2024"), QStringLiteral("06/15/2024"),
                                true);
        // Keyed by customer ID, as the names are the same. Balances pooled over the shared tour
        // would give 150 for both instead of 100 and 50.
        QMap<qint64, double> forward;
        for (int r = 0; r < rows().size(); ++r)
            if (rows().value(r, "Customer").toString() == QLatin1String("Twin"))
                forward[rows().value(r, "CustomerID").toLongLong()] = rows().value(r, "BeginInvoiced").toDouble();
        QCOMPARE(forward, (QMap<qint64, double>{{b.twin1, 100.0}, {b.twin2, 50.0}}));

        // A customer that is not one ID runs nothing.
        PrintCustomerStatements(QStringLiteral("Acme"), QStringLiteral("06/01/2024"), QStringLiteral("06/15/2024"), false);
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Selection"));
    }

    // Two tours of one customer under one name keep their own balances: each is settled inside
    // the period, so the statement's ending balance is nil and it is left out unticked.
    void toursOfOneName()
    {
        Fixture f;
        const qint64 dup = f.add("Customer", {{"Name", "Dup"}});
        const qint64 first = f.add("Tour", {{"TourName", "Same"}, {"CustomerID", dup}});
        const qint64 second = f.add("Tour", {{"TourName", "Same"}, {"CustomerID", dup}});
        // The first tour brings 100 forward from April and has only its payment in the period. The
        // second has an invoice and a payment in the period and nothing brought forward.
        const qint64 old = invoice(f, dup, first, QDate(2024, 4, 1), 100);
        pay(f, dup, QDate(2024, 6, 2), QStringLiteral("Cash"), QStringLiteral("1"), old, 100);
        const qint64 now = invoice(f, dup, second, QDate(2024, 6, 3), 50);
        pay(f, dup, QDate(2024, 6, 4), QStringLiteral("Cash"), QStringLiteral("2"), now, 50);
        PrintCustomerStatements(QString::number(dup), QStringLiteral("06/01/2024"), QStringLiteral("06/15/2024"), true);
        QCOMPARE(column(rows(), "TourID"), QStringList({QString::number(first), QString::number(second), QString::number(second)}));
        // The 100 belongs to the first tour's row alone. Tours put together by name would show it
        // on the second tour's rows too.
        QCOMPARE(column(rows(), "BeginInvoiced"), QStringList({"100", "", ""}));
        // 100 - 100 and 50 - 50 both end at zero, so without zero balances not a single row is
        // left.
        PrintCustomerStatements(QString::number(dup), QStringLiteral("06/01/2024"), QStringLiteral("06/15/2024"), false);
        QCOMPARE(rows().size(), 0);
    }

    // Two users at once, each on a connection of his own: each gets his own customer's rows.
    void twoUsers()
    {
        Fixture f;
        const Book b = book(f);
        std::unique_ptr<Database> other = Database::connect(MainMod::run().ConnectionString, QStringLiteral("second-user"));
        const QString count = QStringLiteral("SELECT COUNT(*) FROM tmpCustomerStatement");
        PrintCustomerStatements(QString::number(b.acme), QStringLiteral("06/01/2024"), QStringLiteral("06/15/2024"), true);
        const qint64 mine = MainMod::db().scalar(count).toLongLong();
        // The second user's statements of the second half of June.
        std::swap(MainMod::run().DbConnection, other);
        PrintCustomerStatements(QString::number(b.acme), QStringLiteral("06/16/2024"), QStringLiteral("06/30/2024"), true);
        // Keeps the second user's report alive until it is checked, after the connections are back
        // in place.
        const auto second = lastReport();
        const qint64 theirs = MainMod::db().scalar(count).toLongLong();
        std::swap(MainMod::run().DbConnection, other);
        // Z of 06/16 and, with no ID, the payment of 06/20.
        QCOMPARE(column(second->rows(), "ID"), QStringList({QString::number(b.z), QString()}));
        // The first connection still counts its own rows after the other user's run. The next
        // check shows that the two counts differ, so this one could not pass just because both
        // runs wrote equally many.
        QCOMPARE(MainMod::db().scalar(count).toLongLong(), mine);
        QVERIFY(mine != theirs);
        PrintCustomerStatements(QString::number(b.acme), QStringLiteral("06/01/2024"), QStringLiteral("06/15/2024"), true);
        QCOMPARE(column(rows(), "ID"), QStringList({QString::number(b.y), QString()}));
    }

    // The dialog shows names; OK passes the chosen customer's ID, so the second "Twin" gets
    // its own statement.
    void dialogPassesId()
    {
        Fixture f;
        f.loginAs(QStringLiteral("anna"), QStringLiteral("Admin"));
        const Book b = book(f);
        ReportDialog* d = ReportDialog::open(QStringLiteral("frmCustomerStatementReport"));
        QVERIFY(d);
        d->dtStart->setDate(QDate(2024, 6, 1));
        d->dtEnd->setDate(QDate(2024, 6, 15));
        int second = -1;
        // cmbSubjectID holds the IDs in the same order as the names in cmbSubject, so an index
        // found here picks the right "Twin", which a search by name could not.
        for (int i = 0; i < d->cmbSubjectID->count(); ++i)
            if (d->cmbSubjectID->itemText(i) == QString::number(b.twin2))
                second = i;
        // -1 means that the ID was not found; the first entry is refused too.
        QVERIFY(second > 0);
        d->cmbSubject->setCurrentIndex(second);
        QCOMPARE(d->idEntry(), QString::number(b.twin2));
        d->btnOK->click();
        // One row, the second twin's invoice of 06/04. The first twin's invoice of 06/03 must not
        // come along.
        QCOMPARE(column(rows(), "Customer"), QStringList({"Twin"}));
        QCOMPARE(rows().value(0, "CustomerID").toLongLong(), b.twin2);
    }

    void pdf()
    {
        Fixture f;
        MainMod::run().CompanySettings.Address1 = QStringLiteral("12 Music Row");
        const Book b = book(f);
        QTemporaryDir dir;
        PrintCustomerStatements(QStringLiteral("**All Customers**"), QStringLiteral("06/01/2024"), QStringLiteral("06/15/2024"),
                                false);
        const QString statements = dir.filePath(QStringLiteral("statements.pdf"));
        // Written before the next print, after which lastReport() is the open invoices report.
        QVERIFY(writePdf(lastReport(), statements));
        PrintOpenInvoicesReport(QStringLiteral("06/15/2024"));
        const QString open = dir.filePath(QStringLiteral("open.pdf"));
        QVERIFY(writePdf(lastReport(), open));
        {
            // A customer total for each of the four customers with invoices up to the day and
            // for each "Twin".
            QCOMPARE(PdfFiles::text(open).count(QStringLiteral("Customer Total")), 5);
        }
        const QString text = PdfFiles::text(statements);
        // The amounts follow Acme's running balance: 1,000 - 400 brought forward is 600, Y adds
        // 500 to make 1,100, and the payment of 200 leaves 900.
        for (const char* want : {"STATEMENT", "Summer Run", "Balance Forward", "$600.00", "$1,100.00", "$900.00",
                                 "Visa A9(Invoice:"})
            QVERIFY2(text.contains(QLatin1String(want)), want);
        // Cora ends the period at zero, and zero balances were not asked for.
        QVERIFY(!text.contains(QStringLiteral("Cora")));
        // Both files have to be handed over here, as dir deletes its folder when the function
        // ends.
        PdfFiles::keep(statements, QStringLiteral("statements"));
        PdfFiles::keep(open, QStringLiteral("open"));
        Q_UNUSED(b);
    }
};

QTEST_MAIN(tst_receivablesreports)
#include "tst_receivablesreports.moc"
