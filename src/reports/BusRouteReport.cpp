/*
 * Prints the saved route of one unit on one tour from a single statement, whose rows carry the
 * tour's data again with each leg. The report header takes the tour, customer and unit from those
 * rows, the detail prints the legs and the footer adds up their miles. PrintBusRouteReport checks
 * both IDs, reads the rows into the shared layout, sets the company header and outputs the report.
 */
#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "shell/MainMod.h"

// The route sheet of one unit on one tour: the tour's customer, address, contact and notes, then
// the unit's saved legs in their row order.
namespace Reports {

namespace {

using namespace Types;

// The first thirteen fields are the same in every row, as the statement is limited to one tour and
// one unit; those from RouteRow on belong to the leg. The names match the aliases of the statement
// below.
const Contract& fields()
{
    static const Contract c{{"CustomerName", Txt, 100}, {"TourName", Txt, 100},    {"Address1", Txt, 50},     {"Address2", Txt, 50},
                            {"City", Txt, 50},          {"State", Txt, 50},        {"Zip", Txt, 50},          {"Phone1", Txt, 50},
                            {"Fax1", Txt, 50},          {"Email1", Txt, 100},      {"Contact1", Txt, 100},    {"Notes", Txt, 255},
                            {"BusName", Txt, 100},      {"RouteRow", Num},         {"RouteCityState", Txt, 250},
                            {"RouteStart", Date},       {"RouteEnd", Date},        {"RouteMileageBetween", Num}};
    return c;
}

// Built on the first call and shared by later ones, so it holds nothing of a single route sheet.
std::shared_ptr<const Layout> layout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptBusRouteReport"), fields());
        const Style bold = Style::heading();
        l->pageHeader = Band(84).label({0, 0, 250, 20}, QStringLiteral("Route Sheet"), Style::title().withSize(16));
        // Only reserves the place of the company header; its text is set for each run by
        // setHeader().
        placeHeader(l->pageHeader, 6, 290, 0, 250, Style::right());
        // Stands once above the legs, which is why it holds both the tour's block and the captions
        // of the leg columns. The captions use the same left edges as the detail fields, so the
        // two must be moved together.
        l->reportHeader = Band(120)
                              .label({0, 0, 70, 14}, QStringLiteral("Customer"), bold)
                              .field({70, 0, 220, 14}, QStringLiteral("CustomerName"))
                              .label({0, 14, 70, 14}, QStringLiteral("Tour"), bold)
                              .field({70, 14, 220, 14}, QStringLiteral("TourName"))
                              .label({0, 28, 70, 14}, QStringLiteral("Unit"), bold)
                              .field({70, 28, 220, 14}, QStringLiteral("BusName"))
                              .label({0, 42, 70, 14}, QStringLiteral("Contact"), bold)
                              .field({70, 42, 220, 14}, QStringLiteral("Contact1"))
                              .field({300, 0, 240, 14}, QStringLiteral("Address1"))
                              .field({300, 14, 240, 14}, QStringLiteral("Address2"))
                              .computed({300, 28, 240, 14},
                                        [](const Scope& s) {
                                            // A negative row means there is no row to read from.
                                            // The fixed comma and blank would then print by
                                            // themselves, so the line is left empty; with a row it
                                            // reads like "Austin, TX 78701". The phone and fax
                                            // lines below do the same for their captions.
                                            return s.row < 0 ? QString()
                                                             : s.display("City") + QStringLiteral(", ") + s.display("State")
                                                                   + QLatin1Char(' ') + s.display("Zip");
                                        })
                              .computed({300, 42, 240, 14}, [](const Scope& s) { return s.row < 0 ? QString() : QStringLiteral("P: ") + s.display("Phone1"); })
                              .computed({300, 56, 240, 14}, [](const Scope& s) { return s.row < 0 ? QString() : QStringLiteral("F: ") + s.display("Fax1"); })
                              .field({300, 70, 240, 14}, QStringLiteral("Email1"))
                              .field({0, 60, 290, 14}, QStringLiteral("Notes"), {}, Style::wrap())
                              .label({0, 100, 40, 14}, QStringLiteral("Leg"), bold)
                              .label({44, 100, 240, 14}, QStringLiteral("City, State"), bold)
                              .label({290, 100, 80, 14}, QStringLiteral("Start"), bold)
                              .label({374, 100, 80, 14}, QStringLiteral("End"), bold)
                              .label({460, 100, 80, 14}, QStringLiteral("Miles"), Style{Qt::AlignRight, true})
                              .line({0, 116, 540, 116});
        // One line for each leg. RouteRow is the stored row number and not a count made here, so a
        // gap in the stored numbers shows on the sheet.
        l->detail = Band(14)
                        .field({0, 0, 40, 14}, QStringLiteral("RouteRow"))
                        .field({44, 0, 240, 14}, QStringLiteral("RouteCityState"))
                        .field({290, 0, 80, 14}, QStringLiteral("RouteStart"), QStringLiteral("mm/dd/yyyy"))
                        .field({374, 0, 80, 14}, QStringLiteral("RouteEnd"), QStringLiteral("mm/dd/yyyy"))
                        .field({460, 0, 80, 14}, QStringLiteral("RouteMileageBetween"), QStringLiteral("#,##0"), Style::right());
        // The sum takes in each leg's stored miles and sits under the Miles column, at the same
        // left edge and width.
        l->reportFooter = Band(20)
                              .line({0, 2, 540, 2})
                              .label({290, 4, 160, 14}, QStringLiteral("Total Miles"), Style::heading())
                              .sum({460, 4, 80, 14}, QStringLiteral("RouteMileageBetween"), QStringLiteral("#,##0"));
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

void PrintBusRouteReport(const QString& tourId, const QString& busId, bool preview)
{
    run([&] {
        // Both texts are turned into IDs before the database is read, and they reach the statement
        // as bound values.
        const qint64 tour = IdList::one(tourId, QStringLiteral("tour"));
        const qint64 bus = IdList::one(busId, QStringLiteral("unit"));
        // The statement starts from the legs, so a unit without saved legs on the tour gives no
        // row, and the tour's block stays empty as well. The left joins keep a leg even when its
        // tour, customer or unit is gone; only the fields taken from there are empty.
        const QString sql = QStringLiteral(
            "SELECT Customer.Name AS CustomerName,Tour.TourName,Tour.Address1,Tour.Address2,Tour.City,Tour.State,Tour.Zip,Tour.Phone1,"
            "Tour.Fax1,Tour.Email1,Tour.Contact1,Tour.Notes,Bus.Name AS BusName,TourRoute.Row AS RouteRow,"
            "TourRoute.CityState AS RouteCityState,TourRoute.StartDate AS RouteStart,TourRoute.EndDate AS RouteEnd,"
            "TourRoute.MileageBetween AS RouteMileageBetween FROM TourRoute LEFT JOIN Tour ON TourRoute.TourID = Tour.ID "
            "LEFT JOIN Customer ON Tour.CustomerID = Customer.ID LEFT JOIN Bus ON TourRoute.BusID = Bus.ID "
            "WHERE TourRoute.TourID = ? AND TourRoute.BusID = ? ORDER BY TourRoute.Row");
        // The values are bound in the order of the placeholders, tour before unit. Both are plain
        // numbers, so swapping them would raise no error but read another route.
        auto report = std::make_shared<Report>(layout(), RowSet::read(MainMod::db(), fields(), sql, {tour, bus}));
        setHeader(*report, fullHeader(MainMod::run().CompanySettings));
        output(report, preview, 1);
    });
}

} // namespace Reports
