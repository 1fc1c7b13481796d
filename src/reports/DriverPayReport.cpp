/*
 * Builds the driver pay statement and shows it in the preview. PrintDriverPayReport turns the
 * driver choice and the two dates into query arguments, joins the two statements made by seat()
 * with a UNION, and reads the rows under the contract from fields(). The cached layout() then
 * groups those rows by driver and works out days and pay from each row while printing. The dates
 * travel as columns of every row, so the page header and the day count need nothing but the row
 * set. The sort order of the query must keep each driver's rows together for the grouping.
 */
#include "reports/BookedDays.h"
#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/PeriodSql.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "core/Format.h"
#include "shell/MainMod.h"

// The driver pay report: every seat of a driver (primary or additional) whose charge the company
// bills on the contract, on tour items of contract tours, with the seat's rate and total and the
// item's booked period; per driver the days of those periods within the report's period and the
// pay they come to at the seat's rate.
namespace Reports {

namespace {

using namespace Types;

// The names and their order follow the select list in seat(); a column added to one has to be
// added to the other in the same place. Built once on the first call and shared by the layout and
// the row set.
const Contract& fields()
{
    static const Contract c{{"DriverType", Txt, 17},   {"DriverName", Txt, 100},   {"DriverID", Num},
                            {"DriverRate", Num},       {"DriverTotal", Num},       {"TourItemsID", Int},
                            {"TourID", Int},           {"Status", Txt, 50},        {"TourName", Txt, 100},
                            {"BusName", Txt, 100},     {"BusType", Txt, 50},       {"CustomerName", Txt, 100},
                            {"MiscDesc", Txt, 250},    {"MiscTotal", Num},         {"MiscContract", Bool},
                            {"ReportStart", Date},     {"ReportEnd", Date},        {"StartDate", Date},
                            {"EndDate", Date},         {"HotelBuyOutRate", Num},   {"HotelBuyOutContract", Bool},
                            {"SuppliesRate", Num},     {"SuppliesContract", Bool}, {"BusWashRate", Num},
                            {"BusWashContract", Bool}, {"LinenRate", Num},         {"LinenContract", Bool},
                            {"GeneratorRate", Num},    {"GeneratorContract", Bool}};
    return c;
}

// The section after the semicolon is for negative amounts: 1200 prints as $1,200.00 and -50 as
// ($50.00).
const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");
// Compared letter for letter with the driver argument. Text that differs even by a space is taken
// for a driver id instead.
const QString AllDrivers = QStringLiteral("*** All Drivers ***");

// Rate times the row's booked days inside the report's period, not the item's stored total. With a
// rate of 300 and 4 of the item's 10 booked days inside the period, this gives 1200, whatever
// DriverTotal holds.
double payInPeriod(const RowSet& rows, int row)
{
    return rows.value(row, QStringLiteral("DriverRate")).toDouble() * bookedDaysInPeriod(rows, row);
}

// The layout is built on the first call and the same object serves every later run, so nothing
// that belongs to one run may be put into it. What changes from run to run comes from the rows or
// is set on the Report.
std::shared_ptr<const Layout> layout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptDriverPayReport"), fields());
        l->orientation = QPageLayout::Landscape;
        const Style bold = Style::heading();
        const Style boldRight{Qt::AlignRight, true};
        const Style small{Qt::AlignLeft, false, 8};
        const Style smallRight{Qt::AlignRight, false, 8};
        l->pageHeader = Band(62)
                            .label({0, 0, 400, 20}, QStringLiteral("Driver Pay Report"), Style::title().withSize(16))
                            .computed({0, 24, 400, 14}, [](const Scope& s) {
                                // Every row carries the same two dates, so whichever row is
                                // current will do. Without a current row (index below 0) there is
                                // nothing to read and the line stays blank.
                                return s.row < 0 ? QString() : s.display("ReportStart") + QStringLiteral(" - ") + s.display("ReportEnd");
                            })
                            .label({0, 46, 60, 14}, QStringLiteral("Seat"), bold)
                            .label({60, 46, 120, 14}, QStringLiteral("Customer"), bold)
                            .label({180, 46, 120, 14}, QStringLiteral("Tour"), bold)
                            .label({300, 46, 80, 14}, QStringLiteral("Unit"), bold)
                            .label({380, 46, 60, 14}, QStringLiteral("Start"), bold)
                            .label({440, 46, 60, 14}, QStringLiteral("End"), bold)
                            .label({500, 46, 50, 14}, QStringLiteral("Rate"), boldRight)
                            .label({550, 46, 60, 14}, QStringLiteral("Total"), boldRight)
                            .label({610, 46, 40, 14}, QStringLiteral("Days"), boldRight)
                            .label({650, 46, 70, 14}, QStringLiteral("In Period"), boldRight)
                            .line({0, 61, 720, 61});
        // Reserves the place that setHeader fills at print time. The count of 1 goes with
        // nameHeader in PrintDriverPayReport; the reports that use fullHeader pass 6.
        placeHeader(l->pageHeader, 1, 420, 0, 300, Style{Qt::AlignRight, true, 11});
        // Grouping goes by id and not by name, so two drivers who share a name get separate blocks
        // and totals.
        Group& driver = l->group(QStringLiteral("DriverID"));
        driver.header = Band(20).field({0, 4, 400, 14}, QStringLiteral("DriverName"), {}, bold);
        l->detail = Band(13)
                        .computed({0, 0, 60, 13},
                                  [](const Scope& s) {
                                      // Tests the literal that PrintDriverPayReport hands to
                                      // seat() as the type. Any other text prints as Additional,
                                      // so renaming the primary type there without changing it
                                      // here would mislabel those rows.
                                      return s.display("DriverType") == QStringLiteral("Primary Driver") ? QStringLiteral("Primary")
                                                                                                         : QStringLiteral("Additional");
                                  },
                                  small)
                        .field({60, 0, 118, 13}, QStringLiteral("CustomerName"), {}, small)
                        .field({180, 0, 118, 13}, QStringLiteral("TourName"), {}, small)
                        .field({300, 0, 78, 13}, QStringLiteral("BusName"), {}, small)
                        .field({380, 0, 60, 13}, QStringLiteral("StartDate"), QStringLiteral("mm/dd/yyyy"), small)
                        .field({440, 0, 60, 13}, QStringLiteral("EndDate"), QStringLiteral("mm/dd/yyyy"), small)
                        .field({500, 0, 50, 13}, QStringLiteral("DriverRate"), Money, smallRight)
                        .field({550, 0, 60, 13}, QStringLiteral("DriverTotal"), Money, smallRight)
                        .computed({610, 0, 40, 13}, [](const Scope& s) { return QString::number(bookedDaysInPeriod(*s.rows, s.row)); },
                                  smallRight)
                        .computed({650, 0, 70, 13}, [](const Scope& s) { return Format::number(payInPeriod(*s.rows, s.row), Money); },
                                  smallRight);
        // Adds the same total columns to the driver footer and the report footer; the scope passed
        // in at print time decides which rows count. This helper may capture by reference because
        // it runs only while the layout is being built. The lambdas it stores in the band outlive
        // that, so they capture nothing.
        auto totals = [&](Band& b, const QString& caption) {
            b.line({550, 2, 720, 2})
                .label({300, 4, 240, 14}, caption, boldRight)
                .sum({550, 4, 60, 14}, QStringLiteral("DriverTotal"), Money, boldRight)
                .computed({610, 4, 40, 14}, [](const Scope& s) { return QString::number(bookedDaysInPeriod(s)); }, boldRight)
                .computed({650, 4, 70, 14},
                          [](const Scope& s) {
                              double pay = 0;
                              // Both ends of the range are included. Pay is added row by row
                              // because each row has its own rate: 4 days at 300 and 2 days at 250
                              // give 1700. Without a row set the loop is skipped and the total is
                              // zero.
                              for (int r = s.first; s.rows && r <= s.last; ++r)
                                  pay += payInPeriod(*s.rows, r);
                              return Format::number(pay, Money);
                          },
                          boldRight);
        };
        driver.footer = Band(24);
        totals(driver.footer, QStringLiteral("Driver Total"));
        l->reportFooter = Band(24);
        totals(l->reportFooter, QStringLiteral("Total"));
        l->pageFooter = Band(14).pageNumber({0, 0, 720, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

// One seat's part of the statement: the seat's driver, rate and total under the layout's names.
QString seat(Database& db, const QString& type, const QString& prefix, bool oneDriver)
{
    // The prefix picks the seat's columns: DriverID, DriverRate, DriverTotal and DriverContract,
    // or the same with AddDriver. Placeholders are bound in text order: ReportStart, ReportEnd,
    // then the driver id if one is asked for. The WHERE clause takes no dates, so an item is read
    // whether or not it touches the period. All values go into one arg() call, so inserted text is
    // not searched again for % markers.
    return QStringLiteral(
               "SELECT '%1' AS DriverType,Driver.Name AS DriverName,Driver.ID AS DriverID,TourItems.%2Rate AS DriverRate,"
               "TourItems.%2Total AS DriverTotal,TourItems.ID AS TourItemsID,Tour.ID AS TourID,Tour.Status,Tour.TourName,"
               "Bus.Name AS BusName,Bus.Type AS BusType,Customer.Name AS CustomerName,TourItems.MiscDesc,TourItems.MiscTotal,"
               "TourItems.MiscContract,%3 AS ReportStart,%3 AS ReportEnd,%4 AS StartDate,%5 AS EndDate,"
               "TourItems.HotelBuyOutRate,TourItems.HotelBuyOutContract,TourItems.SuppliesRate,TourItems.SuppliesContract,"
               "TourItems.BusWashRate,TourItems.BusWashContract,TourItems.LinenRate,TourItems.LinenContract,"
               "TourItems.GeneratorRate,TourItems.GeneratorContract "
               "FROM TourItems LEFT JOIN Tour ON TourItems.TourID = Tour.ID LEFT JOIN Customer ON Tour.CustomerID = Customer.ID "
               "LEFT JOIN Bus ON TourItems.BusID = Bus.ID LEFT JOIN Driver ON TourItems.%2ID = Driver.ID "
               "WHERE TourItems.%2ID IS NOT NULL AND TourItems.%2Contract = 1 AND %6%7")
        .arg(type, prefix, PeriodSql::DateColumn, PeriodSql::bookedStart(db), PeriodSql::bookedEnd(db), PeriodSql::ContractTour,
             oneDriver ? QStringLiteral(" AND TourItems.%1ID = ?").arg(prefix) : QString());
}

} // namespace

// The body borrows the parameters by reference, so it relies on run() calling it before it
// returns.
void PrintDriverPayReport(const QString& driverId, const QString& /*driverName*/, const QString& start, const QString& end)
{
    run([&] {
        Database& db = MainMod::db();
        const bool one = driverId != AllDrivers;
        const QVariantList dates{PeriodSql::dateValue(start), PeriodSql::dateValue(end)};
        QVariantList args = dates;
        if (one)
            args << IdList::one(driverId, QStringLiteral("driver"));
        // Each half of the UNION has its own placeholders, so the list is doubled: start, end, id
        // becomes start, end, id, start, end, id. This must come after the id is added, or the
        // second half would lack it.
        args += args;
        // Both seats of one item stay two rows, even with one driver in both: their seat differs.
        const QString sql = seat(db, QStringLiteral("Primary Driver"), QStringLiteral("Driver"), one) + QStringLiteral(" UNION ")
                          + seat(db, QStringLiteral("Additional Driver"), QStringLiteral("AddDriver"), one)
                          + QStringLiteral(" ORDER BY DriverName NULLS FIRST,DriverID,CustomerName NULLS FIRST,TourID,TourItemsID,DriverType");
        // The name leads the sort for the reader, and DriverID follows it so that drivers of the
        // same name do not interleave, which would split their groups.
        auto report = std::make_shared<Report>(layout(), RowSet::read(db, fields(), sql, args));
        setHeader(*report, nameHeader(MainMod::run().CompanySettings));
        preview(report);
    });
}

} // namespace Reports
