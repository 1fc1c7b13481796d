/*
 * Combines one main row set, the units, with three subreports: daily, monthly and manual invoice
 * lines, tied to a unit by BusID. Monthly and manual lines come straight from a query. Daily lines
 * are put together in memory by dailyLines(), which first decides the invoice for each day of each
 * unit and then copies that invoice's lines. The field contracts are built from shared parts and
 * the SQL from shared column and join texts, so a change to a part must be made in both. The unit
 * rows must outlive the building of the daily lines, as those copy from them.
 */
#include "reports/IdList.h"
#include "reports/CountOnce.h"
#include "core/Format.h"
#include "fleet/Bus.h"
#include "reports/Output.h"
#include "reports/PeriodBookings.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "shell/MainMod.h"
#include "core/DbValue.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

// The owner income and expense report: owner by owner, each active unit with its lease and
// commission terms, and under it what it earned on the company's invoices in the period: the days
// of the period with the daily invoice of the day's lowest-rate unit line, and the monthly and
// manual invoices dated in the period, each line beside the tour item's rate and commission.
namespace Reports {

namespace {

using namespace Types;

// The fields of a unit, in the order of UnitColumns. The name of the unit's name field varies,
// "BusName" in the daily section and "Name" elsewhere. dailyLines() reads BusID by its position,
// 2, so nothing may be put in front of it without changing that.
Contract unitPart(const QString& nameField)
{
    return {{"OwnerName", Txt, 100}, {"OwnerID", Num},     {"BusID", Int},       {nameField, Txt, 100}, {"Type", Txt, 50},
            {"Model", Txt, 50},      {"Lease", Num},       {"CommAmount", Num},  {"CommPercent", Num},  {"Notes", Txt, 255}};
}

// The fields of an invoice line, in the order of LineColumns and under the same names.
// dailyLines() finds the query's columns by these names, so an alias renamed in one place must be
// renamed in the other.
const Contract& lineFields()
{
    static const Contract c{{"InvoiceItemQty1", Num},          {"InvoiceItemQty2", Num},       {"InvoiceItemDescription", Txt, 250},
                            {"InvoiceItemsRate", Num},         {"InvoiceItemsPriceExt", Num},  {"InvoiceItemsOther", Txt, 250},
                            {"InvoiceItemsAcct", Txt, 250},    {"InvoiceItemType", Txt, 250},  {"InvoiceItemStartDate", Date},
                            {"InvoiceItemsEndDate", Date},     {"InvoiceNumber", Num},         {"InvoiceDate", Date},
                            {"InvoiceSubtotal", Num},          {"InvoiceTax", Num},            {"InvoiceTotal", Num},
                            {"InvoicePaid", Num},              {"InvoiceType", Txt, 50},       {"CustomerName", Txt, 100},
                            {"TourID", Int},                   {"TourName", Txt, 100},         {"TourStatus", Txt, 50},
                            {"ItemID", Int},                   {"BusRate", Num},               {"BusRateType", Txt, 50},
                            {"Commission", Num},               {"CommissionPerMonth", Num}};
    return c;
}

const Contract& unitFields()
{
    static const Contract c = unitPart(QStringLiteral("Name"));
    return c;
}
// Unit fields, then the day and its invoice, then the line's fields. dailyLines() fills a row in
// this order and checks the positions before it starts.
const Contract& dailyFields()
{
    static const Contract c = unitPart(QStringLiteral("BusName")) + Contract{{"DateField", Date}, {"BestInvoiceID", Num}} + lineFields();
    return c;
}
const Contract& invoiceFields()
{
    static const Contract c = unitPart(QStringLiteral("Name")) + lineFields();
    return c;
}

const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");
// This text and the next are what the caller passes for no restriction; they are compared exactly,
// and any other text is taken as an ID.
const QString AllOwners = QStringLiteral("***All Owners***");
const QString AllUnits = QStringLiteral("***All Buses And Trailers***");
// Limits invoice lines to those charged for a unit. The table name is written out because
// dailyLines() swaps it for an alias in its subquery.
const QString UnitLine = QStringLiteral("(InvoiceItems.Acct = 'Bus' OR InvoiceItems.Acct = 'Sub-Lease Bus' OR InvoiceItems.Acct = 'Trailer')");
// A tour with a null Status fails this test too, since comparing null with <> is not true in SQL.
const QString NotQuote = QStringLiteral("(Tour.Status <> 'Quote - Closed' AND Tour.Status <> 'Quote - Active')");

// %1 is the alias of the unit's name and has to be filled in before this text is put into a larger
// statement.
const QString UnitColumns = QStringLiteral(
    "Owner.Name AS OwnerName,Owner.ID AS OwnerID,Bus.ID AS BusID,Bus.Name AS %1,Bus.Type,Bus.Model,Bus.Lease,Bus.CommAmount,"
    "Bus.CommPercent,Bus.Notes");
const QString LineColumns = QStringLiteral(
    "InvoiceItems.Qty1 AS InvoiceItemQty1,InvoiceItems.Qty2 AS InvoiceItemQty2,InvoiceItems.Description AS InvoiceItemDescription,"
    "InvoiceItems.Rate AS InvoiceItemsRate,InvoiceItems.PriceExt AS InvoiceItemsPriceExt,InvoiceItems.Other AS InvoiceItemsOther,"
    "InvoiceItems.Acct AS InvoiceItemsAcct,InvoiceItems.Type AS InvoiceItemType,InvoiceItems.StartDate AS InvoiceItemStartDate,"
    "InvoiceItems.EndDate AS InvoiceItemsEndDate,Invoice.ID AS InvoiceNumber,Invoice.InvoiceDate,Invoice.Subtotal AS InvoiceSubtotal,"
    "Invoice.Tax AS InvoiceTax,Invoice.InvoiceTotal,Invoice.Paid AS InvoicePaid,Invoice.Type AS InvoiceType,"
    "Customer.Name AS CustomerName,Tour.ID AS TourID,Tour.TourName,Tour.Status AS TourStatus,TourItems.ID AS ItemID,"
    "TourItems.BusRate,TourItems.BusRateType,TourItems.Commission,TourItems.CommissionPerMonth");
// The line's invoice, its customer, its tour (not a quote) and the tour's items of the unit.
const QString LineJoins = QStringLiteral(
    "JOIN Invoice ON InvoiceItems.InvoiceID = Invoice.ID LEFT JOIN Customer ON Invoice.CustomerID = Customer.ID "
    "JOIN Tour ON Invoice.TourID = Tour.ID LEFT JOIN TourItems ON TourItems.TourID = Tour.ID AND TourItems.BusID = %1");

const Style Small{Qt::AlignLeft, false, 7};
const Style SmallRight{Qt::AlignRight, false, 7};
const Style Head{Qt::AlignLeft, true, 7};
const Style HeadRight{Qt::AlignRight, true, 7};

// The daily section, from three statements whatever the number of units and days: the period's
// days of the calendar; the unit lines that cover one of its days, each unit's lowest rate first
// (a line without a rate first, the lowest line ID among equal rates); and the unit lines of the
// daily invoices of tours that are not quotes among those lines' invoices, each with its invoice,
// customer, tour and the tour's items of the unit. Each unit's day takes the invoice of the first
// of its lines covering it, and shows that invoice's lines of the unit, in the units' order, by
// day, then by line and item. The lines are found through the index on their dates, never the
// years of invoices behind the period.
RowSet dailyLines(Database& db, const RowSet& units, const QDate& from, const QDate& to)
{
    const Contract& fields = dailyFields();
    RowSet::Builder rows(fields);
    // With no units or a reversed period the section is empty, and no statement is run.
    if (units.isEmpty() || from > to)
        return rows.finish();
    const QList<QDate> days = PeriodBookings::calendarDays(db, from, to);

    // The invoice of each unit's day: -1 while no line covers it, 0 for a line without one.
    QHash<qint64, QList<qint64>> bestOf;
    // Every unit gets an entry with a slot per calendar day, so the later loops can index by day
    // without checking. For a period of 30 calendar days that is 30 slots of -1.
    for (int u = 0; u < units.size(); ++u)
        bestOf.insert(DbValue::toId(units.value(u, 2)), QList<qint64>(days.size(), -1));
    // The date test finds lines that overlap the period at all: they end on or after its first day
    // and start on or before its last. A line that began earlier or runs on later is included.
    QSqlQuery lines = db.exec(QStringLiteral("SELECT InvoiceItems.BusID,InvoiceItems.InvoiceID,InvoiceItems.StartDate,InvoiceItems.EndDate "
                                             "FROM InvoiceItems WHERE %1 AND InvoiceItems.EndDate >= ? AND InvoiceItems.StartDate <= ? "
                                             "ORDER BY InvoiceItems.BusID,InvoiceItems.Rate NULLS FIRST,InvoiceItems.ID")
                                  .arg(UnitLine),
                              {from, to});
    while (lines.next()) {
        const auto best = bestOf.find(DbValue::toId(lines.value(0)));
        // Skips lines of units that are not in the report, and lines with no unit, whose null must
        // not be taken for an ID.
        if (best == bestOf.end() || lines.value(0).isNull())
            continue;
        const qint64 invoice = DbValue::toId(lines.value(1));
        const QDate last = DbValue::toDate(lines.value(3));
        // Starts at the first calendar day not before the line's start and stops after its end, so
        // only covered days are visited. This needs the days in ascending order. In a period of
        // days 1 to 10, a line from day 3 to day 5 touches slots 2, 3 and 4.
        for (auto d = std::lower_bound(days.cbegin(), days.cend(), DbValue::toDate(lines.value(2))); d != days.cend() && *d <= last; ++d) {
            qint64& day = (*best)[d - days.cbegin()];
            // The first line to reach a day keeps it, and as lines come by rising rate that is the
            // cheapest. If invoice A covers days 1 to 3 at 100 and B days 2 to 5 at 120, days 1 to
            // 3 go to A and days 4 and 5 to B. A day taken by a line without an invoice stays
            // taken.
            if (day < 0)
                day = invoice;
        }
    }

    // The lines each (invoice, unit) shows, with their values as the section's fields make them:
    // read once into a set of their own, each (invoice, unit) holding its lines' places in it.
    QHash<QPair<qint64, qint64>, QList<int>> shown;
    RowSet::Builder lineRows(lineFields());
    // The subquery gathers the invoices of all covering lines, not just those that won a day,
    // which leaves the choice to the lookup below. UnitLine is copied before replace(), as that
    // changes the string in place. The five texts go through a single arg() call, so text already
    // inserted is not searched for markers again.
    QSqlQuery q = db.exec(QStringLiteral("SELECT InvoiceItems.InvoiceID,InvoiceItems.BusID,%1 FROM InvoiceItems %2 "
                                         "WHERE %3 AND %4 AND Invoice.Type = 'Daily' AND InvoiceItems.InvoiceID IN ("
                                         "SELECT Covering.InvoiceID FROM InvoiceItems Covering WHERE %5 AND Covering.EndDate >= ? "
                                         "AND Covering.StartDate <= ?) "
                                         "ORDER BY InvoiceItems.InvoiceID,InvoiceItems.BusID,InvoiceItems.Row,InvoiceItems.ID,TourItems.ID")
                              .arg(LineColumns, LineJoins.arg(QStringLiteral("InvoiceItems.BusID")), UnitLine, NotQuote,
                                   QString(UnitLine).replace(QStringLiteral("InvoiceItems."), QStringLiteral("Covering."))),
                          {from, to});
    // Each line field's column, by its name, looked up once.
    QList<int> lineColumns;
    for (const Field& f : lineFields())
        lineColumns.append(columnAt(q.record(), f.name));
    const int invoiceColumn = columnAt(q.record(), QStringLiteral("InvoiceID")), busColumn = columnAt(q.record(), QStringLiteral("BusID"));
    while (q.next()) {
        // A line without an invoice or a unit cannot be looked up by the pair used as the key.
        if (q.value(invoiceColumn).isNull() || q.value(busColumn).isNull())
            continue;
        // Values are added in the order of lineFields(), the same order the builder's contract
        // has.
        for (int column : lineColumns)
            lineRows.value(q.value(column));
        // The place is noted before endRow() closes the row. The query's order carries over into
        // each list, so a day's lines print by Row, line ID and item ID.
        shown[{DbValue::toId(q.value(invoiceColumn)), DbValue::toId(q.value(busColumn))}].append(lineRows.rows());
        lineRows.endRow();
    }
    const RowSet lineSet = lineRows.finish();

    // Each unit's days, each with its invoice's lines of the unit, the values copied by column.
    const int dayAt = fieldAt(fields, QStringLiteral("DateField"));
    // The rows below are filled by position and not by name, so a reordered contract would put
    // values under the wrong fields. With ten unit fields the day must be at 10, its invoice at 11
    // and the first line field at 12; otherwise the run stops with a message.
    if (dayAt != units.contract().size() || fieldAt(fields, QStringLiteral("BestInvoiceID")) != dayAt + 1
        || fieldAt(fields, lineFields().first().name) != dayAt + 2)
        throw ReportError(QStringLiteral("The daily lines' fields are not the unit's, the day's and the line's in turn."));
    // Each day is converted once here, not again for every unit and line that uses it.
    QList<QVariant> dayValues;
    for (const QDate& d : days)
        dayValues.append(RowSet::coerce(d, fields.at(dayAt)));
    // Going by unit, then day, then line gives the section its order, so no sorting is needed
    // afterwards.
    for (int u = 0; u < units.size(); ++u) {
        const qint64 busId = DbValue::toId(units.value(u, 2));
        const QList<qint64>& best = bestOf[busId];
        for (qsizetype d = 0; d < days.size(); ++d) {
            // Leaves out both kinds of day without an invoice, the -1 of a day no line covers and
            // the 0 of a line with no invoice.
            if (best.at(d) <= 0)
                continue;
            const auto group = shown.constFind({best.at(d), busId});
            // The day's invoice is not among the daily ones read above when, for example, it is a
            // monthly one or its tour is a quote. The day then shows no line, and no dearer
            // invoice takes its place.
            if (group == shown.cend())
                continue;
            for (int line : *group) {
                // Four appends make up one row in contract order: ten unit values, the day, the
                // invoice number and 26 line values, 38 in all.
                rows.values(units, u).value(dayValues.at(d)).number(double(best.at(d))).values(lineSet, line);
                rows.endRow();
            }
        }
    }
    return rows.finish();
}

// The layout used by all three sections. The daily flag switches the first column between the day
// and the invoice date and selects how the section's total is worked out; the remaining columns
// are the same.
std::shared_ptr<const Layout> linesLayout(const QString& name, const Contract& fields, const QString& caption, bool daily)
{
    auto l = std::make_shared<Layout>(name, fields);
    l->orientation = QPageLayout::Landscape;
    l->reportHeader = Band(28)
                          .label({0, 4, 300, 12}, caption, Style{Qt::AlignLeft, true, 8})
                          .label({0, 16, 54, 11}, daily ? QStringLiteral("Day") : QStringLiteral("Inv Date"), Head)
                          .label({54, 16, 40, 11}, QStringLiteral("Invoice"), HeadRight)
                          .label({100, 16, 110, 11}, QStringLiteral("Customer"), Head)
                          .label({210, 16, 110, 11}, QStringLiteral("Tour"), Head)
                          .label({320, 16, 150, 11}, QStringLiteral("Line"), Head)
                          .label({470, 16, 30, 11}, QStringLiteral("Qty"), HeadRight)
                          .label({500, 16, 56, 11}, QStringLiteral("Rate"), HeadRight)
                          .label({556, 16, 60, 11}, QStringLiteral("Amount"), HeadRight)
                          .label({616, 16, 54, 11}, QStringLiteral("Item Rate"), HeadRight)
                          .label({670, 16, 50, 11}, QStringLiteral("Comm"), HeadRight);
    l->detail = Band(11)
                    .field({0, 0, 54, 11}, daily ? QStringLiteral("DateField") : QStringLiteral("InvoiceDate"), QStringLiteral("mm/dd/yyyy"),
                           Small)
                    .field({54, 0, 40, 11}, QStringLiteral("InvoiceNumber"), QStringLiteral("0"), SmallRight)
                    .field({100, 0, 108, 11}, QStringLiteral("CustomerName"), {}, Small)
                    .field({210, 0, 108, 11}, QStringLiteral("TourName"), {}, Small)
                    .field({320, 0, 148, 11}, QStringLiteral("InvoiceItemDescription"), {}, Small)
                    .field({470, 0, 30, 11}, QStringLiteral("InvoiceItemQty2"), {}, SmallRight)
                    .field({500, 0, 56, 11}, QStringLiteral("InvoiceItemsRate"), Money, SmallRight)
                    .field({556, 0, 60, 11}, QStringLiteral("InvoiceItemsPriceExt"), Money, SmallRight)
                    .field({616, 0, 54, 11}, QStringLiteral("BusRate"), Money, SmallRight)
                    .computed({670, 0, 50, 11},
                              [](const Scope& s) {
                                  // The tour item holds two commissions, and its rate type decides
                                  // which one applies to the line.
                                  return s.display("BusRateType") == QStringLiteral("Per Month") ? s.display("CommissionPerMonth", Money)
                                                                                                  : s.display("Commission", Money);
                              },
                              SmallRight);
    // A daily invoice's day is worth the rate of its lowest-rate line that covers it, each unit's
    // day once, however many lines of the invoice and items of the unit its rows show; the
    // others' lines their amounts, each line once, not once for every item of its unit on the tour.
    const Compute total = daily ? Compute([](const Scope& s) {
        return Format::number(CountOnce::sumPerKey(s, {QStringLiteral("BusID"), QStringLiteral("DateField")},
                                                   [](const RowSet& rows, int r) -> std::optional<double> {
                                                       // A day's rows hold all of the invoice's lines for
                                                       // the unit, including ones dated for other days.
                                                       // Returning no value for those keeps their rates
                                                       // out: a line for days 1 to 3 gives nothing on day
                                                       // 4. A missing or invalid date is treated the same
                                                       // way.
                                                       const QDate day = rows.value(r, QStringLiteral("DateField")).toDate();
                                                       const QDate first = rows.value(r, QStringLiteral("InvoiceItemStartDate")).toDate();
                                                       const QDate last = rows.value(r, QStringLiteral("InvoiceItemsEndDate")).toDate();
                                                       if (!day.isValid() || !first.isValid() || !last.isValid() || day < first || day > last)
                                                           return std::nullopt;
                                                       return rows.value(r, QStringLiteral("InvoiceItemsRate")).toDouble();
                                                   }),
                              Money);
    })
                                : Compute([](const Scope& s) {
                                      // The join to the tour items repeats a line for each item of
                                      // its unit. A line of 500 whose unit has two items on the
                                      // tour comes as two rows and must add 500, not 1000.
                                      return Format::number(CountOnce::sumUnrepeated(s, QStringLiteral("InvoiceItemsPriceExt"),
                                                                                      {QStringLiteral("InvoiceNumber"), QStringLiteral("BusID")},
                                                                                      QStringLiteral("ItemID")),
                                                            Money);
                                  });
    // The total stands under the column it adds up: Rate at 500 for the daily section, Amount at
    // 556 for the others.
    l->reportFooter = Band(14).computed({daily ? 500.0 : 556.0, 1, daily ? 56.0 : 60.0, 12}, total, HeadRight);
    return l;
}

// The main layout, built once with its three section layouts inside and shared by later runs. Its
// detail row is a unit, and the invoice lines appear only through the subreports.
std::shared_ptr<const Layout> layout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptOwnerIncomeExpenseReport"), unitFields());
        l->orientation = QPageLayout::Landscape;
        l->pageHeader = Band(44)
                            .label({0, 0, 400, 20}, QStringLiteral("Owner Income/Expense Report"), Style::title().withSize(16))
                            .slot({0, 24, 400, 14}, QStringLiteral("DateRange"));
        placeLetterhead(l->pageHeader, headerSlot(0), 1, 0, 420, 300);
        Group& owner = l->group(QStringLiteral("OwnerID"));
        owner.header = Band(22).field({0, 6, 400, 15}, QStringLiteral("OwnerName"), {}, Style::heading().withSize(12));
        l->detail = Band(34)
                        .field({10, 4, 200, 14}, QStringLiteral("Name"), {}, Style::heading())
                        .computed({210, 5, 510, 12},
                                  [](const Scope& s) {
                                      // Joins the terms that are known into one line. Lease and
                                      // commission are tested for null and not for zero, so a
                                      // lease of 0 still prints. Type Coach with no model, a lease
                                      // of 1500 and a fraction of 0.2 reads "Coach   Lease
                                      // $1,500.00   Commission 20.0%".
                                      QStringList parts{s.display("Type")};
                                      if (!s.display("Model").isEmpty())
                                          parts << s.display("Model");
                                      if (!s.value("Lease").isNull())
                                          parts << QStringLiteral("Lease ") + s.display("Lease", Money);
                                      if (!s.value("CommAmount").isNull())
                                          parts << QStringLiteral("Commission ") + s.display("CommAmount", Money);
                                      if (!s.value("CommPercent").isNull())
                                          // The stored fraction as the unit window shows it: 0.2 is "20.0%"; one outside
                                          // 0 to 100 % is marked, not printed as a valid commission.
                                          parts << QStringLiteral("Commission ") + Bus::commissionPercentText(DbValue::toDouble(s.value("CommPercent")));
                                      return parts.join(QStringLiteral("   "));
                                  },
                                  Style{Qt::AlignLeft, false, 8})
                        .field({10, 19, 710, 12}, QStringLiteral("Notes"), {}, Style{Qt::AlignLeft, false, 7})
                        .showSubreport(0);
        // The numbers are positions in the subreports list below, so the order there decides which
        // section prints where: 0 follows the unit's terms, and 1 and 2 have bands of their own
        // after it.
        l->moreDetail = {Band(1).showSubreport(1), Band(8).showSubreport(2)};
        // The pair of BusID names ties a section's rows to the unit being printed. The names
        // Daily, Monthly and Manual are the ones used to bind the rows at the end of
        // PrintOwnerIncomeExpenseReport.
        l->subreports = {{QStringLiteral("Daily"), linesLayout(QStringLiteral("Daily"), dailyFields(), QStringLiteral("Daily Invoices"), true),
                          QStringLiteral("BusID"), QStringLiteral("BusID")},
                         {QStringLiteral("Monthly"),
                          linesLayout(QStringLiteral("Monthly"), invoiceFields(), QStringLiteral("Monthly Invoices"), false),
                          QStringLiteral("BusID"), QStringLiteral("BusID")},
                         {QStringLiteral("Manual"), linesLayout(QStringLiteral("Manual"), invoiceFields(), QStringLiteral("Manual Invoices"), false),
                          QStringLiteral("BusID"), QStringLiteral("BusID")}};
        l->pageFooter = Band(14).pageNumber({0, 0, 720, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

// Reads the units, then the three sets of lines for the same units and period, and binds them into
// one report. It passes no copy count, so direct printing makes a single copy.
void PrintOwnerIncomeExpenseReport(const QString& ownerId, const QString& busId, const QString& start, const QString& end,
                                   bool preview)
{
    run([&] {
        Database& db = MainMod::db();
        // The condition and its values grow together and must stay in step. For unit 12 of owner 5
        // the text ends "AND Bus.ID = ? AND Bus.OwnerID = ?" with the values 12 and 5. The same
        // pair is used again for the monthly and manual lines.
        QString units = QStringLiteral("Bus.Inactive = 0");
        QVariantList unitArgs;
        if (busId != AllUnits) {
            units += QStringLiteral(" AND Bus.ID = ?");
            unitArgs << IdList::one(busId, QStringLiteral("unit"));
        }
        if (ownerId != AllOwners) {
            units += QStringLiteral(" AND Bus.OwnerID = ?");
            unitArgs << IdList::one(ownerId, QStringLiteral("owner"));
        }
        const QVariant s = dateArg(start), e = dateArg(end);
        // The units do not depend on invoices, so one that earned nothing in the period is still
        // listed with its terms. A unit without an owner is dropped by the inner join.
        RowSet unitRows = RowSet::read(db, unitFields(),
                                       QStringLiteral("SELECT %1 FROM Owner JOIN Bus ON Bus.OwnerID = Owner.ID WHERE %2 "
                                                      "ORDER BY Owner.Name,Bus.Name,Bus.ID")
                                           .arg(UnitColumns.arg(QStringLiteral("Name")), units),
                                       unitArgs);
        // Has to run before unitRows is moved into the report below, as it reads the units and
        // copies their values into its rows.
        RowSet daily = dailyLines(db, unitRows, s.toDate(), e.toDate());
        // The same statement serves both kinds, told apart by the last bound value. The units'
        // placeholders stand ahead of the dates and the type in the text, so unitArgs goes first
        // in the list.
        auto invoiceLines = [&](const QString& type) {
            return RowSet::read(
                db, invoiceFields(),
                QStringLiteral("SELECT %1,%2 FROM Owner JOIN Bus ON Bus.OwnerID = Owner.ID JOIN InvoiceItems ON InvoiceItems.BusID = Bus.ID "
                               "%3 WHERE %4 AND Invoice.InvoiceDate >= ? AND Invoice.InvoiceDate <= ? AND %5 AND %6 "
                               "AND Invoice.Type = ? ORDER BY Owner.Name,Bus.Name,Bus.ID,Customer.Name NULLS FIRST,Tour.TourName,"
                               "Invoice.ID,InvoiceItems.Row,InvoiceItems.ID,TourItems.ID")
                    .arg(UnitColumns.arg(QStringLiteral("Name")), LineColumns, LineJoins.arg(QStringLiteral("Bus.ID")), units, UnitLine,
                         NotQuote),
                unitArgs + QVariantList{s, e, type});
        };
        // From here on unitRows has been given away and must not be read again.
        auto report = std::make_shared<Report>(layout(), std::move(unitRows));
        report->bindSubreport(QStringLiteral("Daily"), std::move(daily));
        report->bindSubreport(QStringLiteral("Monthly"), invoiceLines(QStringLiteral("Monthly")));
        report->bindSubreport(QStringLiteral("Manual"), invoiceLines(QStringLiteral("Manual")));
        // The header and the date range are filled in before output(), which passes the report on
        // as const.
        setHeader(*report, nameHeader(MainMod::run().CompanySettings));
        report->setText(QStringLiteral("DateRange"), dateRangeText(start, end));
        output(report, preview);
    });
}

} // namespace Reports
