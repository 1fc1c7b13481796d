/*
 * Reads one ticket with its actions in a single statement and prints it as a form with a list
 * below. Each action gives a row that repeats the ticket's columns; the group on WBID prints those
 * once in its header, the detail band prints the action, and the group's footer adds the amounts.
 * PrintTicketReport checks the id, reads the rows, sets the company header and passes the report
 * to output. The layout is built once and shared by later runs.
 */
#include "reports/IdList.h"
#include "reports/Output.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "shell/MainMod.h"

// The printout of one maintenance ticket: the ticket's unit, drivers, miles, place, priority,
// status and description, then its actions by date.
namespace Reports {

namespace {

using namespace Types;

// The action's bill-to is text ("Company", "Driver", "Investor", "Tour").
const Contract& fields()
{
    // The fields stand in the same order as the select list in PrintTicketReport, the ticket's
    // (WB) first and the action's (WA) after them. Change both together.
    static const Contract c{{"WBID", Num},           {"WBDate", Date},           {"WBBusName", Txt, 100},
                            {"WBDriverName", Txt, 100}, {"WBAddDriverName", Txt, 100}, {"WBMiles", Num},
                            {"WBLocation", Txt, 200}, {"WBPriority", Txt, 50},   {"WBStatus", Txt, 50},
                            {"WBEmailMaintenance", Bool}, {"WBAddNotifyEmail", Txt, 255}, {"WBAltReplyEmail", Txt, 255},
                            {"WBDescription", Txt, 255}, {"WBEnteredDate", Date}, {"WBEnteredBy", Txt, 50},
                            {"WBEditedDate", Date},  {"WBEditedBy", Txt, 50},    {"WAID", Num},
                            {"WADate", Date},        {"WAEmailDriver", Bool},    {"WAAddNotifyEmail", Txt, 200},
                            {"WABillable", Txt, 50}, {"WAAmount", Num},          {"WADescription", Txt, 255},
                            {"WAEnteredDate", Date}, {"WAEnteredBy", Txt, 50},   {"WAEditedDate", Date},
                            {"WAEditedBy", Txt, 50}};
    return c;
}

// The second section is for negative amounts, so a credit of -75 prints as ($75.00).
const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");

std::shared_ptr<const Layout> layout()
{
    // Built at the first ticket and then reused as const, so only the positions and captions that
    // suit every ticket belong here.
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptWrenchbayTicketReport"), fields());
        const Style bold = Style::heading();
        l->pageHeader = Band(84).label({0, 0, 280, 20}, QStringLiteral("Maintenance Ticket"), Style::title().withSize(16));
        placeHeader(l->pageHeader, 6, 290, 0, 250, Style::right());
        // Places a caption 80 wide with its field of 180 right after it. At x = 0 a pair ends at
        // 260 and at x = 280 it ends at 540, which gives two columns within the 540 width of the
        // page.
        auto pair = [&](Band& b, qreal x, qreal y, const char* caption, const char* field, const QString& format = {}) {
            b.label({x, y, 80, 14}, QLatin1String(caption), bold).field({x + 80, y, 180, 14}, QLatin1String(field), format);
        };
        Band head(120);
        // WBID is a Num field, and the format "0" prints it as a plain whole number, without
        // separators or decimals.
        pair(head, 0, 0, "Ticket #", "WBID", QStringLiteral("0"));
        pair(head, 0, 14, "Date", "WBDate", QStringLiteral("mm/dd/yyyy"));
        pair(head, 0, 28, "Unit", "WBBusName");
        pair(head, 0, 42, "Miles", "WBMiles", QStringLiteral("#,##0"));
        pair(head, 0, 56, "Location", "WBLocation");
        pair(head, 280, 0, "Driver", "WBDriverName");
        pair(head, 280, 14, "Add. Driver", "WBAddDriverName");
        pair(head, 280, 28, "Priority", "WBPriority");
        pair(head, 280, 42, "Status", "WBStatus");
        pair(head, 280, 56, "Entered By", "WBEnteredBy");
        // The captions of the action list sit at the bottom of the ticket's header, at the same x
        // positions as the detail fields further down; move both together.
        head.label({0, 76, 80, 14}, QStringLiteral("Description"), bold)
            .field({80, 76, 460, 14}, QStringLiteral("WBDescription"), {}, Style::wrap())
            .label({0, 100, 70, 14}, QStringLiteral("Action Date"), bold)
            .label({74, 100, 280, 14}, QStringLiteral("Action"), bold)
            .label({360, 100, 90, 14}, QStringLiteral("Bill To"), bold)
            .label({460, 100, 80, 14}, QStringLiteral("Amount"), Style{Qt::AlignRight, true})
            .line({0, 116, 540, 116});
        // The statement selects a single ticket, so there is one group, and its footer total is
        // the ticket's total.
        Group& ticket = l->group(QStringLiteral("WBID"));
        ticket.header = head;
        ticket.footer = Band(22)
                            .line({0, 2, 540, 2})
                            .label({300, 6, 150, 14}, QStringLiteral("Total"), Style{Qt::AlignRight, true})
                            .sum({460, 6, 80, 14}, QStringLiteral("WAAmount"), Money, Style{Qt::AlignRight, true});
        // A ticket without actions still gives one row, from the LEFT JOIN, with the action's
        // columns empty; its header is printed all the same.
        l->detail = Band(14)
                        .field({0, 0, 70, 14}, QStringLiteral("WADate"), QStringLiteral("mm/dd/yyyy"))
                        .field({74, 0, 280, 14}, QStringLiteral("WADescription"), {}, Style::wrap())
                        .field({360, 0, 90, 14}, QStringLiteral("WABillable"))
                        .field({460, 0, 80, 14}, QStringLiteral("WAAmount"), Money, Style::right());
        l->pageFooter = Band(14).pageNumber({0, 0, 540, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

void PrintTicketReport(const QString& ticketId, bool preview)
{
    run([&] {
        const qint64 id = IdList::one(ticketId, QStringLiteral("ticket"));
        // Driver is joined twice, as D1 for the driver and D2 for the additional one, and a ticket
        // that lacks a unit or a driver is still found. Sorting by WA.ID after the date keeps
        // actions of the same day in a fixed order.
        const QString sql = QStringLiteral(
            "SELECT WB.ID AS WBID,WB.TicketDate AS WBDate,Bus.Name AS WBBusName,D1.Name AS WBDriverName,D2.Name AS WBAddDriverName,"
            "WB.Miles AS WBMiles,WB.Location AS WBLocation,WB.Priority AS WBPriority,WB.Status AS WBStatus,"
            "WB.EmailMaintenance AS WBEmailMaintenance,WB.AddNotifyEmail AS WBAddNotifyEmail,WB.AltReplyEmail AS WBAltReplyEmail,"
            "WB.Description AS WBDescription,WB.EnteredDate AS WBEnteredDate,WB.EnteredBy AS WBEnteredBy,"
            "WB.EditedDate AS WBEditedDate,WB.EditedBy AS WBEditedBy,WA.ID AS WAID,WA.ActionDate AS WADate,"
            "WA.EmailDriver AS WAEmailDriver,WA.AddNotifyEmail AS WAAddNotifyEmail,WA.Billable AS WABillable,WA.Amount AS WAAmount,"
            "WA.Description AS WADescription,WA.EnteredDate AS WAEnteredDate,WA.EnteredBy AS WAEnteredBy,"
            "WA.EditedDate AS WAEditedDate,WA.EditedBy AS WAEditedBy FROM WrenchbayTicket WB "
            "LEFT JOIN WrenchbayAction WA ON WA.TicketID = WB.ID LEFT JOIN Bus ON WB.BusID = Bus.ID "
            "LEFT JOIN Driver D1 ON WB.DriverID = D1.ID LEFT JOIN Driver D2 ON WB.AddDriverID = D2.ID "
            "WHERE WB.ID = ? ORDER BY WA.ActionDate, WA.ID");
        auto report = std::make_shared<Report>(layout(), RowSet::read(MainMod::db(), fields(), sql, {id}));
        // The header text goes to this report and not to the shared layout, so each run takes the
        // company settings as they are at that time.
        setHeader(*report, fullHeader(MainMod::run().CompanySettings));
        output(report, preview, 1);
    });
}

} // namespace Reports
