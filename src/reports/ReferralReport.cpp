/*
 * Lists referral fees by company, with a total for each and one for all. PrintReferralReport reads
 * the fees already sorted by company, with the company's ID as one column more than the layout
 * knows, then copies the rows without it and gives the IDs to the report as group keys. The sort
 * order and the keys work together, since the rows of a company must be adjacent to form one
 * group. The report's period travels as two columns of every row, where the page header finds it.
 */
#include "reports/BookedDays.h"
#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/PeriodSql.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "shell/MainMod.h"

// The referral report: the referral amounts entered on tour items, for one referral company or
// all, by company, with each item's customer, tour, unit, booked period and its days within the
// report's period. Every fee is listed, whatever its tour's status or dates; a fee whose company
// is no longer on file stands under an empty company.
namespace Reports {

namespace {

using namespace Types;

// The order matters: it is that of the SELECT in PrintReferralReport, and the copy loop there
// passes values on by position. A field added here needs its column at the same place in the
// statement, before RCID.
const Contract& fields()
{
    static const Contract c{{"ID", Num},          {"TourID", Num},          {"TourItemID", Num},        {"BusID", Num},
                            {"Rate", Num},        {"RCName", Txt, 250},     {"RCAddress", Txt, 250},    {"RCAddress2", Txt, 250},
                            {"RCCity", Txt, 250}, {"RCState", Txt, 250},    {"RCZip", Txt, 250},        {"RCContact", Txt, 250},
                            {"RCPhone1", Txt, 250}, {"RCPhone2", Txt, 250}, {"RCPhone3", Txt, 250},     {"CustomerName", Txt, 100},
                            {"TourName", Txt, 100}, {"BusName", Txt, 100},  {"ReportStart", Date},      {"ReportEnd", Date},
                            {"StartDate", Date},  {"EndDate", Date},        {"BusRate", Num},           {"BusRateType", Txt, 50}};
    return c;
}

const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");
// Compared exactly with the companyId argument, so a caller that wants every company must pass
// this very text; anything else is taken as a company's ID.
const QString AllCompanies = QStringLiteral("***All Referral Companies***");

std::shared_ptr<const Layout> layout()
{
    // Built on the first call and shared afterwards, so the period and the company's name must
    // come from the rows and the report, never from values captured here.
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptReferralReport"), fields());
        // The bands are 720 points wide, ten inches, which is more than an upright letter sheet
        // has.
        l->orientation = QPageLayout::Landscape;
        const Style bold = Style::heading();
        const Style boldRight{Qt::AlignRight, true};
        const Style small{Qt::AlignLeft, false, 8};
        const Style smallRight{Qt::AlignRight, false, 8};
        l->pageHeader = Band(44)
                            .label({0, 0, 400, 20}, QStringLiteral("Referral Report"), Style::title().withSize(16))
                            .computed({0, 24, 400, 14}, [](const Scope& s) {
                                // The period is read from the row at hand. A report without any
                                // fees has no row, and then the line stays empty.
                                return s.row < 0 ? QString() : s.display("ReportStart") + QStringLiteral(" - ") + s.display("ReportEnd");
                            });
        placeHeader(l->pageHeader, 1, 420, 0, 300, Style{Qt::AlignRight, true, 11});
        // Grouped by the company as the rows are sorted (by name, then ID; the run keeps the IDs
        // as the group's keys); a fee without a company on file has none.
        Group& company = l->group(QStringLiteral("RCName"));
        // The column labels stand at the same left edges as the cells of the detail band (0, 150,
        // 300, 410, 474, 538, 588, 650); move both together.
        company.header = Band(64)
                             .computed({0, 6, 400, 16},
                                       [](const Scope& s) {
                                           // The LEFT JOIN gives a null name where no company
                                           // matches the fee, and the group then gets this text
                                           // for its heading.
                                           return s.value("RCName").isNull() ? QStringLiteral("(no referral company on file)")
                                                                             : s.display("RCName");
                                       },
                                       Style::heading().withSize(11))
                             .computed({0, 22, 400, 13},
                                       [](const Scope& s) {
                                           QStringList parts;
                                           // Blank address lines are passed over, so the separator
                                           // stands only between parts that have text.
                                           for (const char* f : {"RCAddress", "RCAddress2"})
                                               if (!s.display(QLatin1String(f)).isEmpty())
                                                   parts << s.display(QLatin1String(f));
                                           const QString city = s.display("RCCity") + QStringLiteral(", ") + s.display("RCState")
                                                              + QLatin1Char(' ') + s.display("RCZip");
                                           // With city, state and zip all empty the text is a
                                           // comma and two spaces, which trims to "," and is left
                                           // out. A state alone, ", TX ", is kept.
                                           if (city.trimmed() != QStringLiteral(","))
                                               parts << city;
                                           return parts.join(QStringLiteral("   "));
                                       },
                                       small)
                             .computed({400, 8, 320, 13},
                                       [](const Scope& s) {
                                           return s.display("RCContact").isEmpty() ? QString()
                                                                                   : QStringLiteral("Contact: ") + s.display("RCContact");
                                       },
                                       small)
                             .computed({400, 22, 320, 13},
                                       [](const Scope& s) {
                                           QStringList phones;
                                           for (const char* f : {"RCPhone1", "RCPhone2", "RCPhone3"})
                                               if (!s.display(QLatin1String(f)).isEmpty())
                                                   phones << s.display(QLatin1String(f));
                                           return phones.join(QStringLiteral("   "));
                                       },
                                       small)
                             .label({0, 48, 150, 14}, QStringLiteral("Customer"), bold)
                             .label({150, 48, 150, 14}, QStringLiteral("Tour"), bold)
                             .label({300, 48, 110, 14}, QStringLiteral("Unit"), bold)
                             .label({410, 48, 64, 14}, QStringLiteral("Start"), bold)
                             .label({474, 48, 64, 14}, QStringLiteral("End"), bold)
                             .label({538, 48, 50, 14}, QStringLiteral("In Period"), boldRight)
                             .label({588, 48, 62, 14}, QStringLiteral("Unit Rate"), boldRight)
                             .label({650, 48, 70, 14}, QStringLiteral("Referral"), boldRight)
                             .line({0, 63, 720, 63});
        // The days in the period have no column of their own: bookedDaysInPeriod works them out
        // from the row set and row number as the cell is printed. BusRate is the unit's rate on
        // the tour item, Rate the referral fee.
        l->detail = Band(13)
                        .field({0, 0, 148, 13}, QStringLiteral("CustomerName"), {}, small)
                        .field({150, 0, 148, 13}, QStringLiteral("TourName"), {}, small)
                        .field({300, 0, 108, 13}, QStringLiteral("BusName"), {}, small)
                        .field({410, 0, 64, 13}, QStringLiteral("StartDate"), QStringLiteral("mm/dd/yyyy"), small)
                        .field({474, 0, 64, 13}, QStringLiteral("EndDate"), QStringLiteral("mm/dd/yyyy"), small)
                        .computed({538, 0, 50, 13}, [](const Scope& s) { return QString::number(bookedDaysInPeriod(*s.rows, s.row)); },
                                  smallRight)
                        .field({588, 0, 62, 13}, QStringLiteral("BusRate"), Money, smallRight)
                        .field({650, 0, 70, 13}, QStringLiteral("Rate"), Money, smallRight);
        // Sums the fees of one group, so it follows the group keys: two companies that share a
        // name get a total each.
        company.footer = Band(22)
                             .line({588, 2, 720, 2})
                             .label({400, 5, 180, 14}, QStringLiteral("Company Total"), boldRight)
                             .sum({650, 5, 70, 14}, QStringLiteral("Rate"), Money, boldRight);
        // The same sum over all rows: companies with 150 and 25 give $175.00.
        l->reportFooter = Band(24)
                              .line({588, 2, 720, 2})
                              .label({400, 6, 180, 14}, QStringLiteral("Total"), boldRight)
                              .sum({650, 6, 70, 14}, QStringLiteral("Rate"), Money, boldRight);
        l->pageFooter = Band(14).pageNumber({0, 0, 720, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

// The period does not choose the fees; it is printed and serves to count each item's days. Only
// the company narrows the list.
void PrintReferralReport(const QString& companyId, const QString& start, const QString& end, bool preview)
{
    run([&] {
        Database& db = MainMod::db();
        // Bound by position. The two dates belong to the ReportStart and ReportEnd columns in the
        // SELECT list, which come before the WHERE clause, so the company's ID has to be added
        // after them.
        QVariantList args{PeriodSql::dateValue(start), PeriodSql::dateValue(end)};
        QString filter;
        if (companyId != AllCompanies) {
            // Tests the fee's own column, not RC.ID, so the fees of a company that is no longer on
            // file can still be found by its ID. The leading space parts it from the join it is
            // appended to.
            filter = QStringLiteral(" WHERE R.ReferralCompanyID = ?");
            args << IdList::one(companyId, QStringLiteral("referral company"));
        }
        // All joins are LEFT, so a fee stays listed when its company, item, tour, unit or customer
        // is gone. RC.ID right after the name keeps companies of one name from mixing: without it
        // their fees would be interleaved by customer and each company would break into several
        // groups. NULLS FIRST puts the fees without a company at the top on any engine, and R.ID
        // settles ties.
        const QString sql = QStringLiteral(
            "SELECT R.ID,R.TourID,R.TourItemID,R.BusID,R.Rate,RC.Name AS RCName,RC.Address1 AS RCAddress,RC.Address2 AS RCAddress2,"
            "RC.City AS RCCity,RC.State AS RCState,RC.Zip AS RCZip,RC.Contact AS RCContact,RC.Phone1 AS RCPhone1,"
            "RC.Phone2 AS RCPhone2,RC.Phone3 AS RCPhone3,Customer.Name AS CustomerName,Tour.TourName,Bus.Name AS BusName,"
            "%1 AS ReportStart,%1 AS ReportEnd,%2 AS StartDate,%3 AS EndDate,TourItems.BusRate,TourItems.BusRateType,RC.ID AS RCID "
            "FROM Referrals R LEFT JOIN ReferralCompany RC ON R.ReferralCompanyID = RC.ID "
            "LEFT JOIN TourItems ON TourItems.TourID = R.TourID AND TourItems.ID = R.TourItemID "
            "LEFT JOIN Tour ON R.TourID = Tour.ID LEFT JOIN Bus ON R.BusID = Bus.ID "
            "LEFT JOIN Customer ON Tour.CustomerID = Customer.ID%4 "
            "ORDER BY RC.Name NULLS FIRST,RC.ID NULLS FIRST,Customer.Name NULLS FIRST,Tour.TourName NULLS FIRST,Bus.Name NULLS FIRST,R.ID")
                                .arg(PeriodSql::DateColumn, PeriodSql::bookedStart(db), PeriodSql::bookedEnd(db), filter);
        // Companies of one name stay apart by their IDs: each its own heading and total. The ID
        // is read behind the layout's fields and kept as the rows' group keys.
        const RowSet read = RowSet::read(db, fields() + Contract{{"RCID", Num}}, sql, args);
        // RCID was added behind the layout's fields, so its index is also their number, and the
        // loop below copies just the columns before it.
        const int idAt = read.column(QStringLiteral("RCID"));
        RowSet::Builder rows(fields());
        QList<QVariant> companies;
        // Adds one key for each row, in row order. Two companies of the same name with IDs 4 and 9
        // give keys such as 4, 4, 9, and so two groups.
        for (int r = 0; r < read.size(); ++r) {
            for (int f = 0; f < idAt; ++f)
                rows.value(read.value(r, f));
            rows.endRow();
            companies << read.value(r, idAt);
        }
        auto report = std::make_shared<Report>(layout(), rows.finish());
        // The name must match the group in layout(), and the list must have as many entries as the
        // report has rows.
        report->setGroupKeys(QStringLiteral("RCName"), companies);
        setHeader(*report, nameHeader(MainMod::run().CompanySettings));
        output(report, preview);
    });
}

} // namespace Reports
