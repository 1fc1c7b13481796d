/*
 * Turns one tour's profit and loss figures into a previewed landscape report. PrintTourPLReport
 * has TourPL compute the rows, stores them in the scratch table tmpTourPL, then reads them back
 * sorted by item and charge line. The read uses the columns of fields(), and the layout finds its
 * values by those same names, so a renamed column has to change in both places. The layout is
 * built once and shared between runs: it holds positions and formulas, while the tour's own data
 * reach it through the Scope passed to its lambdas.
 */
#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/Reports.h"
#include "reports/TourPL.h"
#include "core/Format.h"
#include "shell/MainMod.h"

// The tour profit and loss report: each item of the tour with the charge lines the company bills
// on its own invoices, what was quoted, what was billed and what it costs, the margin (billed
// less expense) of each line, each item's totals, and the tour's totals with its margins.
namespace Reports {

namespace {

using namespace Types;

const Contract& fields()
{
    // DHF and DHR are printed as the travel days in and out, and OrderField is the charge line's
    // number, 0 to 18. The nine figure columns are named by a prefix plus Qty, Rate or Ext, which
    // lets the layout build their names in loops.
    static const Contract c{{"TourID", Num},     {"TourItem", Num},   {"Acct", Txt, 50},    {"Customer", Txt, 50},
                            {"Status", Txt, 50}, {"TourName", Txt, 50}, {"BusName", Txt, 50}, {"StartDate", Date},
                            {"EndDate", Date},   {"DHF", Num},        {"DHR", Num},         {"RateType", Txt, 50},
                            {"OrderField", Num}, {"QuoteQty", Num},   {"QuoteRate", Num},   {"QuoteExt", Num},
                            {"BilledQty", Num},  {"BilledRate", Num}, {"BilledExt", Num},   {"ExpQty", Num},
                            {"ExpRate", Num},    {"ExpExt", Num}};
    return c;
}

const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");
const QString Qty = QStringLiteral("#,##0.00");
const QString Rate = QStringLiteral("#,##0.00##");  // the fee lines' rates are fractions
const QString Percent = QStringLiteral("0.00%");

// The columns: the line's name, three figures each of quoted, billed and expense, the margin.
constexpr qreal NameW = 122, QtyW = 46, RateW = 52, ExtW = 62, Gap = 6, MarginX = 632, MarginW = 88;
// One block takes 46 + 52 + 62, two gutters of 2 and the gap of 6, 170 in all, so the blocks start
// at 122, 292 and 462. A fourth would start at 632, the value of MarginX: a changed width here
// means moving MarginX by hand.
qreal blockX(int block)
{
    return NameW + block * (QtyW + RateW + ExtW + 2 * 2 + Gap);
}

// Prefixes of the column names in fields(), not captions: "Exp" + "Ext" gives ExpExt, while the
// page header prints "Expense".
const std::array<const char*, 3> Blocks{"Quote", "Billed", "Exp"};

Style cell(bool bold = false)
{
    return Style{Qt::AlignRight, bold, 8};
}

// A band's three totals (quoted, billed, expense) and their margin.
Band& totals(Band& band, qreal y, bool bold)
{
    // Quantities and rates get no sum, since days, weeks, miles and fractions have no common unit.
    // The x offset repeats that of the detail's Ext column, which keeps the sums under their
    // figures.
    for (int b = 0; b < 3; ++b)
        band.sum({blockX(b) + QtyW + RateW + 4, y, ExtW, 12}, QLatin1String(Blocks[std::size_t(b)]) + QStringLiteral("Ext"), Money,
                 cell(bold));
    // Works from the band's own sums, so the same lambda serves an item's footer and the tour's
    // footer.
    band.computed({MarginX, y, MarginW, 12},
                  [](const Scope& s) { return Format::number(s.sum("BilledExt") - s.sum("ExpExt"), Money); }, cell(bold));
    return band;
}

// The margin of a sum over an amount, as a percentage of the amount; "-" without one.
QString marginShare(double margin, double of)
{
    // The zero test guards the division. Billed 10000 against an expense of 7500 arrives as 2500
    // and 10000, and 0.25 prints as 25.00%.
    return of != 0 ? Format::number(margin / of, Percent) : QStringLiteral("-");
}

std::shared_ptr<const Layout> layout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptTourPLReport"), fields());
        l->orientation = QPageLayout::Landscape;
        const Style head{Qt::AlignRight, true, 8};
        const Style centred{Qt::AlignHCenter, true, 9};
        l->pageHeader = Band(78)
                            .label({0, 0, 400, 20}, QStringLiteral("Tour Profit & Loss"), Style::title().withSize(16))
                            .computed({0, 24, 460, 14},
                                      [](const Scope& s) {
                                          const QString customer = s.display("Customer");
                                          return (customer.isEmpty() ? QString() : customer + QStringLiteral(" - "))
                                                 + s.display("TourName");
                                      },
                                      Style::heading().withSize(11))
                            .computed({460, 24, 260, 14},
                                      [](const Scope& s) {
                                          // Without a current row the text stays blank, instead of
                                          // the word "Tour" with no number after it.
                                          return s.row < 0 ? QString()
                                                           : QStringLiteral("Tour %1   %2").arg(s.display("TourID"),
                                                                                                s.display("Status"));
                                      },
                                      Style::right())
                            .label({0, 62, NameW, 12}, QStringLiteral("Charge"), Style{Qt::AlignLeft, true, 8})
                            .label({MarginX, 46, MarginW, 12}, QStringLiteral("Margin"), centred)
                            .label({MarginX, 62, MarginW, 12}, QStringLiteral("Billed - Exp."), head)
                            .line({0, 76, 720, 76});
        const QStringList captions{QStringLiteral("Quoted"), QStringLiteral("Billed"), QStringLiteral("Expense")};
        for (int b = 0; b < 3; ++b) {
            const qreal x = blockX(b);
            l->pageHeader.label({x, 46, QtyW + RateW + ExtW + 4, 12}, captions.at(b), centred)
                .line({x + 4, 59, x + QtyW + RateW + ExtW + 4, 59})
                .label({x, 62, QtyW, 12}, QStringLiteral("Qty"), head)
                .label({x + QtyW + 2, 62, RateW, 12}, QStringLiteral("Rate"), head)
                .label({x + QtyW + RateW + 4, 62, ExtW, 12}, QStringLiteral("Total"), head);
        }

