/*
 * Builds the utilization report from two statements, one for the chosen active units and one for
 * their bookings, and joins them in memory by unit ID. Each unit becomes a row prepared with its
 * own fields and the period; each booking is a copy of that row with the booking's fields filled
 * in. The finished rows are grouped by unit, so the header shows the unit, the detail its bookings
 * and the footer its days leased and their share. The days are worked out while the report is laid
 * out, from the period and booking dates that the rows carry.
 */
#include "reports/BookedDays.h"
#include "fleet/Bus.h"
#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/PeriodSql.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "core/Format.h"
#include "shell/MainMod.h"
#include "core/DbValue.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

// The unit utilization report: the active units chosen (one, a kind, or all) with every booking
// of tours that are not quotes, each with its booked period and its days within the report's
// period; per unit the days leased in the period and their share of the period's days.
namespace Reports {

namespace {

using namespace Types;

// One row holds a unit, the period and one booking. TotalDays, ReportStart and ReportEnd are the
// same in every row, so that the page header and each unit's footer can read them from whatever
// row they stand on. The booking fields, from TourID on, stay null for a unit without items.
const Contract& fields()
{
    static const Contract c{{"ID", Int},          {"Name", Txt, 100},       {"Type", Txt, 50},       {"Model", Txt, 50},
                            {"VIN", Txt, 50},     {"Tag", Txt, 50},         {"State", Txt, 50},      {"Owner", Txt, 100},
                            {"Bunks", Txt, 50},   {"Lease", Num},           {"CommAmount", Num},     {"CommPercent", Num},
                            {"Notes", Txt, 255},  {"TotalDays", Int},       {"ReportStart", Date},   {"ReportEnd", Date},
                            {"TourID", Int},      {"CustomerName", Txt, 100}, {"TourName", Txt, 100}, {"ItemID", Int},
                            {"TourStatus", Txt, 50}, {"StartDate", Date},   {"EndDate", Date},       {"BusRate", Num},
                            {"BusRateType", Txt, 50}, {"Commission", Num},  {"CommissionPerMonth", Num}};
    return c;
}

// Negative amounts print in parentheses: -50 gives ($50.00).
const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");

// The unit kinds of the dialog's list, by the sentinel that chooses them.
struct Choice {
    // Compared in full with the text the dialog passes, so it must stay equal to the entry of its
    // list. The text for every kind is not the one the income summary uses.
    const char* sentinel;
    const char* type;  // nullptr: every kind
};
// The array's end stands for "not a kind": a text found nowhere here is read as a unit's ID.
constexpr Choice Kinds[]{{"***All Buses And Trailers***", nullptr},
                         {"***All Buses***", "Bus"},
                         {"***All Trailers***", "Trailer"},
                         {"***All Sub-Lease Buses***", "Sub-Lease Bus"}};

// Built once and shared by all runs. The computed cells get their row through the Scope they are
// called with and capture nothing of a run.
std::shared_ptr<const Layout> layout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptBusTrailerUtilizationReport"), fields());
        l->orientation = QPageLayout::Landscape;
        const Style bold = Style::heading();
        const Style boldRight{Qt::AlignRight, true};
        const Style small{Qt::AlignLeft, false, 8};
        const Style smallRight{Qt::AlignRight, false, 8};
        l->pageHeader = Band(44)
                            .label({0, 0, 400, 20}, QStringLiteral("Bus/Trailer Utilization Report"), Style::title().withSize(16))
                            .computed({0, 24, 400, 14}, [](const Scope& s) {
                                // With no rows there is no period to read, and the fixed dash and
                                // "days" would stand alone. Otherwise the line shows both dates
                                // and the day count, such as "(31 days)" for the whole of January.
                                if (s.row < 0)
                                    return QString();
                                return s.display("ReportStart") + QStringLiteral(" - ") + s.display("ReportEnd") + QStringLiteral("  (")
                                     + s.display("TotalDays") + QStringLiteral(" days)");
                            });
        // Reserves the place that setHeader() fills with the company's name for each run.
        placeHeader(l->pageHeader, 1, 420, 0, 300, Style{Qt::AlignRight, true, 11});
        // Groups by ID rather than by name, so two units of the same name keep separate headers
        // and totals. The rows of a unit must follow one another, which the run ensures by adding
        // them unit by unit.
        Group& unit = l->group(QStringLiteral("ID"));
        unit.header = Band(62)
                          .field({0, 6, 220, 16}, QStringLiteral("Name"), {}, Style::heading().withSize(11))
                          .computed({220, 8, 500, 14},
                                    [](const Scope& s) {
                                        // The type comes first without a caption; each other part
                                        // is added with its caption only when it has a text, so a
                                        // bus with just a tag of 12 reads "Bus   Tag: 12".
                                        QStringList parts{s.display("Type")};
                                        for (const auto& [caption, field] : {std::pair{"Owner", "Owner"}, std::pair{"Model", "Model"},
                                                                             std::pair{"VIN", "VIN"}, std::pair{"Tag", "Tag"},
                                                                             std::pair{"Bunks", "Bunks"}})
                                            if (!s.display(QLatin1String(field)).isEmpty())
                                                parts << QLatin1String(caption) + QStringLiteral(": ") + s.display(QLatin1String(field));
                                        return parts.join(QStringLiteral("   "));
                                    },
                                    small)
                          .computed({220, 22, 500, 14},
                                    [](const Scope& s) {
                                        // The test is for null, not for zero: a stored lease of 0
                                        // prints as $0.00, while one never entered is left out.
                                        // The fixed amount and the percentage are separate fields,
                                        // and when both are stored both are printed.
                                        QStringList parts;
                                        if (!s.value("Lease").isNull())
                                            parts << QStringLiteral("Lease: ") + s.display("Lease", Money);
                                        if (!s.value("CommAmount").isNull())
                                            parts << QStringLiteral("Commission: ") + s.display("CommAmount", Money);
                                        if (!s.value("CommPercent").isNull())
                                            // The stored fraction as the unit window shows it: 0.2 is "20.0%"; one outside
                                            // 0 to 100 % is marked, not printed as a valid commission.
                                            parts << QStringLiteral("Commission: ") + Bus::commissionPercentText(DbValue::toDouble(s.value("CommPercent")));
                                        return parts.join(QStringLiteral("   "));
                                    },
                                    small)
                          .label({0, 46, 150, 14}, QStringLiteral("Customer"), bold)
                          .label({150, 46, 150, 14}, QStringLiteral("Tour"), bold)
                          .label({300, 46, 120, 14}, QStringLiteral("Status"), bold)
                          .label({420, 46, 66, 14}, QStringLiteral("Start"), bold)
                          .label({486, 46, 66, 14}, QStringLiteral("End"), bold)
                          .label({552, 46, 90, 14}, QStringLiteral("Rate"), boldRight)
                          .label({642, 46, 78, 14}, QStringLiteral("In Period"), boldRight)
                          .line({0, 61, 720, 61});
        l->detail = Band(13)
                        .field({0, 0, 148, 13}, QStringLiteral("CustomerName"), {}, small)
                        .field({150, 0, 148, 13}, QStringLiteral("TourName"), {}, small)
                        .field({300, 0, 118, 13}, QStringLiteral("TourStatus"), {}, small)
                        .field({420, 0, 66, 13}, QStringLiteral("StartDate"), QStringLiteral("mm/dd/yyyy"), small)
                        .field({486, 0, 66, 13}, QStringLiteral("EndDate"), QStringLiteral("mm/dd/yyyy"), small)
                        .computed({552, 0, 90, 13},
                                  [](const Scope& s) {
                                      // A missing rate leaves the cell empty. A monthly rate is
                                      // marked, so 9000 prints as "$9,000.00/mo"; any other rate
                                      // type prints the amount alone.
                                      if (s.value("BusRate").isNull())
                                          return QString();
                                      return s.display("BusRate", Money)
                                           + (s.display("BusRateType") == QStringLiteral("Per Month") ? QStringLiteral("/mo") : QString());
                                  },
                                  smallRight)
                        .computed({642, 0, 78, 13},
                                  [](const Scope& s) {
                                      // A row without an item only keeps a unit without bookings
                                      // on the report; it has no dates to count, so its cell stays
                                      // empty rather than showing a number of days.
                                      return s.value("ItemID").isNull() ? QString() : QString::number(bookedDaysInPeriod(*s.rows, s.row));
                                  },
                                  smallRight);
        // Closes each unit below its last booking.
        unit.footer = Band(22)
                          .line({420, 2, 720, 2})
                          .computed({300, 5, 420, 14},
                                    [](const Scope& s) {
                                        // The leased days come from bookedDaysOnce() for the whole
                                        // unit, not from adding up the In Period column above.
                                        const int days = bookedDaysOnce(s);
                                        const double total = s.value("TotalDays").toDouble();
                                        // TotalDays is 0 or less when the period ends before it
                                        // starts, and a dash is printed instead of a division by
                                        // it. With 15 of 30 days leased the share is 0.5, printed
                                        // as 50.00%.
                                        const QString share = total > 0 ? Format::number(days / total, QStringLiteral("0.00%"))
                                                                        : QStringLiteral("-");
                                        return QStringLiteral("Days leased %1 of %2   Utilization %3")
                                            .arg(days)
                                            .arg(s.display("TotalDays"), share);
                                    },
                                    boldRight);
        l->pageFooter = Band(14).pageNumber({0, 0, 720, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

void PrintBusTrailerUtilizationReport(const QString& busId, const QString& start, const QString& end, bool preview)
{
    run([&] {
        Database& db = MainMod::db();
        // The period's days, both ends counted; 0 or less when the end comes first.
        const qint64 totalDays = dateArg(start).toDate().daysTo(dateArg(end).toDate()) + 1;
        // Added to a WHERE that already asks for active units, so it starts with AND. It stays
        // empty for the choice of every kind.
        QString unitFilter;
        QVariantList unitArgs;
        const auto kind = std::find_if(std::begin(Kinds), std::end(Kinds),
                                       [&](const Choice& c) { return busId == QLatin1String(c.sentinel); });
        if (kind == std::end(Kinds)) {
            // The condition on Bus.Inactive still holds, so an inactive unit chosen by its ID
            // gives no rows.
            unitFilter = QStringLiteral(" AND Bus.ID = ?");
            unitArgs << IdList::one(busId, QStringLiteral("unit"));
        } else if (kind->type) {
            unitFilter = QStringLiteral(" AND Bus.Type = ?");
            unitArgs << QString::fromLatin1(kind->type);
        }
        // The units, and their bookings apart: each unit's fields are read once rather than
        // once for each of its bookings, and the bookings are sorted without them. A unit whose
        // items all belong to quotes gives no row; a unit without any item gives one row with
        // empty booking fields. The bookings are sorted by a unit expression ("+BusID") rather
        // than the column, so that the embedded database reads the items in their stored order and
        // sorts them, which costs a fraction of looking each one up through the index by unit.
        // Each field is put in its place by name: the statements' columns are matched to the
        // contract once, before their rows are read, and the run's own values by their names.
        const Contract& contract = fields();
        // What the first statement tells of a unit: a row as wide as the contract with only the
        // unit and period fields filled, and whether the unit has any item at all. The flag also
        // counts items of quotes, which is how a unit booked only on quotes is told from one that
        // was never booked.
        struct Unit {
            QVariantList part;
            bool hasItems = false;
        };
        QList<Unit> unitList;
        // Holds each unit's position in unitList, which is also its position in bookings. A
        // position stays right while the list grows; a pointer to an entry would not, as appending
        // may move the entries.
        QHash<qint64, qsizetype> unitAt;
        {
            // The subselect gives 1 when the unit has an item and null when it has none, and stops
            // at the first one found. The order by name and ID set here is the order of the units
            // in the report.
            QSqlQuery q = db.exec(QStringLiteral(
                                      "SELECT Bus.ID,Bus.Name,Bus.Type,Bus.Model,Bus.VIN,Bus.Tag,Bus.State,Owner.Name AS Owner,Bus.Bunks,Bus.Lease,"
                                      "Bus.CommAmount,Bus.CommPercent,Bus.Notes,"
                                      "(SELECT 1 FROM TourItems WHERE TourItems.BusID = Bus.ID LIMIT 1) AS HasItems "
                                      "FROM Bus LEFT JOIN Owner ON Bus.OwnerID = Owner.ID WHERE Bus.Inactive = 0%1 "
                                      "ORDER BY Bus.Name NULLS FIRST,Bus.ID")
                                      .arg(unitFilter),
                                  unitArgs);
            // The period's values with their places in the contract, worked out once, since they
            // are the same for every unit.
            const QList<std::pair<int, QVariant>> run{{fieldAt(contract, QStringLiteral("TotalDays")), QVariant(totalDays)},
                                                      {fieldAt(contract, QStringLiteral("ReportStart")), PeriodSql::dateValue(start)},
                                                      {fieldAt(contract, QStringLiteral("ReportEnd")), PeriodSql::dateValue(end)}};
            // Each pair is a place in the contract and the column that fills it. HasItems is no
            // field of the report, so its column is looked up separately.
            const auto unitColumns = fieldColumns(contract, q.record());
            const int idColumn = columnAt(q.record(), QStringLiteral("ID")), hasItems = columnAt(q.record(), QStringLiteral("HasItems"));
            while (q.next()) {
                Unit u;
                // Sized to the full contract, so that a booking's fields can later be set by
                // position. Those not set here are null, which the detail relies on to recognise a
                // row without an item.
                u.part.resize(contract.size());
                for (const auto& [field, column] : unitColumns)
                    u.part[field] = RowSet::coerce(q.value(column), contract.at(field));
                for (const auto& [field, value] : run)
                    u.part[field] = RowSet::coerce(value, contract.at(field));
                u.hasItems = !q.value(hasItems).isNull();
                // Must come before the append: the size is then the position the unit is about to
                // get, 0 for the first.
                unitAt.insert(DbValue::toId(q.value(idColumn)), unitList.size());
                unitList.append(u);
            }
        }
        // One list for each unit at the same position as in unitList, empty until a booking is
        // found.
        QList<QList<QVariantList>> bookings(unitList.size());
        // Without a unit there is nothing to attach bookings to, so the second statement is
        // spared.
        if (!unitList.isEmpty()) {
            QString itemFilter;
            // Each filter has as many placeholders as the unit filter of the same choice, one for
            // an ID or a type and none for every kind, so that unitArgs can be bound again
            // unchanged. A branch that needs another value needs its own arguments.
            if (kind == std::end(Kinds))
                itemFilter = QStringLiteral(" AND TourItems.BusID = ?");
            else if (kind->type)
                itemFilter = QStringLiteral(" AND TourItems.BusID IN (SELECT Bus.ID FROM Bus WHERE Bus.Inactive = 0 AND Bus.Type = ?)");
            // An item whose tour is gone passes the test on Tour.ID and stays in, with the tour's
            // fields empty. There is no condition on the period, so a booking outside it is still
            // listed. Sorting by unit first only brings a unit's bookings together; within the
            // unit they go by customer, tour and item.
            QSqlQuery q = db.exec(
                QStringLiteral("SELECT TourItems.BusID,Tour.ID AS TourID,Customer.Name AS CustomerName,Tour.TourName,TourItems.ID AS ItemID,"
                               "Tour.Status AS TourStatus,%1 AS StartDate,%2 AS EndDate,TourItems.BusRate,TourItems.BusRateType,"
                               "TourItems.Commission,TourItems.CommissionPerMonth "
                               "FROM TourItems LEFT JOIN Tour ON TourItems.TourID = Tour.ID LEFT JOIN Customer ON Tour.CustomerID = Customer.ID "
                               "WHERE (Tour.ID IS NULL OR (Tour.Status <> 'Quote - Closed' AND Tour.Status <> 'Quote - Active'))%3 "
                               "ORDER BY +TourItems.BusID,Customer.Name NULLS FIRST,Tour.TourName NULLS FIRST,Tour.ID,TourItems.ID")
                    .arg(PeriodSql::bookedStart(db), PeriodSql::bookedEnd(db), itemFilter),
                unitArgs);
            // BusID is not in the contract, so it is looked up by itself; it serves only to find
            // the unit.
            const auto bookingColumns = fieldColumns(contract, q.record());
            const int busColumn = columnAt(q.record(), QStringLiteral("BusID"));
            while (q.next()) {
                const auto at = unitAt.constFind(DbValue::toId(q.value(busColumn)));
                // Skips items without a unit and those of units the first statement did not
                // return. With every kind chosen there is no item filter, so items of inactive
                // units arrive here and are dropped.
                if (q.value(busColumn).isNull() || at == unitAt.cend())
                    continue;
                // A copy, so filling in the booking leaves the unit's own row unchanged for its
                // next booking.
                QVariantList row = unitList.at(*at).part;
                for (const auto& [field, column] : bookingColumns)
                    row[field] = RowSet::coerce(q.value(column), contract.at(field));
                bookings[*at].append(std::move(row));
            }
        }
        QList<QVariantList> rows;
        // Joins the two results in the order of the units. A unit without items gives its prepared
        // row alone, one with three bookings gives three rows, and one whose items all belong to
        // quotes gives none, as its flag is set but its list is empty.
        for (qsizetype u = 0; u < unitList.size(); ++u) {
            if (!unitList.at(u).hasItems)
                rows.append(unitList.at(u).part);
            rows += bookings.at(u);
        }
        // The rows are handed over by position, which holds because each was sized and filled from
        // the same contract the layout was built with.
        auto report = std::make_shared<Report>(layout(), RowSet::fromValues(contract, rows));
        setHeader(*report, nameHeader(MainMod::run().CompanySettings));
        output(report, preview);
    });
}

} // namespace Reports
