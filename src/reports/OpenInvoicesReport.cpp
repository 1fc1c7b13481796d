/*
 * Lists invoices with their payments as they stood on a given day. The query picks invoices by
 * date and works out Paid from the payment details, not from the invoice's own Paid column, so a
 * report for an earlier day leaves out later payments. Rows are grouped by customer, and balances
 * are computed in the layout at three levels: the invoice, the customer and the whole report. The
 * date is used in two forms, as the caller's text for display and as a bound value for the
 * comparisons.
 */
#include "reports/Output.h"
#include "reports/ReportTexts.h"
#include "reports/Reports.h"
#include "core/Database.h"
#include "core/Format.h"
#include "shell/MainMod.h"

// The open invoices report: every invoice dated up to the as-of day, what had been paid on it
// by that day, and the tour's two contacts to call about it. Customers are kept apart by their ID
// (carried behind the printed fields), so two customers of one name get a total each.
namespace Reports {

namespace {

using namespace Types;

// The columns in the order of the SELECT. ReportDate, Fax1 and Fax2 are read but have no cell; the
// date on the page comes from the AsOf text instead. CustomerID is there for the grouping.
const Contract& fields()
{
    static const Contract c{{"ReportDate", Txt, 10}, {"ID", Num},          {"Name", Txt, 100},    {"TourName", Txt, 100},
                            {"Contact1", Txt, 100},  {"Phone1", Txt, 50},  {"Fax1", Txt, 50},     {"Email1", Txt, 100},
                            {"Contact2", Txt, 100},  {"Phone2", Txt, 50},  {"Fax2", Txt, 50},     {"Email2", Txt, 100},
                            {"InvoiceDate", Date},   {"DueDate", Date},    {"InvoiceTotal", Num}, {"Notes", Txt, 255},
                            {"Paid", Num},           {"CustomerID", Num}};
    return c;
}

const QString Money = QStringLiteral("$#,##0.00;($#,##0.00)");

double balance(const Scope& s)
{
    return s.value("InvoiceTotal").toDouble() - s.value("Paid").toDouble();
}

std::shared_ptr<const Layout> layout()
{
    static const std::shared_ptr<const Layout> built = [] {
        auto l = std::make_shared<Layout>(QStringLiteral("crptOpenInvoices"), fields());
        l->orientation = QPageLayout::Landscape;
        const Style bold = Style::heading();
        const Style boldRight{Qt::AlignRight, true};
        l->pageHeader = Band(96)
                            .label({0, 0, 300, 22}, QStringLiteral("Open Invoices"), Style::title().withSize(16))
                            .label({0, 24, 40, 14}, QStringLiteral("As Of:"), bold)
                            .slot({42, 24, 200, 14}, QStringLiteral("AsOf"));
        placeLetterhead(l->pageHeader, headerSlot(0), 1, 2, 470, 250);
        l->subject = QStringLiteral("AsOf");
        l->pageHeader.line({0, 62, 720, 62})
            .label({0, 66, 50, 14}, QStringLiteral("Invoice"), bold)
            .label({54, 66, 60, 14}, QStringLiteral("Date"), bold)
            .label({118, 66, 60, 14}, QStringLiteral("Due"), bold)
            .label({182, 66, 150, 14}, QStringLiteral("Tour"), bold)
            .label({336, 66, 160, 14}, QStringLiteral("Contacts"), bold)
            .label({500, 66, 70, 14}, QStringLiteral("Total"), boldRight)
            .label({574, 66, 70, 14}, QStringLiteral("Paid"), boldRight)
            .label({648, 66, 72, 14}, QStringLiteral("Balance"), boldRight)
            .line({0, 82, 720, 82});
        // Relies on the statement's sort by customer name and then CustomerID, which keeps the
        // rows of two customers with the same name from mixing.
        Group& customer = l->group(QStringLiteral("CustomerID"));
        customer.header = Band(18).field({0, 2, 400, 14}, QStringLiteral("Name"), {}, bold);
        customer.footer = Band(22)
                              .label({400, 4, 96, 14}, QStringLiteral("Customer Total"), boldRight)
                              .sum({500, 4, 70, 14}, QStringLiteral("InvoiceTotal"), Money)
                              .sum({574, 4, 70, 14}, QStringLiteral("Paid"), Money)
                              .computed({648, 4, 72, 14},
                                        [](const Scope& s) {
                                            // The group's balance is the difference of its two
                                            // sums. Invoices of 500 and 300 with 200 and 0 paid
                                            // give 800 - 200 = $600.00.
                                            return Format::number(s.sum("InvoiceTotal") - s.sum("Paid"), Money);
                                        },
                                        boldRight);
        // Makes the cell function for one contact from three field names. The returned lambda
        // copies the pointers, not the text, and lives as long as the static layout, so the
        // arguments must be string literals or otherwise last as long.
        auto contact = [](const char* name, const char* phone, const char* email) {
            return [=](const Scope& s) {
                QStringList parts;
                // Blank parts are skipped, so no separator is left hanging: a contact with a name
                // and an email but no phone prints the two with one gap between them, and an empty
                // contact prints nothing.
                for (const char* f : {name, phone, email})
                    if (!s.display(QLatin1String(f)).isEmpty())
                        parts << s.display(QLatin1String(f));
                return parts.join(QStringLiteral("  "));
            };
        };
        // Each invoice takes two lines of 14 within the band: the second contact and the notes
        // share the lower one, side by side, the notes ending at 324 and the contact starting at
        // 336.
        l->detail = Band(30)
                        .field({0, 0, 50, 14}, QStringLiteral("ID"), QStringLiteral("0"))
                        .field({54, 0, 60, 14}, QStringLiteral("InvoiceDate"), QStringLiteral("mm/dd/yyyy"))
                        .field({118, 0, 60, 14}, QStringLiteral("DueDate"), QStringLiteral("mm/dd/yyyy"))
                        .field({182, 0, 150, 14}, QStringLiteral("TourName"))
                        .computed({336, 0, 160, 14}, contact("Contact1", "Phone1", "Email1"))
                        .computed({336, 14, 160, 14}, contact("Contact2", "Phone2", "Email2"))
                        .field({500, 0, 70, 14}, QStringLiteral("InvoiceTotal"), Money, Style::right())
                        .field({574, 0, 70, 14}, QStringLiteral("Paid"), Money, Style::right())
                        .computed({648, 0, 72, 14}, [](const Scope& s) { return Format::number(balance(s), Money); },
                                  Style::right())
                        .field({54, 14, 270, 14}, QStringLiteral("Notes"), {}, Style::wrap());
        l->reportFooter = Band(24)
                              .line({500, 2, 720, 2})
                              .label({400, 6, 96, 14}, QStringLiteral("Total"), boldRight)
                              .sum({500, 6, 70, 14}, QStringLiteral("InvoiceTotal"), Money)
                              .sum({574, 6, 70, 14}, QStringLiteral("Paid"), Money)
                              .computed({648, 6, 72, 14},
                                        [](const Scope& s) {
                                            // The same subtraction as in the customer's footer,
                                            // but here the Scope is that of the report's footer,
                                            // so the sums run over all customers.
                                            return Format::number(s.sum("InvoiceTotal") - s.sum("Paid"), Money);
                                        },
                                        boldRight);
        l->pageFooter = Band(14).pageNumber({0, 0, 720, 12});
        return std::shared_ptr<const Layout>(l);
    }();
    return built;
}

} // namespace

// Reads the invoices as of one day and always shows them in the preview; there is no direct
// printing here. A refused statement or a ReportError thrown inside is reported by run().
void PrintOpenInvoicesReport(const QString& asOf)
{
    run([&] {
        Database& db = MainMod::db();
        // One bound value serves both comparisons, the payment date and the invoice date, so the
        // two cut-offs cannot drift apart.
        const QVariant day = dateArg(asOf);
        // The as-of text is shown as it was passed; every value is bound.
        const QString sql = QStringLiteral(
            "SELECT CAST(? AS TEXT) AS ReportDate,Invoice.ID,Customer.Name,Tour.TourName,Tour.Contact1,Tour.Phone1,Tour.Fax1,"
            "Tour.Email1,Tour.Contact2,Tour.Phone2,Tour.Fax2,Tour.Email2,Invoice.InvoiceDate,Invoice.DueDate,"
            "%1 AS InvoiceTotal,COALESCE(Invoice.Notes,'') AS Notes,"
            "(SELECT %2 FROM ReceivePaymentDetail LEFT JOIN ReceivePayment "
            "ON ReceivePaymentDetail.ReceivePaymentID = ReceivePayment.ID "
            "WHERE ReceivePaymentDetail.InvoiceID = Invoice.ID AND ReceivePayment.PaymentDate <= ?) AS Paid,Invoice.CustomerID "
            "FROM Invoice LEFT JOIN Tour ON Invoice.TourID = Tour.ID LEFT JOIN Customer ON Invoice.CustomerID = Customer.ID "
            "WHERE Invoice.InvoiceDate <= ? ORDER BY Customer.Name NULLS FIRST, Invoice.CustomerID, Invoice.InvoiceDate, Invoice.ID")
                                .arg(db.roundDecimal(QStringLiteral("Invoice.InvoiceTotal"), 2),
                                     db.roundDecimal(QStringLiteral("SUM(ReceivePaymentDetail.Amount)"), 2));
        // The three values follow the placeholders in the order of the text: the raw string for
        // ReportDate, the day for the payments, the day for the invoices. Payments are summed in a
        // subquery and not joined, because a join would repeat an invoice once per payment and
        // inflate the totals: 500 paid in two parts would count as 1000.
        auto report = std::make_shared<Report>(layout(), RowSet::read(db, fields(), sql, {asOf, day, day}));
        // Fills the slot of the same name in the page header; the name must match the layout's.
        report->setText(QStringLiteral("AsOf"), asOf);
        setHeader(*report, addressHeader(MainMod::run().CompanySettings));
        preview(report);
    });
}

} // namespace Reports
