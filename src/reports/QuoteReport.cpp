/*
 * Prints two documents from one tour's items. Each entry point builds a SELECT, reads it into a
 * RowSet against a Contract of named and typed fields, joins the rows to a Layout in a Report,
 * sets the heading texts and hands the report to output(). The contracts, the charge list and the
 * layouts are function-local statics, built on first use and shared by later runs. What changes
 * from run to run, such as the company's name, therefore goes on the Report and reaches the layout
 * through slots.
 */
#include "reports/Output.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "reports/TourItemFields.h"
#include "core/Format.h"
#include "shell/MainMod.h"

// The quote sheet of a tour (a block per tour item with its charges and who pays each) and the
// on-board lease agreement (a page per bus or sub-lease bus of the tour; trailers have none).
namespace Reports {

namespace {

using namespace Types;

const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");

// The tour's and unit's fields stand first and tourItemFields() last, the same order in which the
// SELECT of PrintQuoteReport names its columns and ends with tourItemColumns(). Change both
// together.
const Contract& quoteFields()
{
    static const Contract c = Contract{{"CustomerName", Txt, 100}, {"TourName", Txt, 100}, {"Address1", Txt, 50}, {"Address2", Txt, 50},
                                       {"City", Txt, 50},          {"State", Txt, 50},     {"Zip", Txt, 50},      {"Phone1", Txt, 50},
                                       {"Fax1", Txt, 50},          {"Email1", Txt, 100},   {"Contact1", Txt, 100}, {"Notes", Txt, 255},
                                       {"BusName", Txt, 100},      {"BusType", Txt, 50}}
                            + tourItemFields();
    return c;
}

// Listed in the order of the SELECT in PrintOnBoardLeaseAgreement. StartDate and EndDate are the
// item's own dates, without the travel days.
const Contract& leaseFields()
{
    static const Contract c{{"CustomerName", Txt, 100}, {"LegalName", Txt, 250}, {"Address1", Txt, 50}, {"Address2", Txt, 50},
                            {"City", Txt, 50},          {"State", Txt, 50},      {"Zip", Txt, 50},      {"Model", Txt, 50},
                            {"VIN", Txt, 50},           {"BusName", Txt, 100},   {"Tag", Txt, 50},      {"StartDate", Date},
                            {"EndDate", Date}};
    return c;
}

// The charges of an item: caption and the prefix of its fields; those without a rate have none.
struct Charge {
    // Printed as it stands, except that an item's MiscDesc replaces "Misc." when it has one.
    const char* caption;
    // chargeColumn builds field names from this: "Fuel" gives FuelTotal, FuelRate, FuelContract,
    // FuelDriver and FuelClient. For the prefix "Driver" the driver-collect flag is thus
    // DriverDriver.
    const char* prefix;
    // When false, the Rate column never asks for a field of prefix + "Rate" and leaves its line
    // blank.
    bool rate;
};
// The order here is the order of the lines on the quote, in all four columns at once.
const QList<Charge>& charges()
{
    static const QList<Charge> list{{"Unit", "Bus", true},          {"Driver", "Driver", true},      {"Add'l Driver", "AddDriver", true},
                                    {"DOT", "DOT", true},           {"Satellite", "Satellite", true}, {"Internet", "Internet", true},
                                    {"Hotel Buy Out", "HotelBuyOut", true}, {"Supplies", "Supplies", true}, {"Bus Wash", "BusWash", true},
                                    {"Linens", "Linen", true},      {"Generator", "Generator", true}, {"Fuel", "Fuel", true},
                                    {"Engine", "Engine", true},     {"Carpet", "Carpet", false},     {"Cleaning", "Cleaning", false},
                                    {"Permits", "Permit", false},   {"Misc.", "Misc", false},        {"Team Admin Fees", "PayrollFee", false},
                                    {"Admin Fee", "Admin", false}};
    return list;
}

// One column of the charge table: a line for each charge the item carries.
Compute chargeColumn(int column)
{
    // The column number is captured by value, since the function is kept in the static layout long
    // after this call has returned. The four columns are separate cells that each run this same
    // loop; they read as a table only because each adds exactly one line for the same charges.
    return [column](const Scope& s) {
        QStringList lines;
        for (const Charge& c : charges()) {
            const QString p = QLatin1String(c.prefix);
            // A missing total converts to 0 and is skipped like a real zero, while a negative one
            // is listed. The test must not depend on the column, or the lines of one charge would
            // no longer stand side by side.
            if (s.value(p + "Total").toDouble() == 0)
                continue;
            switch (column) {
            case 0:
                lines << (p == QLatin1String("Misc") && !s.display("MiscDesc").isEmpty() ? s.display("MiscDesc") : QLatin1String(c.caption));
                break;
            // A charge without a rate still adds an empty line. Skipping it would move the rates
            // of later charges up: with Carpet and then a rated charge, that rate would stand
            // beside Carpet.
            case 1: lines << (c.rate ? s.display(p + "Rate", Money) : QString()); break;
            case 2: lines << s.display(p + "Total", Money); break;
            default:
                // The first flag that is set decides, in the order contract, driver, client; with
                // none set the line is blank but still there.
                lines << (s.value(p + "Contract").toBool() ? QStringLiteral("Contract")
                          : s.value(p + "Driver").toBool() ? QStringLiteral("Driver Collect")
                          : s.value(p + "Client").toBool() ? QStringLiteral("Client Resp")
                                                           : QString());
            }
        }
        return lines.join(QLatin1Char('\n'));
    };
}

std::shared_ptr<const Layout> quoteLayout()
{
    // The lambda runs once, on the first call, and later calls copy the shared pointer. Nothing
    // that belongs to one run may be stored in here.
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptQuoteReport"), quoteFields());
        const Style bold = Style::heading();
        const Style small{Qt::AlignLeft, false, 8};
        l->pageHeader = Band(96).label({0, 0, 280, 20}, QStringLiteral("Tour Quote"), Style::title().withSize(16));
        // This only reserves the place; PrintQuoteReport supplies the content for each run with
        // setLetterhead.
        placeLetterhead(l->pageHeader, LetterheadSlot, 0, 6, 290, 250);
        l->subject = QStringLiteral("TourName");
        // These are columns of the tour and its customer, which the joins repeat on every item
        // row, so it does not matter which row the header is read from.
        l->reportHeader = Band(76)
                              .field({0, 0, 280, 14}, QStringLiteral("CustomerName"), {}, bold)
                              .field({0, 14, 280, 14}, QStringLiteral("TourName"))
                              .field({0, 28, 280, 14}, QStringLiteral("Contact1"))
                              .field({0, 42, 280, 14}, QStringLiteral("Phone1"))
                              .field({0, 56, 280, 14}, QStringLiteral("Email1"))
                              .field({300, 0, 240, 14}, QStringLiteral("Address1"))
                              .field({300, 14, 240, 14}, QStringLiteral("Address2"))
                              .computed({300, 28, 240, 14}, [](const Scope& s) {
                                  // A scope with a negative row stands on no row, as when the tour
                                  // has no items. Without the test the bare comma between city and
                                  // state would still print.
                                  return s.row < 0 ? QString() : s.display("City") + QStringLiteral(", ") + s.display("State") + QLatin1Char(' ') + s.display("Zip");
                              })
                              .field({300, 42, 240, 28}, QStringLiteral("Notes"), {}, Style::wrap());
        // For the charge cells, whose text runs to one line per charge, unlike the single-line
        // labels above them.
        const Style right{Qt::AlignRight, false, 8, true};
        const Style wrapSmall{Qt::AlignLeft, false, 8, true};
        // One band per tour item. The charge cells come last and share one top, so that their
        // lines start level and have nothing of this band beneath them.
        l->detail = Band(66)
                        .line({0, 2, 540, 2})
                        .computed({0, 6, 300, 14}, [](const Scope& s) {
                            // The parentheses appear only with a type. An item without a unit has
                            // neither name nor type after the LEFT JOIN, and gives an empty text.
                            return s.display("BusName") + (s.display("BusType").isEmpty() ? QString() : QStringLiteral(" (") + s.display("BusType") + QLatin1Char(')'));
                        }, bold)
                        .computed({300, 6, 240, 14}, [](const Scope& s) {
                            return s.display("StartDate", QStringLiteral("mm/dd/yyyy")) + QStringLiteral(" - ") + s.display("EndDate", QStringLiteral("mm/dd/yyyy"));
                        }, Style::right())
                        .computed({0, 20, 540, 12}, [](const Scope& s) {
                            return QStringLiteral("%1 tour days, %2 travel days in, %3 out, %4 discounted")
                                .arg(s.display("TourDays"), s.display("TravelDaysIn"), s.display("TravelDaysOut"), s.display("DiscountedDays"));
                        }, small)
                        .label({0, 36, 140, 12}, QStringLiteral("Charge"), Style{Qt::AlignLeft, true, 8})
                        .label({150, 36, 90, 12}, QStringLiteral("Rate"), Style{Qt::AlignRight, true, 8})
                        .label({250, 36, 90, 12}, QStringLiteral("Total"), Style{Qt::AlignRight, true, 8})
                        .label({360, 36, 120, 12}, QStringLiteral("Paid By"), Style{Qt::AlignLeft, true, 8})
                        .computed({0, 50, 140, 12}, chargeColumn(0), wrapSmall)
                        .computed({150, 50, 90, 12}, chargeColumn(1), right)
                        .computed({250, 50, 90, 12}, chargeColumn(2), right)
                        .computed({360, 50, 120, 12}, chargeColumn(3), wrapSmall);
        // The item's figures are printed from its own fields; they are not added up from the
        // charge lines above.
        Band totals(46);
        totals.label({0, 2, 130, 12}, QStringLiteral("Tour Budget"), Style{Qt::AlignLeft, true, 8})
            .field({130, 2, 80, 12}, QStringLiteral("TourBudget"), Money, Style{Qt::AlignRight, false, 8})
            .label({0, 14, 130, 12}, QStringLiteral("Included in Contract"), Style{Qt::AlignLeft, true, 8})
            .field({130, 14, 80, 12}, QStringLiteral("IncludedInContract"), Money, Style{Qt::AlignRight, false, 8})
            .label({250, 2, 100, 12}, QStringLiteral("Client Resp."), Style{Qt::AlignLeft, true, 8})
            .field({350, 2, 80, 12}, QStringLiteral("ClientResp"), Money, Style{Qt::AlignRight, false, 8})
            .label({250, 14, 100, 12}, QStringLiteral("Driver Collect"), Style{Qt::AlignLeft, true, 8})
            .field({350, 14, 80, 12}, QStringLiteral("DriverCollect"), Money, Style{Qt::AlignRight, false, 8})
            .field({0, 30, 540, 12}, QStringLiteral("PriceNotes"), {}, wrapSmall);
        // As a band of its own it follows the charge table however many lines that takes. The
        // Paginator keeps the bands of a row on one page when they fit.
        l->moreDetail = {totals};
        // The sum runs over all items of the tour: budgets of 1000 and 2500 give $3,500.00.
        l->reportFooter = Band(22).line({0, 2, 540, 2})
                              .label({0, 6, 200, 14}, QStringLiteral("Total Tour Budget"), bold)
                              .sum({300, 6, 130, 14}, QStringLiteral("TourBudget"), Money, Style{Qt::AlignRight, true});
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

std::shared_ptr<const Layout> leaseLayout()
{
    // This layout has no detail band: the whole agreement is the header of its group, so the
    // number of groups decides the number of agreements.
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptOnBoardLeaseAgreement"), leaseFields());
        const Style bold = Style::heading();
        // One agreement, on a page of its own, for each tour item: the run gives each row a group
        // key of its own, so a unit on two items of the tour gets one for each booking.
        Group& unit = l->group(QStringLiteral("BusName"));
        // With a key for each row, three items give three groups and so three pages.
        unit.newPageAfter = true;
        // Slot 1 is left out of the heading lines because it holds the company's name for the
        // sentence below, where it names the lessor.
        unit.header = Band(300)
                          .slot({0, 0, 540, 20}, headerSlot(0), Style{Qt::AlignHCenter, true, 16})
                          .slot({0, 22, 540, 14}, headerSlot(2), Style::centre())
                          .slot({0, 36, 540, 14}, headerSlot(3), Style::centre())
                          .label({0, 64, 540, 18}, QStringLiteral("On-Board Lease Agreement"), Style{Qt::AlignHCenter, true, 13})
                          .computed({0, 96, 540, 60}, [](const Scope& s) {
                              // One arg() call fills all eight places in a single pass, so a
                              // percent sign and digit inside a name or address stay plain text.
                              // Chained calls would take them for a place to fill. The customer's
                              // own name stands in when no legal name is entered.
                              return QStringLiteral("This agreement is made between %1 (\"Lessor\") and %2 (\"Lessee\"), %3, %4, %5 %6, "
                                                    "for the use of the vehicle below from %7 to %8.")
                                  .arg(s.slot(headerSlot(1)),
                                       s.display("LegalName").isEmpty() ? s.display("CustomerName") : s.display("LegalName"),
                                       s.display("Address1"), s.display("City"), s.display("State"), s.display("Zip"),
                                       s.display("StartDate", QStringLiteral("mm/dd/yyyy")), s.display("EndDate", QStringLiteral("mm/dd/yyyy")));
                          }, Style::wrap())
                          .label({0, 170, 80, 14}, QStringLiteral("Unit"), bold)
                          .field({80, 170, 200, 14}, QStringLiteral("BusName"))
                          .label({0, 184, 80, 14}, QStringLiteral("Model"), bold)
                          .field({80, 184, 200, 14}, QStringLiteral("Model"))
                          .label({0, 198, 80, 14}, QStringLiteral("VIN"), bold)
                          .field({80, 198, 200, 14}, QStringLiteral("VIN"))
                          .label({0, 212, 80, 14}, QStringLiteral("Tag"), bold)
                          .field({80, 212, 200, 14}, QStringLiteral("Tag"))
                          .line({0, 270, 240, 270})
                          .line({300, 270, 540, 270})
                          .label({0, 274, 240, 14}, QStringLiteral("Lessor"))
                          .label({300, 274, 240, 14}, QStringLiteral("Lessee"));
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

void PrintQuoteReport(qint64 tourId, bool preview)
{
    // The lambda holds the parameters by reference, so it must have run before this function
    // returns.
    run([&] {
        // The LEFT JOINs keep an item whose unit or customer is missing, with those columns null.
        // %1 is the column list put into the text; the tour's ID is bound to the question mark.
        const QString sql = QStringLiteral(
            "SELECT Customer.Name AS CustomerName,Tour.TourName,Tour.Address1,Tour.Address2,Tour.City,Tour.State,Tour.Zip,Tour.Phone1,"
            "Tour.Fax1,Tour.Email1,Tour.Contact1,Tour.Notes,Bus.Name AS BusName,Bus.Type AS BusType,%1 FROM TourItems "
            "LEFT JOIN Tour ON TourItems.TourID = Tour.ID LEFT JOIN Customer ON Tour.CustomerID = Customer.ID "
            "LEFT JOIN Bus ON TourItems.BusID = Bus.ID WHERE TourItems.TourID = ? ORDER BY TourItems.ID")
                                .arg(tourItemColumns());
        auto report = std::make_shared<Report>(quoteLayout(), RowSet::read(MainMod::db(), quoteFields(), sql, {tourId}));
        setHeader(*report, fullHeader(MainMod::run().CompanySettings));
        setLetterhead(*report, MainMod::run().CompanySettings);
        output(report, preview, 1);
    });
}

void PrintOnBoardLeaseAgreement(qint64 tourId, bool preview)
{
    run([&] {
        // The test on Bus.Type also drops items without a unit: the LEFT JOIN gives them a null
        // type, which IN never matches. Sorting by unit, then start date, puts the agreements of
        // one unit together in date order.
        const QString sql = QStringLiteral(
            "SELECT Customer.Name AS CustomerName,Customer.LegalName AS LegalName,Tour.Address1,Tour.Address2,Tour.City,Tour.State,"
            "Tour.Zip,Bus.Model,Bus.VIN,Bus.Name AS BusName,Bus.Tag,TourItems.StartDate,TourItems.EndDate FROM TourItems "
            "LEFT JOIN Tour ON TourItems.TourID = Tour.ID LEFT JOIN Customer ON Tour.CustomerID = Customer.ID "
            "LEFT JOIN Bus ON TourItems.BusID = Bus.ID WHERE TourItems.TourID = ? AND Bus.Type IN (?,?) "
            "ORDER BY Bus.Name,TourItems.StartDate,TourItems.ID");
        // The values are bound by position: the tour first, then the two unit types.
        RowSet items = RowSet::read(MainMod::db(), leaseFields(), sql, {tourId, QStringLiteral("Bus"), QStringLiteral("Sub-Lease Bus")});
        QList<QVariant> eachItem;
        // The row number serves as a key that no other row shares. Two items on the same unit get,
        // say, 0 and 1, and do not merge into one group as equal names would. The keys are made
        // before the rows are moved into the report.
        for (int r = 0; r < items.size(); ++r)
            eachItem << r;
        auto report = std::make_shared<Report>(leaseLayout(), std::move(items));
        // The name must be the one the group has in leaseLayout.
        report->setGroupKeys(QStringLiteral("BusName"), eachItem);
        // The company's name twice, then its address.
        const QStringList address = addressHeader(MainMod::run().CompanySettings);
        // The layout counts on these positions: 0 is the name in the heading, 1 the name in the
        // sentence, and 2 and 3 the address lines that follow the name in addressHeader's list.
        setHeader(*report, QStringList{address.at(0)} + address);
        output(report, preview, 1);
    });
}

} // namespace Reports
