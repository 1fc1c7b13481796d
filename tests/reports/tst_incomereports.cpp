#include "TestDb.h"
#include "OpenWindows.h"
#include "TourFixture.h"
#include "ReportFiles.h"
#include "billing/ManualInvoice.h"
#include "billing/Payment.h"
#include "reports/Output.h"
#include "reports/Reports.h"
#include "reports/Viewer.h"
#include "shell/MDI.h"

#include <QtTest>

using namespace Reports;
using ReportFiles::column;

// The income report and sales by customer, on invoices, payments and tours made by billing's and
// the tour window's own saves.
class tst_incomereports : public QObject
{
    Q_OBJECT

    static const inline QDateTime Now{QDate(2024, 7, 1), QTime(10, 0)};

    // A manual invoice of these (account, amount) lines, dated `day`.
    static qint64 invoice(Fixture& f, qint64 tour, qint64 customer, const QDate& day, const QList<QPair<QString, double>>& lines)
    {
        Invoice inv;
        inv.TourID = tour;
        inv.CustomerID = customer;
        inv.InvoiceDate = day;
        inv.DueDate = day.addDays(30);
        inv.Type = InvoiceType::Manual;
        QList<InvoiceItem> items;
        QList<QPair<double, double>> amounts;
        for (const auto& [acct, amount] : lines) {
            InvoiceItem item;
            item.Acct = acct;
            item.Description = acct;
            item.Qty2 = 1;
            item.Rate = amount;
            item.PriceExt = amount;
            items << item;
            amounts << qMakePair(amount, 0.0);
        }
        const ManualInvoice::Totals t = ManualInvoice::totals(amounts);
        inv.SubTotal = t.SubTotal;
        inv.Tax = t.Tax;
        inv.InvoiceTotal = t.Total;
        ManualInvoice::save(f.db(), inv, items, QStringLiteral("anna"), Now);
        return inv.ID;
    }
    static void pay(Fixture& f, qint64 customer, qint64 invoiceId, double amount)
    {
        Payment p;
        p.CustomerID = customer;
        p.PaymentDate = QDate(2024, 6, 20);
        p.Amount = amount;
        p.PaymentMethod = QStringLiteral("Check");
        QVERIFY(p.save(f.db(), {PaymentShare{0, 0, invoiceId, amount}}, QStringLiteral("anna"), Now));
    }

private Q_SLOTS:
    void init() { qInfo() << "engine:" << TestDb::engineName(); }
    void cleanup()
    {
        closeAllWindows();
        forgetLastReport();
    }

