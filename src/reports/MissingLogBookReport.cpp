/*
 * Finds missing days by building every pair of active driver and calendar day in the period and
 * keeping the pairs that no log book matches. The rows arrive sorted by driver and day, the layout
 * groups them by driver, and the footer counts a driver's rows. A driver with nothing missing
 * yields no row and so does not appear. The result always goes to the preview.
 */
#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "shell/MainMod.h"

// The missing log book report: every day of the period on which an active driver has no log
// book recorded, by driver. The days come from the calendar table, in one statement; the log
// books are those of the period's days alone (by their date index when the server reads them at
// once), never the drivers' years behind it.
namespace Reports {

namespace {

using namespace Types;

const Contract& fields()
{
    static const Contract c{{"DriverID", Num}, {"DriverName", Txt, 100}, {"TheDate", Date}};
    return c;
}

// The caller passes this exact text in place of an ID to ask for every active driver; any other
// text is taken as a driver's ID.
const QString AllDrivers = QStringLiteral("***All Drivers***");

std::shared_ptr<const Layout> layout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptMissingLogBookReport"), fields());
        const Style bold = Style::heading();
        l->pageHeader = Band(48)
                            .label({0, 0, 400, 20}, QStringLiteral("Missing Log Book Report"), Style::title().withSize(16))
                            .slot({0, 24, 400, 14}, QStringLiteral("DateRange"))
                            .line({0, 44, 540, 44});
        // Grouping is by ID and not by name, so two drivers of the same name keep separate lists
        // and counts. The sort by name and then ID keeps each driver's rows together.
        Group& driver = l->group(QStringLiteral("DriverID"));
        driver.header = Band(22).field({0, 6, 400, 14}, QStringLiteral("DriverName"), {}, bold);
        l->detail = Band(13)
                        .field({30, 0, 80, 13}, QStringLiteral("TheDate"), QStringLiteral("mm/dd/yyyy"))
                        .computed({110, 0, 80, 13}, [](const Scope& s) { return s.value("TheDate").toDateTime().date().toString(QStringLiteral("dddd")); });
        driver.footer = Band(18).computed({30, 2, 300, 14},
                                          [](const Scope& s) {
                                              // first and last are row positions and both are
                                              // included: rows 4 to 6 give 6 - 4 + 1 = 3, "3 days
                                              // missing", and a single row gives "1 day missing".
                                              const int days = s.last - s.first + 1;
                                              return QStringLiteral("%1 day%2 missing").arg(days).arg(days == 1 ? "" : "s");
                                          },
                                          Style{Qt::AlignLeft, false, 8});
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

void PrintMissingLogBookReport(const QString& driverId, const QString& start, const QString& end)
{
    run([&] {
        // The placeholders are positional, so args must follow their order in the statement:
        // start, end, the driver if one is chosen, then start and end again. For driver 7 that
        // makes five values, for all drivers four.
        QVariantList args{dateArg(start), dateArg(end)};
        QString oneDriver;
        if (driverId != AllDrivers) {
            oneDriver = QStringLiteral(" AND Driver.ID = ?");
            args << IdList::one(driverId, QStringLiteral("driver"));
        }
        // The second pair of dates belongs in the join's ON part. In the WHERE part it would
        // reject the rows whose log book is null, which are the very rows wanted.
        const QString sql = QStringLiteral(
            "SELECT T1.DriverID,T1.DriverName,T1.TheDate FROM (SELECT Driver.ID AS DriverID,Driver.Name AS DriverName,"
            "DateRange.DateField AS TheDate FROM Driver CROSS JOIN DateRange WHERE Driver.Inactive = 0 "
            "AND DateRange.DateField >= ? AND DateRange.DateField <= ?%1) T1 "
            "LEFT JOIN DriverLogBook ON DriverLogBook.DriverID = T1.DriverID AND DriverLogBook.LogDate = T1.TheDate "
            "AND DriverLogBook.LogDate >= ? AND DriverLogBook.LogDate <= ? "
            "WHERE DriverLogBook.ID IS NULL ORDER BY T1.DriverName NULLS FIRST,T1.DriverID,T1.TheDate")
                                .arg(oneDriver);
        // Appended after the optional driver ID, because the driver's condition sits inside the
        // subquery, ahead of these two placeholders.
        args << dateArg(start) << dateArg(end);
        auto report = std::make_shared<Report>(layout(), RowSet::read(MainMod::db(), fields(), sql, args));
        report->setText(QStringLiteral("DateRange"), dateRangeText(start, end));
        preview(report);
    });
}

} // namespace Reports
