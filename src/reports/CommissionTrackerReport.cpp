/*
 * Prints the rows of tmpCommissionReport as one landscape table with a heading, a line per bus and
 * a totals band. PrintCommissionTrackerReport reads the table through the contract in fields(),
 * pairs the rows with the layout and hands both to the preview. The same contract describes the
 * layout, so a column has to be known to the contract, the SELECT and the bands alike. The period
 * and the totals are not worked out here: they are taken from the first row read.
 */
#include "reports/Output.h"
#include "reports/Reports.h"
#include "core/Database.h"
#include "payouts/BusCommission.h"
#include "shell/MainMod.h"

// The commission viewer's printout: the buses the user ticked, in the order the viewer added
// them, with the viewer's totals. The viewer's Print command fills the rows first.
namespace Reports {

namespace {

using namespace Types;

// The names and their order match the SELECT list in PrintCommissionTrackerReport, where
// CompanyPaid and TotalCompanyPaid are renamed to PelPaid and TotalPelPaid to fit. A field added
// here has to be added there too.
const Contract& fields()
{
    static const Contract c{{"ID", Num},          {"StartDate", Date},  {"EndDate", Date},          {"BusID", Num},
                            {"BusName", Txt, 100}, {"BusType", Txt, 50}, {"Sales", Num},            {"Paid", Num},
                            {"DaysUsed", Num},     {"Utilization", Num}, {"OwnerPaid", Num},        {"PelPaid", Num},
                            {"TotalSales", Num},   {"TotalPaid", Num},   {"TotalUtilization", Num}, {"TotalCommission", Num},
                            {"TotalOwnerPaid", Num}, {"TotalPelPaid", Num}};
    return c;
}

// The part after the semicolon is for negative amounts: -1234.5 is written ($1,234.50).
const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");

// A figure of the first row (the totals and the period repeat on every row).
QString first(const Scope& s, const char* field, const QString& format)
{
    // With no rows there is no first row to read, so the headings and totals come out blank.
    if (!s.rows || s.rows->isEmpty())
        return {};
    return displayText(s.rows->value(0, QLatin1String(field)), format);
}

std::shared_ptr<const Layout> layout()
{
    // Built on the first call and shared by later runs, so nothing belonging to a single run may
    // be stored in it.
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptCommissionTracker2Report"), fields());
        l->orientation = QPageLayout::Landscape;
        const Style bold = Style::heading();
        const Style boldRight{Qt::AlignRight, true};
        // Each column starts 4 units after the last one ends: Bus is 0 + 160, so Type starts at
        // 164; Type is 164 + 70, so Sales starts at 238. The last ends at 638 + 82 = 720, the
        // width of the rules. The detail band repeats these positions, so move both together.
        l->pageHeader = Band(62)
                            .label({0, 0, 400, 22}, QStringLiteral("Bus Commission Report"), Style::title().withSize(16))
                            .computed({0, 24, 400, 14},
                                      [](const Scope& s) {
                                          const QString from = first(s, "StartDate", QStringLiteral("mm/dd/yyyy"));
                                          const QString to = first(s, "EndDate", QStringLiteral("mm/dd/yyyy"));
                                          // Without either date the line stays empty instead of
                                          // showing a lone dash.
                                          return from.isEmpty() && to.isEmpty() ? QString() : from + QStringLiteral(" - ") + to;
                                      })
                            .line({0, 42, 720, 42})
                            .label({0, 46, 160, 14}, QStringLiteral("Bus"), bold)
                            .label({164, 46, 70, 14}, QStringLiteral("Type"), bold)
                            .label({238, 46, 80, 14}, QStringLiteral("Sales"), boldRight)
                            .label({322, 46, 80, 14}, QStringLiteral("Collected"), boldRight)
                            .label({406, 46, 70, 14}, QStringLiteral("Days Leased"), boldRight)
                            .label({480, 46, 70, 14}, QStringLiteral("Utilization"), boldRight)
                            .label({554, 46, 80, 14}, QStringLiteral("Owner Paid"), boldRight)
                            .label({638, 46, 82, 14}, QStringLiteral("Pel Paid"), boldRight)
                            .line({0, 60, 720, 60});
        l->detail = Band(14)
                        .field({0, 0, 160, 14}, QStringLiteral("BusName"))
                        .field({164, 0, 70, 14}, QStringLiteral("BusType"))
                        .field({238, 0, 80, 14}, QStringLiteral("Sales"), Money, Style::right())
                        .field({322, 0, 80, 14}, QStringLiteral("Paid"), Money, Style::right())
                        .field({406, 0, 70, 14}, QStringLiteral("DaysUsed"), QStringLiteral("0"), Style::right())
                        .field({480, 0, 70, 14}, QStringLiteral("Utilization"), QStringLiteral("0.00%"), Style::right())
                        .field({554, 0, 80, 14}, QStringLiteral("OwnerPaid"), Money, Style::right())
                        .field({638, 0, 82, 14}, QStringLiteral("PelPaid"), Money, Style::right());
        // The viewer's own totals, as it showed them (its utilization already in percent).
        auto total = [](const char* field, const QString& format) {
            // The returned function runs later, when the band is drawn, so it holds its own copy
            // of the format. The field name is kept only as a pointer, which is sound for the
            // string literals passed below.
            return [=](const Scope& s) { return first(s, field, format); };
        };
        l->reportFooter = Band(52)
                              .line({0, 2, 720, 2})
                              .label({0, 6, 160, 14}, QStringLiteral("Totals"), bold)
                              .computed({238, 6, 80, 14}, total("TotalSales", Money), boldRight)
                              .computed({322, 6, 80, 14}, total("TotalPaid", Money), boldRight)
                              .computed({480, 6, 70, 14},
                                        [](const Scope& s) {
                                            // A percent format multiplies by 100, which suits the
                                            // detail's fractions (0.755 gives 75.50%) but would
                                            // turn a total of 75.5 into 7550.00%. So the number is
                                            // formatted plainly and the sign added by hand, unless
                                            // there is no number.
                                            const QString u = first(s, "TotalUtilization", QStringLiteral("0.00"));
                                            return u.isEmpty() ? u : u + QLatin1Char('%');
                                        },
                                        boldRight)
                              .computed({554, 6, 80, 14}, total("TotalOwnerPaid", Money), boldRight)
                              .computed({638, 6, 82, 14}, total("TotalPelPaid", Money), boldRight)
                              .label({322, 24, 154, 14}, QStringLiteral("Utilization Commission"), boldRight)
                              .computed({480, 24, 70, 14}, total("TotalCommission", Money), boldRight);
        l->pageFooter = Band(14).pageNumber({0, 0, 720, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

void PrintCommissionTrackerReport()
{
    run([&] {
        Database& db = MainMod::db();
        BusCommission::ensureReportTable(db);
        // Sorting by ID keeps the viewer's order and also settles which row first() reads.
        const QString sql = QStringLiteral(
            "SELECT ID,StartDate,EndDate,BusID,BusName,BusType,Sales,Paid,DaysUsed,Utilization,OwnerPaid,CompanyPaid AS PelPaid,"
            "TotalSales,TotalPaid,TotalUtilization,TotalCommission,TotalOwnerPaid,TotalCompanyPaid AS TotalPelPaid "
            "FROM tmpCommissionReport ORDER BY ID");
        preview(std::make_shared<Report>(layout(), RowSet::read(db, fields(), sql)));
    });
}

} // namespace Reports
