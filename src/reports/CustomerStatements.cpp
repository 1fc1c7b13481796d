/*
 * Builds the statements in two stages: SQL gathers the opening sums and the period's rows into
 * scratch tables, then C++ works the balances from the rows read back. Invoices are positive and
 * payments negative, so a balance is the amount brought forward plus a plain sum of Total. The
 * balance functions find where a tour ends by comparing neighbouring rows, so they depend on the
 * sort order in PrintCustomerStatements. That function also drops zero-balance statements before
 * the layout sees the rows.
 */
#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "reports/Scratch.h"
#include "core/Database.h"
#include "core/Format.h"
#include "shell/MainMod.h"

#include <QHash>
#include <QSet>

// Customer statements: for each customer a statement of each tour's balance brought forward from
// before the period, then the period's invoices and payments with the running balance. The rows
// are put together in scratch tables of the run's connection, keyed by the customer's ID so that
// two customers of one name get two statements.
namespace Reports {

namespace {

using namespace Types;

// Compared exactly in PrintCustomerStatements; other text has to parse to a single customer ID.
const QString AllCustomers = QStringLiteral("**All Customers**");

// The statement rows, then the customer's and the tour's IDs that keep alike-named customers
// and tours apart.
const Contract& fields()
{
    // ID is text although it comes from a numeric key: invoice rows cast it and payment rows leave
    // it null. The SELECT in PrintCustomerStatements lists these fields in the same order.
    static const Contract c{{"BeginInvoiced", Num}, {"BeginPaid", Num},    {"Customer", Txt, 150}, {"BillTo", Txt, 150},
                            {"Address1", Txt, 150}, {"Address2", Txt, 150}, {"City", Txt, 150},    {"State", Txt, 150},
                            {"Zip", Txt, 150},      {"Phone", Txt, 150},    {"Contact", Txt, 150}, {"ID", Txt, 150},
                            {"TourName", Txt, 150}, {"Date", Date},         {"Due", Date},         {"Total", Num},
                            {"Memo", Txt, 250},     {"CustomerID", Num},    {"TourID", Num}};
    return c;
}

const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");

void makeScratchTables(Database& db)
{
    // This table and the next hold the sums from before the period, one row per customer and tour.
    // The third holds the statement rows themselves.
    ensureScratchTable(db, QStringLiteral("CREATE TABLE tmpCustomerInvoices (CustomerID BIGINT, TourID BIGINT, Invoiced DOUBLE)"));
    ensureScratchTable(db, QStringLiteral("CREATE TABLE tmpCustomerPayments (CustomerID BIGINT, TourID BIGINT, Payments DOUBLE)"));
    ensureScratchTable(db, QStringLiteral(
        "CREATE TABLE tmpCustomerStatement (BeginInvoiced DOUBLE, BeginPaid DOUBLE, Customer TEXT, BillTo TEXT, Address1 TEXT, "
        "Address2 TEXT, City TEXT, State TEXT, Zip TEXT, Phone TEXT, Contact TEXT, ID TEXT, TourName TEXT, \"Date\" DATE, "
        "Due DATE, Total DOUBLE, Memo TEXT, CustomerID BIGINT, TourID BIGINT)"));
}

// The statement rows of the period for every customer; the caller picks its customers from them.
void fillScratchTables(Database& db, const QVariant& start, const QVariant& end)
{
    makeScratchTables(db);
    // The later inserts join the sums written by the earlier ones, so the order matters. All three
    // tables are filled within one transaction, committed after the last insert.
    Transaction tx(db);
    // Rows left from an earlier run would be joined along with the new sums and repeat statement
    // rows, so each table is emptied before it is filled.
    db.emptyTemporaryTable(QStringLiteral("tmpCustomerInvoices"));
    // Strictly before the start date, while the period's own rows begin on it. An invoice dated on
    // the first day is therefore listed in the period and not also counted in the balance forward.
    db.exec(QStringLiteral("INSERT INTO tmpCustomerInvoices (CustomerID,TourID,Invoiced) "
                           "SELECT Invoice.CustomerID,Invoice.TourID,SUM(Invoice.InvoiceTotal) FROM Invoice "
                           "WHERE Invoice.InvoiceDate < ? GROUP BY Invoice.CustomerID,Invoice.TourID"),
            {start});
    db.emptyTemporaryTable(QStringLiteral("tmpCustomerPayments"));
    // The payment's date decides here, not the invoice's, so an old invoice paid within the period
    // stays in the balance forward and its payment shows as a row. Customer and tour come from the
    // invoice the payment was applied to.
    db.exec(QStringLiteral("INSERT INTO tmpCustomerPayments (CustomerID,TourID,Payments) "
                           "SELECT Invoice.CustomerID,Invoice.TourID,SUM(ReceivePaymentDetail.Amount) FROM ReceivePaymentDetail "
                           "LEFT JOIN Invoice ON ReceivePaymentDetail.InvoiceID = Invoice.ID "
                           "LEFT JOIN ReceivePayment ON ReceivePaymentDetail.ReceivePaymentID = ReceivePayment.ID "
                           "WHERE ReceivePayment.PaymentDate < ? GROUP BY Invoice.CustomerID,Invoice.TourID"),
            {start});
    db.emptyTemporaryTable(QStringLiteral("tmpCustomerStatement"));
    // Each pair has at most one row in either sum table, thanks to the GROUP BY, so these joins
    // cannot multiply the statement rows. They are left joins so that a tour with nothing before
    // the period keeps its rows, with null sums that forward() counts as 0.
    const QString balances = QStringLiteral(
        "LEFT JOIN tmpCustomerInvoices ON Invoice.CustomerID = tmpCustomerInvoices.CustomerID "
        "AND Invoice.TourID = tmpCustomerInvoices.TourID "
        "LEFT JOIN tmpCustomerPayments ON Invoice.CustomerID = tmpCustomerPayments.CustomerID "
        "AND Invoice.TourID = tmpCustomerPayments.TourID ");
    // Invoice rows go in first, with the tour's name as their memo. Payment rows follow with the
    // amount times -1 and with neither ID nor Due. Only activity within the period makes rows, so
    // a tour without any does not appear, whatever its balance forward.
    db.exec(QStringLiteral("INSERT INTO tmpCustomerStatement (BeginInvoiced,BeginPaid,Customer,BillTo,Address1,Address2,City,State,"
                           "Zip,Phone,Contact,ID,TourName,\"Date\",Due,Total,Memo,CustomerID,TourID) "
                           "SELECT tmpCustomerInvoices.Invoiced,tmpCustomerPayments.Payments,Customer.Name,Customer.Name,"
                           "Tour.Address1,Tour.Address2,Tour.City,Tour.State,Tour.Zip,Tour.Phone1,Tour.Contact1,"
                           "CAST(Invoice.ID AS TEXT),Tour.TourName,Invoice.InvoiceDate,Invoice.DueDate,Invoice.InvoiceTotal,"
                           "Tour.TourName,Invoice.CustomerID,Invoice.TourID FROM Invoice "
                           "LEFT JOIN Tour ON Invoice.TourID = Tour.ID LEFT JOIN Customer ON Invoice.CustomerID = Customer.ID ")
                + balances + QStringLiteral("WHERE Invoice.InvoiceDate >= ? AND Invoice.InvoiceDate <= ?"),
            {start, end});
    // A payment's memo is null when its method or reference is (text joined with a null is null).
    db.exec(QStringLiteral("INSERT INTO tmpCustomerStatement (BeginInvoiced,BeginPaid,Customer,BillTo,Address1,Address2,City,State,"
                           "Zip,Phone,Contact,\"Date\",TourName,Total,Memo,CustomerID,TourID) "
                           "SELECT tmpCustomerInvoices.Invoiced,tmpCustomerPayments.Payments,Customer.Name,Customer.Name,"
                           "Tour.Address1,Tour.Address2,Tour.City,Tour.State,Tour.Zip,Tour.Phone1,Tour.Contact1,"
                           "ReceivePayment.PaymentDate,Tour.TourName,ReceivePaymentDetail.Amount * -1,"
                           "ReceivePayment.PaymentMethod || ' ' || ReceivePayment.ReferenceNumber || '(Invoice: ' || "
                           "CAST(ReceivePaymentDetail.InvoiceID AS TEXT) || ')',Invoice.CustomerID,Invoice.TourID "
                           "FROM ReceivePaymentDetail JOIN Invoice ON Invoice.ID = ReceivePaymentDetail.InvoiceID "
                           "LEFT JOIN ReceivePayment ON ReceivePaymentDetail.ReceivePaymentID = ReceivePayment.ID "
                           "LEFT JOIN Customer ON Invoice.CustomerID = Customer.ID LEFT JOIN Tour ON Invoice.TourID = Tour.ID ")
                + balances + QStringLiteral("WHERE ReceivePayment.PaymentDate >= ? AND ReceivePayment.PaymentDate <= ?"),
            {start, end});
    tx.commit();
}

// The places of the fields the balances are worked from, looked up by name once.
struct Places {
    int beginInvoiced, beginPaid, total, customerId, tourId;
};
const Places& at()
{
    // The values are matched to the members by position, and all are int, so a swapped pair would
    // compile and quietly give wrong balances.
    static const Places p{fieldAt(fields(), QStringLiteral("BeginInvoiced")), fieldAt(fields(), QStringLiteral("BeginPaid")),
                          fieldAt(fields(), QStringLiteral("Total")), fieldAt(fields(), QStringLiteral("CustomerID")),
                          fieldAt(fields(), QStringLiteral("TourID"))};
    return p;
}

// The balance brought forward: 1000 invoiced and 400 paid before the period give 600. Each row of
// a tour carries the same two sums, so any of its rows can be asked, but the result must be added
// only once per tour.
double forward(const RowSet& rows, int r)
{
    return rows.value(r, at().beginInvoiced).toDouble() - rows.value(r, at().beginPaid).toDouble();
}

// Both IDs have to match, since a tour may be invoiced to more than one customer and each of them
// has a balance of its own.
bool sameTour(const RowSet& rows, int a, int b)
{
    return rows.value(a, at().customerId) == rows.value(b, at().customerId) && rows.value(a, at().tourId) == rows.value(b, at().tourId);
}

// The tour's balance after row r: its balance brought forward and its rows up to r.
double runningBalance(const RowSet& rows, int r)
{
    // Walks back from r to the tour's first row. With 600 forward, an invoice of 500 and then a
    // payment of -300, the two rows show 1100 and 800. It starts afresh for each row, which is why
    // endingBalances keeps a running sum instead of calling it.
    double balance = forward(rows, r);
    for (int i = r; i >= 0 && sameTour(rows, i, r); --i)
        balance += rows.value(i, at().total).toDouble();
    return balance;
}

// The statement's ending balance: each tour's balance after its last row, in one pass.
QHash<qint64, double> endingBalances(const RowSet& rows)
{
    QHash<qint64, double> ending;
    double tour = 0;   // the tour's rows so far
    for (int r = 0; r < rows.size(); ++r) {
        tour += rows.value(r, at().total).toDouble();
        // The end of the rows is tested first, so that row r + 1 is read only when it exists.
        if (r + 1 == rows.size() || !sameTour(rows, r, r + 1)) {
            // Added to what is there, because a customer may have several tours: ending at 800 and
            // -50 they give 750. The balance forward joins in here, once per tour; if a tour's
            // rows were not side by side it would be counted again for every stretch.
            ending[rows.value(r, at().customerId).toLongLong()] += forward(rows, r) + tour;
            // The next tour starts from nothing; its own balance forward is added at its last row.
            tour = 0;
        }
    }
    return ending;
}

// The ending balance in the customer's footer, from the customer's own rows (first to last).
double endingBalance(const Scope& s)
{
    double ending = 0;
    // The customer's last row closes its tour without a look at the row after it, which belongs to
    // someone else or does not exist. The result must agree with endingBalances, since that one
    // decides whether the statement is printed and this one is the figure printed on it. Without
    // rows it is 0.
    for (int r = s.first; s.rows && r <= s.last; ++r)
        if (r == s.last || !sameTour(*s.rows, r, r + 1))
            ending += runningBalance(*s.rows, r);
    return ending;
}

std::shared_ptr<const Layout> layout()
{
    // One layout serves every run, so it holds only places for what varies: the DateRange slot and
    // the letterhead are filled on the report in PrintCustomerStatements.
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptCustomerStatements"), fields());
        const Style bold = Style::heading();
        const Style boldRight{Qt::AlignRight, true};
        l->pageHeader = Band(100)
                            .label({0, 0, 250, 24}, QStringLiteral("STATEMENT"), Style::title().withSize(20))
                            .slot({0, 28, 250, 14}, QStringLiteral("DateRange"));
        placeLetterhead(l->pageHeader, LetterheadSlot, 0, 6, 290, 250);
        l->subject = QStringLiteral("Customer");
        // Grouped by ID and not by name, and declared before the tour group that lies within it.
        // The sort order has to bring the rows in the same nesting, or a customer would be split
        // over several statements.
        Group& customer = l->group(QStringLiteral("CustomerID"));
        customer.newPageAfter = true;
        customer.header = Band(90)
                              .label({0, 0, 60, 14}, QStringLiteral("Bill To"), bold)
                              .field({0, 14, 260, 14}, QStringLiteral("BillTo"))
                              .field({0, 28, 260, 14}, QStringLiteral("Address1"))
                              .field({0, 42, 260, 14}, QStringLiteral("Address2"))
                              .computed({0, 56, 260, 14},
                                        [](const Scope& s) {
                                            // With neither city nor state only the zip is shown,
                                            // without a stray comma. Otherwise the parts read like
                                            // "Austin, TX 78701".
                                            if (s.display("City").isEmpty() && s.display("State").isEmpty())
                                                return s.display("Zip");
                                            return s.display("City") + QStringLiteral(", ") + s.display("State")
                                                 + QLatin1Char(' ') + s.display("Zip");
                                        })
                              .label({300, 14, 60, 14}, QStringLiteral("Contact"), bold)
                              .field({360, 14, 180, 14}, QStringLiteral("Contact"))
                              .label({300, 28, 60, 14}, QStringLiteral("Phone"), bold)
                              .field({360, 28, 180, 14}, QStringLiteral("Phone"));
        customer.footer = Band(30)
                              .line({360, 4, 540, 4})
                              .label({300, 10, 150, 14}, QStringLiteral("Ending Balance"), boldRight)
                              .computed({460, 10, 80, 14},
                                        [](const Scope& s) { return Format::number(endingBalance(s), Money); }, boldRight);
        Group& tour = l->group(QStringLiteral("TourID"));
        // Carries the column headings for the tour's rows and, on its last line, the opening
        // figure above the Balance column from which the running balances continue.
        tour.header = Band(50)
                          .label({0, 4, 40, 14}, QStringLiteral("Tour"), bold)
                          .field({40, 4, 300, 14}, QStringLiteral("TourName"), {}, bold)
                          .label({0, 20, 60, 14}, QStringLiteral("Date"), bold)
                          .label({64, 20, 60, 14}, QStringLiteral("Invoice"), bold)
                          .label({128, 20, 60, 14}, QStringLiteral("Due"), bold)
                          .label({192, 20, 180, 14}, QStringLiteral("Memo"), bold)
                          .label({376, 20, 80, 14}, QStringLiteral("Amount"), boldRight)
                          .label({460, 20, 80, 14}, QStringLiteral("Balance"), boldRight)
                          .label({192, 34, 180, 14}, QStringLiteral("Balance Forward"))
                          .computed({460, 34, 80, 14}, [](const Scope& s) { return Format::number(forward(*s.rows, s.row), Money); },
                                    Style::right());
        tour.footer = Band(8);
        // Invoices and payments share this band. A payment has no ID or Due, and its negative
        // Total is what lowers the balance on its line.
        l->detail = Band(14)
                        .field({0, 0, 60, 14}, QStringLiteral("Date"), QStringLiteral("mm/dd/yyyy"))
                        .field({64, 0, 60, 14}, QStringLiteral("ID"))
                        .field({128, 0, 60, 14}, QStringLiteral("Due"), QStringLiteral("mm/dd/yyyy"))
                        .field({192, 0, 180, 14}, QStringLiteral("Memo"))
                        .field({376, 0, 80, 14}, QStringLiteral("Total"), Money, Style::right())
                        .computed({460, 0, 80, 14}, [](const Scope& s) { return Format::number(runningBalance(*s.rows, s.row), Money); },
                                  Style::right());
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

// The rows without the statements whose ending balance is within 0.001 of zero.
RowSet withoutZeroBalances(const RowSet& rows)
{
    // Worked out over all rows before any is dropped, since a customer's balance is known only
    // after its last tour.
    const QHash<qint64, double> ending = endingBalances(rows);
    QList<QVariantList> kept;
    for (int r = 0; r < rows.size(); ++r) {
        const double balance = ending.value(rows.value(r, at().customerId).toLongLong());
        // Sums of doubles seldom cancel exactly: 0.1 + 0.2 - 0.3 leaves a tiny remainder, which a
        // test against 0 would take for a balance. Credits count as balances too, so -50 is kept.
        // The test gives one answer for all of a customer's rows, so statements stay or go whole
        // and the remaining running balances are unaffected.
        if (balance < -0.001 || balance > 0.001)
            kept << rows.row(r);
    }
    return RowSet::fromValues(rows.contract(), kept);
}

} // namespace

// Here zeroBalance set to true keeps the statements that end at zero; false leaves them out.
void PrintCustomerStatements(const QString& customer, const QString& start, const QString& end, bool zeroBalance)
{
    run([&] {
        Database& db = MainMod::db();
        // The customer comes as its ID (the dialog shows names) or as the sentinel of all.
        QVariantList args;
        QString filter;
        if (customer != AllCustomers) {
            const QList<qint64> ids = IdList::parse(customer);
            // No ID and several IDs are both refused, and this happens before the scratch tables
            // are touched.
            if (ids.size() != 1)
                throw ReportError(QStringLiteral("\"%1\" is not one customer, so the report was not run.").arg(customer),
                                  QStringLiteral("Invalid Selection"));
            // The condition and its argument are added together, so the number of placeholders
            // fits the arguments. For all customers both stay empty.
            filter = QStringLiteral("WHERE CustomerID = ? ");
            args << ids.first();
        }
        // Fills the tables for every customer; the filter applies only to the read below.
        fillScratchTables(db, dateArg(start), dateArg(end));
        // The order is part of the calculation. Name comes first for the reader, then CustomerID
        // and TourID keep alike-named customers and tours from mixing. Within a day the larger
        // Total comes first, so invoices precede payments: 500 invoiced and paid on one day shows
        // 500 and then 0 on top of the balance so far, not a dip below it.
        RowSet rows = RowSet::read(
            db, fields(),
            QStringLiteral("SELECT BeginInvoiced,BeginPaid,Customer,BillTo,Address1,Address2,City,State,Zip,Phone,Contact,ID,"
                           "TourName,\"Date\",Due,Total,Memo,CustomerID,TourID FROM tmpCustomerStatement ")
                + filter
                + QStringLiteral("ORDER BY Customer NULLS FIRST,CustomerID,TourName NULLS FIRST,TourID,\"Date\",Total DESC,"
                                 "ID NULLS FIRST"),
            args);
        if (!zeroBalance)
            rows = withoutZeroBalances(rows);
        auto report = std::make_shared<Report>(layout(), std::move(rows));
        // Set on the report and not in the layout, which other runs share. The name has to match
        // the slot in the page header.
        report->setText(QStringLiteral("DateRange"), dateRangeText(start, end));
        setHeader(*report, fullHeader(MainMod::run().CompanySettings));
        setLetterhead(*report, MainMod::run().CompanySettings);
        preview(report);
    });
}

} // namespace Reports