    // Per account what June's invoices of contract tours billed and the share of their paid
    // amounts; quote tours, other months and invoices without a tour stay out.
    void incomeByAccount()
    {
        Fixture f;
        MainMod::run().CompanySettings.Name = QStringLiteral("Quillory Coaches");
        MainMod::run().CompanySettings.Address1 = QStringLiteral("12 Music Row");
        MainMod::run().CompanySettings.City = QStringLiteral("Nashville");
        MainMod::run().CompanySettings.State = QStringLiteral("TN");
        MainMod::run().CompanySettings.Zip = QStringLiteral("37203");
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        const qint64 bus = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}});
        const QList<TourFixture::Item> items{{bus, QDate(2024, 6, 1), QDate(2024, 6, 10)}};
        const qint64 signed_ = TourFixture::save(f, acme, "Signed", "Contract - Signed", items);
        const qint64 verbal = TourFixture::save(f, acme, "Verbal", "Contract - Verbal", items);
        const qint64 quote = TourFixture::save(f, acme, "Quote", "Quote - Active", items);

        const qint64 a = invoice(f, signed_, acme, QDate(2024, 6, 1), {{"Bus", 800}, {"Team", 200}});
        pay(f, acme, a, 500);
        // Paid in full, but dated the day after the period.
        const qint64 late = invoice(f, signed_, acme, QDate(2024, 7, 1), {{"Bus", 300}});
        pay(f, acme, late, 300);
        // A quote's invoice, paid.
        const qint64 q = invoice(f, quote, acme, QDate(2024, 6, 15), {{"Bus", 1000}});
        pay(f, acme, q, 1000);
        // An invoice of total 0 on the period's last day: its lines count, its paid share is none.
        invoice(f, verbal, acme, QDate(2024, 6, 30), {{"Fuel", 50}, {"Misc.", -50}});
        // No tour at all.
        invoice(f, 0, acme, QDate(2024, 6, 5), {{"Bus", 70}});

        PrintIncomeReport(QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"));
        QCOMPARE(f.ui().count(), 0);
        auto report = lastReport();
        QCOMPARE(Viewer::existing()->report(), report);
        const RowSet& rows = report->rows();
        QCOMPARE(column(rows, "Acct"), QStringList({"Bus", "Fuel", "Misc.", "Team"}));
        QCOMPARE(column(rows, "AcctTotal"), QStringList({"800", "50", "-50", "200"}));
        // The accounts billed on the invoice of total 0 alone have no paid figure.
        QCOMPARE(column(rows, "PaidTotal"), QStringList({"400", "", "", "100"}));
        QCOMPARE(report->text("Header1"), QStringLiteral("Quillory Coaches"));
        QCOMPARE(report->text("Header3"), QStringLiteral("Nashville, TN  37203"));
        QCOMPARE(report->text("DateRange"), QStringLiteral("06/01/2024 - 06/30/2024"));

        const QString pdf = ReportFiles::pdfText(report, "income");
        for (const char* want : {"Income Report", "Quillory Coaches", "06/01/2024 - 06/30/2024", "$800.00", "$400.00", "($50.00)",
                                 "$1,000.00", "$500.00"})
            QVERIFY2(pdf.contains(QLatin1String(want)), want);
        QVERIFY(!pdf.contains(QStringLiteral("$0.00")));

        // A period without invoices: an empty report, no message.
        PrintIncomeReport(QStringLiteral("01/01/2023"), QStringLiteral("01/31/2023"));
        QCOMPARE(f.ui().count(), 0);
        QCOMPARE(lastReport()->rows().size(), 0);
    }

    // A fully paid invoice with tax shares its paid amount over the lines' share of the total,
    // so the accounts' paid totals miss the tax's part.
    void paidShareLeavesTaxOut()
    {
        Fixture f;
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        const qint64 tour = TourFixture::save(f, acme, "Signed", "Contract - Signed", {});
        Invoice inv;
        inv.TourID = tour;
        inv.CustomerID = acme;
        inv.InvoiceDate = QDate(2024, 6, 3);
        inv.Type = InvoiceType::Manual;
        InvoiceItem line;
        line.Acct = QStringLiteral("Linen");
        line.Qty2 = 1;
        line.Rate = line.PriceExt = 100;
        line.Taxable = true;
        inv.SubTotal = 100;
        inv.Tax = 10;
        inv.InvoiceTotal = 110;
        ManualInvoice::save(f.db(), inv, {line}, QStringLiteral("anna"), Now);
        pay(f, acme, inv.ID, 110);
        PrintIncomeReport(QStringLiteral("06/01/2024"), QStringLiteral("06/30/2024"));
        QCOMPARE(column(lastReport()->rows(), "PaidTotal", "0.00"), QStringList({"100.00"}));
    }

    // One customer's items of contract tours whose own start or end lies in the period, by tour
    // and item; an item spanning the whole period, a quote's item and another customer's are not.
    void salesByCustomer()
    {
        Fixture f;
        const qint64 acme = f.add("Customer", {{"Name", "Acme"}});
        const qint64 other = f.add("Customer", {{"Name", "Other"}});
        const qint64 coach = f.add("Bus", {{"Name", "Coach A"}, {"Type", "Bus"}});
        const qint64 trailer = f.add("Bus", {{"Name", "Trailer 1"}, {"Type", "Trailer"}});
        using Item = TourFixture::Item;
        Item startsIn{coach, QDate(2024, 6, 30), QDate(2024, 7, 20)};
        startsIn.travelIn = 3;  // travel days play no part in the choice
        startsIn.busTotal = 2100;
        startsIn.driverTotal = 300;
        Item endsIn{trailer, QDate(2024, 5, 20), QDate(2024, 6, 1)};
        endsIn.busTotal = 1300;
        const Item spans{coach, QDate(2024, 5, 31), QDate(2024, 7, 1)};
        const Item before{trailer, QDate(2024, 5, 1), QDate(2024, 5, 31)};
        TourFixture::save(f, acme, "Spring", "Contract - Signed", {endsIn, before});
        TourFixture::save(f, acme, "Summer", "Contract - Committed", {spans, startsIn});
        TourFixture::save(f, acme, "Maybe", "Quote - Active", {startsIn});
        TourFixture::save(f, acme, "Other kind", "Other", {startsIn});
        TourFixture::save(f, other, "Theirs", "Contract - Signed", {startsIn});

        PrintSalesByCustomerReport(QString::number(acme), QStringLiteral("Acme"), QStringLiteral("06/01/2024"),
                                   QStringLiteral("06/30/2024"));
        QCOMPARE(f.ui().count(), 0);
        auto report = lastReport();
        const RowSet& rows = report->rows();
        // An item that runs through the whole period is listed with those that start or end in it.
        QCOMPARE(column(rows, "TourName"), QStringList({"Spring", "Summer", "Summer"}));
        QCOMPARE(column(rows, "BusName"), QStringList({"Trailer 1", "Coach A", "Coach A"}));
        QCOMPARE(column(rows, "ID"), QStringList({"1", "1", "2"}));
        QCOMPARE(column(rows, "StartDate"), QStringList({"05/20/2024", "05/31/2024", "06/30/2024"}));
        QCOMPARE(column(rows, "TravelDaysIn"), QStringList({"0", "0", "3"}));
        QCOMPARE(report->textsSet().size(), 2);
        QCOMPARE(report->textsSet().at(0), qMakePair(QStringLiteral("CustomerName"), QStringLiteral("Acme")));
        QCOMPARE(report->textsSet().at(1), qMakePair(QStringLiteral("DateRange"), QStringLiteral("06/01/2024 - 06/30/2024")));

        const QString pdf = ReportFiles::pdfText(report, "salesbycustomer");
        for (const char* want : {"Sales By Customer", "Acme", "Spring", "Summer", "$2,100.00", "$1,300.00", "$300.00", "$3,400.00"})
            QVERIFY2(pdf.contains(QLatin1String(want)), want);

        // A customer ID that is not one is refused, naming it; nothing is shown.
        f.ui().clear();
        PrintSalesByCustomerReport(QStringLiteral("1 OR 1=1"), QStringLiteral("Acme"), QStringLiteral("06/01/2024"),
                                   QStringLiteral("06/30/2024"));
        QCOMPARE(f.ui().count(), 1);
        QCOMPARE(f.ui().last().title, QStringLiteral("Invalid Selection"));
        QCOMPARE(Viewer::existing()->report(), report);
    }
};

QTEST_MAIN(tst_incomereports)
#include "tst_incomereports.moc"
