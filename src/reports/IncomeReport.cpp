#include "reports/Output.h"
#include "reports/PeriodSql.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "shell/MainMod.h"

// The income report: per invoice account, what the invoices of contract tours dated in the period
// billed and the part of it already paid, each invoice's paid amount shared over its lines in
// proportion to their amounts.
namespace Reports {

namespace {

using namespace Types;

const Contract& fields()
{
    static const Contract c{{"Acct", Txt, 250}, {"AcctTotal", Num}, {"PaidTotal", Num}};
    return c;
}

const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");

std::shared_ptr<const Layout> layout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptIncomeReport"), fields());
        const Style bold = Style::heading();
        const Style boldRight{Qt::AlignRight, true};
        l->pageHeader = Band(100).label({0, 0, 250, 20}, QStringLiteral("Income Report"), Style::title().withSize(16))
                            .slot({0, 24, 250, 14}, QStringLiteral("DateRange"))
                            .label({0, 84, 240, 14}, QStringLiteral("Account"), bold)
                            .label({260, 84, 130, 14}, QStringLiteral("Invoiced"), boldRight)
                            .label({400, 84, 130, 14}, QStringLiteral("Paid"), boldRight)
                            .line({0, 99, 540, 99});
        placeHeader(l->pageHeader, 3, 290, 0, 250, Style::right());
        l->detail = Band(15)
                        .field({0, 1, 240, 14}, QStringLiteral("Acct"))
                        .field({260, 1, 130, 14}, QStringLiteral("AcctTotal"), Money, Style::right())
                        .field({400, 1, 130, 14}, QStringLiteral("PaidTotal"), Money, Style::right());
        l->reportFooter = Band(22)
                              .line({0, 2, 540, 2})
                              .label({0, 5, 240, 14}, QStringLiteral("Total"), bold)
                              .sum({260, 5, 130, 14}, QStringLiteral("AcctTotal"), Money, boldRight)
                              .sum({400, 5, 130, 14}, QStringLiteral("PaidTotal"), Money, boldRight);
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

void PrintIncomeReport(const QString& start, const QString& end)
{
    run([&] {
        // An invoice of total 0 shares nothing of its paid amount: its lines add to the billed
        // total alone, and an account billed on such invoices only has no paid figure at all.
        // The invoices are read by their dates, each tested for its tour's status (never the
        // other way round, through every contract tour of the years behind).
        const QString sql = QStringLiteral(
            "SELECT InvoiceItems.Acct,SUM(InvoiceItems.PriceExt) AS AcctTotal,"
            "SUM(Invoice.Paid * InvoiceItems.PriceExt / NULLIF(Invoice.InvoiceTotal,0)) AS PaidTotal "
            "FROM Invoice LEFT JOIN InvoiceItems ON Invoice.ID = InvoiceItems.InvoiceID "
            "WHERE InvoiceItems.Acct IS NOT NULL AND Invoice.InvoiceDate >= ? AND Invoice.InvoiceDate <= ? "
            "AND EXISTS (SELECT 1 FROM Tour WHERE Tour.ID = Invoice.TourID AND %1) "
            "GROUP BY InvoiceItems.Acct ORDER BY InvoiceItems.Acct")
                                .arg(PeriodSql::ContractTour);
        auto report = std::make_shared<Report>(layout(), RowSet::read(MainMod::db(), fields(), sql, {dateArg(start), dateArg(end)}));
        setHeader(*report, addressHeader(MainMod::run().CompanySettings));
        report->setText(QStringLiteral("DateRange"), dateRangeText(start, end));
        preview(report);
    });
}

} // namespace Reports
