/*
 * Reads the items of one customer's contract tours in a period and lays them out as a landscape
 * report for preview. PrintSalesByCustomerReport turns its text arguments into an id and dates,
 * runs one statement and hands the rows with the shared layout to a Report. The layout is built at
 * the first call and reused, so what changes from run to run, the customer's name and the date
 * range, is set as text on the Report. The sixteen charges without a printed column of their own
 * are added up by otherCharges, in the detail rows and again in both footers.
 */
#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/PeriodSql.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "reports/TourItemFields.h"
#include "core/Format.h"
#include "shell/MainMod.h"

// Sales by customer: one customer's tour items of contract tours that hold a day of the period
// (their own dates, without travel days), by tour, with the unit's, the drivers' and the other
// charges of each item and its budget.
namespace Reports {

namespace {

using namespace Types;

// The tour's and the unit's own columns come first and the item block after them, in the same
// order as the select list in PrintSalesByCustomerReport. Change both together.
const Contract& fields()
{
    static const Contract c = Contract{{"TourID", Int}, {"Status", Txt, 50}, {"TourName", Txt, 100}, {"Notes", Txt, 255},
                                       {"BusName", Txt, 100}, {"BusType", Txt, 50}}
                            + tourItemFields();
    return c;
}

// Two sections, the second for negative amounts: 1234.5 prints as $1,234.50 and -50 as ($50.00).
const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");

// The charges other than the unit and the two drivers.
const QStringList OtherCharges{"DOTTotal",  "SatelliteTotal", "InternetTotal", "HotelBuyOutTotal", "SuppliesTotal",
                               "BusWashTotal", "LinenTotal",  "GeneratorTotal", "FuelTotal",     "EngineTotal",
                               "CarpetTotal", "CleaningTotal", "PermitTotal",  "MiscTotal",     "PayrollFeeTotal",
                               "AdminTotal"};

double otherCharges(const RowSet& rows, int row)
{
    double sum = 0;
    for (const QString& f : OtherCharges)
        sum += rows.value(row, f).toDouble();
    return sum;
}

std::shared_ptr<const Layout> layout()
{
    // The initializer runs once, at the first report, and later runs share the same const Layout.
    // Nothing that belongs to a single run may go into it.
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptSalesByCustomerReport"), fields());
        l->orientation = QPageLayout::Landscape;
        const Style bold = Style::heading();
        const Style boldRight{Qt::AlignRight, true};
        const Style small{Qt::AlignLeft, false, 8};
        const Style smallRight{Qt::AlignRight, false, 8};
        l->pageHeader = Band(78)
                            .label({0, 0, 400, 20}, QStringLiteral("Sales By Customer"), Style::title().withSize(16))
                            .slot({0, 22, 400, 16}, QStringLiteral("CustomerName"), Style::heading().withSize(11))
                            .slot({0, 40, 400, 14}, QStringLiteral("DateRange"))
                            .label({0, 62, 110, 14}, QStringLiteral("Unit"), bold)
                            .label({110, 62, 60, 14}, QStringLiteral("Type"), bold)
                            .label({170, 62, 62, 14}, QStringLiteral("Start"), bold)
                            .label({232, 62, 62, 14}, QStringLiteral("End"), bold)
                            .label({294, 62, 36, 14}, QStringLiteral("Days"), boldRight)
                            .label({330, 62, 70, 14}, QStringLiteral("Rate"), boldRight)
                            .label({400, 62, 70, 14}, QStringLiteral("Unit"), boldRight)
                            .label({470, 62, 60, 14}, QStringLiteral("Driver"), boldRight)
                            .label({530, 62, 60, 14}, QStringLiteral("Add'l Drv"), boldRight)
                            .label({590, 62, 60, 14}, QStringLiteral("Other"), boldRight)
                            .label({650, 62, 70, 14}, QStringLiteral("Budget"), boldRight)
                            .line({0, 77, 720, 77});
        // A tour's block relies on its rows standing together, which the statement's ORDER BY
        // Tour.ID provides.
        Group& tour = l->group(QStringLiteral("TourID"));
        tour.header = Band(32)
                          .computed({0, 4, 500, 14},
                                    [](const Scope& s) {
                                        return s.display("TourName") + QStringLiteral("  (") + s.display("Status") + QLatin1Char(')');
                                    },
                                    bold)
                          .computed({500, 4, 220, 14}, [](const Scope& s) { return QStringLiteral("Tour #") + s.display("TourID"); }, Style::right())
                          .field({0, 18, 720, 13}, QStringLiteral("Notes"), {}, small);
        l->detail = Band(13)
                        .field({0, 0, 108, 13}, QStringLiteral("BusName"), {}, small)
                        .field({110, 0, 58, 13}, QStringLiteral("BusType"), {}, small)
                        .field({170, 0, 60, 13}, QStringLiteral("StartDate"), QStringLiteral("mm/dd/yyyy"), small)
                        .field({232, 0, 60, 13}, QStringLiteral("EndDate"), QStringLiteral("mm/dd/yyyy"), small)
                        .field({294, 0, 36, 13}, QStringLiteral("TourDays"), {}, smallRight)
                        .computed({330, 0, 70, 13},
                                  [](const Scope& s) {
                                      // A monthly rate is marked: 9000 with the type "Per Month"
                                      // prints as $9,000.00/mo, while other rate types print the
                                      // bare amount.
                                      return s.display("BusRate", Money)
                                           + (s.display("BusRateType") == QStringLiteral("Per Month") ? QStringLiteral("/mo") : QString());
                                  },
                                  smallRight)
                        .field({400, 0, 70, 13}, QStringLiteral("BusTotal"), Money, smallRight)
                        .field({470, 0, 60, 13}, QStringLiteral("DriverTotal"), Money, smallRight)
                        .field({530, 0, 60, 13}, QStringLiteral("AddDriverTotal"), Money, smallRight)
                        .computed({590, 0, 60, 13}, [](const Scope& s) { return Format::number(otherCharges(*s.rows, s.row), Money); },
                                  smallRight)
                        .field({650, 0, 70, 13}, QStringLiteral("TourBudget"), Money, smallRight);
        // Fills a footer band for a tour or for the whole report. The x positions repeat those of
        // the page header and the detail, so that each total stands under its amounts; a column
        // has to be moved in all three places.
        auto totals = [&](Band& b, const QString& caption) {
            b.line({400, 2, 720, 2})
                .label({200, 4, 190, 14}, caption, boldRight)
                .sum({400, 4, 70, 14}, QStringLiteral("BusTotal"), Money, boldRight)
                .sum({470, 4, 60, 14}, QStringLiteral("DriverTotal"), Money, boldRight)
                .sum({530, 4, 60, 14}, QStringLiteral("AddDriverTotal"), Money, boldRight)
                .computed({590, 4, 60, 14},
                          [](const Scope& s) {
                              double sum = 0;
                              // No column holds the sum of the other charges, so .sum cannot total
                              // it and the rows are walked again. Both s.first and s.last belong
                              // to the range, and with no rows the loop ends at once and the total
                              // is 0.
                              for (int r = s.first; s.rows && r <= s.last; ++r)
                                  sum += otherCharges(*s.rows, r);
                              return Format::number(sum, Money);
                          },
                          boldRight)
                .sum({650, 4, 70, 14}, QStringLiteral("TourBudget"), Money, boldRight);
        };
        // The band is assigned before totals draws on it; assigning it afterwards would discard
        // the line and the sums.
        tour.footer = Band(24);
        totals(tour.footer, QStringLiteral("Tour Total"));
        l->reportFooter = Band(24);
        totals(l->reportFooter, QStringLiteral("Total"));
        l->pageFooter = Band(14).pageNumber({0, 0, 720, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

// An item's amounts are printed whole, not split by days. An item from March 28 to April 3 shows
// its full BusTotal in the March report and again in the April one, so the reports of neighbouring
// periods cannot simply be added.
void PrintSalesByCustomerReport(const QString& customerId, const QString& customerName, const QString& start,
                                const QString& end)
{
    run([&] {
        const qint64 customer = IdList::one(customerId, QStringLiteral("customer"));
        // The condition on Tour.CustomerID drops items without a tour in spite of the LEFT JOIN,
        // while an item without a unit stays, with BusName and BusType empty.
        const QString sql = QStringLiteral(
            "SELECT Tour.ID AS TourID,Tour.Status,Tour.TourName,Tour.Notes,Bus.Name AS BusName,Bus.Type AS BusType,%1 "
            "FROM TourItems LEFT JOIN Tour ON TourItems.TourID = Tour.ID LEFT JOIN Customer ON Tour.CustomerID = Customer.ID "
            "LEFT JOIN Bus ON TourItems.BusID = Bus.ID "
            "WHERE %2 AND Tour.CustomerID = ? AND %3 ORDER BY Tour.ID,TourItems.ID");
        // Every item that holds a day of the period, also one that runs through it.
        const DaySpanFilter::Filter period =
            PeriodSql::overlapping(MainMod::db(), QStringLiteral("TourItems"), dateArg(start).toDate(), dateArg(end).toDate());
        // The three-string arg fills %1 to %3 in one pass, so a percent sign inside an inserted
        // part is not taken for a marker. The bound values follow the placeholders: the customer's
        // comes first, then those of the period's condition.
        auto report = std::make_shared<Report>(
            layout(), RowSet::read(MainMod::db(), fields(), sql.arg(tourItemColumns(), PeriodSql::ContractTour, period.sql),
                                   QVariantList{customer} + period.args));
        // The names given to setText here and below must match the slots of the page header.
        report->setText(QStringLiteral("CustomerName"), customerName);
        report->setText(QStringLiteral("DateRange"), dateRangeText(start, end));
        preview(report);
    });
}

} // namespace Reports
