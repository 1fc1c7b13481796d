/*
 * Builds and outputs the unit income summary from one main row for each unit and four subreports
 * tied to it by unit ID. PrintBusIncomeSummaryReport turns the dialog's choice into a query of
 * unit IDs plus its bound values, and that same query text picks the units for the days, the owner
 * checks and the maintenance costs. The day rows are worked out in memory by BusIncomeDays, and
 * the used days are counted from them before they are moved into the report. The layouts hold only
 * positions, formats and links and are built once; the data of a run lives in its Report.
 */
#include "reports/BusIncomeDays.h"
#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "core/Format.h"
#include "shell/MainMod.h"

#include <QSet>

// The unit income summary: each chosen unit with its owner and current miles, and under it its
// days of the range (BusIncomeDays.h), the days used against the range's days, the owner checks
// that pay days of the range with the unit's part of each, and the unit's maintenance costs.
namespace Reports {

namespace {

using namespace Types;

// The order of these fields is the order in which PrintBusIncomeSummaryReport appends a unit's
// values, so a field added here needs its value at the same place there. ID is what the four
// subreports are linked by.
const Contract& unitFields()
{
    static const Contract c{{"ID", Int}, {"Name", Txt, 100}, {"OwnerID", Num}, {"OwnerName", Txt, 100}, {"CurrentMiles", Txt, 250}};
    return c;
}
// Filled by position as well: ID, name, days of the range, days used. The days of the range are
// repeated in each row so that the line can work out its share from its own row.
const Contract& usageFields()
{
    static const Contract c{{"ID", Int}, {"Name", Txt, 100}, {"DaysTotal", Int}, {"DaysUsed", Int}};
    return c;
}
// One row is one check and one unit, so a check that pays two of the chosen units comes twice,
// with the same CheckTotal and a different BusPortion. ID is the check here; the unit is BusID.
const Contract& checkFields()
{
    static const Contract c{{"ID", Num}, {"CheckDate", Date}, {"Memo", Txt, 255}, {"CheckTotal", Num}, {"BusID", Num}, {"BusPortion", Num}};
    return c;
}
// The names match the column aliases of the maintenance statement, so an alias renamed there has
// to be renamed here and in expenseLayout() too.
const Contract& expenseFields()
{
    static const Contract c{{"BusID", Num},          {"VendorName", Txt, 100}, {"ActionID", Num},          {"ActionDate", Date},
                            {"ActionDesc", Txt, 255}, {"QBAccount", Txt, 100}, {"RefNumber", Txt, 100},    {"Amount", Num},
                            {"BillableTo", Txt, 100}, {"BillableAmount", Num}, {"EnteredDate", Date},      {"EnteredBy", Txt, 50},
                            {"TicketID", Num},        {"TicketDate", Date},    {"Category", Txt, 100}};
    return c;
}

// The part after the semicolon formats negative amounts: -1234.5 prints as ($1,234.50).
const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");
const Style Small{Qt::AlignLeft, false, 7};
const Style SmallRight{Qt::AlignRight, false, 7};
const Style Head{Qt::AlignLeft, true, 7};
const Style HeadRight{Qt::AlignRight, true, 7};

// Lays out one line for each day row of a unit. The rows come from BusIncomeDays::rows(), so the
// field names used here must exist in BusIncomeDays::fields().
std::shared_ptr<const Layout> incomeLayout()
{
    auto l = std::make_shared<Layout>(QStringLiteral("Income"), BusIncomeDays::fields());
    l->orientation = QPageLayout::Landscape;
    // Each entry is the left edge, the width, the caption and whether the caption is
    // right-aligned. The detail fields below repeat the same left edges by hand, so a column moved
    // here must be moved there too; the last one ends at 676 + 44 = 720, the width of the rule.
    const QList<std::tuple<qreal, qreal, const char*, bool>> columns{
        {0, 52, "Date", false},        {52, 110, "Customer", false}, {162, 100, "Tour", false},     {262, 80, "Driver", false},
        {342, 50, "Rate", true},       {392, 34, "Comm", true},      {426, 38, "Invoice", true},    {466, 50, "Inv Date", false},
        {516, 56, "Inv Total", true},  {572, 52, "Paid", true},      {626, 50, "Paid Date", false}, {676, 44, "Check", true}};
    l->reportHeader = Band(16).line({0, 15, 720, 15});
    for (const auto& [x, w, caption, right] : columns)
        l->reportHeader.label({x, 2, w - 2, 12}, QLatin1String(caption), right ? HeadRight : Head);
    // A day counts as idle when its row has no item (TI_ID), not when the customer is missing, so
    // an item whose customer is unknown is not printed as idle.
    l->detail = Band(11)
                    .field({0, 0, 50, 11}, QStringLiteral("TheDate"), QStringLiteral("mm/dd/yyyy"), Small)
                    .computed({52, 0, 108, 11},
                              [](const Scope& s) { return s.value("TI_ID").isNull() ? QStringLiteral("(idle)") : s.display("C_Name"); }, Small)
                    .field({162, 0, 98, 11}, QStringLiteral("T_TourName"), {}, Small)
                    .field({262, 0, 78, 11}, QStringLiteral("D_Name"), {}, Small)
                    .field({342, 0, 48, 11}, QStringLiteral("TI_DailyRate"), Money, SmallRight)
                    .field({392, 0, 32, 11}, QStringLiteral("TI_CommissionRate"), QStringLiteral("0.00%"), SmallRight)
                    .field({426, 0, 38, 11}, QStringLiteral("Invoice"), QStringLiteral("0"), SmallRight)
                    .field({466, 0, 50, 11}, QStringLiteral("InvoiceDate"), QStringLiteral("mm/dd/yyyy"), Small)
                    .field({516, 0, 54, 11}, QStringLiteral("InvoiceTotal"), Money, SmallRight)
                    .field({572, 0, 52, 11}, QStringLiteral("Paid"), Money, SmallRight)
                    .field({626, 0, 50, 11}, QStringLiteral("PaidDate"), QStringLiteral("mm/dd/yyyy"), Small)
                    .computed({676, 0, 44, 11},
                              [](const Scope& s) {
                                  // Number and amount share one narrow column: check 1042 with 350
                                  // prints as "1042: 350.00". Without a check the cell stays
                                  // empty, as the colon would otherwise stand alone.
                                  return s.value("CheckNumber").isNull() ? QString()
                                                                         : s.display("CheckNumber", QStringLiteral("0")) + QStringLiteral(": ")
                                                                               + s.display("CheckAmount", QStringLiteral("#,##0.00"));
                              },
                              SmallRight);
    return l;
}

// A single line below the days of a unit, worked out from its one usage row.
std::shared_ptr<const Layout> usageLayout()
{
    auto l = std::make_shared<Layout>(QStringLiteral("Usage"), usageFields());
    l->orientation = QPageLayout::Landscape;
    l->detail = Band(16).computed({0, 3, 720, 12},
                                  [](const Scope& s) {
                                      // The division is guarded because a range that ends before
                                      // it starts gives a total of 0 or less; a dash is printed
                                      // then. With 12 days used of 31 the share is 12 / 31 =
                                      // 0.3871, printed as 38.71%.
                                      const double total = s.value("DaysTotal").toDouble();
                                      return QStringLiteral("Days used %1 of %2   Utilization %3")
                                          .arg(s.display("DaysUsed"), s.display("DaysTotal"),
                                               total > 0 ? Format::number(s.value("DaysUsed").toDouble() / total, QStringLiteral("0.00%"))
                                                         : QStringLiteral("-"));
                                  },
                                  Style{Qt::AlignLeft, true, 8});
    return l;
}

// Lists the owner checks of one unit. The report header and footer belong to the subreport, so the
// captions and the sum are those of the one unit it is printed under.
std::shared_ptr<const Layout> checksLayout()
{
    auto l = std::make_shared<Layout>(QStringLiteral("Checks"), checkFields());
    l->orientation = QPageLayout::Landscape;
    l->reportHeader = Band(28)
                          .label({0, 4, 200, 12}, QStringLiteral("Owner Checks"), Style{Qt::AlignLeft, true, 8})
                          .label({0, 16, 50, 11}, QStringLiteral("Check"), Head)
                          .label({50, 16, 60, 11}, QStringLiteral("Date"), Head)
                          .label({110, 16, 300, 11}, QStringLiteral("Memo"), Head)
                          .label({410, 16, 80, 11}, QStringLiteral("Check Total"), HeadRight)
                          .label({490, 16, 80, 11}, QStringLiteral("This Unit"), HeadRight);
    // CheckTotal covers the whole check, with its other units and its days outside the range,
    // while BusPortion is what this unit gets for days of the range. The two differ whenever the
    // check pays for more than that.
    l->detail = Band(11)
                    .field({0, 0, 50, 11}, QStringLiteral("ID"), QStringLiteral("0"), Small)
                    .field({50, 0, 60, 11}, QStringLiteral("CheckDate"), QStringLiteral("mm/dd/yyyy"), Small)
                    .field({110, 0, 300, 11}, QStringLiteral("Memo"), {}, Small)
                    .field({410, 0, 80, 11}, QStringLiteral("CheckTotal"), Money, SmallRight)
                    .field({490, 0, 80, 11}, QStringLiteral("BusPortion"), Money, SmallRight);
    // Only the unit's own part is summed. A sum of CheckTotal would take in money paid for other
    // units and for days outside the range.
    l->reportFooter = Band(14).sum({490, 1, 80, 12}, QStringLiteral("BusPortion"), Money, HeadRight);
    return l;
}

// Lists the maintenance actions of one unit, in the date order the statement gives them, with
// their sum below.
std::shared_ptr<const Layout> expenseLayout()
{
    auto l = std::make_shared<Layout>(QStringLiteral("Expense"), expenseFields());
    l->orientation = QPageLayout::Landscape;
    l->reportHeader = Band(28)
                          .label({0, 4, 200, 12}, QStringLiteral("Maintenance"), Style{Qt::AlignLeft, true, 8})
                          .label({0, 16, 56, 11}, QStringLiteral("Date"), Head)
                          .label({56, 16, 44, 11}, QStringLiteral("Ticket"), Head)
                          .label({100, 16, 90, 11}, QStringLiteral("Category"), Head)
                          .label({190, 16, 100, 11}, QStringLiteral("Vendor"), Head)
                          .label({290, 16, 90, 11}, QStringLiteral("Account"), Head)
                          .label({380, 16, 190, 11}, QStringLiteral("Description"), Head)
                          .label({570, 16, 70, 11}, QStringLiteral("Billable"), Head)
                          .label({640, 16, 80, 11}, QStringLiteral("Amount"), HeadRight);
    l->detail = Band(11)
                    .field({0, 0, 56, 11}, QStringLiteral("ActionDate"), QStringLiteral("mm/dd/yyyy"), Small)
                    .field({56, 0, 44, 11}, QStringLiteral("TicketID"), QStringLiteral("0"), Small)
                    .field({100, 0, 88, 11}, QStringLiteral("Category"), {}, Small)
                    .field({190, 0, 98, 11}, QStringLiteral("VendorName"), {}, Small)
                    .field({290, 0, 88, 11}, QStringLiteral("QBAccount"), {}, Small)
                    .field({380, 0, 188, 11}, QStringLiteral("ActionDesc"), {}, Small)
                    .field({570, 0, 70, 11}, QStringLiteral("BillableTo"), {}, Small)
                    .field({640, 0, 80, 11}, QStringLiteral("Amount"), Money, SmallRight);
    // Sums the full Amount of each action, also of those that name somebody in the Billable
    // column.
    l->reportFooter = Band(14).sum({640, 1, 80, 12}, QStringLiteral("Amount"), Money, HeadRight);
    return l;
}

// Puts the unit line and its four subreports together. The result is shared by all runs and const,
// so nothing that belongs to one run, such as dates or the user's name, may be stored in it.
std::shared_ptr<const Layout> layout()
{
    // A function-local static is built on the first call only, and C++ makes that first build safe
    // against a second thread calling at the same time.
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptBusIncomeSummary"), unitFields());
        l->orientation = QPageLayout::Landscape;
        // The slot has no text of its own; the run fills it by its name with setText(), so both
        // names must stay the same.
        l->pageHeader = Band(30)
                            .label({0, 0, 500, 20}, QStringLiteral("Bus/Trailer Income Summary"), Style::title().withSize(16))
                            .slot({500, 4, 220, 12}, QStringLiteral("CurrentUserName"), Style::right());
        l->detail = Band(22)
                        .field({0, 6, 300, 15}, QStringLiteral("Name"), {}, Style::heading().withSize(11))
                        .computed({300, 8, 420, 13},
                                  [](const Scope& s) {
                                      // The owner caption is printed even when the unit has no
                                      // owner, while the miles are left out with their caption
                                      // when there are none.
                                      QString text = QStringLiteral("Owner: ") + s.display("OwnerName");
                                      if (!s.display("CurrentMiles").isEmpty())
                                          text += QStringLiteral("   Current miles: ") + s.display("CurrentMiles");
                                      return text;
                                  },
                                  Style::right())
                        .showSubreport(0);
        // The numbers are positions in the subreports list below: 0 days, 1 usage, 2 checks, 3
        // maintenance. Reordering that list without changing these numbers would print the parts
        // in another order.
        l->moreDetail = {Band(1).showSubreport(1), Band(1).showSubreport(2), Band(8).showSubreport(3)};
        // Each entry gives the name the data is bound under, the layout, the field of the unit row
        // and the field of the subreport it must equal. The days are linked by B_ID because their
        // own ID is a running row number; the checks by BusID because their ID is the check's.
        l->subreports = {{QStringLiteral("Income"), incomeLayout(), QStringLiteral("ID"), QStringLiteral("B_ID")},
                         {QStringLiteral("Usage"), usageLayout(), QStringLiteral("ID"), QStringLiteral("ID")},
                         {QStringLiteral("Checks"), checksLayout(), QStringLiteral("ID"), QStringLiteral("BusID")},
                         {QStringLiteral("Expense"), expenseLayout(), QStringLiteral("ID"), QStringLiteral("BusID")}};
        l->pageFooter = Band(14).pageNumber({0, 0, 720, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

// The choices of the dialog's unit list beside a unit's ID.
const QList<std::pair<QString, QString>>& unitChoices()
{
    // The first text is compared with the dialog's choice character by character, so it has to
    // stay equal to the entry shown there. The second is the value looked for in Bus.Type.
    static const QList<std::pair<QString, QString>> list{{QStringLiteral("***All Buses, Trailers, & Sub-Lease Buses***"), QString()},
                                                         {QStringLiteral("***All Buses***"), QStringLiteral("Bus")},
                                                         {QStringLiteral("***All Trailers***"), QStringLiteral("Trailer")},
                                                         {QStringLiteral("***All Sub-Lease Buses***"), QStringLiteral("Sub-Lease Bus")}};
    return list;
}

} // namespace

void PrintBusIncomeSummaryReport(const QString& busId, const QString& start, const QString& end, bool preview)
{
    run([&] {
        Database& db = MainMod::db();
        // Both days belong to the range: the statements below compare with >= and <=, and the day
        // count adds 1.
        const QDate from = dateArg(start).toDate(), to = dateArg(end).toDate();
        // This text is embedded as a subselect in the statements below, so it may return the ID
        // column only. Its values stay apart in unitArgs and must be bound once for each place the
        // text is put in.
        QString units = QStringLiteral("SELECT ID FROM Bus");
        QVariantList unitArgs;
        // A text that is none of the listed choices is taken for the ID of a single unit.
        const auto choice = std::find_if(unitChoices().begin(), unitChoices().end(), [&](const auto& c) { return c.first == busId; });
        if (choice == unitChoices().end()) {
            units += QStringLiteral(" WHERE ID = ?");
            unitArgs << IdList::one(busId, QStringLiteral("unit"));
        } else if (!choice->second.isEmpty()) {
            // Reached only for a listed choice that names a type; the choice of all units leaves
            // the query without a condition.
            units += QStringLiteral(" WHERE Type = ?");
            unitArgs << choice->second;
        }
        const BusIncomeDays::Input in = BusIncomeDays::read(db, units, unitArgs, from, to);
        // Kept non-const because the rows are moved into the report at the end; whatever is
        // counted from them has to be counted before that.
        RowSet days = BusIncomeDays::rows(in, from, to);

        QList<QVariantList> unitRows;
        // The days with a customer, each day of a unit once: the rows repeat a day for each item,
        // unit line and owner check of it.
        QHash<qint64, QSet<QDate>> usedDays;
        // The columns are looked up by name once, as the loop may go over many rows: units times
        // days, and more where a day has several items or checks.
        const int customer = days.column(QStringLiteral("C_ID")), unit = days.column(QStringLiteral("B_ID")),
                  day = days.column(QStringLiteral("TheDate"));
        // A day with two items and one check each gives two rows, but the set keeps its date once,
        // so it counts as one used day. Rows without a customer, the idle ones among them, add
        // nothing.
        for (int d = 0; d < days.size(); ++d)
            if (!days.isNull(d, customer))
                usedDays[days.value(d, unit).toLongLong()].insert(days.value(d, day).toDate());
        QHash<qint64, int> used;
        for (auto it = usedDays.cbegin(); it != usedDays.cend(); ++it)
            used.insert(it.key(), int(it.value().size()));
        // Sorted on a copy, so the order of the main rows stays as read. The sort is stable: units
        // of the same name keep their order from in.units.
        QList<BusIncomeDays::Unit> byName = in.units;
        std::stable_sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        QList<QVariantList> usage;
        // daysTo() counts the steps between two dates, so 1 to 31 January gives 30 and the range
        // has 31 days.
        const qint64 total = from.daysTo(to) + 1;
        for (const BusIncomeDays::Unit& u : in.units)
            unitRows.append({u.id, u.name, u.ownerId, u.ownerName, u.currentMiles});
        // A unit without a used day gets no usage row, and so no utilization line under its days.
        for (const BusIncomeDays::Unit& u : byName)
            if (used.contains(u.id))
                usage.append({u.id, u.name, total, used.value(u.id)});

        // The owner checks that pay days of the range, for the chosen units only: each unit's part
        // of the range's days, and the check's total over all its days, summed once for each of
        // those checks alone (never for the years of checks behind the range).
        const QString rangeDays = QStringLiteral("FROM OwnerCheckDetail OCD WHERE OCD.TheDate >= ? AND OCD.TheDate <= ? "
                                                 "AND OCD.BusID IN (%1)")
                                      .arg(units);
        // The order follows the placeholders in the text: the two dates first, then those of the
        // unit query.
        const QVariantList rangeArgs = QVariantList{from, to} + unitArgs;
        // P adds up each unit's part within the range, T the whole check. A check that pays one
        // unit 100 a day for ten days, four of them in the range, gives a portion of 400 and a
        // total of 1000. The range condition stands in the statement twice, because arg() replaces
        // both %1, so its values are bound twice.
        const RowSet checks = RowSet::read(
            db, checkFields(),
            QStringLiteral("SELECT OC.ID,OC.CheckDate,OC.Memo,T.CheckTotal,P.BusID,P.BusPortion FROM (SELECT OCD.CheckID,OCD.BusID,"
                           "SUM(OCD.Amount) AS BusPortion %1 GROUP BY OCD.CheckID,OCD.BusID) P JOIN OwnerChecks OC ON OC.ID = P.CheckID "
                           "JOIN (SELECT D.CheckID,SUM(D.Amount) AS CheckTotal FROM OwnerCheckDetail D WHERE D.CheckID IN "
                           "(SELECT OCD.CheckID %1) GROUP BY D.CheckID) T ON T.CheckID = OC.ID ORDER BY OC.ID,P.BusID")
                .arg(rangeDays),
            rangeArgs + rangeArgs);
        // The condition on WB.BusID also drops actions without a ticket, since only the ticket
        // names the unit. The other left joins keep an action whose vendor, account or category is
        // missing, with that column empty.
        const RowSet expense = RowSet::read(
            db, expenseFields(),
            QStringLiteral("SELECT WB.BusID,V.Name AS VendorName,WA.ID AS ActionID,WA.ActionDate,WA.Description AS ActionDesc,"
                           "QB.Name AS QBAccount,WA.RefNumber,WA.Amount,WA.Billable AS BillableTo,WA.BillableAmount,WA.EnteredDate,"
                           "WA.EnteredBy,WB.ID AS TicketID,WB.TicketDate,Cat.Name AS Category FROM WrenchbayAction WA "
                           "LEFT JOIN WrenchbayTicket WB ON WA.TicketID = WB.ID LEFT JOIN WrenchbayVendor V ON WA.VendorID = V.ID "
                           "LEFT JOIN WrenchbayQBAccount QB ON WA.AccountID = QB.ID LEFT JOIN WrenchbayCategory Cat ON WB.CategoryID = Cat.ID "
                           "WHERE WA.ActionDate >= ? AND WA.ActionDate <= ? AND WB.BusID IN (%1) "
                           "ORDER BY WA.ActionDate,QB.Name NULLS FIRST,V.Name NULLS FIRST,WA.ID")
                .arg(units),
            QVariantList{from, to} + unitArgs);

        auto report = std::make_shared<Report>(layout(), RowSet::fromValues(unitFields(), unitRows));
        // The names must be those given in the layout's subreports list. The days are moved, not
        // copied, so they must not be read after this line.
        report->bindSubreport(QStringLiteral("Income"), std::move(days));
        report->bindSubreport(QStringLiteral("Usage"), RowSet::fromValues(usageFields(), usage));
        report->bindSubreport(QStringLiteral("Checks"), checks);
        report->bindSubreport(QStringLiteral("Expense"), expense);
        report->setText(QStringLiteral("CurrentUserName"), MainMod::run().CurrentUserName);
        output(report, preview);
    });
}

} // namespace Reports
