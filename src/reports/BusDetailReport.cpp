/*
 * Reads one unit and its bookings with a single statement and prints them through a fixed layout.
 * Every row carries the unit's whole record beside one booking, and the layout groups by ID so
 * that the record prints once, in the group header, with the bookings as detail lines below it.
 * fields() ties the two sides together: the statement's aliases, the contract and the layout refer
 * to the same columns by name in strings, which the compiler can't check. The day counts are not
 * selected but computed from the finished row set while the layout is filled. The layout is built
 * once and stays constant, so whatever differs per run is set on the Report.
 */
#include "reports/BookedDays.h"
#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/PeriodSql.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "shell/MainMod.h"

// The unit detail report: one unit's record, the miles of its route legs that overlap the period
// and its bookings of contract tours that hold a day of the period, each with its
// booked period (travel days added, discounted days taken off) and its days within the period.
namespace Reports {

namespace {

using namespace Types;

const Contract& fields()
{
    // Names and order match the select list in PrintBusDetailReport, so change both together. A
    // field with no place in the layout, such as ReportStart, is not thereby spare: the day
    // computations are handed the whole row set, not just the printed columns.
    static const Contract c{{"ID", Int},
                            {"Name", Txt, 100},
                            {"Type", Txt, 50},
                            {"Model", Txt, 50},
                            {"Vin", Txt, 50},
                            {"Tag", Txt, 50},
                            {"State", Txt, 50},
                            {"OwnerName", Txt, 100},
                            {"Bunks", Txt, 50},
                            {"Notes", Txt, 255},
                            {"FrontSatAccessCard", Txt, 100},
                            {"RearSatAccessCard", Txt, 100},
                            {"InternetCard", Txt, 100},
                            {"DriverXMID", Txt, 100},
                            {"Miles", Num},
                            {"TourName", Txt, 100},
                            {"TourID", Int},
                            {"CustomerName", Txt, 100},
                            {"StartDate", Date},
                            {"EndDate", Date},
                            {"BusRate", Num},
                            {"BusTotal", Num},
                            {"BusRateType", Txt, 50},
                            {"Commission", Num},
                            {"CommissionPerMonth", Num},
                            {"ReportStart", Date},
                            {"ReportEnd", Date},
                            {"Temp", Txt, 3}};
    return c;
}

// The part behind the semicolon is for negative amounts: 1250.5 shows as $1,250.50 and -1250.5 as
// ($1,250.50).
const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");

std::shared_ptr<const Layout> layout()
{
    // Built on the first call and shared by later reports. It is const from then on, so nothing
    // that belongs to one run, such as the dates, may be put in here; the DateRange slot below
    // only reserves a place, which PrintBusDetailReport fills under the same name.
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptBusDetailReport"), fields());
        const Style bold = Style::heading();
        const Style boldRight{Qt::AlignRight, true};
        const Style small{Qt::AlignLeft, false, 8};
        const Style smallRight{Qt::AlignRight, false, 8};
        l->pageHeader = Band(44)
                            .label({0, 0, 300, 20}, QStringLiteral("Bus Detail Report"), Style::title().withSize(16))
                            .slot({0, 24, 300, 14}, QStringLiteral("DateRange"));
        placeHeader(l->pageHeader, 1, 290, 0, 250, Style{Qt::AlignRight, true, 11});
        // The statement selects a single unit, so there is one group; its header and footer serve
        // as the head and the totals of the whole report.
        Group& unit = l->group(QStringLiteral("ID"));
        Band record(150);
        // Places a caption 90 wide and its value 170 wide directly behind it. The second column
        // starts at 280, so its values run from 370 to 540, the right edge that the lines and the
        // Total column also keep.
        auto pair = [&](qreal x, qreal y, const QString& caption, const QString& field) {
            record.label({x, y, 90, 14}, caption, bold).field({x + 90, y, 170, 14}, field);
        };
        record.field({0, 4, 540, 18}, QStringLiteral("Name"), {}, Style::heading().withSize(13));
        pair(0, 26, QStringLiteral("Type"), QStringLiteral("Type"));
        pair(0, 40, QStringLiteral("Model"), QStringLiteral("Model"));
        pair(0, 54, QStringLiteral("VIN"), QStringLiteral("Vin"));
        pair(0, 68, QStringLiteral("Tag"), QStringLiteral("Tag"));
        pair(0, 82, QStringLiteral("State"), QStringLiteral("State"));
        pair(0, 96, QStringLiteral("Owner"), QStringLiteral("OwnerName"));
        pair(280, 26, QStringLiteral("Bunks"), QStringLiteral("Bunks"));
        pair(280, 40, QStringLiteral("Front Sat Card"), QStringLiteral("FrontSatAccessCard"));
        pair(280, 54, QStringLiteral("Rear Sat Card"), QStringLiteral("RearSatAccessCard"));
        pair(280, 68, QStringLiteral("Internet Card"), QStringLiteral("InternetCard"));
        pair(280, 82, QStringLiteral("Driver XM ID"), QStringLiteral("DriverXMID"));
        // Written out instead of using pair because the value needs a number format. Miles repeats
        // on every row, so it belongs in the header; summing it over the detail would multiply it
        // by the number of bookings.
        record.label({280, 96, 90, 14}, QStringLiteral("Miles"), bold)
            .field({370, 96, 170, 14}, QStringLiteral("Miles"), QStringLiteral("#,##0"));
        record.field({0, 112, 540, 14}, QStringLiteral("Notes"), {}, Style::wrap())
            .label({0, 134, 130, 14}, QStringLiteral("Customer"), bold)
            .label({130, 134, 120, 14}, QStringLiteral("Tour"), bold)
            .label({250, 134, 56, 14}, QStringLiteral("Start"), bold)
            .label({306, 134, 56, 14}, QStringLiteral("End"), bold)
            .label({362, 134, 34, 14}, QStringLiteral("Days"), boldRight)
            .label({396, 134, 74, 14}, QStringLiteral("Rate"), boldRight)
            .label({470, 134, 70, 14}, QStringLiteral("Total"), boldRight)
            .line({0, 149, 540, 149});
        unit.header = record;
        // The x positions repeat those of the captions at the bottom of the unit header (0, 130,
        // 250, 306, 362, 396, 470), so a column has to be moved in both places.
        l->detail = Band(13)
                        .field({0, 0, 128, 13}, QStringLiteral("CustomerName"), {}, small)
                        .field({130, 0, 118, 13}, QStringLiteral("TourName"), {}, small)
                        .field({250, 0, 56, 13}, QStringLiteral("StartDate"), QStringLiteral("mm/dd/yyyy"), small)
                        .field({306, 0, 56, 13}, QStringLiteral("EndDate"), QStringLiteral("mm/dd/yyyy"), small)
                        .computed({362, 0, 34, 13},
                                  [](const Scope& s) {
                                      // A unit without bookings still has one row, from the outer
                                      // join, with TourID NULL. Its days and rate are left blank
                                      // there, so that it doesn't look like a booking of 0 days.
                                      return s.value("TourID").isNull() ? QString() : QString::number(bookedDaysInPeriod(*s.rows, s.row));
                                  },
                                  smallRight)
                        .computed({396, 0, 74, 13},
                                  [](const Scope& s) {
                                      if (s.value("TourID").isNull())
                                          return QString();
                                      // A rate of 5000 shows as $5,000.00/mo when its type is
                                      // exactly "Per Month"; other types show the bare amount.
                                      return s.display("BusRate", Money)
                                           + (s.display("BusRateType") == QStringLiteral("Per Month") ? QStringLiteral("/mo") : QString());
                                  },
                                  smallRight)
                        .field({470, 0, 70, 13}, QStringLiteral("BusTotal"), Money, smallRight);
        // Days is computed per line and is no field, so sum cannot add it up by name. The total
        // comes from bookedDaysOnce instead and need not equal the sum of the lines above it.
        // BusTotal is added as stored, not cut down to the days within the period.
        unit.footer = Band(22)
                          .line({362, 2, 540, 2})
                          .label({200, 5, 150, 14}, QStringLiteral("Days in period"), boldRight)
                          .computed({362, 5, 34, 14}, [](const Scope& s) { return QString::number(bookedDaysOnce(s)); }, boldRight)
                          .sum({470, 5, 70, 14}, QStringLiteral("BusTotal"), Money, boldRight);
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

// The dates arrive as text and are used in two forms: dateArg gives the values compared with the
// date columns, dateValue those returned in each row as ReportStart and ReportEnd.
void PrintBusDetailReport(const QString& busId, const QString& start, const QString& end, bool preview)
{
    run([&] {
        Database& db = MainMod::db();
        const qint64 bus = IdList::one(busId, QStringLiteral("unit"));
        // The unit's contract items that hold a day of the period, also one that runs through it.
        // They are read through the index on the items' dates, and the legs from the period's
        // start less the longest leg, so the unit's years behind the period are never read.
        const QVariant s = dateArg(start), e = dateArg(end);
        const DaySpanFilter::Filter period = PeriodSql::overlapping(db, QStringLiteral("TourItems"), s.toDate(), e.toDate());
        // The inner join to Tour drops items without a tour, so in the outer statement a NULL
        // TourID can only mean that the unit has no booking. The text ends in "AND " because the
        // period's condition is appended straight after it.
        const QString items = QStringLiteral(
            "SELECT TourItems.BusID,TourItems.ID AS ItemID,Tour.TourName,Tour.ID AS TourID,Customer.Name AS CustomerName,"
            "%1 AS StartDate,%2 AS EndDate,TourItems.BusRate,TourItems.BusTotal,TourItems.BusRateType,TourItems.Commission,"
            "TourItems.CommissionPerMonth FROM TourItems JOIN Tour ON TourItems.TourID = Tour.ID "
            "LEFT JOIN Customer ON Tour.CustomerID = Customer.ID WHERE TourItems.BusID = ? AND %3 AND ")
                                  .arg(PeriodSql::bookedStart(db, QStringLiteral("TourItems"), QStringLiteral("2000-01-01")),
                                       PeriodSql::bookedEnd(db, QStringLiteral("TourItems"), QStringLiteral("2000-01-01")),
                                       PeriodSql::ContractTour);
        // The booking conditions stay inside the joined subquery: in the outer WHERE they would
        // remove a unit without bookings altogether. A leg counts with its full mileage once it
        // touches the period: for March, a leg from February 27 to March 2 adds all its miles.
        // Without such legs COALESCE gives 0. TourID and ItemID settle the order of bookings with
        // equal names.
        const QString sql = QStringLiteral(
            "SELECT Bus.ID,Bus.Name,Bus.Type,Bus.Model,Bus.VIN AS Vin,Bus.Tag,Bus.State,Owner.Name AS OwnerName,Bus.Bunks,"
            "Bus.Notes,Bus.FrontSatAccessCard,Bus.RearSatAccessCard,Bus.InternetCard,Bus.DriverXMID,"
            "COALESCE((SELECT SUM(TourRoute.MileageBetween) FROM TourRoute WHERE TourRoute.BusID = Bus.ID "
            "AND TourRoute.EndDate >= ? AND TourRoute.StartDate <= ? AND TourRoute.StartDate >= %2),0) AS Miles,"
            "Inc.TourName,Inc.TourID,Inc.CustomerName,Inc.StartDate,Inc.EndDate,Inc.BusRate,Inc.BusTotal,Inc.BusRateType,"
            "Inc.Commission,Inc.CommissionPerMonth,%1 AS ReportStart,%1 AS ReportEnd,'tmp' AS Temp "
            "FROM Bus LEFT JOIN Owner ON Bus.OwnerID = Owner.ID LEFT JOIN ("
            "%3%4"
            ") Inc ON Inc.BusID = Bus.ID WHERE Bus.ID = ? "
            "ORDER BY Inc.CustomerName NULLS FIRST,Inc.TourName NULLS FIRST,Inc.TourID,Inc.ItemID")
                                .arg(PeriodSql::DateColumn, PeriodSql::earliestStart(db, QStringLiteral("TourRoute"), QStringLiteral("?")),
                                     items, period.sql);
        // Values are bound by position, in the order their question marks stand in the finished
        // text: the legs' end, start and earliest start, the two report dates, the unit inside the
        // subquery, the period filter's own values, and the unit again for the outer WHERE. Moving
        // a condition or adding a placeholder means moving or adding its value here.
        auto report = std::make_shared<Report>(
            layout(), RowSet::read(db, fields(), sql,
                                   QVariantList{s, e, s, PeriodSql::dateValue(start), PeriodSql::dateValue(end), bus} + period.args
                                       + QVariantList{bus}));
        setHeader(*report, nameHeader(MainMod::run().CompanySettings));
        report->setText(QStringLiteral("DateRange"), dateRangeText(start, end));
        output(report, preview);
    });
}

} // namespace Reports