        // A group breaks where TourItem changes, which relies on the rows being read in TourItem
        // order. byItem refers to the group inside the layout, so setting its bands changes the
        // layout itself.
        Group& byItem = l->group(QStringLiteral("TourItem"));
        byItem.header = Band(22).computed(
            {0, 6, 720, 14},
            [](const Scope& s) {
                QString text = QStringLiteral("Item %1   %2").arg(s.display("TourItem"), s.display("BusName"));
                const QString start = s.display("StartDate"), end = s.display("EndDate");
                // One date is enough to print the range; the missing side then stays blank beside
                // the dash.
                if (!start.isEmpty() || !end.isEmpty())
                    text += QStringLiteral("   %1 - %2").arg(start, end);
                text += QStringLiteral("   Travel days in %1, out %2").arg(s.display("DHF"), s.display("DHR"));
                if (!s.display("RateType").isEmpty())
                    text += QStringLiteral("   ") + s.display("RateType");
                return text;
            },
            Style::heading().withSize(9));
        byItem.footer = Band(20)
                            .line({blockX(0), 2, 720, 2})
                            .computed({10, 5, NameW - 10, 12},
                                      [](const Scope& s) { return QStringLiteral("Item %1 totals").arg(s.display("TourItem")); },
                                      Style{Qt::AlignLeft, true, 8});
        totals(byItem.footer, 5, true);

        l->detail = Band(13).field({10, 0, NameW - 10, 12}, QStringLiteral("Acct"), {}, Style{Qt::AlignLeft, false, 8});
        for (int b = 0; b < 3; ++b) {
            const qreal x = blockX(b);
            const QString p = QLatin1String(Blocks[std::size_t(b)]);
            // For block 0 this puts QuoteQty, QuoteRate and QuoteExt at 122, 170 and 224, the same
            // offsets as the captions in the page header.
            l->detail.field({x, 0, QtyW, 12}, p + QStringLiteral("Qty"), Qty, cell())
                .field({x + QtyW + 2, 0, RateW, 12}, p + QStringLiteral("Rate"), Rate, cell())
                .field({x + QtyW + RateW + 4, 0, ExtW, 12}, p + QStringLiteral("Ext"), Money, cell());
        }
        l->detail.computed({MarginX, 0, MarginW, 12},
                           [](const Scope& s) {
                               return Format::number(s.value("BilledExt").toDouble() - s.value("ExpExt").toDouble(), Money);
                           },
                           cell());

        // The tour's totals, and its margins against what was billed and what was quoted.
        l->reportFooter = Band(84)
                              .line({0, 6, 720, 6})
                              .line({0, 8, 720, 8})
                              .label({0, 12, NameW, 14}, QStringLiteral("Tour totals"), Style{Qt::AlignLeft, true, 10});
        totals(l->reportFooter, 13, true);
        const Style label{Qt::AlignLeft, true, 9};
        const Style figure{Qt::AlignRight, true, 9};
        // The outer lambda captures by reference and runs during the build alone. The two inner
        // ones run at print time, when the builder's locals are gone, so they hold the column name
        // by value. The amount's box starts 40 further left than the totals above it but also ends
        // at 626, so the figures stay right-aligned with the expense totals.
        auto marginLine = [&](qreal y, const QString& caption, const char* against) {
            const QString of = QLatin1String(against);
            l->reportFooter.label({blockX(1), y, 220, 13}, caption, label)
                .computed({blockX(2) + QtyW + RateW + 4 - 40, y, ExtW + 40, 13},
                          [of](const Scope& s) { return Format::number(s.sum(of) - s.sum("ExpExt"), Money); }, figure)
                .computed({MarginX, y, MarginW, 13},
                          [of](const Scope& s) { return marginShare(s.sum(of) - s.sum("ExpExt"), s.sum(of)); }, figure);
        };
        marginLine(38, QStringLiteral("Margin on billed (billed - expense)"), "BilledExt");
        marginLine(54, QStringLiteral("Margin on quoted (quoted - expense)"), "QuoteExt");
        l->reportFooter.label({MarginX, 70, MarginW, 11}, QStringLiteral("of billed / quoted"), Style{Qt::AlignRight, false, 7});
        l->pageFooter = Band(16).pageNumber({0, 2, 720, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

void PrintTourPLReport(const QString& tourId)
{
    run([&] {
        const qint64 id = IdList::one(tourId, QStringLiteral("tour"));
        Database& db = MainMod::db();
        const TourPL::Expenses expenses = TourPL::readExpenses(db);
        const TourPL::Tour tour = TourPL::readTour(db, id);
        const QList<TourPL::Item> items = TourPL::readItems(db, id);
        // writeRows empties the table before filling it and has to finish before the SELECT below,
        // which has no tour filter and takes whatever rows the table holds.
        TourPL::writeRows(db, TourPL::rows(id, tour, items, TourPL::readBilled(db, id), expenses));
        RowSet rows = RowSet::read(db, fields(), QStringLiteral("SELECT * FROM tmpTourPL ORDER BY TourItem,OrderField"));
        preview(std::make_shared<Report>(layout(), std::move(rows)));
    });
}

} // namespace Reports
