#include "reports/CountOnce.h"
#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/PeriodSql.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "reports/TourItemFields.h"
#include "core/Format.h"
#include "shell/MainMod.h"

// Sales by driver and the driver forecast: the whole tour items of contract tours that a driver
// works on, as primary or additional driver, that hold a day of the period. The
// forecast lists one driver, or every driver by name, each item under each of its drivers.
namespace Reports {

namespace {

using namespace Types;

Contract salesFields(int minimumBunksLength)
{
    return Contract{{"CustomerName", Txt, 100}, {"TourID", Int},        {"Status", Txt, 50}, {"TourName", Txt, 100},
                    {"Notes", Txt, 255},        {"BusName", Txt, 100}, {"BusType", Txt, 50}}
         + tourItemFields({FieldType::Text, minimumBunksLength}) + Contract{{"DriverName", Txt, 100}, {"AddDriverName", Txt, 100}};
}

const Contract& byDriverFields()
{
    static const Contract c = salesFields(50);
    return c;
}

const Contract& forecastFields()
{
    static const Contract c = Contract{{"DriverTemp", Txt, 100}} + salesFields(100);
    return c;
}

const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");
const QString AllDrivers = QStringLiteral("***All Drivers***");

// The item columns of both layouts: unit, dates, days, drivers, the drivers' totals and budget.
void itemColumns(Layout& l, Band& header, qreal y)
{
    const Style bold = Style::heading();
    const Style boldRight{Qt::AlignRight, true};
    const Style small{Qt::AlignLeft, false, 8};
    const Style smallRight{Qt::AlignRight, false, 8};
    header.label({0, y, 110, 14}, QStringLiteral("Customer"), bold)
        .label({110, y, 110, 14}, QStringLiteral("Tour"), bold)
        .label({220, y, 80, 14}, QStringLiteral("Unit"), bold)
        .label({300, y, 58, 14}, QStringLiteral("Start"), bold)
        .label({358, y, 58, 14}, QStringLiteral("End"), bold)
        .label({416, y, 30, 14}, QStringLiteral("Days"), boldRight)
        .label({452, y, 70, 14}, QStringLiteral("Driver"), bold)
        .label({522, y, 70, 14}, QStringLiteral("Add'l Driver"), bold)
        .label({592, y, 64, 14}, QStringLiteral("Drv Total"), boldRight)
        .label({656, y, 64, 14}, QStringLiteral("Budget"), boldRight)
        .line({0, y + 15, 720, y + 15});
    l.detail = Band(13)
                   .field({0, 0, 108, 13}, QStringLiteral("CustomerName"), {}, small)
                   .field({110, 0, 108, 13}, QStringLiteral("TourName"), {}, small)
                   .field({220, 0, 78, 13}, QStringLiteral("BusName"), {}, small)
                   .field({300, 0, 58, 13}, QStringLiteral("StartDate"), QStringLiteral("mm/dd/yyyy"), small)
                   .field({358, 0, 58, 13}, QStringLiteral("EndDate"), QStringLiteral("mm/dd/yyyy"), small)
                   .field({416, 0, 30, 13}, QStringLiteral("TourDays"), {}, smallRight)
                   .field({452, 0, 68, 13}, QStringLiteral("DriverName"), {}, small)
                   .field({522, 0, 68, 13}, QStringLiteral("AddDriverName"), {}, small)
                   .computed({592, 0, 64, 13},
                             [](const Scope& s) {
                                 return Format::number(s.value("DriverTotal").toDouble() + s.value("AddDriverTotal").toDouble(), Money);
                             },
                             smallRight)
                   .field({656, 0, 64, 13}, QStringLiteral("TourBudget"), Money, smallRight);
}

// The drivers' totals and the budget of the rows. Where an item is listed under each of its
// drivers (`listedOnce` false), the report's total counts it once.
Band totals(const QString& caption, bool listedOnce = true)
{
    const Style boldRight{Qt::AlignRight, true};
    auto sum = [](const Scope& s, const QString& field) {
        return CountOnce::sumUnrepeated(s, field, {QStringLiteral("TourID"), QStringLiteral("ID")}, QStringLiteral("DriverTemp"));
    };
    return Band(22)
        .line({592, 2, 720, 2})
        .label({380, 4, 200, 14}, caption, boldRight)
        .computed({592, 4, 64, 14},
                  [=](const Scope& s) {
                      if (listedOnce)
                          return Format::number(s.sum(QStringLiteral("DriverTotal")) + s.sum(QStringLiteral("AddDriverTotal")), Money);
                      return Format::number(sum(s, QStringLiteral("DriverTotal")) + sum(s, QStringLiteral("AddDriverTotal")), Money);
                  },
                  boldRight)
        .computed({656, 4, 64, 14},
                  [=](const Scope& s) {
                      return Format::number(listedOnce ? s.sum(QStringLiteral("TourBudget")) : sum(s, QStringLiteral("TourBudget")), Money);
                  },
                  boldRight);
}

std::shared_ptr<const Layout> byDriverLayout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptSalesByDriverReport"), byDriverFields());
        l->orientation = QPageLayout::Landscape;
        l->pageHeader = Band(76)
                            .label({0, 0, 400, 20}, QStringLiteral("Sales By Driver"), Style::title().withSize(16))
                            .slot({0, 22, 400, 16}, QStringLiteral("DriverName"), Style::heading().withSize(11))
                            .slot({0, 40, 400, 14}, QStringLiteral("DateRange"));
        itemColumns(*l, l->pageHeader, 60);
        l->reportFooter = totals(QStringLiteral("Total"));
        l->pageFooter = Band(14).pageNumber({0, 0, 720, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

std::shared_ptr<const Layout> forecastLayout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptDriverForecastReport"), forecastFields());
        l->orientation = QPageLayout::Landscape;
        l->pageHeader = Band(60)
                            .label({0, 0, 400, 20}, QStringLiteral("Driver Forecast Report"), Style::title().withSize(16))
                            .slot({0, 22, 400, 14}, QStringLiteral("DateRange"));
        itemColumns(*l, l->pageHeader, 44);
        Group& driver = l->group(QStringLiteral("DriverTemp"));
        driver.header = Band(20).field({0, 4, 400, 14}, QStringLiteral("DriverTemp"), {}, Style::heading());
        driver.footer = totals(QStringLiteral("Driver Total"));
        l->reportFooter = totals(QStringLiteral("Total"), false);
        l->pageFooter = Band(14).pageNumber({0, 0, 720, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

// The select list and joins of both reports, behind `lead` (the forecast's DriverTemp), of the
// items that hold a day of the period (`period`, whose values follow the lead's).
QString itemSelect(const QString& lead, const DaySpanFilter::Filter& period)
{
    return QStringLiteral(
               "SELECT %1Customer.Name AS CustomerName,Tour.ID AS TourID,Tour.Status,Tour.TourName,Tour.Notes,Bus.Name AS BusName,"
               "Bus.Type AS BusType,%2,D1.Name AS DriverName,D2.Name AS AddDriverName "
               "FROM TourItems LEFT JOIN Tour ON TourItems.TourID = Tour.ID LEFT JOIN Customer ON Tour.CustomerID = Customer.ID "
               "LEFT JOIN Bus ON TourItems.BusID = Bus.ID LEFT JOIN Driver D1 ON TourItems.DriverID = D1.ID "
               "LEFT JOIN Driver D2 ON TourItems.AddDriverID = D2.ID WHERE %3 AND %4")
        .arg(lead, tourItemColumns(), PeriodSql::ContractTour, period.sql);
}

DaySpanFilter::Filter period(const QString& start, const QString& end)
{
    return PeriodSql::overlapping(MainMod::db(), QStringLiteral("TourItems"), dateArg(start).toDate(), dateArg(end).toDate());
}

const QString OneDriver = QStringLiteral(" AND (TourItems.DriverID = ? OR TourItems.AddDriverID = ?)");
const QString ItemOrder = QStringLiteral(" ORDER BY Customer.Name NULLS FIRST,Tour.ID,TourItems.ID");

} // namespace

void PrintSalesByDriverReport(const QString& driverId, const QString& driverName, const QString& start, const QString& end)
{
    run([&] {
        const qint64 driver = IdList::one(driverId, QStringLiteral("driver"));
        const DaySpanFilter::Filter p = period(start, end);
        auto report = std::make_shared<Report>(
            byDriverLayout(),
            RowSet::read(MainMod::db(), byDriverFields(), itemSelect({}, p) + OneDriver + ItemOrder, p.args + QVariantList{driver, driver}));
        report->setText(QStringLiteral("DriverName"), driverName);
        report->setText(QStringLiteral("DateRange"), dateRangeText(start, end));
        preview(report);
    });
}

void PrintDriverForecastReport(const QString& driverId, const QString& driverName, const QString& start, const QString& end)
{
    run([&] {
        const DaySpanFilter::Filter p = period(start, end);
        QString sql;
        QVariantList args;
        if (driverName != AllDrivers) {
            const qint64 driver = IdList::one(driverId, QStringLiteral("driver"));
            sql = itemSelect(QStringLiteral("CAST(? AS TEXT) AS DriverTemp,"), p) + OneDriver + ItemOrder;
            args = QVariantList{driverName} + p.args + QVariantList{driver, driver};
        } else {
            // Each item under each of its drivers; an item whose two seats hold one driver's name
            // gives two equal rows, of which only one is listed. The two rows of an item differ in
            // the name they are listed under alone, so the additional driver's row is left out
            // where the names are equal (both missing counting as equal, as a union takes them)
            // rather than the union comparing every column of every row. Sorted by the columns'
            // places: the driver, the customer, the tour and the item.
            sql = itemSelect(QStringLiteral("D1.Name AS DriverTemp,"), p) + QStringLiteral(" AND TourItems.DriverID IS NOT NULL UNION ALL ")
                + itemSelect(QStringLiteral("D2.Name AS DriverTemp,"), p)
                + QStringLiteral(" AND TourItems.AddDriverID IS NOT NULL AND NOT (TourItems.DriverID IS NOT NULL "
                                 "AND (D1.Name = D2.Name OR (D1.Name IS NULL AND D2.Name IS NULL)))")
                + QStringLiteral(" ORDER BY 1 NULLS FIRST,2 NULLS FIRST,3,9");
            args = p.args + p.args;
        }
        auto report = std::make_shared<Report>(forecastLayout(), RowSet::read(MainMod::db(), forecastFields(), sql, args));
        report->setText(QStringLiteral("DateRange"), dateRangeText(start, end));
        preview(report);
    });
}

} // namespace Reports
