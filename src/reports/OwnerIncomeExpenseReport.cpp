#include "reports/Output.h"
#include "reports/PeriodSql.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "shell/MainMod.h"

// The owner income and expense report: owner by owner, each active unit with its lease and
// commission terms, and under it what it earned on the company's invoices in the period: the days
// of the period with the daily invoice of the day's lowest-rate unit line, and the monthly and
// manual invoices dated in the period, each line beside the tour item's rate and commission.
namespace Reports {

namespace {

using namespace Types;

Contract unitPart(const QString& nameField)
{
    return {{"OwnerName", Txt, 100}, {"OwnerID", Num},     {"BusID", Int},       {nameField, Txt, 100}, {"Type", Txt, 50},
            {"Model", Txt, 50},      {"Lease", Num},       {"CommAmount", Num},  {"CommPercent", Num},  {"Notes", Txt, 255}};
}

const Contract& lineFields()
{
    static const Contract c{{"InvoiceItemQty1", Num},          {"InvoiceItemQty2", Num},       {"InvoiceItemDescription", Txt, 250},
                            {"InvoiceItemsRate", Num},         {"InvoiceItemsPriceExt", Num},  {"InvoiceItemsOther", Txt, 250},
                            {"InvoiceItemsAcct", Txt, 250},    {"InvoiceItemType", Txt, 250},  {"InvoiceItemStartDate", Date},
                            {"InvoiceItemsEndDate", Date},     {"InvoiceNumber", Num},         {"InvoiceDate", Date},
                            {"InvoiceSubtotal", Num},          {"InvoiceTax", Num},            {"InvoiceTotal", Num},
                            {"InvoicePaid", Num},              {"InvoiceType", Txt, 50},       {"CustomerName", Txt, 100},
                            {"TourID", Int},                   {"TourName", Txt, 100},         {"TourStatus", Txt, 50},
                            {"ItemID", Int},                   {"BusRate", Num},               {"BusRateType", Txt, 50},
                            {"Commission", Num},               {"CommissionPerMonth", Num}};
    return c;
}

const Contract& unitFields()
{
    static const Contract c = unitPart(QStringLiteral("Name"));
    return c;
}
const Contract& dailyFields()
{
    static const Contract c = unitPart(QStringLiteral("BusName")) + Contract{{"DateField", Date}, {"BestInvoiceID", Num}} + lineFields();
    return c;
}
const Contract& invoiceFields()
{
    static const Contract c = unitPart(QStringLiteral("Name")) + lineFields();
    return c;
}

const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");
const QString AllOwners = QStringLiteral("***All Owners***");
const QString AllUnits = QStringLiteral("***All Buses And Trailers***");
const QString UnitLine = QStringLiteral("(InvoiceItems.Acct = 'Bus' OR InvoiceItems.Acct = 'Sub-Lease Bus' OR InvoiceItems.Acct = 'Trailer')");
const QString NotQuote = QStringLiteral("(Tour.Status <> 'Quote - Closed' AND Tour.Status <> 'Quote - Active')");

const QString UnitColumns = QStringLiteral(
    "Owner.Name AS OwnerName,Owner.ID AS OwnerID,Bus.ID AS BusID,Bus.Name AS %1,Bus.Type,Bus.Model,Bus.Lease,Bus.CommAmount,"
    "Bus.CommPercent,Bus.Notes");
const QString LineColumns = QStringLiteral(
    "InvoiceItems.Qty1 AS InvoiceItemQty1,InvoiceItems.Qty2 AS InvoiceItemQty2,InvoiceItems.Description AS InvoiceItemDescription,"
    "InvoiceItems.Rate AS InvoiceItemsRate,InvoiceItems.PriceExt AS InvoiceItemsPriceExt,InvoiceItems.Other AS InvoiceItemsOther,"
    "InvoiceItems.Acct AS InvoiceItemsAcct,InvoiceItems.Type AS InvoiceItemType,InvoiceItems.StartDate AS InvoiceItemStartDate,"
    "InvoiceItems.EndDate AS InvoiceItemsEndDate,Invoice.ID AS InvoiceNumber,Invoice.InvoiceDate,Invoice.Subtotal AS InvoiceSubtotal,"
    "Invoice.Tax AS InvoiceTax,Invoice.InvoiceTotal,Invoice.Paid AS InvoicePaid,Invoice.Type AS InvoiceType,"
    "Customer.Name AS CustomerName,Tour.ID AS TourID,Tour.TourName,Tour.Status AS TourStatus,TourItems.ID AS ItemID,"
    "TourItems.BusRate,TourItems.BusRateType,TourItems.Commission,TourItems.CommissionPerMonth");
// The line's invoice, its customer, its tour (not a quote) and the tour's items of the unit.
const QString LineJoins = QStringLiteral(
    "JOIN Invoice ON InvoiceItems.InvoiceID = Invoice.ID LEFT JOIN Customer ON Invoice.CustomerID = Customer.ID "
    "JOIN Tour ON Invoice.TourID = Tour.ID LEFT JOIN TourItems ON TourItems.TourID = Tour.ID AND TourItems.BusID = %1");

const Style Small{Qt::AlignLeft, false, 7};
const Style SmallRight{Qt::AlignRight, false, 7};
const Style Head{Qt::AlignLeft, true, 7};
const Style HeadRight{Qt::AlignRight, true, 7};

std::shared_ptr<const Layout> linesLayout(const QString& name, const Contract& fields, const QString& caption, bool daily)
{
    auto l = std::make_shared<Layout>(name, fields);
    l->orientation = QPageLayout::Landscape;
    l->reportHeader = Band(28)
                          .label({0, 4, 300, 12}, caption, Style{Qt::AlignLeft, true, 8})
                          .label({0, 16, 54, 11}, daily ? QStringLiteral("Day") : QStringLiteral("Inv Date"), Head)
                          .label({54, 16, 40, 11}, QStringLiteral("Invoice"), HeadRight)
                          .label({100, 16, 110, 11}, QStringLiteral("Customer"), Head)
                          .label({210, 16, 110, 11}, QStringLiteral("Tour"), Head)
                          .label({320, 16, 150, 11}, QStringLiteral("Line"), Head)
                          .label({470, 16, 30, 11}, QStringLiteral("Qty"), HeadRight)
                          .label({500, 16, 56, 11}, QStringLiteral("Rate"), HeadRight)
                          .label({556, 16, 60, 11}, QStringLiteral("Amount"), HeadRight)
                          .label({616, 16, 54, 11}, QStringLiteral("Item Rate"), HeadRight)
                          .label({670, 16, 50, 11}, QStringLiteral("Comm"), HeadRight);
    l->detail = Band(11)
                    .field({0, 0, 54, 11}, daily ? QStringLiteral("DateField") : QStringLiteral("InvoiceDate"), QStringLiteral("mm/dd/yyyy"),
                           Small)
                    .field({54, 0, 40, 11}, QStringLiteral("InvoiceNumber"), QStringLiteral("0"), SmallRight)
                    .field({100, 0, 108, 11}, QStringLiteral("CustomerName"), {}, Small)
                    .field({210, 0, 108, 11}, QStringLiteral("TourName"), {}, Small)
                    .field({320, 0, 148, 11}, QStringLiteral("InvoiceItemDescription"), {}, Small)
                    .field({470, 0, 30, 11}, QStringLiteral("InvoiceItemQty2"), {}, SmallRight)
                    .field({500, 0, 56, 11}, QStringLiteral("InvoiceItemsRate"), Money, SmallRight)
                    .field({556, 0, 60, 11}, QStringLiteral("InvoiceItemsPriceExt"), Money, SmallRight)
                    .field({616, 0, 54, 11}, QStringLiteral("BusRate"), Money, SmallRight)
                    .computed({670, 0, 50, 11},
                              [](const Scope& s) {
                                  return s.display("BusRateType") == QStringLiteral("Per Month") ? s.display("CommissionPerMonth", Money)
                                                                                                  : s.display("Commission", Money);
                              },
                              SmallRight);
    // A daily invoice's day is worth its line's rate; the others' lines their amounts.
    l->reportFooter = Band(14).sum({daily ? 500.0 : 556.0, 1, daily ? 56.0 : 60.0, 12},
                                   daily ? QStringLiteral("InvoiceItemsRate") : QStringLiteral("InvoiceItemsPriceExt"), Money, HeadRight);
    return l;
}

std::shared_ptr<const Layout> layout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptOwnerIncomeExpenseReport"), unitFields());
        l->orientation = QPageLayout::Landscape;
        l->pageHeader = Band(44)
                            .label({0, 0, 400, 20}, QStringLiteral("Owner Income/Expense Report"), Style::title().withSize(16))
                            .slot({0, 24, 400, 14}, QStringLiteral("DateRange"));
        placeHeader(l->pageHeader, 1, 420, 0, 300, Style{Qt::AlignRight, true, 11});
        Group& owner = l->group(QStringLiteral("OwnerID"));
        owner.header = Band(22).field({0, 6, 400, 15}, QStringLiteral("OwnerName"), {}, Style::heading().withSize(12));
        l->detail = Band(34)
                        .field({10, 4, 200, 14}, QStringLiteral("Name"), {}, Style::heading())
                        .computed({210, 5, 510, 12},
                                  [](const Scope& s) {
                                      QStringList parts{s.display("Type")};
                                      if (!s.display("Model").isEmpty())
                                          parts << s.display("Model");
                                      if (!s.value("Lease").isNull())
                                          parts << QStringLiteral("Lease ") + s.display("Lease", Money);
                                      if (!s.value("CommAmount").isNull())
                                          parts << QStringLiteral("Commission ") + s.display("CommAmount", Money);
                                      if (!s.value("CommPercent").isNull())
                                          parts << QStringLiteral("Commission ") + s.display("CommPercent") + QLatin1Char('%');
                                      return parts.join(QStringLiteral("   "));
                                  },
                                  Style{Qt::AlignLeft, false, 8})
                        .field({10, 19, 710, 12}, QStringLiteral("Notes"), {}, Style{Qt::AlignLeft, false, 7})
                        .showSubreport(0);
        l->moreDetail = {Band(1).showSubreport(1), Band(8).showSubreport(2)};
        l->subreports = {{QStringLiteral("Daily"), linesLayout(QStringLiteral("Daily"), dailyFields(), QStringLiteral("Daily Invoices"), true),
                          QStringLiteral("BusID"), QStringLiteral("BusID")},
                         {QStringLiteral("Monthly"),
                          linesLayout(QStringLiteral("Monthly"), invoiceFields(), QStringLiteral("Monthly Invoices"), false),
                          QStringLiteral("BusID"), QStringLiteral("BusID")},
                         {QStringLiteral("Manual"), linesLayout(QStringLiteral("Manual"), invoiceFields(), QStringLiteral("Manual Invoices"), false),
                          QStringLiteral("BusID"), QStringLiteral("BusID")}};
        l->pageFooter = Band(14).pageNumber({0, 0, 720, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

void PrintOwnerIncomeExpenseReport(const QString& ownerId, const QString& busId, const QString& start, const QString& end,
                                   bool preview)
{
    run([&] {
        Database& db = MainMod::db();
        QString units = QStringLiteral("Bus.Inactive = 0");
        QVariantList unitArgs;
        if (busId != AllUnits) {
            units += QStringLiteral(" AND Bus.ID = ?");
            unitArgs << PeriodSql::idArg(busId, QStringLiteral("unit"));
        }
        if (ownerId != AllOwners) {
            units += QStringLiteral(" AND Bus.OwnerID = ?");
            unitArgs << PeriodSql::idArg(ownerId, QStringLiteral("owner"));
        }
        const QVariant s = dateArg(start), e = dateArg(end);
        RowSet unitRows = RowSet::read(db, unitFields(),
                                       QStringLiteral("SELECT %1 FROM Owner JOIN Bus ON Bus.OwnerID = Owner.ID WHERE %2 "
                                                      "ORDER BY Owner.Name,Bus.Name,Bus.ID")
                                           .arg(UnitColumns.arg(QStringLiteral("Name")), units),
                                       unitArgs);
        // Each day of the period with the invoice of the unit's lowest-rate unit line covering it
        // (the lowest line ID among equal rates, a line without a rate first); the day shows that
        // invoice's unit lines of the unit when it is a daily invoice of a tour that is not a
        // quote. The lines that cover a day of the period are expanded into those days once, by
        // the calendar, and ranked per unit and day, so the work follows the period's lines; the
        // chosen days then reach their invoices' lines, invoices and tours (the joins that
        // LineJoins makes, written as CROSS JOINs here so that the embedded database keeps the
        // days first).
        const QString bestLines = QStringLiteral(
            "SELECT InvoiceItems.BusID,DR.DateField,InvoiceItems.InvoiceID,ROW_NUMBER() OVER (PARTITION BY InvoiceItems.BusID,"
            "DR.DateField ORDER BY InvoiceItems.Rate NULLS FIRST,InvoiceItems.ID) AS Pick FROM InvoiceItems JOIN DateRange DR "
            "ON DR.DateField >= InvoiceItems.StartDate AND DR.DateField <= InvoiceItems.EndDate WHERE %1 "
            "AND InvoiceItems.BusID IN (SELECT Bus.ID FROM Bus WHERE %2) AND InvoiceItems.EndDate >= ? "
            "AND InvoiceItems.StartDate <= ? AND DR.DateField >= ? AND DR.DateField <= ?")
                                      .arg(UnitLine, units);
        RowSet daily = RowSet::read(
            db, dailyFields(),
            QStringLiteral("SELECT D.OwnerName,D.OwnerID,D.BusID,D.BusName,D.Type,D.Model,D.Lease,D.CommAmount,D.CommPercent,D.Notes,"
                           "D.DateField,D.BestInvoiceID,%1 FROM (SELECT %2,B.DateField,B.InvoiceID AS BestInvoiceID FROM (%3) B "
                           "JOIN Bus ON Bus.ID = B.BusID JOIN Owner ON Bus.OwnerID = Owner.ID WHERE B.Pick = 1) D "
                           "CROSS JOIN InvoiceItems CROSS JOIN Invoice CROSS JOIN Tour LEFT JOIN Customer ON Invoice.CustomerID = Customer.ID "
                           "LEFT JOIN TourItems ON TourItems.TourID = Tour.ID AND TourItems.BusID = D.BusID "
                           "WHERE InvoiceItems.InvoiceID = D.BestInvoiceID AND InvoiceItems.BusID = D.BusID AND %4 "
                           "AND Invoice.ID = InvoiceItems.InvoiceID AND Tour.ID = Invoice.TourID AND %5 AND Invoice.Type = 'Daily' "
                           "ORDER BY D.OwnerName,D.BusName,D.BusID,D.DateField,InvoiceItems.Row,InvoiceItems.ID,TourItems.ID")
                .arg(LineColumns, UnitColumns.arg(QStringLiteral("BusName")), bestLines, UnitLine, NotQuote),
            unitArgs + QVariantList{s, e, s, e});
        auto invoiceLines = [&](const QString& type) {
            return RowSet::read(
                db, invoiceFields(),
                QStringLiteral("SELECT %1,%2 FROM Owner JOIN Bus ON Bus.OwnerID = Owner.ID JOIN InvoiceItems ON InvoiceItems.BusID = Bus.ID "
                               "%3 WHERE %4 AND Invoice.InvoiceDate >= ? AND Invoice.InvoiceDate <= ? AND %5 AND %6 "
                               "AND Invoice.Type = ? ORDER BY Owner.Name,Bus.Name,Bus.ID,Customer.Name NULLS FIRST,Tour.TourName,"
                               "Invoice.ID,InvoiceItems.Row,InvoiceItems.ID,TourItems.ID")
                    .arg(UnitColumns.arg(QStringLiteral("Name")), LineColumns, LineJoins.arg(QStringLiteral("Bus.ID")), units, UnitLine,
                         NotQuote),
                unitArgs + QVariantList{s, e, type});
        };
        auto report = std::make_shared<Report>(layout(), std::move(unitRows));
        report->bindSubreport(QStringLiteral("Daily"), std::move(daily));
        report->bindSubreport(QStringLiteral("Monthly"), invoiceLines(QStringLiteral("Monthly")));
        report->bindSubreport(QStringLiteral("Manual"), invoiceLines(QStringLiteral("Manual")));
        setHeader(*report, nameHeader(MainMod::run().CompanySettings));
        report->setText(QStringLiteral("DateRange"), dateRangeText(start, end));
        output(report, preview);
    });
}

} // namespace Reports
