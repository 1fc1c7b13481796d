/*
 * Prints the days behind each owner check. The query starts from the checks, joins their detail
 * rows and adds names and rates from the unit, customer, tour and tour item. The layout puts a
 * check on its own page, with the owner and check in the group header, the paid days in the
 * detail, and a total summed from those days. The company's texts are set on the report after the
 * rows are read and before it goes to output().
 */
#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "shell/MainMod.h"

// The detail of owner checks, to go with the checks sent to the owners: a page per check with
// the owner, then each day paid by unit, day and customer, and the check's total.
namespace Reports {

namespace {

using namespace Types;

// The columns in the order of the SELECT. Name holds the driver's name, as the statement takes it
// from Driver. TourDays, BusTotal, EnteredDate, EnteredBy, Memo, Name and LegalName are read but
// not printed by this layout.
const Contract& fields()
{
    static const Contract c{{"CheckID", Num},        {"BusRateType", Txt, 50}, {"TourDays", Int},        {"BusTotal", Num},
                            {"OwnerName", Txt, 100}, {"CheckDate", Date},      {"CheckMemo", Txt, 255},  {"EnteredDate", Date},
                            {"EnteredBy", Txt, 50},  {"TheDate", Date},        {"BusName", Txt, 100},    {"CustomerName", Txt, 100},
                            {"TourName", Txt, 100},  {"BusRate", Num},         {"InvoiceID", Num},       {"Amount", Num},
                            {"Memo", Txt, 255},      {"Name", Txt, 100},       {"LegalName", Txt, 250},  {"DaysInMonth", Num}};
    return c;
}

const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");

std::shared_ptr<const Layout> layout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptOwnerCheckDetail"), fields());
        l->orientation = QPageLayout::Landscape;
        const Style bold = Style::heading();
        const Style small{Qt::AlignLeft, false, 8};
        const Style smallRight{Qt::AlignRight, false, 8};
        l->pageHeader = Band(96).label({0, 0, 300, 20}, QStringLiteral("Owner Check Detail"), Style::title().withSize(16));
        placeLetterhead(l->pageHeader, LetterheadSlot, 0, 6, 470, 250);
        l->subject = QStringLiteral("CheckID");
        // The statement sorts by owner name and then check ID. A check has one owner, so its rows
        // stay together, and the pages come out by owner and not in plain order of check number.
        Group& check = l->group(QStringLiteral("CheckID"));
        check.newPageAfter = true;
        check.header = Band(66)
                           .label({0, 0, 70, 14}, QStringLiteral("Owner"), bold)
                           .field({70, 0, 300, 14}, QStringLiteral("OwnerName"))
                           .label({0, 14, 70, 14}, QStringLiteral("Check #"), bold)
                           .field({70, 14, 100, 14}, QStringLiteral("CheckID"), QStringLiteral("0"))
                           .label({0, 28, 70, 14}, QStringLiteral("Date"), bold)
                           .field({70, 28, 100, 14}, QStringLiteral("CheckDate"), QStringLiteral("mm/dd/yyyy"))
                           .field({400, 0, 320, 14}, QStringLiteral("CheckMemo"))
                           .label({0, 50, 70, 14}, QStringLiteral("Date"), bold)
                           .label({70, 50, 110, 14}, QStringLiteral("Unit"), bold)
                           .label({180, 50, 150, 14}, QStringLiteral("Customer"), bold)
                           .label({330, 50, 130, 14}, QStringLiteral("Tour"), bold)
                           .label({460, 50, 50, 14}, QStringLiteral("Invoice"), bold)
                           .label({510, 50, 70, 14}, QStringLiteral("Rate"), Style{Qt::AlignRight, true})
                           .label({580, 50, 60, 14}, QStringLiteral("Days"), Style{Qt::AlignRight, true})
                           .label({640, 50, 80, 14}, QStringLiteral("Amount"), Style{Qt::AlignRight, true})
                           .line({0, 64, 720, 64});
        l->detail = Band(13)
                        .field({0, 0, 70, 13}, QStringLiteral("TheDate"), QStringLiteral("mm/dd/yyyy"), small)
                        .field({70, 0, 108, 13}, QStringLiteral("BusName"), {}, small)
                        .field({180, 0, 148, 13}, QStringLiteral("CustomerName"), {}, small)
                        .field({330, 0, 128, 13}, QStringLiteral("TourName"), {}, small)
                        .field({460, 0, 50, 13}, QStringLiteral("InvoiceID"), QStringLiteral("0"), small)
                        .computed({510, 0, 70, 13},
                                  [](const Scope& s) {
                                      // A monthly rate is marked so that it is not taken for the
                                      // day's: 4500 with the type "Per Month" reads $4,500.00/mo,
                                      // and with another type $4,500.00. The amount paid for the
                                      // day stands in its own column.
                                      const QString rate = s.display("BusRate", Money);
                                      return s.display("BusRateType") == QLatin1String("Per Month") ? rate + QStringLiteral("/mo") : rate;
                                  },
                                  smallRight)
                        .field({580, 0, 60, 13}, QStringLiteral("DaysInMonth"), QStringLiteral("0"), smallRight)
                        .field({640, 0, 80, 13}, QStringLiteral("Amount"), Money, smallRight);
        // The total adds the Amount of the detail rows; no total is read from the check. It is
        // right only while the joins return one row per detail, so a new join must not multiply
        // them.
        check.footer = Band(24)
                           .line({0, 2, 720, 2})
                           .label({460, 6, 170, 14}, QStringLiteral("Check Total"), Style{Qt::AlignRight, true})
                           .sum({640, 6, 80, 14}, QStringLiteral("Amount"), Money, Style{Qt::AlignRight, true});
        l->pageFooter = Band(14).pageNumber({0, 0, 720, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

// Takes the ID text of one or more checks and either previews or prints them in a single report.
// Unlike the invoice printout it has no flag for a single ID, so several are accepted.
void PrintOwnerCheckDetail(const QString& checkIds, bool preview, int copies)
{
    run([&] {
        const QList<qint64> ids = IdList::parse(checkIds);
        // Stops before the statement is built, as an empty list would leave IN without a
        // placeholder.
        if (ids.isEmpty())
            throw ReportError(QStringLiteral("No check is selected, so there is nothing to print."), QStringLiteral("No Checks"));
        // The detail is an inner join, so a check without detail rows gives no page. The others
        // are LEFT JOINs, so a paid day still prints and counts when its unit, customer, tour or
        // driver is not found. The tour item must match by both its tour and its own ID.
        const QString sql = QStringLiteral(
            "SELECT OC.ID AS CheckID,TI.BusRateType,TI.TourDays,TI.BusTotal,O.Name AS OwnerName,OC.CheckDate,OC.Memo AS CheckMemo,"
            "OC.EnteredDate,OC.EnteredBy,OCD.TheDate,Bus.Name AS BusName,Customer.Name AS CustomerName,Tour.TourName,TI.BusRate,"
            "OCD.InvoiceID,OCD.Amount,OCD.Memo,Driver.Name,Customer.LegalName,OCD.DaysInMonth "
            "FROM OwnerChecks OC JOIN OwnerCheckDetail OCD ON OCD.CheckID = OC.ID LEFT JOIN Bus ON OCD.BusID = Bus.ID "
            "LEFT JOIN Customer ON OCD.CustomerID = Customer.ID LEFT JOIN Tour ON OCD.TourID = Tour.ID "
            "LEFT JOIN TourItems TI ON TI.TourID = OCD.TourID AND TI.ID = OCD.TourItemID LEFT JOIN Owner O ON OC.OwnerID = O.ID "
            "LEFT JOIN Driver ON TI.DriverID = Driver.ID WHERE OCD.CheckID IN (%1) "
            "ORDER BY O.Name, OC.ID, Bus.Name, OCD.TheDate, Customer.Name")
                                .arg(IdList::placeholders(int(ids.size())));
        // The values come from the same ids list that set the number of placeholders, so the two
        // agree.
        auto report = std::make_shared<Report>(layout(), RowSet::read(MainMod::db(), fields(), sql, IdList::values(ids)));
        setHeader(*report, fullHeader(MainMod::run().CompanySettings));
        setLetterhead(*report, MainMod::run().CompanySettings);
        output(report, preview, copies);
    });
}

} // namespace Reports
