/*
 * Prepares, lays out and shows the two-year utilization figures. PrintUtilizationSummaryReport()
 * parses its text arguments, has the units read and computed, writes them to the scratch table and
 * reads them back sorted as the row set of the report. layout() is built once and shared between
 * runs, so what differs per run reaches the report through slots, hidden sections and rows. Fields
 * are bound by name, so the names made here have to equal those of columnNames().
 */
#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "reports/UtilizationSummary.h"
#include "core/Format.h"
#include "core/Numbers.h"
#include "shell/MainMod.h"

// The utilization summary: two years of the chosen units month by month, grouped by unit type.
// Each unit has a line of its year totals; its month table (the sections Section1 to Section5
// and Section10) shows with "Show Details".
namespace Reports {

namespace {

using namespace Types;
using namespace UtilizationSummary;

// The columns of the scratch table as the row set expects them, in table order, with Int where
// ensureTable() makes a BIGINT. Built on first use and kept.
const Contract& fields()
{
    static const Contract contract = [] {
        Contract c{{"BusID", Num}, {"BusName", Txt, 250}, {"BusStyle", Txt, 250}, {"BusType", Txt, 250}, {"UserName", Txt, 50}};
        const QStringList names = columnNames();
        for (int i = 5; i < names.size(); ++i) {
            // Column 5 is Year101 and column 8 is Year101_Days, where (i - 5) % 6 gives 0 and 3.
            // The changes from column 149 on are not whole.
            const bool whole = i < 149 && ((i - 5) % 6 == Days || (i - 5) % 6 == MonthDays);
            c.append({names.at(i), whole ? Int : Num, 0});
        }
        return c;
    }();
    return contract;
}

// Two-digit month, as in columnNames(): year 2, month 3 and _Util give Year203_Util. Without a
// suffix it names the booked days.
QString monthField(int year, int month, const QString& suffix = {})
{
    return QStringLiteral("Year%1%2").arg(year).arg(month, 2, 10, QLatin1Char('0')) + suffix;
}

// A year's total of a month figure over the rows the band covers.
double yearTotal(const Scope& s, int year, const QString& suffix)
{
    double total = 0;
    for (int month = 1; month <= 12; ++month)
        total += s.sum(monthField(year, month, suffix));
    return total;
}

const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");

// The totals line of a unit, a type or the report: each year's booked days and income.
Band& totals(Band& band, const Style& style)
{
    // The function is kept by the band and called after this loop has ended, so year is captured
    // by value; a reference would dangle. The Scope passed in decides which rows are summed, so
    // the same code serves a unit, a type and the report.
    for (int year = 1; year <= 2; ++year) {
        const qreal x = year == 1 ? 330 : 530;
        band.computed({x, 2, 190, 12},
                      [year](const Scope& s) {
                          return QStringLiteral("Year %1: %2 days  %3")
                              .arg(year)
                              .arg(Numbers::write(yearTotal(s, year, {})))
                              .arg(Format::number(yearTotal(s, year, QStringLiteral("_Income")), Money));
                      },
                      Style{Qt::AlignRight, style.bold, 8});
    }
    return band;
}

// The x of a year's month columns, and of the changes.
qreal yearX(int year)
{
    // A year's columns are 242 wide, so year 1 ends at 292 and year 2 at 542, clear of the changes
    // at 552.
    return year == 1 ? 50 : 300;
}
constexpr qreal ChangeX = 552;

// Three months of a unit's table.
Band quarter(int firstMonth, const QString& name)
{
    Band band(36, name);
    const Style cell{Qt::AlignRight, false, 7};
    for (int i = 0; i < 3; ++i) {
        const int month = firstMonth + i;
        const qreal y = i * 12;
        // Year and day only make a valid date; just the month name is printed.
        band.label({20, y, 30, 12}, QDate(2000, month, 1).toString(QStringLiteral("MMM")), Style{Qt::AlignLeft, false, 7});
        for (int year = 1; year <= 2; ++year) {
            const qreal x = yearX(year);
            band.field({x, y, 28, 12}, monthField(year, month), QStringLiteral("0"), cell)
                .field({x + 30, y, 40, 12}, monthField(year, month, QStringLiteral("_Util")), QStringLiteral("0.00"), cell)
                .field({x + 72, y, 58, 12}, monthField(year, month, QStringLiteral("_Income")), Money, cell)
                .field({x + 132, y, 58, 12}, monthField(year, month, QStringLiteral("_Comm")), Money, cell)
                .field({x + 192, y, 50, 12}, monthField(year, month, QStringLiteral("_Avg")), Money, cell);
        }
        // These spellings have to match changeNames(), the odd third one included, and the month
        // is appended without padding: ChangeUtil1.
        const QStringList changes{QStringLiteral("ChangeUtil"), QStringLiteral("ChangeIncome"), QStringLiteral("ChnageComm"),
                                  QStringLiteral("ChangeAvg")};
        for (int c = 0; c < 4; ++c)
            band.field({ChangeX + c * 42.0, y, 40, 12}, changes.at(c) + QString::number(month), QStringLiteral("0.00"), cell);
    }
    return band;
}

std::shared_ptr<const Layout> layout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptUtilizationSummaryReport"), fields());
        l->orientation = QPageLayout::Landscape;
        // The company line and the date range are slots, filled for each report by setText().
        l->pageHeader = Band(44)
                            .slot({0, 0, 400, 16}, headerSlot(0), Style::title())
                            .label({0, 18, 400, 14}, QStringLiteral("Utilization Summary Report"), Style::heading().withSize(11))
                            .slot({480, 18, 240, 14}, QStringLiteral("DateRange"), Style{Qt::AlignRight, true, 11})
                            .line({0, 40, 720, 40});
        Group& byType = l->group(QStringLiteral("BusType"));
        byType.header = Band(20).field({0, 4, 300, 14}, QStringLiteral("BusType"), {}, Style::heading().withSize(10));
        byType.footer = Band(22).computed({0, 4, 320, 12}, [](const Scope& s) { return s.display("BusType") + QStringLiteral(" Totals"); },
                                          Style{Qt::AlignLeft, true, 8});
        totals(byType.footer, Style::heading()).line({0, 1, 720, 1});
        l->detail = Band(16)
                        .field({10, 2, 200, 12}, QStringLiteral("BusName"), {}, Style{Qt::AlignLeft, true, 8})
                        .field({215, 2, 110, 12}, QStringLiteral("BusStyle"), {}, Style{Qt::AlignLeft, false, 8});
        totals(l->detail, Style());
        const Style head{Qt::AlignRight, true, 7};
        Band columns(24, QStringLiteral("Section1"));
        const Style centred{Qt::AlignHCenter, true, 7};
        for (int year = 1; year <= 2; ++year) {
            const qreal x = yearX(year);
            columns.label({x, 0, 242, 12}, QStringLiteral("Year %1").arg(year), centred)
                .label({x, 12, 28, 12}, QStringLiteral("Days"), head)
                .label({x + 30, 12, 40, 12}, QStringLiteral("Util %"), head)
                .label({x + 72, 12, 58, 12}, QStringLiteral("Income"), head)
                .label({x + 132, 12, 58, 12}, QStringLiteral("Net"), head)
                .label({x + 192, 12, 50, 12}, QStringLiteral("Avg/Day"), head);
        }
        columns.label({ChangeX, 0, 166, 12}, QStringLiteral("Change %"), centred);
        const QStringList changeHeads{QStringLiteral("Util"), QStringLiteral("Income"), QStringLiteral("Net"), QStringLiteral("Avg")};
        for (int c = 0; c < 4; ++c)
            columns.label({ChangeX + c * 42.0, 12, 40, 12}, changeHeads.at(c), head);
        // The section names are the handles by which PrintUtilizationSummaryReport() hides the
        // table; a renamed or added band must be changed in its list too.
        l->moreDetail = {columns, quarter(1, QStringLiteral("Section2")), quarter(4, QStringLiteral("Section3")),
                         quarter(7, QStringLiteral("Section4")), quarter(10, QStringLiteral("Section5")),
                         Band(8, QStringLiteral("Section10")).line({0, 4, 720, 4})};
        l->reportFooter = Band(22).label({0, 4, 320, 12}, QStringLiteral("All Units"), Style{Qt::AlignLeft, true, 8});
        totals(l->reportFooter, Style::heading());
        l->pageFooter = Band(16).pageNumber({0, 2, 720, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

// Takes text with blanks around it or a fraction, rounded half to even: " 2023 " gives 2023 and
// 2022.5 gives 2022. Text that is no number, empty text included, throws a ReportError.
int yearNumber(const QString& text)
{
    bool ok = false;
    const double year = text.trimmed().toDouble(&ok);
    if (!ok)
        throw ReportError(QStringLiteral("\"%1\" is not a year.").arg(text), QStringLiteral("Invalid Selection"));
    return int(Numbers::roundHalfEven(year, 0));
}

} // namespace

// An empty ID list ends quietly with no output, before the years are even looked at.
void PrintUtilizationSummaryReport(const QString& busIds, const QString& year1, const QString& year2, bool showDetails,
                                   bool preview)
{
    run([&] {
        const QList<qint64> ids = IdList::parse(busIds);
        if (ids.isEmpty())
            return;
        // Both years are parsed before the units are read, so a mistyped year leaves the scratch
        // table as it was.
        const int y1 = yearNumber(year1);
        const int y2 = yearNumber(year2);
        Database& db = MainMod::db();
        const QString user = MainMod::run().CurrentUserName;
        QList<Unit> units = readUnits(db, ids);
        // compute() fills the units in place, so it has to come before writeRows(), and the query
        // below finds the rows only after that.
        compute(units, readItems(db, ids, y1, y2), y1, y2);
        writeRows(db, units, user);
        // BusType leads the sort so that the rows of a type stand together for the group in
        // layout().
        RowSet rows = RowSet::read(
            db, fields(),
            QStringLiteral("SELECT * FROM tmpUtilizationSummary WHERE UserName = ? ORDER BY BusType,BusStyle,BusName,BusID"),
            {user});
        auto report = std::make_shared<Report>(layout(), std::move(rows));
        // Set on each report and not in the shared layout, so one run's choice does not reach the
        // next.
        for (const char* section : {"Section1", "Section2", "Section3", "Section4", "Section5", "Section10"})
            report->setSectionHidden(QLatin1String(section), !showDetails);
        report->setText(headerSlot(0), nameHeader(MainMod::run().CompanySettings).constFirst());
        report->setText(QStringLiteral("DateRange"), dateRangeText(year1, year2));
        output(report, preview);
    });
}

} // namespace Reports
